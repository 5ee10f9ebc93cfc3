#pragma once

// The passes that turn a complex FFT of n/2 points into the real FFT of n points and back.
//
// A real signal x of n = 2m samples is transformed as z[t] = x[2t] + i x[2t+1], Z = DFT_m(z). The
// forward pass forms X[k] = E[k] + W^k O[k] (W = e^(-2 pi i / n)) from the even and odd halves
// E[k] = (Z[k] + conj Z[m-k]) / 2 and O[k] = (Z[k] - conj Z[m-k]) / 2i, and writes the split or the
// packed spectrum. The inverse pass builds the Z' whose unscaled inverse DFT_m, read as n reals,
// is n times the signal (what an unscaled real inverse gives), with an input scale folded in.
//
// Z and Z' are m interleaved complex values, or two arrays of m. The twiddle tables hold Re and Im W^k for
// k = 0 .. m/2. Each k and its mirror m-k are formed from one load of both, so the passes read
// and write every value once. All paths do the same IEEE operations per value, in the same
// order: their results are identical bit for bit.
namespace lrk::ipp::realpass
{
// Split spectrum: re[0] = X0, im[0] = X(m), re[k], im[k] = X[k] for 0 < k < m.
// Packed spectrum: X0, X(m), Re X1, Im X1, ..., Re X(m-1), Im X(m-1).
template <typename T>
struct Passes
{
    void (*forwardSplit)(const T* z, const T* wr, const T* wi, int m, T* re, T* im);
    void (*forwardPacked)(const T* z, const T* wr, const T* wi, int m, T* dst);
    void (*inverseSplit)(const T* re, const T* im, T scale, const T* wr, const T* wi, int m, T* z);
    void (*inversePacked)(const T* src, const T* wr, const T* wi, int m, T* z);
    // The same with Z (and Z') as separate re and im arrays of m values.
    void (*forwardSplitFromSplit)(const T* zr, const T* zi, const T* wr, const T* wi, int m, T* re, T* im);
    void (*forwardPackedFromSplit)(const T* zr, const T* zi, const T* wr, const T* wi, int m, T* dst);
    void (*inverseSplitToSplit)(const T* re, const T* im, T scale, const T* wr, const T* wi, int m, T* zr, T* zi);
    void (*inversePackedToSplit)(const T* src, const T* wr, const T* wi, int m, T* zr, T* zi);
};

enum class Path
{
    automatic,
    baseline, // SSE2, every x86-64 processor
    avx2,
};

// The passes of the path picked for this processor (AVX2 where present), or of the path forced.
const Passes<float>& passesF32();
const Passes<double>& passesF64();

// Forces a path for the whole process; automatic restores the processor's choice. Returns false
// (and changes nothing) for a path this processor lacks. Tests only.
bool forcePathForTesting(Path path);

// Per-path entries, defined in the path's own translation unit.
const Passes<float>& baselinePassesF32();
const Passes<double>& baselinePassesF64();
const Passes<float>& avx2PassesF32();
const Passes<double>& avx2PassesF64();
} // namespace lrk::ipp::realpass

#pragma once

// The per-path entries of the split FFT engine (LrkIppSplitFFT.h), one translation unit each with its
// own instruction-set flags: LrkIppSplitFFTSse2.cpp (the x86-64 baseline), LrkIppSplitFFTAvx2.cpp
// (AVX2 and FMA3), LrkIppSplitFFTAvx512.cpp (AVX-512F). The dispatch in LrkIppSplitFFT.cpp calls a
// path only where the processor has it. The constants and helpers below have internal linkage, so
// every path compiles its own copy.

#include "platform/ipp/LrkIppSplitFFT.h"

#include <cstddef>

namespace lrk::ipp::splitfft
{
namespace
{
// The work arrays sit one cache line apart beyond their length, so that their addresses never
// differ by a multiple of 4 KiB.
template <typename T>
constexpr std::size_t workStride(int order)
{
    return (std::size_t(1) << order) + 64 / sizeof(T);
}

template <typename T>
using Stage = typename SplitFFTPlan<T>::Stage;

// w16^k = e^(-2 pi i k/16) as re, im pairs, k = 0..9: the fixed twiddles of the radix-16 last pass.
constexpr long double c16 = 0.92387953251128675612818318939678829L, s16 = 0.38268343236508977172845998403039887L,
                      h16 = 0.70710678118654752440084436210484903L;
template <typename T>
constexpr T unit16[20] = {T(1),    T(0),    T(c16),  T(-s16), T(h16),  T(-h16), T(s16), T(-c16), T(0),    T(-1),
                          T(-s16), T(-c16), T(-h16), T(-h16), T(-c16), T(-s16), T(-1),  T(0),    T(-c16), T(s16)};

template <typename T>
using RunFn = void (*)(int, const Stage<T>*, int, const T*, const T*, T*, T*, T*);
} // namespace

// Each runs the passes of the stage list on the source arrays into the destination ones (Passes
// of LrkIppSplitFFTPasses.inl on that path's registers). The interleaved runs read their source as
// x[t] = z[2t] + i z[2t + 1] (+0 from t = n/2 on, not read, with zeroHalf), or write their result as z[2t], z[2t + 1] = Re, Im X[t] (Im, Re when
// exchanged) with the values of t >= n/2 from high on and those below plus the addend unless it is
// null, the source left unchanged; count >= 2 and
// n at least the path's vector grain.
namespace sse2
{
void runVector(int order, const Stage<double>* stages, int count, const double* sr, const double* si, double* dr,
               double* di, double* work);
void runVector(int order, const Stage<float>* stages, int count, const float* sr, const float* si, float* dr, float* di,
               float* work);
// One element per operation, for the sizes below the vector grain.
void runScalar(int order, const Stage<double>* stages, int count, const double* sr, const double* si, double* dr,
               double* di, double* work);
void runScalar(int order, const Stage<float>* stages, int count, const float* sr, const float* si, float* dr, float* di,
               float* work);
void runFromInterleaved(int order, const Stage<double>* stages, int count, const double* z, double* dr, double* di,
                        double* work, bool zeroHalf);
void runFromInterleaved(int order, const Stage<float>* stages, int count, const float* z, float* dr, float* di,
                        float* work, bool zeroHalf);
void runToInterleaved(int order, const Stage<double>* stages, int count, const double* sr, const double* si, double* z,
                      double* high, double* work, bool exchanged, const double* addend);
void runToInterleaved(int order, const Stage<float>* stages, int count, const float* sr, const float* si, float* z,
                      float* high, float* work, bool exchanged, const float* addend);
} // namespace sse2

namespace avx2
{
void runVector(int order, const Stage<double>* stages, int count, const double* sr, const double* si, double* dr,
               double* di, double* work);
void runVector(int order, const Stage<float>* stages, int count, const float* sr, const float* si, float* dr, float* di,
               float* work);
void runFromInterleaved(int order, const Stage<double>* stages, int count, const double* z, double* dr, double* di,
                        double* work, bool zeroHalf);
void runFromInterleaved(int order, const Stage<float>* stages, int count, const float* z, float* dr, float* di,
                        float* work, bool zeroHalf);
void runToInterleaved(int order, const Stage<double>* stages, int count, const double* sr, const double* si, double* z,
                      double* high, double* work, bool exchanged, const double* addend);
void runToInterleaved(int order, const Stage<float>* stages, int count, const float* sr, const float* si, float* z,
                      float* high, float* work, bool exchanged, const float* addend);
} // namespace avx2

namespace avx512
{
void runVector(int order, const Stage<double>* stages, int count, const double* sr, const double* si, double* dr,
               double* di, double* work);
void runVector(int order, const Stage<float>* stages, int count, const float* sr, const float* si, float* dr, float* di,
               float* work);
} // namespace avx512
} // namespace lrk::ipp::splitfft

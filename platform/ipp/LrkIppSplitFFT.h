#pragma once

#include <cstddef>
#include <vector>

// Complex FFT of length 2^order on split re/im arrays, our own engine: Stockham passes that
// ping-pong between the destination and a work buffer, vectorised straight on the split arrays
// (radix 4, the last pass of radix 16, 8, 4 or 4 then 2, chosen per size and vector width). The
// instruction set (SSE2, AVX2+FMA, AVX-512F) is picked once per process from the CPU; sizes below a
// path's vector grain (n < 16, or n < 64 for AVX2 float and AVX-512) step down to a narrower one.
//
// forward computes X[k] = sum x[t] e^(-2 pi i k t / n), unscaled. The inverse is forward with re and
// im exchanged on both sides.
namespace lrk::ipp::splitfft
{
enum class SplitFFTPath
{
    sse2,
    avx2,
    avx512
};

// Whether this CPU runs a path; sse2 always.
bool splitFFTPathSupported(SplitFFTPath path) noexcept;
// The path the transforms use now.
SplitFFTPath splitFFTPath() noexcept;
// Tests only: forces a supported path (returns false and changes nothing otherwise). Not to be
// called while transforms run on other threads.
bool setSplitFFTPathForTesting(SplitFFTPath path) noexcept;

// Twiddle tables for one size. Built on a set-up thread (allocates); forward may then run on any
// number of threads at once, each with its own work buffer.
template <typename T>
class SplitFFTPlan
{
public:
    static constexpr int minOrder = 1;
    static constexpr int maxOrder = 20;

    // Throws std::invalid_argument outside minOrder..maxOrder.
    explicit SplitFFTPlan(int order);
    SplitFFTPlan(SplitFFTPlan&&) noexcept = default;
    SplitFFTPlan& operator=(SplitFFTPlan&&) noexcept = default;
    SplitFFTPlan(const SplitFFTPlan&) = delete;
    SplitFFTPlan& operator=(const SplitFFTPlan&) = delete;

    int order() const noexcept { return order_; }
    std::size_t size() const noexcept { return std::size_t(1) << order_; }

    // Values of T the work buffer must hold (any alignment): 4 (n + 64/sizeof(T)), two complex
    // arrays a cache line apart beyond their length.
    static std::size_t workValues(int order) noexcept;

    // Out of place (no overlap between any source and destination array) or exactly in place
    // (dstRe == srcRe and dstIm == srcIm). Any element alignment; fastest on 64-byte boundaries.
    // Allocates nothing, locks nothing.
    void forward(const T* srcRe, const T* srcIm, T* dstRe, T* dstIm, T* work) const noexcept;

    // forward on a source of interleaved values, x[t] = z[2t] + i z[2t + 1], and the inverse with
    // its result interleaved, z[2t], z[2t + 1] = Re, Im y[t]: the results of forward and the copies
    // bit for bit, the copies folded into the first or last pass. No overlap between source and
    // destination; the inverse leaves its source unchanged.
    void forwardFromInterleaved(const T* z, T* dstRe, T* dstIm, T* work) const noexcept
    {
        forwardFromInterleaved(z, false, dstRe, dstIm, work);
    }
    // The same with x[t] = +0 for t >= n/2 where zeroHalf is set (z then holds n values).
    void forwardFromInterleaved(const T* z, bool zeroHalf, T* dstRe, T* dstIm, T* work) const noexcept;
    void inverseToInterleaved(const T* srcRe, const T* srcIm, T* z, T* work) const noexcept
    {
        inverseToInterleaved(srcRe, srcIm, z, z + size(), work);
    }
    // The same with the result's second half, t >= n/2, from high on (high[0] = Re y[n/2]).
    void inverseToInterleaved(const T* srcRe, const T* srcIm, T* z, T* high, T* work) const noexcept
    {
        inverseToInterleavedAdding(srcRe, srcIm, nullptr, z, high, work);
    }
    // The same with z[j] = (value j of the result) + addend[j] for j < n (none added when addend is
    // null): bit for bit the sum taken after the transform. addend overlaps no destination.
    void inverseToInterleavedAdding(const T* srcRe, const T* srcIm, const T* addend, T* z, T* high,
                                    T* work) const noexcept;

    // One Stockham pass: y[q + s(R p + r)] = w^(rp) DFT_R(x[e + k n/R])[r], e = q + s p, q < s,
    // w = e^(-2 pi i/(R m)), p < m = n/(R s).
    struct Stage
    {
        int radix;                  // R: 2, 4, 8 or 16
        int stride;                 // s
        const T* twiddles;          // per p: w^p .. w^((R-1)p) as re, im pairs; null for the last pass
        const T* twiddlesByLane[6]; // the first two passes (radix 4, s = 1 and 4): w^p .. w^3p re
                                    // and im, each an array over e
    };

private:
    int order_;
    std::vector<T> table_;
    std::vector<Stage> stages_[2]; // for 64-byte vectors, for narrower ones
};

extern template class SplitFFTPlan<float>;
extern template class SplitFFTPlan<double>;
} // namespace lrk::ipp::splitfft

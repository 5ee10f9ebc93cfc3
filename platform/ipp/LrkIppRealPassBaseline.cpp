// Real-FFT passes on SSE2, the x86-64 baseline.
#include "platform/ipp/LrkIppRealPass.h"

#include <emmintrin.h>

namespace lrk::ipp::realpass
{
namespace
{
// The four-lane counterpart of the AVX2 float type, with the same member names and meanings, so
// that one kernel source serves both. Loads and stores accept any element alignment.
struct Sse2F32
{
    using T = float;
    using V = __m128;
    static constexpr int lanes = 4;
    static V load(const T* p) { return _mm_loadu_ps(p); }
    static void store(T* p, V v) { _mm_storeu_ps(p, v); }
    static V broadcast(T x) { return _mm_set1_ps(x); }
    static void deinterleave(const T* p, V& re, V& im)
    {
        const V a = _mm_loadu_ps(p), b = _mm_loadu_ps(p + 4);
        // A register is a single 128-bit unit here, so one shuffle is enough: p = 0..7 gives re =
        // 0 2 4 6 and im = 1 3 5 7, with no permute afterwards.
        re = _mm_shuffle_ps(a, b, _MM_SHUFFLE(2, 0, 2, 0));
        im = _mm_shuffle_ps(a, b, _MM_SHUFFLE(3, 1, 3, 1));
    }
    static void interleave(V re, V im, T* p)
    {
        _mm_storeu_ps(p, _mm_unpacklo_ps(re, im));
        _mm_storeu_ps(p + 4, _mm_unpackhi_ps(re, im));
    }
    // _MM_SHUFFLE names the highest lane first, so (0, 1, 2, 3) puts v[3] in lane 0.
    static V reverse(V v) { return _mm_shuffle_ps(v, v, _MM_SHUFFLE(0, 1, 2, 3)); }
};

struct Sse2F64
{
    using T = double;
    using V = __m128d;
    static constexpr int lanes = 2;
    static V load(const T* p) { return _mm_loadu_pd(p); }
    static void store(T* p, V v) { _mm_storeu_pd(p, v); }
    static V broadcast(T x) { return _mm_set1_pd(x); }
    static void deinterleave(const T* p, V& re, V& im)
    {
        const V a = _mm_loadu_pd(p), b = _mm_loadu_pd(p + 2);
        // For p = 0..3 this yields re = 0 2 and im = 1 3.
        re = _mm_unpacklo_pd(a, b);
        im = _mm_unpackhi_pd(a, b);
    }
    static void interleave(V re, V im, T* p)
    {
        _mm_storeu_pd(p, _mm_unpacklo_pd(re, im));
        _mm_storeu_pd(p + 2, _mm_unpackhi_pd(re, im));
    }
    // Bit 0 of the mask takes the upper value for lane 0, and the clear bit 1 takes the lower
    // value for lane 1: a swap.
    static V reverse(V v) { return _mm_shuffle_pd(v, v, 1); }
};

#include "platform/ipp/LrkIppRealPassKernel.inl"
} // namespace

const Passes<float>& baselinePassesF32() { return RealPassKernel<Sse2F32>::passes; }
const Passes<double>& baselinePassesF64() { return RealPassKernel<Sse2F64>::passes; }
} // namespace lrk::ipp::realpass

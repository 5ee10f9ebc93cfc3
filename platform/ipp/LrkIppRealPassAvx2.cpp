// Real-FFT passes on AVX2 (this file is compiled with -mavx2; it runs only where the processor
// has it).
#include "platform/ipp/LrkIppRealPass.h"

#include <immintrin.h>

namespace lrk::ipp::realpass
{
namespace
{
// Supplies RealPassKernel with its vector type, lane count and shuffles. Because the type sits in
// an unnamed namespace, every RealPassKernel<Avx2F32> instantiation has internal linkage, so the
// linker cannot merge AVX2 code into a build that must run on plain SSE2.
struct Avx2F32
{
    using T = float;
    using V = __m256;
    static constexpr int lanes = 8;
    static V load(const T* p) { return _mm256_loadu_ps(p); }
    static void store(T* p, V v) { _mm256_storeu_ps(p, v); }
    static V broadcast(T x) { return _mm256_set1_ps(x); }
    // Shuffles work within 128-bit halves; a 64-bit permute puts the halves' pairs in order.
    static void deinterleave(const T* p, V& re, V& im)
    {
        const V a = _mm256_loadu_ps(p), b = _mm256_loadu_ps(p + 8);
        // With p holding 0..15, the shuffle gives 0 2 8 10 | 4 6 12 14. The permute swaps the two
        // middle pairs, which leaves re = 0 2 4 6 8 10 12 14.
        re = _mm256_castpd_ps(_mm256_permute4x64_pd(_mm256_castps_pd(_mm256_shuffle_ps(a, b, _MM_SHUFFLE(2, 0, 2, 0))),
                                                    _MM_SHUFFLE(3, 1, 2, 0)));
        im = _mm256_castpd_ps(_mm256_permute4x64_pd(_mm256_castps_pd(_mm256_shuffle_ps(a, b, _MM_SHUFFLE(3, 1, 3, 1))),
                                                    _MM_SHUFFLE(3, 1, 2, 0)));
    }
    static void interleave(V re, V im, T* p)
    {
        // The unpacks also stay within halves: lo holds pairs 0, 1 | 4, 5 and hi holds 2, 3 | 6,
        // 7. Selector 0x20 joins the low halves (pairs 0..3) and 0x31 the high ones (4..7).
        const V lo = _mm256_unpacklo_ps(re, im), hi = _mm256_unpackhi_ps(re, im);
        _mm256_storeu_ps(p, _mm256_permute2f128_ps(lo, hi, 0x20));
        _mm256_storeu_ps(p + 8, _mm256_permute2f128_ps(lo, hi, 0x31));
    }
    // setr lists the indices from lane 0 upwards, so lane 0 receives v[7].
    static V reverse(V v) { return _mm256_permutevar8x32_ps(v, _mm256_setr_epi32(7, 6, 5, 4, 3, 2, 1, 0)); }
};

struct Avx2F64
{
    using T = double;
    using V = __m256d;
    static constexpr int lanes = 4;
    static V load(const T* p) { return _mm256_loadu_pd(p); }
    static void store(T* p, V v) { _mm256_storeu_pd(p, v); }
    static V broadcast(T x) { return _mm256_set1_pd(x); }
    static void deinterleave(const T* p, V& re, V& im)
    {
        const V a = _mm256_loadu_pd(p), b = _mm256_loadu_pd(p + 4);
        // For p = 0..7 the unpack gives 0 4 | 2 6, and the permute restores 0 2 4 6.
        re = _mm256_permute4x64_pd(_mm256_unpacklo_pd(a, b), _MM_SHUFFLE(3, 1, 2, 0));
        im = _mm256_permute4x64_pd(_mm256_unpackhi_pd(a, b), _MM_SHUFFLE(3, 1, 2, 0));
    }
    static void interleave(V re, V im, T* p)
    {
        const V lo = _mm256_unpacklo_pd(re, im), hi = _mm256_unpackhi_pd(re, im);
        _mm256_storeu_pd(p, _mm256_permute2f128_pd(lo, hi, 0x20));
        _mm256_storeu_pd(p + 4, _mm256_permute2f128_pd(lo, hi, 0x31));
    }
    static V reverse(V v) { return _mm256_permute4x64_pd(v, _MM_SHUFFLE(0, 1, 2, 3)); }
};

#include "platform/ipp/LrkIppRealPassKernel.inl"
} // namespace

// A reference to a static member of the instantiation, whose type cannot be named outside this
// source file.
const Passes<float>& avx2PassesF32() { return RealPassKernel<Avx2F32>::passes; }
const Passes<double>& avx2PassesF64() { return RealPassKernel<Avx2F64>::passes; }
} // namespace lrk::ipp::realpass

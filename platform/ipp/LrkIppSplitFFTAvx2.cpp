// The split FFT's passes on AVX2 and FMA3 registers. This file is compiled with -mavx2 -mfma; the
// dispatch runs it only where the processor has both.

#include "platform/ipp/LrkIppSplitFFTPaths.h"

#include <immintrin.h>

namespace lrk::ipp::splitfft::avx2
{
namespace
{
// Register operations that Passes is instantiated with for double. Besides arithmetic it carries
// the interleaved loads and stores, which let the first and last pass absorb the copies that would
// otherwise run beside the transform.
struct OpsD
{
    using T = double;
    using R = __m256d;
    // Lanes per register. The dispatch sends double here from n = 16, where n/4 = 4 fills exactly
    // one register.
    static constexpr int W = 4;
    static R load(const T* p) { return _mm256_loadu_pd(p); }
    static void store(T* p, R a) { _mm256_storeu_pd(p, a); }
    static R set1(T a) { return _mm256_set1_pd(a); }
    static R add(R a, R b) { return _mm256_add_pd(a, b); }
    static R sub(R a, R b) { return _mm256_sub_pd(a, b); }
    static R mul(R a, R b) { return _mm256_mul_pd(a, b); }
    // Fused a * b + c, and below it a * b - c, each rounded once. Replacing either by a separate
    // multiply and add can change the last bits of the results.
    static R mulAdd(R a, R b, R c) { return _mm256_fmadd_pd(a, b, c); }
    static R mulSub(R a, R b, R c) { return _mm256_fmsub_pd(a, b, c); }
    // W complex values from or to 2W interleaved ones.
    static void loadInterleaved(const T* p, R& re, R& im)
    {
        const R a = load(p), b = load(p + 4);
        // For p = 0..7 the unpack yields 0 4 | 2 6. Control 0xD8 exchanges the middle two
        // elements, giving re = 0 2 4 6.
        re = _mm256_permute4x64_pd(_mm256_unpacklo_pd(a, b), 0xD8);
        im = _mm256_permute4x64_pd(_mm256_unpackhi_pd(a, b), 0xD8);
    }
    static void storeInterleaved(T* p, R re, R im)
    {
        const R lo = _mm256_unpacklo_pd(re, im), hi = _mm256_unpackhi_pd(re, im);
        store(p, _mm256_permute2f128_pd(lo, hi, 0x20));
        store(p + 4, _mm256_permute2f128_pd(lo, hi, 0x31));
    }
    // The addend is in interleaved order, so it is added only after re and im have been merged:
    // a[j] meets the value bound for p[j]. As a separate, final rounding, this matches a sum taken
    // after the transform. All 2W values of a are read, so a null addend must be sorted out before
    // this call.
    static void storeInterleavedAdding(T* p, R re, R im, const T* a)
    {
        const R lo = _mm256_unpacklo_pd(re, im), hi = _mm256_unpackhi_pd(re, im);
        store(p, add(_mm256_permute2f128_pd(lo, hi, 0x20), load(a)));
        store(p + 4, add(_mm256_permute2f128_pd(lo, hi, 0x31), load(a + 4)));
    }
    // Writes 4W values to y: chunk 0 (S lanes) of b0, b1, b2 and b3, then chunk 1 of each, and so
    // on. That is the order y[q + s(4p + r)] of a radix-4 Stockham pass with s = S, where b0..b3
    // are the outputs r = 0..3.
    template <int S>
    static void storeChunks(T* y, R b0, R b1, R b2, R b3)
    {
        // At four lanes a chunk of 4 would be a whole register and need no rearranging, so only S
        // = 1 is accepted.
        static_assert(S == 1);
        // A 4 x 4 transpose. t0 and t2 hold lanes 0 | 2 of their sources, t1 and t3 lanes 1 | 3.
        // Hence the stores alternate between the two groups: y[0..3] = b0[0] b1[0] b2[0] b3[0]
        // comes from the low halves of t0 and t2, y[4..7] from those of t1 and t3.
        const R t0 = _mm256_unpacklo_pd(b0, b1), t1 = _mm256_unpackhi_pd(b0, b1);
        const R t2 = _mm256_unpacklo_pd(b2, b3), t3 = _mm256_unpackhi_pd(b2, b3);
        store(y, _mm256_permute2f128_pd(t0, t2, 0x20));
        store(y + 4, _mm256_permute2f128_pd(t1, t3, 0x20));
        store(y + 8, _mm256_permute2f128_pd(t0, t2, 0x31));
        store(y + 12, _mm256_permute2f128_pd(t1, t3, 0x31));
    }
};

struct OpsF
{
    using T = float;
    using R = __m256;
    // The float path needs n >= 64. At n = 32 the last pass has radix 8, and 32/8 = 4 values would
    // fill only half a register.
    static constexpr int W = 8;
    static R load(const T* p) { return _mm256_loadu_ps(p); }
    static void store(T* p, R a) { _mm256_storeu_ps(p, a); }
    static R set1(T a) { return _mm256_set1_ps(a); }
    static R add(R a, R b) { return _mm256_add_ps(a, b); }
    static R sub(R a, R b) { return _mm256_sub_ps(a, b); }
    static R mul(R a, R b) { return _mm256_mul_ps(a, b); }
    static R mulAdd(R a, R b, R c) { return _mm256_fmadd_ps(a, b, c); }
    static R mulSub(R a, R b, R c) { return _mm256_fmsub_ps(a, b, c); }
    static void loadInterleaved(const T* p, R& re, R& im)
    {
        const R a = load(p), b = load(p + 8);
        // 0x88 takes the even and 0xDD the odd elements within each half. For p = 0..15 the first
        // gives 0 2 8 10 | 4 6 12 14, and 0xD8 then moves whole float pairs into order. The casts
        // only relabel the bits.
        re = _mm256_castpd_ps(_mm256_permute4x64_pd(_mm256_castps_pd(_mm256_shuffle_ps(a, b, 0x88)), 0xD8));
        im = _mm256_castpd_ps(_mm256_permute4x64_pd(_mm256_castps_pd(_mm256_shuffle_ps(a, b, 0xDD)), 0xD8));
    }
    static void storeInterleaved(T* p, R re, R im)
    {
        const R lo = _mm256_unpacklo_ps(re, im), hi = _mm256_unpackhi_ps(re, im);
        store(p, _mm256_permute2f128_ps(lo, hi, 0x20));
        store(p + 8, _mm256_permute2f128_ps(lo, hi, 0x31));
    }
    static void storeInterleavedAdding(T* p, R re, R im, const T* a)
    {
        const R lo = _mm256_unpacklo_ps(re, im), hi = _mm256_unpackhi_ps(re, im);
        store(p, add(_mm256_permute2f128_ps(lo, hi, 0x20), load(a)));
        store(p + 8, add(_mm256_permute2f128_ps(lo, hi, 0x31), load(a + 8)));
    }
    template <int S>
    static void storeChunks(T* y, R b0, R b1, R b2, R b3)
    {
        if constexpr (S == 1)
        {
            // Viewed as doubles, each (b0, b1) or (b2, b3) pair moves as one 64-bit element in the
            // next step.
            const __m256d t0 = _mm256_castps_pd(_mm256_unpacklo_ps(b0, b1)),
                          t1 = _mm256_castps_pd(_mm256_unpackhi_ps(b0, b1));
            const __m256d t2 = _mm256_castps_pd(_mm256_unpacklo_ps(b2, b3)),
                          t3 = _mm256_castps_pd(_mm256_unpackhi_ps(b2, b3));
            // Each u register now holds two finished groups of four: u0 has lanes 0 | 4 of b0..b3,
            // u1 has 1 | 5, u2 has 2 | 6 and u3 has 3 | 7. The stores therefore take all the low
            // halves first, then the high ones.
            const R u0 = _mm256_castpd_ps(_mm256_unpacklo_pd(t0, t2)),
                    u1 = _mm256_castpd_ps(_mm256_unpackhi_pd(t0, t2));
            const R u2 = _mm256_castpd_ps(_mm256_unpacklo_pd(t1, t3)),
                    u3 = _mm256_castpd_ps(_mm256_unpackhi_pd(t1, t3));
            store(y, _mm256_permute2f128_ps(u0, u1, 0x20));
            store(y + 8, _mm256_permute2f128_ps(u2, u3, 0x20));
            store(y + 16, _mm256_permute2f128_ps(u0, u1, 0x31));
            store(y + 24, _mm256_permute2f128_ps(u2, u3, 0x31));
        }
        else
        {
            static_assert(S == 4);
            // A chunk of 4 floats is one 128-bit half, so y receives b0[0..3] b1[0..3] b2[0..3]
            // b3[0..3], followed by the upper halves in the same order.
            store(y, _mm256_permute2f128_ps(b0, b1, 0x20));
            store(y + 8, _mm256_permute2f128_ps(b2, b3, 0x20));
            store(y + 16, _mm256_permute2f128_ps(b0, b1, 0x31));
            store(y + 24, _mm256_permute2f128_ps(b2, b3, 0x31));
        }
    }
};

#include "platform/ipp/LrkIppSplitFFTPasses.inl"
} // namespace

// Overloaded on the element type, so that the dispatch's RunFn<T> pointer picks the matching one.
// c is the number of stages at s; the dispatch passes the list for narrower vectors, which has no
// radix-16 pass.
void runVector(int o, const Stage<double>* s, int c, const double* sr, const double* si, double* dr, double* di,
               double* w)
{
    Passes<OpsD>::run(o, s, c, sr, si, dr, di, w);
}
void runVector(int o, const Stage<float>* s, int c, const float* sr, const float* si, float* dr, float* di, float* w)
{
    Passes<OpsF>::run(o, s, c, sr, si, dr, di, w);
}
// Called only when there are at least two stages and the first has stride 1 and by-lane twiddles.
// With zeroHalf set, z holds just n values and the second half of the input counts as zero.
void runFromInterleaved(int o, const Stage<double>* s, int c, const double* z, double* dr, double* di, double* w,
                        bool zeroHalf)
{
    Passes<OpsD>::runFromInterleaved(o, s, c, z, dr, di, w, zeroHalf);
}
void runFromInterleaved(int o, const Stage<float>* s, int c, const float* z, float* dr, float* di, float* w,
                        bool zeroHalf)
{
    Passes<OpsF>::runFromInterleaved(o, s, c, z, dr, di, w, zeroHalf);
}
// The inverse passes its source as (im, re) and sets exchanged, so that the results land swapped
// back as (re, im). z takes the first n/2 complex results and high the rest. A non-null addend
// supplies n values, which go to z alone.
void runToInterleaved(int o, const Stage<double>* s, int c, const double* sr, const double* si, double* z, double* high,
                      double* w, bool exchanged, const double* addend)
{
    Passes<OpsD>::runToInterleaved(o, s, c, sr, si, z, high, w, exchanged, addend);
}
void runToInterleaved(int o, const Stage<float>* s, int c, const float* sr, const float* si, float* z, float* high,
                      float* w, bool exchanged, const float* addend)
{
    Passes<OpsF>::runToInterleaved(o, s, c, sr, si, z, high, w, exchanged, addend);
}
} // namespace lrk::ipp::splitfft::avx2

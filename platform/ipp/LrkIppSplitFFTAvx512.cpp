// The split FFT's passes on AVX-512F registers. This file is compiled with -mavx512f -mavx2 -mfma
// (and without GCC 12's uninitialised-use warnings, which flag the deliberately undefined registers
// inside its own AVX-512 intrinsics); the dispatch runs it only where the processor has AVX-512F.

#include "platform/ipp/LrkIppSplitFFTPaths.h"

#include <immintrin.h>

namespace lrk::ipp::splitfft::avx512
{
namespace
{
// 4 x 4 transpose of 128-bit lanes: output j = lane j of x0, x1, x2, x3.
inline void storeLaneTranspose(float* y, __m512 x0, __m512 x1, __m512 x2, __m512 x3)
{
    // 0x44 picks lanes 0 and 1 of both sources, 0xEE lanes 2 and 3. So v0 = x0.0 x0.1 x1.0 x1.1,
    // and v1 is the same for x2 and x3.
    const __m512 v0 = _mm512_shuffle_f32x4(x0, x1, 0x44), v1 = _mm512_shuffle_f32x4(x2, x3, 0x44);
    const __m512 v2 = _mm512_shuffle_f32x4(x0, x1, 0xEE), v3 = _mm512_shuffle_f32x4(x2, x3, 0xEE);
    // 0x88 keeps lanes 0 and 2 of each source, giving x0.0 x1.0 x2.0 x3.0; 0xDD keeps lanes 1 and
    // 3, giving the next output. v2 and v3 yield outputs 2 and 3 in the same way.
    _mm512_storeu_ps(y, _mm512_shuffle_f32x4(v0, v1, 0x88));
    _mm512_storeu_ps(y + 16, _mm512_shuffle_f32x4(v0, v1, 0xDD));
    _mm512_storeu_ps(y + 32, _mm512_shuffle_f32x4(v2, v3, 0x88));
    _mm512_storeu_ps(y + 48, _mm512_shuffle_f32x4(v2, v3, 0xDD));
}

// Eight-lane double operations for Passes. There are no interleaved loads or stores as in the AVX2
// types, because on this path SplitFFTPlan splits and merges the values in separate copies around
// the transform.
struct OpsD
{
    using T = double;
    using R = __m512d;
    // The dispatch requires n >= 64 for this width. At n = 32 the closing radix-8 pass would have
    // only 32/8 = 4 values per output, half a register.
    static constexpr int W = 8;
    static R load(const T* p) { return _mm512_loadu_pd(p); }
    static void store(T* p, R a) { _mm512_storeu_pd(p, a); }
    static R set1(T a) { return _mm512_set1_pd(a); }
    static R add(R a, R b) { return _mm512_add_pd(a, b); }
    static R sub(R a, R b) { return _mm512_sub_pd(a, b); }
    static R mul(R a, R b) { return _mm512_mul_pd(a, b); }
    // Fused, with a single rounding, as on AVX2.
    static R mulAdd(R a, R b, R c) { return _mm512_fmadd_pd(a, b, c); }
    static R mulSub(R a, R b, R c) { return _mm512_fmsub_pd(a, b, c); }
    // Same layout as the AVX2 version: chunk i of b0, b1, b2 and b3 side by side, then chunk i +
    // 1, for 32 values in all.
    template <int S>
    static void storeChunks(T* y, R b0, R b1, R b2, R b3)
    {
        if constexpr (S == 1)
        {
            // Pairs (b0, b1) and (b2, b3) interleaved, then the pairs of pairs: 8 two-source permutes.
            const __m512i lo = _mm512_setr_epi64(0, 8, 1, 9, 2, 10, 3, 11),
                          hi = _mm512_setr_epi64(4, 12, 5, 13, 6, 14, 7, 15);
            // In these index lists 0..7 select from the first source and 8..15 from the second.
            // Here they move the two-element pairs built by lo and hi.
            const __m512i first = _mm512_setr_epi64(0, 1, 8, 9, 2, 3, 10, 11),
                          second = _mm512_setr_epi64(4, 5, 12, 13, 6, 7, 14, 15);
            // t01l = b0[0] b1[0] b0[1] b1[1] up to lane 3, and t01h covers lanes 4..7. Merging
            // t01l with t23l through first then gives b0[0] b1[0] b2[0] b3[0] b0[1] b1[1] b2[1]
            // b3[1], and second gives lanes 2 and 3.
            const R t01l = _mm512_permutex2var_pd(b0, lo, b1), t01h = _mm512_permutex2var_pd(b0, hi, b1);
            const R t23l = _mm512_permutex2var_pd(b2, lo, b3), t23h = _mm512_permutex2var_pd(b2, hi, b3);
            store(y, _mm512_permutex2var_pd(t01l, first, t23l));
            store(y + 8, _mm512_permutex2var_pd(t01l, second, t23l));
            store(y + 16, _mm512_permutex2var_pd(t01h, first, t23h));
            store(y + 24, _mm512_permutex2var_pd(t01h, second, t23h));
        }
        else
        {
            static_assert(S == 4);
            // Four doubles fill two 128-bit lanes, so 0x44 joins the lower halves, b0[0..3]
            // b1[0..3], and 0xEE the upper ones. All the lower chunks must be stored before any
            // upper one.
            store(y, _mm512_shuffle_f64x2(b0, b1, 0x44));
            store(y + 8, _mm512_shuffle_f64x2(b2, b3, 0x44));
            store(y + 16, _mm512_shuffle_f64x2(b0, b1, 0xEE));
            store(y + 24, _mm512_shuffle_f64x2(b2, b3, 0xEE));
        }
    }
};

struct OpsF
{
    using T = float;
    using R = __m512;
    // n = 64 is again the smallest size: n/4 = 16 is exactly one register.
    static constexpr int W = 16;
    static R load(const T* p) { return _mm512_loadu_ps(p); }
    static void store(T* p, R a) { _mm512_storeu_ps(p, a); }
    static R set1(T a) { return _mm512_set1_ps(a); }
    static R add(R a, R b) { return _mm512_add_ps(a, b); }
    static R sub(R a, R b) { return _mm512_sub_ps(a, b); }
    static R mul(R a, R b) { return _mm512_mul_ps(a, b); }
    static R mulAdd(R a, R b, R c) { return _mm512_fmadd_ps(a, b, c); }
    static R mulSub(R a, R b, R c) { return _mm512_fmsub_ps(a, b, c); }
    template <int S>
    static void storeChunks(T* y, R b0, R b1, R b2, R b3)
    {
        if constexpr (S == 1)
        {
            // As for double: pairs interleaved, then pairs of pairs, 8 two-source permutes.
            const __m512i lo = _mm512_setr_epi32(0, 16, 1, 17, 2, 18, 3, 19, 4, 20, 5, 21, 6, 22, 7, 23);
            const __m512i hi = _mm512_setr_epi32(8, 24, 9, 25, 10, 26, 11, 27, 12, 28, 13, 29, 14, 30, 15, 31);
            // Indices from 16 up address the second source. first gathers the groups for the lower
            // half of the interleaved lanes, second those for the upper half.
            const __m512i first = _mm512_setr_epi32(0, 1, 16, 17, 2, 3, 18, 19, 4, 5, 20, 21, 6, 7, 22, 23);
            const __m512i second = _mm512_setr_epi32(8, 9, 24, 25, 10, 11, 26, 27, 12, 13, 28, 29, 14, 15, 30, 31);
            const R t01l = _mm512_permutex2var_ps(b0, lo, b1), t01h = _mm512_permutex2var_ps(b0, hi, b1);
            const R t23l = _mm512_permutex2var_ps(b2, lo, b3), t23h = _mm512_permutex2var_ps(b2, hi, b3);
            // Each store holds four groups of b0..b3: lanes 0..3, 4..7, 8..11 and 12..15 in turn.
            // Both l registers must therefore be used up before the h ones.
            store(y, _mm512_permutex2var_ps(t01l, first, t23l));
            store(y + 16, _mm512_permutex2var_ps(t01l, second, t23l));
            store(y + 32, _mm512_permutex2var_ps(t01h, first, t23h));
            store(y + 48, _mm512_permutex2var_ps(t01h, second, t23h));
        }
        else
        {
            static_assert(S == 4);
            // Four floats are one 128-bit lane, so with four chunks per register the layout is
            // exactly a lane transpose. y[0..15] = b0[0..3] b1[0..3] b2[0..3] b3[0..3].
            storeLaneTranspose(y, b0, b1, b2, b3);
        }
    }
};

#include "platform/ipp/LrkIppSplitFFTPasses.inl"
} // namespace

// The dispatch passes the stage list for 64-byte vectors, which may contain radix-16 passes. It
// must also work exactly in place (dr == sr, di == si): for interleaved input the plan first
// splits the values into the destination arrays and then transforms them there.
void runVector(int o, const Stage<double>* s, int c, const double* sr, const double* si, double* dr, double* di,
               double* w)
{
    Passes<OpsD>::run(o, s, c, sr, si, dr, di, w);
}
void runVector(int o, const Stage<float>* s, int c, const float* sr, const float* si, float* dr, float* di, float* w)
{
    Passes<OpsF>::run(o, s, c, sr, si, dr, di, w);
}
} // namespace lrk::ipp::splitfft::avx512

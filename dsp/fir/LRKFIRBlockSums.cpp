#include "dsp/fir/LRKFIRBlockSums.h"

#include "vector/LRKBackends.h"
#include "vector/avx2fma/LRKAVX2FMA.h"

#include <algorithm>
#include <immintrin.h>
#include <typeinfo>

// Compiled for baseline x86-64; only these functions use AVX2 and FMA, and callers run them only under the
// AVX2+FMA back-end, which the processor then has.
#define LRK_AVX2_FMA __attribute__((target("avx2,fma")))

namespace
{
constexpr int32_t lanes = 8;

// ((l0 + l1) + (l2 + l3)) + ((l4 + l5) + (l6 + l7)) of register k into lane k, as the back-end's
// block reduction adds them.
LRK_AVX2_FMA inline __m256 pairwiseTrees(const __m256* r)
{
    const __m256 s01 = _mm256_hadd_ps(r[0], r[1]), s23 = _mm256_hadd_ps(r[2], r[3]);
    const __m256 s45 = _mm256_hadd_ps(r[4], r[5]), s67 = _mm256_hadd_ps(r[6], r[7]);
    const __m256 q0 = _mm256_hadd_ps(s01, s23), q1 = _mm256_hadd_ps(s45, s67);
    return _mm256_add_ps(_mm256_permute2f128_ps(q0, q1, 0x20), _mm256_permute2f128_ps(q0, q1, 0x31));
}

// Taps g .. g + 7 in lane order: h[g step + j] in lane j.
template <int32_t Step>
LRK_AVX2_FMA inline __m256 tapGroup(const float* h, int32_t g)
{
    if constexpr (Step > 0)
        return _mm256_loadu_ps(h + g);
    else
        return _mm256_permutevar8x32_ps(_mm256_loadu_ps(h - g - (lanes - 1)), _mm256_set_epi32(0, 1, 2, 3, 4, 5, 6, 7));
}

template <int32_t Step>
LRK_AVX2_FMA void convolveBlocks(const float* x, const float* h, float* out, int32_t blocks, int32_t taps)
{
    const int32_t whole = taps & ~(lanes - 1);
    for (int32_t i0 = 0; i0 < blocks * lanes; i0 += lanes)
    {
        const float* window = x + i0;
        __m256 acc[lanes];
        for (auto& a : acc)
            a = _mm256_setzero_ps();
        int32_t g = 0;
        for (; g + 2 * lanes <= whole; g += 2 * lanes)
        {
            const __m256 f0 = tapGroup<Step>(h, g), f1 = tapGroup<Step>(h, g + lanes);
            for (int32_t k = 0; k < lanes; ++k)
                acc[k] = _mm256_fmadd_ps(f0, _mm256_loadu_ps(window + k + g), acc[k]);
            for (int32_t k = 0; k < lanes; ++k)
                acc[k] = _mm256_fmadd_ps(f1, _mm256_loadu_ps(window + k + g + lanes), acc[k]);
        }
        if (g < whole)
        {
            const __m256 f = tapGroup<Step>(h, g);
            for (int32_t k = 0; k < lanes; ++k)
                acc[k] = _mm256_fmadd_ps(f, _mm256_loadu_ps(window + k + g), acc[k]);
        }
        __m256 o = pairwiseTrees(acc);
        for (int32_t t = whole; t < taps; ++t)
            o = _mm256_fmadd_ps(_mm256_set1_ps(h[t * Step]), _mm256_loadu_ps(window + t), o);
        _mm256_storeu_ps(out + i0, o);
    }
}

// Taps t and t + 1 on output vectors First .. Last - 1 (outputs 8 v .. 8 v + 7 each), t even, from
// xt = x + t and ht = h - t: even taps into one chain, odd ones into the other.
template <int32_t First, int32_t Last>
LRK_AVX2_FMA inline void tapPair(const float* xt, const float* ht, __m256* even, __m256* odd)
{
    const __m256 h0 = _mm256_broadcast_ss(ht), h1 = _mm256_broadcast_ss(ht - 1);
    for (int32_t v = First; v < Last; ++v)
        even[v] = _mm256_fmadd_ps(h0, _mm256_loadu_ps(xt + lanes * v), even[v]);
    for (int32_t v = First; v < Last; ++v)
        odd[v] = _mm256_fmadd_ps(h1, _mm256_loadu_ps(xt + lanes * v + 1), odd[v]);
}

// Taps t0 <= t < t1, t0 even, eight a loop step.
template <int32_t First, int32_t Last>
LRK_AVX2_FMA inline void fromStartTaps(const float* x, const float* h, int32_t t0, int32_t t1, __m256* even,
                                       __m256* odd)
{
    const float* xt = x + t0;
    const float* ht = h - t0;
    int32_t t = t0;
    for (; t + lanes <= t1; t += lanes, xt += lanes, ht -= lanes)
        for (int32_t u = 0; u < lanes; u += 2)
            tapPair<First, Last>(xt + u, ht - u, even, odd);
    for (; t + 2 <= t1; t += 2, xt += 2, ht -= 2)
        tapPair<First, Last>(xt, ht, even, odd);
    if (t < t1)
    {
        const __m256 h0 = _mm256_broadcast_ss(ht);
        for (int32_t v = First; v < Last; ++v)
            even[v] = _mm256_fmadd_ps(h0, _mm256_loadu_ps(xt + lanes * v), even[v]);
    }
}

// The first tap, even, that meets a nonzero input of an output vector whose last output is
// `last` of `count`: earlier ones meet only the zeros before x[count - 1].
inline int32_t firstTap(int32_t count, int32_t last, int32_t taps)
{
    return std::min(taps, std::max(0, count - 1 - last) & ~1);
}

template <bool Masked>
LRK_AVX2_FMA inline __m256 loadLanes(const float* p, __m256i mask)
{
    if constexpr (Masked)
        return _mm256_maskload_ps(p, mask);
    else
        return _mm256_loadu_ps(p);
}

// One vector of outputs, read and written under the mask where it holds fewer than eight.
template <bool Masked>
LRK_AVX2_FMA inline void fromStartVector(const float* x, const float* h, float* out, int32_t t0, int32_t taps,
                                         __m256i mask)
{
    __m256 even = _mm256_setzero_ps(), odd = _mm256_setzero_ps();
    int32_t t = t0;
    for (; t + 2 <= taps; t += 2)
    {
        even = _mm256_fmadd_ps(_mm256_broadcast_ss(h - t), loadLanes<Masked>(x + t, mask), even);
        odd = _mm256_fmadd_ps(_mm256_broadcast_ss(h - t - 1), loadLanes<Masked>(x + t + 1, mask), odd);
    }
    if (t < taps)
        even = _mm256_fmadd_ps(_mm256_broadcast_ss(h - t), loadLanes<Masked>(x + t, mask), even);
    if constexpr (Masked)
        _mm256_maskstore_ps(out, mask, _mm256_add_ps(even, odd));
    else
        _mm256_storeu_ps(out, _mm256_add_ps(even, odd));
}

// Vectors First .. Vectors - 1 over 8 taps from xt and ht, then First - 1 .. over the next 8, down to
// vector 1: the vectors whose inputs start later join later.
template <int32_t First, int32_t Vectors>
LRK_AVX2_FMA inline void lateVectors(const float* xt, const float* ht, __m256* even, __m256* odd)
{
    if constexpr (First > 0)
    {
        for (int32_t u = 0; u < lanes; u += 2)
            tapPair<First, Vectors>(xt + u, ht - u, even, odd);
        lateVectors<First - 1, Vectors>(xt + lanes, ht - lanes, even, odd);
    }
}

// 8 x Vectors outputs from x + m0 of `count`, their taps from the first that meets a nonzero input
// on; false (nothing written) where the late vectors would join past the last tap.
template <int32_t Vectors>
LRK_AVX2_FMA inline bool fromStartRun(const float* x, const float* h, float* out, int32_t count, int32_t m0,
                                      int32_t taps)
{
    const int32_t first = (count - lanes * Vectors - m0) & ~1;
    if (first + lanes * (Vectors - 1) > taps)
        return false;
    __m256 even[Vectors], odd[Vectors];
    for (int32_t v = 0; v < Vectors; ++v)
        even[v] = odd[v] = _mm256_setzero_ps();
    const float* xm = x + m0;
    lateVectors<Vectors - 1, Vectors>(xm + first, h - first, even, odd);
    fromStartTaps<0, Vectors>(xm, h, first + lanes * (Vectors - 1), taps, even, odd);
    for (int32_t v = 0; v < Vectors; ++v)
        _mm256_storeu_ps(out + m0 + lanes * v, _mm256_add_ps(even[v], odd[v]));
    return true;
}

// Outputs from m0 on, a vector at a time.
LRK_AVX2_FMA __attribute__((noinline)) void fromStartVectors(const float* x, const float* h, float* out, int32_t count,
                                                             int32_t m0, int32_t taps)
{
    for (; m0 < count; m0 += lanes)
    {
        const int32_t left = count - m0;
        const int32_t t0 = firstTap(count, m0 + lanes - 1, taps);
        if (left >= lanes)
            fromStartVector<false>(x + m0, h, out + m0, t0, taps, __m256i{});
        else
            fromStartVector<true>(
                x + m0, h, out + m0, t0, taps,
                _mm256_cmpgt_epi32(_mm256_set1_epi32(left), _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7)));
    }
}

LRK_AVX2_FMA void fromStart(const float* x, const float* h, float* out, int32_t count, int32_t taps)
{
    int32_t m0 = 0;
    while (m0 + 4 * lanes <= count && fromStartRun<4>(x, h, out, count, m0, taps))
        m0 += 4 * lanes;
    if (m0 + 2 * lanes <= count && fromStartRun<2>(x, h, out, count, m0, taps))
        m0 += 2 * lanes;
    if (m0 < count)
        fromStartVectors(x, h, out, count, m0, taps);
}

LRK_AVX2_FMA void correlateBlocks(const float* x, int32_t stride, const float* y, int32_t length, float* out,
                                  int32_t blocks)
{
    const int32_t whole = length & ~(lanes - 1);
    const __m256i rows = _mm256_mullo_epi32(_mm256_set1_epi32(stride), _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7));
    for (int32_t k0 = 0; k0 < blocks * lanes; k0 += lanes)
    {
        const float* row[lanes];
        for (int32_t m = 0; m < lanes; ++m)
            row[m] = x + (k0 + m) * stride;
        __m256 acc[lanes];
        for (auto& a : acc)
            a = _mm256_setzero_ps();
        int32_t i = 0;
        for (; i + 2 * lanes <= whole; i += 2 * lanes)
        {
            const __m256 g0 = _mm256_loadu_ps(y + i), g1 = _mm256_loadu_ps(y + i + lanes);
            for (int32_t m = 0; m < lanes; ++m)
                acc[m] = _mm256_fmadd_ps(g0, _mm256_loadu_ps(row[m] + i), acc[m]);
            for (int32_t m = 0; m < lanes; ++m)
                acc[m] = _mm256_fmadd_ps(g1, _mm256_loadu_ps(row[m] + i + lanes), acc[m]);
        }
        if (i < whole)
        {
            const __m256 g = _mm256_loadu_ps(y + i);
            for (int32_t m = 0; m < lanes; ++m)
                acc[m] = _mm256_fmadd_ps(g, _mm256_loadu_ps(row[m] + i), acc[m]);
        }
        __m256 o = pairwiseTrees(acc);
        for (int32_t t = whole; t < length; ++t)
            o = _mm256_fmadd_ps(_mm256_set1_ps(y[t]), _mm256_i32gather_ps(row[0] + t, rows, 4), o);
        _mm256_storeu_ps(out + k0, o);
    }
}
} // namespace

namespace LRKFIRBlockSums
{
bool fastFormsActive()
{
    const LRKSIMD& backend = *vLRK::activeSIMD;
    return typeid(backend) == typeid(LRKAVX2FMA);
}

void convolve(const float* x, const float* h, int32_t step, float* out, uint32_t count, uint32_t taps)
{
    const auto blocks = int32_t(count / lanes);
    if (step == 1)
        convolveBlocks<1>(x, h, out, blocks, int32_t(taps));
    else
        convolveBlocks<-1>(x, h, out, blocks, int32_t(taps));
    const uint32_t done = uint32_t(blocks) * lanes;
    if (done < count)
        vLRK::activeSIMD->convolveF32(x + done, 1, h, step, out + done, 1, count - done, taps);
}

void convolveFromStart(const float* x, const float* h, float* out, uint32_t count, uint32_t taps)
{
    fromStart(x, h, out, int32_t(count), int32_t(taps));
}

void correlatePair(const float* x1, const float* x2, int32_t stride, const float* y, uint32_t length, float* out1,
                   float* out2, uint32_t lags)
{
    const auto blocks = int32_t(lags / lanes);
    correlateBlocks(x1, stride, y, int32_t(length), out1, blocks);
    correlateBlocks(x2, stride, y, int32_t(length), out2, blocks);
    const uint32_t done = uint32_t(blocks) * lanes;
    if (done < lags)
    {
        const int64_t skip = int64_t(done) * stride;
        vLRK::activeSIMD->correlateLags2F32(x1 + skip, x2 + skip, stride, y, length, out1 + done, out2 + done,
                                            lags - done);
    }
}
} // namespace LRKFIRBlockSums

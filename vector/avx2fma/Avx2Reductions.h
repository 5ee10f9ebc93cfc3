#pragma once

// Reductions, sliding dot product and multi-lag correlation of the AVX2+FMA and AVX-512 back-ends.
// The accumulator counts, block sizes and lane trees fix the summation order, so they are part of
// each result. Internal linkage (see Avx2Support.h).

#include "vector/avx2fma/Avx2Support.h"

namespace lrk::avx2
{
namespace
{
// The lane tree of one accumulator register in registers: the pairwise tree of a 256-bit register
// ((l0 + l1) + (l2 + l3)) + ((l4 + l5) + (l6 + l7)) by horizontal adds; a 512-bit register first
// adds its upper half to its lower half lane by lane.
inline float registerTree(__m256 v)
{
    __m256 t = _mm256_hadd_ps(v, v);
    t = _mm256_hadd_ps(t, t);
    return _mm_cvtss_f32(_mm_add_ss(_mm256_castps256_ps128(t), _mm256_extractf128_ps(t, 1)));
}

inline double registerTree(__m256d v)
{
    const __m256d t = _mm256_hadd_pd(v, v);
    return _mm_cvtsd_f64(_mm_add_sd(_mm256_castpd256_pd128(t), _mm256_extractf128_pd(t, 1)));
}

#ifdef __AVX512F__
inline float registerTree(__m512 v)
{
    return registerTree(_mm256_add_ps(_mm512_extractf32x8_ps(v, 0), _mm512_extractf32x8_ps(v, 1)));
}

inline double registerTree(__m512d v)
{
    const __m512 bits = _mm512_castpd_ps(v);
    return registerTree(_mm256_add_pd(_mm256_castps_pd(_mm512_extractf32x8_ps(bits, 0)),
                                      _mm256_castps_pd(_mm512_extractf32x8_ps(bits, 1))));
}
#endif

// Mean over one 256-bit register of partial sums; the remaining elements are added one by one to
// a running total that lives in *out; then divided by the count.
template <typename T>
void meanArray(const T* in, T* out, uint32_t count)
{
    using Rg = Reg256<T>;
    const int32_t m = mainCount(count, Rg::lanes);
    const int32_t n = static_cast<int32_t>(count);
    auto acc = Rg::zero();
    for (int32_t i = 0; i < m; i += Rg::lanes)
        acc = add(acc, Rg::load(in + i));
    T total = registerTree(acc);
    if (m < n)
    {
        *out = total;
        for (int32_t i = m; i < n; ++i)
        {
            total = *out + in[i];
            *out = total;
        }
    }
    *out = total / static_cast<T>(count);
}

// How a reduction combines its lanes and its remainder.
enum class TailBlock
{
    none,       // remainder: one chain of fused products from +0
    pairwise,   // when 2W remain: 2W products folded to W lanes, pairwise tree, then the chain
    crossed512, // the same over 512-bit lanes with the (0 + 2) + (1 + 3) pairing at the end
};

// Sum of x[i]*y[i]: K accumulators of traits Rg, merged ((a0 + a1) + a2) + a3, reduced with
// laneTree; the remainder per tail.
template <typename Rg, int32_t K, TailBlock tail, typename LaneTree>
typename Rg::T productSum(const typename Rg::T* x, const typename Rg::T* y, uint32_t count, LaneTree laneTree)
{
    using T = typename Rg::T;
    using V = typename Rg::V;
    constexpr int32_t W = Rg::lanes;
    constexpr int32_t B = K * W;
    const int32_t m = mainCount(count, B);
    const int32_t n = static_cast<int32_t>(count);
    V acc[K];
    for (int32_t k = 0; k < K; ++k)
        acc[k] = Rg::zero();
    for (int32_t i = 0; i < m; i += B)
        for (int32_t k = 0; k < K; ++k)
            acc[k] = fmadd(Rg::load(x + i + k * W), Rg::load(y + i + k * W), acc[k]);
    V s = acc[0];
    for (int32_t k = 1; k < K; ++k)
        s = add(s, acc[k]);
    // laneTree is registerTree's rule, applied here to the one register in registers.
    const T h = registerTree(s);
    if (m == n)
        return h;
    T r = T(0);
    int32_t i = m;
    if constexpr (tail != TailBlock::none)
    {
        if (n - m >= 2 * W)
        {
            T u[W];
            for (int32_t j = 0; j < W; ++j)
                u[j] = fmadd(x[m + j], y[m + j], T(0)) + fmadd(x[m + W + j], y[m + W + j], T(0));
            if constexpr (tail == TailBlock::pairwise)
                r = laneTree(u);
            else
            {
                const T w[4] = {u[0] + u[4], u[1] + u[5], u[2] + u[6], u[3] + u[7]};
                r = (w[0] + w[2]) + (w[1] + w[3]);
            }
            i = m + 2 * W;
        }
    }
    for (; i < n; ++i)
        r = fmadd(x[i], y[i], r);
    return h + r;
}

// Both sums of dotProduct2 in one pass, c read once: each output with its own K accumulators,
// lane tree and remainder exactly as productSum gives it.
template <typename Rg, int32_t K, TailBlock tail, typename LaneTree>
void productSums(const typename Rg::T* c, const typename Rg::T* a, const typename Rg::T* b, uint32_t count,
                 LaneTree laneTree, typename Rg::T& sumA, typename Rg::T& sumB)
{
    using T = typename Rg::T;
    using V = typename Rg::V;
    constexpr int32_t W = Rg::lanes;
    constexpr int32_t B = K * W;
    const int32_t m = mainCount(count, B);
    V accA[K], accB[K];
    for (int32_t k = 0; k < K; ++k)
        accA[k] = accB[k] = Rg::zero();
    for (int32_t i = 0; i < m; i += B)
        for (int32_t k = 0; k < K; ++k)
        {
            const V common = Rg::load(c + i + k * W);
            accA[k] = fmadd(common, Rg::load(a + i + k * W), accA[k]);
            accB[k] = fmadd(common, Rg::load(b + i + k * W), accB[k]);
        }
    const auto finish = [&](V* acc, const T* y) {
        V s = acc[0];
        for (int32_t k = 1; k < K; ++k)
            s = add(s, acc[k]);
        const T h = registerTree(s);
        const uint32_t rest = count - static_cast<uint32_t>(m);
        if (rest == 0)
            return h;
        // The remainder as productSum computes it from element m on (its main loop does not run, its
        // lane tree sums +0 lanes to +0).
        return h + productSum<Rg, K, tail>(c + m, y + m, rest, laneTree);
    };
    sumA = finish(accA, a);
    sumB = finish(accB, b);
}

// The pairwise lane trees of 8 float registers (or 4 double registers) at once, one result per
// register stored to out[0 .. 7] (or [0 .. 3]): the horizontal adds form exactly the pair sums
// ((l0 + l1) + (l2 + l3)) and ((l4 + l5) + (l6 + l7)) of every register, the last add joins them.
inline void pairwiseTrees(const __m256* r, float* out)
{
    const __m256 s01 = _mm256_hadd_ps(r[0], r[1]), s23 = _mm256_hadd_ps(r[2], r[3]);
    const __m256 s45 = _mm256_hadd_ps(r[4], r[5]), s67 = _mm256_hadd_ps(r[6], r[7]);
    const __m256 q0 = _mm256_hadd_ps(s01, s23), q1 = _mm256_hadd_ps(s45, s67);
    const __m256 low = _mm256_permute2f128_ps(q0, q1, 0x20), high = _mm256_permute2f128_ps(q0, q1, 0x31);
    _mm256_storeu_ps(out, _mm256_add_ps(low, high));
}

inline void pairwiseTrees(const __m256d* r, double* out)
{
    const __m256d s01 = _mm256_hadd_pd(r[0], r[1]), s23 = _mm256_hadd_pd(r[2], r[3]);
    const __m256d low = _mm256_permute2f128_pd(s01, s23, 0x20), high = _mm256_permute2f128_pd(s01, s23, 0x31);
    _mm256_storeu_pd(out, _mm256_add_pd(low, high));
}

// The block reduction of W accumulator registers into out[0 .. W-1]: the pairwise tree of each
// 256-bit register; a 512-bit register first adds its upper half to its lower half lane by lane.
template <typename Rg>
void blockTrees(const typename Rg::V* acc, typename Rg::T* out)
{
    using T = typename Rg::T;
    using Half = Reg256<T>;
    constexpr int32_t group = Half::lanes;
    if constexpr (sizeof(typename Rg::V) == 32)
    {
        for (int32_t g = 0; g < Rg::lanes; g += group)
            pairwiseTrees(acc + g, out + g);
    }
#ifdef __AVX512F__
    else
    {
        typename Half::V folded[group];
        for (int32_t g = 0; g < Rg::lanes; g += group)
        {
            for (int32_t k = 0; k < group; ++k)
            {
                // Halves through the 32-bit extraction: GCC 12's 256-bit casts and 64-bit extraction
                // warn of an uninitialised source.
                if constexpr (sizeof(T) == 4)
                    folded[k] =
                        _mm256_add_ps(_mm512_extractf32x8_ps(acc[g + k], 0), _mm512_extractf32x8_ps(acc[g + k], 1));
                else
                {
                    const __m512 bits = _mm512_castpd_ps(acc[g + k]);
                    folded[k] = _mm256_add_pd(_mm256_castps_pd(_mm512_extractf32x8_ps(bits, 0)),
                                              _mm256_castps_pd(_mm512_extractf32x8_ps(bits, 1)));
                }
            }
            pairwiseTrees(folded, out + g);
        }
    }
#endif
}

// out[i] = sum over k < L of x[i + k] * h[k * step], step +1 or -1; blocks of W outputs with one
// accumulator register each (lanes over taps), remaining taps and outputs by chains of fused
// products. 256-bit registers in both back-ends.
template <typename T>
void convolveArray(const T* x, const T* h, int32_t step, T* out, uint32_t count, uint32_t taps)
{
    using Rg = Reg256<T>;
    using V = typename Rg::V;
    constexpr int32_t W = Rg::lanes;
    const int32_t n = static_cast<int32_t>(count);
    const int32_t L = static_cast<int32_t>(taps);
    const int32_t nB = n & ~(W - 1);
    const int32_t LW = L & ~(W - 1);
    for (int32_t i0 = 0; i0 < nB; i0 += W)
    {
        V acc[W];
        for (int32_t k = 0; k < W; ++k)
            acc[k] = Rg::zero();
        for (int32_t g = 0; g < LW; g += W)
        {
            V f;
            if (step < 0)
            {
                const V backwards = Rg::load(h - g - (W - 1));
                if constexpr (sizeof(T) == 4)
                    f = _mm256_permutevar8x32_ps(backwards, _mm256_set_epi32(0, 1, 2, 3, 4, 5, 6, 7));
                else
                    f = _mm256_permute4x64_pd(backwards, 0x1B);
            }
            else
                f = Rg::load(h + g);
            for (int32_t k = 0; k < W; ++k)
                acc[k] = fmadd(f, Rg::load(x + i0 + k + g), acc[k]);
        }
        blockTrees<Rg>(acc, out + i0);
        // The taps after the last whole group, one fused step per tap for the W outputs at once
        // (lanes over outputs: each output takes the same fused steps in the same order).
        if (LW < L)
        {
            V o = Rg::load(out + i0);
            for (int32_t t = LW; t < L; ++t)
                o = fmadd(Rg::set1(h[static_cast<intptr_t>(t) * step]), Rg::load(x + i0 + t), o);
            Rg::store(out + i0, o);
        }
    }
    for (int32_t i = nB; i < n; ++i)
    {
        T s = T(0);
        for (int32_t t = 0; t < L; ++t)
            s = fmadd(x[i + t], h[static_cast<intptr_t>(t) * step], s);
        out[i] = s;
    }
}

// out_s[k] = sum over i < len of x_s[k*stride + i] * y[i] for S signals (1 or 2) sharing y. Blocks
// of W outputs per signal, lanes over taps, reduced by blockTrees; remaining outputs with two
// W-lane partial sums over groups of 2W taps, reduced with restTree, then a chain.
template <typename Rg, int32_t S, typename RestTree>
void correlateArrays(const typename Rg::T* const* x, int32_t stride, const typename Rg::T* y, uint32_t length,
                     typename Rg::T* const* out, uint32_t lags, RestTree restTree)
{
    using T = typename Rg::T;
    using V = typename Rg::V;
    constexpr int32_t W = Rg::lanes;
    const int32_t len = static_cast<int32_t>(length);
    const int32_t nout = static_cast<int32_t>(lags);
    const int32_t lenW = len & ~(W - 1);
    const int32_t noutW = nout & ~(W - 1);
    const auto at = [&](int32_t s, int32_t k, int32_t i) { return x[s] + (static_cast<int32_t>(k * stride) + i); };
    for (int32_t k0 = 0; k0 < noutW; k0 += W)
    {
        alignas(64) V acc[S][W];
        for (int32_t s = 0; s < S; ++s)
            for (int32_t m = 0; m < W; ++m)
                acc[s][m] = Rg::zero();
        // More than 16 accumulators do not fit the registers beside their operands: then each
        // signal takes its own pass over the taps (the accumulators are independent, so the order
        // of their updates changes no result).
        constexpr bool signalBySignal = S * W > 16;
        if constexpr (signalBySignal)
        {
            for (int32_t s = 0; s < S; ++s)
                for (int32_t i = 0; i < lenW; i += W)
                {
                    const V g = Rg::load(y + i);
                    for (int32_t m = 0; m < W; ++m)
                        acc[s][m] = fmadd(g, Rg::load(at(s, k0 + m, i)), acc[s][m]);
                }
        }
        else
        {
            for (int32_t i = 0; i < lenW; i += W)
            {
                const V g = Rg::load(y + i);
                for (int32_t s = 0; s < S; ++s)
                    for (int32_t m = 0; m < W; ++m)
                        acc[s][m] = fmadd(g, Rg::load(at(s, k0 + m, i)), acc[s][m]);
            }
        }
        for (int32_t s = 0; s < S; ++s)
            blockTrees<Rg>(acc[s], out[s] + k0);
        for (int32_t i = lenW; i < len; ++i)
            for (int32_t s = 0; s < S; ++s)
                for (int32_t m = 0; m < W; ++m)
                    out[s][k0 + m] = fmadd(y[i], *at(s, k0 + m, i), out[s][k0 + m]);
    }
    for (int32_t k = noutW; k < nout; ++k)
        for (int32_t s = 0; s < S; ++s)
        {
            T sum = T(0);
            int32_t i0 = 0;
            if (len >= 2 * W)
            {
                V a = Rg::zero(), b = Rg::zero();
                for (int32_t i = 0; i + 2 * W <= len; i += 2 * W)
                {
                    a = fmadd(Rg::load(y + i), Rg::load(at(s, k, i)), a);
                    b = fmadd(Rg::load(y + i + W), Rg::load(at(s, k, i + W)), b);
                }
                T lanes[W];
                spill<Rg>(add(a, b), lanes);
                sum = restTree(lanes);
                i0 = len & ~(2 * W - 1);
            }
            for (int32_t i = i0; i < len; ++i)
                sum = fmadd(y[i], *at(s, k, i), sum);
            out[s][k] = sum;
        }
}
} // namespace
} // namespace lrk::avx2

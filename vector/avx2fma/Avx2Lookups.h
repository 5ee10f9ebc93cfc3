#pragma once

// Table lookups (linear, linear with extrapolation) and the quadratic table interpolation of the
// AVX2+FMA and AVX-512 back-ends. Blocks of L elements run through a block step that fetches each
// neighbour pair with one load (no gather instruction); the remaining elements use the branching
// element formula. Internal linkage (see Avx2Support.h).

#include "vector/avx2fma/Avx2Support.h"

#include <cassert>

namespace lrk::avx2
{
namespace
{
#include "vector/LRKTableNeighbours.inl"

// Everything a block step reads besides its input and output: broadcast constants, the bounds of
// the neighbour fetch, the table. Lives in the calling kernel's frame.
template <typename Rg, int32_t L>
struct LookupContext
{
    using T = typename Rg::T;
    using V = typename Rg::V;
    alignas(64) V scale, offset, zero, hiPos, slopeLow, slopeHigh;
    NeighbourBounds bounds{1};
    const T* table;
};

#ifdef __AVX512F__
// Halves taken and joined by the full-mask forms of the extracts and inserts (see the register
// operations in Avx2Support.h).
inline __m256 half(__m512 v, int h)
{
    return h == 0 ? _mm512_mask_extractf32x8_ps(_mm256_setzero_ps(), 0xFF, v, 0)
                  : _mm512_mask_extractf32x8_ps(_mm256_setzero_ps(), 0xFF, v, 1);
}
inline __m256d half(__m512d v, int h)
{
    return h == 0 ? _mm512_mask_extractf64x4_pd(_mm256_setzero_pd(), 0xF, v, 0)
                  : _mm512_mask_extractf64x4_pd(_mm256_setzero_pd(), 0xF, v, 1);
}
inline __m512 joined(__m256 low, __m256 high)
{
    const __m512 z = _mm512_setzero_ps();
    return _mm512_mask_insertf32x8(z, 0xFFFF, _mm512_mask_insertf32x8(z, 0xFFFF, z, low, 0), high, 1);
}
inline __m512d joined(__m256d low, __m256d high)
{
    const __m512d z = _mm512_setzero_pd();
    return _mm512_mask_insertf64x4(z, 0xFF, _mm512_mask_insertf64x4(z, 0xFF, z, low, 0), high, 1);
}

// Sixteen floats or eight doubles: the two 256-bit halves.
[[gnu::always_inline]] inline void fetchNeighbours(const float* t, __m512 whole, __m512 lastValue,
                                                   const NeighbourBounds& b, __m512& lower, __m512& upper)
{
    __m256 l[2], u[2];
    fetchNeighbours(t, half(whole, 0), half(lastValue, 0), b, l[0], u[0]);
    fetchNeighbours(t, half(whole, 1), half(lastValue, 1), b, l[1], u[1]);
    lower = joined(l[0], l[1]);
    upper = joined(u[0], u[1]);
}

[[gnu::always_inline]] inline void fetchNeighbours(const double* t, __m512d whole, __m512d lastValue,
                                                   const NeighbourBounds& b, __m512d& lower, __m512d& upper)
{
    __m256d l[2], u[2];
    fetchNeighbours(t, half(whole, 0), half(lastValue, 0), b, l[0], u[0]);
    fetchNeighbours(t, half(whole, 1), half(lastValue, 1), b, l[1], u[1]);
    lower = joined(l[0], l[1]);
    upper = joined(u[0], u[1]);
}
#endif

// One block of L elements: p = fma(scale, x, offset), c = min(max(p, 0), hiPos), k = trunc(c),
// f = c - k, A = t[k], B = t[min(k + 1, last)], result = fma(f, B - A, A) (with the end-slope terms
// first when extrapolating). A table of one element gives t[0] everywhere.
template <typename Rg, int32_t L, bool extrapolate>
void lookupBlock(LookupContext<Rg, L>& cx, const typename Rg::T* in, typename Rg::T* out)
{
    using V = typename Rg::V;
    constexpr int32_t R = L / Rg::lanes;
    // Every input of the block is read before the first output is written; the context is read
    // once (the stores could alias it).
    const V scale = cx.scale, offset = cx.offset, zero = cx.zero, hiPos = cx.hiPos;
    const V slopeLow = cx.slopeLow, slopeHigh = cx.slopeHigh;
    const NeighbourBounds bounds = cx.bounds;
    const typename Rg::T* const table = cx.table;
    V p[R];
#pragma GCC unroll 16
    for (int32_t r = 0; r < R; ++r)
        p[r] = fmadd(scale, Rg::load(in + r * Rg::lanes), offset);
#pragma GCC unroll 16
    for (int32_t r = 0; r < R; ++r)
    {
        const V lowClamp = vmax(p[r], zero);
        const V c = vmin(lowClamp, hiPos);
        const V k = truncate(c);
        V a, b;
        if (bounds.paired)
            fetchNeighbours(table, k, hiPos, bounds, a, b);
        else
            a = b = Rg::set1(table[0]);
        V base = a;
        if constexpr (extrapolate)
            base = fmadd(sub(p[r], vmin(p[r], hiPos)), slopeHigh, fmadd(sub(p[r], lowClamp), slopeLow, a));
        Rg::store(out + r * Rg::lanes, fmadd(sub(c, k), sub(b, a), base));
    }
}

// The element formula: t[0] below the table (and for NaN), t[last] at or above its end, else
// u = t[i] - f*t[i] and u + f*t[i+1], each fused; extrapolated along the end slopes when asked.
template <typename T, bool extrapolate>
T lookupElement(T x, T scale, T offset, const T* t, int32_t lastIndex, T hiPos, T slopeLow, T slopeHigh)
{
    const T p = fmadd(scale, x, offset);
    if (!(p >= T(0)))
        return extrapolate ? fmadd(p, slopeLow, t[0]) : t[0];
    if (p >= hiPos)
        return extrapolate ? fmadd(p - hiPos, slopeHigh, t[lastIndex]) : t[lastIndex];
    const T k = truncate(p);
    const T f = p - k;
    const int32_t i = toInt32(k);
    const T u = fnmadd(f, t[i], t[i]);
    return fmadd(f, t[i + 1], u);
}

// Set-up shared by both lookups; step is the block step that the class picks for this call.
template <typename Rg, int32_t L, bool extrapolate, typename Step>
void lookupArray(const typename Rg::T* in, typename Rg::T scale, typename Rg::T offset, const typename Rg::T* table,
                 uint32_t tableSize, typename Rg::T* out, uint32_t count, LookupContext<Rg, L>& cx, Step step)
{
    using T = typename Rg::T;
    // A table too short for its reads is a caller's error: refused, never read past.
    assert(tableSize >= (extrapolate ? 2u : 1u));
    if (tableSize < (extrapolate ? 2u : 1u) || tableSize > 0x7FFFFFFFu)
        return;
    const int32_t lastIndex = static_cast<int32_t>(tableSize) - 1;
    const T hiPos = static_cast<T>(lastIndex);
    T slopeLow = T(0), slopeHigh = T(0);
    if constexpr (extrapolate)
    {
        slopeLow = table[1] - table[0];
        slopeHigh = table[lastIndex] - table[lastIndex - 1];
    }
    cx.scale = Rg::set1(scale);
    cx.offset = Rg::set1(offset);
    cx.zero = Rg::zero();
    cx.hiPos = Rg::set1(hiPos);
    cx.slopeLow = Rg::set1(slopeLow);
    cx.slopeHigh = Rg::set1(slopeHigh);
    cx.table = table;
    cx.bounds = NeighbourBounds(tableSize);
    const int32_t m = mainCount(count, L);
    const int32_t n = static_cast<int32_t>(count);
    for (int32_t i = 0; i < m; i += L)
        step(cx, in + i, out + i);
    // The remainder a 128-bit register at a time where out is in itself or apart from it, then singly.
    int32_t i = m;
    if (out == in || !rangesOverlap(out, in, count))
        i += static_cast<int32_t>(
            lookupQuarters<true, extrapolate>(in + m, scale, offset, table, tableSize, out + m, count - uint32_t(m)));
    for (; i < n; ++i)
        out[i] = lookupElement<T, extrapolate>(in[i], scale, offset, table, lastIndex, hiPos, slopeLow, slopeHigh);
}

// Parabola through t[k-1], t[k], t[k+1], k = max(1, trunc(p)), f = p - k:
// q = f*f; w = fma(q - f, t[k-1], fl((q + f)*t[k+1])); u = fma(-q, t[k], t[k]); fma(w, 0.5, u).
template <typename T>
T quadraticElement(const T* t, T p)
{
    int32_t k = toInt32(truncate(p));
    if (k < 1)
        k = 1;
    const T f = p - static_cast<T>(k);
    const T q = f * f;
    const T r = (q + f) * t[k + 1];
    const T w = fmadd(q - f, t[k - 1], r);
    const T u = fnmadd(q, t[k], t[k]);
    return fmadd(w, T(0.5), u);
}

// Blocks of four 256-bit registers of positions over out[0 .. m-1]; the table entries are copied
// lane by lane into stack arrays.
template <typename T>
void quadraticBlocks(const T* t, const T* positions, T* out, int32_t m)
{
    using Rg = Reg256<T>;
    using V = typename Rg::V;
    constexpr int32_t B = 4 * Rg::lanes;
    alignas(32) T previous[B];
    alignas(32) T centre[B];
    alignas(32) T next[B];
    const V one = Rg::set1(T(1));
    const V half = Rg::set1(T(0.5));
    for (int32_t i = 0; i < m; i += B)
    {
        V f[4], q[4];
        for (int32_t r = 0; r < 4; ++r)
        {
            const V p = Rg::load(positions + i + r * Rg::lanes);
            const V c = vmax(truncate(p), one);
            f[r] = sub(p, c);
            q[r] = mul(f[r], f[r]);
            Rg::store(previous + r * Rg::lanes, c);
        }
        for (int32_t e = 0; e < B; ++e)
        {
            const int32_t k = toInt32(previous[e]);
            previous[e] = t[k - 1];
            centre[e] = t[k];
            next[e] = t[k + 1];
        }
        for (int32_t r = 0; r < 4; ++r)
        {
            const V s = add(q[r], f[r]);
            const V d = sub(q[r], f[r]);
            const V rr = mul(s, Rg::load(next + r * Rg::lanes));
            const V w = fmadd(d, Rg::load(previous + r * Rg::lanes), rr);
            const V c = Rg::load(centre + r * Rg::lanes);
            const V u = fnmadd(q[r], c, c);
            Rg::store(out + i + r * Rg::lanes, fmadd(w, half, u));
        }
    }
}

template <typename T, typename Blocks>
void quadraticArray(const T* t, const T* positions, T* out, uint32_t count, Blocks blocks)
{
    const int32_t m = mainCount(count, 128 / static_cast<int32_t>(sizeof(T)));
    const int32_t n = static_cast<int32_t>(count);
    blocks(t, positions, out, m);
    for (int32_t i = m; i < n; ++i)
        out[i] = quadraticElement(t, positions[i]);
}
} // namespace
} // namespace lrk::avx2

#pragma once

// Table lookups (linear, linear with extrapolation) and the quadratic table interpolation of the
// AVX2+FMA and AVX-512 back-ends. Blocks of L elements run through a block step that fetches the
// neighbour pairs through two staging arrays (no gather instruction); the remaining elements use
// the branching element formula. Internal linkage (see Avx2Support.h).

#include "vector/avx2fma/Avx2Support.h"

#include <cassert>

namespace lrk_avx2
{
namespace
{
// Everything a block step reads besides its input and output: broadcast constants, staging
// arrays of L elements, the table. Lives in the calling kernel's frame.
template <typename Rg, int32_t L>
struct LookupContext
{
    using T = typename Rg::T;
    using V = typename Rg::V;
    alignas(64) V scale, offset, zero, hiPos, slopeLow, slopeHigh;
    alignas(64) T a[L];
    alignas(64) T b[L];
    const T* table;
    int32_t lastIndex;
};

// One block of L elements: p = fma(scale, x, offset), c = min(max(p, 0), hiPos), k = trunc(c),
// f = c - k, result = fma(f, B - A, A) (with the end-slope terms first when extrapolating).
template <typename Rg, int32_t L, bool extrapolate>
void lookupBlock(LookupContext<Rg, L>& cx, const typename Rg::T* in, typename Rg::T* out)
{
    using T = typename Rg::T;
    using V = typename Rg::V;
    constexpr int32_t R = L / Rg::W;
    V p[R], f[R], lowExcess[R], highExcess[R];
    for (int32_t r = 0; r < R; ++r)
    {
        p[r] = fmadd(cx.scale, Rg::load(in + r * Rg::W), cx.offset);
        const V lowClamp = vmax(p[r], cx.zero);
        const V c = vmin(lowClamp, cx.hiPos);
        const V k = truncate(c);
        f[r] = sub(c, k);
        if constexpr (extrapolate)
        {
            lowExcess[r] = sub(p[r], lowClamp);
            highExcess[r] = sub(p[r], vmin(p[r], cx.hiPos));
        }
        Rg::store(cx.a + r * Rg::W, k);
    }
    for (int32_t e = 0; e < L; ++e)
    {
        const int32_t i = toInt32(cx.a[e]);
        cx.a[e] = cx.table[i];
        cx.b[e] = cx.table[i == cx.lastIndex ? i : i + 1];
    }
    V result[R];
    for (int32_t r = 0; r < R; ++r)
    {
        const V a = Rg::load(cx.a + r * Rg::W);
        const V b = Rg::load(cx.b + r * Rg::W);
        V base = a;
        if constexpr (extrapolate)
            base = fmadd(highExcess[r], cx.slopeHigh, fmadd(lowExcess[r], cx.slopeLow, a));
        result[r] = fmadd(f[r], sub(b, a), base);
    }
    for (int32_t r = 0; r < R; ++r)
        Rg::store(out + r * Rg::W, result[r]);
    (void)sizeof(T);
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
    cx.lastIndex = lastIndex;
    const int32_t m = mainCount(count, L);
    const int32_t n = static_cast<int32_t>(count);
    for (int32_t i = 0; i < m; i += L)
        step(cx, in + i, out + i);
    for (int32_t i = m; i < n; ++i)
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
    constexpr int32_t B = 4 * Rg::W;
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
            const V p = Rg::load(positions + i + r * Rg::W);
            const V c = vmax(truncate(p), one);
            f[r] = sub(p, c);
            q[r] = mul(f[r], f[r]);
            Rg::store(previous + r * Rg::W, c);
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
            const V rr = mul(s, Rg::load(next + r * Rg::W));
            const V w = fmadd(d, Rg::load(previous + r * Rg::W), rr);
            const V c = Rg::load(centre + r * Rg::W);
            const V u = fnmadd(q[r], c, c);
            Rg::store(out + i + r * Rg::W, fmadd(w, half, u));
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
} // namespace lrk_avx2

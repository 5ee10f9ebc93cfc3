#pragma once

// Table lookups (clamped or extrapolated linear interpolation) and three-point quadratic
// interpolation of the 256-bit back-ends. Steps of four registers: every input of a step is read
// first, then the table entries fetched (AVX has no gather instruction: the lookups load each
// neighbour pair with one move, the interpolation loads entry by entry through an aligned scratch
// array of indices) and the outputs written, so out may be the input array. The main loop's
// products and sums go through the arithmetic policy Ar; the remainder runs element by element
// with separate multiplies and adds. Internal linkage: see AvxSupport.h.

#include "vector/avx/AvxSupport.h"

namespace lrk::avx
{
namespace
{
// Lane-wise truncation of whole-number values to 32-bit indices.
inline void storeIndices(int32_t* indices, __m256 v)
{
    _mm256_store_si256(reinterpret_cast<__m256i*>(indices), _mm256_cvttps_epi32(v));
}
inline void storeIndices(int32_t* indices, __m256d v)
{
    _mm_store_si128(reinterpret_cast<__m128i*>(indices), _mm256_cvttpd_epi32(v));
}

// Truncation toward zero as the processor converts: NaN and out of range give INT32_MIN.
inline int32_t truncateToIndex(float x) { return _mm_cvttss_si32(_mm_set_ss(x)); }
inline int32_t truncateToIndex(double x) { return _mm_cvttsd_si32(_mm_set_sd(x)); }

// Register of table[index[l] + delta] for every lane l, built element by element.
inline __m256 gather(const float* t, const int32_t* index, ptrdiff_t delta)
{
    return _mm256_setr_ps(t[index[0] + delta], t[index[1] + delta], t[index[2] + delta], t[index[3] + delta],
                          t[index[4] + delta], t[index[5] + delta], t[index[6] + delta], t[index[7] + delta]);
}
inline __m256d gather(const double* t, const int32_t* index, ptrdiff_t delta)
{
    return _mm256_setr_pd(t[index[0] + delta], t[index[1] + delta], t[index[2] + delta], t[index[3] + delta]);
}

#include "vector/LRKTableNeighbours.inl"

template <typename T>
struct LookupConstants
{
    RegOf<T> scale, offset, zero, last, slope0, slopeN;
    NeighbourBounds bounds;
};

// t[k] and t[min(k + 1, last)] for the whole numbers k of a register, clamped to [0, last].
template <typename T>
[[gnu::always_inline]] inline void neighbours(const T* t, RegOf<T> whole, const LookupConstants<T>& k, RegOf<T>& lower,
                                              RegOf<T>& upper)
{
    if (k.bounds.paired)
        fetchNeighbours(t, whole, k.last, k.bounds, lower, upper);
    else
        lower = upper = Reg<T>::set1(t[0]);
}

// One register of positions x: p = scale*x + offset, c = min(max(p, 0), last) (NaN gives 0),
// k = trunc(c), f = c - k, a = table[k], b = table[min(k + 1, last)], out = a + f*(b - a); the
// extrapolating form adds the part of p below 0 times the first slope and the part above last
// times the last slope.
template <typename Ar, bool Extrapolate, typename T>
RegOf<T> lookupRegister(RegOf<T> x, const LookupConstants<T>& k, const T* table)
{
    const auto p = Ar::madd(k.scale, x, k.offset);
    const auto low = vmax(p, k.zero);
    const auto c = vmin(low, k.last);
    const auto whole = vtrunc(c);
    const auto f = vsub(c, whole);
    RegOf<T> a, b;
    neighbours(table, whole, k, a, b);
    const auto slope = vsub(b, a);
    if constexpr (!Extrapolate)
        return Ar::madd(f, slope, a);
    else
    {
        const auto belowZero = vsub(p, low);
        const auto aboveLast = vsub(p, vmin(p, k.last));
        if constexpr (Ar::fused)
            return Ar::madd(f, slope, Ar::madd(aboveLast, k.slopeN, Ar::madd(belowZero, k.slope0, a)));
        else
            return vadd(vmul(f, slope), vadd(a, vadd(vmul(belowZero, k.slope0), vmul(aboveLast, k.slopeN))));
    }
}

template <typename T>
T lookupElement(T x, T scale, T offset, const T* table, uint32_t lastIndex, T last, bool extrapolate, T slope0,
                T slopeN)
{
    const T p = scale * x + offset;
    if (!(p >= T(0)))
        return extrapolate ? p * slope0 + table[0] : table[0];
    if (p >= last)
        return extrapolate ? (p - last) * slopeN + table[lastIndex] : table[lastIndex];
    const auto i = static_cast<uint32_t>(truncateToIndex(p));
    const T f = p - T(i);
    return (T(1) - f) * table[i] + f * table[i + 1];
}

// The main loop over the first count - count % (4 lanes) elements, out of line: a call of fewer
// elements does without its frame and constants.
template <typename Ar, bool Extrapolate, typename T>
[[gnu::noinline]] void lookupBlocks(const T* in, T scale, T offset, const T* table, uint32_t tableSize, T* out,
                                    uint32_t count)
{
    using R = Reg<T>;
    constexpr uint32_t L = R::lanes;
    const uint32_t lastIndex = tableSize - 1;
    const T last = static_cast<T>(lastIndex);
    const T slope0 = Extrapolate ? table[1] - table[0] : T(0);
    const T slopeN = Extrapolate ? table[lastIndex] - table[lastIndex - 1] : T(0);
    const LookupConstants<T> k{R::set1(scale),  R::set1(offset),           R::zero(), R::set1(last), R::set1(slope0),
                               R::set1(slopeN), NeighbourBounds(tableSize)};
    runFrame<4 * L, 4 * L>(
        count, addressBits(in, out),
        [&](auto al, size_t i) {
            constexpr bool A = decltype(al)::value;
            RegOf<T> x[4];
            for (uint32_t r = 0; r < 4; ++r)
                x[r] = R::template load<A>(in + i + r * L);
            for (uint32_t r = 0; r < 4; ++r)
                R::template store<A>(out + i + r * L, lookupRegister<Ar, Extrapolate, T>(x[r], k, table));
        },
        [](size_t) {});
}

template <typename Ar, bool Extrapolate, typename T>
void lookupArray(const T* in, T scale, T offset, const T* table, uint32_t tableSize, T* out, uint32_t count)
{
    constexpr uint32_t step = 4 * Reg<T>::lanes;
    uint32_t j = count - count % step;
    if (j > 0)
        lookupBlocks<Ar, Extrapolate>(in, scale, offset, table, tableSize, out, count);
    // The remainder a 128-bit register at a time where out is in itself or apart from it, then singly.
    if (out == in || !rangesOverlap(out, in, count))
        j += lookupQuarters<false, Extrapolate>(in + j, scale, offset, table, tableSize, out + j, count - j);
    const uint32_t lastIndex = tableSize - 1;
    const T slope0 = Extrapolate ? table[1] - table[0] : T(0);
    const T slopeN = Extrapolate ? table[lastIndex] - table[lastIndex - 1] : T(0);
    for (; j < count; ++j)
        out[j] = lookupElement(in[j], scale, offset, table, lastIndex, static_cast<T>(lastIndex), Extrapolate, slope0,
                               slopeN);
}

// The parabola through table[k - 1], table[k], table[k + 1] at pos, k = max(trunc(pos), 1):
// f = pos - k, g = f*f, ((g + f)*table[k + 1] + (g - f)*table[k - 1])*0.5 + (table[k] - g*table[k]).
template <typename Ar, typename T>
RegOf<T> quadraticRegister(RegOf<T> pos, const T* table)
{
    using R = Reg<T>;
    const auto one = R::set1(T(1));
    const auto whole = vmax(vtrunc(pos), one); // NaN gives 1
    const auto f = vsub(pos, whole);
    const auto g = vmul(f, f);
    alignas(32) int32_t index[8];
    storeIndices(index, whole);
    const auto u = gather(table, index, -1);
    const auto w = gather(table, index, 0);
    const auto z = gather(table, index, 1);
    const auto s = Ar::madd(vsub(g, f), u, vmul(vadd(g, f), z));
    const auto c = Ar::nmadd(w, g, w);
    return Ar::madd(s, R::set1(T(0.5)), c);
}

template <typename Ar, typename T>
void quadraticArray(const T* table, const T* positions, T* out, uint32_t count)
{
    using R = Reg<T>;
    constexpr uint32_t L = R::lanes;
    runFrame<4 * L, 4 * L>(
        count, addressBits(table, positions, out),
        [&](auto al, size_t i) {
            constexpr bool A = decltype(al)::value;
            RegOf<T> p[4];
            for (uint32_t r = 0; r < 4; ++r)
                p[r] = R::template load<A>(positions + i + r * L);
            for (uint32_t r = 0; r < 4; ++r)
                R::template store<A>(out + i + r * L, quadraticRegister<Ar, T>(p[r], table));
        },
        [&](size_t j) {
            const T x = positions[j];
            int32_t k = truncateToIndex(x);
            if (k <= 1)
                k = 1; // NaN included
            const T f = x - T(k);
            const T g = f * f;
            out[j] = ((g - f) * table[k - 1] + (g + f) * table[k + 1]) * T(0.5) + (T(1) - g) * table[k];
        });
}
} // namespace
} // namespace lrk::avx

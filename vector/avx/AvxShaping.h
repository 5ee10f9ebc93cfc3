#pragma once

// Rounding and wave-shaping kernels of the 256-bit back-ends: one register per step, the rounding
// mode taken from the instruction, the remainder one element at a time with the standard routines.
// No product is followed by a sum here, so both back-ends give the same bits. Internal linkage.

#include "vector/avx/AvxSupport.h"

namespace lrk::avx
{
namespace
{
template <typename T>
void floorArray(const T* in, T* out, uint32_t count)
{
    mapArrays<Reg<T>, stepOf<T>(8, 4)>(
        count, out, [](auto x) { return vfloor(x); }, [](T x) { return floorOf(x); }, in);
}

// x - trunc(x): the sign of x, +0 for whole numbers, NaN for infinities.
template <typename T>
void fractionArray(const T* in, T* out, uint32_t count)
{
    mapArrays<Reg<T>, stepOf<T>(8, 4)>(
        count, out, [](auto x) { return vsub(x, vtrunc(x)); }, [](T x) { return x - truncOf(x); }, in);
}

// x = b*in; (a + a)*|r - x| with r the nearest whole number: ties to even in the main loop, away
// from zero in the remainder (at a tie |r - x| is 0.5 either way).
template <typename T>
void triangleArray(const T* in, T a, T b, T* out, uint32_t count)
{
    using R = Reg<T>;
    const T twoA = a + a;
    const auto twoAv = R::set1(twoA);
    const auto bv = R::set1(b);
    const auto sign = R::signMask();
    mapArrays<Reg<T>, stepOf<T>(8, 4)>(
        count, out,
        [&](auto v) {
            const auto x = vmul(bv, v);
            return vmul(vandnot(sign, vsub(vnearest(x), x)), twoAv);
        },
        [&](T v) {
            const T x = b * v;
            return absOf(roundAwayOf(x) - x) * twoA;
        },
        in);
}

// |2*(x - r)| with r the nearest whole number: ties to even in the main loop, away from zero in the
// remainder (equal results: at a tie |x - r| is 0.5 either way). Rounding x itself rather than
// taking floor(x + 0.5) keeps the result within [0, 1] where x + 0.5 is inexact (odd integers from
// 2^23 on in float, 2^52 in double).
template <typename T>
void unitTriangleArray(const T* in, T* out, uint32_t count)
{
    using R = Reg<T>;
    const auto sign = R::signMask();
    mapArrays<Reg<T>, stepOf<T>(8, 4)>(
        count, out,
        [&](auto x) {
            const auto d = vsub(x, vnearest(x));
            return vandnot(sign, vadd(d, d));
        },
        [](T x) {
            const T e = roundAwayOf(x) - x;
            return absOf(e + e);
        },
        in);
}
} // namespace
} // namespace lrk::avx

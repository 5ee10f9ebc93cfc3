// Element-wise arithmetic, sign and maximum kernels, and the exact divisions.

#include "vector/sse41/LRKSSE41.h"
#include "vector/sse41/Sse41Support.h"

using namespace lrk::sse41;

namespace
{
// Elements per main-loop step: f for float, d for double.
template <typename T>
constexpr uint32_t step(uint32_t f, uint32_t d)
{
    // A step is counted in elements, not registers: with 4 floats or 2 doubles per register,
    // step<T>(4, 2) is one register, (8, 4) two and (16, 8) four. Changing a step also moves the
    // point where the remainder starts, which can change results in lerpArrays and maxScalarArray,
    // whose two formulas are not identical.
    return std::is_same_v<T, float> ? f : d;
}

// Clears the sign bit instead of comparing with zero, so -0 becomes +0 and a NaN stays a NaN.
template <typename T>
void absOfArray(const T* in, T* out, uint32_t count)
{
    // vandnot inverts its first operand, so the mask must come first: (~sign) & x keeps the
    // exponent and mantissa bits. With the operands swapped the result would no longer be the
    // magnitude.
    const auto sign = Reg<T>::signMask();
    mapArrays<Reg<T>, step<T>(4, 2)>(
        count, out, [&](auto x) { return vandnot(sign, x); }, [](T x) { return absOf(x); }, in);
}

// Flips the sign bit, which is what unary minus does in the remainder. Writing it as 0 - x would
// turn +0 into +0 instead of -0.
template <typename T>
void negateArray(const T* in, T* out, uint32_t count)
{
    const auto sign = Reg<T>::signMask();
    mapArrays<Reg<T>, step<T>(4, 2)>(
        count, out, [&](auto x) { return vxor(sign, x); }, [](T x) { return -x; }, in);
}

// Takes the magnitude from a and the sign from b. The sign of a is ignored, and a zero in b still
// carries its sign: a = 3, b = -0 gives -3.
template <typename T>
void copySignArray(const T* a, const T* b, T* out, uint32_t count)
{
    const auto sign = Reg<T>::signMask();
    // The two masked parts have no set bit in common, so the exclusive or simply joins them.
    mapArrays<Reg<T>, step<T>(4, 2)>(
        count, out, [&](auto x, auto y) { return vxor(vandnot(sign, x), vand(sign, y)); },
        [](T x, T y) { return copySignOf(x, y); }, a, b);
}

template <typename T>
void addArrays(const T* a, const T* b, T* out, uint32_t count)
{
    // One addition per element in both loops, so an element's value does not depend on whether it
    // falls in the main loop or in the remainder.
    mapArrays<Reg<T>, step<T>(4, 2)>(
        count, out, [](auto x, auto y) { return vadd(x, y); }, [](T x, T y) { return x + y; }, a, b);
}

template <typename T>
void subtractArrays(const T* a, const T* b, T* out, uint32_t count)
{
    mapArrays<Reg<T>, step<T>(4, 2)>(
        count, out, [](auto x, auto y) { return vsub(x, y); }, [](T x, T y) { return x - y; }, a, b);
}

template <typename T>
void multiplyArrays(const T* a, const T* b, T* out, uint32_t count)
{
    mapArrays<Reg<T>, step<T>(4, 2)>(
        count, out, [](auto x, auto y) { return vmul(x, y); }, [](T x, T y) { return x * y; }, a, b);
}

// The order of a and b matters. When the comparison x > y fails, y is returned, so a NaN in either
// input or a pair of zeros yields the element of b: max(NaN, 1) is 1, but max(1, NaN) is NaN. The
// SSE maximum instruction follows the same rule, which keeps main loop and remainder in agreement.
template <typename T>
void maxArrays(const T* a, const T* b, T* out, uint32_t count)
{
    mapArrays<Reg<T>, step<T>(4, 2)>(
        count, out, [](auto x, auto y) { return vmax(x, y); }, [](T x, T y) { return x > y ? x : y; }, a, b);
}

// Returns the larger absolute value, not the signed element that had it: -5 and 3 give 5. A NaN in
// a gives |b|, a NaN in b gives NaN, as in maxArrays.
template <typename T>
void maxMagnitudeArrays(const T* a, const T* b, T* out, uint32_t count)
{
    const auto sign = Reg<T>::signMask();
    mapArrays<Reg<T>, step<T>(4, 2)>(
        count, out, [&](auto x, auto y) { return vmax(vandnot(sign, x), vandnot(sign, y)); },
        [](T x, T y) {
            const T ax = absOf(x), ay = absOf(y);
            return ax > ay ? ax : ay;
        },
        a, b);
}

// The sum is rounded before it is multiplied. Distributing the product over a and b would change
// the rounding and could overflow at other inputs.
template <typename T>
void addMultiplyArrays(const T* a, const T* b, const T* c, T* out, uint32_t count)
{
    mapArrays<Reg<T>, step<T>(4, 2)>(
        count, out, [](auto x, auto y, auto z) { return vmul(vadd(x, y), z); },
        [](T x, T y, T z) { return (x + y) * z; }, a, b, c);
}

// Product and sum are rounded separately, in the main loop as in the remainder. A fused main loop
// would differ in the last bits from the remainder.
template <typename T>
void multiplyAddArrays(const T* a, const T* b, const T* c, T* out, uint32_t count)
{
    mapArrays<Reg<T>, step<T>(4, 2)>(
        count, out, [](auto x, auto y, auto z) { return vadd(vmul(x, y), z); }, [](T x, T y, T z) { return x * y + z; },
        a, b, c);
}

// The grouping (a*b)*c is part of the result. For floats a = b = 1e30 and c = 1e-30 the first
// product overflows to infinity and stays there, while a*(b*c) would give about 1e30.
template <typename T>
void multiply3Arrays(const T* a, const T* b, const T* c, T* out, uint32_t count)
{
    mapArrays<Reg<T>, step<T>(8, 4)>(
        count, out, [](auto x, auto y, auto z) { return vmul(vmul(x, y), z); },
        [](T x, T y, T z) { return (x * y) * z; }, a, b, c);
}

template <typename T>
void subtractMultiplyArrays(const T* a, const T* b, const T* c, T* out, uint32_t count)
{
    // Two registers per step for both types, so fewer than 8 floats or 4 doubles are handled by
    // the remainder formula, which has the same grouping.
    mapArrays<Reg<T>, step<T>(8, 4)>(
        count, out, [](auto x, auto y, auto z) { return vmul(vsub(x, y), z); },
        [](T x, T y, T z) { return (x - y) * z; }, a, b, c);
}

// a*t + b*(1 - t), as (a*t + b) - b*t in the main loop and (a*t - b*t) + b in the remainder.
template <typename T>
void lerpArrays(const T* a, const T* b, const T* t, T* out, uint32_t count)
{
    // t is the weight of a: t = 0 gives b for finite a, and t = 1 leans fully on a. For a = 10, b
    // = 20, t = 0.25 the main loop computes (2.5 + 20) - 5 and the remainder (2.5 - 5) + 20, both
    // 17.5. With inexact values the two may differ in the last bits, so for 10 floats elements 0
    // to 7 follow the first grouping and 8 and 9 the second.
    mapArrays<Reg<T>, step<T>(8, 4)>(
        count, out,
        [](auto x, auto y, auto w) {
            // y and w are used twice in the formula below and go through inRegister first; x is
            // used once and does not.
            y = inRegister(y);
            w = inRegister(w);
            return vsub(vadd(vmul(x, w), y), vmul(y, w));
        },
        [](T x, T y, T w) { return (x * w - y * w) + y; }, a, b, t);
}

template <typename T>
void multiplyMultiplyAddArrays(const T* a, const T* b, const T* c, const T* d, T* out, uint32_t count)
{
    // Both products are rounded before the sum, three roundings in total, with the same grouping
    // in the remainder.
    mapArrays<Reg<T>, step<T>(4, 2)>(
        count, out, [](auto w, auto x, auto y, auto z) { return vadd(vmul(w, x), vmul(y, z)); },
        [](T w, T x, T y, T z) { return w * x + y * z; }, a, b, c, d);
}

// One loop, a register per pass unless out overlaps an input at an offset, else element by element.
template <typename T>
void multiplyMultiplySubtractArrays(const T* a, const T* b, const T* c, const T* d, T* out, uint32_t count)
{
    using R = Reg<T>;
    // k is shared by both loops. The register loop leaves it at the first element not yet done,
    // and the scalar loop continues from there; if the register loop is skipped, k is still 0 and
    // the scalar loop does the whole array.
    uint32_t k = 0;
    // With out = a + 1, out[0] is a[1], so the scalar loop computes element 1 from the value it
    // has just written. A register pass would have read a[1] before that store and give another
    // result. The test therefore sends such calls to the scalar loop, while out equal to an input
    // passes, because a pass loads its inputs before it stores to the same places.
    if (!overlapsOtherThanInPlace(out, a, count) && !overlapsOtherThanInPlace(out, b, count) &&
        !overlapsOtherThanInPlace(out, c, count) && !overlapsOtherThanInPlace(out, d, count))
    {
        // Runs while a full register remains. For 10 floats k takes the values 0 and 4 and ends at
        // 8, leaving elements 8 and 9; a count below one register or of 0 never enters the loop.
        for (; k + R::lanes <= count; k += R::lanes)
        {
            // The pointers are not tested for alignment in this kernel, so its loads and stores
            // use the unaligned form.
            const auto ab = vmul(R::template load<false>(a + k), R::template load<false>(b + k));
            const auto cd = vmul(R::template load<false>(c + k), R::template load<false>(d + k));
            R::template store<false>(out + k, vsub(ab, cd));
        }
    }
    // The same two rounded products and one subtraction as above, so for arrays without shifted
    // overlap the place where this loop takes over does not show in the results.
    for (; k < count; ++k)
        out[k] = a[k] * b[k] - c[k] * d[k];
}

// Built like multiplyMultiplySubtractArrays, with c subtracted directly instead of a second
// product.
template <typename T>
void multiplySubtractArrays(const T* a, const T* b, const T* c, T* out, uint32_t count)
{
    using R = Reg<T>;
    uint32_t k = 0;
    // Every input is compared with out. An input added to the formula needs its own test here, or
    // a shifted overlap with it would be read a register at a time.
    if (!overlapsOtherThanInPlace(out, a, count) && !overlapsOtherThanInPlace(out, b, count) &&
        !overlapsOtherThanInPlace(out, c, count))
    {
        for (; k + R::lanes <= count; k += R::lanes)
        {
            // The product is rounded before c is subtracted. c is loaded before the store, so out
            // may be the same array as c.
            const auto ab = vmul(R::template load<false>(a + k), R::template load<false>(b + k));
            R::template store<false>(out + k, vsub(ab, R::template load<false>(c + k)));
        }
    }
    for (; k < count; ++k)
        out[k] = a[k] * b[k] - c[k];
}

template <typename T>
void squareArray(const T* in, T* out, uint32_t count)
{
    // A square that is too large becomes infinity, for example 1e20 as a float, and -0 gives +0.
    mapArrays<Reg<T>, step<T>(4, 2)>(
        count, out, [](auto x) { return vmul(x, x); }, [](T x) { return squareOf(x); }, in);
}

template <typename T>
void addScalarArray(const T* in, T s, T* out, uint32_t count)
{
    // The scalar is spread over a register once, outside the loop; the remainder uses s itself, so
    // both add the same value.
    const auto sv = Reg<T>::set1(s);
    // The step is 8 for both types, which is two float registers but four double registers. Fewer
    // than 8 doubles therefore go through the remainder.
    mapArrays<Reg<T>, 8>(
        count, out, [&](auto x) { return vadd(x, sv); }, [&](T x) { return x + s; }, in);
}

template <typename T>
void multiplyScalarArray(const T* in, T s, T* out, uint32_t count)
{
    const auto sv = Reg<T>::set1(s);
    // Four registers per step for both types. There is no shortcut for s = 0: infinity or NaN in
    // the input still gives NaN.
    mapArrays<Reg<T>, step<T>(16, 8)>(
        count, out, [&](auto x) { return vmul(x, sv); }, [&](T x) { return x * s; }, in);
}

template <typename T>
void multiplyScalarAddArray(const T* a, T s, const T* b, T* out, uint32_t count)
{
    const auto sv = Reg<T>::set1(s);
    // The step differs in registers as well as in elements: two registers for float, one for
    // double.
    mapArrays<Reg<T>, step<T>(8, 2)>(
        count, out, [&](auto x, auto y) { return vadd(vmul(x, sv), y); }, [&](T x, T y) { return x * s + y; }, a, b);
}

template <typename T>
void multiplyScalarAddScalarArray(const T* in, T s1, T s2, T* out, uint32_t count)
{
    const auto v1 = Reg<T>::set1(s1);
    const auto v2 = Reg<T>::set1(s2);
    // Scaled first, then shifted: in = 3, s1 = 2, s2 = 1 gives 7. Exchanging s1 and s2 would give
    // 5.
    mapArrays<Reg<T>, step<T>(4, 2)>(
        count, out, [&](auto x) { return vadd(vmul(x, v1), v2); }, [&](T x) { return x * s1 + s2; }, in);
}

template <typename T>
void mixScalarsArray(const T* a, T s1, const T* b, T s2, T* out, uint32_t count)
{
    const auto v1 = Reg<T>::set1(s1);
    const auto v2 = Reg<T>::set1(s2);
    // The scalars are independent weights and need not add up to 1: a = 4, s1 = 0.25, b = 8, s2 =
    // 0.75 gives 1 + 6 = 7. A weight of 0 does not mask its array, since 0 times infinity is NaN.
    mapArrays<Reg<T>, step<T>(4, 2)>(
        count, out, [&](auto x, auto y) { return vadd(vmul(x, v1), vmul(y, v2)); },
        [&](T x, T y) { return x * s1 + y * s2; }, a, b);
}

template <typename T>
void subtractMultiplyScalarArray(const T* a, const T* b, T s, T* out, uint32_t count)
{
    const auto sv = Reg<T>::set1(s);
    // The difference is taken before scaling, so equal finite elements give exactly zero for a
    // finite s.
    mapArrays<Reg<T>, step<T>(4, 2)>(
        count, out, [&](auto x, auto y) { return vmul(vsub(x, y), sv); }, [&](T x, T y) { return (x - y) * s; }, a, b);
}

// m = (x > lo ? x : lo); out = (m < hi ? m : hi). NaN becomes lo, and hi wins when lo > hi.
template <typename T>
void clipArray(const T* in, T lo, T hi, T* out, uint32_t count)
{
    const auto lv = Reg<T>::set1(lo);
    const auto hv = Reg<T>::set1(hi);
    // x must stay the first operand of vmax, because the second one is returned when the
    // comparison fails; that is how a NaN element turns into lo. The same rule in vmin returns hi
    // when m is NaN, so a NaN lo makes the whole output hi.
    mapArrays<Reg<T>, step<T>(16, 8)>(
        count, out, [&](auto x) { return vmin(vmax(x, lv), hv); },
        [&](T x) {
            // With lo = 0 and hi = 1, -0.5 gives 0, 2 gives 1 and NaN gives 0. With lo = 2 and hi
            // = 1 the result is 1 for any input.
            const T m = x > lo ? x : lo;
            return m < hi ? m : hi;
        },
        in);
}

// The main loop keeps x where s <= x, the remainder where x > s; they differ only for x = -s = 0.
template <typename T>
void maxScalarArray(const T* in, T s, T* out, uint32_t count)
{
    const auto sv = Reg<T>::set1(s);
    // vblend takes x where the mask is set and s elsewhere. A NaN element fails both comparisons
    // and becomes s in either loop. With s = +0 and x = -0 the main loop keeps -0, since 0 <= -0
    // holds, and the remainder returns +0. Replacing the blend by a maximum could change which
    // zero the main loop returns.
    mapArrays<Reg<T>, step<T>(4, 2)>(
        count, out, [&](auto x) { return vblend(sv, x, vcmple(sv, x)); }, [&](T x) { return x > s ? x : s; }, in);
}

// Divisions are exact IEEE divisions everywhere, remainders included, so divisors of +-0 and +-inf
// give the IEEE quotient (+-inf, NaN, +-0) on every processor.
template <typename T>
void divideArrays(const T* a, const T* b, T* out, uint32_t count)
{
    mapArrays<Reg<T>, step<T>(4, 2)>(
        count, out, [](auto x, auto y) { return vdiv(x, y); }, [](T x, T y) { return x / y; }, a, b);
}

// The scalar is the dividend here; divideByScalarArray has it as the divisor.
template <typename T>
void scalarDivideArray(T s, const T* in, T* out, uint32_t count)
{
    const auto sv = Reg<T>::set1(s);
    mapArrays<Reg<T>, step<T>(4, 2)>(
        count, out, [&](auto x) { return vdiv(sv, x); }, [&](T x) { return s / x; }, in);
}

template <typename T>
void reciprocalArray(const T* in, T* out, uint32_t count)
{
    // A very small element can overflow the quotient: 1e-40 as a float gives infinity, since 1e40
    // is beyond the float range.
    const auto one = Reg<T>::set1(T(1));
    mapArrays<Reg<T>, step<T>(4, 2)>(
        count, out, [&](auto x) { return vdiv(one, x); }, [](T x) { return T(1) / x; }, in);
}

// Divides element by element rather than multiplying by a precomputed 1 / s, which would round
// twice: in double, 49 * (1.0 / 49) is slightly below 1, while 49.0 / 49 is exactly 1.
template <typename T>
void divideByScalarArray(const T* in, T s, T* out, uint32_t count)
{
    const auto sv = Reg<T>::set1(s);
    mapArrays<Reg<T>, step<T>(4, 2)>(
        count, out, [&](auto x) { return vdiv(x, sv); }, [&](T x) { return x / s; }, in);
}
} // namespace

// From here on the members only forward. The element type of the pointers selects T, so the F64
// and F32 members of a pair share one template and a change there affects both.
void LRKSSE41::absF64(const double* in, double* out, uint32_t count) { absOfArray(in, out, count); }
void LRKSSE41::absF32(const float* in, float* out, uint32_t count) { absOfArray(in, out, count); }
void LRKSSE41::negateF64(const double* in, double* out, uint32_t count) { negateArray(in, out, count); }
void LRKSSE41::negateF32(const float* in, float* out, uint32_t count) { negateArray(in, out, count); }
void LRKSSE41::copySignF64(const double* a, const double* b, double* out, uint32_t count)
{
    copySignArray(a, b, out, count);
}
void LRKSSE41::copySignF32(const float* a, const float* b, float* out, uint32_t count)
{
    copySignArray(a, b, out, count);
}

void LRKSSE41::addF64(const double* a, const double* b, double* out, uint32_t count) { addArrays(a, b, out, count); }
void LRKSSE41::addF32(const float* a, const float* b, float* out, uint32_t count) { addArrays(a, b, out, count); }
void LRKSSE41::addInPlaceF64(const double* src, double* dst, uint32_t count)
{
    // dst is both second input and output, an exact overlap: an element is read before its sum is
    // written back.
    addArrays<double>(src, dst, dst, count);
}
void LRKSSE41::addInPlaceF32(const float* src, float* dst, uint32_t count) { addArrays<float>(src, dst, dst, count); }
void LRKSSE41::subtractF64(const double* a, const double* b, double* out, uint32_t count)
{
    subtractArrays(a, b, out, count);
}
void LRKSSE41::subtractF32(const float* a, const float* b, float* out, uint32_t count)
{
    subtractArrays(a, b, out, count);
}
void LRKSSE41::multiplyF64(const double* a, const double* b, double* out, uint32_t count)
{
    multiplyArrays(a, b, out, count);
}
void LRKSSE41::multiplyF32(const float* a, const float* b, float* out, uint32_t count)
{
    multiplyArrays(a, b, out, count);
}
void LRKSSE41::multiplyInPlaceF64(const double* src, double* dst, uint32_t count)
{
    multiplyArrays<double>(src, dst, dst, count);
}
void LRKSSE41::multiplyInPlaceF32(const float* src, float* dst, uint32_t count)
{
    multiplyArrays<float>(src, dst, dst, count);
}
void LRKSSE41::maxF64(const double* a, const double* b, double* out, uint32_t count) { maxArrays(a, b, out, count); }
void LRKSSE41::maxF32(const float* a, const float* b, float* out, uint32_t count) { maxArrays(a, b, out, count); }
void LRKSSE41::maxMagnitudeF64(const double* a, const double* b, double* out, uint32_t count)
{
    maxMagnitudeArrays(a, b, out, count);
}
void LRKSSE41::maxMagnitudeF32(const float* a, const float* b, float* out, uint32_t count)
{
    maxMagnitudeArrays(a, b, out, count);
}

// The names give the order of operations. For a = 2, b = 3, c = 4, addMultiply is (2 + 3) * 4 = 20
// and multiplyAdd is 2 * 3 + 4 = 10.
void LRKSSE41::addMultiplyF64(const double* a, const double* b, const double* c, double* out, uint32_t count)
{
    addMultiplyArrays(a, b, c, out, count);
}
void LRKSSE41::addMultiplyF32(const float* a, const float* b, const float* c, float* out, uint32_t count)
{
    addMultiplyArrays(a, b, c, out, count);
}
void LRKSSE41::multiplyAddF64(const double* a, const double* b, const double* c, double* out, uint32_t count)
{
    multiplyAddArrays(a, b, c, out, count);
}
void LRKSSE41::multiplyAddF32(const float* a, const float* b, const float* c, float* out, uint32_t count)
{
    multiplyAddArrays(a, b, c, out, count);
}
void LRKSSE41::multiply3F64(const double* a, const double* b, const double* c, double* out, uint32_t count)
{
    multiply3Arrays(a, b, c, out, count);
}
void LRKSSE41::multiply3F32(const float* a, const float* b, const float* c, float* out, uint32_t count)
{
    multiply3Arrays(a, b, c, out, count);
}
// (a - b) * c, not to be confused with multiplySubtract, which is a * b - c: for 2, 3, 4 the
// results are -4 and 2.
void LRKSSE41::subtractMultiplyF64(const double* a, const double* b, const double* c, double* out, uint32_t count)
{
    subtractMultiplyArrays(a, b, c, out, count);
}
void LRKSSE41::subtractMultiplyF32(const float* a, const float* b, const float* c, float* out, uint32_t count)
{
    subtractMultiplyArrays(a, b, c, out, count);
}
void LRKSSE41::lerpF64(const double* a, const double* b, const double* t, double* out, uint32_t count)
{
    lerpArrays(a, b, t, out, count);
}
void LRKSSE41::lerpF32(const float* a, const float* b, const float* t, float* out, uint32_t count)
{
    lerpArrays(a, b, t, out, count);
}

void LRKSSE41::multiplyMultiplyAddF64(const double* a, const double* b, const double* c, const double* d, double* out,
                                      uint32_t count)
{
    multiplyMultiplyAddArrays(a, b, c, d, out, count);
}
void LRKSSE41::multiplyMultiplyAddF32(const float* a, const float* b, const float* c, const float* d, float* out,
                                      uint32_t count)
{
    multiplyMultiplyAddArrays(a, b, c, d, out, count);
}
void LRKSSE41::multiplyMultiplySubtractF64(const double* a, const double* b, const double* c, const double* d,
                                           double* out, uint32_t count)
{
    multiplyMultiplySubtractArrays(a, b, c, d, out, count);
}
void LRKSSE41::multiplyMultiplySubtractF32(const float* a, const float* b, const float* c, const float* d, float* out,
                                           uint32_t count)
{
    multiplyMultiplySubtractArrays(a, b, c, d, out, count);
}
void LRKSSE41::multiplySubtractF64(const double* a, const double* b, const double* c, double* out, uint32_t count)
{
    multiplySubtractArrays(a, b, c, out, count);
}
void LRKSSE41::multiplySubtractF32(const float* a, const float* b, const float* c, float* out, uint32_t count)
{
    multiplySubtractArrays(a, b, c, out, count);
}

void LRKSSE41::squareF64(const double* in, double* out, uint32_t count) { squareArray(in, out, count); }
void LRKSSE41::squareF32(const float* in, float* out, uint32_t count) { squareArray(in, out, count); }
// The same pointer serves as input and output, so the original values are gone afterwards.
void LRKSSE41::squareInPlaceF64(double* x, uint32_t count) { squareArray<double>(x, x, count); }
void LRKSSE41::squareInPlaceF32(float* x, uint32_t count) { squareArray<float>(x, x, count); }

void LRKSSE41::addScalarF64(const double* in, double s, double* out, uint32_t count)
{
    addScalarArray(in, s, out, count);
}
void LRKSSE41::addScalarF32(const float* in, float s, float* out, uint32_t count) { addScalarArray(in, s, out, count); }
void LRKSSE41::multiplyScalarF64(const double* in, double s, double* out, uint32_t count)
{
    multiplyScalarArray(in, s, out, count);
}
void LRKSSE41::multiplyScalarF32(const float* in, float s, float* out, uint32_t count)
{
    multiplyScalarArray(in, s, out, count);
}
// s belongs to the array before it: the result is a * s + b, and b is not scaled.
void LRKSSE41::multiplyScalarAddF64(const double* a, double s, const double* b, double* out, uint32_t count)
{
    multiplyScalarAddArray(a, s, b, out, count);
}
void LRKSSE41::multiplyScalarAddF32(const float* a, float s, const float* b, float* out, uint32_t count)
{
    multiplyScalarAddArray(a, s, b, out, count);
}
void LRKSSE41::multiplyScalarAddScalarF64(const double* in, double s1, double s2, double* out, uint32_t count)
{
    multiplyScalarAddScalarArray(in, s1, s2, out, count);
}
void LRKSSE41::multiplyScalarAddScalarF32(const float* in, float s1, float s2, float* out, uint32_t count)
{
    multiplyScalarAddScalarArray(in, s1, s2, out, count);
}
// Each scalar follows the array it weights. Both scalars have the element type, so the compiler
// would not notice s1 and s2 being swapped.
void LRKSSE41::mixScalarsF64(const double* a, double s1, const double* b, double s2, double* out, uint32_t count)
{
    mixScalarsArray(a, s1, b, s2, out, count);
}
void LRKSSE41::mixScalarsF32(const float* a, float s1, const float* b, float s2, float* out, uint32_t count)
{
    mixScalarsArray(a, s1, b, s2, out, count);
}
void LRKSSE41::subtractMultiplyScalarF64(const double* a, const double* b, double s, double* out, uint32_t count)
{
    subtractMultiplyScalarArray(a, b, s, out, count);
}
void LRKSSE41::subtractMultiplyScalarF32(const float* a, const float* b, float s, float* out, uint32_t count)
{
    subtractMultiplyScalarArray(a, b, s, out, count);
}

void LRKSSE41::clipF64(const double* in, double lo, double hi, double* out, uint32_t count)
{
    clipArray(in, lo, hi, out, count);
}
void LRKSSE41::clipF32(const float* in, float lo, float hi, float* out, uint32_t count)
{
    clipArray(in, lo, hi, out, count);
}
void LRKSSE41::maxScalarF64(const double* in, double s, double* out, uint32_t count)
{
    maxScalarArray(in, s, out, count);
}
void LRKSSE41::maxScalarF32(const float* in, float s, float* out, uint32_t count) { maxScalarArray(in, s, out, count); }

void LRKSSE41::divideF64(const double* a, const double* b, double* out, uint32_t count)
{
    divideArrays(a, b, out, count);
}
void LRKSSE41::divideF32(const float* a, const float* b, float* out, uint32_t count) { divideArrays(a, b, out, count); }
// The parameter order mirrors the quotient: s comes before in because it is divided by the
// elements, and after in for divideByScalar.
void LRKSSE41::scalarDivideF64(double s, const double* in, double* out, uint32_t count)
{
    scalarDivideArray(s, in, out, count);
}
void LRKSSE41::scalarDivideF32(float s, const float* in, float* out, uint32_t count)
{
    scalarDivideArray(s, in, out, count);
}
void LRKSSE41::reciprocalF64(const double* in, double* out, uint32_t count) { reciprocalArray(in, out, count); }
void LRKSSE41::reciprocalF32(const float* in, float* out, uint32_t count) { reciprocalArray(in, out, count); }
void LRKSSE41::divideByScalarF64(const double* in, double s, double* out, uint32_t count)
{
    divideByScalarArray(in, s, out, count);
}
void LRKSSE41::divideByScalarF32(const float* in, float s, float* out, uint32_t count)
{
    divideByScalarArray(in, s, out, count);
}

#pragma once

// Element-wise arithmetic, sign, maximum and division kernels of the 256-bit back-ends. The kernels
// with a product followed by a sum take the arithmetic policy Ar (SeparateArithmetic or, in
// vector/avxfma/, FusedArithmetic) for their main loop; their remainders always multiply and add
// separately, so below one step both back-ends give the same bits. Internal linkage: see AvxSupport.h.

#include "vector/avx/AvxSupport.h"

namespace lrk::avx
{
namespace
{
template <typename T>
void absOfArray(const T* in, T* out, uint32_t count)
{
    const auto sign = Reg<T>::signMask();
    mapArrays<Reg<T>, stepOf<T>(8, 4)>(
        count, out, [&](auto x) { return vandnot(sign, x); }, [](T x) { return absOf(x); }, in);
}

template <typename T>
void negateArray(const T* in, T* out, uint32_t count)
{
    const auto sign = Reg<T>::signMask();
    mapArrays<Reg<T>, stepOf<T>(8, 4)>(
        count, out, [&](auto x) { return vxor(sign, x); }, [](T x) { return flipSign(x); }, in);
}

template <typename T>
void copySignArray(const T* a, const T* b, T* out, uint32_t count)
{
    const auto sign = Reg<T>::signMask();
    mapArrays<Reg<T>, stepOf<T>(8, 4)>(
        count, out, [&](auto x, auto y) { return vxor(vandnot(sign, x), vand(sign, y)); },
        [](T x, T y) { return copySignOf(x, y); }, a, b);
}

template <typename T>
void addArrays(const T* a, const T* b, T* out, uint32_t count)
{
    mapArrays<Reg<T>, stepOf<T>(8, 4)>(
        count, out, [](auto x, auto y) { return vadd(x, y); }, [](T x, T y) { return x + y; }, a, b);
}

template <typename T>
void subtractArrays(const T* a, const T* b, T* out, uint32_t count)
{
    mapArrays<Reg<T>, stepOf<T>(8, 4)>(
        count, out, [](auto x, auto y) { return vsub(x, y); }, [](T x, T y) { return x - y; }, a, b);
}

template <typename T>
void multiplyArrays(const T* a, const T* b, T* out, uint32_t count)
{
    mapArrays<Reg<T>, stepOf<T>(8, 4)>(
        count, out, [](auto x, auto y) { return vmul(x, y); }, [](T x, T y) { return x * y; }, a, b);
}

template <typename T>
void squareArray(const T* in, T* out, uint32_t count)
{
    mapArrays<Reg<T>, stepOf<T>(8, 4)>(
        count, out, [](auto x) { return vmul(x, x); }, [](T x) { return x * x; }, in);
}

// a > b ? a : b, so NaN in either gives b.
template <typename T>
void maxArrays(const T* a, const T* b, T* out, uint32_t count)
{
    mapArrays<Reg<T>, stepOf<T>(8, 4)>(
        count, out, [](auto x, auto y) { return vmax(x, y); }, [](T x, T y) { return x > y ? x : y; }, a, b);
}

template <typename T>
void maxMagnitudeArrays(const T* a, const T* b, T* out, uint32_t count)
{
    const auto sign = Reg<T>::signMask();
    mapArrays<Reg<T>, stepOf<T>(8, 4)>(
        count, out, [&](auto x, auto y) { return vmax(vandnot(sign, x), vandnot(sign, y)); },
        [](T x, T y) {
            const T ax = absOf(x), ay = absOf(y);
            return ax > ay ? ax : ay;
        },
        a, b);
}

// in > s ? in : s in every element: s where in is NaN or equal to s (so -0 against +0 gives +0).
template <typename T>
void maxScalarArray(const T* in, T s, T* out, uint32_t count)
{
    const auto sv = Reg<T>::set1(s);
    mapArrays<Reg<T>, stepOf<T>(8, 4)>(
        count, out, [&](auto x) { return vmax(x, sv); }, [&](T x) { return x > s ? x : s; }, in);
}

// m = (x > lo ? x : lo); out = (m < hi ? m : hi). NaN becomes lo, and hi wins when lo > hi.
template <typename T>
void clipArray(const T* in, T lo, T hi, T* out, uint32_t count)
{
    const auto lv = Reg<T>::set1(lo);
    const auto hv = Reg<T>::set1(hi);
    mapArrays<Reg<T>, stepOf<T>(32, 16)>(
        count, out, [&](auto x) { return vmin(vmax(x, lv), hv); },
        [&](T x) {
            const T m = x > lo ? x : lo;
            return m < hi ? m : hi;
        },
        in);
}

template <typename T>
void addMultiplyArrays(const T* a, const T* b, const T* c, T* out, uint32_t count)
{
    mapArrays<Reg<T>, stepOf<T>(8, 4)>(
        count, out, [](auto x, auto y, auto z) { return vmul(vadd(x, y), z); },
        [](T x, T y, T z) { return (x + y) * z; }, a, b, c);
}

template <typename T>
void subtractMultiplyArrays(const T* a, const T* b, const T* c, T* out, uint32_t count)
{
    mapArrays<Reg<T>, stepOf<T>(16, 8)>(
        count, out, [](auto x, auto y, auto z) { return vmul(vsub(x, y), z); },
        [](T x, T y, T z) { return (x - y) * z; }, a, b, c);
}

template <typename T>
void multiply3Arrays(const T* a, const T* b, const T* c, T* out, uint32_t count)
{
    mapArrays<Reg<T>, stepOf<T>(16, 8)>(
        count, out, [](auto x, auto y, auto z) { return vmul(vmul(x, y), z); },
        [](T x, T y, T z) { return (x * y) * z; }, a, b, c);
}

template <typename T>
void subtractMultiplyScalarArray(const T* a, const T* b, T s, T* out, uint32_t count)
{
    const auto sv = Reg<T>::set1(s);
    mapArrays<Reg<T>, stepOf<T>(8, 4)>(
        count, out, [&](auto x, auto y) { return vmul(vsub(x, y), sv); }, [&](T x, T y) { return (x - y) * s; }, a, b);
}

template <typename T>
void addScalarArray(const T* in, T s, T* out, uint32_t count)
{
    const auto sv = Reg<T>::set1(s);
    mapArrays<Reg<T>, 16>(
        count, out, [&](auto x) { return vadd(x, sv); }, [&](T x) { return x + s; }, in);
}

template <typename T>
void multiplyScalarArray(const T* in, T s, T* out, uint32_t count)
{
    const auto sv = Reg<T>::set1(s);
    mapArrays<Reg<T>, stepOf<T>(32, 16)>(
        count, out, [&](auto x) { return vmul(x, sv); }, [&](T x) { return x * s; }, in);
}

// x >= 0 (ordered, -0 included): pos = x, neg = +0; otherwise (negative or NaN): pos = +0,
// neg = x or x with its sign flipped. Chosen by compare and select, so +infinity gives neg = +0.
template <typename T>
void splitSignArray(const T* in, T* pos, T* neg, uint32_t count, bool magnitude)
{
    using R = Reg<T>;
    const auto zero = R::zero();
    const auto flip = magnitude ? R::signMask() : R::zero();
    runFrame<stepOf<T>(32, 16), R::lanes>(
        count, addressBits(in, pos, neg),
        [&](auto al, size_t i) {
            constexpr bool A = decltype(al)::value;
            const auto x = R::template load<A>(in + i);
            const auto nonNegative = vcmpge(x, zero);
            R::template store<A>(pos + i, vand(nonNegative, x));
            R::template store<A>(neg + i, vandnot(nonNegative, vxor(x, flip)));
        },
        [&](size_t k) {
            const T x = in[k];
            if (x >= T(0))
            {
                pos[k] = x;
                neg[k] = T(0);
            }
            else
            {
                pos[k] = T(0);
                neg[k] = magnitude ? flipSign(x) : x;
            }
        });
}

// -value below the threshold, +value above it and for NaN, in the main loop and the remainder alike.
// At equality the main loop gives -value (x <= threshold) and the remainder +value (x < threshold).
template <typename T>
void thresholdSignArray(const T* in, T threshold, T value, T* out, uint32_t count)
{
    using R = Reg<T>;
    const auto tv = R::set1(threshold);
    const auto plus = R::set1(value);
    const T negative = flipSign(value);
    const auto minus = R::set1(negative);
    mapArrays<Reg<T>, stepOf<T>(32, 16)>(
        count, out, [&](auto x) { return vselect(plus, minus, vcmple(x, tv)); },
        [&](T x) { return x < threshold ? negative : value; }, in);
}

// ---- Products and sums: main loop through the policy, remainder separate ----

template <typename Ar, typename T>
void multiplyAddArrays(const T* a, const T* b, const T* c, T* out, uint32_t count)
{
    mapArrays<Reg<T>, stepOf<T>(8, 4)>(
        count, out, [](auto x, auto y, auto z) { return Ar::madd(x, y, z); }, [](T x, T y, T z) { return x * y + z; },
        a, b, c);
}

template <typename Ar, typename T>
void multiplyMultiplyAddArrays(const T* a, const T* b, const T* c, const T* d, T* out, uint32_t count)
{
    mapArrays<Reg<T>, stepOf<T>(8, 4)>(
        count, out, [](auto w, auto x, auto y, auto z) { return Ar::madd(w, x, vmul(y, z)); },
        [](T w, T x, T y, T z) { return w * x + y * z; }, a, b, c, d);
}

// t*a + (1 - t)*b without forming 1 - t: (t*a + b) - t*b in the main loop, (t*a - t*b) + b in the remainder.
template <typename Ar, typename T>
void lerpArrays(const T* a, const T* b, const T* t, T* out, uint32_t count)
{
    mapArrays<Reg<T>, stepOf<T>(16, 8)>(
        count, out, [](auto x, auto y, auto w) { return Ar::nmadd(w, y, Ar::madd(w, x, y)); },
        [](T x, T y, T w) { return (w * x - w * y) + y; }, a, b, t);
}

template <typename Ar, typename T>
void multiplyScalarAddArray(const T* a, T s, const T* b, T* out, uint32_t count)
{
    const auto sv = Reg<T>::set1(s);
    mapArrays<Reg<T>, stepOf<T>(16, 4)>(
        count, out, [&](auto x, auto y) { return Ar::madd(x, sv, y); }, [&](T x, T y) { return x * s + y; }, a, b);
}

template <typename Ar, typename T>
void multiplyScalarAddScalarArray(const T* in, T s1, T s2, T* out, uint32_t count)
{
    const auto v1 = Reg<T>::set1(s1);
    const auto v2 = Reg<T>::set1(s2);
    mapArrays<Reg<T>, stepOf<T>(8, 4)>(
        count, out, [&](auto x) { return Ar::madd(x, v1, v2); }, [&](T x) { return x * s1 + s2; }, in);
}

template <typename Ar, typename T>
void mixScalarsArray(const T* a, T s1, const T* b, T s2, T* out, uint32_t count)
{
    const auto v1 = Reg<T>::set1(s1);
    const auto v2 = Reg<T>::set1(s2);
    mapArrays<Reg<T>, stepOf<T>(8, 4)>(
        count, out, [&](auto x, auto y) { return Ar::madd(x, v1, vmul(y, v2)); },
        [&](T x, T y) { return x * s1 + y * s2; }, a, b);
}

// ---- 128-bit element loops: a*b - c*d and a*b - c, products rounded before the subtraction ----

// Two floats through a 64-bit integer move: the pointer need not be 8-byte aligned.
inline __m128 load2(const float* p) { return _mm_castsi128_ps(_mm_loadl_epi64(reinterpret_cast<const __m128i_u*>(p))); }
inline void store2(float* p, __m128 v) { _mm_storel_epi64(reinterpret_cast<__m128i_u*>(p), _mm_castps_si128(v)); }

template <typename T>
void multiplyMultiplySubtractArrays(const T* a, const T* b, const T* c, const T* d, T* out, uint32_t count)
{
    uint32_t k = 0;
    if (count >= 2 && !rangesOverlap(out, a, count) && !rangesOverlap(out, b, count) && !rangesOverlap(out, c, count) &&
        !rangesOverlap(out, d, count))
    {
        if constexpr (std::is_same_v<T, float>)
        {
            for (; count - k >= 4; k += 4)
                _mm_storeu_ps(out + k, _mm_sub_ps(_mm_mul_ps(_mm_loadu_ps(a + k), _mm_loadu_ps(b + k)),
                                                  _mm_mul_ps(_mm_loadu_ps(c + k), _mm_loadu_ps(d + k))));
            if (count - k >= 2)
            {
                store2(out + k,
                       _mm_sub_ps(_mm_mul_ps(load2(a + k), load2(b + k)), _mm_mul_ps(load2(c + k), load2(d + k))));
                k += 2;
            }
        }
        else
        {
            for (; count - k >= 2; k += 2)
                _mm_storeu_pd(out + k, _mm_sub_pd(_mm_mul_pd(_mm_loadu_pd(a + k), _mm_loadu_pd(b + k)),
                                                  _mm_mul_pd(_mm_loadu_pd(c + k), _mm_loadu_pd(d + k))));
        }
    }
    for (; k < count; ++k)
        out[k] = a[k] * b[k] - c[k] * d[k];
}

template <typename T>
void multiplySubtractArrays(const T* a, const T* b, const T* c, T* out, uint32_t count)
{
    uint32_t k = 0;
    const bool separate =
        !rangesOverlap(out, a, count) && !rangesOverlap(out, b, count) && !rangesOverlap(out, c, count);
    if constexpr (std::is_same_v<T, float>)
    {
        if (separate && count >= 2)
        {
            for (; count - k >= 16; k += 16)
                for (uint32_t r = 0; r < 16; r += 4)
                    _mm_storeu_ps(out + k + r, _mm_sub_ps(_mm_mul_ps(_mm_loadu_ps(a + k + r), _mm_loadu_ps(b + k + r)),
                                                          _mm_loadu_ps(c + k + r)));
            for (; count - k >= 2; k += 2)
                store2(out + k, _mm_sub_ps(_mm_mul_ps(load2(a + k), load2(b + k)), load2(c + k)));
        }
    }
    else
    {
        if (separate && count >= 8)
            for (; count - k >= 8; k += 8)
                for (uint32_t r = 0; r < 8; r += 2)
                    _mm_storeu_pd(out + k + r, _mm_sub_pd(_mm_mul_pd(_mm_loadu_pd(a + k + r), _mm_loadu_pd(b + k + r)),
                                                          _mm_loadu_pd(c + k + r)));
    }
    for (; k < count; ++k)
        out[k] = a[k] * b[k] - c[k];
}

// ---- Divisions: exact IEEE quotients in the main loop and the remainder alike ----

template <typename T>
void divideArrays(const T* a, const T* b, T* out, uint32_t count)
{
    mapArrays<Reg<T>, stepOf<T>(8, 4)>(
        count, out, [](auto x, auto y) { return vdiv(x, y); }, [](T x, T y) { return x / y; }, a, b);
}

template <typename T>
void scalarDivideArray(T s, const T* in, T* out, uint32_t count)
{
    const auto sv = Reg<T>::set1(s);
    mapArrays<Reg<T>, stepOf<T>(8, 4)>(
        count, out, [&](auto x) { return vdiv(sv, x); }, [&](T x) { return s / x; }, in);
}

template <typename T>
void reciprocalArray(const T* in, T* out, uint32_t count)
{
    const auto one = Reg<T>::set1(T(1));
    mapArrays<Reg<T>, stepOf<T>(8, 4)>(
        count, out, [&](auto x) { return vdiv(one, x); }, [](T x) { return T(1) / x; }, in);
}

template <typename T>
void divideByScalarArray(const T* in, T s, T* out, uint32_t count)
{
    const auto sv = Reg<T>::set1(s);
    mapArrays<Reg<T>, stepOf<T>(8, 4)>(
        count, out, [&](auto x) { return vdiv(x, sv); }, [&](T x) { return x / s; }, in);
}
} // namespace
} // namespace lrk::avx

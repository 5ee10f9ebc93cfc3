#pragma once

// Element-wise kernels of the AVX2+FMA and AVX-512 back-ends, generic over the register traits Rg
// (F32x8, F64x4, F32x16, F64x8) and the registers R handled per main-loop step. Each formula is
// written once and applied to registers and to remainder elements alike, except where a kernel's
// remainder has its own grouping. Internal linkage (see Avx2Support.h).

#include "vector/avx2fma/Avx2Support.h"

#include <cassert>

namespace lrk::avx2
{
namespace
{
// clang-format off
template <typename Rg, int32_t R = 1> void addArrays(const typename Rg::T* a, const typename Rg::T* b, typename Rg::T* out, uint32_t n) { mapSame<Rg, R * Rg::lanes>(n, out, [](auto x, auto y) { return add(x, y); }, a, b); }
template <typename Rg, int32_t R = 1> void subtractArrays(const typename Rg::T* a, const typename Rg::T* b, typename Rg::T* out, uint32_t n) { mapSame<Rg, R * Rg::lanes>(n, out, [](auto x, auto y) { return sub(x, y); }, a, b); }
template <typename Rg, int32_t R = 1> void multiplyArrays(const typename Rg::T* a, const typename Rg::T* b, typename Rg::T* out, uint32_t n) { mapSame<Rg, R * Rg::lanes>(n, out, [](auto x, auto y) { return mul(x, y); }, a, b); }
template <typename Rg, int32_t R = 1> void divideArrays(const typename Rg::T* a, const typename Rg::T* b, typename Rg::T* out, uint32_t n) { mapSame<Rg, R * Rg::lanes>(n, out, [](auto x, auto y) { return div(x, y); }, a, b); }
template <typename Rg, int32_t R = 1> void maxArrays(const typename Rg::T* a, const typename Rg::T* b, typename Rg::T* out, uint32_t n) { mapSame<Rg, R * Rg::lanes>(n, out, [](auto x, auto y) { return vmax(x, y); }, a, b); }
template <typename Rg> void copySignArrays(const typename Rg::T* a, const typename Rg::T* b, typename Rg::T* out, uint32_t n) { mapSame<Rg, Rg::lanes>(n, out, [](auto x, auto y) { return withSign(x, y); }, a, b); }
// |a| when |a| > |b|, else |b| (so |b| for NaNs and equal magnitudes)
template <typename Rg> void maxMagnitudeArrays(const typename Rg::T* a, const typename Rg::T* b, typename Rg::T* out, uint32_t n) { mapSame<Rg, Rg::lanes>(n, out, [](auto x, auto y) { return vmax(clearSign(x), clearSign(y)); }, a, b); }

template <typename Rg, int32_t R = 1> void addMultiplyArrays(const typename Rg::T* a, const typename Rg::T* b, const typename Rg::T* c, typename Rg::T* out, uint32_t n) { mapSame<Rg, R * Rg::lanes>(n, out, [](auto x, auto y, auto z) { return mul(add(x, y), z); }, a, b, c); }
template <typename Rg, int32_t R = 1> void multiplyAddArrays(const typename Rg::T* a, const typename Rg::T* b, const typename Rg::T* c, typename Rg::T* out, uint32_t n) { mapSame<Rg, R * Rg::lanes>(n, out, [](auto x, auto y, auto z) { return fmadd(x, y, z); }, a, b, c); }
template <typename Rg, int32_t R = 1> void multiply3Arrays(const typename Rg::T* a, const typename Rg::T* b, const typename Rg::T* c, typename Rg::T* out, uint32_t n) { mapSame<Rg, R * Rg::lanes>(n, out, [](auto x, auto y, auto z) { return mul(mul(x, y), z); }, a, b, c); }
template <typename Rg, int32_t R = 1> void multiplySubtractArrays(const typename Rg::T* a, const typename Rg::T* b, const typename Rg::T* c, typename Rg::T* out, uint32_t n) { mapSame<Rg, R * Rg::lanes>(n, out, [](auto x, auto y, auto z) { return fmsub(x, y, z); }, a, b, c); }
template <typename Rg, int32_t R = 1> void subtractMultiplyArrays(const typename Rg::T* a, const typename Rg::T* b, const typename Rg::T* c, typename Rg::T* out, uint32_t n) { mapSame<Rg, R * Rg::lanes>(n, out, [](auto x, auto y, auto z) { return mul(sub(x, y), z); }, a, b, c); }
template <typename Rg, int32_t R = 1> void multiplyMultiplyAddArrays(const typename Rg::T* a, const typename Rg::T* b, const typename Rg::T* c, const typename Rg::T* d, typename Rg::T* out, uint32_t n) { mapSame<Rg, R * Rg::lanes>(n, out, [](auto w, auto x, auto y, auto z) { return fmadd(w, x, mul(y, z)); }, a, b, c, d); }
template <typename Rg, int32_t R = 1> void multiplyMultiplySubtractArrays(const typename Rg::T* a, const typename Rg::T* b, const typename Rg::T* c, const typename Rg::T* d, typename Rg::T* out, uint32_t n) { mapSame<Rg, R * Rg::lanes>(n, out, [](auto w, auto x, auto y, auto z) { return fmsub(w, x, mul(y, z)); }, a, b, c, d); }
// clang-format on

// Main loop fma(-t, b, fma(t, a, b)); remainder fl(fma(t, a, -fl(t*b)) + b).
template <typename Rg>
void lerpArrays(const typename Rg::T* a, const typename Rg::T* b, const typename Rg::T* t, typename Rg::T* out,
                uint32_t n)
{
    mapArrays<Rg, 2 * Rg::lanes>(
        n, out, [](auto x, auto y, auto w) { return fnmadd(w, y, fmadd(w, x, y)); },
        [](auto x, auto y, auto w) { return add(fmsub(w, x, mul(w, y)), y); }, a, b, t);
}

template <typename Rg>
void subtractMultiplyScalarArrays(const typename Rg::T* a, const typename Rg::T* b, typename Rg::T s,
                                  typename Rg::T* out, uint32_t n)
{
    mapSame<Rg, Rg::lanes>(
        n, out, [s](auto x, auto y) { return mul(sub(x, y), spread<decltype(x)>(s)); }, a, b);
}

// Scalar-operand kernels.
template <typename Rg, int32_t R = 1>
void scalarDivideArray(typename Rg::T s, const typename Rg::T* in, typename Rg::T* out, uint32_t n)
{
    mapSame<Rg, R * Rg::lanes>(
        n, out, [s](auto x) { return div(spread<decltype(x)>(s), x); }, in);
}

// A true division in every element, the remainder included: a multiplication by a rounded 1/s
// would be off by one unit in the last place for most quotients.
template <typename Rg, int32_t R = 1>
void divideByScalarArray(const typename Rg::T* in, typename Rg::T s, typename Rg::T* out, uint32_t n)
{
    mapSame<Rg, R * Rg::lanes>(
        n, out, [s](auto x) { return div(x, spread<decltype(x)>(s)); }, in);
}

template <typename Rg, int32_t R>
void addScalarArray(const typename Rg::T* in, typename Rg::T s, typename Rg::T* out, uint32_t n)
{
    mapSame<Rg, R * Rg::lanes>(
        n, out, [s](auto x) { return add(x, spread<decltype(x)>(s)); }, in);
}

template <typename Rg, int32_t R>
void multiplyScalarArray(const typename Rg::T* in, typename Rg::T s, typename Rg::T* out, uint32_t n)
{
    mapSame<Rg, R * Rg::lanes>(
        n, out, [s](auto x) { return mul(x, spread<decltype(x)>(s)); }, in);
}

template <typename Rg, int32_t R>
void multiplyScalarAddArray(const typename Rg::T* a, typename Rg::T s, const typename Rg::T* b, typename Rg::T* out,
                            uint32_t n)
{
    mapSame<Rg, R * Rg::lanes>(
        n, out, [s](auto x, auto y) { return fmadd(x, spread<decltype(x)>(s), y); }, a, b);
}

template <typename Rg>
void multiplyScalarAddScalarArray(const typename Rg::T* in, typename Rg::T s1, typename Rg::T s2, typename Rg::T* out,
                                  uint32_t n)
{
    mapSame<Rg, Rg::lanes>(
        n, out, [s1, s2](auto x) { return fmadd(x, spread<decltype(x)>(s1), spread<decltype(x)>(s2)); }, in);
}

// fma(a, s1, fl(b*s2))
template <typename Rg>
void mixScalarsArray(const typename Rg::T* a, typename Rg::T s1, const typename Rg::T* b, typename Rg::T s2,
                     typename Rg::T* out, uint32_t n)
{
    mapSame<Rg, Rg::lanes>(
        n, out, [s1, s2](auto x, auto y) { return fmadd(x, spread<decltype(x)>(s1), mul(y, spread<decltype(x)>(s2))); },
        a, b);
}

// in > s ? in : s
template <typename Rg>
void maxScalarArray(const typename Rg::T* in, typename Rg::T s, typename Rg::T* out, uint32_t n)
{
    mapSame<Rg, Rg::lanes>(
        n, out, [s](auto x) { return vmax(x, spread<decltype(x)>(s)); }, in);
}

// 32-bit integers, four registers of eight per step, wrapping.
inline void addScalarInt32(const int32_t* in, int32_t k, int32_t* out, uint32_t count)
{
    const int32_t m = mainCount(count, 32);
    const int32_t n = static_cast<int32_t>(count);
    const __m256i kv = _mm256_set1_epi32(k);
    for (int32_t i = 0; i < m; i += 32)
    {
        __m256i r[4];
        for (int32_t j = 0; j < 4; ++j)
            r[j] = _mm256_add_epi32(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(in + i + 8 * j)), kv);
        for (int32_t j = 0; j < 4; ++j)
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i + 8 * j), r[j]);
    }
    for (int32_t i = m; i < n; ++i)
        out[i] = static_cast<int32_t>(static_cast<uint32_t>(in[i]) + static_cast<uint32_t>(k));
}

inline void multiplyScalarInt32(const int32_t* in, int32_t k, int32_t* out, uint32_t count)
{
    const int32_t m = mainCount(count, 32);
    const int32_t n = static_cast<int32_t>(count);
    const __m256i kv = _mm256_set1_epi32(k);
    for (int32_t i = 0; i < m; i += 32)
    {
        __m256i r[4];
        for (int32_t j = 0; j < 4; ++j)
            r[j] = _mm256_mullo_epi32(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(in + i + 8 * j)), kv);
        for (int32_t j = 0; j < 4; ++j)
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i + 8 * j), r[j]);
    }
    for (int32_t i = m; i < n; ++i)
        out[i] = static_cast<int32_t>(static_cast<uint32_t>(in[i]) * static_cast<uint32_t>(k));
}

// trunc(T(a) * b); the conversion of a to float rounds under the MXCSR mode; NaN and products
// outside the int32 range give INT32_MIN.
template <typename T>
void multiplyIntByRealArray(const int32_t* a, const T* b, int32_t* out, uint32_t count)
{
    for (uint32_t i = 0; i < count; ++i)
        out[i] = toInt32(mul(static_cast<T>(a[i]), b[i]));
}

// Shaping kernels.
// t = x > lo ? x : lo; out = t < hi ? t : hi
template <typename Rg, int32_t R>
void clipArray(const typename Rg::T* in, typename Rg::T lo, typename Rg::T hi, typename Rg::T* out, uint32_t n)
{
    mapSame<Rg, R * Rg::lanes>(
        n, out, [lo, hi](auto x) { return vmin(vmax(x, spread<decltype(x)>(lo)), spread<decltype(x)>(hi)); }, in);
}

template <typename Rg, int32_t R = 1>
void negateArray(const typename Rg::T* in, typename Rg::T* out, uint32_t n)
{
    mapSame<Rg, R * Rg::lanes>(
        n, out, [](auto x) { return flipSign(x); }, in);
}

template <typename Rg>
void absArray(const typename Rg::T* in, typename Rg::T* out, uint32_t n)
{
    mapSame<Rg, Rg::lanes>(
        n, out, [](auto x) { return clearSign(x); }, in);
}

template <typename Rg>
void floorArray(const typename Rg::T* in, typename Rg::T* out, uint32_t n)
{
    mapSame<Rg, Rg::lanes>(
        n, out, [](auto x) { return roundDown(x); }, in);
}

// x - trunc(x): negative inputs give negative fractions, infinities NaN.
template <typename Rg>
void fractionArray(const typename Rg::T* in, typename Rg::T* out, uint32_t n)
{
    mapSame<Rg, Rg::lanes>(
        n, out, [](auto x) { return sub(x, truncate(x)); }, in);
}

template <typename Rg, int32_t R = 1>
void reciprocalArray(const typename Rg::T* in, typename Rg::T* out, uint32_t n)
{
    using T = typename Rg::T;
    mapSame<Rg, R * Rg::lanes>(
        n, out, [](auto x) { return div(spread<decltype(x)>(T(1)), x); }, in);
}

template <typename Rg>
void squareArray(const typename Rg::T* in, typename Rg::T* out, uint32_t n)
{
    mapSame<Rg, Rg::lanes>(
        n, out, [](auto x) { return mul(x, x); }, in);
}

// -v where x <= thr (ordered), else v: NaN inputs give v in the main loop and the remainder alike.
template <typename Rg>
void thresholdSignArray(const typename Rg::T* in, typename Rg::T thr, typename Rg::T v, typename Rg::T* out, uint32_t n)
{
    using T = typename Rg::T;
    const T negative = flipSign(v);
    mapArrays<Rg, 4 * Rg::lanes>(
        n, out,
        [thr, v, negative](auto x) {
            using X = decltype(x);
            return lessEqualSelect(x, spread<X>(thr), spread<X>(v), spread<X>(negative));
        },
        [thr, v, negative](T x) { return x < thr ? negative : v; }, in);
}

// x = fl(b*in); out = fl(|fl(rint(x) - x)| * fl(a + a)); ties round to even, which gives the same
// magnitude 0.5 as rounding them away from zero.
template <typename Rg>
void triangleArray(const typename Rg::T* in, typename Rg::T a, typename Rg::T b, typename Rg::T* out, uint32_t n)
{
    const typename Rg::T twoA = a + a;
    mapSame<Rg, Rg::lanes>(
        n, out,
        [b, twoA](auto v) {
            using X = decltype(v);
            const X x = mul(spread<X>(b), v);
            return mul(clearSign(sub(roundEven(x), x)), spread<X>(twoA));
        },
        in);
}

// |2(x - rint(x))| with ties to even: in [0, 1] for every finite x, also where x + 0.5 would round.
template <typename Rg>
void unitTriangleArray(const typename Rg::T* in, typename Rg::T* out, uint32_t n)
{
    mapSame<Rg, Rg::lanes>(
        n, out,
        [](auto x) {
            const auto d = sub(x, roundEven(x));
            return clearSign(add(d, d));
        },
        in);
}

// pos = x, neg = +0 for x >= 0 (+infinity included); pos = +0, neg = x or -x below 0. Selected by
// comparison, never by subtraction, so no infinity turns into NaN. Four registers per step.
template <typename Rg>
void splitSignArray(const typename Rg::T* in, typename Rg::T* pos, typename Rg::T* neg, uint32_t count, bool magnitude)
{
    using T = typename Rg::T;
    using V = typename Rg::V;
    constexpr int32_t B = 4 * Rg::lanes;
    const int32_t m = mainCount(count, B);
    const int32_t n = static_cast<int32_t>(count);
    const V zero = Rg::zero();
    for (int32_t i = 0; i < m; i += B)
    {
        V x[4], p[4], q[4];
        for (int32_t k = 0; k < 4; ++k)
            x[k] = Rg::load(in + i + k * Rg::lanes);
        for (int32_t k = 0; k < 4; ++k)
        {
            // x >= 0 where the mask is set (ordered, so NaN counts as negative)
            const V nonNegative = [&] {
                if constexpr (sizeof(T) == 4)
                    return _mm256_cmp_ps(x[k], zero, _CMP_GE_OQ);
                else
                    return _mm256_cmp_pd(x[k], zero, _CMP_GE_OQ);
            }();
            const V negative = magnitude ? flipSign(x[k]) : x[k];
            if constexpr (sizeof(T) == 4)
            {
                p[k] = _mm256_and_ps(nonNegative, x[k]);
                q[k] = _mm256_andnot_ps(nonNegative, negative);
            }
            else
            {
                p[k] = _mm256_and_pd(nonNegative, x[k]);
                q[k] = _mm256_andnot_pd(nonNegative, negative);
            }
        }
        for (int32_t k = 0; k < 4; ++k)
        {
            Rg::store(pos + i + k * Rg::lanes, p[k]);
            Rg::store(neg + i + k * Rg::lanes, q[k]);
        }
    }
    for (int32_t i = m; i < n; ++i)
    {
        const T x = in[i];
        const bool nonNegative = x >= T(0);
        pos[i] = nonNegative ? x : T(0);
        neg[i] = nonNegative ? T(0) : (magnitude ? flipSign(x) : x);
    }
}

// Running powers from the constant term: acc = c[nc-1]; acc = fma(p, c[j], acc), p = fl(p*x).
// The coefficients are spread over a table of 64 registers on the stack first.
template <typename Rg>
void polynomialArray(const typename Rg::T* in, const typename Rg::T* c, uint32_t nc, typename Rg::T* out,
                     uint32_t count)
{
    using T = typename Rg::T;
    using V = typename Rg::V;
    constexpr uint32_t maxTerms = 64;
    // More terms than the table holds (or none) is a caller's error: refused, never read past.
    assert(nc >= 1 && nc <= maxTerms);
    if (nc < 1 || nc > maxTerms || count == 0)
        return;
    const int32_t m = mainCount(count, Rg::lanes);
    const int32_t n = static_cast<int32_t>(count);
    alignas(sizeof(V)) V table[maxTerms];
    for (uint32_t j = 0; j < nc; ++j)
        table[j] = Rg::set1(c[j]);
    for (int32_t i = 0; i < m; i += Rg::lanes)
    {
        const V x = Rg::load(in + i);
        V acc = table[nc - 1];
        V p = x;
        for (int32_t j = static_cast<int32_t>(nc) - 2; j >= 0; --j)
        {
            acc = fmadd(p, table[j], acc);
            p = mul(p, x);
        }
        Rg::store(out + i, acc);
    }
    for (int32_t i = m; i < n; ++i)
    {
        const T x = in[i];
        T acc = c[nc - 1];
        T p = x;
        for (int32_t j = static_cast<int32_t>(nc) - 2; j >= 0; --j)
        {
            acc = fmadd(p, c[j], acc);
            p = mul(p, x);
        }
        out[i] = acc;
    }
}

// Data movement: every value is a copied bit pattern.
template <typename Rg>
void fillArray(typename Rg::T* data, typename Rg::T value, uint32_t count)
{
    const int32_t m = mainCount(count, Rg::lanes);
    const int32_t n = static_cast<int32_t>(count);
    const typename Rg::V v = Rg::set1(value);
    for (int32_t i = 0; i < m; i += Rg::lanes)
        Rg::store(data + i, v);
    for (int32_t i = m; i < n; ++i)
        data[i] = value;
}

// deinterleave and complexToSplit: pairs split by 256-bit shuffles (bits unchanged, NaN payloads
// included), then single pairs.
inline void splitPairs(const float* src, float* first, float* second, uint32_t pairs)
{
    uint32_t i = 0;
    for (; pairs - i >= 8; i += 8)
    {
        const __m256 lo = _mm256_loadu_ps(src + 2 * i);            // p0 p1 | p2 p3
        const __m256 hi = _mm256_loadu_ps(src + 2 * i + 8);        // p4 p5 | p6 p7
        const __m256 outer = _mm256_permute2f128_ps(lo, hi, 0x20); // p0 p1 | p4 p5
        const __m256 inner = _mm256_permute2f128_ps(lo, hi, 0x31); // p2 p3 | p6 p7
        _mm256_storeu_ps(first + i, _mm256_shuffle_ps(outer, inner, _MM_SHUFFLE(2, 0, 2, 0)));
        _mm256_storeu_ps(second + i, _mm256_shuffle_ps(outer, inner, _MM_SHUFFLE(3, 1, 3, 1)));
    }
    for (; i < pairs; ++i)
    {
        first[i] = src[2 * i];
        second[i] = src[2 * i + 1];
    }
}

inline void splitPairs(const double* src, double* first, double* second, uint32_t pairs)
{
    uint32_t i = 0;
    for (; pairs - i >= 4; i += 4)
    {
        const __m256d lo = _mm256_loadu_pd(src + 2 * i);            // p0 | p1
        const __m256d hi = _mm256_loadu_pd(src + 2 * i + 4);        // p2 | p3
        const __m256d outer = _mm256_permute2f128_pd(lo, hi, 0x20); // p0 | p2
        const __m256d inner = _mm256_permute2f128_pd(lo, hi, 0x31); // p1 | p3
        _mm256_storeu_pd(first + i, _mm256_unpacklo_pd(outer, inner));
        _mm256_storeu_pd(second + i, _mm256_unpackhi_pd(outer, inner));
    }
    for (; i < pairs; ++i)
    {
        first[i] = src[2 * i];
        second[i] = src[2 * i + 1];
    }
}

template <typename T>
void swapArrays(T* p, T* q, uint32_t count)
{
    for (uint32_t i = 0; i < count; ++i)
    {
        const T a = p[i];
        const T b = q[i];
        p[i] = b;
        q[i] = a;
    }
}
} // namespace
} // namespace lrk::avx2

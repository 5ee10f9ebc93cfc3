#pragma once

// Private building blocks of the 256-bit back-ends LRKAVX and LRKAVXFMA: register traits, the
// remainder sums, and the kernel frame and scalar functions of the remainders (the shared
// definitions of vector/, included here). Included by the sources of vector/avx/ (compiled with
// -mavx) and vector/avxfma/ (-mavx -mfma). Everything here has internal linkage, so each folder
// compiles its own copy and the linker can never hand code built for one set of flags to another
// back-end. Compiler built-ins stand in for <cmath>, whose inline wrappers have external linkage.

#include <immintrin.h>

#include <cstddef>
#include <cstdint>
#include <type_traits>

namespace lrk::avx
{
namespace
{
// ---- Scalar functions of the remainders ----

#include "vector/LRKScalarMath.inl"

// x, opaque to the optimiser, so a rounded product stays rounded: GCC 12 vectorises the interleaved
// complex remainder into a multiply and an alternating subtract/add and fuses the two into
// vfmaddsub under -mfma, -ffp-contract=off notwithstanding.
template <typename T>
inline T rounded(T x)
{
    __asm__("" : "+x"(x));
    return x;
}

// ---- Register traits ----

template <typename T>
struct Reg;

template <>
struct Reg<float>
{
    using T = float;
    using Type = __m256;
    using Half = __m128;
    static constexpr uint32_t lanes = 8;
    template <bool A>
    static Type load(const float* p)
    {
        if constexpr (A)
            return _mm256_load_ps(p);
        else
            return _mm256_loadu_ps(p);
    }
    template <bool A>
    static void store(float* p, Type v)
    {
        if constexpr (A)
            _mm256_store_ps(p, v);
        else
            _mm256_storeu_ps(p, v);
    }
    static Type set1(float x) { return _mm256_set1_ps(x); }
    static Type zero() { return _mm256_setzero_ps(); }
    static Type signMask() { return _mm256_castsi256_ps(_mm256_set1_epi32(INT32_MIN)); }
    // ((x0 + x1) + (x2 + x3)) + ((x4 + x5) + (x6 + x7))
    static float horizontalSum(Type v)
    {
        alignas(32) float l[8];
        _mm256_store_ps(l, v);
        return ((l[0] + l[1]) + (l[2] + l[3])) + ((l[4] + l[5]) + (l[6] + l[7]));
    }
};

template <>
struct Reg<double>
{
    using T = double;
    using Type = __m256d;
    using Half = __m128d;
    static constexpr uint32_t lanes = 4;
    template <bool A>
    static Type load(const double* p)
    {
        if constexpr (A)
            return _mm256_load_pd(p);
        else
            return _mm256_loadu_pd(p);
    }
    template <bool A>
    static void store(double* p, Type v)
    {
        if constexpr (A)
            _mm256_store_pd(p, v);
        else
            _mm256_storeu_pd(p, v);
    }
    static Type set1(double x) { return _mm256_set1_pd(x); }
    static Type zero() { return _mm256_setzero_pd(); }
    static Type signMask() { return _mm256_castsi256_pd(_mm256_set1_epi64x(INT64_MIN)); }
    // (x0 + x1) + (x2 + x3)
    static double horizontalSum(Type v)
    {
        alignas(32) double l[4];
        _mm256_store_pd(l, v);
        return (l[0] + l[1]) + (l[2] + l[3]);
    }
};

template <typename T>
using RegOf = typename Reg<T>::Type;

// Elements per main-loop step: f for float, d for double.
template <typename T>
constexpr uint32_t stepOf(uint32_t f, uint32_t d)
{
    return std::is_same_v<T, float> ? f : d;
}

// ---- Overloaded register operations, so that one kernel template serves float and double ----

inline __m256 vadd(__m256 a, __m256 b) { return _mm256_add_ps(a, b); }
inline __m256d vadd(__m256d a, __m256d b) { return _mm256_add_pd(a, b); }
inline __m256 vsub(__m256 a, __m256 b) { return _mm256_sub_ps(a, b); }
inline __m256d vsub(__m256d a, __m256d b) { return _mm256_sub_pd(a, b); }
inline __m256 vmul(__m256 a, __m256 b) { return _mm256_mul_ps(a, b); }
inline __m256d vmul(__m256d a, __m256d b) { return _mm256_mul_pd(a, b); }
inline __m256 vdiv(__m256 a, __m256 b) { return _mm256_div_ps(a, b); }
inline __m256d vdiv(__m256d a, __m256d b) { return _mm256_div_pd(a, b); }
// a > b ? a : b (b where either is NaN)
inline __m256 vmax(__m256 a, __m256 b) { return _mm256_max_ps(a, b); }
inline __m256d vmax(__m256d a, __m256d b) { return _mm256_max_pd(a, b); }
// a < b ? a : b (b where either is NaN)
inline __m256 vmin(__m256 a, __m256 b) { return _mm256_min_ps(a, b); }
inline __m256d vmin(__m256d a, __m256d b) { return _mm256_min_pd(a, b); }
inline __m256 vand(__m256 a, __m256 b) { return _mm256_and_ps(a, b); }
inline __m256d vand(__m256d a, __m256d b) { return _mm256_and_pd(a, b); }
// NOT a AND b
inline __m256 vandnot(__m256 a, __m256 b) { return _mm256_andnot_ps(a, b); }
inline __m256d vandnot(__m256d a, __m256d b) { return _mm256_andnot_pd(a, b); }
inline __m256 vxor(__m256 a, __m256 b) { return _mm256_xor_ps(a, b); }
inline __m256d vxor(__m256d a, __m256d b) { return _mm256_xor_pd(a, b); }
// Ordered comparisons: false where either is NaN.
inline __m256 vcmple(__m256 a, __m256 b) { return _mm256_cmp_ps(a, b, _CMP_LE_OQ); }
inline __m256d vcmple(__m256d a, __m256d b) { return _mm256_cmp_pd(a, b, _CMP_LE_OQ); }
inline __m256 vcmpge(__m256 a, __m256 b) { return _mm256_cmp_ps(a, b, _CMP_GE_OQ); }
inline __m256d vcmpge(__m256d a, __m256d b) { return _mm256_cmp_pd(a, b, _CMP_GE_OQ); }
// mask ? b : a, lane by lane, for comparison masks (all bits of a lane set or clear). Bitwise:
// GCC 12 turns a variable blend on a comparison into per-lane branches without AVX2.
inline __m256 vselect(__m256 a, __m256 b, __m256 mask)
{
    return _mm256_or_ps(_mm256_and_ps(mask, b), _mm256_andnot_ps(mask, a));
}
inline __m256d vselect(__m256d a, __m256d b, __m256d mask)
{
    return _mm256_or_pd(_mm256_and_pd(mask, b), _mm256_andnot_pd(mask, a));
}
// Rounding with the mode in the instruction, never the MXCSR rounding field.
inline __m256 vfloor(__m256 a) { return _mm256_round_ps(a, _MM_FROUND_TO_NEG_INF | _MM_FROUND_NO_EXC); }
inline __m256d vfloor(__m256d a) { return _mm256_round_pd(a, _MM_FROUND_TO_NEG_INF | _MM_FROUND_NO_EXC); }
inline __m256 vtrunc(__m256 a) { return _mm256_round_ps(a, _MM_FROUND_TO_ZERO | _MM_FROUND_NO_EXC); }
inline __m256d vtrunc(__m256d a) { return _mm256_round_pd(a, _MM_FROUND_TO_ZERO | _MM_FROUND_NO_EXC); }
// nearest, ties to even
inline __m256 vnearest(__m256 a) { return _mm256_round_ps(a, _MM_FROUND_TO_NEAREST_INT | _MM_FROUND_NO_EXC); }
inline __m256d vnearest(__m256d a) { return _mm256_round_pd(a, _MM_FROUND_TO_NEAREST_INT | _MM_FROUND_NO_EXC); }

// Separate multiply and add or subtract, two roundings: the arithmetic of LRKAVX everywhere and of
// every remainder. The fused twin (FusedArithmetic) lives in vector/avxfma/.
struct SeparateArithmetic
{
    static constexpr bool fused = false;
    // a*b + c
    template <typename R>
    static R madd(R a, R b, R c)
    {
        return vadd(vmul(a, b), c);
    }
    // a*b - c
    template <typename R>
    static R msub(R a, R b, R c)
    {
        return vsub(vmul(a, b), c);
    }
    // c - a*b
    template <typename R>
    static R nmadd(R a, R b, R c)
    {
        return vsub(c, vmul(a, b));
    }
    // even lanes a*b - c, odd lanes a*b + c
    static __m256 maddsub(__m256 a, __m256 b, __m256 c) { return _mm256_addsub_ps(_mm256_mul_ps(a, b), c); }
    static __m256d maddsub(__m256d a, __m256d b, __m256d c) { return _mm256_addsub_pd(_mm256_mul_pd(a, b), c); }
};

// ---- The kernel frame: 32-byte aligned copies, one step per loop turn ----

constexpr uintptr_t frameAlignmentMask = 31;
constexpr bool framePairsShortSteps = false;

#include "vector/LRKKernelFrame.inl"

// ---- Remainder sum of the reductions ----

// Sum of m terms term(0) .. term(m - 1) in index order: for floats, when m >= 8, eight partial sums
// A0..A7 over the first 8*floor(m/8) terms (Aj takes the terms with index mod 8 = j), combined as
// ((A0 + A4) + (A2 + A6)) + ((A1 + A5) + (A3 + A7)); for doubles four partial sums combined as
// (B0 + B2) + (B1 + B3); then the remaining terms added one at a time.
template <typename T, typename Term>
inline T remainderSum(uint32_t m, Term term)
{
    constexpr uint32_t P = Reg<T>::lanes;
    T r = T(0);
    uint32_t i = 0;
    if (m >= P)
    {
        T part[P] = {};
        for (; m - i >= P; i += P)
            for (uint32_t j = 0; j < P; ++j)
                part[j] = part[j] + term(i + j);
        if constexpr (P == 8)
            r = ((part[0] + part[4]) + (part[2] + part[6])) + ((part[1] + part[5]) + (part[3] + part[7]));
        else
            r = (part[0] + part[2]) + (part[1] + part[3]);
    }
    for (; i < m; ++i)
        r = r + term(i);
    return r;
}

} // namespace
} // namespace lrk::avx

#pragma once

// Private building blocks of the 256-bit back-ends LRKAVX and LRKAVXFMA: register traits, the kernel
// frame, the remainder sums and the scalar functions of the remainders. Included by the sources of
// vector/avx/ (compiled with -mavx) and vector/avxfma/ (-mavx -mfma). Everything here has internal
// linkage, so each folder compiles its own copy and the linker can never hand code built for one set
// of flags to another back-end. Compiler built-ins stand in for <cmath>, whose inline wrappers have
// external linkage.

#include <immintrin.h>

#include <cstddef>
#include <cstdint>
#include <type_traits>

namespace lrk::avx
{
namespace
{
// ---- Scalar functions of the remainders ----

inline float floorOf(float x) { return __builtin_floorf(x); }
inline double floorOf(double x) { return __builtin_floor(x); }
inline float truncOf(float x) { return __builtin_truncf(x); }
inline double truncOf(double x) { return __builtin_trunc(x); }
inline float roundAwayOf(float x) { return __builtin_roundf(x); } // halves away from zero
inline double roundAwayOf(double x) { return __builtin_round(x); }
inline float absOf(float x) { return __builtin_fabsf(x); }
inline double absOf(double x) { return __builtin_fabs(x); }
inline float copySignOf(float m, float s) { return __builtin_copysignf(m, s); }
inline double copySignOf(double m, double s) { return __builtin_copysign(m, s); }
inline bool isNaN(float x) { return x != x; }
inline bool isNaN(double x) { return x != x; }
// x with its sign bit flipped, NaN included.
inline float flipSign(float x) { return -x; }
inline double flipSign(double x) { return -x; }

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

// ---- The kernel frame ----

template <typename... P>
inline uintptr_t addressBits(const P*... p)
{
    return (reinterpret_cast<uintptr_t>(p) | ...);
}

inline bool lowBitsClear(uintptr_t bits) { return (bits & 31u) == 0; }

// Main loop over count - count % Step elements, calling body(alignedTag, i) once per register of
// each step (registers in ascending order), in the aligned copy when every address in bits is
// 32-byte aligned; then tail(k) for each remaining element in index order.
template <uint32_t Step, uint32_t Lanes, typename Body, typename Tail>
inline void runFrame(uint32_t count, uintptr_t bits, Body&& body, Tail&& tail)
{
    static_assert(Step % Lanes == 0);
    const size_t n = count - count % Step;
    if (lowBitsClear(bits))
    {
        for (size_t i = 0; i < n; i += Step)
            for (size_t r = 0; r < Step; r += Lanes)
                body(std::true_type{}, i + r);
    }
    else
    {
        for (size_t i = 0; i < n; i += Step)
            for (size_t r = 0; r < Step; r += Lanes)
                body(std::false_type{}, i + r);
    }
    for (size_t k = n; k < count; ++k)
        tail(k);
}

// Element-wise shapes: vec works on registers, scalar on elements (the remainder form).

template <typename T, uint32_t Step, typename Vec, typename Scalar>
inline void map1(const T* in, T* out, uint32_t count, Vec vec, Scalar scalar)
{
    using R = Reg<T>;
    runFrame<Step, R::lanes>(
        count, addressBits(in, out),
        [&](auto a, size_t i) {
            constexpr bool A = decltype(a)::value;
            R::template store<A>(out + i, vec(R::template load<A>(in + i)));
        },
        [&](size_t k) { out[k] = scalar(in[k]); });
}

template <typename T, uint32_t Step, typename Vec, typename Scalar>
inline void map2(const T* a, const T* b, T* out, uint32_t count, Vec vec, Scalar scalar)
{
    using R = Reg<T>;
    runFrame<Step, R::lanes>(
        count, addressBits(a, b, out),
        [&](auto al, size_t i) {
            constexpr bool A = decltype(al)::value;
            R::template store<A>(out + i, vec(R::template load<A>(a + i), R::template load<A>(b + i)));
        },
        [&](size_t k) { out[k] = scalar(a[k], b[k]); });
}

template <typename T, uint32_t Step, typename Vec, typename Scalar>
inline void map3(const T* a, const T* b, const T* c, T* out, uint32_t count, Vec vec, Scalar scalar)
{
    using R = Reg<T>;
    runFrame<Step, R::lanes>(
        count, addressBits(a, b, c, out),
        [&](auto al, size_t i) {
            constexpr bool A = decltype(al)::value;
            R::template store<A>(
                out + i, vec(R::template load<A>(a + i), R::template load<A>(b + i), R::template load<A>(c + i)));
        },
        [&](size_t k) { out[k] = scalar(a[k], b[k], c[k]); });
}

template <typename T, uint32_t Step, typename Vec, typename Scalar>
inline void map4(const T* a, const T* b, const T* c, const T* d, T* out, uint32_t count, Vec vec, Scalar scalar)
{
    using R = Reg<T>;
    runFrame<Step, R::lanes>(
        count, addressBits(a, b, c, d, out),
        [&](auto al, size_t i) {
            constexpr bool A = decltype(al)::value;
            R::template store<A>(out + i, vec(R::template load<A>(a + i), R::template load<A>(b + i),
                                              R::template load<A>(c + i), R::template load<A>(d + i)));
        },
        [&](size_t k) { out[k] = scalar(a[k], b[k], c[k], d[k]); });
}

// True when [out, out + count) shares a byte with [in, in + count).
template <typename O, typename I>
inline bool rangesOverlap(const O* out, const I* in, size_t count)
{
    const auto o = reinterpret_cast<uintptr_t>(out);
    const auto i = reinterpret_cast<uintptr_t>(in);
    return o < i + count * sizeof(I) && i < o + count * sizeof(O);
}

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

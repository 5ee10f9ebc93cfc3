#pragma once

// Register traits and lane operations of the AVX2+FMA and AVX-512 back-ends, with the kernel frame
// and scalar functions shared by every back-end (vector/LRKKernelFrame.inl, vector/LRKScalarMath.inl).
// Only for the sources of vector/avx2fma/ (-mavx2 -mfma) and vector/avx512/ (-mavx512f -mavx512dq
// -mavx512vl -mavx2 -mfma). Everything has internal linkage, so each translation unit keeps its own
// copy compiled for its own instruction set; nothing here may be merged with another back-end's code.
//
// Every operation exists for registers and for single elements with the same rounding, so one
// generic formula serves a main loop and its remainder. No <cmath>: its inline templates have
// external linkage. Rounding uses the round instructions, which ignore the MXCSR rounding mode.

#include <immintrin.h>

#include <cstddef>
#include <cstdint>
#include <type_traits>

namespace lrk::avx2
{
namespace
{
#include "vector/LRKScalarMath.inl"

// The kernel frame: the loads and stores take any address, so one copy of each loop, one step per
// loop turn.
constexpr uintptr_t frameAlignmentMask = 0;
constexpr bool framePairsShortSteps = false;

#include "vector/LRKKernelFrame.inl"

struct F32x8
{
    using T = float;
    using V = __m256;
    static constexpr int32_t lanes = 8;
    static V load(const T* p) { return _mm256_loadu_ps(p); }
    static void store(T* p, V v) { _mm256_storeu_ps(p, v); }
    // The forms the kernel frame asks for: every move takes any address.
    template <bool>
    static V load(const T* p)
    {
        return load(p);
    }
    template <bool>
    static void store(T* p, V v)
    {
        store(p, v);
    }
    static V set1(T x) { return _mm256_set1_ps(x); }
    static V zero() { return _mm256_setzero_ps(); }
};

struct F64x4
{
    using T = double;
    using V = __m256d;
    static constexpr int32_t lanes = 4;
    static V load(const T* p) { return _mm256_loadu_pd(p); }
    static void store(T* p, V v) { _mm256_storeu_pd(p, v); }
    // The forms the kernel frame asks for: every move takes any address.
    template <bool>
    static V load(const T* p)
    {
        return load(p);
    }
    template <bool>
    static void store(T* p, V v)
    {
        store(p, v);
    }
    static V set1(T x) { return _mm256_set1_pd(x); }
    static V zero() { return _mm256_setzero_pd(); }
};

// The 256-bit registers of each element type.
template <typename T>
struct Reg256;
template <>
struct Reg256<float> : F32x8
{};
template <>
struct Reg256<double> : F64x4
{};

// clang-format off
inline __m256 add(__m256 a, __m256 b) { return _mm256_add_ps(a, b); }
inline __m256d add(__m256d a, __m256d b) { return _mm256_add_pd(a, b); }
inline __m256 sub(__m256 a, __m256 b) { return _mm256_sub_ps(a, b); }
inline __m256d sub(__m256d a, __m256d b) { return _mm256_sub_pd(a, b); }
inline __m256 mul(__m256 a, __m256 b) { return _mm256_mul_ps(a, b); }
inline __m256d mul(__m256d a, __m256d b) { return _mm256_mul_pd(a, b); }
inline __m256 div(__m256 a, __m256 b) { return _mm256_div_ps(a, b); }
inline __m256d div(__m256d a, __m256d b) { return _mm256_div_pd(a, b); }
// a*b + c, a*b - c, c - a*b, each rounded once
inline __m256 fmadd(__m256 a, __m256 b, __m256 c) { return _mm256_fmadd_ps(a, b, c); }
inline __m256d fmadd(__m256d a, __m256d b, __m256d c) { return _mm256_fmadd_pd(a, b, c); }
inline __m256 fmsub(__m256 a, __m256 b, __m256 c) { return _mm256_fmsub_ps(a, b, c); }
inline __m256d fmsub(__m256d a, __m256d b, __m256d c) { return _mm256_fmsub_pd(a, b, c); }
inline __m256 fnmadd(__m256 a, __m256 b, __m256 c) { return _mm256_fnmadd_ps(a, b, c); }
inline __m256d fnmadd(__m256d a, __m256d b, __m256d c) { return _mm256_fnmadd_pd(a, b, c); }
// a > b ? a : b and a < b ? a : b: the second operand when either is NaN or both are zeros
inline __m256 vmax(__m256 a, __m256 b) { return _mm256_max_ps(a, b); }
inline __m256d vmax(__m256d a, __m256d b) { return _mm256_max_pd(a, b); }
inline __m256 vmin(__m256 a, __m256 b) { return _mm256_min_ps(a, b); }
inline __m256d vmin(__m256d a, __m256d b) { return _mm256_min_pd(a, b); }
inline __m256 signBits(__m256) { return _mm256_set1_ps(-0.0f); }
inline __m256d signBits(__m256d) { return _mm256_set1_pd(-0.0); }
inline __m256 flipSign(__m256 a) { return _mm256_xor_ps(a, signBits(a)); }
inline __m256d flipSign(__m256d a) { return _mm256_xor_pd(a, signBits(a)); }
inline __m256 clearSign(__m256 a) { return _mm256_andnot_ps(signBits(a), a); }
inline __m256d clearSign(__m256d a) { return _mm256_andnot_pd(signBits(a), a); }
// magnitude of a with the sign of b
inline __m256 withSign(__m256 a, __m256 b) { return _mm256_or_ps(clearSign(a), _mm256_and_ps(b, signBits(b))); }
inline __m256d withSign(__m256d a, __m256d b) { return _mm256_or_pd(clearSign(a), _mm256_and_pd(b, signBits(b))); }
inline __m256 roundEven(__m256 a) { return _mm256_round_ps(a, _MM_FROUND_TO_NEAREST_INT | _MM_FROUND_NO_EXC); }
inline __m256d roundEven(__m256d a) { return _mm256_round_pd(a, _MM_FROUND_TO_NEAREST_INT | _MM_FROUND_NO_EXC); }
inline __m256 truncate(__m256 a) { return _mm256_round_ps(a, _MM_FROUND_TO_ZERO | _MM_FROUND_NO_EXC); }
inline __m256d truncate(__m256d a) { return _mm256_round_pd(a, _MM_FROUND_TO_ZERO | _MM_FROUND_NO_EXC); }
inline __m256 roundDown(__m256 a) { return _mm256_round_ps(a, _MM_FROUND_TO_NEG_INF | _MM_FROUND_NO_EXC); }
inline __m256d roundDown(__m256d a) { return _mm256_round_pd(a, _MM_FROUND_TO_NEG_INF | _MM_FROUND_NO_EXC); }
// mask ? b : a
inline __m256 lessEqualSelect(__m256 x, __m256 t, __m256 ifGreater, __m256 ifLessEqual) { return _mm256_blendv_ps(ifGreater, ifLessEqual, _mm256_cmp_ps(x, t, _CMP_LE_OS)); }
inline __m256d lessEqualSelect(__m256d x, __m256d t, __m256d ifGreater, __m256d ifLessEqual) { return _mm256_blendv_pd(ifGreater, ifLessEqual, _mm256_cmp_pd(x, t, _CMP_LE_OS)); }

inline float add(float a, float b) { return a + b; }
inline double add(double a, double b) { return a + b; }
inline float sub(float a, float b) { return a - b; }
inline double sub(double a, double b) { return a - b; }
inline float mul(float a, float b) { return a * b; }
inline double mul(double a, double b) { return a * b; }
inline float div(float a, float b) { return a / b; }
inline double div(double a, double b) { return a / b; }
// The fused builtins become single FMA3 instructions under -mfma.
inline float fmadd(float a, float b, float c) { return __builtin_fmaf(a, b, c); }
inline double fmadd(double a, double b, double c) { return __builtin_fma(a, b, c); }
inline float fmsub(float a, float b, float c) { return __builtin_fmaf(a, b, -c); }
inline double fmsub(double a, double b, double c) { return __builtin_fma(a, b, -c); }
inline float fnmadd(float a, float b, float c) { return __builtin_fmaf(-a, b, c); }
inline double fnmadd(double a, double b, double c) { return __builtin_fma(-a, b, c); }
// The instructions themselves, so that denormals-are-zero acts on remainders as on main loops.
inline float vmax(float a, float b) { return _mm_cvtss_f32(_mm_max_ss(_mm_set_ss(a), _mm_set_ss(b))); }
inline double vmax(double a, double b) { return _mm_cvtsd_f64(_mm_max_sd(_mm_set_sd(a), _mm_set_sd(b))); }
inline float vmin(float a, float b) { return _mm_cvtss_f32(_mm_min_ss(_mm_set_ss(a), _mm_set_ss(b))); }
inline double vmin(double a, double b) { return _mm_cvtsd_f64(_mm_min_sd(_mm_set_sd(a), _mm_set_sd(b))); }
inline uint32_t bitsOf(float a) { uint32_t b; __builtin_memcpy(&b, &a, 4); return b; }
inline uint64_t bitsOf(double a) { uint64_t b; __builtin_memcpy(&b, &a, 8); return b; }
inline float floatOf(uint32_t b) { float a; __builtin_memcpy(&a, &b, 4); return a; }
inline double floatOf(uint64_t b) { double a; __builtin_memcpy(&a, &b, 8); return a; }
inline float clearSign(float a) { return floatOf(bitsOf(a) & 0x7FFFFFFFu); }
inline double clearSign(double a) { return floatOf(bitsOf(a) & uint64_t(0x7FFFFFFFFFFFFFFFull)); }
inline float withSign(float a, float b) { return floatOf((bitsOf(a) & 0x7FFFFFFFu) | (bitsOf(b) & 0x80000000u)); }
inline double withSign(double a, double b) { return floatOf((bitsOf(a) & uint64_t(0x7FFFFFFFFFFFFFFFull)) | (bitsOf(b) & uint64_t(0x8000000000000000ull))); }
inline float roundEven(float a) { return _mm_cvtss_f32(_mm_round_ss(_mm_setzero_ps(), _mm_set_ss(a), _MM_FROUND_TO_NEAREST_INT | _MM_FROUND_NO_EXC)); }
inline double roundEven(double a) { return _mm_cvtsd_f64(_mm_round_sd(_mm_setzero_pd(), _mm_set_sd(a), _MM_FROUND_TO_NEAREST_INT | _MM_FROUND_NO_EXC)); }
inline float truncate(float a) { return _mm_cvtss_f32(_mm_round_ss(_mm_setzero_ps(), _mm_set_ss(a), _MM_FROUND_TO_ZERO | _MM_FROUND_NO_EXC)); }
inline double truncate(double a) { return _mm_cvtsd_f64(_mm_round_sd(_mm_setzero_pd(), _mm_set_sd(a), _MM_FROUND_TO_ZERO | _MM_FROUND_NO_EXC)); }
inline float roundDown(float a) { return _mm_cvtss_f32(_mm_round_ss(_mm_setzero_ps(), _mm_set_ss(a), _MM_FROUND_TO_NEG_INF | _MM_FROUND_NO_EXC)); }
inline double roundDown(double a) { return _mm_cvtsd_f64(_mm_round_sd(_mm_setzero_pd(), _mm_set_sd(a), _MM_FROUND_TO_NEG_INF | _MM_FROUND_NO_EXC)); }
// Truncating conversion; NaN and out-of-range values give INT32_MIN.
inline int32_t toInt32(float a) { return _mm_cvttss_si32(_mm_set_ss(a)); }
inline int32_t toInt32(double a) { return _mm_cvttsd_si32(_mm_set_sd(a)); }
inline float lessEqualSelect(float x, float t, float ifGreater, float ifLessEqual) { return x <= t ? ifLessEqual : ifGreater; }
inline double lessEqualSelect(double x, double t, double ifGreater, double ifLessEqual) { return x <= t ? ifLessEqual : ifGreater; }
// clang-format on

#ifdef __AVX512F__
struct F32x16
{
    using T = float;
    using V = __m512;
    static constexpr int32_t lanes = 16;
    static V load(const T* p) { return _mm512_loadu_ps(p); }
    static void store(T* p, V v) { _mm512_storeu_ps(p, v); }
    // The forms the kernel frame asks for: every move takes any address.
    template <bool>
    static V load(const T* p)
    {
        return load(p);
    }
    template <bool>
    static void store(T* p, V v)
    {
        store(p, v);
    }
    static V set1(T x) { return _mm512_set1_ps(x); }
    static V zero() { return _mm512_setzero_ps(); }
};

struct F64x8
{
    using T = double;
    using V = __m512d;
    static constexpr int32_t lanes = 8;
    static V load(const T* p) { return _mm512_loadu_pd(p); }
    static void store(T* p, V v) { _mm512_storeu_pd(p, v); }
    // The forms the kernel frame asks for: every move takes any address.
    template <bool>
    static V load(const T* p)
    {
        return load(p);
    }
    template <bool>
    static void store(T* p, V v)
    {
        store(p, v);
    }
    static V set1(T x) { return _mm512_set1_pd(x); }
    static V zero() { return _mm512_setzero_pd(); }
};

template <typename T>
struct Reg512;
template <>
struct Reg512<float> : F32x16
{};
template <>
struct Reg512<double> : F64x8
{};

// The full-mask forms avoid GCC 12's uninitialised-source warnings of the unmasked ones; the
// opmask is constant all-ones, no element is masked.
// clang-format off
inline __m512 add(__m512 a, __m512 b) { return _mm512_add_ps(a, b); }
inline __m512d add(__m512d a, __m512d b) { return _mm512_add_pd(a, b); }
inline __m512 sub(__m512 a, __m512 b) { return _mm512_sub_ps(a, b); }
inline __m512d sub(__m512d a, __m512d b) { return _mm512_sub_pd(a, b); }
inline __m512 mul(__m512 a, __m512 b) { return _mm512_mul_ps(a, b); }
inline __m512d mul(__m512d a, __m512d b) { return _mm512_mul_pd(a, b); }
inline __m512 div(__m512 a, __m512 b) { return _mm512_div_ps(a, b); }
inline __m512d div(__m512d a, __m512d b) { return _mm512_div_pd(a, b); }
inline __m512 fmadd(__m512 a, __m512 b, __m512 c) { return _mm512_fmadd_ps(a, b, c); }
inline __m512d fmadd(__m512d a, __m512d b, __m512d c) { return _mm512_fmadd_pd(a, b, c); }
inline __m512 fmsub(__m512 a, __m512 b, __m512 c) { return _mm512_fmsub_ps(a, b, c); }
inline __m512d fmsub(__m512d a, __m512d b, __m512d c) { return _mm512_fmsub_pd(a, b, c); }
inline __m512 fnmadd(__m512 a, __m512 b, __m512 c) { return _mm512_fnmadd_ps(a, b, c); }
inline __m512d fnmadd(__m512d a, __m512d b, __m512d c) { return _mm512_fnmadd_pd(a, b, c); }
inline __m512 vmax(__m512 a, __m512 b) { return _mm512_mask_max_ps(a, 0xFFFF, a, b); }
inline __m512d vmax(__m512d a, __m512d b) { return _mm512_mask_max_pd(a, 0xFF, a, b); }
inline __m512 vmin(__m512 a, __m512 b) { return _mm512_mask_min_ps(a, 0xFFFF, a, b); }
inline __m512d vmin(__m512d a, __m512d b) { return _mm512_mask_min_pd(a, 0xFF, a, b); }
inline __m512 flipSign(__m512 a) { return _mm512_xor_ps(a, _mm512_set1_ps(-0.0f)); }
inline __m512d flipSign(__m512d a) { return _mm512_xor_pd(a, _mm512_set1_pd(-0.0)); }
inline __m512 clearSign(__m512 a) { return _mm512_andnot_ps(_mm512_set1_ps(-0.0f), a); }
inline __m512d clearSign(__m512d a) { return _mm512_andnot_pd(_mm512_set1_pd(-0.0), a); }
inline __m512 truncate(__m512 a) { return _mm512_mask_roundscale_ps(a, 0xFFFF, a, _MM_FROUND_TO_ZERO | _MM_FROUND_NO_EXC); }
inline __m512d truncate(__m512d a) { return _mm512_mask_roundscale_pd(a, 0xFF, a, _MM_FROUND_TO_ZERO | _MM_FROUND_NO_EXC); }
// clang-format on
#endif

// Lane values of a register, lowest first.
template <typename R>
void spill(typename R::V v, typename R::T* lanes)
{
    R::store(lanes, v);
}

// The lane trees of the reductions. Pairwise over 4 or 8 lanes: ((l0 + l1) + (l2 + l3)) + ((l4 + l5) + (l6 + l7)).
template <typename T>
T pairwise4(const T* l)
{
    return (l[0] + l[1]) + (l[2] + l[3]);
}

template <typename T>
T pairwise8(const T* l)
{
    return ((l[0] + l[1]) + (l[2] + l[3])) + ((l[4] + l[5]) + (l[6] + l[7]));
}

// Pairwise over the register's own lane count (8 floats or 4 doubles of 256 bits).
template <typename T>
T pairwise256(const T* l)
{
    if constexpr (sizeof(T) == 4)
        return pairwise8(l);
    else
        return pairwise4(l);
}

// 16 floats or 8 doubles: halves added lane by lane, then the pairwise tree of the half.
template <typename T>
T foldedPairwise512(const T* l)
{
    constexpr int H = 32 / static_cast<int>(sizeof(T));
    T t[H];
    for (int j = 0; j < H; ++j)
        t[j] = l[j] + l[j + H];
    return pairwise256(t);
}

// 16 floats or 8 doubles folded down to 4 lanes, then (c0 + c2) + (c1 + c3).
template <typename T>
T foldedCrossed512(const T* l)
{
    constexpr int H = 32 / static_cast<int>(sizeof(T));
    T u[H];
    for (int j = 0; j < H; ++j)
        u[j] = l[j] + l[j + H];
    T c[4];
    if constexpr (H == 8)
        for (int j = 0; j < 4; ++j)
            c[j] = u[j] + u[j + 4];
    else
        for (int j = 0; j < 4; ++j)
            c[j] = u[j];
    return (c[0] + c[2]) + (c[1] + c[3]);
}

// A scalar spread over a register, or left as it is for the element formulas.
template <typename X, typename T>
X spread(T s)
{
    if constexpr (sizeof(X) == sizeof(T))
        return s;
    else if constexpr (sizeof(X) == 32)
        return Reg256<T>::set1(s);
#ifdef __AVX512F__
    else
        return Reg512<T>::set1(s);
#endif
}
} // namespace
} // namespace lrk::avx2

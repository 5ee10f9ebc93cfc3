#pragma once

// Private building blocks of the SSE4.1 back-end: register traits, the kernel frame and the scalar
// functions of the remainders (the shared definitions of vector/, included here). Included only by
// the sources of vector/sse41/ (all compiled with -msse4.1). Everything here has internal linkage,
// so no function compiled with these flags can be picked by the linker for baseline code.

#include <smmintrin.h>

#include <cstddef>
#include <cstdint>
#include <type_traits>

namespace lrk::sse41
{
namespace
{
// ---- Scalar functions of the remainders ----

#include "vector/LRKScalarMath.inl"

// ---- Register traits ----

template <typename T>
struct Reg;

template <>
struct Reg<float>
{
    using T = float;
    using Type = __m128;
    static constexpr uint32_t lanes = 4;
    template <bool A>
    static Type load(const float* p)
    {
        if constexpr (A)
            return _mm_load_ps(p);
        else
            return _mm_loadu_ps(p);
    }
    template <bool A>
    static void store(float* p, Type v)
    {
        if constexpr (A)
            _mm_store_ps(p, v);
        else
            _mm_storeu_ps(p, v);
    }
    static Type set1(float x) { return _mm_set1_ps(x); }
    static Type zero() { return _mm_setzero_ps(); }
    static Type signMask() { return _mm_castsi128_ps(_mm_set1_epi32(INT32_MIN)); }
    // (lane0 + lane1) + (lane2 + lane3)
    static float reducePairs(Type v)
    {
        alignas(16) float l[4];
        _mm_store_ps(l, v);
        return (l[0] + l[1]) + (l[2] + l[3]);
    }
    // (lane0 + lane2) + (lane1 + lane3): the order of the remainder's two-register pass
    static float reduceCrossed(Type v)
    {
        alignas(16) float l[4];
        _mm_store_ps(l, v);
        return (l[0] + l[2]) + (l[1] + l[3]);
    }
};

template <>
struct Reg<double>
{
    using T = double;
    using Type = __m128d;
    static constexpr uint32_t lanes = 2;
    template <bool A>
    static Type load(const double* p)
    {
        if constexpr (A)
            return _mm_load_pd(p);
        else
            return _mm_loadu_pd(p);
    }
    template <bool A>
    static void store(double* p, Type v)
    {
        if constexpr (A)
            _mm_store_pd(p, v);
        else
            _mm_storeu_pd(p, v);
    }
    static Type set1(double x) { return _mm_set1_pd(x); }
    static Type zero() { return _mm_setzero_pd(); }
    static Type signMask() { return _mm_castsi128_pd(_mm_set1_epi64x(INT64_MIN)); }
    static double reducePairs(Type v)
    {
        alignas(16) double l[2];
        _mm_store_pd(l, v);
        return l[0] + l[1];
    }
    static double reduceCrossed(Type v) { return reducePairs(v); }
};

template <typename T>
using RegOf = typename Reg<T>::Type;

// ---- Overloaded register operations, so that one kernel template serves float and double ----

inline __m128 vadd(__m128 a, __m128 b) { return _mm_add_ps(a, b); }
inline __m128d vadd(__m128d a, __m128d b) { return _mm_add_pd(a, b); }
inline __m128 vsub(__m128 a, __m128 b) { return _mm_sub_ps(a, b); }
inline __m128d vsub(__m128d a, __m128d b) { return _mm_sub_pd(a, b); }
inline __m128 vmul(__m128 a, __m128 b) { return _mm_mul_ps(a, b); }
inline __m128d vmul(__m128d a, __m128d b) { return _mm_mul_pd(a, b); }
inline __m128 vdiv(__m128 a, __m128 b) { return _mm_div_ps(a, b); }
inline __m128d vdiv(__m128d a, __m128d b) { return _mm_div_pd(a, b); }
// a > b ? a : b (b for NaN in either)
inline __m128 vmax(__m128 a, __m128 b) { return _mm_max_ps(a, b); }
inline __m128d vmax(__m128d a, __m128d b) { return _mm_max_pd(a, b); }
// a < b ? a : b (b for NaN in either)
inline __m128 vmin(__m128 a, __m128 b) { return _mm_min_ps(a, b); }
inline __m128d vmin(__m128d a, __m128d b) { return _mm_min_pd(a, b); }
inline __m128 vand(__m128 a, __m128 b) { return _mm_and_ps(a, b); }
inline __m128d vand(__m128d a, __m128d b) { return _mm_and_pd(a, b); }
// NOT a AND b
inline __m128 vandnot(__m128 a, __m128 b) { return _mm_andnot_ps(a, b); }
inline __m128d vandnot(__m128d a, __m128d b) { return _mm_andnot_pd(a, b); }
inline __m128 vxor(__m128 a, __m128 b) { return _mm_xor_ps(a, b); }
inline __m128d vxor(__m128d a, __m128d b) { return _mm_xor_pd(a, b); }
inline __m128 vcmple(__m128 a, __m128 b) { return _mm_cmple_ps(a, b); }
inline __m128d vcmple(__m128d a, __m128d b) { return _mm_cmple_pd(a, b); }
// mask ? b : a, lane by lane
inline __m128 vblend(__m128 a, __m128 b, __m128 mask) { return _mm_blendv_ps(a, b, mask); }
inline __m128d vblend(__m128d a, __m128d b, __m128d mask) { return _mm_blendv_pd(a, b, mask); }
inline __m128 vfloor(__m128 a) { return _mm_round_ps(a, _MM_FROUND_TO_NEG_INF | _MM_FROUND_NO_EXC); }
inline __m128d vfloor(__m128d a) { return _mm_round_pd(a, _MM_FROUND_TO_NEG_INF | _MM_FROUND_NO_EXC); }
inline __m128 vtrunc(__m128 a) { return _mm_round_ps(a, _MM_FROUND_TO_ZERO | _MM_FROUND_NO_EXC); }
inline __m128d vtrunc(__m128d a) { return _mm_round_pd(a, _MM_FROUND_TO_ZERO | _MM_FROUND_NO_EXC); }
// nearest, ties to even
inline __m128 vnearest(__m128 a) { return _mm_round_ps(a, _MM_FROUND_TO_NEAREST_INT | _MM_FROUND_NO_EXC); }
inline __m128d vnearest(__m128d a) { return _mm_round_pd(a, _MM_FROUND_TO_NEAREST_INT | _MM_FROUND_NO_EXC); }

// The value as a register the compiler cannot trace back to memory: without it an aligned input
// used twice is loaded again as a memory operand for each use (SSE instructions overwrite their
// first operand, and a reload costs the compiler as little as a register copy).
template <typename V>
inline V inRegister(V v)
{
    asm("" : "+x"(v));
    return v;
}

// ---- The kernel frame: 16-byte aligned copies; steps of one or two registers two to a loop turn,
// so that independent registers overlap and the loop overhead halves ----

constexpr uintptr_t frameAlignmentMask = 15;
constexpr bool framePairsShortSteps = true;

#include "vector/LRKKernelFrame.inl"

} // namespace
} // namespace lrk::sse41

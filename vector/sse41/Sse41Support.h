#pragma once

// Private building blocks of the SSE4.1 back-end: register traits, the kernel frame and the scalar
// functions of the remainders. Included only by the sources of vector/sse41/ (all compiled with
// -msse4.1). Everything here has internal linkage, so no function compiled with these flags can be
// picked by the linker for baseline code.

#include <smmintrin.h>

#include <cstddef>
#include <cstdint>
#include <type_traits>

namespace lrk::sse41
{
namespace
{
// ---- Scalar functions of the remainders (float: the standard functions; double: own helpers) ----
// Compiler built-ins rather than <cmath>: the inline wrappers of <cmath> have external linkage and
// must not be instantiated under these flags.

inline double scalarFloor(double x) { return __builtin_floor(x); }
inline double scalarRound(double x) { return __builtin_round(x); } // halves away from zero
inline double scalarAbs(double x) { return __builtin_fabs(x); }
inline double scalarSquare(double x) { return x * x; }
inline float scalarSquareFloat(float x) { return x * x; }

inline float floorOf(float x) { return __builtin_floorf(x); }
inline double floorOf(double x) { return scalarFloor(x); }
inline float truncOf(float x) { return __builtin_truncf(x); }
inline double truncOf(double x) { return __builtin_trunc(x); }
inline float roundAwayOf(float x) { return __builtin_roundf(x); }
inline double roundAwayOf(double x) { return scalarRound(x); }
inline float absOf(float x) { return __builtin_fabsf(x); }
inline double absOf(double x) { return scalarAbs(x); }
inline float squareOf(float x) { return scalarSquareFloat(x); }
inline double squareOf(double x) { return scalarSquare(x); }
inline float copySignOf(float m, float s) { return __builtin_copysignf(m, s); }
inline double copySignOf(double m, double s) { return __builtin_copysign(m, s); }
inline bool isNaN(float x) { return x != x; }
inline bool isNaN(double x) { return x != x; }

// ---- Register traits ----

template <typename T>
struct Reg;

template <>
struct Reg<float>
{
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

// ---- The kernel frame ----

template <typename... P>
inline uintptr_t addressBits(const P*... p)
{
    return (reinterpret_cast<uintptr_t>(p) | ...);
}

inline bool lowBitsClear(uintptr_t bits) { return (bits & 15u) == 0; }

// Main loop over count - count % step elements, calling body(alignedTag, i) once per register of
// each step (registers in ascending order), in the aligned copy when every address in bits is
// 16-byte aligned; then tail(k) for each remaining element in index order. Steps of one or two
// registers run two to a pass (same calls in the same order, so the same results and sum orders):
// independent registers overlap and the loop overhead halves.
template <uint32_t Step, uint32_t Lanes, typename Body, typename Tail>
inline void runFrame(uint32_t count, uintptr_t bits, Body&& body, Tail&& tail)
{
    static_assert(Step % Lanes == 0);
    constexpr size_t Pass = Step / Lanes <= 2 ? 2 * Step : Step;
    const size_t n = count - count % Step;
    const auto mainLoop = [&](auto aligned) {
        size_t i = 0;
        for (; i + Pass <= n; i += Pass)
            for (size_t r = 0; r < Pass; r += Lanes)
                body(aligned, i + r);
        if constexpr (Pass != Step)
            if (i < n)
                for (size_t r = 0; r < Step; r += Lanes)
                    body(aligned, i + r);
    };
    if (lowBitsClear(bits))
        mainLoop(std::true_type{});
    else
        mainLoop(std::false_type{});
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

// True when [out, out + count) shares an element with [in, in + count).
template <typename O, typename I>
inline bool rangesOverlap(const O* out, const I* in, uint32_t count)
{
    const auto o = reinterpret_cast<uintptr_t>(out);
    const auto i = reinterpret_cast<uintptr_t>(in);
    return o < i + size_t(count) * sizeof(I) && i < o + size_t(count) * sizeof(O);
}

// Overlap other than the exact in-place case (same element type, same first element), which a
// loop that reads each register before writing it handles like separate arrays.
template <typename T>
inline bool overlapsOtherThanInPlace(const T* out, const T* in, uint32_t count)
{
    return out != in && rangesOverlap(out, in, count);
}

} // namespace
} // namespace lrk::sse41

#pragma once

// Data movement, the 32-bit integer kernels, integer times real, the biquad cascade, the index sort
// and the control register of the 256-bit back-ends. Nothing here fuses a product into a sum, so
// both back-ends give the same bits. Integer arithmetic stays in 128-bit registers: AVX has none
// wider. Internal linkage: see AvxSupport.h.

#include "vector/avx/AvxSupport.h"

namespace lrk::avx
{
namespace
{
constexpr uint32_t denormalsAreZeroBit = 0x0040u; // MXCSR bit 6
constexpr uint32_t flushToZeroBit = 0x8000u;      // MXCSR bit 15
constexpr uint32_t definedMxcsrBits = 0xFFFFu;    // loading a set bit 16..31 raises a general-protection fault

inline void setFlushDenormalsOf(bool on)
{
    if (on)
    {
        _mm_setcsr(_mm_getcsr() | denormalsAreZeroBit);
        _mm_setcsr(_mm_getcsr() | flushToZeroBit);
    }
    else
    {
        _mm_setcsr(_mm_getcsr() & ~denormalsAreZeroBit);
        _mm_setcsr(_mm_getcsr() & ~flushToZeroBit);
    }
}

// One register per step; the remainder gets copies of the value's bits.
template <typename T>
void fillWith(T* out, T value, uint32_t count)
{
    using R = Reg<T>;
    const auto v = R::set1(value);
    runFrame<R::lanes, R::lanes>(
        count, addressBits(out), [&](auto a, size_t i) { R::template store<decltype(a)::value>(out + i, v); },
        [&](size_t k) { out[k] = value; });
}

// a[i] <-> b[i]; a register at a time, then single elements. a and b are the same array or disjoint.
template <typename T>
void swapArrays(T* a, T* b, uint32_t count)
{
    using R = Reg<T>;
    constexpr uint32_t L = R::lanes;
    uint32_t i = 0;
    for (; count - i >= L; i += L)
    {
        const auto x = R::template load<false>(a + i);
        const auto y = R::template load<false>(b + i);
        R::template store<false>(a + i, y);
        R::template store<false>(b + i, x);
    }
    for (; i < count; ++i)
    {
        const T t = a[i];
        a[i] = b[i];
        b[i] = t;
    }
}

// Pairs split by shuffles (bits copied unchanged, NaN payloads included), then single pairs.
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

// 16 integers per step in four 128-bit operations, then element by element with the same wrapping.
template <typename Vec, typename Scalar>
void mapInt(const int32_t* in, int32_t* out, uint32_t count, Vec vec, Scalar scalar)
{
    runFrame<16, 4>(
        count, addressBits(in, out),
        [&](auto a, size_t i) {
            auto* o = reinterpret_cast<__m128i*>(out + i);
            const auto* p = reinterpret_cast<const __m128i*>(in + i);
            if constexpr (decltype(a)::value)
                _mm_store_si128(o, vec(_mm_load_si128(p)));
            else
                _mm_storeu_si128(o, vec(_mm_loadu_si128(p)));
        },
        [&](size_t k) { out[k] = scalar(in[k]); });
}

// (T)a[i] * b[i], truncated toward zero; the processor's conversion gives INT32_MIN for NaN and for
// products outside the int32 range. Vectorised where out overlaps no input other than a, in place.
inline void multiplyIntByRealOf(const int32_t* a, const double* b, int32_t* out, uint32_t count)
{
    uint32_t k = 0;
    if ((out == a || !rangesOverlap(out, a, count)) && !rangesOverlap(out, b, count))
        for (; count - k >= 4; k += 4)
        {
            const __m256d x = _mm256_cvtepi32_pd(_mm_loadu_si128(reinterpret_cast<const __m128i*>(a + k)));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + k),
                             _mm256_cvttpd_epi32(_mm256_mul_pd(x, _mm256_loadu_pd(b + k))));
        }
    for (; k < count; ++k)
        out[k] = _mm_cvttsd_si32(_mm_set_sd(double(a[k]) * b[k]));
}

inline void multiplyIntByRealOf(const int32_t* a, const float* b, int32_t* out, uint32_t count)
{
    uint32_t k = 0;
    if ((out == a || !rangesOverlap(out, a, count)) && !rangesOverlap(out, b, count))
        for (; count - k >= 8; k += 8)
        {
            const __m256 x =
                _mm256_cvtepi32_ps(_mm256_castps_si256(_mm256_loadu_ps(reinterpret_cast<const float*>(a + k))));
            const __m256i r = _mm256_cvttps_epi32(_mm256_mul_ps(x, _mm256_loadu_ps(b + k)));
            _mm256_storeu_ps(reinterpret_cast<float*>(out + k), _mm256_castsi256_ps(r));
        }
    for (; k < count; ++k)
        out[k] = _mm_cvttss_si32(_mm_set_ss(float(a[k]) * b[k]));
}

// ---- Biquad cascade: four sections in the lanes of a register, every product and sum rounded ----

#include "vector/LRKBiquadLanes.inl"

template <typename T>
void runBiquads(T* data, uint32_t count, const T* coefficients, T* state, uint32_t sections)
{
    runBiquadCascade<false>(data, count, coefficients, state, sections);
}

// ---- Index sort: introspective sort under an order that puts NaN last in both directions ----

#include "vector/LRKIndexSort.inl"
} // namespace
} // namespace lrk::avx

/*
 * Computes sliding dot products for one or two channels, and merges separately stored phases into
 * one stream. correlate picks the one- or two-channel form, and correlateAll then covers the
 * outputs with blocks of 56, blocks of 8 and single values, all three running the same chain of
 * fused multiply-adds. Neither correlate nor interleave tests the processor, so available has to
 * be asked before they are called.
 */
#include "dsp/resampling/LRKPhaseLanes.h"

#include "vector/LRKBackends.h"
#include "vector/avx2fma/LRKAVX2FMA.h"

#include <immintrin.h>
#include <typeinfo>

// Compiled for baseline x86-64; only these functions use AVX2 and FMA.
#define LRK_AVX2_FMA __attribute__((target("avx2,fma")))

namespace
{
constexpr uint32_t lanes = 8;

// Seven registers of outputs per channel: a pair keeps 14 accumulators and the broadcast tap in
// the 16 registers (named, so that none is kept in memory).
#define LRK_PHASE_LANES_ALL(step) step(0) step(1) step(2) step(3) step(4) step(5) step(6)

// Computes 56 outputs at once, holding every accumulator in a register over the whole tap loop and
// storing only at the end. The furthest input read is x[taps + 54], the last one that output 55
// needs.
template <bool Pair>
LRK_AVX2_FMA inline void wideBlock(const float* x0, const float* x1, const float* h, uint32_t taps, float* y0,
                                   float* y1)
{
#define LRK_ZERO(v) __m256 a##v = _mm256_setzero_ps(), b##v = _mm256_setzero_ps();
    LRK_PHASE_LANES_ALL(LRK_ZERO)
#undef LRK_ZERO
#define LRK_STEP(v)                                                                                                    \
    a##v = _mm256_fmadd_ps(c, _mm256_loadu_ps(x0 + t + lanes * v), a##v);                                              \
    if constexpr (Pair)                                                                                                \
        b##v = _mm256_fmadd_ps(c, _mm256_loadu_ps(x1 + t + lanes * v), b##v);
    uint32_t t = 0;
    // Two taps a loop step (one step's counting for both).
    for (; t + 2 <= taps; ++t)
    {
        {
            // LRK_STEP picks up c and t by name. The inner braces end this c, so that the second
            // tap can declare its own after t has moved on.
            const __m256 c = _mm256_broadcast_ss(h + t);
            LRK_PHASE_LANES_ALL(LRK_STEP)
        }
        ++t;
        const __m256 c = _mm256_broadcast_ss(h + t);
        LRK_PHASE_LANES_ALL(LRK_STEP)
    }
    // An odd tap count leaves one tap over: with 5 taps the loop stops at t = 4.
    if (t < taps)
    {
        const __m256 c = _mm256_broadcast_ss(h + t);
        LRK_PHASE_LANES_ALL(LRK_STEP)
    }
#undef LRK_STEP
#define LRK_STORE(v)                                                                                                   \
    _mm256_storeu_ps(y0 + lanes * v, a##v);                                                                            \
    if constexpr (Pair)                                                                                                \
        _mm256_storeu_ps(y1 + lanes * v, b##v);
    LRK_PHASE_LANES_ALL(LRK_STORE)
#undef LRK_STORE
}
#undef LRK_PHASE_LANES_ALL

template <bool Pair>
LRK_AVX2_FMA inline void narrowBlock(const float* x0, const float* x1, const float* h, uint32_t taps, float* y0,
                                     float* y1)
{
    __m256 a = _mm256_setzero_ps(), b = _mm256_setzero_ps();
    for (uint32_t t = 0; t < taps; ++t)
    {
        const __m256 c = _mm256_broadcast_ss(h + t);
        a = _mm256_fmadd_ps(c, _mm256_loadu_ps(x0 + t), a);
        if constexpr (Pair)
            b = _mm256_fmadd_ps(c, _mm256_loadu_ps(x1 + t), b);
    }
    _mm256_storeu_ps(y0, a);
    if constexpr (Pair)
        _mm256_storeu_ps(y1, b);
}

// The fused operation rounds once per tap, as each lane of the vector blocks does; a separate
// multiply and add could change the last bits of the remainder's outputs.
LRK_AVX2_FMA float chain(const float* x, const float* h, uint32_t taps)
{
    float s = 0.0f;
    for (uint32_t t = 0; t < taps; ++t)
        s = __builtin_fmaf(h[t], x[t], s);
    return s;
}

template <bool Pair>
LRK_AVX2_FMA void correlateAll(const float* x0, const float* x1, const float* h, uint32_t taps, float* y0, float* y1,
                               uint32_t count)
{
    constexpr uint32_t wide = 7 * lanes;
    // The second channel's pointers move only for a pair (no offset from a null pointer).
    uint32_t q = 0;
    // A count of 70 splits into one block of 56, one of 8 and 6 single outputs. No step reads past
    // x[count + taps - 2], which a vector step over the remainder would do.
    for (; q + wide <= count; q += wide)
        wideBlock<Pair>(x0 + q, Pair ? x1 + q : x1, h, taps, y0 + q, Pair ? y1 + q : y1);
    for (; q + lanes <= count; q += lanes)
        narrowBlock<Pair>(x0 + q, Pair ? x1 + q : x1, h, taps, y0 + q, Pair ? y1 + q : y1);
    for (; q < count; ++q)
    {
        y0[q] = chain(x0 + q, h, taps);
        if constexpr (Pair)
            y1[q] = chain(x1 + q, h, taps);
    }
}
LRK_AVX2_FMA void interleaveAll(const float* phases, uint32_t stride, uint32_t l, float* to, uint32_t perPhase)
{
    uint32_t q = 0;
    if (l == 2)
        for (; q + lanes <= perPhase; q += lanes)
        {
            const __m256 a = _mm256_loadu_ps(phases + q), b = _mm256_loadu_ps(phases + stride + q);
            // The unpacks work within 128-bit halves: lo holds a0 b0 a1 b1 and a4 b4 a5 b5, hi
            // holds a2 b2 a3 b3 and a6 b6 a7 b7. The permutes then join the two low halves and the
            // two high halves, which restores time order.
            const __m256 lo = _mm256_unpacklo_ps(a, b), hi = _mm256_unpackhi_ps(a, b);
            _mm256_storeu_ps(to + 2 * q, _mm256_permute2f128_ps(lo, hi, 0x20));
            _mm256_storeu_ps(to + 2 * q + lanes, _mm256_permute2f128_ps(lo, hi, 0x31));
        }
    else if (l == 4)
        for (; q + lanes <= perPhase; q += lanes)
        {
            const __m256 a = _mm256_loadu_ps(phases + q), b = _mm256_loadu_ps(phases + stride + q);
            const __m256 c = _mm256_loadu_ps(phases + 2 * stride + q), d = _mm256_loadu_ps(phases + 3 * stride + q);
            // The casts change no bits; they let the next unpack move two neighbouring floats as
            // one unit, so that a0 b0 and c0 d0 join into a0 b0 c0 d0.
            const __m256d ab0 = _mm256_castps_pd(_mm256_unpacklo_ps(a, b)),
                          ab1 = _mm256_castps_pd(_mm256_unpackhi_ps(a, b));
            const __m256d cd0 = _mm256_castps_pd(_mm256_unpacklo_ps(c, d)),
                          cd1 = _mm256_castps_pd(_mm256_unpackhi_ps(c, d));
            // u_k: the four phases' outputs q + k and q + k + 4, one per 128-bit half.
            const __m256 u0 = _mm256_castpd_ps(_mm256_unpacklo_pd(ab0, cd0)),
                         u1 = _mm256_castpd_ps(_mm256_unpackhi_pd(ab0, cd0));
            const __m256 u2 = _mm256_castpd_ps(_mm256_unpacklo_pd(ab1, cd1)),
                         u3 = _mm256_castpd_ps(_mm256_unpackhi_pd(ab1, cd1));
            float* y = to + 4 * q;
            // The low halves of u0 to u3 hold times q to q + 3 and the high halves q + 4 to q + 7,
            // so all low halves are stored before any high one.
            _mm256_storeu_ps(y, _mm256_permute2f128_ps(u0, u1, 0x20));
            _mm256_storeu_ps(y + lanes, _mm256_permute2f128_ps(u2, u3, 0x20));
            _mm256_storeu_ps(y + 2 * lanes, _mm256_permute2f128_ps(u0, u1, 0x31));
            _mm256_storeu_ps(y + 3 * lanes, _mm256_permute2f128_ps(u2, u3, 0x31));
        }
    // Takes the last perPhase mod 8 outputs at the factors 2 and 4, and all of them at any other
    // factor, where q is still 0.
    for (; q < perPhase; ++q)
        for (uint32_t p = 0; p < l; ++p)
            to[p + l * q] = phases[p * stride + q];
}
} // namespace

namespace LRKPhaseLanes
{
bool available()
{
    const LRKSIMD& backend = *vLRK::activeSIMD;
    // The comparison is for the exact type: a back-end derived from LRKAVX2FMA would give false.
    return typeid(backend) == typeid(LRKAVX2FMA);
}

void correlate(const float* x0, const float* x1, const float* h, uint32_t taps, float* y0, float* y1, uint32_t count)
{
    // The choice becomes a template argument here, so the inner loops carry no test for the second
    // channel; without x1, y1 is ignored.
    if (x1 != nullptr)
        correlateAll<true>(x0, x1, h, taps, y0, y1, count);
    else
        correlateAll<false>(x0, nullptr, h, taps, y0, nullptr, count);
}

void interleave(const float* phases, uint32_t stride, uint32_t l, float* to, uint32_t perPhase)
{
    interleaveAll(phases, stride, l, to, perPhase);
}
} // namespace LRKPhaseLanes

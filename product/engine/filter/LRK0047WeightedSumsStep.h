#pragma once

// LRK0047WeightedSums' AVX steps, for units compiled with -mavx or wider only (internal linkage:
// no copy of them is shared with other units). Bit-identical to the two-lane path; with Fused
// (units compiled with -mfma) the sections' multiplies and adds fused, two operations fewer per
// section and frame, their results within rounding of the others (the section is stable, so
// rounding does not grow).
#include "product/engine/filter/LRK0047WeightedSums.h"

#include <immintrin.h>

namespace LRK0047WeightedSums
{
// The four sections in one register; a pair's squares summed by one horizontal add (its lanes in
// the same order), then both sums in one two-lane register.
struct Lanes
{
    __m256d b0, b1, a1;
    __m256d states;
    __m128d sums;
    const double *xa0, *xa1, *xb0, *xb1;
    double *ha, *hb;
};

[[gnu::always_inline]] static inline Lanes startLanes(const Run& run)
{
    return {_mm256_set1_pd(run.taps[0]),
            _mm256_set1_pd(run.taps[1]),
            _mm256_set1_pd(run.taps[2]),
            _mm256_loadu_pd(run.states),
            _mm_loadu_pd(run.sums),
            run.sources[0],
            run.sources[1],
            run.sources[2],
            run.sources[3],
            run.history[0],
            run.history[1]};
}

[[gnu::always_inline]] static inline void endLanes(const Lanes& lanes, const Run& run)
{
    _mm256_storeu_pd(run.states, lanes.states);
    _mm_storeu_pd(run.sums, lanes.sums);
}

// The running sums' step on frame pairs (a, b): the square in, the oldest out.
[[gnu::always_inline]] static inline __m128d sumStep(Lanes& lanes, __m128d squares, __m128d oldest)
{
    return lanes.sums = _mm_max_pd(_mm_setzero_pd(), _mm_sub_pd(_mm_add_pd(lanes.sums, squares), oldest));
}

template <bool Fused>
[[gnu::always_inline]] static inline __m256d weigh(Lanes& lanes, __m256d x)
{
    if constexpr (Fused)
    {
        const __m256d w = _mm256_fmadd_pd(lanes.b0, x, lanes.states);
        lanes.states = _mm256_fnmadd_pd(lanes.a1, w, _mm256_mul_pd(lanes.b1, x));
        return w;
    }
    else
    {
        const __m256d w = _mm256_add_pd(_mm256_mul_pd(lanes.b0, x), lanes.states);
        lanes.states = _mm256_sub_pd(_mm256_mul_pd(lanes.b1, x), _mm256_mul_pd(lanes.a1, w));
        return w;
    }
}

// Frames i .. i + 3: the channels' blocks transposed into frames, the squares and histories moved
// four at a time; each detector's four running sums into sumsA and sumsB.
template <bool Fused = false>
[[gnu::always_inline]] static inline void fourFrames(Lanes& lanes, uint32_t i, __m256d& sumsA, __m256d& sumsB)
{
    __m256d r[4] = {_mm256_loadu_pd(lanes.xa0 + i), _mm256_loadu_pd(lanes.xa1 + i), _mm256_loadu_pd(lanes.xb0 + i),
                    _mm256_loadu_pd(lanes.xb1 + i)};
    const __m256d t0 = _mm256_unpacklo_pd(r[0], r[1]), t1 = _mm256_unpackhi_pd(r[0], r[1]);
    const __m256d t2 = _mm256_unpacklo_pd(r[2], r[3]), t3 = _mm256_unpackhi_pd(r[2], r[3]);
    r[0] = _mm256_permute2f128_pd(t0, t2, 0x20);
    r[1] = _mm256_permute2f128_pd(t1, t3, 0x20);
    r[2] = _mm256_permute2f128_pd(t0, t2, 0x31);
    r[3] = _mm256_permute2f128_pd(t1, t3, 0x31);
    for (__m256d& x : r)
    {
        const __m256d w = weigh<Fused>(lanes, x);
        x = _mm256_mul_pd(w, w);
    }
    // [A0 A1 B0 B1] and [A2 A3 B2 B3], then each detector's four squares.
    const __m256d h01 = _mm256_hadd_pd(r[0], r[1]), h23 = _mm256_hadd_pd(r[2], r[3]);
    const __m256d squaresA = _mm256_permute2f128_pd(h01, h23, 0x20);
    const __m256d squaresB = _mm256_permute2f128_pd(h01, h23, 0x31);
    const __m256d oldestA = _mm256_loadu_pd(lanes.ha + i), oldestB = _mm256_loadu_pd(lanes.hb + i);
    _mm256_storeu_pd(lanes.ha + i, squaresA);
    _mm256_storeu_pd(lanes.hb + i, squaresB);
    // Frame pairs: frames 0 and 2 in the low and high halves of the unpacked lows, 1 and 3 of the highs.
    const __m256d squares02 = _mm256_unpacklo_pd(squaresA, squaresB);
    const __m256d squares13 = _mm256_unpackhi_pd(squaresA, squaresB);
    const __m256d oldest02 = _mm256_unpacklo_pd(oldestA, oldestB);
    const __m256d oldest13 = _mm256_unpackhi_pd(oldestA, oldestB);
    const __m128d s0 = sumStep(lanes, _mm256_castpd256_pd128(squares02), _mm256_castpd256_pd128(oldest02));
    const __m128d s1 = sumStep(lanes, _mm256_castpd256_pd128(squares13), _mm256_castpd256_pd128(oldest13));
    const __m128d s2 = sumStep(lanes, _mm256_extractf128_pd(squares02, 1), _mm256_extractf128_pd(oldest02, 1));
    const __m128d s3 = sumStep(lanes, _mm256_extractf128_pd(squares13, 1), _mm256_extractf128_pd(oldest13, 1));
    const __m256d s01 = _mm256_insertf128_pd(_mm256_castpd128_pd256(s0), s2, 1); // [a0 b0 a2 b2]
    const __m256d s23 = _mm256_insertf128_pd(_mm256_castpd128_pd256(s1), s3, 1); // [a1 b1 a3 b3]
    sumsA = _mm256_unpacklo_pd(s01, s23);
    sumsB = _mm256_unpackhi_pd(s01, s23);
}

// Frame i alone; returns its running sums (a, b).
template <bool Fused = false>
[[gnu::always_inline]] static inline __m128d oneFrame(Lanes& lanes, uint32_t i)
{
    const __m128d xa = _mm_loadh_pd(_mm_load_sd(lanes.xa0 + i), lanes.xa1 + i);
    const __m128d xb = _mm_loadh_pd(_mm_load_sd(lanes.xb0 + i), lanes.xb1 + i);
    const __m256d x = _mm256_insertf128_pd(_mm256_castpd128_pd256(xa), xb, 1);
    const __m256d w = weigh<Fused>(lanes, x);
    const __m256d pairs = _mm256_hadd_pd(_mm256_mul_pd(w, w), _mm256_setzero_pd());
    const __m128d squares = _mm_unpacklo_pd(_mm256_castpd256_pd128(pairs), _mm256_extractf128_pd(pairs, 1));
    const __m128d oldest = _mm_loadh_pd(_mm_load_sd(lanes.ha + i), lanes.hb + i);
    _mm_store_sd(lanes.ha + i, squares);
    _mm_storeh_pd(lanes.hb + i, squares);
    return sumStep(lanes, squares, oldest);
}
} // namespace LRK0047WeightedSums

// Compiled with -mavx; runs only where LRK0047WeightedSums::hasAvx says so.
#include "product/engine/filter/LRK0047WeightedSums.h"

#include <immintrin.h>

void LRK0047WeightedSums::runAvx(const Run& run, uint32_t n)
{
    // The four sections in one register; a pair's squares summed by one horizontal add (its
    // lanes in the same order), then both sums in one two-lane register.
    const __m256d b0 = _mm256_set1_pd(run.taps[0]), b1 = _mm256_set1_pd(run.taps[1]);
    const __m256d a1 = _mm256_set1_pd(run.taps[2]);
    const __m128d zero = _mm_setzero_pd();
    const double *xa0 = run.sources[0], *xa1 = run.sources[1], *xb0 = run.sources[2], *xb1 = run.sources[3];
    double *ra = run.results[0], *rb = run.results[1], *ha = run.history[0], *hb = run.history[1];
    __m256d states = _mm256_loadu_pd(run.states);
    __m128d sums = _mm_loadu_pd(run.sums);
    // The running sums' step on frame pairs (a, b): the square in, the oldest out.
    const auto sum = [&](__m128d squares, __m128d oldest) {
        return sums = _mm_max_pd(zero, _mm_sub_pd(_mm_add_pd(sums, squares), oldest));
    };
    uint32_t i = 0;
    // Four frames at a time: the channels' blocks transposed into frames, the squares and
    // histories moved four at a time.
    for (; i + 4 <= n; i += 4)
    {
        __m256d r[4] = {_mm256_loadu_pd(xa0 + i), _mm256_loadu_pd(xa1 + i), _mm256_loadu_pd(xb0 + i),
                        _mm256_loadu_pd(xb1 + i)};
        const __m256d t0 = _mm256_unpacklo_pd(r[0], r[1]), t1 = _mm256_unpackhi_pd(r[0], r[1]);
        const __m256d t2 = _mm256_unpacklo_pd(r[2], r[3]), t3 = _mm256_unpackhi_pd(r[2], r[3]);
        r[0] = _mm256_permute2f128_pd(t0, t2, 0x20);
        r[1] = _mm256_permute2f128_pd(t1, t3, 0x20);
        r[2] = _mm256_permute2f128_pd(t0, t2, 0x31);
        r[3] = _mm256_permute2f128_pd(t1, t3, 0x31);
        for (__m256d& x : r)
        {
            const __m256d w = _mm256_add_pd(_mm256_mul_pd(b0, x), states);
            states = _mm256_sub_pd(_mm256_mul_pd(b1, x), _mm256_mul_pd(a1, w));
            x = _mm256_mul_pd(w, w);
        }
        // [A0 A1 B0 B1] and [A2 A3 B2 B3], then each detector's four squares.
        const __m256d h01 = _mm256_hadd_pd(r[0], r[1]), h23 = _mm256_hadd_pd(r[2], r[3]);
        const __m256d squaresA = _mm256_permute2f128_pd(h01, h23, 0x20);
        const __m256d squaresB = _mm256_permute2f128_pd(h01, h23, 0x31);
        const __m256d oldestA = _mm256_loadu_pd(ha + i), oldestB = _mm256_loadu_pd(hb + i);
        _mm256_storeu_pd(ha + i, squaresA);
        _mm256_storeu_pd(hb + i, squaresB);
        // Frame pairs: frames 0 and 2 in the low and high halves of the unpacked lows, 1 and 3 of the highs.
        const __m256d squares02 = _mm256_unpacklo_pd(squaresA, squaresB);
        const __m256d squares13 = _mm256_unpackhi_pd(squaresA, squaresB);
        const __m256d oldest02 = _mm256_unpacklo_pd(oldestA, oldestB);
        const __m256d oldest13 = _mm256_unpackhi_pd(oldestA, oldestB);
        const __m128d s0 = sum(_mm256_castpd256_pd128(squares02), _mm256_castpd256_pd128(oldest02));
        const __m128d s1 = sum(_mm256_castpd256_pd128(squares13), _mm256_castpd256_pd128(oldest13));
        const __m128d s2 = sum(_mm256_extractf128_pd(squares02, 1), _mm256_extractf128_pd(oldest02, 1));
        const __m128d s3 = sum(_mm256_extractf128_pd(squares13, 1), _mm256_extractf128_pd(oldest13, 1));
        const __m256d s01 = _mm256_insertf128_pd(_mm256_castpd128_pd256(s0), s2, 1); // [a0 b0 a2 b2]
        const __m256d s23 = _mm256_insertf128_pd(_mm256_castpd128_pd256(s1), s3, 1); // [a1 b1 a3 b3]
        // [a0 a1 a2 a3] and [b0 b1 b2 b3].
        _mm256_storeu_pd(ra + i, _mm256_unpacklo_pd(s01, s23));
        _mm256_storeu_pd(rb + i, _mm256_unpackhi_pd(s01, s23));
    }
    for (; i < n; ++i)
    {
        const __m128d xa = _mm_loadh_pd(_mm_load_sd(xa0 + i), xa1 + i);
        const __m128d xb = _mm_loadh_pd(_mm_load_sd(xb0 + i), xb1 + i);
        const __m256d x = _mm256_insertf128_pd(_mm256_castpd128_pd256(xa), xb, 1);
        const __m256d w = _mm256_add_pd(_mm256_mul_pd(b0, x), states);
        states = _mm256_sub_pd(_mm256_mul_pd(b1, x), _mm256_mul_pd(a1, w));
        const __m256d pairs = _mm256_hadd_pd(_mm256_mul_pd(w, w), _mm256_setzero_pd());
        const __m128d squares = _mm_unpacklo_pd(_mm256_castpd256_pd128(pairs), _mm256_extractf128_pd(pairs, 1));
        const __m128d oldest = _mm_loadh_pd(_mm_load_sd(ha + i), hb + i);
        _mm_store_sd(ha + i, squares);
        _mm_storeh_pd(hb + i, squares);
        sum(squares, oldest);
        _mm_store_sd(ra + i, sums);
        _mm_storeh_pd(rb + i, sums);
    }
    _mm256_storeu_pd(run.states, states);
    _mm_storeu_pd(run.sums, sums);
}

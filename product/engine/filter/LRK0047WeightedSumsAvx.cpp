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
    for (uint32_t i = 0; i < n; ++i)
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
        sums = _mm_max_pd(zero, _mm_sub_pd(_mm_add_pd(sums, squares), oldest));
        _mm_store_sd(ra + i, sums);
        _mm_storeh_pd(rb + i, sums);
    }
    _mm256_storeu_pd(run.states, states);
    _mm_storeu_pd(run.sums, sums);
}

// Compiled with -mavx; runs only where LRK0047WeightedSums::hasAvx says so.
#include "product/engine/filter/LRK0047WeightedSumsStep.h"

void LRK0047WeightedSums::runAvx(const Run& run, uint32_t n)
{
    Lanes lanes = startLanes(run);
    double *ra = run.results[0], *rb = run.results[1];
    uint32_t i = 0;
    for (; i + 4 <= n; i += 4)
    {
        __m256d sumsA, sumsB;
        fourFrames(lanes, i, sumsA, sumsB);
        _mm256_storeu_pd(ra + i, sumsA);
        _mm256_storeu_pd(rb + i, sumsB);
    }
    // The remaining zero to three frames: of 10, the loop above takes 0 to 7 and this one 8 and 9.
    for (; i < n; ++i)
    {
        const __m128d sums = oneFrame(lanes, i);
        _mm_store_sd(ra + i, sums);
        _mm_storeh_pd(rb + i, sums);
    }
    // Until here the new states and sums exist only in lanes, so this follows both loops.
    endLanes(lanes, run);
}

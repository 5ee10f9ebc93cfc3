/*
 * Runs the weighting filter, the squares and the window sums of two stereo detectors in a single
 * loop, on the path picked at load. Filter states and sums are loaded from the Run at the start
 * and stored back at the end, so successive runs continue one another. The caller splits its block
 * at the history's wrap.
 */
#include "product/engine/filter/LRK0047WeightedSums.h"

#include "vector/LRKBackends.h"

#include <emmintrin.h>

namespace
{
const LRK0047WeightedSums::RunFunction chosen =
    LRK0047WeightedSums::hasAvx() ? LRK0047WeightedSums::runAvx : LRK0047WeightedSums::runSse2;
} // namespace

bool LRK0047WeightedSums::hasAvx() { return vLRK::detectInstructionSetLevel() >= 7; }

void LRK0047WeightedSums::run(const Run& run, uint32_t n) { chosen(run, n); }

void LRK0047WeightedSums::runSse2(const Run& run, uint32_t n)
{
    // Each detector's two channels in one register, then both sums in one.
    const __m128d b0 = _mm_set1_pd(run.taps[0]), b1 = _mm_set1_pd(run.taps[1]), a1 = _mm_set1_pd(run.taps[2]);
    const __m128d zero = _mm_setzero_pd();
    const double *xa0 = run.sources[0], *xa1 = run.sources[1], *xb0 = run.sources[2], *xb1 = run.sources[3];
    double *ra = run.results[0], *rb = run.results[1], *ha = run.history[0], *hb = run.history[1];
    __m128d stateA = _mm_loadu_pd(run.states), stateB = _mm_loadu_pd(run.states + 2);
    __m128d sums = _mm_loadu_pd(run.sums);
    for (uint32_t i = 0; i < n; ++i)
    {
        const __m128d xa = _mm_loadh_pd(_mm_load_sd(xa0 + i), xa1 + i);
        const __m128d xb = _mm_loadh_pd(_mm_load_sd(xb0 + i), xb1 + i);
        const __m128d wa = _mm_add_pd(_mm_mul_pd(b0, xa), stateA);
        const __m128d wb = _mm_add_pd(_mm_mul_pd(b0, xb), stateB);
        // The next state needs this frame's output, so wa is computed from the old state first.
        stateA = _mm_sub_pd(_mm_mul_pd(b1, xa), _mm_mul_pd(a1, wa));
        stateB = _mm_sub_pd(_mm_mul_pd(b1, xb), _mm_mul_pd(a1, wb));
        const __m128d squaresA = _mm_mul_pd(wa, wa), squaresB = _mm_mul_pd(wb, wb);
        // Adds across channels and leaves a's sum low, b's high: outputs (1, 2) and (3, 4) give
        // (5, 25).
        const __m128d squares = _mm_add_pd(_mm_unpacklo_pd(squaresA, squaresB), _mm_unpackhi_pd(squaresA, squaresB));
        const __m128d oldest = _mm_loadh_pd(_mm_load_sd(ha + i), hb + i);
        _mm_store_sd(ha + i, squares);
        _mm_storeh_pd(hb + i, squares);
        // The operand order matters: maxpd returns its second operand when one is NaN, so a NaN
        // sum passes through as with std::max(s, 0.0).
        sums = _mm_max_pd(zero, _mm_sub_pd(_mm_add_pd(sums, squares), oldest));
        _mm_store_sd(ra + i, sums);
        _mm_storeh_pd(rb + i, sums);
    }
    _mm_storeu_pd(run.states, stateA);
    _mm_storeu_pd(run.states + 2, stateB);
    _mm_storeu_pd(run.sums, sums);
}

// Compiled with -mavx (product/CMakeLists.txt); used only where the processor has it.
#include "product/engine/LRK0047SoftLimiter.h"
#include "product/engine/LRK0047SoftLimiterLanes.h"

#include <cstddef>
#include <immintrin.h>

namespace
{
#include "product/engine/LRK0047SoftLimiterForms.inl"

using Pair = double __attribute__((vector_size(16)));
using Quad = double __attribute__((vector_size(32)));

// The law's scaled magnitude k max(|y|, floor) on four lanes: |y| by its sign bit and the floor by
// maxpd (a NaN lane stays NaN, -0 gives the floor as the form does).
inline __m256d scaledMagnitude(__m256d y)
{
    const __m256d magnitude = _mm256_andnot_pd(_mm256_set1_pd(-0.0), y);
    return _mm256_mul_pd(_mm256_max_pd(_mm256_set1_pd(LRK0047SoftLimiter::floorLevel), magnitude),
                         _mm256_set1_pd(LRK0047SoftLimiter::k));
}

// arcTangentRatio where no lane is above the first break (nor NaN): its single division.
inline __m256d gainBelowBreak(__m256d x)
{
    return _mm256_add_pd(_mm256_set1_pd(1.0), Quad(arcTangentRatioTerm(Quad(_mm256_mul_pd(x, x)))));
}

// limiterGainForm on four lanes of scaled magnitudes.
inline __m256d gainLanes(__m256d x)
{
    if (_mm256_movemask_pd(_mm256_cmp_pd(x, _mm256_set1_pd(0.66), _CMP_GT_OQ)) == 0)
        return gainBelowBreak(x);
    return Quad(arcTangentRatio(Quad(x)));
}
} // namespace

void LRK0047SoftLimiterLanes::limitPairAvx(double* x0, double* x1, uint32_t n, double& state0, double& state1,
                                           double attack, double release)
{
    // Four frames a step: the channels' blocks unpacked into frames (0, 2) and (1, 3), the gains
    // on four lanes, the recursions frame by frame, the ceiling on four lanes. Where every sample
    // of the step lies below the law's first break (so none is NaN or infinite), the gains take
    // the single division and the recursions and outputs need no finite selects.
    const __m128d attackLanes = _mm_set1_pd(attack), releaseLanes = _mm_set1_pd(release);
    const __m256d ceiling = _mm256_set1_pd(LRK0047SoftLimiter::runawayCeiling);
    const __m256d lowest = _mm256_set1_pd(-LRK0047SoftLimiter::runawayCeiling);
    const __m256d firstBreak = _mm256_set1_pd(0.66);
    __m128d state = _mm_set_pd(state1, state0);
    const auto advanceFinite = [&](__m128d t) {
        const __m128d rate = _mm_blendv_pd(releaseLanes, attackLanes, _mm_cmpgt_pd(state, t));
        return state = _mm_add_pd(t, _mm_mul_pd(_mm_sub_pd(state, t), rate));
    };
    const auto advance = [&](__m128d t, __m128d finite) {
        const __m128d rate = _mm_blendv_pd(releaseLanes, attackLanes, _mm_cmpgt_pd(state, t));
        const __m128d next = _mm_add_pd(t, _mm_mul_pd(_mm_sub_pd(state, t), rate));
        return state = _mm_blendv_pd(state, next, finite);
    };
    // min, then max: the held value the selects give, for every finite product.
    const auto held = [&](__m256d y, __m128d first, __m128d second) {
        const __m256d scaled = _mm256_mul_pd(y, _mm256_insertf128_pd(_mm256_castpd128_pd256(first), second, 1));
        return _mm256_max_pd(_mm256_min_pd(ceiling, scaled), lowest);
    };
    const std::size_t whole = n & ~3u;
    for (std::size_t i = 0; i != whole; i += 4)
    {
        const __m256d a = _mm256_loadu_pd(x0 + i), b = _mm256_loadu_pd(x1 + i);
        const __m256d even = _mm256_unpacklo_pd(a, b), odd = _mm256_unpackhi_pd(a, b);
        const __m256d xEven = scaledMagnitude(even), xOdd = scaledMagnitude(odd);
        // Above the break or NaN (an infinite sample is above it).
        const __m256d beyond =
            _mm256_or_pd(_mm256_cmp_pd(xEven, firstBreak, _CMP_NLE_UQ), _mm256_cmp_pd(xOdd, firstBreak, _CMP_NLE_UQ));
        __m256d outEven, outOdd;
        if (_mm256_movemask_pd(beyond) == 0)
        {
            const __m256d gainEven = gainBelowBreak(xEven), gainOdd = gainBelowBreak(xOdd);
            const __m128d s0 = advanceFinite(_mm256_castpd256_pd128(gainEven));
            const __m128d s1 = advanceFinite(_mm256_castpd256_pd128(gainOdd));
            const __m128d s2 = advanceFinite(_mm256_extractf128_pd(gainEven, 1));
            const __m128d s3 = advanceFinite(_mm256_extractf128_pd(gainOdd, 1));
            outEven = held(even, s0, s2);
            outOdd = held(odd, s1, s3);
        }
        else
        {
            const __m256d gainEven = gainLanes(xEven), gainOdd = gainLanes(xOdd);
            const __m256d finiteEven = _mm256_cmp_pd(_mm256_sub_pd(even, even), _mm256_setzero_pd(), _CMP_EQ_OQ);
            const __m256d finiteOdd = _mm256_cmp_pd(_mm256_sub_pd(odd, odd), _mm256_setzero_pd(), _CMP_EQ_OQ);
            const __m128d s0 = advance(_mm256_castpd256_pd128(gainEven), _mm256_castpd256_pd128(finiteEven));
            const __m128d s1 = advance(_mm256_castpd256_pd128(gainOdd), _mm256_castpd256_pd128(finiteOdd));
            const __m128d s2 = advance(_mm256_extractf128_pd(gainEven, 1), _mm256_extractf128_pd(finiteEven, 1));
            const __m128d s3 = advance(_mm256_extractf128_pd(gainOdd, 1), _mm256_extractf128_pd(finiteOdd, 1));
            outEven = _mm256_and_pd(held(even, s0, s2), finiteEven);
            outOdd = _mm256_and_pd(held(odd, s1, s3), finiteOdd);
        }
        _mm256_storeu_pd(x0 + i, _mm256_unpacklo_pd(outEven, outOdd));
        _mm256_storeu_pd(x1 + i, _mm256_unpackhi_pd(outEven, outOdd));
    }
    state0 = _mm_cvtsd_f64(state);
    state1 = _mm_cvtsd_f64(_mm_unpackhi_pd(state, state));
    if (whole != n)
        limitPairLanes<Pair, Quad>(x0 + whole, x1 + whole, uint32_t(n - whole), state0, state1, attack, release,
                                   LRK0047SoftLimiter::k, LRK0047SoftLimiter::floorLevel,
                                   LRK0047SoftLimiter::runawayCeiling);
}

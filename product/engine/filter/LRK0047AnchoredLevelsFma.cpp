// Compiled with -mfma; runs only where LRK0047GainLaw::hasFma says so. No inline functions of
// shared headers here (their copies compiled for FMA could be the ones the linker keeps).
#include "product/engine/filter/LRK0047AnchoredLevels.h"

#include <immintrin.h>

namespace
{
constexpr double decibelsPerNeper = 4.3429448190325185;  // 10 / ln 10
constexpr double nepersPerDecibel = 0.11512925464970228; // ln 10 / 20, amplitude
constexpr double largestZ = 1.0 / 32.0;
constexpr double largestX = 1.0 / 16.0;

// 2 atanh z = ln((1 + z) / (1 - z)) in dB: z (c1 + c3 z^2 + .. + c9 z^8), ck = 2 / k dB per neper.
constexpr double c1 = 2.0 * decibelsPerNeper;
constexpr double c3 = c1 / 3.0;
constexpr double c5 = c1 / 5.0;
constexpr double c7 = c1 / 7.0;
constexpr double c9 = c1 / 9.0;

double horizontalMax(__m256d v)
{
    const __m128d half = _mm_max_pd(_mm256_castpd256_pd128(v), _mm256_extractf128_pd(v, 1));
    return _mm_cvtsd_f64(_mm_max_sd(half, _mm_unpackhi_pd(half, half)));
}

__m256d absolute(__m256d v) { return _mm256_andnot_pd(_mm256_set1_pd(-0.0), v); }
} // namespace

bool LRK0047AnchoredLevels::ratioDecibels(const double* sumBefore, double scaleBefore, const double* sumAfter,
                                          double scaleAfter, double floor, double* targetDb, uint32_t n)
{
    if (n == 0)
        return true;
    const uint32_t middle = n / 2;
    const double p1 = sumBefore[middle] * scaleBefore;
    const double p2 = sumAfter[middle] * scaleAfter;
    const double anchor = (floor > p1 ? floor : p1) / (floor > p2 ? floor : p2);
    const double anchorDb = __builtin_log(anchor) * decibelsPerNeper;
    const __m256d vScaleBefore = _mm256_set1_pd(scaleBefore), vScaleAfter = _mm256_set1_pd(scaleAfter);
    const __m256d vFloor = _mm256_set1_pd(floor), vAnchor = _mm256_set1_pd(anchor);
    const __m256d vAnchorDb = _mm256_set1_pd(anchorDb);
    // Lanes where |z| <= 1/32 (never where z is NaN, as an infinite sum gives: the vector
    // logarithm then takes it).
    const __m256d vLargestZ = _mm256_set1_pd(largestZ);
    __m256d within = _mm256_castsi256_pd(_mm256_set1_epi64x(-1));
    uint32_t i = 0;
    for (; i + 4 <= n; i += 4)
    {
        const __m256d q1 = _mm256_max_pd(_mm256_mul_pd(_mm256_loadu_pd(sumBefore + i), vScaleBefore), vFloor);
        const __m256d q2 = _mm256_max_pd(_mm256_mul_pd(_mm256_loadu_pd(sumAfter + i), vScaleAfter), vFloor);
        const __m256d z =
            _mm256_div_pd(_mm256_fnmadd_pd(vAnchor, q2, q1), _mm256_fmadd_pd(vAnchor, q2, q1)); // (R - A) / (R + A)
        within = _mm256_and_pd(within, _mm256_cmp_pd(absolute(z), vLargestZ, _CMP_LE_OQ));
        const __m256d w = _mm256_mul_pd(z, z);
        __m256d series = _mm256_fmadd_pd(w, _mm256_set1_pd(c9), _mm256_set1_pd(c7));
        series = _mm256_fmadd_pd(w, series, _mm256_set1_pd(c5));
        series = _mm256_fmadd_pd(w, series, _mm256_set1_pd(c3));
        series = _mm256_fmadd_pd(w, series, _mm256_set1_pd(c1));
        _mm256_storeu_pd(targetDb + i, _mm256_fmadd_pd(z, series, vAnchorDb));
    }
    bool tailWithin = true;
    for (; i < n; ++i)
    {
        const double r1 = sumBefore[i] * scaleBefore;
        const double r2 = sumAfter[i] * scaleAfter;
        const double q1 = floor > r1 ? floor : r1;
        const double q2 = floor > r2 ? floor : r2;
        const double z = __builtin_fma(-anchor, q2, q1) / __builtin_fma(anchor, q2, q1);
        tailWithin = tailWithin && __builtin_fabs(z) <= largestZ;
        const double w = z * z;
        const double series =
            __builtin_fma(w, __builtin_fma(w, __builtin_fma(w, __builtin_fma(w, c9, c7), c5), c3), c1);
        targetDb[i] = __builtin_fma(z, series, anchorDb);
    }
    return tailWithin && _mm256_movemask_pd(within) == 0xF;
}

bool LRK0047AnchoredLevels::applyGains(const double* stateDb, double* const* channels, uint32_t channelCount,
                                       uint32_t n)
{
    if (n == 0)
        return true;
    const double anchorDb = stateDb[n / 2];
    uint32_t i = 0;
    __m256d lowest = _mm256_set1_pd(anchorDb), highest = lowest;
    for (; i + 4 <= n; i += 4)
    {
        const __m256d s = _mm256_loadu_pd(stateDb + i);
        lowest = _mm256_min_pd(lowest, s);
        highest = _mm256_max_pd(highest, s);
    }
    double low = -horizontalMax(_mm256_sub_pd(_mm256_setzero_pd(), lowest)), high = horizontalMax(highest);
    for (; i < n; ++i)
    {
        low = stateDb[i] < low ? stateDb[i] : low;
        high = stateDb[i] > high ? stateDb[i] : high;
    }
    if (!((anchorDb - low) * nepersPerDecibel <= largestX && (high - anchorDb) * nepersPerDecibel <= largestX))
        return false;
    const double anchorGain = __builtin_exp(anchorDb * nepersPerDecibel);
    // e^x = 1 + x (1 + x (1/2 + x (1/6 + .. x / 8!))).
    constexpr double k[9] = {1.0,         1.0,         1.0 / 2.0,    1.0 / 6.0,    1.0 / 24.0,
                             1.0 / 120.0, 1.0 / 720.0, 1.0 / 5040.0, 1.0 / 40320.0};
    const __m256d vAnchorDb = _mm256_set1_pd(anchorDb), vAnchorGain = _mm256_set1_pd(anchorGain);
    const __m256d vScale = _mm256_set1_pd(nepersPerDecibel);
    const bool stereo = channelCount == 2;
    double* const left = stereo ? channels[0] : nullptr;
    double* const right = stereo ? channels[1] : nullptr;
    for (i = 0; i + 4 <= n; i += 4)
    {
        const __m256d x = _mm256_mul_pd(_mm256_sub_pd(_mm256_loadu_pd(stateDb + i), vAnchorDb), vScale);
        __m256d series = _mm256_fmadd_pd(x, _mm256_set1_pd(k[8]), _mm256_set1_pd(k[7]));
        for (int j = 6; j >= 0; --j)
            series = _mm256_fmadd_pd(x, series, _mm256_set1_pd(k[j]));
        const __m256d gain = _mm256_mul_pd(series, vAnchorGain);
        if (stereo)
        {
            _mm256_storeu_pd(left + i, _mm256_mul_pd(_mm256_loadu_pd(left + i), gain));
            _mm256_storeu_pd(right + i, _mm256_mul_pd(_mm256_loadu_pd(right + i), gain));
        }
        else
            for (uint32_t c = 0; c < channelCount; ++c)
                _mm256_storeu_pd(channels[c] + i, _mm256_mul_pd(_mm256_loadu_pd(channels[c] + i), gain));
    }
    for (; i < n; ++i)
    {
        const double x = (stateDb[i] - anchorDb) * nepersPerDecibel;
        double series = __builtin_fma(x, k[8], k[7]);
        for (int j = 6; j >= 0; --j)
            series = __builtin_fma(x, series, k[j]);
        const double gain = series * anchorGain;
        for (uint32_t c = 0; c < channelCount; ++c)
            channels[c][i] *= gain;
    }
    return true;
}

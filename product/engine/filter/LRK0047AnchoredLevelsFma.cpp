// Compiled with -mfma; runs only where LRK0047GainLaw::hasFma says so. No inline functions of
// shared headers here but those with internal linkage (copies of others compiled for FMA could
// be the ones the linker keeps).
#include "product/engine/filter/LRK0047AnchoredLevels.h"
#include "product/engine/filter/LRK0047GainLawStep.h"
#include "product/engine/filter/LRK0047WeightedSumsStep.h"

#include <immintrin.h>

namespace
{
constexpr double decibelsPerNeper = 4.3429448190325185;  // 10 / ln 10
constexpr double nepersPerDecibel = 0.11512925464970228; // ln 10 / 20, amplitude
// At 1/32 the ratio may lie between 31/33 and 33/31 of the anchor's, about 0.27 dB either way; the
// first term left out, the one in z^11, is then near 2e-17 dB.
constexpr double largestZ = 1.0 / 32.0;
// About 0.54 dB either side of the anchor; the first term left out of the exponential, x^9 / 9!,
// then stays near 4e-17.
constexpr double largestX = 1.0 / 16.0;

// 2 atanh z = ln((1 + z) / (1 - z)) in dB: z (c1 + c3 z^2 + .. + c9 z^8), ck = 2 / k dB per neper.
constexpr double c1 = 2.0 * decibelsPerNeper;
constexpr double c3 = c1 / 3.0;
constexpr double c5 = c1 / 5.0;
constexpr double c7 = c1 / 7.0;
constexpr double c9 = c1 / 9.0;

// Folds the upper pair of lanes onto the lower pair, then the higher of these onto the lower, so
// that the greatest value ends in lane 0.
double horizontalMax(__m256d v)
{
    const __m128d half = _mm_max_pd(_mm256_castpd256_pd128(v), _mm256_extractf128_pd(v, 1));
    return _mm_cvtsd_f64(_mm_max_sd(half, _mm_unpackhi_pd(half, half)));
}

// -0.0 has just its sign bit set, so the and-not clears the signs and nothing else.
__m256d absolute(__m256d v) { return _mm256_andnot_pd(_mm256_set1_pd(-0.0), v); }
} // namespace

// Takes one logarithm per block, that of the middle frame's power ratio, and reaches the other
// frames from it by the series in z. On false some frame lay out of reach and targetDb holds
// values not to be used; the caller then works the block out again from the sums, so targetDb must
// not overlap them.
bool LRK0047AnchoredLevels::ratioDecibels(const double* sumBefore, double scaleBefore, const double* sumAfter,
                                          double scaleAfter, double floor, double* targetDb, uint32_t n)
{
    // An empty block has no middle frame to read.
    if (n == 0)
        return true;
    const uint32_t middle = n / 2;
    const double p1 = sumBefore[middle] * scaleBefore;
    const double p2 = sumAfter[middle] * scaleAfter;
    // The floor has to be above zero: it keeps both powers positive, so that the quotient, its
    // logarithm and the denominator of z are defined. Two silent sums give floor / floor = 1, an
    // anchor of 0 dB.
    const double anchor = (floor > p1 ? floor : p1) / (floor > p2 ? floor : p2);
    const double anchorDb = __builtin_log(anchor) * decibelsPerNeper;
    const __m256d vScaleBefore = _mm256_set1_pd(scaleBefore), vScaleAfter = _mm256_set1_pd(scaleAfter);
    const __m256d vFloor = _mm256_set1_pd(floor), vAnchor = _mm256_set1_pd(anchor);
    const __m256d vAnchorDb = _mm256_set1_pd(anchorDb);
    // Lanes where |z| <= 1/32 (never where z is NaN, as an infinite sum gives: the vector
    // logarithm then takes it).
    const __m256d vLargestZ = _mm256_set1_pd(largestZ);
    // Starts with all bits set and loses a lane for good at its first frame out of reach; with n
    // below 4 it stays full and the tail alone decides.
    __m256d within = _mm256_castsi256_pd(_mm256_set1_epi64x(-1));
    uint32_t i = 0;
    for (; i + 4 <= n; i += 4)
    {
        const __m256d q1 = _mm256_max_pd(_mm256_mul_pd(_mm256_loadu_pd(sumBefore + i), vScaleBefore), vFloor);
        const __m256d q2 = _mm256_max_pd(_mm256_mul_pd(_mm256_loadu_pd(sumAfter + i), vScaleAfter), vFloor);
        // Multiplying (R - A) / (R + A) through by q2 leaves one division instead of two. With A =
        // 1, q1 = 1.05 and q2 = 1, z is 0.05 / 2.05 = 0.0244, within 1/32, and the series gives
        // 0.212 dB.
        const __m256d z =
            _mm256_div_pd(_mm256_fnmadd_pd(vAnchor, q2, q1), _mm256_fmadd_pd(vAnchor, q2, q1)); // (R - A) / (R + A)
        within = _mm256_and_pd(within, _mm256_cmp_pd(absolute(z), vLargestZ, _CMP_LE_OQ));
        const __m256d w = _mm256_mul_pd(z, z);
        __m256d series = _mm256_fmadd_pd(w, _mm256_set1_pd(c9), _mm256_set1_pd(c7));
        series = _mm256_fmadd_pd(w, series, _mm256_set1_pd(c5));
        series = _mm256_fmadd_pd(w, series, _mm256_set1_pd(c3));
        series = _mm256_fmadd_pd(w, series, _mm256_set1_pd(c1));
        // Stored without waiting for the range test, which keeps the loop free of branches; the
        // result counts only if the return value is true.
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

// Scans the whole block for its lowest and highest state, and only if both are near the middle one
// takes a single exponential and scales the channels. The test must stay ahead of the first store:
// the channels change in place, and a caller that gets false applies the gains itself to samples
// that must still be unscaled.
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
    // The least lane is minus the greatest of the negated lanes, so horizontalMax serves both
    // ends.
    double low = -horizontalMax(_mm256_sub_pd(_mm256_setzero_pd(), lowest)), high = horizontalMax(highest);
    for (; i < n; ++i)
    {
        low = stateDb[i] < low ? stateDb[i] : low;
        high = stateDb[i] > high ? stateDb[i] : high;
    }
    // Written as a negated test so that a NaN distance counts as out of reach. With the anchor at
    // 3 dB, a lowest state of 2.6 dB gives 0.4 * 0.1151 = 0.046 and passes; 2.4 dB gives 0.069,
    // above 1/16, and returns false.
    if (!((anchorDb - low) * nepersPerDecibel <= largestX && (high - anchorDb) * nepersPerDecibel <= largestX))
        return false;
    const double anchorGain = __builtin_exp(anchorDb * nepersPerDecibel);
    // e^x = 1 + x (1 + x (1/2 + x (1/6 + .. x / 8!))).
    constexpr double k[9] = {1.0,         1.0,         1.0 / 2.0,    1.0 / 6.0,    1.0 / 24.0,
                             1.0 / 120.0, 1.0 / 720.0, 1.0 / 5040.0, 1.0 / 40320.0};
    const __m256d vAnchorDb = _mm256_set1_pd(anchorDb), vAnchorGain = _mm256_set1_pd(anchorGain);
    const __m256d vScale = _mm256_set1_pd(nepersPerDecibel);
    const bool stereo = channelCount == 2;
    // Held in locals, the two pointers need not be read again from channels for each group of
    // four.
    double* const left = stereo ? channels[0] : nullptr;
    double* const right = stereo ? channels[1] : nullptr;
    for (i = 0; i + 4 <= n; i += 4)
    {
        const __m256d x = _mm256_mul_pd(_mm256_sub_pd(_mm256_loadu_pd(stateDb + i), vAnchorDb), vScale);
        __m256d series = _mm256_fmadd_pd(x, _mm256_set1_pd(k[8]), _mm256_set1_pd(k[7]));
        // Horner's scheme: k[8] and k[7] are already in, and each turn multiplies by x and adds
        // the next lower coefficient, down to the constant 1.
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

namespace
{
// The ordered comparison is false for a NaN lane, so a NaN in the input or in an anchor sends the
// group to the re-anchoring branch instead of into a series.
bool allWithin(__m256d v, __m256d largest)
{
    return _mm256_movemask_pd(_mm256_cmp_pd(absolute(v), largest, _CMP_LE_OQ)) == 0xF;
}

// The one-pass path's reach is narrower, its anchors moving with the group: the ratio's series to
// z^7 for |z| <= 1/64 (a ratio within 0.136 dB of the anchor's) leaves out under 6e-17 dB, the
// gain's to x^6 for |x| <= 1/64 (a state within 0.136 dB) under 5e-17 of the gain.
constexpr double groupLargestZ = 1.0 / 64.0;
constexpr double groupLargestX = 1.0 / 64.0;

__m256d ratioSeries(__m256d z, __m256d anchorDb)
{
    const __m256d w = _mm256_mul_pd(z, z);
    __m256d series = _mm256_fmadd_pd(w, _mm256_set1_pd(c7), _mm256_set1_pd(c5));
    series = _mm256_fmadd_pd(w, series, _mm256_set1_pd(c3));
    series = _mm256_fmadd_pd(w, series, _mm256_set1_pd(c1));
    return _mm256_fmadd_pd(z, series, anchorDb);
}

// x is the distance from the anchor state in nepers of amplitude; at x = 0 the series is 1 and the
// anchor's gain comes back as it is.
__m256d gainSeries(__m256d x, __m256d anchorGain)
{
    // e^x = 1 + x (1 + x (1/2 + x (1/6 + .. x / 6!))).
    constexpr double k[7] = {1.0, 1.0, 1.0 / 2.0, 1.0 / 6.0, 1.0 / 24.0, 1.0 / 120.0, 1.0 / 720.0};
    __m256d series = _mm256_fmadd_pd(x, _mm256_set1_pd(k[6]), _mm256_set1_pd(k[5]));
    for (int j = 4; j >= 0; --j)
        series = _mm256_fmadd_pd(x, series, _mm256_set1_pd(k[j]));
    return _mm256_mul_pd(series, anchorGain);
}

// The anchored ratio and gain stages on four lanes, their anchors in registers and in the
// context.
class Anchored
{
public:
    // Starts from the anchors the previous stretch left in the context, so a slowly moving signal
    // can go on without a new logarithm or exponential. The gain anchor is held negated, ready to
    // be added in distance().
    explicit Anchored(LRK0047AnchoredLevels::Compensation& c)
        : c(c), scaleBefore(_mm256_set1_pd(c.scaleBefore)), scaleAfter(_mm256_set1_pd(c.scaleAfter)),
          floor(_mm256_set1_pd(c.floor)), ratioAnchor(_mm256_set1_pd(c.anchors.ratio)),
          ratioAnchorDb(_mm256_set1_pd(c.anchors.ratioDb)),
          gainAnchorNepers(_mm256_set1_pd(-c.anchors.stateDb * nepersPerDecibel)),
          gainAnchor(_mm256_set1_pd(c.anchors.gain))
    {}

    // The running sums (before, after) to targets clipped to +-12 dB as LRK0047GainLaw clips them.
    __m256d targets(__m256d sumsBefore, __m256d sumsAfter)
    {
        const __m256d q1 = _mm256_max_pd(_mm256_mul_pd(sumsBefore, scaleBefore), floor);
        const __m256d q2 = _mm256_max_pd(_mm256_mul_pd(sumsAfter, scaleAfter), floor);
        __m256d z = ratioZ(q1, q2);
        __m256d t;
        if (allWithin(z, _mm256_set1_pd(groupLargestZ)))
            t = ratioSeries(z, ratioAnchorDb);
        else
        {
            // Out of reach: lane 0, the earliest frame of the group, becomes the anchor, and the
            // context and the registers change together so that later groups and stretches start
            // from it. With an old anchor of 1 and ratios near 1.05, z = 0.0244 exceeds 1/64;
            // after the move it is near 0.
            c.anchors.ratio = _mm256_cvtsd_f64(q1) / _mm256_cvtsd_f64(q2);
            c.anchors.ratioDb = __builtin_log(c.anchors.ratio) * decibelsPerNeper;
            ratioAnchor = _mm256_set1_pd(c.anchors.ratio);
            ratioAnchorDb = _mm256_set1_pd(c.anchors.ratioDb);
            // z belongs to one anchor and has to be taken again after the move. If the four lanes
            // are themselves too far apart, each gets its own logarithm, and the new anchor still
            // stays for the next group.
            z = ratioZ(q1, q2);
            if (allWithin(z, _mm256_set1_pd(groupLargestZ)))
                t = ratioSeries(z, ratioAnchorDb);
            else
                t = perLane(_mm256_div_pd(q1, q2), [](double r) { return __builtin_log(r) * decibelsPerNeper; });
        }
        // min(12, x) as 12 < x ? 12 : x, so that a NaN passes as in the law's scalar clip.
        return _mm256_min_pd(_mm256_set1_pd(12.0), _mm256_max_pd(_mm256_set1_pd(-12.0), t));
    }

    // States (dB) to gains.
    __m256d gains(__m256d stateDb)
    {
        __m256d x = distance(stateDb);
        if (allWithin(x, _mm256_set1_pd(groupLargestX)))
            return gainSeries(x, gainAnchor);
        // The same scheme as in targets(): move the anchor to lane 0, try the series again, and
        // use one exponential per lane only where the group's own spread is too wide.
        c.anchors.stateDb = _mm256_cvtsd_f64(stateDb);
        c.anchors.gain = __builtin_exp(c.anchors.stateDb * nepersPerDecibel);
        gainAnchorNepers = _mm256_set1_pd(-c.anchors.stateDb * nepersPerDecibel);
        gainAnchor = _mm256_set1_pd(c.anchors.gain);
        x = distance(stateDb);
        if (allWithin(x, _mm256_set1_pd(groupLargestX)))
            return gainSeries(x, gainAnchor);
        return perLane(stateDb, [](double s) { return __builtin_exp(s * nepersPerDecibel); });
    }

private:
    // (s - sA) ln 10 / 20 as s ln 10 / 20 - sA ln 10 / 20.
    __m256d distance(__m256d stateDb) const
    {
        return _mm256_fmadd_pd(stateDb, _mm256_set1_pd(nepersPerDecibel), gainAnchorNepers);
    }

    // (R - A) / (R + A).
    __m256d ratioZ(__m256d q1, __m256d q2) const
    {
        return _mm256_div_pd(_mm256_fnmadd_pd(ratioAnchor, q2, q1), _mm256_fmadd_pd(ratioAnchor, q2, q1));
    }

    // The slow way out, one scalar call per lane; the aligned load and store rely on the
    // alignas(32) of the array.
    template <typename F>
    static __m256d perLane(__m256d v, F f)
    {
        alignas(32) double lanes[4];
        _mm256_store_pd(lanes, v);
        for (double& x : lanes)
            x = f(x);
        return _mm256_load_pd(lanes);
    }

    // Held by reference, since new anchors are written straight through to it; the context must
    // outlive this object.
    LRK0047AnchoredLevels::Compensation& c;
    const __m256d scaleBefore, scaleAfter, floor;
    // Copies of the context's anchors spread over four lanes; a change to one side without the
    // other would make value and anchor disagree.
    __m256d ratioAnchor, ratioAnchorDb, gainAnchorNepers, gainAnchor;
};
} // namespace

// Runs sums, targets, gain law and gains over count stereo frames in one pass, starting offset
// frames into the channels. It is handed over as a callback, so the context arrives untyped and
// must point to a Compensation whose channels, state and law are already set.
void LRK0047AnchoredLevels::compensateStretch(const LRK0047WeightedSums::Run& run, uint32_t offset, uint32_t count,
                                              void* compensation)
{
    Compensation& c = *static_cast<Compensation*>(compensation);
    LRK0047WeightedSums::Lanes lanes = LRK0047WeightedSums::startLanes(run);
    Anchored anchored(c);
    double* const y0 = c.channels[0] + offset;
    double* const y1 = c.channels[1] + offset;
    // The law's terms and the state work as locals through the loops; the state goes back to the
    // context only at the end.
    const LRK0047GainLaw::PadeTerms terms = c.law;
    double state = c.stateDb;
    // The next group's targets ahead of the law's steps on this group's, so that they are ready
    // when the law's chain reaches them; the next distance as LRK0047GainLaw::runFused takes it.
    const auto targetsAt = [&](uint32_t i) {
        __m256d sumsBefore, sumsAfter;
        LRK0047WeightedSums::fourFrames<true>(lanes, i, sumsBefore, sumsAfter);
        return anchored.targets(sumsBefore, sumsAfter);
    };
    const uint32_t groups = count / 4;
    // With fewer than four frames there is no group to take; the zero then serves no frame, as the
    // remainder loop works out its own distances.
    __m256d next = groups > 0 ? targetsAt(0) : _mm256_setzero_pd();
    double d = _mm256_cvtsd_f64(next) - state;
    uint32_t i = 0;
    for (uint32_t g = 0; g < groups; ++g, i += 4)
    {
        alignas(32) double t[4];
        _mm256_store_pd(t, next);
        // The last group has no successor: reading on would take frames the remainder loop still
        // has to take through oneFrame. Each group's targets are in hand before its own samples
        // are scaled.
        if (g + 1 < groups)
            next = targetsAt(i + 4);
        const double x0 = LRK0047GainLaw::padeStep(terms, d);
        const double s0 = state + x0;
        // Equal to t[1] - s0 but for rounding, while t[1] - state can be worked out before x0 is
        // known, which shortens the chain from step to step. With state 1, t[1] = 3 and x0 = 0.25
        // it is 2 - 0.25 = 1.75.
        d = (t[1] - state) - x0;
        const double x1 = LRK0047GainLaw::padeStep(terms, d);
        const double s1 = s0 + x1;
        d = (t[2] - s0) - x1;
        const double x2 = LRK0047GainLaw::padeStep(terms, d);
        const double s2 = s1 + x2;
        d = (t[3] - s1) - x2;
        const double x3 = LRK0047GainLaw::padeStep(terms, d);
        state = s2 + x3;
        d = (_mm256_cvtsd_f64(next) - s2) - x3;
        // From registers: one load of four separate stores would wait for them to retire.
        const __m256d gain = anchored.gains(_mm256_set_pd(state, s2, s1, s0));
        // _mm256_set_pd takes its highest lane first, so s0 sits in lane 0 and each frame is
        // scaled by the state reached on that frame.
        _mm256_storeu_pd(y0 + i, _mm256_mul_pd(_mm256_loadu_pd(y0 + i), gain));
        _mm256_storeu_pd(y1 + i, _mm256_mul_pd(_mm256_loadu_pd(y1 + i), gain));
    }
    // Up to three frames are left, stepped one at a time from the state the groups ended on.
    for (; i < count; ++i)
    {
        const __m128d sums = LRK0047WeightedSums::oneFrame<true>(lanes, i);
        // Both sums are spread over all four lanes so that the group code can be used; the lanes
        // agree, and only lane 0 is read.
        const __m256d target = anchored.targets(_mm256_set1_pd(_mm_cvtsd_f64(sums)),
                                                _mm256_set1_pd(_mm_cvtsd_f64(_mm_unpackhi_pd(sums, sums))));
        state += LRK0047GainLaw::padeStep(terms, _mm256_cvtsd_f64(target) - state);
        const double gain = _mm256_cvtsd_f64(anchored.gains(_mm256_set1_pd(state)));
        y0[i] *= gain;
        y1[i] *= gain;
    }
    LRK0047WeightedSums::endLanes(lanes, run);
    // The caller reads the new state from here, and the next stretch starts from it.
    c.stateDb = state;
}

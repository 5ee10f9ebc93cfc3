/*
 * Chooses an evaluator by type and turns positions in a ring into samples. setup fixes the
 * evaluator, its point count, how many points precede the read and, for type 2 at factor 2, a
 * pre-filter for the input. interpolate first looks for whole-sample positions, which the exact
 * evaluators can serve by copying frames through readWhole. Other blocks get their fractions
 * written to out and go to the vector lanes, which replace them with samples. Both routes hold
 * starts outside the ring at its ends and wrap by the first point, so they agree on every sample.
 */
#include "dsp/interpolation/LRKInterpolatorOS.h"

#include "dsp/LRKVectorOps.h"
#include "dsp/interpolation/LRKInterpolatorLanes.h"
#include "dsp/interpolation/LRKInterpolators.h"

#include <algorithm>
#include <bit>
#include <cmath>

namespace
{
// The pre-filter's two peaking sections (gain dB, Q) at a quarter of the line's rate.
constexpr double firstGainDb = 2.34791100035342;
constexpr double firstQ = 1.664017406337155;
constexpr double secondGainDb = 4.060574776062683;
constexpr double secondQ = 0.637700187985685;

// Group delay at 0 Hz of a cascade of loaded sections {b0, b1, b2, a1, a2} (a0 = 1): for each
// section sum(k b_k) / sum(b_k) - sum(k a_k) / sum(a_k), the centre of mass of numerator and
// denominator.
double groupDelayAtZeroHz(const double* coefficients, uint32_t sections)
{
    double delay = 0.0;
    for (uint32_t s = 0; s < sections; ++s)
    {
        const double* c = coefficients + 5 * s;
        // A section with b1 = 1 and all else 0 is a plain one-sample delay, and gives 1 / 1 - 0 /
        // 1 = 1.
        delay += (c[1] + 2.0 * c[2]) / (c[0] + c[1] + c[2]) - (c[3] + 2.0 * c[4]) / (1.0 + c[3] + c[4]);
    }
    return delay;
}

// Every read at a whole sample: the fractions (out on entry) all 0.
bool allWhole(const double* fractions, uint32_t n)
{
    // There is no early exit, so the loop stays free of branches. A NaN fraction equals nothing
    // and makes the block not whole.
    bool whole = true;
    for (uint32_t i = 0; i < n; ++i)
        whole &= fractions[i] == 0.0;
    return whole;
}
// Every position equal to the first.
bool allEqual(const double* positions, uint32_t n)
{
    // An empty block counts as equal without reading positions[0]. A NaN in first place is unequal
    // even to itself, so such a block is not.
    bool equal = true;
    for (uint32_t i = 0; i < n; ++i)
        equal &= positions[i] == positions[0];
    return equal;
}
} // namespace

LRKInterpolatorOS<double>::~LRKInterpolatorOS() = default;

void LRKInterpolatorOS<double>::setup(int32_t newType, uint32_t blockSize, double sampleRateHz, uint32_t factor)
{
    oversamplingFactor = factor;
    type = newType;
    oversampled = 0;
    switch (newType)
    {
        case 1:
            evaluator = LRKInterpolators::linear;
            points = 2;
            break;
        case 2:
            evaluator = factor == 2 ? LRKInterpolators::optimal2x6 : LRKInterpolators::quintic6;
            points = 6;
            oversampled = factor == 2 ? 1 : 0;
            break;
        case 3:
            evaluator = LRKInterpolators::quintic8;
            points = 8;
            break;
        case 4:
            evaluator = LRKInterpolators::lagrange8;
            points = 8;
            break;
        default: break;
    }

    if (oversampled != 0)
    {
        preFilter = std::make_unique<LRKBiquadM<double>>(1, 2, blockSize, sampleRateHz, false);
        // For factor 2 this is a quarter of the rate: 96000 Hz gives 24000 Hz.
        const double frequencyHz = sampleRateHz * 0.5 / double(factor);
        preFilter->setParameters(frequencyHz, firstGainDb, firstQ, 0.0, LRKFilterType::peaking);
        LRKBiquad<double>& first = preFilter->getChannel(0);
        LRKBiquadSectionList& list = first.getDesignList();
        // The second peak is computed with channel 0's own design list, at the same frequency as
        // the first, and loaded into that channel.
        first.setCoefficients(list, LRKBiquad<double>::computeCoefficients(list, first.getSampleRate(), frequencyHz,
                                                                           secondGainDb, secondQ, 0.0,
                                                                           LRKFilterType::peaking, false));
        preFilter->copyChannelZeroToOthers();
        // Read from the loaded coefficients, so it has to come after both peaks are set.
        preFilterDelay = groupDelayAtZeroHz(first.getCoefficients().data, first.getSectionCount());
    }
    else
    {
        preFilterDelay = 0.0;
    }

    // Index of the point at the read position within the evaluator's points: type 2 has points 0
    // and 1 before it and 3 to 5 after. readWhole returns exactly this point.
    switch (newType)
    {
        case 1: pointsBefore = 0; break;
        case 2: pointsBefore = 2; break;
        case 3:
        case 4: pointsBefore = 3; break;
        default: pointsBefore = 0; break;
    }
}

// Serves whole positions by copying the point at each read. With oneValue, positions points to a
// single double that stands for the whole block, so no index but 0 may be read.
void LRKInterpolatorOS<double>::readWhole(const double* storage, uint32_t origin, uint32_t capacity,
                                          const double* positions, double* out, uint32_t n, double before,
                                          double lastStart, bool oneValue) const
{
    // The interpolating forms are y[before] + x (...) / k: at x = 0 exactly y[before], except that
    // -0 + (+0) is +0, so a point of -0 goes through the evaluator.
    if (n == 0)
        return;
    // First frame of sample i's points. The negated test also catches NaN, which is held at 0. One
    // subtraction is enough for the wrap, since origin and start are each below capacity: origin
    // 900 and start 250 in a ring of 1000 give 1150, then 150.
    const auto firstOf = [&](uint32_t i) {
        double start = positions[oneValue ? 0 : i] + double(i) - before;
        if (!(start >= 0.0 && start <= lastStart))
            start = start > lastStart ? lastStart : 0.0;
        int64_t first = int64_t(origin) + int64_t(start);
        if (first >= int64_t(capacity))
            first -= int64_t(capacity);
        return first;
    };
    const bool constant = oneValue || allEqual(positions, n);
    const double start = positions[0] - before;
    // The starts rise by one per sample, so checking the first and the last shows that none of
    // them has to be held at an end.
    if (constant && start >= 0.0 && start + double(n - 1) <= lastStart)
    {
        // One position inside the ring: consecutive frames, in two runs about the wrap, copied
        // while looking for -0 (the one value equal to 0 with its sign bit set).
        const int64_t first = int64_t(origin) + int64_t(start);
        // Samples before the first point wraps. With capacity 1000, first = 994 and n = 16, head
        // is 6 and the other 10 come from the start of the storage; a first already past the
        // capacity gives a head of 0.
        const auto head = uint32_t(std::clamp<int64_t>(int64_t(capacity) - first, 0, n));
        uint64_t zeroSigns = 0;
        const auto copyRun = [&zeroSigns](const double* from, double* to, uint32_t count) {
            for (uint32_t i = 0; i < count; ++i)
            {
                const double v = from[i];
                to[i] = v;
                zeroSigns |= v == 0.0 ? std::bit_cast<uint64_t>(v) : 0;
            }
        };
        // The wrap follows the first point, not the copied one, so with 2 points before, the last
        // frame of this run can be 999 + 2 = 1001, in the mirrored frames.
        copyRun(storage + first + pointsBefore, out, head);
        const double* wrapped = storage + first - int64_t(capacity) + pointsBefore;
        copyRun(wrapped + head, out + head, n - head);
        // The second pass runs only if a -0 was seen, and sends just those samples to the
        // evaluator.
        if ((zeroSigns >> 63) != 0)
            for (uint32_t i = 0; i < n; ++i)
                if (out[i] == 0.0 && std::signbit(out[i]))
                    out[i] = evaluator(0.0, storage + firstOf(i));
        return;
    }
    // Positions that differ, or a block that reaches past an end of the ring, are resolved sample
    // by sample.
    for (uint32_t i = 0; i < n; ++i)
    {
        const double* y = storage + firstOf(i);
        const double point = y[pointsBefore];
        out[i] = point == 0.0 && std::signbit(point) ? evaluator(0.0, y) : point;
    }
}

void LRKInterpolatorOS<double>::interpolate(const double* storage, uint32_t origin, uint32_t capacity,
                                            const double* positions, double* out, uint32_t n) const
{
    // With capacity + 1 below points no start fits, and the unsigned lastStart below would wrap to
    // a huge value.
    if (evaluator == nullptr || capacity + 1 < points)
    {
        LRKVectorOps::zero(out, n);
        return;
    }
    // The last point may be index capacity, the first frame again.
    const double lastStart = double(capacity + 1 - points);
    const double before = double(pointsBefore);
    // optimal2x6 does not give back the stored point at fraction 0, so copying frames would change
    // its output.
    const bool exact = evaluator != LRKInterpolators::optimal2x6;
    // A line at rest: one finite whole position for the block, its fractions all 0.
    if (exact && n != 0 && std::isfinite(positions[0]) && positions[0] == std::floor(positions[0]) &&
        allEqual(positions, n))
    {
        readWhole(storage, origin, capacity, positions, out, n, before, lastStart, true);
        return;
    }
    // The lanes need both positions and fractions, so out must not be the same array as positions.
    vLRK::activeSIMD->fractionF64(positions, out, n);
    if (exact && allWhole(out, n))
    {
        readWhole(storage, origin, capacity, positions, out, n, before, lastStart, false);
        return;
    }
    using Form = LRKInterpolatorLanes::Form;
    const Form form = evaluator == LRKInterpolators::linear       ? Form::linear
                      : evaluator == LRKInterpolators::quintic6   ? Form::quintic6
                      : evaluator == LRKInterpolators::optimal2x6 ? Form::optimal2x6
                      : evaluator == LRKInterpolators::quintic8   ? Form::quintic8
                                                                  : Form::lagrange8;
    LRKInterpolatorLanes::evaluate(form, storage, origin, capacity, positions, out, n, before, lastStart);
}

// Whole positions with an exact evaluator go to readWhole as one value and leave work untouched;
// otherwise work must have room for n positions.
void LRKInterpolatorOS<double>::interpolateSteady(const double* storage, uint32_t origin, uint32_t capacity,
                                                  double position, double* work, double* out, uint32_t n) const
{
    if (evaluator != nullptr && capacity + 1 >= points && evaluator != LRKInterpolators::optimal2x6 && n != 0 &&
        std::isfinite(position) && position == std::floor(position))
    {
        readWhole(storage, origin, capacity, &position, out, n, double(pointsBefore), double(capacity + 1 - points),
                  true);
        return;
    }
    LRKVectorOps::fill(work, position, n);
    interpolate(storage, origin, capacity, work, out, n);
}

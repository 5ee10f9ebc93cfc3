/*
 * Drives a mono ring through an interpolator: setup sizes the ring for the chosen evaluator,
 * writes go in directly or through the pre-filter, and reads turn a delay into a position for the
 * evaluator. The fractional reads share one base, position minus latency offset minus extra
 * latency, and subtract their modulation from it. The positions go to the work array, which is
 * scratch for one call and overwritten by the next. They do not advance with i, because the
 * evaluator adds the sample index itself. Before setup there is no ring: writes do nothing and
 * reads fill out with zeros.
 */
#include "dsp/interpolation/LRKInterpolatedDelay.h"

#include "dsp/LRKVectorOps.h"
#include "dsp/interpolation/LRKInterpolatorLanes.h"
#include "dsp/interpolation/LRKInterpolators.h"

#include <immintrin.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace ops = LRKVectorOps;

namespace
{
// For types 2 to 4 this is the number of points an evaluator takes after the read position. Type 2
// has 6 points, 2 of them before the read, so 6 - 2 - 1 = 3 follow it; types 3 and 4 have 8 with 3
// before, which leaves 4. These counts have to stay in step with points and pointsBefore in
// LRKInterpolatorOS::setup.
uint32_t extraLatencyFor(int32_t type)
{
    switch (type)
    {
        case 2: return 3;
        case 3:
        case 4: return 4;
        default: return 0;
    }
}

// Room for the evaluator's points beyond the delay.
uint32_t extraCapacityFor(int32_t type)
{
    switch (type)
    {
        case 1: return 2;
        case 2: return 6;
        case 3:
        case 4: return 8;
        default: return 0;
    }
}
using Pair = double __attribute__((vector_size(16)));

// The sum of a wobbled read's delay and wobble, held at 0 (a NaN sum is kept, as the clamp keeps it).
template <bool perSample>
double wobbledSum(const double* delays, double delay, const double* wobble, uint32_t i)
{
    const double m = perSample ? delays[i] + wobble[i] : wobble[i] + delay;
    return m < 0.0 ? 0.0 : m;
}

// at[i] = base - the clamped sum, two lanes (every x86-64 processor): base - m is the read's
// modulation * -1 + base exactly.
template <bool perSample>
void wobbledPositions(const double* delays, double delay, const double* wobble, double base, double* at, uint32_t n)
{
    const Pair zero{};
    const Pair bases = {base, base};
    const Pair delays2 = {delay, delay};
    // Works on samples k and k + 1. The copies through memcpy let the arrays start at any double,
    // without 16-byte alignment. With base 94 and delay 3, a wobble of 1.5 gives 94 - 4.5 = 89.5,
    // while a wobble of -5 gives a sum of -2, held at 0, and so position 94.
    const auto position = [&](uint32_t k) {
        Pair w, m;
        __builtin_memcpy(&w, wobble + k, sizeof(Pair));
        if constexpr (perSample)
        {
            __builtin_memcpy(&m, delays + k, sizeof(Pair));
            m = m + w;
        }
        else
            m = w + delays2;
        m = m < zero ? zero : m;
        const Pair r = bases - m;
        __builtin_memcpy(at + k, &r, sizeof(Pair));
    };
    uint32_t i = 0;
    for (; i + 4 <= n; i += 4)
    {
        position(i);
        position(i + 2);
    }
    // Takes the last n % 4 samples: for n = 7 the pairs cover 0 to 3 and this loop 4 to 6.
    for (; i < n; ++i)
        at[i] = base - wobbledSum<perSample>(delays, delay, wobble, i);
}

// wobbledPositions four lanes wide, and with fractions the evaluators' fractions as well:
// x - trunc(x), as the vector fraction computes them.
template <bool perSample, bool withFractions>
__attribute__((target("avx"))) void wobbledPositionsAvx(const double* delays, double delay, const double* wobble,
                                                        double base, double* at, double* fractions, uint32_t n)
{
    const __m256d zero = _mm256_setzero_pd();
    const __m256d bases = _mm256_set1_pd(base);
    const __m256d delays4 = _mm256_set1_pd(delay);
    uint32_t i = 0;
    for (; i + 4 <= n; i += 4)
    {
        const __m256d w = _mm256_loadu_pd(wobble + i);
        const __m256d m = perSample ? _mm256_add_pd(_mm256_loadu_pd(delays + i), w) : _mm256_add_pd(w, delays4);
        // zero > m ? zero : m, the second operand on equal zeros and on NaN.
        const __m256d p = _mm256_sub_pd(bases, _mm256_max_pd(zero, m));
        _mm256_storeu_pd(at + i, p);
        // Truncation goes toward zero, so a position of 89.5 gives 0.5 and one of -1.5 gives -0.5.
        // Without fractions the pointer may be null, as this branch is then not compiled in.
        if constexpr (withFractions)
            _mm256_storeu_pd(fractions + i,
                             _mm256_sub_pd(p, _mm256_round_pd(p, _MM_FROUND_TO_ZERO | _MM_FROUND_NO_EXC)));
    }
    // The scalar tail has to follow the same steps as the lanes, or a sample's value would depend
    // on where it falls in the block.
    for (; i < n; ++i)
    {
        at[i] = base - wobbledSum<perSample>(delays, delay, wobble, i);
        if constexpr (withFractions)
            fractions[i] = at[i] - std::trunc(at[i]);
    }
}
} // namespace

LRKInterpolatedDelay<double>::~LRKInterpolatedDelay() = default;

bool LRKInterpolatedDelay<double>::setup(int32_t type, uint32_t blockSize, uint32_t maxDelay, double sampleRateHz,
                                         uint32_t oversamplingFactor)
{
    // Comes first: the mirrored length and the need for filterWork are both read from the
    // interpolator below.
    interpolator.setup(type, blockSize, sampleRateHz, oversamplingFactor);
    extraLatency = extraLatencyFor(type);
    // Reads wrap at the ring's end, so only the frames an evaluator reads on past the end are
    // mirrored: half the storage of a fully mirrored ring.
    setupRing(1, blockSize, extraCapacityFor(type) + maxDelay, interpolator.getPoints());
    // Only a line with a pre-filter needs this block. Its length, blockSize, is also the limit for
    // one filtered write.
    if (interpolator.isOversampled())
        filterWork = LRKAudioBuffer<double>(1, blockSize);
    return ready != 0;
}

void LRKInterpolatedDelay<double>::writeBuffer(const LRKAudioBuffer<double>& buffer, uint32_t n)
{
    if (!ring)
        return;
    if (!interpolator.isOversampled() || interpolator.getPreFilter() == nullptr)
    {
        LRKDelay<double>::writeBuffer(buffer, n);
        return;
    }
    // A filtered write longer than filterWork is cut to its length; the frames after that do not
    // enter the ring. The filter's output goes to filterWork because the caller's buffer is const.
    n = std::min(n, filterWork.getNumFrames());
    interpolator.getPreFilter()->processBuffer(buffer, filterWork, n);
    ring->write(filterWork.getChannelPointers(), n);
}

void LRKInterpolatedDelay<double>::writeMono(const double* samples, uint32_t n)
{
    if (!ring)
        return;
    if (!interpolator.isOversampled() || interpolator.getPreFilter() == nullptr)
    {
        ring->writeToAllChannels(samples, n);
        return;
    }
    n = std::min(n, filterWork.getNumFrames());
    // The samples are copied first so that the filter can run in place on a buffer the line owns.
    ops::copy(samples, filterWork[0], n);
    interpolator.getPreFilter()->processBuffer(filterWork, n);
    ring->write(filterWork.getChannelPointers(), n);
}

void LRKInterpolatedDelay<double>::writeGroup(LRKInterpolatedDelay* const* lines, const double* const* samples,
                                              uint32_t count, uint32_t n)
{
    constexpr uint32_t most = 8;
    // The shared pass needs every line to have a ring, a pre-filter and a filterWork that holds n
    // frames, since nothing below cuts n as writeMono does. A line listed twice would share one
    // filter state and one filterWork between two inputs, so duplicates also take the one-by-one
    // path.
    bool together = count <= most;
    for (uint32_t k = 0; k < count && together; ++k)
    {
        LRKInterpolatedDelay& d = *lines[k];
        together = d.ring && d.interpolator.isOversampled() && d.interpolator.getPreFilter() != nullptr &&
                   n <= d.filterWork.getNumFrames();
        for (uint32_t j = 0; j < k; ++j)
            together = together && lines[j] != lines[k];
    }
    if (!together)
    {
        for (uint32_t k = 0; k < count; ++k)
            lines[k]->writeMono(samples[k], n);
        return;
    }
    // Fixed arrays of eight keep the audio thread from allocating; count has been checked against
    // that size above.
    LRKBiquad<double>* filters[most] = {};
    double* blocks[most] = {};
    bool inPlace[most] = {};
    for (uint32_t k = 0; k < count; ++k)
    {
        LRKInterpolatedDelay& d = *lines[k];
        filters[k] = &d.interpolator.getPreFilter()->getChannel(0);
        // Where the block lands in one run past the mirrored frames, the filter writes the ring.
        const uint32_t w = d.ring->getWritePosition();
        // Frames at the start of the ring also have a mirrored copy after its end, and a wrapping
        // block is in two pieces, so both cases go through filterWork and ring->write. With
        // capacity 1000, 6 mirrored frames and n = 64, a write position of 936 is filtered in
        // place, while 937 (it would wrap) and 3 (mirrored) are not.
        inPlace[k] = w >= d.ring->getMirroredFrames() && n <= d.ring->getCapacity() - w;
        blocks[k] = inPlace[k] ? d.ring->writableChannelData(0) + w : d.filterWork[0];
    }
    LRKBiquad<double>::processGroup(filters, samples, blocks, count, n);
    // The ring is told of the frames only after processGroup has filled the blocks. Lines filtered
    // in place have their data in the ring already and only commit it.
    for (uint32_t k = 0; k < count; ++k)
        if (inPlace[k])
            lines[k]->ring->commitInPlace(n);
        else
            lines[k]->ring->write(lines[k]->filterWork.getChannelPointers(), n);
}

void LRKInterpolatedDelay<double>::readModulated(const double* src, double position, const double* modulation,
                                                 double* out, uint32_t n)
{
    if (!ring)
    {
        ops::zero(out, n);
        return;
    }
    // The positions need one work entry per sample, so a longer request is cut to the work array
    // and the rest of out is left as it was.
    n = std::min(n, work.count);
    const double base = position - double(latencyOffset) - double(extraLatency);
    // With position 100, no latency offset and 3 samples of extra latency the base is 97, and a
    // modulation of 2.5 reads at 94.5.
    ops::multiplyScalarAddScalar(modulation, -1.0, base, work.data, n);
    // src has to point at the ring's read position; taking that position off gives the start of
    // the storage, from which the evaluator does its own wrapping.
    interpolator.interpolate(src - ring->getReadPosition(), ring->getReadPosition(), ring->getCapacity(), work.data,
                             out, n);
}

void LRKInterpolatedDelay<double>::readSteady(const double* src, double position, double modulation, double* out,
                                              uint32_t n)
{
    if (!ring)
    {
        ops::zero(out, n);
        return;
    }
    n = std::min(n, work.count);
    const double base = position - double(latencyOffset) - double(extraLatency);
    // The position is formed with the same multiply and add as in readModulated, so that equal
    // modulation gives an equal position. The work array is passed on as scratch for positions
    // that are not whole.
    interpolator.interpolateSteady(src - ring->getReadPosition(), ring->getReadPosition(), ring->getCapacity(),
                                   modulation * -1.0 + base, work.data, out, n);
}

void LRKInterpolatedDelay<double>::readWobbled(const double* src, double position, const double* delays, double delay,
                                               const double* wobble, double* out, uint32_t n)
{
    if (!ring)
    {
        ops::zero(out, n);
        return;
    }
    n = std::min(n, work.count);
    const double base = position - double(latencyOffset) - double(extraLatency);
    double* at = work.data;
    // The processor is asked once, at the first call, and the answer kept for all lines.
    static const bool avx = LRKInterpolatorLanes::hasAvx();
    const uint32_t capacity = ring->getCapacity();
    const uint32_t origin = ring->getReadPosition();
    const uint32_t points = interpolator.getPoints();
    // The inexact evaluator has no whole-sample shortcut: its fractions come with the positions
    // and its lanes read straight away.
    if (avx && interpolator.getEvaluator() == LRKInterpolators::optimal2x6 && capacity + 1 >= points)
    {
        // out carries the fractions from here to evaluate, which reads them and writes the samples
        // over them. That saves the separate fraction pass interpolate would make.
        if (delays != nullptr)
            wobbledPositionsAvx<true, true>(delays, delay, wobble, base, at, out, n);
        else
            wobbledPositionsAvx<false, true>(delays, delay, wobble, base, at, out, n);
        // The last argument is the furthest start whose points still fit: capacity 1000 and 6
        // points give 995. The check on capacity above keeps this unsigned difference from
        // wrapping; a ring too short for that goes on to interpolate, which returns zeros.
        LRKInterpolatorLanes::evaluate(LRKInterpolatorLanes::Form::optimal2x6, src - origin, origin, capacity, at, out,
                                       n, double(interpolator.getPointsBefore()), double(capacity + 1 - points));
        return;
    }
    // Only positions are made here; interpolate works out the fractions itself, after trying its
    // shortcut for a line at rest.
    if (avx && delays != nullptr)
        wobbledPositionsAvx<true, false>(delays, delay, wobble, base, at, nullptr, n);
    else if (avx)
        wobbledPositionsAvx<false, false>(delays, delay, wobble, base, at, nullptr, n);
    else if (delays != nullptr)
        wobbledPositions<true>(delays, delay, wobble, base, at, n);
    else
        wobbledPositions<false>(delays, delay, wobble, base, at, n);
    interpolator.interpolate(src - origin, origin, capacity, at, out, n);
}

void LRKInterpolatedDelay<double>::readBlock(const double* src, uint32_t availableFrames, uint32_t delay, double* out,
                                             uint32_t n)
{
    if (!ring)
    {
        ops::zero(out, n);
        return;
    }
    if (!interpolator.isOversampled())
    {
        // Keeps the sum below from wrapping. With 3 samples of extra latency a delay of 4294967295
        // is first lowered to 4294967292 and ends at 4294967295; added directly it would wrap to
        // 2, a very short delay.
        const uint32_t furthest = std::numeric_limits<uint32_t>::max() - extraLatency;
        LRKDelay<double>::readBlock(src, availableFrames, std::min(delay, furthest) + extraLatency, out, n);
        return;
    }
    n = std::min(n, work.count);
    // The subtraction is done in double, so a delay longer than the available frames gives a
    // negative index, which the evaluator holds at the start of the ring, rather than a huge
    // unsigned one. 512 frames, 3 of extra latency, no offset and a delay of 100 give 409 for the
    // whole block.
    const double index = double(availableFrames) - double(extraLatency) - double(latencyOffset) - double(delay);
    ops::fill(work.data, index, n);
    interpolator.interpolate(src - ring->getReadPosition(), ring->getReadPosition(), ring->getCapacity(), work.data,
                             out, n);
}

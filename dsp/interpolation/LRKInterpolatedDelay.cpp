#include "dsp/interpolation/LRKInterpolatedDelay.h"

#include "dsp/LRKVectorOps.h"

#include <algorithm>
#include <limits>

namespace ops = LRKVectorOps;

namespace
{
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

// at[i] = base - max(delays[i] + wobble[i], 0) (wobble[i] + delay without delays), four at a time:
// base - m is the read's modulation * -1 + base exactly, and a NaN sum is kept as the clamp keeps
// it.
template <bool perSample>
void wobbledPositions(const double* delays, double delay, const double* wobble, double base, double* at, uint32_t n)
{
    const Pair zero{};
    const Pair bases = {base, base};
    const Pair delays2 = {delay, delay};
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
    for (; i < n; ++i)
    {
        const double m = perSample ? delays[i] + wobble[i] : wobble[i] + delay;
        at[i] = base - (m < 0.0 ? 0.0 : m);
    }
}
} // namespace

LRKInterpolatedDelay<double>::~LRKInterpolatedDelay() = default;

bool LRKInterpolatedDelay<double>::setup(int32_t type, uint32_t blockSize, uint32_t maxDelay, double sampleRateHz,
                                         uint32_t oversamplingFactor)
{
    interpolator.setup(type, blockSize, sampleRateHz, oversamplingFactor);
    extraLatency = extraLatencyFor(type);
    // Reads wrap at the ring's end, so only the frames an evaluator reads on past the end are
    // mirrored: half the storage of a fully mirrored ring.
    setupRing(1, blockSize, extraCapacityFor(type) + maxDelay, interpolator.getPoints());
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
    ops::copy(samples, filterWork[0], n);
    interpolator.getPreFilter()->processBuffer(filterWork, n);
    ring->write(filterWork.getChannelPointers(), n);
}

void LRKInterpolatedDelay<double>::writeGroup(LRKInterpolatedDelay* const* lines, const double* const* samples,
                                              uint32_t count, uint32_t n)
{
    constexpr uint32_t most = 8;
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
    LRKBiquad<double>* filters[most] = {};
    double* blocks[most] = {};
    for (uint32_t k = 0; k < count; ++k)
    {
        LRKInterpolatedDelay& d = *lines[k];
        filters[k] = &d.interpolator.getPreFilter()->getChannel(0);
        blocks[k] = d.filterWork[0];
    }
    // The pre-filters read the samples and write the lines' work blocks.
    LRKBiquad<double>::processGroup(filters, samples, blocks, count, n);
    for (uint32_t k = 0; k < count; ++k)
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
    n = std::min(n, work.count);
    const double base = position - double(latencyOffset) - double(extraLatency);
    ops::multiplyScalarAddScalar(modulation, -1.0, base, work.data, n);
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
    if (delays != nullptr)
        wobbledPositions<true>(delays, delay, wobble, base, at, n);
    else
        wobbledPositions<false>(delays, delay, wobble, base, at, n);
    interpolator.interpolate(src - ring->getReadPosition(), ring->getReadPosition(), ring->getCapacity(), at, out, n);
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
        const uint32_t furthest = std::numeric_limits<uint32_t>::max() - extraLatency;
        LRKDelay<double>::readBlock(src, availableFrames, std::min(delay, furthest) + extraLatency, out, n);
        return;
    }
    n = std::min(n, work.count);
    const double index = double(availableFrames) - double(extraLatency) - double(latencyOffset) - double(delay);
    ops::fill(work.data, index, n);
    interpolator.interpolate(src - ring->getReadPosition(), ring->getReadPosition(), ring->getCapacity(), work.data,
                             out, n);
}

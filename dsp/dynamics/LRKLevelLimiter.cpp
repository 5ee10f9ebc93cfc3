#include "dsp/dynamics/LRKLevelLimiter.h"

#include "dsp/LRKVectorOps.h"

#include <algorithm>
#include <cmath>

namespace
{
// (20 / ln 10 / 2)^2 and (20 / ln 10 / 3)^2: (G/2)^2 and (G/3)^2 from (ln g)^2.
constexpr double attackDepth = 18.861169701161398;
constexpr double releaseDepth = 8.382742089405065;
// ln 50: after t seconds 1/50 of the distance remains.
constexpr double lnFifty = 3.912023005428145;
// The soft level k atan(v / k) never exceeds v; this margin covers the arctangent's rounding
// (a few ulp) when a block below the threshold is recognised from its raw levels.
constexpr double softMargin = 1.0 - 1e-12;
} // namespace

LRKLevelLimiter::LRKLevelLimiter(uint32_t channels, uint32_t blockSize, double sampleRateHz)
    : sampleRate(sampleRateHz), channelCount(channels), gains(channels, 1.0)
{
    work.reserve(channels);
    for (uint32_t c = 0; c < channels; ++c)
        work.emplace_back(blockSize);
}

void LRKLevelLimiter::computeChannel(double* values, double& gain, uint32_t n) const
{
    // A block below the threshold has the target 1 throughout; with the gain at rest there it
    // keeps the gain, which the loop below would give sample by sample.
    if (const double rest = 1.0 - gain; !(rest < -restingBand || rest > restingBand))
    {
        const double limit = threshold * softMargin;
        bool below = true;
        for (uint32_t i = 0; i < n; ++i)
            below &= values[i] <= limit;
        if (below)
        {
            std::fill(values, values + n, gain);
            return;
        }
    }

    if (softLevel != 0)
    {
        const double k = softScale;
        for (uint32_t i = 0; i < n; ++i)
            values[i] = values[i] / k;
        LRKVectorOps::atan(values, values, n);
        for (uint32_t i = 0; i < n; ++i)
            values[i] = k * values[i];
    }

    double g = gain;
    for (uint32_t i = 0; i < n; ++i)
    {
        const double level = values[i];
        const double target = level > threshold ? threshold / level : 1.0;
        const double d = target - g;
        if (d < -restingBand || d > restingBand)
        {
            const double lnTarget = std::log(target);
            const double t =
                d < 0.0 ? attackScaledSeconds / (1.0 + attackDepth * lnTarget * lnTarget) + attackFixedSeconds
                        : releaseScaledSeconds / (1.0 + releaseDepth * lnTarget * lnTarget) + releaseFixedSeconds;
            g = target + (g - target) * std::exp(-lnFifty / (t * sampleRate));
        }
        values[i] = g;
    }
    gain = g;
}

void LRKLevelLimiter::computeChannelGains(uint32_t channel, uint32_t n)
{
    computeChannel(work[channel].data, gains[channel], std::min(n, work[channel].count));
}

void LRKLevelLimiter::computeGainBlock(uint32_t n)
{
    if (channelCount == 0)
        return;
    n = std::min(n, work[0].count);
    if (link == 0)
    {
        for (uint32_t c = 0; c < channelCount; ++c)
            computeChannel(work[c].data, gains[c], n);
        return;
    }
    double* sum = work[0].data;
    for (uint32_t c = 1; c < channelCount; ++c)
        LRKVectorOps::add(sum, work[c].data, sum, n);
    computeChannel(sum, gains[0], n);
    for (uint32_t c = 1; c < channelCount; ++c)
    {
        LRKVectorOps::copy(sum, work[c].data, n);
        gains[c] = gains[0];
    }
}

#include "product/engine/tape/LRK0047TapeDynamics.h"

#include "dsp/filters/LRKBiquadSection.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr double upperKneeDb = -12.0;
constexpr double levelFloor = 1.0000000000000012e-6;
constexpr double lnFifty = 3.912024;
} // namespace

LRK0047TapeDynamics::LRK0047TapeDynamics(uint32_t channels, uint32_t blockSize, double sampleRateHz,
                                         LRKResetCallbackList& callbacks)
    : channelCount(channels), sampleRate(sampleRateHz), noiseSource(-1.0, 1.0, 0.002), filtered(channels, blockSize),
      kneePosition(channels, blockSize), gainDb(channels, blockSize), gainStates(channels, 1.0),
      detector(channels, blockSize, sampleRateHz), gainFilter(channels, blockSize, sampleRateHz),
      amount(blockSize, sampleRateHz, callbacks), noise(blockSize)
{
    detector.setParameters(160.0, 0.0, 0.0, 1.0, LRKFilterType::butterworthHighPass);
    gainFilter.setParameters(1000.0, 0.0, 0.0, 2.0, LRKFilterType::linkwitzRileyLowPass);
    amount.setRampTimeMs(75.0);
    amount.setSkip();
}

void LRK0047TapeDynamics::reseed(uint32_t seed)
{
    noiseSource.getGenerator().seed(seed);
    noiseSource.setValue(0.0);
}

double LRK0047TapeDynamics::knee(double x, double t, double k)
{
    if (x > upperKneeDb)
        return upperKneeDb;
    if (x < t)
        return t + (x - t) * k;
    const double span = upperKneeDb - t;
    const double u = (x - t) / span;
    const double m = 1.0 - 2.0 * k;
    return (((-3.0 - m) * 0.5 * u + (m + 2.0)) * u + (1.0 - m) * 0.5) * u * span + t;
}

void LRK0047TapeDynamics::process(LRKAudioBuffer<double>& x, uint32_t n)
{
    amount.computeBlock(n);
    if (!amount.isActive() && amount.getOutput() == 0.0)
    {
        if (running != 0)
            reset();
        return;
    }
    running = 1;
    const uint32_t channels = std::min(channelCount, x.getNumChannels());
    filtered.copyFrom(x, n);
    detector.processBuffer(filtered, n);
    noiseSource.process(noise.data, n);
    const double* amounts = amount.getValues();
    const bool perSample = amount.hasPerSampleValues();
    for (uint32_t c = 0; c < channels; ++c)
    {
        double* level = filtered[c];
        double* u = kneePosition[c];
        double* g = gainDb[c];
        double state = gainStates[c];
        for (uint32_t i = 0; i < n; ++i)
        {
            const double r = std::clamp(noise[i] * spread, 0.0, 1.0) + control;
            const double k = r * r * r + 1.2;
            const double t = 15.0 * r - 40.0;
            const double xDb = 20.0 * std::log10(std::max(std::abs(level[i]), levelFloor));
            const double makeUp = std::min(std::max(-20.0 - knee(-20.0, t, k), 0.0), 12.0) * 0.5;
            g[i] = std::max(knee(xDb, t, k) - xDb, -15.0) + makeUp;
            u[i] = std::clamp((xDb - t) / (upperKneeDb - t), 0.0, 1.0);
            // Level-dependent smoothing of the linear gain: 1/50 of a step left after T.
            const double target = std::pow(10.0, g[i] / 20.0);
            const double seconds = target > state ? 0.049 * u[i] + 0.001 : 0.015 - 0.011 * u[i];
            state = target + (state - target) * std::exp(-lnFifty / (seconds * sampleRate));
            g[i] = state - 1.0;
        }
        gainStates[c] = state;
    }
    gainFilter.processBuffer(gainDb, n);
    for (uint32_t c = 0; c < channels; ++c)
        for (uint32_t i = 0; i < n; ++i)
            x[c][i] *= gainDb[c][i] * (perSample ? amounts[i] : amount.getOutput()) + 1.0;
}

void LRK0047TapeDynamics::reset()
{
    detector.reset();
    gainFilter.reset();
    std::fill(gainStates.begin(), gainStates.end(), 1.0);
    running = 0;
}

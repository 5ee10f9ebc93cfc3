#include "product/engine/filter/LRK0047GainCompensation.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr double levelFloor = 0.0002511886431509583; // -72 dB
constexpr double maximumCorrectionDb = 12.0;
constexpr double largestSquaredDistance = 36.0;
} // namespace

LRK0047GainCompensation::LRK0047GainCompensation(uint32_t channels, uint32_t blockSize, double sampleRateHz)
    : slowSamples(sampleRateHz * 10000.0 / 1000.0), fastSamples(sampleRateHz * 50.0 / 1000.0),
      slope((fastSamples - slowSamples) / largestSquaredDistance),
      before(std::max(channels, 2u), blockSize, sampleRateHz, uint32_t(std::lround(0.5 * sampleRateHz))),
      after(std::max(channels, 2u), blockSize, sampleRateHz, uint32_t(std::lround(0.5 * sampleRateHz)))
{}

void LRK0047GainCompensation::measureInput(const LRKAudioBuffer<double>& y, uint32_t n) { before.measure(y, n); }

double LRK0047GainCompensation::step(double levelBefore, double levelAfter)
{
    const double r1 = std::max(levelBefore, levelFloor);
    const double r2 = std::max(levelAfter, levelFloor);
    const double target = std::clamp(20.0 * std::log10(r1 / r2), -maximumCorrectionDb, maximumCorrectionDb);
    const double d = target - stateDb;
    const double tau = std::min(d * d, largestSquaredDistance) * slope + slowSamples;
    stateDb = std::exp(-std::log(10.0) / tau) * (stateDb - target) + target;
    return stateDb;
}

void LRK0047GainCompensation::apply(LRKAudioBuffer<double>& y, uint32_t n)
{
    after.measure(y, n);
    const double* r1 = before.getResult();
    const double* r2 = after.getResult();
    const uint32_t channels = y.getNumChannels();
    for (uint32_t i = 0; i < n; ++i)
    {
        const double gain = std::pow(10.0, step(r1[i], r2[i]) / 20.0);
        for (uint32_t c = 0; c < channels; ++c)
            y[c][i] *= gain;
    }
}

void LRK0047GainCompensation::clear()
{
    before.clear();
    after.clear();
    stateDb = 0.0;
}

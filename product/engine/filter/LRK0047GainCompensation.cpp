#include "product/engine/filter/LRK0047GainCompensation.h"

#include "product/engine/filter/LRK0047GainLaw.h"
#include "vector/vLRK.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr double levelFloor = 0.0002511886431509583; // -72 dB
constexpr double largestSquaredDistance = 36.0;
} // namespace

LRK0047GainCompensation::LRK0047GainCompensation(uint32_t channels, uint32_t blockSize, double sampleRateHz)
    : slowSamples(sampleRateHz * 10000.0 / 1000.0), fastSamples(sampleRateHz * 50.0 / 1000.0),
      slope((fastSamples - slowSamples) / largestSquaredDistance),
      before(std::max(channels, 2u), blockSize, sampleRateHz, uint32_t(std::lround(0.5 * sampleRateHz))),
      after(std::max(channels, 2u), blockSize, sampleRateHz, uint32_t(std::lround(0.5 * sampleRateHz)))
{}

void LRK0047GainCompensation::measureInput(const LRKAudioBuffer<double>& y, uint32_t n) { before.capture(y, n); }

double LRK0047GainCompensation::advance(double targetDb)
{
    double out = 0.0;
    return stateDb = LRK0047GainLaw::run(stateDb, &targetDb, &out, 1, slowSamples, slope);
}

bool LRK0047GainCompensation::levelsAtFloor() const
{
    return before.getLevel() <= levelFloor && after.getLevel() <= levelFloor;
}

void LRK0047GainCompensation::advanceOverSilence(uint32_t n)
{
    constexpr uint32_t stretch = 64;
    static constexpr double zeros[stretch] = {};
    double out[stretch];
    // Within 1e-9 dB of 0 (a gain within 1.2e-10 of 1) the drift is left where it is.
    while (n > 0 && std::abs(stateDb) > 1e-9)
    {
        const uint32_t m = std::min(n, stretch);
        stateDb = LRK0047GainLaw::run(stateDb, zeros, out, m, slowSamples, slope);
        n -= m;
    }
}

double LRK0047GainCompensation::step(double levelBefore, double levelAfter)
{
    const double r1 = std::max(levelBefore, levelFloor);
    const double r2 = std::max(levelAfter, levelFloor);
    return advance(20.0 * std::log10(r1 / r2));
}

void LRK0047GainCompensation::apply(LRKAudioBuffer<double>& y, uint32_t n)
{
    after.capture(y, n);
    LRK0047LevelDetector::measureCaptured(before, after, n);
    // The level ratios in dB through the vector logarithm, the gain's recursion per sample, its
    // linear values through the vector exponential; the detectors' results serve as the arrays.
    double* ratioDb = before.getResult();
    double* gain = after.getResult();
    for (uint32_t i = 0; i < n; ++i)
        ratioDb[i] = std::max(ratioDb[i], levelFloor) / std::max(gain[i], levelFloor);
    vLRK::amplitudeToDecibelsF64(ratioDb, ratioDb, n);
    stateDb = LRK0047GainLaw::run(stateDb, ratioDb, gain, n, slowSamples, slope);
    vLRK::decibelsToAmplitudeF64(gain, gain, n);
    const uint32_t channels = y.getNumChannels();
    for (uint32_t c = 0; c < channels; ++c)
    {
        double* x = y[c];
        for (uint32_t i = 0; i < n; ++i)
            x[i] *= gain[i];
    }
}

void LRK0047GainCompensation::clear()
{
    before.clear();
    after.clear();
    stateDb = 0.0;
}

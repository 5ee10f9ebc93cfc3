#include "product/engine/filter/LRK0047GainCompensation.h"

#include "vector/vLRK.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr double levelFloor = 0.0002511886431509583; // -72 dB
constexpr double maximumCorrectionDb = 12.0;
constexpr double largestSquaredDistance = 36.0;
constexpr double lnTen = 2.302585092994046;

// (1 - e^-q) / q, the smoothing step per unit of q = ln 10 / tau, tau at least 50 ms of samples:
// 0 < q < 0.006 for rates from 8 kHz. The alternating series to q^4 leaves out less than
// q^5 / 120, under 1e-11 of the step (1e-14 from 44.1 kHz); with its own rounding the state keeps
// within 1e-9 dB of the recursion through e^-q. Evaluated in two halves to keep the per-sample
// dependency chain short.
double stepPerUnit(double q) { return (1.0 - 0.5 * q) + q * q * (1.0 / 6.0 - q * (1.0 / 24.0)); }
} // namespace

LRK0047GainCompensation::LRK0047GainCompensation(uint32_t channels, uint32_t blockSize, double sampleRateHz)
    : slowSamples(sampleRateHz * 10000.0 / 1000.0), fastSamples(sampleRateHz * 50.0 / 1000.0),
      slope((fastSamples - slowSamples) / largestSquaredDistance),
      before(std::max(channels, 2u), blockSize, sampleRateHz, uint32_t(std::lround(0.5 * sampleRateHz))),
      after(std::max(channels, 2u), blockSize, sampleRateHz, uint32_t(std::lround(0.5 * sampleRateHz)))
{}

void LRK0047GainCompensation::measureInput(const LRKAudioBuffer<double>& y, uint32_t n) { before.capture(y, n); }

double LRK0047GainCompensation::next(double state, double targetDb) const
{
    const double target = std::clamp(targetDb, -maximumCorrectionDb, maximumCorrectionDb);
    const double d = target - state;
    const double q = lnTen / (std::min(d * d, largestSquaredDistance) * slope + slowSamples);
    return state + stepPerUnit(q) * (q * d);
}

double LRK0047GainCompensation::advance(double targetDb)
{
    stateDb = next(stateDb, targetDb);
    return stateDb;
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
    double state = stateDb;
    for (uint32_t i = 0; i < n; ++i)
        gain[i] = state = next(state, ratioDb[i]);
    stateDb = state;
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

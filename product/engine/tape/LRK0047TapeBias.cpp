/*
 * Combines a smoothed amount, a fade and a wet gain into an offset signal and a matching output
 * level, block by block. computeBlock has to run first, and computeLevel then needs a wet gain
 * computed for the same n frames. Results land either in the two arrays or in the two constants,
 * so a reader must check isPerSample before choosing.
 */
#include "product/engine/tape/LRK0047TapeBias.h"

#include "vector/vLRK.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr double plusThreeDb = 1.412537544622754; // 10^(3/20)
} // namespace

LRK0047TapeBias::LRK0047TapeBias(uint32_t blockSize, double rateHz, LRKResetCallbackList& callbacks)
    : amount(blockSize, rateHz, callbacks), fade(blockSize, rateHz, callbacks), level(blockSize), signal(blockSize)
{
    for (auto* s : {&amount, &fade})
    {
        s->setRange(1.0);
        s->setRampTimeMs(250.0);
        s->setLowerBound(0.0);
        s->setUpperBound(1.0);
    }
    fade.jumpTo(0.0);
    fade.setTarget(1.0);
}

void LRK0047TapeBias::restartFadeIn()
{
    // From 0 with a ramp, whatever jump a reset asked of the smoothers.
    fade.jumpTo(0.0);
    // Spends the jump at 0 on a single sample, so that the target set next is approached by a
    // ramp.
    fade.computeBlock(1);
    fade.setTarget(1.0);
}

void LRK0047TapeBias::computeBlock(uint32_t n)
{
    amount.computeBlock(n);
    fade.computeBlock(n);
}

void LRK0047TapeBias::computeLevel(const LRKEasingFloat<double>& wetGain, uint32_t n)
{
    perSample = amount.hasPerSampleValues() || fade.hasPerSampleValues() || wetGain.hasPerSampleValues() ? 1 : 0;
    if (perSample == 0)
    {
        constantSignal = amount.getOutput() * fade.getOutput();
        // Amount 1, fade 0.5 and wet gain 2 give the exponent 0.25 x 1, so the level is 10^0.0375
        // = 1.09, or +0.75 dB.
        constantLevel = std::pow(plusThreeDb, constantSignal * constantSignal * std::min(wetGain.getOutput(), 1.0));
        return;
    }
    for (uint32_t i = 0; i < n; ++i)
    {
        const double b = amount.hasPerSampleValues() ? amount.getValues()[i] : amount.getOutput();
        const double f = fade.hasPerSampleValues() ? fade.getValues()[i] : fade.getOutput();
        const double w = wetGain.hasPerSampleValues() ? wetGain.getValues()[i] : wetGain.getOutput();
        signal[i] = b * f;
        level[i] = signal[i] * signal[i] * std::min(w, 1.0);
    }
    // Until this call level holds exponents; they are replaced in place.
    vLRK::exponentialF64(plusThreeDb, level.data, level.data, n);
}

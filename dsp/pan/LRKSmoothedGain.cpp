/*
 * Scales the two channels of a block in place by gains derived from a smoothed position. A resting
 * position uses two cached gains, computed by computeRestingGains on the first resting block; a
 * moving one fills a gain curve per channel and clears the cache, so the next rest starts from the
 * final position. Both routes follow the same law, which keeps the level continuous when one takes
 * over from the other.
 */
#include "dsp/pan/LRKSmoothedGain.h"

#include "dsp/LRKVectorOps.h"

#include <algorithm>
#include <cmath>

namespace ops = LRKVectorOps;

namespace
{
constexpr double quarterPi = 0.7853981633974483;
// 1 / 0.15 s: a change of 1 takes 150 ms.
constexpr double positionPerSecond = 6.666666666666667;
} // namespace

// The exponent is about 0.9966. It makes the centre gain cos(pi/4)^0.9966 = 0.7079, which times
// the default compensation of 1.41254 gives 1.
LRKSmoothedGain::LRKSmoothedGain(uint32_t blockSize, double sampleRateHz)
    : exponent(float(3.0 * std::log(10.0) / std::log(1024.0))), positions(blockSize),
      gains(std::make_unique<LRKAudioBuffer<float>>(2, blockSize)),
      ownSmoother(std::make_unique<LRKEasingFloat<float>>())
{
    ownSmoother->init(blockSize, sampleRateHz);
    ownSmoother->setRange(1.0f);
    // The increment is per sample: at 48 kHz it is about 0.000139, so a change of 1 takes 7200
    // samples.
    ownSmoother->setIncrement(float(positionPerSecond / sampleRateHz));
    ownSmoother->setSkip();
    positionSmoother = ownSmoother.get();
}

LRKSmoothedGain::~LRKSmoothedGain() = default;

void LRKSmoothedGain::computeRestingGains(float b)
{
    if (panLaw == constantPower)
    {
        // The ends are set directly: pi/2 rounded to float lies just above pi/2, its cosine is
        // slightly negative, and std::pow of a negative base with a fractional exponent is NaN.
        if (b == 1.0f)
        {
            leftGain = 0.0f;
            rightGain = 1.0f;
        }
        else if (b == -1.0f)
        {
            leftGain = 1.0f;
            rightGain = 0.0f;
        }
        else
        {
            const float a = float((double(b) + 1.0) * quarterPi);
            leftGain = std::pow(std::cos(a), exponent);
            rightGain = std::pow(std::sin(a), exponent);
        }
        if (compensation != 0)
        {
            leftGain *= compensationGain;
            rightGain *= compensationGain;
        }
        return;
    }
    leftGain = b > 0.0f ? (1.0f - b) * (1.0f - b) : 1.0f;
    rightGain = b < 0.0f ? (1.0f + b) * (1.0f + b) : 1.0f;
}

void LRKSmoothedGain::applyPan(LRKAudioBuffer<float>& buffer, uint32_t n)
{
    n = std::min(n, positions.count);
    if (n == 0 || buffer.getNumChannels() < 2)
        return;
    // An outside smoother is not advanced here, since its owner has already computed this block.
    if (positionSmoother == ownSmoother.get())
        ownSmoother->computeBlock(n);

    if (!positionSmoother->isActive())
    {
        if (gainsValid == 0)
        {
            computeRestingGains(std::clamp(positionSmoother->getOutput() + positionOffset, -1.0f, 1.0f));
            gainsValid = 1;
        }
        ops::multiplyScalar(buffer[0], leftGain, buffer[0], n);
        ops::multiplyScalar(buffer[1], rightGain, buffer[1], n);
        return;
    }

    gainsValid = 0;
    float* p = positions.data;
    float* left = (*gains)[0];
    float* right = (*gains)[1];
    ops::addScalar(positionSmoother->getValues(), positionOffset, p, n);
    ops::clip(p, -1.0f, 1.0f, p, n);
    if (panLaw == constantPower)
    {
        ops::addScalar(p, 1.0f, p, n);
        ops::multiplyScalar(p, float(quarterPi), p, n);
        ops::cos(p, left, n);
        ops::sin(p, right, n);
        // Rounding can leave cos or sin slightly below 0 at the ends of the range; clamping comes
        // before the fractional power, which has no real value there.
        ops::thresholdBelow(left, 0.0f, left, n);
        ops::thresholdBelow(right, 0.0f, right, n);
        ops::power(left, exponent, left, n);
        ops::power(right, exponent, right, n);
        if (compensation != 0)
        {
            ops::multiplyScalar(left, compensationGain, left, n);
            ops::multiplyScalar(right, compensationGain, right, n);
        }
    }
    else
    {
        // For p = 0.5 the left gain is 0.5 * 0.5 = 0.25 and the right gain stays 1.
        for (uint32_t i = 0; i < n; ++i)
        {
            const float l = 1.0f - std::max(p[i], 0.0f);
            const float r = 1.0f + std::min(p[i], 0.0f);
            left[i] = l * l;
            right[i] = r * r;
        }
    }
    ops::multiplyInPlace(left, buffer[0], n);
    ops::multiplyInPlace(right, buffer[1], n);
}

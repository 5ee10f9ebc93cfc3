#include "dsp/butterworth/LRKVSButterworth.h"

#include "dsp/LRKVectorOps.h"

#include <algorithm>
#include <cmath>

namespace
{
// 1 / 0.15 s: a change of 1 in the mix takes 150 ms.
constexpr double mixPerSecond = 6.666666666666667;
} // namespace

LRKVSButterworth<double>::LRKVSButterworth(uint32_t channels, uint32_t blockSize, double sampleRateHz,
                                           LRKResetCallbackList& ownerCallbacks)
    : bankA(std::make_unique<LRKBiquadM<double>>(channels, 1, blockSize, sampleRateHz, true)),
      bankB(std::make_unique<LRKBiquadM<double>>(channels, 1, blockSize, sampleRateHz, true)), copy(blockSize),
      mix(std::make_unique<LRKEasingFloat<double>>())
{
    mix->init(blockSize, sampleRateHz);
    mix->setRange(1.0);
    mix->setIncrement(mixPerSecond / sampleRateHz);
    mix->setSkip();
    ownerCallbacks.push_back([this] {
        bankA->reset();
        bankB->reset();
    });
    ownerCallbacks.back()();
}

LRKVSButterworth<double>::~LRKVSButterworth() = default;

void LRKVSButterworth<double>::setCutoffAndSlope(double frequencyHz, double slope, double shape)
{
    slope = std::fmax(slope, 0.0);
    const uint32_t order = slope >= double(maximumOrder) ? maximumOrder - 1 : uint32_t(slope);
    const double fraction = std::min(slope - double(order), 1.0);
    double target;
    if (order % 2 == 1)
    {
        bankA->setParameters(frequencyHz, shape, 0.0, double(order + 1), filterType);
        bankB->setParameters(frequencyHz, shape, 0.0, double(order), filterType);
        target = fraction;
    }
    else
    {
        bankA->setParameters(frequencyHz, shape, 0.0, double(order), filterType);
        bankB->setParameters(frequencyHz, shape, 0.0, double(order + 1), filterType);
        target = 1.0 - fraction;
    }
    mix->setTarget(target);
}

void LRKVSButterworth<double>::processChannel(double* samples, uint32_t channel, uint32_t n)
{
    n = std::min(n, copy.count);
    if (n == 0 || channel >= bankA->getNumChannels())
        return;
    if (channel == 0)
        mix->computeBlock(n);
    LRKVectorOps::copy(samples, copy.data, n);
    LRKBiquad<double>::processPair(bankA->getChannel(channel), samples, bankB->getChannel(channel), copy.data, n);
    mix->mix(samples, copy.data, samples, n);
}

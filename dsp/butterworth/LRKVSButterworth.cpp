/*
 * Filters the same input through two banks of neighbouring orders and crossfades the results.
 * setCutoffAndSlope splits the slope into a whole order and a fraction, which give the banks their
 * designs and the mix its target. Each block then advances the mix once, leaves bank B's output in
 * copies and bank A's in the signal, and blends both into the signal. processChannel does this one
 * channel at a time, while process and processTogether gather the cascades in run. A block takes
 * one path or the other, because each advances the mix.
 */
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
      bankB(std::make_unique<LRKBiquadM<double>>(channels, 1, blockSize, sampleRateHz, true)),
      copies(channels, blockSize), mix(std::make_unique<LRKEasingFloat<double>>())
{
    mix->init(blockSize, sampleRateHz);
    mix->setRange(1.0);
    // The step is per sample: at 48000 Hz it is about 0.000139, so a full swing takes 7200
    // samples.
    mix->setIncrement(mixPerSecond / sampleRateHz);
    mix->setSkip();
    // The lambda holds this, and the destructor does not take it off the list, so the list may
    // only be run while this object lives. It resets the banks but not the mix.
    ownerCallbacks.push_back([this] {
        bankA->reset();
        bankB->reset();
    });
    ownerCallbacks.back()();
}

LRKVSButterworth<double>::~LRKVSButterworth() = default;

void LRKVSButterworth<double>::setCutoffAndSlope(double frequencyHz, double slope, double shape)
{
    // fmax returns the other operand for a NaN, so a NaN slope counts as 0 and the conversion to
    // uint32_t below stays defined.
    slope = std::fmax(slope, 0.0);
    // At the top the order stays one below the maximum and the fraction reaches 1: slope 2 gives
    // order 1, fraction 1, hence bank A alone at order 2.
    const uint32_t order = slope >= double(maximumOrder) ? maximumOrder - 1 : uint32_t(slope);
    const double fraction = std::min(slope - double(order), 1.0);
    double target;
    // The target is bank A's weight. Slope 1.3 gives A order 2 at 0.3 and B order 1 at 0.7; slope
    // 0.3 gives A order 0 at 0.7 and B order 1 at 0.3.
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
    // copies holds one block, so samples beyond its size are left unfiltered.
    n = std::min(n, copies.getNumFrames());
    if (n == 0 || channel >= bankA->getNumChannels())
        return;
    // The other channels reuse the weights computed for channel 0; advancing per channel would
    // speed up the fade and give each channel different weights.
    if (channel == 0)
        mix->computeBlock(n);
    double* copy = copies[channel];
    // Must come before the filtering, which overwrites samples with bank A's output.
    LRKVectorOps::copy(samples, copy, n);
    LRKBiquad<double>::processPair(bankA->getChannel(channel), samples, bankB->getChannel(channel), copy, n);
    mix->mix(samples, copy, samples, n);
}

void LRKVSButterworth<double>::process(LRKAudioBuffer<double>& x, uint32_t channels, uint32_t n)
{
    LRKVSButterworth* filters[1] = {this};
    LRKAudioBuffer<double>* buffers[1] = {&x};
    run(filters, buffers, 1, channels, n);
}

void LRKVSButterworth<double>::processTogether(LRKVSButterworth& f, LRKAudioBuffer<double>& x, LRKVSButterworth& g,
                                               LRKAudioBuffer<double>& y, uint32_t channels, uint32_t n)
{
    LRKVSButterworth* filters[2] = {&f, &g};
    LRKAudioBuffer<double>* buffers[2] = {&x, &y};
    run(filters, buffers, &f == &g ? 1 : 2, channels, n);
}

void LRKVSButterworth<double>::run(LRKVSButterworth* const* filters, LRKAudioBuffer<double>* const* buffers,
                                   uint32_t count, uint32_t channels, uint32_t n)
{
    uint32_t used[2] = {0, 0};
    count = std::min(count, 2u);
    for (uint32_t k = 0; k < count; ++k)
    {
        LRKVSButterworth& f = *filters[k];
        // Settles on the smallest capacity of all filters before any mix advances, so weights,
        // cascades and blend cover the same n.
        n = std::min(n, f.copies.getNumFrames());
        used[k] = std::min({channels, buffers[k]->getNumChannels(), f.bankA->getNumChannels()});
    }
    if (n == 0)
        return;
    // A filter without a usable channel keeps its mix where it is, as it would if processChannel
    // were never called.
    for (uint32_t k = 0; k < count; ++k)
        if (used[k] != 0)
            filters[k]->mix->computeBlock(n);

    // For every filter and channel, bank B from the signal into the copy, then bank A on the
    // signal in place (B reads each sample before A writes it).
    constexpr uint32_t most = 8;
    LRKBiquad<double>* cascades[most];
    const double* sources[most];
    double* blocks[most];
    uint32_t taken = 0;
    for (uint32_t c = 0; c < std::max(used[0], used[1]); ++c)
        for (uint32_t k = 0; k < count; ++k)
        {
            if (c >= used[k])
                continue;
            LRKVSButterworth& f = *filters[k];
            double* const signal = (*buffers[k])[c];
            cascades[taken] = &f.bankB->getChannel(c);
            sources[taken] = signal;
            blocks[taken++] = f.copies[c];
            cascades[taken] = &f.bankA->getChannel(c);
            sources[taken] = signal;
            blocks[taken++] = signal;
            // Entries are added in pairs and most is even, so a channel's B and A always share a
            // group. Two stereo filters fill exactly one group of 8.
            if (taken == most)
            {
                LRKBiquad<double>::processGroup(cascades, sources, blocks, taken, n);
                taken = 0;
            }
        }
    // Runs the incomplete last group; a single stereo filter has 4 entries and is processed only
    // here.
    if (taken != 0)
        LRKBiquad<double>::processGroup(cascades, sources, blocks, taken, n);

    // The blend has to wait until every group has run, since only then are both banks' outputs
    // complete.
    for (uint32_t k = 0; k < count; ++k)
        for (uint32_t c = 0; c < used[k]; ++c)
        {
            double* samples = (*buffers[k])[c];
            filters[k]->mix->mix(samples, filters[k]->copies[c], samples, n);
        }
}

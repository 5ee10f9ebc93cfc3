#include "dsp/crossfade/LRKBypassCrossfader.h"

#include <algorithm>

LRKBypassCrossfader::LRKBypassCrossfader(uint32_t channelCount, uint32_t blockSize, uint32_t latencySamples,
                                         std::optional<double> sampleRateHz)
    : channels(channelCount), latency(latencySamples), dry(channelCount, blockSize),
      crossfader(blockSize, sampleRateHz.value_or(44100.0))
{
    crossfader.setRampTime(50.0f);
    crossfader.reset(true);
    if (latency != 0)
    {
        alignmentDelay = std::make_unique<LRKDelay<float>>();
        alignmentDelay->setup(channels, blockSize, latency);
    }
}

void LRKBypassCrossfader::storeDry(const LRKAudioBuffer<float>& input, uint32_t n)
{
    crossfader.advance(n);
    if (!alignmentDelay)
    {
        // Without a delay the copy serves this block alone: only a switch or the off state reads it.
        if (crossfader.isSwitching() || !crossfader.getCurrent())
            dry.copyFrom(input, n);
    }
    else if (input.getNumChannels() == channels)
    {
        alignmentDelay->writeBuffer(input, n);
    }
    else
    {
        dry.copyFrom(input, n);
        alignmentDelay->writeBuffer(dry, n);
    }
}

void LRKBypassCrossfader::mixInto(LRKAudioBuffer<float>& output, uint32_t n, uint32_t latencySamples)
{
    const uint32_t aligned = std::min(latencySamples, latency);
    if (crossfader.isSwitching())
    {
        if (alignmentDelay)
            alignmentDelay->readAll(aligned, dry, n);
        // From the current state's signal to the next state's; a crossfade between equal states
        // (a toggle back within one block) leaves that state's signal as it is.
        const bool fromOn = crossfader.getCurrent();
        const bool toOn = crossfader.getNext();
        if (fromOn != toOn)
            crossfader.crossfadeBuffers(fromOn ? output : dry, toOn ? output : dry, output, n);
        else if (!toOn)
            output.copyFrom(dry, n);
    }
    else if (!crossfader.getCurrent())
    {
        if (alignmentDelay)
            alignmentDelay->readAll(aligned, output, n);
        else
            output.copyFrom(dry, n);
    }
}

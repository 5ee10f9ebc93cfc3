/*
 * Runs each block through three steps per channel: append the input behind the last tapCount
 * frames, filter from that history, then shift it left by the block length. The order matters,
 * since filtering reads the appended frames and the shift discards the oldest ones. Longer calls
 * repeat the cycle in pieces of at most blockSize frames, which is what the history has room for.
 */
#include "dsp/convolution/LRKFIRStage.h"

#include "dsp/fir/LRKFIRBlockSums.h"
#include "vector/LRKBackends.h"

#include <algorithm>
#include <cstring>

LRKFIRStage::LRKFIRStage(uint32_t numChannels, uint32_t maxBlockSize, uint32_t tapCount)
    : kernel(tapCount), channels(numChannels), blockSize(maxBlockSize), history(numChannels, maxBlockSize + tapCount),
      spare(tapCount + maxBlockSize), blockSums(LRKFIRBlockSums::fastFormsActive() ? 1 : 0)
{}

LRKFIRStage::~LRKFIRStage() = default;

void LRKFIRStage::clearHistory() { history.clear(history.getNumFrames()); }

void LRKFIRStage::appendToHistory(uint32_t channel, const float* samples, uint32_t n)
{
    if (n != 0)
        std::memmove(history.getChannel(channel) + kernel.getTapCount(), samples, std::size_t(n) * sizeof(float));
}

void LRKFIRStage::filterHistory(uint32_t channel, float* output, uint32_t n) const
{
    const uint32_t taps = kernel.getTapCount();
    const uint32_t length = kernel.getEffectiveLength();
    // Only a kernel without taps has length 0; its output is silence.
    if (length == 0)
    {
        vLRK::activeSIMD->zeroF32(output, n);
        return;
    }
    // out[k] = sum over m < length of h[m] x[k - m], with x[k] at history[taps + k]: a sliding dot
    // product that reads the taps backwards.
    const float* x = history.getChannel(channel) + taps - length + 1;
    // With 4 taps and length 2, x starts at history[3], so output[0] = h[1] * history[3] + h[0] *
    // history[4], the latter being the block's first sample.
    if (blockSums != 0)
        LRKFIRBlockSums::convolve(x, kernel.getTaps() + length - 1, -1, output, n, length);
    else
        vLRK::activeSIMD->convolveF32(x, 1, kernel.getTaps() + length - 1, -1, output, 1, n, length);
}

void LRKFIRStage::shiftHistory(uint32_t channel, uint32_t n)
{
    const uint32_t taps = kernel.getTapCount();
    // The ranges overlap when n < taps, hence memmove. With 4 taps and n = 2, frames 2 to 5 move
    // to 0 to 3.
    if (taps != 0 && n != 0)
        std::memmove(history.getChannel(channel), history.getChannel(channel) + n, std::size_t(taps) * sizeof(float));
}

void LRKFIRStage::processChannel(const float* input, float* output, uint32_t channel, uint32_t n)
{
    if (channel >= channels)
        return;
    for (uint32_t done = 0; done < n;)
    {
        const uint32_t count = std::min(blockSize, n - done);
        // A block size of 0 would otherwise loop forever.
        if (count == 0)
            return;
        appendToHistory(channel, input + done, count);
        filterHistory(channel, output + done, count);
        shiftHistory(channel, count);
        done += count;
    }
}

void LRKFIRStage::appendWithoutFiltering(uint32_t channel, const float* input, uint32_t n)
{
    if (channel >= channels)
        return;
    for (uint32_t done = 0; done < n;)
    {
        const uint32_t count = std::min(blockSize, n - done);
        if (count == 0)
            return;
        appendToHistory(channel, input + done, count);
        shiftHistory(channel, count);
        done += count;
    }
}

void LRKFIRStage::process(const LRKAudioBuffer<float>& input, LRKAudioBuffer<float>& output, uint32_t n)
{
    const uint32_t inChannels = input.getNumChannels();
    // Channels that are filtered: input channel c into output channel c.
    const uint32_t filtered = std::min({inChannels, output.getNumChannels(), channels});
    // History channels that receive input (all of them from a one-channel input).
    const uint32_t fed = inChannels == 1 ? channels : std::min(inChannels, channels);
    // Every history channel is fed before any output is written, so a shared buffer loses no
    // input. With two inputs, two history channels and one output, channel 1 is still appended and
    // shifted, which keeps its history current though it isn't filtered.
    for (uint32_t done = 0; done < n;)
    {
        const uint32_t count = std::min(blockSize, n - done);
        if (count == 0)
            return;
        for (uint32_t c = 0; c < fed; ++c)
            appendToHistory(c, input.getChannel(inChannels == 1 ? 0 : c) + done, count);

        for (uint32_t c = 0; c < filtered; ++c)
            filterHistory(c, output.getChannel(c) + done, count);

        for (uint32_t c = 0; c < fed; ++c)
            shiftHistory(c, count);
        done += count;
    }
}

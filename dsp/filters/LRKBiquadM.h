#pragma once

#include "dsp/LRKAudioBuffer.h"
#include "dsp/easing/LRKResetCallbackList.h"
#include "dsp/filters/LRKBiquad.h"

#include <cstdint>
#include <memory>
#include <vector>

// One LRKBiquad per channel, all running the sections designed for channel 0 (designed once,
// copied to the others). Construction allocates; the rest runs on the owner's audio thread.
template <typename T>
class LRKBiquadM
{
public:
    // One section per channel, no smoothing.
    LRKBiquadM(uint32_t channels, uint32_t blockSize, double sampleRateHz);
    LRKBiquadM(uint32_t channels, uint32_t capacity, uint32_t blockSize, double sampleRateHz, bool smoothing);
    ~LRKBiquadM();

    LRKBiquadM(const LRKBiquadM&) = delete;
    LRKBiquadM& operator=(const LRKBiquadM&) = delete;

    // Channel 0 designs; the others take its sections.
    void setParameters(double frequencyHz, double gainDb, double q, double order, int32_t type);
    // Butterworth high-pass designed at the sample rate rounded to single precision.
    void setFixedTypeParameters(double frequencyHz, double gainDb, double q, double order);
    // Channels 1 and up take channel 0's loaded sections.
    void copyChannelZeroToOthers();

    // Channel c filters buffer channel c in place (the channels both have).
    void processBuffer(LRKAudioBuffer<T>& buffer, uint32_t n);
    // destination.copyFrom(source, n), then processBuffer(destination, n); with source,
    // destination and bank all of one channel count the copy is folded into the filters' first
    // pass. source and destination are different buffers.
    void processBuffer(const LRKAudioBuffer<T>& source, LRKAudioBuffer<T>& destination, uint32_t n);
    // Coefficient crossfade time of every smoothing channel; 0 ms makes changes immediate.
    void setSmoothingTime(double timeMs);
    // The next coefficient change of every smoothing channel is taken without a crossfade.
    void markSmoothingDone();
    void reset();

    // Every channel a settled pass-through (LRKBiquad::isPassThrough).
    bool isPassThrough() const
    {
        for (uint32_t c = 0; c < channelCount; ++c)
            if (!channels[c]->isPassThrough())
                return false;
        return true;
    }
    uint32_t getNumChannels() const { return channelCount; }
    LRKBiquad<T>& getChannel(uint32_t c) { return *channels[c]; }
    const LRKBiquad<T>& getChannel(uint32_t c) const { return *channels[c]; }

private:
    void destroyChannels();

    std::vector<std::unique_ptr<LRKBiquad<T>>> channels;
    uint32_t channelCount = 0;
};

extern template class LRKBiquadM<float>;
extern template class LRKBiquadM<double>;

// Appends member bound to bank to the owner's list and runs it once (in practice the reset).
template <typename T>
void registerBiquadMCallback(LRKResetCallbackList& callbacks, void (LRKBiquadM<T>::*member)(), LRKBiquadM<T>& bank)
{
    callbacks.push_back([member, &bank] { (bank.*member)(); });
    callbacks.back()();
}

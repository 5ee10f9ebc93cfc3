#pragma once

#include "dsp/LRKAudioBuffer.h"
#include "dsp/delay/LRKMirroredRingBuffer.h"
#include "vector/LRKArray.h"

#include <cstdint>
#include <memory>

// Multichannel delay line on a keep-full mirrored ring: blocks are written in and read out at an
// integer delay, at per-channel delays or at per-sample modulated positions. With capacity
// maxDelay + extra, any delay up to extra is available for blocks of up to maxDelay frames.
//
// setup allocates; everything else runs on the audio thread without allocating. Until setup the
// delay holds nothing: writes are dropped and reads give silence.
template <typename T>
class LRKDelay
{
public:
    LRKDelay() = default;
    virtual ~LRKDelay();

    LRKDelay(const LRKDelay&) = delete;
    LRKDelay& operator=(const LRKDelay&) = delete;

    // Allocates a new ring of maxDelay + extra frames with the full mirror (the history is lost).
    // Returns true.
    bool setup(uint32_t channels, uint32_t maxDelay, uint32_t extra);
    bool isReady() const { return ready != 0; }

    // All zeros, full.
    virtual void reset();
    // The whole ring holds value.
    virtual void fill(T value);
    // n samples as channel 0 (every channel when the ring has several).
    virtual void writeChannels(const T* samples, uint32_t n);
    // n frames from the buffer's channels; a mono buffer feeds every channel, missing channels
    // are written as silence.
    virtual void writeBuffer(const LRKAudioBuffer<T>& buffer, uint32_t n);
    // The latest written block of channel 0 delayed by delay + latency offset frames.
    virtual void readFirstChannel(uint32_t delay, T* out, uint32_t n);
    virtual void readIntoView(uint32_t delay, LRKArray<T>& out, uint32_t n);
    // delays[c] for out channel c.
    virtual void readPerChannel(const uint32_t* delays, LRKAudioBuffer<T>& out, uint32_t n);
    virtual void readAll(uint32_t delay, LRKAudioBuffer<T>& out, uint32_t n);
    // out[i] = source[trunc(i - modulation[i] + position - latency offset)]; the positions must
    // lie inside the ring, which has the full mirror, n at most the maximum delay.
    virtual void readModulated(const T* source, T position, const T* modulation, T* out, uint32_t n);
    // out[i] = source[available - latency offset - delay + i], the start held inside the ring
    // (source as source(c) gives it; a partly mirrored ring is read on past its end).
    virtual void readBlock(const T* source, uint32_t available, uint32_t delay, T* out, uint32_t n);

    // What every read derives: channel c from the oldest frame on, and how far the latest write
    // lies from it (capacity when they coincide).
    const T* source(uint32_t channel) const;
    uint32_t available() const;

    const LRKMirroredRingBuffer<T>* getRing() const { return ring.get(); }
    uint32_t getLatencyOffset() const { return latencyOffset; }

protected:
    // The ring with only its first mirroredFrames frames mirrored.
    void setupRing(uint32_t channels, uint32_t maxDelay, uint32_t extra, uint32_t mirroredFrames);

    uint32_t latencyOffset = 0;
    std::unique_ptr<LRKMirroredRingBuffer<T>> ring;
    LRKArray<T> work;
    uint8_t ready = 0;
};

extern template class LRKDelay<float>;
extern template class LRKDelay<double>;

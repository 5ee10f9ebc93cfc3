#pragma once

#include "dsp/LRKAudioBuffer.h"
#include "dsp/crossfade/LRKCrossfaded.h"
#include "dsp/delay/LRKDelay.h"

#include <cstdint>
#include <memory>
#include <optional>

// The on/off crossfade around a processor: keeps a copy of each block's input (delayed by the
// processor's latency when one is given, so that dry and processed signals line up) and mixes it
// in while switching off, or replaces the output with it while off.
//
// Construction allocates; setOn, storeDry and mixInto run on the audio thread.
class LRKBypassCrossfader
{
public:
    // latency: the largest latency that mixInto will be asked to align (0: no delay line).
    // Without a sample rate 44100 Hz is assumed. The first switch completes at once.
    LRKBypassCrossfader(uint32_t channels, uint32_t blockSize, uint32_t latency,
                        std::optional<double> sampleRateHz = std::nullopt);

    LRKBypassCrossfader(const LRKBypassCrossfader&) = delete;
    LRKBypassCrossfader& operator=(const LRKBypassCrossfader&) = delete;

    void setOn(bool on) { crossfader.request(on); }

    // Before processing: advances the crossfade by n samples and keeps the input (a mono input is
    // spread to every channel) where mixInto may read it: always with a delay line, else while
    // switching or off.
    void storeDry(const LRKAudioBuffer<float>& input, uint32_t n);

    // After processing: mixes the dry signal, delayed by latencySamples, into the output. The
    // latency is held to the one given at construction.
    void mixInto(LRKAudioBuffer<float>& output, uint32_t n, uint32_t latencySamples);

    // The next switch is taken at once; the alignment delay is cleared.
    void skipNextRamp() { crossfader.getRamp().setSkip(); }
    void resetDelay()
    {
        if (alignmentDelay)
            alignmentDelay->reset();
    }

    bool isOn() const { return crossfader.getCurrent(); }
    bool isSwitching() const { return crossfader.isSwitching(); }
    uint32_t getLatency() const { return latency; }
    bool hasAlignmentDelay() const { return alignmentDelay != nullptr; }
    LRKCrossfaded<float, bool>& getCrossfader() { return crossfader; }
    const LRKAudioBuffer<float>& getDryBuffer() const { return dry; }

private:
    uint32_t channels;
    uint32_t latency;
    LRKAudioBuffer<float> dry;
    LRKCrossfaded<float, bool> crossfader;
    std::unique_ptr<LRKDelay<float>> alignmentDelay;
};

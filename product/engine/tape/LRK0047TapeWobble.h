#pragma once

#include "dsp/LRKAudioBuffer.h"
#include "dsp/easing/LRKResetCallbackList.h"
#include "dsp/filters/LRKBiquadM.h"
#include "dsp/random/LRKRandomTable.h"
#include "product/engine/tape/LRK0047TapeProcessorLanes.h"

#include <cstdint>
#include <vector>

// Wow and flutter: per channel a bounded random walk, shaped by a resonant low-pass at the
// wobble rate (0.55..13.7 Hz) and clipped, in samples of read-position offset. In mono mode
// every channel carries channel 0's wobble. Construction allocates; the rest runs on the audio
// thread at the core rate.
class LRK0047TapeWobble
{
public:
    LRK0047TapeWobble(uint32_t channels, uint32_t subBlock, double rateHz);

    LRK0047TapeWobble(const LRK0047TapeWobble&) = delete;
    LRK0047TapeWobble& operator=(const LRK0047TapeWobble&) = delete;

    // Depth in samples: clamp(tape amount, 0, 1) x getBaseDepth().
    void setAmountInSamples(float amountSamples) { amount = amountSamples; }
    // Rate control 0..1 (TapeWobble x 0.005), 0.55 Hz to 13.7 Hz.
    void setRateControl(float control) { rateControl = control; }
    void setMono(bool mono) { monoFlag = mono ? 1 : 0; }
    // Applies amount and rate: walk bounds, step size, shaping filter.
    void update();
    // Random table reseeded, walk states and output zeroed.
    void reseed(uint32_t seedValue);
    // One block of modulation per channel (n at most the sub-block). A walk bounded to 0 whose
    // states and shaping filter are all at 0 gives exact zeros: the block is then skipped (the
    // random table pauses; a wobble that comes back starts its walk from 0 through the silent
    // filter, so it rises without a click).
    void process(uint32_t n);
    // The last block was skipped as exact silence.
    bool isSettledSilent() const { return settledSilent != 0; }
    const double* channel(uint32_t c) const { return output[c]; }

    // Hz, from the rate control.
    static float rateHzFor(float w);
    float getBaseDepth() const { return baseDepth; }
    float getAmountInSamples() const { return amount; }
    float getRateControl() const { return rateControl; }
    bool isMono() const { return monoFlag != 0; }
    uint32_t getSeed() const { return seed; }
    float getClipSamples() const { return clip; }
    double getUpperBound() const { return upper; }

private:
    uint32_t channelCount;
    float baseDepth;
    float clip;
    float rateControl = 0.0f;
    float amount = 0.0f;
    uint8_t monoFlag = 0;
    uint32_t seed = 0;
    LRKAudioBuffer<double> output;
    LRKBiquadM<double> shaping;
    double lower = 0.0;
    double upper = 0.0;
    std::vector<double> states;
    LRKRandomTable table;
    double stepSize = 0.0;
    uint8_t silent = 1;
    uint8_t settledSilent = 0;
    const LRK0047TapeProcessorLanes::Paths& lanes;
};

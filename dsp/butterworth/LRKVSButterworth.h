#pragma once

#include "dsp/LRKAudioBuffer.h"
#include "dsp/easing/LRKEasingFloat.h"
#include "dsp/easing/LRKResetCallbackList.h"
#include "dsp/filters/LRKBiquadM.h"

#include <cstdint>
#include <memory>

template <typename T>
class LRKVSButterworth;

// Butterworth high-pass with a continuous slope between 0 (pass-through) and 2 (second order):
// two banks of neighbouring orders run on every channel and their outputs are mixed by the
// slope's fractional part (150 ms per unit of fraction). The banks swap roles with the parity of
// the order, so the bank whose order changes at an integer slope is the one whose weight is 0
// there, and the output stays continuous in the slope.
//
// Construction allocates; setCutoffAndSlope and processChannel run on the audio thread. Neither
// copied nor moved: the reset callback it registers with its owner points at it.
template <>
class LRKVSButterworth<double>
{
public:
    // Appends to the owner's list a callback that resets both banks, and runs it once.
    LRKVSButterworth(uint32_t channels, uint32_t blockSize, double sampleRateHz, LRKResetCallbackList& ownerCallbacks);
    ~LRKVSButterworth();

    LRKVSButterworth(const LRKVSButterworth&) = delete;
    LRKVSButterworth& operator=(const LRKVSButterworth&) = delete;

    // shape goes to the design's gain position (0: plain Butterworth). Slopes below 0 count as 0.
    void setCutoffAndSlope(double frequencyHz, double slope, double shape);
    // In place; channel 0 first in every block (it advances the mix). n at most the block size.
    void processChannel(double* samples, uint32_t channel, uint32_t n);
    // Channels 0..channels-1 of x in place, as processChannel on each, the banks' cascades of all
    // channels in one pass where they allow it (bit-identical either way).
    void process(LRKAudioBuffer<double>& x, uint32_t channels, uint32_t n);
    // f.process(x, channels, n) and g.process(y, channels, n), the cascades of both in one pass.
    static void processTogether(LRKVSButterworth& f, LRKAudioBuffer<double>& x, LRKVSButterworth& g,
                                LRKAudioBuffer<double>& y, uint32_t channels, uint32_t n);

    LRKBiquadM<double>& getBankA() { return *bankA; }
    LRKBiquadM<double>& getBankB() { return *bankB; }
    const LRKEasingFloat<double>& getMixSmoother() const { return *mix; }

private:
    // filters[k]->process(*buffers[k], channels, n) for k < count.
    static void run(LRKVSButterworth* const* filters, LRKAudioBuffer<double>* const* buffers, uint32_t count,
                    uint32_t channels, uint32_t n);

    std::unique_ptr<LRKBiquadM<double>> bankA;
    std::unique_ptr<LRKBiquadM<double>> bankB;
    LRKAudioBuffer<double> copies; // bank B's output per channel
    std::unique_ptr<LRKEasingFloat<double>> mix;
    uint32_t maximumOrder = 2;
    int32_t filterType = LRKFilterType::butterworthHighPass;
};

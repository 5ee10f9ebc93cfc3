#pragma once

#include "dsp/LRKAudioBuffer.h"
#include "dsp/easing/LRKResetCallbackList.h"
#include "dsp/engine/LRKDSPParameterState.h"

#include <cstdint>
#include <vector>

// Stand-in for the convolution spring in front of the delay lines, with the interface the engine
// drives: nothing is loaded, its wet and add-dry shares stay 0, and the delay input and the dry
// path pass unchanged.
class LRK0047SpringPassThrough
{
public:
    LRK0047SpringPassThrough(uint32_t maximumBlock, double rateHz, LRKResetCallbackList& callbacks)
    {
        (void) maximumBlock, (void) rateHz, (void) callbacks;
    }

    bool isLoaderPending() const { return loaderPending != 0; }
    // Waits for the loader; clears the pending flag.
    void joinLoader() { loaderPending = 0; }

    // Engine intake, audio thread.
    void updateParameters(const std::vector<LRKDSPParameterState>& states) { (void) states; }
    // delayInput: the two delay buses; dry: the dry copy (for add-dry). Audio thread.
    void process(LRKAudioBuffer<float>& delayInput, LRKAudioBuffer<float>& dry, uint32_t n)
    {
        (void) delayInput, (void) dry, (void) n;
    }

private:
    uint8_t loaderPending = 0;
};

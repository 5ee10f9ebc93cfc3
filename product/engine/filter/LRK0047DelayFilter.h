#pragma once

#include "dsp/LRKAudioBuffer.h"
#include "dsp/easing/LRKEasingFloat.h"
#include "dsp/easing/LRKResetCallbackList.h"
#include "dsp/engine/LRKDSPParameterState.h"
#include "dsp/filters/LRKBiquadS.h"
#include "product/engine/filter/LRK0047GainCompensation.h"

#include <cstdint>
#include <map>

// Band of the repeats: a second-order high-pass and low-pass around a centre frequency, the
// width set by an amount, followed by a gain compensation that keeps the band as loud as its
// input (within +-12 dB; 10 s time constant for small differences, 50 ms from 6 dB on).
// Switching the band or either cut in or out crossfades over 100 ms; after 100 ms off and at
// rest the band is bypassed and its states cleared.
//
// Construction allocates; everything else runs on the audio thread at the core rate.
class LRK0047DelayFilter
{
public:
    LRK0047DelayFilter(uint32_t channels, uint32_t blockSize, double sampleRateHz, LRKResetCallbackList& callbacks);

    LRK0047DelayFilter(const LRK0047DelayFilter&) = delete;
    LRK0047DelayFilter& operator=(const LRK0047DelayFilter&) = delete;

    struct Cuts
    {
        double lowCutHz;
        double highCutHz;
    };
    // The cut frequencies for the on switch, amount (0..100 %) and centre (Hz).
    static Cuts computeCuts(float onOff, float amountPercent, float frequencyHz);

    // Call when any of the three parameters changed.
    void setParameters(float onOff, float amountPercent, float frequencyHz);
    // In place on the buffer's channels; n at most the block size.
    void process(LRKAudioBuffer<double>& x, uint32_t n);
    // As above, first taking FilterOnOff, FilterAmount and FilterFreq from the core's parameter
    // map (by parameter id) when any of them changed.
    void process(LRKAudioBuffer<double>& x, uint32_t n, const std::map<uint32_t, LRKDSPParameterState>& parameters);
    // Filters, detectors, compensation gain, settle time and active flag cleared.
    void reset();
    // The next blocks of silence would change nothing but the compensation's drift back to 0 dB
    // (switches at rest, both levels at their floor), which advanceOverSilence carries on while
    // the engine rests.
    bool canRest() const;
    void advanceOverSilence(uint32_t n);

    Cuts getCuts() const { return cuts; }
    double getGainStateDb() const { return compensation.getStateDb(); }
    LRK0047GainCompensation& getCompensation() { return compensation; }
    bool isActive() const { return active != 0; }
    double getSettleTimeMs() const { return settleTimeMs; }

private:
    void runChain(LRKAudioBuffer<double>& y, uint32_t n);
    void runSwitchedFilter(LRKBiquadS<double>& filter, const LRKEasingFloat<double>& on, LRKAudioBuffer<double>& y,
                           uint32_t n);
    void clearStates();

    uint32_t channelCount;
    double sampleRate;
    LRKBiquadS<double> lowPass;
    LRKBiquadS<double> highPass;
    LRKAudioBuffer<double> scratch;
    LRKAudioBuffer<double> switched;
    LRKEasingFloat<double> highPassOn;
    LRKEasingFloat<double> lowPassOn;
    LRKEasingFloat<double> filterOn;
    double settleTimeMs = 0.0;
    uint8_t active = 0;
    LRK0047GainCompensation compensation;
    Cuts cuts{20.0, 20000.0};
};

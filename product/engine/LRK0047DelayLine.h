#pragma once

#include "dsp/LRKAudioBuffer.h"
#include "dsp/crossfade/LRKCrossfaded.h"
#include "dsp/easing/LRKEasingFloat.h"
#include "dsp/easing/LRKResetCallbackList.h"
#include "dsp/engine/LRKDSPParameterState.h"
#include "dsp/interpolation/LRKInterpolatedDelay.h"

#include <cstdint>

// One of the two interpolated buffers of a delay line. Both buffers of a line receive the same
// number of frames every sub-block, so their rings always stand at the same positions and one can
// take over the other's contents by a plain copy.
class LRK0047LineBuffer : public LRKInterpolatedDelay<double>
{
public:
    // Contents of other's ring (the positions are already equal).
    void copyContentsFrom(const LRK0047LineBuffer& other);
};

// One delay line of the core. Writes its input into the active buffer and the plain gated input
// into the other, reads the output at the smoothed delay time plus the wobble, and changes time
// by gliding (relative or absolute law) or, with glide off, by an equal-power crossfade between
// the old and the new read position. A buffer switch (feedback kill, reseed) crossfades to the
// other buffer, which holds the recent input but none of the repeats; a kill fades the output
// out, clears both buffers and fades the input back in.
//
// Construction allocates; everything else runs on the audio thread without allocating.
class LRK0047DelayLine
{
public:
    // Rates in Hz; minimum and maximum delay in samples at the line rate; subBlock at the line
    // rate; engineBlock the engine's maximum block (the host-rate smoothers' block).
    LRK0047DelayLine(uint32_t minimumDelay, uint32_t maximumDelay, uint32_t subBlock, uint32_t engineBlock,
                     double lineRateHz, uint32_t factor, LRKResetCallbackList& callbacks, uint32_t pathLatency);

    LRK0047DelayLine(const LRK0047DelayLine&) = delete;
    LRK0047DelayLine& operator=(const LRK0047DelayLine&) = delete;

    // Target delay in samples at the line rate, counted from the line's input to the listener.
    void setDelayTime(float samples);
    // Glide reference values of the delay-time computation.
    void setGlideReference(float shortestDivisionMs, float beatMs, float glideDistanceSamples);

    // g := x times the on/off gain; g goes into the buffer that does not take the line input
    // (written by the next process, with the line input).
    void writeGatedInput(const double* x, double* g, uint32_t n);
    // The same from single-precision input, g kept by the line: getGatedStaging().
    void writeGatedInput(const float* x, uint32_t n);
    // The last gated input: sub-block size, unchanged until the next process.
    const double* getGatedStaging() const { return gatedStaging[0]; }
    // x: the line input, replaced by the line output; wobble in samples, null for none.
    void process(double* x, const double* wobble, uint32_t n);
    // a.process(xa, wobbleA, n) and b.process(xb, wobbleB, n) (a and b different), the four
    // buffer writes in one pass of their pre-filters; bit-identical to the two calls.
    static void processPair(LRK0047DelayLine& a, double* xa, const double* wobbleA, LRK0047DelayLine& b, double* xb,
                            const double* wobbleB, uint32_t n);

    // Requests the crossfade to the other buffer (feedback kill, reseed).
    void requestBufferSwitch();
    // Output fades out over 75 ms, then both buffers are cleared.
    void startKill();
    void setKillGainTarget(double target) { killGain.setTarget(target); }
    void resetBuffers();

    void setGlideOn(bool on) { glideSwitch.setTarget(on ? 1.0 : 0.0); }
    void setRelativeGlide(bool relative) { relativeGlide = relative ? 1 : 0; }
    void setGlideTimeMs(float ms) { glideTimeMs = ms; }
    void setOn(float on);

    LRKEasingFloat<double>& getFeedbackAmount() { return feedbackAmount; }
    LRKEasingFloat<double>& getHoldInputGain() { return holdInputGain; }
    LRKEasingFloat<float>& getInputModeSmoother() { return inputMode; }
    LRKEasingFloat<float>& getOutputGainSmoother() { return outputGain; }

    bool wasCleared() const { return cleared != 0; }
    bool isKillPending() const { return killPending != 0; }
    double getLineRate() const { return lineRate; }
    // Samples the line takes off its set time: history, sub-block and path latency, and the
    // pre-filter's phase delay at twice the host rate.
    double getFixedOffset() const { return double(fixedOffset) + preFilterDelay; }
    // The set delay (samples) before the latency offset is subtracted.
    float getSetDelaySamples() const { return timeState.value + fixedOffset; }
    // The delay the read position currently follows (gliding or set), before the offset.
    float getCurrentDelaySamples() const;
    float getShortestDivisionMs() const { return shortestDivisionMs; }
    float getBeatMs() const { return beatMs; }
    uint32_t getWriteIndex() const { return writeIndex; }
    bool isSwitchingBuffers() const { return bufferFade.isSwitching(); }

private:
    // process in three steps: the smoothers, the writes it owes (up to two, returned in lines and
    // samples), the reads and the kill.
    void beginBlock(uint32_t n);
    uint32_t takeWrites(const double* x, uint32_t n, LRKInterpolatedDelay<double>** lines, const double** samples);
    void finishBlock(double* x, const double* wobble, uint32_t n);
    void updateDelayTime();
    // Where the block's reads lie: at[k] for every sample, the sums of delays (at[k] when null) and
    // the wobble, or the positions' arrays.
    struct Reads
    {
        enum Kind : uint8_t
        {
            steady,
            wobbled,
            arrays
        };
        Kind kind = arrays;
        double at[2] = {};
        const double* delays = nullptr;
        const double* wobble = nullptr;
    };
    // One read of `buffer` into out, crossfading times while requested (reads 0 and 1).
    void readBuffer(LRK0047LineBuffer& buffer, double* out, uint32_t n, bool crossfadeTimes, const Reads& reads);

    float lineRate;
    float fixedOffset = 0.0f;    // whole samples
    double preFilterDelay = 0.0; // samples, negative: the pre-filter leads
    float glideDistance;
    float shortestDivisionMs = 0.0f;
    float beatMs = 0.0f;
    uint8_t relativeGlide = 1;
    uint8_t cleared = 0;
    uint8_t killPending = 0;
    uint32_t writeIndex = 0;
    float glideTimeMs = 1000.0f;
    float onValue = 1.0f;
    LRKDSPParameterState timeState;

    LRKAudioBuffer<double> outputScratch;
    LRKAudioBuffer<double> gatedStaging; // writeGatedInput's frames, written by process
    uint32_t gatedFrames = 0;
    LRKAudioBuffer<double> positions;

    LRKEasingFloat<float> inputMode;
    LRKEasingFloat<float> outputGain;
    LRKEasingFloat<double> onOffGain;
    LRKEasingFloat<double> holdInputGain;
    LRKEasingFloat<double> killGain;
    LRKEasingFloat<double> feedbackAmount;
    LRKEasingFloat<double> delayTime;
    LRKEasingFloat<double> glideSwitch;
    LRKCrossfaded<double, double> timeFade;
    LRKCrossfaded<double, int> bufferFade;
    LRK0047LineBuffer buffers[2];
};

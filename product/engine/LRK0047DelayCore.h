#pragma once

#include "dsp/LRKAudioBuffer.h"
#include "dsp/easing/LRKEasingFloat.h"
#include "dsp/easing/LRKResetCallbackList.h"
#include "dsp/engine/LRKDSPParameterState.h"
#include "dsp/oversampling/LRKOversampler.h"
#include "product/engine/LRK0047DelayLine.h"
#include "product/engine/LRK0047SoftLimiter.h"
#include "product/engine/filter/LRK0047DelayFilter.h"
#include "product/engine/tape/LRK0047TapeProcessor.h"
#include "product/engine/tape/LRK0047TapeWobble.h"

#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <vector>

// The part of the engine that runs in short sub-blocks at the core rate: the two delay lines, the
// feedback network (gains, straight or crossed routing, soft limiter), the tape stages and the
// filter, and in HQ mode the converters to and from twice the engine rate. Each sub-block's input
// reaches the lines one sub-block late and each repeat returns through a ring one sub-block plus
// the path latency long; the lines subtract these so that every echo sits at the set time.
//
// Construction allocates (and may run on a work thread); process, reset and the parameter
// updates run on the audio thread without allocating.
class LRK0047DelayCore
{
public:
    using TapeProcessor = LRK0047TapeProcessor;
    using TapeWobble = LRK0047TapeWobble;

    // Throws std::runtime_error "Delay frames too small" when 3.125 ms at the core rate minus
    // the latencies leaves no positive multiple of 16 frames.
    LRK0047DelayCore(const std::vector<LRKDSPParameterState>& states, uint32_t engineMaximumBlock, double engineRateHz,
                     uint32_t channels, LRKResetCallbackList& callbacks, bool hq, uint32_t placerLatency);

    LRK0047DelayCore(const LRK0047DelayCore&) = delete;
    LRK0047DelayCore& operator=(const LRK0047DelayCore&) = delete;

    // n <= getEngineSubBlock() engine-rate frames of the two buses (channel 0 bus A, 1 bus B) are
    // replaced by the outputs of lines A and B.
    void process(float* const* buses, uint32_t n);

    // Copies the core's own parameters (kills, filter) from the engine states.
    void updateParameters(const std::vector<LRKDSPParameterState>& states);
    // The feedback law (amount, hold, decay equalisation) and the kill requests; timesChanged
    // when the delay times were recomputed in this block.
    void updateFeedback(const std::vector<LRKDSPParameterState>& states, bool timesChanged);

    void setPingPong(bool crossed) { pingPong.setTarget(crossed ? 1.0 : 0.0); }
    // Playback start: both lines switch to their other buffer as a KillFeedback rise makes them,
    // which clears the repeats; the feedback is back within restartFadeMs of the switch's end
    // instead of the kill's 500 ms, so that what arrives after the start repeats at full level.
    void requestRestartSwitch();
    static constexpr double restartFadeMs = 10.0;
    // Reseed: the tape noise is reseeded at the next sub-block.
    void requestTapeNoiseReseed() { reseedTapeNoise = 1; }
    // Rings, limiter and filter states, tape and both lines' buffers.
    void reset();

    LRK0047DelayLine& lineA() { return *lines[0]; }
    LRK0047DelayLine& lineB() { return *lines[1]; }
    TapeProcessor& getTape() { return tape; }
    TapeWobble& getWobble() { return wobble; }
    const LRK0047SoftLimiter& getLimiter() const { return limiter; }
    LRK0047DelayFilter& getFilter() { return *filter; }

    bool isHQ() const { return hq != 0; }
    uint32_t getFactor() const { return factor; }
    double getCoreRate() const { return coreRate; }
    uint32_t getMaximumSubBlock() const { return maximumSubBlock; }
    uint32_t getSubBlock() const { return subBlock; }
    uint32_t getEngineSubBlock() const { return subBlock / factor; }
    uint32_t getPathLatency() const { return pathLatency; }
    uint32_t getFeedbackLatency() const { return feedbackLatency; }
    uint32_t getOversamplerLatency() const { return oversampler ? oversampler->getLatency() : 0u; }
    // HQ blocks whose converters gave a frame count other than asked (padded or trimmed).
    uint32_t getFrameMismatchCount() const { return frameMismatches; }

private:
    // A fixed delay for runs of at most maximumRun frames, each channel one linear array: the run
    // due now and the place of the new one are contiguous, read and written in place; the history
    // moves back to the array's start once every few runs (instead of a ring's mirror copy of
    // every run).
    template <typename T>
    class SlidingDelay
    {
    public:
        SlidingDelay() = default;
        SlidingDelay(uint32_t channels, uint32_t delayFrames, uint32_t maximumRun)
            : store(channels, delayFrames + slackRuns * maximumRun), delay(delayFrames), run(maximumRun)
        {}
        // The oldest n frames (n <= the delay): the input of delay frames ago.
        T* due(uint32_t c) { return store[c] + start; }
        // Where the next n frames go (n <= maximumRun); advance(n) then moves on by them.
        T* next(uint32_t c) { return store[c] + start + delay; }
        uint32_t getMaximumRun() const { return run; }
        void advance(uint32_t n)
        {
            start += n;
            if (start + delay + run <= store.getNumFrames())
                return;
            for (uint32_t c = 0; c < store.getNumChannels(); ++c)
                std::memmove(store[c], store[c] + start, std::size_t(delay) * sizeof(T));
            start = 0;
        }
        // delay frames of silence.
        void reset()
        {
            start = 0;
            store.clear(delay);
        }
        // As reset, the next run's first n frames kept (at the new next()).
        void resetKeepingNext(uint32_t n)
        {
            for (uint32_t c = 0; c < store.getNumChannels(); ++c)
                std::memmove(store[c] + delay, store[c] + start + delay, std::size_t(n) * sizeof(T));
            reset();
        }

    private:
        static constexpr uint32_t slackRuns = 4;
        LRKAudioBuffer<T> store;
        uint32_t delay = 0;
        uint32_t run = 0;
        uint32_t start = 0;
    };

    // The lines' outputs, routed and scaled, into the feedback delay.
    void routeFeedback(uint32_t d);
    // lineInput at the lines' own buffer, or in the feedback delay's next run.
    void pointLineInput(uint32_t d);
    static constexpr uint8_t straightRun = 1;
    static constexpr uint8_t crossedRun = 2;

    uint32_t channels;
    uint8_t hq;
    uint32_t factor;
    double coreRate;
    uint32_t maximumSubBlock;
    TapeProcessor tape;
    uint8_t reseedTapeNoise = 0;
    // The next clear of the lines comes from a restart alone, or from a kill.
    uint8_t restartClearPending = 0;
    uint8_t killClearPending = 0;
    std::unique_ptr<LRKOversampler> oversampler;
    uint32_t pathLatency = 0;
    uint32_t feedbackLatency = 0;
    uint32_t subBlock = 0;
    LRKEasingFloat<double> feedbackGain;
    LRKEasingFloat<double> pingPong;
    std::unique_ptr<LRK0047DelayLine> lines[2];
    LRKAudioBuffer<float> hqInput;      // core-rate signal on its way down
    LRKAudioBuffer<float> hqBuses;      // views: the buses as the up converter's source,
    LRKAudioBuffer<float> hqDelayInput; // the input delay's next run as its destination
    LRKAudioBuffer<float> hqOutput;     // engine-rate output of the down converter
    LRKAudioBuffer<double> lineStorage;
    // A view: the lines' outputs through tape and filter, in lineStorage or in the feedback delay.
    LRKAudioBuffer<double> lineInput;
    // 0, straightRun or crossedRun: where lineInput points in this sub-block.
    uint8_t linesInDelay = 0;
    // The input one sub-block late; the repeats one sub-block plus the feedback latency late.
    SlidingDelay<float> inputDelay;
    SlidingDelay<double> feedbackDelay;
    std::unique_ptr<LRK0047DelayFilter> filter;
    LRK0047SoftLimiter limiter;
    TapeWobble wobble;
    std::map<uint32_t, LRKDSPParameterState> parameters;
    // A copy holds a raised flag: the next block's end lowers them.
    uint8_t parametersRaised = 1;
    uint32_t frameMismatches = 0;
};

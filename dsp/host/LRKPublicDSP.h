#pragma once

#include "dsp/LRKAudioBuffer.h"
#include "dsp/crossfade/LRKBypassCrossfader.h"
#include "dsp/easing/LRKEasingFloat.h"
#include "dsp/engine/LRKAbstractDSP.h"
#include "dsp/engine/LRKDSPParameterState.h"
#include "dsp/resampling/LRKSRC.h"
#include "dsp/threads/LRKSingleFunctionWorkThread.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>

// The one DSP object the processor talks to. Owns the engine, runs it once per sub-block inside
// a denormal guard, puts the bypass crossfade around it and replaces it by a newly built one when
// the HQ parameter changes: the output fades to silence, the engine is swapped at the first
// sub-block whose fade gain is exactly 0, and the output fades back in. Only the engine of the
// mode in use exists, apart from the switch itself. Once audio runs, engines are built and
// released on the host's work slot (served by the process's one shared worker thread, in turn
// with the other instances' jobs), never on the audio thread.
//
// In real time the audio thread never waits: it hands the work slot a job only when the slot is
// idle (without a lock), and a switch or a release that finds it busy is taken up by a later
// sub-block. Offline (the host renders faster than real time) a block that starts a switch waits
// for the new engine to be built, and one that hands over the old engine waits for its release,
// so the render does not depend on how fast the work thread is: the swap then follows the fade
// sample for sample.
//
// Threads: construction, reset, setChannelTypes, setNoReseedOnPlay and destruction run on the
// message (or preparing) thread while no audio is processed; beginHostBlock, process and
// setParameter on the audio thread; the change flags are read on the message thread.
class LRKPublicDSP
{
public:
    // Builds an engine for (block size, sample rate Hz, input, output, auxiliary channels,
    // oversampling divisor; 0 runs at the given rate). Called on the constructing thread and on
    // the work thread; it may allocate and may throw only when called on the constructing thread.
    using EngineFactory =
        std::function<std::shared_ptr<LRKAbstractDSP>(uint32_t, double, uint32_t, uint32_t, uint32_t, uint32_t)>;

    static constexpr uint32_t bypassParameter = 0;
    static constexpr uint32_t inputModeAParameter = 33;
    static constexpr uint32_t inputModeBParameter = 34;
    static constexpr uint32_t hqParameter = 48;

    // Allocates and builds both engines. Throws std::runtime_error "LRKVec: ipp init error" or
    // "LRKVec: ipp version mismatch" (the platform layer must report 2021.7); exceptions of the
    // converters and of the factory pass through.
    LRKPublicDSP(uint32_t blockSize, double sampleRateHz, uint32_t inputChannels, uint32_t outputChannels,
                 bool hqRequested, EngineFactory engineFactory);
    // Withdraws the work slot first (a running job finishes, one not started is dropped), then
    // releases everything.
    ~LRKPublicDSP();

    LRKPublicDSP(const LRKPublicDSP&) = delete;
    LRKPublicDSP& operator=(const LRKPublicDSP&) = delete;

    // The processor writes each sub-block's input here (block size frames).
    LRKAudioBuffer<float>& getInputBuffer() { return hostInput; }
    // Has no storage of its own: before each process the processor aims its channel pointers at
    // the output arrays (setChannelPointers), and process writes there.
    LRKAudioBuffer<float>& getOutputBuffer() { return hostOutput; }

    // Audio thread, at the start of every host block, before the block's parameter values:
    // whether the host renders offline, and the hand-overs that earlier blocks left for later.
    void beginHostBlock(bool offline);

    // Audio thread. One sub-block of n <= block size frames from the input to the output buffer.
    void process(uint32_t n);

    // Audio thread. Forwards a plain value to the active engine; index 48 drives the HQ switch.
    void setParameter(uint32_t index, float value)
    {
        // Hosts resend every value each block: an unchanged plain one returns here.
        if (index != inputModeAParameter && index != inputModeBParameter && index != hqParameter &&
            activeEngine->holdsParameterValue(index, value))
            return;
        storeParameter(index, value);
    }

    // Message thread, no audio running. Waits for the work thread, completes a prepared switch
    // at once, clears the converters, the bypass ramp and the engine.
    void reset();

    void setNoReseedOnPlay(bool flag);
    void setChannelTypes(const LRKChannelTypeList& types);

    // The active engine; the processor calls its transport setters and reads its format.
    const std::shared_ptr<LRKAbstractDSP>& getActiveDSP() const { return activeEngine; }

    // Any thread. The latency to report: the upcoming engine's once it is ready to be swapped in.
    int32_t getLatencySamples() const;

    // Message thread. True once after each engine swap (set where the swap happens, possibly on
    // the audio thread): the processor then tells the host about the latency and re-reads the
    // audio settings from the message thread.
    bool takeLatencyChanged() { return latencyChangedFlag.exchange(false, std::memory_order_acq_rel); }
    bool takeDspChanged() { return dspChangedFlag.exchange(false, std::memory_order_acq_rel); }
    // Engine swaps so far.
    uint32_t getSwapCount() const { return swapCount.load(std::memory_order_acquire); }

    // The host's playing state, kept here across blocks by the processor.
    LRKPlayingState& getHostPlaying() { return hostPlaying; }

    uint32_t getBlockSize() const { return blockSize; }
    double getSampleRate() const { return sampleRate; }
    uint32_t getNumInputChannels() const { return inputChannels; }
    uint32_t getNumOutputChannels() const { return outputChannels; }
    uint32_t getFactor() const { return factor; }
    bool isProcessingStarted() const { return processingStarted != 0; }
    bool isOffline() const { return offline; }
    bool isSwitchPending() const { return switchPending.load(std::memory_order_acquire) != 0; }
    bool isUpcomingReady() const { return upcomingReady.load(std::memory_order_acquire) != 0; }
    bool isActiveHQ() const { return activeHQ.load(std::memory_order_acquire) != 0; }
    bool isRequestedHQ() const { return requestedHQ.load(std::memory_order_acquire) != 0; }
    // An HQ value whose engine could not be built (-1: none).
    int8_t getRefusedHQ() const { return refusedHQ; }
    const LRKEasingFloat<float>& getSwapFadeGain() const { return swapFadeGain; }
    const LRKBypassCrossfader& getBypass() const { return *bypass; }
    // The engine latency in host samples as reported for that engine.
    int32_t getEngineLatency(const LRKAbstractDSP& engine) const;

private:
    void storeParameter(uint32_t index, float value);
    void initUpcomingDSP();
    // Work-thread form: a failed build is reported to the audio thread instead of escaping.
    void buildUpcomingOnWorkThread();
    void abandonFailedBuild();
    void cleanupInactiveDSP(bool onlyWhenSilent, bool releaseOnWorkThread);
    void releaseInactive();
    // Hands the release job over if one is owed (waiting for the work thread only when mayWait).
    void queueRelease(bool mayWait);

    // Written by the audio thread at a swap, read and cleared on the message thread.
    std::atomic<bool> latencyChangedFlag{false};
    std::atomic<bool> dspChangedFlag{false};
    std::atomic<uint32_t> swapCount{0};

    uint32_t blockSize;
    double sampleRate;
    uint32_t inputChannels;
    uint32_t outputChannels;
    uint32_t auxiliaryChannels = 0;
    uint32_t factor = 1;
    LRKPlayingState hostPlaying;
    // Set by the audio thread's first block or process call, cleared by reset: while set, the
    // caller may be the audio thread and switches go through the work thread.
    uint8_t processingStarted = 0;
    bool offline = false;
    // An engine swap whose release job could not be handed over yet (audio thread).
    bool releaseOwed = false;
    std::atomic<int32_t> upcomingLatency{0};
    std::atomic<int32_t> activeLatency{0};
    double converterLatency = 0.0;
    EngineFactory factory;

    std::shared_ptr<LRKAbstractDSP> upcomingEngine;
    std::shared_ptr<LRKAbstractDSP> activeEngine;
    std::shared_ptr<LRKAbstractDSP> previousEngine;

    LRKEasingFloat<float> swapFadeGain;
    LRKSRC<double> inputConverter;
    LRKSRC<double> outputConverter;
    LRKAudioBuffer<float> engineInput;
    LRKAudioBuffer<float> engineInputView;
    LRKAudioBuffer<float> engineOutput;
    LRKAudioBuffer<float> hostInput;
    LRKAudioBuffer<float> hostInputView;
    LRKChannelTypeList channelTypes;
    LRKAudioBuffer<float> hostOutput;
    std::unique_ptr<LRKBypassCrossfader> bypass;
    // Built with an engine whose latency the current bypass cannot align; swapped in with it.
    std::unique_ptr<LRKBypassCrossfader> upcomingBypass;
    std::unique_ptr<LRKBypassCrossfader> previousBypass;

    std::atomic<uint8_t> switchPending{0};
    std::atomic<uint8_t> upcomingReady{0};
    std::atomic<uint8_t> activeHQ{0};
    std::atomic<uint8_t> requestedHQ{0};
    // Set by the work thread when building the requested engine threw; the audio thread then
    // fades back in with the active engine and ignores that HQ value until it changes.
    std::atomic<uint8_t> buildFailed{0};
    int8_t refusedHQ = -1;

    // Last member: destroyed first, so no job outlives the state it works on.
    LRKSingleFunctionWorkThread workThread;
};

#include "dsp/host/LRKPublicDSP.h"

#include "platform/ipp/LrkIppCore.h"
#include "vector/LRKBackends.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace
{
void checkPlatformLayer()
{
    if (lrk::ipp::init() < 0)
        throw std::runtime_error("LRKVec: ipp init error");
    const lrk::ipp::LibraryVersion* version = lrk::ipp::getLibraryVersion();
    if (version == nullptr || version->major != 2021 || version->minor != 7)
        throw std::runtime_error("LRKVec: ipp version mismatch");
}
} // namespace

LRKPublicDSP::LRKPublicDSP(uint32_t blockSizeIn, double sampleRateHz, uint32_t inputs, uint32_t outputs,
                           bool hqRequested, EngineFactory engineFactory)
    : blockSize(blockSizeIn), sampleRate(sampleRateHz), inputChannels(inputs), outputChannels(outputs),
      factory(std::move(engineFactory))
{
    if (!factory)
        throw std::invalid_argument("LRKPublicDSP: no engine factory");
    checkPlatformLayer();

    inputConverter.setup(sampleRate, blockSize, factor * sampleRate, inputChannels, 0, 0);
    converterLatency = inputConverter.getLatency() / factor;
    outputConverter.setup(factor * sampleRate, factor * blockSize, sampleRate, outputChannels, 0, 0);
    converterLatency += outputConverter.getLatency();

    // Only the engine of the requested mode: the other one is built when a switch asks for it.
    if (hqRequested)
        activeEngine =
            factory(factor * blockSize, factor * sampleRate, inputChannels, outputChannels, auxiliaryChannels, factor);
    else
        activeEngine = factory(blockSize, sampleRate, inputChannels, outputChannels, auxiliaryChannels, 0);
    const int32_t maximumLatency = getEngineLatency(*activeEngine);

    engineInput = LRKAudioBuffer<float>(inputChannels, factor * blockSize);
    engineInputView = LRKAudioBuffer<float>::view(engineInput, 0, inputChannels);
    engineOutput = LRKAudioBuffer<float>(outputChannels, factor * blockSize);

    // A full change takes 50 ms: 20 / rate per sample over a range of 1.
    const double gainRate = sampleRate > 0.0 ? sampleRate : 44100.0;
    swapFadeGain.init(blockSize, gainRate);
    swapFadeGain.setRange(1.0f);
    swapFadeGain.setIncrement(float(20.0 / gainRate));
    swapFadeGain.jumpTo(1.0f);
    swapFadeGain.setLowerBound(0.0f);
    swapFadeGain.setUpperBound(1.0f);

    upcomingReady.exchange(0);
    activeHQ.exchange(hqRequested ? 1 : 0);
    requestedHQ.exchange(hqRequested ? 1 : 0);
    switchPending.exchange(0);

    upcomingLatency.exchange(getEngineLatency(*activeEngine));
    activeLatency.exchange(getEngineLatency(*activeEngine));

    hostInput = LRKAudioBuffer<float>(inputChannels, blockSize);
    hostInputView = LRKAudioBuffer<float>::view(hostInput, 0, inputChannels);
    hostOutput = LRKAudioBuffer<float>(outputChannels, 0);
    bypass = std::make_unique<LRKBypassCrossfader>(outputChannels, blockSize, uint32_t(std::max(maximumLatency, 0)),
                                                   sampleRate);
}

LRKPublicDSP::~LRKPublicDSP() = default;

int32_t LRKPublicDSP::getEngineLatency(const LRKAbstractDSP& engine) const
{
    if (engine.isOversampled())
        return int32_t(std::trunc(double(engine.getLatencySamples()) / factor + converterLatency));
    return engine.getLatencySamples();
}

int32_t LRKPublicDSP::getLatencySamples() const
{
    if (switchPending.load(std::memory_order_acquire) != 0 && upcomingReady.load(std::memory_order_acquire) != 0)
        return upcomingLatency.load(std::memory_order_acquire);
    return activeLatency.load(std::memory_order_acquire);
}

void LRKPublicDSP::beginHostBlock(bool renderingOffline)
{
    offline = renderingOffline;
    processingStarted = 1;
    if (buildFailed.load(std::memory_order_acquire) != 0)
        abandonFailedBuild();
    queueRelease(offline);
}

void LRKPublicDSP::process(uint32_t n)
{
    LRKScopedNoDenormals noDenormals;

    // The processor never passes more than a block; a longer request is held to it.
    n = std::min(n, blockSize);
    if (const auto& states = activeEngine->getParameterStates(); !states.empty())
    {
        const LRKDSPParameterState& onState = states[bypassParameter];
        if (onState.changed != 0)
            bypass->setOn(onState.value != 0.0f || std::isnan(onState.value));
    }

    processingStarted = 1;
    if (buildFailed.load(std::memory_order_acquire) != 0)
        abandonFailedBuild();
    queueRelease(offline);
    if (n == 0)
        return;
    bypass->storeDry(hostInputView, n);

    // May swap the engine.
    cleanupInactiveDSP(true, true);
    LRKAbstractDSP& engine = *activeEngine;
    engine.beginBlock();

    swapFadeGain.computeBlock(n);
    const bool gainInUse = swapFadeGain.isActive() || swapFadeGain.getOutput() != 1.0f;
    const int32_t latency = activeLatency.load(std::memory_order_relaxed);
    const uint32_t alignedLatency = uint32_t(std::max(latency, 0));

    if (activeHQ.load(std::memory_order_relaxed) != 0)
    {
        uint32_t produced = 0;
        if (gainInUse)
            swapFadeGain.applyToBuffer(hostInput, n);
        if (inputConverter.isSetUp() && n <= inputConverter.getMaximumSourceBlock())
            inputConverter.processSrc(hostInputView, n, engineInputView, produced);
        engine.process(engineInputView, engineOutput, nullptr, produced, false);
        uint32_t m = produced;
        if (outputConverter.isSetUp() && m <= outputConverter.getMaximumSourceBlock())
        {
            outputConverter.processSrc(engineOutput, m, hostOutput, produced);
            m = produced;
        }
        engine.postProcess(hostOutput, m);
        bypass->mixInto(hostOutput, n, alignedLatency);
        if (gainInUse)
            swapFadeGain.applyToBuffer(hostOutput, produced);
    }
    else
    {
        if (gainInUse)
            swapFadeGain.applyToBuffer(hostInput, n);
        engine.process(hostInputView, hostOutput, nullptr, n, false);
        engine.postProcess(hostOutput, n);
        bypass->mixInto(hostOutput, n, alignedLatency);
        if (gainInUse)
            swapFadeGain.applyToBuffer(hostOutput, n);
    }
    engine.endBlock();
}

void LRKPublicDSP::storeParameter(uint32_t index, float value)
{
    LRKAbstractDSP& engine = *activeEngine;
    if (index == inputModeAParameter || index == inputModeBParameter)
    {
        // A mono input has no side to choose.
        if (inputChannels == 1 && outputChannels == 2)
            value = 0.0f;
        engine.setParameterValue(index, value, false);
        return;
    }
    engine.setParameterValue(index, value, false);
    if (index != hqParameter || index >= engine.getParameterCount())
        return;

    const uint8_t hq = engine.getParameterStates()[hqParameter].value == 1.0f ? 1 : 0;
    if (refusedHQ >= 0)
    {
        if (hq == uint8_t(refusedHQ))
            return;
        refusedHQ = -1;
    }
    // An engine is prepared (ready) only while a switch is pending, so a new switch always
    // builds one.
    if (hq != requestedHQ.load(std::memory_order_acquire) && switchPending.load(std::memory_order_acquire) == 0)
    {
        if (processingStarted != 0)
        {
            // Possibly the audio thread. A work thread still busy (the end of the last release)
            // makes a real-time switch start in a later sub-block; offline it is waited for.
            if (workThread.isPending())
            {
                if (!offline)
                    return;
                workThread.waitUntilIdle();
            }
            requestedHQ.exchange(hq);
            switchPending.exchange(1);
            swapFadeGain.setTarget(0.0f);
            workThread.tryRunFunction([this] { buildUpcomingOnWorkThread(); });
            if (offline)
            {
                workThread.waitUntilIdle();
                if (buildFailed.load(std::memory_order_acquire) != 0)
                    abandonFailedBuild();
            }
        }
        else
        {
            requestedHQ.exchange(hq);
            switchPending.exchange(1);
            swapFadeGain.setTarget(0.0f);
            try
            {
                initUpcomingDSP();
            }
            catch (...)
            {
                // Back to where the request found us; the caller gets the exception.
                upcomingEngine.reset();
                upcomingBypass.reset();
                requestedHQ.exchange(activeHQ.load(std::memory_order_acquire));
                switchPending.exchange(0);
                swapFadeGain.jumpTo(1.0f);
                throw;
            }
            cleanupInactiveDSP(false, true);
        }
    }
}

void LRKPublicDSP::initUpcomingDSP()
{
    if (requestedHQ.load(std::memory_order_acquire) != 0)
    {
        upcomingEngine =
            factory(factor * blockSize, factor * sampleRate, inputChannels, outputChannels, auxiliaryChannels, factor);
        inputConverter.reset(0.0);
        outputConverter.reset(0.0);
    }
    else
    {
        upcomingEngine = factory(blockSize, sampleRate, inputChannels, outputChannels, auxiliaryChannels, 0);
    }
    const int32_t latency = getEngineLatency(*upcomingEngine);
    upcomingLatency.exchange(latency);
    // The bypass aligns the dry signal to the engine's latency: a larger one needs a new delay.
    if (latency > int32_t(bypass->getLatency()))
        upcomingBypass =
            std::make_unique<LRKBypassCrossfader>(outputChannels, blockSize, uint32_t(latency), sampleRate);
    upcomingEngine->setChannelTypes(channelTypes);
    // Release order: the engine is complete before the flag is seen.
    upcomingReady.exchange(1, std::memory_order_acq_rel);
}

void LRKPublicDSP::buildUpcomingOnWorkThread()
{
    try
    {
        initUpcomingDSP();
    }
    catch (...)
    {
        upcomingEngine.reset();
        upcomingBypass.reset();
        buildFailed.exchange(1, std::memory_order_acq_rel);
    }
}

void LRKPublicDSP::abandonFailedBuild()
{
    // The work thread has finished its job (the flag is its last write).
    buildFailed.exchange(0, std::memory_order_acq_rel);
    refusedHQ = int8_t(requestedHQ.load(std::memory_order_acquire));
    requestedHQ.exchange(activeHQ.load(std::memory_order_acquire));
    if (processingStarted != 0)
        swapFadeGain.setTarget(1.0f);
    else
        swapFadeGain.jumpTo(1.0f);
    switchPending.exchange(0, std::memory_order_acq_rel);
}

void LRKPublicDSP::cleanupInactiveDSP(bool onlyWhenSilent, bool releaseOnWorkThread)
{
    if (switchPending.load(std::memory_order_acquire) == 0)
        return;
    if (onlyWhenSilent && swapFadeGain.getOutput() != 0.0f)
        return;
    if (upcomingReady.exchange(0, std::memory_order_acq_rel) == 0)
        return;

    activeHQ.exchange(requestedHQ.load(std::memory_order_acquire));

    // Same product, same list sizes: the copies allocate nothing.
    upcomingEngine->copyParameterStatesFrom(*activeEngine);
    upcomingEngine->copyTransportFrom(*activeEngine);

    previousEngine = activeEngine;
    activeEngine = upcomingEngine;
    activeLatency.exchange(getEngineLatency(*activeEngine));
    if (upcomingBypass)
    {
        // Silent here (the fade is at 0): the new bypass takes the old one's state at once.
        upcomingBypass->skipNextRamp();
        upcomingBypass->setOn(bypass->isOn());
        previousBypass = std::move(bypass);
        bypass = std::move(upcomingBypass);
    }

    swapCount.fetch_add(1, std::memory_order_acq_rel);
    latencyChangedFlag.store(true, std::memory_order_release);
    dspChangedFlag.store(true, std::memory_order_release);

    if (processingStarted != 0)
        swapFadeGain.setTarget(1.0f);
    else
        swapFadeGain.jumpTo(1.0f);

    if (releaseOnWorkThread)
    {
        releaseOwed = true;
        queueRelease(processingStarted == 0 || offline);
    }
    else
    {
        releaseInactive();
    }
}

void LRKPublicDSP::queueRelease(bool mayWait)
{
    if (!releaseOwed)
        return;
    if (mayWait)
        workThread.runFunction([this] { releaseInactive(); });
    else if (!workThread.tryRunFunction([this] { releaseInactive(); }))
        return; // the build job is still finishing: a later call hands it over
    releaseOwed = false;
    // Offline the next switch must not depend on when the old engine is gone.
    if (offline && processingStarted != 0)
        workThread.waitUntilIdle();
}

void LRKPublicDSP::releaseInactive()
{
    // The last reference to an old engine goes here, so it is destroyed on this thread.
    upcomingEngine.reset();
    previousEngine.reset();
    previousBypass.reset();
    switchPending.exchange(0, std::memory_order_acq_rel);
}

void LRKPublicDSP::reset()
{
    workThread.waitUntilIdle();
    processingStarted = 0;
    queueRelease(true);
    workThread.waitUntilIdle();
    if (buildFailed.load(std::memory_order_acquire) != 0)
        abandonFailedBuild();
    inputConverter.reset(0.0);
    outputConverter.reset(0.0);
    cleanupInactiveDSP(false, true);
    bypass->skipNextRamp();
    bypass->resetDelay();
    activeEngine->reset();
}

void LRKPublicDSP::setNoReseedOnPlay(bool flag) { activeEngine->setNoReseedOnPlay(flag); }

void LRKPublicDSP::setChannelTypes(const LRKChannelTypeList& types)
{
    workThread.waitUntilIdle();
    channelTypes = types;
    activeEngine->setChannelTypes(channelTypes);
    // A prepared engine gets the list as well, so that its hand-over copies equal-sized lists
    // (no allocation at the swap on the audio thread).
    if (upcomingEngine && upcomingEngine != activeEngine && upcomingReady.load(std::memory_order_acquire) != 0)
        upcomingEngine->setChannelTypes(channelTypes);
}

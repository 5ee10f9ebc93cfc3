#include "dsp/host/LRKPublicDSP.h"
#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace
{
constexpr uint32_t engineParameters = 69;
constexpr uint32_t blockSize = 64;
constexpr double sampleRate = 44100.0;

// Where each engine was built, run and destroyed.
struct EngineRecord
{
    uint32_t divisor = 0;
    std::thread::id builtOn;
    std::thread::id processedOn;
    std::thread::id destroyedOn;
    bool destroyed = false;
    int processCalls = 0;
    int resets = 0;
    std::vector<float> firstBlockInput;
    bool firstBlockAllChanged = false;
};

struct EngineLog
{
    std::mutex mutex;
    std::vector<std::shared_ptr<EngineRecord>> records;

    std::shared_ptr<EngineRecord> add(uint32_t divisor)
    {
        auto r = std::make_shared<EngineRecord>();
        r->divisor = divisor;
        r->builtOn = std::this_thread::get_id();
        std::lock_guard<std::mutex> lock(mutex);
        records.push_back(r);
        return r;
    }
    std::shared_ptr<EngineRecord> at(size_t i)
    {
        std::lock_guard<std::mutex> lock(mutex);
        return records.at(i);
    }
    size_t size()
    {
        std::lock_guard<std::mutex> lock(mutex);
        return records.size();
    }
};

// Output = input x gain: 1 for the plain engine, 2 for the oversampled one, so the listener can
// tell them apart. Latency: 0 plain, 7 oversampled.
class StubEngine : public LRKAbstractDSP
{
public:
    StubEngine(uint32_t block, double rate, uint32_t in, uint32_t out, uint32_t aux, uint32_t divisor, EngineLog& log)
        : LRKAbstractDSP(block, rate, in, out, aux, divisor, engineParameters, 1, nullptr, nullptr),
          record(log.add(divisor))
    {
        record->firstBlockInput.reserve(block);
        if (divisor != 0)
            setOwnLatency(7);
    }
    ~StubEngine() override
    {
        record->destroyedOn = std::this_thread::get_id();
        record->destroyed = true;
    }

    void process(const LRKAudioBuffer<float>& in, LRKAudioBuffer<float>& out, const LRKAudioBuffer<float>*, uint32_t n,
                 bool) override
    {
        if (record->processCalls++ == 0)
        {
            record->processedOn = std::this_thread::get_id();
            record->firstBlockInput.assign(in.getChannel(0), in.getChannel(0) + n);
            bool all = true;
            for (const auto& s : getParameterStates())
                all = all && s.changed != 0;
            record->firstBlockAllChanged = all;
        }
        const float gain = getDivisor() != 0 ? 2.0f : 1.0f;
        for (uint32_t c = 0; c < out.getNumChannels(); ++c)
            for (uint32_t i = 0; i < n; ++i)
                out.getChannel(c)[i] = gain * in.getChannel(std::min(c, in.getNumChannels() - 1))[i];
    }
    void reset() override
    {
        ++record->resets;
        LRKAbstractDSP::reset();
    }

    std::shared_ptr<EngineRecord> record;
};

struct Host
{
    EngineLog log;
    std::atomic<bool> failOversampledBuilds{false};
    std::atomic<int> factoryCalls{0};
    std::unique_ptr<LRKPublicDSP> dsp;

    explicit Host(bool hq, uint32_t inputs = 2, uint32_t outputs = 2)
    {
        dsp = std::make_unique<LRKPublicDSP>(
            blockSize, sampleRate, inputs, outputs, hq,
            [this](uint32_t b, double r, uint32_t i, uint32_t o, uint32_t a, uint32_t d) {
                ++factoryCalls;
                if (d != 0 && failOversampledBuilds)
                    throw std::bad_alloc();
                return std::make_shared<StubEngine>(b, r, i, o, a, d, log);
            });
    }

    // The processor's sub-block: constant input, every parameter, process.
    void block(float input, float hq, float on = 1.0f)
    {
        auto& in = dsp->getInputBuffer();
        for (uint32_t c = 0; c < in.getNumChannels(); ++c)
            std::fill(in.getChannel(c), in.getChannel(c) + blockSize, input);
        for (uint32_t p = 0; p < engineParameters; ++p)
            dsp->setParameter(p, p == LRKPublicDSP::bypassParameter ? on : p == LRKPublicDSP::hqParameter ? hq : 0.5f);
        dsp->process(blockSize);
    }
    float out(uint32_t i) { return dsp->getOutputBuffer().getChannel(0)[i]; }
};
} // namespace

TEST(PublicDsp, PlatformLayerReportsTheAcceptedVersion)
{
    // The start-up check passes against our layer's version record.
    EXPECT_NO_THROW(Host host(false));
}

TEST(PublicDsp, HQRequestedAtConstructionIsActiveAndThePlainEngineIsGone)
{
    Host host(true);
    EXPECT_TRUE(host.dsp->getActiveDSP()->isOversampled());
    EXPECT_TRUE(host.dsp->isActiveHQ());
    EXPECT_FALSE(host.dsp->isSwitchPending());
    ASSERT_EQ(host.log.size(), 2u);
    EXPECT_TRUE(host.log.at(0)->destroyed);
    EXPECT_EQ(host.log.at(0)->destroyedOn, std::this_thread::get_id());
    EXPECT_EQ(host.dsp->getLatencySamples(), 7);
    EXPECT_EQ(host.dsp->getSwapFadeGain().getOutput(), 1.0f);
}

TEST(PublicDsp, PreparedHQEngineIsReleasedOnTheWorkThreadWhenNotWanted)
{
    Host host(false);
    EXPECT_TRUE(host.dsp->isUpcomingReady());
    EXPECT_FALSE(host.dsp->isSwitchPending());
    host.block(1.0f, 0.0f); // hands the release to the work thread
    host.dsp->reset();      // waits for it
    EXPECT_FALSE(host.dsp->isSwitchPending());
    EXPECT_FALSE(host.dsp->isUpcomingReady());
    ASSERT_EQ(host.log.size(), 2u);
    EXPECT_TRUE(host.log.at(1)->destroyed);
    EXPECT_NE(host.log.at(1)->destroyedOn, std::this_thread::get_id());
    EXPECT_FALSE(host.log.at(0)->destroyed);
    EXPECT_EQ(host.dsp->getSwapCount(), 0u);
}

// The whole switch while playing: fade to 0, build on the work thread, swap at gain 0, fade in,
// old engines released on the work thread, nothing allocated on the audio thread.
TEST(PublicDsp, HQSwitchWhilePlayingFadesOutSwapsAtSilenceAndFadesBackIn)
{
    Host host(false);
    host.dsp->setChannelTypes({1, 2});
    const auto audioThread = std::this_thread::get_id();

    host.block(1.0f, 0.0f); // discards the prepared HQ engine
    host.dsp->reset();      // lets the release finish
    host.block(1.0f, 0.0f);
    EXPECT_EQ(host.out(blockSize - 1), 1.0f);

    lrk::test::AllocationCounter counter;
    bool swapped = false;
    float gainBeforeSwap = -1.0f;
    float lastOutputBeforeSwap = -1.0f;
    float previousLast = host.out(blockSize - 1);
    int blocksAfterSwap = 0;
    bool fadeOutMonotonic = true;
    for (int b = 0; b < 1000000 && blocksAfterSwap < 100; ++b)
    {
        const uint32_t swapsBefore = host.dsp->getSwapCount();
        const float gainBefore = host.dsp->getSwapFadeGain().getOutput();
        host.block(1.0f, 1.0f);
        if (!swapped && host.dsp->getSwapCount() != swapsBefore)
        {
            swapped = true;
            gainBeforeSwap = gainBefore;
            lastOutputBeforeSwap = previousLast;
        }
        if (!swapped && host.out(blockSize - 1) > previousLast)
            fadeOutMonotonic = false;
        if (swapped)
            ++blocksAfterSwap;
        if (!swapped && gainBefore == 0.0f)
            std::this_thread::sleep_for(std::chrono::microseconds(20)); // the work thread is still building
        previousLast = host.out(blockSize - 1);
    }
    EXPECT_EQ(counter.allocations(), 0u);

    ASSERT_TRUE(swapped);
    EXPECT_TRUE(fadeOutMonotonic);
    EXPECT_EQ(gainBeforeSwap, 0.0f);
    EXPECT_EQ(lastOutputBeforeSwap, 0.0f);
    EXPECT_EQ(host.dsp->getSwapCount(), 1u);
    // Faded back in through the oversampled engine (gain 2).
    EXPECT_EQ(host.out(blockSize - 1), 2.0f);
    EXPECT_EQ(host.dsp->getSwapFadeGain().getOutput(), 1.0f);

    // Each change signal once, read on the message thread.
    EXPECT_TRUE(host.dsp->takeLatencyChanged());
    EXPECT_FALSE(host.dsp->takeLatencyChanged());
    EXPECT_TRUE(host.dsp->takeDspChanged());
    EXPECT_FALSE(host.dsp->takeDspChanged());
    EXPECT_EQ(host.dsp->getLatencySamples(), 7);

    host.dsp->reset();
    ASSERT_EQ(host.log.size(), 3u);
    const auto plain = host.log.at(0), preparedHQ = host.log.at(1), builtHQ = host.log.at(2);
    EXPECT_EQ(plain->builtOn, audioThread); // at construction
    EXPECT_EQ(plain->processedOn, audioThread);
    EXPECT_TRUE(plain->destroyed);
    EXPECT_NE(plain->destroyedOn, audioThread);
    EXPECT_TRUE(preparedHQ->destroyed);
    EXPECT_NE(preparedHQ->destroyedOn, audioThread);
    EXPECT_NE(builtHQ->builtOn, audioThread);
    EXPECT_EQ(builtHQ->processedOn, audioThread);
    EXPECT_FALSE(builtHQ->destroyed);
    // The new engine starts silent, every parameter marked changed, values carried over.
    ASSERT_FALSE(builtHQ->firstBlockInput.empty());
    EXPECT_LT(builtHQ->firstBlockInput.front(), 0.01f);
    EXPECT_TRUE(builtHQ->firstBlockAllChanged);
    EXPECT_EQ(host.dsp->getActiveDSP()->getParameterStates()[5].value, 0.5f);
    EXPECT_EQ(host.dsp->getActiveDSP()->getChannelTypes(), (LRKChannelTypeList{1, 2}));
}

TEST(PublicDsp, SwitchBeforeTheFirstBlockHappensAtOnceWithoutFade)
{
    {
        // Prepared engine swapped in synchronously.
        Host host(false);
        host.dsp->setParameter(LRKPublicDSP::hqParameter, 1.0f);
        EXPECT_TRUE(host.dsp->getActiveDSP()->isOversampled());
        EXPECT_EQ(host.dsp->getSwapFadeGain().getOutput(), 1.0f);
        EXPECT_FALSE(host.dsp->getSwapFadeGain().isActive());
        EXPECT_TRUE(host.dsp->takeLatencyChanged());
        EXPECT_EQ(host.dsp->getLatencySamples(), 7);
        host.block(1.0f, 1.0f);
        EXPECT_EQ(host.out(0), 2.0f);
    }
    {
        // No prepared engine: built on the calling thread, swapped, old one released later.
        Host host(false);
        host.dsp->setParameter(LRKPublicDSP::hqParameter, 0.0f);
        host.dsp->reset();
        host.dsp->setParameter(LRKPublicDSP::hqParameter, 1.0f);
        ASSERT_EQ(host.log.size(), 3u);
        EXPECT_EQ(host.log.at(2)->builtOn, std::this_thread::get_id());
        EXPECT_TRUE(host.dsp->getActiveDSP()->isOversampled());
        EXPECT_EQ(host.dsp->getSwapFadeGain().getOutput(), 1.0f);
        host.dsp->reset();
        EXPECT_TRUE(host.log.at(0)->destroyed);
        EXPECT_NE(host.log.at(0)->destroyedOn, std::this_thread::get_id());
        host.block(1.0f, 1.0f);
        EXPECT_EQ(host.out(0), 2.0f);
    }
}

TEST(PublicDsp, BypassGivesTheDryInputAndFadesToTheEngine)
{
    Host host(true); // engine gain 2, latency 7
    host.block(0.25f, 1.0f, 0.0f);
    // Off from the first block: the dry input, delayed by the engine's latency.
    for (uint32_t i = 0; i < blockSize; ++i)
        EXPECT_EQ(host.out(i), i < 7 ? 0.0f : 0.25f) << i;
    // Switching on crossfades from dry to processed over 50 ms.
    float previous = host.out(blockSize - 1);
    bool monotonic = true;
    for (int b = 0; b < 60; ++b)
    {
        host.block(0.25f, 1.0f, 1.0f);
        monotonic = monotonic && host.out(blockSize - 1) >= previous;
        previous = host.out(blockSize - 1);
    }
    EXPECT_TRUE(monotonic);
    EXPECT_FLOAT_EQ(host.out(blockSize - 1), 0.5f);
}

TEST(PublicDsp, ResetCompletesAPreparedSwitchAndResetsTheEngine)
{
    Host host(false);
    host.block(1.0f, 0.0f);
    host.dsp->reset();
    host.block(1.0f, 0.0f);
    host.block(1.0f, 1.0f); // starts the fade and the build
    EXPECT_TRUE(host.dsp->isSwitchPending());
    host.dsp->reset(); // the built engine goes in now, unfaded
    EXPECT_TRUE(host.dsp->getActiveDSP()->isOversampled());
    EXPECT_FALSE(host.dsp->isProcessingStarted());
    EXPECT_EQ(host.dsp->getSwapFadeGain().getOutput(), 1.0f);
    EXPECT_EQ(host.log.at(2)->resets, 1);
    host.dsp->reset();
    EXPECT_FALSE(host.dsp->isSwitchPending());
    host.block(1.0f, 1.0f);
    EXPECT_EQ(host.out(0), 2.0f);
}

TEST(PublicDsp, MonoInputForcesInputModesToZero)
{
    Host host(false, 1, 2);
    host.dsp->setParameter(LRKPublicDSP::inputModeAParameter, 2.0f);
    host.dsp->setParameter(LRKPublicDSP::inputModeBParameter, 1.0f);
    host.dsp->setParameter(35, 3.0f);
    const auto& states = host.dsp->getActiveDSP()->getParameterStates();
    EXPECT_EQ(states[LRKPublicDSP::inputModeAParameter].value, 0.0f);
    EXPECT_EQ(states[LRKPublicDSP::inputModeBParameter].value, 0.0f);
    EXPECT_EQ(states[35].value, 3.0f);
}

TEST(PublicDsp, LatencyReportFollowsTheReadyUpcomingEngine)
{
    Host host(false);
    host.block(1.0f, 0.0f);
    host.dsp->reset();
    host.block(1.0f, 0.0f);
    EXPECT_EQ(host.dsp->getLatencySamples(), 0);
    host.block(1.0f, 1.0f);
    // Wait for the build, not for the swap: the gain is still above 0.
    while (!host.dsp->isUpcomingReady())
        std::this_thread::yield();
    EXPECT_EQ(host.dsp->getLatencySamples(), 7);
    EXPECT_EQ(host.dsp->getSwapCount(), 0u);
}

// An engine that cannot be built: the output fades back in with the old engine, the same
// request is not retried every sub-block, and a later request tries again.
TEST(PublicDsp, FailedBuildOnTheWorkThreadFadesBackInWithTheActiveEngine)
{
    Host host(false);
    host.block(1.0f, 0.0f);
    host.dsp->reset();
    host.block(1.0f, 0.0f);
    host.failOversampledBuilds = true;
    const int callsBefore = host.factoryCalls;
    // Until the work thread has given up and the fade back in is over.
    for (int b = 0; b < 1000000 && (b < 200 || host.dsp->isSwitchPending()); ++b)
    {
        host.block(1.0f, 1.0f);
        if (host.dsp->isSwitchPending())
            std::this_thread::sleep_for(std::chrono::microseconds(20));
    }
    for (int b = 0; b < 200; ++b)
        host.block(1.0f, 1.0f);
    EXPECT_EQ(host.factoryCalls - callsBefore, 1);
    EXPECT_FALSE(host.dsp->isSwitchPending());
    EXPECT_FALSE(host.dsp->getActiveDSP()->isOversampled());
    EXPECT_EQ(host.dsp->getSwapCount(), 0u);
    EXPECT_EQ(host.out(blockSize - 1), 1.0f);
    EXPECT_EQ(host.dsp->getRefusedHQ(), 1);

    host.failOversampledBuilds = false;
    host.block(1.0f, 0.0f); // the value changes: the refusal is forgotten
    host.block(1.0f, 1.0f);
    host.dsp->reset();
    EXPECT_TRUE(host.dsp->getActiveDSP()->isOversampled());
}

TEST(PublicDsp, FailedBuildBeforeTheFirstBlockThrowsToTheCaller)
{
    Host host(false);
    host.dsp->setParameter(LRKPublicDSP::hqParameter, 0.0f);
    host.dsp->reset();
    host.failOversampledBuilds = true;
    EXPECT_THROW(host.dsp->setParameter(LRKPublicDSP::hqParameter, 1.0f), std::bad_alloc);
    EXPECT_FALSE(host.dsp->isSwitchPending());
    EXPECT_FALSE(host.dsp->isRequestedHQ());
    EXPECT_EQ(host.dsp->getSwapFadeGain().getOutput(), 1.0f);
    host.block(1.0f, 0.0f);
    EXPECT_EQ(host.out(0), 1.0f);
}

// Playing before any HQ value arrives: the engine prepared at construction is faded in, and its
// latency is the one reported from the moment the switch starts.
TEST(PublicDsp, PreparedEngineIsSwappedInWithAFadeOnceAudioRuns)
{
    Host host(false);
    host.dsp->process(blockSize);
    EXPECT_EQ(host.dsp->getLatencySamples(), 0);
    lrk::test::AllocationCounter counter;
    host.dsp->setParameter(LRKPublicDSP::hqParameter, 1.0f);
    EXPECT_EQ(host.dsp->getLatencySamples(), 7);
    int blocks = 0;
    while (host.dsp->getSwapCount() == 0 && blocks < 10000)
    {
        host.block(1.0f, 1.0f);
        ++blocks;
    }
    EXPECT_EQ(counter.allocations(), 0u);
    // 50 ms of fade at 44.1 kHz in 64-frame blocks before the swap.
    EXPECT_GE(blocks, int(0.05 * sampleRate / blockSize));
    EXPECT_TRUE(host.dsp->getActiveDSP()->isOversampled());
    EXPECT_EQ(host.log.at(1)->processedOn, std::this_thread::get_id());
    host.dsp->reset();
    EXPECT_TRUE(host.log.at(0)->destroyed);
    EXPECT_NE(host.log.at(0)->destroyedOn, std::this_thread::get_id());
}

#include "dsp/host/LRKPublicDSP.h"
#include "tests/support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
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
    // While set, an oversampled build waits (a slow build on a busy machine).
    std::atomic<bool> holdOversampledBuilds{false};
    std::atomic<int> factoryCalls{0};
    std::unique_ptr<LRKPublicDSP> dsp;
    LRKAudioBuffer<float> output;

    explicit Host(bool hq, uint32_t inputs = 2, uint32_t outputs = 2) : output(outputs, blockSize)
    {
        dsp = std::make_unique<LRKPublicDSP>(
            blockSize, sampleRate, inputs, outputs, hq,
            [this](uint32_t b, double r, uint32_t i, uint32_t o, uint32_t a, uint32_t d) {
                ++factoryCalls;
                if (d != 0 && failOversampledBuilds)
                    throw std::bad_alloc();
                while (d != 0 && holdOversampledBuilds)
                    std::this_thread::yield();
                return std::make_shared<StubEngine>(b, r, i, o, a, d, log);
            });
    }

    // The processor's sub-block: constant input, every parameter, process into the output.
    void block(float input, float hq, float on = 1.0f)
    {
        auto& in = dsp->getInputBuffer();
        for (uint32_t c = 0; c < in.getNumChannels(); ++c)
            std::fill(in.getChannel(c), in.getChannel(c) + blockSize, input);
        for (uint32_t p = 0; p < engineParameters; ++p)
            dsp->setParameter(p, p == LRKPublicDSP::bypassParameter ? on : p == LRKPublicDSP::hqParameter ? hq : 0.5f);
        process();
    }
    // A host block as the processor runs it: the block's start, then the sub-block.
    void hostBlock(bool offline, float input, float hq, float on = 1.0f)
    {
        dsp->beginHostBlock(offline);
        block(input, hq, on);
    }
    void process()
    {
        dsp->getOutputBuffer().setChannelPointers(output.getChannelPointers(), blockSize);
        dsp->process(blockSize);
    }
    float out(uint32_t i) { return output.getChannel(0)[i]; }
};
} // namespace

TEST(PublicDsp, PlatformLayerReportsTheAcceptedVersion)
{
    // The start-up check passes against our layer's version record.
    EXPECT_NO_THROW(Host host(false));
}

TEST(PublicDsp, OnlyTheEngineOfTheRequestedModeIsBuilt)
{
    {
        Host host(true);
        EXPECT_TRUE(host.dsp->getActiveDSP()->isOversampled());
        EXPECT_TRUE(host.dsp->isActiveHQ());
        EXPECT_FALSE(host.dsp->isSwitchPending());
        EXPECT_FALSE(host.dsp->isUpcomingReady());
        EXPECT_EQ(host.log.size(), 1u);
        EXPECT_EQ(host.dsp->getLatencySamples(), 7);
        EXPECT_EQ(host.dsp->getSwapFadeGain().getOutput(), 1.0f);
    }
    {
        Host host(false);
        EXPECT_FALSE(host.dsp->getActiveDSP()->isOversampled());
        EXPECT_FALSE(host.dsp->isUpcomingReady());
        for (int b = 0; b < 10; ++b)
            host.hostBlock(false, 1.0f, 0.0f);
        host.dsp->reset();
        EXPECT_EQ(host.log.size(), 1u);
        EXPECT_FALSE(host.dsp->isSwitchPending());
        EXPECT_EQ(host.dsp->getSwapCount(), 0u);
        EXPECT_EQ(host.out(blockSize - 1), 1.0f);
    }
}

// The whole switch while playing: fade to 0, build on the work thread, swap at gain 0, fade in,
// old engines released on the work thread, nothing allocated on the audio thread.
TEST(PublicDsp, HQSwitchWhilePlayingFadesOutSwapsAtSilenceAndFadesBackIn)
{
    Host host(false);
    host.dsp->setChannelTypes({1, 2});
    const auto audioThread = std::this_thread::get_id();

    host.hostBlock(false, 1.0f, 0.0f);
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
        host.hostBlock(false, 1.0f, 1.0f);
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
    ASSERT_EQ(host.log.size(), 2u);
    const auto plain = host.log.at(0), builtHQ = host.log.at(1);
    EXPECT_EQ(plain->builtOn, audioThread); // at construction
    EXPECT_EQ(plain->processedOn, audioThread);
    EXPECT_TRUE(plain->destroyed);
    EXPECT_NE(plain->destroyedOn, audioThread);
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
    // Built on the calling thread, swapped at once, the old engine released on the work thread.
    Host host(false);
    host.dsp->setParameter(LRKPublicDSP::hqParameter, 1.0f);
    ASSERT_EQ(host.log.size(), 2u);
    EXPECT_EQ(host.log.at(1)->builtOn, std::this_thread::get_id());
    EXPECT_TRUE(host.dsp->getActiveDSP()->isOversampled());
    EXPECT_EQ(host.dsp->getSwapFadeGain().getOutput(), 1.0f);
    EXPECT_FALSE(host.dsp->getSwapFadeGain().isActive());
    EXPECT_TRUE(host.dsp->takeLatencyChanged());
    EXPECT_EQ(host.dsp->getLatencySamples(), 7);
    host.dsp->reset();
    EXPECT_TRUE(host.log.at(0)->destroyed);
    EXPECT_NE(host.log.at(0)->destroyedOn, std::this_thread::get_id());
    host.block(1.0f, 1.0f);
    EXPECT_EQ(host.out(0), 2.0f);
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
    host.block(1.0f, 1.0f); // starts the fade and the build
    EXPECT_TRUE(host.dsp->isSwitchPending());
    host.dsp->reset(); // the built engine goes in now, unfaded
    EXPECT_TRUE(host.dsp->getActiveDSP()->isOversampled());
    EXPECT_FALSE(host.dsp->isProcessingStarted());
    EXPECT_EQ(host.dsp->getSwapFadeGain().getOutput(), 1.0f);
    EXPECT_EQ(host.log.at(1)->resets, 1);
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
    // A work thread still busy releasing defers the new build to a later block, so a block may
    // end with no switch pending yet: drive blocks until the engine is built or swapped in.
    const auto built = [&] {
        return host.dsp->getActiveDSP()->isOversampled() ||
               (host.dsp->isSwitchPending() && host.dsp->isUpcomingReady());
    };
    for (int b = 0; b < 1000000 && !built(); ++b)
    {
        host.block(1.0f, 1.0f);
        std::this_thread::sleep_for(std::chrono::microseconds(20));
    }
    host.dsp->reset();
    EXPECT_TRUE(host.dsp->getActiveDSP()->isOversampled());
}

TEST(PublicDsp, FailedBuildBeforeTheFirstBlockThrowsToTheCaller)
{
    Host host(false);
    host.failOversampledBuilds = true;
    EXPECT_THROW(host.dsp->setParameter(LRKPublicDSP::hqParameter, 1.0f), std::bad_alloc);
    EXPECT_FALSE(host.dsp->isSwitchPending());
    EXPECT_FALSE(host.dsp->isRequestedHQ());
    EXPECT_EQ(host.dsp->getSwapFadeGain().getOutput(), 1.0f);
    host.block(1.0f, 0.0f);
    EXPECT_EQ(host.out(0), 1.0f);
}

// A switch asked for while audio runs: built on the work thread while the output fades, reported
// with its latency once built, swapped in after the 50 ms fade; the audio thread allocates nothing
// and never waits, even while the build takes long.
TEST(PublicDsp, EngineBuiltWhileAudioRunsIsSwappedInAfterTheFade)
{
    Host host(false);
    host.hostBlock(false, 1.0f, 0.0f);
    host.holdOversampledBuilds = true;
    lrk::test::AllocationCounter counter;
    int blocks = 0;
    for (; blocks < 200; ++blocks)
        host.hostBlock(false, 1.0f, 1.0f); // returns while the build is held
    EXPECT_TRUE(host.dsp->isSwitchPending());
    EXPECT_FALSE(host.dsp->isUpcomingReady());
    EXPECT_EQ(host.dsp->getLatencySamples(), 0);
    EXPECT_EQ(host.out(blockSize - 1), 0.0f); // faded out, waiting
    host.holdOversampledBuilds = false;
    while (!host.dsp->isUpcomingReady())
        std::this_thread::yield();
    EXPECT_EQ(host.dsp->getLatencySamples(), 7);
    while (host.dsp->getSwapCount() == 0 && blocks < 100000)
    {
        host.hostBlock(false, 1.0f, 1.0f);
        ++blocks;
    }
    EXPECT_EQ(counter.allocations(), 0u);
    EXPECT_TRUE(host.dsp->getActiveDSP()->isOversampled());
    EXPECT_EQ(host.log.at(1)->processedOn, std::this_thread::get_id());
    host.dsp->reset();
    EXPECT_TRUE(host.log.at(0)->destroyed);
    EXPECT_NE(host.log.at(0)->destroyedOn, std::this_thread::get_id());
}

// Offline the block that asks for HQ has the new engine built before it returns, and the one
// that hands the old engine over has it released: the swap comes when the fade reaches 0, the same
// number of blocks after each request, and a switch back starts at the block that asks for it. Two
// renders are identical.
TEST(PublicDsp, OfflineSwitchesDoNotDependOnTheWorkThread)
{
    const int fadeBlocks = int(std::ceil(0.05 * sampleRate / blockSize));
    const int firstRequest = 3, secondRequest = 3 * fadeBlocks;
    const auto render = [&](std::vector<int>& swapBlocks) {
        Host host(false);
        std::vector<float> out;
        for (int b = 0; b < 6 * fadeBlocks; ++b)
        {
            const float hq = b >= firstRequest && b < secondRequest ? 1.0f : 0.0f;
            const uint32_t swaps = host.dsp->getSwapCount();
            host.hostBlock(true, 1.0f, hq);
            if (b == firstRequest)
            {
                EXPECT_TRUE(host.dsp->isUpcomingReady());
            }
            if (host.dsp->getSwapCount() != swaps)
            {
                swapBlocks.push_back(b);
                EXPECT_FALSE(host.dsp->isSwitchPending()) << b; // released within the block
            }
            out.insert(out.end(), host.output.getChannel(0), host.output.getChannel(0) + blockSize);
        }
        EXPECT_EQ(host.dsp->getActiveDSP()->getDivisor(), 0u);
        return out;
    };
    std::vector<int> swaps, swapsAgain;
    const auto first = render(swaps);
    ASSERT_EQ(swaps.size(), 2u);
    EXPECT_GE(swaps[0] - firstRequest, fadeBlocks);
    EXPECT_LE(swaps[0] - firstRequest, fadeBlocks + 1);
    EXPECT_EQ(swaps[1] - secondRequest, swaps[0] - firstRequest);
    EXPECT_EQ(render(swapsAgain), first);
    EXPECT_EQ(swapsAgain, swaps);
}

// A switched-in engine with a longer latency gets a bypass that aligns the dry signal to it.
TEST(PublicDsp, BypassAlignsToTheLatencyOfAnEngineSwitchedInLater)
{
    Host host(false);
    host.dsp->setParameter(LRKPublicDSP::hqParameter, 1.0f); // latency 7 from now on
    host.dsp->reset();
    host.block(0.25f, 1.0f, 0.0f);
    for (uint32_t i = 0; i < blockSize; ++i)
        EXPECT_EQ(host.out(i), i < 7 ? 0.0f : 0.25f) << i;
}

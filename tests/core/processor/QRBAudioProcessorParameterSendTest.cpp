/*
 * Checks that the engine in use holds the processor's current parameter values after whatever can
 * disturb them: edits, bypass, a state load, a new DSP host or an engine switch. One test runs
 * these changes in sequence and compares the last logged engine call with the parameters. The
 * other uses an engine whose destructor blocks, to show that an HQ change requested while the work
 * thread is busy is carried out later instead of being lost.
 */
#include "tests/core/ProcessorHarness.h"

#include "product/engine/LRK0047ParameterIds.h"
#include "tests/core/ProcessorValues.h"

#include <chrono>
#include <functional>
#include <thread>

using namespace lrk::test;

namespace
{
namespace ids = LRK0047ParameterIds;

// Every value the engine of the last call holds is the parameter's (the host bypass holds the
// on/off value at 0; the tempo follows the host in its host mode).
void expectEngineHoldsEveryValue(QRBAudioProcessor& processor, const EngineLog& log, bool bypassed, const char* event)
{
    // Guards back() on the next line, which is undefined for an empty vector. A fatal assertion
    // leaves only this helper, so the calling test goes on to its next case.
    ASSERT_FALSE(log.calls.empty()) << event;
    const auto& held = log.calls.back().values;
    for (int j = 0; j < QRBAudioProcessor::parameterCount; ++j)
    {
        if (j == ids::TempoBPM && processor.getParameterByIndex(ids::TempoMode).getPlainValue() == 0.0f)
            continue;
        const float expected =
            j == ids::MasterOnOff && bypassed ? 0.0f : processor.getParameterByIndex(j).getPlainValue();
        EXPECT_EQ(held[static_cast<std::size_t>(j)], expected) << event << ", parameter " << j;
    }
}

// An engine whose release holds the work thread until the test opens the gate.
class HeldEngine final : public LRKAbstractDSP
{
public:
    // Declares 69 parameters and passes two value functions that return their input unchanged, so
    // no value mapping takes part in this test.
    HeldEngine(std::shared_ptr<std::atomic<bool>> openGate, uint32_t blockSize, double rate, uint32_t in, uint32_t out,
               uint32_t aux, uint32_t divisor)
        : LRKAbstractDSP(
              blockSize, rate, in, out, aux, divisor, 69, 0, [](unsigned, float v) { return v; },
              [](unsigned, float v) { return v; }),
          gate(std::move(openGate))
    {}
    ~HeldEngine() override
    {
        // Blocks whichever thread drops the last reference to the engine. The 10 second limit lets
        // a test that ends before opening the gate still finish.
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!gate->load() && std::chrono::steady_clock::now() < limit)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    void process(const LRKAudioBuffer<float>& input, LRKAudioBuffer<float>& output, const LRKAudioBuffer<float>*,
                 uint32_t n, bool) override
    {
        output.copyFrom(input, n);
    }

private:
    // Shared by the test, the factory and each engine, so the flag stays alive while a destructor
    // is still polling it.
    std::shared_ptr<std::atomic<bool>> gate;
};
} // namespace

TEST_F(ProcessorTest, AfterEveryKindOfChangeTheEngineHoldsEveryValue)
{
    prepare(48000.0, 64);
    processBlock(64);
    juce::MemoryBlock saved;
    processor->getStateInformation(saved);

    struct Case
    {
        const char* event;
        std::function<void()> change;
        bool bypassed;
    };
    // The order matters, because every case starts from the state the previous one left: "bypass
    // ends" needs the bypass before it, and the state load has to undo the edits made since the
    // state was saved.
    const Case cases[] = {
        {"host values",
         [&] {
             setPlainValue(*processor, ids::Mix, 30.0f);
             setPlainValue(*processor, ids::Feedback, 60.0f);
         },
         false},
        {"host bypass", [] {}, true},
        {"bypass ends", [] {}, false},
        {"state load", [&] { processor->setStateInformation(saved.getData(), static_cast<int>(saved.getSize())); },
         false},
        // A new DSP host starts from the table defaults.
        {"sample rate",
         [&] {
             setPlainValue(*processor, ids::Mix, 70.0f);
             prepare(44100.0, 64);
         },
         false},
        {"engine switch",
         [&] {
             setPlainValue(*processor, ids::Feedback, 20.0f);
             parameter(ids::HQMode).setValue(1.0f);
             // The switch needs both processed blocks and time for the work thread, hence the
             // short sleep. The limit of 4000 blocks turns a switch that never happens into a
             // failed assertion instead of a hang.
             for (int b = 0; b < 4000 && processor->getDSPHost()->getSwapCount() == 0; ++b)
             {
                 processBlock(64);
                 std::this_thread::sleep_for(std::chrono::microseconds(100));
             }
             ASSERT_EQ(processor->getDSPHost()->getSwapCount(), 1u);
         },
         false},
    };
    for (const auto& c : cases)
    {
        c.change();
        // Cleared after the change, since the engine switch processes blocks of its own. The last
        // call then comes from the block below.
        log->calls.clear();
        juce::MidiBuffer midi;
        processBlock(64, midi, c.bypassed);
        expectEngineHoldsEveryValue(*processor, *log, c.bypassed, c.event);
    }
}

// Real time: HQ changed back while the work thread still releases the engine of the last switch.
// The switch starts from a later block, once the thread is free.
TEST_F(ProcessorTest, AnHqChangeThatFindsTheWorkThreadBusyStartsLater)
{
    auto gate = std::make_shared<std::atomic<bool>>(false);
    processor->setEngineFactory(
        [gate](uint32_t block, double rate, uint32_t in, uint32_t out, uint32_t aux, uint32_t divisor) {
            return std::make_shared<HeldEngine>(gate, block, rate, in, out, aux, divisor);
        });
    prepare(48000.0, 64);
    // Stays valid only while the processor keeps this host, so nothing below prepares again.
    auto& host = *processor->getDSPHost();
    // Returns silently when the 4000 blocks run out, so the swap count is checked after each use.
    const auto runUntil = [&](const std::function<bool()>& done) {
        for (int b = 0; b < 4000 && !done(); ++b)
        {
            processBlock(64);
            std::this_thread::sleep_for(std::chrono::microseconds(100));
        }
    };

    // Completes the first switch. The replaced engine is then released on the work thread, where
    // its destructor waits for the gate.
    parameter(ids::HQMode).setValue(1.0f);
    runUntil([&] { return host.getSwapCount() == 1; });
    ASSERT_EQ(host.getSwapCount(), 1u);
    parameter(ids::HQMode).setValue(0.0f);
    // These blocks see the request to leave HQ while the thread is still held, so none of them may
    // complete a switch.
    for (int b = 0; b < 20; ++b)
        processBlock(64);
    EXPECT_TRUE(host.isActiveHQ()); // the release still holds the thread

    gate->store(true);
    // No blocks run during this wait. The second switch can therefore only come from the blocks
    // after it, which shows that the earlier request was kept.
    while (host.isSwitchPending())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    runUntil([&] { return host.getSwapCount() == 2; });
    EXPECT_EQ(host.getSwapCount(), 2u);
    EXPECT_FALSE(host.isActiveHQ());
}

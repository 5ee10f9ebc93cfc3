/*
 * Drives an audio processor block by block through the ProcessorTest fixture and checks what
 * reaches the engine, the host listener and the audio thread's cost. Most tests prepare, bind a
 * controller, run one block, clear the log and then read one log entry per engine call, so the
 * number and length of the entries show how a block was cut up. Effects meant for the message
 * thread appear only after pumpMessages(), which lets a test look at the state before and after
 * delivery. The allocation, lock and offline tests install the factory from makeEngineFactory()
 * before preparing and judge counters or output samples instead of the log.
 */
#include "tests/core/ProcessorHarness.h"

#include "core/processor/QRBEngineFactory.h"
#include "product/engine/LRK0047ParameterIds.h"
#include "product/tables/LRK0047Params.h"
#include "tests/support/AllocationCounter.h"
#include "tests/support/LockCounter.h"

#include <chrono>
#include <cmath>
#include <condition_variable>
#include <mutex>
#include <thread>

using namespace lrk::test;

namespace
{
constexpr int mix = LRK0047ParameterIds::Mix;
constexpr int killAll = LRK0047ParameterIds::KillAll;
constexpr int tempoMode = LRK0047ParameterIds::TempoMode;
constexpr int tempoBpm = LRK0047ParameterIds::TempoBPM;

// Gives the plain value a bound controller should produce: the 7-bit value is divided by 127, so 0
// maps to normalised 0 and 127 to exactly 1, then converted to the parameter's own units and
// passed through constrain(). Tests compare against this with a small tolerance instead of
// hard-coding parameter ranges.
float plainFromController(unsigned index, int value)
{
    return LRK0047Params::constrain(index,
                                    LRK0047Params::fromNormalisedUnclamped(index, static_cast<float>(value) / 127.0f));
}

// Fills every transport field the tests look at. The frame rate is fixed at 25 fps, which the
// transport test expects the engine to receive as 3.
juce::AudioPlayHead::PositionInfo transportAt(double seconds, double ppq, double bpm, bool playing)
{
    juce::AudioPlayHead::PositionInfo info;
    info.setTimeInSeconds(seconds);
    info.setPpqPosition(ppq);
    info.setBpm(bpm);
    info.setIsPlaying(playing);
    info.setFrameRate(juce::AudioPlayHead::fps25);
    return info;
}
} // namespace

// Both messages lie inside the block, at 20 and 30, so a processor that cut at every MIDI event
// would log three calls here. Only a controller with a binding may cause a cut.
TEST_F(ProcessorTest, ABlockWithoutBoundMessagesIsOneSubBlock)
{
    prepare(48000.0, 64);
    bind(midiController, 7, mix);
    log->calls.clear();
    juce::MidiBuffer midi;
    midi.addEvent(controller(8, 100), 20); // not bound
    midi.addEvent(juce::MidiMessage::midiClock(), 30);
    processBlock(64, midi);
    ASSERT_EQ(log->calls.size(), 1u);
    EXPECT_EQ(log->calls[0].frames, 64u);
}

TEST_F(ProcessorTest, BoundMessagesSplitTheBlockAndTakeEffectAtTheirSample)
{
    prepare(48000.0, 64);
    bind(midiController, 7, mix);
    processBlock(64); // takes up the map
    const float before = parameter(mix).getPlainValue();
    log->calls.clear();

    juce::MidiBuffer midi;
    midi.addEvent(controller(7, 20), 10);
    midi.addEvent(controller(7, 100, 5), 30); // any channel matches
    processBlock(64, midi);

    ASSERT_EQ(log->calls.size(), 3u);
    // Cuts at 10 and 30 divide 64 frames into 0-9, 10-29 and 30-63, hence 10, 20 and 34. The first
    // part must still carry the value from before the block, since no message has been reached
    // yet.
    EXPECT_EQ(log->calls[0].frames, 10u);
    EXPECT_EQ(log->calls[1].frames, 20u);
    EXPECT_EQ(log->calls[2].frames, 34u);
    EXPECT_FLOAT_EQ(log->calls[0].values[mix], before);
    EXPECT_NEAR(log->calls[1].values[mix], plainFromController(mix, 20), 1e-4);
    EXPECT_NEAR(log->calls[2].values[mix], plainFromController(mix, 100), 1e-4);
    // The parameter itself ends on the value of the last message, so host and engine agree once
    // the block is over.
    EXPECT_FLOAT_EQ(parameter(mix).getPlainValue(), log->calls[2].values[mix]);
}

TEST_F(ProcessorTest, MessagesOutsideTheBlockAreHeldToItsEnds)
{
    prepare(48000.0, 64);
    bind(midiController, 7, mix);
    processBlock(64);
    log->calls.clear();

    juce::MidiBuffer midi;
    midi.addEvent(controller(7, 10), -5);
    midi.addEvent(controller(7, 90), 500);
    processBlock(64, midi);
    ASSERT_EQ(log->calls.size(), 2u);
    // Position -5 is moved to 0 and 500 to 63, the last frame. The change at 0 takes effect
    // without an empty sub-block before it, leaving 63 frames with the first value and 1 frame
    // with the second.
    EXPECT_EQ(log->calls[0].frames, 63u);
    EXPECT_EQ(log->calls[1].frames, 1u);
    EXPECT_NEAR(log->calls[0].values[mix], plainFromController(mix, 10), 1e-4);
    EXPECT_NEAR(log->calls[1].values[mix], plainFromController(mix, 90), 1e-4);
}

TEST_F(ProcessorTest, EverySubBlockGetsTheTransportAtItsStart)
{
    prepare(48000.0, 64);
    bind(midiController, 7, mix);
    playHead.position = transportAt(10.0, 4.0, 120.0, true);
    processBlock(64);
    log->calls.clear();

    juce::MidiBuffer midi;
    midi.addEvent(controller(7, 20), 10);
    midi.addEvent(controller(7, 100), 30);
    processBlock(64, midi);

    ASSERT_EQ(log->calls.size(), 3u);
    const int starts[] = {0, 10, 30};
    for (int k = 0; k < 3; ++k)
    {
        const double s = starts[k];
        EXPECT_DOUBLE_EQ(log->calls[k].timeSeconds, 10.0 + s / 48000.0) << k;
        // Beats advance by tempo / 60 per second: at 120 BPM the sub-block starting at frame 30 is
        // 0.000625 s into the block and so 0.00125 beats past 4.0.
        EXPECT_DOUBLE_EQ(log->calls[k].beatPosition, 4.0 + 120.0 / 60.0 * s / 48000.0) << k;
        EXPECT_DOUBLE_EQ(log->calls[k].tempo, 120.0);
        EXPECT_EQ(log->calls[k].frameRate, 3);
        EXPECT_EQ(log->calls[k].playing, 1);
    }
}

TEST_F(ProcessorTest, HostTempoDrivesTempoBpmWhileTempoModeFollowsTheHost)
{
    prepare(48000.0, 64);
    // The test depends on the default mode being 0, follow the host; the assertion stops it early
    // if that default changes.
    ASSERT_EQ(parameter(tempoMode).getPlainValue(), 0.0f);
    playHead.position = transportAt(0.0, 0.0, 133.0, false);
    log->calls.clear();
    processBlock(64);
    ASSERT_EQ(log->calls.size(), 1u);
    // The transport is stopped here, so the host tempo must be taken even when nothing is playing.
    EXPECT_FLOAT_EQ(log->calls[0].values[tempoBpm], 133.0f);

    parameter(tempoMode).setValue(1.0f);
    processBlock(64);
    // In the other mode the host still offers 133 BPM, but the engine must receive the parameter's
    // own value.
    EXPECT_FLOAT_EQ(log->calls.back().values[tempoBpm], parameter(tempoBpm).getPlainValue());
}

TEST_F(ProcessorTest, HostBypassSendsMasterOffWithoutTouchingTheParameter)
{
    prepare(48000.0, 64);
    ASSERT_EQ(parameter(0).getPlainValue(), 1.0f);
    juce::MidiBuffer midi;
    log->calls.clear();
    // The third argument asks for a bypassed block. Parameter 0 reads 0 in the engine for that
    // block only: the next normal block sends 1 again without anyone having set the parameter.
    processBlock(64, midi, true);
    processBlock(64, midi, false);
    ASSERT_EQ(log->calls.size(), 2u);
    EXPECT_EQ(log->calls[0].values[0], 0.0f);
    EXPECT_EQ(parameter(0).getPlainValue(), 1.0f);
    EXPECT_EQ(log->calls[1].values[0], 1.0f);
}

TEST_F(ProcessorTest, AMomentaryParameterPressedAndReleasedBetweenBlocksReachesTheEngineAsOnThenOff)
{
    prepare(48000.0, 64);
    processBlock(64);
    log->calls.clear();
    parameter(killAll).setValue(1.0f);
    parameter(killAll).setValue(0.0f);
    processBlock(64);
    ASSERT_EQ(log->calls.size(), 1u);
    // Both edges are reported in the same call although the final value is 0. An engine that
    // looked only at values would miss the press, because 0 before and 0 after look the same.
    EXPECT_EQ(log->calls[0].rose[killAll], 1);
    EXPECT_EQ(log->calls[0].fell[killAll], 1);
    EXPECT_EQ(log->calls[0].values[killAll], 0.0f);

    // A plain parameter moved and moved back between blocks is not seen at all.
    parameter(mix).setValue(1.0f);
    parameter(mix).setValue(parameter(mix).getDefaultValue());
    processBlock(64);
    EXPECT_EQ(log->calls[1].rose[mix], 0);
    EXPECT_EQ(log->calls[1].fell[mix], 0);
}

TEST_F(ProcessorTest, MidiChangesAreReportedOnceInsideAGestureOnTheMessageThread)
{
    prepare(48000.0, 64);
    bind(midiController, 7, mix);
    processBlock(64);
    listener.entries.clear();

    juce::MidiBuffer midi;
    midi.addEvent(controller(7, 20), 10);
    midi.addEvent(controller(7, 100), 30);
    processBlock(64, midi);
    EXPECT_TRUE(listener.entries.empty()); // nothing from the audio thread itself

    pumpMessages();
    // Two controller messages in one block lead to a single value report, carrying the value the
    // parameter holds when the messages are pumped.
    ASSERT_EQ(listener.entries.size(), 3u);
    EXPECT_EQ(listener.entries[0].kind, RecordingListener::Entry::gestureBegin);
    EXPECT_EQ(listener.entries[1].kind, RecordingListener::Entry::gestureEnd);
    EXPECT_EQ(listener.entries[2].kind, RecordingListener::Entry::value);
    for (const auto& e : listener.entries)
        EXPECT_EQ(e.index, mix);
    EXPECT_FLOAT_EQ(listener.entries[2].newValue, parameter(mix).getValue());
    EXPECT_FALSE(parameter(mix).isInGesture());
}

TEST_F(ProcessorTest, CpuLoadIsMeasuredOnlyWhileAskedAndRestartsOnRequest)
{
    prepare(48000.0, 64);
    auto& usage = *processor->getCPUUsage();
    processBlock(64);
    // A load of -1 stands for no measurement yet, and it stays so while measuring is off.
    EXPECT_EQ(usage.load.load(), -1.0f);

    usage.measuring = true;
    for (int i = 0; i < 5; ++i)
        processBlock(64);
    EXPECT_EQ(usage.count, 5);
    EXPECT_GE(usage.load.load(), 0.0f);

    // Writing -1 back asks for a restart: the next block drops the five earlier samples, so the
    // count is 1 and not 6.
    usage.load = -1.0f;
    processBlock(64);
    EXPECT_EQ(usage.count, 1);
    EXPECT_GE(usage.load.load(), 0.0f);
}

TEST(CpuUsage, RunningMeanFollowsWelford)
{
    QRBCPUUsage usage;
    for (double x : {10.0, 20.0, 30.0, 40.0})
        usage.addBlockLoad(x);
    // The mean goes 10, 15, 20, 25 and the sum 0, 50, 200, 500. The last step adds (40 - 20) * (40
    // - 25) = 300, the deviation from the old mean times that from the new one.
    EXPECT_DOUBLE_EQ(usage.currentMean, 25.0);
    EXPECT_DOUBLE_EQ(usage.currentSum, 500.0); // sum of squared deviations
    EXPECT_FLOAT_EQ(usage.load.load(), 25.0f);
}

TEST_F(ProcessorTest, AnEngineSwitchReachesTheHostLatencyFromTheMessageThreadOnly)
{
    prepare(48000.0, 64);
    processBlock(64);
    pumpMessages();
    ASSERT_EQ(processor->getLatencySamples(), 0);

    parameter(48).setValue(1.0f);
    playHead.position = transportAt(0.0, 0.0, 120.0, true);
    // The new engine is built on the host's work thread: blocks keep coming until it is in.
    for (int i = 0; i < 5000 && processor->getDSPHost()->getSwapCount() == 0; ++i)
    {
        processBlock(64);
        if (i > 40)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_GT(processor->getDSPHost()->getSwapCount(), 0u);
    EXPECT_EQ(processor->getLatencySamples(), 0); // the audio thread did not tell the host

    processor->getEditorTimerQueue().openGate();
    pumpMessages();
    EXPECT_EQ(processor->getLatencySamples(), 32);
    EXPECT_GE(listener.changes, 1);
    EXPECT_EQ(processor->getAudioSettings().latencySamples, 32);

    // The editor hears of the new settings through the audio thread, the queue's one producer.
    EXPECT_EQ(processor->getEditorTimerQueue().getNumWaiting(), 0);
    processBlock(64);
    EXPECT_GE(processor->getEditorTimerQueue().getNumWaiting(), 1);
}

TEST_F(ProcessorTest, SteadyStateBlocksAllocateNothing)
{
    processor->setEngineFactory(makeEngineFactory());
    prepare(48000.0, 128);
    bind(midiController, 7, mix);
    playHead.position = transportAt(1.0, 2.0, 128.0, true);
    processor->getCPUUsage()->measuring = true;

    juce::AudioBuffer<float> buffer(2, 128);
    juce::MidiBuffer midi;
    for (int i = 0; i < 16; ++i)
        midi.addEvent(controller(7, 8 * i), 8 * i);
    midi.addEvent(controller(9, 3), 50);
    buffer.clear();
    // Eight blocks run uncounted first, so that one-off allocations made at the start do not show
    // up in the steady state.
    for (int i = 0; i < 8; ++i)
    {
        processor->processBlock(buffer, midi);
        pumpMessages();
    }

    std::size_t allocations = 0;
    for (int i = 0; i < 32; ++i)
    {
        AllocationCounter counter;
        processor->processBlock(buffer, midi);
        processor->processBlockBypassed(buffer, midi);
        // The count is read before pumpMessages(), because the message thread is free to allocate.
        allocations += counter.allocations();
        pumpMessages();
    }
    EXPECT_EQ(allocations, 0u);

    // Learning a binding on the audio thread allocates nothing either.
    processor->getMidiLearnActive() = true;
    processor->getMidiLearnTarget() = 17;
    juce::MidiBuffer learn;
    learn.addEvent(controller(21, 64), 5);
    // The counter starts after the learn buffer has been filled, since adding an event to a
    // MidiBuffer may allocate.
    AllocationCounter counter;
    processor->processBlock(buffer, learn);
    EXPECT_EQ(counter.allocations(), 0u);
    EXPECT_EQ(processor->getAudioMidiMap().lookup(midiController, 21), 17);
}

// More bound messages in one block than the event table holds (5000 against 4096): the block is
// processed up to the message that finds the table full, so every change still takes effect at
// its own sample, the last message at a sample winning.
TEST_F(ProcessorTest, MessagesBeyondTheEventTableStillTakeEffectAtTheirSample)
{
    constexpr int frames = 512, positions = 500, perPosition = 10;
    prepare(48000.0, frames);
    bind(midiController, 7, mix);
    processBlock(frames);
    log->calls.clear();
    // Neighbouring positions end on values 7 apart (modulo 128): 117 at position 0, 124 at 1, 3 at
    // 2. A change landing one sample early or late would therefore be noticed.
    const auto valueAt = [](int p, int k) { return (p * 7 + k * 13) % 128; };
    juce::MidiBuffer midi;
    for (int p = 0; p < positions; ++p)
        for (int k = 0; k < perPosition; ++k)
            midi.addEvent(controller(7, valueAt(p, k)), p);
    processBlock(frames, midi);
    // The table fills after 4096 messages, which is six messages into position 409. Still exactly
    // one call per position is expected, so running out in the middle of a position must not add a
    // sub-block.
    ASSERT_EQ(log->calls.size(), static_cast<std::size_t>(positions));
    for (int p = 0; p < positions; ++p)
    {
        const auto& call = log->calls[static_cast<std::size_t>(p)];
        // Each sub-block is one frame long except the last, which runs from 499 to the end of the
        // block: 13 frames.
        ASSERT_EQ(call.frames, p + 1 < positions ? 1u : static_cast<uint32_t>(frames - p)) << p;
        ASSERT_NEAR(call.values[mix], plainFromController(mix, valueAt(p, perPosition - 1)), 1e-4) << p;
    }
}

// Real time with the product engine, the spring sounding, MIDI driving a parameter (reports to
// the message thread) and HQ switched on by automation half way: once running, the audio thread
// takes no lock and never waits. Blocks come at the pace of a real-time host, so the work
// threads have the time a host gives them.
TEST_F(ProcessorTest, SteadyStateBlocksTakeNoLockAndNeverWait)
{
    if (!lockCounterAvailable())
        GTEST_SKIP() << "the lock counter is not built under sanitizers";
    {
        // The counter sees what it is meant to see.
        LockCountingScope probe;
        std::mutex mutex;
        std::condition_variable condition;
        std::unique_lock<std::mutex> lock(mutex);
        condition.wait_for(lock, std::chrono::microseconds(10));
        // The lock count is only bounded from below because the wait may take the mutex again when
        // it wakes.
        ASSERT_GE(probe.counted().locks, 1u);
        ASSERT_EQ(probe.counted().waits, 1u);
    }
    constexpr int frames = 256, blocks = 400;
    constexpr double rate = 48000.0;
    processor->setEngineFactory(makeEngineFactory());
    prepare(rate, frames);
    bind(midiController, 7, mix);
    parameter(15).setValue(0.5f); // Spring Amount 50 %
    playHead.position = transportAt(1.0, 2.0, 120.0, true);

    juce::AudioBuffer<float> buffer(2, frames);
    juce::MidiBuffer midi;
    midi.addEvent(controller(7, 64), 100);
    uint32_t noise = 1;
    // 256 frames at 48 kHz last 5333 µs after truncation, so the 400 blocks take a little over two
    // seconds.
    const auto period = std::chrono::microseconds(static_cast<int64_t>(frames * 1e6 / rate));
    auto next = std::chrono::steady_clock::now();
    LockCalls total;
    for (int b = 0; b < blocks; ++b)
    {
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < frames; ++i)
            {
                // The unsigned product wraps modulo 2^32, which gives the same noise on every run;
                // the next line scales it to within ±0.125.
                noise = noise * 1664525u + 1013904223u;
                buffer.setSample(c, i, 0.25f * (static_cast<float>(noise) / 4294967296.0f - 0.5f));
            }
        if (b == blocks / 2)
            parameter(48).setValue(1.0f);
        // The wait is aimed at an absolute time that advances by one period, so a late wake-up
        // does not push back the blocks after it. It stays outside the counting scope, as does
        // pumpMessages(), so that only processBlock() is measured.
        std::this_thread::sleep_until(next);
        next += period;
        {
            LockCountingScope scope;
            processor->processBlock(buffer, midi);
            if (b >= 8) // after the first blocks' own set-up
            {
                total.locks += scope.counted().locks;
                total.waits += scope.counted().waits;
            }
        }
        pumpMessages();
    }
    EXPECT_EQ(total.locks, 0u);
    EXPECT_EQ(total.waits, 0u);
    EXPECT_TRUE(processor->getDSPHost()->isActiveHQ());
    // Exactly one swap is expected, for the change at block 200. It also proves that the counted
    // blocks really included an engine switch.
    EXPECT_EQ(processor->getDSPHost()->getSwapCount(), 1u);
}

// Offline (the host renders faster than real time), with the spring on, Spring Amount and Spring
// Hold automated and HQ switched on and off again: two renders of the same input and state are
// identical bit for bit, and the spring is heard from the first block after the preparation.
TEST_F(ProcessorTest, OfflineRendersWithTheSpringAndAnHQSwitchRepeatBitForBit)
{
    constexpr int frames = 256, blocks = 420;
    constexpr double rate = 48000.0;
    // Builds a new processor for each render, so no state is carried from one to the next, and
    // returns the left channel. Checks inside use EXPECT because ASSERT cannot return from a
    // function that yields a value.
    const auto render = [&](float springAmount) {
        auto p = std::make_unique<QRBAudioProcessor>();
        p->setEngineFactory(makeEngineFactory());
        p->setNonRealtime(true);
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add(juce::AudioChannelSet::stereo());
        layout.outputBuses.add(juce::AudioChannelSet::stereo());
        EXPECT_TRUE(p->setBusesLayout(layout));
        p->getParameterByIndex(15).setValue(LRK0047Params::toNormalised(15, springAmount));
        p->getParameterByIndex(45).setValue(1.0f); // add-dry: the spring reaches the output at once
        p->setRateAndBufferSizeDetails(rate, frames);
        p->prepareToPlay(rate, frames);
        std::vector<float> out;
        juce::AudioBuffer<float> buffer(2, frames);
        juce::MidiBuffer midi;
        uint32_t noise = 5;
        for (int b = 0; b < blocks; ++b)
        {
            for (int c = 0; c < 2; ++c)
                for (int i = 0; i < frames; ++i)
                {
                    noise = noise * 1664525u + 1013904223u;
                    const float x = 0.25f * (static_cast<float>(noise) / 4294967296.0f - 0.5f);
                    // Noise fills only the first 1000 samples, ending within block 3; everything
                    // after that is the response dying away, with the switches and automation
                    // acting on it.
                    buffer.setSample(c, i, b * frames + i < 1000 ? x : 0.0f);
                }
            // HQ goes on at block 140 and off at block 280, which accounts for the two swaps and
            // the inactive HQ checked at the end.
            if (b == blocks / 3)
                p->getParameterByIndex(48).setValue(1.0f);
            if (b == 2 * blocks / 3)
                p->getParameterByIndex(48).setValue(0.0f);
            // Automates the amount at blocks 20, 57, 94 and so on, with normalised values 0, 0.5
            // and 1 for these three. The render with amount 0 is left out, so its spring stays off
            // throughout and it can serve as the reference.
            if (b % 37 == 20 && springAmount != 0.0f)
                p->getParameterByIndex(15).setValue(static_cast<float>(b % 5) / 4.0f);
            if (b == 90 || b == 120)
                p->getParameterByIndex(22).setValue(b == 90 ? 1.0f : 0.0f); // Spring Hold
            p->processBlock(buffer, midi);
            out.insert(out.end(), buffer.getReadPointer(0), buffer.getReadPointer(0) + frames);
        }
        EXPECT_FALSE(p->getDSPHost()->isActiveHQ());
        EXPECT_EQ(p->getDSPHost()->getSwapCount(), 2u);
        return out;
    };
    const auto first = render(50.0f);
    // The vectors are compared element by element without tolerance, and a NaN anywhere would fail
    // too, since it does not equal itself.
    EXPECT_EQ(render(50.0f), first);
    const auto withoutSpring = render(0.0f);
    double difference = 0.0;
    // 4800 samples end within block 18, before the first automation at block 20, so the two
    // renders differ here only in their starting Spring Amount.
    for (std::size_t i = 0; i < 4800; ++i) // the first 100 ms; the responses start after 31 ms
        difference += static_cast<double>(first[i] - withoutSpring[i]) * (first[i] - withoutSpring[i]);
    EXPECT_GT(difference, 1e-6);
}

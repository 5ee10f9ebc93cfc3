#include "tests/core/ProcessorHarness.h"

#include <array>
#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

using namespace lrk::test;

namespace juce
{
// juce's Linux message-loop step (juce_linux_Messaging.cpp); the modal loops that wrap it are not
// built.
bool dispatchNextMessageOnSystemQueue(bool returnIfNoPendingMessages);
} // namespace juce

// An audio thread processes blocks with learned MIDI while the message thread automates, saves
// and loads state and replaces the MIDI map. Nothing may crash, and the last loaded state wins.
TEST_F(ProcessorTest, AudioAndMessageThreadsWorkSideBySide)
{
    prepare(48000.0, 64);
    bind(midiController, 7, 18);
    processBlock(64);

    std::atomic<bool> stop{false};
    std::atomic<int> blocks{0};
    std::thread audio([&] {
        juce::AudioBuffer<float> buffer(2, 64);
        juce::MidiBuffer midi;
        for (int i = 0; i < 8; ++i)
            midi.addEvent(controller(7, 16 * i), 8 * i);
        while (!stop.load())
        {
            buffer.clear();
            processor->processBlock(buffer, midi);
            blocks.fetch_add(1);
        }
    });

    juce::MemoryBlock saved;
    for (int i = 0; i < 300; ++i)
    {
        parameter(i % 69 == 48 ? 17 : i % 69).setValueNotifyingHost(static_cast<float>(i % 10) / 10.0f);
        processor->getStateInformation(saved);
        if (i % 7 == 0)
            processor->setStateInformation(saved.getData(), static_cast<int>(saved.getSize()));
        if (i % 11 == 0)
            bind(midiController, 20 + i % 5, static_cast<unsigned>(i % 40));
        pumpMessages();
        // Keep the two threads interleaved rather than letting one run ahead.
        const int target = blocks.load() + 1;
        while (blocks.load() < target)
            std::this_thread::yield();
    }
    stop = true;
    audio.join();
    pumpMessages();

    processor->getStateInformation(saved);
    QRBAudioProcessor other;
    other.setStateInformation(saved.getData(), static_cast<int>(saved.getSize()));
    juce::MemoryBlock again;
    other.getStateInformation(again);
    EXPECT_EQ(again, saved);
    EXPECT_GT(blocks.load(), 300);
}

namespace
{
// A state whose MIDI map binds controller cc to parameter 18.
juce::MemoryBlock stateBinding(QRBAudioProcessor& processor, int cc)
{
    processor.getPluginState().setMidiMap({{{midiController, cc}, 18u}});
    juce::MemoryBlock state;
    processor.getStateInformation(state);
    return state;
}
} // namespace

// As a Linux host drives the module: the host restores and saves states on its own thread, JUCE's
// message thread takes up what the audio thread hands it (learned bindings, engine swaps) and the
// editor replaces the MIDI map, while audio runs at 64 frames. Both threads feed the audio
// thread's queue; every function either of them queued runs exactly once.
TEST_F(ProcessorTest, AHostThreadAndTheMessageThreadFeedTheAudioThreadTogether)
{
    // The recording listener is for one thread; the wrapper's listener forwards to the host.
    processor->removeListener(&listener);
    prepare(48000.0, 64);
    const std::array<juce::MemoryBlock, 2> states = {stateBinding(*processor, 7), stateBinding(*processor, 9)};
    processBlock(64);

    std::atomic<bool> stop{false};
    std::atomic<int> queued{0};
    std::atomic<int> ran{0};
    std::atomic<int> hostRounds{0};
    const auto countedPush = [&] {
        if (processor->getAudioThreadQueue().push([&ran](QRBAudioProcessor*) { ran.fetch_add(1); }))
            queued.fetch_add(1);
    };

    std::thread audio([&] {
        juce::AudioBuffer<float> buffer(2, 64);
        juce::MidiBuffer midi;
        for (int block = 0; !stop.load(); ++block)
        {
            // Learning now and then: the bindings go to the message thread.
            processor->getMidiLearnTarget().store(block % 3 == 0 ? 20 + block % 10 : -1);
            processor->getMidiLearnActive().store(block % 3 == 0);
            midi.clear();
            midi.addEvent(controller(30 + block % 40, block % 128), block % 64);
            // HQ on and off: engine swaps the message thread hears of.
            if (block % 50 == 0)
                parameter(48).setValue(parameter(48).getValue() == 1.0f ? 0.0f : 1.0f);
            buffer.clear();
            processor->processBlock(buffer, midi);
        }
    });
    std::thread host([&] {
        juce::MemoryBlock saved;
        for (int i = 0; !stop.load(); ++i)
        {
            processor->setStateInformation(states[i % 2].getData(), static_cast<int>(states[i % 2].getSize()));
            processor->getStateInformation(saved);
            countedPush();
            hostRounds.fetch_add(1);
        }
    });

    // Rounds, not time: a loaded machine only makes the run longer.
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    for (int i = 0; (i < 200 || hostRounds.load() < 50) && std::chrono::steady_clock::now() < limit; ++i)
    {
        pumpMessages();
        processor->pushMidiMapToAudioThread({{{midiController, 11}, static_cast<unsigned>(i % 40)}});
        countedPush();
        std::this_thread::yield();
    }
    stop = true;
    host.join();
    audio.join();
    processBlock(64);
    pumpMessages();

    EXPECT_GE(hostRounds.load(), 50);
    EXPECT_GT(queued.load(), 100);
    EXPECT_EQ(ran.load(), queued.load());
}

// The editor's copy of the map is renewed on the message thread, whichever thread restored it.
TEST_F(ProcessorTest, AStateRestoredOnAnotherThreadAnnouncesItsMapOnTheMessageThread)
{
    prepare(48000.0, 64);
    const auto state = stateBinding(*processor, 7);
    std::vector<std::thread::id> announcedOn;
    processor->midiMapChanged.connect(*processor, [&] { announcedOn.push_back(std::this_thread::get_id()); });

    std::thread host([&] { processor->setStateInformation(state.getData(), static_cast<int>(state.getSize())); });
    host.join();
    EXPECT_TRUE(announcedOn.empty());
    for (int i = 0; i < 2000 && announcedOn.empty(); ++i)
        if (!juce::dispatchNextMessageOnSystemQueue(true))
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_EQ(announcedOn, std::vector<std::thread::id>{std::this_thread::get_id()});

    // On the message thread itself it is announced at once.
    processor->setStateInformation(state.getData(), static_cast<int>(state.getSize()));
    EXPECT_EQ(announcedOn.size(), 2u);
}

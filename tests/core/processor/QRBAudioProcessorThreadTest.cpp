#include "tests/core/ProcessorHarness.h"

#include <atomic>
#include <thread>

using namespace lrk::test;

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

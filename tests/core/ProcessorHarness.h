#pragma once

#include "core/parameters/QRBAudioParameter.h"
#include "core/processor/QRBAudioProcessor.h"
#include "dsp/engine/LRKAbstractDSP.h"

#include <gtest/gtest.h>
#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <atomic>
#include <memory>
#include <vector>

namespace lrk::test
{
// A play head whose answer the test sets.
class FakePlayHead : public juce::AudioPlayHead
{
public:
    juce::Optional<PositionInfo> position;
    juce::Optional<PositionInfo> getPosition() const override { return position; }
};

// What the engine saw at one process call.
struct EngineCall
{
    uint32_t frames = 0;
    std::array<float, 69> values{};
    std::array<uint8_t, 69> rose{};
    std::array<uint8_t, 69> fell{};
    double timeSeconds = 0.0;
    double beatPosition = 0.0;
    double tempo = 0.0;
    int32_t frameRate = 0;
    uint8_t playing = 0;
    uint8_t playingChanged = 0;
};

struct EngineLog
{
    EngineLog() { calls.reserve(1 << 16); }
    std::vector<EngineCall> calls;
    std::atomic<int> enginesBuilt{0};
    LRKChannelTypeList channelTypes;
    int32_t wrapperType = -1;
};

// Passes its input through and records every call into a shared log (storage reserved, so
// recording allocates nothing).
class RecordingEngine final : public LRKAbstractDSP
{
public:
    RecordingEngine(std::shared_ptr<EngineLog> engineLog, uint32_t blockSize, double rate, uint32_t in, uint32_t out,
                    uint32_t aux, uint32_t divisor);
    void process(const LRKAudioBuffer<float>& input, LRKAudioBuffer<float>& output, const LRKAudioBuffer<float>*,
                 uint32_t n, bool) override;

private:
    std::shared_ptr<EngineLog> log;
};

// Records what the processor tells the host: value changes and gestures, in order.
class RecordingListener : public juce::AudioProcessorListener
{
public:
    struct Entry
    {
        enum Kind
        {
            value,
            gestureBegin,
            gestureEnd
        } kind;
        int index;
        float newValue;
    };

    std::vector<Entry> entries;
    int changes = 0;

    void audioProcessorParameterChanged(juce::AudioProcessor*, int index, float v) override
    {
        entries.push_back({Entry::value, index, v});
    }
    void audioProcessorChanged(juce::AudioProcessor*, const ChangeDetails&) override { ++changes; }
    void audioProcessorParameterChangeGestureBegin(juce::AudioProcessor*, int index) override
    {
        entries.push_back({Entry::gestureBegin, index, 0.0f});
    }
    void audioProcessorParameterChangeGestureEnd(juce::AudioProcessor*, int index) override
    {
        entries.push_back({Entry::gestureEnd, index, 0.0f});
    }
    int count(Entry::Kind kind, int index) const;
};

// The test thread is JUCE's message thread; the processor uses a recording engine.
class ProcessorTest : public ::testing::Test
{
protected:
    ProcessorTest();
    ~ProcessorTest() override;

    // Sets the layout (1 or 2 inputs, 2 outputs) and prepares.
    void prepare(double rate, int blockSize, int inputs = 2);
    // One block of the given length; input channel c holds (c + 1) * (i + 1) / 1000 at frame i.
    juce::AudioBuffer<float> processBlock(int frames, juce::MidiBuffer& midi, bool bypassed = false);
    juce::AudioBuffer<float> processBlock(int frames)
    {
        juce::MidiBuffer midi;
        return processBlock(frames, midi);
    }
    // Runs what the audio thread handed to the message thread.
    void pumpMessages();
    QRBAudioParameter& parameter(int index) { return processor->getParameterByIndex(index); }
    // Binds a key through the plug-in state, as a loaded state does; the next block takes it up.
    void bind(QRBMidiMessageType type, int number, unsigned index);

    juce::ScopedJuceInitialiser_GUI juceRuntime;
    std::shared_ptr<EngineLog> log = std::make_shared<EngineLog>();
    std::unique_ptr<QRBAudioProcessor> processor;
    FakePlayHead playHead;
    RecordingListener listener;
};

juce::MidiMessage controller(int number, int value, int channel = 1);
} // namespace lrk::test

// The processor's block path against a plain copy of the same audio, at host block sizes of
// 32, 64 and 512 frames with 0, 16 and 128 learned MIDI messages per block (each splits the
// block); and the state blob writer against the framework's own writer of the same XML.

#include "core/parameters/QRBAudioParameter.h"
#include "core/processor/QRBAudioProcessor.h"
#include "product/engine/LRK0047ParameterIds.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int mixIndex = LRK0047ParameterIds::Mix;

// A processor ready to run, with the audio and MIDI for one block. Both are made once and used
// again for each pass, so the loop spends no time preparing input.
struct PreparedProcessor
{
    explicit PreparedProcessor(int frames, int events)
    {
        processor.setRateAndBufferSizeDetails(sampleRate, frames);
        processor.prepareToPlay(sampleRate, frames);
        // Ties controller 7 to the Mix parameter. The messages added below are all for that
        // controller, so each one meets a learned mapping. The processor is told of the new map
        // only after it is set.
        processor.getPluginState().setMidiMap({{{midiController, 7}, static_cast<unsigned>(mixIndex)}});
        processor.midiMapUpdated();
        buffer.setSize(2, frames);
        // A ramp from 0 to 0.999 that repeats, one step apart between the channels: frame 3 of
        // channel 1 gives (21 + 1) * 0.001 = 0.022.
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < frames; ++i)
                buffer.setSample(c, i, 0.001f * static_cast<float>((i * 7 + c) % 1000));
        // Spreads the messages evenly over the block. 16 messages in 512 frames fall 32 frames
        // apart; 128 in 32 frames put four on each frame. With no messages the loop doesn't run,
        // so the division never meets zero.
        for (int e = 0; e < events; ++e)
            midi.addEvent(juce::MidiMessage::controllerEvent(1, 7, e % 128), e * frames / events);
    }

    // Does the message thread's part on the calling thread, as no message loop runs in this
    // program. It waits for the trigger first, so that there is an update to handle.
    void runMessageThread()
    {
        auto& queue = processor.getAsyncUpdateQueue();
        queue.waitForTrigger();
        queue.handleUpdateNowIfNeeded();
    }

    QRBAudioProcessor processor;
    juce::AudioBuffer<float> buffer;
    juce::MidiBuffer midi;
};

void BM_ProcessBlockInternal(benchmark::State& state)
{
    const int frames = static_cast<int>(state.range(0));
    const int events = static_cast<int>(state.range(1));
    PreparedProcessor p(frames, events);
    int sinceDrain = 0;
    for (auto _ : state)
    {
        // The buffer isn't refilled between passes, so whatever one pass leaves in it is the input
        // of the next.
        p.processor.processBlockInternal(p.buffer, p.midi, QRBAudioProcessor::processing);
        benchmark::ClobberMemory();
        // The message thread runs the reports now and then, as in a host.
        if (++sinceDrain == 32)
        {
            // Pausing the timer has a cost of its own. Draining once in 32 blocks rather than
            // after each keeps that cost small per block.
            state.PauseTiming();
            p.runMessageThread();
            sinceDrain = 0;
            state.ResumeTiming();
        }
    }
    // An item is one frame, so rates can be compared across block sizes and with BM_PlainCopy.
    state.SetItemsProcessed(state.iterations() * frames);
}

void BM_PlainCopy(benchmark::State& state)
{
    const int frames = static_cast<int>(state.range(0));
    juce::AudioBuffer<float> in(2, frames), out(2, frames);
    in.clear();
    for (auto _ : state)
    {
        for (int c = 0; c < 2; ++c)
            std::memcpy(out.getWritePointer(c), in.getReadPointer(c), static_cast<std::size_t>(frames) * sizeof(float));
        // Makes the compiler treat the written memory as used. Without it the copy, whose result
        // nobody reads, could be removed.
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * frames);
}

void BM_GetStateInformation(benchmark::State& state)
{
    QRBAudioProcessor processor;
    juce::MemoryBlock blob;
    for (auto _ : state)
    {
        // No parameter changes between passes, so this is the cost of saving the same state again;
        // the next benchmark covers the opposite case.
        processor.getStateInformation(blob);
        benchmark::DoNotOptimize(blob.getData());
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(blob.getSize()));
}

// Every value changed since the last save: each value's text is made again.
void BM_GetStateInformationAllValuesChanged(benchmark::State& state)
{
    QRBAudioProcessor processor;
    juce::MemoryBlock blob;
    float v = 0.0f;
    for (auto _ : state)
    {
        // Steps through 0.001, 0.002 and so on, and returns to 0 once above 0.99. The value stays
        // within 0 to 1 and differs from that of the pass before.
        v = v > 0.99f ? 0.0f : v + 0.001f;
        state.PauseTiming();
        for (auto* parameter : processor.getParameterList())
            parameter->setValue(v);
        state.ResumeTiming();
        processor.getStateInformation(blob);
        benchmark::DoNotOptimize(blob.getData());
    }
    // The size of the last blob stands for every pass, although the length of the value texts may
    // vary a little.
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(blob.getSize()));
}

void BM_FrameworkCopyXmlToBinary(benchmark::State& state)
{
    QRBAudioProcessor processor;
    juce::MemoryBlock blob;
    processor.getStateInformation(blob);
    // The XML is recovered from the processor's own blob, so both writers handle the same content.
    // This relies on getStateInformation writing the framework's binary form, as getXmlFromBinary
    // returns null for anything else.
    const auto xml = juce::AudioProcessor::getXmlFromBinary(blob.getData(), static_cast<int>(blob.getSize()));
    juce::MemoryBlock copy;
    for (auto _ : state)
    {
        juce::AudioProcessor::copyXmlToBinary(*xml, copy);
        benchmark::DoNotOptimize(copy.getData());
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(copy.getSize()));
}
} // namespace

// Nine runs, one for each pairing; the first number arrives as range(0), the frames, and the
// second as range(1), the messages.
BENCHMARK(BM_ProcessBlockInternal)->ArgsProduct({{32, 64, 512}, {0, 16, 128}});
BENCHMARK(BM_PlainCopy)->Arg(32)->Arg(64)->Arg(512);
BENCHMARK(BM_GetStateInformation);
BENCHMARK(BM_GetStateInformationAllValuesChanged);
BENCHMARK(BM_FrameworkCopyXmlToBinary);

int main(int argc, char** argv)
{
    // Preferences and presets go to a private folder of this run, never the real home.
    std::string pattern = (std::filesystem::temp_directory_path() / "lrk_processor_bench_XXXXXX").string();
    // mkdtemp replaces the X's in the string itself, so the root path can be taken from it only
    // afterwards.
    if (::mkdtemp(pattern.data()) == nullptr)
        return 1;
    const std::filesystem::path root(pattern);
    for (const char* name : {"XDG_CONFIG_HOME", "LRK_DOCUMENTS_DIR", "LRK_PROGRAM_FILES_DIR", "LRK_COMMON_APPDATA_DIR"})
    {
        std::filesystem::create_directories(root / name);
        ::setenv(name, (root / name).c_str(), 1);
    }

    // Comes after the variables are set and before any benchmark makes a processor, and lasts
    // until main returns.
    juce::ScopedJuceInitialiser_GUI juceRuntime;
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::error_code ignored;
    // The overload with an error code doesn't throw, so a folder that can't be removed doesn't
    // turn a finished run into a failure.
    std::filesystem::remove_all(root, ignored);
    return 0;
}

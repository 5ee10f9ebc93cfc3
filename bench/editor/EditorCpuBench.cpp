// The whole process's CPU with an editor open against the same run with it closed, while the
// processor is driven as a host drives it (every thread counted: the message thread, the editor's
// render thread, its painting helpers and Mesa's rasteriser threads).
#include <benchmark/benchmark.h>

#include "bench/editor/EditorBenchEnvironment.h"
#include "core/processor/QRBAudioProcessor.h"
#include "tests/ui/render/JuceGuiEnvironment.h"
#include "tests/ui/render/MessagePump.h"
#include "ui/editor/QRBAudioProcessorEditor.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <sys/resource.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 512;
constexpr double measureSeconds = 4.0;
constexpr double settleSeconds = 2.0;
constexpr int cycles = 2;

struct Environment : lrk::bench::EditorBenchEnvironment
{
    Environment() : EditorBenchEnvironment("lrk_editor_cpu_bench")
    {
        if (lrk::test::hasDesktop())
            lrk::test::ignoreXErrors();
    }
};

Environment& environment()
{
    // Never destroyed: juce's singletons and Mesa's threads go with the process.
    static Environment* instance = new Environment;
    return *instance;
}

enum class Audio
{
    none = 0,    // the host does not process
    silence = 1, // the host processes silence with its transport stopped
    playing = 2  // a tone with a noise burst every half second, the transport playing at 120 BPM
};

// The host's transport: stopped, or playing from the samples processed so far.
class PlayHead : public juce::AudioPlayHead
{
public:
    explicit PlayHead(bool isPlaying) : playing(isPlaying) {}
    juce::Optional<PositionInfo> getPosition() const override
    {
        PositionInfo info;
        const double seconds = static_cast<double>(samples.load()) / sampleRate;
        info.setIsPlaying(playing);
        info.setBpm(120.0);
        info.setTimeInSeconds(seconds);
        info.setPpqPosition(seconds * 2.0);
        info.setTimeSignature(TimeSignature{4, 4});
        return info;
    }
    const bool playing;
    std::atomic<long long> samples{0};
};

// The host's audio callback, paced at real time on a thread of its own.
class AudioThread
{
public:
    AudioThread(QRBAudioProcessor& p, Audio kind) : processor(p), playHead(kind == Audio::playing)
    {
        processor.setPlayHead(&playHead);
        processor.prepareToPlay(sampleRate, blockSize);
        thread = std::thread([this] { run(); });
    }
    ~AudioThread()
    {
        running.store(false);
        thread.join();
        processor.releaseResources();
        processor.setPlayHead(nullptr);
    }

private:
    void run()
    {
        juce::AudioBuffer<float> buffer(2, blockSize);
        juce::MidiBuffer midi;
        uint32_t noise = 12345;
        long long frame = 0;
        const auto blockTime = std::chrono::microseconds(static_cast<long long>(blockSize * 1.0e6 / sampleRate));
        auto next = std::chrono::steady_clock::now();
        while (running.load())
        {
            for (int i = 0; i < blockSize; ++i, ++frame)
            {
                float sample = 0.0f;
                if (playHead.playing)
                {
                    noise = noise * 1664525u + 1013904223u;
                    const float white = static_cast<float>(noise >> 8) / 8388608.0f - 1.0f;
                    sample = 0.3f * static_cast<float>(
                                        std::sin(2.0 * M_PI * 440.0 * static_cast<double>(frame) / sampleRate)) +
                             (frame % 24000 < 2400 ? 0.4f * white : 0.0f);
                }
                buffer.setSample(0, i, sample);
                buffer.setSample(1, i, sample);
            }
            processor.processBlock(buffer, midi);
            if (playHead.playing)
                playHead.samples.store(frame);
            next += blockTime;
            std::this_thread::sleep_until(next);
        }
    }

    QRBAudioProcessor& processor;
    PlayHead playHead;
    std::atomic<bool> running{true};
    std::thread thread;
};

double processCpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * 1e-6;
}

// Wakes the message loop now and then, as a host's own timers do, so that the loop below blocks
// between messages whether an editor is open or not.
struct HostTimer : juce::Timer
{
    HostTimer() { startTimer(100); }
    void timerCallback() override {}
};

// Runs the message loop for a while as a host's event loop does, blocking between messages.
void runMessagesFor(double seconds)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < end)
        juce::dispatchNextMessageOnSystemQueue(false);
}

// Percent of one core the process takes while the message loop runs for a while.
double cpuPercentFor(double seconds)
{
    const double cpu = processCpuSeconds();
    const auto start = std::chrono::steady_clock::now();
    runMessagesFor(seconds);
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return 100.0 * (processCpuSeconds() - cpu) / wall;
}

// range(0): UI scale in percent; range(1): the host's processing (Audio); range(2): 1 opens the
// advanced pane; range(3): 0 makes OpenGL unusable (the window paints through juce, the floor).
// Counters: the process's CPU in percent of a core with the editor closed and open (medians of the
// cycles), their difference, and the frames the open editor composited per second.
void BM_OpenEditorCpu(benchmark::State& state)
{
    if (!lrk::test::hasDesktop())
    {
        state.SkipWithError("needs an X display with GLX (run under xvfb-run)");
        return;
    }
    auto& processor = environment().processor;
    const auto scale = static_cast<float>(state.range(0));
    const auto audio = static_cast<Audio>(state.range(1));
    const bool pane = state.range(2) != 0;
    const bool gl = state.range(3) != 0;
    auto& seams = QRBEditorSeams::current();
    seams.glVersionText = gl ? std::function<std::string()>() : [] { return std::string("3.1 (bench)"); };

    HostTimer hostTimer;
    std::unique_ptr<AudioThread> audioThread;
    if (audio != Audio::none)
        audioThread = std::make_unique<AudioThread>(processor, audio);

    std::vector<double> closed, open;
    double framesPerSecond = 0.0;
    for (auto _ : state)
    {
        for (int cycle = 0; cycle < cycles; ++cycle)
        {
            runMessagesFor(settleSeconds);
            closed.push_back(cpuPercentFor(measureSeconds));

            auto editor = std::make_unique<QRBAudioProcessorEditor>(processor);
            editor->setUIScalePercent(scale);
            editor->setAdvancedPaneOpen(pane, true);
            editor->addToDesktop(0);
            editor->setVisible(true);
            runMessagesFor(settleSeconds);
            const uint64_t frames = editor->getFramesRendered();
            open.push_back(cpuPercentFor(measureSeconds));
            framesPerSecond = static_cast<double>(editor->getFramesRendered() - frames) / measureSeconds;
            editor.reset();
        }
    }
    audioThread.reset();
    seams.glVersionText = nullptr;

    const auto median = [](std::vector<double> values) {
        std::sort(values.begin(), values.end());
        const std::size_t n = values.size();
        return n == 0 ? 0.0 : (n % 2 != 0 ? values[n / 2] : 0.5 * (values[n / 2 - 1] + values[n / 2]));
    };
    state.counters["closedPercent"] = median(closed);
    state.counters["openPercent"] = median(open);
    state.counters["editorPercent"] = median(open) - median(closed);
    state.counters["framesPerSecond"] = framesPerSecond;
}
BENCHMARK(BM_OpenEditorCpu)
    ->ArgNames({"scale", "audio", "pane", "gl"})
    ->Args({100, 2, 0, 1})
    ->Args({100, 1, 0, 1})
    ->Args({100, 1, 1, 1})
    ->Args({200, 2, 0, 1})
    ->Args({200, 1, 0, 1})
    ->Args({100, 0, 0, 1})
    ->Args({100, 2, 0, 0})
    ->Iterations(1)
    ->Unit(benchmark::kSecond);
} // namespace

BENCHMARK_MAIN();

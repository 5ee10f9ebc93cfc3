#include <benchmark/benchmark.h>

#include "bench/editor/EditorBenchEnvironment.h"
#include "core/processor/QRBAudioProcessor.h"
#include "platform/win32/RecordingRegistry.h"
#include "tests/support/TemporaryFolder.h"
#include "tests/ui/render/JuceGuiEnvironment.h"
#include "tests/ui/render/MessagePump.h"
#include "ui/editor/QRBAudioProcessorEditor.h"
#include "ui/render/QRBComponent.h"

#include <juce_opengl/juce_opengl.h>

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

namespace
{
// The benchmarks' environment; X errors of windows closed under Mesa are not fatal.
struct Environment : lrk::bench::EditorBenchEnvironment
{
    Environment() : EditorBenchEnvironment("lrk_editor_bench")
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

// The tick with nothing changed, against a call that does nothing.
void BM_TimerTick(benchmark::State& state)
{
    QRBAudioProcessorEditor editor(environment().processor);
    for (int i = 0; i < 10; ++i)
        editor.timerCallback();
    for (auto _ : state)
        editor.timerCallback();
}
BENCHMARK(BM_TimerTick)->Unit(benchmark::kMicrosecond);

// The same tick with the editor in a window on the desktop, where a component's showing state is a
// question to the window system.
void BM_TimerTickShown(benchmark::State& state)
{
    if (!lrk::test::hasDesktop())
    {
        state.SkipWithError("needs an X display with GLX (run under xvfb-run)");
        return;
    }
    QRBAudioProcessorEditor editor(environment().processor);
    editor.addToDesktop(0);
    editor.setVisible(true);
    lrk::test::pumpMessages(300);
    for (int i = 0; i < 10; ++i)
        editor.timerCallback();
    for (auto _ : state)
        editor.timerCallback();
}
BENCHMARK(BM_TimerTickShown)->Unit(benchmark::kMicrosecond);

void BM_EmptyTick(benchmark::State& state)
{
    std::function<void()> tick = [] {};
    for (auto _ : state)
    {
        tick();
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_EmptyTick)->Unit(benchmark::kMicrosecond);

void BM_OpenEditor(benchmark::State& state)
{
    auto& processor = environment().processor;
    for (auto _ : state)
    {
        auto editor = std::make_unique<QRBAudioProcessorEditor>(processor);
        benchmark::DoNotOptimize(editor.get());
        state.PauseTiming();
        editor.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_OpenEditor)->Unit(benchmark::kMillisecond)->Iterations(20);

int64_t threadCpuNs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<int64_t>(now.tv_sec) * 1000000000 + now.tv_nsec;
}

// CPU time in ns that the threads of this process whose names start with prefix have run so far
// (the first field of each thread's schedstat).
int64_t threadsCpuNs(const std::string& prefix)
{
    int64_t total = 0;
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task"))
    {
        std::string name;
        std::getline(std::ifstream(task.path() / "comm"), name);
        if (name.rfind(prefix, 0) != 0)
            continue;
        int64_t onCpu = 0;
        if (std::ifstream(task.path() / "schedstat") >> onCpu)
            total += onCpu;
    }
    return total;
}

double processCpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * 1e-6;
}

// One composited frame on the render thread, from its start to glFinish, at a UI scale (range 0,
// percent); range 1: 1 repaints every component each frame, 0 changes nothing. The wall time of a
// frame depends on how many cores are free for Mesa's rasteriser threads; the counters give the
// work itself, per frame: the render thread's CPU (painting, uploads, issuing draws, swap), the
// CPU of Mesa's llvmpipe threads (rasterising and shading) and of the painting helpers, and the
// whole process's (every thread, the tick on this one included).
void BM_Frame(benchmark::State& state)
{
    if (!lrk::test::hasDesktop())
    {
        state.SkipWithError("needs an X display with GLX (run under xvfb-run)");
        return;
    }
    QRBAudioProcessorEditor editor(environment().processor);
    editor.setUIScalePercent(static_cast<float>(state.range(0)));
    editor.addToDesktop(0);
    editor.setVisible(true);
    std::atomic<int64_t> lastFrameNs{0};
    std::atomic<int64_t> renderThreadCpuNs{0};
    editor.setFrameObserver([&](int, int) {
        juce::gl::glFinish();
        const auto now = std::chrono::steady_clock::now().time_since_epoch();
        lastFrameNs.store(std::chrono::duration_cast<std::chrono::nanoseconds>(now).count() -
                          editor.getLastRenderStartNs());
        renderThreadCpuNs.store(threadCpuNs());
    });
    lrk::test::pumpMessagesUntil([&] { return editor.getFramesRendered() > 10; }, 5000);
    if (editor.getGPUState() != QRBAudioProcessorEditor::gpuRendering)
    {
        state.SkipWithError("no GPU frames");
        return;
    }
    const uint64_t framesBefore = editor.getFramesRendered();
    const int64_t renderCpuBefore = renderThreadCpuNs.load();
    const int64_t rasterCpuBefore = threadsCpuNs("llvmpipe");
    const int64_t paintCpuBefore = threadsCpuNs("RV47 paint");
    const double processCpuBefore = processCpuSeconds();
    for (auto _ : state)
    {
        if (state.range(1) != 0)
            editor.getContentComponent().repaintTree();
        const uint64_t before = editor.getFramesRendered();
        editor.timerCallback();
        editor.getOpenGLContext().triggerRepaint();
        lrk::test::pumpMessagesUntil([&] { return editor.getFramesRendered() > before; }, 2000);
        state.SetIterationTime(static_cast<double>(lastFrameNs.load()) * 1e-9);
    }
    const auto frames = static_cast<double>(std::max<uint64_t>(editor.getFramesRendered() - framesBefore, 1));
    state.counters["renderCpuUs"] = static_cast<double>(renderThreadCpuNs.load() - renderCpuBefore) * 1e-3 / frames;
    state.counters["rasterCpuUs"] = static_cast<double>(threadsCpuNs("llvmpipe") - rasterCpuBefore) * 1e-3 / frames;
    state.counters["paintCpuUs"] = static_cast<double>(threadsCpuNs("RV47 paint") - paintCpuBefore) * 1e-3 / frames;
    state.counters["processCpuUs"] = (processCpuSeconds() - processCpuBefore) * 1e6 / frames;
    editor.setFrameObserver(nullptr);
    editor.setUIScalePercent(100.0f);
}
BENCHMARK(BM_Frame)
    ->ArgNames({"scale", "repaintAll"})
    ->Args({100, 0})
    ->Args({100, 1})
    ->Args({200, 0})
    ->Args({200, 1})
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

// The process's CPU, in percent of one core, while an open editor sits idle for 3 s (timer, render
// thread and Mesa's threads together), from range(0) ms after it opened: shortly after, while the
// meters may still fall, and once they have settled.
void BM_IdleEditorCpu(benchmark::State& state)
{
    if (!lrk::test::hasDesktop())
    {
        state.SkipWithError("needs an X display with GLX (run under xvfb-run)");
        return;
    }
    QRBAudioProcessorEditor editor(environment().processor);
    editor.addToDesktop(0);
    editor.setVisible(true);
    lrk::test::pumpMessages(static_cast<int>(state.range(0)));
    double percent = 0.0;
    for (auto _ : state)
    {
        const double cpu = processCpuSeconds();
        const auto start = std::chrono::steady_clock::now();
        // Blocks between messages as a host's event loop does, so the pump costs no CPU of its own.
        const auto end = start + std::chrono::seconds(3);
        while (std::chrono::steady_clock::now() < end)
            juce::dispatchNextMessageOnSystemQueue(false);
        const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        percent = 100.0 * (processCpuSeconds() - cpu) / wall;
    }
    state.counters["cpuPercent"] = percent;
    state.counters["frames"] = static_cast<double>(editor.getFramesRendered());
}
BENCHMARK(BM_IdleEditorCpu)->ArgName("afterMs")->Arg(500)->Arg(9000)->Iterations(1)->Unit(benchmark::kMillisecond);
} // namespace

BENCHMARK_MAIN();

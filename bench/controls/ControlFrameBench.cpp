/*
 * Times one frame update of a whole set of idle controls and, as a floor, a loop that clears 69
 * atomic flags. Editor builds one parameter and one control per table entry and runs the first 60
 * frames before any timing starts. The GUI initialiser and the showing seam have to be in place
 * before Editor is built, because its constructor already updates frames.
 */
#include "core/parameters/QRBAudioParameter.h"
#include "product/tables/LRK0047Params.h"
#include "tests/support/AllocationCounter.h"
#include "ui/controls/QRBControl.h"
#include "ui/controls/QRBControlSeams.h"

#include <benchmark/benchmark.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <atomic>
#include <memory>
#include <vector>

namespace
{
class BenchControl : public QRBControl
{
public:
    BenchControl(QRBAudioParameter& p, unsigned index) : QRBControl(&p, index, {}) { completeSetup(); }
};

struct Editor
{
    Editor()
    {
        for (unsigned i = 0; i < LRK0047Params::parameterCount; ++i)
        {
            const QRBParameterSpec& record = LRK0047Params::parameterSpec(i);
            parameters.push_back(std::make_unique<QRBAudioParameter>(juce::String(i), record.versionHint,
                                                                     juce::String::fromUTF8(record.name),
                                                                     record.defaultValue, record.defaultValue));
            controls.push_back(std::make_unique<BenchControl>(*parameters.back(), i));
        }
        // Let the start-up fades run out, as after the editor's first second.
        for (int frame = 0; frame < 60; ++frame)
            for (auto& control : controls)
            {
                for (auto& layer : control->getPainter()->layers)
                    layer.advanceFrame();
                control->updateFrame(false);
            }
    }

    std::vector<std::unique_ptr<QRBAudioParameter>> parameters;
    // Declared after parameters so that it is destroyed first: each control was handed the address
    // of its parameter.
    std::vector<std::unique_ptr<BenchControl>> controls;
};

QRBControlSeams onScreen()
{
    QRBControlSeams seams;
    // No window is opened in this bench, so the question of being on screen is answered here.
    seams.isShowing = [](const juce::Component&) { return true; };
    return seams;
}

void BM_IdleFrameOf69Controls(benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI gui;
    QRBScopedControlSeams seams(onScreen());
    Editor editor;
    lrk::test::AllocationCounter counter;
    std::size_t refreshed = 0;
    for (auto _ : state)
        for (auto& control : editor.controls)
            refreshed += control->updateFrame(false) ? 1 : 0;
    // Both counters are totals over all iterations, not averages per frame.
    state.counters["allocations"] = static_cast<double>(counter.allocations());
    state.counters["refreshed"] = static_cast<double>(refreshed);
}
BENCHMARK(BM_IdleFrameOf69Controls);

void BM_LoopOver69Atomics(benchmark::State& state)
{
    // The size is fixed at 69 while Editor follows parameterCount, so the two benchmarks match in
    // size only while that count is 69.
    std::array<std::atomic<uint8_t>, 69> flags{};
    for (auto _ : state)
    {
        int any = 0;
        for (auto& flag : flags)
            any |= flag.exchange(0);
        benchmark::DoNotOptimize(any);
    }
}
BENCHMARK(BM_LoopOver69Atomics);
} // namespace

BENCHMARK_MAIN();

/*
 * Times the preset browser on a list of 1000 user presets: rebuilding its rows, building and
 * drawing it after its laid-out texts are dropped, and drawing one frame per scroll step. Each
 * benchmark owns a Browser, which writes a preset file into a temporary folder, points the
 * environment there, and then makes the processor, the preset store and the view, each from the
 * one before. All of that happens ahead of the timing loop, so the figures hold the view's work
 * alone.
 */
#include "core/presets/QRBPresetController.h"
#include "core/processor/QRBAudioProcessor.h"
#include "tests/support/ScopedEnvironment.h"
#include "tests/support/TemporaryFolder.h"
#include "ui/editor/QRBPresetBrowserView.h"

#include <benchmark/benchmark.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

namespace
{
constexpr int presetCount = 1000;

// A user file of presetCount presets with notes, in one section, under a private documents folder.
struct Browser
{
    Browser()
    {
        environment.set("LRK_PROGRAM_FILES_DIR", LRK_STAGED_PROGRAM_FILES_DIR);
        const auto documents = folder.path() / "documents";
        environment.set("LRK_DOCUMENTS_DIR", documents.string());
        environment.set("LRK_COMMON_APPDATA_DIR", (folder.path() / "appdata").string());
        std::filesystem::create_directories(documents / "Larkspire");
        std::ofstream file(documents / "Larkspire" / "LrkUserPresets.json");
        file << R"({"RV3X":{"sections":[{"section":"User","presets":[)";
        // The comma goes before every preset but the first, which keeps the array valid JSON. Pass
        // 0 writes {"name":"Preset 0","note":"a longer note for row 0","uuid":"p0","values":{}}.
        for (int i = 0; i < presetCount; ++i)
            file << (i > 0 ? "," : "") << R"({"name":"Preset )" << i << R"(","note":"a longer note for row )" << i
                 << R"(","uuid":"p)" << i << R"(","values":{}})";
        file << "]}]}}";
        // Closing flushes the stream, so the store reads a complete file in initPresetFiles below.
        file.close();
        processor = std::make_unique<QRBAudioProcessor>();
        store = std::make_shared<QRBPresetController>(*processor);
        store->initPresetFiles();
        view = std::make_unique<QRBPresetView>(store);
        view->setBounds(0, 0, 500, 288);
    }

    // The order of these members matters, since they are destroyed from last to first: the view
    // goes before the store, the store before the processor it was made from, and the JUCE runtime
    // outlives them all.
    juce::ScopedJuceInitialiser_GUI juce;
    lrk::test::TemporaryFolder folder{"lrk-browser-bench"};
    lrk::test::ScopedEnvironment environment;
    std::unique_ptr<QRBAudioProcessor> processor;
    std::shared_ptr<QRBPresetController> store;
    std::unique_ptr<QRBPresetView> view;
};

void BM_RebuildBrowser1000(benchmark::State& state)
{
    Browser browser;
    for (auto _ : state)
        browser.view->rebuildRows(false);
    // Read after the loop, so the count shows what the last rebuild left under the first header.
    state.counters["rows"] = static_cast<double>(browser.view->getList()->getHeaders()[0]->getRows().size());
}
BENCHMARK(BM_RebuildBrowser1000)->Unit(benchmark::kMillisecond);

// The first build and first frame of the list: a look-and-feel change drops every laid-out text,
// as a newly opened browser has none.
void BM_FirstBuildBrowser1000(benchmark::State& state)
{
    Browser browser;
    for (auto _ : state)
    {
        browser.view->lookAndFeelChanged();
        benchmark::DoNotOptimize(browser.view->updateFrame(true));
    }
}
BENCHMARK(BM_FirstBuildBrowser1000)->Unit(benchmark::kMillisecond);

void BM_ScrollBrowserFrame(benchmark::State& state)
{
    Browser browser;
    QRBViewport& viewport = browser.view->getViewport();
    // The distance the list can scroll. It is zero or negative when the list fits the visible
    // area, hence the lower bound of 1 that keeps the remainder below from dividing by zero.
    const int range = browser.view->getList()->getHeight() - viewport.visibleArea.getHeight();
    int y = 0;
    for (auto _ : state)
    {
        // Four pixels down per pass, wrapping near the top at the end of the range. With a range
        // of 10, y runs 4, 8, 2, 6, 0.
        y = (y + 4) % std::max(range, 1);
        viewport.getViewedComponent()->setTopLeftPosition(viewport.clampViewPosition(0, y));
        benchmark::DoNotOptimize(browser.view->updateFrame(true));
    }
}
BENCHMARK(BM_ScrollBrowserFrame)->Unit(benchmark::kMicrosecond);
} // namespace

BENCHMARK_MAIN();

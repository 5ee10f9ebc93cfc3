// editor_paint_bench: the painters of the real editor, painted into raster surfaces as the render
// pass paints them (sub-pixel offset, pixel scale, cleared area, clip), without GL. One benchmark
// per painter class and texture size at 100 % and 200 % in the light theme, and every painter of
// the editor once (the painting of a fully repainted frame) at both scales in both themes, also
// with the coverage cache emptied first.
//
//     editor_paint_bench [--dump FOLDER] [benchmark options]
//
// --dump writes every component's pixels (advanced pane open, each painted three times)
// at 100 % and 200 % in both themes to FOLDER, one file per component (raw premultiplied BGRA, the
// size in the name), and exits, so that two builds' paintings can be compared byte for byte.
#include <benchmark/benchmark.h>

#include "bench/editor/EditorBenchEnvironment.h"
#include "core/processor/QRBAudioProcessor.h"
#include "platform/skia/core/SkCanvas.h"
#include "platform/skia/core/SkSurface.h"
#include "platform/skia/impl/CoverageCache.h"
#include "platform/win32/RecordingRegistry.h"
#include "tests/support/TemporaryFolder.h"
#include "ui/editor/QRBAudioProcessorEditor.h"
#include "ui/render/QRBSkiaComponent.h"

#include <cxxabi.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

namespace
{
using Environment = lrk::bench::EditorBenchEnvironment;

Environment& environment()
{
    // Never destroyed: juce's singletons go with the process.
    static Environment* instance = new Environment("lrk_editor_paint_bench");
    return *instance;
}

std::string className(const QRBSkiaComponent::PainterBase& painter)
{
    int status = 0;
    char* demangled = abi::__cxa_demangle(typeid(painter).name(), nullptr, nullptr, &status);
    std::string name = status == 0 && demangled != nullptr ? demangled : typeid(painter).name();
    std::free(demangled);
    return name;
}

// One component as the render pass paints it: its own pixel buffer and canvas, set up once.
struct Target
{
    std::shared_ptr<QRBSkiaComponent::PainterBase> painter;
    std::string name;
    int width = 0, height = 0; // texture size
    float scale = 1.0f;
    float fractionX = 0.0f, fractionY = 0.0f;
    juce::Rectangle<float> clip;
    std::vector<uint8_t> pixels;
    sk_sp<SkSurface> surface;

    void paint()
    {
        SkCanvas& canvas = *surface->getCanvas();
        const int count = canvas.save();
        canvas.resetMatrix();
        canvas.save();
        canvas.clipRect(SkRect::MakeWH(static_cast<float>(width), static_cast<float>(height)));
        canvas.drawColor(SK_ColorTRANSPARENT, SkBlendMode::kSrc);
        canvas.restore();
        canvas.translate(fractionX, fractionY);
        canvas.scale(scale, scale);
        canvas.clipRect(SkRect::MakeLTRB(clip.getX(), clip.getY(), clip.getRight(), clip.getBottom()),
                        SkClipOp::kIntersect, true);
        painter->paint(&canvas);
        canvas.restoreToCount(count);
        canvas.flush();
    }
};

void collectTargets(const std::vector<QRBSkiaComponent::RenderRecord>& records, float scale, std::vector<Target>& out)
{
    for (const auto& record : records)
    {
        if (record.scaffold != nullptr && record.visible)
            if (auto painter = record.scaffold->getPainter(); painter != nullptr && !record.bounds.isEmpty())
            {
                Target target;
                target.painter = std::move(painter);
                target.name = className(*target.painter);
                target.width = static_cast<int>(std::ceil(static_cast<float>(record.bounds.getWidth()) * scale + 1.0f));
                target.height =
                    static_cast<int>(std::ceil(static_cast<float>(record.bounds.getHeight()) * scale + 1.0f));
                target.scale = scale;
                const float x = record.editorPosition.x * scale, y = record.editorPosition.y * scale;
                target.fractionX = x - static_cast<float>(static_cast<int>(x));
                target.fractionY = y - static_cast<float>(static_cast<int>(y));
                target.clip = record.clip;
                target.pixels.resize(static_cast<size_t>(target.width) * static_cast<size_t>(target.height) * 4);
                target.surface = SkSurface::MakeRasterDirect(
                    SkImageInfo::Make(target.width, target.height, kBGRA_8888_SkColorType, kPremul_SkAlphaType),
                    target.pixels.data(), static_cast<size_t>(target.width) * 4);
                out.push_back(std::move(target));
            }
        collectTargets(record.children, scale, out);
    }
}

// An open editor at a UI scale and theme with its painters and their surfaces.
struct PaintedEditor
{
    PaintedEditor(int scalePercent, bool dark, bool paneOpen = false) : editor(environment().processor)
    {
        editor.applyColourTheme(dark ? 1 : 0);
        editor.setAdvancedPaneOpen(paneOpen, true);
        editor.setUIScalePercent(static_cast<float>(scalePercent));
        for (int i = 0; i < 3; ++i)
            editor.timerCallback();
        std::vector<QRBSkiaComponent::RenderRecord> records;
        collectChildren(records, editor);
        collectTargets(records, static_cast<float>(scalePercent) / 100.0f, targets);
    }

    QRBAudioProcessorEditor editor;
    std::vector<Target> targets;
};

PaintedEditor& paintedEditor(int scalePercent, bool dark)
{
    static std::map<std::pair<int, bool>, std::unique_ptr<PaintedEditor>> editors;
    auto& slot = editors[{scalePercent, dark}];
    if (slot == nullptr)
        slot = std::make_unique<PaintedEditor>(scalePercent, dark);
    return *slot;
}

// Every painter of the editor once.
void BM_PaintAll(benchmark::State& state)
{
    auto& painted = paintedEditor(static_cast<int>(state.range(0)), state.range(1) != 0);
    for (auto _ : state)
        for (auto& target : painted.targets)
            target.paint();
    state.counters["painters"] = static_cast<double>(painted.targets.size());
}
BENCHMARK(BM_PaintAll)
    ->ArgNames({"scale", "dark"})
    ->Args({100, 0})
    ->Args({100, 1})
    ->Args({200, 0})
    ->Args({200, 1})
    ->Unit(benchmark::kMicrosecond);

// The same with every shape new to the coverage cache, as in a first painting or after a change.
void BM_PaintAllFirstTime(benchmark::State& state)
{
    auto& painted = paintedEditor(static_cast<int>(state.range(0)), false);
    for (auto _ : state)
    {
        lrk::skia::purgeCoverageCache();
        for (auto& target : painted.targets)
            target.paint();
    }
}
BENCHMARK(BM_PaintAllFirstTime)->ArgName("scale")->Arg(100)->Arg(200)->Unit(benchmark::kMicrosecond);

// One benchmark per painter class and texture size (the first component of each).
void registerPainters(int scalePercent)
{
    auto& painted = paintedEditor(scalePercent, false);
    std::map<std::string, int> counts;
    std::map<std::string, Target*> first;
    for (auto& target : painted.targets)
    {
        const std::string key = target.name + "/" + std::to_string(target.width) + "x" + std::to_string(target.height);
        if (counts[key]++ == 0)
            first[key] = &target;
    }
    for (const auto& [key, target] : first)
    {
        const std::string name = "BM_Paint/scale:" + std::to_string(scalePercent) + "/" + key;
        const int count = counts[key];
        benchmark::RegisterBenchmark(name.c_str(), [target, count](benchmark::State& state) {
            for (auto _ : state)
                target->paint();
            state.counters["perFrame"] = count;
        })->Unit(benchmark::kMicrosecond);
    }
}

int dump(const std::filesystem::path& folder)
{
    for (const int scale : {100, 200})
        for (const bool dark : {false, true})
        {
            PaintedEditor painted(scale, dark, true);
            const auto sub = folder / (std::to_string(scale) + (dark ? "-dark" : "-light"));
            std::filesystem::create_directories(sub);
            int index = 0;
            for (auto& target : painted.targets)
            {
                // Three times: shapes are drawn by cairo, then rasterised for the coverage cache,
                // then drawn from it, each painting starting from the last one's pixels.
                for (int i = 0; i < 3; ++i)
                    target.paint();
                char prefix[16];
                std::snprintf(prefix, sizeof prefix, "%03d-", index++);
                auto name = target.name;
                for (char& c : name)
                    if (c == ':' || c == '<' || c == '>' || c == ' ' || c == ',')
                        c = '_';
                const auto file = sub / (prefix + name + "-" + std::to_string(target.width) + "x" +
                                         std::to_string(target.height) + ".bgra");
                std::ofstream(file, std::ios::binary)
                    .write(reinterpret_cast<const char*>(target.pixels.data()),
                           static_cast<std::streamsize>(target.pixels.size()));
            }
            std::printf("%s: %d components\n", sub.c_str(), index);
        }
    return 0;
}
} // namespace

int main(int argc, char** argv)
{
    for (int i = 1; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], "--dump") == 0)
            return dump(argv[i + 1]);
    benchmark::Initialize(&argc, argv);
    registerPainters(100);
    registerPainters(200);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

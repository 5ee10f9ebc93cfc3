#include <benchmark/benchmark.h>

#include "core/i18n/QRDrawingJSON.h"
#include "core/parameters/QRBParameterText.h"
#include "platform/skia/core/SkCanvas.h"
#include "platform/skia/core/SkSurface.h"
#include "platform/skia/modules/skshaper/SkShaper.h"
#include "product/tables/LRK0047Params.h"
#include "resources/LrkUiResources.h"
#include "ui/render/QRBLayoutComponent.h"
#include "ui/render/drawing/QRBVectorDrawing.h"
#include "ui/render/fonts/QRBFontChoices.h"
#include "ui/render/text/QRBRichText.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <cstdlib>
#include <memory>
#include <vector>

namespace
{
constexpr int canvasWidth = 902, canvasHeight = 340;
constexpr std::size_t labelCount = LRK0047Params::parameterCount;

// A control's value text as rich text: the number in the numbers font, the unit after it in the
// text font, in each parameter's own colour.
juce::AttributedString valueText(unsigned index, float plain)
{
    const QRBParameterSpec& spec = LRK0047Params::parameterSpec(index);
    const juce::String value = parameterValueToText(index, plain, false, QRBLanguage::English, false);
    const juce::String unit = parameterUnitText(index, plain, true);
    const juce::Colour colour = juce::Colour::fromFloatRGBA(spec.colour.red, spec.colour.green, spec.colour.blue, 1.0f);
    juce::AttributedString text;
    text.append(value, QRBFontChoices::fontForText(value.toRawUTF8(), false, false), colour);
    if (unit.isNotEmpty())
        text.append(unit, QRBFontChoices::fontForText("u", false, false), colour);
    return text;
}

// Two frames of the 69 value texts: the defaults, and every value moved (so every label changes
// between them).
struct ValueFrames
{
    std::array<juce::AttributedString, labelCount> defaults, moved;
    std::array<juce::Rectangle<float>, labelCount> areas;

    ValueFrames()
    {
        for (unsigned i = 0; i < labelCount; ++i)
        {
            const QRBParameterSpec& spec = LRK0047Params::parameterSpec(i);
            defaults[i] = valueText(i, spec.defaultValue);
            moved[i] = valueText(i, spec.minValue + (spec.maxValue - spec.minValue) * 0.37f);
            areas[i] = {spec.bounds.x, spec.bounds.y, spec.bounds.width, spec.bounds.height};
        }
    }
};

const ValueFrames& valueFrames()
{
    static const ValueFrames frames;
    return frames;
}

struct Canvas
{
    sk_sp<SkSurface> surface = SkSurface::MakeRasterN32Premul(canvasWidth, canvasHeight);
    SkCanvas* get() { return surface->getCanvas(); }
};

// Every label changes each frame; the shaper, HarfBuzz's fonts and plans and the glyph masks stay
// warm between frames.
void BM_ValueLabelsChangedWarm(benchmark::State& state)
{
    const ValueFrames& frames = valueFrames();
    std::vector<QRBRichText> labels(labelCount);
    Canvas canvas;
    bool odd = false;
    for (auto _ : state)
    {
        const auto& texts = odd ? frames.moved : frames.defaults;
        for (std::size_t i = 0; i < labelCount; ++i)
        {
            labels[i].setText(texts[i], 0);
            labels[i].draw(canvas.get(), frames.areas[i], 1.0f);
        }
        odd = !odd;
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(labelCount));
}
BENCHMARK(BM_ValueLabelsChangedWarm)->Unit(benchmark::kMicrosecond);

// The same frames shaped from nothing: new rich texts, and the shaper's caches purged before every
// label (as if each shaping call started cold).
void BM_ValueLabelsChangedAfresh(benchmark::State& state)
{
    const ValueFrames& frames = valueFrames();
    Canvas canvas;
    bool odd = false;
    for (auto _ : state)
    {
        const auto& texts = odd ? frames.moved : frames.defaults;
        for (std::size_t i = 0; i < labelCount; ++i)
        {
            SkShaper::PurgeCaches();
            QRBRichText label;
            label.setText(texts[i], 0);
            label.draw(canvas.get(), frames.areas[i], 1.0f);
        }
        odd = !odd;
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(labelCount));
}
BENCHMARK(BM_ValueLabelsChangedAfresh)->Unit(benchmark::kMicrosecond);

// Nothing changed: setText finds every run shaped already, then the labels are drawn.
void BM_ValueLabelsUnchanged(benchmark::State& state)
{
    const ValueFrames& frames = valueFrames();
    std::vector<QRBRichText> labels(labelCount);
    Canvas canvas;
    for (auto _ : state)
        for (std::size_t i = 0; i < labelCount; ++i)
        {
            labels[i].setText(frames.defaults[i], 0);
            labels[i].draw(canvas.get(), frames.areas[i], 1.0f);
        }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(labelCount));
}
BENCHMARK(BM_ValueLabelsUnchanged)->Unit(benchmark::kMicrosecond);

// Drawing alone, the labels shaped once.
void BM_ValueLabelsDrawOnly(benchmark::State& state)
{
    const ValueFrames& frames = valueFrames();
    std::vector<QRBRichText> labels(labelCount);
    for (std::size_t i = 0; i < labelCount; ++i)
        labels[i].setText(frames.defaults[i], 0);
    Canvas canvas;
    for (auto _ : state)
        for (std::size_t i = 0; i < labelCount; ++i)
            labels[i].draw(canvas.get(), frames.areas[i], 1.0f);
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(labelCount));
}
BENCHMARK(BM_ValueLabelsDrawOnly)->Unit(benchmark::kMicrosecond);

const std::shared_ptr<QRDrawingJSON>& document()
{
    static const std::shared_ptr<QRDrawingJSON> doc = [] {
        const auto bytes = lrk::resources::drawingDocument();
        return std::make_shared<QRDrawingJSON>(parseGzippedJson(bytes.data, bytes.size));
    }();
    return doc;
}

// The main background at a pixel scale (argument: percent): made from the document and drawn.
void BM_BackgroundFromDocument(benchmark::State& state)
{
    const float scale = static_cast<float>(state.range(0)) / 100.0f;
    auto surface =
        SkSurface::MakeRasterN32Premul(static_cast<int>(canvasWidth * scale), static_cast<int>(canvasHeight * scale));
    SkCanvas* canvas = surface->getCanvas();
    canvas->scale(scale, scale);
    for (auto _ : state)
        QRBLayoutComponent::buildBackground(*document(), 0, false).draw(canvas);
}
BENCHMARK(BM_BackgroundFromDocument)->Arg(100)->Arg(200)->Unit(benchmark::kMicrosecond);

// The drawing built once, drawn each frame.
void BM_BackgroundDrawing(benchmark::State& state)
{
    const float scale = static_cast<float>(state.range(0)) / 100.0f;
    auto surface =
        SkSurface::MakeRasterN32Premul(static_cast<int>(canvasWidth * scale), static_cast<int>(canvasHeight * scale));
    SkCanvas* canvas = surface->getCanvas();
    canvas->scale(scale, scale);
    const QRBVectorDrawing drawing = QRBLayoutComponent::buildBackground(*document(), 0, false);
    for (auto _ : state)
        drawing.draw(canvas);
}
BENCHMARK(BM_BackgroundDrawing)->Arg(100)->Arg(200)->Unit(benchmark::kMicrosecond);

// The background rendered once into a raster at the device scale, copied into the frame.
void BM_BackgroundCachedRaster(benchmark::State& state)
{
    const float scale = static_cast<float>(state.range(0)) / 100.0f;
    const int width = static_cast<int>(canvasWidth * scale), height = static_cast<int>(canvasHeight * scale);
    auto cached = SkSurface::MakeRasterN32Premul(width, height);
    cached->getCanvas()->scale(scale, scale);
    QRBLayoutComponent::buildBackground(*document(), 0, false).draw(cached->getCanvas());
    auto surface = SkSurface::MakeRasterN32Premul(width, height);
    for (auto _ : state)
        cached->draw(surface->getCanvas(), 0, 0);
}
BENCHMARK(BM_BackgroundCachedRaster)->Arg(100)->Arg(200)->Unit(benchmark::kMicrosecond);
} // namespace

int main(int argc, char** argv)
{
    // The text font files of the build's staged data folder, unless a folder is given.
    ::setenv("LRK_PROGRAM_FILES_DIR", LRK_STAGED_PROGRAM_FILES_DIR, 0);
    const juce::ScopedJuceInitialiser_GUI juce;
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

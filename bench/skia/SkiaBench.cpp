/*
 * Times the drawing layer under platform/skia against JUCE's software renderer on the same mock
 * panel and the same labels, then its blur and its text shaping on their own. The panel and label
 * pairs share one canvas size, tile grid and word list, so both renderers get like work. The Skia
 * side shapes its labels before the loop and draws the stored blobs, while JUCE is handed plain
 * strings on each pass. The blur pair runs one 256 x 256 mask through the layer's blur and through
 * a direct convolution. The shaping pair differs only in whether the shaper and its caches survive
 * between passes.
 */
#include <benchmark/benchmark.h>

#include <juce_graphics/juce_graphics.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "platform/skia/core/SkBlurMask.h"
#include "platform/skia/core/SkSurface.h"
#include "platform/skia/effects/SkGradientShader.h"
#include "platform/skia/impl/GaussianBlur.h"
#include "platform/skia/modules/skshaper/SkShaper.h"

namespace
{
constexpr int kWidth = 902, kHeight = 340;
// The Skia and shaping benchmarks load this file, so it must be present on the machine. The JUCE
// side uses JUCE's default font, so the glyphs drawn there may differ.
constexpr const char* kFontFile = "/usr/share/fonts/truetype/inter-vf/Inter.var.ttf";
const char* const kLabels[] = {"Time", "Feedback", "Mix", "Low Cut", "High Cut", "Wobble", "Spring", "Width"};

struct Tile
{
    float x, y, w, h;
};

// Three rows of eight tiles, 110 apart across and 105 down, which leaves gaps of 14 and 21. The
// last tile spans 784 to 880 across and 230 to 314 down, so the grid fits the 902 x 340 canvas.
std::vector<Tile> tiles()
{
    std::vector<Tile> t;
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 8; ++col)
            t.push_back({14.0f + col * 110.0f, 20.0f + row * 105.0f, 96.0f, 84.0f});
    return t;
}

// The panel through this layer: gradient background, shadowed rounded tiles, outlines and labels.
void drawSkiaPanel(SkCanvas* canvas, const std::vector<sk_sp<SkTextBlob>>& labels, bool shadows)
{
    const SkPoint pts[2] = {{0, 0}, {0, float(kHeight)}};
    const SkColor background[2] = {0xFF2A2D33, 0xFF17191C};
    SkPaint bg;
    // No positions are given, so the two colours sit at the ends of the line, here the top and
    // bottom of the canvas.
    bg.setShader(SkGradientShader::MakeLinear(pts, background, nullptr, 2, SkTileMode::kClamp));
    canvas->drawRect(SkRect::MakeWH(kWidth, kHeight), bg);
    SkPaint shadow;
    shadow.setAntiAlias(true);
    shadow.setColor(0x90000000);
    // The blur takes a standard deviation rather than a radius, hence the conversion.
    shadow.setMaskFilter(SkMaskFilter::MakeBlur(kNormal_SkBlurStyle, SkBlurMask::ConvertRadiusToSigma(6)));
    SkPaint fill, outline, text;
    fill.setAntiAlias(true);
    outline.setAntiAlias(true);
    outline.setStyle(SkPaint::kStroke_Style);
    outline.setStrokeWidth(1);
    outline.setColor(0xFF5A6070);
    text.setAntiAlias(true);
    text.setColor(0xFFE8E8E8);
    int i = 0;
    for (const auto& t : tiles())
    {
        const SkRect r = SkRect::MakeXYWH(t.x, t.y, t.w, t.h);
        // Drawn before the tile, 3 pixels lower, so that the tile covers all of the shadow except
        // what shows past its edges.
        if (shadows)
            canvas->drawRRect(SkRRect::MakeRectXY(r.makeOffset(0, 3), 6, 6), shadow);
        // Gradient points are in canvas coordinates, not relative to the shape, so each tile needs
        // a shader of its own. In the second row it runs from 125 to 209. Making it is part of the
        // measured time.
        const SkPoint g[2] = {{0, t.y}, {0, t.y + t.h}};
        const SkColor c[2] = {0xFF454B57, 0xFF30343C};
        fill.setShader(SkGradientShader::MakeLinear(g, c, nullptr, 2, SkTileMode::kClamp));
        canvas->drawRRect(SkRRect::MakeRectXY(r, 6, 6), fill);
        // A stroke is centred on its path. Moving the path in by half a pixel puts a 1-wide line
        // exactly on the tile's outer pixels: for the left edge at 14, the path is at 14.5 and the
        // line covers 14 to 15. The corner radius shrinks by the same half.
        canvas->drawRRect(SkRRect::MakeRectXY(r.makeInset(0.5f, 0.5f), 5.5f, 5.5f), outline);
        // The remainder repeats the eight labels over the 24 tiles, so each column shows the same
        // word in every row. The list must not be empty.
        canvas->drawTextBlob(labels[size_t(i++) % labels.size()], t.x + 10, t.y + t.h - 12, text);
    }
}

// One blob per entry of kLabels, in the same order. Each is shaped at the origin, so the position
// is given only when it is drawn.
std::vector<sk_sp<SkTextBlob>> shapedLabels()
{
    SkFont font(SkTypeface::MakeFromFile(kFontFile), 13);
    std::vector<sk_sp<SkTextBlob>> blobs;
    for (const char* label : kLabels)
    {
        SkTextBlobBuilderRunHandler handler(label, {0, 0});
        // The width of 1000 is far more than any of these labels needs, so none is broken into
        // lines.
        SkShaper::Make()->shape(label, std::strlen(label), font, true, 1000, &handler);
        blobs.push_back(handler.makeBlob());
    }
    return blobs;
}

void BM_PanelSkia(benchmark::State& state)
{
    std::vector<uint8_t> pixels(size_t(kWidth) * kHeight * 4);
    // The surface draws straight into `pixels` and doesn't own it. The vector must outlive the
    // surface and must not be resized; a row takes 902 * 4 = 3608 bytes.
    auto surface =
        SkSurface::MakeRasterDirect(SkImageInfo::Make(kWidth, kHeight, kRGBA_8888_SkColorType, kPremul_SkAlphaType),
                                    pixels.data(), size_t(kWidth) * 4);
    const auto labels = shapedLabels();
    // The run with 1 less the run with 0 gives the cost of the 24 shadows.
    const bool shadows = state.range(0) != 0;
    for (auto _ : state)
    {
        surface->getCanvas()->clear(SK_ColorTRANSPARENT);
        drawSkiaPanel(surface->getCanvas(), labels, shadows);
        benchmark::DoNotOptimize(pixels.data());
    }
}
BENCHMARK(BM_PanelSkia)->Arg(0)->Arg(1)->ArgName("shadows")->Unit(benchmark::kMicrosecond);

// The same panel through JUCE's software renderer (its own drop shadow stands in for the blur).
void BM_PanelJuce(benchmark::State& state)
{
    // The software image type is named outright, because the platform's default type could bring
    // in another renderer.
    juce::Image image(juce::Image::ARGB, kWidth, kHeight, true, juce::SoftwareImageType());
    const juce::Font font(13.0f);
    const bool shadows = state.range(0) != 0;
    const juce::DropShadow drop(juce::Colour(0x90000000), 8, {0, 3});
    for (auto _ : state)
    {
        image.clear(image.getBounds());
        juce::Graphics g(image);
        g.setGradientFill(
            juce::ColourGradient(juce::Colour(0xFF2A2D33), 0, 0, juce::Colour(0xFF17191C), 0, float(kHeight), false));
        g.fillRect(0, 0, kWidth, kHeight);
        g.setFont(font);
        int i = 0;
        for (const auto& t : tiles())
        {
            const juce::Rectangle<float> r(t.x, t.y, t.w, t.h);
            if (shadows)
            {
                // The shadow is made from a path, so the tile's outline is built again here for
                // each tile and each pass. The 3 pixel drop matches the Skia version.
                juce::Path p;
                p.addRoundedRectangle(r, 6.0f);
                drop.drawForPath(g, p);
            }
            g.setGradientFill(
                juce::ColourGradient(juce::Colour(0xFF454B57), 0, t.y, juce::Colour(0xFF30343C), 0, t.y + t.h, false));
            g.fillRoundedRectangle(r, 6.0f);
            g.setColour(juce::Colour(0xFF5A6070));
            g.drawRoundedRectangle(r.reduced(0.5f), 5.5f, 1.0f);
            g.setColour(juce::Colour(0xFFE8E8E8));
            // The tile positions are whole numbers, so the casts lose nothing: the first label
            // lands at 24, 92, as in the Skia version.
            g.drawSingleLineText(kLabels[size_t(i++) % std::size(kLabels)], int(t.x + 10), int(t.y + t.h - 12));
        }
        benchmark::DoNotOptimize(image.getPixelAt(1, 1));
    }
}
BENCHMARK(BM_PanelJuce)->Arg(0)->Arg(1)->ArgName("shadows")->Unit(benchmark::kMicrosecond);

// Text alone: 96 pre-shaped labels, as painters draw their cached blobs.
void BM_LabelsSkia(benchmark::State& state)
{
    std::vector<uint8_t> pixels(size_t(kWidth) * kHeight * 4);
    auto surface =
        SkSurface::MakeRasterDirect(SkImageInfo::Make(kWidth, kHeight, kRGBA_8888_SkColorType, kPremul_SkAlphaType),
                                    pixels.data(), size_t(kWidth) * 4);
    const auto labels = shapedLabels();
    SkPaint text;
    text.setAntiAlias(true);
    text.setColor(0xFFE8E8E8);
    for (auto _ : state)
    {
        // Twelve rows of eight; the last label, 95, lands at 780, 306, still on the canvas. The
        // surface isn't cleared between passes, so the text blends over what is already there, as
        // it does in the JUCE version.
        for (int i = 0; i < 96; ++i)
            surface->getCanvas()->drawTextBlob(labels[size_t(i) % labels.size()], 10.0f + (i % 8) * 110.0f,
                                               20.0f + (i / 8) * 26.0f, text);
        benchmark::DoNotOptimize(pixels.data());
    }
}
BENCHMARK(BM_LabelsSkia)->Unit(benchmark::kMicrosecond);

void BM_LabelsJuce(benchmark::State& state)
{
    juce::Image image(juce::Image::ARGB, kWidth, kHeight, true, juce::SoftwareImageType());
    const juce::Font font(13.0f);
    for (auto _ : state)
    {
        // Made anew in each pass, so setting up the drawing context counts towards the time.
        juce::Graphics g(image);
        g.setFont(font);
        g.setColour(juce::Colour(0xFFE8E8E8));
        for (int i = 0; i < 96; ++i)
            g.drawSingleLineText(kLabels[size_t(i) % std::size(kLabels)], 10 + (i % 8) * 110, 20 + (i / 8) * 26);
        benchmark::DoNotOptimize(image.getPixelAt(1, 1));
    }
}
BENCHMARK(BM_LabelsJuce)->Unit(benchmark::kMicrosecond);

// An opaque square in the middle of an empty mask. For size 256 it covers rows and columns 64 to
// 191, with a border of 64 zeros on each side for the blur to spread into.
std::vector<uint8_t> blurInput(int size)
{
    std::vector<uint8_t> mask(size_t(size) * size, 0);
    for (int y = size / 4; y < 3 * size / 4; ++y)
        std::memset(mask.data() + size_t(y) * size + size / 4, 255, size_t(size / 2));
    return mask;
}

void BM_BlurSeparable(benchmark::State& state)
{
    const int size = 256;
    const float sigma = float(state.range(0));
    const auto input = blurInput(size);
    std::vector<uint8_t> mask;
    for (auto _ : state)
    {
        // The blur overwrites its input, so each pass must start from a new copy, or it would blur
        // the result of the last one. The copy is counted, but after the first pass it reuses the
        // vector's memory.
        mask = input;
        lrk::skia::gaussianBlurA8(mask.data(), size, size, size, sigma, sigma);
        benchmark::DoNotOptimize(mask.data());
    }
}
BENCHMARK(BM_BlurSeparable)->Arg(2)->Arg(4)->Arg(8)->ArgName("sigma")->Unit(benchmark::kMicrosecond);

// Direct 2-D convolution with the (2r + 1)^2 Gaussian: the cost the separable passes avoid.
void BM_BlurNaive2D(benchmark::State& state)
{
    const int size = 256;
    const float sigma = float(state.range(0));
    // The reach comes from the layer's own margin for this sigma, so the kernel is as wide as that
    // margin allows for.
    const int r = lrk::skia::blurMargin(sigma);
    std::vector<float> kernel(size_t(2 * r + 1) * size_t(2 * r + 1));
    double sum = 0;
    // Stores each weight and adds it to the sum in one step. Offsets run from -r to r and are
    // shifted to start at 0: with r = 1, the centre lands at 1 * 3 + 0 + 1 = 4, the middle of
    // nine.
    for (int j = -r; j <= r; ++j)
        for (int i = -r; i <= r; ++i)
            sum += kernel[size_t((j + r) * (2 * r + 1) + i + r)] =
                float(std::exp(-(i * i + j * j) / (2.0 * sigma * sigma)));
    // Scales the weights to add up to 1, so that an evenly filled area keeps its value.
    for (auto& k : kernel)
        k = float(k / sum);
    const auto input = blurInput(size);
    std::vector<uint8_t> out(input.size());
    for (auto _ : state)
    {
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x)
            {
                float acc = 0;
                // The limits keep the window inside the mask. At y = 0, j starts at 0 rather than
                // -r. What lies outside counts as zero, since the remaining weights aren't scaled
                // up.
                for (int j = std::max(-r, -y); j <= std::min(r, size - 1 - y); ++j)
                    for (int i = std::max(-r, -x); i <= std::min(r, size - 1 - x); ++i)
                        acc +=
                            kernel[size_t((j + r) * (2 * r + 1) + i + r)] * input[size_t(y + j) * size + size_t(x + i)];
                // Adding 0.5 before the cast rounds to the nearest value: 99.6 becomes 100. The
                // minimum stops a full pixel, 255.5 after the addition, from going beyond what a
                // byte holds.
                out[size_t(y) * size + size_t(x)] = uint8_t(std::min(255.0f, acc + 0.5f));
            }
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(BM_BlurNaive2D)->Arg(2)->Arg(4)->Arg(8)->ArgName("sigma")->Unit(benchmark::kMicrosecond);

// Uses the long form of shape(), with separate iterators for font, direction, script and language.
// Building these and the final blob is part of the time in both shaping benchmarks.
void shapeLabel(SkShaper& shaper, const SkFont& font)
{
    static const char* label = "Delay 1/8 dotted";
    const size_t n = std::strlen(label);
    auto fonts = SkShaper::MakeFontMgrRunIterator(label, n, font, SkFontMgr::RefDefault(), "Times", SkFontStyle::Bold(),
                                                  nullptr);
    auto bidi = SkShaper::MakeBiDiRunIterator(label, n, 0xFE);
    auto script = SkShaper::MakeScriptRunIterator(label, n, SkSetFourByteTag('Z', 'y', 'y', 'y'));
    auto language = SkShaper::MakeStdLanguageRunIterator(label, n);
    // Each entry holds a tag, a value and a range of the text; the value 1 switches on tabular
    // figures and kerning. The ranges end at 100 and 1000, well past the label's 16 characters, so
    // both apply to all of it.
    const SkShaper::Feature features[2] = {{SkSetFourByteTag('t', 'n', 'u', 'm'), 1, 0, 100},
                                           {SkSetFourByteTag('k', 'e', 'r', 'n'), 1, 0, 1000}};
    SkTextBlobBuilderRunHandler handler(label, {0, 0});
    shaper.shape(label, n, *fonts, *bidi, *script, *language, features, 2, 5000, &handler);
    benchmark::DoNotOptimize(handler.makeBlob());
}

void BM_ShapeCached(benchmark::State& state)
{
    SkFont font(SkTypeface::MakeFromFile(kFontFile), 14);
    // Made once, outside the loop, so later passes can profit from what the first has left in the
    // caches.
    auto shaper = SkShaper::Make();
    for (auto _ : state)
        shapeLabel(*shaper, font);
}
BENCHMARK(BM_ShapeCached)->Unit(benchmark::kMicrosecond);

// As each UI shaping call does: caches purged and a new shaper made first.
void BM_ShapeFresh(benchmark::State& state)
{
    SkFont font(SkTypeface::MakeFromFile(kFontFile), 14);
    for (auto _ : state)
    {
        // The font is loaded before the loop and kept, so reading the file is not part of the cost
        // shown here.
        SkShaper::PurgeCaches();
        auto shaper = SkShaper::Make();
        shapeLabel(*shaper, font);
    }
}
BENCHMARK(BM_ShapeFresh)->Unit(benchmark::kMicrosecond);
} // namespace

int main(int argc, char** argv)
{
    // The JUCE benchmarks use fonts and images, so the runtime is started before they run and is
    // shut down only when main returns.
    juce::ScopedJuceInitialiser_GUI juce;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

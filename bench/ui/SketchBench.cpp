/*
 * Times the CPU cost of the sketch's metering and drawing on synthetic audio, without a GL
 * context. Small benchmarks set the delay view's update and the block peak against plain loops
 * over the same test signal. The last one runs a whole sketch frame: meter data goes in first,
 * then the parameters, then each element is updated and drawn into its own raster surface. Blocks
 * of one 60 Hz frame at 48 kHz tie the audio to the frame step.
 */
#include <benchmark/benchmark.h>

#include "platform/ipp/LrkIppVector.h"
#include "platform/skia/core/SkCanvas.h"
#include "platform/skia/core/SkSurface.h"
#include "product/tables/LRK0047DSPParams.h"
#include "product/tables/LRK0047Layout.h"
#include "ui/render/sketch/LRK0047DelayViz.h"
#include "ui/render/sketch/LRK0047QRBSketch.h"
#include "ui/render/sketch/LRKLevelMeter.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <vector>

namespace
{
// The read-out's text font from the build's staged data folder, unless a folder is given; set
// before the first frame makes the typefaces.
[[maybe_unused]] const bool stagedFonts = [] {
    // With 0 as its last argument setenv keeps a value that is already set and still returns 0, so
    // the constant is true in both cases. It exists for the call's effect during static
    // initialisation.
    return ::setenv("LRK_PROGRAM_FILES_DIR", LRK_STAGED_PROGRAM_FILES_DIR, 0) == 0;
}();

constexpr int frameSamples = 800; // one frame at 48 kHz and 60 frames per second

// A repeatable signal that stays within 0.7 of zero. Its first crest, about 0.697, falls near
// sample 51, so even the 64-sample peak benchmarks meet a real peak.
std::vector<float> testBlock(std::size_t n)
{
    std::vector<float> x(n);
    for (std::size_t i = 0; i < n; ++i)
        x[i] = 0.7f * std::sin(static_cast<float>(i) * 0.031f) * std::cos(static_cast<float>(i) * 0.0017f);
    return x;
}

// A view's frame: the engine's block into its history, then its update over one frame of samples
// (copy out of the history, squaring in the vector library, the two envelope followers, levels).
void BM_DelayVizUpdate(benchmark::State& state)
{
    QRBAudioSettings settings;
    settings.engineBlockSize = settings.baseBlockSize = frameSamples;
    settings.engineSampleRate = settings.baseSampleRate = 48000.0;
    settings.inputChannels = settings.outputChannels = 2;
    LRK0047DelayViz view(DelayVizA, settings);
    const std::vector<float> block = testBlock(frameSamples);
    SharedMeterTypes::DataArray<float> item(frameSamples);
    item.assign(block.data(), frameSamples);
    const float info[3] = {62.5f, 500.0f, 250.0f};
    SharedMeterTypes::DataArray<float> infoItem(3);
    infoItem.assign(info, 3);
    // Sent once, since the delay times stay fixed here; the loop measures the audio path alone.
    view.onDelayInfo(infoItem);
    for (auto _ : state)
    {
        view.onOutputBlock(item);
        // A step of 1/60 s at 48 kHz spans 800 samples, as many as the block just delivered, so
        // input and consumption keep pace.
        view.update(1.0f / 60.0f);
        benchmark::DoNotOptimize(view.innerPosition);
    }
    state.SetItemsProcessed(state.iterations() * frameSamples);
}
BENCHMARK(BM_DelayVizUpdate);

// The same measurement as one plain loop over the samples: square, follow, then the levels.
void BM_DelayVizScalarLoop(benchmark::State& state)
{
    const std::vector<float> block = testBlock(frameSamples);
    // One-pole coefficients per sample. The first, raised to the power 4800, gives exp(-4.605171),
    // about 0.01: the distance to a steady input shrinks to 1 % in 0.1 s. The second takes 14400
    // samples, 0.3 s.
    const auto attack = static_cast<float>(std::exp(-4.605171 / (48000.0 * 0.1)));
    const auto release = static_cast<float>(std::exp(-4.605171 / (48000.0 * 0.3)));
    // These live outside the timed loop so that the followers carry on from block to block, as
    // they would in continuous audio.
    float fast = 0.0f, slow = 0.0f, reference = 0.0f, inner = 0.0f, outer = 0.0f;
    for (auto _ : state)
    {
        for (int i = 0; i < frameSamples; ++i)
        {
            const float s = block[static_cast<std::size_t>(i)] * block[static_cast<std::size_t>(i)];
            // Keeps part of the old distance to s. A rising input uses the shorter attack time, a
            // falling one the release time; slow uses the release time both ways and so lags on
            // rises.
            fast = s + (fast - s) * (fast < s ? attack : release);
            slow = s + (slow - s) * release;
        }
        // The followers smooth squared samples, so the root brings them back to amplitudes.
        const float t = std::sqrt(fast), u = std::sqrt(slow);
        // The reference trails t once per block. More than about 3 dB below t it closes some 14 %
        // of the gap, otherwise about 1.5 %, so it catches up quickly after a jump and then
        // drifts.
        reference = reference < t / std::sqrt(2.0f) ? t + (reference - t) * std::exp(-0.15350571f)
                                                    : t + (reference - t) * std::exp(-0.015350571f);
        // 8.685889 is 20 / ln 10, which turns a natural logarithm into decibels. Silence would
        // give minus infinity, which the clamp turns into -48.
        const float r = std::clamp(8.685889f * std::log(reference), -48.0f, 0.0f);
        // Maps 45 dB below r to 0 and 6 dB above it to 1. With r at -6 and t also at -6 dB the
        // result is 45 / 51, about 0.88.
        inner = std::clamp((8.685889f * std::log(t) - (r - 45.0f)) / 51.0f, 0.0f, 1.0f);
        // A fixed range instead of one relative to r: -45 dB gives 0, -12 dB gives 1, and -28.5 dB
        // gives 0.5.
        outer = std::clamp((8.685889f * std::log(u) + 45.0f) / 33.0f, 0.0f, 1.0f);
        benchmark::DoNotOptimize(inner);
        benchmark::DoNotOptimize(outer);
    }
    state.SetItemsProcessed(state.iterations() * frameSamples);
}
BENCHMARK(BM_DelayVizScalarLoop);

// The level meter's peak of a block against a plain loop and the IPP-layer primitive.
void BM_BlockPeak(benchmark::State& state)
{
    const std::vector<float> block = testBlock(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(blockPeak(block.data(), static_cast<uint32_t>(block.size())));
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_BlockPeak)->Arg(64)->Arg(512)->Arg(2048);

// Same signal and sizes as BM_BlockPeak, so the rates compare directly.
void BM_BlockPeakScalarLoop(benchmark::State& state)
{
    const std::vector<float> block = testBlock(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state)
    {
        float peak = 0.0f;
        for (const float s : block)
            peak = std::max(peak, std::abs(s));
        benchmark::DoNotOptimize(peak);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_BlockPeakScalarLoop)->Arg(64)->Arg(512)->Arg(2048);

void BM_BlockPeakIppMaxAbs(benchmark::State& state)
{
    const std::vector<float> block = testBlock(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state)
    {
        float peak = 0.0f;
        lrk::ipp::maxAbs(block.data(), static_cast<int>(block.size()), &peak);
        // Marks the result as used, so the compiler cannot drop the computation whose value
        // nothing else reads.
        benchmark::DoNotOptimize(peak);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_BlockPeakIppMaxAbs)->Arg(64)->Arg(512)->Arg(2048);

// The CPU side of a sketch frame, every element redrawn: the parameter model, the elements'
// updates from one frame of meter data, and each element's drawing into a raster surface of its
// layer's size at the pixel scale, as the render and composite passes do it (without the uploads
// and quads, which are the GL's).
void BM_SketchRasterFrame(benchmark::State& state)
{
    const float scale = static_cast<float>(state.range(0)) / 100.0f;
    QRBAudioSettings settings;
    settings.engineBlockSize = settings.baseBlockSize = frameSamples;
    settings.engineSampleRate = settings.baseSampleRate = 48000.0;
    settings.inputChannels = settings.outputChannels = 2;
    LRK0047QRBSketch sketch({902, 340, 0}, settings, nullptr);
    sketch.setAdvancedPaneOpen(true);
    sketch.setMeteringEnabled(true);
    QRBSketchSnapshot snapshot;
    // Puts every parameter at its default, with the same normalised value in both halves of the
    // pair.
    for (uint32_t i = 0; i < 69; ++i)
    {
        const float v = LRK0047Params::toNormalised(i, LRK0047Params::defaultValue(i));
        snapshot[i].store(QRBSketchValuePair::pack({v, v}));
    }

    // The surface draws straight into pixels and does not own them. Pixels is declared first so
    // that it is destroyed last, and it must not be resized once the surface exists.
    struct Layer
    {
        std::vector<uint32_t> pixels;
        sk_sp<SkSurface> surface;
    };
    std::vector<Layer> layers(sketch.elements.size());
    for (std::size_t k = 0; k < layers.size(); ++k)
    {
        const QRBSpecRect& r = sketch.elements[k]->rectangle();
        const float x = r.x * scale, y = r.y * scale;
        // The element's fractional pixel offset is kept, and the layer grows to hold it. At 200 %
        // an x of 10.25 and a width of 20.5 give x = 20.5, fx = 0.5 and w = ceil(41.5) = 42.
        const float fx = x - std::floor(x), fy = y - std::floor(y);
        const int w = static_cast<int>(std::ceil(r.width * scale + fx));
        const int h = static_cast<int>(std::ceil(r.height * scale + fy));
        layers[k].pixels.resize(static_cast<std::size_t>(w * h));
        layers[k].surface =
            SkSurface::MakeRasterDirect(SkImageInfo::Make(w, h, kBGRA_8888_SkColorType, kPremul_SkAlphaType),
                                        layers[k].pixels.data(), static_cast<std::size_t>(w) * 4);
        // Translating before scaling keeps the offset in device pixels; in the other order it
        // would be multiplied by the scale.
        layers[k].surface->getCanvas()->translate(fx, fy);
        layers[k].surface->getCanvas()->scale(scale, scale);
    }

    std::vector<float> block = testBlock(frameSamples);
    SharedMeterTypes::DataArray<float> output(frameSamples), info(3), readout(2);
    int frame = 0;
    for (auto _ : state)
    {
        ++frame;
        const float gain = 0.5f + 0.3f * std::sin(static_cast<float>(frame) * 0.2f);
        // The block is rescaled in place by the ratio of this frame's gain to the last one's, so
        // the factors cancel to gain / 0.5 overall: about 1.12 after frame 1 and 1.23 after frame
        // 2. The gain stays between 0.2 and 0.8, so the divisor is never zero.
        for (float& s : block)
            s *= gain / (0.5f + 0.3f * std::sin(static_cast<float>(frame - 1) * 0.2f));
        output.assign(block.data(), frameSamples);
        // The frame counter moves the last delay value through 200 to 249 and the first read-out
        // value through 0 to 899, so both differ from the frame before.
        const float delayInfo[3] = {62.5f, 500.0f, 200.0f + static_cast<float>(frame % 50)};
        info.assign(delayInfo, 3);
        const float times[2] = {static_cast<float>(frame % 900), 250.0f};
        readout.assign(times, 2);
        for (const auto& view : {sketch.delayVizA, sketch.delayVizB})
        {
            view->onDelayInfo(info);
            view->onOutputBlock(output);
        }
        sketch.outputMeterA->onMeterData(output);
        sketch.outputMeterB->onMeterData(output);
        sketch.readout->onMeterData(readout);

        sketch.updateParameters(false, snapshot);
        sketch.parametersChanged(QRBSketchAbstract::frameTime);
        for (std::size_t k = 0; k < layers.size(); ++k)
        {
            LRKSketch& element = *sketch.elements[k];
            element.update(QRBSketchAbstract::frameTime);
            SkCanvas& canvas = *layers[k].surface->getCanvas();
            // The surfaces are reused, so the old frame is replaced by transparent pixels;
            // otherwise translucent edges would build up.
            canvas.drawColor(SK_ColorTRANSPARENT, SkBlendMode::kSrc);
            const int depth = canvas.save();
            element.draw(canvas);
            canvas.flush();
            // Undoes any state the element leaves on the canvas, down to the saved depth. The
            // layer's translation and scale were set before the save and last for all frames.
            canvas.restoreToCount(depth);
        }
        sketch.advanceRedrawLayer();
    }
}
BENCHMARK(BM_SketchRasterFrame)->Arg(100)->Arg(200)->Unit(benchmark::kMicrosecond);
} // namespace

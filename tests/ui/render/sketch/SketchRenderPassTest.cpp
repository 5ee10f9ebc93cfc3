/*
 * Renders sketches into a real GL surface of 902 by 340 pixels and reads the result back, both
 * from the layers' raster buffers and from the composited window. hostFrame takes the whole route
 * through QRBSketchPublic, while sketchFrame runs the passes of a bare sketch that holds plain
 * squares. Both first clear the window to a known grey, so a pixel that is still grey was not
 * drawn on. Tests that count renders repeat frames and read the elements' own counters.
 */
#include "tests/ui/render/sketch/SketchTestSupport.h"

#include "dsp/meters/MeterMessaging.h"
#include "platform/skia/core/SkCanvas.h"
#include "product/engine/LRK0047ParameterIds.h"
#include "product/tables/LRK0047Params.h"
#include "tests/ui/render/GLTestSupport.h"
#include "tests/ui/render/sketch/SketchProcessorSupport.h"
#include "ui/render/gl/QRBCurrentGLContext.h"
#include "ui/render/gl/QuadCompositor.h"
#include "ui/render/sketch/QRBSketchPublic.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <stdexcept>
#include <vector>

namespace ids = LRK0047ParameterIds;
using namespace juce::gl;
using lrk::test::audioSettings;

namespace
{
// Matches the clear colour in clearWindow: 0.2 x 255 = 51, which is 0x33 in each channel.
constexpr uint32_t clearGrey = 0xFF333333;

// Every reading of the sketch clock advances it by 10 ms, so each layer render measures 10 ms.
int64_t tenMillisecondsPerReading()
{
    // Kept between calls so that time only moves forward. The count is in nanoseconds, 10,000,000
    // to a reading.
    static int64_t now = 0;
    now += 10'000'000;
    return now;
}

// A layer's raster output as 0xAARRGGBB words (BGRA premultiplied on this machine).
uint32_t layerPixel(const LRKSketch& element, float canvasX, float canvasY, float pixelScale)
{
    // Converts a canvas point to layer pixels by scaling it and subtracting the layer's origin.
    // With an origin of 64, 22 and scale 1, canvas point 200, 42 becomes pixel 136, 20. The point
    // must lie inside a layer that has already been rendered, as no bounds are checked.
    const LRKSketchLayer& layer = *element.layer;
    const int x = static_cast<int>(canvasX * pixelScale - layer.originX);
    const int y = static_cast<int>(canvasY * pixelScale - layer.originY);
    const auto* words = reinterpret_cast<const uint32_t*>(layer.pixels.data);
    return words[static_cast<size_t>(y * layer.texture->width + x)];
}

uint32_t argbOf(const QRBSpecColour& c)
{
    // Adding a half rounds to the nearest step instead of cutting off. The result is always
    // opaque.
    const auto byte = [](float v) { return static_cast<uint32_t>(v * 255.0f + 0.5f); };
    return 0xFF000000u | byte(c.red) << 16 | byte(c.green) << 8 | byte(c.blue);
}

// A flat square of one colour over the element's rectangle, or one that throws while drawing.
class SquareElement : public LRKSketch
{
public:
    SquareElement(int32_t id, SkColor colourIn, bool throwsIn)
        : LRKSketch(id, LRKSketchOptions{}), colour(colourIn), throws(throwsIn)
    {}
    // A square has no content that changes, so it becomes dirty only when redrawOnMark asks for
    // it.
    void update(float) override { dirty = redrawOnMark; }
    void draw(SkCanvas& canvas) override
    {
        // Counted before the throw, so a failed attempt is included.
        ++draws;
        if (throws)
            throw std::runtime_error("element fails");
        SkPaint paint;
        paint.setColor(colour);
        // Starts at 0, 0 because an element draws in its own coordinates; the sketch places the
        // layer.
        canvas.drawRect(SkRect::MakeWH(rectangle().width, rectangle().height), paint);
    }
    SkColor colour;
    bool throws;
    int draws = 0;
};

// Starts without the product's elements; each test assigns its own list.
class SquareSketch : public QRBSketchAbstract
{
public:
    SquareSketch() : QRBSketchAbstract(Layout{}) {}
};

class SketchRenderPass : public lrk::test::GLCase<902, 340>
{
protected:
    // Uses the handle of the context that is current right now, which rendering requires. The UI
    // scale keeps its default and is set separately where a test needs it.
    QRBSketchRenderContext context(float scale = 1.0f)
    {
        QRBSketchRenderContext c;
        c.glContext = currentGLContextHandle();
        c.renderScale = scale;
        return c;
    }

    void clearWindow()
    {
        // Binds the window's own framebuffer, so the clear does not hit whatever target was bound
        // before.
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glViewport(0, 0, width, height);
        glClearColor(0.2f, 0.2f, 0.2f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
    }

    void hostFrame(QRBSketchPublic& host, float scale = 1.0f)
    {
        QRBSketchRenderContext c = context(scale);
        clearWindow();
        // Delivered before rendering, so a block pushed just before the call already counts in
        // this frame. Compositing comes last because it shows what the render produced.
        host.deliverMeterData();
        host.renderSketch(c);
        host.compositeSketch(c);
    }

    void sketchFrame(QRBSketchAbstract& sketch, QRBSketchRenderContext c, bool rebuilt = false)
    {
        clearWindow();
        sketch.render(c, rebuilt);
        // The layers are composited in two ranges that meet without overlapping, up to 0 and from
        // 1 on, with the direct drawing between them. So the second range lies above the direct
        // drawing and the first below it.
        sketch.compositeLayers(std::numeric_limits<int32_t>::min(), 0);
        sketch.drawDirect(c);
        sketch.compositeLayers(1, std::numeric_limits<int32_t>::max());
        sketch.advanceRedrawLayer();
    }

    void TearDown() override
    {
        // The source applies to the clock as a whole, so a fake one left in place would also time
        // the tests that follow.
        LRKSketchClock::setSource(nullptr);
        GLCase::TearDown();
    }
};

TEST_F(SketchRenderPass, TheTimingDiagramDrawsItsQuantisedRingAtItsPlace)
{
    lrk::test::ParameterProcessor processor;
    processor.setPlain(ids::ATime, 400.0f);
    processor.setPlain(ids::AQuantization, 100.0f);
    // Writes every division so that the table's defaults play no part; only 3 and 6 are on. With
    // full quantisation the 400 set above moves to 500, which is where the ring is expected.
    for (uint32_t k = 0; k < ids::gridSize; ++k)
        processor.setPlain(ids::AQuantize32nd + k, k == 3 || k == 6 ? 1.0f : 0.0f);
    QRBSketchPublic host(processor, false);
    hostFrame(host);
    hostFrame(host);

    // The ring of 500 thousandths: centre (131, 20) in the diagram, (195, 42) on the canvas,
    // radius 5 stroked 2 wide in ATime's colour; inside it the disc is punched clear.
    const LRK0047DelayTimingSketch& timing = *host.getSketch()->delayTimingA;
    ASSERT_NE(timing.layer, nullptr);
    ASSERT_TRUE(timing.layer->isReady());
    const uint32_t ringArgb = argbOf(LRK0047Params::parameterSpec(ids::ATime).colour);
    // The point lies 5 to the right of the centre, on the stroke itself. The tolerance leaves room
    // for blending at its edges.
    EXPECT_TRUE(lrk::test::coloursNear(layerPixel(timing, 200.0f, 42.0f, 1.0f), ringArgb, 40)) << "the ring";
    // The top byte is alpha, so only transparency is tested here, whatever the colour.
    EXPECT_EQ(layerPixel(timing, 195.0f, 42.0f, 1.0f) >> 24, 0u) << "the punched centre";
    EXPECT_TRUE(lrk::test::coloursNear(lrk::test::readPixel(200, 42, height), ringArgb, 40)) << "composited";
    EXPECT_EQ(lrk::test::readPixel(195, 42, height), clearGrey) << "the window shows through the centre";
    // The half-beat division is on: its tick runs down from the top of the diagram in its own colour.
    const QRBSpecColour tick = LRK0047Params::parameterSpec(ids::AQuantize8th).colour;
    // Same column as the ring's centre but 12 higher, clear of the stroke's top edge at 36, so the
    // ring cannot colour this pixel.
    EXPECT_EQ(layerPixel(timing, 195.0f, 30.0f, 1.0f), argbOf(tick));
    EXPECT_EQ(lrk::test::readPixel(195, 30, height), argbOf(tick));
    EXPECT_EQ(lrk::test::readPixel(120, 30, height), clearGrey) << "no division near 231 thousandths";
}

TEST_F(SketchRenderPass, AMeterAtFullScaleDrawsAReddenedBarOverMostOfItsRange)
{
    lrk::test::ParameterProcessor processor;
    QRBSketchPublic host(processor, false);
    host.setAdvancedPaneOpen(true);
    auto hub = std::make_shared<MeterMessaging>(8, 46);
    host.setAudioSettings(audioSettings(64, 48000.0), hub);

    // A constant 1.0 is 20 x log10(1) = 0 dB, and one vector fills exactly one engine block of 64.
    const std::vector<float> fullScale(64, 1.0f);
    // A new block goes in before each of the 30 frames, so the meter is held at full scale while
    // its display settles.
    for (int i = 0; i < 30; ++i)
    {
        hub->push(AOutputMeter, 0, fullScale.data(), 64);
        hostFrame(host);
    }

    // 0 dB: a bar to 69 % of the 85-unit drag area, from y 99 of the element (210 on the canvas)
    // up to about 40 (151), x 24..32 (674..682).
    const LRKLevelMeter& meter = *host.getSketch()->outputMeterA;
    EXPECT_NEAR(meter.displayValue, LRK0047Params::toNormalised(ids::AOutputGain, 0.0f), 1e-6f);
    const uint32_t bar = layerPixel(meter, 678.0f, 200.0f, 1.0f);
    EXPECT_GT(lrk::test::alphaOf(bar), 110);
    EXPECT_GT(lrk::test::redOf(bar), 2 * lrk::test::greenOf(bar)) << "turned toward the peak red";
    // With the element's top at 111 on the canvas, y 130 is 19 in the element, well above the
    // bar's end at about 40. The next check, x 672, is left of the bar's edge at 674.
    EXPECT_EQ(layerPixel(meter, 678.0f, 130.0f, 1.0f), 0u) << "above the level";
    EXPECT_EQ(layerPixel(meter, 672.0f, 200.0f, 1.0f), 0u) << "beside the bar";
    EXPECT_NE(lrk::test::readPixel(678, 200, height), clearGrey);
    EXPECT_EQ(lrk::test::readPixel(678, 130, height), clearGrey);
    host.removeAllMeterListeners();
    host.releaseGPUResources();
}

TEST_F(SketchRenderPass, AnElementThatThrowsOnTheRasterPathIsNeverDrawnAgainAndTheOthersGoOn)
{
    SquareSketch sketch;
    auto failing = std::make_shared<SquareElement>(DelayTimingA, SK_ColorRED, true);
    auto working = std::make_shared<SquareElement>(DelayTimingB, SK_ColorBLUE, false);
    // The failing element comes first, so the other one is drawn only if the render goes on after
    // the exception.
    sketch.elements = {failing, working};

    EXPECT_NO_THROW(sketchFrame(sketch, context()));
    EXPECT_TRUE(sketch.failedIds.contains(DelayTimingA));
    // The two sample points lie in the areas of the two ids, DelayTimingB at y 180 and
    // DelayTimingA at y 40.
    EXPECT_EQ(lrk::test::readPixel(100, 180, height), 0xFF0000FFu) << "the other element is drawn";
    EXPECT_EQ(lrk::test::readPixel(100, 40, height), clearGrey) << "the failed one is not";

    for (int i = 0; i < 3; ++i)
        sketchFrame(sketch, context());
    // Four frames have run, but the failed id is skipped from the second on.
    EXPECT_EQ(failing->draws, 1) << "never rendered again";
    EXPECT_EQ(lrk::test::readPixel(100, 40, height), clearGrey);
    EXPECT_EQ(lrk::test::readPixel(100, 180, height), 0xFF0000FFu);
    sketch.releaseGPUResources();
}

TEST_F(SketchRenderPass, APixelScaleChangeRenewsTheLayersWithoutARebuild)
{
    SquareSketch sketch;
    auto square = std::make_shared<SquareElement>(DelayTimingA, SK_ColorGREEN, false);
    sketch.elements = {square};

    sketchFrame(sketch, context(1.0f), true);
    ASSERT_TRUE(square->layer->isReady());
    EXPECT_EQ(square->layer->texture->width, 262);
    EXPECT_EQ(square->layer->texture->height, 66);

    sketchFrame(sketch, context(1.5f)); // 64 x 1.5 = 96, 22 x 1.5 = 33: whole pixels
    // The new scale alone renews the layer, as rebuilt is false here. The width follows it: 262 x
    // 1.5 = 393.
    EXPECT_EQ(sketch.pixelScale, 1.5f);
    EXPECT_EQ(square->layer->texture->width, 393);
    EXPECT_EQ(square->layer->originX, 96.0f);
    // One pixel inside the left edge at 96, and the next check is one pixel outside it, so a shift
    // of a single pixel or two would show.
    EXPECT_EQ(lrk::test::readPixel(97, 34, height), 0xFF00FF00u);
    EXPECT_EQ(lrk::test::readPixel(95, 34, height), clearGrey);

    QRBSketchRenderContext halfUnits = context(1.0f);
    halfUnits.uiScale = 1.25f; // 64 x 1.25 = 80, 22 x 1.25 = 27.5: the half pixel folds into the canvas
    sketchFrame(sketch, halfUnits);
    // The origin is rounded down from 27.5 to 27, and the remaining half pixel is added to the
    // scaled height, 66 x 1.25 = 82.5, which gives 83.
    EXPECT_EQ(square->layer->originY, 27.0f);
    EXPECT_EQ(square->layer->texture->height, 83); // ceil(82.5 + 0.5)
    sketch.releaseGPUResources();
}

TEST_F(SketchRenderPass, NothingIsRenderedWhenTheContextIsNotTheCurrentOne)
{
    SquareSketch sketch;
    auto square = std::make_shared<SquareElement>(DelayTimingA, SK_ColorGREEN, false);
    sketch.elements = {square};
    int other = 0;
    QRBSketchRenderContext foreign = context();
    // The address of a local serves as a handle that cannot equal the current one.
    foreign.glContext = &other;
    sketchFrame(sketch, foreign);
    // The render stops before it creates anything, and the compositing calls after it must cope
    // with a missing compositor and layer.
    EXPECT_EQ(sketch.compositor, nullptr);
    EXPECT_EQ(square->layer, nullptr);
    EXPECT_EQ(square->draws, 0);
    EXPECT_EQ(lrk::test::readPixel(100, 40, height), clearGrey);
}

TEST_F(SketchRenderPass, AnElementCosting10msPerRenderIsDrawnOnNineteenOfFortyFrames)
{
    LRKSketchClock::setSource(&tenMillisecondsPerReading);
    SquareSketch sketch;
    auto square = std::make_shared<SquareElement>(DelayTimingA, SK_ColorGREEN, false);
    sketch.elements = {square};
    for (int i = 0; i < 40; ++i)
        sketchFrame(sketch, context());
    EXPECT_EQ(square->draws, 19);
    // The window is cleared on every frame, so the green shows that a skipped element's existing
    // layer is still composited.
    EXPECT_EQ(lrk::test::readPixel(100, 40, height), 0xFF00FF00u) << "a skipped frame shows the last render";
    sketch.releaseGPUResources();
}

TEST_F(SketchRenderPass, ReleasingTheGPUResourcesEmptiesEveryLayer)
{
    lrk::test::ParameterProcessor processor;
    QRBSketchPublic host(processor, false);
    hostFrame(host);
    hostFrame(host);
    // Releasing the resources does not rebuild the sketch, so this reference is still valid after
    // the next frame.
    const LRK0047QRBSketch& sketch = *host.getSketch();
    ASSERT_TRUE(sketch.delayTimingB->layer->isReady());
    host.releaseGPUResources();
    // An element without a layer passes as well; those that have one must no longer report it
    // ready.
    for (const auto& element : sketch.elements)
        EXPECT_TRUE(element->layer == nullptr || !element->layer->isReady()) << element->id;
    EXPECT_EQ(sketch.compositor, nullptr);
    hostFrame(host);
    EXPECT_TRUE(sketch.delayTimingB->layer->isReady()) << "made again on the next frame";
    host.releaseGPUResources();
}
} // namespace

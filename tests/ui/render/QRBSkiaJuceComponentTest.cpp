/*
 * Checks how Skia drawing reaches a juce::Graphics, first through the free function
 * drawSkiaIntoJuceGraphics and then through QRBTempJuceSkiaComponent, which keeps its image
 * between paints. The tests draw solid red into a cleared juce image and read single pixels back,
 * so no window is needed. The display scale is imitated by a transform on the Graphics, and the
 * code under test has to take it from there. Image sizes are physical pixels, while the drawing
 * callbacks work in logical units.
 */
#include "ui/render/QRBSkiaJuceComponent.h"

#include "platform/skia/core/SkCanvas.h"
#include "platform/skia/core/SkPaint.h"

#include <gtest/gtest.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <stdexcept>

namespace
{
// SkColor and juce's getARGB both use the order alpha, red, green, blue, so one constant serves
// for drawing and for comparing.
constexpr juce::uint32 opaqueRed = 0xFFFF0000;

juce::uint32 argbAt(const juce::Image& image, int x, int y) { return image.getPixelAt(x, y).getARGB(); }

void fill(SkCanvas* canvas, SkRect rect, SkColor colour)
{
    SkPaint paint;
    paint.setColor(colour);
    canvas->drawRect(rect, paint);
}

// A logical area, a scale and the image size they should give. The area is rounded up before it is
// scaled and the product is rounded up again: 10.2 becomes 11, then 22 at scale 2, whereas scaling
// first would give 21.
struct BridgeCase
{
    float scale;
    float areaWidth, areaHeight;
    int imageWidth, imageHeight;
};

class SkiaIntoJuce : public testing::TestWithParam<BridgeCase>
{};

TEST_P(SkiaIntoJuce, DrawsIntoAnImageOfTheCeiledSizeTimesTheScaleAndBackAtLogicalSize)
{
    const BridgeCase& c = GetParam();
    juce::Image target(juce::Image::ARGB, 64, 32, true);
    juce::Graphics g(target);
    g.addTransform(juce::AffineTransform::scale(c.scale));

    SkIRect drawnInto{};
    drawSkiaIntoJuceGraphics(g, {0.0f, 0.0f, c.areaWidth, c.areaHeight}, [&](SkCanvas* canvas) {
        // The device clip is measured in pixels, so it reveals the size of the image behind the
        // canvas. The fill after it uses logical units and covers the area only if the canvas is
        // already scaled.
        drawnInto = canvas->getDeviceClipBounds();
        fill(canvas, SkRect::MakeWH(c.areaWidth, c.areaHeight), opaqueRed);
    });
    EXPECT_EQ(drawnInto.width(), c.imageWidth);
    EXPECT_EQ(drawnInto.height(), c.imageHeight);

    // The drawing fills the area in logical units, whatever the image's rounding.
    const int lastX = static_cast<int>(c.areaWidth * c.scale) - 1;
    const int lastY = static_cast<int>(c.areaHeight * c.scale) - 1;
    EXPECT_EQ(argbAt(target, 0, 0), opaqueRed);
    EXPECT_EQ(argbAt(target, lastX, lastY), opaqueRed);
    EXPECT_EQ(argbAt(target, c.imageWidth + 1, 1), 0u) << "nothing beyond the image";
}

const BridgeCase bridgeCases[] = {
    {2.0f, 10.2f, 5.0f, 22, 10}, // ceil(ceil(10.2) x 2)
    {1.5f, 10.0f, 4.0f, 15, 6},
    {1.0f, 10.2f, 5.5f, 11, 6},
    {1.25f, 9.0f, 3.0f, 12, 4}, // ceil(11.25), ceil(3.75)
};

INSTANTIATE_TEST_SUITE_P(Scales, SkiaIntoJuce, testing::ValuesIn(bridgeCases));

// One side of zero is enough to skip the callable. With a real area an empty callable is invoked
// and throws std::bad_function_call.
TEST(SkiaIntoJuceEdges, AnEmptyAreaDrawsNothingAndAnEmptyCallableThrows)
{
    juce::Image target(juce::Image::ARGB, 8, 8, true);
    juce::Graphics g(target);
    bool called = false;
    drawSkiaIntoJuceGraphics(g, {0.0f, 0.0f, 0.0f, 5.0f}, [&](SkCanvas*) { called = true; });
    drawSkiaIntoJuceGraphics(g, {0.0f, 0.0f, 5.0f, 0.0f}, [&](SkCanvas*) { called = true; });
    EXPECT_FALSE(called);
    EXPECT_THROW(drawSkiaIntoJuceGraphics(g, {0.0f, 0.0f, 4.0f, 4.0f}, {}), std::bad_function_call);
}

// The area starts at (10, 6), so the square at (2, 2) of the canvas covers columns 12 and 13 and
// rows 8 and 9 of the target. The pixels checked at 11 and 14 lie just outside it.
TEST(SkiaIntoJuceEdges, TheAreaOriginIsTheCanvasOrigin)
{
    juce::Image target(juce::Image::ARGB, 32, 32, true);
    juce::Graphics g(target);
    drawSkiaIntoJuceGraphics(g, {10.0f, 6.0f, 8.0f, 8.0f},
                             [](SkCanvas* canvas) { fill(canvas, SkRect::MakeXYWH(2, 2, 2, 2), opaqueRed); });
    EXPECT_EQ(argbAt(target, 12, 8), opaqueRed);
    EXPECT_EQ(argbAt(target, 13, 9), opaqueRed);
    EXPECT_EQ(argbAt(target, 11, 8), 0u);
    EXPECT_EQ(argbAt(target, 14, 10), 0u);
}

TEST(SkiaIntoJuceEdges, NothingIsDrawnUnderAnEmptyClip)
{
    juce::Image target(juce::Image::ARGB, 16, 16, true);
    juce::Graphics g(target);
    g.reduceClipRegion(juce::Rectangle<int>());
    juce::Image image(juce::Image::ARGB, 4, 4, true);
    image.clear(image.getBounds(), juce::Colours::red);
    drawImageScaled(1.0f, image, {}, g);
    EXPECT_EQ(argbAt(target, 1, 1), 0u);
}

// Fills its bounds with one colour, or a 2 x 2 square when small is set.
class Panel : public QRBTempJuceSkiaComponent
{
public:
    // Fills the logical size, not the image's pixel size, so a panel that comes out fully red
    // shows that the canvas was scaled before the call.
    void paintSkia(SkCanvas* canvas) override
    {
        ++paints;
        fill(canvas,
             small ? SkRect::MakeWH(2, 2)
                   : SkRect::MakeWH(static_cast<float>(getWidth()), static_cast<float>(getHeight())),
             opaqueRed);
    }
    int paints = 0;
    bool small = false;
};

// Calls paint directly instead of going through a window, with the transform standing in for the
// display's scale.
void paintAt(juce::Component& component, juce::Image& target, float scale)
{
    juce::Graphics g(target);
    g.addTransform(juce::AffineTransform::scale(scale));
    component.paint(g);
}

// 902 x 1.5 = 1353 and 340 x 1.5 = 510, so the last red pixel is (1352, 509). The empty pixels are
// checked one step beyond the edge, at 1354 and 511.
TEST(TempJuceSkiaComponent, AnEditorPanelAtOneAndAHalfGetsAnImageOfItsPhysicalSizeDrawnBackAtItsLogicalSize)
{
    Panel panel;
    panel.setSize(902, 340);
    juce::Image target(juce::Image::ARGB, 1400, 560, true);
    paintAt(panel, target, 1.5f);

    EXPECT_EQ(panel.getCachedImage().getWidth(), 1353);
    EXPECT_EQ(panel.getCachedImage().getHeight(), 510);
    EXPECT_EQ(panel.getCachedScale(), 1.5f);
    EXPECT_EQ(argbAt(target, 0, 0), opaqueRed);
    EXPECT_EQ(argbAt(target, 1352, 509), opaqueRed);
    EXPECT_EQ(argbAt(target, 1354, 200), 0u);
    EXPECT_EQ(argbAt(target, 200, 511), 0u);
}

TEST(TempJuceSkiaComponent, KeepsItsImageUntilTheSizeOrTheScaleChanges)
{
    Panel panel;
    panel.setSize(20, 10);
    juce::Image target(juce::Image::ARGB, 64, 32, true);
    paintAt(panel, target, 2.0f);
    const juce::ImagePixelData* first = panel.getCachedImage().getPixelData();
    EXPECT_EQ(panel.getCachedImage().getWidth(), 40);

    // The second paint covers just 2 x 2 logical units, which is 4 x 4 pixels at scale 2. Since
    // the target is cleared too, red at (30, 15) could come only from pixels left in the cached
    // image.
    panel.small = true;
    target.clear(target.getBounds());
    paintAt(panel, target, 2.0f);
    EXPECT_EQ(panel.getCachedImage().getPixelData(), first);
    EXPECT_EQ(argbAt(target, 1, 1), opaqueRed);
    EXPECT_EQ(argbAt(target, 30, 15), 0u) << "every paint starts from a cleared image";

    paintAt(panel, target, 1.0f);
    EXPECT_EQ(panel.getCachedImage().getWidth(), 20);
    panel.setSize(30, 10);
    paintAt(panel, target, 1.0f);
    EXPECT_EQ(panel.getCachedImage().getWidth(), 30);
    EXPECT_EQ(panel.paints, 4);
}

TEST(TempJuceSkiaComponent, ASizeOfZeroDropsTheImageAndALaterSizeMakesANewOne)
{
    Panel panel;
    panel.setSize(10, 10);
    juce::Image target(juce::Image::ARGB, 32, 32, true);
    paintAt(panel, target, 1.0f);
    ASSERT_TRUE(panel.getCachedImage().isValid());

    // At size zero paintSkia is not called, so paints stays at 1, and the cached scale stays 1
    // although this paint comes in at 2.
    panel.setSize(0, 0);
    paintAt(panel, target, 2.0f);
    EXPECT_FALSE(panel.getCachedImage().isValid());
    EXPECT_EQ(panel.getCachedScale(), 1.0f);
    EXPECT_EQ(panel.paints, 1);

    panel.setSize(10, 5);
    paintAt(panel, target, 2.0f);
    EXPECT_EQ(panel.getCachedImage().getWidth(), 20);
    EXPECT_EQ(panel.getCachedImage().getHeight(), 10);
    EXPECT_EQ(panel.paints, 2);
}

TEST(TempJuceSkiaComponent, APressGoesToTheParentAndClicksFollowTheEnabledState)
{
    struct Parent : juce::Component
    {
        void mouseDown(const juce::MouseEvent&) override { ++presses; }
        int presses = 0;
    } parent;
    Panel panel;
    parent.addAndMakeVisible(panel);
    struct Counter : QRBSignals::Trackable
    {
        int calls = 0;
    } counter;
    // The connection is tied to counter, which derives from Trackable for that purpose.
    panel.enablementSignal.connect(counter, [&counter] { ++counter.calls; });

    const juce::MouseEvent press(juce::Desktop::getInstance().getMainMouseSource(), {1.0f, 1.0f}, {},
                                 juce::MouseInputSource::defaultPressure, 0.0f, 0.0f, 0.0f, 0.0f, &panel, &panel,
                                 juce::Time(), {1.0f, 1.0f}, juce::Time(), 1, false);
    panel.mouseDown(press);
    EXPECT_EQ(parent.presses, 1);

    panel.setEnabled(false);
    // Both flags start as true, so the false values must have been written by
    // getInterceptsMouseClicks. A disabled panel takes no clicks, neither for itself nor for its
    // children.
    bool self = true, children = true;
    panel.getInterceptsMouseClicks(self, children);
    EXPECT_FALSE(self);
    EXPECT_FALSE(children);
    panel.setEnabled(true);
    panel.getInterceptsMouseClicks(self, children);
    EXPECT_TRUE(self);
    EXPECT_EQ(counter.calls, 2);
}
} // namespace

/*
 * Draws component trees through the render pass into a 96 x 48 pbuffer and checks pixels, texture
 * sizes and paint counts. A case builds its records by hand, or takes them from a juce tree with
 * collectChildren(), and frame() runs one editor frame over them: components that need it paint
 * with Skia into cached pixels, which reach the window as textures, children over parents. What
 * lasts between frames hangs on the Scaffold, so many cases run several frames on one Component.
 * The last cases paint through QRBComponentPainting's helper threads.
 */
#include "ui/render/QRBComponentRenderPass.h"

#include "platform/skia/core/SkBlurMask.h"
#include "platform/skia/core/SkCanvas.h"
#include "platform/skia/core/SkMaskFilter.h"
#include "platform/skia/core/SkPaint.h"
#include "platform/skia/core/SkRRect.h"
#include "tests/ui/render/GLTestSupport.h"
#include "tests/ui/render/RenderTestSupport.h"
#include "ui/render/gl/QuadCompositor.h"
#include "ui/render/text/QRBParagraph.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace
{
using namespace juce::gl;
using lrk::test::coloursNear;
using lrk::test::readPixel;
using Record = QRBSkiaComponent::RenderRecord;
using Scaffold = QRBSkiaComponent::Scaffold;

// All four are opaque, so their premultiplied and plain forms are equal and one constant serves
// both as paint colour and as expected pixel.
constexpr uint32_t opaqueRed = 0xFFFF0000;
constexpr uint32_t opaqueGreen = 0xFF00FF00;
constexpr uint32_t opaqueBlue = 0xFF0000FF;
constexpr uint32_t background = 0xFF000000;

struct TextureSizeCase
{
    int32_t width, height;
    float scale;
    QRBTextureSize size;
};

class TextureSizes : public testing::TestWithParam<TextureSizeCase>
{};

TEST_P(TextureSizes, AreTheScaledSizePlusOneTexelRoundedUpInFloat)
{
    const TextureSizeCase& c = GetParam();
    EXPECT_EQ(textureSizeFor(c.width, c.height, c.scale), c.size);
}

const TextureSizeCase textureSizeCases[] = {
    {10, 10, 2.0f, {21, 21}},     {10, 10, 1.5f, {16, 16}},       {10, 10, 1.0f, {11, 11}},
    {902, 340, 1.0f, {903, 341}}, {902, 340, 1.25f, {1129, 426}}, {902, 340, 2.0f, {1805, 681}},
    {10, 5, 1.1f, {12, 7}}, // 10 x 1.1f is 11.0000002 in double (13), exactly 11 in float (12)
    {5, 5, 1.2f, {7, 7}},   // likewise 6.0000002 (8 in double)
    {0, 3, 2.0f, {1, 7}},
};

INSTANTIATE_TEST_SUITE_P(Cases, TextureSizes, testing::ValuesIn(textureSizeCases));

// Paints through a callable and counts its paintings.
class CountingPainter : public QRBSkiaComponent::PainterBase
{
public:
    explicit CountingPainter(std::function<void(SkCanvas*)> drawIn) : draw(std::move(drawIn)) {}
    void paint(SkCanvas* canvas) override
    {
        // Counted before drawing, so a painting that throws counts as well.
        ++paints;
        draw(canvas);
    }
    // Atomic because a painting may run on a helper thread while the count is read on the test
    // thread.
    std::atomic<int> paints{0};

private:
    std::function<void(SkCanvas*)> draw;
};

// The edges are anti-aliased, so a rectangle 2.5 wide covers two columns fully and the third by
// about half. The blending cases rely on that.
std::function<void(SkCanvas*)> fillRect(SkRect rect, SkColor colour)
{
    return [rect, colour](SkCanvas* canvas) {
        SkPaint paint;
        paint.setColor(colour);
        paint.setAntiAlias(true);
        canvas->drawRect(rect, paint);
    };
}

// A Scaffold with no look-and-feel and a painter that fills a width x height component.
struct Component
{
    Component(int width, int height, SkColor colour)
        : Component(fillRect(SkRect::MakeWH(static_cast<float>(width), static_cast<float>(height)), colour))
    {}
    explicit Component(std::function<void(SkCanvas*)> draw)
        : scaffold(std::make_shared<Scaffold>(nullptr)), painter(std::make_shared<CountingPainter>(std::move(draw)))
    {
        scaffold->painter.store(painter);
    }

    int paints() const { return painter->paints.load(); }
    // Null before the first drawing and after the texture has been given up, since the Scaffold
    // merely refers to it.
    std::shared_ptr<QRBTexture> texture() const { return scaffold->texture.lock(); }

    std::shared_ptr<Scaffold> scaffold;
    std::shared_ptr<CountingPainter> painter;
};

// Bounds are relative to the parent, while editorPosition is the place in the whole editor and may
// have a fraction. A child at (2, 2) in a parent at (4, 4) therefore gets bounds (2, 2) and
// position (6, 6). The clip is in the component's own coordinates and starts out as its full size.
// Callers have to keep the two positions in step themselves.
Record recordOf(const Component& c, juce::Rectangle<int> bounds, juce::Point<float> editorPosition, float alpha = 1.0f,
                std::vector<Record> children = {})
{
    Record r;
    r.scaffold = c.scaffold;
    r.bounds = bounds;
    r.editorPosition = editorPosition;
    r.alpha = alpha;
    r.visible = true;
    r.clip = bounds.withZeroOrigin().toFloat();
    r.children = std::move(children);
    return r;
}

// For a component directly in the editor, where both positions are the same whole pixels.
Record recordAt(const Component& c, int x, int y, int w, int h, float alpha = 1.0f, std::vector<Record> children = {})
{
    return recordOf(c, {x, y, w, h}, juce::Point<float>(static_cast<float>(x), static_cast<float>(y)), alpha,
                    std::move(children));
}

// Reads the cached pixels, not the GL texture: premultiplied 0xAARRGGBB words, top row first,
// texture->width words to a row. The component must have been drawn before, or there is no texture
// to take the width from.
uint32_t texel(const Component& c, int x, int y)
{
    const auto texture = c.texture();
    const auto* words = reinterpret_cast<const uint32_t*>(c.scaffold->renderCache.pixels.data);
    return words[y * texture->width + x];
}

// The source-over result of a premultiplied colour over an opaque one, per channel rounded.
uint32_t over(uint32_t source, uint32_t destination)
{
    const int inverse = 255 - lrk::test::alphaOf(source);
    uint32_t result = 0;
    for (const int shift : {24, 16, 8, 0})
    {
        // The source is already multiplied by its alpha, so only the destination is weighted.
        // 0x80800000 over opaque blue gives red 128, blue 255 x 127 / 255 = 127 and alpha 128 +
        // 127 = 255, that is 0xFF80007F.
        const double value =
            lrk::test::channel(source, shift) + lrk::test::channel(destination, shift) * inverse / 255.0;
        result |= static_cast<uint32_t>(std::lround(value)) << shift;
    }
    return result;
}

uint32_t scaled(uint32_t colour, double factor)
{
    uint32_t result = 0;
    for (const int shift : {24, 16, 8, 0})
        result |= static_cast<uint32_t>(std::lround(lrk::test::channel(colour, shift) * factor)) << shift;
    return result;
}

class RenderPass : public lrk::test::GLCase<96, 48>
{
protected:
    void SetUp() override
    {
        GLCase::SetUp();
        // A skip or a failed ASSERT in the base's SetUp() returns from that function alone, so it
        // has to be asked about here before anything uses GL.
        if (IsSkipped() || HasFatalFailure())
            return;
        compositor = QuadCompositor::create();
        ASSERT_TRUE(compositor->isUsable());
    }

    void TearDown() override
    {
        // The GL objects go while the context is still current; the base destroys it, after
        // checking that no GL error is pending. TearDown() runs after a skipped SetUp() too, when
        // there is no compositor.
        if (compositor != nullptr)
            compositor->releaseAll();
        compositor.reset();
        GLCase::TearDown();
    }

    // One editor frame: the window target pushed and cleared, the component pass, the pop.
    void frame(const std::vector<Record>& roots, uint32_t clearColour = background,
               QRBComponentPainting* painting = nullptr)
    {
        QRBRenderTarget window(0u, 0.0f, 0.0f, static_cast<float>(width), static_cast<float>(height));
        compositor->pushRenderTarget(&window);
        glClearColor(lrk::test::redOf(clearColour) / 255.0f, lrk::test::greenOf(clearColour) / 255.0f,
                     lrk::test::blueOf(clearColour) / 255.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        renderComponentFrame(*compositor, roots, painting);
        // Not reached when the pass throws; the window target then stays on the stack and the
        // caller has to pop it.
        compositor->popRenderTarget();
        // Sets the read framebuffer too, so that pixel() reads the window and not a layer left
        // bound.
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
    }

    uint32_t pixel(int x, int y) const { return readPixel(x, y, height); }

    std::unique_ptr<QuadCompositor> compositor;
};

TEST_F(RenderPass, TexturesHaveTheSizesOfTheScaleRule)
{
    Component c(10, 10, opaqueRed);
    // With a side of 10 the rule gives 10 x 2 + 1 = 21, 10 x 1.5 + 1 = 16 and 10 x 1 + 1 = 11.
    const std::pair<float, int> cases[] = {{2.0f, 21}, {1.5f, 16}, {1.0f, 11}};
    for (const auto& [scale, texels] : cases)
    {
        compositor->uiScale = scale;
        frame({recordAt(c, 0, 0, 10, 10)});
        const auto texture = c.texture();
        ASSERT_NE(texture, nullptr);
        EXPECT_EQ(texture->width, texels) << "scale " << scale;
        EXPECT_EQ(texture->height, texels) << "scale " << scale;
        // Asks GL itself, since the sizes kept in the texture object could be right while the
        // storage still has the old size.
        GLint glWidth = 0;
        glBindTexture(GL_TEXTURE_2D, texture->id);
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &glWidth);
        EXPECT_EQ(glWidth, texels);
    }
    EXPECT_EQ(c.paints(), 3) << "every scale change paints once";
}

TEST_F(RenderPass, AComponentPaintsOnceAndAgainOnlyWhenItAsksForARedraw)
{
    Component c(20, 10, opaqueRed);
    const std::vector<Record> roots = {recordAt(c, 8, 6, 20, 10)};
    for (int i = 0; i < 4; ++i)
        frame(roots);
    EXPECT_EQ(c.paints(), 1);
    EXPECT_EQ(pixel(10, 8), opaqueRed) << "an unchanged component is still composited every frame";

    // Two frames follow but one painting, so painting takes the flag back.
    c.scaffold->needsRedraw.exchange(1);
    frame(roots);
    frame(roots);
    EXPECT_EQ(c.paints(), 2);
}

TEST_F(RenderPass, ARowPaintedAtTheTopComesBackAtTheTop)
{
    Component c([](SkCanvas* canvas) {
        fillRect(SkRect::MakeWH(20, 10), opaqueGreen)(canvas);
        fillRect(SkRect::MakeWH(20, 1), opaqueRed)(canvas);
    });
    // The component fills rows 6 to 15 and columns 8 to 27. Its texture is 11 texels high, and the
    // spare row must stay transparent, hence the check of row 16. An upside-down upload would show
    // red in row 15.
    frame({recordAt(c, 8, 6, 20, 10)});
    EXPECT_EQ(pixel(10, 6), opaqueRed);
    EXPECT_EQ(pixel(27, 6), opaqueRed);
    EXPECT_EQ(pixel(10, 7), opaqueGreen);
    EXPECT_EQ(pixel(10, 15), opaqueGreen);
    EXPECT_EQ(pixel(10, 16), background);
    EXPECT_EQ(pixel(10, 5), background);
}

TEST_F(RenderPass, AComponentAtHalfAlphaHalvesItsColourThroughItsOwnLayer)
{
    Component c(10, 10, opaqueRed);
    frame({recordAt(c, 4, 4, 10, 10, 0.5f)});
    const auto layer = c.scaffold->renderTarget.lock();
    ASSERT_NE(layer, nullptr);
    // 255 x 0.5 is 127.5, so both 127 and 128 are accepted.
    EXPECT_TRUE(coloursNear(pixel(8, 8), 0xFF800000, 1));
    // The number is kept to ask GL about the layer after the pass has dropped it.
    const uint32_t framebuffer = layer->framebuffer;

    frame({recordAt(c, 4, 4, 10, 10, 1.0f)});
    EXPECT_TRUE(c.scaffold->renderTarget.expired());
    EXPECT_EQ(glIsFramebuffer(framebuffer), GL_FALSE) << "the layer is freed at the end of the frame";
    EXPECT_EQ(pixel(8, 8), opaqueRed);
    EXPECT_EQ(c.paints(), 1) << "an alpha change composites differently but does not paint";
}

TEST_F(RenderPass, PremultipliedEdgesBlendExactly)
{
    // Columns 0 and 1 covered, column 2 half covered by the anti-aliased edge.
    Component c(fillRect(SkRect::MakeXYWH(0, 0, 2.5f, 8), opaqueRed));
    frame({recordAt(c, 10, 4, 6, 8)}, opaqueBlue);
    // The component sits at a whole pixel and scale 1, so its texel (2, 3) lands on window pixel
    // (12, 7). The expected blend is worked out from this texel because the rasteriser's half
    // coverage need not be exactly 128.
    const uint32_t edge = texel(c, 2, 3);
    // A fully clear or fully covered texel would make the blend below prove nothing.
    ASSERT_GT(lrk::test::alphaOf(edge), 0);
    ASSERT_LT(lrk::test::alphaOf(edge), 255);
    // Full red times alpha is alpha; a texel that is not premultiplied would have red 255 here.
    EXPECT_EQ(lrk::test::redOf(edge), lrk::test::alphaOf(edge)) << "premultiplied texel";
    EXPECT_TRUE(coloursNear(pixel(12, 7), over(edge, opaqueBlue), 1));
    EXPECT_EQ(pixel(11, 7), opaqueRed);
    EXPECT_EQ(pixel(13, 7), opaqueBlue);
}

TEST_F(RenderPass, AGroupAtHalfAlphaBlendsItsChildrenFirstThenFadesTheWhole)
{
    Component parent(10, 10, opaqueGreen);
    Component child(fillRect(SkRect::MakeXYWH(0, 0, 2.5f, 4), opaqueRed));
    const Record childRecord = recordOf(child, {2, 2, 4, 4}, {6.0f, 6.0f});
    frame({recordAt(parent, 4, 4, 10, 10, 0.5f, {childRecord})});

    // The child starts at (6, 6) in the window, so its texel (2, 1) is pixel (8, 7).
    const uint32_t edge = texel(child, 2, 1);
    EXPECT_TRUE(coloursNear(pixel(8, 7), over(scaled(over(edge, opaqueGreen), 0.5), background), 1))
        << "the child's edge";
    // Fading parent and child one by one would let the parent show through: red at half over green
    // at half gives about 0xFF804000 instead of 0xFF800000.
    EXPECT_TRUE(coloursNear(pixel(7, 7), 0xFF800000, 1)) << "the child's inside";
    EXPECT_TRUE(coloursNear(pixel(12, 12), 0xFF008000, 1)) << "the parent alone";
}

TEST_F(RenderPass, ContentIsPaintedAtItsSubPixelPositionInATexturePlacedAtWholePixels)
{
    Component c(4, 4, opaqueRed);
    // The whole part of the position places the texture, and the rest, (0.25, 0.5), goes into the
    // painting. Content 4 wide then runs from 10.25 to 14.25 and touches five columns, which the
    // extra texel of the size rule makes room for.
    frame({recordOf(c, {10, 4, 4, 4}, {10.25f, 4.5f})});
    const auto texture = c.texture();
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->x, 10.0f);
    EXPECT_EQ(texture->y, 4.0f);
    EXPECT_EQ(c.scaffold->renderCache.lastFraction, juce::Point<float>(0.25f, 0.5f));

    // Three quarters of column 10 and all of 11 to 13 covered, a quarter of column 14.
    EXPECT_TRUE(coloursNear(pixel(10, 6), 0xFFBF0000, 1));
    EXPECT_EQ(pixel(12, 6), opaqueRed);
    EXPECT_TRUE(coloursNear(pixel(14, 6), 0xFF400000, 1));
    const uint32_t halfRow = texel(c, 2, 0); // cairo samples 15 sub-rows: 7/15 of a pixel, not 1/2
    EXPECT_NEAR(lrk::test::alphaOf(halfRow), 128, 10);
    EXPECT_TRUE(coloursNear(pixel(12, 4), over(halfRow, background), 1)) << "half of row 4";
}

TEST_F(RenderPass, AMovedComponentIsShiftedWithoutPaintingAndPaintedOnTheThirdStillFrame)
{
    Component c(4, 4, opaqueRed);
    frame({recordAt(c, 10, 4, 4, 4)});
    ASSERT_EQ(c.paints(), 1);

    // A move by a fraction: the cached pixels were painted for fraction 0 and no longer fit
    // exactly, but are used shifted until the component has come to rest.
    const std::vector<Record> moved = {recordOf(c, {10, 4, 4, 4}, {10.3f, 4.0f})};
    frame(moved);
    EXPECT_EQ(c.paints(), 1) << "no painting on the move frame";
    EXPECT_FLOAT_EQ(c.texture()->x, 10.3f) << "the texture shifts by the move";
    frame(moved);
    frame(moved);
    EXPECT_EQ(c.paints(), 1) << "none on the next two still frames";
    // Frames count as still when the position equals that of the frame before. The move frame is
    // not one, so this is the third.
    frame(moved);
    EXPECT_EQ(c.paints(), 2) << "a painting on the third still frame";
    // The new painting takes the 0.3 into the content, and the texture goes back to a whole pixel.
    EXPECT_EQ(c.texture()->x, 10.0f);
    // 10.3f minus 10 is not exactly 0.3f, hence the tolerance.
    EXPECT_NEAR(c.scaffold->renderCache.lastFraction->x, 0.3f, 1e-5f);
    frame(moved);
    EXPECT_EQ(c.paints(), 2);
}

TEST_F(RenderPass, AWholePixelMoveIsCompositedAtTheNewPlaceWithoutPainting)
{
    Component c(4, 4, opaqueRed);
    frame({recordAt(c, 10, 4, 4, 4)});
    // The fraction is 0 before and after, so the cached pixels still fit at the new place.
    frame({recordAt(c, 30, 20, 4, 4)});
    EXPECT_EQ(c.paints(), 1);
    EXPECT_EQ(pixel(31, 21), opaqueRed);
    EXPECT_EQ(pixel(11, 5), background);
}

TEST_F(RenderPass, AClipChangeAlonePaints)
{
    Component c(20, 10, opaqueRed);
    Record r = recordAt(c, 0, 0, 20, 10);
    r.clip = {0.0f, 0.0f, 10.0f, 10.0f};
    frame({r});
    EXPECT_EQ(pixel(5, 5), opaqueRed);
    EXPECT_EQ(pixel(15, 5), background) << "painted only inside its clip";

    r.clip = {0.0f, 0.0f, 20.0f, 10.0f};
    // Size, position and redraw flag are unchanged, so the second painting can only come from the
    // clip.
    frame({r});
    EXPECT_EQ(c.paints(), 2);
    EXPECT_EQ(pixel(15, 5), opaqueRed);
}

TEST_F(RenderPass, WhatAClipNoLongerCoversIsClearedAndWhatItNowCoversIsPainted)
{
    Component c(40, 10, opaqueRed);
    Record r = recordAt(c, 0, 0, 40, 10);
    frame({r});
    EXPECT_EQ(pixel(30, 5), opaqueRed);

    // The clip limits what is painted into the cached pixels, and those outlive the frame.
    // Clearing the window does not help: red left outside the new clip would be composited again,
    // so it has to be erased from the cache.
    r.clip = {0.0f, 0.0f, 10.0f, 10.0f};
    frame({r});
    EXPECT_EQ(pixel(5, 5), opaqueRed);
    EXPECT_EQ(pixel(12, 5), background) << "cleared next to the new clip";
    EXPECT_EQ(pixel(30, 5), background) << "cleared far from it";
    EXPECT_EQ(pixel(39, 9), background) << "cleared at the far corner";

    r.clip = {20.0f, 0.0f, 10.0f, 10.0f}; // scrolled on, apart from the old one
    frame({r});
    EXPECT_EQ(pixel(5, 5), background);
    EXPECT_EQ(pixel(25, 5), opaqueRed);
    EXPECT_EQ(pixel(19, 5), background);
    EXPECT_EQ(pixel(30, 5), background);

    r.clip = {0.0f, 0.0f, 40.0f, 10.0f};
    frame({r});
    // Four frames with four different clips, one painting each.
    EXPECT_EQ(c.paints(), 4);
    // Columns 0 and 25 each lay in one of the narrow clips, 12 and 39 in neither, so both kept and
    // erased places are looked at.
    for (const int x : {0, 12, 25, 39})
        EXPECT_EQ(pixel(x, 5), opaqueRed) << "column " << x;
}

TEST_F(RenderPass, AComponentOfZeroSizeLosesItsSurfaceAndItsTextureAtTheEndOfTheFrame)
{
    Component c(8, 8, opaqueRed);
    frame({recordAt(c, 0, 0, 8, 8)});
    const uint32_t id = c.texture()->id;

    // textureSizeFor() still gives 1 x 1 texels for this, so the component's own size decides that
    // there is nothing to keep.
    frame({recordAt(c, 0, 0, 0, 0)});
    EXPECT_EQ(c.scaffold->renderCache.surface, nullptr);
    EXPECT_TRUE(c.scaffold->texture.expired());
    EXPECT_EQ(glIsTexture(id), GL_FALSE);

    frame({recordAt(c, 0, 0, 8, 8)});
    EXPECT_NE(c.texture(), nullptr) << "a size again makes a texture again";
    EXPECT_EQ(pixel(4, 4), opaqueRed);
}

TEST_F(RenderPass, ChildrenAreCompositedOverTheirParentInChildOrder)
{
    Component parent(16, 16, opaqueBlue);
    Component first(6, 6, opaqueRed);
    Component second(6, 6, opaqueGreen);
    frame({recordAt(parent, 0, 0, 16, 16, 1.0f,
                    {recordOf(first, {2, 2, 6, 6}, {2.0f, 2.0f}), recordOf(second, {5, 5, 6, 6}, {5.0f, 5.0f})})});
    EXPECT_EQ(pixel(3, 3), opaqueRed);
    // The first child covers pixels 2 to 7 and the second 5 to 10, so both cover (6, 6).
    EXPECT_EQ(pixel(6, 6), opaqueGreen) << "the later child lies on top";
    EXPECT_EQ(pixel(14, 14), opaqueBlue);
}

TEST_F(RenderPass, AContainerWithoutAPainterLeavesWhatLiesBelowItAndDrawsItsChildren)
{
    Component container(8, 8, opaqueRed);
    // Taken out before the first frame, so no red is ever painted into the cache; the background
    // must show through the container.
    container.scaffold->painter.store(nullptr);
    Component child(4, 4, opaqueGreen);
    for (const float alpha : {1.0f, 0.5f})
    {
        frame({recordAt(container, 10, 10, 20, 20, alpha, {recordOf(child, {2, 2, 4, 4}, {12.0f, 12.0f})})},
              opaqueBlue);
        EXPECT_EQ(pixel(20, 20), opaqueBlue) << "alpha " << alpha;
        // The container's alpha reaches the child although the container paints nothing: half
        // green over blue gives 0xFF008080.
        EXPECT_TRUE(coloursNear(pixel(13, 13), alpha == 1.0f ? opaqueGreen : 0xFF008080, 1)) << "alpha " << alpha;
    }
}

TEST_F(RenderPass, AnUnchangedOffScreenSubtreeIsNotCompositedAgain)
{
    Component parent(8, 8, opaqueGreen);
    Component child(4, 4, opaqueRed);
    // Half alpha gives the parent a layer off screen, which can be used again as long as nothing
    // below it has changed.
    const std::vector<Record> roots = {
        recordAt(parent, 0, 0, 8, 8, 0.5f, {recordOf(child, {0, 0, 4, 4}, {0.0f, 0.0f})})};
    frame(roots);
    EXPECT_FALSE(parent.scaffold->subtreeNeedsDrawing());

    child.scaffold->needsRedraw.exchange(1);
    // Runs the painting without the compositing that frame() adds, so the mark can be seen before
    // a frame clears it.
    parent.scaffold->renderTree(compositor.get());
    EXPECT_TRUE(parent.scaffold->subtreeNeedsDrawing()) << "a child's painting marks the subtree";
    frame(roots);
    EXPECT_FALSE(parent.scaffold->subtreeNeedsDrawing());
    EXPECT_TRUE(coloursNear(pixel(2, 2), 0xFF800000, 1));
}

TEST_F(RenderPass, TheTextureOfADestroyedComponentIsFreedAtTheEndOfTheNextFrame)
{
    auto doomed = std::make_unique<Component>(8, 8, opaqueRed);
    frame({recordAt(*doomed, 0, 0, 8, 8, 0.5f)});
    // Both GL names are noted now, because the objects cannot be reached through the component
    // once it is gone.
    const uint32_t id = doomed->texture()->id;
    const uint32_t framebuffer = doomed->scaffold->renderTarget.lock()->framebuffer;
    doomed.reset();

    // A frame without components still has to free what earlier ones left behind.
    frame({});
    EXPECT_EQ(glIsTexture(id), GL_FALSE);
    EXPECT_EQ(glIsFramebuffer(framebuffer), GL_FALSE);
    EXPECT_TRUE(compositor->releasables.empty());
}

TEST_F(RenderPass, AComponentTooLargeForATextureIsNotDrawn)
{
    ASSERT_GT(compositor->maxTextureSize, 0);
    // At scale 1 this width needs maxTextureSize + 1 texels, one more than fits.
    Component c(compositor->maxTextureSize, 4, opaqueRed);
    frame({recordAt(c, 0, 0, compositor->maxTextureSize, 4)});
    EXPECT_EQ(c.paints(), 0);
    EXPECT_EQ(c.texture(), nullptr);
    EXPECT_TRUE(c.scaffold->renderCache.pixels.empty());
    EXPECT_EQ(pixel(2, 2), background);

    frame({recordAt(c, 0, 0, 8, 4)});
    EXPECT_EQ(pixel(2, 2), opaqueRed) << "drawn once it fits";
}

// A framework component of one colour, as the controls are.
class Swatch : public QRBComponent
{
public:
    // The painter captures this and reads the size when it paints, so the Swatch has to outlive
    // the frames that draw it.
    explicit Swatch(SkColor colour)
        : painter(std::make_shared<CountingPainter>([this, colour](SkCanvas* canvas) {
              fillRect(SkRect::MakeWH(static_cast<float>(width), static_cast<float>(height)), colour)(canvas);
          }))
    {
        setPainter(painter);
    }
    void resized() override
    {
        // Copied into atomics so that the painter does not have to ask the juce component, which
        // belongs to the message thread, from the thread it paints on.
        width = getWidth();
        height = getHeight();
    }
    std::shared_ptr<CountingPainter> painter;
    std::atomic<int> width{0}, height{0};
};

TEST_F(RenderPass, AJuceTreeIsDrawnFromItsSnapshotWhereItsComponentsAre)
{
    lrk::test::NullProcessor processor;
    lrk::test::NullEditor editor(processor);
    editor.setSize(width, height);
    juce::Component pane;
    pane.setBounds(10, 10, 40, 30);
    editor.addAndMakeVisible(pane);
    Swatch left(opaqueRed), right(opaqueGreen);
    left.setBounds(0, 0, 20, 10);
    // The pane covers window columns 10 to 49 and this would cover 30 to 59, so column 49 is its
    // last visible one and 52 must stay empty.
    right.setBounds(20, 0, 30, 10); // reaches past the pane: cut by its clip
    pane.addAndMakeVisible(left);
    pane.addAndMakeVisible(right);

    std::vector<Record> roots;
    collectChildren(roots, editor);
    // The pane is a plain juce component and gives no record of its own; its two children come out
    // as roots, with its position and clip worked in.
    ASSERT_EQ(roots.size(), 2u);
    frame(roots);
    EXPECT_EQ(pixel(12, 12), opaqueRed);
    EXPECT_EQ(pixel(32, 12), opaqueGreen);
    EXPECT_EQ(pixel(49, 12), opaqueGreen);
    EXPECT_EQ(pixel(52, 12), background) << "outside the pane";
    EXPECT_EQ(pixel(12, 22), background);

    // In the window the left swatch now covers rows 25 to 34, so row 27 is inside and row 12 is
    // free.
    left.setTopLeftPosition(0, 15);
    roots.clear();
    collectChildren(roots, editor);
    frame(roots);
    EXPECT_EQ(pixel(12, 27), opaqueRed);
    EXPECT_EQ(pixel(12, 12), background);
    EXPECT_EQ(left.painter->paints.load(), 1) << "a move does not paint";
}
// Text, a blurred outline and a stroked curve, different for every index: the kinds of painting
// the controls do, through the caches the paintings share (glyphs, shaped fonts).
std::function<void(SkCanvas*)> controlLikePainting(int index)
{
    // Shared because std::function copies its callable; the copies then use one paragraph. It is
    // laid out here on the test thread and merely painted later.
    auto text = std::make_shared<QRBParagraph>();
    QRBParagraphStyle style;
    style.size = 7.0f + static_cast<float>(index % 5);
    // The product is cut to 24 bits before the opaque alpha is set: for index 4, five times
    // 0x3F1F7F is 0x13B9D7B, which leaves 0xFF3B9D7B.
    style.fillColour = 0xFF000000u | (0x3F1F7Fu * static_cast<uint32_t>(index + 1) & 0xFFFFFFu);
    text->begin(false);
    text->addText(std::to_string(index * 37) + " ms", style);
    text->layout(20.0f);
    return [text, index](SkCanvas* canvas) {
        SkPaint outline;
        outline.setAntiAlias(true);
        outline.setStyle(SkPaint::kStroke_Style);
        outline.setStrokeWidth(1.0f + 0.25f * static_cast<float>(index % 3));
        // Up to index 31 the amount taken off is at most 0x9B5D1F, so nothing is borrowed from the
        // alpha, which stays 0xC0.
        outline.setColor(0xC0FFFFFFu - static_cast<uint32_t>(index) * 0x050301u);
        outline.setMaskFilter(SkMaskFilter::MakeBlur(kNormal_SkBlurStyle, SkBlurMask::ConvertRadiusToSigma(1.0f)));
        canvas->drawRRect(SkRRect::MakeRectXY(SkRect::MakeXYWH(1.5f, 1.5f, 18.0f, 10.0f), 3.0f, 3.0f), outline);
        SkPath curve;
        curve.moveTo(2.0f, 11.0f);
        curve.cubicTo(6.0f, static_cast<float>(index % 11), 14.0f, 12.0f, 19.0f, 2.0f);
        SkPaint stroke;
        stroke.setAntiAlias(true);
        stroke.setStyle(SkPaint::kStroke_Style);
        stroke.setStrokeWidth(1.5f);
        stroke.setColor(0xFF20A0E0u);
        canvas->drawPath(curve, stroke);
        text->paint(canvas, SkRect::MakeXYWH(0.0f, 0.0f, 22.0f, 13.0f));
    };
}

TEST_F(RenderPass, PaintingOnSeveralThreadsGivesThePixelsOfOneThread)
{
    constexpr int count = 32;
    // Two sets with the same paintings, because each component keeps its own cache and a shared
    // set would not paint a second time.
    std::vector<std::unique_ptr<Component>> serial, parallel;
    for (int i = 0; i < count; ++i)
    {
        serial.push_back(std::make_unique<Component>(controlLikePainting(i)));
        parallel.push_back(std::make_unique<Component>(controlLikePainting(i)));
    }
    // A grid of 22 x 13 components at sub-pixel positions, overlapping their neighbours.
    const auto rootsOf = [&](const std::vector<std::unique_ptr<Component>>& set, float shift) {
        std::vector<Record> roots;
        for (int i = 0; i < count; ++i)
        {
            // Eight to a row, 12 pixels apart but 22 wide, so neighbours overlap and a wrong
            // compositing order would change pixels. The last column and row reach past the
            // window.
            const float x = static_cast<float>(i % 8) * 12.0f + shift;
            const float y = static_cast<float>(i / 8) * 12.0f + 0.25f;
            roots.push_back(recordOf(*set[static_cast<std::size_t>(i)], {0, 0, 22, 13}, {x, y}));
        }
        return roots;
    };
    const auto windowPixels = [&] {
        std::vector<uint32_t> pixels(static_cast<std::size_t>(width * height));
        // Rows come bottom first, which does not matter here as both images are read the same way.
        glReadPixels(0, 0, width, height, GL_BGRA, GL_UNSIGNED_BYTE, pixels.data());
        return pixels;
    };

    QRBComponentPainting painting(3);
    ASSERT_EQ(painting.helperCount(), 3);
    for (const float shift : {0.0f, 0.5f})
    {
        frame(rootsOf(serial, shift));
        const std::vector<uint32_t> one = windowPixels();
        // Guards against two empty windows passing as equal: more than a quarter of the pixels
        // must be drawn.
        ASSERT_GT(std::count_if(one.begin(), one.end(), [](uint32_t p) { return p != background; }),
                  width * height / 4);
        frame(rootsOf(parallel, shift), background, &painting);
        EXPECT_EQ(windowPixels(), one) << "shift " << shift;
        for (int i = 0; i < count; ++i)
        {
            const auto& a = serial[static_cast<std::size_t>(i)]->scaffold->renderCache.pixels;
            const auto& b = parallel[static_cast<std::size_t>(i)]->scaffold->renderCache.pixels;
            ASSERT_EQ(a.size(), b.size());
            // The caches are compared as well, since the window hides what lies under a neighbour
            // or outside its edge.
            EXPECT_EQ(std::memcmp(a.data, b.data, a.size()), 0) << "component " << i << ", shift " << shift;
        }
        // Without this the next shift would count as a move: the old textures would be composited
        // shifted and nothing would be painted to compare.
        for (const auto& set : {&serial, &parallel})
            for (const auto& component : *set)
                component->scaffold->needsRedraw.store(1);
    }
}

TEST_F(RenderPass, APainterThatThrowsOnAHelperStopsNoOtherPainting)
{
    Component left(10, 10, opaqueRed);
    Component right(10, 10, opaqueGreen);
    // Atomic because the painter may read it on a helper thread; declared before the component
    // whose painter refers to it.
    std::atomic<bool> failing{true};
    Component faulty([&](SkCanvas* canvas) {
        if (failing.load())
            throw std::runtime_error("painter fault");
        fillRect(SkRect::MakeWH(10.0f, 10.0f), opaqueBlue)(canvas);
    });
    const std::vector<Record> roots = {recordAt(left, 0, 0, 10, 10), recordAt(faulty, 20, 0, 10, 10),
                                       recordAt(right, 40, 0, 10, 10)};
    QRBComponentPainting painting(2);
    // The painter's exception is passed on to the thread that runs the frame.
    EXPECT_THROW(frame(roots, background, &painting), std::runtime_error);
    // The exception left frame() before its pop, so the window target is still on the stack and is
    // removed before the next frame.
    while (!compositor->targets.empty())
        compositor->popRenderTarget();
    // The painter would still throw, but this frame goes through: its redraw request was used up
    // by the failed painting, and the other two have their pixels.
    frame(roots, background, &painting);
    EXPECT_EQ(pixel(5, 5), opaqueRed);
    EXPECT_EQ(pixel(45, 5), opaqueGreen);
    EXPECT_EQ(pixel(25, 5), background) << "the faulty painter paints only when asked again";

    failing.store(false);
    faulty.scaffold->needsRedraw.store(1);
    frame(roots, background, &painting);
    EXPECT_EQ(pixel(25, 5), opaqueBlue);
}

TEST_F(RenderPass, AnAbandonedFramePaintsItsComponentsAgainNextFrame)
{
    Component a(10, 10, opaqueRed), b(10, 10, opaqueGreen);
    const std::vector<Record> roots = {recordAt(a, 0, 0, 10, 10), recordAt(b, 20, 0, 10, 10)};
    QRBComponentPainting painting(2);
    // Starts the frame's paintings without finishing the frame, so nothing is composited. No
    // target has been pushed either, so there is none to pop.
    beginComponentFrame(*compositor, roots, painting);
    painting.abandon();
    // Both requests stand again, whether or not a helper had already painted the component;
    // otherwise the next frame could take an unfinished painting for a current one.
    EXPECT_EQ(a.scaffold->needsRedraw.load(), 1);
    EXPECT_EQ(b.scaffold->needsRedraw.load(), 1);

    frame(roots, background, &painting);
    EXPECT_EQ(pixel(5, 5), opaqueRed);
    EXPECT_EQ(pixel(25, 5), opaqueGreen);
}
} // namespace

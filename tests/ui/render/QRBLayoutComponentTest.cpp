/*
 * Checks what a layout panel paints and when it builds its two drawings, the background and the
 * captions over it. Counting builders log each request, so a test can compare the pixels of an
 * off-screen image with the number of builds behind them. Drawings are built during a paint and
 * kept until a setting they depend on changes: the theme affects both, the language only the
 * captions.
 */
#include "ui/render/QRBLayoutComponent.h"

#include "platform/skia/core/SkCanvas.h"
#include "platform/skia/core/SkPaint.h"

#include <gtest/gtest.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <vector>

namespace
{
constexpr SkColor lightBackground = 0xFFF7F7F7;
constexpr SkColor darkBackground = 0xFF1A1A1A;
constexpr SkColor caption = 0xFFFF0000;

// The leading true sets this apart from the empty Drawing{} that stands for no shapes. The
// rectangle and colour are captured by value because the function runs after this one has
// returned.
QRBLayoutComponent::Drawing rectDrawing(SkRect rect, SkColor colour)
{
    return {true, [rect, colour](SkCanvas* canvas) {
                SkPaint paint;
                paint.setColor(colour);
                canvas->drawRect(rect, paint);
            }};
}

// Builders standing for the layout document's sections: a background per theme filling the panel,
// and captions (a small square) for every language but English, which has none.
struct CountingBuilders
{
    struct Call
    {
        // Backgrounds do not depend on a language, so their entries carry -1 here.
        int32_t language, theme;
        bool advanced;
    };
    std::vector<Call> backgrounds, captions;

    // Both functions capture this, so the object must stay in place and outlive every panel that
    // uses them. The fixture keeps it as a member while the panels are locals of the test bodies.
    QRBLayoutComponent::Builders make()
    {
        return {[this](const QRDrawingJSON&, int32_t theme, bool advanced) {
                    backgrounds.push_back({-1, theme, advanced});
                    return rectDrawing(SkRect::MakeWH(40, 20), theme == 1 ? darkBackground : lightBackground);
                },
                [this](const QRDrawingJSON&, int32_t language, int32_t theme, bool advanced) {
                    captions.push_back({language, theme, advanced});
                    if (language == 0)
                        return QRBLayoutComponent::Drawing{};
                    return rectDrawing(SkRect::MakeXYWH(4, 4, 2, 2), caption);
                }};
    }
};

// One call is exactly one paint, so some tests call it for the paint alone and ignore the colour.
juce::uint32 paintAndProbe(QRBLayoutComponent& panel, int x, int y)
{
    juce::Image target(juce::Image::ARGB, 40, 20, true);
    {
        // The inner scope ends the Graphics object, and with it the drawing, before the pixel is
        // read.
        juce::Graphics g(target);
        panel.paint(g);
    }
    return target.getPixelAt(x, y).getARGB();
}

class LayoutPanel : public testing::Test
{
protected:
    CountingBuilders builders;
    std::shared_ptr<QRDrawingData> document = std::make_shared<QRDrawingData>(std::make_shared<QRDrawingJSON>());
};

TEST_F(LayoutPanel, TakesNoClicksAndNoFocus)
{
    QRBLayoutComponent panel(0, 0, 0, builders.make(), document);
    // Both start as true, so a false afterwards must have been written by the panel.
    bool self = true, children = true;
    panel.getInterceptsMouseClicks(self, children);
    EXPECT_FALSE(self);
    EXPECT_FALSE(children);
    EXPECT_FALSE(panel.getWantsKeyboardFocus());
}

TEST_F(LayoutPanel, DrawsTheBackgroundThenTheCaptionsOfItsPane)
{
    // The numbers are language, theme and the advanced flag, in that order.
    QRBLayoutComponent panel(3, 0, 1, builders.make(), document);
    panel.setSize(40, 20);
    // The caption square covers 4 to 6 in both directions, so (20, 10) shows bare background and
    // (5, 5) shows the caption.
    EXPECT_EQ(paintAndProbe(panel, 20, 10), lightBackground);
    EXPECT_EQ(paintAndProbe(panel, 5, 5), caption) << "the captions lie over the background";
    ASSERT_FALSE(builders.backgrounds.empty());
    EXPECT_TRUE(builders.backgrounds.front().advanced);
    EXPECT_TRUE(builders.captions.front().advanced);
    EXPECT_EQ(builders.captions.front().language, 3);
}

TEST_F(LayoutPanel, ADarkModeChangeRebuildsBothDrawingsAtTheNextPaint)
{
    QRBLayoutComponent panel(3, 0, 0, builders.make(), document);
    panel.setSize(40, 20);
    paintAndProbe(panel, 0, 0);
    paintAndProbe(panel, 0, 0);
    EXPECT_EQ(builders.backgrounds.size(), 1u) << "built once, then kept";
    EXPECT_EQ(builders.captions.size(), 1u);

    // The new theme only makes the kept drawings stale; the next paint asks each builder once
    // more, taking both counts from 1 to 2.
    panel.setDarkMode(1);
    EXPECT_EQ(builders.backgrounds.size(), 1u) << "the change itself builds nothing";
    EXPECT_EQ(paintAndProbe(panel, 20, 10), darkBackground);
    EXPECT_EQ(builders.backgrounds.size(), 2u);
    EXPECT_EQ(builders.captions.size(), 2u);
    EXPECT_EQ(builders.captions.back().theme, 1);
    EXPECT_FALSE(builders.backgrounds.back().advanced);
}

TEST_F(LayoutPanel, ALanguageChangeRebuildsOnlyTheCaptions)
{
    QRBLayoutComponent panel(3, 1, 0, builders.make(), document);
    panel.setSize(40, 20);
    paintAndProbe(panel, 0, 0);
    panel.setLanguage(5);
    EXPECT_EQ(paintAndProbe(panel, 5, 5), caption);
    EXPECT_EQ(builders.backgrounds.size(), 1u);
    ASSERT_EQ(builders.captions.size(), 2u);
    EXPECT_EQ(builders.captions.back().language, 5);
}

TEST_F(LayoutPanel, CaptionsWithoutShapesAreLookedUpAgainAtEveryPaint)
{
    QRBLayoutComponent panel(0, 0, 0, builders.make(), document); // English: no captions
    panel.setSize(40, 20);
    EXPECT_EQ(paintAndProbe(panel, 5, 5), lightBackground);
    paintAndProbe(panel, 5, 5);
    paintAndProbe(panel, 5, 5);
    // An empty result is not kept, so three paints ask for captions three times, while a single
    // background build serves them all.
    EXPECT_EQ(builders.captions.size(), 3u);
    EXPECT_EQ(builders.backgrounds.size(), 1u);
}
} // namespace

/*
 * Tests the scroll bar from its ranges to its pixels: how total and visible range become a thumb,
 * how requests are clamped and reported, when the bar shows, how mouse input moves the range, and
 * what the painter draws. Bars come from makeBar and are never put in a window; mouse handlers are
 * called directly with made-up events. The bar hands its geometry to a painter reached through its
 * scaffold, and the drawing tests run that painter on a raster.
 */
#include "ui/render/QRBScrollBar.h"

#include "tests/ui/render/RasterTestSupport.h"
#include "ui/render/QRBLookAndFeel.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace
{
using lrk::test::Raster;
using Range = QRBScrollBar::Range;

juce::MouseEvent mouseAt(juce::Component& component, juce::Point<float> position)
{
    // The position is passed both as the current point and as the point where the button went
    // down.
    return juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), position, {}, 1.0f, 0.0f, 0.0f, 0.0f,
                            0.0f, &component, &component, juce::Time(), position, juce::Time(), 1, false);
}

juce::MouseWheelDetails wheel(float deltaX, float deltaY)
{
    // The braces zero all fields, so the flags not set here are false and don't affect the
    // movement.
    juce::MouseWheelDetails details{};
    details.deltaX = deltaX;
    details.deltaY = deltaY;
    return details;
}

// An 8 px bar along `length`, total range (0, total), visible range as given.
std::unique_ptr<QRBScrollBar> makeBar(bool vertical, int length, Range total, Range visible)
{
    auto bar = std::make_unique<QRBScrollBar>(vertical);
    bar->setBounds(0, 0, vertical ? 8 : length, vertical ? length : 8);
    // The total range goes first, because the visible range is clamped into whatever total is set
    // at the time.
    bar->setTotalRange(total.start, total.end);
    bar->setVisibleRange(visible.start, visible.end);
    return bar;
}

TEST(ScrollBar, ThumbSizeAndPositionFollowTheRanges)
{
    struct Case
    {
        bool vertical;
        int length;
        Range total, visible;
        int thumbStart, thumbSize;
    };
    // The thumb size is the length times visible / total, and its start is the scrolled share of
    // the remaining travel. For 450 to 550 of 1000 on 200 px, the size is 200 * 100 / 1000 = 20
    // and the start 450 / 900 * 180 = 90. A total that doesn't begin at 0 is measured from its own
    // start.
    const std::vector<Case> cases = {
        {true, 200, {0, 1000}, {0, 100}, 0, 20},
        {true, 200, {0, 1000}, {0, 50}, 0, 16}, // 10 px raised to twice the thickness
        {true, 200, {0, 1000}, {450, 550}, 90, 20},
        {true, 200, {0, 1000}, {900, 1000}, 180, 20},
        {true, 200, {0, 100}, {0, 100}, 0, 200}, // nothing to scroll
        {true, 200, {0, 0}, {0, 0}, 0, 200},
        {false, 300, {0, 600}, {150, 450}, 75, 150},
        {false, 300, {100, 700}, {100, 400}, 0, 150},
        {true, 48, {0, 1000}, {0, 100}, 0, 16},   // the shortest bar with a track: 2 x 8 + 32
        {true, 47, {0, 1000}, {500, 600}, 23, 0}, // no track: the thumb sits in the middle, empty
    };
    for (const Case& c : cases)
    {
        const auto bar = makeBar(c.vertical, c.length, c.total, c.visible);
        EXPECT_EQ(bar->getThumbStart(), c.thumbStart) << c.length << " " << c.visible.start;
        EXPECT_EQ(bar->getThumbSize(), c.thumbSize) << c.length << " " << c.visible.start;
    }
}

TEST(ScrollBar, VisibleRangeIsClampedIntoTheTotalAndReportedOnce)
{
    struct Case
    {
        Range requested, expected;
    };
    // A range that overshoots is shifted with its length kept, one longer than the total becomes
    // the total, and one whose end lies before its start collapses to an empty range at the start.
    const std::vector<Case> cases = {
        {{-50, 50}, {0, 100}},    {{980, 1080}, {900, 1000}}, {{0, 2000}, {0, 1000}},
        {{-10, 1200}, {0, 1000}}, {{300, 420}, {300, 420}},   {{200, 150}, {200, 200}},
    };
    for (const Case& c : cases)
    {
        // The bar begins at 500 to 510, which differs from every expected result, so the first
        // call in each case is a real change.
        const auto bar = makeBar(true, 200, {0, 1000}, {500, 510});
        std::vector<double> starts;
        QRBSignals::Trackable receiver;
        bar->moved.connect(receiver, [&starts, &bar](QRBScrollBar* source, double start) {
            EXPECT_EQ(source, bar.get());
            starts.push_back(start);
        });
        EXPECT_TRUE(bar->setVisibleRange(c.requested.start, c.requested.end));
        EXPECT_EQ(bar->getVisibleRange(), c.expected) << c.requested.start << ", " << c.requested.end;
        EXPECT_FALSE(bar->setVisibleRange(c.requested.start, c.requested.end)) << "unchanged";
        // One entry after two calls: the repeated request clamps to the range already set and
        // sends nothing. The reported start is the clamped one.
        EXPECT_EQ(starts, std::vector<double>{c.expected.start});
    }

    // A smaller total range pulls the visible range in with it.
    const auto bar = makeBar(true, 200, {0, 1000}, {800, 900});
    bar->setTotalRange(0, 850);
    // The length of 100 is kept, so the range moves back until it ends at 850.
    EXPECT_EQ(bar->getVisibleRange(), (Range{750, 850}));
    bar->setTotalRange(100, 50);
    // An end before the start gives an empty total range at the start, here 100.
    EXPECT_EQ(bar->getTotalRange(), (Range{100, 100}));
}

TEST(ScrollBar, ShowsOnlyWhenWantedAndThereIsSomethingToScroll)
{
    const auto bar = makeBar(true, 200, {0, 1000}, {0, 100});
    EXPECT_FALSE(bar->isVisible()) << "not wanted yet";
    // setVisible records a wish; the bar is actually visible only while the visible range is also
    // shorter than the total.
    bar->setVisible(true);
    EXPECT_TRUE(bar->isVisible());
    bar->setVisibleRange(0, 1000);
    EXPECT_FALSE(bar->isVisible()) << "everything is visible";
    bar->setVisibleRange(0, 500);
    EXPECT_TRUE(bar->isVisible()) << "wanted still";
    bar->setVisible(false);
    EXPECT_FALSE(bar->isVisible());
}

TEST(ScrollBar, PressesPageDragsMoveTheThumbAndTheWheelSteps)
{
    const auto bar = makeBar(true, 200, {0, 1000}, {450, 550}); // thumb 90..110
    bar->mouseDown(mouseAt(*bar, {4, 10}));
    // Row 10 is above the thumb, so the range moves back by its own length of 100.
    EXPECT_EQ(bar->getVisibleRange(), (Range{350, 450})) << "page back";
    bar->mouseUp(mouseAt(*bar, {4, 10}));
    // The thumb now covers rows 70 to 90, since 350 / 900 * 180 = 70, and row 150 is therefore
    // below it.
    bar->mouseDown(mouseAt(*bar, {4, 150}));
    EXPECT_EQ(bar->getVisibleRange(), (Range{450, 550})) << "page forward";

    // 900 units over 180 px of travel: 18 px drag = 90 units.
    bar->mouseDown(mouseAt(*bar, {4, 100}));
    bar->mouseDrag(mouseAt(*bar, {4, 118}));
    EXPECT_EQ(bar->getVisibleRange(), (Range{540, 640}));
    // The pointer may leave the bar during a drag; 300 px of movement asks for 1500 units and
    // stops at the end of the range.
    bar->mouseDrag(mouseAt(*bar, {4, 400}));
    EXPECT_EQ(bar->getVisibleRange(), (Range{900, 1000})) << "clamped at the end";
    bar->mouseUp(mouseAt(*bar, {4, 400}));
    bar->mouseDrag(mouseAt(*bar, {4, 0}));
    EXPECT_EQ(bar->getVisibleRange(), (Range{900, 1000})) << "no drag after release";

    // 10 x wheelStep per unit, at least one wheelStep; positive deltas move toward the start.
    bar->wheelStep = 16.0;
    bar->setVisibleRange(450, 550);
    // 10 * 16 * 0.01 is just 1.6 units, so the minimum of one wheelStep applies: 450 - 16 = 434.
    bar->mouseWheelMove(mouseAt(*bar, {4, 4}), wheel(0.0f, 0.01f));
    EXPECT_EQ(bar->getVisibleRange(), (Range{434, 534}));
    // 10 * 16 * 0.5 = 80 units towards the end: 434 + 80 = 514.
    bar->mouseWheelMove(mouseAt(*bar, {4, 4}), wheel(0.0f, -0.5f));
    EXPECT_EQ(bar->getVisibleRange(), (Range{514, 614}));
    bar->mouseWheelMove(mouseAt(*bar, {4, 4}), wheel(1.0f, 0.0f));
    EXPECT_EQ(bar->getVisibleRange(), (Range{514, 614})) << "a vertical bar ignores deltaX";
}

TEST(ScrollBar, ThePainterDrawsTheTrackLineAndTheRoundedThumbLightenedUnderThePointer)
{
    auto lookAndFeel = std::make_shared<QRBLookAndFeel>();
    // The bar lives in the inner block so that it is gone before the default look-and-feel is
    // cleared and released.
    juce::LookAndFeel::setDefaultLookAndFeel(lookAndFeel.get());
    {
        const auto bar = makeBar(true, 200, {0, 1000}, {450, 550}); // thumb 90..110
        // The applied bounds are filled in by hand, as this test calls the painter directly.
        bar->scaffold->applied.bounds = bar->getBounds();
        auto painter = std::dynamic_pointer_cast<QRBScrollBar::Painter>(bar->scaffold->getPainter());
        ASSERT_NE(painter, nullptr);

        const uint32_t track = bar->scaffold->getColour(juce::ScrollBar::trackColourId);
        const uint32_t thumb = bar->scaffold->getColour(juce::ScrollBar::thumbColourId);
        ASSERT_EQ(thumb, 0xFF737373u);
        Raster raster(8, 200);
        painter->paint(raster.canvas());
        // The track is a line one pixel wide in column 0; column 1 is already clear.
        EXPECT_EQ(raster.alpha(0, 5), track >> 24);
        EXPECT_EQ(raster.alpha(1, 5), 0);
        EXPECT_EQ(raster.pixel(4, 100), thumb);
        EXPECT_EQ(raster.alpha(4, 90), 0) << "inset by 1";
        EXPECT_GT(raster.alpha(4, 91), 0);
        // The thumb's 90 to 110 shrinks to 91 to 109 with the inset, so row 108 is the last one
        // drawn.
        EXPECT_GT(raster.alpha(4, 108), 0);
        EXPECT_EQ(raster.alpha(4, 109), 0);
        EXPECT_EQ(raster.alpha(7, 100), 0);
        EXPECT_LT(raster.alpha(2, 91), 0xFF) << "rounded corner";

        // The flag is set on the painter itself, with no mouse event involved; each channel of the
        // thumb then goes from 0x73 to 0x8F.
        painter->hovered = 1;
        Raster hovered(8, 200);
        painter->paint(hovered.canvas());
        EXPECT_EQ(hovered.pixel(4, 100), 0xFF8F8F8Fu);

        // A bar without a track draws nothing.
        bar->setSize(8, 40);
        Raster empty(8, 40);
        painter->paint(empty.canvas());
        EXPECT_TRUE(empty.ink().empty());
    }
    juce::LookAndFeel::setDefaultLookAndFeel(nullptr);
}

TEST(ScrollBar, GeometryIsPublishedAndChangesAskForARedraw)
{
    const auto bar = makeBar(true, 200, {0, 1000}, {0, 100});
    auto painter = std::dynamic_pointer_cast<QRBScrollBar::Painter>(bar->scaffold->getPainter());
    const QRBScrollBar::Painter::Geometry published = painter->read();
    EXPECT_EQ(published.trackLength, 200);
    EXPECT_EQ(published.thumbStart, 0);
    EXPECT_EQ(published.thumbSize, 20);
    // Twice the 8 px thickness, which is also the smallest size a thumb is given.
    EXPECT_EQ(published.twiceThickness, 16);

    // Setting up the bar may already have asked for a redraw, so the flag is cleared to see only
    // what follows.
    bar->scaffold->needsRedraw = 0;
    bar->setVisibleRange(0, 100);
    EXPECT_EQ(bar->scaffold->needsRedraw.load(), 0) << "nothing changed";
    bar->setVisibleRange(500, 600);
    EXPECT_EQ(bar->scaffold->needsRedraw.load(), 1);
    // 500 / 900 of the 180 px of travel is 100, and the painter sees it without any further call.
    EXPECT_EQ(painter->read().thumbStart, 100);
}
} // namespace

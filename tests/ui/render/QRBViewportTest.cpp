/*
 * Checks a scrolling viewport that shows one content component inside a holder, with a bar for
 * each direction. Position flows both ways: moving a bar or the wheel moves the content, and
 * moving or resizing the content from outside updates the bars and visibleArea. The content's
 * position is the negative of the view position, so scrolling down by 100 puts the content at y =
 * -100. The expected sizes rest on bars 8 pixels thick, which are taken from the holder when
 * shown.
 */
#include "ui/render/QRBViewport.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace
{
// The position and the component are the same in every event; the tests vary just the modifiers.
juce::MouseEvent mouseOn(juce::Component& component, juce::ModifierKeys modifiers = {})
{
    return juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), {10.0f, 10.0f}, modifiers, 1.0f, 0.0f,
                            0.0f, 0.0f, 0.0f, &component, &component, juce::Time(), {10.0f, 10.0f}, juce::Time(), 1,
                            false);
}

// The braces zero the remaining fields, so no flag such as reversed or inertial scrolling is set
// by chance.
juce::MouseWheelDetails wheel(float deltaX, float deltaY)
{
    juce::MouseWheelDetails details{};
    details.deltaX = deltaX;
    details.deltaY = deltaY;
    return details;
}

// Returns shared ownership, so a test can keep its own pointer and still examine the content after
// the viewport lets go of it.
std::shared_ptr<juce::Component> contentOfSize(int width, int height)
{
    auto content = std::make_shared<juce::Component>();
    content->setSize(width, height);
    return content;
}

// Sets the permitted directions before the size, so the first layout already knows them.
// contentPosition dereferences the viewed component and may be called only while there is one.
struct Viewport
{
    explicit Viewport(int width, int height, uint8_t horizontalAllowed = 1, uint8_t verticalAllowed = 1)
    {
        viewport.horizontalAllowed = horizontalAllowed;
        viewport.verticalAllowed = verticalAllowed;
        viewport.setSize(width, height);
    }

    juce::Point<int> contentPosition() const { return viewport.getViewedComponent()->getPosition(); }

    QRBViewport viewport;
};

// A bar costs 8 pixels, so a 300 x 400 viewport with both bars leaves a holder of 292 x 392.
// Showing one bar can make the other necessary, so the two decisions depend on each other. Where a
// direction is not allowed, content that is too large is simply cut off there and the holder keeps
// those 8 pixels.
TEST(Viewport, BarsAppearOnlyForTheDirectionsThatDoNotFit)
{
    struct Case
    {
        int viewportWidth, viewportHeight, contentWidth, contentHeight;
        uint8_t horizontalAllowed, verticalAllowed;
        bool horizontal, vertical;
        juce::Rectangle<int> holder;
    };
    const std::vector<Case> cases = {
        {300, 400, 280, 2000, 1, 1, false, true, {0, 0, 292, 400}},
        {300, 400, 500, 2000, 1, 1, true, true, {0, 0, 292, 392}},
        {300, 400, 500, 300, 1, 1, true, false, {0, 0, 300, 392}},
        {300, 400, 200, 300, 1, 1, false, false, {0, 0, 300, 400}},
        {300, 400, 300, 400, 1, 1, false, false, {0, 0, 300, 400}},
        {300, 400, 296, 2000, 1, 1, true, true, {0, 0, 292, 392}}, // the vertical bar makes it too wide
        {300, 400, 500, 396, 1, 1, true, true, {0, 0, 292, 392}},  // the horizontal bar makes it too high
        {300, 400, 500, 2000, 0, 1, false, true, {0, 0, 292, 400}},
        {300, 400, 500, 2000, 1, 0, true, false, {0, 0, 300, 392}},
        {300, 8, 500, 2000, 1, 1, false, false, {0, 0, 300, 8}}, // below 9 px: no bars
        {9, 9, 500, 2000, 1, 1, true, true, {0, 0, 1, 1}},
    };
    for (const Case& c : cases)
    {
        Viewport v(c.viewportWidth, c.viewportHeight, c.horizontalAllowed, c.verticalAllowed);
        v.viewport.setViewedComponent(contentOfSize(c.contentWidth, c.contentHeight));
        const QRBScrollBar& h = v.viewport.getHorizontalScrollBar();
        const QRBScrollBar& vertical = v.viewport.getVerticalScrollBar();
        const std::string label = std::to_string(c.contentWidth) + " x " + std::to_string(c.contentHeight) + " in " +
                                  std::to_string(c.viewportWidth) + " x " + std::to_string(c.viewportHeight);
        EXPECT_EQ(h.isVisible(), c.horizontal) << label;
        EXPECT_EQ(vertical.isVisible(), c.vertical) << label;
        EXPECT_EQ(v.viewport.getContentHolder().getBounds(), c.holder) << label;
        // The bars are placed along the holder's edges even when hidden. With no bars shown, the
        // horizontal one sits at y = 400, just below a viewport 400 high.
        EXPECT_EQ(h.getBounds(), juce::Rectangle<int>(0, c.holder.getHeight(), c.holder.getWidth(), 8)) << label;
        EXPECT_EQ(vertical.getBounds(), juce::Rectangle<int>(c.holder.getWidth(), 0, 8, c.holder.getHeight())) << label;
        EXPECT_EQ(v.contentPosition(), juce::Point<int>()) << label;
        EXPECT_EQ(v.viewport.visibleArea, juce::Rectangle<int>(0, 0, std::min(c.contentWidth, c.holder.getWidth()),
                                                               std::min(c.contentHeight, c.holder.getHeight())))
            << label;
    }
}

// The content is moved twice, before and after it is handed over. The second move is made on the
// content itself, so the viewport has to notice it and put the content back.
TEST(Viewport, ContentThatFitsIsPinnedToTheTopLeft)
{
    Viewport v(300, 400);
    auto content = contentOfSize(200, 300);
    content->setTopLeftPosition(50, 60);
    v.viewport.setViewedComponent(content);
    EXPECT_EQ(v.contentPosition(), juce::Point<int>());
    content->setTopLeftPosition(-20, 30);
    EXPECT_EQ(v.contentPosition(), juce::Point<int>()) << "moved back through the listener";
}

// Takes a view position and returns the content's top left, with the sign reversed. The limit is
// content minus holder: 2000 - 400 = 1600, so 5000 gives -1600. The content's width of 280 fits,
// so x comes out as 0 whatever is asked.
TEST(Viewport, ThePositionIsClampedToTheContentsEdges)
{
    Viewport v(300, 400);
    v.viewport.setViewedComponent(contentOfSize(280, 2000));
    struct Case
    {
        int x, y;
        juce::Point<int> topLeft;
    };
    for (const Case c : {Case{0, 0, {0, 0}}, Case{0, 500, {0, -500}}, Case{0, 1600, {0, -1600}},
                         Case{0, 5000, {0, -1600}}, Case{-30, -40, {0, 0}}, Case{100, 100, {0, -100}}})
        EXPECT_EQ(v.viewport.clampViewPosition(c.x, c.y), c.topLeft) << c.x << ", " << c.y;
}

TEST(Viewport, TheBarsScrollTheContentAndFollowIt)
{
    Viewport v(300, 400);
    auto content = contentOfSize(500, 2000);
    v.viewport.setViewedComponent(content);
    QRBScrollBar& vertical = v.viewport.getVerticalScrollBar();
    QRBScrollBar& horizontal = v.viewport.getHorizontalScrollBar();
    EXPECT_EQ(vertical.getTotalRange(), (QRBScrollBar::Range{0, 2000}));
    EXPECT_EQ(vertical.getVisibleRange(), (QRBScrollBar::Range{0, 392}));
    EXPECT_EQ(vertical.wheelStep, 16.0);

    // Keeps the range 392 long, the holder's height, and changes just its start. Bar positions may
    // be fractions, while the content sits on whole pixels, so 100.4 becomes 100.
    vertical.setVisibleRange(100.4, 492.4);
    EXPECT_EQ(v.contentPosition(), juce::Point<int>(0, -100));
    horizontal.setVisibleRange(150.5, 442.5);
    EXPECT_EQ(v.contentPosition(), juce::Point<int>(-151, -100)) << "rounded half away from zero";
    EXPECT_EQ(v.viewport.visibleArea, juce::Rectangle<int>(151, 100, 292, 392));

    // The content moved from outside: the bars follow.
    content->setTopLeftPosition(-40, -1000);
    EXPECT_EQ(vertical.getVisibleRange(), (QRBScrollBar::Range{1000, 1392}));
    EXPECT_EQ(horizontal.getVisibleRange(), (QRBScrollBar::Range{40, 332}));
    EXPECT_EQ(v.viewport.visibleArea, juce::Rectangle<int>(40, 1000, 292, 392));

    // Shrinking the content pulls the view back inside it.
    content->setSize(500, 1200);
    EXPECT_EQ(v.contentPosition(), juce::Point<int>(-40, -808));
    EXPECT_EQ(v.viewport.visibleArea, juce::Rectangle<int>(40, 808, 292, 392));
    EXPECT_EQ(vertical.getVisibleRange(), (QRBScrollBar::Range{808, 1200}));
    content->setSize(250, 300);
    EXPECT_EQ(v.contentPosition(), juce::Point<int>());
    EXPECT_FALSE(vertical.isVisible());
    EXPECT_FALSE(horizontal.isVisible());
}

// A delta of 1 moves 224 pixels, 14 times the wheelStep of 16, and a negative delta moves towards
// the end. Thus -0.25 gives 56, while -100 would give 22400 and stops at the limit of 1600. With
// just a horizontal bar the vertical delta drives it, but the two deltas are not added: -0.5 on
// both gives 112, not 224.
TEST(Viewport, TheWheelScrollsAlongTheVisibleBars)
{
    struct Case
    {
        int contentWidth, contentHeight;
        float deltaX, deltaY;
        juce::ModifierKeys modifiers;
        bool handled;
        juce::Point<int> topLeft;
    };
    const juce::ModifierKeys shift(juce::ModifierKeys::shiftModifier);
    const std::vector<Case> cases = {
        {280, 2000, 0.0f, -1.0f, {}, true, {0, -224}},
        {280, 2000, 0.0f, -0.001f, {}, true, {0, -1}}, // at least one pixel
        {280, 2000, 0.0f, -100.0f, {}, true, {0, -1600}},
        {280, 2000, -0.5f, -0.5f, {}, true, {0, -112}}, // no horizontal bar: only y
        {500, 2000, -0.5f, -0.25f, {}, true, {-112, -56}},
        {500, 2000, 0.0f, -0.5f, {}, true, {0, -112}},
        {500, 2000, 0.0f, -0.5f, shift, true, {-112, 0}}, // shift turns it horizontal
        {500, 300, 0.0f, -0.5f, {}, true, {-112, 0}},     // only a horizontal bar
        {500, 300, -0.5f, -0.5f, {}, true, {-112, 0}},
        {280, 2000, -0.5f, 0.0f, {}, false, {0, 0}}, // x only, no horizontal bar
        {280, 2000, 0.0f, -1.0f, juce::ModifierKeys(juce::ModifierKeys::ctrlModifier), false, {0, 0}},
        {280, 2000, 0.0f, -1.0f, juce::ModifierKeys(juce::ModifierKeys::altModifier), false, {0, 0}},
        {200, 300, 0.0f, -1.0f, {}, false, {0, 0}}, // nothing to scroll
    };
    for (const Case& c : cases)
    {
        // A fresh viewport for each case, so scrolling starts from zero and the expected positions
        // do not build on each other.
        Viewport v(300, 400);
        v.viewport.setViewedComponent(contentOfSize(c.contentWidth, c.contentHeight));
        EXPECT_EQ(v.viewport.scrollByWheel(mouseOn(v.viewport, c.modifiers), wheel(c.deltaX, c.deltaY)), c.handled)
            << c.contentWidth << " x " << c.contentHeight << " by " << c.deltaX << ", " << c.deltaY;
        EXPECT_EQ(v.contentPosition(), c.topLeft)
            << c.contentWidth << " x " << c.contentHeight << " by " << c.deltaX << ", " << c.deltaY;
    }
}

// Content that fits leaves the wheel unused, so the parent counts it. After the change to a height
// of 3000 the viewport scrolls by itself, and the parent's count has to stay at 1.
TEST(Viewport, AWheelItCannotUseGoesToTheParent)
{
    struct Parent : juce::Component
    {
        void mouseWheelMove(const juce::MouseEvent&, const juce::MouseWheelDetails&) override { ++wheels; }
        int wheels = 0;
    } parent;
    Viewport v(300, 400);
    parent.addAndMakeVisible(v.viewport);
    v.viewport.setViewedComponent(contentOfSize(200, 300));
    v.viewport.mouseWheelMove(mouseOn(v.viewport), wheel(0.0f, -1.0f));
    EXPECT_EQ(parent.wheels, 1);

    v.viewport.setViewedComponent(contentOfSize(200, 3000));
    v.viewport.mouseWheelMove(mouseOn(v.viewport), wheel(0.0f, -1.0f));
    EXPECT_EQ(parent.wheels, 1);
    EXPECT_EQ(v.contentPosition(), juce::Point<int>(0, -224));
    parent.removeChildComponent(&v.viewport);
}

TEST(Viewport, ReplacingOrRemovingTheContentDetachesIt)
{
    Viewport v(300, 400);
    auto first = contentOfSize(280, 2000);
    v.viewport.setViewedComponent(first);
    // Scrolls away from the top first, so that setting the same content again would be noticed if
    // it reset the position.
    v.viewport.getVerticalScrollBar().setVisibleRange(500, 900);
    v.viewport.setViewedComponent(first);
    EXPECT_EQ(first->getY(), -500) << "the same content again changes nothing";

    auto second = contentOfSize(100, 100);
    v.viewport.setViewedComponent(second);
    EXPECT_EQ(first->getParentComponent(), nullptr);
    EXPECT_EQ(second->getParentComponent(), &v.viewport.getContentHolder());
    EXPECT_TRUE(second->isVisible());
    EXPECT_FALSE(v.viewport.getVerticalScrollBar().isVisible());
    // first is still alive through the local pointer but detached. Resizing it must not make the
    // viewport lay itself out for content it has given up.
    first->setSize(50, 50); // no longer watched

    v.viewport.removeViewedComponent();
    EXPECT_EQ(v.viewport.getViewedComponent(), nullptr);
    EXPECT_EQ(second->getParentComponent(), nullptr);
    // Null is accepted as no content, and with nothing to scroll both bars stay hidden.
    v.viewport.setViewedComponent(nullptr);
    EXPECT_FALSE(v.viewport.getVerticalScrollBar().isVisible());
    EXPECT_FALSE(v.viewport.getHorizontalScrollBar().isVisible());
}
} // namespace

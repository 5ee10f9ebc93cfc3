/*
 * These tests cover a button that steps through a number of states: how presses and Return become
 * signals and state changes, how hovering drives the tooltip, and what the painter draws in each
 * state. Events are built by hand and passed straight to the handlers, and a recorder collects the
 * signals. Animations advance with painted frames, not with the clock, so a test steps them by
 * alternating updateFrame with a paint. Pixel checks read the alpha of chosen points in an
 * off-screen raster.
 */
#include "ui/widgets/QRBTextButton.h"
#include "tests/ui/render/JuceGuiEnvironment.h"
#include "tests/ui/widgets/WidgetTestSupport.h"
#include "ui/widgets/QRBComponentWithLabel.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

using juce::ModifierKeys;
using lrk::test::key;
using lrk::test::mouseAt;

namespace
{
// Keeps clicks as pairs of id and reported state, so that a comparison covers their order and
// content; for the other signals only the number counts. Construct it before the first click, or
// that click is missed.
struct Recorder : QRBSignals::Trackable
{
    explicit Recorder(QRBTextButton& b)
    {
        b.clicked.connect(*this, [this](unsigned id, unsigned state) { clicks.emplace_back(id, state); });
        b.altClicked.connect(*this, [this](unsigned) { ++alts; });
        b.ctrlClicked.connect(*this, [this](unsigned) { ++ctrls; });
        b.blinkFinished.connect(*this, [this](unsigned) { ++blinks; });
    }
    std::vector<std::pair<unsigned, unsigned>> clicks;
    int alts = 0, ctrls = 0, blinks = 0;
};

// Runs the message-thread frame duty and then paints n frames, advancing the layers.
void runFrames(QRBTextButton& b, int n)
{
    for (int i = 0; i < n; ++i)
    {
        b.updateFrame(false);
        // A button that was never given a size is 0 by 0; the raster is kept at 1 px or more in
        // each direction.
        lrk::test::Raster raster(std::max(b.getWidth(), 1), std::max(b.getHeight(), 1));
        lrk::test::paintInto(b, raster);
    }
}

bool popping(const QRBTextButton& b)
{
    // Layer 0 carries the pop. It counts as playing while the layer runs and its level has not yet
    // reached 1.
    const auto& press = b.painter->layers[0];
    return press.running.load() != 0 && press.level.load() < 1.0f;
}

void click(QRBTextButton& b, int modifierFlags = ModifierKeys::leftButtonModifier)
{
    b.mouseDown(mouseAt(b, {5.0f, 5.0f}, ModifierKeys(modifierFlags)));
}

TEST(TextButtonClicks, ClicksAdvanceThroughTheStatesAndWrap)
{
    QRBTextButton b(7, 3);
    Recorder r(b);
    for (int i = 0; i < 4; ++i)
        click(b);
    // The signal carries the state after the click: from 0, four clicks on three states report 1,
    // 2, 0 and 1. Return then acts like a fifth click and leads to 2.
    EXPECT_EQ(r.clicks, (std::vector<std::pair<unsigned, unsigned>>{{7, 1}, {7, 2}, {7, 0}, {7, 1}}));
    EXPECT_TRUE(b.keyPressed(key(juce::KeyPress::returnKey)));
    EXPECT_EQ(b.getState(), 2u);
}

TEST(TextButtonClicks, ZeroStatesMakeOneAndClicksStillReport)
{
    // A count of 0 is raised to 1. A click then wraps from state 0 to state 0, yet it still
    // reports {3, 0} and plays the pop.
    QRBTextButton b(3, 0);
    b.setSize(20, 20);
    Recorder r(b);
    runFrames(b, 2);
    EXPECT_EQ(b.getStateCount(), 1u);
    click(b);
    EXPECT_EQ(r.clicks, (std::vector<std::pair<unsigned, unsigned>>{{3, 0}}));
    EXPECT_EQ(b.getState(), 0u);
    runFrames(b, 1);
    EXPECT_TRUE(popping(b));
}

TEST(TextButtonClicks, WithoutAutoAdvanceTheStateStays)
{
    QRBTextButton b(1, 2);
    b.autoAdvance = false;
    b.setState(1, false);
    Recorder r(b);
    click(b);
    // The click reports the current state, 1, and leaves it to the receiver to set another one.
    EXPECT_EQ(r.clicks, (std::vector<std::pair<unsigned, unsigned>>{{1, 1}}));
    EXPECT_EQ(b.getState(), 1u);
}

// One press and the signals it should cause. The expected number of plain clicks doubles as the
// expected state, since one click takes a new two-state button from 0 to 1.
struct ModifierCase
{
    int flags;
    int plainClicks, alts, ctrls;
};

TEST(TextButtonClicks, AltAloneAndCtrlAloneReportInsteadOfClicking)
{
    constexpr int left = ModifierKeys::leftButtonModifier;
    // Alt or Ctrl has its own signal only when it is the sole modifier; together, or with Shift,
    // they make an ordinary click. The right button causes none of the three.
    const std::vector<ModifierCase> cases = {
        {left | ModifierKeys::altModifier, 0, 1, 0},
        {left | ModifierKeys::ctrlModifier, 0, 0, 1},
        {left | ModifierKeys::altModifier | ModifierKeys::ctrlModifier, 1, 0, 0},
        {left | ModifierKeys::shiftModifier, 1, 0, 0},
        {left | ModifierKeys::shiftModifier | ModifierKeys::altModifier, 1, 0, 0},
        {ModifierKeys::rightButtonModifier, 0, 0, 0},
    };
    for (const ModifierCase& c : cases)
    {
        // A new button and recorder for each case keep counts and state from carrying over.
        QRBTextButton b(5, 2);
        Recorder r(b);
        click(b, c.flags);
        EXPECT_EQ(static_cast<int>(r.clicks.size()), c.plainClicks) << c.flags;
        EXPECT_EQ(r.alts, c.alts) << c.flags;
        EXPECT_EQ(r.ctrls, c.ctrls) << c.flags;
        EXPECT_EQ(b.getState(), static_cast<unsigned>(c.plainClicks)) << c.flags;
    }
}

TEST(TextButtonClicks, RightClickGoesToTheParent)
{
    struct Parent : juce::Component
    {
        // JUCE does not hand a press on to the parent by itself, so this count rises only if the
        // button forwards the event.
        void mouseDown(const juce::MouseEvent&) override { ++presses; }
        int presses = 0;
    } parent;
    QRBTextButton b(0, 2);
    parent.addAndMakeVisible(b);
    click(b, ModifierKeys::rightButtonModifier);
    EXPECT_EQ(parent.presses, 1);
    EXPECT_EQ(b.getState(), 0u);
}

TEST(TextButtonClicks, InertStateTakesNoClicksUntilTheStateChanges)
{
    QRBTextButton b(4, 2);
    b.setFirstStateInert();
    bool self = true, children = true;
    b.getInterceptsMouseClicks(self, children);
    EXPECT_FALSE(self);
    EXPECT_FALSE(children);
    b.setState(1, false);
    b.getInterceptsMouseClicks(self, children);
    EXPECT_TRUE(self);
    EXPECT_TRUE(children);
    // Inertness belongs to state 0 and is not used up: coming back to that state switches clicks
    // off again. Only setState can lead out of it, as clicks no longer arrive.
    b.setState(0, false);
    b.getInterceptsMouseClicks(self, children);
    EXPECT_FALSE(self);
    EXPECT_FALSE(children);
}

TEST(TextButtonClicks, ReturnOnADisabledButtonIsNotHandled)
{
    juce::Component parent;
    QRBTextButton b(0, 2);
    parent.addAndMakeVisible(b);
    // In JUCE a component counts as disabled when its parent is, so the button refuses Return
    // although it was not disabled itself.
    parent.setEnabled(false);
    EXPECT_FALSE(b.keyPressed(key(juce::KeyPress::returnKey)));
    EXPECT_EQ(b.getState(), 0u);
    EXPECT_FALSE(b.keyPressed(key('x', 0, 'x')));
}

TEST(TextButtonStates, OutOfRangeStatesAndLabelsAreIgnored)
{
    QRBTextButton b(0, 2);
    // With two states, 2 is the first invalid index. The call is dropped, not clamped to 1.
    b.setState(2, true);
    EXPECT_EQ(b.getState(), 0u);
    juce::AttributedString text;
    text.append("x");
    b.setTextForState(2, text);
    EXPECT_EQ(b.getLabel(0), nullptr);
    EXPECT_EQ(b.getLabel(1), nullptr);
    b.setTextForState(1, text);
    EXPECT_NE(b.getLabel(1), nullptr);
    EXPECT_EQ(b.painter->label.load(), nullptr); // state 0 still shows its own (empty) label
    b.setState(1, false);
    // The painter points at the button's own label object, so a change of state only swaps the
    // pointer.
    EXPECT_EQ(b.painter->label.load(), b.getLabel(1));
}

TEST(TextButtonStates, PopPlaysOnAnimatedChangesButNotOnANewButton)
{
    QRBTextButton b(0, 2);
    b.setSize(40, 20);
    // The first frame is painted before the check, since a pop on a new button would show up here.
    runFrames(b, 1);
    EXPECT_FALSE(popping(b));

    b.setState(0, false); // same state, no animation: nothing
    EXPECT_FALSE(b.updateFrame(false));
    EXPECT_FALSE(popping(b));

    b.setState(0, true); // same state with animation: only the pop
    EXPECT_TRUE(popping(b));
    EXPECT_EQ(b.getState(), 0u);
    EXPECT_TRUE(b.updateFrame(false));

    // Eight frames are needed to cover 7.5; the ninth is a margin.
    runFrames(b, 9); // 125 ms at 60 frames per second: 7.5 frames
    EXPECT_FALSE(popping(b));
    EXPECT_FALSE(b.updateFrame(false));
}

TEST(TextButtonStates, BlinkDipsTheLabelOnceAndReportsItsEnd)
{
    QRBTextButton b(9, 2);
    b.setSize(40, 20);
    Recorder r(b);
    runFrames(b, 1);
    // Invalidating layer 1 starts the blink; the button has no state change here.
    b.painter->invalidateLayer(1);

    float lowest = 1.0f;
    int frames = 0;
    // The limit of 100 frames ends the loop if the signal never comes.
    while (r.blinks == 0 && frames < 100)
    {
        runFrames(b, 1);
        lowest = std::min(lowest, b.painter->data.makeWriter().data->blinkLevel);
        ++frames;
    }
    EXPECT_EQ(r.blinks, 1);
    // At 60 frames per second, 500 ms take 30 frames.
    EXPECT_NEAR(frames, 30, 2); // 500 ms
    EXPECT_NEAR(lowest, 0.35f, 0.01f);
    // The level has to return to exactly 1, or the label would stay faintly dimmed.
    EXPECT_EQ(b.painter->data.makeWriter().data->blinkLevel, 1.0f);
}

TEST(TextButtonHover, TooltipShowsOnHoverOnlyWhenAllowed)
{
    QRBTextButton b(0, 1);
    b.setTooltip("Dismiss");
    b.mouseEnter(mouseAt(b, {1.0f, 1.0f}));
    EXPECT_EQ(b.getTooltip(), "Dismiss");
    b.setTooltip("Close");
    EXPECT_EQ(b.getTooltip(), "Close"); // a shown tip changes in place
    b.mouseExit(mouseAt(b, {-1.0f, 1.0f}));
    // getTooltip gives the text only while the tip is shown, so an empty string here means hidden,
    // not lost.
    EXPECT_EQ(b.getTooltip(), "");

    b.tooltipOnHover = false;
    // The switch takes effect on the next entry of the mouse, so the test enters again after each
    // change.
    b.mouseEnter(mouseAt(b, {1.0f, 1.0f}));
    EXPECT_EQ(b.getTooltip(), "");

    b.tooltipOnHover = true;
    b.mouseEnter(mouseAt(b, {1.0f, 1.0f}));
    click(b);
    EXPECT_EQ(b.getTooltip(), ""); // a press hides it
}

TEST(TextButtonPainter, FillFollowsStateAndHighlight)
{
    QRBTextButton b(0, 2);
    b.setSize(20, 20);
    b.setShape(QRBTextButton::rectangle);
    // Each call paints into a new raster, so fills from earlier calls do not add up.
    const auto centreAlpha = [&b] {
        lrk::test::Raster raster(20, 20);
        lrk::test::paintInto(b, raster);
        return static_cast<int>(raster.alpha(10, 10));
    };
    runFrames(b, 1);
    EXPECT_EQ(centreAlpha(), 0);
    b.setState(1, false);
    EXPECT_NEAR(centreAlpha(), 0x66, 1); // 40 % black
    b.mouseEnter(mouseAt(b, {1.0f, 1.0f}));
    // The highlight covers what the fill leaves open: 102 + (255 - 102) * 26 / 255 gives 117 in
    // whole numbers.
    EXPECT_NEAR(centreAlpha(), 0x66 + (255 - 0x66) * 0x1A / 255, 2); // 10 % black over it
}

// The outline of a button with states: none in state 0, 25 % black in the others; a one-state
// button has none.
TEST(TextButtonPainter, OutlineShowsInTheActiveStatesOfAButtonWithStates)
{
    struct Case
    {
        unsigned states;
        unsigned state;
        int alpha;
    };
    for (const Case c : {Case{2, 0, 0}, Case{2, 1, 0x40}, Case{3, 2, 0x40}, Case{1, 0, 0}})
    {
        QRBTextButton b(0, c.states);
        b.setSize(20, 20);
        b.setShape(QRBTextButton::roundedRectangle);
        b.setOutlined(true);
        b.scaffold->setColour(2, 0x00000000); // no fill: the outline alone
        b.setState(c.state, false);
        runFrames(b, 1);
        lrk::test::Raster raster(20, 20);
        lrk::test::paintInto(b, raster);
        // Column 0 at half height lies on the straight part of the left side, away from the
        // rounded corners. A quarter of 255 is about 64, or 0x40.
        EXPECT_NEAR(raster.alpha(0, 10), c.alpha, 1) << c.states << " states, state " << c.state;
        EXPECT_EQ(raster.alpha(10, 10), 0) << "nothing inside";
    }
}

TEST(TextButtonPainter, CheckBoxShowsTheMarkOnlyWhenActive)
{
    QRBTextButton b(0, 2);
    b.setSize(20, 20);
    b.setShape(QRBTextButton::checkBox);
    b.setOutlined(true);
    runFrames(b, 1);
    lrk::test::Raster off(20, 20);
    lrk::test::paintInto(b, off);
    b.setState(1, false);
    lrk::test::Raster on(20, 20);
    lrk::test::paintInto(b, on);
    // The mark's stroke crosses the box's middle; the outline alone leaves it clear.
    const lrk::test::Raster::Box inner{3, 7, 14, 14};
    int offInk = 0, onInk = 0;
    for (int y = inner.top; y < inner.bottom; ++y)
        for (int x = inner.left; x < inner.right; ++x)
        {
            offInk += off.alpha(x, y) > 0 ? 1 : 0;
            onInk += on.alpha(x, y) > 0 ? 1 : 0;
        }
    EXPECT_EQ(offInk, 0);
    EXPECT_GT(onInk, 10);
}

TEST(TextButtonLabel, LabelledButtonSitsRightOfItsCaption)
{
    auto button = std::make_shared<QRBTextButton>(0, 2);
    QRBComponentWithLabel<QRBTextButton> labelled(button, {20, 20}, "Favourite", 96, {8, 4}, true);
    // The button starts at 96 + 8 = 104 and ends at 124, which is also the total width; the height
    // is 4 + 20 + 4 = 28.
    EXPECT_EQ(button->getBounds(), juce::Rectangle<int>(104, 4, 20, 20));
    EXPECT_EQ(labelled.getWidth(), 124);
    EXPECT_EQ(labelled.getHeight(), 28);
    EXPECT_EQ(labelled.painter->labelArea, juce::Rectangle<int>(0, 4, 96, 20));
    EXPECT_TRUE(labelled.updateFrame(true));
}
} // namespace

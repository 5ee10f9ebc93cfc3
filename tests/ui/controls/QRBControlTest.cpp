/*
 * Feeds QRBControl hand-built mouse and wheel events, direct calls and frame updates, then checks
 * the parameter value, the staged painter data and the recorded gestures. Most tests build a
 * ControlRig for one parameter record, put the parameter at a plain value with setPlain, act on
 * the control and read the result back through the rig. Event times are passed in as plain
 * numbers, so limits on wheel rate and tap spacing are tested without waiting. State that a
 * control keeps between events, such as the hover, the drag anchor or the last wheel time, makes
 * the order of the calls inside a test matter.
 */
#include "ControlHarness.h"

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>

using namespace lrk::test;

namespace
{
// Short names for the flags that the event helpers and snapModeFor take as one int; they combine
// with |, as in leftButton | alt.
constexpr int shift = juce::ModifierKeys::shiftModifier;
constexpr int ctrl = juce::ModifierKeys::ctrlModifier;
constexpr int alt = juce::ModifierKeys::altModifier;
constexpr int leftButton = juce::ModifierKeys::leftButtonModifier;
constexpr int rightButton = juce::ModifierKeys::rightButtonModifier;
} // namespace

TEST(Control, IndexPastTheTableIsOutOfRange)
{
    TestProcessor processor;
    // Valid indices run from 0 to 68, so 69 is the first one past the end. The parameter passed
    // along is a valid one, which leaves the index as the only cause of the throw.
    EXPECT_THROW(TestControl(processor.parameter(0), 69, {}), std::out_of_range);
    EXPECT_THROW(QRBControl::collectDependentParameters(69), std::out_of_range);
    EXPECT_TRUE(QRBControl::collectDependentParameters(Feedback).empty()); // no record watches dependents
}

TEST(Control, TakesItsRecordValueAndBipolarity)
{
    ControlRig pan(DryPan);
    EXPECT_TRUE(pan.control.bipolar);
    // Both sides are normalised values, and no event or frame has run yet, so the control must
    // have taken the value while it was being constructed.
    EXPECT_EQ(pan.control.value.load(), pan.parameter().getValue());
    EXPECT_EQ(pan.control.getTooltip(), ""); // published only while hovered over the drag area
    EXPECT_TRUE(pan.control.getWantsKeyboardFocus());

    ControlRig feedback(Feedback);
    EXPECT_FALSE(feedback.control.bipolar);
    ControlRig pingPong(PingPong);
    EXPECT_FALSE(pingPong.control.bipolar); // discrete
}

TEST(Control, AnyDisablingParameterDimsAndStartsTheFade)
{
    ControlRig rig(Feedback);
    auto& dimLayer = rig.control.getPainter()->layers[1];
    // Stopped by hand because a new control can start with layers already running; the 1 read
    // below then proves that updateDimmedState started this one.
    dimLayer.running.store(0);
    rig.control.disabledBy[MasterOnOff] = 1;
    rig.control.updateDimmedState();
    EXPECT_EQ(rig.control.dimmed.load(), 1);
    EXPECT_EQ(dimLayer.running.load(), 1);

    rig.control.updateFrame(false);
    EXPECT_EQ(rig.control.stagedPainterData().dimLevel, 1.0f); // the dim layer does not fade in
    // This was the only entry set, so clearing it must lift the dimming.
    rig.control.disabledBy[MasterOnOff] = 0;
    rig.control.updateDimmedState();
    EXPECT_EQ(rig.control.dimmed.load(), 0);
}

TEST(Control, HostDrivenDisablesTheComponentAndAnUnchangedCallDoesNothing)
{
    ControlRig rig(TempoBPM);
    EXPECT_TRUE(rig.control.isEnabled());
    EXPECT_EQ(rig.control.stagedPainterData().interactive, 1);
    rig.control.setHostDriven(true, false);
    EXPECT_FALSE(rig.control.isEnabled());
    EXPECT_EQ(rig.control.stagedPainterData().interactive, 0);

    // Enabled behind the control's back, so that the repeated call below would show if it did any
    // work: it would disable the component again.
    rig.control.setEnabled(true);
    rig.control.setHostDriven(true, false); // unchanged: nothing
    EXPECT_TRUE(rig.control.isEnabled());
    // With true as second argument the state is applied even though the first argument has not
    // changed.
    rig.control.setHostDriven(true, true);
    EXPECT_FALSE(rig.control.isEnabled());
}

TEST(Control, MasterAndMomentaryRecordsAreNeverInteractive)
{
    for (unsigned index : {MasterOnOff, KillAll, InfiniteHold})
    {
        ControlRig rig(index);
        // No call has touched the control since its construction, so the 0 comes from the record.
        // The TempoBPM record in the test above starts with 1.
        EXPECT_EQ(rig.control.stagedPainterData().interactive, 0) << index;
    }
}

TEST(Control, HoverMarkersOffClearsHovered)
{
    ControlRig rig(Mix);
    rig.control.mouseEnter(mouseEvent(rig.control, {20, 20}, 0, 1000));
    EXPECT_EQ(rig.control.stagedPainterData().hovered, 1);
    // The middle member is the theme, read back as 1 below. The hover must go at once, without
    // waiting for a mouseExit.
    rig.control.pushPainterState({0, 1, 0});
    EXPECT_EQ(rig.control.stagedPainterData().hovered, 0);
    EXPECT_EQ(rig.control.stagedPainterData().theme, 1);
    // Entering again must not bring the hover back while the markers are off.
    rig.control.mouseEnter(mouseEvent(rig.control, {20, 20}, 0, 1000));
    EXPECT_EQ(rig.control.stagedPainterData().hovered, 0);
}

TEST(Control, TooltipShowsOnlyOverTheDragAreaWithThePreference)
{
    ControlRig rig(Mix); // drag area 16, 0, 108, 44
    // x = 2 lies left of the drag area, which starts at 16, while x = 20 lies inside it. The first
    // move is therefore over the area and stays without text only because the preference is still
    // off.
    rig.control.mouseEnter(mouseEvent(rig.control, {2, 2}, 0, 1000));
    rig.control.mouseMove(mouseEvent(rig.control, {20, 20}, 0, 1001));
    EXPECT_EQ(rig.control.getTooltip(), "");
    rig.control.tooltipsEnabled = true;
    rig.control.mouseMove(mouseEvent(rig.control, {20, 20}, 0, 1002));
    EXPECT_EQ(rig.control.getTooltip(), "Mix");
    rig.control.mouseMove(mouseEvent(rig.control, {2, 20}, 0, 1003));
    EXPECT_EQ(rig.control.getTooltip(), "");
    rig.control.mouseMove(mouseEvent(rig.control, {20, 20}, 0, 1004));
    rig.control.mouseDown(mouseEvent(rig.control, {20, 20}, leftButton, 1005));
    EXPECT_EQ(rig.control.getTooltip(), ""); // a press hides it and forgets the hover
    // Back over the drag area with the preference on, but a move alone does not restore what the
    // press cleared.
    rig.control.mouseMove(mouseEvent(rig.control, {20, 20}, 0, 1006));
    EXPECT_EQ(rig.control.getTooltip(), "");
    rig.control.mouseUp(mouseEvent(rig.control, {20, 20}, 0, 1007));
}

// Snap modes of modifier sets, with and without the coarse granularity preference.
TEST(Control, SnapModeOfModifiers)
{
    struct Case
    {
        int modifiers;
        int standard;
        int coarse;
    };
    // Granularity 1 swaps modes 1 and 2 and leaves 0 alone. Shift picks the other of the two, Ctrl
    // gives 0, and both together act like no modifier: 1, or 2 with the coarse preference. Mouse
    // button flags must not matter, since the modifiers of a real press contain them.
    const Case cases[] = {{0, 1, 2},
                          {shift, 2, 1},
                          {ctrl, 0, 0},
                          {alt, 1, 2},
                          {shift | ctrl, 1, 2},
                          {shift | leftButton, 2, 1},
                          {ctrl | rightButton, 0, 0}};
    ControlRig rig(Mix);
    for (const Case& c : cases)
    {
        rig.control.granularity = 0;
        EXPECT_EQ(rig.control.snapModeFor(c.modifiers), c.standard) << c.modifiers;
        rig.control.granularity = 1;
        EXPECT_EQ(rig.control.snapModeFor(c.modifiers), c.coarse) << c.modifiers;
    }
}

// Next and previous values: the step grid, the coarse list, the ends of the range and wrap.
TEST(Control, NextAndPreviousValues)
{
    // The values are plain ones, in the parameter's own unit; mode is a snap mode as returned by
    // snapModeFor.
    struct Case
    {
        unsigned index;
        bool wrap;
        float from;
        int mode;
        float up;
        float down;
    };
    // A start between two list entries goes to its nearest neighbours: 520 gives 630 and 500, not
    // a step counted from 520. At the ends, wrap decides: Mix at 100 stays at 100 going up without
    // it and continues at 0 with it.
    const Case cases[] = {
        {FilterFreq, false, 500.0f, 2, 630.0f, 400.0f}, // third-octave list
        {FilterFreq, false, 520.0f, 2, 630.0f, 500.0f}, // between entries
        {FilterFreq, false, 20000.0f, 2, 20000.0f, 16000.0f},
        {FilterFreq, false, 20.0f, 2, 25.0f, 20.0f},
        {Mix, false, 100.0f, 0, 100.0f, 99.0f}, // held at the top
        {Mix, true, 100.0f, 0, 0.0f, 99.0f},    // wrap continues at the other end
        {Mix, true, 0.0f, 0, 0.1f, 100.0f},     // finer below ten
        {PingPong, true, 2.0f, 0, 0.0f, 1.0f},
    };
    for (const Case& c : cases)
    {
        QRBControlOptions options;
        options.wrap = c.wrap ? 1 : 0;
        ControlRig rig(c.index, options);
        // The starting value is an argument, so the rig's parameter needs no setPlain first.
        EXPECT_FLOAT_EQ(rig.control.nextValueUp(c.from, c.mode), c.up) << c.index << " " << c.from;
        EXPECT_FLOAT_EQ(rig.control.nextValueDown(c.from, c.mode), c.down) << c.index << " " << c.from;
    }
}

TEST(Control, StepsSkipRefusedValuesAndStopWhenNothingQualifies)
{
    QRBControlOptions options;
    options.wrap = 1;
    ControlRig rig(PingPong, options);
    rig.setPlain(0.0f);
    // The choices are 0, 1 and 2. With 1 refused, a step up from 0 has to go on to 2 instead of
    // stopping at the refused value.
    rig.parameter().addExcludedValue(1.0f);
    rig.control.stepUp(0);
    EXPECT_EQ(rig.plain(), 2.0f);
    rig.control.stepUp(0);
    EXPECT_EQ(rig.plain(), 0.0f); // wrapped

    // Every other value refused: one cycle, then no change and no endless search.
    rig.parameter().addExcludedValue(2.0f);
    // Emptied so that the list holds only what the next two steps change. Only 0 is still allowed,
    // so a search in either direction comes back to its start.
    rig.values.clear();
    rig.control.stepUp(0);
    rig.control.stepDown(0);
    EXPECT_TRUE(rig.values.empty());
    EXPECT_EQ(rig.plain(), 0.0f);
}

TEST(Control, StepUpFromTheMaximumStaysThere)
{
    ControlRig rig(Feedback);
    rig.setPlain(200.0f);
    rig.control.stepUp(0);
    EXPECT_EQ(rig.plain(), 200.0f);
    // Stepping down must still work after the step that was held at the top.
    rig.control.stepDown(0);
    EXPECT_LT(rig.plain(), 200.0f);
}

TEST(Control, CoarseMultiplierStepsStayInTheirClass)
{
    ControlRig rig(TempoMultiplierDiscrete);
    // Covers all 25 pairs of 0 to 4, equal ones included. Whole numbers this small are exact in
    // float, so both loops do reach 4.
    for (float from = 0.0f; from <= 4.0f; from += 1.0f)
        for (float to = 0.0f; to <= 4.0f; to += 1.0f)
            EXPECT_TRUE(rig.control.mayMove(from, to, 1)) << "mode 1 always moves";
}

// The wheel: one change per millisecond, inertial halving, small deltas still step, arrow selectors
// at most every 150 ms; every event inside its own balanced gesture.
TEST(Control, Wheel)
{
    // One wheel event: its time in milliseconds, its vertical delta, and whether it comes from
    // inertial scrolling after the fingers have left.
    struct Event
    {
        int64_t time;
        float deltaY;
        bool inertial;
    };
    struct Case
    {
        const char* name;
        unsigned index;
        float start;
        std::vector<Event> events;
        float expected;
    };
    // In the first case the second event has the same time and is dropped, so 50 becomes 51 and
    // not 52. A delta of 0.001 is far less than a step but still moves by 1. The delta 2.53125
    // moves Mix by 10 of its 100, and by 5 when inertial. For the arrow selector, 1000 steps to 1,
    // 1100 comes too early, and 1151 steps to 2: it is 151 ms after the last accepted event, so
    // the dropped one must not restart the wait.
    const Case cases[] = {
        {"same millisecond counts once", Feedback, 50.0f, {{1000, 0.05f, false}, {1000, 0.05f, false}}, 51.0f},
        {"slow wheel steps once per event", Feedback, 50.0f, {{1000, 0.001f, false}, {1001, 0.001f, false}}, 52.0f},
        {"down lowers", Mix, 50.0f, {{1000, -0.001f, false}}, 49.0f},
        {"a tenth of the drag area", Mix, 50.0f, {{1000, 2.53125f, false}}, 60.0f},
        {"inertial halves", Mix, 50.0f, {{1000, 2.53125f, true}}, 55.0f},
        {"arrow selector 150 ms",
         PingPong,
         0.0f,
         {{1000, 0.1f, false}, {1100, 0.1f, false}, {1151, 0.1f, false}},
         2.0f},
    };
    for (const Case& c : cases)
    {
        // A new rig for each case, because the cases reuse time 1000 and a control that had
        // already handled an event at that time would ignore the next one.
        ControlRig rig(c.index);
        rig.control.scrollEnabled = true;
        rig.setPlain(c.start);
        for (const Event& e : c.events)
            rig.control.mouseWheelMove(mouseEvent(rig.control, {30, 20}, 0, e.time), wheel(e.deltaY, 0.0f, e.inertial));
        // Compared with a tolerance because the plain value is converted to a normalised float and
        // back.
        EXPECT_NEAR(rig.plain(), c.expected, 1e-3f) << c.name;
        rig.expectBalancedGestures(c.name);
    }
}

TEST(Control, WheelAndPressesChangeNothingInMidiLearnOrWithoutThePreference)
{
    ControlRig rig(Mix);
    rig.control.mouseWheelMove(mouseEvent(rig.control, {30, 20}, 0, 1000), wheel(0.2f));
    // The first wheel event was refused for lack of this preference. It is switched on now so that
    // only MIDI learn can hold back the second one.
    rig.control.scrollEnabled = true;
    rig.control.midiLearn = 1;
    rig.control.mouseWheelMove(mouseEvent(rig.control, {30, 20}, 0, 1001), wheel(0.2f));
    // An Alt press and a double click would normally reset the parameter, so these two cover the
    // presses that change a value without a drag.
    rig.control.mouseDown(mouseEvent(rig.control, {30, 20}, leftButton | alt, 1002));
    rig.control.mouseDown(mouseEvent(rig.control, {30, 20}, leftButton, 1003, 2));
    EXPECT_TRUE(rig.values.empty());
    rig.expectBalancedGestures();
}

// Double click: reset to the table default, or focus for typed entry with the double-click
// preference; discrete records and click taps have no reset.
TEST(Control, DoubleClickResetAgainstFocus)
{
    struct Case
    {
        unsigned index;
        int keyEntryMode;
        bool clickTaps;
        bool resets;
        bool focuses;
    };
    // Mix with default settings resets. With keyEntryMode 1 the same double click takes the focus
    // and leaves the value. PingPong is discrete, and with clickTaps the clicks count as taps, so
    // neither of these resets or focuses.
    const Case cases[] = {{Mix, 0, false, true, false},
                          {Mix, 1, false, false, true},
                          {PingPong, 0, false, false, false},
                          {Mix, 0, true, false, false}};
    for (const Case& c : cases)
    {
        QRBControlOptions options;
        options.clickTaps = c.clickTaps ? 1 : 0;
        ControlRig rig(c.index, options);
        rig.control.keyEntryMode = c.keyEntryMode;
        // Cleared so that a match below can only come from this double click.
        rig.world.focused = nullptr;
        // Starts away from the default, 80 against 50 for Mix, so that a reset is visible.
        rig.setPlain(c.index == Mix ? 80.0f : 1.0f);
        const float before = rig.plain();
        rig.control.mouseDown(mouseEvent(rig.control, {30, 20}, leftButton, 1000, 2));
        rig.control.mouseUp(mouseEvent(rig.control, {30, 20}, 0, 1010));
        EXPECT_EQ(rig.plain(), c.resets ? LRK0047Params::defaultValue(c.index) : before) << c.index;
        // Compares two booleans, so a focus taken where none is expected fails as well.
        EXPECT_EQ(rig.world.focused == &rig.control, c.focuses) << c.index;
        rig.expectBalancedGestures();
    }
}

// Alt resets; on a bipolar record Alt alone resets and Alt+Shift negates.
TEST(Control, AltAndAltShiftClicks)
{
    struct Case
    {
        unsigned index;
        float start;
        int modifiers;
        float expected;
        bool handled;
    };
    // Alt goes to the table default, which need not be the centre: 0 for DryPan but -100 for
    // APanner. Alt+Shift turns 40 into -40 on the bipolar DryPan, while Mix is not bipolar and
    // simply resets from 80 to 50. Alt+Ctrl and Shift alone are not handled and leave the value.
    const Case cases[] = {
        {DryPan, 40.0f, alt, 0.0f, true},          {DryPan, 40.0f, alt | shift, -40.0f, true},
        {DryPan, 40.0f, alt | ctrl, 40.0f, false}, {APanner, 30.0f, alt, -100.0f, true}, // the table default
        {Mix, 80.0f, alt | shift, 50.0f, true},    {Mix, 80.0f, shift, 80.0f, false}};
    for (const Case& c : cases)
    {
        // Run both ways, since the gestures must balance whether one is opened by the press or
        // only around the change.
        for (bool gestureOnPress : {false, true})
        {
            QRBControlOptions options;
            options.gestureOnPress = gestureOnPress ? 1 : 0;
            ControlRig rig(c.index, options);
            rig.setPlain(c.start);
            const auto press = mouseEvent(rig.control, {30, 10}, leftButton | c.modifiers, 1000);
            // False means that the press was not passed on as a popup click, so the modifier
            // handling may follow.
            EXPECT_FALSE(rig.control.mouseDownInternal(press));
            EXPECT_EQ(rig.control.handleModifierClick(press), c.handled) << c.index << " " << c.modifiers;
            // The release has to come before the balance check, as a gesture opened by the press
            // would otherwise still be open.
            rig.control.mouseUp(mouseEvent(rig.control, {30, 10}, c.modifiers, 1010));
            EXPECT_FLOAT_EQ(rig.plain(), c.expected) << c.index << " " << c.modifiers;
            rig.expectBalancedGestures();
        }
    }
}

TEST(Control, PopupClickGoesToTheParent)
{
    struct Parent : juce::Component
    {
        int presses = 0;
        void mouseDown(const juce::MouseEvent&) override { ++presses; }
    } parent;
    ControlRig rig(Mix);
    parent.addAndMakeVisible(rig.control);
    // True tells the caller that the press is dealt with: the parent has received it, and no drag
    // may start here.
    EXPECT_TRUE(rig.control.mouseDownInternal(mouseEvent(rig.control, {30, 10}, rightButton, 1000)));
    EXPECT_EQ(parent.presses, 1);
    EXPECT_FALSE(rig.control.dragging);
    // The parent does not own the control, which belongs to the rig, so it is detached before both
    // go out of scope.
    parent.removeChildComponent(&rig.control);
}

TEST(Control, ChangingModifiersDuringADragReanchors)
{
    ControlRig rig(Mix); // horizontal
    rig.setPlain(30.0f);
    rig.control.mouseDown(mouseEvent(rig.control, {40, 10}, leftButton, 1000));
    // True means that this event only set the anchor and must not move the value; false, as in the
    // next call, lets the drag go on.
    EXPECT_TRUE(rig.control.dragPreamble(mouseEvent(rig.control, {40, 10}, leftButton, 1001, 1, {{40, 10}}), {40, 10}));
    EXPECT_FALSE(
        rig.control.dragPreamble(mouseEvent(rig.control, {50, 10}, leftButton, 1002, 1, {{40, 10}}), {50, 10}));
    EXPECT_TRUE(rig.control.dragMoved);
    // Shift changes the snap mode in mid-drag. Going on from the old anchor would recompute the
    // whole distance in the new mode and make the value jump, so this event only sets a new
    // anchor.
    EXPECT_TRUE(
        rig.control.dragPreamble(mouseEvent(rig.control, {60, 10}, leftButton | shift, 1003, 1, {{40, 10}}), {60, 10}));
    // Only the coordinate along the slider's axis is kept: the pointer is at 60, 10 but y is
    // stored as 0.
    EXPECT_EQ(rig.control.dragAnchor.get(), juce::Point<int>(60, 0));
    EXPECT_EQ(rig.control.dragAnchorValue.get(), rig.control.value.load());
    EXPECT_TRUE(
        rig.control.dragPreamble(mouseEvent(rig.control, {70, 10}, leftButton | alt, 1004, 1, {{40, 10}}), {70, 10}));
    rig.control.mouseUp(mouseEvent(rig.control, {70, 10}, 0, 1005));
    EXPECT_FALSE(rig.control.dragAnchor.isValid());
    // The release dropped the anchor, so the next drag event has to set one again, although it
    // carries the same button flag as the first.
    EXPECT_TRUE(rig.control.dragPreamble(mouseEvent(rig.control, {80, 10}, leftButton, 1006, 1, {{40, 10}}), {80, 10}));
}

TEST(Control, DragMovesByTheDragAreaAlongItsAxis)
{
    struct Case
    {
        unsigned index;
        juce::Point<float> delta;
        float expected;
    };
    // Mix: horizontal, drag area 108 wide; Feedback: vertical, 138 high.
    const Case cases[] = {{Mix, {54.0f, 0.0f}, 0.5f},
                          {Mix, {-200.0f, 0.0f}, 0.0f},
                          {Feedback, {0.0f, -69.0f}, 0.5f},
                          {Feedback, {0.0f, 500.0f}, 0.0f}};
    for (const Case& c : cases)
    {
        ControlRig rig(c.index);
        EXPECT_NEAR(rig.control.dragToValue(0.0f, c.delta, 0), c.expected, 0.01f) << c.index;
        EXPECT_NEAR(rig.parameter().getValue(), c.expected, 0.01f);
    }
}

TEST(Control, TapByClickGoesToTheTapTempoAndMouseGesturesBalance)
{
    QRBControlOptions options;
    options.tapTempo = 1;
    options.clickTaps = 1;
    options.gestureOnPress = 1;
    ControlRig rig(TempoBPM, options);
    // Taps 500 ms apart give 60000 / 500 = 120 BPM. The releases follow at a constant 40 ms, so
    // their spacing is the same.
    for (int64_t t : {10'000, 10'500, 11'000})
    {
        rig.control.mouseDown(mouseEvent(rig.control, {30, 10}, leftButton, t));
        rig.control.mouseUp(mouseEvent(rig.control, {30, 10}, 0, t + 40));
    }
    EXPECT_NEAR(rig.plain(), 120.0f, 0.05f);
    rig.expectBalancedGestures();
}

TEST(Control, FrameUpdateSkipsHiddenControlsAndDoesNothingWhenIdle)
{
    ControlRig rig(Mix);
    rig.control.updateFrame(false);
    for (int i = 0; i < 40; ++i) // let the start-up layers run out
    {
        // Nothing paints in this test, so the layers are advanced by hand; while they run,
        // updateFrame would keep asking for a repaint.
        for (auto& layer : rig.control.getPainter()->layers)
            layer.advanceFrame();
        rig.control.updateFrame(false);
    }
    EXPECT_FALSE(rig.control.updateFrame(false));
    rig.control.frameRequest = 1;
    rig.world.showing = false;
    // A hidden control leaves the request pending. It is answered once after the control shows
    // again, and the call after that finds nothing to do.
    EXPECT_FALSE(rig.control.updateFrame(false));
    rig.world.showing = true;
    EXPECT_TRUE(rig.control.updateFrame(false));
    EXPECT_FALSE(rig.control.updateFrame(false));
}

TEST(Control, AccentColours)
{
    const auto& mix = LRK0047Params::parameterSpec(Mix);      // slider style 10: white
    const auto& bpm = LRK0047Params::parameterSpec(TempoBPM); // number style 1: its colour
    EXPECT_EQ(QRBControl::accentColour(mix, 0, false), 0xFFFFFFFFu);
    EXPECT_EQ(QRBControl::accentColour(bpm, 0, false), 0xFF784785u);
    EXPECT_EQ(QRBControl::accentColour(bpm, 1, false), 0xFFAB7AB8u);
    // The last argument clears only the alpha byte; the colour bytes stay those of theme 1.
    EXPECT_EQ(QRBControl::accentColour(bpm, 1, true), 0x00AB7AB8u);
}

#include "ui/controls/QRBNumberControl.h"
#include "ControlKindRig.h"
#include "tests/ui/render/RasterTestSupport.h"

#include <gtest/gtest.h>

#include <stdexcept>

using namespace lrk::test;

namespace
{
using Rig = ControlKindRig<QRBNumberControl>;

constexpr int shift = juce::ModifierKeys::shiftModifier;
constexpr int ctrl = juce::ModifierKeys::ctrlModifier;
constexpr int alt = juce::ModifierKeys::altModifier;
constexpr int leftButton = juce::ModifierKeys::leftButtonModifier;

// A press at `from`, one drag event at each of `to`, and the release at the last one.
void drag(Rig& rig, juce::Point<float> from, std::initializer_list<juce::Point<float>> to, int modifiers = 0)
{
    auto& c = rig.control;
    c.mouseDown(mouseEvent(c, from, modifiers | leftButton, rig.world.wallMs));
    juce::Point<float> last = from;
    for (const auto& p : to)
    {
        rig.world.advance(10);
        c.mouseDrag(mouseEvent(c, p, modifiers | leftButton, rig.world.wallMs, 1, from));
        last = p;
    }
    c.mouseUp(mouseEvent(c, last, modifiers, rig.world.wallMs, 1, from));
}
} // namespace

TEST(NumberControl, IndexPastTheTableIsOutOfRange)
{
    TestProcessor processor;
    EXPECT_THROW(QRBNumberControl(&processor.parameter(0), 69), std::out_of_range);
}

TEST(NumberControl, OptionsAndCursorFromTheRecord)
{
    for (const unsigned index : {TempoBPM, TempoMS, TapeAmount, FilterFreq, PanSpread})
    {
        Rig rig(index);
        const auto& o = rig.control.getOptions();
        const bool taps = index == TempoBPM || index == TempoMS;
        EXPECT_EQ(o.mode, 1) << index;
        EXPECT_EQ(o.wrap, 0);
        EXPECT_EQ(o.gestureOnPress, 1);
        EXPECT_EQ(o.invertWheel, 0);
        EXPECT_EQ(o.tapTempo, taps ? 1 : 0) << index;
        EXPECT_EQ(o.clickTaps, taps ? 1 : 0) << index;
        EXPECT_EQ(o.suppressKeyRepeat, taps ? 1 : 0) << index;
        EXPECT_EQ(rig.control.getMouseCursor(), juce::MouseCursor(juce::MouseCursor::LeftRightResizeCursor));
    }
    Rig rig(TapeLofi);
    juce::Component parent;
    parent.setMouseCursor(juce::MouseCursor::CrosshairCursor);
    parent.addChildComponent(rig.control);
    rig.control.midiLearn = 1;
    rig.control.updateCursor();
    EXPECT_EQ(rig.control.getMouseCursor(), juce::MouseCursor(juce::MouseCursor::CrosshairCursor));
    parent.removeChildComponent(&rig.control);
}

// Every number box of the product is smaller than 124 px, so each needs 124 px of drag for its
// whole range; the value follows the total distance from the press, and the press alone moves
// nothing.
TEST(NumberControl, AWholeRangeDragIsAtLeast124Pixels)
{
    for (unsigned index = 0; index < parameterCount; ++index)
    {
        if (LRK0047Params::parameterSpec(index).controlKind != 6)
            continue;
        Rig rig(index);
        EXPECT_EQ(rig.control.dragScale, 124.0f) << index;
    }

    struct Case
    {
        float dx;
        float normalised;
    };
    const Case cases[] = {{0, 0.0f}, {31, 0.25f}, {62, 0.5f}, {124, 1.0f}, {200, 1.0f}};
    for (const Case& c : cases)
    {
        Rig rig(PanSpread); // 0..100 %, box 48 x 48, starts at 0
        drag(rig, {30, 30}, {{30 + c.dx / 2, 30}, {30 + c.dx, 30}});
        EXPECT_NEAR(rig.parameter().getValue(), c.normalised, 1e-6f) << c.dx;
        rig.expectBalancedGestures();
        EXPECT_EQ(rig.host.begins, 1) << "one gesture from press to release";
    }

    Rig rig(TapeAmount); // starts in the middle of 0..200
    const float before = rig.parameter().getValue();
    rig.click({5, 5});
    EXPECT_EQ(rig.parameter().getValue(), before) << "no jump to the click point";
    drag(rig, {40, 40}, {{40, 10}});
    EXPECT_EQ(rig.parameter().getValue(), before) << "a horizontal box ignores vertical drags";
    rig.expectBalancedGestures();
}

// With Ctrl held the value moves in display steps, each needing three step distances of drag:
// nothing within 1 px, the first step at 1.5 distances, the second at 4.5. A step distance is the
// step's share of the 124 px range, at least 1 px.
TEST(NumberControl, CtrlDragsInWholeSteps)
{
    struct Case
    {
        unsigned index;
        float distances; // of drag, in step distances or in pixels
        bool pixels;
        int steps;
    };
    const Case cases[] = {
        {PanSpread, 1.4f, false, 0},   {PanSpread, 1.6f, false, 1}, {PanSpread, 4.4f, false, 1},
        {PanSpread, 4.6f, false, 2},   {PanSpread, 1.0f, true, 0},  {TapeAmount, -1.6f, true, -1},
        {TapeAmount, -4.6f, true, -2}, {FilterFreq, 1.0f, true, 0}, {FilterFreq, 1.6f, true, 1},
        {FilterFreq, 4.4f, true, 1},   {FilterFreq, 4.6f, true, 2}, {FilterFreq, -1.6f, true, -1},
    };
    for (const Case& c : cases)
    {
        Rig rig(c.index);
        const float f = rig.plain();
        const LRKParameterStep step = controlParameterStep(c.index, f, 0);
        const float stepPlain = static_cast<float>(step.numerator) / static_cast<float>(step.denominator);
        const float neighbour = c.distances > 0 ? f + stepPlain : f - stepPlain;
        const float stepPx = std::abs(normalisedOf(c.index, neighbour) - normalisedOf(c.index, f)) * 124.0f;
        // 1 % of the spread is 1.24 px; a step of the tape amount or the frequency is under 1 px.
        EXPECT_EQ(stepPx > 1.0f, c.index == PanSpread) << c.index;

        const float dx = c.pixels ? c.distances : c.distances * stepPx;
        drag(rig, {24, 20}, {{24 + dx, 20}}, ctrl);
        const float expected = controlSnapAndClampParameter(c.index, f + static_cast<float>(c.steps) * stepPlain, 0);
        EXPECT_FLOAT_EQ(rig.plain(), expected) << c.index << " at " << c.distances;
        rig.expectBalancedGestures();
    }

    // Each step re-anchors at the pointer: three steps' worth of small moves give three steps.
    Rig rig(FilterFreq);
    const float f = rig.plain();
    drag(rig, {24, 20}, {{26, 20}, {28, 20}, {30, 20}}, ctrl);
    EXPECT_FLOAT_EQ(rig.plain(),
                    rig.control.addDisplaySteps(rig.control.addDisplaySteps(rig.control.addDisplaySteps(f, 1), 1), 1));
}

// Pressing Shift in the middle of a drag goes on from the current value, at the new resolution.
TEST(NumberControl, AModifierChangeMidDragDoesNotJump)
{
    Rig rig(PanSpread);
    auto& c = rig.control;
    c.mouseDown(mouseEvent(c, {24, 24}, leftButton, 1000));
    c.mouseDrag(mouseEvent(c, {86, 24}, leftButton, 1010, 1, juce::Point<float>{24, 24}));
    const float halfway = rig.parameter().getValue();
    EXPECT_NEAR(halfway, 0.5f, 1e-6f);
    c.mouseDrag(mouseEvent(c, {90, 24}, leftButton | shift, 1020, 1, juce::Point<float>{24, 24}));
    EXPECT_EQ(rig.parameter().getValue(), halfway) << "the event that re-anchors moves nothing";
    c.mouseDrag(mouseEvent(c, {96, 24}, leftButton | shift, 1030, 1, juce::Point<float>{24, 24}));
    EXPECT_NEAR(rig.parameter().getValue(), 0.6f, 1e-6f) << "6 px on from 50 %, on the coarse 10 % grid";
    c.mouseUp(mouseEvent(c, {96, 24}, shift, 1040, 1, juce::Point<float>{24, 24}));
    rig.expectBalancedGestures();
}

// Alt with Shift resets at the press and sets no anchor; the drag that follows starts where it is.
TEST(NumberControl, ADragAfterAResetClickStartsWhereItIs)
{
    Rig rig(TapeLofi); // 0..200, default 0
    rig.setPlain(150);
    auto& c = rig.control;
    c.mouseDown(mouseEvent(c, {30, 30}, alt | shift | leftButton, 1000));
    EXPECT_EQ(rig.plain(), 0.0f);
    c.mouseDrag(mouseEvent(c, {40, 30}, alt | shift | leftButton, 1010, 1, juce::Point<float>{30, 30}));
    EXPECT_EQ(rig.plain(), 0.0f) << "the first drag event anchors";
    c.mouseDrag(mouseEvent(c, {71, 30}, alt | shift | leftButton, 1020, 1, juce::Point<float>{30, 30}));
    EXPECT_NEAR(rig.parameter().getValue(), 0.25f, 1e-6f) << "31 of 124 px on from the reset value";
    c.mouseUp(mouseEvent(c, {71, 30}, alt | shift, 1030, 1, juce::Point<float>{30, 30}));
    rig.expectBalancedGestures();
}

// On the tempo boxes a click without drag taps: two clicks 500 ms apart give 120 BPM. A drag, or
// Alt, does not tap.
TEST(NumberControl, ClicksTapTheTempo)
{
    Rig bpm(TempoBPM);
    bpm.setPlain(90);
    bpm.click({30, 15});
    EXPECT_EQ(bpm.plain(), 90.0f) << "the first tap only starts the series";
    bpm.world.advance(450);
    bpm.click({30, 15});
    EXPECT_NEAR(bpm.plain(), 120.0f, 0.01f);
    bpm.expectBalancedGestures("taps");

    bpm.setPlain(90);
    bpm.world.advance(450);
    drag(bpm, {30, 15}, {{34, 15}});
    const float dragged = bpm.plain();
    EXPECT_NE(dragged, 120.0f) << "a drag does not tap";
    bpm.world.advance(500);
    bpm.click({30, 15}, alt, 50, alt);
    EXPECT_EQ(bpm.plain(), LRK0047Params::defaultValue(TempoBPM)) << "Alt resets instead";
    bpm.expectBalancedGestures("drag and reset");

    Rig ms(TempoMS);
    ms.click({30, 15});
    ms.world.advance(350); // after the 50 ms press
    ms.click({30, 15});
    EXPECT_NEAR(ms.plain(), 400.0f, 0.5f);
    ms.expectBalancedGestures();

    Rig amount(TapeAmount);
    const float before = amount.plain();
    amount.click({30, 15});
    amount.world.advance(500);
    amount.click({30, 15});
    EXPECT_EQ(amount.plain(), before) << "no tap factor, no taps";
}

TEST(NumberControl, TheMarkerDotIsLargestAtTheEnds)
{
    EXPECT_FLOAT_EQ(QRBNumberControl::ControlPainter::markerRadius(0.0f), 4.0f);
    EXPECT_FLOAT_EQ(QRBNumberControl::ControlPainter::markerRadius(1.0f), 4.0f);
    EXPECT_FLOAT_EQ(QRBNumberControl::ControlPainter::markerRadius(0.5f), 2.0f);
    EXPECT_FLOAT_EQ(QRBNumberControl::ControlPainter::markerRadius(0.25f), 2.0f + 2.0f * std::sqrt(0.5f));
}

// The level fill covers the box up to the value; the value glides there over the painter's frames.
TEST(NumberControl, PainterFillsUpToTheShownValue)
{
    Rig rig(TapeAmount); // round box 20, 1.5, 48 x 48; 100 of 0..200 is the middle, x = 44
    auto settled = [&rig] {
        for (int i = 0; i < 60; ++i)
        {
            Raster scratch(88, 51);
            rig.control.getPainter()->paint(scratch.canvas());
        }
        Raster picture(88, 51);
        rig.control.getPainter()->paint(picture.canvas());
        return picture;
    };
    rig.control.updateFrame(true);
    const Raster half = settled();
    rig.setPlain(0);
    rig.control.updateFrame(true);
    Raster gliding(88, 51);
    rig.control.getPainter()->paint(gliding.canvas());
    EXPECT_GT(rig.control.getNumberPainter()->shownValue, 0.0f) << "the fill glides down";
    const Raster empty = settled();
    EXPECT_EQ(rig.control.getNumberPainter()->shownValue, 0.0f);
    EXPECT_NE(half.pixel(30, 10), empty.pixel(30, 10)) << "filled left of the level";
    EXPECT_EQ(half.pixel(58, 10), empty.pixel(58, 10)) << "never right of it";
}

#include "ui/controls/QRBSlider.h"
#include "KindHarness.h"

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>

using namespace lrk::test;

namespace
{
constexpr int shift = juce::ModifierKeys::shiftModifier;
constexpr int ctrl = juce::ModifierKeys::ctrlModifier;
constexpr int leftButton = juce::ModifierKeys::leftButtonModifier;

struct SliderRig : KindRig<QRBSlider>
{
    explicit SliderRig(unsigned index)
        : KindRig({index}, [index](TestProcessor& p) {
              const auto& record = LRK0047Params::parameterSpec(index);
              return std::make_unique<QRBSlider>(&p.parameter(index), index, 0,
                                                 static_cast<unsigned>(record.widthHint));
          })
    {
        const auto& record = slider().getRecord();
        slider().setBounds(0, 0, static_cast<int>(record.bounds.width), static_cast<int>(record.bounds.height));
        host().show = [this](float v) { slider().showValue(v); };
        settle();
    }

    QRBSlider& slider() { return *control; }
    QRBAudioParameter& parameter() { return host().parameter; }
    float plain() { return parameter().getPlainValue(); }
    void setNormalised(float v)
    {
        parameter().setValue(v);
        slider().showValue(v);
        settle();
    }

    // The editor's tick, then frames until the thumb's easing has finished.
    void settle()
    {
        tick();
        for (int frame = 0; frame < 90; ++frame)
        {
            slider().updateFrame(false);
            for (auto& layer : slider().getPainter()->layers)
                layer.advanceFrame();
        }
        slider().updateFrame(true);
    }

    Raster picture()
    {
        const auto& record = slider().getRecord();
        Raster raster(static_cast<int>(record.bounds.width), static_cast<int>(record.bounds.height));
        slider().getPainter()->paint(raster.canvas());
        return raster;
    }

    void press(juce::Point<float> at, int mods = 0)
    {
        down = at;
        slider().mouseDown(mouseEvent(slider(), at, mods | leftButton, world.wallMs));
    }
    void drag(juce::Point<float> to, int mods = 0)
    {
        world.advance(16);
        slider().mouseDrag(dragEvent(slider(), down, to, mods, world.wallMs));
    }
    void release(juce::Point<float> at, int mods = 0)
    {
        world.advance(16);
        slider().mouseUp(mouseEvent(slider(), at, mods, world.wallMs, 1, down));
    }

    juce::Point<float> down;
};

// The box of the pixels painted in exactly the accent colour: the thumb's body.
Raster::Box accentBox(const Raster& raster, uint32_t accent)
{
    Raster::Box box{raster.width(), raster.height(), 0, 0};
    for (int y = 0; y < raster.height(); ++y)
        for (int x = 0; x < raster.width(); ++x)
            if (raster.pixel(x, y) == accent)
            {
                box.left = std::min(box.left, x);
                box.top = std::min(box.top, y);
                box.right = std::max(box.right, x + 1);
                box.bottom = std::max(box.bottom, y + 1);
            }
    return box.right == 0 ? Raster::Box{} : box;
}

juce::Point<float> thumbCentreInControl(QRBSlider& s)
{
    const auto t = QRBSlider::thumbTransform(s.getGeometry(), s.thumbRect, static_cast<float>(s.getHeight()), true);
    return s.thumbRect.getCentre().transformedBy(t);
}
} // namespace

TEST(Slider, IndexPastTheTableIsOutOfRange)
{
    TestProcessor processor;
    EXPECT_THROW(QRBSlider(&processor.parameter(0), 69, 0, 14), std::out_of_range);
}

// Typed-entry mode, tap options and ring outset from the record.
TEST(Slider, OptionsAndRingFromTheRecord)
{
    struct Case
    {
        unsigned index;
        int32_t mode;
        uint8_t tapTempo;
        float outset;
    };
    const Case cases[] = {
        {ATime, 1, 0, 2.0f},      // style 10
        {GlideTime, 1, 1, 2.0f},  // taps, never by click on a slider
        {FilterFreq, 3, 0, 3.0f}, // hertz: numbers or note names
    };
    for (const Case& c : cases)
    {
        SliderRig rig(c.index);
        EXPECT_EQ(rig.slider().getOptions().mode, c.mode) << c.index;
        EXPECT_EQ(rig.slider().getOptions().tapTempo, c.tapTempo) << c.index;
        EXPECT_EQ(rig.slider().getOptions().clickTaps, 0) << c.index;
        EXPECT_EQ(rig.slider().getOptions().gestureOnPress, 1) << c.index;
        EXPECT_EQ(rig.slider().getRingData()->outset, c.outset) << c.index;
    }
}

// The thumb sits on the track at the value: its painted body is centred where the transform says,
// which is along the drag area by the normalised value.
TEST(Slider, ThumbIsPaintedAtTheValue)
{
    struct Case
    {
        unsigned index;
        float normalised;
        float x, y; // expected centre in control pixels
    };
    const Case cases[] = {
        {ATime, 0.0f, 14.5f, 34.0f},      // horizontal: drag area 14.5, 6, 233, 56
        {ATime, 0.5f, 131.0f, 34.0f},     //
        {ATime, 1.0f, 247.5f, 34.0f},     //
        {Feedback, 0.0f, 23.5f, 152.0f},  // vertical: drag area 0, 14, 47, 138
        {Feedback, 0.25f, 23.5f, 117.5f}, //
        {Feedback, 1.0f, 23.5f, 14.0f},   //
    };
    for (const Case& c : cases)
    {
        SliderRig rig(c.index);
        rig.setNormalised(c.normalised);
        const juce::Point<float> centre = thumbCentreInControl(rig.slider());
        EXPECT_NEAR(centre.x, c.x, 0.01f) << c.index << " at " << c.normalised;
        EXPECT_NEAR(centre.y, c.y, 0.01f) << c.index << " at " << c.normalised;

        const uint32_t accent = QRBControl::themeColour(rig.slider().getRecord(), 2);
        const Raster::Box body = accentBox(rig.picture(), accent);
        ASSERT_FALSE(body.empty()) << c.index;
        EXPECT_NEAR(body.centreX(), c.x, 1.0f) << c.index << " at " << c.normalised;
        EXPECT_NEAR(body.centreY(), c.y, 1.0f) << c.index << " at " << c.normalised;
        EXPECT_LE(body.right - body.left, 14);
        EXPECT_LE(body.bottom - body.top, 14);
        rig.expectBalanced();
    }
}

// Other styles tilt the thumb by 44 degrees about its foot and make it 20 high.
TEST(Slider, OtherStylesTiltTheThumb)
{
    SliderRig rig(FilterFreq); // style 1, horizontal; drag area 20, 2, 48, 48
    EXPECT_EQ(rig.slider().getGeometry().thumbHeight, 20.0f);
    const QRBSlider::Geometry& g = rig.slider().getGeometry();
    const juce::Rectangle<float> thumb(-5.0f, -10.0f, 10.0f, 20.0f);
    const auto t = QRBSlider::thumbTransform(g, thumb, 52.0f, true);
    const juce::Point<float> foot = juce::Point<float>(0.0f, 0.0f).transformedBy(t);
    EXPECT_NEAR(foot.x, 0.0f, 1e-4f);
    EXPECT_NEAR(foot.y, 26.0f, 1e-4f);
    const juce::Point<float> tip = juce::Point<float>(0.0f, -10.0f).transformedBy(t);
    const float angle = std::atan2(tip.x - foot.x, foot.y - tip.y) * 180.0f / juce::MathConstants<float>::pi;
    EXPECT_NEAR(std::abs(angle), 44.0f, 1e-3f);
    rig.expectBalanced();
}

// The ends of a range control sit above and below the bar and lean towards its middle.
TEST(Slider, RangeEndsSitBesideTheBar)
{
    QRBSlider::Geometry g;
    g.placement = 2;
    g.controlStyle = 10;
    g.barHeight = 11.0f;
    g.dragArea = {16.0f, 0.0f, 100.0f, 30.0f};
    const juce::Rectangle<float> atLeft(9.0f, -7.0f, 14.0f, 14.0f); // centre 16: the left end
    const auto lower = QRBSlider::thumbTransform(g, atLeft, 40.0f, true);
    EXPECT_NEAR(lower.getTranslationX(), 1.0f * 14.0f * 0.5f * 0.33f, 1e-4f);
    EXPECT_NEAR(lower.getTranslationY(), 5.5f + 5.0f + 14.0f / 12.0f, 1e-4f);
    EXPECT_EQ(QRBSlider::thumbTransform(g, atLeft, 40.0f, false).getTranslationX(), 0.0f);
    g.placement = 1;
    EXPECT_NEAR(QRBSlider::thumbTransform(g, atLeft, 40.0f, true).getTranslationY(),
                40.0f - 5.5f - 5.0f - 14.0f / 12.0f, 1e-4f);
}

// A press on the track away from the thumb and every mark moves the thumb under the pointer; the
// value then follows the distance from there.
TEST(Slider, ThumbJumpsToAPressOnTheTrack)
{
    SliderRig rig(ATime);
    rig.setNormalised(0.2f);
    const float x = 14.5f + 0.7f * 233.0f;
    rig.press({x, 30.0f});
    EXPECT_NEAR(rig.parameter().getValue(), 0.7f, 1.5f / 233.0f);
    EXPECT_EQ(rig.parameter().getGestureCount(QRBAudioParameter::sourceMouse), 1);
    rig.settle();
    EXPECT_NEAR(thumbCentreInControl(rig.slider()).x, x, 1.5f);

    rig.drag({x + 23.3f, 30.0f});
    EXPECT_NEAR(rig.parameter().getValue(), 0.8f, 1.5f / 233.0f);
    rig.release({x + 23.3f, 30.0f});
    rig.expectBalanced();
    EXPECT_EQ(rig.host().begins, 1);
}

// Marks: a press inside a mark's extent sets its exact value and stays there while the pointer
// rests; Ctrl ignores the marks.
TEST(Slider, ScaleMarksSetTheirValue)
{
    struct Case
    {
        unsigned index;
        juce::Point<float> at;
        int mods;
        float plain;
    };
    const Case cases[] = {
        {ATime, {247.0f, 20.0f}, 0, 1000.0f},  // the maximum label at the right end
        {ATime, {10.0f, 20.0f}, 0, 125.0f},    // the minimum label left of the track
        {Feedback, {20.0f, 83.0f}, 0, 50.0f},  // vertical mark
        {Feedback, {20.0f, 117.0f}, 0, 20.0f}, //
    };
    for (const Case& c : cases)
    {
        SliderRig rig(c.index);
        rig.setNormalised(c.index == ATime ? 0.5f : 0.9f);
        rig.press(c.at, c.mods);
        EXPECT_FLOAT_EQ(rig.plain(), c.plain) << c.index << " at " << c.at.toString();
        rig.drag(c.at + juce::Point<float>(0.0f, 0.0f));
        EXPECT_FLOAT_EQ(rig.plain(), c.plain) << c.index;
        rig.release(c.at);
        rig.expectBalanced();
    }

    SliderRig rig(ATime);
    rig.setNormalised(0.5f);
    rig.press({247.0f, 20.0f}, ctrl); // on the track's last pixels, not the mark
    EXPECT_NEAR(rig.parameter().getValue(), (247.0f - 14.5f) / 233.0f, 1.5f / 233.0f);
    EXPECT_LT(rig.plain(), 1000.0f);
    rig.release({247.0f, 20.0f}, ctrl);
    rig.expectBalanced();
}

// Ctrl drags in display steps: nothing within one pixel, then whole steps, one per two step widths.
TEST(Slider, StepDragHasAOnePixelDeadZone)
{
    SliderRig rig(Feedback); // 0..200 over 138 px: a step of 1 is 0.69 px
    rig.setNormalised(normalisedOf(Feedback, 50.0f));
    const juce::Point<float> onThumb = thumbCentreInControl(rig.slider()).roundToInt().toFloat();
    rig.press(onThumb, ctrl);
    EXPECT_FLOAT_EQ(rig.plain(), 50.0f);

    rig.drag(onThumb + juce::Point<float>(0.0f, -1.0f), ctrl);
    EXPECT_FLOAT_EQ(rig.plain(), 50.0f);
    rig.drag(onThumb + juce::Point<float>(0.0f, 1.0f), ctrl);
    EXPECT_FLOAT_EQ(rig.plain(), 50.0f);

    const float step = controlParameterStep(Feedback, 50.0f, 0).value();
    const float stepPx = 138.0f * (controlNormaliseParameter(Feedback, 50.0f + step) - normalisedOf(Feedback, 50.0f));
    ASSERT_LT(2.0f * stepPx, 10.0f);
    rig.drag(onThumb + juce::Point<float>(0.0f, -10.0f), ctrl); // up raises
    const float expected = 50.0f + std::round(10.0f / (2.0f * stepPx)) * step;
    EXPECT_GT(expected, 51.0f);
    EXPECT_FLOAT_EQ(rig.plain(), expected);
    // The anchor moved with the step: the same position again changes nothing.
    rig.drag(onThumb + juce::Point<float>(0.0f, -10.0f), ctrl);
    EXPECT_FLOAT_EQ(rig.plain(), expected);
    rig.release(onThumb, ctrl);
    rig.expectBalanced();
}

// Pressing Shift during a drag re-anchors it: the value does not jump, and the drag goes on at the
// coarser rate from there.
TEST(Slider, ModifierChangeDuringADragDoesNotJump)
{
    SliderRig rig(Mix); // horizontal, drag area 16, 0, 108, 44
    rig.setNormalised(0.5f);
    const juce::Point<float> onThumb = thumbCentreInControl(rig.slider());
    rig.press(onThumb);
    rig.drag(onThumb + juce::Point<float>(10.8f, 0.0f));
    const float beforeShift = rig.parameter().getValue();
    EXPECT_NEAR(beforeShift, 0.6f, 0.011f);
    rig.drag(onThumb + juce::Point<float>(10.8f, 0.0f), shift);
    EXPECT_EQ(rig.parameter().getValue(), beforeShift);
    rig.drag(onThumb + juce::Point<float>(20.0f, 0.0f), shift);
    EXPECT_GE(rig.parameter().getValue(), beforeShift);
    EXPECT_NEAR(rig.parameter().getValue(), 0.6f + 9.2f / 108.0f, 0.11f);
    rig.release(onThumb, shift);
    rig.expectBalanced();
}

// Shift or Ctrl opens the value bubble: the thumb eases to the text's size plus its margins and
// shows the text; at the ends of the track the wide bubble is pushed inwards to stay inside the
// control. Focus loss closes it.
TEST(Slider, ValueBubbleOpensAndStaysInsideTheControl)
{
    for (float end : {0.0f, 1.0f})
    {
        SliderRig rig(ATime); // bounds width 262, drag area 14.5 .. 247.5: margins 14.5
        rig.setNormalised(end);
        const juce::Point<float> onThumb = thumbCentreInControl(rig.slider());
        rig.press(onThumb, shift);
        EXPECT_EQ(rig.slider().expanded, 1);
        EXPECT_EQ(rig.slider().getSliderPainter()->expanded.load(), 1);
        rig.settle();

        const auto text = rig.slider().valueTextBounds;
        ASSERT_GT(text.getWidth(), 20.0f);
        EXPECT_NEAR(rig.slider().thumbRect.getWidth(), text.getWidth() + 9.0f, 0.01f);
        EXPECT_NEAR(rig.slider().thumbRect.getHeight(), std::max(text.getHeight() + 6.0f, 19.0f), 0.01f);

        const float outset = rig.slider().getRingData()->outset;
        EXPECT_GE(rig.slider().thumbRect.getX() - outset, -0.01f) << end;
        EXPECT_LE(rig.slider().thumbRect.getRight() + outset, 262.01f) << end;
        const Raster::Box ink = rig.picture().ink();
        EXPECT_GE(ink.left, 0);
        EXPECT_LE(ink.right, 262);

        rig.release(onThumb, shift);
        EXPECT_EQ(rig.slider().expanded, 1); // single-click entry keeps it open until focus leaves
        rig.slider().focusLost(juce::Component::focusChangedByMouseClick);
        EXPECT_EQ(rig.slider().expanded, 0);
        rig.settle();
        EXPECT_NEAR(rig.slider().thumbRect.getWidth(), 14.0f, 0.01f);
        rig.expectBalanced();
    }
}

// An arrow key opens the bubble too; in the middle of the track it stays centred on the value. The
// key's gesture lasts until the release.
TEST(Slider, ArrowKeyOpensACentredBubble)
{
    SliderRig rig(ATime);
    rig.setNormalised(0.5f);
    rig.world.keysDown.insert(juce::KeyPress::rightKey);
    rig.slider().keyPressed(key(juce::KeyPress::rightKey), &rig.slider());
    EXPECT_EQ(rig.slider().expanded, 1);
    EXPECT_EQ(rig.parameter().getGestureCount(QRBAudioParameter::sourceKeys), 1);
    EXPECT_GT(rig.parameter().getValue(), 0.5f);
    rig.settle();
    EXPECT_GT(rig.slider().thumbRect.getWidth(), 20.0f);
    EXPECT_NEAR(thumbCentreInControl(rig.slider()).x, 14.5f + rig.parameter().getValue() * 233.0f, 0.01f);
    rig.world.keysDown.clear();
    rig.slider().keyStateChanged(false, &rig.slider());
    rig.expectBalanced();
}

// Typed text keeps the bubble drawn while it lasts.
TEST(Slider, TypedTextShowsTheBubble)
{
    SliderRig rig(Feedback);
    tapKeyOn(rig.world, rig.slider(), character('7'));
    EXPECT_EQ(rig.slider().typing, 1);
    EXPECT_EQ(rig.slider().getSliderPainter()->expanded.load(), 1);
    tapKeyOn(rig.world, rig.slider(), key(juce::KeyPress::returnKey));
    EXPECT_FLOAT_EQ(rig.plain(), 7.0f);
    EXPECT_EQ(rig.slider().typing, 0);
    EXPECT_EQ(rig.slider().getSliderPainter()->expanded.load(), 0);
    rig.expectBalanced();
}

// Return on typed text without a number keeps the value, and the frames that follow draw the
// control as it was before the typing (no typed text, no open bubble).
TEST(Slider, TypedTextWithoutANumberLeavesTheScreenOnReturn)
{
    for (const unsigned index : {Feedback, TapeAmount})
        for (const char* typed : {"-", ".", "k"})
        {
            SliderRig rig(index);
            const Raster before = rig.picture();
            const auto frames = [&rig](int count) {
                for (int frame = 0; frame < count; ++frame)
                {
                    rig.slider().updateFrame(false);
                    for (auto& layer : rig.slider().getPainter()->layers)
                        layer.advanceFrame();
                }
            };
            tapKeyOn(rig.world, rig.slider(), character(static_cast<juce::juce_wchar>(typed[0])));
            frames(30);
            tapKeyOn(rig.world, rig.slider(), key(juce::KeyPress::returnKey));
            frames(90);

            const Raster after = rig.picture();
            int differing = 0;
            for (int y = 0; y < after.height(); ++y)
                for (int x = 0; x < after.width(); ++x)
                    differing += after.pixel(x, y) != before.pixel(x, y) ? 1 : 0;
            EXPECT_EQ(differing, 0) << index << " " << typed;
            rig.expectBalanced(typed);
        }
}

// A press that ended in a modifier click (Alt+Shift negates a bipolar value) leaves no drag anchor;
// a drag with the same modifiers must start there, not fail.
TEST(Slider, DragAfterANegateClickStartsWhereItIs)
{
    SliderRig rig(DryPan);
    rig.setNormalised(normalisedOf(DryPan, 40.0f));
    const int altShift = juce::ModifierKeys::altModifier | shift;
    rig.press({30.0f, 18.0f}, altShift);
    EXPECT_FLOAT_EQ(rig.plain(), -40.0f);
    EXPECT_NO_THROW(rig.drag({60.0f, 18.0f}, altShift));
    EXPECT_NO_THROW(rig.drag({90.0f, 18.0f}, altShift));
    rig.release({90.0f, 18.0f}, altShift);
    rig.expectBalanced();
}

#include "ui/controls/QRBRangeControl.h"
#include "KindHarness.h"

#include <gtest/gtest.h>

#include <stdexcept>

using namespace lrk::test;

namespace
{
constexpr int leftButton = juce::ModifierKeys::leftButtonModifier;

// No record of the product makes a range: the two panners become one, 126 x 40 with a drag area
// of 16, 0, 94, 40 (centre line at 20).
QRBParameterSpec endRecord(unsigned index)
{
    QRBParameterSpec record = LRK0047Params::parameterSpec(index);
    record.partnerIndex = index == APanner ? static_cast<int32_t>(BPanner) : -1;
    record.bounds.height = 40.0f;
    record.dragArea = {16.0f, 0.0f, 94.0f, 40.0f};
    return record;
}

struct RangeRig : KindRig<QRBRangeControl>
{
    RangeRig()
        : KindRig({APanner, BPanner}, [](TestProcessor& p) {
              return std::make_unique<QRBRangeControl>(&p.parameter(APanner), APanner, endRecord(APanner),
                                                       &p.parameter(BPanner), BPanner, endRecord(BPanner));
          })
    {
        range().setBounds(0, 0, 126, 40);
        host(0).show = [this](float v) { range().getFirst().showValue(v); };
        host(1).show = [this](float v) { range().getSecond().showValue(v); };
        setEnds(0.25f, 0.75f);
    }

    QRBRangeControl& range() { return *control; }
    void setEnds(float a, float b)
    {
        host(0).parameter.setValue(a);
        range().getFirst().showValue(a);
        host(1).parameter.setValue(b);
        range().getSecond().showValue(b);
        settle();
    }
    void settle()
    {
        for (int frame = 0; frame < 90; ++frame)
        {
            range().updateFrame(false);
            for (QRBSlider* end : {&range().getFirst(), &range().getSecond()})
                for (auto& layer : end->getPainter()->layers)
                    layer.advanceFrame();
        }
        range().updateFrame(true);
    }

    // juce hands the range control's own events to both ends, which listen to it.
    template <typename Handler>
    void deliver(const juce::MouseEvent& event, Handler handler)
    {
        handler(static_cast<juce::Component&>(range()), event);
        handler(static_cast<juce::Component&>(range().getFirst()), event);
        handler(static_cast<juce::Component&>(range().getSecond()), event);
    }
};
} // namespace

TEST(RangeControl, IndexPastTheTableIsOutOfRange)
{
    TestProcessor processor;
    EXPECT_THROW(QRBRangeControl(&processor.parameter(0), 69, &processor.parameter(1), 1), std::out_of_range);
    EXPECT_THROW(QRBRangeControl(&processor.parameter(0), 0, &processor.parameter(1), 69), std::out_of_range);
}

// The first end sits above the centre line, the second below; the bar spans the thumbs and the
// ring goes round it, hidden once the thumbs meet or cross.
TEST(RangeControl, EndsBarAndRing)
{
    RangeRig rig;
    EXPECT_EQ(rig.range().getFirst().getBounds(), juce::Rectangle<int>(0, 0, 126, 20));
    EXPECT_EQ(rig.range().getSecond().getBounds(), juce::Rectangle<int>(0, 20, 126, 20));

    const juce::Point<float> a = rig.range().getFirst().thumbCentre();
    const juce::Point<float> b = rig.range().getSecond().thumbCentre();
    EXPECT_NEAR(a.x, 16.0f + 0.25f * 94.0f, 0.01f);
    EXPECT_NEAR(b.x, 16.0f + 0.75f * 94.0f, 0.01f);
    EXPECT_LT(a.y, 20.0f - 5.5f);
    EXPECT_GT(b.y, 20.0f + 5.5f);

    const auto& ring = *rig.range().getRingData();
    EXPECT_TRUE(ring.visible);
    EXPECT_NEAR(ring.x, a.x, 0.01f);
    EXPECT_NEAR(ring.width, b.x - a.x, 0.01f);
    EXPECT_NEAR(ring.y, 20.0f - 5.5f, 0.01f);
    EXPECT_EQ(ring.height, 11.0f);
    EXPECT_EQ(ring.outset, 2.5f);

    // The bar is painted between the thumbs and nowhere beside them.
    Raster picture(126, 40);
    rig.range().getRangePainter()->paint(picture.canvas());
    EXPECT_GT(picture.alpha(static_cast<int>((a.x + b.x) / 2.0f), 20), 0);
    EXPECT_EQ(picture.pixel(static_cast<int>(b.x) + 8, 20), 0u);
    EXPECT_EQ(picture.pixel(static_cast<int>(a.x) - 8, 20), 0u);

    rig.setEnds(0.6f, 0.4f);
    EXPECT_FALSE(rig.range().getRingData()->visible);
    rig.setEnds(0.5f, 0.5f);
    EXPECT_FALSE(rig.range().getRingData()->visible);
    rig.expectBalanced();
}

// A press on the bar (between the two ends' areas) reaches the range control and both ends: the
// drag moves both by the same distance inside one gesture each.
TEST(RangeControl, BarDragMovesBothEnds)
{
    RangeRig rig;
    EXPECT_FALSE(rig.range().getFirst().hitTest(60, 16));
    EXPECT_FALSE(rig.range().getSecond().hitTest(60, 4)); // 24 in the range control
    EXPECT_TRUE(rig.range().getFirst().hitTest(60, 10));

    const juce::Point<float> at(60.0f, 20.0f);
    rig.deliver(mouseEvent(rig.range(), at, leftButton, 1000),
                [](juce::Component& c, const juce::MouseEvent& e) { c.mouseDown(e); });
    EXPECT_EQ(rig.range().pressed.load(), 1);
    EXPECT_NEAR(rig.host(0).parameter.getValue(), 0.25f, 1e-6f); // no jump
    EXPECT_NEAR(rig.host(1).parameter.getValue(), 0.75f, 1e-6f);

    rig.deliver(dragEvent(rig.range(), at, at + juce::Point<float>(9.4f, 0.0f), 0, 1016),
                [](juce::Component& c, const juce::MouseEvent& e) { c.mouseDrag(e); });
    EXPECT_NEAR(rig.host(0).parameter.getValue(), 0.35f, 0.011f);
    EXPECT_NEAR(rig.host(1).parameter.getValue(), 0.85f, 0.011f);
    EXPECT_EQ(rig.host(0).parameter.getGestureCount(QRBAudioParameter::sourceMouse), 1);

    rig.deliver(mouseEvent(rig.range(), at, 0, 1032, 1, at),
                [](juce::Component& c, const juce::MouseEvent& e) { c.mouseUp(e); });
    EXPECT_EQ(rig.range().pressed.load(), 0);
    rig.expectBalanced();
    EXPECT_EQ(rig.host(0).begins, 1);
    EXPECT_EQ(rig.host(1).begins, 1);
}

// An arrow key steps both ends inside one key gesture each, closed by the release, and also when
// the focus leaves with the key still down (its release never reaches the range control).
TEST(RangeControl, ArrowKeysStepBothEndsAndTheirGesturesClose)
{
    RangeRig rig;
    const float a = rig.host(0).parameter.getValue();
    const float b = rig.host(1).parameter.getValue();
    tapKeyOn(rig.world, rig.range(), key(juce::KeyPress::rightKey));
    EXPECT_GT(rig.host(0).parameter.getValue(), a);
    EXPECT_GT(rig.host(1).parameter.getValue(), b);
    rig.expectBalanced("released");

    struct Case
    {
        const char* name;
        std::function<void(RangeRig&)> leave;
    };
    const Case cases[] = {
        {"focus lost", [](RangeRig& r) { r.range().focusLost(juce::Component::focusChangedByMouseClick); }},
        {"held keys cleared", [](RangeRig& r) { r.range().clearHeldKeys(); }},
        {"tab then focus lost",
         [](RangeRig& r) {
             r.world.keysDown.insert(juce::KeyPress::tabKey);
             r.range().keyPressed(key(juce::KeyPress::tabKey), &r.range());
             r.range().focusLost(juce::Component::focusChangedByTabKey);
         }},
    };
    for (const Case& c : cases)
    {
        rig.world.keysDown = {juce::KeyPress::leftKey, juce::KeyPress::upKey};
        rig.range().keyPressed(key(juce::KeyPress::leftKey), &rig.range());
        rig.range().keyPressed(key(juce::KeyPress::upKey), &rig.range());
        EXPECT_EQ(rig.host(0).parameter.getGestureCount(QRBAudioParameter::sourceKeys), 2) << c.name;
        c.leave(rig);
        rig.world.keysDown.clear();
        rig.range().keyStateChanged(false, &rig.range());
        rig.expectBalanced(c.name);
    }
    EXPECT_EQ(rig.world.focusMoves, std::vector<std::string>{"next"});
}

TEST(RangeControl, EscapeTabAndBacktickMoveTheFocus)
{
    RangeRig rig;
    tapKeyOn(rig.world, rig.range(), key(juce::KeyPress::tabKey, juce::ModifierKeys::shiftModifier));
    tapKeyOn(rig.world, rig.range(), key(juce::KeyPress::tabKey));
    tapKeyOn(rig.world, rig.range(), character('`'));
    tapKeyOn(rig.world, rig.range(), key(juce::KeyPress::escapeKey));
    EXPECT_EQ(rig.world.focusMoves, (std::vector<std::string>{"previous", "next", "previous", "editor"}));
    EXPECT_FALSE(rig.range().keyPressed(character('x'), &rig.range()));
}

// Disabling either end makes the whole range control ignore clicks until both are enabled again.
TEST(RangeControl, ClicksOnlyWhileBothEndsAreEnabled)
{
    RangeRig rig;
    bool self = false;
    bool children = false;
    rig.range().getInterceptsMouseClicks(self, children);
    EXPECT_TRUE(self && children);
    rig.range().getSecond().setEnabled(false);
    rig.range().getInterceptsMouseClicks(self, children);
    EXPECT_FALSE(self || children);
    rig.range().getSecond().setEnabled(true);
    rig.range().getInterceptsMouseClicks(self, children);
    EXPECT_TRUE(self && children);
}

// Dimming the first end fades the whole range control.
TEST(RangeControl, FirstEndsDimLevelFadesTheControl)
{
    RangeRig rig;
    EXPECT_EQ(rig.range().getAlpha(), 1.0f);
    rig.range().getFirst().disabledBy[MasterOnOff] = 1;
    rig.range().getFirst().updateDimmedState();
    rig.settle();
    EXPECT_NEAR(rig.range().getAlpha(), 0.4f, 1.0f / 255.0f);
}

// While the range control holds the focus, Tab goes from its first end to its second.
TEST(RangeControl, FocusTraverserOverItsEnds)
{
    RangeRig rig;
    auto traverser = rig.range().createKeyboardFocusTraverser();
    ASSERT_NE(traverser, nullptr);
    EXPECT_EQ(traverser->getDefaultComponent(&rig.range()), &rig.range().getFirst());
    EXPECT_EQ(traverser->getNextComponent(&rig.range().getFirst()), &rig.range().getSecond());
    EXPECT_EQ(traverser->getPreviousComponent(&rig.range().getSecond()), &rig.range().getFirst());
    rig.range().getSecond().setEnabled(false);
    EXPECT_EQ(traverser->getNextComponent(&rig.range().getFirst()), nullptr);
}

#include "ui/controls/QRBToggle.h"
#include "KindHarness.h"

#include <gtest/gtest.h>

#include <limits>
#include <stdexcept>

using namespace lrk::test;

namespace
{
constexpr int leftButton = juce::ModifierKeys::leftButtonModifier;

// No record of the product makes a toggle; these are made from real ones (their value laws stay).
struct Synthetic
{
    unsigned index;
    QRBParameterSpec record;
    std::vector<QRBSpecRect> positions; // editor coordinates
};

// A/B power switch on A: On/Off (bounds 6, 32, 52 x 52): off on the left, on on the right.
Synthetic powerSwitch()
{
    QRBParameterSpec record = LRK0047Params::parameterSpec(AOnOff);
    record.controlKind = 7;
    record.controlStyle = 7;
    return {AOnOff, record, {{6, 32, 26, 52}, {32, 32, 26, 52}}};
}

// Ping Pong's three values (bounds 0, 127, 64 x 24) in a row, or in a column (down is higher).
Synthetic threePositions(int32_t kind, bool column)
{
    QRBParameterSpec record = LRK0047Params::parameterSpec(PingPong);
    record.controlKind = kind;
    record.controlStyle = 0;
    if (column)
        return {PingPong, record, {{0, 127, 64, 8}, {0, 135, 64, 8}, {0, 143, 64, 8}}};
    return {PingPong, record, {{0, 127, 21, 24}, {21, 127, 21, 24}, {42, 127, 22, 24}}};
}

struct ToggleRig : KindRig<QRBToggle>
{
    explicit ToggleRig(const Synthetic& s)
        : KindRig({s.index}, [&s](TestProcessor& p) {
              return std::make_unique<QRBToggle>(&p.parameter(s.index), s.index, s.positions, s.record);
          })
    {
        const auto& record = toggle().getRecord();
        toggle().setBounds(0, 0, static_cast<int>(record.bounds.width), static_cast<int>(record.bounds.height));
        host().show = [this](float v) { toggle().showValue(v); };
        settle();
    }

    QRBToggle& toggle() { return *control; }
    float plain() { return host().parameter.getPlainValue(); }
    void setPlain(float plain)
    {
        const float n = normalisedOf(toggle().getIndex(), plain);
        host().parameter.setValue(n);
        toggle().showValue(n);
        settle();
    }
    void settle()
    {
        for (int frame = 0; frame < 60; ++frame)
        {
            toggle().updateFrame(false);
            for (auto& layer : toggle().getPainter()->layers)
                layer.advanceFrame();
        }
        toggle().updateFrame(true);
    }
    void click(juce::Point<float> at)
    {
        world.advance(100);
        toggle().mouseDown(mouseEvent(toggle(), at, leftButton, world.wallMs));
        world.advance(60);
        toggle().mouseUp(mouseEvent(toggle(), at, 0, world.wallMs));
    }
    Raster picture()
    {
        const auto& record = toggle().getRecord();
        Raster raster(static_cast<int>(record.bounds.width), static_cast<int>(record.bounds.height));
        toggle().getPainter()->paint(raster.canvas());
        return raster;
    }
};
} // namespace

TEST(Toggle, IndexPastTheTableIsOutOfRange)
{
    TestProcessor processor;
    EXPECT_THROW(QRBToggle(&processor.parameter(0), 69, {}), std::out_of_range);
}

TEST(Toggle, PositionsAreInControlCoordinatesAndOptionsFixed)
{
    ToggleRig rig(powerSwitch());
    ASSERT_EQ(rig.toggle().getPositions().rects.size(), 2u);
    EXPECT_EQ(rig.toggle().getPositions().rects[1], juce::Rectangle<float>(26, 0, 26, 52));
    EXPECT_FALSE(rig.toggle().getPositions().drawsValueLabels);
    EXPECT_EQ(rig.toggle().getOptions().mode, 2);
    EXPECT_EQ(rig.toggle().getOptions().suppressKeyRepeat, 1);
    EXPECT_EQ(rig.toggle().getRingData()->dashLength, 3.0f);
    EXPECT_TRUE(ToggleRig(threePositions(7, false)).toggle().getPositions().drawsValueLabels);
}

// On two positions every still click ends on the other value: a click on the other position
// switches at the press, one on the selected position at the release, except for the press that
// gave the control the focus (and any within 50 ms after it).
TEST(Toggle, TwoPositionsSwitchOnEveryClick)
{
    ToggleRig rig(powerSwitch());
    rig.setPlain(1.0f);
    const juce::Point<float> off(10, 20), on(40, 20);

    rig.world.advance(100);
    rig.toggle().mouseDown(mouseEvent(rig.toggle(), off, leftButton, rig.world.wallMs));
    EXPECT_EQ(rig.plain(), 0.0f); // at the press
    rig.toggle().mouseUp(mouseEvent(rig.toggle(), off, 0, rig.world.wallMs + 60));
    EXPECT_EQ(rig.plain(), 0.0f);

    rig.world.advance(100);
    rig.toggle().mouseDown(mouseEvent(rig.toggle(), off, leftButton, rig.world.wallMs));
    EXPECT_EQ(rig.plain(), 0.0f);
    rig.toggle().mouseUp(mouseEvent(rig.toggle(), off, 0, rig.world.wallMs + 60));
    EXPECT_EQ(rig.plain(), 1.0f); // at the release

    // The focusing press.
    rig.world.advance(100);
    rig.toggle().focusGained(juce::Component::focusChangedByMouseClick);
    rig.toggle().mouseDown(mouseEvent(rig.toggle(), on, leftButton, rig.world.wallMs + 50));
    rig.toggle().mouseUp(mouseEvent(rig.toggle(), on, 0, rig.world.wallMs + 100));
    EXPECT_EQ(rig.plain(), 1.0f);
    rig.toggle().mouseDown(mouseEvent(rig.toggle(), on, leftButton, rig.world.wallMs + 51 + 100));
    rig.toggle().mouseUp(mouseEvent(rig.toggle(), on, 0, rig.world.wallMs + 200));
    EXPECT_EQ(rig.plain(), 0.0f);
    rig.expectBalanced();
    EXPECT_EQ(rig.host().begins, 4);
}

// On three positions a click on the selected one changes nothing, a click elsewhere selects, and a
// drag selects what it passes over.
TEST(Toggle, ThreePositionsSelectByPlace)
{
    ToggleRig rig(threePositions(7, false));
    rig.setPlain(1.0f);
    rig.click({30, 12});
    EXPECT_EQ(rig.plain(), 1.0f);
    rig.click({50, 12});
    EXPECT_EQ(rig.plain(), 2.0f);

    rig.toggle().mouseDown(mouseEvent(rig.toggle(), {50, 12}, leftButton, 5000));
    rig.toggle().mouseDrag(dragEvent(rig.toggle(), {50, 12}, {5, 12}, 0, 5016));
    EXPECT_EQ(rig.plain(), 0.0f);
    rig.toggle().mouseUp(mouseEvent(rig.toggle(), {5, 12}, 0, 5032, 1, juce::Point<float>(50, 12)));
    EXPECT_EQ(rig.plain(), 0.0f);
    rig.expectBalanced();
}

TEST(Toggle, AdvanceWrapsAtTheMaximum)
{
    ToggleRig rig(threePositions(8, false));
    rig.setPlain(2.0f);
    rig.toggle().advance();
    EXPECT_EQ(rig.plain(), 0.0f);
    rig.toggle().advance();
    EXPECT_EQ(rig.plain(), 1.0f);
}

// Return advances inside a key gesture that lasts until its release, or until the held keys are
// forgotten or the focus leaves.
TEST(Toggle, ReturnAdvancesInABalancedGesture)
{
    ToggleRig rig(powerSwitch());
    rig.setPlain(0.0f);
    tapKeyOn(rig.world, rig.toggle(), key(juce::KeyPress::returnKey));
    EXPECT_EQ(rig.plain(), 1.0f);
    rig.expectBalanced("released");

    const std::function<void(ToggleRig&)> leaves[] = {
        [](ToggleRig& r) { r.toggle().focusLost(juce::Component::focusChangedByTabKey); },
        [](ToggleRig& r) {
            r.world.keysDown.insert(juce::KeyPress::tabKey);
            r.toggle().keyPressed(key(juce::KeyPress::tabKey), &r.toggle());
        },
    };
    for (const auto& leave : leaves)
    {
        rig.world.keysDown = {juce::KeyPress::returnKey};
        rig.toggle().keyPressed(key(juce::KeyPress::returnKey), &rig.toggle());
        rig.toggle().keyPressed(key(juce::KeyPress::returnKey), &rig.toggle()); // auto-repeat is swallowed
        EXPECT_EQ(rig.host().parameter.getGestureCount(QRBAudioParameter::sourceKeys), 1);
        leave(rig);
        rig.world.keysDown.clear();
        rig.toggle().keyStateChanged(false, &rig.toggle());
        rig.expectBalanced();
    }
}

// Arrow keys on a kind-7 list move to the neighbour that lies in the key's direction on screen;
// a key towards neither falls back to plain steps.
TEST(Toggle, ArrowKeysFollowTheScreen)
{
    struct Case
    {
        bool column;
        int key;
        float from, to;
    };
    const Case cases[] = {
        {false, juce::KeyPress::rightKey, 1, 2}, {false, juce::KeyPress::leftKey, 1, 0},
        {false, juce::KeyPress::downKey, 1, 0}, // neither: a plain step down
        {true, juce::KeyPress::downKey, 1, 2},   {true, juce::KeyPress::upKey, 1, 0},
        {true, juce::KeyPress::upKey, 0, 0},    // at the top: nothing above
        {true, juce::KeyPress::rightKey, 1, 2}, // neither: a plain step up
    };
    for (const Case& c : cases)
    {
        ToggleRig rig(threePositions(7, c.column));
        rig.setPlain(c.from);
        tapKeyOn(rig.world, rig.toggle(), key(c.key));
        EXPECT_EQ(rig.plain(), c.to) << c.column << " " << c.key << " from " << c.from;
        rig.expectBalanced();
    }

    ToggleRig rig(powerSwitch()); // two values: any arrow switches
    tapKeyOn(rig.world, rig.toggle(), key(juce::KeyPress::upKey));
    tapKeyOn(rig.world, rig.toggle(), key(juce::KeyPress::upKey));
    EXPECT_EQ(rig.host().values.size(), 2u);
    rig.expectBalanced();
}

// A list shorter than the value range: the value past its end has no place; presses, the knob,
// arrow keys and the painter go on without reading past the list.
TEST(Toggle, ValuesWithoutAPositionAreSafe)
{
    Synthetic s = threePositions(7, false);
    s.positions.pop_back();
    ToggleRig rig(s);
    rig.setPlain(1.0f);
    const juce::Rectangle<float> knobAtOne = rig.toggle().knobRect;
    rig.setPlain(2.0f);
    EXPECT_EQ(rig.toggle().knobRect, knobAtOne);
    EXPECT_NO_THROW(rig.picture());
    tapKeyOn(rig.world, rig.toggle(), key(juce::KeyPress::leftKey));
    EXPECT_EQ(rig.plain(), 1.0f);
    rig.setPlain(2.0f);
    rig.click({5, 12});
    EXPECT_EQ(rig.plain(), 0.0f);
    rig.expectBalanced();

    Synthetic lone = powerSwitch();
    lone.positions.resize(1);
    ToggleRig one(lone);
    one.setPlain(1.0f);
    EXPECT_NO_THROW(one.picture());
}

// Only a value with an entry in the list has a position: not one past it, nor a negative or
// non-finite value.
TEST(Toggle, OnlyValuesInTheListHaveAPosition)
{
    Synthetic s = threePositions(7, false);
    s.positions.pop_back();
    ToggleRig rig(s);
    const auto& rects = rig.toggle().getPositions().rects;
    ASSERT_EQ(rects.size(), 2u);
    EXPECT_EQ(rig.toggle().positionOf(0.0f), &rects[0]);
    EXPECT_EQ(rig.toggle().positionOf(1.0f), &rects[1]);
    for (const float plain :
         {2.0f, 2.5f, -1.0f, -0.5f, std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()})
        EXPECT_EQ(rig.toggle().positionOf(plain), nullptr) << plain;
}

// A power switch with a single position has nothing to draw its ring and bar in: it draws the
// same on and off.
TEST(Toggle, APowerSwitchWithOnePositionDrawsNoSwitch)
{
    Synthetic lone = powerSwitch();
    lone.positions.resize(1);
    ToggleRig rig(lone);
    rig.setPlain(0.0f);
    const Raster off = rig.picture();
    rig.setPlain(1.0f);
    const Raster on = rig.picture();
    int differing = 0;
    for (int y = 0; y < on.height(); ++y)
        for (int x = 0; x < on.width(); ++x)
            differing += on.pixel(x, y) != off.pixel(x, y) ? 1 : 0;
    EXPECT_EQ(differing, 0);
}

// Hovering a position beyond the value labels leaves the tooltip as it was.
TEST(Toggle, APositionWithoutALabelKeepsTheTooltip)
{
    Synthetic s = threePositions(8, false);
    s.record.valueLabels = {"Straight"};
    ToggleRig rig(s);
    const juce::String before = rig.toggle().getStoredTooltip();
    rig.toggle().mouseMove(mouseEvent(rig.toggle(), {50.0f, 12.0f}, 0, rig.world.wallMs));
    EXPECT_EQ(rig.toggle().getStoredTooltip(), before);
    rig.toggle().mouseMove(mouseEvent(rig.toggle(), {5.0f, 12.0f}, 0, rig.world.wallMs));
    EXPECT_EQ(rig.toggle().getStoredTooltip(), "Straight");
}

// The knob glides to the selected position (inset by 2 for the power switch) and is painted there:
// filled in the accent when on, in the palette's off colour when off.
TEST(Toggle, PowerSwitchKnobIsPaintedAtItsPosition)
{
    ToggleRig rig(powerSwitch());
    rig.setPlain(1.0f);
    EXPECT_EQ(rig.toggle().knobRect, juce::Rectangle<float>(28, 2, 22, 48));
    const uint32_t accent = QRBControl::themeColour(rig.toggle().getRecord(), 2);
    const Raster on = rig.picture();
    EXPECT_EQ(on.pixel(34, 26), accent); // beside the bar in the middle of the right position
    EXPECT_NE(on.pixel(13, 26), accent);

    rig.toggle().showValue(normalisedOf(AOnOff, 0.0f));
    rig.toggle().updateFrame(false);
    rig.toggle().getPainter()->layers[0].advanceFrame();
    rig.toggle().updateFrame(false);
    const float midway = rig.toggle().knobRect.getX();
    EXPECT_GT(midway, 2.0f);
    EXPECT_LT(midway, 28.0f);
    rig.settle();
    EXPECT_EQ(rig.toggle().knobRect, juce::Rectangle<float>(2, 2, 22, 48));
    const Raster off = rig.picture();
    EXPECT_NE(off.pixel(13, 26), accent);
    EXPECT_NE(off.pixel(13, 26), on.pixel(13, 26));
}

// Other styles outline the selected position.
TEST(Toggle, OutlineMarksTheSelectedPosition)
{
    ToggleRig rig(threePositions(8, false));
    rig.setPlain(2.0f);
    EXPECT_EQ(rig.toggle().getRingData()->width, 22.0f + 2.0f); // kind 8 rings the knob grown by 1
    const Raster at2 = rig.picture();
    rig.setPlain(0.0f);
    const Raster at0 = rig.picture();
    // The outline's right edge at value 0 and left edge at value 2 (a pixel outside the knob for
    // kind 8); the middle position is outlined in neither picture.
    EXPECT_NE(at0.pixel(21, 12), at2.pixel(21, 12));
    EXPECT_NE(at2.pixel(41, 12), at0.pixel(41, 12));
    EXPECT_EQ(at0.pixel(31, 12), at2.pixel(31, 12));
}

#include "ui/controls/QRBIndexedControl.h"
#include "ControlKindRig.h"
#include "core/parameters/QRBParameterText.h"
#include "tests/ui/render/JuceGuiEnvironment.h"
#include "tests/ui/render/MessagePump.h"
#include "tests/ui/render/RasterTestSupport.h"
#include "ui/render/QRBPopupMenu.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

using namespace lrk::test;

namespace
{
using Rig = ControlKindRig<QRBIndexedControl>;

constexpr int shift = juce::ModifierKeys::shiftModifier;
constexpr int ctrl = juce::ModifierKeys::ctrlModifier;
constexpr int alt = juce::ModifierKeys::altModifier;

struct MenuEntry
{
    int id;
    bool enabled;
    bool ticked;
    bool drawn;
};

// The items of a menu as the popup shows them; a drawn item's flags are those of its drawing's copy.
std::vector<MenuEntry> entriesOf(const juce::PopupMenu& menu)
{
    std::vector<MenuEntry> entries;
    for (juce::PopupMenu::MenuItemIterator it(menu); it.next();)
    {
        const auto& item = it.getItem();
        if (auto* drawn = dynamic_cast<QRBDrawableCustomComponent*>(item.customComponent.get()))
        {
            EXPECT_EQ(drawn->item.isEnabled, item.isEnabled);
            EXPECT_EQ(drawn->item.isTicked, item.isTicked);
        }
        entries.push_back({item.itemID, item.isEnabled, item.isTicked, item.customComponent != nullptr});
    }
    return entries;
}

// The open choice popup's window, or none.
juce::Component* openMenuWindow()
{
    auto& desktop = juce::Desktop::getInstance();
    for (int i = desktop.getNumComponents(); --i >= 0;)
        if (auto* c = desktop.getComponent(i); c->getName() == "menu" && c->isVisible())
            return c;
    return nullptr;
}

// Gives every popup's result a chance to arrive.
void settleMenus(Rig& rig)
{
    juce::PopupMenu::dismissAllActiveMenus();
    pumpMessagesUntil([&] { return rig.control.openPopups == 0; });
}
} // namespace

TEST(IndexedControl, IndexPastTheTableIsOutOfRange)
{
    TestProcessor processor;
    EXPECT_THROW(QRBIndexedControl(&processor.parameter(0), 69), std::out_of_range);
}

// Options, zones and the focus ring's outset from the record.
TEST(IndexedControl, TakesItsSetUpFromTheRecord)
{
    struct Case
    {
        unsigned index;
        int32_t mode;
        juce::Rectangle<float> left, right;
        float outset;
    };
    const Case cases[] = {
        // arrow selector 64 x 24, drag area 2, 2, 60, 20: zones of 22 px
        {PingPong, 2, {0, 0, 24, 24}, {40, 0, 24, 24}, 2.0f},
        // a momentary button takes no typed entry; 18 - 14 < 10 gives outset 2
        {KillAll, 0, {0, 0, 17, 18}, {106, 0, 17, 18}, 2.0f},
        {MasterOnOff, 2, {0, 0, 15, 52}, {37, 0, 15, 52}, 0.0f}, // style 5
        {TempoMode, 2, {0, 0, 16, 32}, {48, 0, 16, 32}, 2.0f},
    };
    for (const Case& c : cases)
    {
        Rig rig(c.index);
        const auto& o = rig.control.getOptions();
        EXPECT_EQ(o.mode, c.mode) << c.index;
        EXPECT_EQ(o.wrap, 1);
        EXPECT_EQ(o.gestureOnPress, 0);
        EXPECT_EQ(o.invertWheel, 1);
        EXPECT_EQ(o.suppressKeyRepeat, 1);
        EXPECT_EQ(rig.control.leftZone, c.left) << c.index;
        EXPECT_EQ(rig.control.rightZone, c.right) << c.index;
        const QRBSpecRect& d = rig.control.getRecord().dragArea;
        EXPECT_EQ(rig.control.buttonRect, juce::Rectangle<float>(d.x, d.y, d.width, d.height));
        EXPECT_EQ(rig.control.choiceAnchor.getBounds(),
                  juce::Rectangle<int>(static_cast<int>(d.x), static_cast<int>(d.y) - 6, static_cast<int>(d.width),
                                       static_cast<int>(d.height) + 12));
        EXPECT_EQ(rig.control.getRingData()->outset, c.outset) << c.index;
    }
    Rig hq(HQMode); // style 0, unit kind 0, 22 - 18 < 10
    EXPECT_EQ(hq.control.getRingData()->outset, 2.0f);
    Rig onOff(AOnOff); // style 4, 52 - 48 < 10
    EXPECT_EQ(onOff.control.getRingData()->outset, 2.0f);
}

// A momentary button is on while pressed and returns to its default at the release, unless Shift
// is held then; a latched button goes off with the next click.
TEST(IndexedControl, MomentaryButtonAndItsShiftLatch)
{
    for (const unsigned index : {KillAll, KillFeedback, InfiniteHold, SpringHold})
    {
        Rig rig(index);
        const juce::Point<float> middle{60, 9};
        rig.control.mouseDown(
            mouseEvent(rig.control, middle, juce::ModifierKeys::leftButtonModifier, rig.world.wallMs));
        EXPECT_EQ(rig.plain(), 1.0f) << index;
        EXPECT_TRUE(rig.parameter().isInGesture());
        rig.world.advance(40);
        rig.control.mouseUp(mouseEvent(rig.control, middle, 0, rig.world.wallMs));
        EXPECT_EQ(rig.plain(), 0.0f) << index;
        rig.expectBalancedGestures("plain release");
        EXPECT_EQ(rig.host.begins, 1) << "one host gesture for press and release";

        rig.click(middle, 0, 40, shift);
        EXPECT_EQ(rig.plain(), 1.0f) << "Shift at the release latches " << index;
        rig.expectBalancedGestures("latched");

        rig.click(middle, 0, 40, 0);
        EXPECT_EQ(rig.plain(), 0.0f) << index;
        rig.expectBalancedGestures("unlatched");
    }
}

TEST(IndexedControl, ALongMomentaryPressFlashesAgainAtTheRelease)
{
    for (const int64_t holdMs : {100, 400})
    {
        Rig rig(KillAll);
        rig.control.mouseDown(
            mouseEvent(rig.control, {60, 9}, juce::ModifierKeys::leftButtonModifier, rig.world.wallMs));
        auto& flash = rig.control.getPainter()->layers[2];
        flash.running.store(0);
        rig.world.advance(holdMs);
        rig.control.mouseUp(mouseEvent(rig.control, {60, 9}, 0, rig.world.wallMs));
        EXPECT_EQ(flash.running.load(), holdMs > 250 ? 1 : 0) << holdMs;
    }
}

// Clicks by control kind: switches toggle on either half; mode buttons of style 0 step up
// anywhere, those of style 1 inside the button; arrow selectors step in their zones.
TEST(IndexedControl, ClicksStepByKindAndZone)
{
    struct Case
    {
        unsigned index;
        juce::Point<float> at;
        std::vector<float> plains; // after each of successive clicks
    };
    const Case cases[] = {
        {AOnOff, {10, 26}, {0, 1, 0}},      // left half steps down, wrapping
        {AOnOff, {40, 26}, {0, 1, 0}},      // right half steps up, wrapping
        {TempoMode, {2, 2}, {1, 2, 0, 1}},  // style 0: anywhere steps up
        {GlideMode, {60, 16}, {1, 0}},      // style 1 inside the button
        {PingPong, {5, 12}, {2, 1, 0, 2}},  // left zone
        {PingPong, {60, 12}, {1, 2, 0}},    // right zone
        {AInputMode, {118, 12}, {1, 2, 0}}, // right zone of 22 px from 102
        {AInputMode, {20, 12}, {2, 1}},     // left zone up to 24
    };
    for (const Case& c : cases)
    {
        Rig rig(c.index);
        for (const float expected : c.plains)
        {
            rig.click(c.at);
            EXPECT_EQ(rig.plain(), expected) << c.index << " at " << c.at.x;
        }
        rig.expectBalancedGestures();
        EXPECT_EQ(rig.host.begins, static_cast<int>(c.plains.size())) << "one gesture per click";
    }
}

TEST(IndexedControl, AltClickResetsInsideOneGesture)
{
    Rig rig(TempoMode);
    rig.setPlain(2);
    rig.click({30, 16}, alt);
    EXPECT_EQ(rig.plain(), 0.0f);
    rig.expectBalancedGestures();
}

TEST(IndexedControl, HoverOverTheArrowZonesRestartsTheirFade)
{
    Rig rig(PingPong);
    auto& painter = *rig.control.getIndexedPainter();
    const std::pair<float, int32_t> moves[] = {{5, 1}, {8, 1}, {30, 0}, {60, 2}, {5, 1}};
    for (const auto& [x, zone] : moves)
    {
        const int32_t before = painter.hoverZone.load();
        painter.layers[4].running.store(0);
        rig.control.mouseMove(mouseEvent(rig.control, {x, 12}, 0, rig.world.wallMs));
        EXPECT_EQ(painter.hoverZone.load(), zone) << x;
        EXPECT_EQ(painter.layers[4].running.load(), zone != before ? 1 : 0) << x;
    }
    rig.control.mouseExit(mouseEvent(rig.control, {5, 12}, 0, rig.world.wallMs));
    EXPECT_EQ(painter.hoverZone.load(), 0);
}

TEST(IndexedControl, TheTooltipNamesTheValueOverTheButton)
{
    Rig rig(TempoMode); // labels per value, button 4, 3, 56, 26
    rig.control.tooltipsEnabled = true;
    rig.control.mouseEnter(mouseEvent(rig.control, {1, 1}, 0, 1000));
    rig.control.mouseMove(mouseEvent(rig.control, {30, 16}, 0, 1001));
    const auto& labels = rig.control.getRecord().valueLabels;
    EXPECT_EQ(rig.control.getStoredTooltip(), juce::String::fromUTF8(labels[0]));
    rig.setPlain(2);
    EXPECT_EQ(rig.control.getStoredTooltip(), juce::String::fromUTF8(labels[2]));
    rig.control.mouseMove(mouseEvent(rig.control, {1, 1}, 0, 1002));
    EXPECT_EQ(rig.control.getStoredTooltip(), "Tempo Mode");
}

// Up goes back and down goes on through the choices, left and right likewise; each press is one
// key gesture that its release closes.
TEST(IndexedControl, ArrowKeysStepWithUpAndDownInverted)
{
    struct Case
    {
        int key;
        float from, to;
    };
    const Case cases[] = {{juce::KeyPress::upKey, 1, 0},   {juce::KeyPress::downKey, 1, 2},
                          {juce::KeyPress::leftKey, 1, 0}, {juce::KeyPress::rightKey, 1, 2},
                          {juce::KeyPress::downKey, 2, 0}, // wraps
                          {juce::KeyPress::upKey, 0, 2}};
    for (const unsigned index : {PingPong, TempoMode})
        for (const Case& c : cases)
        {
            Rig rig(index);
            rig.setPlain(c.from);
            rig.pressKey(key(c.key));
            EXPECT_EQ(rig.plain(), c.to) << index << " key " << c.key << " from " << c.from;
            EXPECT_TRUE(rig.parameter().isInGesture());
            rig.releaseKey(c.key);
            rig.expectBalancedGestures();
        }
}

// Return toggles a two-valued switch for as long as it is held; a momentary button goes back at
// the release unless Shift is down then.
TEST(IndexedControl, ReturnTogglesASwitchInsideAKeyGesture)
{
    struct Case
    {
        unsigned index;
        bool shiftAtRelease;
        float whileHeld, afterRelease;
    };
    const Case cases[] = {{AOnOff, false, 0, 0},
                          {TempoMultiplierMode, false, 1, 1},
                          {KillAll, false, 1, 0},
                          {KillAll, true, 1, 1},
                          {InfiniteHold, false, 1, 0}};
    for (const Case& c : cases)
    {
        Rig rig(c.index);
        rig.pressKey(key(juce::KeyPress::returnKey));
        EXPECT_EQ(rig.plain(), c.whileHeld) << c.index;
        EXPECT_TRUE(rig.parameter().isInGesture()) << c.index;
        rig.world.advance(20);
        {
            ScopedModifiers mods(c.shiftAtRelease ? shift : 0);
            rig.releaseKey(juce::KeyPress::returnKey);
        }
        EXPECT_EQ(rig.plain(), c.afterRelease) << c.index;
        rig.expectBalancedGestures();
        EXPECT_EQ(rig.host.begins, 1);
    }
}

TEST(IndexedControl, KeysItDoesNotActOnPassToTheEditor)
{
    Rig rig(AOnOff);
    for (const auto& k :
         {character('z', ctrl), character('z'), character('y', ctrl | shift), key(juce::KeyPress::F5Key)})
        EXPECT_FALSE(rig.control.keyPressed(k, &rig.control)) << k.getTextDescription();
    EXPECT_EQ(rig.plain(), 1.0f);
    EXPECT_TRUE(rig.control.keyPressed(key(juce::KeyPress::rightKey), &rig.control));
    rig.releaseKey(juce::KeyPress::rightKey);
    rig.expectBalancedGestures();
}

// Tab (or anything else that forgets the held keys) while Return holds a momentary button: the
// release never comes, so the gesture ends and the button goes back at once.
TEST(IndexedControl, ForgottenKeysCloseTheirGestures)
{
    Rig kill(KillAll);
    kill.pressKey(key(juce::KeyPress::returnKey));
    kill.pressKey(key(juce::KeyPress::tabKey));
    EXPECT_EQ(kill.plain(), 0.0f);
    kill.expectBalancedGestures("tab");
    kill.releaseKey(juce::KeyPress::returnKey);
    kill.releaseKey(juce::KeyPress::tabKey);
    kill.expectBalancedGestures("after the releases");

    Rig onOff(AOnOff);
    onOff.pressKey(key(juce::KeyPress::returnKey));
    onOff.pressKey(key(juce::KeyPress::rightKey));
    onOff.control.focusLost(juce::Component::focusChangedDirectly);
    onOff.expectBalancedGestures("focus lost with two keys held");
}

// The popup lists every value but the disabled steps, disables the ones the parameter refuses and
// ticks the current one.
TEST(IndexedControl, ChoiceMenuItems)
{
    Rig rig(PingPong);
    rig.setPlain(1);
    std::vector<MenuEntry> entries = entriesOf(rig.control.makeChoiceMenu());
    ASSERT_EQ(entries.size(), 3u);
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_EQ(entries[static_cast<std::size_t>(i)].id, i + 1);
        EXPECT_TRUE(entries[static_cast<std::size_t>(i)].enabled);
        EXPECT_EQ(entries[static_cast<std::size_t>(i)].ticked, i == 1);
    }

    rig.parameter().setDisabledSteps({false, false, true});
    rig.parameter().addExcludedValue(0.0f);
    entries = entriesOf(rig.control.makeChoiceMenu());
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].id, 1);
    EXPECT_FALSE(entries[0].enabled);
    EXPECT_EQ(entries[1].id, 2);
    EXPECT_TRUE(entries[1].ticked);
}

// A plain-text record whose values have drawn labels gets drawn items in the menu's colour; others
// get the value texts.
TEST(IndexedControl, ChoiceMenuLabels)
{
    for (const unsigned index : {PingPong, TempoMode, AInputMode, HQMode})
    {
        Rig rig(index);
        const uint32_t itemColour = rig.control.getColour(0x3000005);
        const juce::PopupMenu menu = rig.control.makeChoiceMenu();
        for (juce::PopupMenu::MenuItemIterator it(menu); it.next();)
        {
            const auto& item = it.getItem();
            const auto* drawn = dynamic_cast<QRBDrawableCustomComponent*>(item.customComponent.get());
            const int value = item.itemID - 1;
            if (drawn == nullptr)
            {
                EXPECT_EQ(item.text,
                          parameterValueToText(index, static_cast<float>(value), true, QRBLanguage::None, false));
                continue;
            }
            EXPECT_TRUE(item.text.isEmpty());
            ASSERT_FALSE(drawn->normalDrawing.shapes.empty());
            for (const auto& shape : drawn->normalDrawing.shapes)
            {
                if (shape.fillColour != 0)
                {
                    EXPECT_EQ(shape.fillColour, itemColour) << index << " value " << value;
                }
                if (shape.hasStroke)
                {
                    EXPECT_EQ(shape.strokeColour, itemColour) << index << " value " << value;
                }
            }
        }
    }
}

// The popup under a real desktop: opened by a click between the arrow zones or by Return, its
// choice sets the value in one mouse gesture; a dismissal soon after the press resets the value.
TEST(IndexedControl, PopupChoiceAndDismissal)
{
    LRK_REQUIRE_DESKTOP();

    Rig rig(PingPong);
    std::vector<bool> signals;
    QRBSignals::Trackable receiver;
    rig.control.popupOpen.connect(receiver, [&](bool open) { signals.push_back(open); });

    rig.control.mouseDown(mouseEvent(rig.control, {32, 12}, juce::ModifierKeys::leftButtonModifier, rig.world.wallMs));
    rig.control.mouseUp(mouseEvent(rig.control, {32, 12}, 0, rig.world.wallMs));
    EXPECT_EQ(rig.control.openPopups, 1);
    EXPECT_TRUE(rig.control.choicePopupOpen);
    ASSERT_TRUE(pumpMessagesUntil([] { return openMenuWindow() != nullptr; }));
    EXPECT_FALSE(rig.control.keyPressed(key(juce::KeyPress::returnKey), &rig.control))
        << "keys go to the popup while it is open";

    // The current value (0) is highlighted: down moves to the next one, Return takes it.
    openMenuWindow()->keyPressed(key(juce::KeyPress::downKey));
    openMenuWindow()->keyPressed(key(juce::KeyPress::returnKey));
    ASSERT_TRUE(pumpMessagesUntil([&] { return rig.control.openPopups == 0; }));
    EXPECT_EQ(rig.plain(), 1.0f);
    EXPECT_FALSE(rig.control.choicePopupOpen);
    EXPECT_EQ(signals, (std::vector<bool>{true, false}));
    rig.expectBalancedGestures("choice");
    EXPECT_EQ(rig.host.begins, 1);

    struct Case
    {
        int64_t afterPressMs;
        int32_t keyEntryMode;
        float expected;
    };
    const Case cases[] = {{100, 0, 0.0f}, {499, 0, 0.0f}, {500, 0, 2.0f}, {100, 1, 2.0f}};
    for (const Case& c : cases)
    {
        rig.setPlain(2);
        rig.control.keyEntryMode = c.keyEntryMode;
        rig.control.mouseDown(
            mouseEvent(rig.control, {32, 12}, juce::ModifierKeys::leftButtonModifier, rig.world.wallMs));
        rig.control.mouseUp(mouseEvent(rig.control, {32, 12}, 0, rig.world.wallMs));
        rig.world.advance(c.afterPressMs);
        settleMenus(rig);
        EXPECT_EQ(rig.plain(), c.expected) << c.afterPressMs << " ms, key entry " << c.keyEntryMode;
        rig.expectBalancedGestures("dismissal");
    }
}

// Return opens the popup of a selector; a value change while it is open reopens it on the new
// value, and the replaced popup's dismissal resets nothing.
TEST(IndexedControl, ReturnOpensThePopupAndAValueChangeReopensIt)
{
    LRK_REQUIRE_DESKTOP();

    Rig rig(TempoMode);
    std::vector<bool> signals;
    QRBSignals::Trackable receiver;
    rig.control.popupOpen.connect(receiver, [&](bool open) { signals.push_back(open); });
    rig.control.mouseDownTime = rig.world.wallMs; // a press just now: a dismissal would reset

    EXPECT_TRUE(rig.control.keyPressed(key(juce::KeyPress::returnKey), &rig.control));
    EXPECT_EQ(rig.control.openPopups, 1);
    EXPECT_EQ(rig.plain(), 0.0f) << "Return on a three-valued selector does not step";
    ASSERT_TRUE(pumpMessagesUntil([] { return openMenuWindow() != nullptr; }));

    rig.setPlain(2); // the host moves the value
    EXPECT_EQ(rig.control.openPopups, 2);
    ASSERT_TRUE(pumpMessagesUntil([&] { return rig.control.openPopups == 1; }));
    EXPECT_EQ(rig.plain(), 2.0f) << "the replaced popup's dismissal resets nothing";
    EXPECT_TRUE(rig.control.choicePopupOpen);

    rig.world.advance(1000);
    settleMenus(rig);
    EXPECT_EQ(rig.plain(), 2.0f);
    EXPECT_EQ(signals, (std::vector<bool>{true, true, false}));
    rig.releaseKey(juce::KeyPress::returnKey);
    rig.expectBalancedGestures();
}

// Shift and Ctrl clicks on a quantize-grid cell also reach the parent (the editor's grid rule).
TEST(IndexedControl, ModifierClicksOnGridCellsReachTheParent)
{
    struct Parent : juce::Component
    {
        int presses = 0;
        void mouseDown(const juce::MouseEvent&) override { ++presses; }
    };
    struct Case
    {
        unsigned index;
        int modifiers;
        int presses;
    };
    const Case cases[] = {{AQuantize16th, shift, 1},
                          {AQuantize16th, ctrl, 1},
                          {AQuantize16th, 0, 0},
                          {BQuantizeQuarter, shift, 1},
                          {AOnOff, shift, 0}};
    for (const Case& c : cases)
    {
        Rig rig(c.index);
        Parent parent;
        parent.addChildComponent(rig.control);
        {
            ScopedModifiers mods(c.modifiers);
            rig.click({12, 15}, c.modifiers);
        }
        EXPECT_EQ(parent.presses, c.presses) << c.index << " mods " << c.modifiers;
        rig.expectBalancedGestures();
        parent.removeChildComponent(&rig.control);
    }
}

TEST(IndexedControl, TheWheelStepsInsideOneGesture)
{
    Rig rig(AInputMode);
    rig.control.scrollEnabled = true;
    rig.control.mouseWheelMove(mouseEvent(rig.control, {60, 12}, 0, rig.world.wallMs), wheel(-0.5f));
    EXPECT_EQ(rig.plain(), 1.0f) << "the wheel runs the other way on indexed controls";
    rig.expectBalancedGestures();
    EXPECT_EQ(rig.host.values.back(), normalisedOf(AInputMode, 1.0f));
}

namespace
{
// Paints until every layer has run out, then returns the last picture.
Raster settledPicture(QRBIndexedControl& control)
{
    const auto& bounds = control.getRecord().bounds;
    const int w = static_cast<int>(bounds.width);
    const int h = static_cast<int>(bounds.height);
    for (int i = 0; i < 60; ++i)
    {
        Raster scratch(w, h);
        control.getPainter()->paint(scratch.canvas());
    }
    Raster picture(w, h);
    control.getPainter()->paint(picture.canvas());
    return picture;
}

int differingPixels(const Raster& a, const Raster& b, int left, int top, int right, int bottom)
{
    int count = 0;
    for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x)
            count += a.pixel(x, y) != b.pixel(x, y) ? 1 : 0;
    return count;
}
} // namespace

// An on/off switch of style 4 fills its round button only while on; an arrow glyph brightens while
// the pointer is over its zone.
TEST(IndexedControl, PainterFillsTheSwitchAndLightsTheHoveredArrow)
{
    Rig onOff(AOnOff); // on by default; button 2, 2, 48, 48, radius 24
    const Raster on = settledPicture(onOff.control);
    onOff.setPlain(0);
    const Raster off = settledPicture(onOff.control);
    EXPECT_EQ(on.alpha(26, 8), 255);
    EXPECT_LT(off.alpha(26, 8), on.alpha(26, 8));
    EXPECT_EQ(on.pixel(1, 1), off.pixel(1, 1)) << "outside the round button";

    Rig pingPong(PingPong); // left glyph box 6, 2, 4 x 20
    const Raster rest = settledPicture(pingPong.control);
    pingPong.control.mouseMove(mouseEvent(pingPong.control, {5, 12}, 0, 1000));
    const Raster hovered = settledPicture(pingPong.control);
    EXPECT_GT(differingPixels(rest, hovered, 0, 2, 16, 22), 10);
    EXPECT_EQ(differingPixels(rest, hovered, 16, 0, 64, 24), 0) << "the rest stays";
}

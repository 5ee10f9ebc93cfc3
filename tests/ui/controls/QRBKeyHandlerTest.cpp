/*
 * Drives a control's key handling by hand: a fake world's keysDown set plays the keyboard,
 * keyPressed delivers presses and keyStateChanged reports that something changed. A test fills the
 * set before pressing and empties it before the report, because a release shows only as a held key
 * missing from the set. The main concern is that a gesture opened by a press gets closed, whether
 * by release, Tab, focus loss or destruction of the control.
 */
#include "ControlHarness.h"

#include <gtest/gtest.h>

using namespace lrk::test;

namespace
{
const int left = juce::KeyPress::leftKey;
const int up = juce::KeyPress::upKey;
} // namespace

TEST(KeyHandler, ArrowGestureLastsFromPressToReleaseAcrossRepeats)
{
    ControlRig rig(Mix);
    rig.world.keysDown.insert(up);
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(rig.control.keyPressed(key(up), &rig.control));
    EXPECT_EQ(rig.plain(), 53.0f); // every repeat steps
    EXPECT_EQ(rig.parameter().getGestureCount(QRBAudioParameter::sourceKeys), 1);
    EXPECT_EQ(rig.gestureBegins, 1);

    // The key is still in keysDown, so this report releases nothing and the gesture stays open.
    EXPECT_FALSE(rig.control.keyStateChanged(true, &rig.control));
    rig.world.keysDown.erase(up);
    EXPECT_TRUE(rig.control.keyStateChanged(false, &rig.control));
    rig.expectBalancedGestures();
}

TEST(KeyHandler, SuppressedRepeatsAreSwallowed)
{
    QRBControlOptions options;
    options.suppressKeyRepeat = 1;
    ControlRig rig(Mix, options);
    rig.world.keysDown.insert(up);
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(rig.control.keyPressed(key(up), &rig.control));
    // Mix starts at 50 and only the first press steps it; the two repeats still return true, so
    // they count as handled.
    EXPECT_EQ(rig.plain(), 51.0f);
    rig.world.keysDown.clear();
    rig.control.keyStateChanged(false, &rig.control);
    rig.expectBalancedGestures();
}

TEST(KeyHandler, TwoKeysReleasedAtOnceDeliverBothReleases)
{
    ControlRig rig(Mix);
    rig.world.keysDown = {up, left};
    rig.control.keyPressed(key(up), &rig.control);
    rig.control.keyPressed(key(left), &rig.control);
    EXPECT_EQ(rig.control.getHeldKeys().size(), 2u);
    EXPECT_EQ(rig.parameter().getGestureCount(QRBAudioParameter::sourceKeys), 2);
    // Both keys vanish before a single report, which names no key, so one call has to close two
    // gestures.
    rig.world.keysDown.clear();
    EXPECT_TRUE(rig.control.keyStateChanged(false, &rig.control));
    EXPECT_TRUE(rig.control.getHeldKeys().empty());
    rig.expectBalancedGestures();
}

// The releases of keys forgotten by Tab or a focus change never come: their gestures end anyway.
TEST(KeyHandler, HeldKeysForgottenByTabOrFocusLossLeakNoGesture)
{
    for (bool byTab : {true, false})
    {
        ControlRig rig(Mix);
        rig.world.keysDown = {up, left};
        rig.control.keyPressed(key(up), &rig.control);
        rig.control.keyPressed(key(left), &rig.control);
        if (byTab)
            rig.control.keyPressed(key(juce::KeyPress::tabKey), &rig.control);
        else
            rig.control.focusLost(juce::Component::focusChangedByTabKey);
        // The keys go up only after the control has forgotten them; this late report must not
        // unbalance the gestures.
        rig.world.keysDown.clear();
        rig.control.keyStateChanged(false, &rig.control);
        rig.expectBalancedGestures(byTab ? "tab" : "focus loss");
    }
}

TEST(KeyHandler, KeysOfOtherComponentsAreNotMine)
{
    ControlRig rig(Mix);
    juce::Component other;
    EXPECT_FALSE(rig.control.keyPressed(key(up), &other));
    EXPECT_FALSE(rig.control.keyStateChanged(false, &other));
    EXPECT_EQ(rig.plain(), 50.0f);
}

TEST(KeyHandler, ControlGoneClosesItsGestures)
{
    TestProcessor processor;
    FakeWorld world;
    // Processor, world and seams are declared outside the block so they outlive the control, which
    // is destroyed with the key still down.
    QRBScopedControlSeams seams(world.seams());
    {
        TestControl control(processor.parameter(Mix), Mix, {});
        world.focused = &control;
        world.keysDown.insert(up);
        control.keyPressed(key(up), &control);
        EXPECT_TRUE(processor.parameter(Mix).isInGesture());
    }
    EXPECT_FALSE(processor.parameter(Mix).isInGesture());
}

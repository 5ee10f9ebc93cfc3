#pragma once

#include "ControlHarness.h"

#include <gtest/gtest.h>

#include <vector>

namespace lrk::test
{
// One control of a kind (constructed as the editor's factory does, from the parameter and its
// index) on a real parameter, with the host's view of that parameter and the editor's duty of
// passing every change back into the control.
template <typename Control>
class ControlKindRig : public juce::AudioProcessorParameter::Listener
{
public:
    explicit ControlKindRig(unsigned parameterIndex)
        : scopedSeams(world.seams()), index(parameterIndex),
          control(&processor.parameter(parameterIndex), parameterIndex)
    {
        processor.parameter(index).addListener(this);
        world.focused = &control;
    }
    ~ControlKindRig() override { processor.parameter(index).removeListener(this); }

    QRBAudioParameter& parameter() { return processor.parameter(index); }
    float plain() { return parameter().getPlainValue(); }
    void setPlain(float plain)
    {
        const float n = controlNormaliseParameter(index, controlSnapAndClampParameter(index, plain, 0));
        parameter().setValue(n);
        control.showValue(n);
    }

    void expectBalancedGestures(const char* where = "")
    {
        for (int source = 0; source < 3; ++source)
            EXPECT_EQ(parameter().getGestureCount(source), 0) << where << " source " << source;
        EXPECT_EQ(gestureBegins, gestureEnds) << where;
        EXPECT_FALSE(parameter().isInGesture()) << where;
    }

    void parameterValueChanged(int, float v) override
    {
        values.push_back(v);
        control.showValue(v);
    }
    void parameterGestureChanged(int, bool starting) override { ++(starting ? gestureBegins : gestureEnds); }

    // A click: press at the world's time, release after holdMs with releaseModifiers.
    void click(juce::Point<float> at, int modifiers = 0, int64_t holdMs = 50, int releaseModifiers = 0)
    {
        control.mouseDown(mouseEvent(control, at, modifiers | juce::ModifierKeys::leftButtonModifier, world.wallMs));
        world.advance(holdMs);
        control.mouseUp(mouseEvent(control, at, releaseModifiers, world.wallMs));
    }

    void pressKey(const juce::KeyPress& k)
    {
        world.keysDown.insert(k.getKeyCode());
        control.keyPressed(k, &control);
    }
    void releaseKey(int keyCode)
    {
        world.keysDown.erase(keyCode);
        control.keyStateChanged(false, &control);
    }

    FakeWorld world;
    QRBScopedControlSeams scopedSeams;
    TestProcessor processor;
    unsigned index;
    Control control;
    std::vector<float> values;
    int gestureBegins = 0;
    int gestureEnds = 0;
};

// Sets juce's current modifier state (what a handler reads outside its event) for a scope.
class ScopedModifiers
{
public:
    explicit ScopedModifiers(int flags) : previous(juce::ModifierKeys::currentModifiers)
    {
        juce::ModifierKeys::currentModifiers = juce::ModifierKeys(flags);
    }
    ~ScopedModifiers() { juce::ModifierKeys::currentModifiers = previous; }

    ScopedModifiers(const ScopedModifiers&) = delete;
    ScopedModifiers& operator=(const ScopedModifiers&) = delete;

private:
    juce::ModifierKeys previous;
};
} // namespace lrk::test

#pragma once

#include "KindHarness.h"

#include <gtest/gtest.h>

#include <vector>

namespace lrk::test
{
// One control of a kind constructed as the editor's factory does (from the parameter and its index),
// the host's view of its parameter, and the editor's duty of passing changes back into it (on tick,
// as the editor's tick does); with clicks and held keys as juce delivers them.
template <typename Control>
class ControlKindRig
{
public:
    explicit ControlKindRig(unsigned parameterIndex)
        : scopedSeams(world.seams()), index(parameterIndex),
          control(&processor.parameter(parameterIndex), parameterIndex), host(processor.parameter(parameterIndex))
    {
        host.show = [this](float v) { control.showValue(v); };
        world.focused = &control;
    }

    QRBAudioParameter& parameter() { return processor.parameter(index); }
    float plain() { return parameter().getPlainValue(); }
    // A value set from outside (the host), shown by the control as the editor would.
    void setPlain(float plain)
    {
        const float n = normalisedOf(index, plain);
        parameter().setValue(n);
        control.showValue(n);
    }
    void expectBalancedGestures(const char* where = "") { host.expectBalanced(where); }
    // The editor's tick: the control shows its parameter's value.
    void tick() { host.tick(); }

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
    HostView host;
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

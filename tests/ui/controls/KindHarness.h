#pragma once

#include "ControlHarness.h"
#include "tests/ui/render/RasterTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

namespace lrk::test
{
// The host's view of one parameter (every value and gesture edge) and the editor's duty of passing
// changes back into the control that shows it: as the editor's tick does, only on tick, never
// inside the change.
class HostView : public juce::AudioProcessorParameter::Listener
{
public:
    explicit HostView(QRBAudioParameter& p) : parameter(p) { parameter.addListener(this); }
    ~HostView() override { parameter.removeListener(this); }

    void parameterValueChanged(int, float v) override { values.push_back(v); }
    void tick()
    {
        if (show)
            show(parameter.getValue());
    }
    void parameterGestureChanged(int, bool starting) override { ++(starting ? begins : ends); }

    // Every gesture opened on the parameter is closed, per source and as the host saw it.
    void expectBalanced(const char* where = "") const
    {
        for (int source = 0; source < 3; ++source)
            EXPECT_EQ(parameter.getGestureCount(source), 0) << where << " source " << source;
        EXPECT_EQ(begins, ends) << where;
        EXPECT_FALSE(parameter.isInGesture()) << where;
    }

    QRBAudioParameter& parameter;
    std::function<void(float)> show;
    std::vector<float> values;
    int begins = 0;
    int ends = 0;
};

// A control kind on real parameters, with fake clocks, keys and focus.
template <typename Control>
class KindRig
{
public:
    template <typename Make>
    KindRig(std::vector<unsigned> indices, Make make) : scopedSeams(world.seams())
    {
        for (unsigned i : indices)
            hosts.push_back(std::make_unique<HostView>(processor.parameter(i)));
        control = make(processor);
        world.focused = control.get();
    }

    HostView& host(std::size_t n = 0) { return *hosts.at(n); }
    // The editor's tick: every control shows its parameter's value.
    void tick()
    {
        for (const auto& h : hosts)
            h->tick();
    }
    void expectBalanced(const char* where = "")
    {
        for (const auto& h : hosts)
            h->expectBalanced(where);
    }

    FakeWorld world;
    QRBScopedControlSeams scopedSeams;
    TestProcessor processor;
    std::vector<std::unique_ptr<HostView>> hosts;
    std::unique_ptr<Control> control;
};

// A drag event: the press was at down, the pointer is now at position.
inline juce::MouseEvent dragEvent(juce::Component& c, juce::Point<float> down, juce::Point<float> position,
                                  int modifiers, int64_t timeMs)
{
    return mouseEvent(c, position, modifiers | juce::ModifierKeys::leftButtonModifier, timeMs, 1, down);
}

// Presses and releases a key on a component with a key handler, as juce delivers it.
template <typename Control>
void tapKeyOn(FakeWorld& world, Control& control, const juce::KeyPress& k)
{
    world.keysDown.insert(k.getKeyCode());
    control.keyPressed(k, &control);
    world.keysDown.erase(k.getKeyCode());
    control.keyStateChanged(false, &control);
}

// The normalised value of a plain one, as the controls snap it.
inline float normalisedOf(unsigned index, float plain)
{
    return controlNormaliseParameter(index, controlSnapAndClampParameter(index, plain, 0));
}
} // namespace lrk::test

#pragma once

#include "core/parameters/QRBAudioParameter.h"
#include "product/engine/LRK0047ParameterIds.h"
#include "product/tables/LRK0047Params.h"
#include "ui/controls/QRBControl.h"
#include "ui/controls/QRBControlSeams.h"

#include <gtest/gtest.h>

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <chrono>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace lrk::test
{
using namespace LRK0047ParameterIds;

// A processor with the 69 real parameters at their table defaults, and nothing else.
class TestProcessor : public juce::AudioProcessor
{
public:
    TestProcessor()
    {
        for (unsigned i = 0; i < parameterCount; ++i)
        {
            const QRBParameterSpec& record = LRK0047Params::parameterSpec(i);
            auto* p = new QRBAudioParameter(juce::String(i), record.versionHint, juce::String::fromUTF8(record.name),
                                            record.defaultValue, record.defaultValue);
            parameters[i] = p;
            addParameter(p);
        }
    }

    QRBAudioParameter& parameter(unsigned i) { return *parameters.at(i); }

    const juce::String getName() const override { return "test"; }
    void prepareToPlay(double, int) override {}
    void releaseResources() override {}
    void processBlock(juce::AudioBuffer<float>&, juce::MidiBuffer&) override {}
    double getTailLengthSeconds() const override { return 0.0; }
    bool acceptsMidi() const override { return false; }
    bool producesMidi() const override { return false; }
    bool hasEditor() const override { return false; }
    juce::AudioProcessorEditor* createEditor() override { return nullptr; }
    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram(int) override {}
    const juce::String getProgramName(int) override { return {}; }
    void changeProgramName(int, const juce::String&) override {}
    void getStateInformation(juce::MemoryBlock&) override {}
    void setStateInformation(const void*, int) override {}

private:
    std::array<QRBAudioParameter*, parameterCount> parameters{};
};

// A control kind with nothing of its own: the base as the kinds build it.
class TestControl : public QRBControl
{
public:
    TestControl(QRBAudioParameter& p, unsigned index, QRBControlOptions options) : QRBControl(&p, index, options)
    {
        completeSetup();
    }
    using QRBControl::stagedPainterData;

    std::vector<juce::String> enteredTexts;
    void textEntered(const juce::String& text) override { enteredTexts.push_back(text); }
};

// What the outside world looks like to the controls: clocks, held keys and the keyboard focus,
// all set by the test.
struct FakeWorld
{
    int64_t wallMs = 1'700'000'000'000;
    std::chrono::steady_clock::time_point steady{};
    std::set<int> keysDown;
    juce::Component* focused = nullptr;
    bool showing = true;
    std::vector<std::string> focusMoves; // "next", "previous", "editor", "grab"

    void advance(int64_t ms)
    {
        wallMs += ms;
        steady += std::chrono::milliseconds(ms);
    }

    QRBControlSeams seams()
    {
        QRBControlSeams s;
        s.wallClockMs = [this] { return wallMs; };
        s.steadyNow = [this] { return steady; };
        s.isKeyDown = [this](int code) { return keysDown.count(code) != 0; };
        s.isShowing = [this](const juce::Component&) { return showing; };
        s.focusedComponent = [this] { return focused; };
        s.grabFocus = [this](juce::Component& c) {
            focused = &c;
            focusMoves.push_back("grab");
        };
        s.moveFocusToSibling = [this](juce::Component&, bool forwards) {
            focusMoves.push_back(forwards ? "next" : "previous");
        };
        s.returnFocusToEditor = [this](juce::Component&) {
            focused = nullptr;
            focusMoves.push_back("editor");
        };
        return s;
    }
};

// One control on a real parameter, the host's view of that parameter (every value change and
// gesture edge), and the editor's duty of passing changes back into the control: as the editor's
// tick does, only when the test calls tick, never inside the change.
class ControlRig : public juce::AudioProcessorParameter::Listener
{
public:
    explicit ControlRig(unsigned index, QRBControlOptions options = {})
        : scopedSeams(world.seams()), index(index), control(processor.parameter(index), index, options)
    {
        processor.parameter(index).addListener(this);
        world.focused = &control;
    }
    ~ControlRig() override { processor.parameter(index).removeListener(this); }

    QRBAudioParameter& parameter() { return processor.parameter(index); }
    float plain() { return parameter().getPlainValue(); }
    void setPlain(float plain)
    {
        const float n = controlNormaliseParameter(index, controlSnapAndClampParameter(index, plain, 0));
        parameter().setValue(n);
        control.showValue(n);
    }

    // Every gesture the control opened is closed: per source on the parameter, and as the host saw it.
    void expectBalancedGestures(const char* where = "")
    {
        for (int source = 0; source < 3; ++source)
            EXPECT_EQ(parameter().getGestureCount(source), 0) << where << " source " << source;
        EXPECT_EQ(gestureBegins, gestureEnds) << where;
        EXPECT_FALSE(parameter().isInGesture()) << where;
    }

    void parameterValueChanged(int, float v) override { values.push_back(v); }
    // The editor's tick: the control shows the parameter's value.
    void tick() { control.showValue(parameter().getValue()); }
    void parameterGestureChanged(int, bool starting) override { ++(starting ? gestureBegins : gestureEnds); }

    FakeWorld world;
    QRBScopedControlSeams scopedSeams;
    TestProcessor processor;
    unsigned index;
    TestControl control;
    std::vector<float> values;
    int gestureBegins = 0;
    int gestureEnds = 0;
};

// Events with chosen positions, modifiers and times; the handlers are called with them directly.
inline juce::MouseEvent mouseEvent(juce::Component& c, juce::Point<float> position, int modifiers, int64_t timeMs,
                                   int clicks = 1, std::optional<juce::Point<float>> downPosition = std::nullopt)
{
    const juce::Time time(timeMs);
    return juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), position, juce::ModifierKeys(modifiers),
                            0.0f, 0.0f, 0.0f, 0.0f, 0.0f, &c, &c, time, downPosition.value_or(position), time, clicks,
                            downPosition.has_value());
}

inline juce::MouseWheelDetails wheel(float deltaY, float deltaX = 0.0f, bool inertial = false)
{
    juce::MouseWheelDetails details{};
    details.deltaX = deltaX;
    details.deltaY = deltaY;
    details.isReversed = false;
    details.isSmooth = false;
    details.isInertial = inertial;
    return details;
}

inline juce::KeyPress key(int code, int modifiers = 0, juce::juce_wchar text = 0)
{
    return juce::KeyPress(code, juce::ModifierKeys(modifiers), text);
}

inline juce::KeyPress character(juce::juce_wchar c, int modifiers = 0) { return key(c, modifiers, c); }

// Presses and releases a key as juce delivers it: the press, then a key-state change once it is up.
inline void tapKey(ControlRig& rig, const juce::KeyPress& k)
{
    rig.world.keysDown.insert(k.getKeyCode());
    rig.control.keyPressed(k, &rig.control);
    rig.world.keysDown.erase(k.getKeyCode());
    rig.control.keyStateChanged(false, &rig.control);
}

inline void typeText(ControlRig& rig, const juce::String& text)
{
    for (auto c : text)
        tapKey(rig, character(c));
}
} // namespace lrk::test

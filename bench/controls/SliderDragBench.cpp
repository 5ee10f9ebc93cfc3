#include "core/parameters/QRBAudioParameter.h"
#include "product/engine/LRK0047ParameterIds.h"
#include "product/tables/LRK0047Params.h"
#include "tests/support/AllocationCounter.h"
#include "ui/controls/QRBControlSeams.h"
#include "ui/controls/QRBSlider.h"

#include <benchmark/benchmark.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace
{
using namespace LRK0047ParameterIds;

// The editor's side of a parameter change: the control shows the new value.
class EditorListener : public juce::AudioProcessorParameter::Listener
{
public:
    explicit EditorListener(QRBSlider& s) : slider(s) {}
    void parameterValueChanged(int, float v) override
    {
        ++changes;
        slider.showValue(v);
    }
    void parameterGestureChanged(int, bool) override {}

    std::size_t changes = 0;

private:
    QRBSlider& slider;
};

juce::MouseEvent event(juce::Component& c, juce::Point<float> at, juce::Point<float> down, int mods, int64_t ms,
                       bool dragged)
{
    const juce::Time time(ms);
    return juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), at, juce::ModifierKeys(mods), 0.0f, 0.0f,
                            0.0f, 0.0f, 0.0f, &c, &c, time, down, time, 1, dragged);
}

// One drag event on the A time slider with Shift held (the value bubble open), from the mouse to
// the host's value, then the frame that eases the thumb and rebuilds the bubble's text. The drag
// alternates between two positions, so every event changes the value and the text caches hold
// both texts.
void BM_SliderDragEvent(benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI gui;
    QRBControlSeams seams;
    seams.isShowing = [](const juce::Component&) { return true; };
    QRBScopedControlSeams scoped(seams);

    const QRBParameterSpec& record = LRK0047Params::parameterSpec(ATime);
    QRBAudioParameter parameter(juce::String(ATime), record.versionHint, juce::String::fromUTF8(record.name),
                                record.defaultValue, record.defaultValue);
    QRBSlider slider(&parameter, ATime, 0, static_cast<unsigned>(record.widthHint));
    slider.setBounds(0, 0, static_cast<int>(record.bounds.width), static_cast<int>(record.bounds.height));
    EditorListener listener(slider);
    parameter.addListener(&listener);

    const int shift = juce::ModifierKeys::shiftModifier | juce::ModifierKeys::leftButtonModifier;
    const juce::Point<float> down(120.0f, 34.0f);
    int64_t ms = 1'000;
    slider.mouseDown(event(slider, down, down, shift, ms, false));
    const juce::Point<float> positions[] = {{130.0f, 34.0f}, {190.0f, 34.0f}};
    auto step = [&](std::size_t i) {
        ms += 16;
        slider.mouseDrag(event(slider, positions[i & 1], down, shift, ms, true));
        slider.updateFrame(false);
    };
    for (std::size_t i = 0; i < 200; ++i)
        step(i);

    lrk::test::AllocationCounter counter;
    const std::size_t changesBefore = listener.changes;
    std::size_t i = 0;
    for (auto _ : state)
        step(i++);
    state.counters["allocations per event"] =
        benchmark::Counter(static_cast<double>(counter.allocations()), benchmark::Counter::kAvgIterations);
    state.counters["host changes per event"] =
        benchmark::Counter(static_cast<double>(listener.changes - changesBefore), benchmark::Counter::kAvgIterations);

    slider.mouseUp(event(slider, positions[1], down, 0, ms + 16, true));
    parameter.removeListener(&listener);
}
BENCHMARK(BM_SliderDragEvent);
} // namespace

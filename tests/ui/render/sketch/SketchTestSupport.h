#pragma once

#include "dsp/engine/LRKDSPParameterState.h"
#include "dsp/meters/MeterData.h"
#include "product/tables/LRK0047DSPParams.h"
#include "product/tables/LRK0047Layout.h"
#include "ui/render/sketch/LRK0047QRBSketch.h"
#include "ui/render/sketch/LRKSketch.h"
#include "ui/render/sketch/QRBSketchSnapshot.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace lrk::test
{
inline QRBAudioSettings audioSettings(int32_t blockSize, double sampleRate)
{
    QRBAudioSettings s;
    s.engineBlockSize = s.baseBlockSize = blockSize;
    s.engineSampleRate = s.baseSampleRate = sampleRate;
    s.inputChannels = s.outputChannels = 2;
    return s;
}

// One meter item of the given values, as the hub delivers it.
inline SharedMeterTypes::DataArray<float> meterItem(const std::vector<float>& values)
{
    SharedMeterTypes::DataArray<float> item(static_cast<uint32_t>(values.size() > 0 ? values.size() : 1));
    item.assign(values.data(), static_cast<uint32_t>(values.size()));
    return item;
}

// The product sketch without a hub, driven frame by frame from plain parameter values the way the
// host drives it: the snapshot takes normalised values, each frame runs the parameter model and
// the product's per-frame step. No GL is needed for any of it.
class SketchDriver
{
public:
    explicit SketchDriver(const QRBAudioSettings& settings = audioSettings(512, 48000.0))
        : sketch(std::make_unique<LRK0047QRBSketch>(QRBSketchAbstract::Layout{902, 340, 0}, settings, nullptr))
    {
        for (uint32_t i = 0; i < 69; ++i)
            plain[i] = LRK0047Params::defaultValue(i);
        for (uint32_t i = 0; i < 69; ++i)
            snapshot[i].store(QRBSketchValuePair::pack({normalisedOf(i), normalisedOf(i)}));
    }

    float normalisedOf(uint32_t i) const { return LRK0047Params::toNormalised(i, plain[i]); }

    // Sets a plain value (snapped and clamped as a parameter stores it); it reaches the sketch on
    // the next frame.
    void set(uint32_t index, float plainValue)
    {
        const float before = normalisedOf(index);
        plain[index] = LRK0047Params::constrain(index, plainValue);
        if (writeSnapshotPair(snapshot[index], {normalisedOf(index), before}))
            changed = true;
    }

    void frame()
    {
        sketch->updateParameters(changed, snapshot);
        changed = false;
        sketch->parametersChanged(QRBSketchAbstract::frameTime);
        sketch->advanceRedrawLayer();
    }

    // The engine's view of the same values.
    std::vector<LRKDSPParameterState> engineStates() const
    {
        std::vector<LRKDSPParameterState> states(69);
        for (uint32_t i = 0; i < 69; ++i)
            states[i].value = states[i].previous = plain[i];
        return states;
    }

    std::unique_ptr<LRK0047QRBSketch> sketch;
    QRBSketchSnapshot snapshot;
    std::array<float, 69> plain{};
    bool changed = false;
};
// An element over DelayTimingA's rectangle (64, 22, 262 x 66) that answers as told and asks for
// the parameters it is given on every event.
class ProbeElement : public LRKSketch
{
public:
    // Above every element of the product sketch, so it is hit first.
    ProbeElement() : LRKSketch(DelayTimingA, LRKSketchOptions{}) { layerKey = 100; }

    bool handleMouse(int32_t action, const LRKSketchMouseEvent& event, std::vector<QRBSketchValueEdit>& values) override
    {
        actions.push_back(action);
        positions.push_back(event.position);
        for (const QRBSketchValueEdit& e : edits)
            values.push_back(e);
        return action == sketchMouseDown ? answersDown : true;
    }

    bool answersDown = true;
    std::vector<QRBSketchValueEdit> edits;
    std::vector<int32_t> actions;
    std::vector<juce::Point<float>> positions;
};

inline LRKSketchMouseEvent eventAt(float x, float y, float downX, float downY)
{
    LRKSketchMouseEvent e;
    e.position = {x, y};
    e.integerPosition = e.position.roundToInt();
    e.mouseDownPosition = {downX, downY};
    return e;
}

// The product sketch taking drops of ".wav" files; records each drop as "processor files@x,y".
class DropTakingSketch : public LRK0047QRBSketch
{
public:
    using LRK0047QRBSketch::LRK0047QRBSketch;

    bool isInterestedInFileDrag(const juce::StringArray& files) override { return files[0].endsWith(".wav"); }
    void filesDropped(juce::AudioProcessor& processor, const juce::StringArray& files, int x, int y) override
    {
        drops.push_back(processor.getName().toStdString() + " " + files.joinIntoString("|").toStdString() + "@" +
                        std::to_string(x) + "," + std::to_string(y));
    }

    static std::unique_ptr<LRK0047QRBSketch> make(Layout layout, const QRBAudioSettings& settings,
                                                  const std::shared_ptr<MeterMessaging>& hub)
    {
        return std::make_unique<DropTakingSketch>(layout, settings, hub);
    }

    std::vector<std::string> drops;
};
} // namespace lrk::test

#pragma once

#include "product/tables/LRK0047Layout.h"
#include "records/LRKChecked.h"
#include "ui/render/sketch/LRKSketch.h"

#include <cstdint>
#include <map>

// The timing diagram over a delay-time slider (elements DelayTimingA and DelayTimingB): the line's
// ten note divisions as ticks bending toward their grid buttons, the set time on the slider's
// centre line, the quantised time as a ring at the marker height and, on line B, the time after
// A/B sync as a ring joined by a dashed line. It works from parameter values alone and quantises
// with the engine's own walk, so diagram and engine agree. GL render thread.
class LRK0047DelayTimingSketch : public LRKSketch
{
public:
    // id 1 (line A) or 3 (line B).
    explicit LRK0047DelayTimingSketch(int32_t id);

    // Stores a normalised value of one of the parameters the diagram reads; true when it is one of
    // them and it changed (or was stored for the first time).
    bool setParameter(int32_t index, float normalised);

    // Recomputes the times when changed; returns the quantised time (thousandths of a beat). Line B
    // mixes its time toward syncSource (line A's quantised time) by A/B sync.
    float updateTimes(bool changed, float syncSource);

    // Where the delay view's ring belongs: at the quantised (A) or synced (B) time, at the marker
    // height that rises with the quantization amount. Element units.
    SkPoint markerPosition() const;

    void draw(SkCanvas& canvas) override;

    // A time in thousandths of a beat on the diagram's x axis. Element units.
    float timeToX(float time) const;

    // A stored normalised value; throws "LRKChecked: value not valid" when it never was.
    float value(int32_t index) const { return values.at(index).get(); }

    const uint8_t sideB;
    const int32_t timeParameter;
    const int32_t quantizationParameter;
    const std::map<int32_t, LRK0047Params::NoteLength> grid;
    std::map<int32_t, LRKChecked<float>> values;
    float time = 0.0f;          // set time, thousandths of a beat (125..1000)
    float quantisedTime = 0.0f; // after the pull toward the grid
    float syncedTime = 0.0f;    // line B: after A/B sync

private:
    float markerHeight() const;
};

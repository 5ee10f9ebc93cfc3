#pragma once

#include "ui/render/sketch/LRKSketch.h"

// A frequency's place on a logarithmic 20 Hz .. 20 kHz axis, 0..1 (0 below the axis and for NaN,
// 1 above it).
float frequencyToLogPosition(float frequencyHz);

// The filter band (element FilterViz): a vertical bar from the filter's low to its high cut-off on
// a logarithmic axis, dimmed while the filter or the master is off. Drawn only while metering is
// enabled. GL render thread.
class LRK0047FilterSketch : public LRKSketch
{
public:
    LRK0047FilterSketch();

    // The band of FilterAmount (percent) and FilterFreq (Hz): the engine's two cut-offs without
    // their rounding.
    void setBand(float amountPercent, float frequencyHz);

    void draw(SkCanvas& canvas) override;
    bool needsDrawing(bool flag) const override;

    float lowPosition = 0.0f;
    float highPosition = 0.0f;
    uint8_t inactive = 0;
};

#pragma once

#include "dsp/meters/MeterData.h"
#include "ui/render/sketch/LRKSketch.h"

// The delay-time read-out (element DelayTimesReadout): the set times of line A and line B in ms,
// one row each, from the engine's meter item of element 0. Drawn only while metering is enabled.
// GL render thread.
class LRK0047DelayNumericMeter : public LRKSketch
{
public:
    LRK0047DelayNumericMeter();

    // Meter listener: the item's first two values, A and B in ms.
    void onMeterData(const MeterData& item);

    void update(float frameTimeSeconds) override;
    void reset() override;
    void draw(SkCanvas& canvas) override;
    bool needsDrawing(bool flag) const override;

    float current[2] = {0.0f, 0.0f};
    float previous[2] = {0.0f, 0.0f};
    uint8_t changed = 1;
};

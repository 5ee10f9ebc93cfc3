#pragma once

#include "dsp/meters/MeterData.h"
#include "ui/render/sketch/LRKSketch.h"

#include <cstdint>

// The largest magnitude in a block of samples; 0 for an empty block, NaN when the block holds a NaN.
// Any thread, no allocation.
float blockPeak(const float* samples, uint32_t count);

// A vertical level bar for an element bound to a gain parameter: the bar follows the peak of the
// meter blocks in that parameter's unit (decibels) with attack and release ballistics and turns
// toward the peak colour while the level is at or above 0 dB. GL render thread.
class LRKLevelMeter : public LRKSketch
{
public:
    struct ColourSet
    {
        SkColor4f low, high, peak;
    };

    // Throws when the element record has no bound parameter ("LRKChecked: value not valid").
    LRKLevelMeter(int32_t id, LRKSketchOptions options);

    // Meter listener: the block's peak in decibels becomes the target level. A block of no samples
    // keeps the previous target. Returns the block's sample count.
    uint32_t onMeterData(const MeterData& item);

    void update(float frameTimeSeconds) override;
    void draw(SkCanvas& canvas) override;
    void reset() override;
    bool drawsNothing() const override { return !(displayValue > 0.0f); }

    // The bar colour at the current fill and peak amount, in the current theme.
    SkColor4f levelColour() const;

    const int32_t parameterIndex;
    float minLevel, maxLevel;
    float barThickness = 8.0f;
    float targetLevel, currentLevel;
    float peakAmount = 0.0f;   // 0..1 toward the peak colour
    float displayValue = 0.0f; // 0..1 bar fill
    ColourSet lightColours;
    ColourSet darkColours;
    float attackMs = 10.0f, releaseMs = 250.0f;
};

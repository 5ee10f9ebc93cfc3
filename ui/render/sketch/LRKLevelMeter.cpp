/*
 * Turns blocks of samples into a moving level bar. A meter item sets the target level, update
 * moves the current level toward it and derives the bar's fill and peak tint, and draw paints from
 * those derived values. Levels are held in the bound parameter's own unit and range, so the bar
 * lines up with that parameter's control area.
 */
#include "ui/render/sketch/LRKLevelMeter.h"

#include "platform/skia/core/SkCanvas.h"
#include "product/tables/LRK0047DSPParams.h"
#include "product/tables/LRK0047Params.h"
#include "ui/render/sketch/LRKSketchColour.h"

#include <algorithm>
#include <bit>
#include <cmath>

float blockPeak(const float* samples, uint32_t count)
{
    // Without the sign bit, the bit patterns of non-negative floats are ordered like their values
    // (NaNs above infinity), so an integer maximum finds the peak. Sixteen independent maxima let
    // the compiler keep them in vector registers, which a float maximum could not do without
    // reassociating.
    constexpr uint32_t lanes = 16;
    const auto magnitude = [samples](uint32_t i) { return std::bit_cast<int32_t>(samples[i]) & 0x7fffffff; };
    int32_t lane[lanes] = {};
    uint32_t i = 0;
    for (; i + lanes <= count; i += lanes)
        for (uint32_t k = 0; k < lanes; ++k)
        {
            const int32_t m = magnitude(i + k);
            lane[k] = m > lane[k] ? m : lane[k];
        }
    int32_t peak = 0;
    for (const int32_t m : lane)
        peak = m > peak ? m : peak;
    // Takes the up to 15 samples left over: of 35, the loop above covers 32 and this one 3.
    for (; i < count; ++i)
    {
        const int32_t m = magnitude(i);
        peak = m > peak ? m : peak;
    }
    return std::bit_cast<float>(peak);
}

// Members initialise in declaration order, so parameterIndex must stay declared before the limits,
// and minLevel before the two levels that start from it.
LRKLevelMeter::LRKLevelMeter(int32_t elementId, LRKSketchOptions options)
    : LRKSketch(elementId, options), parameterIndex(record->parameter.get()),
      minLevel(LRK0047Params::minValue(static_cast<unsigned>(parameterIndex))),
      maxLevel(LRK0047Params::maxValue(static_cast<unsigned>(parameterIndex))), targetLevel(minLevel),
      currentLevel(minLevel)
{
    lightColours.low = lightColours.high = {0.0f, 0.0f, 0.0f, 0.5f};
    lightColours.peak = {1.0f, 0.0f, 0.0f, 0.5f};
    darkColours.low = darkColours.high = {1.0f, 1.0f, 1.0f, 0.5f};
    darkColours.peak = lightenColour({1.0f, 0.0f, 0.0f, 0.6f}, 0.25f);
}

uint32_t LRKLevelMeter::onMeterData(const MeterData& item)
{
    // An item of another type casts to null and leaves the target as it was.
    const auto* block = dynamic_cast<const SharedMeterTypes::DataArray<float>*>(&item);
    if (block == nullptr || block->getCount() == 0)
        return 0;

    const float peak = blockPeak(block->getValues(), block->getCount());
    const float decibels = 8.685889f * std::log(peak); // 20 log10; a silent block gives -inf
    // A peak of 0.5 gives 8.685889 * -0.693 = -6.02 dB. The clamp turns -inf into minLevel, but a
    // NaN would pass through both min and max, so it is tested separately.
    targetLevel = std::isnan(decibels) ? minLevel : std::min(std::max(decibels, minLevel), maxLevel);
    return block->getCount();
}

void LRKLevelMeter::update(float dt)
{
    const float a = targetLevel;
    const float c = currentLevel;
    const float timeMs = a > c ? attackMs : releaseMs;
    // Exponential approach, so the speed does not depend on the frame rate. At 1/60 s a rise
    // closes about 81 % of the gap (10 ms attack) and a fall about 6 % (250 ms release).
    currentLevel = a + (c - a) * std::exp(-1000.0f * dt / timeMs);

    // Tests the target, not the current level, so the tint starts before the bar has risen. It
    // builds with a 10 ms time constant and fades with one of 1 s.
    if (a >= 0.0f)
        peakAmount = 1.0f + (peakAmount - 1.0f) * std::exp(-100.0f * dt);
    else
        peakAmount *= std::exp(-dt);

    const float v = LRK0047Params::toNormalised(static_cast<unsigned>(parameterIndex), currentLevel);
    // std::clamp would return a NaN unchanged.
    displayValue = std::isnan(v) ? 0.0f : std::clamp(v, 0.0f, 1.0f);
    dirty = redrawOnMark;
}

void LRKLevelMeter::reset() { targetLevel = currentLevel = minLevel; }

SkColor4f LRKLevelMeter::levelColour() const
{
    const ColourSet& set = dark != 0 ? darkColours : lightColours;
    const SkColor4f base = blendColoursHsl(set.low, set.high, displayValue);
    return blendColoursHsl(base, set.peak, peakAmount);
}

void LRKLevelMeter::draw(SkCanvas& canvas)
{
    SkPaint paint(levelColour());
    paint.setAntiAlias(false);
    paint.setStyle(SkPaint::kFill_Style);

    const QRBParameterSpec& spec = LRK0047Params::parameterSpec(static_cast<unsigned>(parameterIndex));
    const QRBSpecRect& bounds = spec.bounds;
    const QRBSpecRect& drag = spec.dragArea;
    const QRBSpecRect& element = rectangle();

    const float left = (bounds.x - element.x) + drag.x;
    // The gap between the drag area's bottom edge and the element's. With an element 300 high and
    // a drag area 200 high starting at 40, it is 60; a half-full bar then runs from y 140 to 240.
    const float bottomMargin = element.height - drag.height - ((bounds.y - element.y) + drag.y);
    const float fill = std::min(drag.height * displayValue, drag.height);
    const float barLeft = left + (drag.width - barThickness) / 2.0f;
    if (fill > 0.0f)
        canvas.drawRect(SkRect::MakeLTRB(barLeft, element.height - fill - bottomMargin, barLeft + barThickness,
                                         element.height - bottomMargin),
                        paint);
}

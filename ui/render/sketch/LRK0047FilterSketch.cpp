#include "ui/render/sketch/LRK0047FilterSketch.h"

#include "platform/skia/core/SkCanvas.h"
#include "product/tables/LRK0047Layout.h"

#include <cmath>

float frequencyToLogPosition(float f)
{
    const float p = (std::log(f) - std::log(20.0f)) / (std::log(20000.0f) - std::log(20.0f));
    if (p > 0.0f && p < 1.0f)
        return p;
    return p >= 1.0f ? 1.0f : 0.0f;
}

LRK0047FilterSketch::LRK0047FilterSketch() : LRKSketch(FilterViz, LRKSketchOptions{}) { layerKey = -1000; }

void LRK0047FilterSketch::setBand(float amountPercent, float frequencyHz)
{
    // The engine's cut-off law in octaves (ln 20 = 2.9957323): g is the frequency's place; at 0 %
    // the band spans 2^4.32 .. 2^14.29 Hz (past both ends of the axis), at 100 % a quarter octave
    // either side of g.
    const float g = (std::log(frequencyHz) - 2.9957323f) * 0.14476483f * 9.465784f + 4.5719275f;
    const float h = 1.0f - amountPercent * 0.01f;
    lowPosition = frequencyToLogPosition(std::exp2(g - (g - 4.5719275f) * h - 0.25f));
    highPosition = frequencyToLogPosition(std::exp2((14.037712f - g) * h + g + 0.25f));
    dirty = 1;
}

bool LRK0047FilterSketch::needsDrawing(bool) const { return metering != 0; }

void LRK0047FilterSketch::draw(SkCanvas& canvas)
{
    const float w = rectangle().width;
    const float h = rectangle().height;
    SkPaint paint(themeColour(inactive != 0 ? 0.3f : 0.6f));
    paint.setAntiAlias(true);
    paint.setStyle(SkPaint::kStroke_Style);
    paint.setStrokeWidth(8.0f);
    paint.setStrokeCap(SkPaint::kRound_Cap);
    canvas.drawLine(w / 2.0f, h - h * highPosition, w / 2.0f, h - h * lowPosition, paint);
}

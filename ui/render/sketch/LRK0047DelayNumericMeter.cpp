/*
 * Shows two delay times as text rows, redrawing only when a value changed. onMeterData stores a
 * new pair and raises changed, update turns that into dirty for the layer, and draw formats
 * whatever current holds.
 */
#include "ui/render/sketch/LRK0047DelayNumericMeter.h"

#include "product/tables/LRK0047Layout.h"
#include "ui/render/fonts/QRBFonts.h"
#include "ui/render/sketch/LRK0047ReadoutText.h"
#include "ui/render/text/QRBTextRun.h"

LRK0047DelayNumericMeter::LRK0047DelayNumericMeter() : LRKSketch(DelayTimesReadout, LRKSketchOptions{})
{
    layerKey = 10;
}

void LRK0047DelayNumericMeter::onMeterData(const MeterData& item)
{
    // Items of another type or with fewer than two values are ignored and leave the shown pair as
    // it was.
    const auto* block = dynamic_cast<const SharedMeterTypes::DataArray<float>*>(&item);
    if (block == nullptr || block->getCount() < 2)
        return;
    const float* v = block->getValues();
    if (v[0] == current[0] && v[1] == current[1])
        return;
    previous[0] = current[0];
    previous[1] = current[1];
    current[0] = v[0];
    current[1] = v[1];
    changed = 1;
}

void LRK0047DelayNumericMeter::update(float)
{
    if (changed == 0)
        return;
    dirty = 1;
    previous[0] = current[0];
    previous[1] = current[1];
    changed = 0;
}

void LRK0047DelayNumericMeter::reset()
{
    current[0] = current[1] = previous[0] = previous[1] = 0.0f;
    // Raised so that the next update marks the layer dirty and the zeros replace the old text.
    changed = 1;
}

bool LRK0047DelayNumericMeter::needsDrawing(bool) const { return metering != 0; }

void LRK0047DelayNumericMeter::draw(SkCanvas& canvas)
{
    const QRBTextStyle style{QRBFontId::textNarrowest, 13.0f, themeColour(0.75f).toSkColor(), 1, 0xFF111111, 0.0f};
    const float w = rectangle().width;
    const float h = rectangle().height;
    for (int row = 0; row < 2; ++row)
    {
        // Each row is 13 high; the second ends 8 above the bottom edge, mirroring the top margin.
        const float top = row == 0 ? 8.0f : h - 21.0f;
        const std::string text = delayTimeReadoutText(current[row]);
        drawTextRun(&canvas, SkRect::MakeLTRB(4.0f, top, w - 4.0f, top + 13.0f), text.c_str(), style, 1);
    }
}

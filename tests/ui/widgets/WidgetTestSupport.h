#pragma once

#include "tests/ui/render/MouseEvents.h"
#include "tests/ui/render/RasterTestSupport.h"
#include "ui/render/QRBSkiaComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace lrk::test
{
inline juce::ModifierKeys mods(int flags) { return juce::ModifierKeys(flags); }

// A key with its modifiers and the character it types (0 for none).
inline juce::KeyPress key(int code, int modifierFlags = 0, juce::juce_wchar character = 0)
{
    return juce::KeyPress(code, juce::ModifierKeys(modifierFlags), character);
}

// Paints the component's painter as the render pass would: its record applied, into a raster of
// its size. focusState 1 paints it as holding the keyboard focus.
inline void paintInto(QRBSkiaComponent& component, Raster& raster, int32_t focusState = 0)
{
    QRBSkiaComponent::RenderRecord record = component.makeRenderRecord(component.getLocalBounds().toFloat());
    record.focusState = focusState;
    component.scaffold->applyRenderRecord(record);
    if (const auto painter = component.scaffold->getPainter())
        painter->paint(raster.canvas());
}

// True when some pixel is close to the opaque colour (0xRRGGBB) within tolerance per channel.
inline bool hasPixelNear(const Raster& raster, uint32_t rgb, int tolerance = 40)
{
    for (int y = 0; y < raster.height(); ++y)
        for (int x = 0; x < raster.width(); ++x)
        {
            const uint32_t p = raster.pixel(x, y);
            bool near = (p >> 24) > 200;
            for (int shift = 0; shift <= 16 && near; shift += 8)
                near = std::abs(static_cast<int>((p >> shift) & 0xFF) - static_cast<int>((rgb >> shift) & 0xFF)) <=
                       tolerance;
            if (near)
                return true;
        }
    return false;
}
} // namespace lrk::test

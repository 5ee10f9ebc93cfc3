/*
 * Paints a field's caption from values fixed at construction, so painting reads no component
 * state.
 */
#include "ui/widgets/QRBComponentWithLabel.h"

#include "platform/skia/core/SkRect.h"
#include "ui/render/fonts/QRBFonts.h"
#include "ui/render/text/QRBTextRun.h"

QRBLabelPainter::QRBLabelPainter(std::string labelText, bool isOptional, juce::Rectangle<int> area)
    : label(std::move(labelText)), optional(isOptional ? 1 : 0), labelArea(area)
{}

void QRBLabelPainter::paint(SkCanvas* canvas)
{
    const SkRect area =
        SkRect::MakeXYWH(static_cast<float>(labelArea.getX()), static_cast<float>(labelArea.getY()),
                         static_cast<float>(labelArea.getWidth()), static_cast<float>(labelArea.getHeight()));
    constexpr int32_t centred = 1;
    // Both texts get the same rectangle: "Optional" goes to its right edge (alignment 2), the
    // caption to its left. The caption comes second, so it lies on top where a long one reaches
    // across.
    if (optional != 0)
        drawTextRun(canvas, area, "Optional", {QRBFontId::textItalic, 10.0f, 0x88FFFFFF, 2, 0xFF111111, 0.0f}, centred);
    drawTextRun(canvas, area, label.c_str(), {QRBFontId::textRegular, 14.0f, 0xFFFFFFFF, 0, 0xFF111111, 0.0f}, centred);
}

#include "ui/render/sketch/LRK0047ReadoutText.h"

#include "platform/skia/core/SkCanvas.h"
#include "platform/skia/core/SkFont.h"
#include "platform/skia/core/SkFontMetrics.h"
#include "platform/skia/core/SkFontTypes.h"

#include <charconv>
#include <cmath>

std::string delayTimeReadoutText(float milliseconds)
{
    const float ms = std::isfinite(milliseconds) ? milliseconds : 0.0f;
    char digits[48];
    std::to_chars_result written;
    const char* unit;
    if (ms < 1000.0f)
    {
        written = std::to_chars(digits, digits + sizeof(digits), std::lround(ms));
        unit = "ms";
    }
    else
    {
        written = std::to_chars(digits, digits + sizeof(digits), ms * 0.001f, std::chars_format::fixed, 2);
        unit = "s";
    }
    return std::string(digits, written.ptr) + unit;
}

void drawReadoutText(SkCanvas& canvas, const SkRect& area, const std::string& text, SkColor colour)
{
    static const sk_sp<SkTypeface> typeface = SkTypeface::MakeDefault();
    const SkFont font(typeface, 13.0f);
    SkFontMetrics metrics{};
    font.getMetrics(&metrics);
    const SkScalar width = font.measureText(text.data(), text.size(), SkTextEncoding::kUTF8);
    const SkScalar x = area.centerX() - width / 2.0f;
    const SkScalar baseline = area.centerY() - (metrics.fAscent + metrics.fDescent) / 2.0f;

    SkPaint paint;
    paint.setAntiAlias(true);
    paint.setColor(colour);
    canvas.drawString(text.c_str(), x, baseline, font, paint);
}

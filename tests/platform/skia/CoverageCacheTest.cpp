#include <gtest/gtest.h>

#include <cairo.h>

#include <vector>

#include "SkiaTestSupport.h"
#include "platform/skia/core/SkCanvas.h"
#include "platform/skia/core/SkPath.h"

using lrk::skia::test::Raster;

namespace
{
// Curved fills and strokes come from cached coverage; each must match cairo's own fill or stroke
// of the same path byte for byte, first drawn (rasterised) and again (from the cache), over a
// background of varied pixels or on a surface just cleared.
struct Case
{
    const char* name;
    SkColor colour;
    SkPaint::Style style;
    float strokeWidth;
    bool clearedFirst;
};

const Case kCases[] = {
    {"opaque fill", 0xFF3070C0, SkPaint::kFill_Style, 0, false},
    {"translucent fill", 0x8020A060, SkPaint::kFill_Style, 0, false},
    {"translucent fill after a clear", 0x8020A060, SkPaint::kFill_Style, 0, true},
    {"opaque stroke", 0xFFE04010, SkPaint::kStroke_Style, 2.5f, false},
    {"translucent stroke", 0x60102030, SkPaint::kStroke_Style, 1.5f, false},
    {"translucent stroke after a clear", 0x60102030, SkPaint::kStroke_Style, 1.5f, true},
    {"opaque hairline", 0xFF000000, SkPaint::kStroke_Style, 0, false},
};

constexpr int kSize = 48;

SkPath shape()
{
    SkPath p;
    p.moveTo(6.25f, 30.5f);
    p.cubicTo(4.0f, 8.0f, 30.75f, 2.5f, 41.5f, 18.25f);
    p.lineTo(36.0f, 44.5f);
    p.cubicTo(24.0f, 40.0f, 14.5f, 46.0f, 6.25f, 30.5f);
    p.close();
    return p;
}

void paintBackground(std::vector<uint8_t>& pixels)
{
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x)
        {
            uint8_t* p = pixels.data() + (size_t(y) * kSize + size_t(x)) * 4;
            const auto a = uint8_t(96 + (x * 7 + y * 3) % 160);
            p[0] = uint8_t(a * ((x * 13) % 256) / 255);
            p[1] = uint8_t(a * ((y * 11) % 256) / 255);
            p[2] = uint8_t(a * ((x * y) % 256) / 255);
            p[3] = a;
        }
}

std::vector<uint8_t> drawnWithCairo(const Case& c)
{
    std::vector<uint8_t> pixels(size_t(kSize) * kSize * 4);
    paintBackground(pixels);
    cairo_surface_t* s =
        cairo_image_surface_create_for_data(pixels.data(), CAIRO_FORMAT_ARGB32, kSize, kSize, kSize * 4);
    cairo_t* cr = cairo_create(s);
    if (c.clearedFirst)
    {
        cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
        cairo_paint(cr);
        cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
    }
    cairo_rectangle(cr, 2, 3, 40, 38);
    cairo_clip(cr);
    const SkColor4f colour = SkColor4f::FromColor(c.colour);
    cairo_set_source_rgba(cr, colour.fR, colour.fG, colour.fB, colour.fA);
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_GRAY);
    cairo_move_to(cr, 6.25, 30.5);
    cairo_curve_to(cr, 4.0, 8.0, 30.75, 2.5, 41.5, 18.25);
    cairo_line_to(cr, 36.0, 44.5);
    cairo_curve_to(cr, 24.0, 40.0, 14.5, 46.0, 6.25, 30.5);
    cairo_close_path(cr);
    if (c.style == SkPaint::kFill_Style)
        cairo_fill(cr);
    else
    {
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_MITER);
        cairo_set_miter_limit(cr, 4.0);
        cairo_set_line_width(cr, c.strokeWidth == 0 ? 1.0 : c.strokeWidth);
        cairo_stroke(cr);
    }
    cairo_destroy(cr);
    cairo_surface_destroy(s);
    return pixels;
}

std::vector<uint8_t> drawnWithCanvas(const Case& c)
{
    Raster raster(kSize, kSize);
    paintBackground(raster.pixels);
    SkCanvas* canvas = raster.canvas();
    if (c.clearedFirst)
        canvas->drawColor(SK_ColorTRANSPARENT, SkBlendMode::kClear);
    canvas->clipRect(SkRect::MakeXYWH(2, 3, 40, 38));
    SkPaint paint;
    paint.setAntiAlias(true);
    paint.setColor(c.colour);
    paint.setStyle(c.style);
    paint.setStrokeWidth(c.strokeWidth);
    canvas->drawPath(shape(), paint);
    canvas->flush();
    return raster.pixels;
}

TEST(CoverageCache, CurvedSolidDrawsMatchCairosOwnByteForByte)
{
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.name);
        const std::vector<uint8_t> expected = drawnWithCairo(c);
        EXPECT_EQ(drawnWithCanvas(c), expected) << "first drawing";
        EXPECT_EQ(drawnWithCanvas(c), expected) << "from the cache";
    }
}
} // namespace

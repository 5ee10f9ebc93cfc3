/*
 * Checks SkCanvas drawing against cairo called directly, comparing whole pixel buffers for
 * equality. Both sides take their geometry from one segment table and start from the same painted
 * background, so the expected bytes are computed at run time rather than stored. One test draws a
 * table of cases three times each in a fixed order, since the cache state left by one draw is what
 * the next one exercises. The other draws from several threads at once, joins them, and only then
 * compares on the main thread.
 */
#include <gtest/gtest.h>

#include <cairo.h>

#include <thread>
#include <vector>

#include "SkiaTestSupport.h"
#include "platform/skia/core/SkCanvas.h"
#include "platform/skia/core/SkPath.h"

using lrk::skia::test::Raster;

namespace
{
// Fills and strokes that cairo scan-converts come from cached coverage; each must match cairo's own
// fill or stroke of the same path byte for byte, first drawn (by cairo), again (rasterised for the
// cache) and a third time (from the cache), over a background of varied pixels or on a surface just cleared. Shapes of horizontal
// and vertical edges only, which cairo draws as boxes, are left to cairo and must match too.
enum class Shape
{
    curved,
    slanted,
    rectilinear
};

struct Case
{
    const char* name;
    Shape shape;
    SkColor colour;
    SkPaint::Style style;
    // Zero means a hairline, which the cairo side draws as a stroke 1.0 wide. Fill cases also hold
    // zero, but there the cairo side doesn't read it.
    float strokeWidth;
    // Starts the drawing from transparent pixels instead of the painted background.
    bool clearedFirst;
};

const Case kCases[] = {
    {"opaque fill", Shape::curved, 0xFF3070C0, SkPaint::kFill_Style, 0, false},
    {"translucent fill", Shape::curved, 0x8020A060, SkPaint::kFill_Style, 0, false},
    {"translucent fill after a clear", Shape::curved, 0x8020A060, SkPaint::kFill_Style, 0, true},
    {"opaque stroke", Shape::curved, 0xFFE04010, SkPaint::kStroke_Style, 2.5f, false},
    {"translucent stroke", Shape::curved, 0x60102030, SkPaint::kStroke_Style, 1.5f, false},
    {"translucent stroke after a clear", Shape::curved, 0x60102030, SkPaint::kStroke_Style, 1.5f, true},
    {"opaque hairline", Shape::curved, 0xFF000000, SkPaint::kStroke_Style, 0, false},
    {"opaque polygon", Shape::slanted, 0xFF3070C0, SkPaint::kFill_Style, 0, false},
    {"translucent polygon stroke", Shape::slanted, 0x9040C0E0, SkPaint::kStroke_Style, 1.25f, false},
    {"opaque rectilinear fill", Shape::rectilinear, 0xFF3070C0, SkPaint::kFill_Style, 0, false},
    {"translucent rectilinear stroke", Shape::rectilinear, 0x9040C0E0, SkPaint::kStroke_Style, 1.25f, false},
};

// The path of a shape as cairo calls: (x, y) pairs, a curve taking three.
struct Segment
{
    bool curve;
    // A line uses only the first two values; aggregate initialisation sets the other four to zero.
    float points[6];
};

// The start point (6.25, 30.5) is not in the list. Each user of the list moves there first and
// closes the path at the end, so a change to the start must be made in all of them. Coordinates
// are multiples of a quarter, which both float and cairo's 24.8 fixed point hold exactly.
std::vector<Segment> segmentsOf(Shape shape)
{
    switch (shape)
    {
        case Shape::curved:
            return {{true, {4.0f, 8.0f, 30.75f, 2.5f, 41.5f, 18.25f}},
                    {false, {36.0f, 44.5f}},
                    {true, {24.0f, 40.0f, 14.5f, 46.0f, 6.25f, 30.5f}}};
        case Shape::slanted: return {{false, {40.5f, 12.25f}}, {false, {30.0f, 44.75f}}, {false, {12.5f, 40.0f}}};
        // With the start point and the closing edge this is the rectangle from (6.25, 30.5) to
        // (40.5, 44.25); its fractional edges still need partial coverage.
        case Shape::rectilinear: return {{false, {40.5f, 30.5f}}, {false, {40.5f, 44.25f}}, {false, {6.25f, 44.25f}}};
    }
    return {};
}

// Leaves room for the largest offset used below: the lowest control point, y = 46, moves by at
// most 1.5 to 47.5.
constexpr int kSize = 48;

SkPath pathOf(Shape shape)
{
    SkPath p;
    p.moveTo(6.25f, 30.5f);
    for (const Segment& s : segmentsOf(shape))
        if (s.curve)
            p.cubicTo(s.points[0], s.points[1], s.points[2], s.points[3], s.points[4], s.points[5]);
        else
            p.lineTo(s.points[0], s.points[1]);
    p.close();
    return p;
}

// Expects a buffer of at least kSize * kSize * 4 bytes with no padding between rows.
void paintBackground(std::vector<uint8_t>& pixels)
{
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x)
        {
            uint8_t* p = pixels.data() + (size_t(y) * kSize + size_t(x)) * 4;
            // Alpha runs from 96 to 255. Scaling each colour by a / 255 keeps it no greater than
            // alpha, as premultiplied ARGB32 requires. At x = 10, y = 20, alpha is 96 + 130 = 226
            // and the first byte is 226 * 130 / 255 = 115.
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
    // The surface draws straight into the vector's memory, so the vector must not be resized or
    // freed while the surface exists.
    cairo_surface_t* s =
        cairo_image_surface_create_for_data(pixels.data(), CAIRO_FORMAT_ARGB32, kSize, kSize, kSize * 4);
    cairo_t* cr = cairo_create(s);
    if (c.clearedFirst)
    {
        // Clearing comes before the clip so that it reaches the whole surface. The operator then
        // goes back to OVER, or the shape itself would erase instead of paint.
        cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
        cairo_paint(cr);
        cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
    }
    // The clip ends at y = 41 while each shape reaches below 44, so the cut through a shape is
    // compared too.
    cairo_rectangle(cr, 2, 3, 40, 38);
    cairo_clip(cr);
    const SkColor4f colour = SkColor4f::FromColor(c.colour);
    cairo_set_source_rgba(cr, colour.fR, colour.fG, colour.fB, colour.fA);
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_GRAY);
    cairo_move_to(cr, 6.25, 30.5);
    for (const Segment& s : segmentsOf(c.shape))
        if (s.curve)
            cairo_curve_to(cr, s.points[0], s.points[1], s.points[2], s.points[3], s.points[4], s.points[5]);
        else
            cairo_line_to(cr, s.points[0], s.points[1]);
    cairo_close_path(cr);
    if (c.style == SkPaint::kFill_Style)
        cairo_fill(cr);
    else
    {
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_MITER);
        // Cairo's own default is 10, which would keep longer spikes at sharp corners than Skia's
        // default of 4.
        cairo_set_miter_limit(cr, 4.0);
        cairo_set_line_width(cr, c.strokeWidth == 0 ? 1.0 : c.strokeWidth);
        cairo_stroke(cr);
    }
    cairo_destroy(cr);
    cairo_surface_destroy(s);
    return pixels;
}

// Mirrors the cairo version step by step: background, optional clear, clip, then path. The flush
// comes before the pixels are copied out, so that pending drawing is included.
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
    canvas->drawPath(pathOf(c.shape), paint);
    canvas->flush();
    return raster.pixels;
}

TEST(CoverageCache, SolidDrawsMatchCairosOwnByteForByte)
{
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.name);
        // One reference serves all three draws. Each draw builds a new Raster, so coverage can
        // carry over only through state kept outside it.
        const std::vector<uint8_t> expected = drawnWithCairo(c);
        EXPECT_EQ(drawnWithCanvas(c), expected) << "first drawing";
        EXPECT_EQ(drawnWithCanvas(c), expected) << "rasterised for the cache";
        EXPECT_EQ(drawnWithCanvas(c), expected) << "from the cache";
    }
}

// Canvases on several threads share the cache: shapes first seen on one thread at the same time
// as on others (each thread at its own offset, so the shapes are new to the cache) come out as
// cairo draws them.
TEST(CoverageCache, CanvasesOnSeveralThreadsDrawAsCairoDoes)
{
    constexpr int kThreads = 4;
    // Sized before the threads start, so each thread assigns its own element without a lock and
    // the outer vector never reallocates.
    std::vector<std::vector<uint8_t>> drawn(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&drawn, t] {
            for (int round = 0; round < 20; ++round)
            {
                Raster raster(kSize, kSize);
                paintBackground(raster.pixels);
                SkCanvas* canvas = raster.canvas();
                SkPaint paint;
                paint.setAntiAlias(true);
                paint.setColor(0xFF3070C0);
                // Cycles through x offsets 0, 0.25, 0.5 and 0.75, so each thread draws each of its
                // four placements five times.
                canvas->translate(0.25f * float(round % 4), 0.5f * float(t));
                canvas->drawPath(pathOf(Shape::curved), paint);
                canvas->flush();
                if (round == 19)
                    drawn[size_t(t)] = raster.pixels;
            }
        });
    // Joining makes the threads' writes visible here and must come before drawn is read or goes
    // out of scope.
    for (auto& thread : threads)
        thread.join();
    for (int t = 0; t < kThreads; ++t)
    {
        SCOPED_TRACE(t);
        Raster alone(kSize, kSize);
        paintBackground(alone.pixels);
        std::vector<uint8_t> reference = alone.pixels;
        cairo_surface_t* s =
            cairo_image_surface_create_for_data(reference.data(), CAIRO_FORMAT_ARGB32, kSize, kSize, kSize * 4);
        cairo_t* cr = cairo_create(s);
        const SkColor4f colour = SkColor4f::FromColor(0xFF3070C0);
        cairo_set_source_rgba(cr, colour.fR, colour.fG, colour.fB, colour.fA);
        cairo_set_antialias(cr, CAIRO_ANTIALIAS_GRAY);
        // Only round 19 is kept, and 19 % 4 = 3 gives the x offset 0.75. The offsets are added to
        // the points here rather than set as a transform; the sums are exact, so both sides
        // describe the same path.
        const float dx = 0.25f * 3.0f, dy = 0.5f * float(t);
        cairo_move_to(cr, 6.25f + dx, 30.5f + dy);
        for (const Segment& seg : segmentsOf(Shape::curved))
            if (seg.curve)
                cairo_curve_to(cr, seg.points[0] + dx, seg.points[1] + dy, seg.points[2] + dx, seg.points[3] + dy,
                               seg.points[4] + dx, seg.points[5] + dy);
            else
                cairo_line_to(cr, seg.points[0] + dx, seg.points[1] + dy);
        cairo_close_path(cr);
        cairo_fill(cr);
        cairo_destroy(cr);
        cairo_surface_destroy(s);
        EXPECT_EQ(drawn[size_t(t)], reference);
    }
}
} // namespace

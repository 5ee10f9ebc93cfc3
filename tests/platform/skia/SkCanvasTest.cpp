/*
 * Draws small scenes through SkCanvas and SkSurface and checks the resulting pixels against
 * geometry worked out by hand. Shapes and clips are judged by total coverage, which is compared
 * with an exact area, and colours by single bytes, whose order depends on the surface's colour
 * type. Layers and clips take effect between a save and its restore, so those tests read pixels
 * after the restore. Tables of captureless lambdas run the same checks over several shapes, clips
 * or colour sources.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "SkiaTestSupport.h"
#include "platform/skia/core/SkCanvas.h"
#include "platform/skia/core/SkPath.h"
#include "platform/skia/effects/SkGradientShader.h"
#include "platform/skia/effects/SkImageFilters.h"

using lrk::skia::test::antiAliased;
using lrk::skia::test::Raster;

namespace
{
constexpr double kPi = 3.14159265358979323846;

// One shape and the area it must cover in device pixels, after the matrix that draw itself sets:
// the circle of radius 12 drawn at scale 2 expects pi * 24 * 24.
struct AreaCase
{
    const char* name;
    double expectedArea;
    void (*draw)(SkCanvas*, const SkPaint&);
};

const AreaCase kAreaCases[] = {
    {"rect", 20.5 * 14.75,
     [](SkCanvas* c, const SkPaint& p) { c->drawRect(SkRect::MakeLTRB(10.25f, 10.5f, 30.75f, 25.25f), p); }},
    {"circle", kPi * 20.3 * 20.3, [](SkCanvas* c, const SkPaint& p) { c->drawCircle(50.4f, 50.6f, 20.3f, p); }},
    {"rotated rect", 40.0 * 20.0,
     [](SkCanvas* c, const SkPaint& p) {
         // The pivot (50, 50) is the rectangle's own centre, so it turns in place and keeps its
         // area of 800 inside the surface.
         c->rotate(30, 50, 50);
         c->drawRect(SkRect::MakeXYWH(30, 40, 40, 20), p);
     }},
    {"round rect", 40.0 * 30.0 - (4 - kPi) * 6 * 6,
     [](SkCanvas* c, const SkPaint& p) {
         // Each corner loses a 6 x 6 square less a quarter circle; the four together take about
         // 30.9 from 1200.
         c->drawRRect(SkRRect::MakeRectXY(SkRect::MakeXYWH(20.5f, 30.5f, 40, 30), 6, 6), p);
     }},
    {"scaled circle", kPi * 24 * 24,
     [](SkCanvas* c, const SkPaint& p) {
         c->scale(2, 2);
         c->drawCircle(25, 25, 12, p);
     }},
};
} // namespace

TEST(SkCanvas, AntiAliasedCoverageMatchesAnalyticArea)
{
    for (const auto& tc : kAreaCases)
    {
        Raster r(100, 100);
        tc.draw(r.canvas(), antiAliased());
        // The 0.3 percent allows for curve and edge rounding, and the half pixel keeps small
        // shapes from getting too tight a limit: the rectangle of 302.4 may be off by about 1.4.
        EXPECT_NEAR(r.coverage(), tc.expectedArea, tc.expectedArea * 0.003 + 0.5) << tc.name;
    }
}

TEST(SkCanvas, SourceAndClearReplacePixels)
{
    Raster r(10, 10);
    r.canvas()->drawColor(SK_ColorWHITE);
    SkPaint src;
    src.setColor(SkColorSetARGB(128, 255, 0, 0));
    // With kSrc the white below must vanish. Ordinary source-over would leave about 127 in the
    // blue byte, where the check expects 0.
    src.setBlendMode(SkBlendMode::kSrc);
    r.canvas()->drawRect(SkRect::MakeXYWH(0, 0, 5, 10), src);
    SkPaint clear;
    clear.setBlendMode(SkBlendMode::kClear);
    r.canvas()->drawRect(SkRect::MakeXYWH(5, 0, 5, 10), clear);
    // BGRA premultiplied: red 255 at alpha 128 is stored as 128.
    EXPECT_EQ(r.at(2, 2)[0], 0);
    EXPECT_NEAR(r.at(2, 2)[2], 128, 1);
    EXPECT_NEAR(r.at(2, 2)[3], 128, 1);
    for (int c = 0; c < 4; ++c)
        EXPECT_EQ(r.at(7, 7)[c], 0);
}

// A clearing paint under clips of whole pixels (two rectangles intersected), half a pixel off, and rotated
// makes the clip's inside transparent and leaves the rest.
TEST(SkCanvas, ClearingPaintsClearOnlyTheClip)
{
    struct Case
    {
        const char* name;
        void (*clip)(SkCanvas*);
        // One pixel inside the clip, which must become transparent, and one outside, which must
        // keep the background.
        int clearedX, clearedY, keptX, keptY;
    };
    const Case cases[] = {
        {"whole pixels",
         [](SkCanvas* c) {
             // The two clips leave 4 to 8 by 2 to 10. The kept pixel (3, 5) lies in the first
             // rectangle but not in the second, so it fails if the second clip is ignored.
             c->clipRect(SkRect::MakeLTRB(2, 2, 8, 12));
             c->clipRect(SkRect::MakeLTRB(4, 1, 16, 10));
         },
         5, 5, 3, 5},
        {"half pixels", [](SkCanvas* c) { c->clipRect(SkRect::MakeLTRB(2.5f, 2.5f, 8.5f, 8.5f)); }, 5, 5, 10, 10},
        {"rotated",
         [](SkCanvas* c) {
             // Turned about its centre, the square reaches at most 5.7 pixels from (8, 8), while
             // the centre of pixel (1, 1) is about 9.2 away.
             c->rotate(30, 8, 8);
             c->clipRect(SkRect::MakeLTRB(4, 4, 12, 12));
         },
         8, 8, 1, 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Both modes ignore what lies below, so a transparent colour gives the same result with
        // either.
        for (const SkBlendMode mode : {SkBlendMode::kClear, SkBlendMode::kSrc})
        {
            Raster r(16, 16);
            r.canvas()->drawColor(0xFF204080);
            r.canvas()->save();
            // The clip is set after save, so the restore below removes it again.
            c.clip(r.canvas());
            r.canvas()->drawColor(SK_ColorTRANSPARENT, mode);
            r.canvas()->restore();
            r.canvas()->flush();
            EXPECT_EQ(r.alpha(c.clearedX, c.clearedY), 0);
            EXPECT_EQ(r.alpha(c.keptX, c.keptY), 255);
            // The lowest byte of the background colour is blue, which comes first in BGRA; reading
            // it shows that colour as well as alpha survived.
            EXPECT_EQ(r.at(c.keptX, c.keptY)[0], 0x80);
        }
    }
}

TEST(SkCanvas, LayerAtHalfAlphaGives128)
{
    Raster r(20, 20);
    // The save call returns the depth before it, here 1, and restoreToCount takes that value to
    // pop the layer and blend it in.
    const int count = r.canvas()->saveLayerAlpha(nullptr, 128);
    EXPECT_EQ(count, 1);
    SkPaint white = antiAliased();
    r.canvas()->drawRect(SkRect::MakeWH(20, 20), white);
    r.canvas()->drawRect(SkRect::MakeWH(20, 20), white); // overlap inside the layer stays opaque
    r.canvas()->restoreToCount(count);
    EXPECT_EQ(r.canvas()->getSaveCount(), 1);
    // The layer's alpha is applied once, to the finished content. Two rectangles drawn straight to
    // the canvas at alpha 128 would add up to about 192.
    EXPECT_NEAR(r.alpha(10, 10), 128, 1);
}

TEST(SkCanvas, AntiAliasedClipsIntersectAndDifference)
{
    const SkRect hole = SkRect::MakeLTRB(20.5f, 20.25f, 60.75f, 40.5f);
    // The sides are 60.75 - 20.5 and 40.5 - 20.25. The fractional edges make the result depend on
    // partly covered pixels, which a clip without anti-aliasing would round away.
    const double holeArea = 40.25 * 20.25;
    {
        Raster r(80, 80);
        r.canvas()->clipRect(hole, SkClipOp::kIntersect, true);
        r.canvas()->drawPaint(antiAliased());
        EXPECT_NEAR(r.coverage(), holeArea, 0.5);
    }
    {
        Raster r(80, 80);
        r.canvas()->save();
        r.canvas()->clipRect(hole, SkClipOp::kDifference, true);
        r.canvas()->drawRect(SkRect::MakeWH(80, 80), antiAliased());
        r.canvas()->restore();
        // The difference clip leaves what the intersect clip removed, so the two coverages add up
        // to the 6400 pixels of the surface.
        EXPECT_NEAR(r.coverage(), 80.0 * 80.0 - holeArea, 0.5);
        EXPECT_EQ(r.alpha(40, 30), 0);
        EXPECT_EQ(r.alpha(5, 5), 255);
    }
    {
        // A difference clip cut out of a circle: the circle's area less the hole's.
        Raster r(100, 100);
        r.canvas()->clipRRect(SkRRect::MakeOval(SkRect::MakeXYWH(10, 10, 80, 80)), SkClipOp::kIntersect, true);
        // The 20 x 20 hole lies wholly inside the circle of radius 40 about (50, 50), so its full
        // 400 can be subtracted.
        r.canvas()->clipRect(SkRect::MakeLTRB(40.5f, 40.5f, 60.5f, 60.5f), SkClipOp::kDifference, true);
        r.canvas()->drawColor(SK_ColorBLACK);
        EXPECT_NEAR(r.coverage(), kPi * 40 * 40 - 400, kPi * 1600 * 0.003);
    }
}

TEST(SkCanvas, GradientEndsAreClamped)
{
    Raster r(100, 4);
    // The ramp runs from 20 to 80, so columns 2 and 97 lie outside it and must repeat the end
    // colours. Column 50 has its centre at 50.5, just past halfway, hence the tolerance of 3
    // around 127.
    const SkPoint pts[2] = {{20, 0}, {80, 0}};
    const SkColor colours[2] = {SK_ColorRED, SK_ColorBLUE};
    SkPaint p;
    p.setShader(SkGradientShader::MakeLinear(pts, colours, nullptr, 2, SkTileMode::kClamp));
    r.canvas()->drawRect(SkRect::MakeWH(100, 4), p);
    // BGRA bytes.
    EXPECT_EQ(r.at(2, 1)[2], 255);
    EXPECT_EQ(r.at(2, 1)[0], 0);
    EXPECT_EQ(r.at(97, 1)[0], 255);
    EXPECT_EQ(r.at(97, 1)[2], 0);
    EXPECT_NEAR(r.at(50, 1)[2], 127, 3);
    EXPECT_NEAR(r.at(50, 1)[0], 127, 3);
}

TEST(SkCanvas, RgbaSurfacesGetRedFirst)
{
    Raster rgba(4, 4, kRGBA_8888_SkColorType), bgra(4, 4, kBGRA_8888_SkColorType);
    rgba.canvas()->drawColor(SK_ColorRED);
    bgra.canvas()->drawColor(SK_ColorRED);
    EXPECT_EQ(rgba.at(1, 1)[0], 255);
    EXPECT_EQ(rgba.at(1, 1)[2], 0);
    EXPECT_EQ(bgra.at(1, 1)[0], 0);
    EXPECT_EQ(bgra.at(1, 1)[2], 255);
    // An RGBA surface drawn into a BGRA one keeps its colours.
    Raster target(4, 4);
    // The drawn pixel has red in byte 0 at the source and in byte 2 at the target, so a plain copy
    // of the bytes would turn it blue.
    rgba.surface->draw(target.canvas(), 0, 0, nullptr);
    EXPECT_EQ(target.at(2, 2)[2], 255);
    EXPECT_EQ(target.at(2, 2)[0], 0);
}

TEST(SkCanvas, EveryColourSourceHonoursTheByteOrder)
{
    // Solid paint, gradient, blurred mask and drop shadow all put red where the format keeps it.
    const SkColor red = SK_ColorRED;
    struct Source
    {
        const char* name;
        void (*draw)(SkCanvas*, SkColor);
    };
    const Source sources[] = {
        {"solid",
         [](SkCanvas* c, SkColor col) {
             SkPaint p;
             p.setColor(col);
             c->drawRect(SkRect::MakeWH(40, 40), p);
         }},
        {"gradient",
         [](SkCanvas* c, SkColor col) {
             const SkPoint pts[2] = {{0, 0}, {40, 0}};
             // Equal stops make the gradient flat, which leaves byte order as the only thing that
             // can change the colour.
             const SkColor cs[2] = {col, col};
             SkPaint p;
             p.setShader(SkGradientShader::MakeLinear(pts, cs, nullptr, 2, SkTileMode::kClamp));
             c->drawRect(SkRect::MakeWH(40, 40), p);
         }},
        {"blur",
         [](SkCanvas* c, SkColor col) {
             SkPaint p;
             p.setColor(col);
             p.setMaskFilter(SkMaskFilter::MakeBlur(kNormal_SkBlurStyle, 1));
             // The rectangle reaches 10 pixels past the surface on each side, so with sigma 1 the
             // soft edge stays far from the tested pixel and its alpha is full.
             c->drawRect(SkRect::MakeLTRB(-10, -10, 50, 50), p);
         }},
        {"shadow",
         [](SkCanvas* c, SkColor col) {
             SkPaint layer;
             // With no offset and no blur the shadow lands exactly where the content was. Its
             // colour comes from the filter; the white rectangle supplies just the shape.
             layer.setImageFilter(SkImageFilters::DropShadowOnly(0, 0, 0, 0, col, nullptr));
             c->saveLayer(nullptr, &layer);
             SkPaint p;
             p.setColor(SK_ColorWHITE);
             c->drawRect(SkRect::MakeWH(40, 40), p);
             c->restore();
         }},
    };
    for (const auto& src : sources)
        for (SkColorType ct : {kRGBA_8888_SkColorType, kBGRA_8888_SkColorType})
        {
            Raster r(40, 40, ct);
            src.draw(r.canvas(), red);
            // Red and blue sit in bytes 0 and 2 in one order or the other, so 2 - redByte is the
            // blue byte.
            const int redByte = ct == kRGBA_8888_SkColorType ? 0 : 2;
            EXPECT_EQ(r.at(20, 20)[redByte], 255) << src.name;
            EXPECT_EQ(r.at(20, 20)[2 - redByte], 0) << src.name;
            EXPECT_EQ(r.at(20, 20)[3], 255) << src.name;
        }
}

TEST(SkSurface, DrawsIntoACanvasWithAlphaAndMatrix)
{
    Raster source(10, 10, kRGBA_8888_SkColorType), target(40, 40, kRGBA_8888_SkColorType);
    source.canvas()->drawColor(SK_ColorWHITE);
    SkPaint half;
    half.setAlphaf(0.5f);
    target.canvas()->save();
    target.canvas()->resetMatrix();
    // The translation adds to the draw position, which puts the 10 x 10 source at (15, 17) to (25,
    // 27). The checks below read its first pixel, the one diagonally before it and the one just
    // past its last corner.
    target.canvas()->translate(5, 7);
    source.surface->draw(target.canvas(), 10, 10, &half);
    target.canvas()->restore();
    EXPECT_NEAR(target.alpha(20, 20), 128, 1);
    EXPECT_EQ(target.alpha(14, 16), 0);
    EXPECT_NEAR(target.alpha(15, 17), 128, 1);
    EXPECT_EQ(target.alpha(25, 27), 0);
}

TEST(SkCanvas, HairlineIsOneDevicePixelWide)
{
    Raster r(40, 40);
    r.canvas()->scale(4, 4);
    SkPaint p = antiAliased();
    p.setStyle(SkPaint::kStroke_Style);
    // Width 0 asks for a hairline, which the matrix does not widen: the line is 32 device pixels
    // long at scale 4 and still covers 32, not 128.
    p.setStrokeWidth(0);
    r.canvas()->drawLine(1, 5.125f, 9, 5.125f, p); // device y = 20.5: the centre of row 20
    EXPECT_NEAR(r.coverage(), 32.0, 1.0);
    EXPECT_EQ(r.alpha(20, 20), 255);
}

TEST(SkCanvas, StrokeWidthScalesWithMatrix)
{
    Raster r(100, 100);
    r.canvas()->scale(2, 2);
    SkPaint p = antiAliased();
    p.setStyle(SkPaint::kStroke_Style);
    // Any width above 0 is in local units and does follow the matrix, unlike the hairline.
    p.setStrokeWidth(3);
    r.canvas()->drawLine(5, 20, 45, 20, p); // 80 x 6 device pixels
    EXPECT_NEAR(r.coverage(), 480.0, 1.0);
}

TEST(SkCanvas, MatrixAndClipStateRestores)
{
    Raster r(10, 10);
    SkCanvas* c = r.canvas();
    c->save();
    c->translate(3, 4);
    c->rotate(90);
    c->clipRect(SkRect::MakeWH(2, 2));
    // A new canvas starts at depth 1, so one save makes it 2.
    EXPECT_EQ(c->getSaveCount(), 2);
    const SkMatrix m = c->getTotalMatrix();
    // Later calls act on the point first: the rotation takes (1, 0) to (0, 1), then the
    // translation moves it to (3, 5).
    EXPECT_FLOAT_EQ(m.mapXY(1, 0).fX, 3);
    EXPECT_FLOAT_EQ(m.mapXY(1, 0).fY, 5);
    EXPECT_EQ(c->getLocalToDevice().rc(0, 3), 3);
    c->restore();
    EXPECT_TRUE(c->getTotalMatrix().isIdentity());
    // The restore must bring back the clip along with the matrix; the clip set above had cut the
    // bounds down to a 2 x 2 square.
    EXPECT_EQ(c->getDeviceClipBounds(), SkIRect::MakeWH(10, 10));
}

TEST(SkSurface, RejectsBadRasterDirectArguments)
{
    // Exactly 8 rows of 8 four-byte pixels, so 32 is the smallest valid row stride and the 16
    // below is refused.
    std::vector<uint8_t> memory(64 * 4);
    EXPECT_EQ(SkSurface::MakeRasterDirect(SkImageInfo::MakeN32Premul(8, 8), memory.data(), 16), nullptr);
    EXPECT_EQ(SkSurface::MakeRasterDirect(SkImageInfo::MakeN32Premul(0, 8), memory.data(), 32), nullptr);
    EXPECT_EQ(SkSurface::MakeRasterDirect(SkImageInfo::MakeN32Premul(8, 8), nullptr, 32), nullptr);
    EXPECT_EQ(SkSurface::MakeRasterDirect(SkImageInfo::Make(8, 8, kRGBA_8888_SkColorType, kUnpremul_SkAlphaType),
                                          memory.data(), 32),
              nullptr);
    // Same arguments as the call before except for the alpha type, which shows that
    // unpremultiplied alpha was the reason for the refusal.
    EXPECT_NE(SkSurface::MakeRasterDirect(SkImageInfo::Make(8, 8, kRGBA_8888_SkColorType, kPremul_SkAlphaType),
                                          memory.data(), 32),
              nullptr);
}

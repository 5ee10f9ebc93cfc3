/*
 * Draws paths, strokes, blurred masks and layers through a cairo context. drawPath wraps a
 * filtered paint in a temporary layer and applies the path effect, then render picks a route:
 * write a cached coverage mask straight into the pixels, let cairo draw the geometry, or build an
 * 8-bit mask that is blurred and cut before it paints the source. saveLayer and restore must pair
 * up, since each layer holds a level, a cairo save and a cairo group; compositeLayer merges the
 * popped group into what lies below. The routes share one scratch key, the coverage cache and a
 * flag saying whether the target may still be clear.
 */
#include "platform/skia/impl/CanvasImpl.h"

#include <algorithm>
#include <cstring>
#include <dlfcn.h>

#include "platform/skia/impl/GaussianBlur.h"
#include "platform/skia/impl/PathGeometry.h"

using lrk::skia::A8Mask;

namespace
{
// pixman builds its tables when it loads and never frees them. Unloaded with this module (in a
// host that has no cairo of its own) it would leave them behind at every unload; it stays loaded.
[[maybe_unused]] const bool pixmanKeptLoaded =
    ::dlopen("libpixman-1.so.0", RTLD_LAZY | RTLD_NOLOAD | RTLD_NODELETE) != nullptr;
} // namespace

namespace lrk::skia
{
// The surface is at least 1 by 1 even for an empty box, while width and height keep the requested
// values: a request of 0 by 5 gets a 1 by 5 surface, and loops over width do nothing.
A8Mask::A8Mask(int px, int py, int w, int h)
    : x(px), y(py), width(w), height(h),
      surface(cairo_image_surface_create(CAIRO_FORMAT_A8, std::max(w, 1), std::max(h, 1)))
{}

A8Mask::~A8Mask() { cairo_surface_destroy(surface); }

void ChannelOrder::setSource(cairo_t* cr, const SkColor4f& c) const
{
    // The finite test has to come first, because std::clamp hands a NaN back unchanged.
    // Not-a-number and infinite channels become 0, so an infinite red is 0 and not 1.
    auto unit = [](float v) { return std::isfinite(v) ? std::clamp(double(v), 0.0, 1.0) : 0.0; };
    const double r = unit(c.fR), g = unit(c.fG), b = unit(c.fB), a = unit(c.fA);
    // With swapRB the target's pixels hold red and blue in each other's place, so the two are
    // exchanged on the way into cairo. setSource for gradients has to do the same for its colour
    // stops.
    if (swapRB)
        cairo_set_source_rgba(cr, b, g, r, a);
    else
        cairo_set_source_rgba(cr, r, g, b, a);
}

cairo_operator_t cairoOperator(SkBlendMode mode)
{
    // There is no default label, so a compiler can warn about an enum value that is not listed. A
    // value that matches no case leaves the switch and is drawn as source-over.
    switch (mode)
    {
        case SkBlendMode::kClear: return CAIRO_OPERATOR_CLEAR;
        case SkBlendMode::kSrc: return CAIRO_OPERATOR_SOURCE;
        case SkBlendMode::kDst: return CAIRO_OPERATOR_DEST;
        case SkBlendMode::kDstOver: return CAIRO_OPERATOR_DEST_OVER;
        case SkBlendMode::kSrcIn: return CAIRO_OPERATOR_IN;
        case SkBlendMode::kDstIn: return CAIRO_OPERATOR_DEST_IN;
        case SkBlendMode::kSrcOut: return CAIRO_OPERATOR_OUT;
        case SkBlendMode::kDstOut: return CAIRO_OPERATOR_DEST_OUT;
        case SkBlendMode::kSrcATop: return CAIRO_OPERATOR_ATOP;
        case SkBlendMode::kDstATop: return CAIRO_OPERATOR_DEST_ATOP;
        case SkBlendMode::kXor: return CAIRO_OPERATOR_XOR;
        case SkBlendMode::kPlus: return CAIRO_OPERATOR_ADD;
        case SkBlendMode::kScreen: return CAIRO_OPERATOR_SCREEN;
        case SkBlendMode::kOverlay: return CAIRO_OPERATOR_OVERLAY;
        case SkBlendMode::kDarken: return CAIRO_OPERATOR_DARKEN;
        case SkBlendMode::kLighten: return CAIRO_OPERATOR_LIGHTEN;
        case SkBlendMode::kColorDodge: return CAIRO_OPERATOR_COLOR_DODGE;
        case SkBlendMode::kColorBurn: return CAIRO_OPERATOR_COLOR_BURN;
        case SkBlendMode::kHardLight: return CAIRO_OPERATOR_HARD_LIGHT;
        case SkBlendMode::kSoftLight: return CAIRO_OPERATOR_SOFT_LIGHT;
        case SkBlendMode::kDifference: return CAIRO_OPERATOR_DIFFERENCE;
        case SkBlendMode::kExclusion: return CAIRO_OPERATOR_EXCLUSION;
        case SkBlendMode::kModulate:
        case SkBlendMode::kMultiply: return CAIRO_OPERATOR_MULTIPLY;
        case SkBlendMode::kHue: return CAIRO_OPERATOR_HSL_HUE;
        case SkBlendMode::kSaturation: return CAIRO_OPERATOR_HSL_SATURATION;
        case SkBlendMode::kColor: return CAIRO_OPERATOR_HSL_COLOR;
        case SkBlendMode::kLuminosity: return CAIRO_OPERATOR_HSL_LUMINOSITY;
        case SkBlendMode::kSrcOver: break;
    }
    return CAIRO_OPERATOR_OVER;
}

namespace
{
// cairo keeps coordinates in 24.8 fixed point; far-away points are pulled in to stay representable.
constexpr double kCoordinateLimit = 4.0e6;

// Receives the segments of a path walk and adds them to the context's current path. Points arrive
// already mapped by the walk's matrix, so the limit applies to mapped values: an x of 1e9 becomes
// 4.0e6, below the 8388608 that 24.8 fixed point can reach.
struct CairoSink final : CubicSink
{
    cairo_t* cr;
    static double c(SkScalar v) { return std::clamp(double(v), -kCoordinateLimit, kCoordinateLimit); }
    void moveTo(SkPoint p) override { cairo_move_to(cr, c(p.fX), c(p.fY)); }
    void lineTo(SkPoint p) override { cairo_line_to(cr, c(p.fX), c(p.fY)); }
    void cubicTo(SkPoint a, SkPoint b, SkPoint p) override
    {
        cairo_curve_to(cr, c(a.fX), c(a.fY), c(b.fX), c(b.fY), c(p.fX), c(p.fY));
    }
    void close() override { cairo_close_path(cr); }
};
} // namespace

// The fill rule, caps, joins and miter limit cairo is given for a path and a paint (an inverse fill
// type counts as even-odd; inverse fills add their own enclosing rectangle).
cairo_fill_rule_t cairoFillRule(SkPathFillType type)
{
    return type == SkPathFillType::kWinding ? CAIRO_FILL_RULE_WINDING : CAIRO_FILL_RULE_EVEN_ODD;
}

cairo_line_cap_t cairoLineCap(SkPaint::Cap cap)
{
    return cap == SkPaint::kRound_Cap    ? CAIRO_LINE_CAP_ROUND
           : cap == SkPaint::kSquare_Cap ? CAIRO_LINE_CAP_SQUARE
                                         : CAIRO_LINE_CAP_BUTT;
}

cairo_line_join_t cairoLineJoin(SkPaint::Join join)
{
    return join == SkPaint::kRound_Join   ? CAIRO_LINE_JOIN_ROUND
           : join == SkPaint::kBevel_Join ? CAIRO_LINE_JOIN_BEVEL
                                          : CAIRO_LINE_JOIN_MITER;
}

// A miter limit is a ratio of miter length to line width, which is at least 1 at any corner, so
// smaller settings are raised: 0 reaches cairo as 1.
double cairoMiterLimit(const SkPaint& paint) { return std::max(1.0f, paint.getStrokeMiter()); }

// The line width is left to the caller, because a hairline and a wide stroke set it differently
// and under different matrices.
void setStrokeStyle(cairo_t* cr, const SkPaint& paint)
{
    cairo_set_line_cap(cr, cairoLineCap(paint.getStrokeCap()));
    cairo_set_line_join(cr, cairoLineJoin(paint.getStrokeJoin()));
    cairo_set_miter_limit(cr, cairoMiterLimit(paint));
}

void appendPath(cairo_t* cr, const SkPath& path, const SkMatrix& matrix)
{
    // The matrix is applied during the walk and cairo's own matrix is not touched. Segments are
    // added to whatever path the context already holds, so callers that need a fresh one must call
    // cairo_new_path first.
    CairoSink sink;
    sink.cr = cr;
    walkAsCubics(path, matrix, sink);
}

void appendRect(cairo_t* cr, const SkRect& rect, const SkMatrix& matrix)
{
    CairoSink sink;
    sink.cr = cr;
    const bool identity = matrix.isIdentity();
    // The corners are mapped one at a time, so under rotation or skew the result is the true
    // slanted quadrilateral and not its bounding box.
    auto map = [&](SkPoint p) { return identity ? p : matrix.mapPoint(p); };
    sink.moveTo(map({rect.fLeft, rect.fTop}));
    sink.lineTo(map({rect.fRight, rect.fTop}));
    sink.lineTo(map({rect.fRight, rect.fBottom}));
    sink.lineTo(map({rect.fLeft, rect.fBottom}));
    sink.close();
}

bool setCairoMatrix(cairo_t* cr, const SkMatrix& m)
{
    // cairo puts a context into a lasting error state when it is given a singular matrix, and
    // later drawing would then be ignored. Such a matrix is refused here with the context
    // unchanged; callers must test the result or have checked the matrix already.
    if (!m.invert(nullptr))
        return false;
    cairo_matrix_t cm;
    // cairo takes the terms column by column (xx, yx, xy, yy, x0, y0), which is why the y skew
    // comes before the x skew.
    cairo_matrix_init(&cm, m.getScaleX(), m.getSkewY(), m.getSkewX(), m.getScaleY(), m.getTranslateX(),
                      m.getTranslateY());
    cairo_set_matrix(cr, &cm);
    return true;
}
} // namespace lrk::skia

// Canvas internals. Invariant: cairo's own matrix is the identity except inside a single draw.

SkCanvas::Impl::Impl(cairo_surface_t* t, const SkImageInfo& i, bool swapRB) : target(t), cr(cairo_create(t)), info(i)
{
    order.swapRB = swapRB;
    // The base level exists from the start and restore refuses to pop it, so level() has an entry
    // to return for the whole life of the canvas.
    levels.emplace_back();
}

SkCanvas::Impl::~Impl()
{
    // This drops the context's own reference to the target surface; the body does not release the
    // surface that was passed in. pixelSurface is made on first use in solidPixel and may still be
    // null.
    cairo_destroy(cr);
    if (pixelSurface != nullptr)
        cairo_surface_destroy(pixelSurface);
}

SkIRect SkCanvas::Impl::deviceClip() const
{
    double x1, y1, x2, y2;
    cairo_clip_extents(cr, &x1, &y1, &x2, &y2);
    // Rounding goes outwards so that partly covered pixels count: a clip from 10.2 to 20.1 becomes
    // 10 to 21. The result is then cut to the canvas size, and a clip with nothing in common with
    // it gives an empty rectangle.
    SkIRect r{int(std::floor(x1)), int(std::floor(y1)), int(std::ceil(x2)), int(std::ceil(y2))};
    if (!r.intersect(SkIRect::MakeWH(info.width(), info.height())))
        return SkIRect::MakeEmpty();
    return r;
}

// Sets the paint's colour or gradient as the source of the given context. On false the source has
// not been changed, so the caller must skip its draw or it would paint with an earlier source.
bool SkCanvas::Impl::setSource(cairo_t* target, const SkPaint& paint) const
{
    const SkShader* shader = paint.getShader();
    if (!shader)
    {
        order.setSource(target, paint.getColor4f());
        return true;
    }
    const auto& pts = shader->points();
    // A radial gradient grows from radius 0 at the first point, which is the centre of both
    // circles; a linear one runs from the first point to the second.
    cairo_pattern_t* pattern =
        shader->kind() == SkShader::Kind::kRadialGradient
            ? cairo_pattern_create_radial(pts[0].fX, pts[0].fY, 0, pts[0].fX, pts[0].fY, shader->radius())
            : cairo_pattern_create_linear(pts[0].fX, pts[0].fY, pts[1].fX, pts[1].fY);
    // The paint's alpha scales the shader's output.
    const float alpha = std::clamp(paint.getAlphaf(), 0.0f, 1.0f);
    for (const auto& stop : shader->stops())
    {
        // The stops do not pass through ChannelOrder, so the red and blue swap is repeated on a
        // copy. Alpha is the product of both alphas: a stop of 0.5 under a paint of 0.5 gives
        // 0.25.
        SkColor4f c = stop.colour;
        if (order.swapRB)
            std::swap(c.fR, c.fB);
        cairo_pattern_add_color_stop_rgba(pattern, stop.position, std::clamp(c.fR, 0.0f, 1.0f),
                                          std::clamp(c.fG, 0.0f, 1.0f), std::clamp(c.fB, 0.0f, 1.0f),
                                          std::clamp(c.fA, 0.0f, 1.0f) * alpha);
    }
    switch (shader->tileMode())
    {
        case SkTileMode::kClamp: cairo_pattern_set_extend(pattern, CAIRO_EXTEND_PAD); break;
        case SkTileMode::kRepeat: cairo_pattern_set_extend(pattern, CAIRO_EXTEND_REPEAT); break;
        case SkTileMode::kMirror: cairo_pattern_set_extend(pattern, CAIRO_EXTEND_REFLECT); break;
        case SkTileMode::kDecal: cairo_pattern_set_extend(pattern, CAIRO_EXTEND_NONE); break;
    }
    // The pattern is fixed to the user space current at set time: the canvas matrix with the shader's own.
    SkMatrix localInverse;
    // A cairo pattern matrix maps user space to pattern space, the opposite direction to
    // localMatrix, hence the inverse. If either matrix cannot be inverted no source is set and the
    // function returns false.
    bool ok = shader->localMatrix().invert(&localInverse) && lrk::skia::setCairoMatrix(target, ctm());
    if (ok)
    {
        cairo_matrix_t pm;
        cairo_matrix_init(&pm, localInverse.getScaleX(), localInverse.getSkewY(), localInverse.getSkewX(),
                          localInverse.getScaleY(), localInverse.getTranslateX(), localInverse.getTranslateY());
        cairo_pattern_set_matrix(pattern, &pm);
        cairo_set_source(target, pattern);
    }
    // Runs on success and failure alike, so the canvas matrix never stays behind in the context.
    // By now cairo_set_source has tied the pattern to that matrix and taken its own reference, so
    // the reset and the destroy below do not affect it.
    cairo_identity_matrix(target);
    cairo_pattern_destroy(pattern);
    return ok;
}

// Fills, strokes or does both with the source, operator and antialiasing the caller has already
// put on t. That context may be the canvas's or a mask's, so nothing here may set a source.
// cairo's matrix is the identity again on return.
void SkCanvas::Impl::renderGeometry(cairo_t* t, const SkPath& path, SkPaint::Style style, const SkPaint& paint,
                                    const SkMatrix& geometryMatrix) const
{
    cairo_new_path(t);
    auto fillRule = [&] {
        cairo_set_fill_rule(t, lrk::skia::cairoFillRule(path.getFillType()));
        if (path.isInverseFillType())
        {
            // Inverse fills are the clip area with the path cut out (parity against an enclosing rectangle).
            const SkIRect clip = deviceClip();
            // The rectangle reaches one pixel past the clip on each side, which keeps its own
            // edges out of sight: a clip of 100 by 50 at the origin gives -1, -1, 102, 52. A point
            // outside the path is then enclosed once and filled, a point inside a simple path
            // twice and left out.
            cairo_rectangle(t, clip.fLeft - 1, clip.fTop - 1, clip.width() + 2, clip.height() + 2);
            cairo_set_fill_rule(t, CAIRO_FILL_RULE_EVEN_ODD);
        }
    };
    if (style == SkPaint::kFill_Style || style == SkPaint::kStrokeAndFill_Style)
    {
        lrk::skia::appendPath(t, path, geometryMatrix);
        // This must follow appendPath and precede the fill, since an inverse type adds its
        // rectangle to the same current path.
        fillRule();
        // cairo_fill uses up the current path, so the stroke below has to append it again.
        cairo_fill(t);
    }
    if (style == SkPaint::kFill_Style)
        return;
    lrk::skia::setStrokeStyle(t, paint);
    if (paint.getStrokeWidth() == 0)
    {
        // Hairline: one device pixel whatever the matrix.
        lrk::skia::appendPath(t, path, geometryMatrix);
        cairo_set_line_width(t, 1.0);
        cairo_stroke(t);
        return;
    }
    // Wide strokes are built in local space so the matrix shapes the pen too.
    if (!lrk::skia::setCairoMatrix(t, geometryMatrix))
        return;
    // The path goes in unmapped because cairo's matrix now does the mapping. cairo applies the
    // matrix to the pen when it strokes, so it has to stay set until then: with x scaled by 3 and
    // a width of 2, vertical lines come out 6 pixels wide and horizontal ones 2.
    lrk::skia::appendPath(t, path, SkMatrix::I());
    cairo_set_line_width(t, paint.getStrokeWidth());
    cairo_stroke(t);
    cairo_identity_matrix(t);
}

void SkCanvas::Impl::drawPath(const SkPath& src, const SkPaint& paint, bool forceStroke)
{
    if (paint.getImageFilter())
    {
        // A filtered draw is a layer of its own holding the unfiltered draw.
        SkPaint layerPaint;
        layerPaint.setImageFilter(paint.refImageFilter());
        // The blend mode moves to the layer and the inner draw uses source-over, so blending with
        // the canvas happens once, on the filtered result. Leaving it on both would apply it a
        // second time inside the empty layer.
        layerPaint.setBlendMode(paint.getBlendMode_or(SkBlendMode::kSrcOver));
        SkPaint inner = paint;
        inner.setImageFilter(nullptr);
        inner.setBlendMode(SkBlendMode::kSrcOver);
        const size_t depth = levels.size();
        saveLayer(nullptr, &layerPaint);
        // The inner paint has no image filter any more, so this call takes the ordinary route and
        // the recursion is one deep. The loop after it restores down to the remembered depth,
        // which composites the layer.
        drawPath(src, inner, forceStroke);
        while (levels.size() > depth)
            restore();
        return;
    }
    const SkPath* path = &src;
    SkPath filtered;
    // The effect works on the path before the matrix is applied. When it reports failure the
    // original path is drawn.
    if (paint.getPathEffect() && paint.getPathEffect()->filterPath(&filtered, src))
        path = &filtered;
    // Tested after the effect, so that a non-finite path is dropped whether it came from the
    // caller or from the effect.
    if (!path->isFinite())
        return;
    render(*path, forceStroke ? SkPaint::kStroke_Style : paint.getStyle(), paint, ctm());
}

namespace
{
// cairo's in-place span arithmetic (cairo-image-compositor.c): two channels at a time, products
// rounded with 0x7f and sums saturated.
inline uint32_t mul8x2_8(uint32_t a, uint32_t b)
{
    // The two channels sit in bits 0-7 and 16-23. The largest value in a 16-bit lane is 255 * 255
    // + 127 plus a carry of 254, or 65406, so it never spills into its neighbour. For 200 and 128:
    // 25600 + 127 = 25727, plus 100 is 25827, shifted right by 8 gives 100.
    const uint32_t t = (a & 0xff00ff) * b + 0x7f007f;
    return ((t + ((t >> 8) & 0xff00ff)) >> 8) & 0xff00ff;
}

// pixman's OVER of a solid source under an 8-bit mask (combine_over_u): the source times the
// mask, then the destination times the inverse of that alpha plus it, rounded with 0x80.
inline uint32_t pixmanMul(uint32_t x, uint32_t a)
{
    // All four channels times a / 255, two at a time. The low pair is shifted back down; the high
    // pair skips that last shift because its results already lie in bits 8-15 and 24-31, so the
    // two halves add without overlapping.
    uint32_t t = (x & 0xff00ff) * a + 0x800080;
    t = ((t + ((t >> 8) & 0xff00ff)) >> 8) & 0xff00ff;
    uint32_t u = ((x >> 8) & 0xff00ff) * a + 0x800080;
    u = (u + ((u >> 8) & 0xff00ff)) & 0xff00ff00;
    return t + u;
}

inline uint32_t pixmanMulAdd(uint32_t x, uint32_t a, uint32_t y)
{
    // Gives x times a / 255 plus y for each channel, held at 255.
    uint32_t t = (x & 0xff00ff) * a + 0x800080;
    t = ((t + ((t >> 8) & 0xff00ff)) >> 8) & 0xff00ff;
    t += y & 0xff00ff;
    // Saturation without a branch: a sum over 255 sets bit 8 of its lane, and 0x100 minus that bit
    // is 0xff, which fills the lane with ones. For 200 + 100 = 300 the bit is 1 and the channel
    // ends at 255. Without overflow only bit 8 is set, and the next mask removes it.
    t |= 0x1000100 - ((t >> 8) & 0xff00ff);
    t &= 0xff00ff;
    uint32_t u = ((x >> 8) & 0xff00ff) * a + 0x800080;
    u = ((u + ((u >> 8) & 0xff00ff)) >> 8) & 0xff00ff;
    u += (y >> 8) & 0xff00ff;
    u |= 0x1000100 - ((u >> 8) & 0xff00ff);
    u &= 0xff00ff;
    return t | (u << 8);
}

inline uint32_t pixmanOver(uint32_t src, uint32_t m, uint32_t dst)
{
    // The mask is applied first, so the destination is reduced by the alpha that is really
    // painted. Source alpha 128 under mask 128 gives 64, and the destination keeps 191 / 255. src
    // must be premultiplied.
    const uint32_t s = pixmanMul(src, m);
    return pixmanMulAdd(dst, 255 - (s >> 24), s);
}

inline uint32_t add8x2_8x2(uint32_t a, uint32_t b)
{
    // Uses the same carry trick as pixmanMulAdd to hold each channel at 255.
    uint32_t t = a + b;
    t |= 0x1000100 - ((t >> 8) & 0xff00ff);
    return t & 0xff00ff;
}

// Mixes src and dst by a, alpha channel included: a of 0 returns dst and 255 returns src. This
// equals source-over only when src is opaque, because then its masked alpha is a itself;
// translucent colours need pixmanOver. The shift binds tighter than the |, so only the second pair
// of channels moves up.
inline uint32_t lerp8x4(uint32_t src, uint32_t a, uint32_t dst)
{
    const uint32_t ia = 255 - a;
    return add8x2_8x2(mul8x2_8(src, a), mul8x2_8(dst, ia)) | add8x2_8x2(mul8x2_8(src >> 8, a), mul8x2_8(dst >> 8, ia))
                                                                 << 8;
}

// A path's device box and whether cairo will scan-convert it: a rectilinear path (every segment
// horizontal or vertical once cairo has it in 24.8 fixed point) takes cairo's box paths instead,
// whose compositing differs. A line counts as slanted, and a curve as moving, only when it does so
// by more than four fixed-point units.
struct ShapeSink final : lrk::skia::CubicSink
{
    const SkMatrix* toDevice = nullptr; // for points walked in local space
    // The box starts inside out, so a walk that yields no points leaves minX above maxX, which
    // rasteriseCoverage tests.
    double minX = 1e300, minY = 1e300, maxX = -1e300, maxY = -1e300;
    SkPoint last{}, start{};
    bool scanConverted = false;
    // Four units of 1/256 are 0.015625 pixel.
    static constexpr float kMargin = 4.0f / 256.0f;

    static double c(SkScalar v)
    {
        return std::clamp(double(v), -lrk::skia::kCoordinateLimit, lrk::skia::kCoordinateLimit);
    }
    SkPoint device(SkPoint p) const { return toDevice != nullptr ? toDevice->mapPoint(p) : p; }
    void extend(SkPoint p)
    {
        // The box is kept in the space the path is walked in, which for wide strokes is local
        // space, and rasteriseCoverage maps it later. Curves add their control points too; a cubic
        // lies within the hull of its points, so the box holds the whole curve.
        minX = std::min(minX, c(p.fX));
        maxX = std::max(maxX, c(p.fX));
        minY = std::min(minY, c(p.fY));
        maxY = std::max(maxY, c(p.fY));
    }
    void segmentTo(SkPoint d)
    {
        // Both distances must pass the margin for a line to be slanted: a step of 5 by 0.01 still
        // counts as horizontal, one of 5 by 0.02 does not.
        if (std::fabs(d.fX - last.fX) > kMargin && std::fabs(d.fY - last.fY) > kMargin)
            scanConverted = true;
        last = d;
    }
    void moveTo(SkPoint p) override
    {
        extend(p);
        last = start = device(p);
    }
    void lineTo(SkPoint p) override
    {
        extend(p);
        segmentTo(device(p));
    }
    void cubicTo(SkPoint a, SkPoint b, SkPoint p) override
    {
        // last stays at the curve's start throughout the loop, so each control point is compared
        // with that start. Movement in one direction is enough here, unlike for lines, so a curve
        // that runs flat is scan-converted too.
        for (const SkPoint q : {a, b, p})
        {
            extend(q);
            const SkPoint d = device(q);
            if (std::fabs(d.fX - last.fX) > kMargin || std::fabs(d.fY - last.fY) > kMargin)
                scanConverted = true;
        }
        last = device(p);
    }
    // The closing edge is tested like any other line: going right, then down, then closing gives a
    // slanted edge although both drawn lines are straight.
    void close() override { segmentTo(start); }
};

// Masks above this many pixels are drawn directly (a large shape's fill is cheap per pixel).
constexpr double kMaxCoverageArea = 512.0 * 512.0;

// The first word of each kind of key in the shared cache.
constexpr double kCoverageKey = 1.0;
// Blurred entries carry no spans, which renderCachedCoverage reads, so the two kinds of entry must
// not be found under each other's key.
constexpr double kBlurredMaskKey = 2.0;
} // namespace

void SkCanvas::Impl::render(const SkPath& path, SkPaint::Style style, const SkPaint& paint,
                            const SkMatrix& geometryMatrix)
{
    // An empty path with an inverse fill still covers the whole clip, so it goes on.
    if (path.isEmpty() && !path.isInverseFillType())
        return;
    const cairo_antialias_t aa = paint.isAntiAlias() ? CAIRO_ANTIALIAS_GRAY : CAIRO_ANTIALIAS_NONE;
    const SkMaskFilter* maskFilter = paint.getMaskFilter();
    const auto& diffMask = level().differenceMask;
    // The operator is settled before the early return below, since modes such as clear or source
    // change the target even with a transparent colour.
    const cairo_operator_t op = lrk::skia::cairoOperator(paint.getBlendMode_or(SkBlendMode::kSrcOver));
    // A transparent colour over the target changes nothing (cairo too returns before drawing).
    if (op == CAIRO_OPERATOR_OVER && !paint.getShader() && !(paint.getColor4f().fA > 0.0f))
        return;

    // Without blur or difference clip cairo can draw directly. Fill plus stroke is kept out,
    // because the two overlap along the outline and a translucent colour would be blended twice
    // there; in a mask they merge into one coverage first.
    if (!maskFilter && !diffMask && style != SkPaint::kStrokeAndFill_Style)
    {
        // Only a plain colour drawn source-over with an ordinary fill type can use cached
        // coverage. When it returns false nothing has been drawn, and the cairo calls below do the
        // whole job.
        if (op == CAIRO_OPERATOR_OVER && !paint.getShader() && !path.isInverseFillType() &&
            renderCachedCoverage(path, style, paint, geometryMatrix, aa))
            return;
        if (!setSource(cr, paint))
            return;
        cairo_set_operator(cr, op);
        cairo_set_antialias(cr, aa);
        renderGeometry(cr, path, style, paint, geometryMatrix);
        cairo_new_path(cr);
        return;
    }

    // Coverage goes through an 8-bit mask: blurred, cut by difference clips, then used to paint the source.
    float sigmaX = 0, sigmaY = 0;
    if (maskFilter)
    {
        // A filter that respects the matrix has its sigma scaled with the drawing; otherwise sigma
        // is already in device pixels. Both axes get the same value.
        const SkScalar s = maskFilter->respectsCTM() ? ctm().mapRadius(maskFilter->sigma()) : maskFilter->sigma();
        sigmaX = sigmaY = s;
    }
    const int marginX = lrk::skia::blurMargin(sigmaX), marginY = lrk::skia::blurMargin(sigmaY);
    SkIRect area = deviceClip();
    if (area.isEmpty())
        return;
    if (!path.isInverseFillType())
    {
        SkRect bounds = geometryMatrix.mapRect(path.getBounds());
        if (style != SkPaint::kFill_Style)
        {
            const SkScalar w = paint.getStrokeWidth() == 0 ? 1 : geometryMatrix.mapRadius(paint.getStrokeWidth());
            // Half the width times the miter limit covers the longest miter tip, and 1 more allows
            // for soft edges. Width 4 with limit 4 pads by 4 * 4 * 0.5 + 1 = 9.
            const SkScalar pad = w * std::max(1.0f, paint.getStrokeMiter()) * 0.5f + 1;
            bounds.outset(pad, pad);
        }
        SkIRect shape = bounds.roundOut();
        // Both boxes grow by the blur's reach before they meet, because a shape just outside the
        // clip can bleed into it. With a margin of 6, a clip from 0 to 100 and a shape from 104 to
        // 120, they become -6 to 106 and 97 to 127, so the mask spans 97 to 106.
        shape.outset(marginX + 1, marginY + 1);
        area.outset(marginX, marginY);
        if (!area.intersect(shape))
            return;
    }
    else
        area.outset(marginX, marginY);

    // A blurred mask without difference clips depends only on what it is made from: it is kept.
    const bool keep = maskFilter != nullptr && !diffMask;
    uint64_t hash = 0;
    if (keep)
    {
        // The scratch key is shared with renderCachedCoverage, so it is cleared before use. The
        // mask's box is part of the key, so the same shape under another clip is another entry.
        // The colour is left out, and one mask serves all colours.
        auto& key = coverageKey;
        key.clear();
        key.param(kBlurredMaskKey);
        for (const double v :
             {double(sigmaX), double(sigmaY), double(maskFilter->blurStyle()), double(area.fLeft), double(area.fTop),
              double(area.width()), double(area.height()), double(style), double(aa), double(path.getFillType()),
              double(paint.getStrokeCap()), double(paint.getStrokeJoin()), double(paint.getStrokeMiter()),
              double(paint.getStrokeWidth())})
            key.param(v);
        for (const SkScalar v : {geometryMatrix.getScaleX(), geometryMatrix.getSkewX(), geometryMatrix.getTranslateX(),
                                 geometryMatrix.getSkewY(), geometryMatrix.getScaleY(), geometryMatrix.getTranslateY()})
            key.param(v);
        key.path(path);
        hash = key.hash();
        if (const auto kept = lrk::skia::findCoverage(key, hash); kept != nullptr && kept->drawable)
        {
            // cairo uses these bytes in place without copying them, so kept has to outlive the
            // surface. The const_cast only satisfies cairo's signature: as a mask the surface is
            // read and not written.
            cairo_surface_t* ms = cairo_image_surface_create_for_data(
                const_cast<uint8_t*>(kept->alpha.data()), CAIRO_FORMAT_A8, kept->width, kept->height, kept->stride);
            if (setSource(cr, paint))
            {
                cairo_set_operator(cr, op);
                cairo_mask_surface(cr, ms, kept->x, kept->y);
            }
            cairo_surface_destroy(ms);
            return;
        }
    }

    auto mask = std::make_shared<A8Mask>(area.fLeft, area.fTop, area.width(), area.height());
    if (!mask->valid())
        return;
    {
        // The offset makes device coordinates land in the mask, with the area's top left corner at
        // pixel 0, 0. It is cleared again below, because later steps place the mask by explicit
        // position and would otherwise shift it twice.
        cairo_surface_set_device_offset(mask->surface, -area.fLeft, -area.fTop);
        cairo_t* mc = cairo_create(mask->surface);
        cairo_set_antialias(mc, aa);
        cairo_set_source_rgba(mc, 0, 0, 0, 1);
        renderGeometry(mc, path, style, paint, geometryMatrix);
        cairo_destroy(mc);
        // Drawing must be flushed before the bytes are read or changed directly.
        cairo_surface_flush(mask->surface);
        cairo_surface_set_device_offset(mask->surface, 0, 0);
    }
    if (maskFilter)
    {
        const SkBlurStyle blurStyle = maskFilter->blurStyle();
        // The blur works in place, so styles that need the sharp shape take a copy first. Rows are
        // packed without the stride's padding, which is why the copy is indexed by width and the
        // mask by stride.
        std::vector<uint8_t> original;
        if (blurStyle != kNormal_SkBlurStyle)
            for (int y = 0; y < mask->height; ++y)
                original.insert(original.end(), mask->data() + y * mask->stride(),
                                mask->data() + y * mask->stride() + mask->width);
        lrk::skia::gaussianBlurA8(mask->data(), mask->width, mask->height, mask->stride(), sigmaX, sigmaY);
        if (blurStyle != kNormal_SkBlurStyle)
            for (int y = 0; y < mask->height; ++y)
                for (int x = 0; x < mask->width; ++x)
                {
                    uint8_t& b = mask->data()[y * mask->stride() + x];
                    const unsigned o = original[size_t(y * mask->width + x)];
                    // Solid keeps the stronger of blur and shape. Outer keeps the blur outside the
                    // shape and the last case keeps it inside; 127 rounds the division. With blur
                    // 200 and shape 55, outer gives 157 and the last case 43, which share out the
                    // 200 between them.
                    if (blurStyle == kSolid_SkBlurStyle)
                        b = uint8_t(std::max<unsigned>(b, o));
                    else if (blurStyle == kOuter_SkBlurStyle)
                        b = uint8_t((b * (255 - o) + 127) / 255);
                    else
                        b = uint8_t((b * o + 127) / 255);
                }
    }
    if (diffMask)
    {
        // Cutting comes after blurring so that the clip's edge stays as it is and does not get
        // blurred. Destination-in multiplies the mask by the clip's alpha and clears what lies
        // outside the clip mask. Both masks are placed in device space, hence the subtraction of
        // the area's origin.
        cairo_t* mc = cairo_create(mask->surface);
        cairo_set_operator(mc, CAIRO_OPERATOR_DEST_IN);
        cairo_set_source_surface(mc, diffMask->surface, diffMask->x - area.fLeft, diffMask->y - area.fTop);
        cairo_paint(mc);
        cairo_destroy(mc);
        cairo_surface_flush(mask->surface);
    }
    cairo_surface_mark_dirty(mask->surface);
    if (keep)
    {
        auto made = std::make_shared<lrk::skia::Coverage>();
        made->x = area.fLeft;
        made->y = area.fTop;
        made->width = mask->width;
        made->height = mask->height;
        made->stride = mask->stride();
        cairo_surface_flush(mask->surface);
        // The bytes are copied with cairo's stride, which is stored beside them, because a later
        // hit wraps them in a surface again. coverageKey must still hold what was built above, so
        // nothing between there and here may reuse it.
        made->alpha.assign(mask->data(), mask->data() + size_t(made->stride) * size_t(made->height));
        lrk::skia::storeCoverage(coverageKey, hash, std::move(made));
    }
    if (!setSource(cr, paint))
        return;
    cairo_set_operator(cr, op);
    // A cached mask is placed the same way, so a first draw and a repeat put the same bytes at the
    // same pixels.
    cairo_mask_surface(cr, mask->surface, area.fLeft, area.fTop);
}

// Returns the 32-bit pixel cairo makes of a colour, premultiplied and in the target's channel
// order. Having cairo paint one pixel gives its own rounding. Recent results are kept in a fixed
// array, searched first.
uint32_t SkCanvas::Impl::solidPixel(const SkColor4f& colour)
{
    for (const auto& [known, value] : pixels)
        if (known == colour)
            return value;
    if (pixelSurface == nullptr)
        pixelSurface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1, 1);
    cairo_t* pc = cairo_create(pixelSurface);
    order.setSource(pc, colour);
    // The source operator replaces the pixel; with source-over, the previous colour would show
    // through a translucent one.
    cairo_set_operator(pc, CAIRO_OPERATOR_SOURCE);
    cairo_paint(pc);
    cairo_destroy(pc);
    cairo_surface_flush(pixelSurface);
    uint32_t value = 0;
    std::memcpy(&value, cairo_image_surface_get_data(pixelSurface), 4);
    pixels[nextPixel] = {colour, value};
    // The next slot wraps round, so the oldest entry is the one replaced.
    nextPixel = (nextPixel + 1) % pixels.size();
    return value;
}

std::shared_ptr<const lrk::skia::Coverage> SkCanvas::Impl::rasteriseCoverage(const SkPath& path, SkPaint::Style style,
                                                                             const SkPaint& paint,
                                                                             const SkMatrix& geometryMatrix,
                                                                             cairo_antialias_t aa)
{
    // The result is never null. It starts as not drawable, and an early return leaves it so; the
    // caller stores that answer too, so a refused shape is not tried again while its entry lasts.
    auto made = std::make_shared<lrk::skia::Coverage>();
    made->drawable = false;
    const bool hairline = style != SkPaint::kFill_Style && paint.getStrokeWidth() == 0;
    const bool stroke = style != SkPaint::kFill_Style && !hairline;
    if (stroke && !geometryMatrix.invert(nullptr))
        return made;
    ShapeSink sink;
    // A wide stroke is walked in local space, where its pen applies, but cairo's choice of route
    // depends on device coordinates, so the sink maps points for that test.
    if (stroke)
        sink.toDevice = &geometryMatrix;
    lrk::skia::walkAsCubics(path, stroke ? SkMatrix::I() : geometryMatrix, sink);
    // Shapes made only of horizontal and vertical lines are refused, as is a walk that gave no
    // points.
    if (!sink.scanConverted || sink.minX > sink.maxX)
        return made;

    // Device box of every pixel the shape may touch.
    SkRect bounds =
        SkRect::MakeLTRB(SkScalar(sink.minX), SkScalar(sink.minY), SkScalar(sink.maxX), SkScalar(sink.maxY));
    if (stroke)
        bounds = geometryMatrix.mapRect(bounds);
    if (style != SkPaint::kFill_Style)
    {
        const SkScalar w = hairline ? 1 : geometryMatrix.mapRadius(paint.getStrokeWidth());
        // The factor is at least 2 so that square caps fit even with a low miter limit: their
        // corners reach about 1.41 half widths from the line's end. Width 10 with limit 1 pads by
        // 10 * 2 * 0.5 + 1 = 11.
        const SkScalar pad = w * std::max(2.0f, paint.getStrokeMiter()) * 0.5f + 1;
        bounds.outset(pad, pad);
    }
    const double left = std::floor(bounds.fLeft) - 1, top = std::floor(bounds.fTop) - 1;
    const double right = std::ceil(bounds.fRight) + 1, bottom = std::ceil(bounds.fBottom) + 1;
    // Written as a negation so that a NaN bound is refused as well. The area is computed in double
    // before anything becomes an int: 512 by 512 is accepted, 513 by 512 is not.
    if (!(right > left && bottom > top) || (right - left) * (bottom - top) > kMaxCoverageArea)
        return made;

    made->x = int(left);
    made->y = int(top);
    made->width = int(right - left);
    made->stride = made->width;
    made->height = int(bottom - top);
    cairo_surface_t* ms = cairo_image_surface_create(CAIRO_FORMAT_A8, made->width, made->height);
    if (cairo_surface_status(ms) != CAIRO_STATUS_SUCCESS)
    {
        cairo_surface_destroy(ms);
        return made;
    }
    // The same calls renderGeometry makes, into a mask of its own.
    cairo_surface_set_device_offset(ms, -left, -top);
    cairo_t* mc = cairo_create(ms);
    cairo_set_antialias(mc, aa);
    cairo_set_source_rgba(mc, 0, 0, 0, 1);
    if (style == SkPaint::kFill_Style)
    {
        lrk::skia::appendPath(mc, path, geometryMatrix);
        cairo_set_fill_rule(mc, lrk::skia::cairoFillRule(path.getFillType()));
        cairo_fill(mc);
    }
    else
    {
        lrk::skia::setStrokeStyle(mc, paint);
        // The result can be ignored because a singular matrix was turned away at the top.
        if (stroke)
            lrk::skia::setCairoMatrix(mc, geometryMatrix);
        lrk::skia::appendPath(mc, path, stroke ? SkMatrix::I() : geometryMatrix);
        cairo_set_line_width(mc, hairline ? 1.0 : double(paint.getStrokeWidth()));
        cairo_stroke(mc);
    }
    cairo_destroy(mc);
    cairo_surface_flush(ms);
    made->alpha.resize(size_t(made->width) * size_t(made->height));
    const uint8_t* data = cairo_image_surface_get_data(ms);
    const int stride = cairo_image_surface_get_stride(ms);
    // rowStart has one entry more than there are rows, so the spans of row y run from rowStart[y]
    // up to rowStart[y + 1], and an empty row has two equal entries.
    made->rowStart.reserve(size_t(made->height) + 1);
    for (int y = 0; y < made->height; ++y)
    {
        uint8_t* row = made->alpha.data() + size_t(y) * size_t(made->width);
        // cairo may pad its rows, while the kept mask has a stride equal to its width, so rows are
        // copied one by one.
        std::memcpy(row, data + size_t(y) * size_t(stride), size_t(made->width));
        made->rowStart.push_back(uint32_t(made->spans.size()));
        for (int x = 0; x < made->width;)
        {
            if (row[x] == 0)
            {
                ++x;
                continue;
            }
            // A span is a run of non-zero pixels that are either all 255 or all below it. The row
            // 0 0 90 255 255 40 gives 2 to 3 partial, 3 to 5 full and 5 to 6 partial, the end not
            // included. Zeros have no span, so drawing skips them.
            const bool full = row[x] == 255;
            const int begin = x;
            while (x < made->width && row[x] != 0 && (row[x] == 255) == full)
                ++x;
            made->spans.push_back({begin, x, full});
        }
    }
    // Closes the last row, whose end is read from this entry.
    made->rowStart.push_back(uint32_t(made->spans.size()));
    cairo_surface_destroy(ms);
    made->drawable = true;
    return made;
}

// Paints a shape by writing its cached coverage into the target's pixels. False means that no
// pixel was touched and the caller must draw the shape itself, so each test that can refuse comes
// before the first write.
bool SkCanvas::Impl::renderCachedCoverage(const SkPath& path, SkPaint::Style style, const SkPaint& paint,
                                          const SkMatrix& geometryMatrix, cairo_antialias_t aa)
{
    // This is the innermost open layer's surface, or the canvas target when no layer is open.
    cairo_surface_t* dst = cairo_get_group_target(cr);
    const bool opaque = paint.getColor4f().fA >= 1.0f;
    // A layer starts clear, so translucent colours blend into it in two ways.
    if (!opaque && (dst != target || targetMayBeClear))
        return false;
    if (cairo_surface_get_type(dst) != CAIRO_SURFACE_TYPE_IMAGE ||
        cairo_image_surface_get_format(dst) != CAIRO_FORMAT_ARGB32)
        return false;
    double offsetX = 0, offsetY = 0;
    cairo_surface_get_device_offset(dst, &offsetX, &offsetY);
    // The offset has to be whole pixels, since mask and target pixels are matched one to one.
    if (offsetX != std::floor(offsetX) || offsetY != std::floor(offsetY))
        return false;

    const bool hairline = style != SkPaint::kFill_Style && paint.getStrokeWidth() == 0;
    const auto fillRule = lrk::skia::cairoFillRule(path.getFillType());
    const auto cap = lrk::skia::cairoLineCap(paint.getStrokeCap());
    const auto join = lrk::skia::cairoLineJoin(paint.getStrokeJoin());
    const double miter = lrk::skia::cairoMiterLimit(paint);
    const double width = hairline ? 1.0 : double(paint.getStrokeWidth());

    // The key is built from the values cairo is given, so paints that differ only in ways cairo
    // does not see share an entry. The colour is not part of it.
    auto& key = coverageKey;
    key.clear();
    key.param(kCoverageKey);
    for (const double v : {double(style == SkPaint::kFill_Style ? 0
                                  : hairline                    ? 1
                                                                : 2),
                           double(aa), double(fillRule), double(cap), double(join), miter, width})
        key.param(v);
    for (const SkScalar v : {geometryMatrix.getScaleX(), geometryMatrix.getSkewX(), geometryMatrix.getTranslateX(),
                             geometryMatrix.getSkewY(), geometryMatrix.getScaleY(), geometryMatrix.getTranslateY()})
        key.param(v);
    key.path(path);
    const uint64_t hash = key.hash();
    std::shared_ptr<const lrk::skia::Coverage> coverage = lrk::skia::findCoverage(key, hash);
    if (coverage == nullptr)
    {
        // The first sighting only leaves a marker and the caller draws as usual; the second makes
        // the mask. A shape drawn once therefore costs a lookup but no rasterising.
        lrk::skia::storeCoverage(key, hash, lrk::skia::seenOnceCoverage());
        return false;
    }
    if (coverage->seenOnce)
    {
        coverage = rasteriseCoverage(path, style, paint, geometryMatrix, aa);
        lrk::skia::storeCoverage(key, hash, coverage);
    }
    if (!coverage->drawable)
        return false;

    // cairo reports an error status when the clip is not made of rectangles. The list is in user
    // space, which is device space here because cairo's matrix is the identity.
    cairo_rectangle_list_t* clips = cairo_copy_clip_rectangle_list(cr);
    if (clips->status != CAIRO_STATUS_SUCCESS)
    {
        cairo_rectangle_list_destroy(clips);
        return false;
    }
    // All rectangles are checked before one is painted: returning false halfway would make the
    // caller draw over pixels already blended.
    for (int i = 0; i < clips->num_rectangles; ++i)
    {
        const cairo_rectangle_t& r = clips->rectangles[i];
        if (r.x != std::floor(r.x) || r.y != std::floor(r.y) || r.width != std::floor(r.width) ||
            r.height != std::floor(r.height))
        {
            cairo_rectangle_list_destroy(clips);
            return false;
        }
    }

    const uint32_t source = solidPixel(paint.getColor4f());
    // Pending cairo drawing must be in memory before the pixels are changed directly; the matching
    // mark_dirty call follows for each painted box.
    cairo_surface_flush(dst);
    uint8_t* targetPixels = cairo_image_surface_get_data(dst);
    const int dstStride = cairo_image_surface_get_stride(dst);
    const int dstWidth = cairo_image_surface_get_width(dst), dstHeight = cairo_image_surface_get_height(dst);
    const int ox = int(offsetX), oy = int(offsetY);
    for (int i = 0; i < clips->num_rectangles; ++i)
    {
        const cairo_rectangle_t& r = clips->rectangles[i];
        // Device space to the target's pixels: the box of the clip, the mask and the target.
        const int x0 = std::max({int(r.x), coverage->x, -ox}), y0 = std::max({int(r.y), coverage->y, -oy});
        // Device x is pixel x + ox, so the target covers -ox up to dstWidth - ox. A layer 100 wide
        // with an offset of -40 covers device columns 40 to 140.
        const int x1 = std::min({int(r.x + r.width), coverage->x + coverage->width, dstWidth - ox});
        const int y1 = std::min({int(r.y + r.height), coverage->y + coverage->height, dstHeight - oy});
        if (x1 <= x0 || y1 <= y0)
            continue;
        const uint32_t inverseAlpha = 255 - (source >> 24);
        for (int y = y0; y < y1; ++y)
        {
            const auto row = size_t(y - coverage->y);
            // Both row pointers are shifted so that device x indexes them directly: the mask by
            // its own x, the target by ox.
            const uint8_t* alphaRow = coverage->alpha.data() + row * size_t(coverage->stride) - coverage->x;
            auto* dstRow = reinterpret_cast<uint32_t*>(targetPixels + size_t(y + oy) * size_t(dstStride)) + ox;
            for (uint32_t k = coverage->rowStart[row]; k < coverage->rowStart[row + 1]; ++k)
            {
                const auto& span = coverage->spans[k];
                // Spans count from the mask's left edge. They are moved to device space and cut to
                // the box, which can leave nothing.
                const int xs = std::max(x0, coverage->x + span.begin), xe = std::min(x1, coverage->x + span.end);
                uint32_t* d = dstRow + xs;
                const int n = xe - xs;
                if (n <= 0)
                    continue;
                if (span.full)
                {
                    // Under full coverage an opaque colour simply replaces the pixels. A
                    // translucent one keeps the inverse of its alpha of what was there: alpha 128
                    // leaves 127 / 255.
                    if (opaque)
                        std::fill_n(d, n, source);
                    else
                        for (int i = 0; i < n; ++i)
                            d[i] = pixmanMulAdd(d[i], inverseAlpha, source);
                }
                else
                {
                    const uint8_t* a = alphaRow + xs;
                    // Partial pixels follow cairo's span arithmetic for opaque colours and
                    // pixman's for translucent ones. The two round differently, so swapping them
                    // can shift a channel slightly.
                    if (opaque)
                        for (int i = 0; i < n; ++i)
                            d[i] = lerp8x4(source, a[i], d[i]);
                    else
                        for (int i = 0; i < n; ++i)
                            d[i] = pixmanOver(source, a[i], d[i]);
                }
            }
        }
        cairo_surface_mark_dirty_rectangle(dst, x0, y0, x1 - x0, y1 - y0);
    }
    cairo_rectangle_list_destroy(clips);
    // The base target no longer counts as possibly clear, which opens this route to translucent
    // colours there. Painting into a layer leaves the flag alone.
    if (dst == target)
        targetMayBeClear = false;
    return true;
}

// Zeroes the pixels inside the clip without going through cairo's compositing. False means nothing
// was changed and the caller has to clear in another way.
bool SkCanvas::Impl::clearClip()
{
    if (cairo_get_group_target(cr) != target || cairo_surface_get_type(target) != CAIRO_SURFACE_TYPE_IMAGE ||
        cairo_image_surface_get_format(target) != CAIRO_FORMAT_ARGB32)
        return false;
    double offsetX = 0, offsetY = 0;
    cairo_surface_get_device_offset(target, &offsetX, &offsetY);
    // The offset must be zero because clip coordinates are used as pixel positions below.
    if (offsetX != 0 || offsetY != 0)
        return false;
    cairo_rectangle_list_t* clips = cairo_copy_clip_rectangle_list(cr);
    bool whole = clips->status == CAIRO_STATUS_SUCCESS;
    // A fractional edge would need partly cleared pixels, which memset cannot give, so each
    // rectangle has to lie on whole pixels.
    for (int i = 0; whole && i < clips->num_rectangles; ++i)
    {
        const cairo_rectangle_t& r = clips->rectangles[i];
        whole = r.x == std::floor(r.x) && r.y == std::floor(r.y) && r.width == std::floor(r.width) &&
                r.height == std::floor(r.height);
    }
    if (!whole)
    {
        cairo_rectangle_list_destroy(clips);
        return false;
    }
    cairo_surface_flush(target);
    uint8_t* pixels = cairo_image_surface_get_data(target);
    const int stride = cairo_image_surface_get_stride(target);
    const int width = cairo_image_surface_get_width(target), height = cairo_image_surface_get_height(target);
    for (int i = 0; i < clips->num_rectangles; ++i)
    {
        const cairo_rectangle_t& r = clips->rectangles[i];
        // Rectangles are cut to the surface: x of -5 with width 20 clears columns 0 to 15, the end
        // not included.
        const int x0 = std::max(int(r.x), 0), y0 = std::max(int(r.y), 0);
        const int x1 = std::min(int(r.x + r.width), width), y1 = std::min(int(r.y + r.height), height);
        if (x1 <= x0 || y1 <= y0)
            continue;
        for (int y = y0; y < y1; ++y)
            std::memset(pixels + size_t(y) * size_t(stride) + size_t(x0) * 4, 0, size_t(x1 - x0) * 4);
        cairo_surface_mark_dirty_rectangle(target, x0, y0, x1 - x0, y1 - y0);
    }
    cairo_rectangle_list_destroy(clips);
    return true;
}

// Paints a finished layer onto the surface below with the layer's opacity and blend mode, adding a
// drop shadow when its paint has a filter. cr must already point at the surface below, so the
// group has to be popped before the call.
void SkCanvas::Impl::compositeLayer(cairo_pattern_t* group, const Level& lv)
{
    const double alpha = std::clamp(lv.layerPaint.getAlphaf(), 0.0f, 1.0f);
    const cairo_operator_t op = lrk::skia::cairoOperator(lv.layerPaint.getBlendMode_or(SkBlendMode::kSrcOver));
    const SkImageFilter* filter = lv.layerPaint.getImageFilter();
    cairo_surface_t* groupSurface = nullptr;
    // Without a filter, or when the group's pixels cannot be read, the layer is painted as it is.
    if (!filter || cairo_pattern_get_surface(group, &groupSurface) != CAIRO_STATUS_SUCCESS ||
        cairo_surface_get_type(groupSurface) != CAIRO_SURFACE_TYPE_IMAGE)
    {
        cairo_set_source(cr, group);
        cairo_set_operator(cr, op);
        cairo_paint_with_alpha(cr, alpha);
        return;
    }
    cairo_surface_flush(groupSurface);
    double ox = 0, oy = 0;
    cairo_surface_get_device_offset(groupSurface, &ox, &oy);
    // The group's device offset is the negative of its position, so negating it gives the device
    // coordinates of its first pixel.
    const int gx = int(std::lround(-ox)), gy = int(std::lround(-oy));
    const int gw = cairo_image_surface_get_width(groupSurface), gh = cairo_image_surface_get_height(groupSurface);
    const int gStride = cairo_image_surface_get_stride(groupSurface);
    const uint8_t* gData = cairo_image_surface_get_data(groupSurface);

    const auto& shadow = filter->dropShadow();
    const SkMatrix& m = lv.layerMatrix;
    // Mapping a vector ignores translation, so the shadow's offset only scales and turns with the
    // matrix in force when the layer was opened. The sigmas scale by the length of each mapped
    // unit axis: under a scale of 2, an offset of 3 becomes 6 and a sigma of 4 becomes 8.
    const SkVector offset = m.mapVector(shadow.dx, shadow.dy);
    const float sx = shadow.sigmaX * m.mapVector(1, 0).length(), sy = shadow.sigmaY * m.mapVector(0, 1).length();
    const int mx = lrk::skia::blurMargin(sx), my = lrk::skia::blurMargin(sy);

    // The mask is larger than the layer by the blur margin on each side, giving the blur room to
    // spread: 100 by 50 with margins of 6 becomes 112 by 62, starting 6 pixels further left and
    // up.
    A8Mask mask(gx - mx, gy - my, gw + 2 * mx, gh + 2 * my);
    if (!mask.valid() || !gData)
        return;
    cairo_surface_flush(mask.surface);
    uint8_t* md = mask.data();
    std::memset(md, 0, size_t(mask.stride()) * size_t(mask.height));
    for (int y = 0; y < gh; ++y)
    {
        const uint32_t* src = reinterpret_cast<const uint32_t*>(gData + size_t(y) * size_t(gStride));
        uint8_t* dst = md + size_t(y + my) * size_t(mask.stride()) + size_t(mx);
        // Alpha is the top byte of a pixel, so the shadow follows the layer's opacity and not its
        // colours.
        for (int x = 0; x < gw; ++x)
            dst[x] = uint8_t(src[x] >> 24);
    }
    lrk::skia::gaussianBlurA8(md, mask.width, mask.height, mask.stride(), sx, sy);
    cairo_surface_mark_dirty(mask.surface);

    // At full opacity and source-over, shadow and content can be painted straight onto the canvas.
    // Otherwise they are first joined in a group, so that opacity and blend mode apply once to the
    // pair; applied to each, the shadow would show through the content.
    const bool direct = alpha >= 1.0 && op == CAIRO_OPERATOR_OVER;
    if (!direct)
        cairo_push_group(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
    order.setSource(cr, shadow.colour);
    cairo_mask_surface(cr, mask.surface, mask.x + offset.fX, mask.y + offset.fY);
    if (!shadow.shadowOnly)
    {
        // The content is painted after the shadow so that it ends up on top.
        cairo_set_source(cr, group);
        cairo_paint(cr);
    }
    if (!direct)
    {
        cairo_pop_group_to_source(cr);
        cairo_set_operator(cr, op);
        cairo_paint_with_alpha(cr, alpha);
    }
}

void SkCanvas::Impl::saveLayer(const SkRect* bounds, const SkPaint* paint)
{
    Impl& s = *this;
    // The new level starts as a copy of the current one and so inherits its state. The matrix is
    // stored separately for the filter, because the level's own may change before restore.
    SkCanvas::Impl::Level lv = s.level();
    lv.layer = true;
    lv.layerPaint = paint ? *paint : SkPaint();
    lv.layerMatrix = s.ctm();
    s.levels.push_back(lv);
    cairo_save(s.cr);
    // Without finite bounds the layer takes the clip as it stands. The bounds are mapped by the
    // canvas matrix and become a clip, set after cairo_save so that restore removes it, and before
    // the group is pushed so that it limits the group's size.
    if (bounds && bounds->isFinite())
    {
        s.level().clipped = true;
        cairo_new_path(s.cr);
        lrk::skia::appendPath(s.cr, SkPath::Rect(*bounds), s.ctm());
        cairo_clip(s.cr);
    }
    cairo_push_group(s.cr);
}

void SkCanvas::Impl::restore()
{
    Impl& s = *this;
    // The base level is never popped, so a surplus restore does nothing.
    if (s.levels.size() <= 1)
        return;
    // The level is moved out before the pop because its paint and matrix are still needed to
    // composite the layer.
    const SkCanvas::Impl::Level lv = std::move(s.levels.back());
    s.levels.pop_back();
    if (lv.layer)
    {
        // The order matters: popping the group makes cr draw on the surface below again,
        // compositing then happens under the clip set in saveLayer, and only afterwards does
        // cairo_restore remove that clip.
        cairo_pattern_t* group = cairo_pop_group(s.cr);
        s.compositeLayer(group, lv);
        cairo_pattern_destroy(group);
    }
    cairo_restore(s.cr);
}

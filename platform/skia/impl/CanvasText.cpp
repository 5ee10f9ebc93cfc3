/*
 * Draws a text blob from cached glyph masks instead of outlines. Each glyph origin is mapped to
 * device space and snapped to a grid of kGlyphSubpixels steps per pixel; the whole-pixel part
 * places the mask and the remainder selects which mask to fetch. The masks are then summed into
 * one A8 mask cut to the clip, which the paint's source goes through once. A false return comes
 * before any drawing, so the caller can still draw the outlines.
 */
#include <algorithm>
#include <cstring>

#include "platform/skia/core/SkTextBlob.h"
#include "platform/skia/impl/CanvasImpl.h"
#include "platform/skia/impl/GlyphCache.h"

using lrk::skia::A8Mask;

bool SkCanvas::Impl::drawGlyphMasks(const SkTextBlob& blob, SkScalar x, SkScalar y, const SkPaint& paint)
{
    const SkMatrix& m = ctm();
    // The negated comparisons also turn away a NaN scale, which "scale <= 0" would let through.
    if (paint.getStyle() != SkPaint::kFill_Style || paint.getMaskFilter() || paint.getPathEffect() ||
        paint.getImageFilter() || level().differenceMask || !m.isScaleTranslate() || !(m.getScaleX() > 0) ||
        !(m.getScaleY() > 0))
        return false;
    constexpr float kLargestCachedSize = 256; // bigger glyphs are cheaper as outlines than as cached masks
    for (const auto& run : blob.runs())
        if (run.font.getSize() * std::fabs(run.font.getScaleX()) * m.getScaleX() > kLargestCachedSize ||
            run.font.getSize() * m.getScaleY() > kLargestCachedSize || run.font.getScaleX() <= 0)
            return false;

    struct Placed
    {
        // Shared ownership keeps the mask alive if the glyph cache is emptied before the masks are
        // summed below.
        std::shared_ptr<const lrk::skia::GlyphMask> mask;
        int x, y;
    };
    std::vector<Placed> placed;
    SkIRect bounds = SkIRect::MakeEmpty();
    constexpr int q = lrk::skia::kGlyphSubpixels;
    for (const auto& run : blob.runs())
    {
        const auto tf = run.font.refTypefaceOrDefault();
        if (!tf)
            continue;
        const float size = run.font.getSize();
        // Skew shifts x in proportion to glyph y, so kx takes the matrix's x scale, not its y
        // scale.
        const float sx = size * run.font.getScaleX() * m.getScaleX(), kx = size * run.font.getSkewX() * m.getScaleX();
        const float sy = size * m.getScaleY();
        for (size_t i = 0; i < run.glyphs.size(); ++i)
        {
            const SkPoint p = m.mapXY(x + run.positions[i].fX, y + run.positions[i].fY);
            // Non-finite positions have no meaningful rounding, and the limit keeps the later int
            // conversions in range. Only this glyph is skipped.
            if (!std::isfinite(p.fX) || !std::isfinite(p.fY) || std::fabs(p.fX) > 1e6f || std::fabs(p.fY) > 1e6f)
                continue;
            const long qx = std::lround(double(p.fX) * q), qy = std::lround(double(p.fY) * q);
            // Division rounds towards minus infinity so that the remainder stays in 0..q-1. If q
            // were 4, x = -0.3 would give qx = -1, ix = -1 and remainder 3, that is -1 + 3/4.
            const long ix = qx >= 0 ? qx / q : -((-qx + q - 1) / q), iy = qy >= 0 ? qy / q : -((-qy + q - 1) / q);
            auto mask = lrk::skia::glyphMask(*tf, run.glyphs[i], sx, kx, sy, int(qx - ix * q), int(qy - iy * q));
            if (mask->width == 0)
                continue;
            const Placed pl{std::move(mask), int(ix), int(iy)};
            const SkIRect r =
                SkIRect::MakeXYWH(pl.x + pl.mask->left, pl.y + pl.mask->top, pl.mask->width, pl.mask->height);
            // The first glyph replaces the empty rectangle; a union with it would stretch the
            // bounds to the device origin.
            if (bounds.isEmpty())
                bounds = r;
            else
                bounds = {std::min(bounds.fLeft, r.fLeft), std::min(bounds.fTop, r.fTop),
                          std::max(bounds.fRight, r.fRight), std::max(bounds.fBottom, r.fBottom)};
            placed.push_back(pl);
        }
    }
    if (placed.empty() || !bounds.intersect(deviceClip()))
        return true;
    // One coverage mask for the blob: glyphs added with saturation, then painted in one go.
    A8Mask text(bounds.fLeft, bounds.fTop, bounds.width(), bounds.height());
    if (!text.valid())
        return true;
    cairo_surface_flush(text.surface);
    uint8_t* dst = text.data();
    const int stride = text.stride();
    std::memset(dst, 0, size_t(stride) * size_t(text.height));
    for (const auto& pl : placed)
    {
        const int gx = pl.x + pl.mask->left, gy = pl.y + pl.mask->top;
        // Only the part of the glyph inside bounds is added: with gx = 10, width 8 and a left
        // bound of 12, columns 12 to 17 are written, starting from source column 2.
        const int x0 = std::max(gx, bounds.fLeft), x1 = std::min(gx + pl.mask->width, bounds.fRight);
        const int y0 = std::max(gy, bounds.fTop), y1 = std::min(gy + pl.mask->height, bounds.fBottom);
        for (int row = y0; row < y1; ++row)
        {
            const uint8_t* src = pl.mask->coverage.data() + size_t(row - gy) * size_t(pl.mask->width) + size_t(x0 - gx);
            uint8_t* out = dst + size_t(row - bounds.fTop) * size_t(stride) + size_t(x0 - bounds.fLeft);
            for (int col = 0; col < x1 - x0; ++col)
                out[col] = uint8_t(std::min(255, out[col] + src[col]));
        }
    }
    // The pixels were written behind cairo's back, so it must be told before the surface serves as
    // a mask.
    cairo_surface_mark_dirty(text.surface);
    if (!setSource(cr, paint))
        return true;
    cairo_set_operator(cr, lrk::skia::cairoOperator(paint.getBlendMode_or(SkBlendMode::kSrcOver)));
    cairo_mask_surface(cr, text.surface, bounds.fLeft, bounds.fTop);
    return true;
}

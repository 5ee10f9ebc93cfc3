/*
 * Turns public canvas calls into operations on the cairo context and the stack of levels held in
 * Impl. The matrix lives in the top level and is applied as each path is appended, while
 * intersecting clips go into cairo's own clip and subtracting clips into a device-sized A8 mask on
 * the level. Because of that split, a draw has to honour both the clip and the mask. Most shape
 * calls build an SkPath and hand it to Impl::drawPath; drawPaint fills the whole clip and chooses
 * its own route. Saves and restores must pair, since each level carries the matrix, mask and clip
 * flag that its draws use.
 */
#include "platform/skia/core/SkCanvas.h"

#include <algorithm>
#include <cstring>

#include "platform/skia/core/SkFont.h"
#include "platform/skia/core/SkTextBlob.h"
#include "platform/skia/impl/CanvasImpl.h"

using lrk::skia::A8Mask;

// The surface pointer is only stored, so the canvas does not keep its surface alive.
SkCanvas::SkCanvas(std::unique_ptr<Impl> impl, SkSurface* o) : state(std::move(impl)), owner(o) {}

// Unwinds the levels still open through the normal restore, and stops at the base level, which has
// no matching save.
SkCanvas::~SkCanvas()
{
    while (state->levels.size() > 1)
        state->restore();
}

SkImageInfo SkCanvas::imageInfo() const { return state->info; }

int SkCanvas::getSaveCount() const { return int(state->levels.size()); }

// On a new canvas save returns 1 and the count becomes 2, so restoreToCount(1) undoes exactly that
// save and whatever was pushed after it.
int SkCanvas::save()
{
    const int count = getSaveCount();
    // A plain level: what it inherits, without the layer's paint.
    Impl::Level lv;
    lv.matrix = state->level().matrix;
    // The mask is shared with the outer level, not copied, which is why clipPath builds a new mask
    // and never draws into an existing one.
    lv.differenceMask = state->level().differenceMask;
    lv.clipped = state->level().clipped;
    state->levels.push_back(std::move(lv));
    // Cairo keeps the intersecting clip in its own state, so its stack has to grow in step with
    // levels.
    cairo_save(state->cr);
    return count;
}

int SkCanvas::saveLayer(const SkRect* bounds, const SkPaint* paint)
{
    const int count = getSaveCount();
    state->saveLayer(bounds, paint);
    return count;
}

int SkCanvas::saveLayerAlpha(const SkRect* bounds, U8CPU alpha)
{
    SkPaint p;
    p.setAlpha(alpha);
    return saveLayer(bounds, &p);
}

int SkCanvas::saveLayerAlphaf(const SkRect* bounds, float alpha)
{
    SkPaint p;
    p.setAlphaf(alpha);
    return saveLayer(bounds, &p);
}

void SkCanvas::restore() { state->restore(); }

// A count below 1 is raised to 1, so the base level is never popped; a count at or above the
// current one does nothing.
void SkCanvas::restoreToCount(int count)
{
    count = std::max(count, 1);
    while (getSaveCount() > count)
        restore();
}

// The matrix calls put the new transform in front of the existing one, so the latest call acts on
// points first: after translate(10, 0) and scale(2, 2), the point (1, 1) lands on (12, 2).
void SkCanvas::translate(SkScalar dx, SkScalar dy) { state->level().matrix.preTranslate(dx, dy); }
void SkCanvas::scale(SkScalar sx, SkScalar sy) { state->level().matrix.preScale(sx, sy); }
void SkCanvas::rotate(SkScalar degrees) { state->level().matrix.preRotate(degrees); }
void SkCanvas::rotate(SkScalar degrees, SkScalar px, SkScalar py) { state->level().matrix.preRotate(degrees, px, py); }
void SkCanvas::skew(SkScalar sx, SkScalar sy) { state->level().matrix.preSkew(sx, sy); }
void SkCanvas::concat(const SkMatrix& m) { state->level().matrix.preConcat(m); }
// Replaces everything, including what the level inherited from outer saves; restoring brings the
// outer matrix back.
void SkCanvas::setMatrix(const SkMatrix& m) { state->level().matrix = m; }
void SkCanvas::resetMatrix() { state->level().matrix.reset(); }
SkMatrix SkCanvas::getTotalMatrix() const { return state->ctm(); }

// Intersecting with a plain path narrows cairo's clip, and subtracting an inverse path is turned
// into that case. The other two combinations both remove the path's inside, which cairo's clip
// cannot express directly, so they go to the mask. A path with non-finite coordinates leaves the
// clip as it was.
void SkCanvas::clipPath(const SkPath& path, SkClipOp op, bool doAntiAlias)
{
    if (!path.isFinite())
        return;
    Impl& s = *state;
    const cairo_antialias_t aa = doAntiAlias ? CAIRO_ANTIALIAS_GRAY : CAIRO_ANTIALIAS_NONE;
    const cairo_fill_rule_t rule =
        (path.getFillType() == SkPathFillType::kWinding || path.getFillType() == SkPathFillType::kInverseWinding)
            ? CAIRO_FILL_RULE_WINDING
            : CAIRO_FILL_RULE_EVEN_ODD;
    const bool inverse = path.isInverseFillType();
    // Taking away everything outside a shape leaves its inside, which is the same as intersecting
    // with the plain shape.
    if (op == SkClipOp::kDifference && inverse)
    {
        SkPath plain = path;
        plain.toggleInverseFillType();
        clipPath(plain, SkClipOp::kIntersect, doAntiAlias);
        return;
    }
    if (op == SkClipOp::kIntersect && !inverse)
    {
        cairo_new_path(s.cr);
        lrk::skia::appendPath(s.cr, path, s.ctm());
        cairo_set_fill_rule(s.cr, rule);
        cairo_set_antialias(s.cr, aa);
        cairo_clip(s.cr);
        s.level().clipped = true;
        return;
    }
    // Difference (or intersecting an inverse path): keep a device-sized mask of what stays visible.
    const auto& previous = s.level().differenceMask;
    auto mask = std::make_shared<A8Mask>(0, 0, s.info.width(), s.info.height());
    if (!mask->valid())
        return;
    cairo_t* mc = cairo_create(mask->surface);
    // The new mask starts as a copy of the level's present one, or fully opaque when there is
    // none, so successive subtractions add up.
    if (previous)
    {
        cairo_set_operator(mc, CAIRO_OPERATOR_SOURCE);
        cairo_set_source_surface(mc, previous->surface, 0, 0);
    }
    else
        cairo_set_source_rgba(mc, 0, 0, 0, 1);
    cairo_paint(mc);
    // DEST_OUT scales what is there by one minus the path's coverage: a pixel at full value that
    // is half covered keeps about half, and a covered one drops to zero.
    cairo_set_operator(mc, CAIRO_OPERATOR_DEST_OUT);
    cairo_set_source_rgba(mc, 0, 0, 0, 1);
    cairo_set_antialias(mc, aa);
    lrk::skia::appendPath(mc, path, s.ctm());
    cairo_set_fill_rule(mc, rule);
    cairo_fill(mc);
    cairo_destroy(mc);
    cairo_surface_flush(mask->surface);
    // Only this level gets the new mask; outer levels still hold the previous one. The reference
    // named previous refers to this same member, so it must not be read as the old mask after
    // this.
    s.level().differenceMask = std::move(mask);
}

void SkCanvas::clipRect(const SkRect& rect, SkClipOp op, bool doAntiAlias)
{
    const SkRect sorted = rect.makeSorted();
    if (op != SkClipOp::kIntersect || !sorted.isFinite())
    {
        clipPath(SkPath::Rect(sorted), op, doAntiAlias);
        return;
    }
    // What clipPath does with SkPath::Rect(sorted), without building the path.
    Impl& s = *state;
    cairo_new_path(s.cr);
    lrk::skia::appendRect(s.cr, sorted, s.ctm());
    cairo_set_fill_rule(s.cr, CAIRO_FILL_RULE_WINDING);
    cairo_set_antialias(s.cr, doAntiAlias ? CAIRO_ANTIALIAS_GRAY : CAIRO_ANTIALIAS_NONE);
    cairo_clip(s.cr);
    s.level().clipped = true;
}

void SkCanvas::clipRRect(const SkRRect& rrect, SkClipOp op, bool doAntiAlias)
{
    clipPath(SkPath::RRect(rrect), op, doAntiAlias);
}

SkIRect SkCanvas::getDeviceClipBounds() const { return state->deviceClip(); }

// The outset is in local units, not device pixels: a device clip of 0 to 100 at scale 2 maps to 0
// to 50 and returns -1 to 51. A matrix without an inverse gives an empty rectangle.
SkRect SkCanvas::getLocalClipBounds() const
{
    SkMatrix inverse;
    if (!state->ctm().invert(&inverse))
        return SkRect::MakeEmpty();
    SkRect r = inverse.mapRect(SkRect::Make(getDeviceClipBounds()));
    r.outset(1, 1);
    return r;
}

void SkCanvas::drawColor(SkColor color, SkBlendMode mode) { drawColor(SkColor4f::FromColor(color), mode); }

void SkCanvas::drawColor(const SkColor4f& color, SkBlendMode mode)
{
    SkPaint p(color);
    p.setBlendMode(mode);
    drawPaint(p);
}

void SkCanvas::drawPaint(const SkPaint& paint)
{
    Impl& s = *state;
    // The filter and blend mode move to a layer's paint, and the rest is painted inside that layer
    // with plain source-over, so neither is applied twice. The inner paint has no filter, so the
    // recursion ends after one step.
    if (paint.getImageFilter())
    {
        SkPaint layerPaint;
        layerPaint.setImageFilter(paint.refImageFilter());
        layerPaint.setBlendMode(paint.getBlendMode_or(SkBlendMode::kSrcOver));
        SkPaint inner = paint;
        inner.setImageFilter(nullptr);
        inner.setBlendMode(SkBlendMode::kSrcOver);
        const int count = saveLayer(nullptr, &layerPaint);
        drawPaint(inner);
        restoreToCount(count);
        return;
    }
    if (!paint.getMaskFilter() && !s.level().differenceMask)
    {
        if (!s.setSource(s.cr, paint))
            return;
        const SkBlendMode mode = paint.getBlendMode_or(SkBlendMode::kSrcOver);
        // A kSrc paint of zero alpha without a shader writes transparent pixels, just as kClear
        // does.
        const bool clears =
            mode == SkBlendMode::kClear || (mode == SkBlendMode::kSrc && !paint.getShader() && paint.getAlphaf() <= 0);
        if (clears && s.level().clipped && s.clearClip())
            return;
        // Without a clip or a mask the clear reaches the whole target, which is what allows the
        // flag to be set.
        if (clears && !s.level().clipped)
            s.targetMayBeClear = true;
        cairo_set_operator(s.cr, lrk::skia::cairoOperator(mode));
        cairo_paint(s.cr);
        return;
    }
    // A mask filter or difference mask needs real geometry, so the device clip is drawn as a
    // rectangle. It is already in device pixels, hence the identity matrix, and its edges lie on
    // whole pixels, hence no antialiasing.
    const SkIRect clip = s.deviceClip();
    SkPaint fill = paint;
    fill.setStyle(SkPaint::kFill_Style);
    fill.setPathEffect(nullptr);
    fill.setAntiAlias(false);
    s.render(SkPath::Rect(SkRect::Make(clip)), SkPaint::kFill_Style, fill, SkMatrix::I());
}

void SkCanvas::drawRect(const SkRect& rect, const SkPaint& paint)
{
    state->drawPath(SkPath::Rect(rect.makeSorted()), paint, false);
}

void SkCanvas::drawRRect(const SkRRect& rrect, const SkPaint& paint)
{
    state->drawPath(SkPath::RRect(rrect), paint, false);
}

void SkCanvas::drawRoundRect(const SkRect& rect, SkScalar rx, SkScalar ry, const SkPaint& paint)
{
    drawRRect(SkRRect::MakeRectXY(rect, rx, ry), paint);
}

void SkCanvas::drawOval(const SkRect& oval, const SkPaint& paint) { state->drawPath(SkPath::Oval(oval), paint, false); }

void SkCanvas::drawCircle(SkScalar cx, SkScalar cy, SkScalar radius, const SkPaint& paint)
{
    // A negative radius would give an inverted box, so it is drawn as radius 0.
    if (radius < 0)
        radius = 0;
    state->drawPath(SkPath::Oval(SkRect::MakeLTRB(cx - radius, cy - radius, cx + radius, cy + radius)), paint, false);
}

void SkCanvas::drawLine(SkScalar x0, SkScalar y0, SkScalar x1, SkScalar y1, const SkPaint& paint)
{
    state->drawPath(SkPath::Line({x0, y0}, {x1, y1}), paint, true);
}

void SkCanvas::drawPath(const SkPath& path, const SkPaint& paint) { state->drawPath(path, paint, false); }

// Cached-style mask drawing is tried first; when it declines, the outlines of all glyphs are
// gathered into one path and drawn in a single call.
void SkCanvas::drawTextBlob(const SkTextBlob* blob, SkScalar x, SkScalar y, const SkPaint& paint)
{
    if (!blob || state->drawGlyphMasks(*blob, x, y, paint))
        return;
    SkPath glyphs;
    blob->appendGlyphOutlines(x, y, &glyphs);
    if (!glyphs.isEmpty())
        state->drawPath(glyphs, paint, false);
}

void SkCanvas::drawSimpleText(const void* text, size_t byteLength, SkTextEncoding encoding, SkScalar x, SkScalar y,
                              const SkFont& font, const SkPaint& paint)
{
    auto blob = SkTextBlob::MakeFromText(text, byteLength, font, encoding);
    drawTextBlob(blob.get(), x, y, paint);
}

void SkCanvas::drawString(const char str[], SkScalar x, SkScalar y, const SkFont& font, const SkPaint& paint)
{
    if (str)
        drawSimpleText(str, std::strlen(str), SkTextEncoding::kUTF8, x, y, font, paint);
}

void SkCanvas::flush() { cairo_surface_flush(state->target); }

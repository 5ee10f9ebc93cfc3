/*
 * Declares the drawing interface, with most overloads funnelling into a few out-of-line methods:
 * rectangle and colour variants convert their arguments and forward. State sits behind an opaque
 * Impl, so cairo types stay out of this header. Callers set matrix and clip first, since a draw
 * uses whatever the top level holds at that moment, and bracket temporary changes with save and
 * restore. Only SkSurface can create a canvas, and copying is disabled because the level stack has
 * one owner.
 */
#pragma once
// Drawing context of a raster surface: matrix and clip stack, layers, and the draw calls.
// One canvas belongs to one thread at a time.
#include <memory>

#include "platform/skia/core/SkClipOp.h"
#include "platform/skia/core/SkImageInfo.h"
#include "platform/skia/core/SkM44.h"
#include "platform/skia/core/SkPaint.h"
#include "platform/skia/core/SkPath.h"
#include "platform/skia/core/SkRRect.h"
#include "platform/skia/core/SkString.h"

class SkFont;
class SkSurface;
class SkTextBlob;
enum class SkTextEncoding;

class SkCanvas
{
public:
    // Holds borrowed pointers, so the bounds and paint must outlive the saveLayer call that reads
    // them.
    struct SaveLayerRec
    {
        SaveLayerRec() = default;
        SaveLayerRec(const SkRect* bounds, const SkPaint* paint) : fBounds(bounds), fPaint(paint) {}
        const SkRect* fBounds = nullptr;
        const SkPaint* fPaint = nullptr;
        const SkImageFilter* fBackdrop = nullptr; // not supported; ignored
    };

    // Defined in the source file because destroying the unique_ptr needs Impl to be a complete
    // type.
    ~SkCanvas();
    SkCanvas(const SkCanvas&) = delete;
    SkCanvas& operator=(const SkCanvas&) = delete;

    SkImageInfo imageInfo() const;
    SkSurface* getSurface() const { return owner; }

    // Save counts start at 1; save and the saveLayer calls return the count before they push.
    int save();
    int saveLayer(const SkRect* bounds, const SkPaint* paint);
    int saveLayer(const SkRect& bounds, const SkPaint* paint) { return saveLayer(&bounds, paint); }
    int saveLayer(const SaveLayerRec& rec) { return saveLayer(rec.fBounds, rec.fPaint); }
    int saveLayerAlpha(const SkRect* bounds, U8CPU alpha);
    int saveLayerAlphaf(const SkRect* bounds, float alpha);
    void restore();
    void restoreToCount(int saveCount);
    int getSaveCount() const;

    void translate(SkScalar dx, SkScalar dy);
    void scale(SkScalar sx, SkScalar sy);
    void rotate(SkScalar degrees);
    void rotate(SkScalar degrees, SkScalar px, SkScalar py);
    void skew(SkScalar sx, SkScalar sy);
    void concat(const SkMatrix& matrix);
    // The canvas keeps a 3x3 matrix, so the z row and column of a 4x4 one are dropped here and in
    // setMatrix.
    void concat(const SkM44& matrix) { concat(matrix.asM33()); }
    void setMatrix(const SkMatrix& matrix);
    void setMatrix(const SkM44& matrix) { setMatrix(matrix.asM33()); }
    void resetMatrix();
    SkM44 getLocalToDevice() const { return SkM44(getTotalMatrix()); }
    SkMatrix getTotalMatrix() const;

    void clipRect(const SkRect& rect, SkClipOp op, bool doAntiAlias);
    void clipRect(const SkRect& rect, SkClipOp op) { clipRect(rect, op, false); }
    // The bool overloads mean intersect: clipRect(r, true) intersects with antialiasing. SkClipOp
    // is a scoped enum and does not convert to bool, so the two-argument forms cannot be confused.
    void clipRect(const SkRect& rect, bool doAntiAlias = false) { clipRect(rect, SkClipOp::kIntersect, doAntiAlias); }
    void clipRRect(const SkRRect& rrect, SkClipOp op, bool doAntiAlias);
    void clipRRect(const SkRRect& rrect, SkClipOp op) { clipRRect(rrect, op, false); }
    void clipRRect(const SkRRect& rrect, bool doAntiAlias = false)
    {
        clipRRect(rrect, SkClipOp::kIntersect, doAntiAlias);
    }
    void clipPath(const SkPath& path, SkClipOp op, bool doAntiAlias);
    void clipPath(const SkPath& path, SkClipOp op) { clipPath(path, op, false); }
    void clipPath(const SkPath& path, bool doAntiAlias = false) { clipPath(path, SkClipOp::kIntersect, doAntiAlias); }
    // Device pixels the clip may touch (difference clips are not subtracted).
    SkIRect getDeviceClipBounds() const;
    SkRect getLocalClipBounds() const;
    // Tests only the bounds from intersecting clips, so a difference clip that hides every pixel
    // still reports false.
    bool isClipEmpty() const { return getDeviceClipBounds().isEmpty(); }

    void drawColor(SkColor color, SkBlendMode mode = SkBlendMode::kSrcOver);
    void drawColor(const SkColor4f& color, SkBlendMode mode = SkBlendMode::kSrcOver);
    // Uses kSrc so the colour replaces the pixels. With source-over, clearing to a transparent
    // colour would change nothing. The current clip still limits the area.
    void clear(SkColor color) { drawColor(color, SkBlendMode::kSrc); }
    void clear(const SkColor4f& color) { drawColor(color, SkBlendMode::kSrc); }
    void drawPaint(const SkPaint& paint);
    void drawRect(const SkRect& rect, const SkPaint& paint);
    // Integer edges are taken as local coordinates, so the current matrix still applies to them.
    void drawIRect(const SkIRect& rect, const SkPaint& paint) { drawRect(SkRect::Make(rect), paint); }
    void drawRRect(const SkRRect& rrect, const SkPaint& paint);
    void drawRoundRect(const SkRect& rect, SkScalar rx, SkScalar ry, const SkPaint& paint);
    void drawOval(const SkRect& oval, const SkPaint& paint);
    void drawCircle(SkScalar cx, SkScalar cy, SkScalar radius, const SkPaint& paint);
    void drawCircle(SkPoint center, SkScalar radius, const SkPaint& paint)
    {
        drawCircle(center.fX, center.fY, radius, paint);
    }
    // Lines are always stroked, whatever the paint's style.
    void drawLine(SkScalar x0, SkScalar y0, SkScalar x1, SkScalar y1, const SkPaint& paint);
    void drawLine(SkPoint p0, SkPoint p1, const SkPaint& paint) { drawLine(p0.fX, p0.fY, p1.fX, p1.fY, paint); }
    void drawPath(const SkPath& path, const SkPaint& paint);
    // Glyph positions are relative to (x, y), the baseline origin.
    void drawTextBlob(const SkTextBlob* blob, SkScalar x, SkScalar y, const SkPaint& paint);
    void drawTextBlob(const sk_sp<SkTextBlob>& blob, SkScalar x, SkScalar y, const SkPaint& paint)
    {
        drawTextBlob(blob.get(), x, y, paint);
    }
    // Unshaped text: one glyph per character from the font's character map, laid by advances.
    void drawSimpleText(const void* text, size_t byteLength, SkTextEncoding encoding, SkScalar x, SkScalar y,
                        const SkFont& font, const SkPaint& paint);
    // A null str draws nothing; otherwise the text is read as UTF-8 up to its terminating zero.
    void drawString(const char str[], SkScalar x, SkScalar y, const SkFont& font, const SkPaint& paint);
    void drawString(const SkString& str, SkScalar x, SkScalar y, const SkFont& font, const SkPaint& paint)
    {
        drawString(str.c_str(), x, y, font, paint);
    }

    // Drawing is immediate; this only publishes the pixels to other readers of the memory.
    void flush();

    struct Impl;
    // Gives mutable state even from a const canvas, so a const reference does not protect the
    // levels from changes made through it.
    Impl& impl() const { return *state; }

private:
    friend class SkSurface;
    SkCanvas(std::unique_ptr<Impl> impl, SkSurface* owner);

    std::unique_ptr<Impl> state;
    // Not owned, so it is valid only while the surface lives.
    SkSurface* owner;
};

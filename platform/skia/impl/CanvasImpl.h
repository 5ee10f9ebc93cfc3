#pragma once
// Internal state of a canvas: a cairo context over an ARGB32 image surface plus our own stacks.
#include <cairo.h>

#include <array>
#include <memory>
#include <utility>
#include <vector>

#include "platform/skia/core/SkCanvas.h"
#include "platform/skia/impl/CoverageCache.h"

namespace lrk::skia
{
// 8-bit coverage mask placed at (x, y) in device pixels.
struct A8Mask
{
    A8Mask(int x, int y, int w, int h);
    ~A8Mask();
    A8Mask(const A8Mask&) = delete;
    A8Mask& operator=(const A8Mask&) = delete;
    bool valid() const { return surface && cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS; }
    uint8_t* data() const { return cairo_image_surface_get_data(surface); }
    int stride() const { return cairo_image_surface_get_stride(surface); }

    int x, y, width, height;
    cairo_surface_t* surface;
};

// Colour values as cairo sees them: red and blue trade places on RGBA targets, whose bytes cairo
// takes for BGRA.
struct ChannelOrder
{
    bool swapRB = false;
    void setSource(cairo_t* cr, const SkColor4f& c) const;
};

cairo_operator_t cairoOperator(SkBlendMode mode);
void appendPath(cairo_t* cr, const SkPath& path, const SkMatrix& matrix);
// The calls appendPath makes for SkPath::Rect(rect).
void appendRect(cairo_t* cr, const SkRect& rect, const SkMatrix& matrix);
bool setCairoMatrix(cairo_t* cr, const SkMatrix& m);
} // namespace lrk::skia

struct SkCanvas::Impl
{
    struct Level
    {
        SkMatrix matrix;
        std::shared_ptr<lrk::skia::A8Mask> differenceMask; // product of (1 - coverage) of difference clips
        bool layer = false;
        bool clipped = false; // a clip is set on cairo's state (whatever its extent)
        SkPaint layerPaint;
        SkMatrix layerMatrix;
    };

    Impl(cairo_surface_t* target, const SkImageInfo& info, bool swapRB);
    static std::array<std::pair<SkColor4f, uint32_t>, 8> makeUnusedPixels()
    {
        std::array<std::pair<SkColor4f, uint32_t>, 8> unused;
        unused.fill({SkColor4f{-1, -1, -1, -1}, 0});
        return unused;
    }
    ~Impl();

    Level& level() { return levels.back(); }
    const SkMatrix& ctm() const { return levels.back().matrix; }

    void drawPath(const SkPath& path, const SkPaint& paint, bool forceStroke);
    // Fills or strokes path, whose points geometryMatrix maps to device space.
    void render(const SkPath& path, SkPaint::Style style, const SkPaint& paint, const SkMatrix& geometryMatrix);
    void renderGeometry(cairo_t* target, const SkPath& path, SkPaint::Style style, const SkPaint& paint,
                        const SkMatrix& geometryMatrix) const;
    bool setSource(cairo_t* target, const SkPaint& paint) const;
    // A solid fill or stroke over the target from cached coverage, composited as cairo's span
    // renderer does; false when the draw is not one it reproduces exactly (nothing drawn).
    bool renderCachedCoverage(const SkPath& path, SkPaint::Style style, const SkPaint& paint,
                              const SkMatrix& geometryMatrix, cairo_antialias_t aa);
    // Zeroes the target inside a clip of whole-pixel rectangles, as cairo's clipped clear does;
    // false (nothing done) for any other clip or a layer.
    bool clearClip();
    // The coverage of a shape cairo scan-converts, else a Coverage that is not drawable.
    std::shared_ptr<const lrk::skia::Coverage> rasteriseCoverage(const SkPath& path, SkPaint::Style style,
                                                                 const SkPaint& paint, const SkMatrix& geometryMatrix,
                                                                 cairo_antialias_t aa);
    // The premultiplied target pixel of a colour as cairo's solid fills compute it.
    uint32_t solidPixel(const SkColor4f& colour);
    SkIRect deviceClip() const;
    void compositeLayer(cairo_pattern_t* group, const Level& level);
    // Text from cached glyph masks; false when the matrix or paint needs the outlines instead.
    bool drawGlyphMasks(const SkTextBlob& blob, SkScalar x, SkScalar y, const SkPaint& paint);
    void saveLayer(const SkRect* bounds, const SkPaint* paint);
    void restore();

    cairo_surface_t* target;
    cairo_t* cr;
    SkImageInfo info;
    lrk::skia::ChannelOrder order;
    std::vector<Level> levels;
    lrk::skia::CoverageKey coverageKey; // reused for every draw
    cairo_surface_t* pixelSurface = nullptr;
    // Recent colours and their pixels (colours outside 0..1 until filled).
    std::array<std::pair<SkColor4f, uint32_t>, 8> pixels = makeUnusedPixels();
    size_t nextPixel = 0;
    // cairo blends a translucent colour into a surface it knows to be clear as it blends an opaque
    // one, into any other with pixman's OVER. It marks a surface clear only after an unclipped
    // clearing paint; only this canvas's own writes are known to end that state here.
    bool targetMayBeClear = false;
};

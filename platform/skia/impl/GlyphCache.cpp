/*
 * Turns glyph outlines into A8 coverage masks through cairo and keeps them in one process-wide map
 * guarded by a mutex. A lookup that misses rasterises without holding the lock, then locks again
 * to store, so slow glyphs do not hold up other threads. Masks are shared and const, so callers
 * may keep using them after the map is emptied.
 */
#include "platform/skia/impl/GlyphCache.h"

#include <cairo.h>

#include <cstring>
#include <mutex>
#include <unordered_map>

#include "platform/skia/impl/CanvasImpl.h"

namespace lrk::skia
{
namespace
{
// Everything that shapes a mask. Scales are compared exactly, so even a slight zoom change makes
// new entries, while moving text by whole pixels reuses the old ones.
struct Key
{
    SkTypefaceID typeface;
    SkGlyphID glyph;
    uint8_t subX, subY;
    float scaleX, skewX, scaleY;
    bool operator==(const Key& o) const
    {
        return typeface == o.typeface && glyph == o.glyph && subX == o.subX && subY == o.subY && scaleX == o.scaleX &&
               skewX == o.skewX && scaleY == o.scaleY;
    }
};

struct KeyHash
{
    size_t operator()(const Key& k) const
    {
        uint32_t bits[3];
        std::memcpy(&bits[0], &k.scaleX, 4);
        std::memcpy(&bits[1], &k.skewX, 4);
        std::memcpy(&bits[2], &k.scaleY, 4);
        size_t h = (size_t(k.typeface) << 32) ^ (size_t(k.glyph) << 16) ^ (size_t(k.subX) << 8) ^ k.subY;
        for (uint32_t b : bits)
            h = h * 1099511628211ull ^ b;
        return h;
    }
};

struct Cache
{
    std::mutex mutex;
    std::unordered_map<Key, std::shared_ptr<const GlyphMask>, KeyHash> masks;
    size_t bytes = 0;
    static constexpr size_t kBudgetBytes = 8u << 20; // dropped whole when full; a UI's glyph set refills it fast

    static Cache& get()
    {
        static Cache cache;
        return cache;
    }
};

std::shared_ptr<const GlyphMask> rasterise(const SkTypeface& typeface, SkGlyphID glyph, float scaleX, float skewX,
                                           float scaleY, int subX, int subY)
{
    // Early returns hand back this mask without coverage. It is cached like any other, so a glyph
    // with no outline, such as a space, is not tried again for the same key.
    auto mask = std::make_shared<GlyphMask>();
    SkPath path;
    if (!typeface.glyphPath(glyph, &path) || path.isEmpty())
        return mask;
    // The subpixel remainder becomes a translation of less than one pixel; the whole-pixel part is
    // left to the caller.
    const SkMatrix m = SkMatrix::MakeAll(scaleX, skewX, float(subX) / kGlyphSubpixels, 0, scaleY,
                                         float(subY) / kGlyphSubpixels, 0, 0, 1);
    const SkIRect bounds = m.mapRect(path.getBounds()).roundOut();
    // Adds a border of one pixel on each side of the rounded-out bounds, so a width or height of 2
    // below means there was nothing to cover.
    const int w = bounds.width() + 2, h = bounds.height() + 2;
    if (w <= 2 || h <= 2 || w > 4096 || h > 4096)
        return mask;
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_A8, w, h);
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS)
    {
        // Cairo returns an error object rather than null on failure, and it is released in the
        // same way.
        cairo_surface_destroy(surface);
        return mask;
    }
    // Moves the glyph's corner to pixel (1, 1). With bounds.fLeft = -3 the offset is 4, so x = -3
    // lands in column 1.
    cairo_surface_set_device_offset(surface, -(bounds.fLeft - 1), -(bounds.fTop - 1));
    cairo_t* cr = cairo_create(surface);
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_GRAY);
    cairo_set_source_rgba(cr, 0, 0, 0, 1);
    appendPath(cr, path, m);
    cairo_set_fill_rule(cr, path.getFillType() == SkPathFillType::kEvenOdd ? CAIRO_FILL_RULE_EVEN_ODD
                                                                           : CAIRO_FILL_RULE_WINDING);
    cairo_fill(cr);
    cairo_destroy(cr);
    // Pending drawing must reach the pixels before they are read directly.
    cairo_surface_flush(surface);
    mask->left = bounds.fLeft - 1;
    mask->top = bounds.fTop - 1;
    mask->width = w;
    mask->height = h;
    mask->coverage.resize(size_t(w) * size_t(h));
    const uint8_t* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    // Copies row by row because cairo's stride may exceed w, while the stored mask is packed and
    // drawGlyphMasks steps through it by width.
    for (int y = 0; y < h; ++y)
        std::memcpy(mask->coverage.data() + size_t(y) * size_t(w), data + size_t(y) * size_t(stride), size_t(w));
    cairo_surface_destroy(surface);
    return mask;
}
} // namespace

std::shared_ptr<const GlyphMask> glyphMask(const SkTypeface& typeface, SkGlyphID glyph, float scaleX, float skewX,
                                           float scaleY, int subX, int subY)
{
    const Key key{typeface.uniqueID(), glyph, uint8_t(subX), uint8_t(subY), scaleX, skewX, scaleY};
    Cache& cache = Cache::get();
    {
        std::lock_guard<std::mutex> lock(cache.mutex);
        if (auto it = cache.masks.find(key); it != cache.masks.end())
            return it->second;
    }
    auto mask = rasterise(typeface, glyph, scaleX, skewX, scaleY, subX, subY);
    std::lock_guard<std::mutex> lock(cache.mutex);
    // Emptying the whole map needs no record of use, and masks still held by a caller stay valid.
    if (cache.bytes + mask->coverage.size() > Cache::kBudgetBytes)
    {
        cache.masks.clear();
        cache.bytes = 0;
    }
    // Another thread may have stored the same key in the meantime. The insertion then fails and no
    // bytes are added, which keeps the count in step with the map; this caller uses its own equal
    // mask.
    if (cache.masks.emplace(key, mask).second)
        cache.bytes += mask->coverage.size() + 64;
    return mask;
}

void purgeGlyphMasks()
{
    Cache& cache = Cache::get();
    // The map and its byte count are reset under one lock, so no thread sees them disagree.
    std::lock_guard<std::mutex> lock(cache.mutex);
    cache.masks.clear();
    cache.bytes = 0;
}
} // namespace lrk::skia

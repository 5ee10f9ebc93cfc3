/*
 * Connects a block of pixels to a cairo image surface and a canvas that draws into it. The
 * factories validate the layout, construct the surface and then check cairo's status, returning
 * null on failure. The canvas, cairo and the pixel access here all share the same memory, so draw
 * and readPixels flush the canvas before they read. Red and blue are exchanged whenever source and
 * destination differ in channel order.
 */
#include "platform/skia/core/SkSurface.h"

#include <cairo.h>

#include <cstring>

#include "platform/skia/impl/CanvasImpl.h"

namespace
{
bool acceptable(const SkImageInfo& info, size_t rowBytes)
{
    // 32767 is the largest width or height a cairo image surface accepts.
    if (info.width() <= 0 || info.height() <= 0 || info.width() > 32767 || info.height() > 32767)
        return false;
    if (info.colorType() != kRGBA_8888_SkColorType && info.colorType() != kBGRA_8888_SkColorType)
        return false;
    if (info.alphaType() != kPremul_SkAlphaType && info.alphaType() != kOpaque_SkAlphaType)
        return false;
    // A width of 10 needs at least 40 bytes per row; 42 would be refused because cairo requires
    // strides in multiples of 4. The upper bound keeps the later casts to int from overflowing.
    return rowBytes >= info.minRowBytes() && rowBytes % 4 == 0 && rowBytes <= size_t(INT32_MAX);
}
} // namespace

SkSurface::SkSurface(const SkImageInfo& i, void* pixels, size_t rowBytes, std::unique_ptr<uint8_t[]> owned,
                     const SkSurfaceProps* props)
    : info(i), pixelMemory(pixels), stride(rowBytes), ownedMemory(std::move(owned)),
      surfaceProps(props ? *props : SkSurfaceProps())
{
    // cairo's ARGB32 is BGRA in memory on little-endian machines; RGBA targets swap red and blue at the source.
    cairoSurface = cairo_image_surface_create_for_data(static_cast<unsigned char*>(pixels), CAIRO_FORMAT_ARGB32,
                                                       info.width(), info.height(), int(rowBytes));
    // cairo reports failure through the status of the returned surface, not through null, so
    // construction can go on and the factories check afterwards.
    auto impl = std::make_unique<SkCanvas::Impl>(cairoSurface, info, info.colorType() == kRGBA_8888_SkColorType);
    canvas.reset(new SkCanvas(std::move(impl), this));
}

SkSurface::~SkSurface()
{
    // The canvas draws through cairoSurface and has to go first. Owned pixels are a member and are
    // freed only after this body, when cairo has finished with them.
    canvas.reset();
    cairo_surface_finish(cairoSurface);
    cairo_surface_destroy(cairoSurface);
}

sk_sp<SkSurface> SkSurface::MakeRasterDirect(const SkImageInfo& info, void* pixels, size_t rowBytes,
                                             const SkSurfaceProps* props)
{
    if (!pixels || !acceptable(info, rowBytes))
        return nullptr;
    if (cairo_format_stride_for_width(CAIRO_FORMAT_ARGB32, info.width()) > int(rowBytes))
        return nullptr;
    auto surface = sk_sp<SkSurface>(new SkSurface(info, pixels, rowBytes, nullptr, props));
    // On failure the smart pointer drops the only reference, and the destructor cleans up the
    // half-usable surface.
    if (cairo_surface_status(surface->cairoSurface) != CAIRO_STATUS_SUCCESS)
        return nullptr;
    return surface;
}

sk_sp<SkSurface> SkSurface::MakeRaster(const SkImageInfo& info, size_t rowBytes, const SkSurfaceProps* props)
{
    if (rowBytes == 0)
        rowBytes = info.minRowBytes();
    if (!acceptable(info, rowBytes))
        return nullptr;
    const size_t bytes = rowBytes * size_t(info.height());
    // The trailing parentheses zero the memory, so a new surface starts transparent; nothrow turns
    // a failed allocation into a null result.
    std::unique_ptr<uint8_t[]> memory(new (std::nothrow) uint8_t[bytes]());
    if (!memory)
        return nullptr;
    // Fetched beforehand because arguments are evaluated in no fixed order, and the move could
    // otherwise empty memory first.
    void* p = memory.get();
    auto surface = sk_sp<SkSurface>(new SkSurface(info, p, rowBytes, std::move(memory), props));
    if (cairo_surface_status(surface->cairoSurface) != CAIRO_STATUS_SUCCESS)
        return nullptr;
    return surface;
}

void SkSurface::draw(SkCanvas* dst, SkScalar x, SkScalar y, const SkPaint* paint)
{
    if (!dst)
        return;
    SkCanvas::Impl& d = dst->impl();
    canvas->flush();
    cairo_surface_t* source = cairoSurface;
    cairo_surface_t* converted = nullptr;
    // Both sides say whether red and blue are swapped in memory, so cairo can use the pixels
    // directly when they agree.
    if (d.order.swapRB != (info.colorType() == kRGBA_8888_SkColorType))
    {
        // Formats differ: a red-blue swapped copy.
        converted = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, info.width(), info.height());
        if (cairo_surface_status(converted) != CAIRO_STATUS_SUCCESS)
        {
            cairo_surface_destroy(converted);
            return;
        }
        // cairo wants a flush before its pixels are touched directly and mark_dirty afterwards, so
        // that it does not work with stale contents.
        cairo_surface_flush(converted);
        uint8_t* out = cairo_image_surface_get_data(converted);
        // cairo chooses the stride of its own surface, so it may differ from this one's and the
        // rows are addressed separately.
        const int outStride = cairo_image_surface_get_stride(converted);
        for (int row = 0; row < info.height(); ++row)
        {
            const uint8_t* s = static_cast<const uint8_t*>(pixelMemory) + size_t(row) * stride;
            uint8_t* o = out + size_t(row) * size_t(outStride);
            for (int col = 0; col < info.width(); ++col, s += 4, o += 4)
            {
                o[0] = s[2];
                o[1] = s[1];
                o[2] = s[0];
                o[3] = s[3];
            }
        }
        cairo_surface_mark_dirty(converted);
        source = converted;
    }
    const SkMatrix& m = d.ctm();
    // Matrix, source, operator and clip are changed below; the matching restore runs even if the
    // matrix is refused and nothing is painted.
    cairo_save(d.cr);
    if (lrk::skia::setCairoMatrix(d.cr, m))
    {
        cairo_set_source_surface(d.cr, source, x, y);
        // Whole-pixel placements copy pixels exactly; anything else is filtered bilinearly.
        const bool aligned = m.isTranslate() && std::floor(m.getTranslateX() + x) == m.getTranslateX() + x &&
                             std::floor(m.getTranslateY() + y) == m.getTranslateY() + y;
        // A translation of 2.5 with x = 0.5 sums to 3 and uses the nearest filter, while x = 0
        // stays at 2.5 and is interpolated.
        cairo_pattern_set_filter(cairo_get_source(d.cr), aligned ? CAIRO_FILTER_NEAREST : CAIRO_FILTER_BILINEAR);
        cairo_set_operator(d.cr, lrk::skia::cairoOperator(paint ? paint->getBlendMode_or(SkBlendMode::kSrcOver)
                                                                : SkBlendMode::kSrcOver));
        cairo_new_path(d.cr);
        cairo_rectangle(d.cr, x, y, info.width(), info.height());
        // Intersects the existing clip with the image area. Without it, operators that also act
        // where the source is transparent would change pixels outside the image.
        cairo_clip(d.cr);
        cairo_paint_with_alpha(d.cr, paint ? std::clamp(paint->getAlphaf(), 0.0f, 1.0f) : 1.0);
    }
    // Restoring first makes the context drop its use of the source before the temporary copy is
    // released.
    cairo_restore(d.cr);
    if (converted)
        cairo_surface_destroy(converted);
}

bool SkSurface::readPixels(const SkImageInfo& dstInfo, void* dstPixels, size_t dstRowBytes, int srcX, int srcY)
{
    // The whole rectangle must fit; a partly overlapping request is refused rather than cropped.
    if (!dstPixels || srcX < 0 || srcY < 0 || srcX + dstInfo.width() > width() || srcY + dstInfo.height() > height())
        return false;
    if ((dstInfo.colorType() != kRGBA_8888_SkColorType && dstInfo.colorType() != kBGRA_8888_SkColorType) ||
        dstRowBytes < dstInfo.minRowBytes())
        return false;
    canvas->flush();
    const bool swap = dstInfo.colorType() != info.colorType();
    for (int row = 0; row < dstInfo.height(); ++row)
    {
        // With a stride of 400, srcX = 3 and srcY = 2, the first byte read is at 2 * 400 + 3 * 4 =
        // 812.
        const uint8_t* s = static_cast<const uint8_t*>(pixelMemory) + size_t(srcY + row) * stride + size_t(srcX) * 4;
        uint8_t* o = static_cast<uint8_t*>(dstPixels) + size_t(row) * dstRowBytes;
        // Rows are copied one by one because the two strides may differ, and padding at the end of
        // destination rows is left alone.
        if (!swap)
            std::memcpy(o, s, size_t(dstInfo.width()) * 4);
        else
            for (int col = 0; col < dstInfo.width(); ++col, s += 4, o += 4)
            {
                o[0] = s[2];
                o[1] = s[1];
                o[2] = s[0];
                o[3] = s[3];
            }
    }
    return true;
}

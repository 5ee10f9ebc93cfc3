#pragma once
// Raster drawing target: 8-bit RGBA or BGRA pixels, premultiplied (or opaque), in caller or own memory.
#include <memory>

#include "platform/skia/core/SkCanvas.h"
#include "platform/skia/core/SkColorSpace.h"
#include "platform/skia/core/SkImageInfo.h"
#include "platform/skia/core/SkRefCnt.h"
#include "platform/skia/core/SkSurfaceProps.h"

typedef struct _cairo_surface cairo_surface_t;
class GrDirectContext;
class GrBackendTexture;
enum GrSurfaceOrigin : int;

class SkSurface : public SkRefCnt
{
public:
    // Draws straight into pixels (rows of rowBytes, top row first), which must outlive the surface.
    // Null for another colour or alpha type, an empty size, rowBytes below width x 4 or not a multiple of 4.
    static sk_sp<SkSurface> MakeRasterDirect(const SkImageInfo& info, void* pixels, size_t rowBytes,
                                             const SkSurfaceProps* props = nullptr);
    // The same over zeroed memory owned by the surface.
    static sk_sp<SkSurface> MakeRaster(const SkImageInfo& info, size_t rowBytes = 0,
                                       const SkSurfaceProps* props = nullptr);
    static sk_sp<SkSurface> MakeRasterN32Premul(int width, int height, const SkSurfaceProps* props = nullptr)
    {
        return MakeRaster(SkImageInfo::MakeN32Premul(width, height), 0, props);
    }

    // GPU surfaces do not exist here (see GrDirectContext): always null.
    static sk_sp<SkSurface> MakeFromBackendTexture(GrDirectContext*, const GrBackendTexture&, GrSurfaceOrigin,
                                                   int /*sampleCount*/, SkColorType, sk_sp<SkColorSpace>,
                                                   const SkSurfaceProps*)
    {
        return nullptr;
    }

    ~SkSurface() override;

    int width() const { return info.width(); }
    int height() const { return info.height(); }
    SkImageInfo imageInfo() const { return info; }
    const SkSurfaceProps& props() const { return surfaceProps; }
    SkCanvas* getCanvas() { return canvas.get(); }

    // Draws this surface's pixels with their top-left corner at (x, y) of canvas, under its matrix and clip;
    // the paint's alpha and blend mode apply.
    void draw(SkCanvas* canvas, SkScalar x, SkScalar y, const SkPaint* paint = nullptr);

    // Copies pixels out, converting between RGBA and BGRA. False when the rectangle leaves the surface.
    bool readPixels(const SkImageInfo& dstInfo, void* dstPixels, size_t dstRowBytes, int srcX, int srcY);

    void* pixels() const { return pixelMemory; }
    size_t rowBytes() const { return stride; }

private:
    SkSurface(const SkImageInfo& info, void* pixels, size_t rowBytes, std::unique_ptr<uint8_t[]> owned,
              const SkSurfaceProps* props);

    SkImageInfo info;
    void* pixelMemory;
    size_t stride;
    std::unique_ptr<uint8_t[]> ownedMemory;
    SkSurfaceProps surfaceProps;
    cairo_surface_t* cairoSurface = nullptr;
    std::unique_ptr<SkCanvas> canvas;
};

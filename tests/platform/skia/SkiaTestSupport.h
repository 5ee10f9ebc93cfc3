/*
 * Gives the drawing tests a surface that renders straight into a byte vector they can read, and a
 * paint with antialiasing on.
 */
#pragma once
// Pixel probes for the drawing-layer tests.
#include <cstdint>
#include <vector>

#include "platform/skia/core/SkSurface.h"

namespace lrk::skia::test
{
struct Raster
{
    // Rows are packed at four bytes per pixel, so a colour type of another size would not fit the
    // probes. Pixels start transparent.
    Raster(int w, int h, SkColorType ct = kBGRA_8888_SkColorType)
        : width(w), height(h), pixels(size_t(w) * size_t(h) * 4, 0),
          surface(SkSurface::MakeRasterDirect(SkImageInfo::Make(w, h, ct, kPremul_SkAlphaType), pixels.data(),
                                              size_t(w) * 4))
    {}
    SkCanvas* canvas() { return surface->getCanvas(); }
    // Coordinates are not checked, so callers keep them inside the surface.
    const uint8_t* at(int x, int y) const { return pixels.data() + (size_t(y) * size_t(width) + size_t(x)) * 4; }
    uint8_t alpha(int x, int y) const { return at(x, y)[3]; }
    // Sum of alpha over the surface in units of whole pixels.
    double coverage() const
    {
        double sum = 0;
        for (size_t i = 3; i < pixels.size(); i += 4)
            sum += pixels[i];
        return sum / 255.0;
    }

    int width, height;
    // Must stay declared before the surface, which is built on this vector's memory; resizing the
    // vector would leave the surface drawing into freed storage.
    std::vector<uint8_t> pixels;
    sk_sp<SkSurface> surface;
};

inline SkPaint antiAliased(SkColor colour = SK_ColorWHITE)
{
    SkPaint p;
    p.setAntiAlias(true);
    p.setColor(colour);
    return p;
}
} // namespace lrk::skia::test

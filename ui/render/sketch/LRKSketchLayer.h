#pragma once

#include "platform/skia/core/SkRect.h"
#include "platform/skia/core/SkRefCnt.h"
#include "platform/skia/core/SkSurface.h"
#include "platform/skia/gpu/GrDirectContext.h"
#include "vector/LRKArray.h"

#include <cstdint>
#include <memory>

class QRBTexture;

// The offscreen layer of one sketch element: a surface in whole device pixels whose canvas draws
// in canvas units, and the GL texture it is composited from. A raster layer draws into its own
// pixel buffer and uploads it; a GPU layer would draw into the texture itself (never here: the
// drawing library has no GPU back-end). GL render thread only.
class LRKSketchLayer
{
public:
    explicit LRKSketchLayer(bool gpuLayer) : gpu(gpuLayer ? 1 : 0) {}

    LRKSketchLayer(const LRKSketchLayer&) = delete;
    LRKSketchLayer& operator=(const LRKSketchLayer&) = delete;

    // GPU: context, texture, surface and canvas. Raster: texture, surface, canvas and pixels.
    bool isReady() const;

    // Drops the surface, deletes the GL texture at once (the context must be current) and frees
    // the pixel buffer or the GPU context.
    void release();

    // Raster layers: uploads the texels whose pixels differ from what the texture holds (all of
    // them the first time) and places the quad at the origin. Nothing when none differ.
    void uploadChanges();

    uint8_t gpu = 0;
    float originX = 0.0f, originY = 0.0f; // whole device pixels
    SkRect drawRect = SkRect::MakeEmpty();
    sk_sp<SkSurface> surface;
    std::shared_ptr<QRBTexture> texture;
    LRKArray<unsigned char> pixels; // raster layers: width x height x 4 bytes, BGRA premultiplied
    // Raster layers: the pixels the texture holds, to upload only what a rendering changed; empty
    // while the texture's storage is undefined.
    LRKArray<unsigned char> uploaded;
    sk_sp<GrDirectContext> gpuContext;
    uint8_t hasContent = 0; // the texture holds a rendering that is not all clear (its storage starts undefined)
};

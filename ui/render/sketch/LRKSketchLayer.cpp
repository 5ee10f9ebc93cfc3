#include "ui/render/sketch/LRKSketchLayer.h"

#include "ui/render/gl/QRBTexture.h"

bool LRKSketchLayer::isReady() const
{
    const bool drawable = texture != nullptr && surface != nullptr && surface->getCanvas() != nullptr;
    if (gpu != 0)
        return drawable && gpuContext != nullptr;
    return drawable && pixels.count != 0;
}

void LRKSketchLayer::release()
{
    surface.reset();
    hasContent = 0;
    if (texture != nullptr)
        texture->release();
    texture.reset();
    if (gpu != 0)
        gpuContext.reset();
    else
        pixels.release();
}

#pragma once

#include "ui/render/QRBSkiaComponent.h"

#include <cstdint>
#include <vector>

class QuadCompositor;

// The component render pass: per component, a texture that its painter fills only when needed,
// drawn each frame as a quad (QRBSkiaComponent::Scaffold::renderTree and compositeTree).

// Texture size of a component of width x height units at pixel scale s: ceil(width x s + 1) by
// ceil(height x s + 1) texels, one extra texel per axis for the sub-pixel shift of the content.
// Computed in float, as the pass does, so borderline sizes come out the same.
struct QRBTextureSize
{
    int64_t width = 0;
    int64_t height = 0;

    bool operator==(const QRBTextureSize&) const = default;
};
QRBTextureSize textureSizeFor(int32_t width, int32_t height, float pixelScale);

// GL render thread, with the compositor's context current and its render target pushed: applies
// every root record to its Scaffold, renders every root's subtree into textures, then composites
// every root's subtree, each pass over all roots in order. Sets GL_BLEND with GL_ONE,
// GL_ONE_MINUS_SRC_ALPHA (premultiplied colours) for the composite and leaves it so.
void renderComponentFrame(QuadCompositor& compositor, const std::vector<QRBSkiaComponent::RenderRecord>& roots);

#pragma once

#include "ui/render/gl/QRBGPUReleasable.h"

#include <cstdint>

#include <juce_graphics/juce_graphics.h>

// One 2D texture and how to draw it as a screen-aligned quad. GL render thread only, with the
// context current.
//
// Pixels are 8-bit BGRA premultiplied, top row first, tightly packed: the order cairo, JUCE and our
// raster surfaces hold, uploaded as GL_BGRA so that no pixel is swizzled on the CPU. The storage is
// asked for unsized (GL_RGBA) with that order as the hint, so that a driver may keep the texels as
// BGRA and copy uploads unchanged (Mesa does; the sized GL_RGBA8 makes it store RGBA and swizzle
// every upload).
class QRBTexture : public QRBGPUReleasable
{
public:
    // Makes the GL texture (8-bit RGBA, linear filtering, clamped to the edge), its storage undefined.
    // The 2D-texture binding is kept.
    QRBTexture(int32_t width, int32_t height);

    // Nothing on the GL side: the texture is freed only through release.
    ~QRBTexture() override = default;

    // Uploads the whole texture from width x height BGRA pixels, then places the quad at (x, y).
    void upload(const void* pixels, float x, float y);

    // Uploads the texels of the rectangle (left, top, areaWidth x areaHeight), clipped to the
    // texture, from width x height BGRA pixels; the other texels keep what they held. An empty
    // rectangle uploads nothing. Then places the quad at (x, y). The 2D-texture binding is kept.
    void uploadArea(const void* pixels, int32_t left, int32_t top, int32_t areaWidth, int32_t areaHeight, float x,
                    float y);

    void release() override;

    // Any later change of the texels: texels the caller changed itself (a framebuffer render).
    void markChanged(juce::Rectangle<int> texels);
    // The texels changed since the last call (clipped to the texture), then none.
    juce::Rectangle<int> takeChangedTexels();

    uint32_t id = 0;
    const uint64_t serial;                // unique among the process's textures, never reused
    uint64_t contentVersion = 0;          // counts the changes of the texels
    float sourceX = 0.0f, sourceY = 0.0f; // offset of the drawn area inside the texture, texels
    int32_t width, height;                // texels
    float drawWidth, drawHeight;          // size of the quad, target pixels
    float x = 0.0f, y = 0.0f;             // top-left corner of the quad, target pixels, y down
    uint8_t flipY = 0;                    // rows stored bottom-up (the colour texture of a framebuffer)
    float alpha = 1.0f;                   // opacity the quad is drawn with
    uint8_t linearFiltering = 1;          // the filter last set on the GL texture (1 linear, 0 nearest)

private:
    juce::Rectangle<int> changedTexels; // since the last takeChangedTexels
};

#pragma once

#include "ui/render/gl/QRBGPUReleasable.h"
#include "ui/render/gl/QRBTexture.h"

#include <cstdint>
#include <memory>

// A framebuffer and its colour texture: the off-screen layer a component with group opacity is
// composited into, or (framebuffer 0, owning nothing) the window's default framebuffer. GL render
// thread only, with the context current.
class QRBRenderTarget : public QRBGPUReleasable
{
public:
    // Makes a framebuffer of its own, without a colour texture yet (see allocate).
    QRBRenderTarget(float x, float y, float width, float height);

    // Stands for a framebuffer made elsewhere (0: the window's default one, which the editor wraps
    // each frame at the viewport's size): nothing is made or owned.
    QRBRenderTarget(uint32_t existingFramebuffer, float x, float y, float width, float height);

    // Drops the texture reference only.
    ~QRBRenderTarget() override = default;

    // Replaces the colour texture by a new one of (int) width x (int) height texels placed at x, y,
    // flipped (a framebuffer's rows are bottom-up). The old texture is freed at once. Nothing for
    // framebuffer 0. The framebuffer binding is kept.
    void allocate();

    void release() override;

    uint32_t framebuffer = 0; // 0: the default framebuffer
    uint8_t ownsFramebuffer = 0;
    float x, y, width, height; // the target's rectangle in the pixel space of the frame
    std::shared_ptr<QRBTexture> texture;
};

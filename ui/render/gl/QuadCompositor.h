#pragma once

#include "ui/render/gl/QRBGLStateSaver.h"
#include "ui/render/gl/QRBGPUReleasable.h"
#include "ui/render/gl/QRBRenderTarget.h"
#include "ui/render/gl/QRBTexture.h"
#include "ui/render/gl/SingleQuadRender.h"

#include <cstdint>
#include <memory>
#include <vector>

// Composites pre-rendered textures as quads into a stack of render targets: the window's default
// framebuffer at the bottom, off-screen layers above it. Owns every GL object made for the
// components and frees those flagged released at the end of each frame.
//
// GL render thread only, with the context it was made in current, except where a line says
// otherwise. The editor makes one per GL context (and drops the previous one) and sets both scales
// every frame.
class QuadCompositor
{
public:
    // Makes the program and the unit quad. Check isUsable before drawing with it.
    static std::unique_ptr<QuadCompositor> create();

    QuadCompositor(const QuadCompositor&) = delete;
    QuadCompositor& operator=(const QuadCompositor&) = delete;

    // False when the quad program did not compile or link (the driver's message is logged): the
    // caller then renders no frame through the compositor.
    bool isUsable() const { return renderer->shader->isLinked(); }

    // Saves the vertex-array and 2D-texture bindings (replacing what was saved before); a target
    // that is not null is bound with its viewport, and becomes the renderer's offset and size. The
    // pointer is pushed in every case and must outlive its pop.
    void pushRenderTarget(QRBRenderTarget* target);

    // Binds the target below again (without saving). The pop that empties the stack, the end of the
    // frame, restores the saved bindings and frees every registered object flagged released.
    void popRenderTarget();

    // Takes the object into the release list (an empty pointer is ignored).
    void registerReleasable(std::shared_ptr<QRBGPUReleasable> object);

    // Frees every registered object, flagged or not, and the renderer's vertex array and buffer.
    // For the closing of the context.
    void releaseAll();

    // The pixel scale of the render pass: device pixels per component unit.
    float pixelScale() const { return renderScale * uiScale; }

    std::shared_ptr<SingleQuadRender> renderer;
    std::vector<QRBRenderTarget*> targets; // not owned; null entries allowed
    std::vector<std::shared_ptr<QRBGPUReleasable>> releasables;
    QRBGLStateSaver savedState;
    float renderScale = 1.0f;
    float uiScale = 1.0f;
    int32_t maxTextureSize = 0; // GL_MAX_TEXTURE_SIZE of the context, read once

private:
    QuadCompositor();
    void bind(const QRBRenderTarget& target);
};

// An off-screen texture and framebuffer pair of the editor's own.
struct QRBGLTexturePair
{
    int32_t width = 0, height = 0;
    uint32_t texture = 0;
    uint32_t framebuffer = 0;
};

// Any thread. With a GL context current on the calling thread, deletes the pair's texture and
// framebuffer (names that are not 0) and zeroes them; in every case zeroes the size.
void releaseGLTextureAndFramebuffer(QRBGLTexturePair& pair);

#pragma once

#include "ui/render/gl/QRBTexture.h"
#include "ui/render/gl/Shader.h"

#include <cstdint>
#include <memory>

// Draws one texture as one screen-aligned quad into the current render target. GL render thread
// only, with the context current.
//
// One vertex array and one 80-byte buffer (the unit quad) serve every quad; per quad five uniforms
// are set and one six-index draw is issued. Blending is the caller's: premultiplied colours want
// glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA).
class SingleQuadRender
{
public:
    // Makes the program and the unit quad's vertex array, vertex and element buffers. The vertex
    // array and buffer bindings are kept.
    SingleQuadRender();

    SingleQuadRender(const SingleQuadRender&) = delete;
    SingleQuadRender& operator=(const SingleQuadRender&) = delete;

    // The quad of t at (t.x, t.y) - (targetX, targetY), t.drawWidth x t.drawHeight target pixels,
    // its texels scaled by t.alpha in all four channels. A released texture (id 0) is not drawn.
    // A quad at whole pixels of its texture's own size is sampled nearest (each pixel centre is a
    // texel centre, so linear filtering would give the same picture for more work on a software
    // renderer), any other linear; t's filter is switched when that changes.
    void drawTexture(QRBTexture& t);

    uint32_t vertexArray = 0;
    uint32_t vertexBuffer = 0;
    int32_t viewportWidth = 0, viewportHeight = 0; // size of the current render target, pixels
    std::shared_ptr<Shader> shader;
    float targetX = 0.0f, targetY = 0.0f; // position of the current render target in the frame
};

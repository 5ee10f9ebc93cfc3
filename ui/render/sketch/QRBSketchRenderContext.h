#pragma once

#include <array>

// What the editor hands the sketch for one GL frame. The sketch renders only when glContext is the
// context current on the calling thread.
struct QRBSketchRenderContext
{
    void* glContext = nullptr; // native handle (currentGLContextHandle) of the frame's context
    double renderScale = 1.0;  // the GL context's render scale
    float uiScale = 1.0f;      // the editor's UI scale
    float hostScale = 1.0f;    // the host's display scale
    // renderScale x uiScale x hostScale: device pixels per canvas unit.
    float pixelScale() const { return static_cast<float>(renderScale) * uiScale * hostScale; }

    // Written by the direct pass for each element drawn directly: x, y, w, h in canvas units, y
    // counted from the bottom of the viewport (GL's orientation).
    std::array<float, 4> rectangle{};
};

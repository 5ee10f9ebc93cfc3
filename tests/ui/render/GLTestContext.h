#pragma once

#include <memory>

namespace lrk::test
{
// An OpenGL 3.3 core-profile context of our own on a pbuffer of the test display (GLX), current on
// the constructing thread while it lives. The pbuffer stands for the window: framebuffer 0 is it.
// Kept free of juce and GLX headers (Xlib's macros clash with juce names); GLTestSupport.h adds
// the juce side.
class GLTestContext
{
public:
    GLTestContext(int width, int height);
    ~GLTestContext();

    GLTestContext(const GLTestContext&) = delete;
    GLTestContext& operator=(const GLTestContext&) = delete;

    // False without a display, a pbuffer config with 8-bit alpha, or a 3.3 core context.
    bool isCurrent() const;

private:
    struct Native;
    std::unique_ptr<Native> native;
};
} // namespace lrk::test

#pragma once

#include "ui/render/gl/QRBRenderTarget.h"

#include <cstdint>
#include <memory>
#include <vector>

// Where a frame that is drawn only where it changed is composed, and how it reaches the window.
//
// Drawing only the changed parts needs a picture that still holds the last frame. The window's back
// buffer does so when the driver copies it to the window at the swap (Mesa's software rasteriser
// under X does), but GL leaves its contents undefined after a swap. Until that is known the frame
// is composed in a picture of its own and copied whole into the back buffer (a full-window pass,
// as costly on a software renderer as the frame itself); on a few early frames that changed, the
// back buffer is read before that copy and compared with the last frame: when it held the last
// frame every time, later frames are drawn straight into the back buffer; when it did not once,
// the own picture stays.
//
// GL render thread, with the context current.
class QRBFramePresenter
{
public:
    // The target to draw this frame into, sized width x height (the window's viewport): the
    // window's default framebuffer or the own picture. Call once per frame, first.
    QRBRenderTarget& begin(int width, int height);
    // True when the target's contents are not the last frame's (a new or resized picture, the
    // first frames of the back buffer): the frame must be drawn whole.
    bool needsWholeFrame() const { return wholeFrame; }
    // After drawing: the own picture into the back buffer (leaving the default framebuffer bound),
    // and the checks of the back buffer while they run. changed: this frame changed pixels.
    void present(bool changed);
    // The GL objects go (the context closes or a new one starts); the next frame starts over.
    void release();

    bool drawsIntoBackBuffer() const { return mode == Mode::backBuffer; }

private:
    enum class Mode : uint8_t
    {
        checking,   // own picture, checking the back buffer
        backBuffer, // the back buffer keeps the last frame
        picture     // own picture for good
    };
    static constexpr int decisiveChecks = 1;
    static constexpr int checkFrameLimit = 240;

    void readPixels(uint32_t framebuffer, std::vector<uint32_t>& into) const;

    Mode mode = Mode::checking;
    std::shared_ptr<QRBRenderTarget> picture;
    QRBRenderTarget window{0, 0.0f, 0.0f, 0.0f, 0.0f};
    int width = 0, height = 0;
    bool wholeFrame = true;
    bool lastFrameChanged = false;
    int checkedFrames = 0, passes = 0;
    std::vector<uint32_t> lastFrame, frameBefore, backBuffer; // while checking
};

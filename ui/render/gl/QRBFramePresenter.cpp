/*
 * Finds out whether the window's back buffer still holds the last frame after a swap, and picks
 * the drawing target accordingly. While checking, frames go to an own picture that present copies
 * to the window, and pixels read back are compared with earlier frames. Success moves drawing to
 * the window itself; a mismatch or too many frames settles on the own picture. Each frame calls
 * begin, draws, then calls present before the swap, with the GL context current.
 */
#include "ui/render/gl/QRBFramePresenter.h"

#include <juce_opengl/juce_opengl.h>

using namespace juce::gl;

namespace
{
// Colours only: a back buffer without alpha reads as opaque.
bool samePicture(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (((a[i] ^ b[i]) & 0x00ffffffu) != 0)
            return false;
    return true;
}
} // namespace

QRBRenderTarget& QRBFramePresenter::begin(int widthIn, int heightIn)
{
    wholeFrame = false;
    if (widthIn != width || heightIn != height)
    {
        // The driver makes the back buffer anew for the new size, on a frame of its own choosing:
        // until it is seen to keep frames again, the own picture is drawn and copied whole.
        width = widthIn;
        height = heightIn;
        wholeFrame = true;
        lastFrame.clear();
        frameBefore.clear();
        lastFrameChanged = false;
        // Only a passed check is repeated after a resize; Mode::picture stays until release.
        if (mode == Mode::backBuffer)
        {
            mode = Mode::checking;
            checkedFrames = passes = 0;
        }
    }

    if (mode == Mode::backBuffer)
    {
        if (picture != nullptr)
        {
            picture->release();
            picture.reset();
        }
        window.width = static_cast<float>(width);
        window.height = static_cast<float>(height);
        return window;
    }

    if (picture == nullptr || static_cast<int>(picture->width) != width || static_cast<int>(picture->height) != height)
    {
        if (picture != nullptr)
            picture->release();
        picture = std::make_shared<QRBRenderTarget>(0.0f, 0.0f, static_cast<float>(width), static_cast<float>(height));
        picture->allocate();
        // A new target holds none of the earlier drawing, so the frame has to be drawn in full.
        wholeFrame = true;
    }
    return *picture;
}

void QRBFramePresenter::readPixels(uint32_t framebuffer, std::vector<uint32_t>& into) const
{
    // One uint32_t holds the four bytes of a BGRA pixel, so rows are packed without gaps at the
    // default pack alignment.
    into.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer);
    glReadPixels(0, 0, width, height, GL_BGRA, GL_UNSIGNED_BYTE, into.data());
}

void QRBFramePresenter::present(bool changed)
{
    if (mode == Mode::backBuffer || picture == nullptr)
        return;

    bool keepsFrames = false;
    // Must run before the copy below overwrites the back buffer. After frames A and B, finding A
    // there means the buffers alternate, and the check fails. Finding B counts as a pass only if A
    // and B differ, since equal frames would match either way.
    if (mode == Mode::checking && lastFrameChanged && !lastFrame.empty())
    {
        // What the last swap left in the back buffer, against the last frame.
        readPixels(0, backBuffer);
        if (!samePicture(backBuffer, lastFrame))
            mode = Mode::picture;
        else if (!frameBefore.empty() && !samePicture(lastFrame, frameBefore) && ++passes >= decisiveChecks)
            keepsFrames = true;
    }

    glBindFramebuffer(GL_READ_FRAMEBUFFER, picture->framebuffer);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glBlitFramebuffer(0, 0, width, height, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_NEAREST);

    if (mode == Mode::checking)
    {
        // An unchanged frame shifts nothing, so the two stored frames remain the last two that
        // were reported as changed.
        if (changed)
        {
            frameBefore.swap(lastFrame);
            readPixels(picture->framebuffer, lastFrame);
        }
        lastFrameChanged = changed;
        if (++checkedFrames >= checkFrameLimit)
            mode = Mode::picture;
    }
    // Placed after the limit test so that a check passing on the last permitted frame still wins.
    // The copy has already been made, so the window starts with a complete picture.
    if (keepsFrames)
        mode = Mode::backBuffer;
    if (mode != Mode::checking)
    {
        lastFrame = {};
        frameBefore = {};
        backBuffer = {};
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

void QRBFramePresenter::release()
{
    if (picture != nullptr)
        picture->release();
    picture.reset();
    mode = Mode::checking;
    // A zero size makes the next begin with a real size take its resize path.
    width = height = 0;
    wholeFrame = true;
    lastFrameChanged = false;
    checkedFrames = passes = 0;
    lastFrame = {};
    frameBefore = {};
    backBuffer = {};
}

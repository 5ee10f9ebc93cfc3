/*
 * Creates a GL texture, uploads pixels to it and records which texels changed. Both upload methods
 * end in markChanged when texels were written, which raises contentVersion and widens the pending
 * rectangle until takeChangedTexels empties it. GL calls that bind the texture run under a state
 * saver, so the caller's binding survives.
 */
#include "ui/render/gl/QRBTexture.h"

#include "ui/render/gl/QRBGLStateSaver.h"

#include <juce_opengl/juce_opengl.h>

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <utility>

using namespace juce::gl;

namespace
{
// Serials start at 1. The atomic increment gives each texture its own number, and nothing else is
// ordered by it, so relaxed is enough.
std::atomic<uint64_t> lastSerial{0};
}

QRBTexture::QRBTexture(int32_t widthIn, int32_t heightIn)
    : serial(lastSerial.fetch_add(1, std::memory_order_relaxed) + 1), width(widthIn), height(heightIn),
      drawWidth(static_cast<float>(widthIn)), drawHeight(static_cast<float>(heightIn))
{
    QRBGLStateSaver saver;
    saver.save({GL_TEXTURE_BINDING_2D});
    glGenTextures(1, &id);
    glBindTexture(GL_TEXTURE_2D, id);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_BGRA, GL_UNSIGNED_BYTE, nullptr);
}

void QRBTexture::upload(const void* pixels, float xIn, float yIn)
{
    {
        QRBGLStateSaver saver;
        saver.save({GL_TEXTURE_BINDING_2D});
        glBindTexture(GL_TEXTURE_2D, id);
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, width, height, GL_BGRA, GL_UNSIGNED_BYTE, pixels);
    }
    markChanged({0, 0, width, height});
    x = xIn;
    y = yIn;
}

void QRBTexture::uploadArea(const void* pixels, int32_t left, int32_t top, int32_t areaWidth, int32_t areaHeight,
                            float xIn, float yIn)
{
    // Each edge is clamped to the texture, and the far edge never falls before the near one. For
    // width 100, left -10 and areaWidth 30 give 0 to 20; left 120 gives 100 to 100, which is
    // empty.
    const int32_t x0 = std::clamp(left, 0, width);
    const int32_t y0 = std::clamp(top, 0, height);
    const int32_t x1 = std::clamp(left + std::max(areaWidth, 0), x0, width);
    const int32_t y1 = std::clamp(top + std::max(areaHeight, 0), y0, height);
    if (x0 == 0 && y0 == 0 && x1 == width && y1 == height)
    {
        upload(pixels, xIn, yIn);
        return;
    }
    if (x1 > x0 && y1 > y0)
    {
        QRBGLStateSaver saver;
        saver.save({GL_TEXTURE_BINDING_2D});
        glBindTexture(GL_TEXTURE_2D, id);
        // Rows of the area are read at the source's full row length; the default (0: the area's
        // own width) is put back for every other upload of the context.
        glPixelStorei(GL_UNPACK_ROW_LENGTH, width);
        // The pixels start at the texture's top left corner, not the area's: for width 100, x0 5
        // and y0 2 the offset is (200 + 5) * 4 = 820 bytes.
        const auto offset =
            (static_cast<std::size_t>(y0) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x0)) * 4;
        glTexSubImage2D(GL_TEXTURE_2D, 0, x0, y0, x1 - x0, y1 - y0, GL_BGRA, GL_UNSIGNED_BYTE,
                        static_cast<const unsigned char*>(pixels) + offset);
        glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
        markChanged({x0, y0, x1 - x0, y1 - y0});
    }
    // The quad moves even when no texel was uploaded.
    x = xIn;
    y = yIn;
}

void QRBTexture::markChanged(juce::Rectangle<int> texels)
{
    texels = texels.getIntersection({0, 0, width, height});
    if (texels.isEmpty())
        return;
    ++contentVersion;
    // One bounding rectangle is kept: (0, 0, 4 x 4) and then (10, 10, 2 x 2) give (0, 0, 12 x 12).
    changedTexels = changedTexels.isEmpty() ? texels : changedTexels.getUnion(texels);
}

juce::Rectangle<int> QRBTexture::takeChangedTexels() { return std::exchange(changedTexels, {}); }

void QRBTexture::release()
{
    if (id == 0)
        return;
    glDeleteTextures(1, &id);
    id = 0;
}

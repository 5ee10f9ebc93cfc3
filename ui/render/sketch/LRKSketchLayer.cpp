/*
 * Holds one element's picture twice, as pixels in memory and as a GL texture, and keeps the
 * texture in step with the pixels. uploadChanges compares the pixel buffer with a copy of what was
 * last sent and passes on just the rectangle around the differences. release takes the layer back
 * to the state in which isReady is false, so that it can be set up again.
 */
#include "ui/render/sketch/LRKSketchLayer.h"

#include "ui/render/gl/QRBTexture.h"

#include <algorithm>
#include <cstring>

bool LRKSketchLayer::isReady() const
{
    const bool drawable = texture != nullptr && surface != nullptr && surface->getCanvas() != nullptr;
    if (gpu != 0)
        return drawable && gpuContext != nullptr;
    return drawable && pixels.count != 0;
}

void LRKSketchLayer::release()
{
    // The surface goes first because it draws straight into the pixel buffer or the texture freed
    // below.
    surface.reset();
    hasContent = 0;
    if (texture != nullptr)
        texture->release();
    texture.reset();
    if (gpu != 0)
        gpuContext.reset();
    else
        pixels.release();
    // With this copy empty, the next non-empty pixel buffer has a different count and is uploaded
    // whole.
    uploaded.release();
}

void LRKSketchLayer::uploadChanges()
{
    if (texture == nullptr || pixels.count == 0)
        return;
    const int32_t width = texture->width, height = texture->height;
    const auto rowBytes = static_cast<std::size_t>(width) * 4;
    if (uploaded.count != pixels.count)
    {
        texture->upload(pixels.data, originX, originY);
        uploaded.resize(pixels.count);
        std::memcpy(uploaded.data, pixels.data, pixels.count);
        return;
    }

    // The rows and columns that differ from what the texture holds.
    int32_t top = height, bottom = -1, left = width, right = -1;
    for (int32_t y = 0; y < height; ++y)
    {
        const auto* now = reinterpret_cast<const uint32_t*>(pixels.data + static_cast<std::size_t>(y) * rowBytes);
        const auto* held = reinterpret_cast<const uint32_t*>(uploaded.data + static_cast<std::size_t>(y) * rowBytes);
        if (std::memcmp(now, held, rowBytes) == 0)
            continue;
        top = std::min(top, y);
        bottom = y;
        int32_t first = 0;
        // Needs no bounds check: memcmp has found a difference in this row, so both scans stop
        // inside it.
        while (now[first] == held[first])
            ++first;
        int32_t last = width - 1;
        while (now[last] == held[last])
            --last;
        left = std::min(left, first);
        right = std::max(right, last);
    }
    if (bottom < 0)
        return;
    // One rectangle covers every difference: changed pixels at (3, 2) and (7, 5) give left 3, top
    // 2, width 5 and height 4.
    texture->uploadArea(pixels.data, left, top, right - left + 1, bottom - top + 1, originX, originY);
    for (int32_t y = top; y <= bottom; ++y)
    {
        const std::size_t offset = static_cast<std::size_t>(y) * rowBytes + static_cast<std::size_t>(left) * 4;
        std::memcpy(uploaded.data + offset, pixels.data + offset, static_cast<std::size_t>(right - left + 1) * 4);
    }
}

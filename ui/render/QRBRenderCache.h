#pragma once

#include "platform/skia/core/SkRefCnt.h"
#include "platform/skia/core/SkSurface.h"
#include "vector/LRKArray.h"

#include <juce_graphics/juce_graphics.h>

#include <cstdint>
#include <optional>

// What the component render pass keeps of one component between frames (a member of its Scaffold).
// GL render thread only.
struct QRBRenderCache
{
    // BGRA premultiplied pixels of the texture size, top row first, rows of texture width x 4 bytes.
    LRKArray<unsigned char> pixels;
    sk_sp<SkSurface> surface; // raster surface over pixels

    int32_t lastWidth = 0, lastHeight = 0; // component size (applied bounds) the texture was made for
    float lastAlpha = 1.0f;                // alpha of the last composited state
    float lastScale = 1.0f;                // pixel scale the texture was made for
    int32_t moveFrames = 0;                // frames since a pure move without painting; 0: none pending
    bool paintedNothing = false;           // the last painting had no painter: the texture is clear

    std::optional<juce::Point<float>> lastPixelPosition; // editor position x pixel scale, last frame
    std::optional<juce::Rectangle<float>> lastClip;      // the clip of the last frame
    std::optional<juce::Point<float>> lastFraction;      // sub-pixel offset the content was painted at
    // Texels the last painting may have covered (its clip, rounded out); outside them the pixels and
    // the texture are clear. None while the texture's storage is undefined (a new texture).
    std::optional<juce::Rectangle<int>> paintedArea;
};

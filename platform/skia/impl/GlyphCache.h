#pragma once
// Process-wide cache of rasterised glyph coverage, keyed by typeface, glyph, device scale and a
// quarter-pixel position; text under a scale-and-translate matrix is drawn from it. Thread-safe.
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/skia/core/SkTypeface.h"

namespace lrk::skia
{
struct GlyphMask
{
    int left = 0, top = 0; // placement relative to the glyph's whole-pixel origin
    int width = 0, height = 0;
    std::vector<uint8_t> coverage; // width x height, rows packed
};

// Glyph positions are quantised to 1/kGlyphSubpixels of a pixel on each axis.
constexpr int kGlyphSubpixels = 4;

// The glyph at device scale (scaleX, skewX; 0, scaleY) shifted by (subX, subY) / kGlyphSubpixels.
std::shared_ptr<const GlyphMask> glyphMask(const SkTypeface& typeface, SkGlyphID glyph, float scaleX, float skewX,
                                           float scaleY, int subX, int subY);
void purgeGlyphMasks();
} // namespace lrk::skia

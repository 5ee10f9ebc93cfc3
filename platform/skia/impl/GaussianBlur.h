#pragma once
// Separable Gaussian blur of 8-bit coverage masks.
#include <cstdint>
#include <vector>

namespace lrk::skia
{
// Pixels the blur spreads beyond a shape: 3 sigma, rounded up.
int blurMargin(float sigma);

// Integer kernel of 2r + 1 taps (r = blurMargin) summing exactly to 1 << 14, so a blur keeps the
// mask's mass up to rounding and is symmetric.
std::vector<uint32_t> gaussianKernel(float sigma);

// Blurs in place: rows with sigmaX, then columns with sigmaY. Values beyond the edges count as 0;
// callers leave blurMargin() of empty border. A sigma below 0.05 leaves that axis as it is.
void gaussianBlurA8(uint8_t* pixels, int width, int height, int stride, float sigmaX, float sigmaY);
} // namespace lrk::skia

#pragma once

#include <cstdint>

// Opaque accent colour of a parameter or element record: red, green, blue in 0..1.
// Built from a 0xAARRGGBB constant; the alpha byte is dropped.
struct QRBSpecColour
{
    float red = 0.0f;
    float green = 0.0f;
    float blue = 0.0f;

    constexpr QRBSpecColour() = default;

    // Each channel is a single-precision division by 255 (not a multiplication by 1/255,
    // which differs in the last bit for about half of the byte values).
    constexpr explicit QRBSpecColour(uint32_t argb)
        : red(static_cast<float>((argb >> 16) & 0xffu) / 255.0f),
          green(static_cast<float>((argb >> 8) & 0xffu) / 255.0f), blue(static_cast<float>(argb & 0xffu) / 255.0f)
    {}

    friend constexpr bool operator==(const QRBSpecColour&, const QRBSpecColour&) = default;
};

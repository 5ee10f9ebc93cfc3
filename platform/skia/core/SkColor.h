/*
 * Packs, unpacks and converts colours between a 32-bit word with alpha in the top byte and four
 * floats in R, G, B, A order. Neither form is premultiplied by alpha.
 */
#pragma once
// 32-bit unpremultiplied ARGB colours and their float form.
#include <algorithm>

#include "platform/skia/core/SkTypes.h"

using SkColor = uint32_t;
using SkAlpha = uint8_t;
using SkPMColor = uint32_t;

// Components are masked to their low 8 bits, not clamped, so 256 becomes 0 and callers must keep
// values within 0 to 255.
constexpr SkColor SkColorSetARGB(U8CPU a, U8CPU r, U8CPU g, U8CPU b)
{
    return ((a & 0xFF) << 24) | ((r & 0xFF) << 16) | ((g & 0xFF) << 8) | (b & 0xFF);
}
constexpr SkColor SkColorSetRGB(U8CPU r, U8CPU g, U8CPU b) { return SkColorSetARGB(0xFF, r, g, b); }
constexpr U8CPU SkColorGetA(SkColor c) { return (c >> 24) & 0xFF; }
constexpr U8CPU SkColorGetR(SkColor c) { return (c >> 16) & 0xFF; }
constexpr U8CPU SkColorGetG(SkColor c) { return (c >> 8) & 0xFF; }
constexpr U8CPU SkColorGetB(SkColor c) { return c & 0xFF; }
// Replaces alpha and leaves the colour bits alone: 0xFF112233 with alpha 0x80 gives 0x80112233.
constexpr SkColor SkColorSetA(SkColor c, U8CPU a) { return (c & 0x00FFFFFF) | ((a & 0xFF) << 24); }

constexpr SkAlpha SK_AlphaTRANSPARENT = 0x00;
constexpr SkAlpha SK_AlphaOPAQUE = 0xFF;
constexpr SkColor SK_ColorTRANSPARENT = 0x00000000;
constexpr SkColor SK_ColorBLACK = 0xFF000000;
constexpr SkColor SK_ColorDKGRAY = 0xFF444444;
constexpr SkColor SK_ColorGRAY = 0xFF888888;
constexpr SkColor SK_ColorLTGRAY = 0xFFCCCCCC;
constexpr SkColor SK_ColorWHITE = 0xFFFFFFFF;
constexpr SkColor SK_ColorRED = 0xFFFF0000;
constexpr SkColor SK_ColorGREEN = 0xFF00FF00;
constexpr SkColor SK_ColorBLUE = 0xFF0000FF;
constexpr SkColor SK_ColorYELLOW = 0xFFFFFF00;
constexpr SkColor SK_ColorCYAN = 0xFF00FFFF;
constexpr SkColor SK_ColorMAGENTA = 0xFFFF00FF;

// Unpremultiplied float colour, components nominally 0..1.
struct SkColor4f
{
    float fR = 0, fG = 0, fB = 0, fA = 0;

    static SkColor4f FromColor(SkColor c)
    {
        return {SkColorGetR(c) / 255.0f, SkColorGetG(c) / 255.0f, SkColorGetB(c) / 255.0f, SkColorGetA(c) / 255.0f};
    }
    // Each component clamped to 0..1 and rounded to the nearest of 256 levels.
    SkColor toSkColor() const
    {
        // Clamping comes first because converting an out-of-range float to an unsigned integer is
        // undefined. For example, 0.5 gives 127.5 + 0.5 = 128.
        auto byte = [](float v) { return U8CPU(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
        return SkColorSetARGB(byte(fA), byte(fR), byte(fG), byte(fB));
    }
    SkColor4f makeOpaque() const { return {fR, fG, fB, 1.0f}; }
    // An exact test: alpha 0.999 is not opaque here, although toSkColor rounds it to 255.
    bool isOpaque() const { return fA == 1.0f; }
    // Readers index the components from fR, so the declaration order of the four fields must stay
    // R, G, B, A.
    const float* vec() const { return &fR; }
    friend bool operator==(const SkColor4f& a, const SkColor4f& b)
    {
        return a.fR == b.fR && a.fG == b.fG && a.fB == b.fB && a.fA == b.fA;
    }
    friend bool operator!=(const SkColor4f& a, const SkColor4f& b) { return !(a == b); }
};

namespace SkColors
{
constexpr SkColor4f kTransparent{0, 0, 0, 0};
constexpr SkColor4f kBlack{0, 0, 0, 1};
constexpr SkColor4f kWhite{1, 1, 1, 1};
constexpr SkColor4f kRed{1, 0, 0, 1};
constexpr SkColor4f kGreen{0, 1, 0, 1};
constexpr SkColor4f kBlue{0, 0, 1, 1};
} // namespace SkColors

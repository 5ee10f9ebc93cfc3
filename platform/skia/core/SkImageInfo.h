/*
 * Describes a pixel buffer by size, colour type and alpha type, and derives its memory layout from
 * them. The named factories funnel into the first Make, which stores its arguments unchecked; the
 * size calculations below treat negative dimensions as empty. The row stride is not part of the
 * description, so callers pass it to computeByteSize.
 */
#pragma once
// Pixel formats the raster surfaces accept: 8-bit RGBA and BGRA, premultiplied or not.
#include "platform/skia/core/SkRect.h"

enum SkColorType
{
    kUnknown_SkColorType,
    kAlpha_8_SkColorType,
    kRGBA_8888_SkColorType,
    kBGRA_8888_SkColorType,
    kN32_SkColorType = kBGRA_8888_SkColorType // little-endian native order
};

enum SkAlphaType
{
    kUnknown_SkAlphaType,
    kOpaque_SkAlphaType,
    kPremul_SkAlphaType,
    kUnpremul_SkAlphaType
};

class SkColorSpace;

class SkImageInfo
{
public:
    SkImageInfo() = default;

    static SkImageInfo Make(int width, int height, SkColorType ct, SkAlphaType at)
    {
        SkImageInfo info;
        info.dims = {width, height};
        info.colorTypeValue = ct;
        info.alphaTypeValue = at;
        return info;
    }
    static SkImageInfo Make(SkISize size, SkColorType ct, SkAlphaType at)
    {
        return Make(size.fWidth, size.fHeight, ct, at);
    }
    static SkImageInfo MakeN32Premul(int width, int height)
    {
        return Make(width, height, kN32_SkColorType, kPremul_SkAlphaType);
    }
    static SkImageInfo MakeN32(int width, int height, SkAlphaType at)
    {
        return Make(width, height, kN32_SkColorType, at);
    }
    static SkImageInfo MakeA8(int width, int height)
    {
        return Make(width, height, kAlpha_8_SkColorType, kPremul_SkAlphaType);
    }

    int width() const { return dims.fWidth; }
    int height() const { return dims.fHeight; }
    SkISize dimensions() const { return dims; }
    SkIRect bounds() const { return SkIRect::MakeWH(dims.fWidth, dims.fHeight); }
    SkColorType colorType() const { return colorTypeValue; }
    SkAlphaType alphaType() const { return alphaTypeValue; }
    // Always null: no colour space is stored, and makeWH and makeColorType have none to carry
    // over.
    SkColorSpace* colorSpace() const { return nullptr; }
    bool isEmpty() const { return dims.isEmpty(); }
    // An unknown colour type gives 0, which makes minRowBytes 0 as well.
    int bytesPerPixel() const
    {
        return colorTypeValue == kAlpha_8_SkColorType ? 1 : (colorTypeValue == kUnknown_SkColorType ? 0 : 4);
    }
    // Both factors are widened to size_t before multiplying, so a large width does not overflow
    // int. A negative width counts as 0.
    size_t minRowBytes() const { return size_t(dims.fWidth > 0 ? dims.fWidth : 0) * size_t(bytesPerPixel()); }
    // The last row is counted without padding. For 10 by 3 RGBA pixels and rowBytes 64 this is 64
    // * 2 + 40 = 168, not 192. rowBytes is expected to be at least minRowBytes().
    size_t computeByteSize(size_t rowBytes) const
    {
        return dims.fHeight <= 0 ? 0 : rowBytes * size_t(dims.fHeight - 1) + minRowBytes();
    }
    SkImageInfo makeWH(int w, int h) const { return Make(w, h, colorTypeValue, alphaTypeValue); }
    SkImageInfo makeColorType(SkColorType ct) const { return Make(dims, ct, alphaTypeValue); }
    friend bool operator==(const SkImageInfo& a, const SkImageInfo& b)
    {
        return a.dims.fWidth == b.dims.fWidth && a.dims.fHeight == b.dims.fHeight &&
               a.colorTypeValue == b.colorTypeValue && a.alphaTypeValue == b.alphaTypeValue;
    }

private:
    SkISize dims;
    SkColorType colorTypeValue = kUnknown_SkColorType;
    SkAlphaType alphaTypeValue = kUnknown_SkAlphaType;
};

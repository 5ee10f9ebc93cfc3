/*
 * Lists the blend modes a paint can carry, with kLastMode aliasing kLuminosity as the upper end.
 */
#pragma once

enum class SkBlendMode
{
    kClear, kSrc, kDst, kSrcOver, kDstOver, kSrcIn, kDstIn, kSrcOut, kDstOut, kSrcATop, kDstATop, kXor, kPlus,
    kModulate, kScreen, kOverlay, kDarken, kLighten, kColorDodge, kColorBurn, kHardLight, kSoftLight, kDifference,
    kExclusion, kMultiply, kHue, kSaturation, kColor, kLuminosity,
    kLastMode = kLuminosity
};

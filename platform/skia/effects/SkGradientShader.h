#pragma once
#include "platform/skia/core/SkShader.h"

class SkColorSpace;

class SkGradientShader
{
public:
    enum Flags
    {
        kInterpolateColorsInPremul_Flag = 1
    };

    // Colours between pts[0] and pts[1]; positions null spreads them evenly from 0 to 1. Null for fewer
    // than two colours, non-finite input or coincident end points.
    static sk_sp<SkShader> MakeLinear(const SkPoint pts[2], const SkColor colors[], const SkScalar pos[], int count,
                                      SkTileMode mode, uint32_t flags = 0, const SkMatrix* localMatrix = nullptr);
    static sk_sp<SkShader> MakeLinear(const SkPoint pts[2], const SkColor4f colors[], SkColorSpace*,
                                      const SkScalar pos[], int count, SkTileMode mode, uint32_t flags = 0,
                                      const SkMatrix* localMatrix = nullptr);
    static sk_sp<SkShader> MakeRadial(const SkPoint& center, SkScalar radius, const SkColor colors[],
                                      const SkScalar pos[], int count, SkTileMode mode, uint32_t flags = 0,
                                      const SkMatrix* localMatrix = nullptr);
};

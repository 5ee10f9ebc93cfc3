#pragma once
#include "platform/skia/core/SkImageFilter.h"
#include "platform/skia/core/SkRect.h"

class SkImageFilters
{
public:
    struct CropRect
    {
        CropRect() : rect(), set(false) {}
        CropRect(std::nullptr_t) : rect(), set(false) {}
        CropRect(const SkRect& r) : rect(r), set(true) {}
        SkRect rect;
        bool set;
    };

    // The layer's content with a blurred, offset, coloured copy of its alpha drawn below it. Offsets and
    // sigmas are in local units. Input filters are not chained: input must be null. Null for a negative
    // or non-finite sigma.
    static sk_sp<SkImageFilter> DropShadow(SkScalar dx, SkScalar dy, SkScalar sigmaX, SkScalar sigmaY, SkColor color,
                                           sk_sp<SkImageFilter> input, const CropRect& cropRect = {});
    static sk_sp<SkImageFilter> DropShadowOnly(SkScalar dx, SkScalar dy, SkScalar sigmaX, SkScalar sigmaY,
                                               SkColor color, sk_sp<SkImageFilter> input,
                                               const CropRect& cropRect = {});
};

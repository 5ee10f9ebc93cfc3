#pragma once
// Coverage filter of a paint: a Gaussian blur of the shape's mask.
#include "platform/skia/core/SkBlurTypes.h"
#include "platform/skia/core/SkRefCnt.h"
#include "platform/skia/core/SkTypes.h"

class SkMaskFilter : public SkRefCnt
{
public:
    // sigma is in local units when respectCTM (scaled by the canvas matrix), else in device pixels.
    // Null for a sigma that is not positive and finite.
    static sk_sp<SkMaskFilter> MakeBlur(SkBlurStyle style, SkScalar sigma, bool respectCTM = true);

    SkBlurStyle blurStyle() const { return style; }
    SkScalar sigma() const { return sigmaValue; }
    bool respectsCTM() const { return respectCTM; }

private:
    SkMaskFilter(SkBlurStyle s, SkScalar sg, bool r) : style(s), sigmaValue(sg), respectCTM(r) {}
    SkBlurStyle style;
    SkScalar sigmaValue;
    bool respectCTM;
};

/*
 * Checks the blur settings before it builds the filter.
 */
#include "platform/skia/core/SkMaskFilter.h"

#include <cmath>

sk_sp<SkMaskFilter> SkMaskFilter::MakeBlur(SkBlurStyle style, SkScalar sigma, bool respectCTM)
{
    // Written as !(sigma > 0) so that NaN is rejected too.
    if (!(sigma > 0) || !std::isfinite(sigma) || style < kNormal_SkBlurStyle || style > kInner_SkBlurStyle)
        return nullptr;
    return sk_sp<SkMaskFilter>(new SkMaskFilter(style, sigma, respectCTM));
}

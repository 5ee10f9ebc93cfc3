/*
 * Creates drop shadow filters after checking that offsets and blur sigmas are finite and the
 * sigmas not negative; bad values give null. Both factories ignore the crop rectangle and hand
 * over the input filter.
 */
#include "platform/skia/effects/SkImageFilters.h"

#include <cmath>

namespace
{
bool valid(SkScalar dx, SkScalar dy, SkScalar sx, SkScalar sy)
{
    // A sigma of zero is accepted.
    return std::isfinite(dx) && std::isfinite(dy) && std::isfinite(sx) && std::isfinite(sy) && sx >= 0 && sy >= 0;
}
} // namespace

sk_sp<SkImageFilter> SkImageFilters::DropShadow(SkScalar dx, SkScalar dy, SkScalar sigmaX, SkScalar sigmaY,
                                                SkColor color, sk_sp<SkImageFilter> input, const CropRect&)
{
    if (!valid(dx, dy, sigmaX, sigmaY))
        return nullptr;
    // The last field tells the two factories apart: false here, true in DropShadowOnly.
    SkImageFilter::DropShadowParams p{dx, dy, sigmaX, sigmaY, SkColor4f::FromColor(color), false};
    return sk_sp<SkImageFilter>(new SkImageFilter(p, std::move(input)));
}

sk_sp<SkImageFilter> SkImageFilters::DropShadowOnly(SkScalar dx, SkScalar dy, SkScalar sigmaX, SkScalar sigmaY,
                                                    SkColor color, sk_sp<SkImageFilter> input, const CropRect&)
{
    if (!valid(dx, dy, sigmaX, sigmaY))
        return nullptr;
    SkImageFilter::DropShadowParams p{dx, dy, sigmaX, sigmaY, SkColor4f::FromColor(color), true};
    return sk_sp<SkImageFilter>(new SkImageFilter(p, std::move(input)));
}

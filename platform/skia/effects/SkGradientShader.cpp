/*
 * Builds linear and radial gradient shaders from colours and optional positions. Arguments are
 * checked first, 8-bit colours are widened to float, and one shared helper writes the stops into
 * the new shader before its geometry, tiling and local matrix are set. Failed checks return null.
 */
#include "platform/skia/effects/SkGradientShader.h"

#include <algorithm>

namespace
{
bool makeStops(const SkColor4f colors[], const SkScalar pos[], int count, std::vector<SkShader::Stop>& stops)
{
    if (!colors || count < 2)
        return false;
    stops.resize(size_t(count));
    SkScalar previous = 0;
    for (int i = 0; i < count; ++i)
    {
        // Without positions, five colours land at 0, 0.25, 0.5, 0.75 and 1.
        SkScalar p = pos ? pos[i] : SkScalar(i) / SkScalar(count - 1);
        if (!std::isfinite(p))
            return false;
        // Positions 0.2, 0.7, 0.5 become 0.2, 0.7, 0.7, and anything above 1 becomes 1, as do the
        // positions after it.
        p = std::clamp(p, previous, 1.0f); // positions never go backwards
        stops[size_t(i)] = {colors[i], p};
        previous = p;
    }
    return true;
}
} // namespace

sk_sp<SkShader> SkGradientShader::MakeLinear(const SkPoint pts[2], const SkColor colors[], const SkScalar pos[],
                                             int count, SkTileMode mode, uint32_t flags, const SkMatrix* localMatrix)
{
    // Checked before the vector is sized, because a negative count would convert to a huge size_t.
    if (!colors || count < 2)
        return nullptr;
    std::vector<SkColor4f> c4(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i)
        c4[size_t(i)] = SkColor4f::FromColor(colors[i]);
    // Continues in the float overload, which ignores both the colour space and the flags.
    return MakeLinear(pts, c4.data(), nullptr, pos, count, mode, flags, localMatrix);
}

sk_sp<SkShader> SkGradientShader::MakeLinear(const SkPoint pts[2], const SkColor4f colors[], SkColorSpace*,
                                             const SkScalar pos[], int count, SkTileMode mode, uint32_t,
                                             const SkMatrix* localMatrix)
{
    // Coincident end points give the gradient no direction, so they are refused.
    if (!pts || !std::isfinite(pts[0].fX) || !std::isfinite(pts[0].fY) || !std::isfinite(pts[1].fX) ||
        !std::isfinite(pts[1].fY) || pts[0] == pts[1])
        return nullptr;
    auto shader = sk_sp<SkShader>(new SkShader(SkShader::Kind::kLinearGradient));
    // On failure the smart pointer frees the half-built shader.
    if (!makeStops(colors, pos, count, shader->stopList))
        return nullptr;
    shader->pts[0] = pts[0];
    shader->pts[1] = pts[1];
    shader->tile = mode;
    if (localMatrix)
        shader->local = *localMatrix;
    return shader;
}

sk_sp<SkShader> SkGradientShader::MakeRadial(const SkPoint& center, SkScalar radius, const SkColor colors[],
                                             const SkScalar pos[], int count, SkTileMode mode, uint32_t,
                                             const SkMatrix* localMatrix)
{
    // Written as a negation so that a NaN radius is refused as well.
    if (!(radius > 0) || !std::isfinite(radius) || !colors || count < 2)
        return nullptr;
    std::vector<SkColor4f> c4(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i)
        c4[size_t(i)] = SkColor4f::FromColor(colors[i]);
    auto shader = sk_sp<SkShader>(new SkShader(SkShader::Kind::kRadialGradient));
    if (!makeStops(c4.data(), pos, count, shader->stopList))
        return nullptr;
    shader->pts[0] = center;
    shader->radiusValue = radius;
    shader->tile = mode;
    if (localMatrix)
        shader->local = *localMatrix;
    return shader;
}

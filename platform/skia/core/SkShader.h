/*
 * Describes a gradient as data: a kind, two points, a radius, colour stops, a tile mode and a
 * local matrix. The constructors are protected, so creation goes through the friend
 * SkGradientShader or through makeWithLocalMatrix. The public methods are const, which lets
 * several owners share one shader.
 */
#pragma once
// Colour sources for paints. Only gradients exist here; see SkGradientShader.
#include <vector>

#include "platform/skia/core/SkColor.h"
#include "platform/skia/core/SkMatrix.h"
#include "platform/skia/core/SkRefCnt.h"
#include "platform/skia/core/SkTileMode.h"

class SkShader : public SkRefCnt
{
public:
    enum class Kind
    {
        kLinearGradient,
        kRadialGradient
    };

    struct Stop
    {
        SkColor4f colour;
        SkScalar position;
    };

    Kind kind() const { return kindValue; }
    const SkPoint* points() const { return pts; }
    SkScalar radius() const { return radiusValue; }
    const std::vector<Stop>& stops() const { return stopList; }
    SkTileMode tileMode() const { return tile; }
    const SkMatrix& localMatrix() const { return local; }

    // Returns a new shader and leaves this one unchanged for its other owners. The operand order
    // matters, since matrix products generally do not commute.
    sk_sp<SkShader> makeWithLocalMatrix(const SkMatrix& m) const
    {
        auto copy = sk_sp<SkShader>(new SkShader(*this));
        copy->local = SkMatrix::Concat(m, local);
        return copy;
    }

protected:
    friend class SkGradientShader;
    SkShader(Kind k) : kindValue(k) {}
    // Written out because the reference-count base cannot be copied; the copy starts with its own
    // count of 1. A new field must be added here as well.
    SkShader(const SkShader& other)
        : SkRefCnt(), kindValue(other.kindValue), pts{other.pts[0], other.pts[1]}, radiusValue(other.radiusValue),
          stopList(other.stopList), tile(other.tile), local(other.local)
    {}

    Kind kindValue;
    SkPoint pts[2]{};
    SkScalar radiusValue = 0;
    std::vector<Stop> stopList;
    SkTileMode tile = SkTileMode::kClamp;
    SkMatrix local;
};

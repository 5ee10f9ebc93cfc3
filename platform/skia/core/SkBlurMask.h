#pragma once
#include "platform/skia/core/SkTypes.h"

class SkBlurMask
{
public:
    // The sigma of the Gaussian that a blur "radius" stands for: 0.57735 r + 0.5 for r > 0, else 0.
    static SkScalar ConvertRadiusToSigma(SkScalar radius) { return radius > 0 ? 0.57735f * radius + 0.5f : 0.0f; }
    static SkScalar ConvertSigmaToRadius(SkScalar sigma) { return sigma > 0.5f ? (sigma - 0.5f) / 0.57735f : 0.0f; }
};

#pragma once
#include "platform/skia/core/SkPathEffect.h"

class SkDashPathEffect
{
public:
    // Alternating on and off lengths (an even count of at least 2, none negative, positive sum), started
    // phase units into the pattern. Null for bad intervals.
    static sk_sp<SkPathEffect> Make(const SkScalar intervals[], int count, SkScalar phase);
};

#pragma once
// Geometry filter applied to a path before it is filled or stroked.
#include "platform/skia/core/SkPath.h"
#include "platform/skia/core/SkRefCnt.h"

class SkStrokeRec;

class SkPathEffect : public SkRefCnt
{
public:
    // Writes the filtered path into dst; false when the effect leaves the path unchanged.
    virtual bool filterPath(SkPath* dst, const SkPath& src, SkStrokeRec* rec = nullptr,
                            const SkRect* cullRect = nullptr) const = 0;
};

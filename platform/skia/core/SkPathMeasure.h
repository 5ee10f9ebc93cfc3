#pragma once
// Arc length along a path's contours, one contour at a time.
#include <memory>
#include <vector>

#include "platform/skia/core/SkPath.h"

class SkPathMeasure
{
public:
    SkPathMeasure();
    // resScale > 1 measures more finely (for paths drawn magnified).
    SkPathMeasure(const SkPath& path, bool forceClosed, SkScalar resScale = 1);
    ~SkPathMeasure();
    SkPathMeasure(SkPathMeasure&&) noexcept;
    SkPathMeasure& operator=(SkPathMeasure&&) noexcept;

    void setPath(const SkPath* path, bool forceClosed);
    // Length of the current contour (0 when there is none).
    SkScalar getLength();
    bool isClosed();
    // Moves to the next contour; false when there is none.
    bool nextContour();
    bool getPosTan(SkScalar distance, SkPoint* position, SkVector* tangent);
    // Appends the piece between two distances of the current contour to dst (as line segments).
    bool getSegment(SkScalar startD, SkScalar stopD, SkPath* dst, bool startWithMoveTo);

private:
    struct Contour
    {
        std::vector<SkPoint> points;
        std::vector<SkScalar> distances; // cumulative, one per point
        bool closed = false;
    };
    SkPoint pointAt(const Contour& c, SkScalar d, size_t* segment) const;

    std::vector<Contour> contours;
    size_t current = 0;
    SkScalar resolution = 1;
};

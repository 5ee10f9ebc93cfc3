#pragma once
// Curve conversions shared by the renderer and the measurer: every quadratic and conic becomes cubics.
#include <functional>
#include <vector>

#include "platform/skia/core/SkPath.h"

namespace lrk::skia
{
// Receives a path as moves, lines, cubics and closes, each point already mapped.
struct CubicSink
{
    virtual ~CubicSink() = default;
    virtual void moveTo(SkPoint p) = 0;
    virtual void lineTo(SkPoint p) = 0;
    virtual void cubicTo(SkPoint c1, SkPoint c2, SkPoint p) = 0;
    virtual void close() = 0;
};

// A quadratic is exactly the cubic with controls at 2/3 of the way to its control point.
void quadToCubic(SkPoint p0, SkPoint p1, SkPoint p2, SkPoint* c1, SkPoint* c2);

// A conic of weight w is split into halves (the halves' weights approach 1) and each half becomes the
// cubic with controls at k = 4w / (3(1 + w)) towards the control point, which meets the conic at its
// ends, end tangents and midpoint; exact for w = 1, within 1e-4 of the radius for circular arcs.
void conicToCubics(SkPoint p0, SkPoint p1, SkPoint p2, SkScalar w,
                   const std::function<void(SkPoint, SkPoint, SkPoint)>& cubic);

void walkAsCubics(const SkPath& path, const SkMatrix& matrix, CubicSink& sink);

// Polyline of each contour with curves flattened to within tolerance.
struct Polyline
{
    std::vector<SkPoint> points;
    bool closed = false;
};
std::vector<Polyline> flatten(const SkPath& path, SkScalar tolerance, bool forceClosed);
} // namespace lrk::skia

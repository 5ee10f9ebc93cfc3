/*
 * Measures a path by flattening it once into polylines with a running length at each point, then
 * answering queries by searching those lengths. setPath does all the flattening, so later changes
 * to the path are not seen until it is called again. The queries work on the current contour,
 * which nextContour advances; there is no way back except setPath.
 */
#include "platform/skia/core/SkPathMeasure.h"

#include <algorithm>

#include "platform/skia/impl/PathGeometry.h"

SkPathMeasure::SkPathMeasure() = default;
SkPathMeasure::~SkPathMeasure() = default;
SkPathMeasure::SkPathMeasure(SkPathMeasure&&) noexcept = default;
SkPathMeasure& SkPathMeasure::operator=(SkPathMeasure&&) noexcept = default;

SkPathMeasure::SkPathMeasure(const SkPath& path, bool forceClosed, SkScalar resScale)
    : resolution(resScale > 0 ? resScale : 1)
{
    setPath(&path, forceClosed);
}

void SkPathMeasure::setPath(const SkPath* path, bool forceClosed)
{
    contours.clear();
    current = 0;
    if (!path)
        return;
    // Fine enough for lengths to a few parts in 1e5, also for small paths.
    const SkRect b = path->getBounds();
    const SkScalar size = std::max(b.width(), b.height());
    // Before the division, a 100 unit path gets 0.001, a 1000 unit path is capped at 0.002, and
    // very small paths stop at 0.000001.
    const SkScalar tolerance = std::max(1e-6f, std::min(0.002f, size * 1e-5f)) / resolution;
    for (auto& poly : lrk::skia::flatten(*path, tolerance, forceClosed))
    {
        Contour c;
        c.closed = poly.closed;
        c.points = std::move(poly.points);
        // Repeating the first point makes the closing edge an ordinary segment. A square with
        // sides of 10 then has five points at distances 0, 10, 20, 30, 40.
        if (c.closed && c.points.size() > 1 && c.points.back() != c.points.front())
            c.points.push_back(c.points.front());
        // Summed in double so that rounding does not build up over many short segments.
        double total = 0;
        c.distances.reserve(c.points.size());
        for (size_t i = 0; i < c.points.size(); ++i)
        {
            if (i > 0)
                total += SkPoint::Distance(c.points[i - 1], c.points[i]);
            c.distances.push_back(SkScalar(total));
        }
        // Contours of zero length are skipped, as they have nothing to measure.
        if (total > 0)
            contours.push_back(std::move(c));
    }
}

SkScalar SkPathMeasure::getLength() { return current < contours.size() ? contours[current].distances.back() : 0; }

bool SkPathMeasure::isClosed() { return current < contours.size() && contours[current].closed; }

bool SkPathMeasure::nextContour()
{
    if (current < contours.size())
        ++current;
    return current < contours.size();
}

SkPoint SkPathMeasure::pointAt(const Contour& c, SkScalar d, size_t* segment) const
{
    // The search starts at the second entry so that i - 1 is valid even for distance 0. In the
    // square above, 25 finds i = 3, between 20 and 30, so t is 0.5.
    const auto it = std::lower_bound(c.distances.begin() + 1, c.distances.end(), d);
    size_t i = size_t(it - c.distances.begin());
    if (i >= c.points.size())
        i = c.points.size() - 1;
    *segment = i;
    const SkScalar d0 = c.distances[i - 1], d1 = c.distances[i];
    // Repeated points give a segment of zero length, where t = 0 avoids dividing by zero.
    const SkScalar t = d1 > d0 ? (d - d0) / (d1 - d0) : 0;
    return c.points[i - 1] + (c.points[i] - c.points[i - 1]) * t;
}

bool SkPathMeasure::getPosTan(SkScalar distance, SkPoint* position, SkVector* tangent)
{
    if (current >= contours.size() || !std::isfinite(distance))
        return false;
    const Contour& c = contours[current];
    // Distances beyond either end are moved to that end and still succeed.
    distance = std::clamp(distance, 0.0f, c.distances.back());
    size_t seg;
    const SkPoint p = pointAt(c, distance, &seg);
    if (position)
        *position = p;
    if (tangent)
    {
        // The tangent is the direction of the whole flattened segment. Exactly on a vertex the
        // search picks the segment that ends there.
        SkVector t = c.points[seg] - c.points[seg - 1];
        t.normalize();
        *tangent = t;
    }
    return true;
}

bool SkPathMeasure::getSegment(SkScalar startD, SkScalar stopD, SkPath* dst, bool startWithMoveTo)
{
    if (current >= contours.size() || !dst)
        return false;
    const Contour& c = contours[current];
    const SkScalar length = c.distances.back();
    startD = std::max(startD, 0.0f);
    stopD = std::min(stopD, length);
    // The negated comparison also refuses NaN, as well as a start beyond the end of the contour.
    if (!(startD <= stopD) || !std::isfinite(startD))
        return false;
    size_t s0, s1;
    const SkPoint p0 = pointAt(c, startD, &s0);
    const SkPoint p1 = pointAt(c, stopD, &s1);
    // An empty dst needs the move even when none was asked for, or lineTo would start the piece at
    // the origin.
    if (startWithMoveTo || dst->isEmpty())
        dst->moveTo(p0);
    else
        dst->lineTo(p0);
    // Adds the vertices strictly between the two pieces' segments: from 5 to 25 on the square, s0
    // = 1 and s1 = 3, so points 1 and 2 are added before the end point.
    for (size_t i = s0; i < s1; ++i)
        dst->lineTo(c.points[i]);
    dst->lineTo(p1);
    return true;
}

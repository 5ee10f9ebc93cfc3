/*
 * Builds, classifies, insets and hit-tests rounded rectangles. Both setters sort the rectangle,
 * store the four radius pairs and finish in scaleRadiiToFit, so neighbouring corners do not
 * overlap along an edge. inset goes back through setRectRadii to have its new radii cleaned up,
 * and getType derives the shape from the stored values on every call.
 */
#include "platform/skia/core/SkRRect.h"

void SkRRect::setRectXY(const SkRect& r, SkScalar xRad, SkScalar yRad)
{
    rect = r.makeSorted();
    // Written as !(x > 0) so that a NaN radius also gives square corners.
    if (!rect.isFinite() || rect.isEmpty() || !(xRad > 0) || !(yRad > 0))
        xRad = yRad = 0;
    for (auto& c : corners)
        c = {xRad, yRad};
    scaleRadiiToFit();
}

void SkRRect::setRectRadii(const SkRect& r, const SkVector radii[4])
{
    rect = r.makeSorted();
    for (int i = 0; i < 4; ++i)
    {
        corners[i] = radii[i];
        // A corner needs both radii; if either is zero, negative or NaN, the whole corner becomes
        // square.
        if (!(corners[i].fX > 0) || !(corners[i].fY > 0))
            corners[i] = {0, 0};
    }
    scaleRadiiToFit();
}

void SkRRect::scaleRadiiToFit()
{
    // Radii along one edge may not add up to more than the edge; all are scaled by the same factor.
    double scale = 1.0;
    // For an edge of 100 with radii 80 and 40 the factor is 100 / 120, which turns them into about
    // 66.7 and 33.3. The smallest factor over the four edges wins.
    auto limit = [&scale](double a, double b, double edge) {
        if (a + b > edge && a + b > 0)
            scale = std::min(scale, edge / (a + b));
    };
    limit(corners[0].fX, corners[1].fX, rect.width());
    limit(corners[3].fX, corners[2].fX, rect.width());
    limit(corners[0].fY, corners[3].fY, rect.height());
    limit(corners[1].fY, corners[2].fY, rect.height());
    if (scale < 1.0)
        for (auto& c : corners)
            c = {SkScalar(c.fX * scale), SkScalar(c.fY * scale)};
}

SkRRect::Type SkRRect::getType() const
{
    if (rect.isEmpty())
        return kEmpty_Type;
    bool allZero = true, allSame = true;
    for (auto& c : corners)
    {
        allZero = allZero && c.fX == 0 && c.fY == 0;
        allSame = allSame && c == corners[0];
    }
    if (allZero)
        return kRect_Type;
    // Radii reaching half of both sides leave no straight edge: 5 by 5 on a 10 by 10 rectangle is
    // an oval.
    if (allSame && corners[0].fX >= rect.width() * 0.5f && corners[0].fY >= rect.height() * 0.5f)
        return kOval_Type;
    return allSame ? kSimple_Type : kComplex_Type;
}

void SkRRect::inset(SkScalar dx, SkScalar dy, SkRRect* dst) const
{
    SkRect r = rect.makeInset(dx, dy);
    if (r.isEmpty())
    {
        dst->setEmpty();
        return;
    }
    SkVector radii[4];
    for (int i = 0; i < 4; ++i)
    {
        radii[i] = corners[i];
        // Square corners stay square, even when outsetting. A radius of 10 inset by 12 becomes -2,
        // which setRectRadii turns into a square corner.
        if (radii[i].fX > 0 && radii[i].fY > 0)
            radii[i] = {radii[i].fX - dx, radii[i].fY - dy};
    }
    dst->setRectRadii(r, radii);
}

bool SkRRect::contains(const SkRect& r) const
{
    if (!rect.contains(r))
        return false;
    // Each corner point of r must lie inside the ellipse of the corner it falls into.
    const SkPoint pts[4] = {{r.fLeft, r.fTop}, {r.fRight, r.fTop}, {r.fRight, r.fBottom}, {r.fLeft, r.fBottom}};
    for (int i = 0; i < 4; ++i)
    {
        const SkVector rad = corners[i];
        if (rad.fX <= 0 || rad.fY <= 0)
            continue;
        const SkScalar cx = (i == 0 || i == 3) ? rect.fLeft + rad.fX : rect.fRight - rad.fX;
        const SkScalar cy = (i < 2) ? rect.fTop + rad.fY : rect.fBottom - rad.fY;
        const bool inCornerX = (i == 0 || i == 3) ? pts[i].fX < cx : pts[i].fX > cx;
        const bool inCornerY = (i < 2) ? pts[i].fY < cy : pts[i].fY > cy;
        if (inCornerX && inCornerY)
        {
            // Offset from the ellipse centre in units of the radii. With radii of 20 at a corner
            // in the origin, the point (5, 5) gives 0.75² + 0.75² = 1.125 and is outside, while
            // (10, 10) gives 0.5 and is inside.
            const SkScalar nx = (pts[i].fX - cx) / rad.fX, ny = (pts[i].fY - cy) / rad.fY;
            if (nx * nx + ny * ny > 1.0f)
                return false;
        }
    }
    return true;
}

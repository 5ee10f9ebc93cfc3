/*
 * Implements the matrix operations that need more than a line: rotation, concatenation, fitting,
 * inversion and the mapping of rectangles and radii. Intermediate products in rotation,
 * concatenation and inversion use double and are rounded to SkScalar at the end.
 */
#include "platform/skia/core/SkMatrix.h"

const SkMatrix& SkMatrix::I()
{
    static const SkMatrix identity;
    return identity;
}

SkMatrix& SkMatrix::setRotate(SkScalar degrees, SkScalar px, SkScalar py)
{
    const double rad = double(degrees) * 3.14159265358979323846 / 180.0;
    double s = std::sin(rad), c = std::cos(rad);
    // Quarter turns come out exact so that rotated rectangles stay on the pixel grid.
    if (std::fabs(s) < 1e-12)
        s = 0;
    if (std::fabs(c) < 1e-12)
        c = 0;
    return setSinCos(SkScalar(s), SkScalar(c), px, py);
}

// Computes a * b, which applies b to a point first and a second.
SkMatrix& SkMatrix::setConcat(const SkMatrix& a, const SkMatrix& b)
{
    // Collected in a local array because a or b may be this matrix, as in preConcat and
    // postConcat.
    SkScalar r[9];
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col)
            r[row * 3 + col] =
                SkScalar(double(a.m[row * 3 + 0]) * b.m[0 * 3 + col] + double(a.m[row * 3 + 1]) * b.m[1 * 3 + col] +
                         double(a.m[row * 3 + 2]) * b.m[2 * 3 + col]);
    return set9(r);
}

bool SkMatrix::setRectToRect(const SkRect& src, const SkRect& dst, ScaleToFit mode)
{
    if (src.isEmpty())
    {
        setAll(0, 0, 0, 0, 0, 0, 0, 0, 1);
        return false;
    }
    // An empty dst is a valid target: everything collapses to the origin and the result is still
    // true.
    if (dst.isEmpty())
    {
        setAll(0, 0, 0, 0, 0, 0, 0, 0, 1);
        return true;
    }
    SkScalar sx = dst.width() / src.width(), sy = dst.height() / src.height();
    SkScalar tx = dst.fLeft - src.fLeft * sx, ty = dst.fTop - src.fTop * sy;
    if (mode != kFill_ScaleToFit)
    {
        // The smaller scale fits both axes, and the axis with the larger one has room to spare.
        // Centring 10 by 10 in 40 by 20 gives scales 4 and 2, so s = 2, diff = 40 - 20 = 20, and
        // tx moves by 10.
        const bool xLarger = sx > sy;
        const SkScalar s = xLarger ? sy : sx;
        sx = sy = s;
        tx = dst.fLeft - src.fLeft * s;
        ty = dst.fTop - src.fTop * s;
        const SkScalar diff = xLarger ? dst.width() - src.width() * s : dst.height() - src.height() * s;
        const SkScalar shift = mode == kCenter_ScaleToFit ? diff * 0.5f : (mode == kEnd_ScaleToFit ? diff : 0);
        if (xLarger)
            tx += shift;
        else
            ty += shift;
    }
    setAll(sx, 0, tx, 0, sy, ty, 0, 0, 1);
    return true;
}

// Inverts the affine part and ignores the perspective row. When it returns false, *inverse is left
// untouched. inverse may be null for a mere test, or this matrix itself, since all terms are
// computed before setAll.
bool SkMatrix::invert(SkMatrix* inverse) const
{
    const double det = double(m[0]) * m[4] - double(m[1]) * m[3];
    if (det == 0 || !std::isfinite(det))
        return false;
    if (inverse)
    {
        const double inv = 1.0 / det;
        const double a = m[4] * inv, b = -m[1] * inv, d = -m[3] * inv, e = m[0] * inv;
        // Undoes the translation in the inverted axes: scale 2 with translation 10 gives a = 0.5
        // and c = -5.
        const double c = -(a * m[2] + b * m[5]), f = -(d * m[2] + e * m[5]);
        inverse->setAll(SkScalar(a), SkScalar(b), SkScalar(c), SkScalar(d), SkScalar(e), SkScalar(f), 0, 0, 1);
    }
    return true;
}

SkRect SkMatrix::mapRect(const SkRect& src) const
{
    // All four corners are needed, because under rotation or skew any of them can be an extreme.
    SkPoint pts[4] = {mapXY(src.fLeft, src.fTop), mapXY(src.fRight, src.fTop), mapXY(src.fRight, src.fBottom),
                      mapXY(src.fLeft, src.fBottom)};
    SkRect r;
    r.setBounds(pts, 4);
    return r;
}

// Scales of 4 and 9 turn radius 1 into sqrt(4 * 9) = 6.
SkScalar SkMatrix::mapRadius(SkScalar radius) const
{
    const SkScalar d0 = mapVector(radius, 0).length(), d1 = mapVector(0, radius).length();
    return std::sqrt(d0 * d1);
}

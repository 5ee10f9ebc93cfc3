/*
 * Stores nine scalars row by row and maps points, vectors and rectangles through the first two
 * rows. The static factories start from a fresh matrix and run the matching setter, and the
 * setters return the matrix so that calls can be chained. The pre and post methods turn their
 * arguments into a matrix and pass it to setConcat, so the order of application is decided in one
 * place. The predicates compare entries exactly, without tolerance, and so depend on the exact
 * zeros and ones that the setters write.
 */
#pragma once
// 3x3 transform. Drawing honours the affine part; the perspective row is stored but treated as (0, 0, 1).
#include "platform/skia/core/SkRect.h"

class SkMatrix
{
public:
    // Indices into m, for get, set and operator[], in row order: kMTransX is 2 and kMTransY is 5.
    enum
    {
        kMScaleX,
        kMSkewX,
        kMTransX,
        kMSkewY,
        kMScaleY,
        kMTransY,
        kMPersp0,
        kMPersp1,
        kMPersp2
    };
    enum ScaleToFit
    {
        kFill_ScaleToFit,
        kStart_ScaleToFit,
        kCenter_ScaleToFit,
        kEnd_ScaleToFit
    };

    constexpr SkMatrix() : m{1, 0, 0, 0, 1, 0, 0, 0, 1} {}

    static SkMatrix MakeAll(SkScalar scaleX, SkScalar skewX, SkScalar transX, SkScalar skewY, SkScalar scaleY,
                            SkScalar transY, SkScalar pers0, SkScalar pers1, SkScalar pers2)
    {
        SkMatrix r;
        r.setAll(scaleX, skewX, transX, skewY, scaleY, transY, pers0, pers1, pers2);
        return r;
    }
    static const SkMatrix& I();
    static SkMatrix Translate(SkScalar dx, SkScalar dy)
    {
        SkMatrix r;
        r.setTranslate(dx, dy);
        return r;
    }
    static SkMatrix Translate(SkVector v) { return Translate(v.fX, v.fY); }
    static SkMatrix Scale(SkScalar sx, SkScalar sy)
    {
        SkMatrix r;
        r.setScale(sx, sy);
        return r;
    }
    static SkMatrix RotateDeg(SkScalar deg)
    {
        SkMatrix r;
        r.setRotate(deg);
        return r;
    }
    static SkMatrix RotateDeg(SkScalar deg, SkPoint pivot)
    {
        SkMatrix r;
        r.setRotate(deg, pivot.fX, pivot.fY);
        return r;
    }
    // Goes through degrees, so it shares setRotate's exact quarter turns.
    static SkMatrix RotateRad(SkScalar rad) { return RotateDeg(rad * 180.0f / SK_ScalarPI); }
    static SkMatrix Concat(const SkMatrix& a, const SkMatrix& b)
    {
        SkMatrix r;
        r.setConcat(a, b);
        return r;
    }
    // Drops the success flag: an empty src gives the zero-scale matrix with no other sign of
    // failure. Call setRectToRect where that matters.
    static SkMatrix RectToRect(const SkRect& src, const SkRect& dst, ScaleToFit mode = kFill_ScaleToFit)
    {
        SkMatrix r;
        r.setRectToRect(src, dst, mode);
        return r;
    }
    static SkMatrix MakeRectToRect(const SkRect& src, const SkRect& dst, ScaleToFit mode)
    {
        return RectToRect(src, dst, mode);
    }

    // Takes the entries row by row and replaces all nine, so no earlier state survives.
    SkMatrix& setAll(SkScalar scaleX, SkScalar skewX, SkScalar transX, SkScalar skewY, SkScalar scaleY, SkScalar transY,
                     SkScalar pers0, SkScalar pers1, SkScalar pers2)
    {
        m[0] = scaleX;
        m[1] = skewX;
        m[2] = transX;
        m[3] = skewY;
        m[4] = scaleY;
        m[5] = transY;
        m[6] = pers0;
        m[7] = pers1;
        m[8] = pers2;
        return *this;
    }
    SkMatrix& reset()
    {
        *this = SkMatrix();
        return *this;
    }
    SkMatrix& setIdentity() { return reset(); }
    SkMatrix& setTranslate(SkScalar dx, SkScalar dy) { return setAll(1, 0, dx, 0, 1, dy, 0, 0, 1); }
    SkMatrix& setScale(SkScalar sx, SkScalar sy) { return setAll(sx, 0, 0, 0, sy, 0, 0, 0, 1); }
    // The translation keeps the pivot in place: scaling by 2 about x = 10 gives 10 - 20 = -10, and
    // 10 maps to 20 - 10 = 10.
    SkMatrix& setScale(SkScalar sx, SkScalar sy, SkScalar px, SkScalar py)
    {
        return setAll(sx, 0, px - sx * px, 0, sy, py - sy * py, 0, 0, 1);
    }
    SkMatrix& setRotate(SkScalar degrees) { return setRotate(degrees, 0, 0); }
    SkMatrix& setRotate(SkScalar degrees, SkScalar px, SkScalar py);
    // Rotates about (px, py), with the translation chosen so that the pivot maps to itself. Sine
    // 1, cosine 0 and pivot (10, 0) give the translation (10, -10): (10, 0) stays put and (11, 0)
    // goes to (10, 1).
    SkMatrix& setSinCos(SkScalar sinV, SkScalar cosV, SkScalar px = 0, SkScalar py = 0)
    {
        return setAll(cosV, -sinV, sinV * py + (1 - cosV) * px, sinV, cosV, -sinV * px + (1 - cosV) * py, 0, 0, 1);
    }
    // kx shifts x in proportion to y, and ky shifts y in proportion to x: kx = 0.5 moves (0, 10)
    // to (5, 10).
    SkMatrix& setSkew(SkScalar kx, SkScalar ky) { return setAll(1, kx, 0, ky, 1, 0, 0, 0, 1); }
    SkMatrix& setConcat(const SkMatrix& a, const SkMatrix& b);

    // The other transform acts on points before the present one. With a translation of 10,
    // preScale(2, 2) sends x = 1 to 2 and then to 12.
    SkMatrix& preConcat(const SkMatrix& other) { return setConcat(*this, other); }
    // The other transform acts after the present one. With a translation of 10, postScale(2, 2)
    // sends x = 1 to 11 and then to 22.
    SkMatrix& postConcat(const SkMatrix& other) { return setConcat(other, *this); }
    SkMatrix& preTranslate(SkScalar dx, SkScalar dy) { return preConcat(Translate(dx, dy)); }
    SkMatrix& preScale(SkScalar sx, SkScalar sy) { return preConcat(Scale(sx, sy)); }
    SkMatrix& preScale(SkScalar sx, SkScalar sy, SkScalar px, SkScalar py)
    {
        SkMatrix s;
        s.setScale(sx, sy, px, py);
        return preConcat(s);
    }
    SkMatrix& preRotate(SkScalar deg) { return preConcat(RotateDeg(deg)); }
    SkMatrix& preRotate(SkScalar deg, SkScalar px, SkScalar py)
    {
        SkMatrix r;
        r.setRotate(deg, px, py);
        return preConcat(r);
    }
    SkMatrix& preSkew(SkScalar kx, SkScalar ky)
    {
        SkMatrix s;
        s.setSkew(kx, ky);
        return preConcat(s);
    }
    SkMatrix& postTranslate(SkScalar dx, SkScalar dy) { return postConcat(Translate(dx, dy)); }
    SkMatrix& postScale(SkScalar sx, SkScalar sy) { return postConcat(Scale(sx, sy)); }
    SkMatrix& postScale(SkScalar sx, SkScalar sy, SkScalar px, SkScalar py)
    {
        SkMatrix s;
        s.setScale(sx, sy, px, py);
        return postConcat(s);
    }
    SkMatrix& postRotate(SkScalar deg) { return postConcat(RotateDeg(deg)); }
    SkMatrix& postRotate(SkScalar deg, SkScalar px, SkScalar py)
    {
        SkMatrix r;
        r.setRotate(deg, px, py);
        return postConcat(r);
    }

    // Maps src onto dst. kFill stretches each axis independently; the others keep the aspect ratio and
    // align start, centre or end. Returns false (and becomes a zero scale) when src is empty.
    bool setRectToRect(const SkRect& src, const SkRect& dst, ScaleToFit mode);

    bool invert(SkMatrix* inverse) const;
    // Compares all nine entries, so a matrix with a changed perspective row is not the identity.
    bool isIdentity() const { return *this == I(); }
    // Also true for the identity. This and isScaleTranslate look at the upper left 2x2 part only,
    // so test hasPerspective separately if that row matters.
    bool isTranslate() const { return m[0] == 1 && m[1] == 0 && m[3] == 0 && m[4] == 1; }
    // Zero and negative scales pass as well, so a true result does not mean that the matrix can be
    // inverted.
    bool isScaleTranslate() const { return m[1] == 0 && m[3] == 0; }
    // Accepts a scale or mirror without skew, or the same with the axes swapped. A 90 degree turn
    // passes the second test only because setRotate rounds the tiny cosine to an exact 0. A zero
    // scale fails, as the rectangle would collapse.
    bool rectStaysRect() const
    {
        return (m[1] == 0 && m[3] == 0 && m[0] != 0 && m[4] != 0) || (m[0] == 0 && m[4] == 0 && m[1] != 0 && m[3] != 0);
    }
    bool hasPerspective() const { return m[6] != 0 || m[7] != 0 || m[8] != 1; }

    SkScalar get(int i) const { return m[i]; }
    SkScalar operator[](int i) const { return m[i]; }
    // Row first, then column, both from 0: rc(0, 2) is m[2], the x translation.
    SkScalar rc(int r, int c) const { return m[r * 3 + c]; }
    // Replaces one entry and leaves the others alone; i must lie in 0 to 8, as for get and
    // operator[].
    SkMatrix& set(int i, SkScalar v)
    {
        m[i] = v;
        return *this;
    }
    SkScalar getScaleX() const { return m[0]; }
    SkScalar getScaleY() const { return m[4]; }
    SkScalar getSkewX() const { return m[1]; }
    SkScalar getSkewY() const { return m[3]; }
    SkScalar getTranslateX() const { return m[2]; }
    SkScalar getTranslateY() const { return m[5]; }
    void get9(SkScalar buffer[9]) const
    {
        for (int i = 0; i < 9; ++i)
            buffer[i] = m[i];
    }
    // Expects the row order that get9 writes, so the two round-trip.
    SkMatrix& set9(const SkScalar buffer[9])
    {
        for (int i = 0; i < 9; ++i)
            m[i] = buffer[i];
        return *this;
    }

    // Ignores the perspective row: there is no division by a third coordinate.
    SkPoint mapXY(SkScalar x, SkScalar y) const { return {m[0] * x + m[1] * y + m[2], m[3] * x + m[4] * y + m[5]}; }
    SkPoint mapPoint(SkPoint p) const { return mapXY(p.fX, p.fY); }
    void mapXY(SkScalar x, SkScalar y, SkPoint* result) const { *result = mapXY(x, y); }
    // dst and src may be the same array, since each point is fully computed before it is stored.
    // If dst starts inside src further on, later reads would see points already mapped.
    void mapPoints(SkPoint dst[], const SkPoint src[], int count) const
    {
        for (int i = 0; i < count; ++i)
            dst[i] = mapXY(src[i].fX, src[i].fY);
    }
    void mapPoints(SkPoint pts[], int count) const { mapPoints(pts, pts, count); }
    // Leaves out the translation, since a vector is a difference between points. mapRadius relies
    // on this to measure lengths.
    SkVector mapVector(SkScalar dx, SkScalar dy) const { return {m[0] * dx + m[1] * dy, m[3] * dx + m[4] * dy}; }
    // The bounds of the four mapped corners.
    SkRect mapRect(const SkRect& src) const;
    // *dst is written in either case. False means that it is just the bounding box of the mapped
    // shape, not the shape itself, or that the rectangle collapsed.
    bool mapRect(SkRect* dst, const SkRect& src) const
    {
        *dst = mapRect(src);
        return rectStaysRect();
    }
    // Mapping in place works because the new rectangle is complete before *rect is overwritten.
    bool mapRect(SkRect* rect) const { return mapRect(rect, *rect); }
    // Geometric mean of the lengths the unit axes map to: how a circle's radius scales.
    SkScalar mapRadius(SkScalar radius) const;

    // Exact comparison: 0 equals -0, and a matrix that holds a NaN is not equal even to itself.
    friend bool operator==(const SkMatrix& a, const SkMatrix& b)
    {
        for (int i = 0; i < 9; ++i)
            if (a.m[i] != b.m[i])
                return false;
        return true;
    }
    friend bool operator!=(const SkMatrix& a, const SkMatrix& b) { return !(a == b); }
    // Same order as Concat: in a * b, b reaches the point first.
    friend SkMatrix operator*(const SkMatrix& a, const SkMatrix& b) { return Concat(a, b); }

private:
    // Row-major, with the translation in m[2] and m[5] and the perspective row in m[6] to m[8].
    SkScalar m[9];
};

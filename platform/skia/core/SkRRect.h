/*
 * Holds a sorted rectangle and four radius pairs, and offers named ways to build, move and resize
 * them. The factories and the simpler setters all funnel into setRectXY, while setRectRadii takes
 * individual corners. The type is not stored but computed by getType, so the isRect, isOval and
 * isSimple queries each walk the corners again.
 */
#pragma once
// Rectangle with an elliptical radius pair at each corner.
#include "platform/skia/core/SkRect.h"

class SkRRect
{
public:
    enum Type
    {
        kEmpty_Type,
        kRect_Type,
        kOval_Type,
        kSimple_Type,
        // getType does not return this value; differing radii are reported as kComplex_Type.
        kNinePatch_Type,
        kComplex_Type
    };
    // The values index the corners array, clockwise from the upper left, and the code in
    // SkRRect.cpp relies on that order.
    enum Corner
    {
        kUpperLeft_Corner,
        kUpperRight_Corner,
        kLowerRight_Corner,
        kLowerLeft_Corner
    };

    SkRRect() = default;

    static SkRRect MakeEmpty() { return SkRRect(); }
    static SkRRect MakeRect(const SkRect& r)
    {
        SkRRect rr;
        rr.setRect(r);
        return rr;
    }
    static SkRRect MakeOval(const SkRect& r)
    {
        SkRRect rr;
        rr.setOval(r);
        return rr;
    }
    static SkRRect MakeRectXY(const SkRect& r, SkScalar xRad, SkScalar yRad)
    {
        SkRRect rr;
        rr.setRectXY(r, xRad, yRad);
        return rr;
    }

    void setEmpty() { *this = SkRRect(); }
    void setRect(const SkRect& r) { setRectXY(r, 0, 0); }
    // Sorting first keeps the half-width and half-height from going negative for a flipped
    // rectangle.
    void setOval(const SkRect& r)
    {
        SkRect s = r.makeSorted();
        setRectXY(s, s.width() * 0.5f, s.height() * 0.5f);
    }
    void setRectXY(const SkRect& rect, SkScalar xRad, SkScalar yRad);
    void setRectRadii(const SkRect& rect, const SkVector radii[4]);

    Type getType() const;
    bool isEmpty() const { return rect.isEmpty(); }
    bool isRect() const { return getType() == kRect_Type; }
    bool isOval() const { return getType() == kOval_Type; }
    bool isSimple() const { return getType() == kSimple_Type; }

    const SkRect& getBounds() const { return rect; }
    const SkRect& rectangle() const { return rect; }
    SkScalar width() const { return rect.width(); }
    SkScalar height() const { return rect.height(); }
    SkVector radii(Corner c) const { return corners[c]; }
    // Returns the upper-left pair, which stands for all corners only when they are equal.
    SkVector getSimpleRadii() const { return corners[0]; }

    // Moves every edge inward by (dx, dy); the radii shrink (or grow for a negative inset) by the same amount.
    void inset(SkScalar dx, SkScalar dy, SkRRect* dst) const;
    // Passing this as the destination works because inset reads everything into locals before it
    // writes dst.
    void inset(SkScalar dx, SkScalar dy) { inset(dx, dy, this); }
    void outset(SkScalar dx, SkScalar dy, SkRRect* dst) const { inset(-dx, -dy, dst); }
    void outset(SkScalar dx, SkScalar dy) { inset(-dx, -dy, this); }
    SkRRect makeOffset(SkScalar dx, SkScalar dy) const
    {
        SkRRect r = *this;
        r.rect.offset(dx, dy);
        return r;
    }
    // Moving keeps the size, so the radii need no refitting.
    void offset(SkScalar dx, SkScalar dy) { rect.offset(dx, dy); }

    bool contains(const SkRect& r) const;

private:
    // Must run after any change to the radii or the size of rect.
    void scaleRadiiToFit();

    SkRect rect;
    SkVector corners[4]{};
};

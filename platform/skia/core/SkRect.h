/*
 * Supplies the integer and SkScalar sizes and rectangles used for bounds, clipping and pixel
 * areas. Rectangles store four edges rather than an origin and size, so width and height are
 * differences and may be negative. Nothing sorts the edges automatically: makeSorted does it on
 * request, and an unsorted rectangle counts as empty. The make methods return a changed copy,
 * which the in-place versions assign back. roundOut and round lead from SkScalar to integer
 * rectangles, and Make leads back.
 */
#pragma once
#include <algorithm>

#include "platform/skia/core/SkPoint.h"

struct SkISize
{
    int32_t fWidth = 0, fHeight = 0;
    static constexpr SkISize Make(int32_t w, int32_t h) { return {w, h}; }
    int32_t width() const { return fWidth; }
    int32_t height() const { return fHeight; }
    /* A negative dimension counts as empty, just like zero. */
    bool isEmpty() const { return fWidth <= 0 || fHeight <= 0; }
};

struct SkSize
{
    SkScalar fWidth = 0, fHeight = 0;
    static constexpr SkSize Make(SkScalar w, SkScalar h) { return {w, h}; }
    SkScalar width() const { return fWidth; }
    SkScalar height() const { return fHeight; }
};

struct SkIRect
{
    int32_t fLeft = 0, fTop = 0, fRight = 0, fBottom = 0;

    static constexpr SkIRect MakeEmpty() { return {0, 0, 0, 0}; }
    static constexpr SkIRect MakeWH(int32_t w, int32_t h) { return {0, 0, w, h}; }
    static constexpr SkIRect MakeLTRB(int32_t l, int32_t t, int32_t r, int32_t b) { return {l, t, r, b}; }
    static constexpr SkIRect MakeXYWH(int32_t x, int32_t y, int32_t w, int32_t h) { return {x, y, x + w, y + h}; }
    int32_t left() const { return fLeft; }
    int32_t top() const { return fTop; }
    int32_t right() const { return fRight; }
    int32_t bottom() const { return fBottom; }
    int32_t x() const { return fLeft; }
    int32_t y() const { return fTop; }
    int32_t width() const { return fRight - fLeft; }
    int32_t height() const { return fBottom - fTop; }
    bool isEmpty() const { return fLeft >= fRight || fTop >= fBottom; }
    /* Shrinks this rectangle to the common area. When there is none it returns false and keeps the
       old edges, so callers must check the result before using the rectangle as an intersection. */
    bool intersect(const SkIRect& r)
    {
        SkIRect t{std::max(fLeft, r.fLeft), std::max(fTop, r.fTop), std::min(fRight, r.fRight),
                  std::min(fBottom, r.fBottom)};
        if (t.isEmpty())
            return false;
        *this = t;
        return true;
    }
    /* Grows each side, so the width changes by twice dx; negative values shrink it and may leave
       it empty. */
    void outset(int32_t dx, int32_t dy)
    {
        fLeft -= dx;
        fTop -= dy;
        fRight += dx;
        fBottom += dy;
    }
    friend bool operator==(const SkIRect& a, const SkIRect& b)
    {
        return a.fLeft == b.fLeft && a.fTop == b.fTop && a.fRight == b.fRight && a.fBottom == b.fBottom;
    }
};

struct SkRect
{
    SkScalar fLeft = 0, fTop = 0, fRight = 0, fBottom = 0;

    static constexpr SkRect MakeEmpty() { return {0, 0, 0, 0}; }
    static constexpr SkRect MakeWH(SkScalar w, SkScalar h) { return {0, 0, w, h}; }
    static constexpr SkRect MakeIWH(int w, int h) { return {0, 0, SkScalar(w), SkScalar(h)}; }
    static constexpr SkRect MakeLTRB(SkScalar l, SkScalar t, SkScalar r, SkScalar b) { return {l, t, r, b}; }
    static constexpr SkRect MakeXYWH(SkScalar x, SkScalar y, SkScalar w, SkScalar h) { return {x, y, x + w, y + h}; }
    static SkRect Make(const SkIRect& r)
    {
        return {SkScalar(r.fLeft), SkScalar(r.fTop), SkScalar(r.fRight), SkScalar(r.fBottom)};
    }
    static SkRect Make(const SkISize& s) { return {0, 0, SkScalar(s.fWidth), SkScalar(s.fHeight)}; }

    SkScalar left() const { return fLeft; }
    SkScalar top() const { return fTop; }
    SkScalar right() const { return fRight; }
    SkScalar bottom() const { return fBottom; }
    SkScalar x() const { return fLeft; }
    SkScalar y() const { return fTop; }
    SkScalar width() const { return fRight - fLeft; }
    SkScalar height() const { return fBottom - fTop; }
    SkScalar centerX() const { return 0.5f * (fLeft + fRight); }
    SkScalar centerY() const { return 0.5f * (fTop + fBottom); }
    SkPoint center() const { return {centerX(), centerY()}; }
    /* The negation makes a rectangle with a NaN edge empty, which testing fLeft >= fRight would
       miss. */
    bool isEmpty() const { return !(fLeft < fRight && fTop < fBottom); }
    /* Unlike !isEmpty(), this accepts zero width or height: edges 5, 5, 5, 9 are sorted yet empty. */
    bool isSorted() const { return fLeft <= fRight && fTop <= fBottom; }
    bool isFinite() const
    {
        return std::isfinite(fLeft) && std::isfinite(fTop) && std::isfinite(fRight) && std::isfinite(fBottom);
    }

    void setEmpty() { *this = MakeEmpty(); }
    void setLTRB(SkScalar l, SkScalar t, SkScalar r, SkScalar b) { *this = {l, t, r, b}; }
    void setXYWH(SkScalar x, SkScalar y, SkScalar w, SkScalar h) { *this = MakeXYWH(x, y, w, h); }
    void setWH(SkScalar w, SkScalar h) { *this = MakeWH(w, h); }
    /* Computes the smallest rectangle around the points; pts is not read when count is zero or
       less. A single point, or points on one horizontal or vertical line, give a rectangle for
       which isEmpty() is true. */
    void setBounds(const SkPoint pts[], int count)
    {
        if (count <= 0)
        {
            setEmpty();
            return;
        }
        /* Starting from the first point rather than from zero keeps the origin out of the bounds. */
        SkScalar l = pts[0].fX, t = pts[0].fY, r = l, b = t;
        for (int i = 1; i < count; ++i)
        {
            l = std::min(l, pts[i].fX);
            r = std::max(r, pts[i].fX);
            t = std::min(t, pts[i].fY);
            b = std::max(b, pts[i].fY);
        }
        *this = {l, t, r, b};
    }
    SkRect makeOffset(SkScalar dx, SkScalar dy) const { return {fLeft + dx, fTop + dy, fRight + dx, fBottom + dy}; }
    /* The result is neither sorted nor clamped: insetting a width of 10 by 6 puts left at 6 and
       right at 4, which isEmpty() reports. */
    SkRect makeInset(SkScalar dx, SkScalar dy) const { return {fLeft + dx, fTop + dy, fRight - dx, fBottom - dy}; }
    SkRect makeOutset(SkScalar dx, SkScalar dy) const { return makeInset(-dx, -dy); }
    SkRect makeSorted() const
    {
        return {std::min(fLeft, fRight), std::min(fTop, fBottom), std::max(fLeft, fRight), std::max(fTop, fBottom)};
    }
    void offset(SkScalar dx, SkScalar dy) { *this = makeOffset(dx, dy); }
    /* Moves the top-left corner to (x, y); width and height are read from the old edges before the
       assignment. */
    void offsetTo(SkScalar x, SkScalar y) { *this = MakeXYWH(x, y, width(), height()); }
    void inset(SkScalar dx, SkScalar dy) { *this = makeInset(dx, dy); }
    void outset(SkScalar dx, SkScalar dy) { *this = makeOutset(dx, dy); }

    /* As with SkIRect, a false result leaves this rectangle untouched. */
    bool intersect(const SkRect& r)
    {
        SkRect t{std::max(fLeft, r.fLeft), std::max(fTop, r.fTop), std::min(fRight, r.fRight),
                 std::min(fBottom, r.fBottom)};
        if (t.isEmpty())
            return false;
        *this = t;
        return true;
    }
    static bool Intersects(const SkRect& a, const SkRect& b) { return a.intersects(b); }
    /* The strict comparison means rectangles that only share an edge do not intersect: 0 to 10 and
       10 to 20 give 10 < 10, which is false. */
    bool intersects(const SkRect& r) const
    {
        return std::max(fLeft, r.fLeft) < std::min(fRight, r.fRight) &&
               std::max(fTop, r.fTop) < std::min(fBottom, r.fBottom);
    }
    /* Grows this rectangle to cover r as well. Empty operands are skipped instead of merged, so an
       empty rectangle at the origin can serve as the starting value without pulling the union
       towards (0, 0). For the same reason the bounds of a purely horizontal line add nothing. */
    void join(const SkRect& r)
    {
        if (r.isEmpty())
            return;
        if (isEmpty())
        {
            *this = r;
            return;
        }
        *this = {std::min(fLeft, r.fLeft), std::min(fTop, r.fTop), std::max(fRight, r.fRight),
                 std::max(fBottom, r.fBottom)};
    }
    /* Left and top are inclusive, right and bottom exclusive, so a point on the border between two
       adjoining rectangles belongs to just one of them. */
    bool contains(SkScalar x, SkScalar y) const { return x >= fLeft && x < fRight && y >= fTop && y < fBottom; }
    /* Shared edges are allowed here, but an empty rectangle neither contains nor is contained. */
    bool contains(const SkRect& r) const
    {
        return !r.isEmpty() && !isEmpty() && fLeft <= r.fLeft && fTop <= r.fTop && fRight >= r.fRight &&
               fBottom >= r.fBottom;
    }
    /* Smallest integer rectangle that covers this one: 0.2 to 3.1 becomes 0 to 4. */
    SkIRect roundOut() const
    {
        return {SkScalarFloorToInt(fLeft), SkScalarFloorToInt(fTop), SkScalarCeilToInt(fRight),
                SkScalarCeilToInt(fBottom)};
    }
    /* Each edge is rounded by itself, so the size can change: 0.4 to 1.6 is 1.2 wide and becomes 0
       to 2. Use roundOut when every touched pixel must be covered. */
    SkIRect round() const
    {
        return {SkScalarRoundToInt(fLeft), SkScalarRoundToInt(fTop), SkScalarRoundToInt(fRight),
                SkScalarRoundToInt(fBottom)};
    }
    friend bool operator==(const SkRect& a, const SkRect& b)
    {
        return a.fLeft == b.fLeft && a.fTop == b.fTop && a.fRight == b.fRight && a.fBottom == b.fBottom;
    }
    friend bool operator!=(const SkRect& a, const SkRect& b) { return !(a == b); }
};

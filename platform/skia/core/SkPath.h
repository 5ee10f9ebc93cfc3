/*
 * Stores outlines as points, verbs and conic weights in separate arrays, with a fill type that
 * decides what counts as inside. The building calls return the path itself so they can be chained,
 * and the static makers wrap them to return a finished path. Overloads taking points, offsets or
 * radii convert their arguments and forward to one main version. Consumers read the result through
 * Iter, which supplies segment start points, or directly from the raw arrays.
 */
#pragma once
// Vector path of move, line, quadratic, conic, cubic and close verbs.
#include <vector>

#include "platform/skia/core/SkMatrix.h"
#include "platform/skia/core/SkPathTypes.h"
#include "platform/skia/core/SkRRect.h"

class SkPath
{
public:
    // The first six values match the raw codes 0 to 5 that Make accepts. kDone_Verb is never
    // stored; Iter returns it at the end of the path.
    enum Verb
    {
        kMove_Verb,
        kLine_Verb,
        kQuad_Verb,
        kConic_Verb,
        kCubic_Verb,
        kClose_Verb,
        kDone_Verb
    };
    // Append starts a new contour with the first move of the added path; extend draws a line to
    // that point instead if a contour is open.
    enum AddPathMode
    {
        kAppend_AddPathMode,
        kExtend_AddPathMode
    };

    SkPath() = default;
    explicit SkPath(SkPathFillType ft) : fill(ft) {}

    // Builds a path from raw arrays. Verbs must consume exactly pointCount points and one weight per
    // conic; a mismatch gives an empty path.
    static SkPath Make(const SkPoint pts[], int pointCount, const uint8_t verbs[], int verbCount,
                       const SkScalar conicWeights[], int conicWeightCount, SkPathFillType fillType,
                       bool isVolatile = false);
    static SkPath Rect(const SkRect& r, SkPathDirection dir = SkPathDirection::kCW)
    {
        SkPath p;
        p.addRect(r, dir);
        return p;
    }
    static SkPath Oval(const SkRect& r, SkPathDirection dir = SkPathDirection::kCW)
    {
        SkPath p;
        p.addOval(r, dir);
        return p;
    }
    static SkPath RRect(const SkRRect& rr, SkPathDirection dir = SkPathDirection::kCW)
    {
        SkPath p;
        p.addRRect(rr, dir);
        return p;
    }
    static SkPath Circle(SkScalar x, SkScalar y, SkScalar r, SkPathDirection dir = SkPathDirection::kCW)
    {
        SkPath p;
        p.addCircle(x, y, r, dir);
        return p;
    }
    static SkPath Line(SkPoint a, SkPoint b)
    {
        SkPath p;
        p.moveTo(a);
        p.lineTo(b);
        return p;
    }
    static SkPath Polygon(const SkPoint pts[], int count, bool isClosed)
    {
        SkPath p;
        p.addPoly(pts, count, isClosed);
        return p;
    }

    SkPathFillType getFillType() const { return fill; }
    void setFillType(SkPathFillType ft) { fill = ft; }
    bool isInverseFillType() const
    {
        return fill == SkPathFillType::kInverseWinding || fill == SkPathFillType::kInverseEvenOdd;
    }
    // Flipping bit 1 relies on each inverse type having the number of its plain type plus 2.
    // Toggling twice restores the original type.
    void toggleInverseFillType() { fill = static_cast<SkPathFillType>(static_cast<int>(fill) ^ 2); }
    bool isVolatile() const { return volatileFlag; }
    SkPath& setIsVolatile(bool v)
    {
        volatileFlag = v;
        return *this;
    }

    // Unlike rewind, this also puts the fill type and volatile flag back to their defaults.
    SkPath& reset()
    {
        *this = SkPath();
        return *this;
    }
    // Clearing the vectors keeps their capacity, which suits a path that is refilled often. Fill
    // type and volatile flag survive.
    SkPath& rewind()
    {
        pts.clear();
        verbList.clear();
        weights.clear();
        // Must be cleared together with the points, or the next segment would take the old contour
        // as still open and add no move.
        lastMove = -1;
        return *this;
    }
    bool isEmpty() const { return verbList.empty(); }
    bool isFinite() const;
    int countPoints() const { return int(pts.size()); }
    int countVerbs() const { return int(verbList.size()); }
    // An index out of range gives the origin instead of failing, so a caller that must tell the
    // two apart has to check countPoints.
    SkPoint getPoint(int index) const { return index >= 0 && index < countPoints() ? pts[size_t(index)] : SkPoint(); }
    bool getLastPt(SkPoint* last) const;
    // Bounds of all points, control points included.
    SkRect getBounds() const;
    SkRect computeTightBounds() const { return getBounds(); }
    // Whether the point is inside under the fill type (curves flattened finely; open contours count as closed).
    bool contains(SkScalar x, SkScalar y) const;

    SkPath& moveTo(SkScalar x, SkScalar y);
    SkPath& moveTo(SkPoint p) { return moveTo(p.fX, p.fY); }
    SkPath& lineTo(SkScalar x, SkScalar y);
    SkPath& lineTo(SkPoint p) { return lineTo(p.fX, p.fY); }
    SkPath& quadTo(SkScalar x1, SkScalar y1, SkScalar x2, SkScalar y2);
    SkPath& quadTo(SkPoint p1, SkPoint p2) { return quadTo(p1.fX, p1.fY, p2.fX, p2.fY); }
    SkPath& conicTo(SkScalar x1, SkScalar y1, SkScalar x2, SkScalar y2, SkScalar w);
    SkPath& conicTo(SkPoint p1, SkPoint p2, SkScalar w) { return conicTo(p1.fX, p1.fY, p2.fX, p2.fY, w); }
    SkPath& cubicTo(SkScalar x1, SkScalar y1, SkScalar x2, SkScalar y2, SkScalar x3, SkScalar y3);
    SkPath& cubicTo(SkPoint p1, SkPoint p2, SkPoint p3) { return cubicTo(p1.fX, p1.fY, p2.fX, p2.fY, p3.fX, p3.fY); }
    SkPath& rMoveTo(SkScalar dx, SkScalar dy);
    SkPath& rLineTo(SkScalar dx, SkScalar dy);
    SkPath& close();

    SkPath& addRect(const SkRect& rect, SkPathDirection dir = SkPathDirection::kCW, unsigned start = 0);
    SkPath& addRect(SkScalar l, SkScalar t, SkScalar r, SkScalar b, SkPathDirection dir = SkPathDirection::kCW)
    {
        return addRect(SkRect::MakeLTRB(l, t, r, b), dir);
    }
    SkPath& addOval(const SkRect& oval, SkPathDirection dir = SkPathDirection::kCW);
    SkPath& addCircle(SkScalar x, SkScalar y, SkScalar radius, SkPathDirection dir = SkPathDirection::kCW);
    SkPath& addRRect(const SkRRect& rrect, SkPathDirection dir = SkPathDirection::kCW);
    SkPath& addRoundRect(const SkRect& rect, SkScalar rx, SkScalar ry, SkPathDirection dir = SkPathDirection::kCW)
    {
        return addRRect(SkRRect::MakeRectXY(rect, rx, ry), dir);
    }
    // The first point becomes a move and the rest lines. A null array or a count of zero or less
    // adds nothing.
    SkPath& addPoly(const SkPoint pts[], int count, bool close);
    SkPath& addPath(const SkPath& src, SkScalar dx, SkScalar dy, AddPathMode mode = kAppend_AddPathMode)
    {
        return addPath(src, SkMatrix::Translate(dx, dy), mode);
    }
    SkPath& addPath(const SkPath& src, AddPathMode mode = kAppend_AddPathMode)
    {
        return addPath(src, SkMatrix::I(), mode);
    }
    SkPath& addPath(const SkPath& src, const SkMatrix& matrix, AddPathMode mode = kAppend_AddPathMode);

    // The two-argument overload passes this path as dst, which moves the points in place without a
    // copy.
    void offset(SkScalar dx, SkScalar dy, SkPath* dst) const { transform(SkMatrix::Translate(dx, dy), dst); }
    SkPath& offset(SkScalar dx, SkScalar dy)
    {
        offset(dx, dy, this);
        return *this;
    }
    void transform(const SkMatrix& matrix, SkPath* dst) const;
    SkPath& transform(const SkMatrix& matrix)
    {
        transform(matrix, this);
        return *this;
    }
    // The source stays unchanged, and the result inherits its fill type and volatile flag through
    // transform.
    SkPath makeTransform(const SkMatrix& m) const
    {
        SkPath p;
        transform(m, &p);
        return p;
    }
    SkPath makeOffset(SkScalar dx, SkScalar dy) const { return makeTransform(SkMatrix::Translate(dx, dy)); }

    // Walks the verbs; pts[0] is the segment's start point (for a move, the new point).
    class Iter
    {
    public:
        // Only a pointer is kept, so the path must outlive the iterator and should not be edited
        // during the walk.
        explicit Iter(const SkPath& path) : path(&path) {}
        Verb next(SkPoint pts[4]);
        // Meaningful after next has returned kConic_Verb; before the first conic it is 1.
        SkScalar conicWeight() const { return weight; }

    private:
        const SkPath* path;
        // Three separate positions are needed because verbs consume different amounts: a cubic
        // takes three points, a conic two points and one weight, a close nothing.
        size_t verbIndex = 0, pointIndex = 0, weightIndex = 0;
        // The end of the previous segment and the start of the current contour, used for the first
        // point of a segment and for the closing line.
        SkPoint last{}, moveStart{};
        SkScalar weight = 1;
    };
    using RawIter = Iter;

    // Raw storage, for the renderer and measurer.
    const std::vector<SkPoint>& points() const { return pts; }
    // These references show the live arrays, so a later edit of the path can invalidate pointers
    // and iterators taken from them.
    const std::vector<SkPathVerb>& verbs() const { return verbList; }
    const std::vector<SkScalar>& conicWeights() const { return weights; }

    // The volatile flag and lastMove take no part, so paths that differ only in those compare
    // equal.
    friend bool operator==(const SkPath& a, const SkPath& b)
    {
        return a.fill == b.fill && a.pts == b.pts && a.verbList == b.verbList && a.weights == b.weights;
    }
    friend bool operator!=(const SkPath& a, const SkPath& b) { return !(a == b); }

private:
    // Every segment call has to run this before adding points, as it ensures that a contour begins
    // with a move.
    void injectMoveToIfNeeded();

    // Holds one point per move or line, two per quad or conic, three per cubic and none per close.
    // A closed triangle is thus 3 points with 4 verbs: move, line, line, close.
    std::vector<SkPoint> pts;
    std::vector<SkPathVerb> verbList;
    // One entry per stored conic verb, in verb order; readers must step through it in parallel
    // with the verbs.
    std::vector<SkScalar> weights;
    SkPathFillType fill = SkPathFillType::kWinding;
    bool volatileFlag = false;
    int lastMove = -1; // point index of the last move; -1 = none, below -1 = closed (~index)
};

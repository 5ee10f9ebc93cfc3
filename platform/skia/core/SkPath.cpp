/*
 * Builds, transforms, walks and hit-tests paths kept as three parallel arrays of points, verbs and
 * conic weights. The shape builders and relative calls all go through the basic move, line, curve
 * and close calls, which keep the arrays in step. A segment added while no contour is open first
 * gets a move of its own, and lastMove records that state. Readers such as addPath and Iter::next
 * go through the verbs in order and advance the point and weight positions by what each verb
 * consumes.
 */
#include "platform/skia/core/SkPath.h"

#include "platform/skia/impl/PathGeometry.h"

SkPath SkPath::Make(const SkPoint points[], int pointCount, const uint8_t vs[], int verbCount, const SkScalar ws[],
                    int wCount, SkPathFillType fillType, bool isVolatile)
{
    // Fill type and volatile flag are set before the checks, so a rejected path still carries
    // them.
    SkPath p(fillType);
    p.volatileFlag = isVolatile;
    if (pointCount < 0 || verbCount < 0 || wCount < 0 || (pointCount > 0 && !points) || (verbCount > 0 && !vs))
        return p;
    // The first pass only counts, so bad input is refused before anything is added. Verbs 0, 1, 4,
    // for example, need 1 + 1 + 3 = 5 points and no weights.
    int needPts = 0, needWeights = 0;
    for (int i = 0; i < verbCount; ++i)
    {
        switch (vs[i])
        {
            case 0:
            case 1: needPts += 1; break;
            case 2: needPts += 2; break;
            case 3:
                needPts += 2;
                needWeights += 1;
                break;
            case 4: needPts += 3; break;
            case 5: break;
            // An unknown verb code rejects the whole input, which lets the second pass treat its
            // default case as close.
            default: return p;
        }
    }
    if (needPts != pointCount || needWeights != wCount || (wCount > 0 && !ws))
        return p;
    // Replaying through the public calls applies their rules too: a list that starts with a line
    // gets a move inserted, and a conic of weight 1 is stored as a quad. The result can therefore
    // hold different verbs from the input.
    int pi = 0, wi = 0;
    for (int i = 0; i < verbCount; ++i)
    {
        const SkPoint* q = points + pi;
        switch (vs[i])
        {
            case 0:
                p.moveTo(q[0]);
                pi += 1;
                break;
            case 1:
                p.lineTo(q[0]);
                pi += 1;
                break;
            case 2:
                p.quadTo(q[0], q[1]);
                pi += 2;
                break;
            case 3:
                p.conicTo(q[0], q[1], ws[wi++]);
                pi += 2;
                break;
            case 4:
                p.cubicTo(q[0], q[1], q[2]);
                pi += 3;
                break;
            default: p.close(); break;
        }
    }
    return p;
}

// Checks the points only; conic weights are not examined. An empty path counts as finite.
bool SkPath::isFinite() const
{
    for (auto& q : pts)
        if (!std::isfinite(q.fX) || !std::isfinite(q.fY))
            return false;
    return true;
}

bool SkPath::getLastPt(SkPoint* last) const
{
    if (pts.empty())
    {
        // The origin is written even on failure, and rMoveTo relies on this when the path is
        // empty.
        if (last)
            *last = {};
        return false;
    }
    if (last)
        *last = pts.back();
    return true;
}

SkRect SkPath::getBounds() const
{
    SkRect r;
    r.setBounds(pts.data(), int(pts.size()));
    return r;
}

void SkPath::injectMoveToIfNeeded()
{
    if (lastMove >= 0)
        return;
    // After a close the next segment starts at the closed contour's first point; with none, at the origin.
    const SkPoint start = lastMove < -1 ? pts[size_t(~lastMove)] : SkPoint();
    moveTo(start);
}

SkPath& SkPath::moveTo(SkScalar x, SkScalar y)
{
    // The index is taken before the push, so it names the point about to be added. Being zero or
    // more, it also marks the contour as open.
    lastMove = int(pts.size());
    pts.push_back({x, y});
    verbList.push_back(SkPathVerb::kMove);
    return *this;
}

SkPath& SkPath::lineTo(SkScalar x, SkScalar y)
{
    injectMoveToIfNeeded();
    pts.push_back({x, y});
    verbList.push_back(SkPathVerb::kLine);
    return *this;
}

SkPath& SkPath::quadTo(SkScalar x1, SkScalar y1, SkScalar x2, SkScalar y2)
{
    // The move has to go in before the curve's own points, or the point order would no longer
    // match the verb order.
    injectMoveToIfNeeded();
    pts.push_back({x1, y1});
    pts.push_back({x2, y2});
    verbList.push_back(SkPathVerb::kQuad);
    return *this;
}

SkPath& SkPath::conicTo(SkScalar x1, SkScalar y1, SkScalar x2, SkScalar y2, SkScalar w)
{
    // Written as a negated test so that NaN takes this branch along with zero and negative
    // weights.
    if (!(w > 0))
        return lineTo(x2, y2); // a degenerate weight collapses the curve onto its chord
    // A conic of weight 1 is exactly a quadratic, so it is stored as one and adds no entry to the
    // weights.
    if (w == 1)
        return quadTo(x1, y1, x2, y2);
    injectMoveToIfNeeded();
    pts.push_back({x1, y1});
    pts.push_back({x2, y2});
    weights.push_back(w);
    verbList.push_back(SkPathVerb::kConic);
    return *this;
}

SkPath& SkPath::cubicTo(SkScalar x1, SkScalar y1, SkScalar x2, SkScalar y2, SkScalar x3, SkScalar y3)
{
    injectMoveToIfNeeded();
    pts.push_back({x1, y1});
    pts.push_back({x2, y2});
    pts.push_back({x3, y3});
    verbList.push_back(SkPathVerb::kCubic);
    return *this;
}

SkPath& SkPath::rMoveTo(SkScalar dx, SkScalar dy)
{
    SkPoint last;
    // With an empty path this yields the origin, making the offset an absolute position. After a
    // close it is still the last stored point, since close adds none.
    getLastPt(&last);
    return moveTo(last.fX + dx, last.fY + dy);
}

SkPath& SkPath::rLineTo(SkScalar dx, SkScalar dy)
{
    // The move goes in before the last point is read, so that the offset is measured from the
    // start of the new contour and not from the end of the closed one.
    injectMoveToIfNeeded();
    SkPoint last;
    getLastPt(&last);
    return lineTo(last.fX + dx, last.fY + dy);
}

SkPath& SkPath::close()
{
    // Nothing happens on an empty path or a second close in a row, so a contour gets at most one
    // close verb.
    if (!verbList.empty() && verbList.back() != SkPathVerb::kClose && lastMove >= 0)
    {
        verbList.push_back(SkPathVerb::kClose);
        // The complement of an index is negative, which marks the contour as closed and makes the
        // next segment insert a move.
        lastMove = ~lastMove;
    }
    return *this;
}

SkPath& SkPath::addRect(const SkRect& r, SkPathDirection dir, unsigned start)
{
    const SkPoint corners[4] = {{r.fLeft, r.fTop}, {r.fRight, r.fTop}, {r.fRight, r.fBottom}, {r.fLeft, r.fBottom}};
    // Stepping by 3 modulo 4 is the same as stepping back by one. From corner 0, clockwise visits
    // 0, 1, 2, 3 and the other direction 0, 3, 2, 1.
    const int step = dir == SkPathDirection::kCW ? 1 : 3;
    int i = int(start % 4);
    moveTo(corners[i]);
    // Three lines are enough, because the close supplies the fourth side.
    for (int k = 0; k < 3; ++k)
    {
        i = (i + step) % 4;
        lineTo(corners[i]);
    }
    return close();
}

SkPath& SkPath::addOval(const SkRect& oval, SkPathDirection dir)
{
    // Sorting first keeps the requested direction true even for a rectangle with swapped edges.
    const SkRect o = oval.makeSorted();
    // Half the square root of two is the cosine of 45 degrees, the weight at which a conic traces
    // an exact quarter of an ellipse.
    const SkScalar cx = o.centerX(), cy = o.centerY(), w = SK_ScalarRoot2Over2;
    // Four quarter conics starting at the right-hand extreme; clockwise on screen runs right, bottom, left, top.
    const SkPoint ends[4] = {{cx, o.fBottom}, {o.fLeft, cy}, {cx, o.fTop}, {o.fRight, cy}};
    const SkPoint ctrls[4] = {{o.fRight, o.fBottom}, {o.fLeft, o.fBottom}, {o.fLeft, o.fTop}, {o.fRight, o.fTop}};
    moveTo(o.fRight, cy);
    if (dir == SkPathDirection::kCW)
        for (int i = 0; i < 4; ++i)
            conicTo(ctrls[i], ends[i], w);
    else
        for (int i = 3; i >= 0; --i)
            conicTo(ctrls[i], i == 0 ? SkPoint{o.fRight, cy} : ends[i - 1], w);
    return close();
}

SkPath& SkPath::addCircle(SkScalar x, SkScalar y, SkScalar radius, SkPathDirection dir)
{
    // A zero, negative or NaN radius adds nothing, not even a move.
    if (radius > 0)
        addOval(SkRect::MakeLTRB(x - radius, y - radius, x + radius, y + radius), dir);
    return *this;
}

SkPath& SkPath::addRRect(const SkRRect& rr, SkPathDirection dir)
{
    const SkRect& r = rr.getBounds();
    if (rr.isEmpty())
        return *this;
    if (rr.isRect())
        return addRect(r, dir);
    const SkScalar w = SK_ScalarRoot2Over2;
    const SkVector ul = rr.radii(SkRRect::kUpperLeft_Corner), ur = rr.radii(SkRRect::kUpperRight_Corner);
    const SkVector lr = rr.radii(SkRRect::kLowerRight_Corner), ll = rr.radii(SkRRect::kLowerLeft_Corner);
    // Edge end points in clockwise order with the corner each edge leads into.
    struct Corner
    {
        SkPoint edgeEnd, ctrl, arcEnd;
    };
    // For a 100 by 50 rectangle at the origin with radii of 10, entry 0 is edgeEnd (90, 0), ctrl
    // (100, 0), arcEnd (100, 10).
    const Corner cw[4] = {
        {{r.fRight - ur.fX, r.fTop}, {r.fRight, r.fTop}, {r.fRight, r.fTop + ur.fY}},
        {{r.fRight, r.fBottom - lr.fY}, {r.fRight, r.fBottom}, {r.fRight - lr.fX, r.fBottom}},
        {{r.fLeft + ll.fX, r.fBottom}, {r.fLeft, r.fBottom}, {r.fLeft, r.fBottom - ll.fY}},
        {{r.fLeft, r.fTop + ul.fY}, {r.fLeft, r.fTop}, {r.fLeft + ul.fX, r.fTop}},
    };
    // A square corner has both arc ends on the corner itself, so the conic is skipped and no
    // zero-length curve is stored.
    auto arc = [&](const SkPoint& from, const Corner& c, const SkPoint& to) {
        if (from != to)
            conicTo(c.ctrl, to, w);
    };
    if (dir == SkPathDirection::kCW)
    {
        moveTo(cw[3].arcEnd);
        for (int i = 0; i < 4; ++i)
        {
            lineTo(cw[i].edgeEnd);
            arc(cw[i].edgeEnd, cw[i], cw[i].arcEnd);
        }
    }
    else
    {
        // Both directions start on the top edge just after the upper-left corner. Here each corner
        // is crossed from arcEnd to edgeEnd, and the line then runs to the arcEnd of the corner
        // before it; (i + 3) % 4 is i - 1 with wrap-around.
        moveTo(cw[3].arcEnd);
        for (int i = 3; i >= 0; --i)
        {
            arc(cw[i].arcEnd, cw[i], cw[i].edgeEnd);
            lineTo(cw[(i + 3) % 4].arcEnd);
        }
    }
    return close();
}

SkPath& SkPath::addPoly(const SkPoint points[], int count, bool closeIt)
{
    if (count <= 0 || !points)
        return *this;
    moveTo(points[0]);
    for (int i = 1; i < count; ++i)
        lineTo(points[i]);
    if (closeIt)
        close();
    return *this;
}

// Appends the mapped verbs of src; the fill type and volatile flag of this path stay as they are.
SkPath& SkPath::addPath(const SkPath& src, const SkMatrix& matrix, AddPathMode mode)
{
    const SkPath copy = src; // src may be *this
    size_t pi = 0, wi = 0;
    bool first = true;
    for (SkPathVerb v : copy.verbList)
    {
        const SkPoint* q = copy.pts.data() + pi;
        switch (v)
        {
            case SkPathVerb::kMove:
                // Extending turns only the very first move into a line, and only while this path
                // has an open contour. Later moves in src still start contours of their own.
                if (first && mode == kExtend_AddPathMode && !verbList.empty() && lastMove >= 0)
                    lineTo(matrix.mapPoint(q[0]));
                else
                    moveTo(matrix.mapPoint(q[0]));
                pi += 1;
                break;
            case SkPathVerb::kLine:
                lineTo(matrix.mapPoint(q[0]));
                pi += 1;
                break;
            case SkPathVerb::kQuad:
                quadTo(matrix.mapPoint(q[0]), matrix.mapPoint(q[1]));
                pi += 2;
                break;
            case SkPathVerb::kConic:
                conicTo(matrix.mapPoint(q[0]), matrix.mapPoint(q[1]), copy.weights[wi++]);
                pi += 2;
                break;
            case SkPathVerb::kCubic:
                cubicTo(matrix.mapPoint(q[0]), matrix.mapPoint(q[1]), matrix.mapPoint(q[2]));
                pi += 3;
                break;
            case SkPathVerb::kClose: close(); break;
        }
        first = false;
    }
    return *this;
}

void SkPath::transform(const SkMatrix& matrix, SkPath* dst) const
{
    if (!dst)
        return;
    // The copy brings over verbs, weights, fill type and flags, so only the points remain to be
    // mapped, in place. When dst is this path the copy is skipped.
    if (dst != this)
        *dst = *this;
    matrix.mapPoints(dst->pts.data(), int(dst->pts.size()));
}

// Stored segments leave out their start point, so the iterator carries it in last and puts it in
// out[0]. The caller's array needs room for four points, which a cubic fills.
SkPath::Verb SkPath::Iter::next(SkPoint out[4])
{
    if (verbIndex >= path->verbList.size())
        return kDone_Verb;
    const SkPathVerb v = path->verbList[verbIndex++];
    const SkPoint* q = path->pts.data() + pointIndex;
    switch (v)
    {
        case SkPathVerb::kMove:
            out[0] = q[0];
            last = moveStart = q[0];
            pointIndex += 1;
            return kMove_Verb;
        case SkPathVerb::kLine:
            out[0] = last;
            out[1] = q[0];
            last = q[0];
            pointIndex += 1;
            return kLine_Verb;
        case SkPathVerb::kQuad:
            out[0] = last;
            out[1] = q[0];
            out[2] = q[1];
            last = q[1];
            pointIndex += 2;
            return kQuad_Verb;
        case SkPathVerb::kConic:
            out[0] = last;
            out[1] = q[0];
            out[2] = q[1];
            last = q[1];
            // The weight is kept for conicWeight() and stays valid until the next conic is
            // returned.
            weight = path->weights[weightIndex++];
            pointIndex += 2;
            return kConic_Verb;
        case SkPathVerb::kCubic:
            out[0] = last;
            out[1] = q[0];
            out[2] = q[1];
            out[3] = q[2];
            last = q[2];
            pointIndex += 3;
            return kCubic_Verb;
        case SkPathVerb::kClose:
            // A close consumes no points but is reported as the line back to the contour's start,
            // which may have zero length.
            out[0] = last;
            out[1] = moveStart;
            last = moveStart;
            return kClose_Verb;
    }
    return kDone_Verb;
}

bool SkPath::contains(SkScalar x, SkScalar y) const
{
    // A non-finite position is outside even for inverse fills, because this returns before the
    // inversion.
    if (!std::isfinite(x) || !std::isfinite(y))
        return false;
    int winding = 0;
    const SkRect b = getBounds();
    // Outside the bounds the winding stays 0 and flattening is skipped. The right and bottom edges
    // are let in explicitly.
    if (b.contains(x, y) || x == b.fRight || y == b.fBottom)
    {
        // The tolerance scales with size but has a floor: a 100 unit path uses 0.001, while a 5
        // unit path would get 0.00005 and uses 0.0001 instead.
        const SkScalar tolerance = std::max(1e-4f, std::max(b.width(), b.height()) * 1e-5f);
        for (const auto& poly : lrk::skia::flatten(*this, tolerance, true))
        {
            const auto& p = poly.points;
            for (size_t i = 0; i < p.size(); ++i)
            {
                const SkPoint a = p[i], c = p[(i + 1) % p.size()];
                // Crossings of the ray to the right of (x, y), upward edges +1, downward -1.
                if ((a.fY <= y) != (c.fY <= y))
                {
                    const double t = (double(y) - a.fY) / (double(c.fY) - a.fY);
                    if (a.fX + t * (double(c.fX) - a.fX) > x)
                        winding += c.fY > a.fY ? 1 : -1;
                }
            }
        }
    }
    const bool evenOdd = fill == SkPathFillType::kEvenOdd || fill == SkPathFillType::kInverseEvenOdd;
    // Each crossing adds or subtracts one, so the lowest bit of the sum also gives the parity of
    // the crossing count that even-odd needs. In a square from 0 to 10, the point (5, 5) sees only
    // the right side and gets a winding of 1 or -1, inside under both rules.
    const bool inside = evenOdd ? (winding & 1) != 0 : winding != 0;
    return isInverseFillType() ? !inside : inside;
}

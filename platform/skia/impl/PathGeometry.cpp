/*
 * Turns path segments into cubic curves and hands them to a CubicSink, one verb at a time.
 * walkAsCubics converts in the path's own space and maps only the points it emits. flatten runs
 * that walk with an identity matrix into FlattenSink, which samples each cubic into a polyline.
 * Both sides keep a current point, because a segment stores only the points after its start.
 */
#include "platform/skia/impl/PathGeometry.h"

namespace lrk::skia
{
// On one axis, points 0, 3, 6 give controls 2 and 4.
void quadToCubic(SkPoint p0, SkPoint p1, SkPoint p2, SkPoint* c1, SkPoint* c2)
{
    *c1 = p0 + (p1 - p0) * (2.0f / 3.0f);
    *c2 = p2 + (p1 - p2) * (2.0f / 3.0f);
}

namespace
{
// Recurses left half first, so cubics come out in path order. Only end points are emitted, and the
// caller must already be at p0.
void conicPiece(SkPoint p0, SkPoint p1, SkPoint p2, double w, int depth,
                const std::function<void(SkPoint, SkPoint, SkPoint)>& cubic)
{
    // A weight within 0.001 of 1 is nearly a parabola, so splitting stops early. A quarter
    // circle's weight 0.7071 becomes 0.9239 and then 0.9808 over two halvings.
    if (depth > 0 && std::fabs(w - 1.0) > 1e-3)
    {
        // Halving in homogeneous form; each half is renormalised to end weights of 1.
        const double wHalf = std::sqrt((1.0 + w) * 0.5);
        const double inv = 1.0 / (1.0 + w);
        const SkPoint a{SkScalar((p0.fX + w * p1.fX) * inv), SkScalar((p0.fY + w * p1.fY) * inv)};
        const SkPoint b{SkScalar((w * p1.fX + p2.fX) * inv), SkScalar((w * p1.fY + p2.fY) * inv)};
        const double midScale = 0.5 * inv;
        // The curve's midpoint ends one half and starts the other, so the pieces join without a
        // gap.
        const SkPoint m{SkScalar((p0.fX + 2 * w * p1.fX + p2.fX) * midScale),
                        SkScalar((p0.fY + 2 * w * p1.fY + p2.fY) * midScale)};
        conicPiece(p0, a, m, wHalf, depth - 1, cubic);
        conicPiece(m, b, p2, wHalf, depth - 1, cubic);
        return;
    }
    // At w = 1 this is 4/6, the same 2/3 as in quadToCubic; at w = 0 both controls fall on the end
    // points and the piece is straight.
    const double k = 4.0 * w / (3.0 * (1.0 + w));
    const SkPoint c1{SkScalar(p0.fX + k * (p1.fX - p0.fX)), SkScalar(p0.fY + k * (p1.fY - p0.fY))};
    const SkPoint c2{SkScalar(p2.fX + k * (p1.fX - p2.fX)), SkScalar(p2.fY + k * (p1.fY - p2.fY))};
    cubic(c1, c2, p2);
}
} // namespace

void conicToCubics(SkPoint p0, SkPoint p1, SkPoint p2, SkScalar w,
                   const std::function<void(SkPoint, SkPoint, SkPoint)>& cubic)
{
    // Depth 2 allows at most four cubics per conic.
    conicPiece(p0, p1, p2, double(w), 2, cubic);
}

void walkAsCubics(const SkPath& path, const SkMatrix& matrix, CubicSink& sink)
{
    const auto& pts = path.points();
    const auto& ws = path.conicWeights();
    // pi and wi must advance by exactly what each verb consumes: one point for a move or line, two
    // for a quad or conic, three for a cubic, none for a close, and one weight per conic.
    size_t pi = 0, wi = 0;
    // Held unmapped, since the next quad or conic is converted before the matrix is applied.
    SkPoint last{};
    const bool identity = matrix.isIdentity();
    auto map = [&](SkPoint p) { return identity ? p : matrix.mapPoint(p); };
    for (SkPathVerb v : path.verbs())
    {
        switch (v)
        {
            case SkPathVerb::kMove:
                last = pts[pi++];
                sink.moveTo(map(last));
                break;
            case SkPathVerb::kLine:
                last = pts[pi++];
                sink.lineTo(map(last));
                break;
            case SkPathVerb::kQuad:
            {
                SkPoint c1, c2;
                quadToCubic(last, pts[pi], pts[pi + 1], &c1, &c2);
                last = pts[pi + 1];
                pi += 2;
                sink.cubicTo(map(c1), map(c2), map(last));
                break;
            }
            case SkPathVerb::kConic:
                // Conics are converted before mapping: an affine map keeps the conic's weight.
                conicToCubics(last, pts[pi], pts[pi + 1], ws[wi++],
                              [&](SkPoint c1, SkPoint c2, SkPoint e) { sink.cubicTo(map(c1), map(c2), map(e)); });
                last = pts[pi + 1];
                pi += 2;
                break;
            case SkPathVerb::kCubic:
                sink.cubicTo(map(pts[pi]), map(pts[pi + 1]), map(pts[pi + 2]));
                last = pts[pi + 2];
                pi += 3;
                break;
            case SkPathVerb::kClose: sink.close(); break;
        }
    }
}

namespace
{
// Lines and cubics append to the newest polyline, so a moveTo has to come before them.
struct FlattenSink final : CubicSink
{
    SkScalar tol;
    bool forceClosed;
    std::vector<Polyline> out;
    SkPoint current{};

    // Runs when the next contour starts and once more after the walk, as no move follows the last
    // contour.
    void finish()
    {
        if (!out.empty() && forceClosed)
            out.back().closed = true;
    }
    void moveTo(SkPoint p) override
    {
        finish();
        out.push_back({});
        out.back().points.push_back(p);
        current = p;
    }
    void lineTo(SkPoint p) override
    {
        out.back().points.push_back(p);
        current = p;
    }
    void cubicTo(SkPoint c1, SkPoint c2, SkPoint p) override
    {
        // Subdivision count from the control polygon's second differences bounds the chord error.
        const SkPoint p0 = current;
        // The larger second difference on each axis bounds how sharply the cubic bends.
        const SkScalar ddx = std::max(std::fabs(p0.fX - 2 * c1.fX + c2.fX), std::fabs(c1.fX - 2 * c2.fX + p.fX));
        const SkScalar ddy = std::max(std::fabs(p0.fY - 2 * c1.fY + c2.fY), std::fabs(c1.fY - 2 * c2.fY + p.fY));
        const double dd = std::sqrt(double(ddx) * ddx + double(ddy) * ddy);
        // The chord error is at most 0.75 * dd / n², solved here for n. With dd = 12 and tol =
        // 0.25 that is sqrt(36) = 6 pieces.
        int n = int(std::ceil(std::sqrt(0.75 * dd / tol)));
        // An evenly spaced straight cubic gives 0, yet its end point must still be added; the cap
        // limits the points per curve.
        n = std::clamp(n, 1, 1000);
        // Starts at 1 because the start point is already in the polyline.
        for (int i = 1; i <= n; ++i)
        {
            const double t = double(i) / n, u = 1 - t;
            const double a = u * u * u, b = 3 * u * u * t, c = 3 * u * t * t, d = t * t * t;
            out.back().points.push_back({SkScalar(a * p0.fX + b * c1.fX + c * c2.fX + d * p.fX),
                                         SkScalar(a * p0.fY + b * c1.fY + c * c2.fY + d * p.fY)});
        }
        // Replaces the last sample with the exact end point, so rounding can't shift the start of
        // the next segment.
        out.back().points.back() = p;
        current = p;
    }
    void close() override
    {
        if (!out.empty())
        {
            // The first point isn't repeated at the end; the flag alone marks the closing edge.
            out.back().closed = true;
            current = out.back().points.front();
        }
    }
};
} // namespace

std::vector<Polyline> flatten(const SkPath& path, SkScalar tolerance, bool forceClosed)
{
    FlattenSink sink;
    // The tolerance divides in cubicTo, so zero, negative and NaN values are replaced by 0.01.
    sink.tol = tolerance > 0 ? tolerance : 0.01f;
    sink.forceClosed = forceClosed;
    walkAsCubics(path, SkMatrix::I(), sink);
    sink.finish();
    return std::move(sink.out);
}
} // namespace lrk::skia

/*
 * Checks path building, flattening, hit tests, measuring and dashing, then rounded rectangles and
 * matrices, against values known from geometry. No surface is needed: results are read as points,
 * lengths and bounds. Curves are compared within small tolerances because they are measured
 * through approximations, while counts, refusals and hit tests must match exactly.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/skia/core/SkPathMeasure.h"
#include "platform/skia/effects/SkDashPathEffect.h"
#include "platform/skia/impl/PathGeometry.h"

namespace
{
constexpr double kPi = 3.14159265358979323846;
}

TEST(SkPath, MakeChecksPointAndWeightCounts)
{
    const SkPoint pts[5] = {{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}};
    // A move, four lines and a close. Move and line take one point each and close takes none, so
    // exactly 5 points are needed and 4 give an empty path.
    const uint8_t verbs[6] = {0, 1, 1, 1, 1, 5};
    const SkPath good = SkPath::Make(pts, 5, verbs, 6, nullptr, 0, SkPathFillType::kWinding);
    EXPECT_EQ(good.countVerbs(), 6);
    EXPECT_EQ(good.getBounds(), SkRect::MakeWH(10, 10));
    EXPECT_TRUE(SkPath::Make(pts, 4, verbs, 6, nullptr, 0, SkPathFillType::kWinding).isEmpty());
    const uint8_t conic[2] = {0, 3};
    // The three points suffice for a move and a conic, but the conic also needs a weight; with one
    // supplied below, the same path is accepted.
    EXPECT_TRUE(SkPath::Make(pts, 3, conic, 2, nullptr, 0, SkPathFillType::kWinding).isEmpty());
    const SkScalar w = 0.5f;
    EXPECT_EQ(SkPath::Make(pts, 3, conic, 2, &w, 1, SkPathFillType::kWinding).countVerbs(), 2);
    const uint8_t bad[2] = {0, 9};
    EXPECT_TRUE(SkPath::Make(pts, 2, bad, 2, nullptr, 0, SkPathFillType::kWinding).isEmpty());
}

TEST(SkPath, ConicsBecomeCubicsOnTheCurve)
{
    // Sample the cubics and compare with the rational quadratic at the same points' nearest parameters:
    // for a circle every sample must lie on the radius.
    const SkPath circle = SkPath::Circle(0, 0, 100);
    for (const auto& poly : lrk::skia::flatten(circle, 0.001f, false))
        for (const auto& p : poly.points)
            EXPECT_NEAR(p.length(), 100.0, 0.01);
    // Weight 0.5: the curve's midpoint is (p0 + 2w p1 + p2) / (2 (1 + w)).
    SkPath conic;
    conic.moveTo(0, 0);
    conic.conicTo(50, 100, 100, 0, 0.5f);
    std::vector<SkPoint> samples;
    for (const auto& poly : lrk::skia::flatten(conic, 0.0005f, false))
        samples = poly.points;
    float topY = 0;
    for (auto& p : samples)
        topY = std::max(topY, p.fY);
    // Both end points have y = 0, so only the middle term remains: 100 / 3, about 33.33.
    EXPECT_NEAR(topY, 2 * 0.5 * 100 / (2 * 1.5), 0.01);
}

TEST(SkPath, ContainsFollowsTheFillType)
{
    const SkPath rr = SkPath::RRect(SkRRect::MakeRectXY(SkRect::MakeWH(14, 14), 7, 7));
    EXPECT_TRUE(rr.contains(7, 7));
    EXPECT_TRUE(rr.contains(7, 0.5f));
    // The corner's arc is centred on (7, 7) with radius 7, and this point is about 9.2 away.
    EXPECT_FALSE(rr.contains(0.5f, 0.5f)); // outside the rounded corner
    EXPECT_FALSE(rr.contains(20, 7));
    SkPath rings = SkPath::Circle(0, 0, 10);
    rings.addCircle(0, 0, 5);
    EXPECT_TRUE(rings.contains(0, 0)); // same direction twice: winding 2
    rings.setFillType(SkPathFillType::kEvenOdd);
    // Two rings around the centre make an even count, which is outside under this rule; (7, 0) is
    // within the outer ring alone.
    EXPECT_FALSE(rings.contains(0, 0));
    EXPECT_TRUE(rings.contains(7, 0));
    rings.setFillType(SkPathFillType::kInverseEvenOdd);
    EXPECT_TRUE(rings.contains(0, 0));
    EXPECT_FALSE(SkPath().contains(0, 0));
}

TEST(SkPathMeasure, CircleLengthIsTwoPiR)
{
    for (float r : {1.0f, 7.5f, 100.0f})
    {
        SkPathMeasure m(SkPath::Circle(10, 10, r), false);
        // The tolerance is relative, as the error grows with the radius: at radius 100 the length
        // of 628.3 may be off by about 0.13.
        EXPECT_NEAR(m.getLength(), 2 * kPi * r, 2 * kPi * r * 2e-4) << r;
        EXPECT_TRUE(m.isClosed());
        EXPECT_FALSE(m.nextContour());
    }
    SkPath two;
    two.addRect(SkRect::MakeWH(10, 5));
    two.moveTo(0, 0);
    two.lineTo(3, 4);
    SkPathMeasure m(two, false);
    // The first contour is the rectangle, 2 * (10 + 5). Measuring moves to the line of length 5
    // only through nextContour.
    EXPECT_NEAR(m.getLength(), 30, 1e-4);
    ASSERT_TRUE(m.nextContour());
    EXPECT_NEAR(m.getLength(), 5, 1e-5);
    SkPoint pos;
    SkVector tan;
    ASSERT_TRUE(m.getPosTan(2.5f, &pos, &tan));
    // Halfway along the line to (3, 4) lies (1.5, 2), and the unit tangent there is (0.6, 0.8).
    EXPECT_NEAR(pos.fX, 1.5, 1e-5);
    EXPECT_NEAR(tan.fY, 0.8, 1e-5);
}

TEST(SkDashPathEffect, DashesHaveThePatternLengths)
{
    const SkScalar intervals[2] = {3, 2};
    auto dash = SkDashPathEffect::Make(intervals, 2, 0);
    ASSERT_TRUE(dash);
    SkPath line = SkPath::Line({0, 0}, {100, 0});
    SkPath dashed;
    ASSERT_TRUE(dash->filterPath(&dashed, line));
    SkPathMeasure m(dashed, false);
    int count = 0;
    // A measure starts on its first contour, so the body must run once before nextContour, or the
    // first dash would be missed.
    do
    {
        EXPECT_NEAR(m.getLength(), 3, 1e-4);
        ++count;
    } while (m.nextContour());
    // Each period is 3 + 2 = 5 units long, so 100 units hold 20 dashes.
    EXPECT_EQ(count, 20);

    // A phase of 4 is 3 on and 1 of the gap: the first dash starts 1 unit along.
    auto shifted = SkDashPathEffect::Make(intervals, 2, 4);
    SkPath out;
    shifted->filterPath(&out, line);
    SkPathMeasure first(out, false);
    SkPoint start;
    first.getPosTan(0, &start, nullptr);
    EXPECT_NEAR(start.fX, 1, 1e-4);

    // Along a circle of circumference 2 pi 20 the dashes follow the curve.
    SkPath ring;
    dash->filterPath(&ring, SkPath::Circle(0, 0, 20));
    SkPathMeasure rm(ring, false);
    double total = 0;
    do
        total += rm.getLength();
    while (rm.nextContour());
    const double circumference = 2 * kPi * 20;
    // The circumference of about 125.66 holds 25 full periods with 75 units of dash. The remaining
    // 0.66 begins a new dash and counts in full, as it is below 3.
    const double whole = std::floor(circumference / 5) * 3 + std::min(3.0, std::fmod(circumference, 5.0));
    EXPECT_NEAR(total, whole, 0.01);

    // Intervals come in pairs of on and off, so an odd count is refused, as is a pattern of zero
    // total length, which would never advance along the path.
    EXPECT_EQ(SkDashPathEffect::Make(intervals, 1, 0), nullptr);
    const SkScalar zero[2] = {0, 0};
    EXPECT_EQ(SkDashPathEffect::Make(zero, 2, 0), nullptr);
}

TEST(SkRRect, InsetMovesEdgesAndRadii)
{
    SkRRect rr = SkRRect::MakeRectXY(SkRect::MakeXYWH(10, 10, 40, 20), 4, 4);
    SkRRect grown;
    // A negative inset grows the shape: each side moves out by 3, so 40 x 20 becomes 46 x 26 and
    // the radius 4 becomes 7.
    rr.inset(-3, -3, &grown);
    EXPECT_EQ(grown.getBounds(), SkRect::MakeXYWH(7, 7, 46, 26));
    EXPECT_FLOAT_EQ(grown.radii(SkRRect::kUpperLeft_Corner).fX, 7);
    // Radii larger than the sides are scaled down together.
    SkRRect pill = SkRRect::MakeRectXY(SkRect::MakeWH(20, 10), 20, 20);
    // Two radii of 20 need 40 along a side of 10, so the radii shrink to a quarter, 5. The width
    // alone would call for a half; the stricter side decides.
    EXPECT_FLOAT_EQ(pill.radii(SkRRect::kLowerRight_Corner).fY, 5);
}

TEST(SkMatrix, RectToRectFillAndMapRect)
{
    SkMatrix m;
    // Filling scales x and y separately, here by 7 / 13.662 and by 0.5, so the source's shape is
    // not kept.
    ASSERT_TRUE(
        m.setRectToRect(SkRect::MakeWH(13.662f, 10), SkRect::MakeXYWH(4.5f, 8, 7, 5), SkMatrix::kFill_ScaleToFit));
    const SkRect mapped = m.mapRect(SkRect::MakeWH(13.662f, 10));
    EXPECT_NEAR(mapped.fLeft, 4.5, 1e-5);
    EXPECT_NEAR(mapped.fBottom, 13, 1e-5);
    SkMatrix centred;
    centred.setRectToRect(SkRect::MakeWH(10, 10), SkRect::MakeWH(40, 20), SkMatrix::kCenter_ScaleToFit);
    // Centring keeps the proportions and takes the smaller scale, 2. The result is 20 wide in a
    // room of 40, which leaves 10 on the left.
    EXPECT_FLOAT_EQ(centred.mapXY(0, 0).fX, 10);
    SkMatrix all = SkMatrix::MakeAll(2, 0, 5, 0, 3, 7, 0, 0, 1);
    SkMatrix inverse;
    ASSERT_TRUE(all.invert(&inverse));
    // The matrix maps (1.5, -2) to (2 * 1.5 + 5, 3 * -2 + 7) = (8, 1), and the inverse must lead
    // back.
    const SkPoint back = inverse.mapPoint(all.mapXY(1.5f, -2));
    EXPECT_NEAR(back.fX, 1.5, 1e-6);
    EXPECT_NEAR(back.fY, -2, 1e-6);
    // A quarter turn swaps the axes, so sides stay parallel to them although the matrix is more
    // than scale and translation.
    EXPECT_TRUE(SkMatrix::RotateDeg(90, {5, 5}).rectStaysRect());
}

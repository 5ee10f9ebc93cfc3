/*
 * Records shapes as two lists, verbs and the points they use, and serialises them with their
 * styles as JSON. The add functions are built from the basic verbs and append whole contours,
 * while translated and scaled return changed copies and leave the verbs alone. Coordinates keep
 * full precision while shapes are built and are rounded only when written, so rounding errors do
 * not add up.
 */
#include "tools/gen-drawing-doc/DrawingItem.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace lrk::drawing
{
namespace
{
// Cubic control distance of a quarter circle of radius 1.
constexpr double kappa = 0.5522847498307936;

nlohmann::json pointJson(Point p) { return nlohmann::json::array({roundCoordinate(p.x), roundCoordinate(p.y)}); }

nlohmann::json rectJson(const Rect& r)
{
    return nlohmann::json::array(
        {roundCoordinate(r.x), roundCoordinate(r.y), roundCoordinate(r.width), roundCoordinate(r.height)});
}
} // namespace

double roundCoordinate(double v)
{
    // 1.237 becomes 1.24, while -0.004 rounds to -0.0, which compares equal to 0.0 and is replaced
    // by it.
    const double r = std::round(v * 100.0) / 100.0;
    return r == 0.0 ? 0.0 : r; // no negative zero in the text
}

// A reader walks the points by verb: move and line take one, quad two, cubic three and close none.
// Both lists must grow together, or every later verb reads the wrong points.
Path& Path::moveTo(Point p)
{
    points.push_back(p);
    verbs.push_back(moveVerb);
    return *this;
}

Path& Path::lineTo(Point p)
{
    points.push_back(p);
    verbs.push_back(lineVerb);
    return *this;
}

Path& Path::quadTo(Point c, Point p)
{
    points.push_back(c);
    points.push_back(p);
    verbs.push_back(quadVerb);
    return *this;
}

Path& Path::cubicTo(Point c1, Point c2, Point p)
{
    points.push_back(c1);
    points.push_back(c2);
    points.push_back(p);
    verbs.push_back(cubicVerb);
    return *this;
}

Path& Path::close()
{
    verbs.push_back(closeVerb);
    return *this;
}

Path& Path::addRect(const Rect& r)
{
    return moveTo({r.x, r.y})
        .lineTo({r.right(), r.y})
        .lineTo({r.right(), r.bottom()})
        .lineTo({r.x, r.bottom()})
        .lineTo({r.x, r.y})
        .close();
}

Path& Path::addRoundRect(const Rect& r, double radius, bool hole)
{
    // The radius is held to half the shorter side, so 10 on a 30 by 8 rectangle becomes 4 and
    // gives a pill. A negative radius becomes 0.
    const double rad = std::max(0.0, std::min({radius, r.width / 2.0, r.height / 2.0}));
    // This is measured from the corner, not from the end of the curve: a radius of 10 puts the
    // control points 4.48 from the corner.
    const double k = rad * (1.0 - kappa);
    const double l = r.x, t = r.y, rt = r.right(), b = r.bottom();
    // The hole starts at the same point but goes down the left side first, against the clock. It
    // is handled before the zero-radius case because addRect runs clockwise only; with radius 0
    // its curves shrink to the corner points.
    if (hole)
        return moveTo({l + rad, t})
            .cubicTo({l + k, t}, {l, t + k}, {l, t + rad})
            .lineTo({l, b - rad})
            .cubicTo({l, b - k}, {l + k, b}, {l + rad, b})
            .lineTo({rt - rad, b})
            .cubicTo({rt - k, b}, {rt, b - k}, {rt, b - rad})
            .lineTo({rt, t + rad})
            .cubicTo({rt, t + k}, {rt - k, t}, {rt - rad, t})
            .close();
    if (rad <= 0.0)
        return addRect(r);
    return moveTo({l + rad, t})
        .lineTo({rt - rad, t})
        .cubicTo({rt - k, t}, {rt, t + k}, {rt, t + rad})
        .lineTo({rt, b - rad})
        .cubicTo({rt, b - k}, {rt - k, b}, {rt - rad, b})
        .lineTo({l + rad, b})
        .cubicTo({l + k, b}, {l, b - k}, {l, b - rad})
        .lineTo({l, t + rad})
        .cubicTo({l, t + k}, {l + k, t}, {l + rad, t})
        .close();
}

Path& Path::addCircle(Point c, double radius, bool hole)
{
    const double k = radius * kappa;
    const double l = c.x - radius, t = c.y - radius, r = c.x + radius, b = c.y + radius;
    if (!hole)
        return moveTo({c.x, t})
            .cubicTo({c.x + k, t}, {r, c.y - k}, {r, c.y})
            .cubicTo({r, c.y + k}, {c.x + k, b}, {c.x, b})
            .cubicTo({c.x - k, b}, {l, c.y + k}, {l, c.y})
            .cubicTo({l, c.y - k}, {c.x - k, t}, {c.x, t})
            .close();
    return moveTo({c.x, t})
        .cubicTo({c.x - k, t}, {l, c.y - k}, {l, c.y})
        .cubicTo({l, c.y + k}, {c.x - k, b}, {c.x, b})
        .cubicTo({c.x + k, b}, {r, c.y + k}, {r, c.y})
        .cubicTo({r, c.y - k}, {c.x + k, t}, {c.x, t})
        .close();
}

Path& Path::addPath(const Path& other)
{
    points.insert(points.end(), other.points.begin(), other.points.end());
    verbs.insert(verbs.end(), other.verbs.begin(), other.verbs.end());
    return *this;
}

Path& Path::addLineOutline(Point a, Point b, double width)
{
    const double dx = b.x - a.x, dy = b.y - a.y;
    const double len = std::hypot(dx, dy);
    // A line without length has no direction, and dividing by len would put NaN into the points.
    if (len == 0.0)
        return *this;
    // The normal on the side that makes the outline run clockwise on screen.
    const double nx = dy / len * width / 2.0, ny = -dx / len * width / 2.0;
    // A line from (0, 0) to (10, 0) of width 2 has the normal (0, -1), so the corners run (0, -1),
    // (10, -1), (10, 1), (0, 1).
    return moveTo({a.x + nx, a.y + ny})
        .lineTo({b.x + nx, b.y + ny})
        .lineTo({b.x - nx, b.y - ny})
        .lineTo({a.x - nx, a.y - ny})
        .close();
}

Path Path::translated(double dx, double dy) const
{
    Path p = *this;
    for (Point& pt : p.points)
    {
        pt.x += dx;
        pt.y += dy;
    }
    return p;
}

Path Path::scaled(double sx, double sy, Point about) const
{
    Path p = *this;
    for (Point& pt : p.points)
    {
        pt.x = about.x + (pt.x - about.x) * sx;
        pt.y = about.y + (pt.y - about.y) * sy;
    }
    return p;
}

Rect Path::pointBounds() const
{
    // Without points the starting extremes below would remain and give a meaningless rectangle.
    if (points.empty())
        return {};
    double l = std::numeric_limits<double>::max(), t = l, r = -l, b = -l;
    for (const Point& p : points)
    {
        l = std::min(l, p.x);
        t = std::min(t, p.y);
        r = std::max(r, p.x);
        b = std::max(b, p.y);
    }
    return {l, t, r - l, b - t};
}

nlohmann::json toJson(const Style& style)
{
    nlohmann::json j = nlohmann::json::object();
    // A gradient takes precedence: when both are set, the plain fill is not written.
    if (style.gradient)
    {
        const Gradient& g = *style.gradient;
        // The library turns a braced list into an object only if every element is a pair that
        // starts with a string. These start with numbers, so the result is nested arrays: ["g",
        // [[from, [x, y]], [to, [x, y]]]].
        j["fill"] = {"g", {{g.from, pointJson(g.start)}, {g.to, pointJson(g.end)}}};
    }
    else if (style.fill)
        j["fill"] = {"f", *style.fill};
    if (style.stroke)
        j["stroke"] = {style.stroke->first, roundCoordinate(style.stroke->second)};
    if (style.shadow)
    {
        const Shadow& s = *style.shadow;
        j["shadow"] = {s.radius, roundCoordinate(s.opacity), rectJson(s.clip), s.colour};
    }
    return j;
}

nlohmann::json toJson(const Item& item)
{
    nlohmann::json j;
    j["tag"] = item.tag;
    j["default"] = toJson(item.light);
    if (item.dark)
        j["dark"] = toJson(*item.dark);
    // Starting from an explicit array makes an empty path write [] and not null.
    nlohmann::json pts = nlohmann::json::array();
    for (const Point& p : item.path.points)
        pts.push_back(pointJson(p));
    j["sk_pts"] = std::move(pts);
    j["sk_verbs"] = item.path.verbs;
    j["bounds"] = rectJson(item.bounds);
    return j;
}

nlohmann::json toJson(const std::vector<Item>& items)
{
    nlohmann::json j = nlohmann::json::array();
    for (const Item& item : items)
        j.push_back(toJson(item));
    return j;
}
} // namespace lrk::drawing

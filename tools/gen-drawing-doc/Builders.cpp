/*
 * Turns texts, cards and icons into items, each a path with bounds and a style per theme. Texts go
 * through fitText, which settles a width-axis value and a scale, then twice through shapeFitted:
 * once at the origin to measure, once at the final place. Cards and icons are put together from
 * closed contours, where clockwise shapes add and holes cut. No state is kept here between calls.
 */
#include "tools/gen-drawing-doc/Builders.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace lrk::drawing
{
Item filledItem(std::string tag, Path path, Rect bounds, Themed fill)
{
    Item item{std::move(tag), std::move(path), bounds, Style::filled(fill.light), {}};
    if (fill.dark != fill.light)
        item.dark = Style::filled(fill.dark);
    return item;
}

Item strokedItem(std::string tag, Path path, Rect bounds, Themed colour, double width)
{
    Item item{std::move(tag), std::move(path), bounds, Style::stroked(colour.light, width), {}};
    if (colour.dark != colour.light)
        item.dark = Style::stroked(colour.dark, width);
    return item;
}

Item shadowItem(std::string tag, Path path, Rect bounds, Rect clip, int radius, double lightOpacity, double darkOpacity)
{
    Item item{std::move(tag), std::move(path), bounds, Style::shadowed({radius, lightOpacity, clip, 0xFF1A0A20}), {}};
    item.dark = Style::shadowed({radius, darkOpacity, clip, 0xFF000000});
    return item;
}

TextFit fitText(TextShaper& shaper, const std::string& text, const TextStyle& style, double maxWidth)
{
    TextFit fit{style};
    double advance = shaper.shape(text, style).advance;
    if (maxWidth <= 0.0 || advance <= maxWidth)
        return fit;
    constexpr float narrowestWidth = 50.0f;
    // The advance is measured again at each step, not computed from the axis value. A width of 72
    // takes up to 11 steps to reach 50, and 51 lands on 50 through the clamp. A style already at
    // 50 or less goes straight on to scaling.
    while (fit.style.width > narrowestWidth && advance > maxWidth)
    {
        fit.style.width = std::max(narrowestWidth, fit.style.width - 2.0f);
        advance = shaper.shape(text, fit.style).advance;
    }
    if (advance <= maxWidth)
        return fit;
    constexpr double narrowestCondense = 0.8;
    const double factor = maxWidth / advance;
    fit.scaleX = factor;
    // For an advance of 100, a maxWidth of 90 gives scales 0.9 and 1. A maxWidth of 60 gives 0.6
    // and 0.6 / 0.8 = 0.75, so the outline is condensed to 80 % and the rest is lost in size.
    fit.scaleY = factor >= narrowestCondense ? 1.0 : factor / narrowestCondense;
    return fit;
}

TextOutline shapeFitted(TextShaper& shaper, const std::string& text, const TextFit& fit, double x, double baseline)
{
    TextOutline outline = shaper.shape(text, fit.style, x, baseline);
    if (fit.scaleX != 1.0 || fit.scaleY != 1.0)
    {
        // Scaling about the text's origin keeps its start and baseline in place. It changes points
        // only, so the two measures are adjusted separately.
        outline.path = outline.path.scaled(fit.scaleX, fit.scaleY, {x, baseline});
        outline.advance *= fit.scaleX;
        outline.capHeight *= fit.scaleY;
    }
    return outline;
}

Item textItem(TextShaper& shaper, std::string tag, const std::string& text, const TextStyle& style, double x,
              double baseline, Align align, Themed colour, double maxWidth)
{
    const TextFit fit = fitText(shaper, text, style, maxWidth);
    const TextOutline probe = shapeFitted(shaper, text, fit, 0.0, 0.0);
    const double x0 = align == Align::left ? x : align == Align::centre ? x - probe.advance / 2.0 : x - probe.advance;
    TextOutline outline = shapeFitted(shaper, text, fit, x0, baseline);
    return filledItem(std::move(tag), std::move(outline.path),
                      {x0, baseline - outline.capHeight, outline.advance, outline.capHeight}, colour);
}

Item centredTextItem(TextShaper& shaper, std::string tag, const std::string& text, const TextStyle& style,
                     double height, Themed colour, double maxWidth)
{
    const TextFit fit = fitText(shaper, text, style, maxWidth);
    const TextOutline probe = shapeFitted(shaper, text, fit, 0.0, 0.0);
    // Y grows downwards, so half the cap height is added: height 20 and cap height 6 put the
    // baseline at 13 and the capitals between 7 and 13.
    TextOutline outline = shapeFitted(shaper, text, fit, 0.0, height / 2.0 + probe.capHeight / 2.0);
    return filledItem(std::move(tag), std::move(outline.path), {0.0, 0.0, outline.advance, height}, colour);
}

void addCard(std::vector<Item>& items, const std::string& tag, const Rect& r, double radius, const Rect& clip)
{
    Path shape;
    shape.addRoundRect(r, radius);
    items.push_back(shadowItem(tag + "-shadow", shape.translated(0.0, 1.0), r, clip, 6, 0.10, 0.55));
    items.push_back(filledItem(tag, shape, r, colours::card));
    Path edge;
    // Half of the 1-unit stroke falls outside its line, so the inset of 0.5 keeps the edge inside
    // the card; the smaller radius keeps the corners concentric.
    edge.addRoundRect(r.inset(0.5), radius - 0.5);
    items.push_back(strokedItem(tag + "-edge", edge, r, colours::cardEdge, 1.0));
}

namespace
{
constexpr double degree = std::numbers::pi / 180.0;

Point onCircle(Point c, double r, double a) { return {c.x + r * std::cos(a), c.y + r * std::sin(a)}; }

void arcTo(Path& path, Point c, double r, double a0, double a1)
{
    // Each cubic covers at most a quarter turn. A sweep of 300 degrees gives ceil(3.33) = 4 pieces
    // of 75 degrees; the 1e-9 stops rounding noise on an exact 90 from adding a second piece.
    const int segments = std::max(1, static_cast<int>(std::ceil(std::abs(a1 - a0) / (std::numbers::pi / 2.0) - 1e-9)));
    const double step = (a1 - a0) / segments;
    // k takes the sign of step, so the same control point formulas serve an arc run backwards.
    const double k = 4.0 / 3.0 * std::tan(step / 4.0) * r;
    for (int i = 0; i < segments; ++i)
    {
        const double t0 = a0 + i * step, t1 = t0 + step;
        const Point p0 = onCircle(c, r, t0), p1 = onCircle(c, r, t1);
        path.cubicTo({p0.x - k * std::sin(t0), p0.y + k * std::cos(t0)},
                     {p1.x + k * std::sin(t1), p1.y - k * std::cos(t1)}, p1);
    }
}
} // namespace

Path arcBand(Point c, double radius, double width, double a0Degrees, double a1Degrees)
{
    const double a0 = a0Degrees * degree, a1 = a1Degrees * degree;
    const double ro = radius + width / 2.0, ri = radius - width / 2.0;
    Path p;
    p.moveTo(onCircle(c, ro, a0));
    arcTo(p, c, ro, a0, a1);
    p.lineTo(onCircle(c, ri, a1));
    // arcTo adds no move, so the reversed inner arc continues the outer one's contour, and close()
    // draws the remaining square end.
    arcTo(p, c, ri, a1, a0);
    p.close();
    return p;
}

Path polylineOutline(const std::vector<Point>& points, double width)
{
    Path p;
    for (std::size_t i = 0; i + 1 < points.size(); ++i)
        p.addLineOutline(points[i], points[i + 1], width);
    // The discs run clockwise like the segments, so their overlaps fill as one. Between equal
    // points the segment is skipped and the discs remain.
    for (const Point& pt : points)
        p.addCircle(pt, width / 2.0);
    return p;
}

Path powerIcon(Point c, double s, double w)
{
    const double r = s * 0.36;
    // With y down, 270 degrees is the top. The band leaves 240 to 300 open there, and the upright
    // bar stands in that gap.
    Path p = arcBand({c.x, c.y + s * 0.04}, r, w, -60.0, 240.0);
    p.addPath(polylineOutline({{c.x, c.y - s * 0.46}, {c.x, c.y - s * 0.08}}, w));
    return p;
}

Path linkIcon(Point c, double s, double w)
{
    // Two interlocked rounded links.
    const double lw = s * 0.58, lh = s * 0.32;
    Path p;
    for (const double dx : {-s * 0.19, s * 0.19})
    {
        const Rect outer{c.x + dx - lw / 2.0, c.y - lh / 2.0, lw, lh};
        p.addRoundRect(outer, lh / 2.0);
        // Where one link's band crosses the other's opening, the winding is 1 + 1 - 1 = 1, so the
        // band stays filled.
        p.addRoundRect(outer.inset(w), lh / 2.0 - w, true);
    }
    return p;
}

Path stepsIcon(Point c, double s, double w)
{
    const double h = s / 2.0;
    return polylineOutline({{c.x - h, c.y + h * 0.7},
                            {c.x - h * 0.35, c.y + h * 0.7},
                            {c.x - h * 0.35, c.y},
                            {c.x + h * 0.35, c.y},
                            {c.x + h * 0.35, c.y - h * 0.7},
                            {c.x + h, c.y - h * 0.7}},
                           w);
}

Path rampIcon(Point c, double s, double w)
{
    const double h = s / 2.0;
    return polylineOutline({{c.x - h, c.y + h * 0.7}, {c.x + h, c.y - h * 0.7}}, w);
}

Path monoIcon(Point c, double s, double w)
{
    Path p;
    p.addCircle(c, s * 0.32);
    p.addCircle(c, s * 0.32 - w, true);
    return p;
}

Path stereoIcon(Point c, double s, double w)
{
    Path p;
    for (const double dx : {-s * 0.17, s * 0.17})
    {
        p.addCircle({c.x + dx, c.y}, s * 0.3);
        p.addCircle({c.x + dx, c.y}, s * 0.3 - w, true);
    }
    return p;
}
} // namespace lrk::drawing

#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// Items of the drawing document: a path in editor units (Skia's verb codes), its rectangle and
// one style per theme.
namespace lrk::drawing
{
using Argb = uint32_t;

struct Point
{
    double x = 0.0;
    double y = 0.0;
};

struct Rect
{
    double x = 0.0;
    double y = 0.0;
    double width = 0.0;
    double height = 0.0;

    double right() const { return x + width; }
    double bottom() const { return y + height; }
    Rect inset(double d) const { return {x + d, y + d, width - 2 * d, height - 2 * d}; }
    Rect offset(double dx, double dy) const { return {x + dx, y + dy, width, height}; }
};

// Skia's path verbs as the document stores them.
enum Verb : int
{
    moveVerb = 0,
    lineVerb = 1,
    quadVerb = 2,
    cubicVerb = 4,
    closeVerb = 5,
};

class Path
{
public:
    Path& moveTo(Point p);
    Path& lineTo(Point p);
    Path& quadTo(Point c, Point p);
    Path& cubicTo(Point c1, Point c2, Point p);
    Path& close();

    Path& addRect(const Rect& r);
    Path& addRoundRect(const Rect& r, double radius, bool hole = false);
    // Closed shapes run clockwise on screen; a hole runs the other way, so shapes that overlap fill
    // as one under the winding rule and holes cut them.
    Path& addCircle(Point centre, double radius, bool hole = false);
    Path& addPath(const Path& other);
    // A stroked line as a closed outline of the given width, with square ends.
    Path& addLineOutline(Point a, Point b, double width);

    Path translated(double dx, double dy) const;
    Path scaled(double sx, double sy, Point about) const;
    bool empty() const { return verbs.empty(); }
    // The points' bounding box (control points included); zero when empty.
    Rect pointBounds() const;

    std::vector<Point> points;
    std::vector<int> verbs;
};

struct Shadow
{
    int radius = 4;
    double opacity = 0.3;
    Rect clip;
    Argb colour = 0xFF000000;
};

struct Gradient
{
    Argb from = 0;
    Point start;
    Argb to = 0;
    Point end;
};

// One theme's look of an item; an empty style draws nothing.
struct Style
{
    std::optional<Argb> fill;
    std::optional<Gradient> gradient;
    std::optional<std::pair<Argb, double>> stroke; // colour, width in editor units
    std::optional<Shadow> shadow;

    static Style filled(Argb colour) { return Style{colour, {}, {}, {}}; }
    static Style stroked(Argb colour, double width) { return Style{{}, {}, std::make_pair(colour, width), {}}; }
    static Style shadowed(Shadow s) { return Style{{}, {}, {}, s}; }
};

struct Item
{
    std::string tag;
    Path path;
    Rect bounds;
    Style light;
    std::optional<Style> dark; // the light style serves the dark theme when absent
};

// Rounds to 1/100 of a unit so that the text of the document does not depend on float noise.
double roundCoordinate(double v);

nlohmann::json toJson(const Style& style);
nlohmann::json toJson(const Item& item);
nlohmann::json toJson(const std::vector<Item>& items);
} // namespace lrk::drawing

#pragma once

#include "tools/gen-drawing-doc/DrawingItem.h"
#include "tools/gen-drawing-doc/Palette.h"
#include "tools/gen-drawing-doc/TextOutline.h"

#include <functional>
#include <string>
#include <vector>

// Small makers of items and shapes shared by the sections of the document.
namespace lrk::drawing
{
enum class Align
{
    left,
    centre,
    right,
};

Item filledItem(std::string tag, Path path, Rect bounds, Themed fill);
Item strokedItem(std::string tag, Path path, Rect bounds, Themed colour, double width);
// A blurred shadow of the path within clip, drawn without a fill.
Item shadowItem(std::string tag, Path path, Rect bounds, Rect clip, int radius, double lightOpacity,
                double darkOpacity);

// The drawn texts of one language: its code, a shaper over fonts that cover its script and the
// translation of each English text (none for English itself).
struct Labeller
{
    TextShaper& shaper;
    std::string code = "en";
    std::function<std::string(const std::string& english)> translate;

    std::string text(const std::string& english) const { return translate ? translate(english) : english; }
};

// How a text is drawn to fit a width: the style (its width axis narrowed) and a scale of the
// outline about its origin.
struct TextFit
{
    TextStyle style;
    double scaleX = 1.0;
    double scaleY = 1.0;
};

// A text wider than maxWidth is narrowed on the text font's width axis (to 50), then condensed
// (to 80 %), then made smaller; maxWidth 0 leaves every text as it is.
TextFit fitText(TextShaper& shaper, const std::string& text, const TextStyle& style, double maxWidth);
TextOutline shapeFitted(TextShaper& shaper, const std::string& text, const TextFit& fit, double x, double baseline);

// Text at a baseline; the item's rectangle is the text's cap-height box, as text runs measure.
Item textItem(TextShaper& shaper, std::string tag, const std::string& text, const TextStyle& style, double x,
              double baseline, Align align, Themed colour, double maxWidth = 0.0);

// A text centred in its own rectangle {0, 0, width, height}, for drawings that their users place.
Item centredTextItem(TextShaper& shaper, std::string tag, const std::string& text, const TextStyle& style,
                     double height, Themed colour, double maxWidth = 0.0);

// A card: a soft shadow, the surface and a hairline edge.
void addCard(std::vector<Item>& items, const std::string& tag, const Rect& r, double radius, const Rect& clip);

// Shapes of the icons drawn inside buttons, all within the square {cx - s/2 .. cx + s/2}.
Path powerIcon(Point centre, double size, double width);
Path linkIcon(Point centre, double size, double width);
Path stepsIcon(Point centre, double size, double width);
Path rampIcon(Point centre, double size, double width);
Path monoIcon(Point centre, double size, double width);
Path stereoIcon(Point centre, double size, double width);

// A polyline as a filled outline: one quadrilateral per segment and round joins and ends.
Path polylineOutline(const std::vector<Point>& points, double width);
// A stroked arc from a0 to a1 degrees (clockwise on screen, y down) with square ends.
Path arcBand(Point centre, double radius, double width, double a0Degrees, double a1Degrees);
} // namespace lrk::drawing

#include "tools/gen-drawing-doc/Builders.h"
#include "tools/gen-drawing-doc/Sections.h"

#include "product/tables/LRK0047Layout.h"

#include <vector>

namespace lrk::drawing
{
namespace
{
const Rect canvas{0.0, 0.0, canvasWidth, canvasHeight};
const Rect mainPane{0.0, 0.0, mainPaneWidth, canvasHeight};
const Rect advancedPane{mainPaneWidth, 0.0, canvasWidth - mainPaneWidth, stripTop};

Rect taskButton(int id)
{
    const auto& b = LRK0047Params::taskButton(id);
    return {b.x, b.y, b.width, b.height};
}

// A raised plate under a task button's black symbol, legible in both themes.
void addKeycap(std::vector<Item>& items, const std::string& tag, const Rect& r, double radius)
{
    Path shape;
    shape.addRoundRect(r, radius);
    items.push_back(shadowItem(tag + "-shadow", shape.translated(0.0, 1.5), r, canvas, 4, 0.22, 0.6));
    items.push_back(filledItem(tag, shape, r, colours::keycap));
    Path edge;
    edge.addRoundRect(r.inset(0.5), radius - 0.5);
    items.push_back(strokedItem(tag + "-edge", edge, r, colours::keycapEdge, 1.0));
}
} // namespace

nlohmann::json mainBackground(TextShaper& shaper)
{
    std::vector<Item> items;
    {
        // The window colour under the main pane only: the editor paints this panel after the
        // advanced pane's, which it must leave showing.
        Path p;
        p.addRect(mainPane);
        items.push_back(filledItem("background", p, canvas, colours::window));
    }

    // The two delay lines, the tempo row and the feedback and output column, each on a card;
    // the band between the lines (ping-pong, A/B sync) stays on the window.
    addCard(items, "clump-delay-a", {2.0, 2.0, 356.0, 118.0}, 7.0, canvas);
    addCard(items, "clump-delay-b", {2.0, 157.0, 356.0, 97.0}, 7.0, canvas);
    addCard(items, "clump-tempo", {2.0, 256.0, 356.0, 31.0}, 7.0, canvas);
    addCard(items, "clump-mixer", {362.0, 2.0, 136.0, 285.0}, 7.0, canvas);

    // The preset bar: a window for the name and a frame around the A/B pair.
    {
        Path p;
        p.addRoundRect({85.5, 290.5, 325.0, 25.0}, 5.0);
        items.push_back(filledItem("preset-window", p, {85.0, 290.0, 326.0, 26.0}, colours::display));
        items.push_back(strokedItem("preset-window-edge", p, {85.0, 290.0, 326.0, 26.0}, colours::displayEdge, 1.0));
        Path ab;
        ab.addRoundRect({438.5, 290.5, 59.0, 25.0}, 5.0);
        items.push_back(filledItem("ab-window", ab, {438.0, 290.0, 60.0, 26.0}, colours::display));
        items.push_back(strokedItem("ab-window-edge", ab, {438.0, 290.0, 60.0, 26.0}, colours::displayEdge, 1.0));
    }

    // The bottom strip under the white banner glyphs, with the maker's and the product's names. The
    // product's name ends left of the zoom pair, which sits at x 456 to 496 while the advanced pane
    // is closed.
    {
        const Rect strip{0.0, stripTop, 500.0, canvasHeight - stripTop};
        Path p;
        p.addRect(strip);
        items.push_back(filledItem("banner", p, strip, colours::banner));
        items.push_back(
            textItem(shaper, "maker", "LARKSPIRE", type::brand, 10.0, 332.0, Align::left, colours::bannerText));
        items.push_back(textItem(shaper, "product", "RV47 3  DUAL DELAY", type::brand, 448.0, 332.0, Align::right,
                                 colours::bannerText));
    }

    // The task column: its own plate, full height, with keycaps under the three task symbols.
    {
        const Rect strip{500.0, 0.0, mainPaneWidth - 500.0, canvasHeight};
        Path p;
        p.addRect(strip);
        items.push_back(filledItem("task-column", p, strip, colours::strip));
        Path edge;
        edge.addRect({500.0, 0.0, 1.0, canvasHeight});
        items.push_back(filledItem("task-column-edge", edge, strip, colours::cardEdge));
        addKeycap(items, "task-settings-url", taskButton(3).inset(5.0), 12.0);
        const Rect advanced = taskButton(0).inset(2.0);
        addKeycap(items, "task-advanced", advanced, advanced.width / 2.0);
        addKeycap(items, "task-options", taskButton(2).inset(3.0), 9.0);
    }
    return toJson(items);
}

nlohmann::json advancedBackground(TextShaper&)
{
    std::vector<Item> items;
    {
        Path p;
        p.addRect(advancedPane);
        items.push_back(filledItem("background-adv", p, advancedPane, colours::paneBase));
        // The main pane's edge casts a soft shadow into the opened pane.
        Path edge;
        edge.addRect({548.0, 0.0, 14.0, canvasHeight});
        items.push_back(shadowItem("pane-shadow", edge, advancedPane, advancedPane, 6, 0.3, 0.8));
    }
    addCard(items, "clump-tape", {565.0, 2.0, 83.0, 179.0}, 7.0, advancedPane);
    addCard(items, "clump-filter", {565.0, 184.0, 83.0, 131.0}, 7.0, advancedPane);
    addCard(items, "clump-stereo", {652.0, 2.0, 248.0, 220.0}, 7.0, advancedPane);
    addCard(items, "clump-glide", {652.0, 225.0, 122.0, 90.0}, 7.0, advancedPane);
    addCard(items, "clump-spring", {778.0, 225.0, 122.0, 90.0}, 7.0, advancedPane);
    {
        // Line A's column and line B's column of the stereo card, split by a hairline.
        Path p;
        p.addRect({775.5, 62.0, 1.0, 158.0});
        items.push_back(filledItem("divider", p, {775.0, 62.0, 2.0, 158.0}, colours::cardEdge));
    }
    {
        const Rect strip{mainPaneWidth, stripTop, canvasWidth - mainPaneWidth, canvasHeight - stripTop};
        Path p;
        p.addRect(strip);
        items.push_back(filledItem("banner-adv", p, strip, colours::banner));
    }
    return toJson(items);
}

// Each caption has the width of its card, less the switch beside it on the advanced pane; a longer
// translation is narrowed to fit.
nlohmann::json mainCaptions(const Labeller& labels)
{
    TextShaper& shaper = labels.shaper;
    std::vector<Item> items;
    items.push_back(textItem(shaper, "caption", labels.text("DELAY A"), type::caption, 32.0, 23.0, Align::centre,
                             colours::delay, 56.0));
    // It names the switch under the first delay card, and keeps 3 units inside the card's edge.
    items.push_back(textItem(shaper, "caption", labels.text("PING-PONG"), type::label, 32.0, 116.0, Align::centre,
                             colours::text, 56.0));
    items.push_back(textItem(shaper, "caption", labels.text("DELAY B"), type::caption, 32.0, 172.0, Align::centre,
                             colours::delay, 56.0));
    return nlohmann::json{{labels.code, toJson(items)}};
}

nlohmann::json advancedCaptions(const Labeller& labels)
{
    TextShaper& shaper = labels.shaper;
    std::vector<Item> items;
    items.push_back(textItem(shaper, "caption", labels.text("TAPE"), type::caption, 570.0, 17.5, Align::left,
                             colours::delay, 54.0));
    items.push_back(textItem(shaper, "caption", labels.text("FILTER"), type::caption, 570.0, 200.5, Align::left,
                             colours::filter, 54.0));
    items.push_back(textItem(shaper, "caption", labels.text("LINE A"), type::caption, 713.0, 53.0, Align::centre,
                             colours::output, 84.0));
    items.push_back(textItem(shaper, "caption", labels.text("LINE B"), type::caption, 839.0, 53.0, Align::centre,
                             colours::output, 84.0));
    items.push_back(textItem(shaper, "caption", labels.text("GLIDE"), type::caption, 658.0, 242.0, Align::left,
                             colours::delay, 90.0));
    items.push_back(textItem(shaper, "caption", labels.text("SPRING"), type::caption, 784.0, 242.0, Align::left,
                             colours::spring, 90.0));
    return nlohmann::json{{labels.code, toJson(items)}};
}
} // namespace lrk::drawing

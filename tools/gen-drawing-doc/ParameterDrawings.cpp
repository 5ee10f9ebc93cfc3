#include "tools/gen-drawing-doc/Builders.h"
#include "tools/gen-drawing-doc/Sections.h"

#include "product/engine/LRK0047ParameterIds.h"
#include "product/tables/LRK0047Params.h"

#include <cmath>
#include <map>
#include <string>
#include <vector>

namespace lrk::drawing
{
namespace
{
using Record = QRBParameterSpec;
namespace P = LRK0047ParameterIds;

constexpr int kindSlider = 0;
constexpr int kindSwitch = 1;
constexpr int kindCycle = 2;
constexpr int kindNumber = 6;
constexpr int kindArrows = 13;

Argb argb(const QRBSpecColour& c)
{
    const auto byte = [](float v) { return static_cast<Argb>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
    return 0xFF000000u | byte(c.red) << 16 | byte(c.green) << 8 | byte(c.blue);
}

Argb withAlpha(Argb c, double alpha) { return (c & 0x00FFFFFFu) | static_cast<Argb>(std::lround(alpha * 255.0)) << 24; }

Themed accent(const Record& r) { return {argb(r.colour), argb(r.colourDark)}; }
Themed accent(const Record& r, double alpha)
{
    return {withAlpha(argb(r.colour), alpha), withAlpha(argb(r.colourDark), alpha)};
}

Rect local(const QRBSpecRect& r) { return {r.x, r.y, r.width, r.height}; }
Rect whole(const Record& r) { return {0.0, 0.0, r.bounds.width, r.bounds.height}; }

bool isVertical(const Record& r) { return r.horizontal == 0; }

// The scale texts keep 2 units from the ticks beside them and 2.5 units from the ticks above them.
constexpr double markGap = 2.0;
constexpr double markGapBelow = 2.5;
// The names over the mixer column's three sliders: their ink keeps 0.8 units from the card's top
// edge (at 2 to 3 units) and 1 unit from the top scale value (its figures from 11.0 units down).
constexpr double columnCaptionBaseline = 9.9;
constexpr double columnCaptionTop = 3.8;
constexpr double columnCaptionBottom = 10.0;

// Moves the item's ink into the band from top to bottom, centred, made smaller about its anchor
// x where it is taller (accented capitals, ideographs).
void fitInkBand(Item& item, double anchorX, double top, double bottom)
{
    const Rect ink = item.path.pointBounds();
    const double scale = std::min(1.0, (bottom - top) / ink.height);
    const Point about{anchorX, ink.y + ink.height / 2.0};
    const double shift = (top + bottom) / 2.0 - about.y;
    item.path = item.path.scaled(scale, scale, about).translated(0.0, shift);
    const Rect b = item.bounds;
    item.bounds = {about.x + (b.x - about.x) * scale, about.y + (b.y - about.y) * scale + shift, b.width * scale,
                   b.height * scale};
}

// The line the thumb's centre travels along, in control coordinates.
struct Track
{
    Point start; // value 0
    Point end;   // value 1
};

Track trackOf(const Record& r)
{
    const Rect d = local(r.dragArea);
    if (isVertical(r))
        return {{d.x + d.width / 2.0, d.bottom()}, {d.x + d.width / 2.0, d.y}};
    return {{d.x, d.y + d.height / 2.0}, {d.right(), d.y + d.height / 2.0}};
}

// Scale-mark texts; marks not listed get a tick only.
const std::map<int, std::map<float, std::string>>& markTexts()
{
    static const std::map<int, std::map<float, std::string>> texts = {
        {P::ATime, {{125.0f, "1/8"}, {1000.0f, "1/1"}}},
        {P::BTime, {{125.0f, "1/8"}, {1000.0f, "1/1"}}},
        {P::ABTimeSync, {{0.0f, "0"}, {50.0f, "50"}, {100.0f, "100"}}},
        {P::TempoMultiplierDiscrete, {{0.0f, "1/4"}, {1.0f, "1/2"}, {2.0f, "1"}, {3.0f, "2"}, {4.0f, "4"}}},
        {P::TempoMultiplierContinuous, {{0.25f, "1/4"}, {0.5f, "1/2"}, {1.0f, "1"}, {2.0f, "2"}, {4.0f, "4"}}},
        {P::SpringAmount, {{0.0f, "0"}, {50.0f, "50"}, {100.0f, "100"}}},
        {P::Feedback, {{0.0f, "0"}, {20.0f, "20"}, {50.0f, "50"}, {100.0f, "100"}, {200.0f, "200"}}},
        {P::OutputGain, {{-36.0f, "-36"}, {0.0f, "0"}, {24.0f, "+24"}}},
        {P::Mix, {{0.0f, "DRY"}, {100.0f, "WET"}}},
        {P::DryPan, {{-100.0f, "L"}, {100.0f, "R"}}},
        {P::APanner, {{-100.0f, "L"}, {100.0f, "R"}}},
        {P::BPanner, {{-100.0f, "L"}, {100.0f, "R"}}},
        {P::AOutputGain, {{-96.0f, "-\xE2\x88\x9E"}, {-24.0f, "-24"}, {-12.0f, "-12"}, {0.0f, "0"}, {12.0f, "+12"}}},
        {P::BOutputGain, {{-96.0f, "-\xE2\x88\x9E"}, {-24.0f, "-24"}, {-12.0f, "-12"}, {0.0f, "0"}, {12.0f, "+12"}}},
        {P::GlideTime, {{10.0f, "MIN"}, {10000.0f, "10s"}}},
        {P::SpringDecay, {{0.0f, "0"}, {100.0f, "100"}}},
    };
    return texts;
}

// Where a slider's ticks are: 3 units long, from 4.5 units beside (or below) the track's centre
// line. Under a horizontal track whose English scale texts would not fit below them (the slashes
// of "1/4" rise above the figures), they move up to 1 unit closer to the track, then get shorter.
struct Ticks
{
    double offset = 4.5;
    double length = 3.0;
};

Ticks ticksOf(TextShaper& shaper, const Record& r)
{
    Ticks ticks;
    const auto texts = markTexts().find(r.index);
    if (isVertical(r) || r.index == P::APanner || r.index == P::BPanner || texts == markTexts().end())
        return ticks;
    double inkHeight = 0.0;
    for (const auto& [value, text] : texts->second)
        inkHeight = std::max(inkHeight, shaper.shape(text, type::mark).path.pointBounds().height);
    const double space = r.bounds.height - 0.5 - trackOf(r).start.y;
    const double deficit = ticks.offset + ticks.length + markGapBelow + inkHeight - space;
    if (deficit > 0.0)
    {
        const double closer = std::min(deficit, 1.0);
        ticks.offset -= closer;
        ticks.length = std::max(1.5, ticks.length - (deficit - closer));
    }
    return ticks;
}

// Names drawn inside the control's rectangle: text, anchor, alignment and the width a longer
// translation is fitted to (0: as far as the anchor is from the rectangle's edges).
struct NameLabel
{
    std::string text;
    Point at; // baseline anchor in control coordinates
    Align align = Align::centre;
    double maxWidth = 0.0;
};

const std::map<int, NameLabel>& nameLabels()
{
    // Widths given: the knobs' names sit inside the top of their circles, the names beside a
    // track's end keep clear of the thumb there, "IN" of the value after it and "DRY PAN" of the
    // scale's middle ticks.
    constexpr double insideKnob = 36.0;
    static const std::map<int, NameLabel> labels = {
        {P::ATime, {"DELAY TIME", {16.0, 14.0}, Align::left}},
        {P::AQuantization, {"QUANT", {17.0, 90.0}, Align::centre}},
        {5,
         {"SYNC A\xE2\x86\x92"
          "B",
          {7.0, 20.5},
          Align::left,
          52.0}},
        {P::BTime, {"DELAY TIME", {16.0, 14.0}, Align::left}},
        {P::BQuantization, {"QUANT", {17.0, 90.0}, Align::centre}},
        {P::TempoMultiplierDiscrete, {"\xC3\x97", {9.0, 19.5}, Align::centre}},
        {P::TempoMultiplierContinuous, {"\xC3\x97", {6.0, 19.5}, Align::centre}},
        {P::SpringAmount, {"SPRING", {23.0, columnCaptionBaseline}, Align::centre}},
        {P::Feedback, {"FEEDBACK", {23.5, columnCaptionBaseline}, Align::centre}},
        {P::OutputGain, {"OUTPUT", {23.5, columnCaptionBaseline}, Align::centre}},
        {P::Mix, {"MIX", {70.0, 10.5}, Align::centre}},
        {P::TapeAmount, {"DRIVE", {44.0, 13.0}, Align::centre, insideKnob}},
        {P::TapeLofi, {"LO-FI", {44.0, 19.0}, Align::centre, insideKnob}},
        {P::TapeWobble, {"WOBBLE", {44.0, 19.0}, Align::centre, insideKnob}},
        {P::FilterAmount, {"AMOUNT", {44.0, 13.0}, Align::centre, insideKnob}},
        {P::FilterFreq, {"FREQ", {44.0, 13.5}, Align::centre, insideKnob}},
        {P::DryPan, {"DRY PAN", {126.0, 33.0}, Align::centre, 80.0}},
        {P::AInputMode, {"IN", {15.0, 15.8}, Align::left, 15.0}},
        {P::BInputMode, {"IN", {15.0, 15.8}, Align::left, 15.0}},
        {P::AOutputGain, {"OUT A", {28.0, 10.5}, Align::centre}},
        {P::BOutputGain, {"OUT B", {28.0, 10.5}, Align::centre}},
        {P::PanBinauralAmount, {"BINAURAL", {39.0, 67.0}, Align::centre}},
        {P::PanSpread, {"SPREAD", {31.0, 22.0}, Align::centre}},
        {P::GlideTime, {"TIME", {122.0, 19.5}, Align::right, 31.0}},
        {P::SpringDecay, {"DECAY", {122.0, 19.5}, Align::right, 35.0}},
    };
    return labels;
}

double fittedWidth(const NameLabel& n, const Record& r)
{
    if (n.maxWidth > 0.0)
        return n.maxWidth;
    const double width = r.bounds.width;
    switch (n.align)
    {
        case Align::left: return width - n.at.x - 2.0;
        case Align::right: return n.at.x - 2.0;
        case Align::centre: break;
    }
    return 2.0 * std::min(n.at.x, width - n.at.x) - 4.0;
}

// The slider's scale: the mark texts beside or below the track.
void addMarks(const Labeller& labels, const Record& r, std::vector<Item>& items)
{
    const auto it = markTexts().find(r.index);
    if (it == markTexts().end())
        return;
    TextShaper& shaper = labels.shaper;
    const Track track = trackOf(r);
    const Ticks ticks = ticksOf(shaper, r);
    for (const QRBScaleMark& mark : r.scaleMarks)
    {
        const auto found = it->second.find(mark.value);
        if (found == it->second.end())
            continue;
        const std::string text = labels.text(found->second);
        const double centre = (mark.start + mark.end) / 2.0;
        if (isVertical(r))
        {
            // Right-aligned before the left ticks, 2 units inside the control's frame (its card's edge).
            const double right = track.start.x - ticks.offset - ticks.length - markGap;
            const double maxWidth = right - (r.frame.x + 2.0);
            const TextFit fit = fitText(shaper, text, type::mark, maxWidth);
            const TextOutline probe = shapeFitted(shaper, text, fit, 0.0, 0.0);
            items.push_back(textItem(shaper, "scale", text, type::mark, right, centre + probe.capHeight / 2.0,
                                     Align::right, colours::textSoft, maxWidth));
        }
        else
        {
            double x = centre;
            Align align = Align::centre;
            // Texts at the ends of a track that reaches the control's edge are kept inside it.
            const TextFit fit = fitText(shaper, text, type::mark, 40.0);
            const TextOutline probe = shapeFitted(shaper, text, fit, 0.0, 0.0);
            if (x - probe.advance / 2.0 < 1.0)
            {
                x = 1.0;
                align = Align::left;
            }
            else if (x + probe.advance / 2.0 > r.bounds.width - 1.0)
            {
                x = r.bounds.width - 1.0;
                align = Align::right;
            }
            // Below the ticks, the ink (the slash of "1/8" rises above the figures) clear of them.
            const Rect ink = shapeFitted(shaper, text, fit, 0.0, 0.0).path.pointBounds();
            double baseline = track.start.y + ticks.offset + ticks.length + markGapBelow - ink.y;
            if (r.index == P::APanner || r.index == P::BPanner)
            {
                // The pan tracks fill their height: L and R sit beyond the thumb's travel.
                x = mark.value < 0.0f ? 2.0 : r.bounds.width - 2.0;
                align = mark.value < 0.0f ? Align::left : Align::right;
                baseline = track.start.y + probe.capHeight / 2.0;
            }
            // Keep descenders (the slash of "1/4") inside the control.
            baseline -= std::max(0.0, baseline + ink.bottom() - (r.bounds.height - 0.5));
            items.push_back(textItem(shaper, "scale", text, type::mark, x, baseline, align, colours::textSoft, 40.0));
        }
    }
}

std::vector<Item> labelItems(const Labeller& labels, const Record& r)
{
    std::vector<Item> items;
    if (const auto it = nameLabels().find(r.index); it != nameLabels().end())
    {
        const NameLabel& n = it->second;
        const Themed colour = r.controlKind == kindSlider ? colours::text : accent(r);
        const bool columnCaption = r.index == P::SpringAmount || r.index == P::Feedback || r.index == P::OutputGain;
        items.push_back(textItem(labels.shaper, "parameter-label", labels.text(n.text),
                                 columnCaption ? type::columnCaption : type::label, n.at.x, n.at.y, n.align,
                                 r.controlKind == kindNumber ? colours::text : colour, fittedWidth(n, r)));
        if (columnCaption)
            fitInkBand(items.back(), n.at.x, columnCaptionTop, columnCaptionBottom);
    }
    if (r.controlKind == kindSlider)
        addMarks(labels, r, items);
    return items;
}

// Tracks, ticks, wells and outlines under the controls' own drawing.
std::vector<Item> backgroundItems(TextShaper& shaper, const Record& r)
{
    std::vector<Item> items;
    const Rect drag = local(r.dragArea);
    const Rect box = whole(r);
    const double radius = r.focusRadius;
    switch (r.controlKind)
    {
        case kindSlider:
        {
            const Track t = trackOf(r);
            Path groove;
            if (isVertical(r))
                groove.addRoundRect({t.end.x - 1.5, t.end.y, 3.0, t.start.y - t.end.y}, 1.5);
            else
                groove.addRoundRect({t.start.x, t.start.y - 1.5, t.end.x - t.start.x, 3.0}, 1.5);
            items.push_back(filledItem("parameter-edges", groove, box, colours::groove));
            const Ticks at = ticksOf(shaper, r);
            Path ticks;
            for (const QRBScaleMark& mark : r.scaleMarks)
            {
                const double c = (mark.start + mark.end) / 2.0;
                if (isVertical(r))
                {
                    ticks.addRect({t.start.x - at.offset - at.length, c - 0.5, at.length, 1.0});
                    ticks.addRect({t.start.x + at.offset, c - 0.5, at.length, 1.0});
                }
                else if (r.index != P::APanner && r.index != P::BPanner)
                    ticks.addRect({c - 0.5, t.start.y + at.offset, 1.0, at.length});
                else
                    ticks.addRect({c - 0.5, t.start.y - 5.5, 1.0, 11.0});
            }
            if (!ticks.empty())
                items.push_back(filledItem("scale-ticks", ticks, box, colours::tick));
            break;
        }
        case kindNumber:
        {
            Path well;
            well.addRoundRect(drag, radius);
            items.push_back(filledItem("parameter-well", well, drag, colours::well));
            Path edge;
            edge.addRoundRect(drag.inset(0.5), std::max(0.0, radius - 0.5));
            items.push_back(strokedItem("parameter-edges", edge, drag, colours::wellEdge, 1.0));
            break;
        }
        case kindSwitch:
        {
            Path edge;
            edge.addRoundRect(drag.inset(0.5), std::max(0.0, radius - 0.5));
            if (r.controlStyle == 5)
            {
                // The master power key: a raised plate.
                Path plate;
                plate.addRoundRect(drag, radius);
                items.push_back(
                    shadowItem("key-shadow", plate.translated(0.0, 1.5), drag, box.inset(-8.0), 4, 0.25, 0.6));
                items.push_back(filledItem("key", plate, drag, colours::keycap));
                items.push_back(strokedItem("key-edge", edge, drag, colours::keycapEdge, 1.0));
            }
            else if (r.controlStyle == 1)
            {
                Path well;
                well.addRoundRect(drag, radius);
                items.push_back(filledItem("parameter-well", well, drag, colours::well));
            }
            else
                items.push_back(strokedItem("parameter-edges", edge, drag, accent(r, 0.5), 1.0));
            break;
        }
        case kindCycle:
        case kindArrows:
        {
            Path well;
            well.addRoundRect(drag, std::max(radius, 3.0));
            if (r.index == P::HQMode)
            {
                items.push_back(strokedItem("parameter-edges", well, drag, {0x4DFFFFFF, 0x4DFFFFFF}, 1.0));
                break;
            }
            items.push_back(filledItem("parameter-well", well, drag, colours::well));
            if (r.controlStyle == 0)
            {
                Path edge;
                edge.addRoundRect(drag.inset(0.5), std::max(radius, 3.0) - 0.5);
                items.push_back(strokedItem("parameter-edges", edge, drag, colours::wellEdge, 1.0));
            }
            break;
        }
        default: break;
    }
    return items;
}

// Choice values. Switches that the control fills with its accent when on get white text on
// that value; every other value is drawn in the accent (or, on the power key, in the text
// colours).
const std::map<int, std::vector<std::string>>& valueTexts()
{
    static const std::map<int, std::vector<std::string>> texts = [] {
        std::map<int, std::vector<std::string>> t = {
            {P::AOnOff, {"A", "A"}},
            {P::PingPong, {"OFF", "A", "A+B"}},
            {P::BOnOff, {"B", "B"}},
            {P::TempoMode, {"BPM SYNC", "BPM FREE", "MS"}},
            {P::KillAll, {"KILL ALL", "KILL ALL"}},
            {P::KillFeedback, {"KILL FEEDBACK", "KILL FEEDBACK"}},
            {P::InfiniteHold, {"INFINITE HOLD", "INFINITE HOLD"}},
            {P::SpringHold, {"SPRING HOLD", "SPRING HOLD"}},
            {P::AInputMode, {"LEFT", "RIGHT", "SUM"}},
            {P::BInputMode, {"RIGHT", "LEFT", "SUM"}},
            {P::GlideMode, {"RELATIVE", "ABSOLUTE"}},
            {P::SpringAddDry, {"+DRY", "+DRY"}},
            {P::SpringDecayMode, {"AUTO", "MANUAL"}},
            {P::HQMode, {"HQ", "HQ"}},
        };
        // The quantize grid, in grid order: straight, triplet (T) and dotted (D) notes.
        const std::vector<std::string> grid = {"32", "16T", "32D", "16", "8T", "16D", "8", "4T", "8D", "4"};
        for (int i = 0; i < 10; ++i)
        {
            t[P::AQuantize32nd + i] = {grid[static_cast<std::size_t>(i)], grid[static_cast<std::size_t>(i)]};
            t[P::BQuantize32nd + i] = t[P::AQuantize32nd + i];
        }
        return t;
    }();
    return texts;
}

// Whether the control paints value v over a solid accent fill.
bool onAccentFill(const Record& r, int v)
{
    return r.controlKind == kindSwitch && r.controlStyle == 4 && r.momentary == 0 && v != 0;
}

Item iconValueItem(std::string tag, Path path, const Rect& box, Themed colour)
{
    return filledItem(std::move(tag), std::move(path), box, colour);
}

// The width a value's text is fitted to: its button, less the arrows of an arrow control and,
// on the input selectors, the name drawn before the value.
double valueWidth(const Record& r)
{
    if (r.index == P::AInputMode || r.index == P::BInputMode)
        return 58.0;
    return r.dragArea.width - (r.controlKind == kindArrows ? 24.0 : 6.0);
}

std::vector<Item> valueItems(const Labeller& labels, const Record& r, int v)
{
    TextShaper& shaper = labels.shaper;
    const Rect drag = local(r.dragArea);
    const Themed colour = onAccentFill(r, v)     ? colours::white
                          : r.index == P::HQMode ? Themed{v ? 0xFFFFFFFFu : 0x8CFFFFFFu, v ? 0xFFFFFFFFu : 0x8CFFFFFFu}
                                                 : accent(r);
    const Rect square{0.0, 0.0, drag.width, drag.height};
    const Point centre{drag.width / 2.0, drag.height / 2.0};
    const double size = std::min(drag.width, drag.height);
    std::vector<Item> items;
    switch (r.index)
    {
        case P::MasterOnOff:
        {
            // On the light key plate of both themes.
            const Themed power = v ? Themed{0xFF784785, 0xFF784785} : Themed{0xFF9A929F, 0xFF7A7280};
            items.push_back(iconValueItem("power", powerIcon(centre, size * 0.42, 2.6), square, power));
            return items;
        }
        case P::TempoMultiplierMode:
            items.push_back(iconValueItem(v ? "continuous" : "discrete",
                                          v ? rampIcon(centre, 14.0, 1.8) : stepsIcon(centre, 14.0, 1.8), square,
                                          colour));
            return items;
        case P::TapeWobbleStereo:
            items.push_back(iconValueItem(v ? "stereo" : "mono",
                                          v ? stereoIcon(centre, 15.0, 1.6) : monoIcon(centre, 15.0, 1.6), square,
                                          colour));
            return items;
        case 32: items.push_back(iconValueItem("link", linkIcon(centre, 18.0, 1.7), square, colour)); return items;
        case P::TapeOnOff:
        case P::FilterOnOff:
        case P::GlideOnOff:
        case P::SpringOnOff:
            items.push_back(iconValueItem("power", powerIcon(centre, size * 0.62, 1.7), square, colour));
            return items;
        default: break;
    }
    const auto it = valueTexts().find(r.index);
    if (it == valueTexts().end() || v >= static_cast<int>(it->second.size()))
        return items;
    const std::string text = labels.text(it->second[static_cast<std::size_t>(v)]);
    if (r.index == P::AOnOff || r.index == P::BOnOff)
        items.push_back(centredTextItem(shaper, "key-letter", text, type::key, drag.height, colour));
    else if (r.gridSide != 0 || r.gridNoteKind != 0)
        items.push_back(centredTextItem(shaper, "note", text, type::smallValue, 22.0, colour, drag.width - 2.0));
    else
    {
        const bool momentary = r.momentary != 0;
        items.push_back(centredTextItem(shaper, "value", text, momentary ? type::label : type::value, 22.0,
                                        momentary ? colours::text : colour, valueWidth(r)));
    }
    return items;
}

int valueCountOf(const Record& r) { return static_cast<int>(r.valueLabels.size()); }
} // namespace

nlohmann::json parameterLabels(const Labeller& labels)
{
    nlohmann::json out = nlohmann::json::object();
    for (const Record& r : LRK0047Params::parameterSpecs())
        out[std::to_string(r.index)] = {{labels.code, toJson(labelItems(labels, r))}};
    return out;
}

nlohmann::json parameterBackgrounds(TextShaper& shaper)
{
    nlohmann::json out = nlohmann::json::object();
    for (const Record& r : LRK0047Params::parameterSpecs())
        out[std::to_string(r.index)] = toJson(backgroundItems(shaper, r));
    return out;
}

nlohmann::json parameterStringTranslations(const Labeller& labels)
{
    const bool english = !labels.translate;
    nlohmann::json out = nlohmann::json::object();
    for (const Record& r : LRK0047Params::parameterSpecs())
    {
        if (valueCountOf(r) == 0 || r.controlKind == kindSlider || r.controlKind == kindNumber)
            continue;
        // Values drawn as icons read alike in every language: only English carries them.
        if (!english && !valueTexts().contains(r.index))
            continue;
        nlohmann::json values = nlohmann::json::object();
        for (int v = 0; v < valueCountOf(r); ++v)
            values[std::to_string(v)] = {{labels.code, toJson(valueItems(labels, r, v))}};
        out[std::to_string(r.index)] = std::move(values);
    }
    return out;
}
} // namespace lrk::drawing

#include "resources/LrkUiResources.h"

#include "core/i18n/QRDrawingJSON.h"
#include "product/engine/LRK0047ParameterIds.h"
#include "product/tables/LRK0047Params.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <string>
#include <vector>

// Where the embedded drawing document puts its texts against the artwork around them: clear of
// the card edges, ticks and scale values next to them, in the product's layout values.
namespace
{
using nlohmann::json;
namespace P = LRK0047ParameterIds;

const json& document()
{
    static const json doc = [] {
        const auto bytes = lrk::resources::drawingDocument();
        return parseGzippedJson(bytes.data, bytes.size);
    }();
    return doc;
}

struct Box
{
    double left = std::numeric_limits<double>::max(), top = left;
    double right = -left, bottom = -left;
};

// The extent of points of the path (control points included), from the first point on.
Box pointsOf(const json& item, std::size_t firstPoint = 0)
{
    Box b;
    const json& points = item.at("sk_pts");
    for (std::size_t i = firstPoint; i < points.size(); ++i)
    {
        const double x = points[i][0].get<double>(), y = points[i][1].get<double>();
        b.left = std::min(b.left, x);
        b.top = std::min(b.top, y);
        b.right = std::max(b.right, x);
        b.bottom = std::max(b.bottom, y);
    }
    return b;
}

// The rectangles of a path made of rectangles (five points each), as the ticks are.
std::vector<Box> rectanglesOf(const json& item)
{
    std::vector<Box> boxes;
    const json& points = item.at("sk_pts");
    for (std::size_t i = 0; i + 5 <= points.size(); i += 5)
    {
        Box b;
        for (std::size_t k = i; k < i + 5; ++k)
        {
            b.left = std::min(b.left, points[k][0].get<double>());
            b.top = std::min(b.top, points[k][1].get<double>());
            b.right = std::max(b.right, points[k][0].get<double>());
            b.bottom = std::max(b.bottom, points[k][1].get<double>());
        }
        boxes.push_back(b);
    }
    return boxes;
}

std::vector<json> taggedItems(const json& items, const std::string& tag)
{
    std::vector<json> found;
    for (const json& item : items)
        if (item.at("tag") == tag)
            found.push_back(item);
    return found;
}

const json& labelsOf(int index) { return document().at("param-labels").at(std::to_string(index)).at("en"); }

TEST(DrawingDocumentLayout, TheMainBackgroundLeavesTheAdvancedPaneToItsOwn)
{
    // The editor paints the main panel after the advanced pane's: nothing of it may reach past the
    // main pane's 562 units.
    const json& main = document().at("bg");
    const Box window = pointsOf(main.at(0));
    EXPECT_EQ(window.left, 0.0);
    EXPECT_EQ(window.right, 562.0);
    EXPECT_EQ(window.bottom, 340.0);
    for (const json& item : main)
        EXPECT_LE(pointsOf(item).right, 562.0) << item.at("tag");
}

TEST(DrawingDocumentLayout, TheMixerColumnNamesKeepClearOfTheirTopValueAndTheCardEdge)
{
    for (const int index : {P::SpringAmount, P::Feedback, P::OutputGain})
    {
        const QRBParameterSpec& r = LRK0047Params::parameterSpec(static_cast<unsigned>(index));
        const json& labels = labelsOf(index);
        const Box name = pointsOf(taggedItems(labels, "parameter-label").at(0));
        double topValue = std::numeric_limits<double>::max();
        for (const json& scale : taggedItems(labels, "scale"))
            topValue = std::min(topValue, pointsOf(scale).top);
        EXPECT_LE(name.bottom, topValue - 1.0) << r.id;
        // The card's edge runs along the control's frame.
        EXPECT_GE(name.top, r.frame.y + 1.5) << r.id;
    }
}

TEST(DrawingDocumentLayout, TheScaleValuesOfUprightSlidersStayInsideTheirCards)
{
    int checked = 0;
    for (const QRBParameterSpec& r : LRK0047Params::parameterSpecs())
    {
        if (r.controlKind != 0 || r.horizontal != 0)
            continue;
        for (const json& scale : taggedItems(labelsOf(r.index), "scale"))
        {
            EXPECT_GE(pointsOf(scale).left, r.frame.x + 1.5) << r.id;
            ++checked;
        }
    }
    EXPECT_GT(checked, 10);
}

TEST(DrawingDocumentLayout, TheScaleValuesUnderATrackKeepClearOfItsTicks)
{
    int checked = 0;
    for (const QRBParameterSpec& r : LRK0047Params::parameterSpecs())
    {
        if (r.controlKind != 0 || r.horizontal == 0 || r.index == P::APanner || r.index == P::BPanner)
            continue;
        const auto ticks = taggedItems(document().at("param-bgs").at(std::to_string(r.index)), "scale-ticks");
        if (ticks.empty())
            continue;
        const std::vector<Box> tickBoxes = rectanglesOf(ticks.front());
        for (const json& scale : taggedItems(labelsOf(r.index), "scale"))
        {
            const Box ink = pointsOf(scale);
            for (const Box& tick : tickBoxes)
                if (tick.right > ink.left && tick.left < ink.right)
                {
                    EXPECT_GE(ink.top - tick.bottom, 2.0) << r.id << " at " << ink.left;
                    ++checked;
                }
        }
    }
    // Every scale value under a track has its tick above it ("1/8" and "1/1" of both time sliders
    // among them).
    EXPECT_GE(checked, 20);
}

TEST(DrawingDocumentLayout, ThePingPongCaptionSitsInsideTheFirstDelayCard)
{
    const auto cards = taggedItems(document().at("bg"), "clump-delay-a");
    ASSERT_EQ(cards.size(), 1u);
    const Box card = pointsOf(cards.front());
    const json& captions = document().at("clump-labels").at("en");
    ASSERT_GE(captions.size(), 2u);
    const Box pingPong = pointsOf(captions.at(1));
    EXPECT_GT(pingPong.top, 101.0) << "below the delay time read-out";
    EXPECT_LE(pingPong.bottom, card.bottom - 3.0);
}

TEST(DrawingDocumentLayout, TheGlideScaleWritesSecondsInLowerCase)
{
    // The longest glide reads "10s": its last glyph is as tall as the small letters, not the
    // capitals and figures before it.
    std::vector<json> scale = taggedItems(labelsOf(P::GlideTime), "scale");
    ASSERT_EQ(scale.size(), 2u);
    const json& longest = pointsOf(scale[0]).left > pointsOf(scale[1]).left ? scale[0] : scale[1];
    const json& verbs = longest.at("sk_verbs");
    std::size_t point = 0, lastGlyphStart = 0;
    for (const json& verb : verbs)
    {
        const int v = verb.get<int>();
        if (v == 0)
            lastGlyphStart = point;
        point += v == 2 ? 2u : v == 4 ? 3u : v == 5 ? 0u : 1u;
    }
    const Box whole = pointsOf(longest), last = pointsOf(longest, lastGlyphStart);
    EXPECT_LT(last.bottom - last.top, 0.85 * (whole.bottom - whole.top));
}
} // namespace

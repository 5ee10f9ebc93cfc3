/*
 * Turns small JSON item lists into vector drawings and checks both the parsed shapes and the
 * pixels they paint. An item carries a path, bounds and a style per theme; the style's fill,
 * stroke and shadow arrays end up as fields of one shape, and the shapes are then drawn in item
 * order onto a raster. The tests go from valid items through number conversion and blending to
 * malformed input, where one bad item must empty the whole drawing without a throw.
 */
#include "ui/render/drawing/QRBVectorDrawing.h"

#include "tests/ui/render/RasterTestSupport.h"
#include "tests/ui/render/drawing/DrawingFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using lrk::test::Raster;
using lrk::test::rectangleItem;
using lrk::test::solid;
using nlohmann::json;

// Draws onto a fresh raster for each call. The default size is that of the full background canvas;
// tests with small shapes pass their own.
uint32_t drawnPixel(const QRBVectorDrawing& drawing, int x, int y, int width = 902, int height = 340)
{
    Raster raster(width, height);
    drawing.draw(raster.canvas());
    return raster.pixel(x, y);
}

TEST(VectorDrawing, TheFirstBackgroundItemInBothThemes)
{
    const json items = json::array({rectangleItem(0, 0, 902, 340, solid(4294440951u), solid(4279900698u))});
    const QRBVectorDrawing light = makeVectorDrawing(items, "default");
    const QRBVectorDrawing dark = makeVectorDrawing(items, "dark");
    ASSERT_EQ(light.shapes.size(), 1u);
    EXPECT_EQ(light.shapes[0].fillColour, 4294440951u);
    EXPECT_EQ(dark.shapes[0].fillColour, 4279900698u);
    // A move, four lines and a close: the move and the lines bring one point each, 1 + 4 = 5, and
    // the close is a sixth verb without a point.
    EXPECT_EQ(light.shapes[0].path.countPoints(), 5);
    EXPECT_EQ(light.shapes[0].path.countVerbs(), 6);
    EXPECT_EQ(light.shapes[0].bounds, (QRBDrawingRect{0, 0, 902, 340}));
    EXPECT_EQ(drawnPixel(light, 451, 170), 4294440951u);
    EXPECT_EQ(drawnPixel(dark, 0, 0), 4279900698u);
    // The last pixel of a 902 x 340 canvas, so the rectangle must reach the far corner.
    EXPECT_EQ(drawnPixel(dark, 901, 339), 4279900698u);
}

TEST(VectorDrawing, AnItemWithoutADarkStyleUsesItsDefaultOne)
{
    const json items = json::array({rectangleItem(0, 0, 20, 20, solid(0xFF336699))});
    EXPECT_EQ(drawnPixel(makeVectorDrawing(items, "dark"), 10, 10, 20, 20), 0xFF336699u);
}

TEST(VectorDrawing, AShadowItemDrawsOnlyItsClippedShadow)
{
    // In nlohmann's brace syntax a list of pairs that all start with a string becomes an object,
    // and other lists become arrays. The shadow array holds radius, opacity, clip as x, y, width,
    // height, and colour. Here the clip runs from x 562 to 902 and the shape from 500 to 700, so
    // the shadow can show from 562 on.
    json style = {{"fill", {"f", 0xFFFF0000u}}, {"shadow", {4, 0.3, {562.0, 0.0, 340.0, 318.0}, 4278190080u}}};
    const json items = json::array({rectangleItem(500, 100, 200, 100, style)});
    const QRBVectorDrawing drawing = makeVectorDrawing(items, "default");
    ASSERT_EQ(drawing.shapes.size(), 1u);
    const QRBVectorDrawing::Shape& shape = drawing.shapes[0];
    EXPECT_TRUE(shape.hasShadow);
    EXPECT_EQ(shape.shadowRadius, 4);
    EXPECT_EQ(shape.shadowColour, 0x4C000000u); // 0.3 x 255 = 76.5, rounded to even
    EXPECT_EQ(shape.shadowClip, (QRBDrawingIntRect{562, 0, 340, 318}));
    // The style's red fill is dropped because the item has a shadow; otherwise the pixel inside
    // the shape would come out red.
    EXPECT_EQ(shape.fillColour, 0u);

    Raster raster(902, 340);
    drawing.draw(raster.canvas());
    EXPECT_EQ(raster.pixel(650, 150), 0x4C000000u); // inside the shape and the clip
    EXPECT_EQ(raster.pixel(540, 150), 0u);          // left of the clip
    EXPECT_EQ(raster.pixel(650, 250), 0u);          // well below the shape
    // The shape ends at y 200, so row 201 is just outside it: some shadow, but less than the full
    // alpha of 76.
    EXPECT_GT(raster.alpha(650, 201), 0);           // the blur reaches past the edge
    EXPECT_LT(raster.alpha(650, 201), 76);
}

TEST(VectorDrawing, ShadowNumbers)
{
    struct Case
    {
        json shadow;
        int32_t radius;
        uint32_t colour;
        QRBDrawingIntRect clip;
    };
    // Radius and clip are cut towards zero: 1.5 gives 1, -8.9 gives -8 and 68.7 gives 68. The
    // opacity is held to 0..1, multiplied by 255 and rounded, then replaces the colour's own
    // alpha: 0.5 gives 127.5 and so 0x80, 0.1 gives 25.5 and so 0x1A, -0.5 gives 0, and 1.5 gives
    // 0xFF even for a colour whose alpha was 0.
    const std::vector<Case> cases = {
        {{1.5, 0.5, {0, 0, 10, 10}, 0xFF123456u}, 1, 0x80123456u, {0, 0, 10, 10}},
        {{6, 0.1, {-8.9, -8.2, 68.7, 68.0}, 4279896608u}, 6, 0x1A1A0A20u, {-8, -8, 68, 68}},
        {{0, -0.5, {0, 0, 1, 1}, 0xFF000000u}, 0, 0x00000000u, {0, 0, 1, 1}},
        {{2, 1.5, {0, 0, 1, 1}, 0x00ABCDEFu}, 2, 0xFFABCDEFu, {0, 0, 1, 1}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.shadow.dump());
        const QRBVectorDrawing d =
            makeVectorDrawing(json::array({rectangleItem(0, 0, 5, 5, {{"shadow", c.shadow}})}), "default");
        ASSERT_EQ(d.shapes.size(), 1u);
        EXPECT_EQ(d.shapes[0].shadowRadius, c.radius);
        EXPECT_EQ(d.shapes[0].shadowColour, c.colour);
        EXPECT_EQ(d.shapes[0].shadowClip, c.clip);
    }
}

TEST(VectorDrawing, AZeroFillStillLetsTheStrokeDraw)
{
    // A fill colour of 0 is fully transparent, which must not make the drawing skip the shape as a
    // whole.
    const json style = {{"fill", {"f", 0}}, {"stroke", {0xFF00FF00u, 4.0}}};
    const QRBVectorDrawing drawing = makeVectorDrawing(json::array({rectangleItem(10, 10, 80, 80, style)}), "default");
    ASSERT_EQ(drawing.shapes.size(), 1u);
    EXPECT_TRUE(drawing.shapes[0].hasStroke);
    EXPECT_FLOAT_EQ(drawing.shapes[0].strokeWidth, 4.0f);
    Raster raster(100, 100);
    drawing.draw(raster.canvas());
    // The stroke is centred on the outline: width 4 around y 10 covers rows 8 to 11, which leaves
    // the middle clear and the probed row 10 solid.
    EXPECT_EQ(raster.pixel(50, 50), 0u);
    EXPECT_EQ(raster.pixel(50, 10), 0xFF00FF00u);
}

TEST(VectorDrawing, GradientFillRunsBetweenItsTwoPoints)
{
    // Each gradient stop is a colour with the point it sits at, here red at x 0 and blue at x 100.
    const json style = {{"fill", {"g", {{0xFFFF0000u, {0, 0}}, {0xFF0000FFu, {100, 0}}}}}};
    const QRBVectorDrawing drawing = makeVectorDrawing(json::array({rectangleItem(0, 0, 100, 20, style)}), "default");
    ASSERT_EQ(drawing.shapes.size(), 1u);
    // A gradient lives in the shader and leaves the plain colour at 0, so a fill colour of 0 alone
    // doesn't mean that the shape has no fill.
    EXPECT_EQ(drawing.shapes[0].fillColour, 0u);
    EXPECT_TRUE(drawing.shapes[0].shader);
    Raster raster(100, 20);
    drawing.draw(raster.canvas());
    const uint32_t left = raster.pixel(0, 10), right = raster.pixel(99, 10), middle = raster.pixel(50, 10);
    EXPECT_GT((left >> 16) & 0xFF, 240u);
    EXPECT_GT(right & 0xFF, 240u);
    // Pixel 50 has its centre at 50.5, so a little under half of the red is left: 255 x 0.495 is
    // about 126, within the tolerance of 6.
    EXPECT_NEAR(static_cast<int>((middle >> 16) & 0xFF), 128, 6);
    EXPECT_EQ(middle >> 24, 0xFFu);
}

TEST(VectorDrawing, OpacityDrawsThroughOneLayer)
{
    QRBVectorDrawing drawing = makeVectorDrawing(
        json::array({rectangleItem(0, 0, 10, 10, solid(0xFF000000)), rectangleItem(0, 0, 10, 10, solid(0xFF000000))}),
        "default");
    drawing.opacity = 0.5f;
    // Two opaque shapes in one layer of alpha 128: 128, not the 191 of two half-transparent ones.
    EXPECT_EQ(drawnPixel(drawing, 5, 5, 10, 10) >> 24, 128u);
}

TEST(VectorDrawing, ItemContainers)
{
    const json item = rectangleItem(0, 0, 1, 1, solid(0xFF000000));
    EXPECT_EQ(makeVectorDrawing(json::array({item, item, item}), "default").shapes.size(), 3u);
    // An object's values in key order.
    const json byKey = {{"b", rectangleItem(0, 0, 2, 2, solid(0xFF000002))},
                        {"a", rectangleItem(0, 0, 1, 1, solid(0xFF000001))}};
    const QRBVectorDrawing fromObject = makeVectorDrawing(byKey, "default");
    ASSERT_EQ(fromObject.shapes.size(), 2u);
    // The item under "a" comes first although it was written second, because nlohmann's default
    // object keeps its keys sorted. Paint order therefore follows the key names.
    EXPECT_EQ(fromObject.shapes[0].fillColour, 0xFF000001u);
    // Values that hold no items, scalars included, count as an empty list and not as an error.
    for (const json& none : {json(nullptr), json(3), json("bg"), json::array()})
        EXPECT_TRUE(makeVectorDrawing(none, "default").shapes.empty()) << none.dump();
}

TEST(VectorDrawing, ItemsThatDoNotFitGiveAnEmptyDrawing)
{
    // What a damaged localisation file may merge into the document: never a throw, no partial
    // drawing.
    auto withStyle = [](json style) { return rectangleItem(0, 0, 10, 10, std::move(style)); };
    // Starts from a valid item and swaps or adds one member, so that member alone can be the cause
    // of a rejection.
    auto withMember = [](const char* key, json value) {
        json item = rectangleItem(0, 0, 10, 10, solid(0xFF000000));
        item[key] = std::move(value);
        return item;
    };
    // Wrong types, short arrays and numbers out of range. 4294967296 is 2^32, one more than a
    // 32-bit colour can hold. The verbs have to match the five points: {0, 1, 1, 1, 5} uses four
    // of them. {0, 3, 1, 1, 5} does use five, 1 + 2 + 1 + 1, but in Skia's numbering 3 is a conic,
    // which needs a weight as well. Verbs 1.5 and 9 don't exist.
    const std::vector<json> broken = {
        json("item"),
        json(7),
        withStyle("red"),
        withStyle({{"fill", "f"}}),
        withStyle({{"fill", json::array()}}),
        withStyle({{"fill", {7, 0xFF000000u}}}),
        withStyle({{"fill", {"f", "red"}}}),
        withStyle({{"fill", {"f"}}}),
        withStyle({{"fill", {"f", -1}}}),
        withStyle({{"fill", {"f", 4294967296.0}}}),
        withStyle({{"fill", {"f", 1.5}}}),
        withStyle({{"fill", {"g", {{0xFF000000u, {0, 0}}}}}}),
        withStyle({{"fill", {"g", {{0xFF000000u, {0}}, {0xFF000000u, {1, 1}}}}}}),
        withStyle({{"stroke", {0xFF000000u}}}),
        withStyle({{"stroke", {0xFF000000u, "wide"}}}),
        withStyle({{"stroke", {0xFF000000u, -2}}}),
        withStyle({{"shadow", {4, 0.3, {0, 0, 1}, 0xFF000000u}}}),
        withStyle({{"shadow", {4, "0.3", {0, 0, 1, 1}, 0xFF000000u}}}),
        withStyle({{"shadow", {1e12, 0.3, {0, 0, 1, 1}, 0xFF000000u}}}),
        withStyle({{"shadow", {4, 0.3, {0, 0, 1e300, 1}, 0xFF000000u}}}),
        withStyle({{"shadow", {4, 0.3, {0, 0, 1, 1}}}}),
        withMember("dark", 5),
        withMember("sk_pts", {{0, 0}, {1}, {1, 1}, {0, 1}, {0, 0}}),
        withMember("sk_pts", {{0, 0}, {"1", 0}, {1, 1}, {0, 1}, {0, 0}}),
        withMember("sk_pts", {{0, 0}, {1e300, 0}, {1, 1}, {0, 1}, {0, 0}}),
        withMember("sk_pts", "points"),
        withMember("sk_verbs", {0, 1, 1, 1, 5}),
        withMember("sk_verbs", {0, 3, 1, 1, 5}),
        withMember("sk_verbs", {0, 1, 1, 1, 1.5, 5}),
        withMember("sk_verbs", {0, 1, 1, 1, 1, 9}),
        withMember("bounds", {0, 0, 10}),
        withMember("bounds", "all"),
    };
    const json good = rectangleItem(0, 0, 10, 10, solid(0xFF000000));
    for (const json& item : broken)
    {
        SCOPED_TRACE(item.dump());
        // The dark theme reads the default style of items that have no dark one.
        QRBVectorDrawing drawing;
        // The good item comes first, so a parser that merely stopped at or skipped the broken one
        // would return a shape and fail the next check.
        EXPECT_NO_THROW(drawing = makeVectorDrawing(json::array({good, item}), "dark"));
        EXPECT_TRUE(drawing.shapes.empty());
    }
    // A damaged dark style leaves the light theme's drawing whole.
    EXPECT_EQ(makeVectorDrawing(json::array({good, withMember("dark", 5)}), "default").shapes.size(), 2u);
}

TEST(VectorDrawing, OptionalMembersMayBeMissing)
{
    // No style, no bounds, no path: a shape that draws nothing.
    const QRBVectorDrawing drawing = makeVectorDrawing(json::array({json::object()}), "dark");
    // An item gives a shape even when it has nothing to paint, so the shape count still matches
    // the item count.
    ASSERT_EQ(drawing.shapes.size(), 1u);
    EXPECT_TRUE(drawing.shapes[0].path.isEmpty());
    EXPECT_EQ(drawing.shapes[0].fillColour, 0u);
    EXPECT_FALSE(drawing.shapes[0].hasStroke);
    EXPECT_FALSE(drawing.shapes[0].hasShadow);
    // An unknown fill kind leaves no fill.
    const QRBVectorDrawing unknown =
        makeVectorDrawing(json::array({rectangleItem(0, 0, 5, 5, {{"fill", {"r", 7}}})}), "default");
    // An unknown kind is tolerated when it is a string such as "r"; a number in its place, as in
    // {7, 0xFF000000} above, rejects the drawing.
    ASSERT_EQ(unknown.shapes.size(), 1u);
    EXPECT_EQ(unknown.shapes[0].fillColour, 0u);
    EXPECT_FALSE(unknown.shapes[0].shader);
}

TEST(VectorDrawing, BoundsUniteTheShapesWithAnArea)
{
    // The path stays empty, so getBounds can work from the stored bounds alone.
    auto shapeAt = [](QRBDrawingRect r) {
        QRBVectorDrawing::Shape s;
        s.bounds = r;
        return s;
    };
    struct Case
    {
        std::vector<QRBDrawingRect> rects;
        QRBDrawingRect expected;
    };
    // Rectangles are x, y, width, height, and one whose width or height isn't positive is left
    // out. In the fifth case {0, 0, -5, 100} is skipped; the others span x 10 to 60 and y 20 to
    // 60, which gives {10, 20, 50, 40}. In the last, the zero rectangle is skipped and -10 to 25
    // gives 35 each way. With nothing left the result is all zeros.
    const std::vector<Case> cases = {
        {{}, {0, 0, 0, 0}},
        {{{5, 5, 0, 10}, {1, 1, 10, 0}}, {0, 0, 0, 0}},
        {{{10, 20, 30, 40}}, {10, 20, 30, 40}},
        {{{10, 20, 30, 40}, {0, 0, 5, 5}}, {0, 0, 40, 60}},
        {{{10, 20, 30, 40}, {0, 0, -5, 100}, {50, 50, 10, 10}}, {10, 20, 50, 40}},
        {{{0, 0, 0, 0}, {-10, -10, 5, 5}, {20, 20, 5, 5}}, {-10, -10, 35, 35}},
    };
    for (const Case& c : cases)
    {
        QRBVectorDrawing drawing;
        for (const QRBDrawingRect& r : c.rects)
            drawing.shapes.push_back(shapeAt(r));
        EXPECT_EQ(drawing.getBounds(), c.expected);
        // Copies carry every shape and the opacity.
        drawing.opacity = 0.25f;
        const QRBVectorDrawing copy(drawing);
        EXPECT_EQ(copy.getBounds(), c.expected);
        EXPECT_EQ(copy.opacity, 0.25f);
    }
}
} // namespace

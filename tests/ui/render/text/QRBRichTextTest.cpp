/*
 * Builds QRBRichText from JUCE attributed strings and checks the runs, their bounds, the transform
 * that fits them into an area, and the pixels drawn. setText() turns each attribute into a shaped
 * run, places the runs one after another on a baseline at y = 0 and sets ready; getBounds(),
 * getFitTransform() and draw() work from that result. Opacity, shadow and justification are set on
 * the object afterwards and need no new setText(). The drawing tests compare single pixels of one
 * large glyph. A last test covers the conversion of JUCE paths to Skia paths.
 */
#include "ui/render/text/QRBRichText.h"

#include "ui/render/text/QRBPathConversion.h"

#include "tests/ui/render/RasterTestSupport.h"
#include "ui/render/fonts/QRBFonts.h"

#include <gtest/gtest.h>

#include <juce_graphics/juce_graphics.h>

namespace
{
using lrk::test::Raster;

constexpr uint32_t white = 0xFFFFFFFF;

juce::Font fontOf(const char* family, float height, bool italic = false)
{
    return juce::Font(family, height, italic ? juce::Font::italic : juce::Font::plain);
}

// A value text as the controls build it: the number in the numbers font, the unit in text.
juce::AttributedString valueText()
{
    juce::AttributedString text;
    text.append("12.5", fontOf("Lrk Numbers Compressed Regular", 24), juce::Colour(0xFF204060));
    text.append(" ms", fontOf("<Sans-Serif>", 17, true), juce::Colour(0xFF808080));
    return text;
}

TEST(RichText, OneRunPerAttributeLaidEndToEnd)
{
    QRBRichText rich;
    rich.setText(valueText(), 0);
    ASSERT_EQ(rich.getRuns().size(), 2u);
    const QRBTextRun& number = rich.getRuns()[0];
    const QRBTextRun& unit = rich.getRuns()[1];
    EXPECT_EQ(number.getText(), "12.5");
    EXPECT_EQ(unit.getText(), " ms");
    EXPECT_EQ(number.style.fontId, QRBFontId::numbers);
    EXPECT_EQ(unit.style.fontId, QRBFontId::textItalic);
    EXPECT_FLOAT_EQ(number.style.size, 21.0f); // the font's height less 3
    EXPECT_FLOAT_EQ(unit.style.size, 14.0f);
    EXPECT_EQ(number.style.fillColour, 0xFF204060u);
    EXPECT_EQ(unit.style.fillColour, 0xFF808080u);
    EXPECT_EQ(number.style.alignment, 1);
    EXPECT_FLOAT_EQ(number.bounds.left(), 0);
    // The unit begins where the number's box ends. Its leading space is part of the run's text, so
    // the gap between number and unit comes from shaping and not from an added margin.
    EXPECT_FLOAT_EQ(unit.bounds.left(), number.bounds.right());
    EXPECT_EQ(rich.ready.load(), 1);

    // The bounds unite both cap boxes (the taller cap height of the larger font on top).
    const juce::Rectangle<float> b = rich.getBounds();
    EXPECT_FLOAT_EQ(b.getX(), 0);
    EXPECT_FLOAT_EQ(b.getRight(), unit.bounds.right());
    EXPECT_FLOAT_EQ(b.getY(), std::min(number.bounds.top(), unit.bounds.top()));
    // The runs stand on the baseline, so the bottom is 0 and the tops are negative; the smaller y
    // is the taller run.
    EXPECT_FLOAT_EQ(b.getBottom(), 0);
}

TEST(RichText, RebuildingKeepsTheShapingOfUnchangedRuns)
{
    QRBRichText rich;
    rich.setText(valueText(), 0);
    // Kept only to compare addresses. The run owns the blob.
    const SkTextBlob* unitBlob = rich.getRuns()[1].getBlob().get();
    juce::AttributedString changed;
    changed.append("13.0", fontOf("Lrk Numbers Compressed Regular", 24), juce::Colours::black);
    changed.append(" ms", fontOf("<Sans-Serif>", 17, true), juce::Colours::black);
    rich.setText(changed, 0);
    ASSERT_EQ(rich.getRuns().size(), 2u);
    EXPECT_EQ(rich.getRuns()[0].getText(), "13.0");
    // The unit has a new colour but the same text and font, so its blob must survive. Only its
    // position is worked out again, from the right edge of the new number.
    EXPECT_EQ(rich.getRuns()[1].getBlob().get(), unitBlob);
    EXPECT_FLOAT_EQ(rich.getRuns()[1].bounds.left(), rich.getRuns()[0].bounds.right());
}

TEST(RichText, NoRunsGiveEmptyBounds)
{
    QRBRichText rich;
    rich.setText(juce::AttributedString(), 0);
    EXPECT_TRUE(rich.getRuns().empty());
    EXPECT_EQ(rich.getBounds(), juce::Rectangle<float>());
}

// The area spans x from 100 to 300 and has its centre at (200, 55). Justification 3 puts the left
// edge of the bounds at 100, 4 puts the right edge at 300, and 0, 1 and 2 all centre at 200.
// Vertically the bounds are centred at 55 in every case.
TEST(RichText, FitTransformScalesAndJustifies)
{
    QRBRichText rich;
    rich.setText(valueText(), 0);
    const juce::Rectangle<float> b = rich.getBounds();
    const juce::Rectangle<float> area(100, 40, 200, 30);
    for (const int32_t justification : {0, 1, 2, 3, 4})
    {
        rich.justification = justification;
        // Mapping two opposite corners of the bounds is enough to check both the scale and the
        // position.
        const SkMatrix m = rich.getFitTransform(area, 2.0f);
        const SkPoint topLeft = m.mapXY(b.getX(), b.getY());
        const SkPoint bottomRight = m.mapXY(b.getRight(), b.getBottom());
        EXPECT_FLOAT_EQ(bottomRight.x() - topLeft.x(), 2 * b.getWidth()) << justification;
        EXPECT_FLOAT_EQ(0.5f * (topLeft.y() + bottomRight.y()), area.getCentreY()) << justification;
        // Despite its name this is the distance between the edge or centre that the justification
        // fixes and its target in the area, so it must be 0.
        const float expectedX = justification == 3   ? topLeft.x() - area.getX()
                                : justification == 4 ? bottomRight.x() - area.getRight()
                                                     : 0.5f * (topLeft.x() + bottomRight.x()) - area.getCentreX();
        EXPECT_NEAR(expectedX, 0.0f, 1e-4f) << justification;
    }
}

// A minus sign in the symbol font, drawn large: its middle is solid ink.
QRBRichText minusSign()
{
    juce::AttributedString text;
    // With 3 taken off the height, 123 gives a run of size 120.
    text.append("-", fontOf("Lrk Symbols", 123), juce::Colours::black);
    QRBRichText rich;
    rich.setText(text, 0);
    return rich;
}

TEST(RichText, OpacityDrawsThroughOneLayerOfItsAlpha)
{
    const juce::Rectangle<float> area(0, 0, 200, 200);
    Raster solidInk(200, 200);
    minusSign().draw(solidInk.canvas(), area, 1.0f);
    // The sample point comes from the ink that was drawn, so the test does not depend on where the
    // glyph lies in the area.
    const auto bar = solidInk.ink();
    const int x = static_cast<int>(bar.centreX()), y = static_cast<int>(bar.centreY());
    // The point has to be fully covered. On an antialiased edge the alphas expected below would be
    // mixed with partial coverage.
    ASSERT_EQ(solidInk.alpha(x, y), 255);
    // The alphas are the opacity times 255, rounded: 0.5 gives 127.5 and so 128, 0.25 gives 63.75
    // and so 64.
    for (const auto& [opacity, alpha] : std::vector<std::pair<float, uint8_t>>{{0.5f, 128}, {0.25f, 64}, {0.0f, 0}})
    {
        QRBRichText rich = minusSign();
        rich.opacity = opacity;
        Raster raster(200, 200);
        rich.draw(raster.canvas(), area, 1.0f);
        EXPECT_EQ(raster.alpha(x, y), alpha) << opacity;
    }
}

TEST(RichText, TheShadowDarkensAroundTheInk)
{
    const juce::Rectangle<float> area(0, 0, 200, 200);
    QRBRichText plain = minusSign();
    QRBRichText shadowed = minusSign();
    shadowed.shadowOn = 1;
    shadowed.shadowStyle = {0xFF000000, 0, 6, 1.0f};
    Raster a(200, 200), b(200, 200);
    plain.draw(a.canvas(), area, 1.0f);
    shadowed.draw(b.canvas(), area, 1.0f);
    const auto ink = a.ink();
    const int x = static_cast<int>(ink.centreX()), y = static_cast<int>(ink.centreY());
    // Below the bar, where only the offset shadow reaches.
    EXPECT_EQ(a.alpha(x, ink.bottom + 3), 0);
    // Three pixels below the bar the plain drawing leaves nothing, so whatever alpha is found here
    // comes from the shadow. Inside the bar both drawings must agree, as the shadow may not change
    // the ink.
    EXPECT_GT(b.alpha(x, ink.bottom + 3), 128);
    EXPECT_EQ(b.pixel(x, y), a.pixel(x, y));
}

TEST(RichText, NothingIsDrawnUntilReady)
{
    QRBRichText rich = minusSign();
    // The runs are still there; clearing the flag alone must stop draw().
    rich.ready = 0;
    Raster raster(200, 200, white);
    rich.draw(raster.canvas(), {0, 0, 200, 200}, 1.0f);
    EXPECT_TRUE(raster.ink(white).empty());
    // A copy carries the runs and the flag.
    QRBRichText copy = minusSign();
    QRBRichText other(copy);
    EXPECT_EQ(other.ready.load(), 1);
    EXPECT_EQ(other.getRuns().size(), 1u);
}

TEST(PathConversion, EverySubPathAndElementCarriesOver)
{
    juce::Path path;
    path.startNewSubPath(0, 0);
    path.lineTo(10, 0);
    path.quadraticTo(20, 5, 10, 10);
    path.closeSubPath();
    path.startNewSubPath(30, 30);
    path.cubicTo(40, 30, 50, 40, 50, 50);
    const SkPath converted = convertPathToSkPath(path);
    // Only the first sub-path is closed. A close added to the second one would make the count 7.
    EXPECT_EQ(converted.countVerbs(), 6); // move, line, quad, close, move, cubic
    // Skia's getBounds() covers control points as well as end points. Here they all lie within 0
    // to 50, so the corners come from the first move and the end of the cubic.
    EXPECT_EQ(converted.getBounds(), SkRect::MakeLTRB(0, 0, 50, 50));
    EXPECT_TRUE(convertPathToSkPath(juce::Path()).isEmpty());
}
} // namespace

/*
 * Checks QRBTextRun from shaping to pixels. shape() turns text, style and origin into a glyph blob
 * and a box that is as wide as the advance and as high as the capitals, standing on the baseline;
 * alignment, drawing and path conversion then all work from that box. The shaping tests take their
 * expected values from HarfBuzz and FreeType run on the same font data, and the drawing tests read
 * pixels back from a Raster. The two reference faces are built once and shared by the tests.
 */
#include "ui/render/text/QRBTextRun.h"

#include "platform/skia/core/SkCanvas.h"
#include "resources/LrkUiResources.h"
#include "tests/resources/FontTestSupport.h"
#include "tests/ui/render/RasterTestSupport.h"
#include "ui/render/fonts/QRBFonts.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using lrk::test::FontFace;
using lrk::test::Raster;

constexpr uint32_t white = 0xFFFFFFFF;

QRBTextStyle styleOf(int32_t fontId, float size, uint32_t fill = 0xFF000000)
{
    QRBTextStyle style;
    style.fontId = fontId;
    style.size = size;
    style.fillColour = fill;
    return style;
}

QRBTextRun shaped(const std::string& text, const QRBTextStyle& style, SkPoint origin = {0, 0})
{
    QRBTextRun run;
    run.shape(text, style, origin);
    return run;
}

// Joins the glyphs of all runs in the blob in order. A run without a blob, as empty text gives,
// yields an empty list.
std::vector<SkGlyphID> glyphsOf(const QRBTextRun& run)
{
    std::vector<SkGlyphID> glyphs;
    if (run.getBlob())
        for (const auto& r : run.getBlob()->runs())
            glyphs.insert(glyphs.end(), r.glyphs.begin(), r.glyphs.end());
    return glyphs;
}

const FontFace& symbolFace()
{
    static const FontFace face(lrk::resources::symbolFont().data, lrk::resources::symbolFont().size);
    return face;
}

// Not const, because setVariation() changes the face. The object is shared, so a test must set the
// variation it needs before shaping with it. The path is dereferenced unchecked: the text font
// file has to be present.
FontFace& textFace()
{
    static FontFace face(lrk::resources::variableTextFontPath()->string());
    return face;
}

// The cap height is in font units, not pixels, and is 0 when the face has no OS/2 table.
double capHeightOf(const FontFace& face)
{
    const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face.ft(), FT_SFNT_OS2));
    return os2 != nullptr ? os2->sCapHeight : 0.0;
}

// The run against HarfBuzz shaping the same bytes with the feature set of its id, and its box
// against FreeType's metrics: same glyphs, advance and cap height in pixels.
void expectShapedLike(const QRBTextRun& run, const FontFace& face, const std::string& text,
                      const std::vector<std::string>& features)
{
    const auto reference = face.shape(text, features);
    std::vector<SkGlyphID> expectedGlyphs;
    for (const auto& g : reference)
        expectedGlyphs.push_back(static_cast<SkGlyphID>(g.glyph));
    EXPECT_EQ(glyphsOf(run), expectedGlyphs);
    // Converts font units to pixels. In a font of 1000 units per em at size 20 the scale is 0.02,
    // so a cap height of 700 units would be 14 pixels.
    const double scale = run.style.size / face.ft()->units_per_EM;
    EXPECT_NEAR(run.bounds.width(), FontFace::totalAdvance(reference) * scale, 0.02);
    EXPECT_NEAR(run.bounds.height(), capHeightOf(face) * scale, 0.02);
}

TEST(TextRunShaping, NarrowNumbersShapeWithTheirAlternateFigures)
{
    const std::string digits = "0123456789";
    const QRBTextRun numbers = shaped(digits, styleOf(QRBFontId::numbers, 24));
    const QRBTextRun narrow = shaped(digits, styleOf(QRBFontId::numbersNarrow, 24));
    const QRBTextRun symbols = shaped(digits, styleOf(QRBFontId::symbols, 24));
    // Both ids are checked against the same symbol face below, so the narrower figures come from
    // the ss01 feature and not from another font file.
    EXPECT_LT(narrow.bounds.width(), numbers.bounds.width() * 0.95f);
    EXPECT_FLOAT_EQ(symbols.bounds.width(), numbers.bounds.width());
    expectShapedLike(numbers, symbolFace(), digits, {"tnum", "kern"});
    expectShapedLike(narrow, symbolFace(), digits, {"ss01"});
}

TEST(TextRunShaping, TextFontRunsMatchHarfBuzzAndFreeType)
{
    // Id 0 is the text font at 600, 90, 0; tabular figures and kerning.
    FontFace& face = textFace();
    face.setVariation(600, 90, 0);
    // The pairs in "AVTo" and "Wave" give kerning something to act on, and "10.5" does the same
    // for the tabular figures.
    const std::string text = "AVTo 10.5 Wave";
    const QRBTextRun run = shaped(text, styleOf(QRBFontId::textRegular, 20), {3, 40});
    expectShapedLike(run, face, text, {"tnum", "kern"});
    // The origin is the left end of the baseline, so it returns as the left and bottom of the box.
    EXPECT_FLOAT_EQ(run.bounds.left(), 3);
    EXPECT_FLOAT_EQ(run.bounds.bottom(), 40);
}

TEST(TextRunShaping, LigaturesFormInTheSymbolFont)
{
    // Each word must come out as one glyph, which also means that nothing is left over from its
    // separate letters.
    for (const char* word : {"Inf", "LUFS", "Mono", "Off", "dBFS", "dBTP"})
        EXPECT_EQ(glyphsOf(shaped(word, styleOf(QRBFontId::numbers, 20))).size(), 1u) << word;
}

TEST(TextRunShaping, EmptyTextHasNoBlobAndAPointBox)
{
    const QRBTextRun run = shaped("", styleOf(0, 20), {7, 9});
    EXPECT_FALSE(run.getBlob());
    // The box has no size but still lies at the origin, so code that places something after an
    // empty run gets a usable position.
    EXPECT_EQ(run.bounds, SkRect::MakeLTRB(7, 9, 7, 9));
}

TEST(TextRunShaping, TheSameTextAndFontKeepTheirShapingAndOnlyMove)
{
    QRBTextRun run;
    run.shape("12.5", styleOf(QRBFontId::numbers, 20), {0, 0});
    // The blob's address shows whether the text was shaped again. A new colour and origin must
    // keep it; a new text must replace it.
    const SkTextBlob* first = run.getBlob().get();
    const float width = run.bounds.width();
    QRBTextStyle recoloured = styleOf(QRBFontId::numbers, 20, 0xFFFF0000);
    run.shape("12.5", recoloured, {10, 5});
    EXPECT_EQ(run.getBlob().get(), first);
    EXPECT_EQ(run.style.fillColour, 0xFFFF0000u);
    EXPECT_FLOAT_EQ(run.bounds.left(), 10);
    EXPECT_FLOAT_EQ(run.bounds.bottom(), 5);
    EXPECT_FLOAT_EQ(run.bounds.width(), width);
    run.shape("12.6", recoloured, {10, 5});
    EXPECT_NE(run.getBlob().get(), first);
    run.shape("12.6", styleOf(QRBFontId::numbers, 30), {10, 5});
    // The width was measured on "12.5", but tabular figures make "12.6" equally wide, so going
    // from size 20 to 30 gives exactly 1.5 times that width.
    EXPECT_FLOAT_EQ(run.bounds.width(), width * 1.5f);
}

TEST(TextRunShaping, AnEmptyTypefaceFallsBackToASystemFace)
{
    // What the text ids give without the text font file.
    const std::string text = "Delay";
    SkFont font(nullptr, 20);
    // The handler collects what shapeTextRun() produces, so the blob, pen and cap height are read
    // only after that call. It gets a raw pointer into the text, which lives until the end of the
    // test.
    QRBSkTextBlobBuilderRunHandler handler(text.c_str());
    shapeTextRun(text, font, QRBFontId::textRegular, handler);
    const sk_sp<SkTextBlob> blob = handler.makeBlob();
    ASSERT_TRUE(blob);
    // One glyph for each letter of "Delay", all in the first run.
    EXPECT_EQ(blob->runs().front().glyphs.size(), 5u);
    EXPECT_GT(handler.pen().x(), 20.0f);
    EXPECT_GT(handler.maxCapHeight(), 5.0f);
}

TEST(TextRunAlignment, OffsetsByAlignmentAndVerticalMode)
{
    QRBTextRun run;
    // The box is set by hand, without shaping, so the offsets are plain arithmetic and independent
    // of any font.
    run.bounds = SkRect::MakeLTRB(2, -10, 22, 0); // 20 x 10
    const SkRect area = SkRect::MakeLTRB(100, 50, 200, 90);
    struct Case
    {
        int32_t alignment, mode;
        float x, y;
    };
    // An offset is the move that takes the box into the area, not its final position. In x, left
    // is 100 - 2 = 98, centre 150 - 12 = 138 and right 200 - 22 = 178. In y, mode 0 is 50 + 10 =
    // 60, mode 1 is 70 + 5 = 75 and mode 2 is 90 - 0 = 90. Values outside 0 to 2, such as 7, -3
    // and mode 5, count as centred.
    const std::vector<Case> cases = {
        {0, 0, 98, 60},  {0, 2, 98, 90},   {1, 1, 138, 75}, {2, 1, 178, 75},
        {7, 1, 138, 75}, {-3, 5, 138, 75}, {2, 0, 178, 60}, {1, 2, 138, 90},
    };
    for (const Case& c : cases)
    {
        run.style.alignment = c.alignment;
        const SkPoint offset = run.alignedOffset(area, c.mode);
        EXPECT_FLOAT_EQ(offset.x(), c.x) << c.alignment << " " << c.mode;
        EXPECT_FLOAT_EQ(offset.y(), c.y) << c.alignment << " " << c.mode;
    }
}

TEST(TextRunDrawing, TheOutlineGoesUnderTheFill)
{
    // A minus sign is a bar: its middle shows the fill, the band just outside it the outline.
    const uint32_t red = 0xFFFF0000, blue = 0xFF0000FF;
    for (const float strokeWidth : {0.0f, 6.0f})
    {
        SCOPED_TRACE(strokeWidth);
        QRBTextStyle style = styleOf(QRBFontId::symbols, 120, red);
        style.strokeColour = blue;
        style.strokeWidth = strokeWidth;
        const QRBTextRun run = shaped("-", style);
        Raster raster(200, 200, white);
        const SkRect drawn = run.draw(raster.canvas(), {0, 0}, SkRect::MakeWH(200, 200));
        // draw() returns the cap box where it was placed. Its left and bottom are the baseline
        // origin of the drawn text, so the path made there lies exactly over the painted bar.
        const SkRect bar = run.toPath({drawn.left(), drawn.bottom()}).getBounds();
        const int cx = static_cast<int>(bar.centerX()), cy = static_cast<int>(bar.centerY());
        EXPECT_EQ(raster.pixel(cx, cy), red);
        // A stroke 6 wide, centred on the outline, reaches 3 pixels beyond it. The row two above
        // the bar's top is therefore covered by the outline, and stays white when the width is 0.
        const int outside = static_cast<int>(std::floor(bar.top())) - 2;
        EXPECT_EQ(raster.pixel(cx, outside), strokeWidth > 0 ? blue : white);
    }
}

TEST(TextRunDrawing, DrawsAtTheOriginOrAlignedInAnArea)
{
    const QRBTextRun run = shaped("88", styleOf(QRBFontId::numbers, 40), {0, 0});
    // An empty area means that the given origin is used. Only the returned box matters, so a 10 x
    // 10 raster will do even though the text falls outside it; the temporary lives until the call
    // has finished.
    const SkRect atOrigin = run.draw(Raster(10, 10).canvas(), {5, 50}, SkRect::MakeEmpty());
    EXPECT_EQ(atOrigin, run.bounds.makeOffset(5, 50));
    QRBTextRun right = run;
    right.style.alignment = 2;
    const SkRect area = SkRect::MakeLTRB(0, 0, 120, 60);
    const SkRect inArea = right.draw(Raster(10, 10).canvas(), {0, 0}, area);
    EXPECT_FLOAT_EQ(inArea.right(), 120);
    EXPECT_FLOAT_EQ(inArea.centerY(), 30);
}

TEST(TextRunDrawing, ThePathHoldsTheGlyphOutlinesAtTheOrigin)
{
    const QRBTextRun run = shaped("E8", styleOf(QRBFontId::numbers, 50));
    const SkPath atZero = run.toPath({0, 0});
    const SkPath moved = run.toPath({30, 70});
    ASSERT_FALSE(atZero.isEmpty());
    const SkRect a = atZero.getBounds(), b = moved.getBounds();
    EXPECT_NEAR(b.left() - a.left(), 30, 1e-3);
    EXPECT_NEAR(b.top() - a.top(), 70, 1e-3);
    // Capitals and figures sit on the baseline and reach the cap height.
    EXPECT_NEAR(a.bottom(), 0, 0.6);
    EXPECT_NEAR(a.top(), run.bounds.top(), 0.6);
    EXPECT_LE(a.right(), run.bounds.right() + 0.5f);
}

TEST(TextRunDrawing, DrawTextRunPlacesTheCapBoxByTheVerticalMode)
{
    const SkRect area = SkRect::MakeLTRB(10, 20, 110, 120);
    const QRBTextStyle style = styleOf(QRBFontId::numbers, 30);
    struct Case
    {
        int32_t mode;
        float top, bottom;
    };
    // A value of -1 means that this edge is not checked for the mode; real positions here are all
    // positive. Mode 0 puts the top at 20, mode 2 the bottom at 120, and mode 1 the middle at (20
    // + 120) / 2 = 70.
    for (const Case& c : std::vector<Case>{{0, 20, -1}, {2, -1, 120}, {1, -1, -1}})
    {
        Raster raster(130, 130, white);
        const SkRect drawn = drawTextRun(raster.canvas(), area, "E", style, c.mode);
        if (c.top >= 0)
        {
            EXPECT_FLOAT_EQ(drawn.top(), c.top);
        }
        if (c.bottom >= 0)
        {
            EXPECT_FLOAT_EQ(drawn.bottom(), c.bottom);
        }
        if (c.mode == 1)
        {
            EXPECT_FLOAT_EQ(drawn.centerY(), 70);
        }
        // The style sets no alignment, and the text is centred across the area in every mode: (10
        // + 110) / 2 = 60.
        EXPECT_FLOAT_EQ(drawn.centerX(), 60);
        // The ink of a capital E fills its cap box.
        const auto ink = raster.ink(white);
        EXPECT_NEAR(ink.top, drawn.top(), 1.0);
        EXPECT_NEAR(ink.bottom, drawn.bottom(), 1.0);
    }
}

TEST(TextRunDrawing, SimpleTextCentresTheCapHeight)
{
    Raster raster(100, 100, white);
    const SkRect box = drawSimpleText(raster.canvas(), SkRect::MakeLTRB(0, 0, 100, 100), "E", 40, 0xFF000000);
    // The returned box is relative to the text's own origin and does not tell where the text was
    // drawn. Its top is minus the cap height, from which the expected ink around y = 50 is worked
    // out.
    EXPECT_FLOAT_EQ(box.left(), 0);
    EXPECT_FLOAT_EQ(box.bottom(), 0);
    EXPECT_GT(box.width(), 5);
    const float capHeight = -box.top();
    const auto ink = raster.ink(white);
    EXPECT_NEAR(ink.top, 50 - capHeight / 2, 1.0);
    EXPECT_NEAR(ink.bottom, 50 + capHeight / 2, 1.0);
    EXPECT_NEAR(ink.centreX(), 50, 2.0);
}

TEST(TextRunDrawing, TextAsPathIsCentredAndScaled)
{
    Raster plain(200, 200, white), doubled(200, 200, white);
    const SkRect area = SkRect::MakeLTRB(0, 0, 200, 200);
    const SkRect bounds = drawTextAsPath(plain.canvas(), area, "E", 40, 0xFF000000, 1.0f);
    drawTextAsPath(doubled.canvas(), area, "E", 40, 0xFF000000, 2.0f);
    EXPECT_EQ(bounds.left(), 0);
    EXPECT_EQ(bounds.bottom(), 0);
    const auto a = plain.ink(white), b = doubled.ink(white);
    EXPECT_NEAR(a.centreY(), 100, 1.0);
    EXPECT_NEAR(b.centreY(), 100, 1.0);
    // Scaling by 2 must double the ink's height while its middle stays at 100, so the scale works
    // about the centre of the area. The tolerance is 2 because rounding the smaller ink to whole
    // pixels is doubled as well.
    EXPECT_NEAR(b.bottom - b.top, 2 * (a.bottom - a.top), 2.0);
}
} // namespace

/*
 * Lays short texts out with QRBParagraph and checks line counts, sizes and painted ink. The
 * sequence is begin(), addText() for each run, layout(width), then reading sizes or calling
 * paint(); laidOut() does the first three steps for tests that are not about the sequence itself.
 * Sizes are mostly compared between two layouts or held to loose bounds, so the tests lean little
 * on exact font metrics. Painted results are read back from a white Raster as the box of its ink.
 * The closing tests look at the font collections that supply the typefaces.
 */
#include "ui/render/text/QRBParagraph.h"

#include "tests/ui/render/RasterTestSupport.h"
#include "ui/render/fonts/QRBFonts.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace
{
using lrk::test::Raster;

constexpr uint32_t white = 0xFFFFFFFF;
const std::string sentence = "The delay lines repeat what they hear, darker and softer each time around.";

QRBParagraphStyle styleOf(int32_t fontId, float size = 16, int32_t alignment = 0)
{
    QRBParagraphStyle style;
    style.fontId = fontId;
    style.size = size;
    style.fillColour = 0xFF000000;
    style.alignment = alignment;
    return style;
}

// Returns a paragraph whose layout is done, so its sizes can be read and paint() called at once.
// The width is both the wrapping limit and the box in which the lines are aligned.
QRBParagraph laidOut(const std::string& text, const QRBParagraphStyle& style, float width, bool ellipsis = false)
{
    QRBParagraph paragraph;
    paragraph.begin(ellipsis);
    paragraph.addText(text, style);
    paragraph.layout(width);
    return paragraph;
}

std::size_t lineCount(const QRBParagraph& paragraph)
{
    std::vector<skia::textlayout::LineMetrics> lines;
    // Skia's getLineMetrics() is not a const method while getParagraph() hands out a const
    // pointer, hence the cast. The pointer is used unchecked, so call this only after layout().
    const_cast<skia::textlayout::Paragraph*>(paragraph.getParagraph())->getLineMetrics(lines);
    return lines.size();
}

TEST(Paragraph, WrapsAtTheWidthAndReportsItsSizes)
{
    const QRBParagraph wide = laidOut(sentence, styleOf(0), 2000);
    const QRBParagraph narrow = laidOut(sentence, styleOf(0), 150);
    EXPECT_EQ(lineCount(wide), 1u);
    EXPECT_GT(lineCount(narrow), 3u);
    EXPECT_GT(wide.getLongestLine(), 300);
    EXPECT_LE(narrow.getLongestLine(), 150);
    EXPECT_GT(narrow.getLongestLine(), 100);
    // Every line has the same font and size, so the wrapped height is the one-line height times
    // the line count: five lines would be five times as high, within 1.
    EXPECT_NEAR(narrow.getHeight(), wide.getHeight() * static_cast<float>(lineCount(narrow)), 1.0);
}

TEST(Paragraph, WithEllipsisTheFirstLineThatDoesNotFitEndsTheText)
{
    const QRBParagraph cut = laidOut(sentence, styleOf(0), 150, true);
    const QRBParagraph single = laidOut("Delay", styleOf(0), 150, true);
    EXPECT_EQ(lineCount(cut), 1u);
    // The cut text must be exactly as high as a word that fits, so the dropped lines leave no
    // height behind.
    EXPECT_FLOAT_EQ(cut.getHeight(), single.getHeight());
    EXPECT_LE(cut.getLongestLine(), 150);
    EXPECT_GT(cut.getLongestLine(), 100);
}

TEST(Paragraph, AlignsLinesInsideTheLayoutWidthAndCentresTheBox)
{
    // The layout box (300 wide) is centred in the paint rectangle; the line sits in the box by the
    // alignment of the last style added.
    const SkRect rect = SkRect::MakeLTRB(50, 0, 450, 100);
    // The rectangle is 400 wide and the box 300, which leaves 50 on each side: the box runs from
    // 100 to 400 with its middle at 250. Those are the three positions expected below for
    // alignments 0, 1 and 2. The tolerance of 3 covers the space between a glyph's ink and its
    // advance box.
    std::vector<Raster::Box> inks;
    for (const int32_t alignment : {0, 1, 2})
    {
        QRBParagraph paragraph = laidOut("Tape", styleOf(0, 20, alignment), 300);
        EXPECT_EQ(paragraph.getAlignment(), alignment);
        Raster raster(500, 100, white);
        paragraph.paint(raster.canvas(), rect);
        inks.push_back(raster.ink(white));
    }
    // The left-aligned ink gives the reference width; the right-aligned ink must match it, which
    // shows that the line was moved and not squeezed or clipped.
    const float width = static_cast<float>(inks[0].right - inks[0].left);
    EXPECT_NEAR(inks[0].left, 100, 3);
    EXPECT_NEAR(inks[1].centreX(), 250, 3);
    EXPECT_NEAR(inks[2].right, 400, 3);
    EXPECT_NEAR(inks[2].right - inks[2].left, width, 1);
    for (const auto& ink : inks)
        EXPECT_NEAR(ink.centreY(), 50, 6);
}

TEST(Paragraph, LaysOutOncePerWidth)
{
    QRBParagraph paragraph;
    paragraph.begin(false);
    paragraph.addText(sentence, styleOf(0));
    paragraph.layout(200);
    // The address of the Skia paragraph tells whether layout() did any work: the same width must
    // keep the object, another width must give a new one.
    const auto* first = paragraph.getParagraph();
    paragraph.layout(200);
    EXPECT_EQ(paragraph.getParagraph(), first);
    const float height = paragraph.getHeight();
    paragraph.layout(400);
    EXPECT_NE(paragraph.getParagraph(), first);
    EXPECT_LT(paragraph.getHeight(), height);
    EXPECT_FLOAT_EQ(paragraph.getLaidOutWidth(), 400);
}

TEST(Paragraph, RunsAccumulateUntilTheNextBegin)
{
    QRBParagraph paragraph;
    paragraph.begin(false);
    paragraph.addText("Feed", styleOf(0));
    paragraph.addText("back", styleOf(QRBFontId::textBold));
    paragraph.layout(1000);
    const float both = paragraph.getLongestLine();
    paragraph.begin(false);
    paragraph.addText("Feed", styleOf(0));
    paragraph.layout(1000);
    // Were the runs kept across begin(), the second line would hold all three and be longer than
    // the first. The factor 1.6 also shows that the bold run added about its own width to the
    // line.
    EXPECT_GT(both, paragraph.getLongestLine() * 1.6f);
}

TEST(Paragraph, EdgeCases)
{
    QRBParagraph paragraph;
    Raster raster(100, 100, white);
    // Never begun: adding does nothing, painting does nothing, sizes are 0.
    paragraph.addText("Mix", styleOf(0));
    EXPECT_TRUE(paragraph.isEmpty());
    EXPECT_NO_THROW(paragraph.paint(raster.canvas(), SkRect::MakeWH(100, 100)));
    EXPECT_EQ(paragraph.getHeight(), 0);

    // An empty text is still text: layout and paint run on it.
    paragraph.begin(false);
    paragraph.addText("", styleOf(0));
    EXPECT_FALSE(paragraph.isEmpty());
    paragraph.layout(100);
    EXPECT_NE(paragraph.getParagraph(), nullptr);
    EXPECT_NO_THROW(paragraph.paint(raster.canvas(), SkRect::MakeWH(100, 100)));

    // Text added after the layout must be laid out before painting.
    paragraph.addText("Mix", styleOf(0));
    EXPECT_EQ(paragraph.getLongestLine(), 0);
    // Written out instead of EXPECT_THROW because the message is checked too. ADD_FAILURE is
    // reached only if paint() returns normally.
    try
    {
        paragraph.paint(raster.canvas(), SkRect::MakeWH(100, 100));
        ADD_FAILURE() << "painting without a layout did not throw";
    }
    catch (const std::runtime_error& error)
    {
        EXPECT_STREQ(error.what(), "LRKChecked: value not valid");
    }
}

TEST(Paragraph, FontIdsOutsideTheAliasesUseTheRegularText)
{
    const float regular = laidOut("Spring Amount", styleOf(0), 1000).getLongestLine();
    EXPECT_FLOAT_EQ(laidOut("Spring Amount", styleOf(12), 1000).getLongestLine(), regular);
    // Id 10 is the first index past a table of ten typefaces such as the one built in the fallback
    // test, so it checks the boundary; 12 lies further out.
    EXPECT_FLOAT_EQ(laidOut("Spring Amount", styleOf(10), 1000).getLongestLine(), regular);
    // A valid id has to measure differently, or the equalities above would also hold if every id
    // gave the regular face.
    EXPECT_NE(laidOut("Spring Amount", styleOf(QRBFontId::textBoldNarrow), 1000).getLongestLine(), regular);
}

TEST(Paragraph, TheTopLeftRectanglePutsTheBoxAtThatCorner)
{
    QRBParagraph paragraph = laidOut("Wobble", styleOf(0, 20), 80);
    // The rectangle takes its width from the layout, 80, and not from the shorter text. Painting
    // centres the box in the rectangle, so with equal widths the box starts exactly at x = 30.
    const SkRect rect = paragraph.rectForTopLeft(30, 40);
    EXPECT_EQ(rect, SkRect::MakeXYWH(30, 40, 80, paragraph.getHeight()));
    Raster raster(200, 200, white);
    paragraph.paint(raster.canvas(), rect);
    const auto ink = raster.ink(white);
    EXPECT_GE(ink.left, 30);
    EXPECT_LE(ink.left, 33);
    EXPECT_GE(ink.top, 40);
    EXPECT_LT(ink.bottom, 40 + paragraph.getHeight() + 1);
}

TEST(Paragraph, FamiliesWithoutATypefaceFallBackToTheSystemFont)
{
    // The collection as it is without the text font file: the text ids have no typeface.
    std::array<sk_sp<SkTypeface>, 10> typefaces;
    // Entries not assigned here stay null, among them entry 0, whose id the text below uses.
    typefaces[3] = typefaces[4] = typefaces[5] = makeEmbeddedSymbolTypeface();
    typefaces[6] = makeEmbeddedProductSymbolTypeface();
    QRBParagraph paragraph(makeParagraphFontCollection(typefaces));
    paragraph.begin(false);
    paragraph.addText("Output Gain", styleOf(0, 16));
    paragraph.layout(300);
    EXPECT_GT(paragraph.getLongestLine(), 40);
    Raster raster(300, 60, white);
    paragraph.paint(raster.canvas(), SkRect::MakeWH(300, 60));
    EXPECT_FALSE(raster.ink(white).empty());
}

TEST(Paragraph, TheSharedCollectionFindsEveryAlias)
{
    const auto collection = getParagraphFontCollection();
    // Both calls must return the same object, so paragraphs share one collection.
    EXPECT_EQ(collection, getParagraphFontCollection());
    for (int32_t id = 0; id < fontAliasCount; ++id)
    {
        const auto found = collection->findTypefaces({fontFamilyAlias(id)}, SkFontStyle());
        // Fatal on purpose: front() on an empty list would be undefined.
        ASSERT_FALSE(found.empty()) << id;
        EXPECT_EQ(found.front().get(), getTypefaceForFontId(id).get()) << id;
    }
}
} // namespace

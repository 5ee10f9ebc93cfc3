/*
 * Checks paragraph layout, editor queries and painting against widths and heights measured
 * directly with SkFont. Text goes from a ParagraphBuilder to a Paragraph, which needs a layout
 * call with a width before its lines, boxes or positions are read. The tests share one font
 * collection that maps a fixed family name to a known font file, so expected sizes come from the
 * same typeface as the layout.
 */
#include <gtest/gtest.h>

#include "SkiaTestSupport.h"
#include "platform/skia/core/SkFont.h"
#include "platform/skia/modules/skparagraph/ParagraphBuilder.h"
#include "platform/skia/modules/skparagraph/TypefaceFontProvider.h"

using namespace skia::textlayout;
using lrk::skia::test::Raster;

namespace
{
constexpr const char* kDejaVuSans = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

sk_sp<FontCollection> collection()
{
    // Built on the first call and shared by later ones, so the font file is registered once per
    // process.
    static sk_sp<FontCollection> fonts = [] {
        auto provider = sk_make_sp<TypefaceFontProvider>();
        provider->registerTypeface(SkTypeface::MakeFromFile(kDejaVuSans), SkString("TestSans"));
        // A family name registered without a typeface; the fallback test asks for it and expects
        // another face to be used.
        provider->registerTypeface(nullptr, SkString("Missing"));
        auto c = sk_make_sp<FontCollection>();
        c->setDefaultFontManager(SkFontMgr::RefDefault());
        c->setAssetFontManager(provider);
        return c;
    }();
    return fonts;
}

TextStyle style(SkScalar size = 20, SkColor colour = SK_ColorBLACK, const char* family = "TestSans")
{
    TextStyle s;
    s.setFontFamilies({SkString(family)});
    s.setFontSize(size);
    s.setColor(colour);
    return s;
}

// Builds text in a single style. The result has no lines until the caller runs layout, and ps and
// ts are copies, so a test may change its own style and call again.
std::unique_ptr<Paragraph> make(const char* text, ParagraphStyle ps = ParagraphStyle(), TextStyle ts = style())
{
    auto builder = ParagraphBuilder::make(ps, collection());
    builder->pushStyle(ts);
    builder->addText(text);
    builder->pop();
    return builder->Build();
}

SkScalar lineHeight(SkScalar size)
{
    SkFont font(SkTypeface::MakeFromFile(kDejaVuSans), size);
    SkFontMetrics m;
    font.getMetrics(&m);
    // fAscent is negative because y grows downwards, so subtracting it adds the height above the
    // baseline.
    return m.fDescent - m.fAscent + m.fLeading;
}

SkScalar advance(const char* text, SkScalar size = 20)
{
    SkFont font(SkTypeface::MakeFromFile(kDejaVuSans), size);
    // Measures the text as one unwrapped run, which gives a reference that does not pass through
    // the paragraph code.
    return font.measureText(text, std::strlen(text), SkTextEncoding::kUTF8);
}
} // namespace

TEST(SkParagraph, WrapsAtWordsWithinTheWidth)
{
    const char* text = "one two three four five six seven";
    auto p = make(text);
    p->layout(120);
    ASSERT_GT(p->lineNumber(), 2u);
    std::vector<LineMetrics> lines;
    p->getLineMetrics(lines);
    double total = 0;
    for (const auto& l : lines)
    {
        EXPECT_LE(l.fWidth, 120.0);
        total += l.fHeight;
    }
    EXPECT_NEAR(p->getHeight(), total, 1e-3);
    // One size is used throughout, so each line has the same height and nothing is added between
    // lines.
    EXPECT_NEAR(p->getHeight(), lines.size() * lineHeight(20), 0.01);
    EXPECT_LE(p->getLongestLine(), 120);
    EXPECT_NEAR(p->getMaxIntrinsicWidth(), advance(text), 1.0); // kerning aside
    // The smallest width without breaking a word is that of the widest word, here "seven".
    EXPECT_NEAR(p->getMinIntrinsicWidth(), advance("seven"), 1.0);
    // Lines break after the spaces: every line but the first starts with a letter.
    for (size_t n = 1; n < lines.size(); ++n)
        EXPECT_NE(text[lines[n].fStartIndex], ' ');

    // Wide enough: one line, the longest line is the whole text.
    p->layout(10000);
    // The same paragraph can be laid out again; the earlier breaks at 120 must not linger.
    EXPECT_EQ(p->lineNumber(), 1u);
    EXPECT_NEAR(p->getLongestLine(), p->getMaxIntrinsicWidth(), 1e-3);

    // Mandatory breaks.
    auto two = make("a\nb");
    two->layout(1000);
    EXPECT_EQ(two->lineNumber(), 2u);
    auto trailing = make("a\n");
    trailing->layout(1000);
    // A break at the very end opens an empty second line, where an editor would place its cursor.
    EXPECT_EQ(trailing->lineNumber(), 2u);
}

TEST(SkParagraph, EllipsisCutsTheFirstLineThatWraps)
{
    ParagraphStyle ps;
    // No line limit is set here: the ellipsis alone must hold the text to one line.
    ps.setEllipsis(u"\u2026");
    auto p = make("A long preset name that does not fit", ps);
    p->layout(150);
    EXPECT_EQ(p->lineNumber(), 1u);
    EXPECT_TRUE(p->didExceedMaxLines());
    EXPECT_LE(p->getLongestLine(), 150);
    // The cut must not be needlessly early. What is left free may be at most one wide letter plus
    // the ellipsis, otherwise another letter would have fitted.
    EXPECT_GT(p->getLongestLine(), 150 - advance("W") - advance("\u2026"));
    EXPECT_NEAR(p->getHeight(), lineHeight(20), 0.01);

    // Text that fits is left alone.
    auto fits = make("Short", ps);
    fits->layout(150);
    EXPECT_FALSE(fits->didExceedMaxLines());
    EXPECT_NEAR(fits->getLongestLine(), advance("Short"), 0.5);

    // With a line limit the last allowed line ends in the ellipsis.
    ps.setMaxLines(2);
    auto limited = make("one two three four five six seven eight", ps);
    limited->layout(100);
    EXPECT_EQ(limited->lineNumber(), 2u);
    EXPECT_TRUE(limited->didExceedMaxLines());
}

TEST(SkParagraph, AlignmentPlacesLinesInTheWidth)
{
    struct Case
    {
        TextAlign align;
        double fraction; // of the free room left of the line
    };
    const Case cases[] = {{TextAlign::kLeft, 0},
                          {TextAlign::kStart, 0},
                          {TextAlign::kCenter, 0.5},
                          {TextAlign::kRight, 1},
                          {TextAlign::kEnd, 1}};
    const SkScalar width = advance("Label");
    for (const auto& c : cases)
    {
        auto p = make("Label");
        p->layout(200);
        // Alignment changes after layout and without a second layout call, so the boxes read next
        // must already reflect it.
        p->updateTextAlign(c.align);
        const auto boxes = p->getRectsForRange(0, 5, RectHeightStyle::kTight, RectWidthStyle::kTight);
        ASSERT_EQ(boxes.size(), 1u);
        // With kCenter, half of the free room, (200 - width) * 0.5, lies to the left of the label.
        // Start and end match left and right because the text runs left to right.
        EXPECT_NEAR(boxes[0].rect.fLeft, (200 - width) * c.fraction, 0.5);
        EXPECT_NEAR(boxes[0].rect.width(), width, 0.5);
    }
    // The alignment of the style applies at layout.
    ParagraphStyle right;
    right.setTextAlign(TextAlign::kRight);
    auto p = make("Label", right);
    p->layout(200);
    EXPECT_NEAR(p->getRectsForRange(4, 5, RectHeightStyle::kMax, RectWidthStyle::kTight)[0].rect.fRight, 200, 0.5);
}

TEST(SkParagraph, EditorQueries)
{
    auto p = make("hello world");
    p->layout(10000);
    const SkScalar h = advance("h");
    // The glyph's middle decides: 0.4 of the way across "h" gives the position before it, 0.6 the
    // one after.
    EXPECT_EQ(p->getGlyphPositionAtCoordinate(h * 0.4f, 5).position, 0);
    EXPECT_EQ(p->getGlyphPositionAtCoordinate(h * 0.6f, 5).position, 1);
    EXPECT_EQ(p->getGlyphPositionAtCoordinate(-10, 5).position, 0);
    const auto end = p->getGlyphPositionAtCoordinate(5000, 5);
    EXPECT_EQ(end.position, 11);
    // At the end of the text the position belongs to the character before it, as none follows.
    EXPECT_EQ(end.affinity, Affinity::kUpstream);
    const auto word = p->getWordBoundary(7);
    // Offset 7 is inside "world", which spans 6 to 11 with the end excluded.
    EXPECT_EQ(word.start, 6u);
    EXPECT_EQ(word.end, 11u);
    const auto first = p->getWordBoundary(0);
    EXPECT_EQ(first.end, 5u);
    // The box of "w" starts where "hello " ends.
    const auto boxes = p->getRectsForRange(6, 7, RectHeightStyle::kTight, RectWidthStyle::kTight);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NEAR(boxes[0].rect.fLeft, advance("hello "), 0.5);
    EXPECT_TRUE(p->getRectsForRange(3, 3, RectHeightStyle::kTight, RectWidthStyle::kTight).empty());
    EXPECT_EQ(p->unresolvedGlyphs(), 0);
}

TEST(SkParagraph, BuilderStylesAndRepeatedBuilds)
{
    auto builder = ParagraphBuilder::make(ParagraphStyle(), collection());
    builder->pushStyle(style(20, SK_ColorRED));
    builder->addText("Red ");
    builder->pushStyle(style(30, SK_ColorBLUE));
    builder->addText("Blue");
    builder->pop();
    builder->pop();
    builder->pop(); // an extra pop is harmless
    auto a = builder->Build();
    // Building must leave the builder's text and styles in place, so that a second call gives an
    // equal paragraph.
    auto b = builder->Build();
    a->layout(500);
    b->layout(500);
    EXPECT_EQ(a->getHeight(), b->getHeight());
    EXPECT_NEAR(a->getHeight(), lineHeight(30), 0.01); // the larger size sets the line
    EXPECT_NEAR(a->getLongestLine(), advance("Red ") + advance("Blue", 30), 1.0);

    Raster r(300, 60);
    a->paint(r.canvas(), 10, 10);
    bool red = false, blue = false;
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 300; ++x)
        {
            const uint8_t* px = r.at(x, y);
            // Bytes are BGRA. The high limits accept only nearly solid glyph pixels, as the faint
            // edge pixels of either colour would prove little.
            red = red || (px[2] > 200 && px[0] < 50 && px[3] > 200);
            blue = blue || (px[0] > 200 && px[2] < 50 && px[3] > 200);
            if (px[3] > 0)
            {
                // Painting starts at (10, 10), so no ink may appear left of or above that point,
                // or more than a pixel below the paragraph.
                EXPECT_GE(x, 10);
                EXPECT_GE(y, 10);
                EXPECT_LT(y, 10 + a->getHeight() + 1);
            }
        }
    EXPECT_TRUE(red);
    EXPECT_TRUE(blue);

    // An empty text still has a line; unknown or unregistered families fall back to a system face.
    auto empty = make("");
    empty->layout(100);
    EXPECT_NEAR(empty->getHeight(), lineHeight(20), 0.01);
    auto fallback = make("Text", ParagraphStyle(), style(20, SK_ColorBLACK, "Missing"));
    fallback->layout(100);
    EXPECT_GT(fallback->getLongestLine(), 10);
    EXPECT_EQ(fallback->unresolvedGlyphs(), 0);
}

TEST(SkParagraph, OddInputIsHandled)
{
    // Malformed UTF-8, a zero width, a negative width and queries out of range.
    auto p = make("ok \xC3 \xFF end");
    for (SkScalar width : {0.0f, -5.0f, 1e9f})
    {
        p->layout(width);
        EXPECT_GE(p->lineNumber(), 1u);
        EXPECT_GT(p->getHeight(), 0);
    }
    EXPECT_TRUE(p->getRectsForRange(50, 60, RectHeightStyle::kTight, RectWidthStyle::kTight).empty());
    EXPECT_GE(p->getGlyphPositionAtCoordinate(1e6f, 1e6f).position, 0);
    const auto word = p->getWordBoundary(1000);
    // An offset far past the text may give any range, as long as it is not reversed.
    EXPECT_LE(word.start, word.end);
    Raster r(50, 50);
    p->paint(r.canvas(), 0, 0);
}

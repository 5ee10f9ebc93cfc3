/*
 * These tests run real fonts from disk through the text layer, from loading a typeface and
 * measuring it to shaping strings and drawing the result. Most shaping tests go through shape(),
 * which builds the run iterators, hands them to a shaper and lets Collect append each finished run
 * to one Shaped record. The tests then compare that record with what SkFont says about the same
 * glyphs, or with a second shaping under other features. The drawing tests render into a Raster
 * and read its alpha bytes. Without the two font files at the paths below, the tests that need
 * them fail.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <thread>

#include "SkiaTestSupport.h"
#include "platform/skia/core/SkFontMgr.h"
#include "platform/skia/modules/skshaper/SkShaper.h"

using lrk::skia::test::antiAliased;
using lrk::skia::test::Raster;

namespace
{
// Fonts of the Debian packages fonts-dejavu-core and fonts-inter-variable.
constexpr const char* kDejaVuSans = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
// The tests that use this file rely on its wght, slnt and ss01 support and on its having no Hebrew
// letters, so another font cannot simply take its place.
constexpr const char* kInter = "/usr/share/fonts/truetype/inter-vf/Inter.var.ttf";

// The four vectors run in parallel: index i in each describes the same glyph, in the order the
// shaper delivered the runs. The typeface pointers own nothing and serve only for comparing
// identity, so they must not be dereferenced after shaping.
struct Shaped
{
    std::vector<SkGlyphID> glyphs;
    std::vector<SkPoint> positions;
    std::vector<uint32_t> clusters;
    std::vector<SkTypeface*> typefaces;
    // Sum of the advances of the runs committed so far, and so also the x at which the next run
    // begins.
    SkScalar advance = 0;
};

// Copies the shaper's output into a Shaped. For each run the shaper asks for buffers with
// runBuffer(), fills them, then calls commitRunBuffer(), which appends them to the result. The
// line callbacks do nothing because the tests shape a single line.
class Collect final : public SkShaper::RunHandler
{
public:
    explicit Collect(Shaped& out) : out(out) {}
    void beginLine() override {}
    void runInfo(const RunInfo&) override {}
    void commitRunInfo() override {}
    Buffer runBuffer(const RunInfo& info) override
    {
        // All the resizing happens before data() is taken, since the shaper writes through these
        // raw pointers and a later resize could move the storage. The next run reuses the vectors,
        // so their content counts only until the commit.
        glyphs.resize(info.glyphCount);
        positions.resize(info.glyphCount);
        clusters.resize(info.glyphCount);
        // The origin carries the advance of earlier runs, so positions go on across runs instead
        // of restarting at 0. The null entry means no separate offsets are collected.
        return {glyphs.data(), positions.data(), nullptr, clusters.data(), {out.advance, 0}};
    }
    void commitRunBuffer(const RunInfo& info) override
    {
        out.glyphs.insert(out.glyphs.end(), glyphs.begin(), glyphs.end());
        out.positions.insert(out.positions.end(), positions.begin(), positions.end());
        out.clusters.insert(out.clusters.end(), clusters.begin(), clusters.end());
        // The run's typeface is repeated for each of its glyphs, which lets a test ask by glyph
        // index whether a fallback font was used.
        out.typefaces.insert(out.typefaces.end(), info.glyphCount, info.fFont.getTypeface());
        // The advance grows only at the commit; runBuffer() of the same run must still see the old
        // value as its origin.
        out.advance += info.fAdvance.fX;
    }
    void commitLine() override {}

private:
    Shaped& out;
    std::vector<SkGlyphID> glyphs;
    std::vector<SkPoint> positions;
    std::vector<uint32_t> clusters;
};

// Shapes the text up to its first NUL. An empty feature list leaves the font's default features in
// force, which the ligature test depends on. The width of 5000 is far more than the short test
// strings need, so they are not wrapped.
Shaped shape(const char* text, const SkFont& font, std::vector<SkShaper::Feature> features = {})
{
    const size_t n = std::strlen(text);
    auto shaper = SkShaper::Make();
    // The iterators all walk the same n bytes and cut the text where font, direction, script or
    // language changes. The font iterator starts from the given font and turns to the font manager
    // for characters it lacks, with the family and style here as its request.
    auto fonts =
        SkShaper::MakeFontMgrRunIterator(text, n, font, SkFontMgr::RefDefault(), "Times", SkFontStyle::Bold(), nullptr);
    auto bidi = SkShaper::MakeBiDiRunIterator(text, n, 0xFE);
    auto script = SkShaper::MakeScriptRunIterator(text, n, SkSetFourByteTag('Z', 'y', 'y', 'y'));
    auto language = SkShaper::MakeStdLanguageRunIterator(text, n);
    Shaped out;
    // The handler keeps a reference to the result, so the result has to be declared first and
    // outlive it.
    Collect handler(out);
    shaper->shape(text, n, *fonts, *bidi, *script, *language, features.data(), features.size(), 5000, &handler);
    return out;
}

// Sets one OpenType feature for bytes 0 to 1000, which covers every string passed with it here.
// The tag must have at least four characters, as exactly four are read.
SkShaper::Feature feature(const char* tag, uint32_t value)
{
    return {SkSetFourByteTag(tag[0], tag[1], tag[2], tag[3]), value, 0, 1000};
}
} // namespace

TEST(SkTypeface, LoadsFilesAndRejectsOtherData)
{
    auto tf = SkTypeface::MakeFromFile(kDejaVuSans);
    ASSERT_TRUE(tf);
    SkString family;
    tf->getFamilyName(&family);
    EXPECT_STREQ(family.c_str(), "DejaVu Sans");
    // Glyph 0 is the font's missing-glyph entry, so any other id means the letter is mapped.
    EXPECT_NE(tf->unicharToGlyph('A'), 0);
    EXPECT_EQ(SkTypeface::MakeFromFile("/nonexistent/font.ttf"), nullptr);
    const char junk[] = "not a font at all";
    EXPECT_EQ(SkTypeface::MakeFromData(SkData::MakeWithProc(junk, sizeof(junk), nullptr, nullptr)), nullptr);
    // Borrowed bytes: the release proc runs once, when the typeface is gone.
    auto bytes = SkData::MakeFromFileName(kDejaVuSans);
    // The release proc is a plain function pointer, so its lambda cannot capture a local counter;
    // a static one can be named without a capture.
    static int released = 0;
    {
        // The owner of the memory is declared outside this block, so the borrowed bytes stay valid
        // until the typeface has let go of them.
        auto borrowed = SkData::MakeWithProc(
            bytes->data(), bytes->size(), [](const void*, void*) { ++released; }, nullptr);
        auto fromData = SkTypeface::MakeFromData(borrowed, 0);
        ASSERT_TRUE(fromData);
        // After this the typeface is the last holder of the data. The count must stay 0 here and
        // reach 1 when the block ends and the typeface goes.
        borrowed.reset();
        EXPECT_EQ(released, 0);
    }
    EXPECT_EQ(released, 1);
}

TEST(SkFont, MetricsAndMeasuring)
{
    SkFont font(SkTypeface::MakeFromFile(kDejaVuSans), 20);
    SkFontMetrics m;
    const SkScalar spacing = font.getMetrics(&m);
    // The y axis points down, so what lies above the baseline is negative and the descent is
    // positive.
    EXPECT_LT(m.fAscent, 0);
    EXPECT_GT(m.fDescent, 0);
    // At size 20 this expects 20 * 0.729 = 14.58 pixels.
    EXPECT_NEAR(m.fCapHeight, 20 * 0.729, 0.2); // DejaVu's capitals stand at 1493 of 2048 units
    // Subtracting the negative ascent adds the height above the baseline, so the spacing is ascent
    // height, descent and line gap together.
    EXPECT_NEAR(spacing, m.fDescent - m.fAscent + m.fLeading, 1e-4);
    SkGlyphID glyphs[3];
    ASSERT_EQ(font.textToGlyphs("abc", 3, SkTextEncoding::kUTF8, glyphs, 3), 3);
    SkScalar widths[3];
    font.getWidths(glyphs, 3, widths);
    // Measuring must give the plain sum of the glyph widths, with no kerning between them; the
    // shaper tests build on this.
    EXPECT_NEAR(font.measureText("abc", 3, SkTextEncoding::kUTF8), widths[0] + widths[1] + widths[2], 1e-4);
    SkPath path;
    ASSERT_TRUE(font.getPath(font.unicharToGlyph('H'), &path));
    // Glyph outlines have their baseline at y = 0, so the top of the H is negative and is negated
    // to compare it with the cap height.
    EXPECT_NEAR(-path.getBounds().fTop, m.fCapHeight, 0.05);
}

TEST(SkShaper, KnownStringShapesToTheFontsAdvances)
{
    SkFont font(SkTypeface::MakeFromFile(kDejaVuSans), 24);
    const char* text = "Hello world";
    // Kerning is turned off because the expected positions are sums of unkerned widths.
    const Shaped s = shape(text, font, {feature("kern", 0)});
    ASSERT_EQ(s.glyphs.size(), std::strlen(text));
    SkScalar x = 0;
    for (size_t i = 0; i < s.glyphs.size(); ++i)
    {
        // The text is ASCII, so byte, character, glyph and cluster indices are all the same i.
        EXPECT_EQ(s.glyphs[i], font.unicharToGlyph(text[i]));
        EXPECT_NEAR(s.positions[i].fX, x, 0.01);
        EXPECT_EQ(s.clusters[i], i);
        SkScalar w;
        font.getWidths(&s.glyphs[i], 1, &w);
        // Each glyph has to start where the widths of those before it end.
        x += w;
    }
    EXPECT_NEAR(s.advance, font.measureText(text, std::strlen(text), SkTextEncoding::kUTF8), 0.01);
    // Empty text is accepted and gives no glyphs.
    EXPECT_TRUE(shape("", font).glyphs.empty());
}

TEST(SkShaper, FeaturesChangeGlyphs)
{
    // Inter's ss01 swaps in alternate figures; DejaVu Sans's liga joins "fi" and "ffl".
    SkFont inter(SkTypeface::MakeFromFile(kInter), 20);
    // The plain shaping sets ss01 to 0 explicitly, so the two results differ in this one setting.
    // All four digits were picked because each has an alternate form.
    const Shaped plain = shape("3469", inter, {feature("ss01", 0)});
    const Shaped alternate = shape("3469", inter, {feature("ss01", 1)});
    ASSERT_EQ(plain.glyphs.size(), 4u);
    ASSERT_EQ(alternate.glyphs.size(), 4u);
    for (size_t i = 0; i < 4; ++i)
        EXPECT_NE(plain.glyphs[i], alternate.glyphs[i]);

    SkFont dejavu(SkTypeface::MakeFromFile(kDejaVuSans), 20);
    EXPECT_EQ(shape("fi ffl", dejavu, {feature("liga", 0)}).glyphs.size(), 6u);
    // With the default features the six characters become three glyphs, "fi", the space and "ffl",
    // whose clusters begin at bytes 0, 2 and 3.
    const Shaped ligated = shape("fi ffl", dejavu);
    ASSERT_EQ(ligated.glyphs.size(), 3u);
    EXPECT_EQ(ligated.clusters[2], 3u); // the ffl ligature stands for the bytes from offset 3
    // A feature limited to a byte range acts only there.
    const Shaped partial = shape("3469", inter, {{SkSetFourByteTag('s', 's', '0', '1'), 1, 2, 4}});
    // The range 2 to 4 covers the third and fourth digits: the "3" at byte 0 keeps its plain glyph
    // and the "9" at byte 3 gets the alternate one.
    EXPECT_EQ(partial.glyphs[0], plain.glyphs[0]);
    EXPECT_EQ(partial.glyphs[3], alternate.glyphs[3]);
}

TEST(SkTypeface, VariationAxisChangesTheAdvance)
{
    auto inter = SkTypeface::MakeFromFile(kInter);
    ASSERT_TRUE(inter);
    // Makes a copy of the typeface at the given weight and slant. The coordinates are passed as a
    // pointer and a count, so the array must live until makeClone() returns.
    auto at = [&](float wght, float slnt) {
        const SkFontArguments::VariationPosition::Coordinate coords[2] = {{SkSetFourByteTag('w', 'g', 'h', 't'), wght},
                                                                          {SkSetFourByteTag('s', 'l', 'n', 't'), slnt}};
        return inter->makeClone(SkFontArguments().setVariationDesignPosition({coords, 2}));
    };
    auto light = at(300, 0), heavy = at(800, 0);
    ASSERT_TRUE(light && heavy);
    // The style must follow the wght axis and not keep the weight of the file's default instance.
    EXPECT_EQ(heavy->fontStyle().weight(), 800);
    SkFont lightFont(light, 30), heavyFont(heavy, 30);
    const SkScalar lightWidth = shape("Wavy", lightFont).advance, heavyWidth = shape("Wavy", heavyFont).advance;
    EXPECT_GT(heavyWidth, lightWidth + 1);
    // HarfBuzz and FreeType agree on the varied advances (kerning aside).
    EXPECT_NEAR(shape("Wavy", heavyFont, {feature("kern", 0)}).advance,
                heavyFont.measureText("Wavy", 4, SkTextEncoding::kUTF8), 0.01);
    // Out-of-range positions are clamped to the axis.
    SkTypeface::Coordinate got[4];
    const int n = at(5000, 0)->getVariationDesignPosition(got, 4);
    ASSERT_GE(n, 1);
    // Starts at 0 so that a position without a wght entry fails the check below; the loop passes
    // over the other axes, such as slnt.
    float weight = 0;
    for (int i = 0; i < n; ++i)
        weight = got[i].axis == SkSetFourByteTag('w', 'g', 'h', 't') ? got[i].value : weight;
    EXPECT_EQ(weight, 900); // Inter's heaviest instance
}

TEST(SkShaper, FallbackFindsAFontForAMissingGlyph)
{
    // Inter has no Hebrew; the font manager finds a face that has it.
    SkFont inter(SkTypeface::MakeFromFile(kInter), 20);
    // The two bytes D7 90 are the single letter alef, so three bytes give two glyphs.
    const Shaped s = shape("A\xD7\x90", inter);
    ASSERT_EQ(s.glyphs.size(), 2u);
    // Only the letter that Inter lacks may change font; the "A" before it stays with the very same
    // typeface object.
    EXPECT_EQ(s.typefaces[0], inter.getTypeface());
    EXPECT_NE(s.typefaces[1], inter.getTypeface());
    EXPECT_NE(s.glyphs[1], 0);
    // With no typeface at all every character comes from the fallback.
    const Shaped none = shape("Ab", SkFont(nullptr, 20));
    ASSERT_EQ(none.glyphs.size(), 2u);
    EXPECT_NE(none.glyphs[0], 0);
}

TEST(SkShaper, RightToLeftRunsComeInVisualOrder)
{
    SkFont dejavu(SkTypeface::MakeFromFile(kDejaVuSans), 20);
    const Shaped s = shape("ab \xD7\x90\xD7\x91", dejavu); // "ab " then alef bet
    // The bytes are a, b and space at 0 to 2, alef at 3 and bet at 5. The Hebrew run is delivered
    // reversed, so cluster 5 comes before cluster 3.
    ASSERT_EQ(s.glyphs.size(), 5u);
    // Visual order left to right: a, b, space, bet, alef.
    EXPECT_EQ(s.clusters[3], 5u);
    EXPECT_EQ(s.clusters[4], 3u);
}

TEST(SkTextBlob, BuilderRunsAndDrawing)
{
    SkFont font(SkTypeface::MakeFromFile(kDejaVuSans), 20);
    SkTextBlobBuilderRunHandler handler("Hi", {0, 0});
    SkShaper::Make()->shape("Hi", 2, font, true, 1000, &handler);
    auto blob = handler.makeBlob();
    ASSERT_TRUE(blob);
    SkTextBlob::Iter it(*blob);
    SkTextBlob::Iter::ExperimentalRun run;
    ASSERT_TRUE(it.experimentalNext(&run));
    EXPECT_EQ(run.count, 2);
    // Both letters share one font and direction, so they form one run and the second step finds
    // nothing.
    EXPECT_FALSE(it.experimentalNext(&run));
    // A builder without runs gives null rather than an empty blob, so callers have to check.
    EXPECT_EQ(SkTextBlobBuilder().make(), nullptr);

    // Drawn with the baseline at y = 30 the capital H spans its cap height above it.
    Raster r(80, 40);
    r.canvas()->drawString("H", 10, 30, font, antiAliased(SK_ColorBLACK));
    SkFontMetrics m;
    font.getMetrics(&m);
    // The bounds start inside out: if nothing is drawn, top stays 40 and bottom 0, and both checks
    // fail. Only pixels more than half covered count, which ignores faint edge rows.
    int top = 40, bottom = 0;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 80; ++x)
            if (r.alpha(x, y) > 128)
            {
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    EXPECT_NEAR(top, 30 - m.fCapHeight, 1);
    // Row 29 spans y from 29 to 30, so it is the last row above a baseline at 30.
    EXPECT_EQ(bottom, 29);
}

TEST(SkTextBlob, TwoThreadsDrawTextAtOnce)
{
    // Shared typefaces, separate surfaces: the FreeType faces are locked inside the typeface.
    SkFont font(SkTypeface::MakeFromFile(kInter), 16);
    // Only the font is shared. Surface, shaper and blob belong to the thread, and each thread
    // writes to its own result.
    auto work = [&font](std::vector<uint8_t>* result) {
        Raster r(200, 30);
        for (int i = 0; i < 40; ++i)
        {
            // Purging in each pass makes the threads do the shaping work again and again, instead
            // of once and then reading cached results.
            SkShaper::PurgeCaches();
            // Without clearing, forty layers of the same text would pile up and darken the
            // antialiased edges.
            r.canvas()->clear(SK_ColorTRANSPARENT);
            SkTextBlobBuilderRunHandler handler("Threads 0123", {0, 0});
            SkShaper::Make()->shape("Threads 0123", 12, font, true, 1000, &handler);
            r.canvas()->drawTextBlob(handler.makeBlob(), 5, 20, antiAliased(SK_ColorBLACK));
        }
        *result = r.pixels;
    };
    std::vector<uint8_t> a, b;
    std::thread t1(work, &a), t2(work, &b);
    t1.join();
    t2.join();
    EXPECT_EQ(a, b);
    // Two blank images would also be equal, so at least one byte must be set.
    EXPECT_FALSE(std::all_of(a.begin(), a.end(), [](uint8_t v) { return v == 0; }));
}

TEST(SkShaper, MalformedUtf8IsShapedWithoutReadingPastTheText)
{
    SkFont dejavu(SkTypeface::MakeFromFile(kDejaVuSans), 20);
    // The literal is split because a hex escape takes every hex digit after it: written together,
    // "\x82b" would swallow the letter b.
    const char text[] = "a\xFF\xE2\x82"
                        "b\xF0\x9F"; // a stray byte, a truncated sequence inside, one at the end
    // Leaves out the closing NUL, which gives 7 bytes. shape() finds the same length, as none of
    // them is zero.
    const size_t n = sizeof(text) - 1;
    const Shaped s = shape(text, dejavu);
    ASSERT_FALSE(s.glyphs.empty());
    // A cluster is a byte offset into the text, so even for a broken sequence it must stay below
    // 7.
    for (uint32_t c : s.clusters)
        EXPECT_LT(c, n);
    SkTextBlobBuilderRunHandler handler(text, {0, 0});
    SkShaper::Make()->shape(text, n, dejavu, true, 100, &handler);
    // Nothing is compared from here on: both ways of drawing only have to get through the
    // malformed bytes.
    Raster r(100, 30);
    r.canvas()->drawTextBlob(handler.makeBlob(), 0, 20, antiAliased());
    r.canvas()->drawSimpleText(text, n, SkTextEncoding::kUTF8, 0, 20, dejavu, antiAliased());
}

TEST(SkTextBlob, CachedGlyphsMatchTheOutlines)
{
    // Text under a scale-and-translate matrix comes from cached glyph masks; it must look like the
    // outlines filled directly (positions on the quarter-pixel grid, so no rounding applies).
    SkFont font(SkTypeface::MakeFromFile(kInter), 17);
    SkTextBlobBuilder builder;
    // The builder owns this buffer, so glyphs and positions must be filled in before make() is
    // called. The text is ASCII and gives 10 glyphs for 10 bytes.
    const auto& run = builder.allocRunPos(font, 10);
    font.textToGlyphs("Quartz 1/8", 10, SkTextEncoding::kUTF8, run.glyphs, 10);
    font.getPos(run.glyphs, 10, run.points());
    // Rounds each x to the nearest quarter: 9.37 * 4 = 37.48 becomes 37, and so 9.25.
    for (int i = 0; i < 10; ++i)
        run.points()[i].fX = std::round(run.points()[i].fX * 4) / 4;
    const auto blob = builder.make();
    // The offsets stay on the quarter grid at both scales; at 2, the x offset 10.25 becomes 20.5.
    for (float scale : {1.0f, 2.0f})
    {
        Raster cached(200, 60), outlines(200, 60);
        cached.canvas()->scale(scale, scale);
        cached.canvas()->drawTextBlob(blob, 10.25f, 30.5f, antiAliased(SK_ColorBLACK));
        SkPath glyphs;
        blob->appendGlyphOutlines(10.25f, 30.5f, &glyphs);
        outlines.canvas()->scale(scale, scale);
        outlines.canvas()->drawPath(glyphs, antiAliased(SK_ColorBLACK));
        // The total catches missing or bolder glyphs, while the largest difference in one pixel,
        // taken below over the alpha bytes, catches shifted ones whose total is unchanged.
        EXPECT_NEAR(cached.coverage(), outlines.coverage(), outlines.coverage() * 0.002) << scale;
        int worst = 0;
        for (size_t i = 3; i < cached.pixels.size(); i += 4)
            worst = std::max(worst, std::abs(int(cached.pixels[i]) - int(outlines.pixels[i])));
        EXPECT_LE(worst, 24) << scale;
    }
}

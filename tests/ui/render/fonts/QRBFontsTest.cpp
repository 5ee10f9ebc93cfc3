/*
 * Checks how font ids, family names and text styles lead to Skia typefaces. Text ids are positions
 * on the axes of one variable font that is loaded from a file, while the symbol ids use fonts
 * embedded in the program. Typefaces fetched by id are shared and live on between tests, so the
 * tests of loading call the loader functions directly. The remaining tests cover the alias names,
 * the mapping from family to id with its printed report, and the settings put on an SkFont.
 */
#include "ui/render/fonts/QRBFonts.h"

#include "platform/skia/core/SkFont.h"
#include "resources/LrkUiResources.h"
#include "tests/ui/render/RasterTestSupport.h"
#include "ui/render/text/QRBTextStyle.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
SkString familyOf(const sk_sp<SkTypeface>& typeface)
{
    SkString name;
    typeface->getFamilyName(&name);
    return name;
}

std::string postScriptNameOf(const sk_sp<SkTypeface>& typeface)
{
    SkString name;
    typeface->getPostScriptName(&name);
    return name.c_str();
}

// The position expected for one id, in the order of the font's axes: weight, width, slant.
struct TextRow
{
    int32_t id;
    float wght, wdth, slnt;
};

TEST(FontIds, EachTextIdIsTheVariableFontAtItsAxisPosition)
{
    // Ids 3 to 6 are left out because they are symbol fonts without axes. 11, -1 and 99 stand for
    // ids outside the table, which get the position of id 0: 600, 90, 0.
    const std::vector<TextRow> rows = {{0, 600, 90, 0},  {1, 500, 90, -10}, {2, 800, 100, 0}, {7, 800, 60, 0},
                                       {8, 800, 50, 0},  {9, 500, 50, -10}, {10, 550, 80, 0}, {11, 600, 90, 0},
                                       {-1, 600, 90, 0}, {99, 600, 90, 0}};
    for (const TextRow& row : rows)
    {
        SCOPED_TRACE(row.id);
        const sk_sp<SkTypeface> typeface = getTypefaceForFontId(row.id);
        ASSERT_TRUE(typeface);
        EXPECT_STREQ(familyOf(typeface).c_str(), "Lrk Text");
        SkTypeface::Coordinate position[3];
        // Returns the number of axes. It has to be exactly 3 before the array is read, as entries
        // that weren't filled in would hold nothing useful.
        ASSERT_EQ(typeface->getVariationDesignPosition(position, 3), 3);
        EXPECT_EQ(position[0].axis, SkSetFourByteTag('w', 'g', 'h', 't'));
        EXPECT_FLOAT_EQ(position[0].value, row.wght);
        EXPECT_EQ(position[1].axis, SkSetFourByteTag('w', 'd', 't', 'h'));
        EXPECT_FLOAT_EQ(position[1].value, row.wdth);
        EXPECT_EQ(position[2].axis, SkSetFourByteTag('s', 'l', 'n', 't'));
        EXPECT_FLOAT_EQ(position[2].value, row.slnt);
        // The result may be empty, so it is tested before the next line dereferences it.
        ASSERT_TRUE(textAxesForFontId(row.id));
        EXPECT_EQ(*textAxesForFontId(row.id), (QRBTextAxes{row.wght, row.wdth, row.slnt}));
    }
}

TEST(FontIds, SharedInstancesAreOneObject)
{
    // Ids 3 to 5 are one typeface; id 0 and every id outside the table another.
    EXPECT_EQ(getTypefaceForFontId(3).get(), getTypefaceForFontId(4).get());
    // Raw pointers are compared, so two equal but separate typefaces would fail.
    EXPECT_EQ(getTypefaceForFontId(4).get(), getTypefaceForFontId(5).get());
    EXPECT_EQ(getTypefaceForFontId(0).get(), getTypefaceForFontId(11).get());
    EXPECT_EQ(getTypefaceForFontId(0).get(), getTypefaceForFontId(-1).get());
    // Id 10 has a position of its own, 550 and 80 against 600 and 90, and so can't share the
    // instance of id 0.
    EXPECT_NE(getTypefaceForFontId(0).get(), getTypefaceForFontId(10).get());
    EXPECT_NE(getTypefaceForFontId(3).get(), getTypefaceForFontId(6).get());
    // Every call gives the same instance again (made once per process).
    EXPECT_EQ(getTypefaceForFontId(7).get(), getTypefaceForFontId(7).get());
}

TEST(FontIds, TheEmbeddedFontsAreWrappedInPlace)
{
    const sk_sp<SkTypeface> symbols = getTypefaceForFontId(QRBFontId::symbols);
    const sk_sp<SkTypeface> product = getTypefaceForFontId(QRBFontId::pluginSymbols);
    ASSERT_TRUE(symbols);
    ASSERT_TRUE(product);
    // The same address, not just the same bytes: the typeface reads the embedded data without a
    // copy, so that data has to outlive it.
    EXPECT_EQ(symbols->fontData()->data(), lrk::resources::symbolFont().data);
    EXPECT_EQ(product->fontData()->data(), lrk::resources::productSymbolFont().data);
    EXPECT_EQ(postScriptNameOf(symbols), "LrkSymbols-Regular");
    EXPECT_EQ(postScriptNameOf(product), "RV47Symbols-Regular");
    // No axes for the embedded fonts; callers have to expect an empty result for these ids.
    EXPECT_FALSE(textAxesForFontId(3));
    EXPECT_FALSE(textAxesForFontId(6));
    // Glyph 0 is the one for missing characters, so any other value shows that the font maps this
    // one.
    EXPECT_NE(symbols->unicharToGlyph(0xE104), 0);
    EXPECT_NE(product->unicharToGlyph('A'), 0);
}

TEST(FontIds, WithoutTheTextFontFileTheTextTypefaceIsEmpty)
{
    const lrk::test::TemporaryFolder emptyProgramFiles;
    const lrk::test::ScopedProgramFiles redirect(emptyProgramFiles.path);
    sk_sp<SkTypeface> typeface;
    // The loader is called directly because getTypefaceForFontId hands out one instance per
    // process, and one made earlier would hide the missing file.
    EXPECT_NO_THROW(typeface = loadVariableTextTypeface(600, 90, 0));
    EXPECT_FALSE(typeface);
    // The embedded fonts do not depend on the file.
    EXPECT_TRUE(makeEmbeddedSymbolTypeface());
    EXPECT_TRUE(makeEmbeddedProductSymbolTypeface());
}

TEST(FontIds, LoadingTheTextFontClonesItAtThePosition)
{
    // The position that the table above gives for id 8, here requested without going through an
    // id.
    const sk_sp<SkTypeface> typeface = loadVariableTextTypeface(800, 50, 0);
    ASSERT_TRUE(typeface);
    SkTypeface::Coordinate position[3];
    ASSERT_EQ(typeface->getVariationDesignPosition(position, 3), 3);
    EXPECT_FLOAT_EQ(position[0].value, 800);
    EXPECT_FLOAT_EQ(position[1].value, 50);
    EXPECT_FLOAT_EQ(position[2].value, 0);
}

TEST(FontAliases, TenNamesInIdOrderAndIdZerosForTheRest)
{
    // Indexed by id up to fontAliasCount, so a higher count needs more names here or the loop
    // reads past the end.
    const char* expected[] = {"QRBTextRegular",     "QRBTextItalic",    "QRBTextBold",      "QRBSymbols",
                              "QRBNumbers",         "QRBNumbersNarrow", "QRBPluginSymbols", "QRBTextBoldNarrow",
                              "QRBTextBoldNumbers", "QRBTextNarrowest"};
    for (int32_t id = 0; id < fontAliasCount; ++id)
        EXPECT_STREQ(fontFamilyAlias(id).c_str(), expected[id]) << id;
    // Id 10 has its own typeface but no alias, so it gets the name of id 0 like an id out of
    // range.
    EXPECT_STREQ(fontFamilyAlias(10).c_str(), "QRBTextRegular");
    EXPECT_STREQ(fontFamilyAlias(12).c_str(), "QRBTextRegular");
    EXPECT_STREQ(fontFamilyAlias(-1).c_str(), "QRBTextRegular");
}

TEST(FontIdForFamily, MapsTheFamiliesAndReportsTheOthers)
{
    struct Case
    {
        std::string family;
        bool italic;
        uint8_t id;
        bool reported;
    };
    // The italic flag matters for the sans-serif and boldTextFaceName families, where it turns id
    // 0 into 1. "Bold" and the symbol and number families ignore it in these rows. A family that
    // isn't known gets id 1 whatever the flag says, and is reported.
    const std::vector<Case> cases = {
        {"Lrk Symbols", false, 3, false},
        {"Plugin Symbols", true, 6, false},
        {"Lrk Numbers Compressed Regular", false, 4, false},
        {"Lrk Numbers Super Compressed Regular", false, 5, false},
        {"Bold", false, 2, false},
        {"Bold", true, 2, false},
        {"<Sans-Serif>", false, 0, false},
        {"<Sans-Serif>", true, 1, false},
        {boldTextFaceName, false, 0, false},
        {boldTextFaceName, true, 1, false},
        {"Lrk Symbols ", false, 1, true}, // exact bytes only
        {"Helvetica", false, 1, true},
        {"Helvetica", true, 1, true},
        {"", false, 1, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.family);
        testing::internal::CaptureStdout();
        const uint8_t id = fontIdForFamily(c.family, c.italic);
        // The capture ends before the checks, since gtest prints failures to stdout too and they
        // would be swallowed.
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_EQ(id, c.id);
        // For "Helvetica" the output is "defaulting:Helvetica" and a newline; a known family has
        // to print nothing.
        EXPECT_EQ(out, c.reported ? "defaulting:" + c.family + "\n" : std::string());
    }
}

TEST(ConfigureSkFont, InterfaceTextSettings)
{
    QRBTextStyle style;
    style.fontId = QRBFontId::textBold;
    style.size = 13.5f;
    SkFont font;
    configureSkFont(style, font);
    EXPECT_EQ(font.getTypeface(), getTypefaceForFontId(QRBFontId::textBold).get());
    EXPECT_FLOAT_EQ(font.getSize(), 13.5f);
    EXPECT_EQ(font.getEdging(), SkFont::Edging::kSubpixelAntiAlias);
    // No hinting and subpixel positions go together: glyphs keep their unrounded shapes and can be
    // placed at fractions of a pixel.
    EXPECT_EQ(font.getHinting(), SkFontHinting::kNone);
    EXPECT_TRUE(font.isSubpixel());
}
} // namespace

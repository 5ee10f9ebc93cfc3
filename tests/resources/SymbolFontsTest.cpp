/*
 * Checks both embedded symbol fonts through FreeType and text shaping: which characters they map,
 * their names, outline sizes and OpenType features. The expected character set is written out by
 * hand and serves both the exact comparison and the outline test. Each test builds its own
 * FontFace from the embedded bytes, so none depends on state left by another.
 */
#include "tests/resources/FontTestSupport.h"

#include "resources/LrkUiResources.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
using lrk::test::FontFace;

// The 93 characters of "Lrk Symbols".
std::set<unsigned> expectedSymbolCharacters()
{
    // The string gives 44 characters, the single codes 15 and the ranges 6 + 9 + 3 + 2 + 14 = 34,
    // together 93. A set drops duplicates, so a code listed twice would lower the total.
    std::set<unsigned> cps;
    for (const char c : std::string(" %+-./0123456789:ABCDEFGIKLMOPRSTUXbdfiknotx"))
        cps.insert(static_cast<unsigned char>(c));
    for (const unsigned c : {0x00B0u, 0x2009u, 0x2206u, 0x266Du, 0x266Fu, 0x2714u, 0xE100u, 0xE104u, 0xE238u, 0xE23Au,
                             0xE23Bu, 0xE207u, 0xE208u, 0xE906u, 0xE907u})
        cps.insert(c);
    for (unsigned c = 0xE110; c <= 0xE115; ++c)
        cps.insert(c);
    for (unsigned c = 0xE118; c <= 0xE120; ++c)
        cps.insert(c);
    for (unsigned c = 0xE202; c <= 0xE204; ++c)
        cps.insert(c);
    for (unsigned c = 0xE236; c <= 0xE237; ++c)
        cps.insert(c);
    for (unsigned c = 0xE800; c <= 0xE80D; ++c)
        cps.insert(c);
    return cps;
}

FontFace symbols()
{
    const auto bytes = lrk::resources::symbolFont();
    return FontFace(bytes.data, bytes.size);
}

TEST(SymbolFont, CharacterMapHoldsExactlyTheListedCharacters)
{
    const std::set<unsigned> expected = expectedSymbolCharacters();
    // Checks the list itself first, so that a slip in it is not mistaken for a fault of the font.
    ASSERT_EQ(expected.size(), 93u);
    // Set equality fails for an unlisted character as well as for an absent one.
    EXPECT_EQ(symbols().characterMap(), expected);
}

TEST(SymbolFont, EveryMappedCharacterExceptTheSpacesHasAnOutline)
{
    FontFace font = symbols();
    for (const unsigned c : expectedSymbolCharacters())
    {
        // The space and the thin space have no outline, so their box has no width.
        if (c == 0x20 || c == 0x2009)
            continue;
        const auto box = font.glyphBox(c);
        EXPECT_GT(box.xMax - box.xMin, 0.0) << std::hex << c;
        EXPECT_GT(box.advance, 0.0) << std::hex << c;
    }
}

TEST(SymbolFont, NamesAreTheSymbolAndNumeralFamilies)
{
    FontFace font = symbols();
    EXPECT_EQ(font.name(TT_NAME_ID_FONT_FAMILY), "Lrk Symbols");
    EXPECT_EQ(font.name(TT_NAME_ID_FONT_SUBFAMILY), "Regular");
    EXPECT_EQ(font.name(TT_NAME_ID_PS_NAME), "LrkSymbols-Regular");
    // The typographic family differs from the plain family name. Skia reports this one, as the
    // loading test expects.
    EXPECT_EQ(font.name(TT_NAME_ID_TYPOGRAPHIC_FAMILY), "Lrk Numbers");
    EXPECT_EQ(font.name(TT_NAME_ID_TYPOGRAPHIC_SUBFAMILY), "Compressed Regular");
    EXPECT_TRUE(FT_IS_SFNT(font.ft()));
    // "OTTO" opens an OpenType file with CFF outlines; this font must be an sfnt without that tag.
    EXPECT_FALSE(font.data().size() >= 4 && std::memcmp(font.data().data(), "OTTO", 4) == 0);
}

TEST(SymbolFont, CapHeightIsTheHeightOfTheCapitals)
{
    FontFace font = symbols();
    const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(font.ft(), FT_SFNT_OS2));
    ASSERT_NE(os2, nullptr);
    // The cap height field exists only from version 2 of the OS/2 table, so the version is checked
    // before it is read.
    ASSERT_GE(os2->version, 2);
    // These capitals have flat tops. Round ones such as O usually rise slightly above the cap
    // line.
    for (const char c : std::string("EFIKLMPTUX"))
        EXPECT_NEAR(font.glyphBox(static_cast<unsigned char>(c)).yMax, os2->sCapHeight, 1.0) << c;
}

TEST(SymbolFont, DigitsAreTabularAndTheSs01FiguresNarrower)
{
    FontFace font = symbols();
    const auto plain = font.shape("0123456789", {"tnum", "kern"});
    const auto narrow = font.shape("0123456789", {"ss01"});
    ASSERT_EQ(plain.size(), 10u);
    ASSERT_EQ(narrow.size(), 10u);
    for (std::size_t i = 0; i < 10; ++i)
    {
        // Tabular figures share one advance, so each is compared with the first, once in the plain
        // set and once under ss01.
        EXPECT_EQ(plain[i].advance, plain[0].advance) << i;
        EXPECT_EQ(narrow[i].advance, narrow[0].advance) << i;
        // A different glyph shows that ss01 substitutes the figure and does not merely tighten its
        // spacing.
        EXPECT_NE(narrow[i].glyph, plain[i].glyph) << i;
    }
    // With a plain advance of 1000 the narrow one must lie between 600 and 900.
    EXPECT_LT(narrow[0].advance, plain[0].advance * 0.9);
    EXPECT_GT(narrow[0].advance, plain[0].advance * 0.6);
    // Only the digits change: signs keep their glyphs under ss01.
    EXPECT_EQ(font.shape("-.%", {"ss01"})[0].glyph, font.shape("-.%")[0].glyph);
}

TEST(SymbolFont, EveryUnitWordFormsOneLigature)
{
    FontFace font = symbols();
    for (const char* word : {"Inf", "LUFS", "Mono", "Off", "dBFS", "dBTP"})
    {
        // One glyph for the whole word means the ligature formed, with or without ss01. With liga
        // switched off "LUFS" falls back to four glyphs, which ties the ligature to that feature.
        EXPECT_EQ(font.shape(word).size(), 1u) << word;
        EXPECT_EQ(font.shape(word, {"ss01"}).size(), 1u) << word;
        EXPECT_EQ(font.shape(word, {"-liga"}).size(), std::strlen(word)) << word;
    }
    // Inside value texts too, and only the whole word.
    EXPECT_EQ(font.shape("-Inf").size(), 2u);
    // "Of" is only the beginning of "Off" and "On" is no unit word, so both stay two glyphs.
    EXPECT_EQ(font.shape("Of").size(), 2u);
    EXPECT_EQ(font.shape("On").size(), 2u);
}

TEST(ProductSymbolFont, IsCffOpenTypeWithSixSymbols)
{
    const auto bytes = lrk::resources::productSymbolFont();
    // Fatal, because the comparison reads four bytes.
    ASSERT_GE(bytes.size, 4u);
    EXPECT_EQ(std::memcmp(bytes.data, "OTTO", 4), 0);
    FontFace font(bytes.data, bytes.size);
    EXPECT_EQ(font.name(TT_NAME_ID_FONT_FAMILY), "RV47 Symbols");
    EXPECT_EQ(font.name(TT_NAME_ID_PS_NAME), "RV47Symbols-Regular");
    EXPECT_EQ(font.characterMap(), (std::set<unsigned>{'A', 'B', 'C', 'D', 'E', 'F'}));
    std::set<unsigned> glyphs;
    for (const char c : std::string("ABCDEF"))
    {
        const auto box = font.glyphBox(static_cast<unsigned char>(c));
        EXPECT_GT(box.xMax - box.xMin, 200.0) << c;
        EXPECT_GT(box.yMax - box.yMin, 200.0) << c;
        // Six distinct glyph indices prove that no two letters share a symbol, which the character
        // map alone would not show.
        glyphs.insert(FT_Get_Char_Index(font.ft(), static_cast<unsigned char>(c)));
    }
    EXPECT_EQ(glyphs.size(), 6u);
}

TEST(ProductSymbolFont, OptionsSymbolFitsTheSettingsButton)
{
    // "D" is drawn 46 units high into the 54 x 38 settings button: its outline must fit.
    const auto bytes = lrk::resources::productSymbolFont();
    FontFace font(bytes.data, bytes.size);
    // Dividing by the em turns font units into fractions of the font size, so the limits do not
    // depend on the font's resolution.
    const double em = font.ft()->units_per_EM;
    const auto d = font.glyphBox('D');
    EXPECT_LT((d.xMax - d.xMin) / em * 43.0, 54.0);
    EXPECT_LT((d.yMax - d.yMin) / em * 43.0, 38.0);
}
} // namespace

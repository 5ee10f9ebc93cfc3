/*
 * Checks the staged text fonts: their paths and licence, the axes of the variable font, what each
 * axis does to the outlines, and the static fallback. The fixture sets the environment override
 * before each test, so the paths resolve to the staged tree. The axis tests set a variation on one
 * face, measure it, then set the next, so every measurement has to be taken before the following
 * setVariation call.
 */
#include "tests/resources/FontTestSupport.h"

#include "resources/LrkUiResources.h"
#include "tests/support/ScopedEnvironment.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace
{
using lrk::test::FontFace;

// The installed text fonts, found through the Program Files override as the editor finds them.
class TextFont : public ::testing::Test
{
protected:
    // The override sits in a fixture member, so it lasts through the test body, where the paths
    // are looked up.
    void SetUp() override { environment.set("LRK_PROGRAM_FILES_DIR", LRK_STAGED_PROGRAM_FILES_DIR); }

    // An unresolved path makes value() throw, which fails the test at the lookup.
    static std::string variablePath() { return lrk::resources::variableTextFontPath().value().string(); }
    static std::string staticPath() { return lrk::resources::staticTextFontPath().value().string(); }

    lrk::test::ScopedEnvironment environment;
};

TEST_F(TextFont, FilesAreAtTheFixedAssetPaths)
{
    const std::filesystem::path assets = std::filesystem::path(LRK_STAGED_PROGRAM_FILES_DIR) / "Larkspire" / ".assets";
    EXPECT_EQ(std::filesystem::path(variablePath()), assets / ".textv.1");
    EXPECT_EQ(std::filesystem::path(staticPath()), assets / ".textvi.1");
    // The lookup's answer is compared above; this shows that a file really lies there.
    EXPECT_TRUE(std::filesystem::is_regular_file(variablePath()));
    EXPECT_TRUE(std::filesystem::is_regular_file(staticPath()));

    // Inter's licence travels with the fonts made from it.
    std::ifstream licence(assets / "OFL-Inter.txt");
    // A file that cannot be opened leaves the text empty, so both searches below fail.
    std::stringstream text;
    text << licence.rdbuf();
    EXPECT_NE(text.str().find("SIL OPEN FONT LICENSE"), std::string::npos);
    EXPECT_NE(text.str().find("The Inter Project Authors"), std::string::npos);
}

TEST_F(TextFont, VariableFontHasTheThreeAxesAndItsOwnName)
{
    FontFace font(variablePath());
    EXPECT_EQ(font.name(TT_NAME_ID_FONT_FAMILY), "Lrk Text");
    EXPECT_EQ(font.name(TT_NAME_ID_FONT_FAMILY).find("Inter"), std::string::npos);
    FT_MM_Var* mm = nullptr;
    ASSERT_EQ(FT_Get_MM_Var(font.ft(), &mm), 0);
    // Fatal, since the loop indexes three axes.
    ASSERT_EQ(mm->num_axis, 3u);
    const struct
    {
        FT_ULong tag;
        double minimum, defaultValue, maximum;
    } expected[] = {{FT_MAKE_TAG('w', 'g', 'h', 't'), 500, 500, 800},
                    {FT_MAKE_TAG('w', 'd', 't', 'h'), 50, 100, 100},
                    {FT_MAKE_TAG('s', 'l', 'n', 't'), -10, 0, 0}};
    for (unsigned i = 0; i < 3; ++i)
    {
        // FreeType gives axis values as 16.16 fixed point: a weight of 500 is stored as 32768000,
        // a slant of -10 as -655360. The order of the axes is checked too, because positions are
        // read by index.
        EXPECT_EQ(mm->axis[i].tag, expected[i].tag) << i;
        EXPECT_DOUBLE_EQ(mm->axis[i].minimum / 65536.0, expected[i].minimum) << i;
        EXPECT_DOUBLE_EQ(mm->axis[i].def / 65536.0, expected[i].defaultValue) << i;
        EXPECT_DOUBLE_EQ(mm->axis[i].maximum / 65536.0, expected[i].maximum) << i;
    }
    // The description was allocated by FT_Get_MM_Var and has to be released through the same
    // library, reached here through the glyph slot.
    FT_Done_MM_Var(font.ft()->glyph->library, mm);
}

TEST_F(TextFont, WeightThickensTheStems)
{
    FontFace font(variablePath());
    font.setVariation(500, 100, 0);
    const auto light = font.glyphBox('l');
    font.setVariation(800, 100, 0);
    const auto heavy = font.glyphBox('l');
    // The stem of "l" is the whole glyph: Inter's grows from about 300 to 490 units.
    EXPECT_GT(heavy.xMax - heavy.xMin, (light.xMax - light.xMin) * 1.4);
    // Weight may change the stem but not the height, beyond one unit of rounding.
    EXPECT_NEAR(heavy.yMax, light.yMax, 1.0);
}

TEST_F(TextFont, WidthNarrowsTheAdvancesNotTheHeights)
{
    FontFace font(variablePath());
    const std::string sample = "Feedback 120 BPM";
    font.setVariation(600, 100, 0);
    const double wide = FontFace::totalAdvance(font.shape(sample));
    const auto wideH = font.glyphBox('H');
    font.setVariation(600, 50, 0);
    const double narrow = FontFace::totalAdvance(font.shape(sample));
    const auto narrowH = font.glyphBox('H');
    // If the sample is 1000 units at width 100, it must come to between 500 and 700 at width 50.
    EXPECT_LT(narrow, wide * 0.7);
    EXPECT_GT(narrow, wide * 0.5);
    EXPECT_NEAR(narrowH.yMax, wideH.yMax, 1.0);
    // Stems stay sturdy at the narrowest width: at least 70 % of the wide stem.
    font.setVariation(600, 100, 0);
    // The face was last set to width 50, so it is put back to 100 before the wide stem is
    // measured.
    const auto wideL = font.glyphBox('l');
    font.setVariation(600, 50, 0);
    const auto narrowL = font.glyphBox('l');
    EXPECT_GT(narrowL.xMax - narrowL.xMin, (wideL.xMax - wideL.xMin) * 0.7);
}

TEST_F(TextFont, SlantLeansTheOutlinesByTenDegrees)
{
    FontFace font(variablePath());
    font.setVariation(600, 90, 0);
    const auto upright = font.glyphBox('I');
    const double uprightAdvance = FontFace::totalAdvance(font.shape("Italic"));
    font.setVariation(600, 90, -10);
    const auto slanted = font.glyphBox('I');
    const double slantedAdvance = FontFace::totalAdvance(font.shape("Italic"));
    // A lean to the right: the top moves right by tan(10 degrees) x height, the base stays.
    const double lean = std::tan(10.0 * 3.14159265358979 / 180.0) * upright.yMax;
    // tan(10 degrees) is about 0.176, so a capital 2000 units high moves by about 353 at the top,
    // give or take 35.
    EXPECT_NEAR(slanted.xMax - upright.xMax, lean, lean * 0.1);
    EXPECT_NEAR(slanted.xMin, upright.xMin, lean * 0.1);
    // Slanting must leave the advances alone, so slanted text takes the same room as upright text.
    EXPECT_NEAR(slantedAdvance, uprightAdvance, 1.0);
}

TEST_F(TextFont, FallbackIsTheRegularInstanceWithoutAxes)
{
    FontFace fallback(staticPath());
    EXPECT_FALSE(FT_HAS_MULTIPLE_MASTERS(fallback.ft()));
    EXPECT_EQ(fallback.name(TT_NAME_ID_FONT_FAMILY), "Lrk Text");
    FontFace variable(variablePath());
    // The static file has no axes, so the variable font is moved to the one instance it must
    // match: weight 600, width 90, upright.
    variable.setVariation(600, 90, 0);
    const std::string sample = "Spring Decay 50%";
    // Allows one unit of rounding per character, 16 for this sample.
    EXPECT_NEAR(FontFace::totalAdvance(fallback.shape(sample)), FontFace::totalAdvance(variable.shape(sample)),
                sample.size() * 1.0);
}
} // namespace

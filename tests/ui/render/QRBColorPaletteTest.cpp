/*
 * Checks how colours are found by id. makeThemeColours() gives a base list or a light or dark one,
 * a QRBColorPalette holds such a list sorted by id, and a Scaffold asks its own palette before the
 * look-and-feel's. The expected lists are pairs of an id and a 0xAARRGGBB colour, in the order the
 * functions return them, because they are compared whole. Later cases change a palette that is
 * already in use, hand it to juce and share one look-and-feel.
 */
#include "ui/render/QRBColorPalette.h"
#include "ui/render/QRBLookAndFeelWrapper.h"
#include "ui/render/QRBSkiaComponent.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
// Nine entries, which is where the theme's part starts in the joined list.
const QRBColourList baseColours = {
    {0x3000001, 0xFF784785}, {0x3000002, 0xFF5A3663}, {0x3000003, 0xF2FFFFFF},
    {0x3000004, 0xBFFFFFFF}, {0x1006502, 0xFFFFFFFF}, {0x1000205, 0xFF936B9D},
    {0x1000206, 0xFFFFFFFF}, {0x1000201, 0xFFFFFFFF}, {0x1000202, 0x6642A1C7},
};

// The 15 ids whose colours depend on the theme. The dark list has the same ids in the same order,
// and none of them is in the base list, so joining the lists gives no duplicates.
const QRBColourList lightColours = {
    {0x3000005, 0xD9000000}, {0x3000006, 0xFFF2F2F2}, {0x300000B, 0xFFF7F7F7}, {0x3000007, 0x8CEA99FF},
    {0x3000008, 0xFFF2F2F2}, {0x3000009, 0xFFF2F2F2}, {0x300000A, 0xFFB8B8B8}, {0x1000600, 0xD9000000},
    {0x1000800, 0xD9000000}, {0x1000900, 0x4C3388FF}, {0x1000700, 0xFFF2F2F2}, {0x1001B00, 0xFFF2F2F2},
    {0x1001C00, 0xD9000000}, {0x1000401, 0x26000000}, {0x1000400, 0xFF737373},
};

const QRBColourList darkColours = {
    {0x3000005, 0xD9FFFFFF}, {0x3000006, 0xFF0D0D0D}, {0x300000B, 0xFF1A1A1A}, {0x3000007, 0x8CE688FF},
    {0x3000008, 0xFF393939}, {0x3000009, 0xFF2A2A2A}, {0x300000A, 0xFF858585}, {0x1000600, 0xD9FFFFFF},
    {0x1000800, 0xD9FFFFFF}, {0x1000900, 0xA6408FFF}, {0x1000700, 0xFF2A2A2A}, {0x1001B00, 0xFF383838},
    {0x1001C00, 0xD9FFFFFF}, {0x1000401, 0x26FFFFFF}, {0x1000400, 0xFFA6A6A6},
};

TEST(ThemeColours, BaseListIsTheSameForEveryTheme)
{
    for (int32_t darkMode : {0, 1, 2})
        EXPECT_EQ(makeThemeColours(darkMode, false), baseColours) << darkMode;
}

TEST(ThemeColours, DarkModeValueOneGivesTheDarkListAnyOtherTheLight)
{
    EXPECT_EQ(makeThemeColours(1, true), darkColours);
    for (int32_t darkMode : {0, 2, -1, 7})
        EXPECT_EQ(makeThemeColours(darkMode, true), lightColours) << darkMode;
}

TEST(ThemeColours, TheLookAndFeelListIsBaseThenTheme)
{
    const QRBColourList dark = makeLookAndFeelColours(1);
    // Nine base and 15 theme entries. This is an ASSERT because the comparisons below walk through
    // 24 entries and would run past the end of a shorter list.
    ASSERT_EQ(dark.size(), 24u);
    EXPECT_TRUE(std::equal(baseColours.begin(), baseColours.end(), dark.begin()));
    EXPECT_TRUE(std::equal(darkColours.begin(), darkColours.end(), dark.begin() + 9));
}

TEST(ColorPalette, KeepsItsIdsSortedAndChangesOnlyKnownOnes)
{
    // Given out of order on purpose; the export below comes back sorted.
    QRBColorPalette palette({{30, 0xFF000030}, {10, 0xFF000010}, {20, 0xFF000020}});
    EXPECT_EQ(palette.exportColours(), (QRBColourList{{10, 0xFF000010}, {20, 0xFF000020}, {30, 0xFF000030}}));

    palette.setColour(20, 0x80FFFFFF);
    palette.setColour(25, 0x12345678); // not in the palette: ignored
    EXPECT_EQ(palette.findColour(20).colour, 0x80FFFFFFu);
    // The found flag tells a missing id from one whose colour really is 0.
    EXPECT_FALSE(palette.findColour(25).found);
    EXPECT_EQ(palette.findColour(25).colour, 0u);
    // 5 lies before the first id and 35 after the last, while 25 falls between two: the three ways
    // a search of a sorted list can miss.
    EXPECT_FALSE(palette.findColour(5).found);
    EXPECT_FALSE(palette.findColour(35).found);
    EXPECT_EQ(palette.size(), 3u);
}

class ScaffoldColours : public testing::Test
{
protected:
    // Declared before the scaffold, whose initialiser uses it; members are made in the order of
    // their declaration.
    std::shared_ptr<QRBLookAndFeel> lookAndFeel = std::make_shared<QRBLookAndFeel>();
    QRBSkiaComponent::Scaffold scaffold{lookAndFeel};
};

TEST_F(ScaffoldColours, WithoutOwnColoursTheLookAndFeelsThemeApplies)
{
    EXPECT_EQ(scaffold.getColour(0x300000B), 0xFFF7F7F7u);
    EXPECT_EQ(scaffold.getColour(0x12345), 0u) << "unknown to both palettes";

    // This list has no base ids, so the base colour still found below shows that setColours()
    // leaves ids it is not given as they were.
    lookAndFeel->palette.setColours(makeThemeColours(1, true));
    EXPECT_EQ(scaffold.getColour(0x1000900), 0xA6408FFFu);
    EXPECT_EQ(scaffold.getColour(0x300000B), 0xFF1A1A1Au);
    EXPECT_EQ(scaffold.getColour(0x3000001), 0xFF784785u) << "base colours stay";
}

TEST_F(ScaffoldColours, AnOwnColourOverridesOneIdAndIsChangedInPlace)
{
    scaffold.setColour(0x3000005, 0xFF00FF00);
    // Kept to compare by pointer: the same pointer later means a change in place, another one
    // means that a new palette was published.
    const auto firstPalette = scaffold.palette.load();
    ASSERT_NE(firstPalette, nullptr);
    EXPECT_EQ(firstPalette->size(), 1u);
    EXPECT_EQ(scaffold.getColour(0x3000005), 0xFF00FF00u);
    EXPECT_EQ(scaffold.getColour(0x3000006), 0xFFF2F2F2u) << "other ids still come from the look-and-feel";

    scaffold.setColour(0x3000005, 0xFF00FF00);
    EXPECT_EQ(scaffold.palette.load(), firstPalette) << "the same value replaces nothing";
    scaffold.setColour(0x3000005, 0xFF0000FF);
    EXPECT_EQ(scaffold.palette.load(), firstPalette) << "a known id changes in place";
    EXPECT_EQ(scaffold.getColour(0x3000005), 0xFF0000FFu);

    scaffold.setColour(0x1000200, 0xFF222222);
    const auto grown = scaffold.palette.load();
    EXPECT_NE(grown, firstPalette) << "a new id publishes a new palette";
    // The new id was added last but comes first, since the grown palette is sorted too.
    EXPECT_EQ(grown->exportColours(), (QRBColourList{{0x1000200, 0xFF222222}, {0x3000005, 0xFF0000FF}}));
    EXPECT_EQ(firstPalette->size(), 1u) << "a reader holding the old palette sees it whole";
}

TEST_F(ScaffoldColours, TheLookAndFeelHandsItsPaletteToJuce)
{
    EXPECT_EQ(lookAndFeel->findColour(juce::PopupMenu::backgroundColourId).getARGB(), 0xFFF2F2F2u);
    lookAndFeel->palette.setColours(makeThemeColours(1, true));
    // The juce colours are a table of their own, filled from the palette by this call. Leave it
    // out and findColour() has no reason to follow the change above.
    lookAndFeel->applyPaletteToJuceColours();
    EXPECT_EQ(lookAndFeel->findColour(juce::PopupMenu::backgroundColourId).getARGB(), 0xFF2A2A2Au);
    EXPECT_EQ(lookAndFeel->findColour(juce::TextEditor::outlineColourId).getARGB(), 0xFF936B9Du);
    // The palette now holds the list made for mode 1, yet the mode reads 2: loading colours does
    // not set it.
    EXPECT_EQ(lookAndFeel->darkModeValue.load(), 2);
    EXPECT_EQ(lookAndFeel->uiScalePercent.load(), 100);
}

TEST(SharedLookAndFeel, IsOneObjectWhileHeldAndJucesDefault)
{
    auto first = getSharedLookAndFeel();
    auto second = getSharedLookAndFeel();
    EXPECT_EQ(first, second);
    EXPECT_EQ(&juce::LookAndFeel::getDefaultLookAndFeel(), first.get());

    // Made without a look-and-feel, a Scaffold takes the shared one.
    QRBSkiaComponent::Scaffold scaffold;
    EXPECT_EQ(scaffold.lookAndFeel, first);
}
} // namespace

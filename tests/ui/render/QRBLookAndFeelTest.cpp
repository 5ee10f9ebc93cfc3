/*
 * Checks the look and feel's starting state, its theme-dependent colours, and where and how
 * tooltips appear. The tests write darkModeValue and uiScalePercent directly and then ask for a
 * result: the first decides the direction of shading and which colour of a parameter record is
 * used, the second shrinks the area a tooltip may occupy. The palette is state of its own, loaded
 * through setColours.
 */
#include "ui/render/QRBLookAndFeel.h"

#include "product/tables/LRK0047Params.h"
#include "tests/ui/render/RasterTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <stdexcept>
#include <vector>

namespace
{
using lrk::test::Raster;

TEST(LookAndFeel, StartsInTheLightThemeAt100PercentWithJucesColoursFromThePalette)
{
    QRBLookAndFeel lookAndFeel;
    // Dark mode starts at 2, which shades just as 0 does in the cases further down; 1 is the dark
    // theme.
    EXPECT_EQ(lookAndFeel.darkModeValue.load(), 2);
    EXPECT_EQ(lookAndFeel.uiScalePercent.load(), 100);
    EXPECT_EQ(lookAndFeel.tooltipTextCache.getCapacity(), 2);
    EXPECT_EQ(lookAndFeel.menuTextCache.getCapacity(), 20);
    EXPECT_EQ(lookAndFeel.palette.size(), 24u);
    for (const auto& [id, colour] : makeLookAndFeelColours(2))
        EXPECT_EQ(lookAndFeel.findColour(id).getARGB(), colour) << std::hex << id;
    EXPECT_EQ(lookAndFeel.paletteColour(0x1234567), 0u) << "an id the palette lacks";
}

// A positive amount divides each channel's distance to black (light) or white (dark) by 1 +
// amount, and a negative one swaps the direction. With amount 3, 0x40 becomes 64 / 4 = 0x10 in
// light and 255 - 191 / 4 = 207 = 0xCF in dark, fractions dropped. Alpha is kept, and NaN leaves
// the colour as it is.
TEST(LookAndFeel, ShadeMovesAwayFromTheThemesBackground)
{
    struct Case
    {
        uint32_t colour;
        float amount;
        int32_t darkMode;
        uint32_t expected;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const std::vector<Case> cases = {
        {0xFF808080, 1.0f, 0, 0xFF404040},  {0xFF808080, 1.0f, 2, 0xFF404040},  {0xFF808080, 1.0f, 1, 0xFFBFBFBF},
        {0xFF808080, -1.0f, 0, 0xFFBFBFBF}, {0xFF808080, -1.0f, 1, 0xFF404040}, {0x80FF4010, 3.0f, 0, 0x803F1004},
        {0x80FF4010, 3.0f, 1, 0x80FFCFC3},  {0xFF808080, 0.0f, 0, 0xFF808080},  {0xFF808080, nan, 1, 0xFF808080},
        {0x00000000, -1.0f, 0, 0x007F7F7F},
    };
    QRBLookAndFeel lookAndFeel;
    for (const Case& c : cases)
    {
        lookAndFeel.darkModeValue = c.darkMode;
        EXPECT_EQ(lookAndFeel.shadeColour(c.colour, c.amount), c.expected)
            << std::hex << c.colour << " by " << c.amount << " dark mode " << c.darkMode;
    }
}

TEST(LookAndFeel, ControlColourIsTheRecordsThemeColourOpaque)
{
    QRBLookAndFeel lookAndFeel;
    // Works out the expected value separately: channels are clamped to 0..1, rounded to bytes and
    // joined with full alpha.
    const auto argb = [](const QRBSpecColour& c) {
        const auto byte = [](float v) {
            return static_cast<uint32_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
        };
        return 0xFF000000u | byte(c.red) << 16 | byte(c.green) << 8 | byte(c.blue);
    };
    for (unsigned index = 0; index < LRK0047Params::parameterCount; ++index)
    {
        const QRBParameterSpec& record = LRK0047Params::parameterSpec(index);
        lookAndFeel.darkModeValue = 0;
        EXPECT_EQ(lookAndFeel.getControlColour(index), argb(record.colour)) << index;
        lookAndFeel.darkModeValue = 1;
        EXPECT_EQ(lookAndFeel.getControlColour(index), argb(record.colourDark)) << index;
    }
    EXPECT_THROW(lookAndFeel.getControlColour(69), std::out_of_range);
}

class TooltipPlacement : public testing::Test
{
protected:
    // The size is measured from the same cached text layout, so the expected rectangles hold for
    // whatever font is in use. The 10 and 2 added are the room around the text.
    void SetUp() override
    {
        const QRBParagraph& layout = lookAndFeel.tooltipTextCache.get(text.toStdString(), 0);
        w = static_cast<int>(layout.getLongestLine() + 10.0f);
        h = static_cast<int>(layout.getHeight() + 2.0f);
        ASSERT_GT(w, 30);
        ASSERT_GT(h, 10);
    }

    // Sets the percentage on every call, so no scale carries over from an earlier one.
    juce::Rectangle<int> place(juce::Point<int> pointer, juce::Rectangle<int> parentArea, int32_t percent = 100)
    {
        lookAndFeel.uiScalePercent = percent;
        return lookAndFeel.getTooltipBounds(text, pointer, parentArea);
    }

    QRBLookAndFeel lookAndFeel;
    const juce::String text = "Feedback";
    int w = 0, h = 0;
};

TEST_F(TooltipPlacement, BelowRightOfThePointerLeftOrAboveItAtTheEdges)
{
    const juce::Rectangle<int> area(0, 0, 1000, 800);
    EXPECT_EQ(place({100, 100}, area), juce::Rectangle<int>(108, 118, w, h));
    // The tooltip sits 8 right of the pointer, so here its right edge is exactly 1000 and it
    // stays. One pixel further it flips to x - w - 8, which is 1000 - 2w - 15.
    EXPECT_EQ(place({1000 - w - 8, 100}, area).getX(), 1000 - w) << "just fits";
    EXPECT_EQ(place({1000 - w - 7, 100}, area).getX(), 1000 - 2 * w - 15) << "left of the pointer";
    EXPECT_EQ(place({100, 800 - h - 18}, area).getY(), 800 - h);
    EXPECT_EQ(place({100, 800 - h - 17}, area).getY(), 800 - 2 * h - 25) << "above the pointer";
    EXPECT_EQ(place({995, 795}, area), juce::Rectangle<int>(995 - w - 8, 795 - h - 8, w, h)) << "corner";
    // The pointer is first brought to (1000, 0); from there the tooltip flips left but still fits
    // 18 below.
    EXPECT_EQ(place({2000, -50}, area), juce::Rectangle<int>(1000 - w - 8, 18, w, h)) << "pointer clamped";
}

TEST_F(TooltipPlacement, TheParentAreaIsDividedByTheWindowScale)
{
    // At 200 % a 1000 x 800 area becomes 500 x 400.
    const juce::Rectangle<int> area(0, 0, 1000, 800);
    EXPECT_EQ(place({300, 100}, area, 200), juce::Rectangle<int>(308, 118, w, h));
    EXPECT_EQ(place({495, 100}, area, 200).getX(), 495 - w - 8);
    EXPECT_EQ(place({700, 100}, area, 200).getX(), 500 - w - 8) << "clamped to the scaled right edge";
    // The same pointer gives two answers: at 200 % the area ends at 400, so the tooltip goes
    // above, while at 100 % it ends at 800 and leaves room below.
    EXPECT_EQ(place({100, 395}, area, 200).getY(), 395 - h - 8);
    EXPECT_EQ(place({100, 395}, area, 100).getY(), 395 + 18);

    // The scaled area is rounded outwards: 1000 + 1001 at 200 % ends at 1000.5, taken as 1001.
    EXPECT_EQ(place({5000, 100}, {1000, 0, 1001, 800}, 200).getX(), 1001 - w - 8);
}

TEST(TooltipDrawing, FillsThePaletteBackgroundAndPaintsTheTextAtFiveOne)
{
    QRBLookAndFeel lookAndFeel;
    for (const int32_t darkMode : {0, 1})
    {
        lookAndFeel.palette.setColours(makeThemeColours(darkMode, true));
        const uint32_t background = lookAndFeel.paletteColour(juce::TooltipWindow::backgroundColourId);
        Raster raster(120, 30);
        lookAndFeel.drawTooltipSkia(raster.canvas(), "Mix", 120, 30);
        // Two opposite corners show that the fill reaches the whole 120 x 30 area.
        EXPECT_EQ(raster.pixel(0, 0), background);
        EXPECT_EQ(raster.pixel(119, 29), background);
        const Raster::Box ink = raster.ink(background);
        ASSERT_FALSE(ink.empty()) << darkMode;
        // The text starts at x = 5, but a glyph may begin a little further in, so the left edge
        // gets some slack.
        EXPECT_GE(ink.left, 5);
        EXPECT_LE(ink.left, 8);
        EXPECT_GE(ink.top, 1);
        EXPECT_LT(ink.right, 60);
    }
    // The loop's last pass left the dark palette loaded.
    EXPECT_EQ(lookAndFeel.paletteColour(juce::TooltipWindow::backgroundColourId), 0xFF383838u) << "dark";
}
} // namespace

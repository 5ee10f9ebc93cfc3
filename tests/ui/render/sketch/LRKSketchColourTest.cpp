/*
 * Checks the conversion between RGB and hue, saturation and lightness, and the two operations
 * built on that model: lightening and blending. Hue is in degrees, the other channels run from 0
 * to 1. Conversions are tested as round trips, so an error in either direction shows up, while the
 * remaining tests pin the edges: hues off the circle, clamped lightness, and greys, which have no
 * hue of their own.
 */
#include "ui/render/sketch/LRKSketchColour.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
struct HslCase
{
    const char* name;
    SkColor4f rgb;
    LRKHslColour hsl;
};

class ColourToHsl : public testing::TestWithParam<HslCase>
{};

TEST_P(ColourToHsl, ConvertsAndComesBack)
{
    const HslCase& c = GetParam();
    const LRKHslColour hsl = colourToHsl(c.rgb.fR, c.rgb.fG, c.rgb.fB);
    EXPECT_NEAR(hsl.hue, c.hsl.hue, 1e-3f);
    EXPECT_NEAR(hsl.saturation, c.hsl.saturation, 1e-5f);
    EXPECT_NEAR(hsl.lightness, c.hsl.lightness, 1e-6f);

    const SkColor4f back = hslToColour(hsl.hue, hsl.saturation, hsl.lightness);
    EXPECT_NEAR(back.fR, c.rgb.fR, 1e-5f);
    EXPECT_NEAR(back.fG, c.rgb.fG, 1e-5f);
    EXPECT_NEAR(back.fB, c.rgb.fB, 1e-5f);
    EXPECT_EQ(back.fA, 1.0f);
}

// With C the highest minus the lowest channel, the pink has C = 0.8 and a red maximum, so its hue
// is 60 * (0.2 - 0.6) / 0.8 = -30, which wraps to 330. The pale cyan has lightness 0.8 and C =
// 0.2, so its saturation is 0.2 / (1 - |1.6 - 1|) = 0.5. The names become test names and must be
// unique.
INSTANTIATE_TEST_SUITE_P(Table, ColourToHsl,
                         testing::Values(HslCase{"Red", {1, 0, 0, 1}, {0, 1, 0.5f}},
                                         HslCase{"Green", {0, 1, 0, 1}, {120, 1, 0.5f}},
                                         HslCase{"Blue", {0, 0, 1, 1}, {240, 1, 0.5f}},
                                         HslCase{"Grey", {0.3f, 0.3f, 0.3f, 1}, {0, 0, 0.3f}},
                                         HslCase{"Magenta", {1, 0, 1, 1}, {300, 1, 0.5f}},
                                         HslCase{"PinkNegativeSector", {1, 0.2f, 0.6f, 1}, {330, 1, 0.6f}},
                                         HslCase{"Orange", {0.8f, 0.4f, 0.2f, 1}, {20, 0.6f, 0.5f}},
                                         HslCase{"PaleCyan", {0.7f, 0.9f, 0.9f, 1}, {180, 0.5f, 0.8f}}),
                         [](const testing::TestParamInfo<HslCase>& info) { return std::string(info.param.name); });

TEST(SketchColour, HueOutsideTheCircleGivesGreyAnd360CountsAsZero)
{
    const SkColor4f at360 = hslToColour(360.0f, 1.0f, 0.5f);
    EXPECT_EQ(at360.fR, 1.0f);
    EXPECT_EQ(at360.fG, 0.0f);
    EXPECT_EQ(at360.fB, 0.0f);
    // The grey of the colour's lowest channel: m = L - C / 2 = 0.75 - 0.125.
    for (const float hue : {-1.0f, 361.0f, 720.0f})
    {
        // Hues are not wrapped: 361 is not treated as 1, nor 720 as 0. Here C = (1 - |1.5 - 1|) *
        // 0.5 = 0.25, and only the base amount m reaches the channels.
        const SkColor4f grey = hslToColour(hue, 0.5f, 0.75f);
        EXPECT_EQ(grey.fR, 0.625f) << hue;
        EXPECT_EQ(grey.fG, 0.625f) << hue;
        EXPECT_EQ(grey.fB, 0.625f) << hue;
    }
}

TEST(SketchColour, LighteningAPaleColourByAQuarterGivesWhiteAndDarkeningBlackStaysBlack)
{
    const SkColor4f white = lightenColour({0.8f, 0.8f, 0.7f, 0.4f}, 0.25f); // lightness 0.75
    EXPECT_EQ(white.fR, 1.0f);
    EXPECT_EQ(white.fG, 1.0f);
    EXPECT_EQ(white.fB, 1.0f);
    EXPECT_EQ(white.fA, 0.4f) << "alpha kept";

    // Lightness 0.05 - 0.15 would be negative; it is held at 0, so no channel goes below black.
    const SkColor4f black = lightenColour({0.1f, 0.0f, 0.0f, 1.0f}, -0.15f);
    EXPECT_EQ(black.fR, 0.0f);
    EXPECT_EQ(black.fG, 0.0f);
    EXPECT_EQ(black.fB, 0.0f);

    // Lightness goes from 0.5 to 0.75 at full saturation, so C is 0.5 and the channels run from
    // 0.5 to 1.
    const SkColor4f pink = lightenColour({1.0f, 0.0f, 0.0f, 0.6f}, 0.25f);
    EXPECT_FLOAT_EQ(pink.fR, 1.0f);
    EXPECT_FLOAT_EQ(pink.fG, 0.5f);
    EXPECT_FLOAT_EQ(pink.fB, 0.5f);
}

TEST(SketchColour, BlendsAlongTheShorterArcOfHue)
{
    // Hue 350 (a red) to hue 30 (an orange): halfway is hue 10, not 190.
    const SkColor4f a = hslToColour(350.0f, 1.0f, 0.5f);
    const SkColor4f b = hslToColour(30.0f, 1.0f, 0.5f);
    // The difference 30 - 350 = -320 counts as +40, and half of it leads from 350 past 360 to 10.
    // A hue left at 370 would come out grey, because hslToColour does not wrap.
    const SkColor4f mid = blendColoursHsl(a, b, 0.5f);
    EXPECT_NEAR(colourToHsl(mid.fR, mid.fG, mid.fB).hue, 10.0f, 1e-2f);

    const SkColor4f back = blendColoursHsl(b, a, 0.5f);
    EXPECT_NEAR(colourToHsl(back.fR, back.fG, back.fB).hue, 10.0f, 1e-2f);
}

TEST(SketchColour, AGreyTakesTheOtherColoursHueAndAlphaBlendsLinearly)
{
    const SkColor4f grey{0.5f, 0.5f, 0.5f, 1.0f};
    const SkColor4f red{1.0f, 0.0f, 0.0f, 0.5f};
    // Saturation goes a quarter of the way from 0 to 1, and alpha from 1 to 0.5, giving 1 - 0.25 *
    // 0.5 = 0.875.
    const SkColor4f quarter = blendColoursHsl(grey, red, 0.25f);
    const LRKHslColour hsl = colourToHsl(quarter.fR, quarter.fG, quarter.fB);
    EXPECT_NEAR(hsl.hue, 0.0f, 1e-4f);
    EXPECT_NEAR(hsl.saturation, 0.25f, 1e-5f);
    EXPECT_FLOAT_EQ(quarter.fA, 0.875f);

    const SkColor4f same = blendColoursHsl(red, grey, 0.0f);
    EXPECT_FLOAT_EQ(same.fR, 1.0f);
    EXPECT_FLOAT_EQ(same.fG, 0.0f);
    EXPECT_FLOAT_EQ(same.fA, 0.5f);
}
} // namespace

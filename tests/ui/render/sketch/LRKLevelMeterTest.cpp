/*
 * Follows a level meter from a block of samples to the bar it draws. onMeterData turns the block's
 * peak into a target level in decibels, update moves the current level and the red peak amount
 * toward their goals by the frame's duration, and draw paints the bar from displayValue. The tests
 * write the public fields directly to enter this chain at any stage, so a drawing test needs
 * neither samples nor frames.
 */
#include "tests/ui/render/sketch/SketchTestSupport.h"

#include "platform/skia/core/SkCanvas.h"
#include "platform/skia/core/SkSurface.h"
#include "product/tables/LRK0047Layout.h"
#include "ui/render/sketch/LRKLevelMeter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

using lrk::test::meterItem;

namespace
{
constexpr float frame = 1.0f / 60.0f;

// AOutputMeter is bound to a gain parameter whose range, -96 to 12 dB, becomes the meter's. An
// element without such a binding cannot be a meter: its construction throws.
LRKLevelMeter makeMeter() { return LRKLevelMeter(AOutputMeter, LRKSketchOptions{}); }

TEST(LevelMeter, TakesItsRangeFromTheBoundGainAndStartsAtTheBottom)
{
    const LRKLevelMeter meter = makeMeter();
    EXPECT_EQ(meter.parameterIndex, 37);
    EXPECT_EQ(meter.minLevel, -96.0f);
    EXPECT_EQ(meter.maxLevel, 12.0f);
    EXPECT_EQ(meter.currentLevel, -96.0f);
    EXPECT_EQ(meter.targetLevel, -96.0f);
    EXPECT_THROW(LRKLevelMeter(DelayTimingA, LRKSketchOptions{}), std::runtime_error) << "no bound parameter";
}

struct PeakCase
{
    std::vector<float> block;
    float targetDb;
};

class LevelMeterPeaks : public testing::TestWithParam<PeakCase>
{};

TEST_P(LevelMeterPeaks, TheBlockPeakInDecibelsBecomesTheTarget)
{
    LRKLevelMeter meter = makeMeter();
    // Starting away from both ends of the range shows that silence really writes -96 and does not
    // merely leave the initial level in place.
    meter.targetLevel = -20.0f;
    EXPECT_EQ(meter.onMeterData(meterItem(GetParam().block)), GetParam().block.size());
    EXPECT_NEAR(meter.targetLevel, GetParam().targetDb, 1e-4f);
}

// A level is 20 * log10(peak): 0.5 gives -6.0206, and 8.0 would give about 18.06 but stops at 12.
// Infinity also ends at the top, while a NaN sends the whole block to the bottom, even beside a
// valid 0.5.
INSTANTIATE_TEST_SUITE_P(Blocks, LevelMeterPeaks,
                         testing::Values(PeakCase{{0.0f, 0.0f, 0.0f}, -96.0f},            // silence: the bottom
                                         PeakCase{{0.1f, -0.5f, 0.25f}, -6.0206f},        // the largest magnitude
                                         PeakCase{{1.0f}, 0.0f}, PeakCase{{8.0f}, 12.0f}, // clamped at the top
                                         PeakCase{{std::numeric_limits<float>::infinity()}, 12.0f},
                                         PeakCase{{0.5f, std::numeric_limits<float>::quiet_NaN()}, -96.0f}));

TEST(LevelMeter, ABlockOfNoSamplesKeepsThePreviousLevel)
{
    LRKLevelMeter meter = makeMeter();
    meter.onMeterData(meterItem({0.5f}));
    const float before = meter.targetLevel;
    EXPECT_EQ(meter.onMeterData(meterItem({})), 0u);
    EXPECT_EQ(meter.targetLevel, before);
}

TEST(LevelMeter, BlockPeakMatchesAScalarMaximumOfMagnitudes)
{
    // 1031 is no multiple of 4, 8 or 16, so a loop that works in groups of such sizes has samples
    // left over. The largest magnitude is the negative 0.97 at index 517, since the sine samples
    // stay within 0.9.
    std::vector<float> block(1031);
    for (size_t i = 0; i < block.size(); ++i)
        block[i] = std::sin(static_cast<float>(i) * 0.37f) * (i % 7 == 0 ? -0.9f : 0.6f);
    block[517] = -0.97f;
    float expected = 0.0f;
    for (const float s : block)
        expected = std::max(expected, std::abs(s));
    EXPECT_EQ(blockPeak(block.data(), static_cast<uint32_t>(block.size())), expected);
    EXPECT_EQ(blockPeak(block.data(), 0), 0.0f);
}

TEST(LevelMeter, RisesWithA10msAndFallsWithA250msTimeConstant)
{
    LRKLevelMeter meter = makeMeter();
    meter.onMeterData(meterItem({0.5f})); // -6.02 dB
    meter.update(frame);
    // The remaining distance shrinks by exp(-elapsed / constant). A frame is 16.67 ms, so with 10
    // ms about 0.189 of it is left and the level reaches about -23.0 dB. Falling with 250 ms
    // leaves 0.936, so -6 dB drops only to about -11.8 dB.
    const float rise = std::exp(-1000.0f * frame / 10.0f);
    EXPECT_NEAR(meter.currentLevel, -6.0206f + (-96.0f + 6.0206f) * rise, 1e-3f);

    meter.currentLevel = meter.targetLevel = -6.0f;
    meter.onMeterData(meterItem({0.0f}));
    meter.update(frame);
    EXPECT_NEAR(meter.currentLevel, -96.0f + 90.0f * std::exp(-1000.0f * frame / 250.0f), 1e-3f);
    EXPECT_EQ(meter.dirty, 1) << "a meter re-renders every frame";
}

TEST(LevelMeter, APeakAtFullScaleTurnsTheBarRedWithinAFrameAndFadesOverASecond)
{
    LRKLevelMeter meter = makeMeter();
    meter.onMeterData(meterItem({1.0f}));
    meter.update(frame);
    // The red rises with the same 10 ms constant, giving 1 - 0.189 = 0.811 after one frame.
    EXPECT_NEAR(meter.peakAmount, 1.0f - std::exp(-100.0f / 60.0f), 1e-6f);
    EXPECT_NEAR(meter.peakAmount, 0.81f, 0.005f);

    meter.onMeterData(meterItem({0.1f}));
    // Sixty frames make one second. The decay factors multiply up to exp(-1), so 0.811 fades to
    // about 0.298.
    for (int i = 0; i < 60; ++i)
        meter.update(frame);
    EXPECT_NEAR(meter.peakAmount, 0.811f * std::exp(-1.0f), 0.005f) << "a time constant of 1 s";

    LRKLevelMeter quiet = makeMeter();
    // 0.99 is about -0.09 dB. Just under full scale must give exactly no red, not a small amount.
    quiet.onMeterData(meterItem({0.99f}));
    quiet.update(frame);
    EXPECT_EQ(quiet.peakAmount, 0.0f) << "below 0 dB the colour stays";
}

TEST(LevelMeter, TheBarColourMovesTowardTheThemesPeakColour)
{
    LRKLevelMeter meter = makeMeter();
    // Low and high are equal, so the level cannot influence the colour and peakAmount alone
    // decides between this grey and the half-transparent red.
    meter.lightColours = {{0.8f, 0.8f, 0.8f, 1.0f}, {0.8f, 0.8f, 0.8f, 1.0f}, {1.0f, 0.0f, 0.0f, 0.5f}};
    meter.peakAmount = 0.0f;
    SkColor4f c = meter.levelColour();
    EXPECT_FLOAT_EQ(c.fR, 0.8f);
    EXPECT_FLOAT_EQ(c.fA, 1.0f);
    meter.peakAmount = 1.0f;
    c = meter.levelColour();
    EXPECT_FLOAT_EQ(c.fR, 1.0f);
    EXPECT_NEAR(c.fG, 0.0f, 1e-6f);
    EXPECT_FLOAT_EQ(c.fA, 0.5f);
    meter.dark = 1;
    meter.peakAmount = 0.0f;
    EXPECT_EQ(meter.levelColour().fR, meter.darkColours.low.fR);
}

// The bar drawn at 1 pixel per unit into a raster surface of the element's size.
std::vector<uint32_t> drawMeter(LRKLevelMeter& meter)
{
    const int w = 56, h = 113;
    std::vector<uint32_t> pixels(static_cast<size_t>(w * h), 0u);
    // The surface paints straight into the vector's memory, so the vector must not be resized
    // while the surface is in use.
    auto surface = SkSurface::MakeRasterDirect(SkImageInfo::Make(w, h, kBGRA_8888_SkColorType, kPremul_SkAlphaType),
                                               pixels.data(), static_cast<size_t>(w) * 4);
    meter.draw(*surface->getCanvas());
    surface->getCanvas()->flush();
    return pixels;
}

TEST(LevelMeter, DrawsAnEightUnitBarThatGrowsUpFromTheBottomOfItsDragArea)
{
    LRKLevelMeter meter = makeMeter();
    meter.lightColours = {{0, 0, 1, 1}, {0, 0, 1, 1}, {1, 0, 0, 0.5f}};
    meter.displayValue = 0.5f; // 42.5 of the drag area's 85 units, from y 99 up to 56.5
    const std::vector<uint32_t> pixels = drawMeter(meter);
    const auto at = [&](int x, int y) { return pixels[static_cast<size_t>(y * 56 + x)]; };

    // The bar is 8 units wide around the centre, x = 28, so it covers columns 24 to 31. Row 98 is
    // the last one above y 99. Row 56 is only half covered by the fill's top edge, which is why
    // rows 57 and 55 are read instead.
    EXPECT_EQ(at(24, 98), 0xFF0000FFu) << "bottom-left pixel of the bar";
    EXPECT_EQ(at(31, 98), 0xFF0000FFu);
    EXPECT_EQ(at(28, 57), 0xFF0000FFu);
    EXPECT_EQ(at(23, 98), 0u) << "left of the bar";
    EXPECT_EQ(at(32, 98), 0u) << "right of the bar";
    EXPECT_EQ(at(28, 99), 0u) << "below the drag area";
    EXPECT_EQ(at(28, 55), 0u) << "above the fill";

    meter.displayValue = 0.0f;
    const std::vector<uint32_t> empty = drawMeter(meter);
    EXPECT_EQ(empty[static_cast<size_t>(98 * 56 + 28)], 0u) << "no bar at the bottom of the range";
}
} // namespace

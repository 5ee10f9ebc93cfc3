/*
 * Builds the product's sketch, directly or through SketchDriver, and checks what reaches its
 * elements: layer order, theme colours, meter data and the parameters behind the filter band.
 * Parameter values set on the driver take effect when a frame runs, while meter items pushed to
 * the hub reach the elements when deliverPending is called. The band and the delay read-out are
 * also tested on their own, drawn into small rasters at 1 pixel per unit so that pixels can be
 * compared with element geometry.
 */
#include "tests/ui/render/sketch/SketchTestSupport.h"

#include "dsp/meters/MeterMessaging.h"
#include "platform/skia/core/SkCanvas.h"
#include "platform/skia/core/SkSurface.h"
#include "product/engine/LRK0047ParameterIds.h"
#include "product/tables/LRK0047Layout.h"
#include "tests/ui/render/RasterTestSupport.h"
#include "ui/render/sketch/LRK0047ReadoutText.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace ids = LRK0047ParameterIds;
using lrk::test::audioSettings;
using lrk::test::meterItem;
using lrk::test::Raster;
using lrk::test::SketchDriver;

namespace
{
TEST(ProductSketch, ElementsAreOrderedByLayerKeyAndKeepTheirCreationOrderWithinAKey)
{
    const LRK0047QRBSketch sketch({902, 340, 0}, audioSettings(64, 44100.0), nullptr);
    std::vector<int32_t> ids;
    for (const auto& element : sketch.elements)
        ids.push_back(element->id);
    EXPECT_EQ(ids, (std::vector<int32_t>{DelayVizA, DelayVizB, FilterViz, AOutputMeter, BOutputMeter, DelayTimingA,
                                         DelayTimingB, DelayTimesReadout}));
    std::vector<int32_t> keys;
    for (const auto& element : sketch.elements)
        keys.push_back(element->layerKey);
    // Lower keys come first. The pairs that share a key, such as the two at -10000, must keep A
    // before B, so ordering by key alone is not enough: it has to be stable.
    EXPECT_EQ(keys, (std::vector<int32_t>{-10000, -10000, -1000, 0, 0, 5, 5, 10}));
}

TEST(ProductSketch, BothMetersTakeTheOutputMeterColoursOpaqueWithARedPeak)
{
    const LRK0047QRBSketch sketch({902, 340, 0}, audioSettings(64, 44100.0), nullptr);
    for (const LRKLevelMeter* meter : {sketch.outputMeterA.get(), sketch.outputMeterB.get()})
    {
        EXPECT_FLOAT_EQ(meter->lightColours.low.fR, 0xCC / 255.0f);
        EXPECT_FLOAT_EQ(meter->lightColours.high.fA, 1.0f);
        EXPECT_FLOAT_EQ(meter->darkColours.low.fG, 0x4C / 255.0f);
        EXPECT_EQ(meter->lightColours.peak, (SkColor4f{1.0f, 0.0f, 0.0f, 0.5f}));
        EXPECT_EQ(meter->darkColours.peak, (SkColor4f{1.0f, 0.0f, 0.0f, 0.5f}));
    }
}

TEST(ProductSketch, RegistersItsListenersOnTheHubWithTheBlockSize)
{
    auto hub = std::make_shared<MeterMessaging>(8, 46);
    const LRK0047QRBSketch sketch({902, 340, 0}, audioSettings(256, 48000.0), hub);
    EXPECT_TRUE(hub->isActive());
    // Capacity follows what is listened to: 3 and 2 for the small fixed-size items, 256 for whole
    // audio blocks. The second part of the key tells an element's rings apart, so DelayVizB's
    // block ring is found under 1.
    EXPECT_EQ(hub->findRing({DelayVizA, 0})->slot(0).getCapacity(), 3u);
    EXPECT_EQ(hub->findRing({DelayVizB, 1})->slot(0).getCapacity(), 256u);
    EXPECT_EQ(hub->findRing({AOutputMeter, 0})->slot(0).getCapacity(), 256u);
    EXPECT_EQ(hub->findRing({BOutputMeter, 0})->slot(0).getCapacity(), 256u);
    EXPECT_EQ(hub->findRing({DelayTimesReadout, 0})->slot(0).getCapacity(), 2u);
    EXPECT_EQ(hub->findRing({DelayTimingA, 0}), nullptr);

    const float readout[2] = {250.0f, 1250.0f};
    hub->push(DelayTimesReadout, 0, readout, 2);
    const std::vector<float> block(256, 1.0f);
    hub->push(BOutputMeter, 0, block.data(), 256);
    // After this call the elements hold the pushed data. The block of ones peaks at 1.0, and 20 *
    // log10(1) is the 0 dB expected as the target level.
    hub->deliverPending();
    EXPECT_EQ(sketch.readout->current[0], 250.0f);
    EXPECT_EQ(sketch.readout->current[1], 1250.0f);
    EXPECT_EQ(sketch.outputMeterB->targetLevel, 0.0f);
    // The listeners are removed while the sketch still exists; the hub is declared before it and
    // so outlives it.
    hub->removeAllListeners();
}

struct BandCase
{
    float amount, frequency;
    // A position is log10(f / 20) / 3, which puts 20 Hz at 0 and 20 kHz at 1. For 821.8 Hz that is
    // log10(41.09) / 3 = 0.5379.
    float low, high; // log positions
};

class FilterBand : public testing::TestWithParam<BandCase>
{};

TEST_P(FilterBand, SpansTheEnginesCutOffsOnALogarithmicAxis)
{
    const BandCase& c = GetParam();
    SketchDriver d;
    d.set(ids::FilterAmount, c.amount);
    d.set(ids::FilterFreq, c.frequency);
    // One frame is enough because a driver's first snapshot is taken without a glide. After an
    // earlier frame the band would still be on its way to these positions.
    d.frame();
    EXPECT_NEAR(d.sketch->filterBand->lowPosition, c.low, 5e-4f);
    EXPECT_NEAR(d.sketch->filterBand->highPosition, c.high, 5e-4f);
}

// With amount 0 the band covers the full axis at both frequencies tried. With amount 100 at 20 kHz
// the upper edge sits at 1, the top of the axis, and the lower one near 14.1 kHz (20 *
// 1000^0.9498).
INSTANTIATE_TEST_SUITE_P(Bands, FilterBand,
                         testing::Values(BandCase{100.0f, 1000.0f, 0.5379f, 0.5880f}, // 821.8 Hz to 1162.2 Hz
                                         BandCase{0.0f, 1000.0f, 0.0f, 1.0f},         // the whole height
                                         BandCase{0.0f, 20.0f, 0.0f, 1.0f}, BandCase{100.0f, 20000.0f, 0.9498f, 1.0f}));

TEST(FilterBand, CutOffsAreTheEnginesFrequencies)
{
    LRK0047FilterSketch band;
    band.setBand(100.0f, 1000.0f);
    EXPECT_NEAR(20.0f * std::pow(1000.0f, band.lowPosition), 821.8f, 0.1f);
    EXPECT_NEAR(20.0f * std::pow(1000.0f, band.highPosition), 1162.2f, 0.1f);
    // A NaN maps to the bottom, and frequencies beyond either end of the axis are held at that
    // end, so these inputs still give a position from 0 to 1.
    EXPECT_EQ(frequencyToLogPosition(std::nanf("")), 0.0f);
    EXPECT_EQ(frequencyToLogPosition(10.0f), 0.0f);
    EXPECT_EQ(frequencyToLogPosition(40000.0f), 1.0f);
}

TEST(FilterBand, DimsWhileTheFilterOrTheMasterIsOffAndGlidesWithTheControls)
{
    SketchDriver d;
    d.frame();
    EXPECT_EQ(d.sketch->filterBand->inactive, d.plain[ids::FilterOnOff] == 0.0f ? 1 : 0);
    d.set(ids::FilterOnOff, 1.0f);
    d.set(ids::MasterOnOff, 1.0f);
    d.frame();
    EXPECT_EQ(d.sketch->filterBand->inactive, 0);
    d.set(ids::MasterOnOff, 0.0f);
    d.frame();
    EXPECT_EQ(d.sketch->filterBand->inactive, 1);

    d.set(ids::FilterAmount, 100.0f);
    d.set(ids::FilterFreq, 1000.0f);
    // Eight frames outlast the glide, so the band rests at its 1000 Hz position, 0.5379, before
    // the frequency moves again.
    for (int i = 0; i < 8; ++i)
        d.frame();
    d.set(ids::FilterFreq, 4000.0f);
    d.frame();
    const float gliding = d.sketch->filterBand->lowPosition;
    EXPECT_GT(gliding, 0.5379f);
    for (int i = 0; i < 8; ++i)
        d.frame();
    EXPECT_GT(d.sketch->filterBand->lowPosition, gliding);
}

// The band drawn at 1 pixel per unit: a line from y 38.3 to 43.0 (plus round caps of radius 4) in
// the middle of the 8 x 93 element.
TEST(FilterBand, DrawsItsLineWhereThePositionsSay)
{
    LRK0047FilterSketch band;
    // Position 0 is the bottom edge, so y = 93 * (1 - position): 0.5880 gives 38.3 and 0.5379
    // gives 43.0. The caps stretch the line to about 34.3 to 47.0, which leaves rows 30 and 50
    // empty.
    band.setBand(100.0f, 1000.0f);
    std::vector<uint32_t> pixels(8 * 93, 0u);
    auto surface = SkSurface::MakeRasterDirect(SkImageInfo::Make(8, 93, kBGRA_8888_SkColorType, kPremul_SkAlphaType),
                                               pixels.data(), 8 * 4);
    band.draw(*surface->getCanvas());
    // Column 4 lies just right of the centre line. In a BGRA pixel read as a little-endian word
    // the top byte is alpha.
    const auto alphaAt = [&](int y) { return static_cast<int>(pixels[static_cast<size_t>(y * 8 + 4)] >> 24); };
    EXPECT_NEAR(alphaAt(40), 153, 2) << "alpha 0.6 inside the band";
    EXPECT_EQ(alphaAt(30), 0) << "above the band and its cap";
    EXPECT_EQ(alphaAt(50), 0) << "below the band and its cap";

    band.inactive = 1;
    // The raster is not cleared, so this line composites over the first: 0.3 * 255 is about 77,
    // and the expression below comes to 183.
    band.draw(*surface->getCanvas());
    EXPECT_NEAR(alphaAt(40), 153 + (255 - 153) * 77 / 255, 3) << "alpha 0.3 over what was there";
}

struct ReadoutCase
{
    float ms;
    const char* text;
};

class ReadoutText : public testing::TestWithParam<ReadoutCase>
{};

TEST_P(ReadoutText, ChoosesTheUnitBeforeRounding) { EXPECT_EQ(delayTimeReadoutText(GetParam().ms), GetParam().text); }

// The unit is picked from the unrounded time: 999.6 is below 1000, so it stays in milliseconds and
// rounds to 1000ms instead of becoming 1.00s. The half in 62.5 rounds up, and a NaN reads as zero.
INSTANTIATE_TEST_SUITE_P(Times, ReadoutText,
                         testing::Values(ReadoutCase{1250.0f, "1.25s"}, ReadoutCase{999.6f, "1000ms"},
                                         ReadoutCase{125.0f, "125ms"}, ReadoutCase{0.0f, "0ms"},
                                         ReadoutCase{62.5f, "63ms"}, ReadoutCase{1000.0f, "1.00s"},
                                         ReadoutCase{8000.0f, "8.00s"}, ReadoutCase{std::nanf(""), "0ms"}));

TEST(DelayReadout, ShowsANewPairOnTheNextFrameAndZeroAfterAReset)
{
    LRK0047DelayNumericMeter readout;
    readout.update(1.0f / 60.0f);
    EXPECT_EQ(readout.dirty, 1) << "a new read-out draws on its first frame";
    readout.dirty = 0;
    readout.update(1.0f / 60.0f);
    EXPECT_EQ(readout.dirty, 0);

    // New data raises changed, and the following update turns that into dirty. A reset takes the
    // same route, which is how its zeros replace the old times.
    readout.onMeterData(meterItem({250.0f, 500.0f}));
    EXPECT_EQ(readout.changed, 1);
    readout.update(1.0f / 60.0f);
    EXPECT_EQ(readout.dirty, 1);
    EXPECT_EQ(readout.current[1], 500.0f);

    readout.dirty = 0;
    readout.onMeterData(meterItem({250.0f, 500.0f}));
    EXPECT_EQ(readout.changed, 0) << "the same pair again";
    readout.onMeterData(meterItem({250.0f}));
    EXPECT_EQ(readout.current[0], 250.0f) << "an item of one value is ignored";

    readout.reset();
    EXPECT_EQ(readout.current[0], 0.0f);
    EXPECT_EQ(readout.changed, 1);
}

// The two rows of the 64 x 173 element at 1 pixel per unit: each text's cap box is centred in its
// 13-unit row (tops 8 and 152) and on the element's centre line, in the element's colour at
// alpha 0.75.
TEST(DelayReadout, DrawsEachTimeCentredInItsRow)
{
    LRK0047DelayNumericMeter readout;
    readout.onMeterData(meterItem({250.0f, 1250.0f}));
    Raster raster(64, 173);
    readout.draw(*raster.canvas());

    struct Row
    {
        int top, bottom; // pixel rows searched
        float centreY;
    };
    for (const Row& row : {Row{0, 86, 14.5f}, Row{86, 173, 158.5f}})
    {
        // The box starts inside out (left 64, right 0), so the first painted pixel sets all four
        // edges and a row without text leaves it empty. Right and bottom are exclusive.
        Raster::Box box{64, row.bottom, 0, row.top};
        int strongest = 0;
        for (int y = row.top; y < row.bottom; ++y)
            for (int x = 0; x < 64; ++x)
                if (const int a = raster.alpha(x, y); a > 0)
                {
                    box = {std::min(box.left, x), std::min(box.top, y), std::max(box.right, x + 1),
                           std::max(box.bottom, y + 1)};
                    strongest = std::max(strongest, a);
                }
        ASSERT_FALSE(box.empty());
        EXPECT_NEAR(box.centreY(), row.centreY, 1.0f);
        EXPECT_NEAR(box.centreX(), 32.0f, 1.5f);
        EXPECT_LT(box.bottom - box.top, 13);
        EXPECT_GT(box.right - box.left, 15);
        // 0.75 * 255 is 191.25, hence the ceiling of 192. The floor of 150 makes sure that some
        // pixel is almost fully covered by a glyph.
        EXPECT_LE(strongest, 192) << "alpha 0.75";
        EXPECT_GT(strongest, 150);
    }
}
} // namespace

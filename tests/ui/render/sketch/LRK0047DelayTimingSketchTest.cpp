/*
 * Runs the delay sketch with settings for lines A and B and compares its times and ring positions
 * with the engine's own calculation. The driver stores parameters, frame() carries them to the
 * sketch, and engineStates() hands the same settings to the engine functions, so each check of the
 * sketch follows a frame. Line times are in thousandths of a beat, 1000 being one beat;
 * milliseconds appear only where delay information is fed to the views. The later tests fix single
 * results by hand, along with which parameters a line stores and when it is marked dirty.
 */
#include "tests/ui/render/sketch/SketchTestSupport.h"

#include "product/engine/LRK0047DelayTimes.h"
#include "product/engine/LRK0047ParameterIds.h"
#include "product/tables/LRK0047Params.h"

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <string>
#include <vector>

namespace ids = LRK0047ParameterIds;
using lrk::test::SketchDriver;

namespace
{
// Grid switches by their position 0..9 in the line's map (1/8, 1/6, 3/16, 1/4, 1/3, 3/8, 1/2, 2/3,
// 3/4 and 1/1 of a beat).
void setGrid(SketchDriver& d, uint32_t firstGrid, const std::vector<int>& enabled)
{
    // The whole grid is switched off first, because switches already on would otherwise stay
    // beside the wanted ones. An empty list leaves no division at all.
    for (uint32_t k = 0; k < ids::gridSize; ++k)
        d.set(firstGrid + k, 0.0f);
    // Adding the position to the first id relies on a line's grid ids being consecutive and in the
    // order of the map.
    for (const int k : enabled)
        d.set(firstGrid + static_cast<uint32_t>(k), 1.0f);
}

struct TimingCase
{
    const char* name;
    // The time is in thousandths of a beat and the quantization in percent, from 0 for the set
    // time to 100 for the full pull onto a division.
    float timeA, quantA;
    std::vector<int> gridA;
    float timeB, quantB;
    std::vector<int> gridB;
    // In percent: 0 puts B on A's quantised time, 100 leaves B on its own.
    float sync;
    // Engine tempo settings: mode (0 host, 1 BPM, 2 MS), host tempo, BPM, MS, multiplier choice.
    float tempoMode;
    // Goes to the engine's compute() alone, not through the driver: the sketch's times are
    // relative to the beat.
    double hostTempo;
    float bpm, ms;
    float multiplierChoice;
};

class DelayTimingAgainstEngine : public testing::TestWithParam<TimingCase>
{};

// The engine's delay-view item for a line: shortest division, beat and current time in ms, at
// 48 kHz with its time rounded to whole samples.
std::array<float, 3> engineDelayInfo(const LRK0047DelayTimes::Times& t, float targetSamples)
{
    // Only the current time is rounded. That shifts it by up to half a sample, about 0.01 ms at 48
    // kHz.
    constexpr float rate = 48000.0f;
    return {t.thirtySecondSamples / rate * 1000.0f, t.beatSamples / rate * 1000.0f,
            std::round(targetSamples) * 1000.0f / rate};
}
} // namespace

TEST_P(DelayTimingAgainstEngine, QuantisedTimesAndRingPositionsMatchTheEngine)
{
    const TimingCase& c = GetParam();
    SketchDriver d;
    d.set(ids::ATime, c.timeA);
    d.set(ids::AQuantization, c.quantA);
    setGrid(d, ids::AQuantize32nd, c.gridA);
    d.set(ids::BTime, c.timeB);
    d.set(ids::BQuantization, c.quantB);
    setGrid(d, ids::BQuantize32nd, c.gridB);
    d.set(ids::ABTimeSync, c.sync);
    d.set(ids::TempoMode, c.tempoMode);
    d.set(ids::TempoBPM, c.bpm);
    d.set(ids::TempoMS, c.ms);
    d.set(ids::TempoMultiplierMode, 0.0f);
    d.set(ids::TempoMultiplierDiscrete, c.multiplierChoice);
    // One frame after all the settings, so the sketch works from the complete set.
    d.frame();

    const auto states = d.engineStates();
    const float engineA = LRK0047DelayTimes::quantizedTime(states, ids::ATime, ids::AQuantization, ids::AQuantize32nd,
                                                           LRK0047DelayTimes::gridA());
    const float engineB = LRK0047DelayTimes::quantizedTime(states, ids::BTime, ids::BQuantization, ids::BQuantize32nd,
                                                           LRK0047DelayTimes::gridB());
    // Compared exactly: the sketch has to arrive at the same float as the engine, so even a
    // reordered calculation on one side can fail here.
    EXPECT_EQ(d.sketch->delayTimingA->quantisedTime, engineA);
    EXPECT_EQ(d.sketch->delayTimingB->quantisedTime, engineB);

    // Line B's synced time is the engine's B target in thousandths of a beat.
    const LRK0047DelayTimes::Times times = LRK0047DelayTimes::compute(states, c.hostTempo, 48000.0);
    EXPECT_NEAR(d.sketch->delayTimingB->syncedTime, times.bSamples / times.beatSamples * 1000.0f, 2e-3f);

    // Fed the engine's delay information, each view puts its ring on its diagram's ring.
    const auto infoA = engineDelayInfo(times, times.aSamples);
    const auto infoB = engineDelayInfo(times, times.bSamples);
    // Has to come before delayTimeToX, which needs the division and beat as its scale.
    d.sketch->delayVizA->onDelayInfo(lrk::test::meterItem({infoA[0], infoA[1], infoA[2]}));
    d.sketch->delayVizB->onDelayInfo(lrk::test::meterItem({infoB[0], infoB[1], infoB[2]}));
    // The view starts from milliseconds and the diagram from thousandths of a beat, yet both have
    // to reach the same x. The tolerance leaves room for the rounding to whole samples.
    EXPECT_NEAR(d.sketch->delayVizA->delayTimeToX(infoA[2]), d.sketch->delayTimingA->markerPosition().fX, 0.05f);
    EXPECT_NEAR(d.sketch->delayVizB->delayTimeToX(infoB[2]), d.sketch->delayTimingB->markerPosition().fX, 0.05f);
}

// The rows cover the three tempo modes, partial and full pull, and grids from empty to complete.
// In MidpointGoesShorter both times lie exactly between two divisions: 375 between 250 and 500 for
// A, 437.5 between 375 and 500 for B. The engine's answer decides such a tie, and the sketch has
// to break it the same way.
INSTANTIATE_TEST_SUITE_P(
    Settings, DelayTimingAgainstEngine,
    testing::Values(
        TimingCase{
            "Defaults", 900.0f, 0.0f, {3, 6, 9}, 600.0f, 0.0f, {3, 6, 9}, 100.0f, 0.0f, 120.0, 120.0f, 500.0f, 2.0f},
        TimingCase{"FullPullHostTempo",
                   400.0f,
                   100.0f,
                   {3, 6},
                   700.0f,
                   100.0f,
                   {0, 8},
                   100.0f,
                   0.0f,
                   97.5,
                   120.0f,
                   500.0f,
                   2.0f},
        TimingCase{"HalfPullFreeTempo",
                   1000.0f,
                   50.0f,
                   {0, 3},
                   333.3f,
                   37.0f,
                   {1, 4, 7},
                   60.0f,
                   1.0f,
                   120.0,
                   87.0f,
                   500.0f,
                   3.0f},
        TimingCase{"MidpointGoesShorter",
                   375.0f,
                   100.0f,
                   {3, 6},
                   437.5f,
                   100.0f,
                   {3, 5, 6},
                   0.0f,
                   1.0f,
                   120.0,
                   140.0f,
                   500.0f,
                   1.0f},
        TimingCase{"OneDivisionSnapsEverything",
                   130.0f,
                   100.0f,
                   {9},
                   999.0f,
                   100.0f,
                   {0},
                   25.0f,
                   2.0f,
                   120.0,
                   120.0f,
                   333.3f,
                   2.0f},
        TimingCase{
            "AllDivisionsOff", 777.7f, 100.0f, {}, 210.0f, 80.0f, {}, 100.0f, 2.0f, 120.0, 120.0f, 1750.0f, 4.0f},
        TimingCase{"EveryDivisionSlowTempo",
                   580.0f,
                   63.0f,
                   {0, 1, 2, 3, 4, 5, 6, 7, 8, 9},
                   290.0f,
                   91.0f,
                   {0, 1, 2, 3, 4, 5, 6, 7, 8, 9},
                   45.0f,
                   1.0f,
                   120.0,
                   30.0f,
                   500.0f,
                   0.0f},
        TimingCase{"FastTempoTriplets",
                   860.0f,
                   88.0f,
                   {1, 4, 7},
                   180.0f,
                   12.0f,
                   {1, 4, 7},
                   100.0f,
                   0.0f,
                   300.0,
                   120.0f,
                   500.0f,
                   4.0f}),
    [](const testing::TestParamInfo<TimingCase>& info) { return std::string(info.param.name); });

TEST(DelayTimingSketch, FourHundredPulledFullyBetweenAQuarterAndAHalfLandsOnTheHalf)
{
    SketchDriver d;
    d.set(ids::ATime, 400.0f);
    d.set(ids::AQuantization, 100.0f);
    setGrid(d, ids::AQuantize32nd, {3, 6}); // 1/4 and 1/2: the midpoint is 375
    d.frame();

    const LRK0047DelayTimingSketch& timing = *d.sketch->delayTimingA;
    // 400 is above the midpoint, so the nearer division is 500, and a pull of 100 percent moves
    // the time all the way there.
    EXPECT_EQ(timing.quantisedTime, 500.0f);
    EXPECT_FLOAT_EQ(timing.timeToX(500.0f), 131.0f);
    EXPECT_FLOAT_EQ(timing.markerPosition().fX, 131.0f);
    EXPECT_FLOAT_EQ(timing.markerPosition().fY, 20.0f);
}

TEST(DelayTimingSketch, TheMarkerSitsOnTheCentreLineWithoutQuantizationAndRisesWithIt)
{
    SketchDriver d;
    d.set(ids::ATime, 500.0f);
    d.set(ids::AQuantization, 0.0f);
    d.frame();
    EXPECT_EQ(d.sketch->delayTimingA->quantisedTime, 500.0f) << "quantization 0 leaves the set time";
    EXPECT_FLOAT_EQ(d.sketch->delayTimingA->markerPosition().fY, 34.0f);

    d.set(ids::AQuantization, 50.0f);
    d.frame();
    // The height goes from 34 at quantization 0 to 20 at 100, or 0.14 per percent: 34 - 50 * 0.14
    // = 27.
    EXPECT_FLOAT_EQ(d.sketch->delayTimingA->markerPosition().fY, 27.0f);
}

TEST(DelayTimingSketch, LineBFollowsLineAByTheSyncAmount)
{
    SketchDriver d;
    d.set(ids::ATime, 500.0f);
    // With both quantizations at 0 the quantised times equal the set ones, so the results below
    // come from the sync alone.
    d.set(ids::AQuantization, 0.0f);
    d.set(ids::BTime, 250.0f);
    d.set(ids::BQuantization, 0.0f);
    d.set(ids::ABTimeSync, 0.0f);
    d.frame();
    EXPECT_FLOAT_EQ(d.sketch->delayTimingB->syncedTime, 500.0f) << "sync 0 puts B on A's quantised time";

    d.set(ids::ABTimeSync, 100.0f);
    d.frame();
    EXPECT_FLOAT_EQ(d.sketch->delayTimingB->syncedTime, 250.0f) << "sync 100 leaves B on its own time";

    d.set(ids::ABTimeSync, 0.0f);
    d.frame();
    // None of B's own parameters moves in this frame, but its synced time depends on A, so B has
    // to be worked out again.
    d.set(ids::ATime, 1000.0f);
    d.frame();
    EXPECT_FLOAT_EQ(d.sketch->delayTimingB->syncedTime, 1000.0f) << "a change of A alone moves B's synced time";
}

TEST(DelayTimingSketch, StoresOnlyItsOwnParametersAndOnlyChanges)
{
    // The result of setParameter tells whether a stored value changed: true for a first or
    // different value, false for a repeat or for a parameter the line does not own.
    LRK0047DelayTimingSketch a(DelayTimingA);
    EXPECT_FALSE(a.setParameter(ids::BTime, 0.5f)) << "a parameter of line B";
    EXPECT_FALSE(a.setParameter(ids::ABTimeSync, 0.5f)) << "line A does not sync";
    EXPECT_TRUE(a.setParameter(ids::ATime, 0.5f));
    EXPECT_FALSE(a.setParameter(ids::ATime, 0.5f));
    EXPECT_TRUE(a.setParameter(ids::ATime, 0.25f));
    // The parameter belongs to line A but has no value yet; reading it throws instead of giving a
    // default.
    EXPECT_THROW(a.value(ids::AQuantization), std::runtime_error) << "never stored";

    LRK0047DelayTimingSketch b(DelayTimingB);
    // Sync belongs to line B alone, as B is the line that follows.
    EXPECT_TRUE(b.setParameter(ids::ABTimeSync, 0.5f));
    EXPECT_TRUE(b.setParameter(ids::BQuantize32nd, 1.0f));
    EXPECT_FALSE(b.setParameter(ids::AQuantize32nd, 1.0f));
}

TEST(DelayTimingSketch, TimesChangeOnlyOnFramesWithAChange)
{
    SketchDriver d;
    d.frame();
    // Cleared by hand after the first frame has brought in the initial values, so the flag seen
    // next comes from the next frame alone.
    d.sketch->delayTimingA->dirty = 0;
    d.frame();
    EXPECT_EQ(d.sketch->delayTimingA->dirty, 0) << "nothing changed";

    // Counts as a change only because this switch is off beforehand; a grid switch marks the line
    // dirty just as a time would.
    d.set(ids::AQuantize16th, 1.0f);
    d.frame();
    EXPECT_EQ(d.sketch->delayTimingA->dirty, 1);
}

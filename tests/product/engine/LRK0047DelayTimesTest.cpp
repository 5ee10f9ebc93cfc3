/*
 * Checks the arithmetic that turns delay parameters into sample counts, in three stages: picking
 * and scaling the tempo, pulling a time toward a grid division, and combining both for the two
 * lines A and B. The first two stages run as tables of rows, each row a named case. The last stage
 * calls compute, whose results are compared with beat lengths worked out by hand. Tests that need
 * parameters start from a full default set and overwrite the few they are about, so they also
 * depend on the remaining defaults.
 */
#include "product/engine/LRK0047DelayTimes.h"
#include "product/engine/LRK0047ParameterIds.h"
#include "product/tables/LRK0047DSPParams.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
namespace ids = LRK0047ParameterIds;
namespace times = LRK0047DelayTimes;

std::vector<LRKDSPParameterState> defaults()
{
    std::vector<LRKDSPParameterState> s(ids::parameterCount);
    for (uint32_t i = 0; i < ids::parameterCount; ++i)
        s[i].value = s[i].previous = LRK0047Params::defaultValue(i);
    return s;
}

struct TempoRow
{
    const char* name;
    // Mode 0 follows the host, 1 takes bpm and 2 takes ms. With multiplierMode 0, discrete is an
    // index into fixed factors (0 gives 1/4, 2 gives 1, 3 gives 2); with 1, continuous is the
    // factor itself.
    float mode, bpm, ms, multiplierMode, discrete, continuous;
    double host;
    float expectedBpm;
};

class DelayTimeTempo : public ::testing::TestWithParam<TempoRow>
{};
} // namespace

TEST_P(DelayTimeTempo, FollowsItsSourceAndMultiplier)
{
    const TempoRow& r = GetParam();
    auto s = defaults();
    s[ids::TempoMode].value = r.mode;
    s[ids::TempoBPM].value = r.bpm;
    s[ids::TempoMS].value = r.ms;
    s[ids::TempoMultiplierMode].value = r.multiplierMode;
    s[ids::TempoMultiplierDiscrete].value = r.discrete;
    s[ids::TempoMultiplierContinuous].value = r.continuous;
    EXPECT_NEAR(times::currentTempo(s, r.host), r.expectedBpm, 1e-3f);
}

// The fallback rows set bpm to 80, so an answer of 120 can't have come from the parameter. 100 ms
// gives 60000 / 100 = 600 BPM, beyond the 300 at which a host tempo is held.
INSTANTIATE_TEST_SUITE_P(Rows, DelayTimeTempo,
                         ::testing::Values(TempoRow{"HostTempo", 0, 120, 500, 0, 2, 1, 97.0, 97.0f},
                                           TempoRow{"NoHostTempoYetIs120", 0, 80, 500, 0, 2, 1, 0.0, 120.0f},
                                           TempoRow{"NaNHostTempoIs120", 0, 80, 500, 0, 2, 1, std::nan(""), 120.0f},
                                           TempoRow{"HostTempoClampedHigh", 0, 120, 500, 0, 2, 1, 999.0, 300.0f},
                                           TempoRow{"HostTempoClampedLow", 0, 120, 500, 0, 2, 1, 10.0, 30.0f},
                                           TempoRow{"FreeTempo", 1, 90, 500, 0, 2, 1, 140.0, 90.0f},
                                           TempoRow{"MillisecondsNotClamped", 2, 120, 100, 0, 2, 1, 140.0, 600.0f},
                                           TempoRow{"DiscreteQuarter", 1, 100, 500, 0, 0, 1, 0.0, 25.0f},
                                           TempoRow{"DiscreteTimesTwo", 1, 100, 500, 0, 3, 1, 0.0, 200.0f},
                                           TempoRow{"DiscreteOutsideChoicesIsZero", 1, 100, 500, 0, 7, 1, 0.0, 0.0f},
                                           TempoRow{"Continuous", 1, 100, 500, 1, 0, 1.5f, 0.0, 150.0f}),
                         [](const ::testing::TestParamInfo<TempoRow>& info) { return info.param.name; });

namespace
{
struct WalkRow
{
    const char* name;
    float time, amount;
    std::vector<float> divisions;
    float expected;
};

class DelayTimeQuantize : public ::testing::TestWithParam<WalkRow>
{};
} // namespace

TEST_P(DelayTimeQuantize, WalksTowardTheNearestDivision)
{
    const WalkRow& r = GetParam();
    // With no divisions the count is 0 and data() may be null, so quantize has to return the time
    // without reading the array.
    EXPECT_FLOAT_EQ(times::quantize(r.time, r.amount, r.divisions.data(), uint32_t(r.divisions.size())), r.expected);
}

// The amount is the percentage of the way to the chosen division: from 1000 toward 250 at 50 % is
// 1000 - 0.5 x 750 = 625. The midpoint of 250 and 500 is 375, and that tie goes down.
INSTANTIATE_TEST_SUITE_P(Rows, DelayTimeQuantize,
                         ::testing::Values(WalkRow{"NoDivisions", 400, 100, {}, 400},
                                           WalkRow{"AmountZero", 400, 0, {250, 500}, 400},
                                           WalkRow{"OneDivisionSnaps", 900, 100, {250}, 250},
                                           WalkRow{"MidpointGoesToTheShorter", 375, 100, {250, 500}, 250},
                                           WalkRow{"JustPastTheMidpointGoesLonger", 375.1f, 100, {250, 500}, 500},
                                           WalkRow{"HalfWayTowardTheLongest", 1000, 50, {125, 250}, 625},
                                           WalkRow{"BelowTheFirstGoesToTheFirst", 130, 100, {250, 500}, 250}),
                         [](const ::testing::TestParamInfo<WalkRow>& info) { return info.param.name; });

TEST(DelayTime, SamplesFollowTheGridFractionTheTempoAndTheRate)
{
    // A snaps from a whole beat to its only division, 1/4; B keeps its own 0.6 beat. The sync
    // mixes B linearly from A's quantised time (0 %) to its own (100 %).
    auto s = defaults();
    s[ids::TempoMode].value = 1.0f;
    s[ids::TempoBPM].value = 150.0f;
    s[ids::ATime].value = 1000.0f;
    s[ids::AQuantization].value = 100.0f;
    s[ids::AQuantize16th].value = 1.0f;
    s[ids::BTime].value = 600.0f;
    s[ids::BQuantization].value = 0.0f;
    // One beat is 19200 samples, so A lands on 4800. At a sync of 50 %, B is 0.5 x 0.25 + 0.5 x
    // 0.6 = 0.425 beat, or 8160 samples.
    const double beat = 60.0 / 150.0 * 48000.0;
    for (float sync : {0.0f, 25.0f, 50.0f, 100.0f})
    {
        s[ids::ABTimeSync].value = sync;
        const auto t = times::compute(s, 0.0, 48000.0);
        EXPECT_NEAR(t.beatSamples, beat, 1e-2);
        EXPECT_NEAR(t.aSamples, 0.25 * beat, 1e-2);
        const double b = (1.0 - sync / 100.0) * 0.25 + (sync / 100.0) * 0.6;
        EXPECT_NEAR(t.bSamples, b * beat, 1e-2) << sync;
    }
}

// Neither quantization amount is set here, so the expected values rely on defaults that pull all
// the way. A beat is 22050 samples; A's tie at 375 goes to 1/4 beat, 5512.5 samples, and B goes
// from 900 to 1/3 beat, 7350 samples.
TEST(DelayTime, TheGridSwitchesChooseTheDivisionsOfEachLine)
{
    auto s = defaults();
    s[ids::TempoMode].value = 1.0f;
    s[ids::TempoBPM].value = 120.0f;
    // At 100 % B keeps its own time, so its grid can be checked apart from A's.
    s[ids::ABTimeSync].value = 100.0f;
    s[ids::AQuantize16th].value = 1.0f; // A: 1/4 and 1/2 beat
    s[ids::AQuantize8th].value = 1.0f;
    s[ids::BQuantizeTrip8th].value = 1.0f; // B: 1/3 beat only
    s[ids::ATime].value = 375.0f;          // A's midpoint
    s[ids::BTime].value = 900.0f;
    const auto t = times::compute(s, 0.0, 44100.0);
    EXPECT_NEAR(t.aSamples, 0.25f * 22050.0f, 1e-2f);
    EXPECT_NEAR(t.bSamples, 22050.0f / 3.0f, 1e-2f);
    EXPECT_NEAR(t.thirtySecondSamples, 22050.0f / 8.0f, 1e-3f);
}

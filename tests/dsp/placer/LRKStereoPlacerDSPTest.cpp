/*
 * Checks the placer's parameter conversions on their own, then plays signals through a whole
 * placer and compares the output with closed-form gains. Parameters set before a PlacerRun's first
 * block hold at once; those changed between two runs start glides and fades, since the placer
 * keeps its state. A constant input of 1 turns the output into the gain itself, so settled gains
 * are read from the last sample and glides from neighbouring ones. Positions in the output are
 * shifted by getLatencySamples().
 */
#include "tests/dsp/placer/PlacerHarness.h"
#include "tests/support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>

using namespace lrk::test;
namespace Params = LRKStereoPlacerParams;

namespace
{
constexpr double pi = 3.141592653589793;
} // namespace

TEST(PlacerParams, ConstrainSnapsToTheStepAndClampsToTheRange)
{
    struct Case
    {
        // For index 24, 503 goes to the nearest 5 and becomes 505, while 7.23 lies below the range
        // and ends at 10. Index 1 shows both effects: 150 stops at 100 and -37.4 rounds to -37.
        uint32_t index;
        float in, out;
    } cases[] = {{24, 503.0f, 505.0f}, {24, 7.23f, 10.0f}, {17, 0.123f, 0.12f}, {1, 150.0f, 100.0f},
                 {1, -37.4f, -37.0f},  {9, 2.6f, 3.0f},    {25, -5.0f, 0.0f}};
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(Params::constrain(c.index, c.in), c.out) << c.index << " " << c.in;
    // Below 10 the glide time would step ten times finer, but the range starts at 10.
    EXPECT_FLOAT_EQ(Params::snapToStep(24, 7.23f), 7.0f);
    // NaN fails every ordered comparison, so a plain clamp could let it through; it has to come
    // out as 250, the default of record 24.
    EXPECT_FLOAT_EQ(Params::constrain(24, std::numeric_limits<float>::quiet_NaN()), 250.0f);
}

TEST(PlacerParams, ToNormalisedFollowsEachLaw)
{
    struct Case
    {
        uint32_t index;
        // Index 1 puts 0 in the middle of -100 to 100, (0 + 100) / 200 = 0.5. Index 24 bends the
        // linear fraction with an exponent: 240 / 2490 = 0.0964 becomes 0.1017. Index 26 is one
        // past the last record and has to give 0.
        float plain, normalised;
    } cases[] = {{1, -100.0f, 0.0f}, {1, 0.0f, 0.5f},    {3, 50.0f, 0.5f},
                 {9, 5.0f, 1.0f},    {17, 12.0f, 1.0f},  {18, -24.0f, 0.0f},
                 {22, 2.0f, 0.5f},   {25, 200.0f, 1.0f}, {24, 250.0f, float(std::pow(240.0 / 2490.0, 0.9771694))},
                 {0, 1.0f, 1.0f},    {26, 5.0f, 0.0f}};
    for (const Case& c : cases)
        EXPECT_NEAR(Params::toNormalised(c.index, c.plain), c.normalised, 1e-6) << c.index;
    EXPECT_NEAR(Params::toNormalised(24, 250.0f), 0.1017, 5e-5);
}

TEST(PlacerParams, TableHoldsTwentySixRecordsInIndexOrder)
{
    const auto& t = Params::table();
    ASSERT_EQ(t.size(), 26u);
    for (uint32_t i = 0; i < 26; ++i)
        EXPECT_EQ(t[i].index, int32_t(i));
    EXPECT_STREQ(t[1].key, "mp");
    EXPECT_STREQ(t[25].key, "sw");
    EXPECT_EQ(t[24].defaultValue, 250.0f);
    LRKStereoPlacerDSP placer(256, 48000.0, 2, 2, 0, 0);
    EXPECT_EQ(placer.getNumParameters(), 26u);
    EXPECT_EQ(placer.getParameterCount(), 26u);
}

TEST(Placer, DefaultsPassTheInputDelayedByTheLatency)
{
    for (const double rate : {44100.0, 48000.0, 96000.0})
    {
        SCOPED_TRACE(rate);
        PlacerRun run(rate, 256);
        const int32_t latency = run.dsp().getLatencySamples();
        EXPECT_EQ(latency, int32_t(run.dsp().getDryDelaySamples()) + 3);
        if (rate < 50000.0)
        {
            EXPECT_EQ(latency, 5);
        }
        const Stereo in = noise(2000, 7);
        const Stereo out = run.run(in);
        for (size_t i = 0; i < in.left.size(); ++i)
        {
            // The first latency samples come from an empty delay line and must be 0. The guard
            // also keeps i - latency from wrapping round as an unsigned index.
            const float expectL = i >= size_t(latency) ? in.left[i - latency] : 0.0f;
            const float expectR = i >= size_t(latency) ? in.right[i - latency] : 0.0f;
            ASSERT_NEAR(out.left[i], expectL, 5e-5) << i;
            ASSERT_NEAR(out.right[i], expectR, 5e-5) << i;
        }
    }
}

// A mono input and the same signal on both channels of a stereo input give the same bits, with
// the cues at rest and while they move, signed zeros and tiny values among the samples.
TEST(Placer, MonoInputGivesTheBitsOfTheSameSignalOnBothChannels)
{
    Stereo in = noise(6000, 9);
    // Samples 0, 14, 28 become -0.0 and 7, 21, 35 shrink to 5e-31 at most. Adding +0.0 turns -0.0
    // into +0.0, so one sum more or less in the mono path shows in the bits; memcmp sees that, ==
    // would not.
    for (size_t i = 0; i < in.left.size(); i += 7)
        in.left[i] = i % 14 == 0 ? -0.0f : 1e-30f * in.left[i];
    in.right = in.left;
    for (const float panner : {-100.0f, 100.0f, 30.0f})
    {
        PlacerRun mono(48000.0, 256, 1), stereo(48000.0, 256, 2);
        for (PlacerRun* run : {&mono, &stereo})
            run->set({{P::panPosition, panner}, {P::panGlideTime, 500.0f}, {P::volumeCompensation, 0.0f}});
        const Stereo a = mono.run(in, 64);
        const Stereo b = stereo.run(in, 64);
        ASSERT_EQ(std::memcmp(a.left.data(), b.left.data(), a.left.size() * sizeof(float)), 0) << panner;
        ASSERT_EQ(std::memcmp(a.right.data(), b.right.data(), a.right.size() * sizeof(float)), 0) << panner;
        // A move of the pan and of the level cue's amount, then rest again.
        for (PlacerRun* run : {&mono, &stereo})
            run->set({{P::panPosition, -panner}, {P::levelAmount, 50.0f}});
        const Stereo c = mono.run(in, 100);
        const Stereo d = stereo.run(in, 100);
        ASSERT_EQ(std::memcmp(c.left.data(), d.left.data(), c.left.size() * sizeof(float)), 0) << panner;
        ASSERT_EQ(std::memcmp(c.right.data(), d.right.data(), c.right.size() * sizeof(float)), 0) << panner;
    }
}

// Input (l, r) held constant; the gains read at the end once everything has settled.
TEST(Placer, InputStageAndLevelCueEdgeCases)
{
    // cos(pi/4) alone is -3.0103 dB; the exponent 3 ln 10 / ln 1024 = 0.99658 brings it to -3 dB,
    // a gain of 0.708.
    const double minus3dB = std::pow(std::cos(pi / 4), 0.996578428466209);
    const double sideAt200 = std::sqrt(3.9810717);
    struct Case
    {
        const char* what;
        std::vector<std::pair<uint32_t, float>> settings;
        // The swap case fixes the order of the stages: the left 1 is trimmed by 6 dB to 0.501 and
        // then lands on the right, while the right 0.5 comes out on the left untouched. With the
        // swap first, the outputs would be 0.25 and 1.
        float inL, inR;
        double outL, outR;
    } cases[] = {
        {"law 2, centre, compensation off", {{P::panLaw, 2}, {P::volumeCompensation, 0}}, 1, 1, minus3dB, minus3dB},
        {"law 2, centre, compensation on", {{P::panLaw, 2}, {P::volumeCompensation, 1}}, 1, 1, 1, 1},
        {"law 0, position 0.5", {{P::panLaw, 0}, {P::panPosition, 50}}, 1, 1, 0.25, 1},
        {"law 0, position 0.5 at half amount",
         {{P::panLaw, 0}, {P::panPosition, 100}, {P::levelAmount, 50}},
         1,
         1,
         0.25,
         1},
        {"law 0 reversed", {{P::panLaw, 0}, {P::panPosition, 50}, {P::levelReversed, 1}}, 1, 1, 1, 0.25},
        {"level cue off", {{P::panLaw, 0}, {P::panPosition, 50}, {P::levelOn, 0}}, 1, 1, 1, 1},
        {"law 4 full right", {{P::panLaw, 4}, {P::panPosition, 100}, {P::volumeCompensation, 0}}, 1, 1, 0, 1},
        {"law 3 full left", {{P::panLaw, 3}, {P::panPosition, -100}, {P::volumeCompensation, 0}}, 1, 1, 1, 0},
        {"mode 1, centre: left stays left, right stays right", {{P::levelMode, 1}}, 1, 0.5, 1, 0.5},
        {"mode 1, full right: both inputs right", {{P::levelMode, 1}, {P::panPosition, 100}}, 1, 0.5, 0, 1.5},
        {"mode 1, compensation off",
         {{P::levelMode, 1}, {P::volumeCompensation, 0}},
         1,
         0.5,
         std::pow(10.0, -3.0 / 20),
         0.5 * std::pow(10.0, -3.0 / 20)},
        {"width 0 %: both outputs the mid", {{P::stereoWidth, 0}}, 1, 0, 0.5, 0.5},
        {"width 200 %: side x 1.995", {{P::stereoWidth, 200}}, 1, 0, 0.5 + 0.5 * sideAt200, 0.5 - 0.5 * sideAt200},
        {"swap after the trims", {{P::swapChannels, 1}, {P::leftTrim, -6}}, 1, 0.5, 0.5, std::exp(-6 * 0.115129255)},
        {"trims and polarity",
         {{P::leftTrim, 12}, {P::rightTrim, -24}, {P::rightPolarity, 1}},
         0.25,
         1,
         0.25 * std::pow(10.0, 0.6),
         -std::pow(10.0, -1.2)},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        PlacerRun run(48000.0, 256);
        quietCues(run);
        // Set before the first block, so that the values hold from the start. A law change in
        // mid-run fades out and in again over 9600 samples, and the 1024 played here would end
        // inside the fade.
        for (const auto& [i, v] : c.settings)
            run.set(i, v);
        const Stereo out = run.run(constant(1024, c.inL, c.inR));
        EXPECT_NEAR(out.left.back(), c.outL, 2e-5);
        EXPECT_NEAR(out.right.back(), c.outR, 2e-5);
    }
}

// Every law against its closed form across the pan range: laws 1 to 4 are cos and sin of
// (b + 1) pi/4 raised to e, with the centre at exactly L dB; law 0 is the squared-linear law.
TEST(Placer, LevelCueLaws)
{
    const double centreDb[5] = {0, -2.5, -3, -4.5, -6};
    for (uint32_t law = 0; law <= 4; ++law)
        for (const float compensation : {0.0f, 1.0f})
            for (const float panPercent : {-100.0f, -60.0f, -25.0f, 0.0f, 10.0f, 50.0f, 90.0f, 100.0f})
            {
                SCOPED_TRACE(testing::Message()
                             << "law " << law << " compensation " << compensation << " pan " << panPercent);
                PlacerRun run(44100.0, 128);
                quietCues(run);
                run.set({{P::panLaw, float(law)}, {P::volumeCompensation, compensation}, {P::panPosition, panPercent}});
                const Stereo out = run.run(constant(256, 1, 1));
                const double b = panPercent * 0.01;
                double left, right;
                if (law == 0)
                {
                    // Law 0 leaves the near side at 1 and lowers the far side only: at b = 0.5 the
                    // left gain is 0.5 x 0.5 = 0.25, and at the centre both are 1.
                    left = b > 0 ? (1 - b) * (1 - b) : 1;
                    right = b < 0 ? (1 + b) * (1 + b) : 1;
                }
                else
                {
                    // Solves cos(pi/4)^e = 10^(L/20) for e. As cos(pi/4) is 2^-0.5, e = |L| ln 10
                    // / (10 ln 2), and 10 ln 2 is ln 1024; for -6 dB this gives 1.993.
                    const double e = std::fabs(centreDb[law]) * std::log(10.0) / std::log(1024.0);
                    left = std::pow(std::cos((b + 1) * pi / 4), e);
                    right = std::pow(std::sin((b + 1) * pi / 4), e);
                    if (b == 0)
                    {
                        EXPECT_NEAR(20 * std::log10(left), centreDb[law], 1e-4);
                    }
                }
                // Compensation undoes the dip at the centre, so the centre is 1 and the edges rise
                // above it: law 4 reaches 1.995 at full pan.
                const double factor = compensation == 1.0f ? std::pow(10.0, -centreDb[law] / 20) : 1.0;
                EXPECT_NEAR(out.left.back(), left * factor, 2e-5);
                EXPECT_NEAR(out.right.back(), right * factor, 2e-5);
                if (std::fabs(b) == 1)
                {
                    // cos(pi/2) in double is about 6e-17, not 0, and the tolerance above would
                    // pass a faint leak; the placer has to give an exact 0.
                    EXPECT_EQ(b > 0 ? out.left.back() : out.right.back(), 0.0f) << "the far side is silent";
                }
            }
}

// Width scales the side only, so the mono sum never changes; a mono input stays mono.
TEST(Placer, WidthKeepsTheMonoSum)
{
    const Stereo in = noise(3000, 11);
    for (const float width : {0.0f, 35.0f, 100.0f, 160.0f, 200.0f})
    {
        SCOPED_TRACE(width);
        PlacerRun run(48000.0, 256);
        run.set(P::stereoWidth, width);
        const Stereo out = run.run(in);
        const int32_t latency = run.dsp().getLatencySamples();
        for (size_t i = size_t(latency); i < in.left.size(); ++i)
        {
            ASSERT_NEAR(out.left[i] + out.right[i], in.left[i - latency] + in.right[i - latency], 1e-4) << i;
            if (width == 0.0f)
            {
                ASSERT_NEAR(out.left[i], out.right[i], 1e-6) << i;
            }
        }
    }

    // With one input channel run() feeds the left noise only. Its side is 0, so even 200 % width
    // adds nothing, and equal trims must keep both outputs the same.
    PlacerRun mono(48000.0, 256, 1);
    mono.set({{P::stereoWidth, 200}, {P::leftTrim, -3}, {P::rightTrim, -3}});
    const Stereo out = mono.run(in);
    for (size_t i = 0; i < out.left.size(); ++i)
        ASSERT_EQ(out.left[i], out.right[i]) << i;
}

// A mode change fades the level stage out over 100 ms, switches in silence and fades back in.
TEST(Placer, LevelModeChangeFadesThroughSilence)
{
    PlacerRun run(48000.0, 480);
    quietCues(run);
    run.run(constant(4800, 1, 1));
    // At the centre the compensated old law and law 0 both give 1, so a drop in the output comes
    // from the fade alone.
    run.set(P::panLaw, 0);
    const Stereo out = run.run(constant(19200, 1, 1));
    const size_t latency = size_t(run.dsp().getLatencySamples());
    float lowest = 1.0f;
    size_t lowestAt = 0;
    for (size_t i = 0; i < out.left.size(); ++i)
        if (out.left[i] < lowest)
            lowest = out.left[i], lowestAt = i;
    EXPECT_EQ(lowest, 0.0f);
    // 100 ms are 4800 samples at 48 kHz; the tolerance allows for one block of 480 and one sample
    // more.
    EXPECT_NEAR(double(lowestAt), 4800.0 + double(latency), 481.0) << "silent about 100 ms after the change";
    EXPECT_NEAR(out.left.back(), 1.0, 1e-6);
    for (size_t i = 1; i < out.left.size(); ++i)
        ASSERT_LT(std::fabs(out.left[i] - out.left[i - 1]), 0.002f) << "no step at " << i;
}

TEST(Placer, GlideTimeSetsTheFullSweep)
{
    struct Case
    {
        float glideMs;
        size_t sweepSamples;
    } cases[] = {{0.0f, 0}, {10.0f, 480}, {250.0f, 12000}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.glideMs);
        PlacerRun run(48000.0, 240);
        quietCues(run);
        run.set({{P::panLaw, 0}, {P::panPosition, -100}, {P::panGlideTime, c.glideMs}});
        // The glide must start from a pan resting at -100. These 480 samples are only 4 % of a 250
        // ms sweep, so the count below relies on the first settings taking effect without a glide.
        run.run(constant(480, 1, 1));
        run.set(P::panPosition, 100);
        const Stereo out = run.run(constant(14400, 1, 1));
        // Law 0 at full right: the left output falls from 1 to 0 as the pan arrives.
        const size_t latency = size_t(run.dsp().getLatencySamples());
        // Law 0 reaches 0 only at full pan, so the first zero marks the arrival; for 10 ms that is
        // sample 480 plus the latency. If none comes, the loop stops at the end and the count
        // misses its target.
        size_t arrived = 0;
        while (arrived < out.left.size() && out.left[arrived] != 0.0f)
            ++arrived;
        EXPECT_NEAR(double(arrived), double(c.sweepSamples + latency), 2.0);
    }
}

// During a glide every law is evaluated per sample; it moves without steps and ends on the
// resting gains exactly.
TEST(Placer, LevelGlideEndsOnTheRestingGains)
{
    for (uint32_t law = 0; law <= 4; ++law)
    {
        SCOPED_TRACE(law);
        PlacerRun run(48000.0, 256);
        quietCues(run);
        run.set({{P::panLaw, float(law)}, {P::panPosition, -100}, {P::panGlideTime, 50}});
        run.run(constant(512, 1, 1));
        run.set(P::panPosition, 100);
        const Stereo out = run.run(constant(4800, 1, 1));
        for (size_t i = 1; i < out.left.size(); ++i)
        {
            // Law 1 is steepest near zero, as its exponent 0.83 is below 1: with an even glide the
            // last pan step is an angle of 0.00065, and 0.00065^0.83 x 1.33 = 0.003 is still below
            // the limit.
            ASSERT_LT(std::fabs(out.left[i] - out.left[i - 1]), 0.01f) << i;
            ASSERT_LT(std::fabs(out.right[i] - out.right[i - 1]), 0.01f) << i;
        }
        const double centreDb[5] = {0, -2.5, -3, -4.5, -6};
        EXPECT_EQ(out.left.back(), 0.0f);
        EXPECT_NEAR(out.right.back(), std::pow(10.0, -centreDb[law] / 20), 1e-5);
    }
}

TEST(Placer, OutOfRangeAndNonFiniteValuesStayHarmless)
{
    PlacerRun run(48000.0, 256);
    run.set({{P::panPosition, std::numeric_limits<float>::quiet_NaN()},
             {P::delayAmount, 1e30f},
             {P::delayScale, std::numeric_limits<float>::infinity()},
             {P::panGlideTime, -5.0f},
             {P::stereoWidth, 1e9f},
             {P::spectralAmount, -1e9f},
             {P::phaseAmount, 400.0f}});
    // No level is expected, just finite samples. A NaN that got into a recursive filter would stay
    // there, so 16 blocks are run and not one.
    const Stereo out = run.run(noise(4096, 8));
    for (size_t i = 0; i < out.left.size(); ++i)
    {
        ASSERT_TRUE(std::isfinite(out.left[i])) << i;
        ASSERT_TRUE(std::isfinite(out.right[i])) << i;
    }
}

TEST(Placer, ProcessingAllocatesNothingWhileEverythingMoves)
{
    PlacerRun run(48000.0, 256);
    run.set({{P::delayAmount, 100}, {P::spectralAmount, 100}, {P::phaseAmount, 100}});
    run.run(noise(1024, 3));
    // Changed after a first run and before the counter starts: the glides and fades fall into the
    // counted blocks, the setters do not.
    run.set({{P::panPosition, 80},
             {P::levelMode, 1},
             {P::delayScale, 3},
             {P::stereoWidth, 150},
             {P::swapChannels, 1},
             {P::phaseMultiplier, 1},
             {P::leftTrim, -6}});
    const Stereo in = noise(4096, 4);
    lrk::test::AllocationCounter counter;
    const Stereo out = run.run(in);
    (void)out;
    // The two result vectors of run() are the only allocations.
    EXPECT_EQ(counter.allocations(), 2u);
}

#include "tests/product/engine/EngineHarness.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace lrk::test;

namespace
{
// A quarter of a beat at 300 BPM: 50 ms, a whole number of samples at every tested rate.
void quarterBeatAt300(EngineRun& run)
{
    run.set(ids::TempoMode, 1.0f);
    run.set(ids::TempoBPM, 300.0f);
    run.set(ids::ATime, 250.0f);
}

struct EchoCase
{
    double rate;
    uint32_t block;
};

class EngineEchoTrain : public ::testing::TestWithParam<EchoCase>
{};
} // namespace

TEST_P(EngineEchoTrain, RepeatsSitAtWholeMultiplesOfTheSetTimeAndFallByTheFeedback)
{
    const auto [rate, block] = GetParam();
    EngineRun run(rate, block);
    run.plainDelay(50.0f);
    quarterBeatAt300(run);
    const std::size_t period = std::size_t(std::lround(0.25 * 60.0 / 300.0 * rate)); // fraction x 60 / BPM x rate
    const std::size_t start = 333;
    std::vector<float> left(start + 4 * period + 64, 0.0f), right(left.size(), 0.0f), outLeft, outRight;
    left[start] = 0.01f;
    run.render(left, right, outLeft, outRight, block);

    const auto found = peaks(outLeft, 1e-5f, period / 2);
    ASSERT_EQ(found.size(), 4u);
    for (std::size_t k = 0; k < 4; ++k)
    {
        EXPECT_EQ(found[k] - start, (k + 1) * period) << "echo " << k + 1;
        EXPECT_NEAR(outLeft[found[k]] / outLeft[found[0]], std::pow(0.5, double(k)), 1e-4) << "echo " << k + 1;
    }
    for (float v : outRight)
        ASSERT_EQ(v, 0.0f); // line B hears the silent right input and sits right
}

INSTANTIATE_TEST_SUITE_P(RatesAndHostBlocks, EngineEchoTrain,
                         ::testing::Values(EchoCase{44100, 1}, EchoCase{44100, 37}, EchoCase{44100, 64},
                                           EchoCase{44100, 512}, EchoCase{44100, 4096}, EchoCase{48000, 1},
                                           EchoCase{48000, 37}, EchoCase{48000, 64}, EchoCase{48000, 512},
                                           EchoCase{48000, 4096}, EchoCase{96000, 1}, EchoCase{96000, 37},
                                           EchoCase{96000, 64}, EchoCase{96000, 512}, EchoCase{96000, 4096}),
                         [](const ::testing::TestParamInfo<EchoCase>& info) {
                             return std::to_string(int(info.param.rate)) + "Hz_" + std::to_string(info.param.block);
                         });

TEST(EngineEcho, DefaultHostTempoIs120AndTheMultiplierScalesIt)
{
    // BPM Sync before any host tempo: ATime 900 is 0.9 x 500 ms; multiplier "2" halves it.
    for (float multiplier : {2.0f, 3.0f})
    {
        EngineRun run(44100.0, 512);
        run.plainDelay(0.0f);
        run.set(ids::TempoMultiplierDiscrete, multiplier);
        const std::size_t expected = multiplier == 2.0f ? 19845 : 9923; // round(9922.5)
        std::vector<float> left(expected + 600, 0.0f), right(left.size(), 0.0f), outLeft, outRight;
        left[10] = 0.01f;
        run.render(left, right, outLeft, outRight, 512);
        const auto found = peaks(outLeft, 1e-5f, 100);
        ASSERT_EQ(found.size(), 1u);
        EXPECT_EQ(found[0] - 10, expected);
    }
}

TEST(EngineEcho, BothLinesDecayAlikeWhateverTheirTimes)
{
    // A = 250 ms gets 0.5 per repeat, B = 500 ms gets 0.25: both lose 6 dB per 250 ms. The
    // ratio of the set times counts from input to listener (not after the latency offset).
    EngineRun run(44100.0, 256);
    run.plainDelay(50.0f);
    run.set(ids::ATime, 500.0f);
    run.set(ids::BTime, 1000.0f);
    run.set(ids::ABTimeSync, 100.0f);
    const std::size_t a = 11025, start = 100;
    std::vector<float> left(start + 4 * a + 64, 0.0f), right(left.size(), 0.0f), outLeft, outRight;
    left[start] = right[start] = 0.01f;
    run.render(left, right, outLeft, outRight, 256);
    const float a1 = outLeft[start + a], a3 = outLeft[start + 3 * a];
    const float b1 = outRight[start + 2 * a], b2 = outRight[start + 4 * a];
    ASSERT_GT(std::abs(a1), 1e-4f);
    ASSERT_GT(std::abs(b1), 1e-4f);
    EXPECT_NEAR(a3 / a1, 0.25, 1e-4);
    EXPECT_NEAR(b2 / b1, 0.25, 1e-4);
}

TEST(EngineEcho, TwiceTheFeedbackStaysBoundedAndFinite)
{
    // A noise burst, and single-sample clicks alone: a click is shorter than the limiter's attack.
    for (bool noiseBurst : {true, false})
    {
        EngineRun run(48000.0, 512);
        run.plainDelay(200.0f);
        quarterBeatAt300(run);
        run.set(ids::PingPong, 2.0f);
        std::vector<float> left(48000 * 3, 0.0f), right(left.size(), 0.0f), outLeft, outRight;
        uint32_t noise = 1;
        for (std::size_t i = 0; noiseBurst && i < 4800; ++i)
        {
            noise = noise * 1664525u + 1013904223u;
            left[i] = float(int32_t(noise)) / 2147483648.0f;
        }
        for (std::size_t i = 6000; i < 24000; i += 1777)
            right[i] = 1.0f;
        run.render(left, right, outLeft, outRight, 512);
        // Once the input has stopped, the limiter and its runaway ceiling hold the loop: no second
        // grows past the last.
        float peaks[3] = {};
        for (std::size_t i = 0; i < outLeft.size(); ++i)
        {
            ASSERT_TRUE(std::isfinite(outLeft[i]) && std::isfinite(outRight[i])) << i;
            float& p = peaks[i / 48000];
            p = std::max({p, std::abs(outLeft[i]), std::abs(outRight[i])});
        }
        EXPECT_LE(peaks[2], float(LRK0047SoftLimiter::runawayCeiling)) << noiseBurst;
        EXPECT_LE(peaks[2], peaks[1] * 1.01f) << noiseBurst;
        EXPECT_GT(peaks[2], 0.1f) << noiseBurst; // still ringing
    }
}

TEST(EngineEcho, PingPongAlternatesBetweenTheLines)
{
    // "A": only line A hears the input; its repeats cross into B and back.
    EngineRun run(44100.0, 128);
    run.plainDelay(50.0f);
    quarterBeatAt300(run);
    run.set(ids::PingPong, 1.0f);
    const std::size_t t = 2205, start = 50;
    std::vector<float> left(start + 4 * t + 64, 0.0f), right(left.size(), 0.0f), outLeft, outRight;
    left[start] = 0.01f;
    right[start] = 0.01f; // B's own input is gated off
    run.render(left, right, outLeft, outRight, 128);
    const auto l = peaks(outLeft, 1e-5f, 1000);
    const auto r = peaks(outRight, 1e-5f, 1000);
    ASSERT_EQ(l.size(), 2u);
    ASSERT_EQ(r.size(), 2u);
    EXPECT_EQ(l[0] - start, t);     // A
    EXPECT_EQ(r[0] - start, 2 * t); // B
    EXPECT_EQ(l[1] - start, 3 * t); // A
    EXPECT_EQ(r[1] - start, 4 * t); // B
}

TEST(EngineEcho, HighQualityModeKeepsTheEchoWithinHalfASample)
{
    for (auto [rate, block] :
         {std::pair<double, uint32_t>{44100.0, 333}, {48000.0, 333}, {44100.0, 1}, {48000.0, 37}, {96000.0, 512}})
    {
        std::vector<double> positions;
        for (bool hq : {false, true})
        {
            EngineRun run(rate, block, hq);
            ASSERT_EQ(run.engine->isHQ(), hq);
            run.plainDelay(0.0f);
            quarterBeatAt300(run);
            const std::size_t period = std::size_t(std::lround(0.05 * rate)), start = 400;
            std::vector<float> left(start + period + 400, 0.0f), right(left.size(), 0.0f), outLeft, outRight;
            for (int i = -16; i <= 16; ++i) // a band-limited pulse: Hann window
                left[start + i] = float(0.005 * (1.0 + std::cos(3.141592653589793 * i / 17.0)));
            run.render(left, right, outLeft, outRight, block);
            const auto found = peaks(outLeft, 1e-4f, 200);
            ASSERT_EQ(found.size(), 1u) << rate << " hq " << hq << " block " << block;
            positions.push_back(refinedPeak(outLeft, found[0]) - double(start));
            EXPECT_EQ(run.engine->getCore().getFrameMismatchCount(), 0u);
        }
        EXPECT_NEAR(positions[0], 0.05 * rate, 0.05);
        EXPECT_NEAR(positions[1], positions[0], 0.5) << rate << " block " << block;
    }
}

namespace
{
// Centre of mass of x over [from, to): a linear path delays it by exactly its low-frequency
// group delay, whatever its phase response elsewhere.
double centroid(const std::vector<float>& x, std::size_t from, std::size_t to)
{
    double moment = 0.0, mass = 0.0;
    for (std::size_t i = from; i < to && i < x.size(); ++i)
    {
        moment += double(i) * double(x[i]);
        mass += double(x[i]);
    }
    return moment / mass;
}

struct TrainCase
{
    double rate;
    bool hq;
};

class EngineLongTrain : public ::testing::TestWithParam<TrainCase>
{};
} // namespace

TEST_P(EngineLongTrain, EveryRepeatSitsAtItsMultipleOfTheSetTime)
{
    const auto [rate, hq] = GetParam();
    EngineRun run(rate, 256, hq);
    ASSERT_EQ(run.engine->isHQ(), hq);
    run.plainDelay(100.0f);
    quarterBeatAt300(run);
    const std::size_t period = std::size_t(std::lround(0.05 * rate)), start = 1000, repeats = 40;
    std::vector<float> left(start + (repeats + 1) * period, 0.0f), right(left.size(), 0.0f), outLeft, outRight;
    for (int i = -24; i <= 24; ++i) // a Hann pulse centred on `start`
        left[start + i] = float(0.002 * (1.0 + std::cos(3.141592653589793 * i / 25.0)));
    run.render(left, right, outLeft, outRight, 256);
    for (std::size_t k = 1; k <= repeats; ++k)
    {
        const std::size_t expected = start + k * period;
        const double at = centroid(outLeft, expected - period / 2, expected + period / 2);
        EXPECT_NEAR(at - double(start), double(k * period), 0.01) << "echo " << k;
    }
}

INSTANTIATE_TEST_SUITE_P(RatesAndModes, EngineLongTrain,
                         ::testing::Values(TrainCase{44100, false}, TrainCase{48000, false}, TrainCase{96000, false},
                                           TrainCase{44100, true}, TrainCase{48000, true}, TrainCase{96000, true}),
                         [](const ::testing::TestParamInfo<TrainCase>& info) {
                             return std::to_string(int(info.param.rate)) + (info.param.hq ? "Hz_HQ" : "Hz");
                         });

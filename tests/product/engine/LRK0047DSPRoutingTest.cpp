/*
 * Sends impulses or constant levels through the engine and checks in which output channel, and how
 * loud, they come out. Each render gets a new EngineRun, so no echo or setting carries over from
 * one case to the next, and the parameters are set before the render starts. Echo tests read a
 * single frame, the impulse position plus one delay time, while the dry and mix tests read a late
 * frame of a constant input.
 */
#include "tests/product/engine/EngineHarness.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace lrk::test;

namespace
{
struct InputRow
{
    const char* name;
    float mode;
    // Only the ratio to 0.02 is tested: Sum expects 0.015 / 0.02 = 0.75, the mean of both inputs
    // rather than their total.
    double expected; // line A's share of (left 0.02, right 0.01)
};

class RoutingInputMode : public ::testing::TestWithParam<InputRow>
{};

// Left input 0.02 and right 0.01 at the same instant; returns line A's first echo on the left.
float firstEchoOfLineA(float mode, bool pingPongA = false)
{
    EngineRun run(44100.0, 256);
    run.plainDelay(0.0f);
    run.set(ids::AInputMode, mode);
    if (pingPongA)
        run.set(ids::PingPong, 1.0f);
    // Long enough for one echo only: the first falls on frame 19945, a second would fall on 39790.
    std::vector<float> left(20200, 0.0f), right(left.size(), 0.0f), outLeft, outRight;
    left[100] = 0.02f;
    right[100] = 0.01f;
    run.render(left, right, outLeft, outRight, 256);
    // 19845 frames are 450 ms at 44.1 kHz, the delay under the default time settings; a change of
    // those defaults moves the echo off this frame.
    return outLeft[100 + 19845];
}
} // namespace

TEST_P(RoutingInputMode, LineAHearsItsChosenInput)
{
    const float left = firstEchoOfLineA(0.0f);
    // The left echo is the divisor below, so it must be clearly present; dividing by it cancels
    // whatever gain the line applies in every mode.
    ASSERT_GT(std::abs(left), 1e-4f);
    EXPECT_NEAR(firstEchoOfLineA(GetParam().mode) / left, GetParam().expected / 0.02, 1e-5);
}

INSTANTIATE_TEST_SUITE_P(Rows, RoutingInputMode,
                         ::testing::Values(InputRow{"Left", 0, 0.02}, InputRow{"Right", 1, 0.01},
                                           InputRow{"Sum", 2, 0.015}),
                         [](const ::testing::TestParamInfo<InputRow>& info) { return info.param.name; });

TEST(Routing, LineOnSwitchesAndPingPongAGateTheInputs)
{
    struct Row
    {
        float aOn, bOn, pingPong;
        bool leftEcho, rightEcho;
    };
    for (const Row& r : {Row{1, 1, 0, true, true}, Row{0, 1, 0, false, true}, Row{1, 0, 0, true, false},
                         Row{0, 1, 1, false, false}}) // "A" keeps B's input away whatever BOnOff says
    {
        EngineRun run(44100.0, 256);
        run.plainDelay(0.0f);
        run.set(ids::AOnOff, r.aOn);
        run.set(ids::BOnOff, r.bOn);
        run.set(ids::PingPong, r.pingPong);
        std::vector<float> left(20200, 0.0f), right(left.size(), 0.0f), outLeft, outRight;
        left[100] = right[100] = 0.01f;
        run.render(left, right, outLeft, outRight, 256);
        EXPECT_EQ(std::abs(outLeft[100 + 19845]) > 1e-4f, r.leftEcho) << r.aOn << r.bOn << r.pingPong;
        EXPECT_EQ(std::abs(outRight[100 + 19845]) > 1e-4f, r.rightEcho) << r.aOn << r.bOn << r.pingPong;
    }
}

TEST(Routing, DryPanPlacesTheInputsWithACentreAtMinusThreeDecibels)
{
    struct Row
    {
        float pan;
        double leftFromLeft, rightFromLeft, leftFromRight, rightFromRight; // dB, -200 for silence
    };
    // The exponent brings cos(45°), which is -3.0103 dB, to -3.000 dB.
    const double centre = 20.0 * std::log10(std::pow(std::cos(3.141592653589793 / 4.0), 0.9965784));
    ASSERT_NEAR(centre, -3.0, 1e-3);
    for (const Row& r : {Row{0, 0, -200, -200, 0}, Row{50, centre, centre, -200, 0}, Row{100, -200, 0, -200, 0},
                         Row{-50, 0, -200, centre, centre}})
    {
        // One input at a time keeps the four gains apart: at pan 50 both inputs reach the right
        // output and would add up there.
        for (int side = 0; side < 2; ++side)
        {
            EngineRun run(48000.0, 128);
            run.set(ids::Mix, 0.0f);
            run.set(ids::DryPan, r.pan);
            std::vector<float> left(1024, 0.0f), right(left.size(), 0.0f), outLeft, outRight;
            (side == 0 ? left : right).assign(left.size(), 0.5f);
            run.render(left, right, outLeft, outRight, 128);
            // Levels are relative to the 0.5 input. Below 1e-9 the result is exactly -200, so a
            // row expecting silence fails on any larger residue.
            const auto db = [](float x) { return std::abs(x) < 1e-9f ? -200.0 : 20.0 * std::log10(std::abs(x) / 0.5); };
            const double expectL = side == 0 ? r.leftFromLeft : r.leftFromRight;
            const double expectR = side == 0 ? r.rightFromLeft : r.rightFromRight;
            EXPECT_NEAR(db(outLeft[1000]), expectL, 1e-3) << "pan " << r.pan << " side " << side;
            EXPECT_NEAR(db(outRight[1000]), expectR, 1e-3) << "pan " << r.pan << " side " << side;
        }
    }
}

TEST(Routing, MixAndOutputGainAtTheirEnds)
{
    for (float mix : {0.0f, 100.0f})
    {
        EngineRun run(44100.0, 256);
        run.set(ids::Mix, mix);
        run.set(ids::OutputGain, -6.0f);
        run.set(ids::FilterOnOff, 0.0f);
        // 2048 frames end well before the first echo at 19845, so at Mix 100 the last sample must
        // be zero; at Mix 0 it is 0.25 * 0.501 = 0.125.
        std::vector<float> left(256 * 8, 0.25f), right(left.size(), 0.0f), outLeft, outRight;
        run.render(left, right, outLeft, outRight, 256);
        // Mix 0: the dry input times the output gain; Mix 100: nothing before the first echo.
        EXPECT_NEAR(outLeft.back(), mix == 0.0f ? 0.25f * std::pow(10.0f, -6.0f / 20.0f) : 0.0f, 1e-6f);
    }
}

/*
 * Measures the gains of a pan stage by feeding it blocks of ones, so that each output sample is
 * the gain itself. Stage owns the processor and a stereo buffer that applyPan overwrites in place.
 * The tests compare gains at rest with the pan law, follow a glide sample by sample, drive the
 * position from an outside smoother and count allocations. A target set before the first block
 * applies at once, while a later one glides.
 */
#include "dsp/pan/LRKSmoothedGain.h"
#include "tests/support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
constexpr uint32_t block = 64;
constexpr double fs = 48000.0;

struct Stage
{
    LRKSmoothedGain pan{block, fs};
    LRKAudioBuffer<float> buffer{2, block};

    // Runs one block of ones; returns the last left and right samples.
    std::pair<float, float> runOnes()
    {
        // The buffer is refilled each time, since it still holds the last block's gains and they
        // would multiply up.
        for (uint32_t i = 0; i < block; ++i)
            buffer[0][i] = buffer[1][i] = 1.0f;
        pan.applyPan(buffer, block);
        return {buffer[0][block - 1], buffer[1][block - 1]};
    }
};
} // namespace

TEST(PanGain, RestingGainsFollowThePanLaw)
{
    // This exponent turns cos(pi/4) into 10^-0.15 = 0.7079, and comp is 10^0.15 = 1.4125, so the
    // compensated centre comes out at 1.
    const float exponent = float(3.0 * std::log(10.0) / std::log(1024.0));
    const float comp = 1.4125376f;
    struct Row
    {
        const char* what;
        uint32_t law;
        bool compensation;
        float offset, position;
        float left, right;
        float tolerance;
    };
    const float centre = std::pow(std::cos(0.7853981633974483f), exponent);
    // Offset and position add up and are held to the range -1 to 1: 1.0 + 0.7 counts as 1. Under
    // laws 0 and 1 the side panned away from gets (1 - 0.5)^2 = 0.25 at half way and the other
    // stays at 1, with compensation making no difference.
    const Row rows[] = {
        {"constant power centre keeps the level", 2, true, 0.0f, 0.0f, centre * comp, centre * comp, 1e-6f},
        {"constant power centre is about unity", 2, true, 0.0f, 0.0f, 1.0f, 1.0f, 2e-3f},
        {"left stage end point, compensated", 2, true, -1.0f, 0.0f, comp, 0.0f, 0.0f},
        {"left stage end point, plain", 2, false, -1.0f, 0.0f, 1.0f, 0.0f, 0.0f},
        {"right stage end point", 2, false, 1.0f, 0.0f, 0.0f, 1.0f, 0.0f},
        {"position beyond the end is clamped", 2, false, 1.0f, 0.7f, 0.0f, 1.0f, 0.0f},
        {"squared linear half right", 0, true, 0.0f, 0.5f, 0.25f, 1.0f, 0.0f},
        {"squared linear half left", 1, true, 0.0f, -0.5f, 1.0f, 0.25f, 0.0f},
        {"squared linear centre", 0, false, 0.0f, 0.0f, 1.0f, 1.0f, 0.0f},
    };
    for (const Row& row : rows)
    {
        // A fresh stage per row makes the target below its first one; a reused stage would glide
        // and miss the resting gains.
        Stage s;
        s.pan.setPanLaw(row.law);
        s.pan.setCompensation(row.compensation);
        s.pan.setPositionOffset(row.offset);
        s.pan.getOwnSmoother().setTarget(row.position); // the first target is taken at once
        const auto [l, r] = s.runOnes();
        EXPECT_TRUE(s.pan.areGainsValid()) << row.what;
        EXPECT_NEAR(l, row.left, row.tolerance) << row.what;
        EXPECT_NEAR(r, row.right, row.tolerance) << row.what;
        // Equal first and last samples show that the gain held still over the block.
        EXPECT_EQ(s.buffer[0][0], l) << row.what;
    }
}

TEST(PanGain, AMovingPositionGlidesPerSampleAndSettlesOnTheRestingGains)
{
    for (uint32_t law : {2u, 0u})
    {
        Stage s;
        s.pan.setPanLaw(law);
        // This block uses up the immediate start, so the target that follows has to glide.
        s.runOnes();
        s.pan.getOwnSmoother().setTarget(1.0f);
        std::vector<float> left, right;
        // 120 blocks of 64 are 7680 samples, 480 more than the glide needs, so the last sample is
        // at rest while sample 5000 is still on the way.
        for (int b = 0; b < 120; ++b)
        {
            s.runOnes();
            if (b == 0)
            {
                EXPECT_FALSE(s.pan.areGainsValid());
            }
            left.insert(left.end(), s.buffer[0], s.buffer[0] + block);
            right.insert(right.end(), s.buffer[1], s.buffer[1] + block);
        }
        // 150 ms for the change of 1: about 7200 samples.
        EXPECT_GT(left[5000], 0.01f);
        EXPECT_EQ(left.back(), 0.0f);
        // Law 2 ends at the compensated gain although the test never sets compensation, so it is
        // on by default.
        EXPECT_NEAR(right.back(), law == 2 ? 1.4125376f : 1.0f, 1e-6f);
        for (std::size_t i = 1; i < left.size(); ++i)
        {
            // Left may only fall while the position moves right. Position travels about 64 / 7200
            // = 0.009 per block, so gains updated once per block would break the 2e-3 step limit
            // below.
            ASSERT_LE(left[i], left[i - 1] + 1e-6f) << i;
            ASSERT_LT(std::abs(left[i] - left[i - 1]), 2e-3f) << i;
            ASSERT_LT(std::abs(right[i] - right[i - 1]), 2e-3f) << i;
        }
        EXPECT_TRUE(s.pan.areGainsValid());
    }
}

TEST(PanGain, AnOutsideSmootherDrivesThePosition)
{
    Stage s;
    LRKEasingFloat<float> shared;
    shared.init(block, fs);
    shared.jumpTo(-1.0f);
    s.pan.setPositionSmoother(&shared);
    s.pan.setCompensation(false);
    // The test advances the shared smoother itself, before applyPan reads this block's positions
    // from it.
    shared.computeBlock(block);
    const auto [l, r] = s.runOnes();
    EXPECT_EQ(l, 1.0f);
    EXPECT_EQ(r, 0.0f);
}

TEST(PanGain, ApplyingAllocatesNothing)
{
    Stage s;
    s.runOnes();
    lrk::test::AllocationCounter counter;
    // Set after a first block, the target starts a glide. The 200 blocks are 12800 samples, enough
    // to cover both the moving and the resting path.
    s.pan.getOwnSmoother().setTarget(0.5f);
    for (int b = 0; b < 200; ++b)
        s.runOnes();
    EXPECT_EQ(counter.allocations(), 0u);
}

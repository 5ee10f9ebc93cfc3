#include "dsp/dynamics/LRKLevelLimiter.h"
#include "tests/support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
constexpr uint32_t block = 256;
constexpr double fs = 48000.0;

// Runs `samples` samples of a constant level on channel 0; returns the last gain.
double hold(LRKLevelLimiter& limiter, double level, uint32_t samples)
{
    double g = limiter.getGainState(0);
    while (samples > 0)
    {
        const uint32_t n = std::min(samples, block);
        for (uint32_t c = 0; c < limiter.getNumChannels(); ++c)
            std::fill(limiter.getWork(c), limiter.getWork(c) + n, level);
        limiter.computeGainBlock(n);
        g = limiter.getWork(0)[n - 1];
        samples -= n;
    }
    return g;
}
} // namespace

TEST(GainComputer, DeeperReductionsMoveFaster)
{
    struct Row
    {
        double level; // threshold 1
        bool attack;
    };
    for (const Row& row : {Row{2.0, true}, Row{8.0, true}, Row{1.2, true}, Row{4.0, false}, Row{30.0, false}})
    {
        LRKLevelLimiter limiter(1, block, fs);
        limiter.setThreshold(1.0);
        limiter.setAttackTimes(0.2, 0.005);
        limiter.setReleaseTimes(0.5, 0.02);
        const double target = row.attack ? 1.0 / row.level : 1.0;
        const double start = row.attack ? 1.0 : 1.0 / row.level;
        limiter.setGainState(0, start);
        const double gDb = 20.0 * std::log10(row.attack ? target : start);
        // Release times follow the target (0 dB) here: the whole release constant applies.
        const double t = row.attack ? 0.2 / (1.0 + (gDb / 2.0) * (gDb / 2.0)) + 0.005 : 0.5 + 0.02;
        const uint32_t samples = uint32_t(std::lround(t * fs));
        const double g = hold(limiter, row.attack ? row.level : 0.0, samples);
        // After t seconds 1/50 of the distance remains.
        EXPECT_NEAR((g - target) / (start - target), 1.0 / 50.0, 1e-3) << row.level;
    }
}

TEST(GainComputer, ReleaseTimeShortensWithTheDepthOfTheTarget)
{
    LRKLevelLimiter limiter(1, block, fs);
    limiter.setThreshold(1.0);
    limiter.setReleaseTimes(0.3, 0.01);
    limiter.setGainState(0, 0.1); // releasing towards -12 dB (level 4)
    const double target = 0.25;
    const double gDb = 20.0 * std::log10(target);
    const double t = 0.3 / (1.0 + (gDb / 3.0) * (gDb / 3.0)) + 0.01;
    const double g = hold(limiter, 4.0, uint32_t(std::lround(t * fs)));
    EXPECT_NEAR((g - target) / (0.1 - target), 1.0 / 50.0, 1e-3);
}

TEST(GainComputer, EdgeCases)
{
    {
        // Below the threshold the gain releases to 1 and stays there.
        LRKLevelLimiter limiter(1, block, fs);
        limiter.setThreshold(0.5);
        limiter.setReleaseTimes(0.01, 0.0);
        limiter.setGainState(0, 0.3);
        // Released to within the 1e-6 dead band, where it rests.
        const double released = hold(limiter, 0.4, 48000);
        EXPECT_NEAR(released, 1.0, 1e-6);
        EXPECT_EQ(hold(limiter, 0.5, 1000), released);
    }
    {
        // Linked channels: one gain from the sum.
        LRKLevelLimiter limiter(2, block, fs);
        limiter.setThreshold(1.0);
        limiter.setLinked(true);
        limiter.setAttackTimes(0.0, 0.0);
        std::fill(limiter.getWork(0), limiter.getWork(0) + 4, 0.6);
        std::fill(limiter.getWork(1), limiter.getWork(1) + 4, 0.6);
        limiter.computeGainBlock(4);
        for (uint32_t c = 0; c < 2; ++c)
        {
            EXPECT_DOUBLE_EQ(limiter.getWork(c)[3], 1.0 / 1.2);
            EXPECT_DOUBLE_EQ(limiter.getGainState(c), 1.0 / 1.2);
        }
    }
    {
        // Within 1e-6 of the target the gain does not move.
        LRKLevelLimiter limiter(1, block, fs);
        limiter.setThreshold(1.0);
        limiter.setAttackTimes(0.0, 0.0);
        limiter.setReleaseTimes(0.0, 0.0);
        for (double offset : {0.99e-6, 5e-7, -0.99e-6})
        {
            const double start = 0.5 + offset;
            limiter.setGainState(0, start);
            EXPECT_EQ(hold(limiter, 2.0, 10), start) << offset;
        }
        limiter.setGainState(0, 0.5 + 3e-6);
        EXPECT_EQ(hold(limiter, 2.0, 1), 0.5);
    }
    {
        // Soft level: k atan(level / k) first.
        LRKLevelLimiter limiter(1, block, fs);
        limiter.setThreshold(1.0);
        limiter.setSoftLevel(true, 2.0);
        limiter.setAttackTimes(0.0, 0.0);
        EXPECT_DOUBLE_EQ(hold(limiter, 3.0, 1), 1.0 / (2.0 * std::atan(1.5)));
    }
    {
        // At rest below the threshold the gain holds bit for bit; just above it, it attacks.
        for (const bool soft : {false, true})
        {
            LRKLevelLimiter limiter(1, block, fs);
            limiter.setThreshold(1.0);
            limiter.setSoftLevel(soft, 1e6);
            const double start = 1.0 - 5e-7;
            limiter.setGainState(0, start);
            EXPECT_EQ(hold(limiter, 0.999, 3 * block), start) << soft;
            EXPECT_LT(hold(limiter, 1.01, 1), start) << soft;
        }
    }
}

TEST(GainComputer, UnlinkedChannelsAreIndependentAndAllocateNothing)
{
    LRKLevelLimiter limiter(2, block, fs);
    limiter.setThreshold(1.0);
    limiter.setAttackTimes(0.0, 0.0);
    std::fill(limiter.getWork(0), limiter.getWork(0) + block, 2.0);
    std::fill(limiter.getWork(1), limiter.getWork(1) + block, 0.5);
    lrk::test::AllocationCounter counter;
    limiter.computeGainBlock(block);
    EXPECT_EQ(counter.allocations(), 0u);
    EXPECT_EQ(limiter.getWork(0)[0], 0.5);
    EXPECT_EQ(limiter.getWork(1)[0], 1.0);
}

/*
 * Checks that LRKSoftClipper produces a random walk held between two bounds. Both tests replay the
 * walk's steps from a separate, default-constructed LRKFastRandom and compare exactly, so the two
 * generators must start alike and be drawn from in the same order.
 */
#include "dsp/dynamics/LRKSoftClipper.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

TEST(RandomWalk, SumsTheGeneratorsStepsAndHoldsThemInRange)
{
    struct Row
    {
        double lower, upper, step, start;
    };
    for (const Row& row : {Row{-1.0, 1.0, 0.01, 0.0}, Row{0.0, 0.05, 0.02, 0.0}, Row{-0.2, 0.0, 0.5, -0.2},
                           Row{-1.0, 1.0, 0.01, 0.3599}, Row{-1.0, 1.0, 0.01, -0.3599}})
    {
        LRKSoftClipper walk(row.lower, row.upper, row.step, row.start);
        LRKFastRandom reference;
        // 99 lies outside the range of every row, so a sample left unwritten fails the comparison.
        std::vector<double> y(1000, 99.0), steps(1000);
        double v = row.start;
        bool heldLow = false, heldHigh = false;
        for (int b = 0; b < 5; ++b)
        {
            walk.process(y.data(), uint32_t(y.size()));
            reference.fill(steps.data(), uint32_t(steps.size()), -row.step, row.step);
            for (std::size_t i = 0; i < y.size(); ++i)
            {
                ASSERT_GE(steps[i], -row.step);
                ASSERT_LE(steps[i], row.step);
                const double free = v + steps[i];
                // The held value is carried on, not the free sum: with upper 0.05, 0.04 + 0.02
                // gives 0.05, and a following step of -0.01 gives 0.04.
                v = std::min(std::max(free, row.lower), row.upper);
                heldLow = heldLow || free < row.lower;
                heldHigh = heldHigh || free > row.upper;
                ASSERT_EQ(y[i], v);
            }
        }
        EXPECT_EQ(walk.getValue(), v);
        // Only a range that is narrow against the step, such as 0.05 against 10 * 0.02 = 0.2, is
        // required to reach both bounds within the 5000 steps.
        if (row.upper - row.lower < 10.0 * row.step)
        {
            EXPECT_TRUE(heldLow && heldHigh);
        }
    }
}

TEST(RandomWalk, AWalkAtItsLowerBoundWithOnlyDownwardStepsStaysThere)
{
    // Bounds equal: every step is cut back to the bound, whatever its sign.
    LRKSoftClipper walk(0.25, 0.25, 0.1, 0.25);
    std::vector<double> y(64);
    walk.process(y.data(), 64);
    for (double v : y)
        ASSERT_EQ(v, 0.25);

    // Downward steps from the lower bound: only steps below 0 are kept out.
    LRKSoftClipper atBottom(-1.0, 1.0, 0.1, -1.0);
    atBottom.process(y.data(), 64);
    LRKFastRandom reference;
    std::vector<double> steps(64);
    reference.fill(steps.data(), 64, -0.1, 0.1);
    double v = -1.0;
    for (int i = 0; i < 64; ++i)
    {
        // Only the lower bound is mirrored, which matches the walk as long as it stays below 1.
        v = std::max(v + steps[i], -1.0);
        if (steps[i] < 0.0 && v == -1.0)
        {
            ASSERT_EQ(y[i], -1.0);
        }
    }
}

#include "product/engine/filter/LRK0047AnchoredLevels.h"
#include "product/engine/filter/LRK0047GainLaw.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace
{
constexpr double powerFloor = 0.0002511886431509583 * 0.0002511886431509583;
}

// Blocks that sweep out to the edge of the series' reach, and past it, against libm; an odd
// length, so that the scalar tail takes part. The ratios within 1e-14 dB (1e-15 of themselves
// beyond 10 dB), the gains within 1e-15 of themselves; past the reach the caller is sent to the
// vector functions, the gains' channels left as they were.
TEST(AnchoredLevels, MatchLibmUpToTheirReach)
{
    if (!LRK0047GainLaw::hasFma())
        GTEST_SKIP() << "no fused multiply-add";
    struct Case
    {
        double centreDb;
        double spreadDb; // each side of the middle sample
        bool withinReach;
    };
    // Reach: a power ratio within 0.27 dB of the anchor's, a gain's state within 0.54 dB of it.
    const Case ratioCases[] = {
        {0.0, 0.0, true}, {-9.0, 0.26, true}, {12.0, 0.2, true}, {40.0, 0.26, true}, {-3.0, 0.28, false}};
    const Case gainCases[] = {{0.0, 0.0, true}, {-12.0, 0.53, true}, {11.9, 0.4, true}, {5.0, 0.56, false}};
    constexpr uint32_t n = 37;
    std::vector<double> sumBefore(n), sumAfter(n), out(n), states(n);
    const double scaleBefore = 1.0 / 48000.0, scaleAfter = 1.0 / 24000.0;
    for (const Case& c : ratioCases)
    {
        for (uint32_t i = 0; i < n; ++i)
        {
            const double db = c.centreDb + c.spreadDb * (double(i) - n / 2) / double(n / 2);
            sumAfter[i] = 0.01 / scaleAfter;
            sumBefore[i] = 0.01 * std::pow(10.0, db / 10.0) / scaleBefore;
        }
        const bool within = LRK0047AnchoredLevels::ratioDecibels(sumBefore.data(), scaleBefore, sumAfter.data(),
                                                                 scaleAfter, powerFloor, out.data(), n);
        EXPECT_EQ(within, c.withinReach) << c.centreDb << " dB";
        double worst = 0.0;
        for (uint32_t i = 0; within && i < n; ++i)
        {
            const double exact = 10.0 * std::log10((sumBefore[i] * scaleBefore) / (sumAfter[i] * scaleAfter));
            worst = std::max(worst, std::abs(out[i] - exact) / std::max(std::abs(exact), 10.0));
        }
        EXPECT_LT(worst, 1e-15) << c.centreDb << " dB";
    }
    // An infinite sum (the vector logarithm gives +inf, the law's clip 12 dB).
    std::fill(sumBefore.begin(), sumBefore.end(), 0.01 / scaleBefore);
    std::fill(sumAfter.begin(), sumAfter.end(), 0.01 / scaleAfter);
    sumBefore[5] = std::numeric_limits<double>::infinity();
    EXPECT_FALSE(LRK0047AnchoredLevels::ratioDecibels(sumBefore.data(), scaleBefore, sumAfter.data(), scaleAfter,
                                                      powerFloor, out.data(), n));
    for (const Case& c : gainCases)
    {
        for (uint32_t i = 0; i < n; ++i)
            states[i] = c.centreDb + c.spreadDb * (double(i) - n / 2) / double(n / 2);
        std::fill(out.begin(), out.end(), 1.0);
        double* channels[1] = {out.data()};
        const bool within = LRK0047AnchoredLevels::applyGains(states.data(), channels, 1, n);
        EXPECT_EQ(within, c.withinReach) << c.centreDb << " dB";
        double worst = 0.0;
        for (uint32_t i = 0; i < n; ++i)
        {
            const double exact = within ? std::pow(10.0, states[i] / 20.0) : 1.0;
            worst = std::max(worst, std::abs(out[i] - exact) / exact);
        }
        EXPECT_LT(worst, 1e-15) << c.centreDb << " dB";
    }
}

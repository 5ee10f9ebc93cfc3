/*
 * Pins the tape stage's fixed numbers: the gains derived from an amount are sampled at 0, 0.5, 1
 * and 2, and the precomputed curves are compared with reference points. Exact comparisons guard
 * values that must come out bit for bit, while tolerances cover results that go through logarithms
 * or rounding. The curve checks then walk adjacent entries, so a bad value between reference
 * points also fails.
 */
#include "product/engine/tape/LRK0047TapeControlLaw.h"
#include "product/engine/tape/LRK0047TapeCurves.h"

#include <gtest/gtest.h>

#include <cmath>

TEST(TapeControlLaw, DriveAndGainValues)
{
    const auto neutral = LRK0047TapeGains::forAmount(0.0);
    EXPECT_EQ(neutral.drive, 1.0);
    EXPECT_EQ(neutral.wetGain, 0.0); // amount 0: the tape path is bypassed
    const auto unity = LRK0047TapeGains::forAmount(1.0);
    EXPECT_NEAR(unity.drive, 1.0, 1e-15);
    EXPECT_NEAR(20.0 * std::log10(unity.preGain), 0.0, 1e-12);
    const auto full = LRK0047TapeGains::forAmount(2.0);
    // About 3.906 as a linear factor.
    EXPECT_NEAR(20.0 * std::log10(full.drive), 11.835466977964996, 1e-9);
    EXPECT_NEAR(20.0 * std::log10(full.preGain), -2.835, 1e-3);
    // Mirrors preGain, so the two cancel to about 0 dB at full amount.
    EXPECT_NEAR(20.0 * std::log10(full.postGain), 2.835, 1e-3);
    EXPECT_EQ(full.wetGain, 1.0);
    const auto half = LRK0047TapeGains::forAmount(0.5);
    EXPECT_EQ(half.postGain, 0.5);
    EXPECT_EQ(half.wetGain, 0.5);
}

TEST(TapeCurves, PassThroughEveryAnchorAndStaySmooth)
{
    struct Anchor
    {
        unsigned index;
        double t0, t1, t2;
    };
    const Anchor anchors[] = {
        {0, -2.19727, -1.561, -6.51468},      {100, 0.19946, 1.7474, 1.06801},
        {500, 0.27506, 0.18899, 0.29241},     {1000, 0.77157, -0.55274, -0.2061},
        {2000, -1.44259, -2.11398, -8.51166}, {3000, -4.02386, -7.06309, -30.14166},
        {4000, -8.7642, -19.98109, -50.1111}, {8000, -57.64112, -61.24241, -60.58528},
    };
    for (const Anchor& a : anchors)
    {
        // Exact equality means interpolation may not disturb the anchor entries; index 8000 also
        // requires responseSize above 8000.
        EXPECT_EQ(LRK0047TapeCurves::response0[a.index], a.t0);
        EXPECT_EQ(LRK0047TapeCurves::response1[a.index], a.t1);
        EXPECT_EQ(LRK0047TapeCurves::response2[a.index], a.t2);
    }
    const double sat[9] = {0.9628850280856175,   0.5183570809430496,   0.18477323951534594, 0.02561063212878724, 0.0,
                           -0.01329134578793854, -0.14997825195314965, -0.4686584442319469, -0.9082185083248794};
    // Steps of 512 end at entry 4096, so the table needs at least 4097 entries; k = 4 reads the
    // zero at 2048.
    for (unsigned k = 0; k < 9; ++k)
        EXPECT_EQ(LRK0047TapeCurves::saturation[k * 512], sat[k]);
    // Smooth: no jump between neighbours larger than the steepest anchor slope allows.
    for (const double* curve :
         {LRK0047TapeCurves::response0, LRK0047TapeCurves::response1, LRK0047TapeCurves::response2})
        for (unsigned i = 1; i < LRK0047TapeCurves::responseSize; ++i)
            ASSERT_LT(std::abs(curve[i] - curve[i - 1]), 0.15) << i;
    // Values fall as the index rises, so the curve inverts sign; equal neighbours are allowed.
    for (unsigned j = 1; j < LRK0047TapeCurves::saturationSize; ++j)
        ASSERT_LE(LRK0047TapeCurves::saturation[j], LRK0047TapeCurves::saturation[j - 1]); // monotone
}

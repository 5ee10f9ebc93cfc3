#include "product/engine/filter/LRK0047LevelDetector.h"
#include "product/engine/filter/LRK0047WeightedSums.h"

#include "dsp/filters/LRKBiquadM.h"
#include "dsp/filters/LRKBiquadSection.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <random>
#include <vector>

TEST(LevelDetector, ReadsTheWeightedRmsOverItsWindow)
{
    // A 4 kHz sine of amplitude 0.5 on both channels, once the half-second window is full: the
    // first-order 500 Hz high-pass passes it at -0.07 dB (bilinear, warped at 500 Hz).
    constexpr double rate = 48000.0;
    constexpr uint32_t block = 100;
    LRK0047LevelDetector d(2, block, rate, 24000);
    LRKAudioBuffer<double> x(2, block);
    uint64_t t = 0;
    for (uint32_t b = 0; b < 300; ++b, t += block)
    {
        for (uint32_t i = 0; i < block; ++i)
            x[0][i] = x[1][i] = 0.5 * std::sin(2.0 * std::numbers::pi * 4000.0 * double(t + i) / rate);
        d.measure(x, block);
    }
    const double w = std::tan(std::numbers::pi * 4000.0 / rate) / std::tan(std::numbers::pi * 500.0 / rate);
    const double expected = 0.5 / std::numbers::sqrt2 * w / std::hypot(1.0, w);
    EXPECT_NEAR(d.getResult()[block - 1] / expected, 1.0, 1e-4);
}

TEST(LevelDetector, MeasuringTwoInOnePassIsBitIdentical)
{
    // Block sizes that end anywhere relative to the window's wrap; bursts mixing large and small
    // samples, then silence for longer than the window, where the floor acts.
    constexpr double rate = 48000.0;
    constexpr uint32_t block = 144;
    LRK0047LevelDetector alone[2] = {{2, block, rate, 1000}, {2, block, rate, 1000}};
    LRK0047LevelDetector paired[2] = {{2, block, rate, 1000}, {2, block, rate, 1000}};
    LRKAudioBuffer<double> x(2, block), y(2, block);
    std::mt19937 g(3);
    std::normal_distribution<double> noise(0.0, 0.5);
    for (uint32_t k = 0; k < 200; ++k)
    {
        const uint32_t n = 1 + (k * 37) % block;
        for (uint32_t c = 0; c < 2; ++c)
            for (uint32_t i = 0; i < n; ++i)
            {
                x[c][i] = noise(g);
                y[c][i] = k % 50 < 25 ? 0.0 : (i % 3 == 0 ? 1e4 : 1e-3) * noise(g);
            }
        alone[0].measure(x, n);
        alone[1].measure(y, n);
        paired[0].capture(x, n);
        paired[1].capture(y, n);
        LRK0047LevelDetector::measureCaptured(paired[0], paired[1], n);
        for (uint32_t d = 0; d < 2; ++d)
            for (uint32_t i = 0; i < n; ++i)
                ASSERT_EQ(alone[d].getResult()[i], paired[d].getResult()[i]) << k << " " << i;
    }
}

TEST(LevelDetector, MatchesTheRunningSumSampleBySample)
{
    // Against the sum kept sample by sample and floored at 0 on every step. Bursts of noise mixing
    // large and small samples, each followed by silence long enough for the weighting filter's
    // tail to die out at 8 kHz: the rounding left in the sum is then all there is, and where it
    // is negative the floor acts.
    constexpr double rate = 8000.0;
    constexpr uint32_t block = 144, window = 100;
    LRK0047LevelDetector detector(2, block, rate, window);
    LRKBiquadM<double> weighting(2, block, rate);
    weighting.setParameters(500.0, 0.0, 0.0, 1.0, LRKFilterType::butterworthHighPass);
    std::vector<double> history(window, 0.0);
    uint32_t position = 0, floored = 0;
    double sum = 0.0;
    LRKAudioBuffer<double> x(2, block), w(2, block);
    std::mt19937 g(5);
    std::normal_distribution<double> noise(0.0, 1.0);
    for (uint32_t k = 0; k < 400; ++k)
    {
        const uint32_t n = 1 + (k * 29) % block;
        for (uint32_t c = 0; c < 2; ++c)
            for (uint32_t i = 0; i < n; ++i)
                x[c][i] = k % 30 < 3 ? (i % 3 == 0 ? 1e4 : 1e-3) * noise(g) : 0.0;
        detector.measure(x, n);
        w.copyFrom(x, n);
        weighting.processBuffer(w, n);
        for (uint32_t i = 0; i < n; ++i)
        {
            const double square = w[0][i] * w[0][i] + w[1][i] * w[1][i];
            const double next = sum + square - history[position];
            floored += next < 0.0 ? 1 : 0;
            sum = std::max(next, 0.0);
            history[position] = square;
            position = (position + 1) % window;
            ASSERT_EQ(detector.getResult()[i], std::sqrt(sum * (1.0 / (2.0 * double(window))))) << k << " " << i;
        }
    }
    EXPECT_GT(floored, 0u);
}

TEST(LevelDetector, WeightedSumPathsAgreeBitForBit)
{
    // Mixed magnitudes, then history outweighing the sum so that the floor acts: the two-lane and
    // the four-lane path.
    if (!LRK0047WeightedSums::hasAvx())
        GTEST_SKIP() << "no AVX";
    constexpr uint32_t n = 501; // four-frame steps and a tail
    std::mt19937 g(9);
    std::normal_distribution<double> noise(0.0, 1.0);
    std::vector<double> sources[4], results[2][2], history[2][2];
    for (auto& s : sources)
        for (uint32_t i = 0; i < n; ++i)
            s.push_back(i < 200 ? (i % 3 == 0 ? 1e4 : 1e-3) * noise(g) : 0.0);
    double states[2][4] = {}, sums[2][2] = {};
    const LRK0047WeightedSums::RunFunction paths[2] = {LRK0047WeightedSums::runSse2, LRK0047WeightedSums::runAvx};
    for (uint32_t k = 0; k < 2; ++k)
    {
        for (uint32_t d = 0; d < 2; ++d)
        {
            results[k][d].assign(n, 0.0);
            history[k][d].assign(n, 0.0);
            std::fill(history[k][d].begin() + 300, history[k][d].end(), 1e8); // oldest beyond the sum
        }
        const LRK0047WeightedSums::Run run = {
            {sources[0].data(), sources[1].data(), sources[2].data(), sources[3].data()},
            {results[k][0].data(), results[k][1].data()},
            {history[k][0].data(), history[k][1].data()},
            states[k],
            sums[k],
            {0.97, -0.97, -0.94}};
        paths[k](run, n);
    }
    for (uint32_t d = 0; d < 2; ++d)
        for (uint32_t i = 0; i < n; ++i)
        {
            ASSERT_EQ(results[0][d][i], results[1][d][i]) << d << " " << i;
            ASSERT_EQ(history[0][d][i], history[1][d][i]) << d << " " << i;
        }
    EXPECT_EQ(results[1][0][n - 1], 0.0);
    for (uint32_t j = 0; j < 4; ++j)
        EXPECT_EQ(states[0][j], states[1][j]);
}

/*
 * Compares the partitioned convolution engine with a plain convolution summed in double precision.
 * The helpers make seeded random kernels and signals, feed the engine in place with a cycle of
 * call sizes and express the remaining error in dB relative to the reference. The tests vary
 * kernel length, channel count and call pattern. Several also check the number of partitions the
 * engine reports, so a change of layout is noticed even when the output stays right.
 */
#include "dsp/eq/LRKFAMEQEngine.h"
#include "tests/support/AllocationCounter.h"
#include "vector/LRKBackends.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

namespace
{
// Uniform noise between -1 and 1, optionally under a decaying envelope: with a decay of 75, sample
// 75 is scaled by exp(-1), about 0.37. A decay of 0 means no envelope and skips the division by
// it. The fixed seed makes runs repeatable.
std::vector<float> randomSignal(uint32_t n, uint32_t seed, float decay = 0.0f)
{
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> u(-1.0f, 1.0f);
    std::vector<float> v(n);
    for (uint32_t i = 0; i < n; ++i)
        v[i] = u(rng) * (decay > 0.0f ? std::exp(-float(i) / decay) : 1.0f);
    return v;
}

std::vector<double> directConvolution(const std::vector<float>& x, const std::vector<float>& h)
{
    std::vector<double> y(x.size(), 0.0);
    // The result is as long as x, so the ringing after the last input sample is left out, as it is
    // in runEngine. The test k <= t keeps the unsigned index t - k from wrapping below 0.
    for (size_t t = 0; t < x.size(); ++t)
        for (size_t k = 0; k < h.size() && k <= t; ++k)
            y[t] += double(h[k]) * double(x[t - k]);
    return y;
}

// Error energy over reference energy: -120 dB is a ratio of 1e-12, or one millionth in level. The
// floor of 1e-300 keeps the logarithm finite when both match exactly. The reference must not be
// silent, and y must be at least as long.
double relativeErrorDb(const std::vector<float>& y, const std::vector<double>& reference)
{
    double err = 0.0, ref = 0.0;
    for (size_t i = 0; i < reference.size(); ++i)
    {
        err += (double(y[i]) - reference[i]) * (double(y[i]) - reference[i]);
        ref += reference[i] * reference[i];
    }
    return 10.0 * std::log10(std::max(err, 1e-300) / ref);
}

// Channel c gets the signal scaled by c + 1; calls cycle through the given sizes.
std::vector<std::vector<float>> runEngine(LRKFAMEQEngine& engine, uint32_t channels, const std::vector<float>& x,
                                          const std::vector<uint32_t>& sizes)
{
    LRKScopedNoDenormals noDenormals;
    // The list of sizes must not be empty, and it needs a size above 0 or the loop would never
    // advance.
    const uint32_t largest = *std::max_element(sizes.begin(), sizes.end());
    LRKAudioBuffer<float> buffer(channels, largest);
    std::vector<std::vector<float>> y(channels, std::vector<float>(x.size()));
    size_t t = 0;
    for (size_t call = 0; t < x.size(); ++call)
    {
        // The last call is cut to what is left: 1000 samples in calls of 300 end with one call of
        // 100.
        const uint32_t n = uint32_t(std::min<size_t>(sizes[call % sizes.size()], x.size() - t));
        for (uint32_t c = 0; c < channels; ++c)
            for (uint32_t i = 0; i < n; ++i)
                buffer[c][i] = x[t + i] * float(c + 1);
        engine.process(buffer, buffer, n);
        for (uint32_t c = 0; c < channels; ++c)
            std::copy_n(buffer[c], n, y[c].begin() + t);
        t += n;
    }
    return y;
}
} // namespace

// Kernels of 2048 taps and more take their taps from 1024 on in 512-tap partitions: that layout's
// float rounding stays as far below the signal (about -133 dB) as the 128-tap layout's.
TEST(FrequencyResponseEqEngine, MatchesDirectConvolutionForAnyCallSizes)
{
    // Sizes such as 60 + 68 or 37 + 91 add up to 128 and bring later calls back to multiples of
    // 128, while 37 or 300 alone keep shifting against them. The output must not depend on where
    // the calls are cut.
    const std::vector<std::vector<uint32_t>> callSizes = {{128},
                                                          {1},
                                                          {37},
                                                          {64},
                                                          {300},
                                                          {144},
                                                          {60, 68, 128, 128},
                                                          {64, 63, 65, 128},
                                                          {32, 32, 64},
                                                          {128, 5, 200, 128, 128, 64, 1},
                                                          {128, 128, 128, 37, 91},
                                                          {512, 512, 64, 63, 1, 384}};
    for (const uint32_t taps : {100u, 256u, 300u, 512u, 2048u, 4096u, 5000u, 8192u})
    {
        const auto h = randomSignal(taps, taps, float(taps) / 4.0f);
        const auto x = randomSignal(2 * taps + 6000, 2);
        const auto reference = directConvolution(x, h);
        for (const uint32_t channels : {1u, 2u, 3u})
        {
            for (const auto& sizes : callSizes)
            {
                LRKFAMEQEngine engine(channels, taps);
                engine.loadImpulse(h.data());
                // For 4096 taps this is (4096 - 1024 + 511) / 512 = 6 in integer division. The 511
                // rounds a partly filled partition up, so 5000 taps give 8.
                ASSERT_EQ(engine.getNumFarPartitions(), taps >= 2048 ? (taps - 1024 + 511) / 512 : 0u);
                const auto y = runEngine(engine, channels, x, sizes);
                for (uint32_t c = 0; c < channels; ++c)
                {
                    // runEngine feeds channel c at c + 1 times the level, and a linear filter
                    // returns the reference scaled alike. Channels that were swapped or mixed
                    // would miss the bound.
                    std::vector<double> scaled(reference);
                    for (double& v : scaled)
                        v *= double(c + 1);
                    EXPECT_LT(relativeErrorDb(y[c], scaled), -120.0)
                        << taps << " taps, channel " << c << ", first call " << sizes[0];
                }
            }
        }
    }
}

// Long kernels (high rates) take the taps from 4096 on in 2048-tap partitions, from 16384 on in
// 8192-tap ones, once a tier holds three of its partitions: the same convolution. A burst and
// single clicks keep the direct reference cheap.
TEST(FrequencyResponseEqEngine, LongKernelsMatchDirectConvolutionInEveryTier)
{
    struct Case
    {
        uint32_t taps, farPartitions;
    };
    // The sums list the partitions per tier, smallest first. For 45000 taps, 1024 to 4096 takes 6
    // of 512, 4096 to 16384 takes 6 of 2048, and the remaining 28616 taps take 4 of 8192. For
    // 20000 taps only 3616 lie beyond 16384, too few for the last tier, so the middle one covers
    // 15904 taps with 8.
    for (const Case& k : {Case{16384, 6 + 6}, Case{20000, 6 + 8}, Case{45000, 6 + 6 + 4}})
    {
        const auto h = randomSignal(k.taps, k.taps, float(k.taps) / 4.0f);
        std::vector<float> x(2 * k.taps + 20000, 0.0f);
        const auto burst = randomSignal(3000, 3);
        std::copy(burst.begin(), burst.end(), x.begin());
        for (const size_t at : {size_t(k.taps / 3), size_t(k.taps + 7777), size_t(2 * k.taps + 1)})
            x[at] = 0.5f;
        std::vector<double> reference(x.size(), 0.0);
        // The convolution is turned around: each nonzero input sample adds a scaled copy of the
        // kernel to the output. Silent samples cost nothing, which leaves about 3000 passes over
        // the kernel.
        for (size_t t = 0; t < x.size(); ++t)
            if (x[t] != 0.0f)
                for (size_t j = 0; j < h.size() && t + j < x.size(); ++j)
                    reference[t + j] += double(x[t]) * double(h[j]);
        for (const auto& sizes : std::vector<std::vector<uint32_t>>{{1024}, {37}, {128, 1, 300}})
        {
            LRKFAMEQEngine engine(2, k.taps);
            engine.loadImpulse(h.data());
            ASSERT_EQ(engine.getNumFarPartitions(), k.farPartitions) << k.taps;
            const auto y = runEngine(engine, 2, x, sizes);
            std::vector<double> scaled(reference);
            for (double& v : scaled)
                v *= 2.0;
            EXPECT_LT(relativeErrorDb(y[0], reference), -120.0) << k.taps << " taps, first call " << sizes[0];
            EXPECT_LT(relativeErrorDb(y[1], scaled), -120.0) << k.taps << " taps, first call " << sizes[0];
        }
    }
}

// Trailing partitions whose taps are negligible (absolute sum at most 2^-24 of the kernel's) are
// skipped, a small but audible tail keeps every partition; up to 32 used near partitions run
// without the far tier. Against the whole kernel's convolution.
TEST(FrequencyResponseEqEngine, SkipsOnlyNegligibleTails)
{
    struct Case
    {
        uint32_t taps, tailFrom;
        float tailLevel;
        uint32_t usedPartitions;
    };
    // With a silent tail from tap 1800, ceil(1800 / 128) = 15 partitions remain, few enough to run
    // without the far tier. At 1e-6 the whole kernel stays: 1024 / 128 = 8 near and 3072 / 512 = 6
    // far. The kernel's absolute sum is about 0.5 * 150 = 75, so the limit is near 4.5e-6; a
    // 128-tap piece of the 1e-6 tail sums to about 6.4e-5 and lies above it, while the 1e-12 tail
    // is far below.
    for (const Case& k : {Case{4096, 1800, 0.0f, 15}, Case{4096, 1800, 1e-6f, 8 + 6}, Case{4096, 1800, 1e-12f, 15},
                          Case{2048, 2048, 0.0f, 16}, Case{2048, 600, 0.0f, 5}, Case{1000, 1000, 0.0f, 8}})
    {
        auto h = randomSignal(k.taps, k.taps + 1, 150.0f);
        const auto tail = randomSignal(k.taps, 9);
        for (uint32_t i = k.tailFrom; i < k.taps; ++i)
            h[i] = k.tailLevel * tail[i];
        const auto x = randomSignal(k.taps + 5000, 6);
        const auto reference = directConvolution(x, h);
        for (const auto& sizes : std::vector<std::vector<uint32_t>>{{128}, {37}, {128, 128, 5, 200, 128}})
        {
            LRKFAMEQEngine engine(2, k.taps);
            engine.loadImpulse(h.data());
            ASSERT_EQ(engine.getNumUsedPartitions(), k.usedPartitions) << k.taps << " taps, tail " << k.tailLevel;
            const auto y = runEngine(engine, 2, x, sizes);
            EXPECT_LT(relativeErrorDb(y[0], reference), -120.0) << k.taps << " taps, first call " << sizes[0];
        }
    }
}

TEST(FrequencyResponseEqEngine, PassThroughCopiesAndResetForgetsTheHistory)
{
    LRKFAMEQEngine engine(2, 1024);
    const auto x = randomSignal(1000, 3);
    engine.setPassThrough();
    // Only one of the engine's two channels is run. The comparison is exact, since pass-through
    // must not alter a single bit of the values.
    const auto same = runEngine(engine, 1, x, {77});
    EXPECT_EQ(same[0], x);

    const auto h = randomSignal(1024, 4, 300.0f);
    // Loading a kernel ends the pass-through mode, which the impulse check below depends on.
    engine.loadImpulse(h.data());
    runEngine(engine, 2, x, {64});
    // Clears the input heard so far but keeps the loaded kernel. Without it the ringing of x would
    // be added to the first 1023 samples of the impulse response.
    engine.reset();
    std::vector<float> impulse(3000, 0.0f);
    impulse[0] = 1.0f;
    const auto y = runEngine(engine, 2, impulse, {100});
    // Output sample i has to be tap i, so the engine adds no delay of its own, even with calls of
    // 100 frames.
    for (uint32_t i = 0; i < 1024; ++i)
        ASSERT_NEAR(y[0][i], h[i], 1e-5f) << i;
    for (uint32_t i = 1024; i < 3000; ++i)
        ASSERT_NEAR(y[0][i], 0.0f, 1e-6f) << i;
}

TEST(FrequencyResponseEqEngine, ProcessingAllocatesNothing)
{
    LRKFAMEQEngine engine(2, 4096);
    const auto h = randomSignal(4096, 5, 1000.0f);
    engine.loadImpulse(h.data());
    LRKAudioBuffer<float> buffer(2, 300);
    lrk::test::AllocationCounter counter;
    // Mixes whole, partial and longer calls, 20 of each in a row, so that an allocation made only
    // at some fill level of the internal buffers is counted as well.
    for (uint32_t n : {128u, 37u, 300u, 1u, 128u})
        for (int i = 0; i < 20; ++i)
            engine.process(buffer, buffer, n);
    EXPECT_EQ(counter.allocations(), 0u);
}

/*
 * Checks a high-pass filter whose slope may be fractional: the output has to be the blend of
 * input, first-order and second-order Butterworth that the slope asks for. Signals go through in
 * blocks of 64 and settings change only between blocks, so mix glides and bank crossfades span
 * many calls. Steady gains are compared with responses computed from LRKBiquad's coefficients,
 * while the joint, per-channel and summed paths are compared with each other. Filters carry state
 * from block to block, so those under comparison get the same settings at the same block. The last
 * test covers anyParameterChanged, which needs no filter.
 */
#include "dsp/butterworth/LRKVSButterworth.h"
#include "dsp/engine/LRKParameterChanges.h"
#include "dsp/filters/LRKBiquad.h"
#include "tests/dsp/FilterResponse.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <functional>
#include <vector>

using namespace lrk::test;

namespace
{
constexpr double fs = 48000.0;
constexpr uint32_t block = 64;

// Two channels of the same signal; between(b) runs before block b.
std::vector<double> run(LRKVSButterworth<double>& filter, const std::vector<double>& x,
                        const std::function<void(std::size_t)>& between = {})
{
    // Processing is in place, so each channel works on its own copy and x stays usable as the
    // reference.
    std::vector<double> left(x), right(x);
    for (std::size_t start = 0, b = 0; start < x.size(); start += block, ++b)
    {
        if (between)
            between(b);
        const uint32_t n = uint32_t(std::min<std::size_t>(block, x.size() - start));
        filter.processChannel(left.data() + start, 0, n);
        filter.processChannel(right.data() + start, 1, n);
    }
    // Exact equality: both channels get the same samples and settings, so state leaking from one
    // channel into the other would show here.
    for (std::size_t i = 0; i < x.size(); ++i)
        EXPECT_EQ(left[i], right[i]);
    return left;
}

// Complex response at f of a high-pass of the given order. The phase matters: the filter adds its
// parts as signals, so a caller has to sum complex values first and take the magnitude last.
std::complex<double> butterworth(double f, double cutoff, int order)
{
    LRKBiquadSectionList list(1);
    const uint32_t n = LRKBiquad<double>::computeCoefficients(list, fs, cutoff, 0.0, 0.0, double(order),
                                                              LRKFilterType::butterworthHighPass, false);
    return cascadeResponse(list, n, f, fs);
}
} // namespace

TEST(Butterworth, SlopeSetsTheMixOfNeighbouringOrders)
{
    struct Row
    {
        double slope;
        // Between 0 and 1 the input fades into the first order, between 1 and 2 the first into the
        // second: slope 1.4 gives 0.6 of the first and 0.4 of the second. Slopes outside 0 to 2
        // act like the nearer end, so 3.5 equals 2 and -1 equals 0.
        double firstOrderWeight, secondOrderWeight; // the rest is the input
    };
    const double cutoff = 500.0, f = 400.0;
    for (const Row& row : {Row{0.0, 0.0, 0.0}, Row{0.25, 0.25, 0.0}, Row{1.0, 1.0, 0.0}, Row{1.4, 0.6, 0.4},
                           Row{2.0, 0.0, 1.0}, Row{3.5, 0.0, 1.0}, Row{-1.0, 0.0, 0.0}})
    {
        LRKResetCallbackList callbacks;
        LRKVSButterworth<double> filter(2, block, fs, callbacks);
        filter.setCutoffAndSlope(cutoff, row.slope, 0.0); // the first setting is taken at once
        // Two seconds are run and only the second one is measured, so the start-up transient has
        // died away before the amplitude is taken.
        const auto y = run(filter, sine(2 * 48000, f, fs));
        const std::complex<double> expected = (1.0 - row.firstOrderWeight - row.secondOrderWeight) +
                                              row.firstOrderWeight * butterworth(f, cutoff, 1) +
                                              row.secondOrderWeight * butterworth(f, cutoff, 2);
        EXPECT_NEAR(sineAmplitude(y, 48000, 2 * 48000, f, fs), std::abs(expected), 1e-6) << "slope " << row.slope;
    }
}

TEST(Butterworth, SlopeZeroPassesTheSignal)
{
    LRKResetCallbackList callbacks;
    LRKVSButterworth<double> filter(2, block, fs, callbacks);
    filter.setCutoffAndSlope(1000.0, 0.0, 0.0);
    const auto x = sine(1000, 50.0, fs);
    const auto y = run(filter, x);
    // Compared exactly, not within a tolerance: at slope 0 not even rounding may alter the
    // samples.
    for (std::size_t i = 0; i < x.size(); ++i)
        ASSERT_EQ(y[i], x[i]);
}

TEST(Butterworth, TheSlopeCrossfadeIsContinuous)
{
    LRKResetCallbackList callbacks;
    LRKVSButterworth<double> filter(2, block, fs, callbacks);
    filter.setCutoffAndSlope(300.0, 0.0, 0.0);
    const double f = 300.0;
    const auto x = sine(3 * 48000, f, fs);
    double slope = 0.0;
    const auto y = run(filter, x, [&](std::size_t b) {
        // Up from 0 to 2 and back, crossing both integers in both directions.
        if (b >= 100 && b < 1200)
        {
            // At 0.005 a block the slope needs 400 blocks from 0 to 2. It therefore rests at 2
            // from about block 500 until block 650, then is back at 0 near block 1050, well before
            // the 2250 blocks end.
            slope = b < 650 ? std::min(2.0, slope + 0.005) : std::max(0.0, slope - 0.005);
            filter.setCutoffAndSlope(300.0, slope, 0.0);
        }
    });
    double largest = 0.0;
    for (std::size_t i = 1; i < y.size(); ++i)
        largest = std::max(largest, std::abs(y[i] - y[i - 1]));
    // A unit sine at 300 Hz moves by at most 2 pi 300 / 48000, about 0.039, per sample. The limit
    // of 1.5 times that, about 0.059, leaves room for the changing gain and phase but not for a
    // click.
    EXPECT_LT(largest, 1.5 * 2.0 * pi * f / fs);
}

TEST(Butterworth, AChangeOfOneInTheMixTakes150Ms)
{
    LRKResetCallbackList callbacks;
    LRKVSButterworth<double> filter(1, block, fs, callbacks);
    filter.setCutoffAndSlope(1000.0, 0.0, 0.0);
    std::vector<double> x(block, 0.0);
    // The first block makes the first setting current, so the next one counts as a change and
    // glides.
    filter.processChannel(x.data(), 0, block);
    EXPECT_DOUBLE_EQ(filter.getMixSmoother().getOutput(), 1.0);
    filter.setCutoffAndSlope(1000.0, 0.5, 0.0); // mix 1 -> 0.5: 75 ms, 3600 samples
    // 3500 / 64 gives 54 blocks, 3456 samples: just short of the 3600 the glide needs, so the mix
    // is still above its target.
    for (int b = 0; b < 3500 / int(block); ++b)
        filter.processChannel(x.data(), 0, block);
    EXPECT_GT(filter.getMixSmoother().getOutput(), 0.5);
    // Four more blocks make 3712 samples, past 3600, and the mix then has to sit exactly on 0.5.
    for (int b = 0; b < 4; ++b)
        filter.processChannel(x.data(), 0, block);
    EXPECT_DOUBLE_EQ(filter.getMixSmoother().getOutput(), 0.5);
}

TEST(Butterworth, OwnerResetClearsBothBanks)
{
    LRKResetCallbackList callbacks;
    LRKVSButterworth<double> filter(2, block, fs, callbacks);
    // Constructing the filter adds one entry to its owner's list; calling that entry is how the
    // owner resets it.
    ASSERT_EQ(callbacks.size(), 1u);
    // Slope 1.5 blends first and second order, so both banks hold state worth clearing.
    filter.setCutoffAndSlope(100.0, 1.5, 0.0);
    std::vector<double> x(block, 1.0);
    filter.processChannel(x.data(), 0, block);
    for (auto& c : callbacks)
        c();
    // With silence at the input, anything other than exact zeros would be state that outlived the
    // reset.
    std::fill(x.begin(), x.end(), 0.0);
    filter.processChannel(x.data(), 0, block);
    for (double v : x)
        ASSERT_EQ(v, 0.0);
}

// Two filters through one pass give the bits of channel-by-channel processing, while settled, while
// the slope's mix moves and while a bank crossfades to a new design.
TEST(Butterworth, FiltersRunTogetherMatchChannelByChannelBitForBit)
{
    LRKResetCallbackList callbacks;
    LRKVSButterworth<double> f(2, block, fs, callbacks), g(2, block, fs, callbacks), fRef(2, block, fs, callbacks),
        gRef(2, block, fs, callbacks);
    const auto x = sine(40 * block, 90.0, fs);
    LRKAudioBuffer<double> a(2, block), b(2, block);
    // ref[0] and ref[1] are the channels of f, ref[2] and ref[3] those of g.
    std::vector<double> ref[4];
    for (auto& r : ref)
        r.resize(block);
    for (std::size_t start = 0, k = 0; start < x.size(); start += block, ++k)
    {
        if (k == 0 || k == 10 || k == 20)
        {
            // The cutoff goes 120, 220, 320 Hz. At block 10 only f's slope changes, at block 20
            // only g's, so one filter's mix starts to move while the other only gets a new cutoff.
            const double cutoff = 120.0 + 10.0 * double(k), slopeF = k < 10 ? 2.0 : 1.4, slopeG = k < 20 ? 0.6 : 1.0;
            f.setCutoffAndSlope(cutoff, slopeF, 0.3);
            fRef.setCutoffAndSlope(cutoff, slopeF, 0.3);
            g.setCutoffAndSlope(cutoff, slopeG, 0.3);
            gRef.setCutoffAndSlope(cutoff, slopeG, 0.3);
        }
        for (uint32_t c = 0; c < 2; ++c)
            for (uint32_t i = 0; i < block; ++i)
            {
                // The gains 1, 2, -0.5 and -1.5 differ for each filter and channel, so swapped
                // data cannot pass unnoticed.
                a[c][i] = ref[c][i] = x[start + i] * (c + 1.0);
                b[c][i] = ref[2 + c][i] = -x[start + i] * (c + 0.5);
            }
        LRKVSButterworth<double>::processTogether(f, a, g, b, 2, block);
        for (uint32_t c = 0; c < 2; ++c)
            fRef.processChannel(ref[c].data(), c, block);
        for (uint32_t c = 0; c < 2; ++c)
            gRef.processChannel(ref[2 + c].data(), c, block);
        for (uint32_t c = 0; c < 2; ++c)
            for (uint32_t i = 0; i < block; ++i)
            {
                ASSERT_EQ(a[c][i], ref[c][i]) << "block " << k;
                ASSERT_EQ(b[c][i], ref[2 + c][i]) << "block " << k;
            }
    }
}

// The filter is linear: one filter on the sum of two signals gives the sum of two filters' outputs
// to the rounding of the sum, while settled, while the slope's mix moves and while a bank
// crossfades to a new design (the tape's clean and tape paths share one output filter so).
TEST(Butterworth, OneFilterOnASumMatchesTheSumOfTwoFilters)
{
    LRKResetCallbackList callbacks;
    LRKVSButterworth<double> sum(2, block, fs, callbacks), f(2, block, fs, callbacks), g(2, block, fs, callbacks);
    const auto x = sine(60 * block, 70.0, fs);
    uint32_t seed = 3;
    LRKAudioBuffer<double> s(2, block), a(2, block), b(2, block);
    double residual = 0.0, energy = 0.0;
    for (std::size_t start = 0, k = 0; start < x.size(); start += block, ++k)
    {
        if (k % 10 == 0)
        {
            // Over the 60 blocks k / 10 runs from 0 to 5: cutoff 18 to 618 Hz, slope 0 to 1.75,
            // shape 0 to 1.
            const double cutoff = 18.0 + 12.0 * double(k), slope = 0.35 * double(k / 10), shape = 0.2 * double(k / 10);
            for (auto* filter : {&sum, &f, &g})
                filter->setCutoffAndSlope(cutoff, slope, shape);
        }
        for (uint32_t c = 0; c < 2; ++c)
            for (uint32_t i = 0; i < block; ++i)
            {
                seed = seed * 1664525u + 1013904223u;
                a[c][i] = x[start + i] * (c + 1.0);
                // The upper 24 bits of the seed divided by 2^23 lie in [0, 2); less 1 and times
                // 0.3 that is repeatable noise in [-0.3, 0.3).
                b[c][i] = 0.3 * (double(seed >> 8) / 8388608.0 - 1.0);
                // The sum has to be formed before the process calls, which overwrite a and b with
                // their outputs.
                s[c][i] = a[c][i] + b[c][i];
            }
        sum.process(s, 2, block);
        f.process(a, 2, block);
        g.process(b, 2, block);
        for (uint32_t c = 0; c < 2; ++c)
            for (uint32_t i = 0; i < block; ++i)
            {
                const double d = s[c][i] - (a[c][i] + b[c][i]);
                residual += d * d;
                energy += s[c][i] * s[c][i];
            }
    }
    // Both totals are already squares, hence the factor 10. -280 dB is an energy ratio of 1e-28,
    // an error of 1e-14 of the signal, near the limit of double.
    EXPECT_LT(10.0 * std::log10(residual / energy), -280.0);
}

TEST(ButterworthBank, SmoothingTimeZeroTakesTheNewOrderAtOnce)
{
    LRKResetCallbackList callbacks;
    LRKVSButterworth<double> filter(1, block, fs, callbacks);
    filter.setCutoffAndSlope(1000.0, 1.0, 0.0);
    std::vector<double> x(block, 0.0);
    filter.processChannel(x.data(), 0, block);
    filter.getBankB().setSmoothingTime(0.0);
    // Only the cutoff moves, from 1000 to 2000 Hz. One block later the bank may have neither a
    // design waiting nor a crossfade running.
    filter.setCutoffAndSlope(2000.0, 1.0, 0.0);
    filter.processChannel(x.data(), 0, block);
    EXPECT_FALSE(filter.getBankB().getChannel(0).isPending());
    EXPECT_FALSE(filter.getBankB().getChannel(0).getCrossfadeSmoother()->isActive());
}

TEST(ParameterChanges, ReportsTheFirstChangedFlagAndRejectsUnknownIndices)
{
    std::vector<LRKDSPParameterState> states(5);
    for (auto& s : states)
        s.changed = 0;
    states[3].changed = 1;
    struct Row
    {
        std::vector<uint32_t> indices;
        bool changed;
    };
    // The scan stops at the first changed flag: {3, 99} is true because 99 is never looked at. An
    // empty list is false.
    for (const Row& row : {Row{{}, false}, Row{{0, 1, 2}, false}, Row{{0, 3}, true}, Row{{3, 99}, true}})
        EXPECT_EQ(anyParameterChanged(row.indices, states), row.changed);
    EXPECT_TRUE(anyParameterChanged({4u, 3u}, states));
    try
    {
        // Index 0 is unchanged, so the scan reaches 5, one past the last of the five states, and
        // throws.
        anyParameterChanged({0u, 5u}, states);
        FAIL() << "no exception";
    }
    catch (const std::out_of_range& e)
    {
        EXPECT_STREQ(e.what(), "invalid vector subscript");
    }
}

#include "product/engine/filter/LRK0047DelayFilter.h"
#include "tests/support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <numbers>

namespace
{
constexpr double rate = 48000.0;
constexpr uint32_t block = 144;

// |H| of the second-order Butterworth (Q 1/sqrt 2) through the bilinear transform warped at fc.
double analyticDb(double f, double fc, bool highPass)
{
    const double w = std::tan(std::numbers::pi * f / rate) / std::tan(std::numbers::pi * fc / rate);
    const std::complex<double> s(0.0, w);
    const std::complex<double> den = s * s + s * std::sqrt(2.0) + 1.0;
    const std::complex<double> h = highPass ? s * s / den : 1.0 / den;
    return 20.0 * std::log10(std::abs(h));
}

struct FilterRun
{
    LRKResetCallbackList callbacks;
    LRK0047DelayFilter filter{2, block, rate, callbacks};
    LRKAudioBuffer<double> x{2, block};
    uint64_t t = 0;

    // Sine of frequency f through the filter for seconds; returns the output's amplitude over
    // the last windowSeconds with the compensation gain divided out.
    double sineGainDb(double f, double seconds, double windowSeconds)
    {
        const uint64_t total = uint64_t(seconds * rate), windowStart = total - uint64_t(windowSeconds * rate);
        double re = 0.0, im = 0.0;
        uint64_t count = 0;
        for (uint64_t done = 0; done < total; done += block)
        {
            for (uint32_t i = 0; i < block; ++i)
                x[0][i] = x[1][i] = 0.5 * std::sin(2.0 * std::numbers::pi * f * double(t + i) / rate);
            filter.process(x, block);
            if (done >= windowStart)
            {
                // The compensation gain moves little within one block.
                const double g = std::pow(10.0, -filter.getGainStateDb() / 20.0);
                for (uint32_t i = 0; i < block; ++i)
                {
                    const double ph = 2.0 * std::numbers::pi * f * double(t + i) / rate;
                    re += g * x[0][i] * std::cos(ph);
                    im += g * x[0][i] * std::sin(ph);
                }
                count += block;
            }
            t += block;
        }
        const double amplitude = 2.0 * std::hypot(re, im) / double(count);
        return 20.0 * std::log10(amplitude / 0.5);
    }
};
} // namespace

TEST(DelayFilter, CornerFrequencies)
{
    struct Case
    {
        float on, amount, freq;
        double low, high;
    };
    const Case cases[] = {
        {1.0f, 100.0f, 1000.0f, 821.8, 1162.2},
        {1.0f, 0.0f, 1000.0f, 20.0, 20000.0},
        {0.0f, 100.0f, 1000.0f, 20.0, 20000.0},
    };
    for (const Case& c : cases)
    {
        const auto cuts = LRK0047DelayFilter::computeCuts(c.on, c.amount, c.freq);
        EXPECT_NEAR(cuts.lowCutHz, c.low, 1e-6);
        EXPECT_NEAR(cuts.highCutHz, c.high, 1e-6);
    }
    // Half an octave wide around the mapped centre of 977.3 Hz.
    const auto cuts = LRK0047DelayFilter::computeCuts(1.0f, 100.0f, 1000.0f);
    EXPECT_NEAR(std::log2(cuts.highCutHz / cuts.lowCutHz), 0.5, 1e-3);
    EXPECT_NEAR(std::sqrt(cuts.lowCutHz * cuts.highCutHz), 977.3, 0.1);
}

TEST(DelayFilter, MagnitudeFollowsSecondOrderBandOnceSettled)
{
    for (double f : {200.0, 500.0, 821.8, 977.3, 1162.2, 2000.0, 5000.0})
    {
        FilterRun run;
        run.filter.setParameters(1.0f, 100.0f, 1000.0f);
        const double measured = run.sineGainDb(f, 1.5, 0.1);
        const double expected = analyticDb(f, 821.8, true) + analyticDb(f, 1162.2, false);
        EXPECT_NEAR(measured, expected, 0.1) << f << " Hz";
    }
}

TEST(DelayFilter, CompensationCapsAtTwelveDecibels)
{
    // A band that removes far more than 12 dB: the first 6 dB come with the 50 ms time, then
    // the approach slows, and the gain never passes +12 dB.
    FilterRun run;
    run.filter.setParameters(1.0f, 100.0f, 1000.0f);
    double highest = 0.0;
    for (int k = 0; k < 20; ++k)
    {
        run.sineGainDb(150.0, 0.1, 0.05);
        highest = std::max(highest, run.filter.getGainStateDb());
    }
    EXPECT_LE(highest, 12.0);
    EXPECT_GT(run.filter.getGainStateDb(), 6.0);

    LRK0047GainCompensation law(2, block, rate);
    for (uint32_t i = 0; i < uint32_t(60.0 * rate); ++i)
    {
        law.step(100.0, 1.0); // 40 dB apart
        highest = std::max(highest, law.getStateDb());
    }
    EXPECT_LE(highest, 12.0);
    EXPECT_NEAR(law.getStateDb(), 12.0, 1e-3);
}

TEST(DelayFilter, CompensationTimeConstants)
{
    // A distance of 6 dB and more is covered with 50 ms per decade; small ones with 10 s.
    LRK0047GainCompensation fast(2, block, rate);
    const double r20dB = 10.0;
    const uint32_t halfway = uint32_t(std::lround(0.05 * rate * std::log10(2.0)));
    for (uint32_t i = 0; i < halfway; ++i)
        fast.step(r20dB, 1.0);
    EXPECT_NEAR(fast.getStateDb(), 6.0, 0.01);

    LRK0047GainCompensation slow(2, block, rate);
    const double r01dB = std::pow(10.0, 0.1 / 20.0);
    for (uint32_t i = 0; i < uint32_t(10.0 * rate); ++i)
        slow.step(r01dB, 1.0);
    EXPECT_NEAR(0.1 - slow.getStateDb(), 0.01, 2e-5);

    // Silence on both sides: floored levels, ratio 0 dB.
    LRK0047GainCompensation silent(2, block, rate);
    silent.step(0.0, 0.0);
    EXPECT_EQ(silent.getStateDb(), 0.0);
}

TEST(DelayFilter, FadesOutAndBypassesWhenTurnedOff)
{
    FilterRun run;
    run.filter.setParameters(1.0f, 100.0f, 1000.0f);
    run.sineGainDb(300.0, 0.5, 0.1);
    EXPECT_TRUE(run.filter.isActive());
    run.filter.setParameters(1.0f, 0.0f, 1000.0f); // amount 0: no cut, fades out
    run.sineGainDb(300.0, 0.3, 0.1);
    EXPECT_FALSE(run.filter.isActive());
    EXPECT_EQ(run.filter.getGainStateDb(), 0.0);
    // Bypassed: output identical to input, no allocation.
    lrk::test::AllocationCounter counter;
    for (uint32_t i = 0; i < block; ++i)
        run.x[0][i] = run.x[1][i] = double(i) * 0.001;
    run.filter.process(run.x, block);
    EXPECT_EQ(counter.allocations(), 0u);
    for (uint32_t i = 0; i < block; ++i)
        EXPECT_EQ(run.x[0][i], double(i) * 0.001);
}

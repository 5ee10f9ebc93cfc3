/*
 * Tests the equaliser from the requested magnitude curve to the filtered signal. A curve goes in
 * through setResponse or setMagnitudes, becomes a linear-phase or minimum-phase kernel, and
 * process applies it, fading from the old kernel to the new one. Kernels are checked through their
 * spectrum and shape, the output by sending impulses and sines through. Order matters: setup comes
 * first, and the first switch after it takes effect at once, so the crossfade tests run audio
 * before they request the change they watch.
 */
#include "dsp/eq/LRKFAMEQ.h"
#include "tests/support/AllocationCounter.h"
#include "vector/LRKBackends.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <vector>

namespace
{
constexpr double rate = 48000.0;
constexpr double pi = 3.14159265358979323846;

using Eq = LRKFAMEQ<float, double>;

// Evaluates the kernel's Fourier sum at a single frequency, which need not fall on a bin. A unit
// impulse gives a sum of magnitude 1, hence 0 dB.
double magnitudeDbAt(const float* h, uint32_t n, double frequencyHz)
{
    std::complex<double> sum = 0.0;
    for (uint32_t t = 0; t < n; ++t)
        sum += double(h[t]) * std::polar(1.0, -2.0 * pi * frequencyHz * t / rate);
    return 20.0 * std::log10(std::abs(sum));
}

// The request of the tests: +6 dB up to 1 kHz, -6 dB from 2 kHz, a log-frequency slope between.
double requestedDb(double f)
{
    if (f <= 1000.0)
        return 6.0;
    if (f > 2000.0)
        return -6.0;
    // Octaves above 1 kHz, from 0 to 1. At 1414.2 Hz, half an octave up, t is 0.5 and the request
    // is 6 - 12 * 0.5 = 0 dB.
    const double t = std::log(f / 1000.0) / std::log(2.0);
    return 6.0 - 12.0 * t;
}

void applyRequest(Eq& eq)
{
    // Not const, because setResponse writes the clamped frequencies back into the caller's array.
    double frequencies[] = {1000.0, 2000.0};
    const double gains[] = {6.0, -6.0};
    eq.setResponse(frequencies, gains, 2);
}

// Runs the signal through in calls of `block` frames; returns channel 0.
std::vector<float> run(Eq& eq, const std::vector<float>& x, uint32_t block, uint32_t channels = 2)
{
    LRKScopedNoDenormals noDenormals;
    LRKAudioBuffer<float> buffer(channels, block);
    std::vector<float> y(x.size());
    for (size_t t = 0; t < x.size(); t += block)
    {
        // The last call is shorter when the signal is no multiple of block. The filter keeps its
        // state between calls, so two run() calls in a row continue one signal.
        const uint32_t n = uint32_t(std::min<size_t>(block, x.size() - t));
        for (uint32_t c = 0; c < channels; ++c)
            std::copy_n(x.begin() + t, n, buffer[c]);
        eq.process(buffer, n);
        std::copy_n(buffer[0], n, y.begin() + t);
    }
    return y;
}

std::vector<float> impulse(size_t n, size_t at = 0)
{
    std::vector<float> v(n, 0.0f);
    v[at] = 1.0f;
    return v;
}

struct PhaseCase
{
    bool linear;
    uint32_t length;
};

// The window parameter scales beta by 61440 / N; this keeps beta at 15 for every length.
double windowFor(uint32_t length) { return double(length) / 4096.0; }
} // namespace

class FrequencyResponseEqPhase : public ::testing::TestWithParam<PhaseCase>
{};

TEST_P(FrequencyResponseEqPhase, DesignedFilterFollowsTheRequestedMagnitude)
{
    const PhaseCase p = GetParam();
    Eq eq;
    eq.setup(256, rate, 2, p.length, p.linear, windowFor(p.length));
    applyRequest(eq);
    const float* h = eq.getKernel().getTaps();
    // A 512-tap filter resolves about 94 Hz: test where the request changes slowly against it.
    const double tolerance = p.length >= 4096 ? 0.25 : 1.0;
    for (const double f : {100.0, 300.0, 700.0, 1414.2, 3000.0, 8000.0, 15000.0, 22000.0})
    {
        // Leaves out 700 and 1414.2 Hz for the short filters, which smear the slope between 1 and
        // 2 kHz. 3000 Hz is still tested, as the comparison is strict.
        if (p.length < 4096 && f > 500.0 && f < 3000.0)
            continue;
        EXPECT_NEAR(magnitudeDbAt(h, p.length, f), requestedDb(f), tolerance) << f << " Hz";
    }

    // The filter heard is the designed kernel (the first change after set-up applies at once).
    const auto y = run(eq, impulse(p.length + 300), 100);
    // The linear-phase delay is already part of the taps, so both modes are compared sample by
    // sample without an offset.
    for (uint32_t t = 0; t < p.length; ++t)
        ASSERT_NEAR(y[t], h[t], 1e-5f) << t;
    for (uint32_t t = p.length; t < y.size(); ++t)
        ASSERT_NEAR(y[t], 0.0f, 1e-5f) << t;
}

TEST_P(FrequencyResponseEqPhase, PhaseModeShapesTheImpulseResponse)
{
    const PhaseCase p = GetParam();
    Eq eq;
    eq.setup(256, rate, 2, p.length, p.linear, windowFor(p.length));
    applyRequest(eq);
    const float* h = eq.getKernel().getTaps();
    const uint32_t peak =
        uint32_t(std::max_element(h, h + p.length, [](float a, float b) { return std::fabs(a) < std::fabs(b); }) - h);
    if (p.linear)
    {
        // Symmetric about tap N/2 (the window is centred half a tap earlier, hence the tolerance).
        EXPECT_EQ(peak, p.length / 2);
        // Pairs the taps N/2 + k and N/2 - k. k ends at N/2 - 1, the last index on the right, so
        // tap 0 has no partner and is not compared.
        for (uint32_t k = 1; k < p.length / 2; ++k)
            ASSERT_NEAR(h[p.length / 2 + k], h[p.length / 2 - k], 1e-3f * std::fabs(h[p.length / 2])) << k;
    }
    else
    {
        EXPECT_LT(peak, 8u);
        // Nearly all the energy arrives in the first 3 ms.
        double early = 0.0, total = 0.0;
        for (uint32_t t = 0; t < p.length; ++t)
        {
            total += double(h[t]) * h[t];
            // 144 samples are 3 ms at 48 kHz. For the 256-tap filter that is more than half the
            // kernel, so the energy check is strictest for the long one.
            if (t < 144)
                early += double(h[t]) * h[t];
        }
        EXPECT_GT(early / total, 0.995);
    }
}

TEST_P(FrequencyResponseEqPhase, FlatResponseIsAUnitImpulse)
{
    const PhaseCase p = GetParam();
    Eq eq;
    eq.setup(128, rate, 2, p.length, p.linear, windowFor(p.length));
    // Each point asks for 5e-7 dB: not exactly 0, but close enough that the kernel must still be
    // recognised as a unit impulse.
    std::vector<double> flat(eq.getNumPoints(), 5e-7);
    eq.setMagnitudes(flat.data());
    EXPECT_TRUE(eq.getKernel().isUnitImpulse());

    LRKAudioBuffer<float> buffer(2, 128);
    const auto x = impulse(p.length + 256, 3);
    std::vector<float> y(x.size());
    for (size_t t = 0; t < x.size(); t += 128)
    {
        const uint32_t n = uint32_t(std::min<size_t>(128, x.size() - t));
        std::copy_n(x.begin() + t, n, buffer[0]);
        std::copy_n(x.begin() + t, n, buffer[1]);
        // With a flat response process is expected to return false in minimum phase, where the
        // signal stays as it is, and true in linear phase, where it is delayed.
        EXPECT_EQ(eq.process(buffer, n), p.linear);
        std::copy_n(buffer[0], n, y.begin() + t);
    }
    // Minimum phase leaves the signal alone; linear phase delays it by N/2.
    const auto expected = impulse(x.size(), p.linear ? 3 + p.length / 2 : 3);
    for (size_t t = 0; t < y.size(); ++t)
        ASSERT_NEAR(y[t], expected[t], 1e-6f) << t;
}

// The lengths cover both ways of running a filter: 256 taps run direct, 512 and 4096 in the
// engines. The last argument builds names such as Linear4096, which must differ from case to case.
INSTANTIATE_TEST_SUITE_P(Modes, FrequencyResponseEqPhase,
                         ::testing::Values(PhaseCase{false, 4096}, PhaseCase{true, 4096}, PhaseCase{false, 512},
                                           PhaseCase{true, 256}, PhaseCase{false, 256}),
                         [](const auto& info) {
                             return std::string(info.param.linear ? "Linear" : "Minimum") +
                                    std::to_string(info.param.length);
                         });

TEST(FrequencyResponseEq, ShortFiltersRunDirectLongOnesInTheEngines)
{
    Eq shortEq, longEq;
    shortEq.setup(64, rate, 1, 256, false, 1.0);
    longEq.setup(64, rate, 1, 512, false, 1.0);
    EXPECT_TRUE(shortEq.isDirectMode());
    EXPECT_FALSE(longEq.isDirectMode());
}

TEST(FrequencyResponseEq, SetResponseClampsFrequenciesAndHoldsTheEndGains)
{
    Eq eq;
    eq.setup(64, rate, 1, 4096, false, 1.0);
    double frequencies[] = {0.25, 3000.0, 30000.0};
    const double gains[] = {-3.0, 0.0, 4.0};
    // The frequencies are limited to the range from 1 Hz to half the sample rate: 0.25 becomes 1
    // and 30000 becomes 24000, while 3000 stays.
    eq.setResponse(frequencies, gains, 3);
    EXPECT_EQ(frequencies[0], 1.0);
    EXPECT_EQ(frequencies[1], 3000.0);
    EXPECT_EQ(frequencies[2], 24000.0);

    double one[] = {5000.0};
    const double gain[] = {-9.0};
    eq.setResponse(one, gain, 1);
    // A single point has no slope to follow, so its gain of -9 dB has to hold both below and above
    // 5 kHz.
    for (const double f : {200.0, 5000.0, 20000.0})
        EXPECT_NEAR(magnitudeDbAt(eq.getKernel().getTaps(), 4096, f), -9.0, 0.1) << f;

    std::vector<double> points(eq.getNumPoints());
    eq.getPointFrequencies(points.data());
    EXPECT_EQ(points[0], 0.0);
    EXPECT_EQ(points[1], rate / 4096.0);
    // The points are rate / N apart, about 11.72 Hz here, and stop one step below half the sample
    // rate.
    EXPECT_EQ(points.back(), (2047.0) * rate / 4096.0);
}

// A change while a sine plays: the output follows the crossfade with no step. The same change
// without a crossfade clicks, which shows that the measure sees clicks.
TEST(FrequencyResponseEq, ResponseChangesAreClickFree)
{
    const double f = 1000.0, amplitude = 0.25;
    std::vector<float> x(uint32_t(0.6 * rate));
    for (size_t t = 0; t < x.size(); ++t)
        x[t] = float(amplitude * std::sin(2.0 * pi * f * double(t) / rate));
    // At 1 kHz a period has 48 samples, so 12 more is a quarter period after the 9600 samples of
    // whole periods.
    const size_t changeAt = size_t(0.2 * rate) + 12;                                     // at a peak of the sine
    const double smoothCurvature = amplitude * 2.0 * std::pow(2.0 * pi * f / rate, 2.0); // largest |y''| of 2x the sine

    for (const bool linear : {false, true})
    {
        for (const double crossfadeMs : {75.0, 0.0})
        {
            Eq eq;
            eq.setup(256, rate, 2, 4096, linear, 1.0);
            eq.setCrossfadeTime(crossfadeMs);
            std::vector<float> first(x.begin(), x.begin() + changeAt), second(x.begin() + changeAt, x.end());
            // This run also uses up the switch that takes effect at once after set-up. Without it
            // the change below would not be faded.
            auto y = run(eq, first, 256);
            applyRequest(eq); // +6 dB at 1 kHz: the level doubles
            const auto y2 = run(eq, second, 256);
            y.insert(y.end(), y2.begin(), y2.end());

            double worst = 0.0;
            // The second difference of a sine is at most its amplitude times the squared phase
            // step, here 0.5 * 0.1309^2, or about 0.0086. A jump in level adds its full height,
            // which is many times more. The start 1000 samples before the change lies past the
            // 2048-sample delay of the linear filter.
            for (size_t t = changeAt - 1000; t < y.size(); ++t)
                worst = std::max(worst, std::fabs(double(y[t]) - 2.0 * y[t - 1] + y[t - 2]));
            if (crossfadeMs > 0.0)
            {
                EXPECT_LT(worst, 1.2 * smoothCurvature) << (linear ? "linear" : "minimum");
                // Halfway through the fade the level lies between the two; after it, doubled.
                double mid = 0.0, end = 0.0;
                // Half of the 75 ms fade is 1800 samples; in linear phase the change is heard N/2
                // = 2048 samples later. The window of 48 samples around it spans one period and so
                // contains a peak, expected near 1.5 times the amplitude.
                const size_t half = changeAt + (linear ? 2048 : 0) + size_t(0.0375 * rate);
                for (size_t t = half - 24; t < half + 24; ++t)
                    mid = std::max(mid, std::fabs(double(y[t])));
                for (size_t t = y.size() - 480; t < y.size(); ++t)
                    end = std::max(end, std::fabs(double(y[t])));
                EXPECT_NEAR(end, 2.0 * amplitude, 0.02);
                EXPECT_GT(mid, 1.2 * amplitude);
                EXPECT_LT(mid, 1.8 * amplitude);
            }
            else
            {
                EXPECT_GT(worst, 5.0 * smoothCurvature) << (linear ? "linear" : "minimum") << " " << worst;
            }
        }
    }
}

TEST(FrequencyResponseEq, ChangeDuringACrossfadeWaitsForItsEnd)
{
    Eq eq;
    eq.setup(128, rate, 2, 1024, false, 1.0);
    run(eq, std::vector<float>(256, 0.0f), 128); // first switch, at once
    applyRequest(eq);
    run(eq, std::vector<float>(128, 0.0f), 128);
    ASSERT_TRUE(eq.isSwitching());
    // A copy of the taps, because the pointer refers to the filter's own kernel and later designs
    // could change what it shows.
    const std::vector<float> first(eq.getKernel().getTaps(), eq.getKernel().getTaps() + 1024);

    std::vector<double> second(eq.getNumPoints(), -4.0);
    eq.setMagnitudes(second.data());
    // While a fade runs, the new request is only kept: the kernel must still be the first one.
    EXPECT_EQ(std::vector<float>(eq.getKernel().getTaps(), eq.getKernel().getTaps() + 1024), first);

    uint32_t blocks = 0;
    // The limit of 1000 blocks ends the loop even if the fade never does. A fade of 75 ms is 3600
    // samples, or 28.1 blocks of 128; the tolerance covers the block already run and the rounding
    // to whole blocks.
    while (eq.isSwitching() && blocks < 1000)
    {
        run(eq, std::vector<float>(128, 0.0f), 128);
        ++blocks;
    }
    EXPECT_NEAR(blocks, 0.075 * rate / 128.0, 2.0);
    // The waiting request is picked up by the next process call after the fade has ended, which
    // starts a second fade towards the -4 dB kernel.
    run(eq, std::vector<float>(128, 0.0f), 128);
    EXPECT_TRUE(eq.isSwitching());
    EXPECT_NEAR(magnitudeDbAt(eq.getKernel().getTaps(), 1024, 5000.0), -4.0, 0.05);
}

TEST(FrequencyResponseEq, DoubleBuffersAndLongCallsGiveTheSameOutput)
{
    Eq a, b;
    a.setup(100, rate, 2, 1024, true, 1.0);
    b.setup(100, rate, 2, 1024, true, 1.0);
    applyRequest(a);
    applyRequest(b);
    std::vector<float> x(3000);
    for (size_t t = 0; t < x.size(); ++t)
        x[t] = float(std::sin(0.01 * double(t * t % 10007)));
    const auto expected = run(a, x, 100);

    // The calls are ten times the 100 frames given to setup. The samples are floats widened to
    // double and come back as floats without loss, so the output has to match exactly.
    LRKAudioBuffer<double> buffer(2, 1000);
    std::vector<float> y(x.size());
    for (size_t t = 0; t < x.size(); t += 1000)
    {
        for (uint32_t c = 0; c < 2; ++c)
            for (uint32_t i = 0; i < 1000; ++i)
                buffer[c][i] = x[t + i];
        EXPECT_TRUE(b.processDouble(buffer, 1000));
        for (uint32_t i = 0; i < 1000; ++i)
            y[t + i] = float(buffer[0][i]);
    }
    EXPECT_EQ(y, expected);
}

TEST(FrequencyResponseEq, ProcessingAndResponseChangesAllocateNothing)
{
    Eq eq;
    eq.setup(256, rate, 2, 4096, false, 1.0);
    LRKAudioBuffer<float> buffer(2, 256);
    std::vector<double> gains(eq.getNumPoints(), 3.0);
    double frequencies[] = {100.0, 1000.0};
    const double twoGains[] = {2.0, -2.0};
    // The count includes the kernel designs made by setMagnitudes and setResponse. The first
    // process call uses up the immediate switch, and the 40 calls of 256 samples, 10240 in all,
    // outlast the 3600-sample fade, so the second request is not held back by the first.
    lrk::test::AllocationCounter counter;
    eq.process(buffer, 256);
    eq.setMagnitudes(gains.data());
    for (int i = 0; i < 40; ++i)
        eq.process(buffer, 256);
    eq.setResponse(frequencies, twoGains, 2);
    for (int i = 0; i < 40; ++i)
        eq.process(buffer, 200);
    eq.reset();
    EXPECT_EQ(counter.allocations(), 0u);
}

TEST(FrequencyResponseEq, ResetEndsTheCrossfadeAndClearsTheHistory)
{
    Eq eq;
    eq.setup(128, rate, 1, 1024, false, 1.0);
    applyRequest(eq);
    run(eq, std::vector<float>(2000, 0.5f), 128, 1);
    std::vector<double> second(eq.getNumPoints(), -4.0);
    eq.setMagnitudes(second.data());
    // 256 samples are far less than the 3600 of the fade, so reset is called in the middle of it.
    run(eq, std::vector<float>(256, 0.5f), 128, 1);
    ASSERT_TRUE(eq.isSwitching());
    eq.reset();
    EXPECT_FALSE(eq.isSwitching());
    // After reset the output must be the current kernel alone: neither the old kernel of the
    // broken-off fade nor the constant 0.5 fed before may be heard.
    const auto y = run(eq, impulse(1200), 128, 1);
    const float* h = eq.getKernel().getTaps();
    for (uint32_t t = 0; t < 1024; ++t)
        ASSERT_NEAR(y[t], h[t], 1e-5f) << t;
}

#include "dsp/filters/LRKBiquad.h"
#include "tests/dsp/placer/PlacerHarness.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <complex>
#include <random>

using namespace lrk::test;

namespace
{
Stereo impulseAt(size_t n, size_t at)
{
    Stereo s = constant(n, 0, 0);
    s.left[at] = s.right[at] = 1.0f;
    return s;
}

size_t peakIndex(const std::vector<float>& x)
{
    return size_t(std::max_element(x.begin(), x.end(), [](float a, float b) { return std::fabs(a) < std::fabs(b); }) -
                  x.begin());
}

// Magnitude of one normalised section at f Hz.
double sectionMagnitude(const LRKBiquadSection& s, double hz, double rateHz)
{
    const std::complex<double> z1 = std::polar(1.0, -6.283185307179586 * hz / rateHz);
    const std::complex<double> z2 = z1 * z1;
    return std::abs((s.b0 + s.b1 * z1 + s.b2 * z2) / (s.a0 + s.a1 * z1 + s.a2 * z2));
}
} // namespace

// The far channel is delayed by the rounded interaural delay once the offset has settled; the
// near one only by the fixed read offset. Every figure includes the phase cue's dry delay P.
TEST(PlacerCues, DelayCueImpulseTiming)
{
    struct Case
    {
        double rate;
        float amount, scaleCode, pan, reversed;
        size_t left, right;
    } cases[] = {
        {48000, 100, 0, 100, 0, 31 + 3 + 2, 3 + 2}, // d = 2.5708 x 12.2093 = 31.39
        {48000, 100, 0, -100, 0, 3 + 2, 31 + 3 + 2},  {48000, 100, 0, 100, 1, 3 + 2, 31 + 3 + 2}, // reversed
        {48000, 0, 5, 100, 0, 3 + 2, 3 + 2},          // amount 0: 3 samples on both
        {48000, 100, 5, 100, 0, 1004 + 3 + 2, 3 + 2}, // x 32: 1004.4
        {48000, 50, 1, 100, 0, 36 + 3 + 2, 3 + 2},    // theta = pi/4: 1.4925 x 12.2093 x 2 = 36.45
        {44100, 100, 0, 100, 0, 29 + 3 + 2, 3 + 2},   // 2.5708 x 11.2173 = 28.84
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.rate << " Hz, amount " << c.amount << ", scale " << c.scaleCode << ", pan "
                                        << c.pan);
        PlacerRun run(c.rate, 256);
        run.set({{P::delayAmount, c.amount},
                 {P::delayScale, c.scaleCode},
                 {P::panPosition, c.pan},
                 {P::delayReversed, c.reversed},
                 {P::levelOn, 0}});
        const double theta = c.pan * 0.01 * c.amount * 0.01 * 1.5707963267948966 * (c.reversed == 1 ? -1 : 1);
        const double d = (std::sin(theta) + theta) * c.rate * 0.00025436046511627907 * std::pow(2.0, c.scaleCode);
        const long rounded = std::lround(std::fabs(d));
        // The table's figures are the closed form's.
        EXPECT_EQ(std::max(c.left, c.right) - 5, size_t(rounded));

        run.run(constant(4096, 0, 0));
        const Stereo out = run.run(impulseAt(4096, 100));
        EXPECT_EQ(peakIndex(out.left), 100 + c.left);
        EXPECT_EQ(peakIndex(out.right), 100 + c.right);
        EXPECT_NEAR(out.left[100 + c.left], 1.0, 1e-6);
        EXPECT_NEAR(out.right[100 + c.right], 1.0, 1e-6);
    }
}

TEST(PlacerCues, DelayRingHoldsTheOldestTapOfTheLongestRead)
{
    for (const double rate : {44100.0, 48000.0, 96000.0})
        for (const uint32_t block : {32u, 256u, 2048u})
        {
            LRKStereoPlacerDSP placer(block, rate, 2, 2, 0, 0);
            const uint32_t d = uint32_t(placer.getMaximumDelaySamples());
            if (rate == 48000.0)
            {
                EXPECT_EQ(d, 1024u);
            }
            // At delay D in a full block the reader's oldest tap is 2 before p - D, p being 3
            // before the block: D + block + 5 frames back.
            EXPECT_GE(placer.getDelayRingCapacity(), d + block + 5) << rate << " " << block;
        }
}

// A placer whose delay scale stays at x1 keeps a ring for that reach alone and renders the bits
// of the full ring's (on the full one's work buffer, taking turns), through pan jumps and glides,
// delay and phase cues switched on and off and calls shorter than the phase cue's dry delay; a
// larger scale set anyway is held to the reach.
TEST(PlacerCues, RingForTheLargestScaleKeepsTheBits)
{
    const Stereo in = noise(3000, 3);
    const std::initializer_list<std::pair<uint32_t, float>> steps[] = {
        {{P::delayAmount, 100}, {P::panPosition, 100}, {P::panGlideTime, 10}},
        {{P::panPosition, -100}},
        {{P::phaseAmount, 60}, {P::panPosition, 35}, {P::panGlideTime, 40}},
        {{P::phaseAmount, 0}, {P::delayAmount, 45}, {P::delayReversed, 1}},
        {{P::delayAmount, 0}, {P::panPosition, -80}},
    };
    struct Case
    {
        double rate;
        uint32_t block, call;
    } cases[] = {{44100, 256, 256}, {44100, 256, 3}, {48000, 256, 256}, {96000, 256, 3}, {8000, 1, 1}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.rate << " Hz, blocks of " << c.block << ", calls of " << c.call);
        PlacerRun full(c.rate, c.block), small(c.rate, c.block, 2, 1);
        small.dsp().shareWorkBufferOf(full.dsp());
        EXPECT_LT(4 * small.dsp().getDelayRingCapacity(), full.dsp().getDelayRingCapacity());
        for (const auto& step : steps)
        {
            full.set(step);
            small.set(step);
            const Stereo a = full.run(in, c.call), b = small.run(in, c.call);
            ASSERT_EQ(a.left, b.left);
            ASSERT_EQ(a.right, b.right);
        }
    }
    PlacerRun small(48000.0, 256, 2, 1);
    const auto reach = size_t(small.dsp().getDelayReachSamples());
    EXPECT_EQ(reach, 32u);
    small.set({{P::delayAmount, 100}, {P::delayScale, 5}, {P::panPosition, 100}, {P::levelOn, 0}});
    small.run(constant(4096, 0, 0));
    const Stereo out = small.run(impulseAt(4096, 100));
    EXPECT_EQ(peakIndex(out.left), 100 + reach + 3 + 2);
}

// The delay cue woken from rest at amount 0 (its ring unwritten meanwhile) renders the bits of one
// whose ring was written throughout: the amount ramping from 0 at full pan against the pan
// ramping from the centre at full amount, both over 150 ms, at the largest scale.
TEST(PlacerCues, DelayCueWokenFromRestReadsTheSameHistory)
{
    const Stereo in = noise(12000, 8);
    for (const double rate : {44100.0, 96000.0})
        for (const float side : {100.0f, -100.0f})
            for (const uint32_t call : {256u, 7u})
            {
                SCOPED_TRACE(testing::Message() << rate << " Hz, pan " << side << ", calls of " << call);
                // 300 ms over the pan's full range of 2: the centre to one side in 150 ms.
                const std::initializer_list<std::pair<uint32_t, float>> common = {
                    {P::delayScale, 5}, {P::levelOn, 0}, {P::panGlideTime, 300}};
                PlacerRun resting(rate, 256), writing(rate, 256);
                resting.set(common);
                writing.set(common);
                resting.set({{P::delayAmount, 0}, {P::panPosition, side}});
                writing.set({{P::delayAmount, 100}, {P::panPosition, 0}});
                ASSERT_EQ(resting.run(in, call).left, writing.run(in, call).left);
                resting.set(P::delayAmount, 100);
                writing.set(P::panPosition, side);
                const Stereo a = resting.run(in, call), b = writing.run(in, call);
                ASSERT_EQ(a.left, b.left);
                ASSERT_EQ(a.right, b.right);
            }
}

// A glide of the delay moves the far channel through fractional delays without clicks and
// lands on the whole-sample delay the constant path uses.
TEST(PlacerCues, DelayGlideIsSmoothAndEndsOnAWholeSample)
{
    PlacerRun run(48000.0, 256);
    run.set(
        {{P::delayAmount, 100}, {P::delayScale, 2}, {P::panPosition, -100}, {P::panGlideTime, 200}, {P::levelOn, 0}});
    run.run(constant(2048, 0, 0));
    run.set(P::panPosition, 100);
    const Stereo glide = run.run(sine(48000, 200.0, 48000.0));
    for (size_t i = 1; i < glide.left.size(); ++i)
        ASSERT_LT(std::fabs(glide.left[i] - glide.left[i - 1]), 0.05f) << i;
    const Stereo settled = run.run(impulseAt(4096, 100));
    EXPECT_EQ(peakIndex(settled.left), 100u + 126u + 5u); // 31.39 x 4 = 125.6
    EXPECT_NEAR(settled.left[100 + 126 + 5], 1.0, 1e-6);
}

TEST(PlacerCues, SixPointReaderPassesThroughSamplesAndLines)
{
    std::vector<double> ramp(64);
    for (size_t i = 0; i < ramp.size(); ++i)
        ramp[i] = 3.0 + 0.5 * double(i);
    std::vector<double> positions = {10.0, 10.25, 10.5, 10.999, 11.0};
    std::vector<double> out(positions.size());
    LRKStereoPlacerDSP::interpolateSixPoint(ramp.data(), out.data(), positions.data(), uint32_t(out.size()));
    for (size_t k = 0; k < out.size(); ++k)
        EXPECT_NEAR(out[k], 3.0 + 0.5 * (positions[k] + double(k)), 1e-8) << k;

    std::mt19937 rng(5);
    std::uniform_real_distribution<double> u(-1.0, 1.0);
    std::vector<double> x(32);
    for (double& v : x)
        v = u(rng);
    const std::vector<double> whole = {8.0, 8.0, 8.0};
    std::vector<double> at(3);
    LRKStereoPlacerDSP::interpolateSixPoint(x.data(), at.data(), whole.data(), 3);
    for (size_t k = 0; k < 3; ++k)
        EXPECT_EQ(at[k], x[8 + k]);
}

TEST(PlacerCues, SpectralGainTableRows)
{
    struct Row
    {
        double x, gain;
    } rows[] = {{-1.0, 0.044260}, {-0.6, 0.146387}, {0.0, 1.0}, {0.4, 1.519386}, {1.0, 2.189301}, {2.0, 2.189301}};
    for (const Row& r : rows)
        EXPECT_NEAR(LRKStereoPlacerDSP::spectralGain(r.x), r.gain, 1e-12) << r.x;
    double previous = 0.0;
    for (int i = 0; i <= 200; ++i)
    {
        const double g = LRKStereoPlacerDSP::spectralGain(-1.0 + i * 0.01);
        EXPECT_GT(g, previous) << i;
        previous = g;
    }
}

// Against a reference low-pass: near side g x + (1 - g) lp with g from the table at +-1.
TEST(PlacerCues, SpectralCueMixesTheLowPassByTheTableGains)
{
    struct Case
    {
        float pan, reversed;
        double gainLeft, gainRight;
    } cases[] = {{100, 0, 0.044260, 2.189301}, {-100, 0, 2.189301, 0.044260}, {100, 1, 2.189301, 0.044260}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "pan " << c.pan << " reversed " << c.reversed);
        const double rate = 48000.0;
        PlacerRun run(rate, 256);
        run.set(
            {{P::spectralAmount, 100}, {P::panPosition, c.pan}, {P::spectralReversed, c.reversed}, {P::levelOn, 0}});
        std::mt19937 rng(9);
        std::uniform_real_distribution<float> u(-0.5f, 0.5f);
        Stereo in = constant(8192, 0, 0);
        for (size_t i = 0; i < in.left.size(); ++i)
            in.left[i] = u(rng), in.right[i] = u(rng);
        const Stereo out = run.run(in);

        LRKBiquad<double> lowPass(1, 8192, rate, false);
        lowPass.setParameters(900.0, 0.0, 0.0, 1.0, 0);
        const double level =
            double(std::exp(3.0f * 0.115129255f)) * std::pow(std::cos(3.141592653589793 / 4), 0.996578428466209);
        for (int ch = 0; ch < 2; ++ch)
        {
            const std::vector<float>& x = ch == 0 ? in.left : in.right;
            std::vector<double> lp(x.begin(), x.end());
            lowPass.reset();
            lowPass.setParameters(900.0, 0.0, 0.0, 1.0, 0);
            lowPass.process(lp.data(), uint32_t(lp.size()));
            const double g = ch == 0 ? c.gainLeft : c.gainRight;
            const std::vector<float>& y = ch == 0 ? out.left : out.right;
            for (size_t i = 1000; i + 5 < x.size(); ++i)
                ASSERT_NEAR(y[i + 5], level * (g * x[i] + (1.0 - g) * lp[i]), 2e-5) << ch << " " << i;
        }
    }
}

// The all-pass pair keeps each channel's level and shifts the two channels' phases apart.
TEST(PlacerCues, PhaseCueKeepsLevelAndSplitsPhase)
{
    const double rate = 48000.0;
    PlacerRun run(rate, 256);
    run.set({{P::phaseAmount, 100}, {P::panPosition, 100}, {P::levelOn, 0}});
    const Stereo in = sine(24000, 300.0, rate);
    const Stereo out = run.run(in);
    const double inLevel = rms(in.left, 12000, 24000);
    EXPECT_NEAR(rms(out.left, 12000, 24000) / inLevel, 1.0, 0.01);
    EXPECT_NEAR(rms(out.right, 12000, 24000) / inLevel, 1.0, 0.01);
    double difference = 0.0;
    for (size_t i = 12000; i < 24000; ++i)
        difference += std::fabs(out.left[i] - out.right[i]);
    EXPECT_GT(difference / 12000.0, 0.05) << "the channels differ in phase";

    // Amount back to 0: once the mix has reached 1 the output is the input delayed by P + 3.
    run.set(P::phaseAmount, 0);
    run.run(sine(9600, 300.0, rate));
    const Stereo click = impulseAt(2048, 200);
    const Stereo back = run.run(click);
    EXPECT_EQ(peakIndex(back.left), 205u);
    EXPECT_NEAR(back.left[205], 1.0, 1e-6);
    EXPECT_NEAR(back.right[205], 1.0, 1e-6);
}

TEST(PlacerCues, AllpassSections)
{
    const double rate = 44100.0;
    const LRKBiquadSection none = LRKStereoPlacerDSP::allpassSection(rate, 0.005, 0.0);
    EXPECT_EQ(none.b0, 1.0);
    EXPECT_EQ(none.b1, 0.0);
    EXPECT_EQ(none.b2, 0.0);
    EXPECT_EQ(none.a1, 0.0);
    EXPECT_EQ(none.a2, 0.0);
    struct Case
    {
        double f1, f2;
    } cases[] = {{45.0, 300.0}, {2000.0, 16000.0}, {120.0, 0.0}, {0.0, 900.0}};
    for (const Case& c : cases)
    {
        const LRKBiquadSection s = LRKStereoPlacerDSP::allpassSection(rate, c.f1, c.f2);
        for (const double hz : {20.0, 200.0, 1000.0, 5000.0, 18000.0})
            EXPECT_NEAR(sectionMagnitude(s, hz, rate), 1.0, 1e-9) << c.f1 << " " << c.f2 << " at " << hz;
    }
}

TEST(PlacerCues, ResetLeavesSilence)
{
    PlacerRun run(48000.0, 256);
    run.set({{P::delayAmount, 100}, {P::spectralAmount, 100}, {P::phaseAmount, 100}, {P::panPosition, 70}});
    run.run(sine(4096, 440.0, 48000.0));
    run.dsp().reset();
    const Stereo out = run.run(constant(1024, 0, 0));
    for (size_t i = 0; i < out.left.size(); ++i)
    {
        ASSERT_EQ(out.left[i], 0.0f) << i;
        ASSERT_EQ(out.right[i], 0.0f) << i;
    }
}

// Short calls read the delay ring and the dry delay at the same places as full blocks.
TEST(PlacerCues, CallSizeDoesNotChangeTheResult)
{
    const Stereo in = noise(6000, 21);
    Stereo reference;
    for (const uint32_t call : {256u, 100u, 17u})
    {
        SCOPED_TRACE(call);
        PlacerRun run(96000.0, 256);
        run.set({{P::delayAmount, 80},
                 {P::delayScale, 5},
                 {P::panPosition, -65},
                 {P::spectralAmount, 60},
                 {P::phaseAmount, 70},
                 {P::levelMode, 1},
                 {P::stereoWidth, 140}});
        const Stereo out = run.run(in, call);
        if (reference.left.empty())
        {
            reference = out;
            continue;
        }
        for (size_t i = 0; i < out.left.size(); ++i)
        {
            ASSERT_NEAR(out.left[i], reference.left[i], 1e-6) << i;
            ASSERT_NEAR(out.right[i], reference.right[i], 1e-6) << i;
        }
    }
}

// The resting cues' shifts, taken at the conversion to the output, keep every bit whether a call
// is longer or shorter than the shift (P + 3 at most).
TEST(PlacerCues, RestingShiftsKeepTheBitsAtEveryCallSize)
{
    struct Case
    {
        double rateHz;
        std::initializer_list<std::pair<uint32_t, float>> settings;
    };
    const Case cases[] = {
        {48000.0, {}},                                            // delay and phase cues at rest
        {96000.0, {{P::panPosition, 30}}},                        // the same, a panned level cue
        {48000.0, {{P::delayAmount, 80}, {P::panPosition, -40}}}, // the phase cue's dry delay alone
        {176400.0, {{P::stereoWidth, 140}}},
    };
    const Stereo in = noise(3000, 33);
    for (const Case& c : cases)
    {
        Stereo reference;
        for (const uint32_t call : {256u, 1u, 2u, 5u, 17u})
        {
            SCOPED_TRACE(testing::Message() << c.rateHz << " Hz, calls of " << call);
            PlacerRun run(c.rateHz, 256);
            run.set(c.settings);
            const Stereo out = run.run(in, call);
            if (reference.left.empty())
            {
                reference = out;
                continue;
            }
            for (size_t i = 0; i < out.left.size(); ++i)
            {
                ASSERT_EQ(std::bit_cast<uint32_t>(out.left[i]), std::bit_cast<uint32_t>(reference.left[i])) << i;
                ASSERT_EQ(std::bit_cast<uint32_t>(out.right[i]), std::bit_cast<uint32_t>(reference.right[i])) << i;
            }
        }
    }
}

// Blocks without a change through the resting paths alone give the bits of the full pass, which
// a twin takes throughout (a glide time raised and set back in every block changes nothing else),
// across pan moves (to a side, where one gain is 0), a non-finite input, negative zeros and calls
// of changing size.
TEST(PlacerCues, RestingBlocksGiveTheBitsOfTheFullPass)
{
    constexpr uint32_t block = 256;
    LRKStereoPlacerDSP resting(block, 48000.0, 1, 2, 0, 0, 1), twin(block, 48000.0, 1, 2, 0, 0, 1);
    for (LRKStereoPlacerDSP* p : {&resting, &twin})
        p->setParameterValue(P::panGlideTime, 20.0f, false);
    LRKAudioBuffer<float> in(1, block), out[2] = {LRKAudioBuffer<float>(2, block), LRKAudioBuffer<float>(2, block)};
    const Stereo signal = noise(40000, 41);
    const uint32_t calls[] = {256, 64, 1, 200, 3, 64, 17};
    size_t start = 0;
    for (uint32_t b = 0; start + block <= signal.left.size(); ++b)
    {
        const uint32_t n = calls[b % std::size(calls)];
        for (uint32_t i = 0; i < n; ++i)
            in[0][i] = signal.left[start + i];
        if (b == 60)
            in[0][n / 2] = std::numeric_limits<float>::infinity();
        for (uint32_t i = b % 3; i < n; i += 5)
            in[0][i] = -0.0f;
        if (b == 40 || b == 90 || b == 120)
            for (LRKStereoPlacerDSP* p : {&resting, &twin})
                p->setParameterValue(P::panPosition, b == 40 ? 35.0f : (b == 90 ? -60.0f : 100.0f), false);
        twin.setParameterValue(P::panGlideTime, 21.0f, false);
        twin.setParameterValue(P::panGlideTime, 20.0f, false);
        for (uint32_t k = 0; k < 2; ++k)
        {
            LRKStereoPlacerDSP& p = k == 0 ? resting : twin;
            p.beginBlock();
            p.process(in, out[k], nullptr, n, false);
            p.endBlock();
        }
        for (uint32_t c = 0; c < 2; ++c)
            for (uint32_t i = 0; i < n; ++i)
                ASSERT_EQ(std::bit_cast<uint32_t>(out[0][c][i]), std::bit_cast<uint32_t>(out[1][c][i]))
                    << "block " << b << " channel " << c << " frame " << i;
        start += n;
    }
}

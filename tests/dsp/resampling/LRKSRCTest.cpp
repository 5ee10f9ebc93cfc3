#include "dsp/resampling/LRKSRC.h"
#include "dsp/resampling/LRKPhaseLanes.h"
#include "tests/dsp/SrcMeasure.h"
#include "tests/support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numeric>
#include <random>
#include <stdexcept>
#include <string>

using namespace lrk::test;

namespace
{
struct RatePair
{
    double from;
    double to;
};

const RatePair ratePairs[] = {{48000, 96000}, {96000, 48000}, {44100, 48000}, {48000, 44100},
                              {44100, 88200}, {48000, 16000}, {8000, 44100},  {192000, 44100}};

std::string name(const RatePair& p) { return std::to_string(int(p.from)) + "->" + std::to_string(int(p.to)); }

// The converter's filter evaluated directly from its definition: the input behind the store's
// prefill of zeros, stuffed with L - 1 zeros per frame (L = 1 when decimating), filtered with
// the coefficients and decimated by M.
template <typename T>
std::vector<double> directEvaluation(const LRKSRC<T>& src, const std::vector<float>& input, size_t outputs)
{
    const uint64_t taps = src.getTaps();
    const T* c = src.getCoefficients();
    const uint64_t prefill = src.getPrefill();
    std::vector<double> x(prefill, 0.0);
    x.insert(x.end(), input.begin(), input.end());
    auto at = [&](uint64_t i) { return i < x.size() ? x[i] : 0.0; };
    std::vector<double> y(outputs);
    if (src.getMode() == LRKSRC<T>::downMode && !src.isRational())
    {
        const uint64_t m = src.getM();
        // Window of output j starts M (j + 1) frames into the store.
        for (size_t j = 0; j < outputs; ++j)
        {
            double sum = 0.0;
            for (uint64_t i = 0; i < taps; ++i)
                sum += at(m * (j + 1) + i) * double(c[i]);
            y[j] = sum;
        }
        return y;
    }
    const uint64_t l = src.getL();
    const uint64_t m = src.isRational() ? src.getM() : 1;
    for (size_t j = 0; j < outputs; ++j)
    {
        const uint64_t t = j * m;
        const uint64_t k0 = (l - t % l) % l; // first k with t + k on a stored frame
        double sum = 0.0;
        for (uint64_t k = k0; k < taps; k += l)
            sum += at((t + k) / l) * double(c[k]);
        y[j] = sum * double(l);
    }
    return y;
}
} // namespace

template <typename T>
class SrcTyped : public ::testing::Test
{};
using SampleTypes = ::testing::Types<float, double>;
TYPED_TEST_SUITE(SrcTyped, SampleTypes);

TYPED_TEST(SrcTyped, EqualRatesCopy)
{
    LRKSRC<TypeParam> src;
    ASSERT_EQ(src.setup(48000.0, 256, 48000.0, 1, 0, 0), 0);
    EXPECT_EQ(src.getMode(), 0);
    EXPECT_EQ(src.getLatency(), 0.0);
    std::vector<float> x = sine(1000.0, 48000.0, 1000, 0.5);
    std::vector<uint32_t> counts;
    const auto y = convert(src, x, {256, 100}, &counts);
    ASSERT_EQ(y.size(), x.size());
    for (size_t i = 0; i < x.size(); ++i)
        EXPECT_EQ(y[i], double(x[i]));
    EXPECT_EQ(counts[0], 256u);
    EXPECT_EQ(counts[1], 100u);
}

// Block by block, with irregular blocks, the output equals the filter evaluated directly.
TYPED_TEST(SrcTyped, MatchesDirectEvaluationOfItsFilter)
{
    std::mt19937 random(7);
    std::uniform_real_distribution<float> noise(-1.0f, 1.0f);
    for (const RatePair& p : ratePairs)
    {
        LRKSRC<TypeParam> src;
        ASSERT_EQ(src.setup(p.from, 512, p.to, 1, 0, 0), 0) << name(p);
        std::vector<float> x(6000);
        for (float& v : x)
            v = noise(random);
        // Long blocks take the FFT path of the integer up mode, short ones the direct path.
        const auto y = convert(src, x, {512, 1, 37, 300, 511, 64});
        ASSERT_GT(y.size(), 100u) << name(p);
        const auto reference = directEvaluation(src, x, y.size());
        // The double converter's only rounding of note is its float output.
        const double tolerance = std::is_same_v<TypeParam, float> ? 2e-5 : 2e-7;
        double worst = 0.0;
        for (size_t j = 0; j < y.size(); ++j)
            worst = std::max(worst, std::abs(y[j] - reference[j]));
        EXPECT_LT(worst, tolerance) << name(p);
    }
}

// Channels go through pairs and a last odd channel: each comes out as it would alone.
TYPED_TEST(SrcTyped, ChannelsAreConvertedIndependently)
{
    for (const RatePair& p : {RatePair{96000, 48000}, RatePair{48000, 96000}, RatePair{44100, 48000}})
    {
        const uint32_t channels = 3, block = 256;
        LRKSRC<TypeParam> multi;
        ASSERT_EQ(multi.setup(p.from, block, p.to, channels, 0, 0), 0);
        std::vector<std::vector<float>> x;
        for (uint32_t c = 0; c < channels; ++c)
            x.push_back(sine(500.0 + 3000.0 * c, p.from, 4 * block, 0.3 + 0.2 * c));
        LRKAudioBuffer<float> in(channels, block), out(channels, multi.getOutputCapacity());
        std::vector<std::vector<double>> y(channels);
        for (uint32_t b = 0; b < 4; ++b)
        {
            for (uint32_t c = 0; c < channels; ++c)
                std::copy(x[c].begin() + b * block, x[c].begin() + (b + 1) * block, in.getChannel(c));
            uint32_t produced = 0;
            multi.processSrc(in, block, out, produced);
            for (uint32_t c = 0; c < channels; ++c)
                y[c].insert(y[c].end(), out.getChannel(c), out.getChannel(c) + produced);
        }
        for (uint32_t c = 0; c < channels; ++c)
        {
            LRKSRC<TypeParam> single;
            ASSERT_EQ(single.setup(p.from, block, p.to, 1, 0, 0), 0);
            EXPECT_EQ(convert(single, x[c], {block}), y[c]) << name(p) << " channel " << c;
        }
    }
}

// Buffers follow the audio buffer's channel rule whatever path the samples take: a one-channel
// source feeds every channel, a one-channel destination takes channel 0, and a destination that
// is the source itself gets the same samples as a separate one; all bit for bit.
TYPED_TEST(SrcTyped, BuffersOfOtherChannelCountsFollowTheChannelRule)
{
    for (const RatePair& p : {RatePair{96000, 48000}, RatePair{48000, 96000}, RatePair{44100, 48000}})
    {
        const uint32_t block = 256;
        LRKSRC<TypeParam> pairs, mono, narrow, inPlace;
        for (auto* src : {&pairs, &mono, &narrow, &inPlace})
            ASSERT_EQ(src->setup(p.from, block, p.to, 2, 0, 0), 0);
        const uint32_t capacity = std::max(block, pairs.getOutputCapacity());
        LRKAudioBuffer<float> in(2, block), monoIn(1, block), out(2, capacity), monoOut(2, capacity),
            narrowOut(1, capacity), shared(2, capacity);
        const auto x = sine(700.0, p.from, 4 * block, 0.5);
        for (uint32_t b = 0; b < 4; ++b)
        {
            for (uint32_t i = 0; i < block; ++i)
                in[0][i] = in[1][i] = monoIn[0][i] = shared[0][i] = shared[1][i] = x[b * block + i];
            uint32_t produced = 0, monoProduced = 0, narrowProduced = 0, sharedProduced = 0;
            pairs.processSrc(in, block, out, produced);
            mono.processSrc(monoIn, block, monoOut, monoProduced);
            narrow.processSrc(in, block, narrowOut, narrowProduced);
            inPlace.processSrc(shared, block, shared, sharedProduced);
            ASSERT_EQ(monoProduced, produced);
            ASSERT_EQ(narrowProduced, produced);
            ASSERT_EQ(sharedProduced, produced);
            for (uint32_t i = 0; i < produced; ++i)
            {
                ASSERT_EQ(monoOut[0][i], out[0][i]) << name(p) << " " << b << " " << i;
                ASSERT_EQ(monoOut[1][i], out[1][i]) << name(p) << " " << b << " " << i;
                ASSERT_EQ(narrowOut[0][i], out[0][i]) << name(p) << " " << b << " " << i;
                ASSERT_EQ(shared[0][i], out[0][i]) << name(p) << " " << b << " " << i;
                ASSERT_EQ(shared[1][i], out[1][i]) << name(p) << " " << b << " " << i;
            }
        }
    }
}

TYPED_TEST(SrcTyped, FilterOf48To96MatchesItsDesign)
{
    LRKSRC<TypeParam> src;
    ASSERT_EQ(src.setup(48000.0, 256, 96000.0, 2, 0, 0), 0);
    EXPECT_EQ(src.getMode(), 1);
    EXPECT_FALSE(src.isRational());
    EXPECT_EQ(src.getFactor(), 2.0);
    EXPECT_EQ(src.getTaps(), 121u);
    EXPECT_DOUBLE_EQ(src.getCutoff(), (40000.0 / 48000.0 + 1.08) / 4.0);
    EXPECT_EQ(src.getMaximumOutputBlock(), 512u);
    // 61 frames of prefill put the middle tap 62 output frames behind the input.
    EXPECT_EQ(src.getLatency(), 62.0);

    LRKSRC<TypeParam> down;
    ASSERT_EQ(down.setup(96000.0, 256, 48000.0, 2, 0, 0), 0);
    EXPECT_EQ(down.getTaps(), 121u);
    EXPECT_EQ(down.getLatency(), 29.5);
}

// Every block of n frames gives 2n frames from the first call on (48 -> 96), n / 2 (96 -> 48).
TYPED_TEST(SrcTyped, IntegerModesProduceWholeBlocksFromTheFirstCall)
{
    LRKSRC<TypeParam> up, down;
    ASSERT_EQ(up.setup(48000.0, 512, 96000.0, 1, 0, 0), 0);
    ASSERT_EQ(down.setup(96000.0, 512, 48000.0, 1, 0, 0), 0);
    std::vector<uint32_t> upCounts, downCounts;
    const std::vector<float> x(4096, 0.25f);
    convert(up, x, {512, 100, 7}, &upCounts);
    convert(down, x, {512, 100, 8}, &downCounts);
    const uint32_t pattern[] = {512, 100, 7}, evenPattern[] = {512, 100, 8};
    for (size_t i = 0; i + 1 < upCounts.size(); ++i)
        EXPECT_EQ(upCounts[i], 2 * pattern[i % 3]);
    for (size_t i = 0; i + 1 < downCounts.size(); ++i)
        EXPECT_EQ(downCounts[i], evenPattern[i % 3] / 2);
}

// Odd blocks of the full size leave a frame each time; the store has room for it, so a legal
// block never throws and the output count stays right.
TYPED_TEST(SrcTyped, DecimatorTakesFullSizeBlocksThatAreNotAMultipleOfTheRatio)
{
    for (const auto& [from, to, block] : {std::tuple{96000.0, 48000.0, 511u}, std::tuple{48000.0, 16000.0, 512u}})
    {
        LRKSRC<TypeParam> src;
        ASSERT_EQ(src.setup(from, block, to, 2, 0, 0), 0);
        const uint32_t m = src.getM();
        std::vector<float> x(size_t(block) * 200, 0.5f);
        std::vector<uint32_t> counts;
        std::vector<double> y;
        ASSERT_NO_THROW(y = convert(src, x, {block}, &counts));
        const uint64_t total = std::accumulate(counts.begin(), counts.end(), uint64_t(0));
        EXPECT_EQ(total, x.size() / m);
        EXPECT_NEAR(y.back(), 0.5, 1e-4); // unit gain at 0 Hz
    }
}

TYPED_TEST(SrcTyped, OutputCountPatternOf44100To48000)
{
    LRKSRC<TypeParam> src;
    ASSERT_EQ(src.setup(44100.0, 512, 48000.0, 2, 0, 0), 0);
    EXPECT_TRUE(src.isRational());
    EXPECT_EQ(src.getL(), 160u);
    EXPECT_EQ(src.getM(), 147u);
    // Over 3 s of output, so the position counters are reduced a few times on the way.
    const size_t blocks = 300;
    std::vector<uint32_t> counts;
    convert(src, std::vector<float>(512 * blocks, 0.0f), {512}, &counts);
    uint64_t total = 0;
    for (size_t k = 0; k < counts.size(); ++k)
    {
        if (k > 0)
        {
            EXPECT_TRUE(counts[k] == 557 || counts[k] == 558) << k << ": " << counts[k];
        }
        total += counts[k];
        // What has come out is what the input up to here can give: behind the prefill and
        // the filter's reach, rounded up to whole output frames.
        const uint64_t expected = (160 * (src.getPrefill() + 512 * (k + 1)) - src.getTaps() + 146) / 147;
        ASSERT_EQ(total, expected) << k;
    }
    EXPECT_NEAR(double(total), 512.0 * blocks * 48000.0 / 44100.0, double(src.getTaps()) / 147.0 + 1.0);
}

// An impulse comes out getLatency() frames later (the centroid of a symmetric response).
TYPED_TEST(SrcTyped, MeasuredImpulseDelayIsTheReportedLatency)
{
    for (const RatePair& p : ratePairs)
    {
        LRKSRC<TypeParam> src;
        ASSERT_EQ(src.setup(p.from, 256, p.to, 1, 0, 0), 0);
        const size_t position = 1000;
        std::vector<float> x(20000 + size_t(src.getTaps()), 0.0f);
        x[position] = 1.0f;
        const auto y = convert(src, x, {256, 13});
        double moment = 0.0, sum = 0.0;
        for (size_t j = 0; j < y.size(); ++j)
        {
            moment += double(j) * y[j];
            sum += y[j];
        }
        const double arrival = position * p.to / p.from;
        EXPECT_NEAR(moment / sum - arrival, src.getLatency(), 1e-3) << name(p);
        EXPECT_NEAR(sum, p.to / p.from, 1e-4) << name(p); // unit gain at 0 Hz
    }
}

TYPED_TEST(SrcTyped, PassbandIsFlatAndStopbandAttenuated)
{
    struct Case
    {
        RatePair rates;
        std::vector<double> passHz;
        std::vector<double> stopHz; // input frequencies whose output must vanish
    };
    const Case cases[] = {
        {{44100, 48000}, {100, 1000, 5000, 12000, 18000}, {}},
        {{48000, 96000}, {100, 1000, 7000, 15000, 19000}, {}},
        {{96000, 48000}, {100, 1000, 7000, 15000, 19000}, {26500, 30000, 40000, 47000}},
        {{48000, 44100}, {100, 3000, 17000}, {23900}},
    };
    const bool isFloat = std::is_same_v<TypeParam, float>;
    // Enough input for 2000 frames of settling and 12000 measured output frames.
    auto frames = [](const RatePair& p) { return size_t(15000.0 * p.from / p.to); };
    for (const Case& c : cases)
    {
        for (double f : c.passHz)
        {
            LRKSRC<TypeParam> src;
            ASSERT_EQ(src.setup(c.rates.from, 512, c.rates.to, 1, 0, 0), 0);
            const auto y = convert(src, sine(f, c.rates.from, frames(c.rates), 0.5), {512});
            const size_t first = 2000;
            ASSERT_GE(y.size(), first + 12000);
            const SineFit fit = fitSine(y, first, 12000, f / c.rates.to);
            EXPECT_NEAR(decibels(fit.amplitude / 0.5), 0.0, 0.001) << name(c.rates) << " " << f;
            // Images and aliases of a passband tone sit in the stop band.
            EXPECT_LT(decibels(fit.residualRms * std::sqrt(2.0) / 0.5), isFloat ? -110.0 : -120.0)
                << name(c.rates) << " " << f;
        }
        for (double f : c.stopHz)
        {
            LRKSRC<TypeParam> src;
            ASSERT_EQ(src.setup(c.rates.from, 512, c.rates.to, 1, 0, 0), 0);
            const auto y = convert(src, sine(f, c.rates.from, frames(c.rates), 0.5), {512});
            double energy = 0.0;
            const size_t first = 2000;
            ASSERT_GE(y.size(), first + 12000);
            for (size_t j = first; j < first + 12000; ++j)
                energy += y[j] * y[j];
            const double rms = std::sqrt(energy / 12000.0);
            // Just above the stop edge the window's estimate falls short of the nominal 126 dB.
            EXPECT_LT(decibels(rms * std::sqrt(2.0) / 0.5), -110.0) << name(c.rates) << " " << f;
        }
    }
}

TYPED_TEST(SrcTyped, ResetReturnsToTheStateAfterSetup)
{
    LRKSRC<TypeParam> a, b;
    ASSERT_EQ(a.setup(44100.0, 256, 48000.0, 1, 0, 0), 0);
    ASSERT_EQ(b.setup(44100.0, 256, 48000.0, 1, 0, 0), 0);
    const auto x = sine(440.0, 44100.0, 3000, 0.5);
    convert(a, sine(3000.0, 44100.0, 1777, 0.9), {256, 33});
    EXPECT_EQ(a.reset(0.0), 0);
    EXPECT_EQ(convert(a, x, {256}), convert(b, x, {256}));
    LRKSRC<TypeParam> idle;
    EXPECT_EQ(idle.reset(0.0), 1);
}

TYPED_TEST(SrcTyped, ProcessingAllocatesNothing)
{
    LRKSRC<TypeParam> rational, up, down;
    rational.setup(44100.0, 512, 48000.0, 2, 0, 0);
    up.setup(48000.0, 512, 96000.0, 2, 0, 0);
    down.setup(96000.0, 512, 48000.0, 2, 0, 0);
    LRKAudioBuffer<float> in(2, 512), out(2, 2048);
    uint32_t produced = 0;
    lrk::test::AllocationCounter counter;
    for (int i = 0; i < 10; ++i)
        for (LRKSRC<TypeParam>* src : {&rational, &up, &down})
            src->processSrc(in, i % 2 == 0 ? 512 : 31, out, produced);
    EXPECT_EQ(counter.allocations(), 0u);
}

TYPED_TEST(SrcTyped, MinimumPhaseHasNoLatencyAndMoreAttenuation)
{
    LRKSRC<TypeParam> linear, minimum;
    ASSERT_EQ(linear.setup(48000.0, 256, 96000.0, 1, 0, 0), 0);
    ASSERT_EQ(minimum.setup(48000.0, 256, 96000.0, 1, 0, 1), 0);
    EXPECT_EQ(minimum.getLatency(), 0.0);
    EXPECT_EQ(minimum.getAttenuationDb(), linear.getAttenuationDb() + 12.0);
    // The response peaks early and keeps unit gain at 0 Hz.
    std::vector<float> x(4000, 0.0f);
    x[0] = 1.0f;
    const auto y = convert(minimum, x, {256});
    const size_t peak = size_t(std::max_element(y.begin(), y.end()) - y.begin());
    const double prefillDelay = double(minimum.getPrefill()) * 2.0 - double(minimum.getTaps() - 1);
    EXPECT_LT(double(peak) - prefillDelay, 10.0);
    EXPECT_NEAR(std::accumulate(y.begin(), y.end(), 0.0), 2.0, 1e-3);
}

TEST(Src, SetupRefusesBadRatesAndRepeats)
{
    auto message = [](double from, double to) {
        try
        {
            LRKSRC<double> src;
            src.setup(from, 256, to, 1, 0, 0);
        }
        catch (const std::runtime_error& e)
        {
            return std::string(e.what());
        }
        return std::string();
    };
    EXPECT_EQ(message(7999.9, 48000.0), "LRKSRC: source Sr is out of bounds");
    EXPECT_EQ(message(1536000.1, 48000.0), "LRKSRC: source Sr is out of bounds");
    EXPECT_EQ(message(std::nan(""), 48000.0), "LRKSRC: source Sr is out of bounds");
    EXPECT_EQ(message(48000.0, 7999.0), "LRKSRC: dest Sr is out of bounds");
    EXPECT_EQ(message(48000.0, std::numeric_limits<double>::infinity()), "LRKSRC: dest Sr is out of bounds");
    // Awkward pairs would need hundreds of millions of taps: refused, not allocated.
    EXPECT_EQ(message(1536000.0, 1535999.0), "LRKSRC: filter too long for this rate pair");
    // The close pair that works at preset 0 needs over 3 million taps at preset 3.
    auto presetMessage = [](int preset, int minimumPhase) {
        try
        {
            LRKSRC<double> src;
            src.setup(44100.0, 512, 44056.0, 1, preset, minimumPhase);
        }
        catch (const std::runtime_error& e)
        {
            return std::string(e.what());
        }
        return std::string();
    };
    EXPECT_EQ(presetMessage(3, 0), "LRKSRC: filter too long for this rate pair");
    EXPECT_EQ(presetMessage(0, 1), "LRKSRC: filter too long for this rate pair");
    EXPECT_EQ(message(8000.5, 16000.0), "");
    try
    {
        LRKSRC<float> huge;
        huge.setup(48000.0, 0x7fffffffu, 96000.0, 2, 0, 0);
        ADD_FAILURE();
    }
    catch (const std::runtime_error& e)
    {
        EXPECT_STREQ(e.what(), "LRKSRC: sourceLength is too big");
    }

    LRKSRC<double> src;
    EXPECT_FALSE(src.isSetUp());
    ASSERT_EQ(src.setup(8000.5, 256, 16000.0, 1, 0, 0), 0);
    EXPECT_EQ(src.getSourceRate(), 8000.0);
    EXPECT_THROW(src.setup(8000.0, 256, 16000.0, 4, 0, 0), std::runtime_error);
    // Still the one-channel converter it was.
    LRKSRC<double> fresh;
    fresh.setup(8000.0, 256, 16000.0, 1, 0, 0);
    const auto x = lrk::test::sine(700.0, 8000.0, 600, 0.5);
    EXPECT_EQ(lrk::test::convert(src, x, {256}), lrk::test::convert(fresh, x, {256}));
}

TEST(Src, ProcessRefusesBeforeSetupAndOversizedBlocks)
{
    LRKAudioBuffer<float> in(1, 1024), out(1, 4096);
    uint32_t produced = 99;
    LRKSRC<float> idle;
    try
    {
        idle.processSrc(in, 1, out, produced);
        FAIL();
    }
    catch (const std::runtime_error& e)
    {
        EXPECT_STREQ(e.what(), "LRKSRC: mSetupSuccess != true");
    }

    LRKSRC<float> src;
    ASSERT_EQ(src.setup(48000.0, 256, 96000.0, 1, 0, 0), 0);
    in.getChannel(0)[0] = 1.0f;
    try
    {
        src.processSrc(in, 257, out, produced);
        FAIL();
    }
    catch (const std::runtime_error& e)
    {
        EXPECT_STREQ(e.what(), "LRKSRC: sourceLength is too big");
    }
    EXPECT_EQ(produced, 99u);
    // 256 frames in give 512 out: a destination of 300 frames is refused.
    LRKAudioBuffer<float> small(1, 300);
    try
    {
        src.processSrc(in, 256, small, produced);
        FAIL();
    }
    catch (const std::runtime_error& e)
    {
        EXPECT_STREQ(e.what(), "LRKSRC: processSrc(), destLength too big");
    }
    EXPECT_EQ(produced, 99u);
    // Nothing entered the store: a fresh converter gives the same output.
    LRKSRC<float> fresh;
    fresh.setup(48000.0, 256, 96000.0, 1, 0, 0);
    std::vector<float> x(256, 0.0f);
    x[0] = 1.0f;
    EXPECT_EQ(lrk::test::convert(src, x, {256}), lrk::test::convert(fresh, x, {256}));
}

// A close pair with a large reduced ratio still works, with a bounded filter.
TEST(Src, CloseRatePairConvertsWithinTheFilterBound)
{
    LRKSRC<double> src;
    ASSERT_EQ(src.setup(44100.0, 512, 44056.0, 1, 0, 0), 0);
    EXPECT_EQ(src.getL(), 11014u);
    EXPECT_EQ(src.getM(), 11025u);
    EXPECT_LE(src.getTaps(), LRKSRC<double>::maximumTaps);
    const auto y = lrk::test::convert(src, lrk::test::sine(1000.0, 44100.0, 30000, 0.5), {512});
    EXPECT_NEAR(double(y.size()), 30000.0 * 44056.0 / 44100.0, src.getLatency() + 2.0);
    const SineFit fit = fitSine(y, y.size() - 8000, 6000, 1000.0 / 44056.0);
    EXPECT_NEAR(fit.amplitude, 0.5, 1e-4);
}

// The float up-converters of the engine's oversamplers (2x at 48 kHz, 4x at 96 kHz), channels in a
// pair: each channel within -120 dB of the filter evaluated in double, whatever the blocks; with
// the phase sums in lanes over outputs, every block pattern gives the same bits.
TEST(Src, IntegerUpConversionOfAPairStaysWithinTheExactFilter)
{
    struct Case
    {
        double from;
        uint32_t factor;
    };
    const Case cases[] = {{48000.0, 2}, {96000.0, 4}};
    const std::vector<uint32_t> patterns[] = {{112}, {56, 3, 37, 1, 19}, {64, 7}};
    std::mt19937 random(17);
    std::uniform_real_distribution<float> noise(-1.0f, 1.0f);
    std::vector<float> x[2] = {std::vector<float>(3000), std::vector<float>(3000)};
    for (auto& channel : x)
        for (float& v : channel)
            v = noise(random);
    for (const Case& c : cases)
    {
        std::vector<float> first[2];
        for (const auto& pattern : patterns)
        {
            LRKSRC<float> src;
            ASSERT_EQ(src.setup(c.from, 112, c.from * c.factor, 2, 0, 0), 0);
            LRKAudioBuffer<float> in(2, 112), out(2, src.getOutputCapacity());
            std::vector<float> y[2];
            size_t position = 0;
            for (size_t b = 0; position < x[0].size(); ++b)
            {
                const auto n = uint32_t(std::min<size_t>(pattern[b % pattern.size()], x[0].size() - position));
                for (uint32_t ch = 0; ch < 2; ++ch)
                    std::copy_n(x[ch].begin() + position, n, in.getChannel(ch));
                uint32_t produced = 0;
                src.processSrc(in, n, out, produced);
                for (uint32_t ch = 0; ch < 2; ++ch)
                    y[ch].insert(y[ch].end(), out.getChannel(ch), out.getChannel(ch) + produced);
                position += n;
            }
            for (uint32_t ch = 0; ch < 2; ++ch)
            {
                const auto reference = directEvaluation(src, x[ch], y[ch].size());
                double error = 0.0, energy = 0.0;
                for (size_t j = 0; j < reference.size(); ++j)
                {
                    error += (double(y[ch][j]) - reference[j]) * (double(y[ch][j]) - reference[j]);
                    energy += reference[j] * reference[j];
                }
                EXPECT_LT(10.0 * std::log10(error / energy), -120.0) << c.factor << "x, channel " << ch;
                if (first[ch].empty())
                {
                    first[ch] = y[ch];
                }
                else if (LRKPhaseLanes::available())
                {
                    EXPECT_EQ(y[ch], first[ch]) << c.factor << "x, channel " << ch;
                }
            }
        }
    }
}

// The phases' outputs come back in time order at every factor and length, whole steps of eight
// and the remainder.
TEST(Src, PhaseOutputsInterleaveInTimeOrder)
{
    if (!__builtin_cpu_supports("avx2") || !__builtin_cpu_supports("fma"))
        GTEST_SKIP() << "the phase lanes need AVX2 and FMA";
    const uint32_t stride = 40;
    std::vector<float> phases(4 * stride);
    std::iota(phases.begin(), phases.end(), 1.0f);
    for (uint32_t l : {2u, 3u, 4u})
        for (uint32_t perPhase : {0u, 5u, 8u, 17u, 40u})
        {
            std::vector<float> out(l * perPhase + 1, -1.0f), expected(l * perPhase + 1, -1.0f);
            for (uint32_t q = 0; q < perPhase; ++q)
                for (uint32_t p = 0; p < l; ++p)
                    expected[p + l * q] = phases[p * stride + q];
            LRKPhaseLanes::interleave(phases.data(), stride, l, out.data(), perPhase);
            EXPECT_EQ(out, expected) << l << " " << perPhase;
        }
}

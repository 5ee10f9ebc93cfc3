/*
 * Checks LRKBiquad by running signals through it and comparing the output with the loaded
 * coefficients, with known gains or with a second filter. The single-filter tests mostly feed it
 * through run, which cuts a signal into blocks and keeps the filter's state between calls. With
 * smoothing off a new design starts from cleared state; with it on, the design is crossfaded in,
 * and one that arrives during a fade waits. The last two tests give processGroup and separate
 * process calls equal filters and input, and demand identical bits.
 */
#include "dsp/filters/LRKBiquad.h"
#include "tests/dsp/FilterResponse.h"
#include "tests/support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <iterator>
#include <memory>
#include <vector>

using namespace lrk::test;
namespace type = LRKFilterType;

namespace
{
constexpr double fs = 48000.0;
constexpr uint32_t block = 64;

// Filters in place in a scratch block of T and returns doubles. The filter is not reset, so
// successive calls continue one signal. The last piece may be short: 500 samples run as seven
// blocks of 64 and one of 52.
template <typename T>
std::vector<double> run(LRKBiquad<T>& filter, const std::vector<double>& input)
{
    std::vector<double> out(input.size());
    std::vector<T> x(block);
    for (std::size_t start = 0; start < input.size(); start += block)
    {
        const uint32_t n = uint32_t(std::min<std::size_t>(block, input.size() - start));
        for (uint32_t i = 0; i < n; ++i)
            x[i] = T(input[start + i]);
        filter.process(x.data(), n);
        for (uint32_t i = 0; i < n; ++i)
            out[start + i] = double(x[i]);
    }
    return out;
}
} // namespace

template <typename T>
class BiquadTyped : public ::testing::Test
{};
using SampleTypes = ::testing::Types<float, double>;
TYPED_TEST_SUITE(BiquadTyped, SampleTypes);

TYPED_TEST(BiquadTyped, SineGainMatchesTheDesignedResponse)
{
    LRKBiquad<TypeParam> filter(2, block, fs, false);
    // Order 4 needs two second-order sections, which is all this filter was constructed for.
    filter.setParameters(1000.0, 0.0, 0.0, 4.0, type::butterworthLowPass);
    ASSERT_EQ(filter.getSectionCount(), 2u);
    // Float samples carry far more rounding error than double ones, hence the wider tolerance.
    const double tolerance = std::is_same_v<TypeParam, float> ? 1e-4 : 1e-9;
    for (double f : {200.0, 1000.0, 2000.0})
    {
        // Without the reset the tail of the previous frequency would run into this measurement.
        filter.reset();
        // Two seconds are filtered and only the second one is measured, after the start-up
        // transient has died away. One second holds whole periods of all three frequencies.
        const auto y = run(filter, sine(2 * 48000, f, fs));
        const double expected = std::abs(loadedResponse(filter.getCoefficients().data, 2, f, fs));
        EXPECT_NEAR(sineAmplitude(y, 48000, 2 * 48000, f, fs), expected, tolerance) << f << " Hz";
    }
}

TYPED_TEST(BiquadTyped, NothingLoadedPassesTheSignal)
{
    LRKBiquad<TypeParam> filter(block, fs);
    // Type 13 loads no section even though an order of 2 is passed, so process has to leave the
    // samples as they are.
    filter.setParameters(1000.0, 0.0, 0.7, 2.0, 13);
    EXPECT_EQ(filter.getSectionCount(), 0u);
    const auto x = sine(500, 300.0, fs);
    const auto y = run(filter, x);
    // The comparison is exact, against the input after its conversion to the sample type, because
    // run makes the same conversion.
    for (std::size_t i = 0; i < x.size(); ++i)
        ASSERT_EQ(y[i], double(TypeParam(x[i])));
}

TEST(Biquad, WithoutSmoothingANewDesignRestartsFromSilence)
{
    LRKBiquad<double> filter(1, block, fs, false);
    filter.setParameters(1000.0, 0.0, 0.7, 0.0, type::lowPass);
    // 4800 samples are 100 ms, enough for the step response to settle at the low-pass gain of 1 at
    // DC.
    const std::vector<double> ones(4800, 1.0);
    auto y = run(filter, ones);
    EXPECT_NEAR(y.back(), 1.0, 1e-9);
    filter.setParameters(1000.0, 0.0, 0.7, 0.0, type::lowPass); // the same design again
    // Had the state survived the second setParameters, the first output would stay near the
    // settled 1.
    y = run(filter, std::vector<double>(block, 1.0));
    EXPECT_NEAR(y[0], filter.getCoefficients()[0], 1e-15); // first output of a step from rest is b0
}

TEST(Biquad, WithSmoothingANewDesignIsCrossfadedOver150Ms)
{
    LRKBiquad<double> filter(1, block, fs, true);
    filter.setParameters(1000.0, 0.0, 1.0, 0.0, type::gainOnly);
    auto y = run(filter, std::vector<double>(block, 1.0));
    EXPECT_DOUBLE_EQ(y[0], 1.0); // the first design is taken at once

    // -20 dB is a gain of 10^(-20/20) = 0.1, so with a constant input of 1 the output shows the
    // fade itself.
    filter.setParameters(1000.0, -20.0, 1.0, 0.0, type::gainOnly);
    // 0.150 * 48000 = 7200 samples, or 112.5 blocks. The two extra blocks in the run leave room to
    // check the settled gain after the fade.
    const uint32_t fadeSamples = uint32_t(0.150 * fs);
    y = run(filter, std::vector<double>(fadeSamples + 2 * block, 1.0));
    EXPECT_NEAR(y[0], 1.0, 1e-3);
    // Halfway the output must have left 1 without having reached 0.1. The bounds are loose, so the
    // exact shape of the fade is not fixed here.
    EXPECT_GT(y[fadeSamples / 2], 0.2);
    EXPECT_LT(y[fadeSamples / 2], 0.9);
    // The 1e-12 allows for rounding between neighbouring samples.
    for (std::size_t i = 1; i < y.size(); ++i)
        ASSERT_LE(y[i], y[i - 1] + 1e-12) << "the fade is monotonic";
    EXPECT_NEAR(y[fadeSamples + block], 0.1, 1e-12);
}

TEST(Biquad, ASecondDesignDuringACrossfadeWaitsForItsEnd)
{
    LRKBiquad<double> filter(1, block, fs, true);
    filter.setParameters(1000.0, 0.0, 1.0, 0.0, type::gainOnly);
    run(filter, std::vector<double>(block, 1.0));
    filter.setParameters(1000.0, -20.0, 1.0, 0.0, type::gainOnly);
    // 640 of the 7200 fade samples have passed when the third design arrives.
    run(filter, std::vector<double>(10 * block, 1.0));
    filter.setParameters(1000.0, -40.0, 1.0, 0.0, type::gainOnly);
    EXPECT_TRUE(filter.isPending());
    const uint32_t fadeSamples = uint32_t(0.150 * fs);
    auto y = run(filter, std::vector<double>(fadeSamples, 1.0));
    // The first fade ends at 0.1; only then does the second start.
    const std::size_t firstEnd = fadeSamples - 10 * block;
    // 7200 - 640 = 6560 samples remain of the first fade, so index 6559 is its last. A design
    // taken early would already have pulled this value away from 0.1.
    EXPECT_NEAR(y[firstEnd - 1], 0.1, 1e-3);
    // Pending covers only the waiting design. It is false here because the second fade has
    // started, about 640 samples ago, not because it is over.
    EXPECT_FALSE(filter.isPending());
    y = run(filter, std::vector<double>(fadeSamples + 2 * block, 1.0));
    EXPECT_NEAR(y.back(), 0.01, 1e-12);
}

TEST(Biquad, SkipSmoothingTakesTheNextDesignAtOnce)
{
    LRKBiquad<double> filter(1, block, fs, true);
    filter.setParameters(1000.0, 0.0, 1.0, 0.0, type::gainOnly);
    run(filter, std::vector<double>(block, 1.0));
    // The call comes before setParameters and overrides the smoothing chosen at construction. With
    // a crossfade the first sample below would still be close to 1.
    filter.skipSmoothing();
    filter.setParameters(1000.0, -20.0, 1.0, 0.0, type::gainOnly);
    const auto y = run(filter, std::vector<double>(block, 1.0));
    EXPECT_NEAR(y[0], 0.1, 1e-12);
}

TEST(Biquad, RegisteredResetClearsTheStateWhenTheOwnerResets)
{
    LRKResetCallbackList callbacks;
    LRKBiquad<double> filter(1, block, fs, false);
    registerBiquadCallback(callbacks, &LRKBiquad<double>::reset, filter);
    ASSERT_EQ(callbacks.size(), 1u);
    // A low cut-off rings for long, so one block of ones leaves clear state behind for the reset
    // to remove.
    filter.setParameters(100.0, 0.0, 0.7, 0.0, type::lowPass);
    run(filter, std::vector<double>(block, 1.0));
    for (auto& c : callbacks)
        c();
    // With silence as input, anything left in the state would show up as non-zero output.
    const auto y = run(filter, std::vector<double>(block, 0.0));
    for (double v : y)
        ASSERT_EQ(v, 0.0);
}

TEST(Biquad, ProcessingAllocatesNothing)
{
    LRKBiquad<double> filter(2, block, fs, true);
    filter.setParameters(1000.0, 0.0, 0.0, 4.0, type::butterworthLowPass);
    std::vector<double> x(block, 0.5);
    filter.process(x.data(), block);
    // Counting starts after construction, the first design and one block, so set-up allocations
    // are left out.
    lrk::test::AllocationCounter counter;
    for (int b = 0; b < 200; ++b)
    {
        // New designs come at blocks 0, 50, 100 and 150. Fifty blocks are 3200 samples, less than
        // one 7200-sample fade, so the count also covers designs that arrive while a crossfade is
        // running.
        if (b % 50 == 0)
            filter.setParameters(500.0 + b, 0.0, 0.0, 3.0, type::butterworthHighPass);
        filter.process(x.data(), block);
    }
    EXPECT_EQ(counter.allocations(), 0u);
}

TEST(Biquad, ALongSmoothedBlockRunsAsPiecesOfTheSetUpSize)
{
    LRKBiquad<double> whole(1, block, fs, true), pieces(1, block, fs, true);
    for (auto* f : {&whole, &pieces})
    {
        // The first design is in use after the warm-up block, so the second one is crossfaded and
        // the whole comparison lies inside that fade.
        f->setParameters(1000.0, 0.0, 0.7, 0.0, type::lowPass);
        std::vector<double> warm(block, 0.0);
        f->process(warm.data(), block);
        f->setParameters(3000.0, 0.0, 0.7, 0.0, type::lowPass);
    }
    auto x = sine(10 * block + 5, 700.0, fs);
    // The pieces must run first, since whole then overwrites x. They get ten blocks of 64 and one
    // of 5, while whole gets all 645 samples in a single call.
    const auto y = run(pieces, x);
    whole.process(x.data(), uint32_t(x.size()));
    for (std::size_t i = 0; i < x.size(); ++i)
        ASSERT_EQ(x[i], y[i]) << i;
}

// A group of settled cascades of several section counts, cascades with nothing loaded, a crossfade
// and more filters than one pass takes, from separate sources: each result as the filter's own
// process on a copy of its source, bit for bit.
TYPED_TEST(BiquadTyped, AGroupFromSourcesMatchesEachFilterAlone)
{
    using T = TypeParam;
    struct Setting
    {
        double order;
        int32_t type;
        bool smoothing;
    };
    // Orders 2, 4 and 6 give one, two and three sections; type 13 loads none.
    const Setting settings[] = {{2.0, type::butterworthLowPass, false},
                                {4.0, type::butterworthLowPass, false},
                                {6.0, type::butterworthHighPass, false},
                                {0.0, 13, false},
                                {2.0, type::butterworthLowPass, true},
                                {4.0, type::butterworthHighPass, false},
                                {0.0, 13, true},
                                {2.0, type::butterworthHighPass, false},
                                {4.0, type::butterworthLowPass, false},
                                {2.0, type::butterworthLowPass, false}};
    constexpr std::size_t count = std::size(settings);
    std::vector<std::unique_ptr<LRKBiquad<T>>> grouped, alone;
    for (const Setting& s : settings)
        for (auto* list : {&grouped, &alone})
        {
            list->push_back(std::make_unique<LRKBiquad<T>>(3, block, fs, s.smoothing));
            // The size is read after the push, so the cut-offs run from 1000 to 1900 Hz and both
            // lists get the same value at each index.
            list->back()->setParameters(900.0 + 100.0 * double(list->size()), 0.0, 0.7, s.order, s.type);
        }
    std::vector<std::vector<T>> sources(count, std::vector<T>(block)), outGrouped = sources, outAlone = sources;
    for (int round = 0; round < 6; ++round)
    {
        // 37 is odd, so filtering in vectors leaves samples over at the end.
        const uint32_t n = round % 2 == 0 ? block : 37;
        // Filter 4 is a smoothed one, so this starts a crossfade. Rounds 3 to 5 hold only 138
        // samples, so it is still running at the end.
        if (round == 3)
            for (auto* list : {&grouped, &alone})
                (*list)[4]->setParameters(2500.0, 0.0, 0.7, 2.0, type::butterworthLowPass);
        std::vector<LRKBiquad<T>*> filters;
        std::vector<const T*> from;
        std::vector<T*> to;
        for (std::size_t c = 0; c < count; ++c)
        {
            const auto x = sine(n, 200.0 + 150.0 * double(c), fs);
            for (uint32_t i = 0; i < n; ++i)
                sources[c][i] = T(x[i] * double(round + 1));
            filters.push_back(grouped[c].get());
            from.push_back(sources[c].data());
            to.push_back(outGrouped[c].data());
            // The lone filter works in place on a copy, which leaves the source untouched for the
            // group call.
            std::copy(sources[c].begin(), sources[c].begin() + n, outAlone[c].begin());
            alone[c]->process(outAlone[c].data(), n);
        }
        LRKBiquad<T>::processGroup(filters.data(), from.data(), to.data(), uint32_t(count), n);
        // Comparing bytes is stricter than comparing values: even 0.0 and -0.0 would differ.
        for (std::size_t c = 0; c < count; ++c)
            ASSERT_EQ(std::memcmp(outGrouped[c].data(), outAlone[c].data(), n * sizeof(T)), 0)
                << "filter " << c << ", round " << round;
    }
}

// Filters that read a block a later filter of the group filters in place (settled and settled, a
// crossfade on either side, nothing loaded on the reading side, equal and different section
// counts, more filters than one pass takes) read it first: each result as the filter's own
// process, bit for bit.
TYPED_TEST(BiquadTyped, AGroupSourceThatALaterFilterWritesIsReadFirst)
{
    using T = TypeParam;
    // One reader and one writer that share a source block. The writer always gets a high-pass at
    // first.
    struct Pair
    {
        int32_t readerType;
        bool readerSmoothing, writerSmoothing;
        double writerOrder;
    };
    const Pair pairs[] = {{type::butterworthLowPass, false, false, 2.0},
                          {type::butterworthLowPass, false, true, 2.0},
                          {type::butterworthHighPass, true, false, 4.0},
                          {13, false, true, 2.0},
                          {type::butterworthHighPass, false, false, 2.0}};
    constexpr std::size_t count = 2 * std::size(pairs);
    std::vector<std::unique_ptr<LRKBiquad<T>>> grouped, alone;
    for (const Pair& p : pairs)
        for (auto* list : {&grouped, &alone})
        {
            list->push_back(std::make_unique<LRKBiquad<T>>(2, block, fs, p.readerSmoothing));
            list->back()->setParameters(700.0 + 90.0 * double(list->size()), 0.0, 0.7, 2.0, p.readerType);
            list->push_back(std::make_unique<LRKBiquad<T>>(2, block, fs, p.writerSmoothing));
            list->back()->setParameters(300.0 + 70.0 * double(list->size()), 0.0, 0.7, p.writerOrder,
                                        type::butterworthHighPass);
        }
    std::vector<std::vector<T>> signal(count, std::vector<T>(block)), reference = signal;
    for (int round = 0; round < 4; ++round)
    {
        const uint32_t n = round % 2 == 0 ? block : 37;
        // All filters get a new second-order low-pass: the smoothed ones begin a crossfade and the
        // others switch at once. The reader with nothing loaded therefore covers only rounds 0 and
        // 1.
        if (round == 2)
            for (auto* list : {&grouped, &alone})
                for (std::size_t c = 0; c < count; ++c)
                    (*list)[c]->setParameters(1500.0 + 50.0 * double(c), 0.0, 0.7, 2.0, type::butterworthLowPass);
        std::vector<LRKBiquad<T>*> filters;
        std::vector<const T*> from;
        std::vector<T*> to;
        for (std::size_t c = 0; c < count; c += 2)
        {
            const auto x = sine(n, 250.0 + 120.0 * double(c), fs);
            // Odd slots hold the shared input, which the writer overwrites; even slots receive the
            // reader's output.
            for (uint32_t i = 0; i < n; ++i)
                signal[c + 1][i] = reference[c + 1][i] = T(x[i] * double(round + 1));
            filters.push_back(grouped[c].get());
            filters.push_back(grouped[c + 1].get());
            from.push_back(signal[c + 1].data());
            from.push_back(signal[c + 1].data());
            to.push_back(signal[c].data());
            to.push_back(signal[c + 1].data());
            // The copy has to be taken before the lone writer filters its block in place below.
            std::copy(reference[c + 1].begin(), reference[c + 1].begin() + n, reference[c].begin());
            alone[c]->process(reference[c].data(), n);
            alone[c + 1]->process(reference[c + 1].data(), n);
        }
        // If the writer ran before its reader, the reader would filter already high-passed samples
        // and its slot would differ from the reference.
        LRKBiquad<T>::processGroup(filters.data(), from.data(), to.data(), uint32_t(count), n);
        for (std::size_t c = 0; c < count; ++c)
            ASSERT_EQ(std::memcmp(signal[c].data(), reference[c].data(), n * sizeof(T)), 0)
                << "filter " << c << ", round " << round;
    }
}

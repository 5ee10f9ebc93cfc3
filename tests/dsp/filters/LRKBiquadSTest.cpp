/*
 * Checks LRKBiquadS, a filter that glides to new settings, against the static LRKBiquad and
 * against its own output produced in other ways. The helper run() feeds a signal block by block
 * and lets a test change a setting between blocks; runStatic() filters a signal with one fixed
 * design and supplies expected samples. The first setting is taken at once, so the tests of a
 * glide process some signal before they send the second. Where the samples of a glide have no
 * simple reference, the largest step between neighbours is bounded instead.
 */
#include "dsp/filters/LRKBiquadS.h"
#include "dsp/filters/LRKBiquad.h"
#include "tests/dsp/FilterResponse.h"
#include "tests/support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

using namespace lrk::test;
namespace type = LRKFilterType;

namespace
{
constexpr double fs = 48000.0;
constexpr uint32_t block = 64;

// Runs the mono signal through channel 0 (and a copy through channel 1), calling between(b)
// before block b.
std::vector<double> run(LRKBiquadS<double>& filter, const std::vector<double>& input,
                        const std::function<void(std::size_t)>& between = {})
{
    // Both channels carry the same signal, so the comparison after each block catches state mixed
    // up between channels in whichever test uses this helper.
    LRKAudioBuffer<double> buffer(2, block);
    std::vector<double> out(input.size());
    for (std::size_t start = 0, b = 0; start < input.size(); start += block, ++b)
    {
        // An empty std::function converts to false, so tests without a change can leave the
        // argument out.
        if (between)
            between(b);
        // The last block may be short: 1000 samples make 15 blocks of 64 and one of 40.
        const uint32_t n = uint32_t(std::min<std::size_t>(block, input.size() - start));
        for (uint32_t i = 0; i < n; ++i)
            buffer[0][i] = buffer[1][i] = input[start + i];
        filter.process(buffer, n);
        for (uint32_t i = 0; i < n; ++i)
        {
            out[start + i] = buffer[0][i];
            EXPECT_EQ(buffer[1][i], buffer[0][i]);
        }
    }
    return out;
}

// The whole input runs as a single block, so the filter is set up for that length. Two sections
// are enough for orders up to 4.
std::vector<double> runStatic(double f, double g, double q, double order, int32_t t, const std::vector<double>& input)
{
    LRKBiquad<double> filter(2, uint32_t(input.size()), fs, false);
    filter.setParameters(f, g, q, order, t);
    std::vector<double> y = input;
    filter.process(y.data(), uint32_t(y.size()));
    return y;
}

// Only samples from index from onward are compared with each other, which leaves out the onset,
// where the filter starts from silence. Fewer than two samples there give 0.
double largestStep(const std::vector<double>& y, std::size_t from)
{
    double m = 0.0;
    for (std::size_t i = from + 1; i < y.size(); ++i)
        m = std::max(m, std::abs(y[i] - y[i - 1]));
    return m;
}
} // namespace

// The comparison is exact: without a setting not even a rounding error is allowed.
TEST(BiquadS, BeforeAnySettingTheSignalPassesUnchanged)
{
    LRKBiquadS<double> filter(2, block, fs);
    const auto x = sine(1000, 440.0, fs);
    const auto y = run(filter, x);
    for (std::size_t i = 0; i < x.size(); ++i)
        ASSERT_EQ(y[i], x[i]);
}

TEST(BiquadS, FirstSettingIsTakenAtOnce)
{
    struct Case
    {
        double f, g, q, order;
        int32_t type;
    };
    for (const Case& c :
         {Case{1000.0, 0.0, 0.0, 2.0, type::butterworthLowPass}, Case{3000.0, 0.0, 0.7, 0.0, type::lowPass},
          Case{800.0, 6.0, 1.5, 0.0, type::peaking}, Case{300.0, 0.0, 0.0, 1.0, type::butterworthHighPass}})
    {
        LRKBiquadS<double> filter(2, block, fs);
        filter.setParameters(c.f, c.g, c.q, c.order, c.type);
        const auto x = sine(4096, 700.0, fs);
        const auto y = run(filter, x);
        const auto expected = runStatic(c.f, c.g, c.q, c.order, c.type, x);
        // The flag alone would not reveal a short glide that had ended by now. The comparison from
        // sample 0 does, since the static filter has the full design from the start.
        EXPECT_FALSE(filter.isSmoothing());
        for (std::size_t i = 0; i < x.size(); ++i)
            ASSERT_NEAR(y[i], expected[i], 1e-12) << "type " << c.type << " sample " << i;
    }
}

// 30000 Hz is held at 0.99 * 24000 = 23760 Hz. Repeating the raw 30000 must count as no change
// although the held value differs from it; otherwise each repeat would start a new glide.
TEST(BiquadS, FrequencyIsHeldBelowNyquistAndRepeatsDoNothing)
{
    LRKBiquadS<double> filter(2, block, fs);
    filter.setParameters(30000.0, 0.0, 0.7, 0.0, type::lowPass);
    EXPECT_DOUBLE_EQ(filter.getFrequency(), 0.99 * fs / 2.0);
    // A silent block uses up the first setting, so that the later ones count as changes.
    run(filter, std::vector<double>(block, 0.0));
    EXPECT_FALSE(filter.isSmoothing());
    filter.setParameters(30000.0, 0.0, 0.7, 0.0, type::lowPass);
    EXPECT_FALSE(filter.isSmoothing());
    filter.setParameters(1000.0, 0.0, 0.7, 0.0, type::lowPass);
    EXPECT_TRUE(filter.isSmoothing());
}

// Order 1.5 runs order 1 and order 2 side by side and weights them by the fraction, here 0.5 each.
// The outputs are mixed, not the coefficients, which is why two separately run static filters can
// serve as reference.
TEST(BiquadS, FractionalOrderMixesTheNeighbouringOrders)
{
    LRKBiquadS<double> filter(2, block, fs);
    filter.setParameters(1000.0, 0.0, 0.0, 1.5, type::butterworthLowPass);
    EXPECT_TRUE(filter.isTwoSetMode());
    const auto x = sine(4096, 1500.0, fs);
    const auto y = run(filter, x);
    const auto first = runStatic(1000.0, 0.0, 0.0, 1.0, type::butterworthLowPass, x);
    const auto second = runStatic(1000.0, 0.0, 0.0, 2.0, type::butterworthLowPass, x);
    for (std::size_t i = 0; i < x.size(); ++i)
        ASSERT_NEAR(y[i], 0.5 * first[i] + 0.5 * second[i], 1e-12) << i;
}

TEST(BiquadS, StaysContinuousWhileASettingMoves)
{
    // Start and target of each setting; a pair of equal values holds that setting still while
    // another moves.
    struct Move
    {
        const char* what;
        double f0, f1, g0, g1, q0, q1, order0, order1;
        int32_t type;
    };
    const Move moves[] = {
        {"low-pass frequency up", 300.0, 8000.0, 0.0, 0.0, 0.7, 0.7, 0.0, 0.0, type::lowPass},
        {"high-pass frequency down", 4000.0, 60.0, 0.0, 0.0, 0.7, 0.7, 0.0, 0.0, type::highPass},
        {"Butterworth order 0 to 2", 500.0, 500.0, 0.0, 0.0, 0.0, 0.0, 0.0, 2.0, type::butterworthLowPass},
        {"Butterworth order 2 to 0.3", 500.0, 500.0, 0.0, 0.0, 0.0, 0.0, 2.0, 0.3, type::butterworthHighPass},
        {"peak gain and Q", 1000.0, 1000.0, -12.0, 12.0, 0.5, 6.0, 0.0, 0.0, type::peaking},
        {"shelf frequency", 200.0, 2000.0, 9.0, 9.0, 1.0, 1.0, 0.0, 0.0, type::lowShelf},
    };
    for (const Move& m : moves)
    {
        LRKBiquadS<double> filter(2, block, fs);
        filter.setParameters(m.f0, m.g0, m.q0, m.order0, m.type);
        // The input's largest step, about 0.026. The limit of 4.5 times that, 0.118, leaves room
        // for gain: the 9 dB shelf alone enlarges steps by up to 2.82.
        const double inputStep = 2.0 * pi * 200.0 / fs;
        // Two seconds of signal. The change comes at block 100, sample 6400, which leaves about
        // 1.87 s for the glide to end before isSmoothing is read.
        const auto x = sine(2 * 48000, 200.0, fs);
        const auto y = run(filter, x, [&](std::size_t b) {
            if (b == 100)
                filter.setParameters(m.f1, m.g1, m.q1, m.order1, m.type);
        });
        // A 200 Hz unit sine moves at most 0.026 per sample; a filter restarting from silence or a
        // switch between designs would step by far more.
        EXPECT_LT(largestStep(y, 2000), 4.5 * inputStep) << m.what;
        EXPECT_FALSE(filter.isSmoothing()) << m.what;
    }
}

TEST(BiquadS, AfterTheGlideTheStaticFilterRunsTheTargetDesign)
{
    LRKBiquadS<double> filter(2, block, fs);
    filter.setParameters(300.0, 0.0, 0.7, 0.0, type::lowPass);
    // Silence uses up the first setting without leaving signal in the state, so the next setting
    // starts a glide.
    run(filter, std::vector<double>(block, 0.0));
    filter.setParameters(3000.0, 0.0, 0.7, 0.0, type::lowPass);
    const auto y = run(filter, sine(2 * 48000, 2000.0, fs));
    LRKBiquadSectionList list(1);
    LRKBiquad<double>::computeCoefficients(list, fs, 3000.0, 0.0, 0.7, 0.0, type::lowPass, false);
    // Only the second half is measured, after the glide has ended. Its 48000 samples hold exactly
    // 2000 periods of the 2000 Hz sine.
    EXPECT_NEAR(sineAmplitude(y, 48000, 2 * 48000, 2000.0, fs), std::abs(cascadeResponse(list, 1, 2000.0, fs)), 1e-9);
}

TEST(BiquadS, UpdateIntervalKeepsTheGlideContinuous)
{
    // The limit on the output step is the same 0.118 as in the test of moving settings, so a
    // larger interval must not show up as larger steps.
    for (uint32_t interval : {4u, 16u})
    {
        for (int32_t t : {type::lowPass, type::butterworthLowPass})
        {
            LRKBiquadS<double> filter(2, block, fs);
            filter.setUpdateInterval(interval);
            // The q serves the first type and the order serves the second, so one call suits both.
            filter.setParameters(300.0, 0.0, 0.7, 2.0, t);
            const auto x = sine(48000, 200.0, fs);
            const auto y = run(filter, x, [&](std::size_t b) {
                if (b == 50)
                    filter.setParameters(6000.0, 0.0, 0.7, 2.0, t);
            });
            EXPECT_LT(largestStep(y, 2000), 4.5 * 2.0 * pi * 200.0 / fs) << interval;
        }
    }
}

TEST(BiquadS, ATypeChangeJumpsToTheNewDesign)
{
    LRKBiquadS<double> filter(2, block, fs);
    filter.setParameters(1000.0, 0.0, 0.7, 0.0, type::lowPass);
    // Ten silent blocks make the next setting a change rather than a first one, yet leave the
    // state at zero. The static filter starts from zero too, so the outputs agree from sample 0
    // only if nothing glides.
    run(filter, std::vector<double>(10 * block, 0.0));
    filter.setParameters(1000.0, 0.0, 0.7, 0.0, type::highPass);
    const auto x = sine(4096, 700.0, fs);
    const auto y = run(filter, x);
    const auto expected = runStatic(1000.0, 0.0, 0.7, 0.0, type::highPass, x);
    for (std::size_t i = 0; i < x.size(); ++i)
        ASSERT_NEAR(y[i], expected[i], 1e-12);
}

TEST(BiquadS, ResetClearsAndJumpToTargetsSkipsTheGlide)
{
    LRKBiquadS<double> filter(2, block, fs);
    filter.setParameters(100.0, 0.0, 0.7, 0.0, type::lowPass);
    // Ones leave the 100 Hz low-pass charged. Exact zeros for the silent block after reset then
    // show that its state was emptied.
    run(filter, std::vector<double>(block, 1.0));
    filter.reset();
    for (double v : run(filter, std::vector<double>(block, 0.0)))
        ASSERT_EQ(v, 0.0);

    // This has to come before the new setting: it makes the next one immediate, so a single block
    // later nothing is gliding.
    filter.jumpToTargets();
    filter.setParameters(5000.0, 0.0, 0.7, 0.0, type::lowPass);
    run(filter, std::vector<double>(block, 0.0));
    EXPECT_FALSE(filter.isSmoothing());
}

TEST(BiquadS, ProcessingAllocatesNothing)
{
    LRKBiquadS<double> filter(2, block, fs);
    filter.setParameters(300.0, 0.0, 0.0, 0.5, type::butterworthLowPass);
    LRKAudioBuffer<double> buffer(2, block);
    filter.process(buffer, block);
    // Counting starts after construction and the first block, so set-up may allocate. The loop
    // includes a change of order from 0.5 to 1.7, which moves the pair of neighbouring orders from
    // 0 and 1 to 1 and 2.
    lrk::test::AllocationCounter counter;
    for (int b = 0; b < 100; ++b)
    {
        if (b == 10)
            filter.setParameters(3000.0, 0.0, 0.0, 1.7, type::butterworthLowPass);
        filter.process(buffer, block);
    }
    EXPECT_EQ(counter.allocations(), 0u);
}

// The long call has 5 * 64 + 7 = 327 samples, more than the 64 the filter was set up for. Equal
// bits mean that it behaves as if cut at multiples of 64, with a last piece of 7.
TEST(BiquadS, ALongBlockRunsAsPiecesOfTheSetUpSize)
{
    LRKBiquadS<double> whole(1, block, fs), pieces(1, block, fs);
    for (auto* f : {&whole, &pieces})
        f->setParameters(300.0, 0.0, 0.0, 0.4, type::butterworthLowPass);
    LRKAudioBuffer<double> longBuffer(1, 5 * block + 7), shortBuffer(1, block);
    const auto x = sine(5 * block + 7, 900.0, fs);
    std::copy(x.begin(), x.end(), longBuffer[0]);
    whole.setParameters(2000.0, 0.0, 0.0, 1.6, type::butterworthLowPass);
    pieces.setParameters(2000.0, 0.0, 0.0, 1.6, type::butterworthLowPass);
    whole.process(longBuffer, 5 * block + 7);
    for (uint32_t start = 0; start < x.size(); start += block)
    {
        const uint32_t n = std::min<uint32_t>(block, uint32_t(x.size()) - start);
        std::copy(x.begin() + start, x.begin() + start + n, shortBuffer[0]);
        pieces.process(shortBuffer, n);
        for (uint32_t i = 0; i < n; ++i)
            ASSERT_EQ(longBuffer[0][start + i], shortBuffer[0][i]) << start + i;
    }
}

TEST(BiquadS, RegisteredJumpMakesTheNextSettingImmediate)
{
    LRKResetCallbackList callbacks;
    LRKBiquadS<double> filter(2, block, fs);
    filter.setParameters(300.0, 0.0, 0.7, 0.0, type::lowPass);
    run(filter, std::vector<double>(block, 0.0));
    registerBiquadSCallback(callbacks, &LRKBiquadS<double>::jumpToTargets, filter);
    ASSERT_EQ(callbacks.size(), 1u);
    filter.setParameters(3000.0, 0.0, 0.7, 0.0, type::lowPass);
    run(filter, std::vector<double>(block, 0.0));
    EXPECT_FALSE(filter.isSmoothing());
}

// The cascade of a high-pass and a low-pass gives the bits of the two filters run one after the
// other: at rest, while either glides, across a type change to a two-set type, with an odd channel.
TEST(BiquadS, CascadeMatchesTheFiltersInTurnBitForBit)
{
    for (uint32_t channels : {2u, 3u})
    {
        LRKBiquadS<double> highA(channels, block, fs), lowA(channels, block, fs);
        LRKBiquadS<double> highB(channels, block, fs), lowB(channels, block, fs);
        LRKAudioBuffer<double> inTurn(channels, block), cascaded(channels, block);
        uint32_t seed = 7;
        for (uint32_t b = 0; b < 60; ++b)
        {
            // Settings change every 20 blocks; the last change makes the low-pass a two-set type.
            const double lowHz = b < 20 ? 120.0 : 400.0;
            // The names describe the frequencies, not the filters: lowHz is the corner of the
            // high-pass and highHz that of the low-pass. Together they pass 120 to 5000 Hz at
            // first and 400 to 2000 Hz later.
            const double highHz = b < 20 ? 5000.0 : 2000.0;
            const int32_t lowType = b < 40 ? type::lowPass : type::butterworthLowPass;
            // At block 40 both frequencies repeat, so the high-pass gets an unchanged setting
            // while the low-pass changes type. The order of 1.5, passed from the start, then calls
            // for two neighbouring orders.
            if (b % 20 == 0)
                for (int k = 0; k < 2; ++k)
                {
                    (k == 0 ? highA : highB).setParameters(lowHz, 0.0, 0.7071, 0.0, type::highPass);
                    (k == 0 ? lowA : lowB).setParameters(highHz, 0.0, 0.7071, 1.5, lowType);
                }
            for (uint32_t c = 0; c < channels; ++c)
                for (uint32_t i = 0; i < block; ++i)
                {
                    // One value goes to both buffers, so any difference after filtering comes from
                    // the filters.
                    seed = seed * 1664525u + 1013904223u;
                    inTurn[c][i] = cascaded[c][i] = double(seed) / 4294967296.0 - 0.5;
                }
            // Every third block has 59 samples, so the block length also varies while the filters
            // glide. Only these n samples are compared, since the rest of the buffer is not
            // filtered.
            const uint32_t n = b % 3 == 0 ? block - 5 : block;
            highA.process(inTurn, n);
            lowA.process(inTurn, n);
            // The high-pass comes first, as in the two calls above. In the other order the
            // rounding would differ and the bits would no longer match.
            LRKBiquadS<double>::processCascade(highB, lowB, cascaded, n);
            for (uint32_t c = 0; c < channels; ++c)
                for (uint32_t i = 0; i < n; ++i)
                    ASSERT_EQ(inTurn[c][i], cascaded[c][i]) << channels << " " << b << " " << c << " " << i;
        }
    }
}

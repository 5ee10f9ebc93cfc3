/*
 * Checks a bank of LRKBiquad filters that takes one setting for several channels. Several tests
 * set the bank, process a block to settle the first design, then change something and look at the
 * next output, because a later change may crossfade. Gain-only designs let the crossfade be read
 * straight from the samples. The last two tests compare whole runs exactly, once with separate
 * filters and once between the two forms of processBuffer.
 */
#include "dsp/filters/LRKBiquadM.h"
#include "tests/dsp/FilterResponse.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

using namespace lrk::test;
namespace type = LRKFilterType;

namespace
{
constexpr double fs = 44100.0;
constexpr uint32_t block = 32;
} // namespace

TEST(FilterBank, EveryChannelRunsChannelZerosDesign)
{
    LRKBiquadM<double> bank(3, 2, block, fs, false);
    bank.setParameters(2000.0, 0.0, 0.0, 3.0, type::butterworthHighPass);
    for (uint32_t c = 0; c < 3; ++c)
    {
        ASSERT_EQ(bank.getChannel(c).getSectionCount(), 2u);
        // Ten values are two sections of five, as order 3 needs a biquad and a first-order
        // section.
        for (uint32_t k = 0; k < 10; ++k)
            EXPECT_EQ(bank.getChannel(c).getCoefficients()[k], bank.getChannel(0).getCoefficients()[k]);
    }
    LRKAudioBuffer<double> buffer(3, block);
    for (uint32_t c = 0; c < 3; ++c)
        buffer[c][0] = 1.0;
    bank.processBuffer(buffer, block);
    for (uint32_t c = 1; c < 3; ++c)
        for (uint32_t i = 0; i < block; ++i)
            ASSERT_EQ(buffer[c][i], buffer[0][i]);
    // Silence in all channels would pass the comparison above as well; a nonzero second sample
    // rules that out.
    EXPECT_NE(buffer[0][1], 0.0);
}

// The float bank designs with float(44100.1) = 44100.1015625, while its coefficients stay double.
// The expected design therefore rounds the rate first; from the unrounded rate the values would
// differ by far more than the few last-place units EXPECT_DOUBLE_EQ allows.
TEST(FilterBank, FixedTypeIsAButterworthHighPassAtTheSinglePrecisionRate)
{
    const double rate = 44100.1;
    LRKBiquadM<float> bank(2, block, rate);
    bank.setFixedTypeParameters(150.0, 0.0, 0.0, 2.0);
    LRKBiquadSectionList expected(1);
    ASSERT_EQ(LRKBiquad<double>::computeCoefficients(expected, double(float(rate)), 150.0, 0.0, 0.0, 2.0,
                                                     type::butterworthHighPass, false),
              1u);
    // The stored values have a0 divided out and leave it away, so a1 follows the three numerator
    // values at index 3.
    const double* c = bank.getChannel(1).getCoefficients().data;
    EXPECT_DOUBLE_EQ(c[0], expected[0].b0 / expected[0].a0);
    EXPECT_DOUBLE_EQ(c[3], expected[0].a1 / expected[0].a0);
    EXPECT_NEAR(std::abs(loadedResponse(c, 1, 150.0, rate)), 1.0 / std::sqrt(2.0), 1e-5);
}

// The first block settles the 0 dB design, so the second setting is a real change. With a time of
// 0 even sample 0 must have the new gain, 10^(-20/20) = 0.1.
TEST(FilterBank, SmoothingTimeZeroMakesChangesImmediate)
{
    LRKBiquadM<double> bank(2, 1, block, fs, true);
    bank.setParameters(1000.0, 0.0, 1.0, 0.0, type::gainOnly);
    LRKAudioBuffer<double> buffer(2, block);
    bank.processBuffer(buffer, block);
    bank.setSmoothingTime(0.0);
    bank.setParameters(1000.0, -20.0, 1.0, 0.0, type::gainOnly);
    for (uint32_t c = 0; c < 2; ++c)
        for (uint32_t i = 0; i < block; ++i)
            buffer[c][i] = 1.0;
    bank.processBuffer(buffer, block);
    for (uint32_t c = 0; c < 2; ++c)
        EXPECT_NEAR(buffer[c][0], 0.1, 1e-12);
}

TEST(FilterBank, SmoothingTimeSetsTheCrossfadeLength)
{
    LRKBiquadM<double> bank(1, 1, block, fs, true);
    bank.setParameters(1000.0, 0.0, 1.0, 0.0, type::gainOnly);
    LRKAudioBuffer<double> buffer(1, block);
    bank.processBuffer(buffer, block);
    bank.setSmoothingTime(10.0); // 441 samples
    bank.setParameters(1000.0, -20.0, 1.0, 0.0, type::gainOnly);
    std::vector<double> y;
    for (int b = 0; b < 20; ++b)
    {
        // The bank overwrites its input, so the ones have to be written again for each block.
        for (uint32_t i = 0; i < block; ++i)
            buffer[0][i] = 1.0;
        bank.processBuffer(buffer, block);
        y.insert(y.end(), buffer[0], buffer[0] + block);
    }
    // Sample 400 still lies within the 441 samples of the crossfade. Sample 448 = 14 * 32 starts
    // the first block after its end, so the check also holds if the settled design takes over only
    // at a block boundary.
    EXPECT_GT(y[400], 0.1 + 1e-6);
    EXPECT_NEAR(y[448], 0.1, 1e-12);
}

// The smoothing time is left as set up here; only the mark makes the change immediate. Sample 0 of
// the second channel must be 1.995 at once, which shows that the mark reaches beyond channel 0.
TEST(FilterBank, MarkSmoothingDoneSkipsTheNextCrossfade)
{
    LRKBiquadM<double> bank(2, 1, block, fs, true);
    bank.setParameters(1000.0, 0.0, 1.0, 0.0, type::gainOnly);
    LRKAudioBuffer<double> buffer(2, block);
    bank.processBuffer(buffer, block);
    bank.markSmoothingDone();
    bank.setParameters(1000.0, 6.0, 1.0, 0.0, type::gainOnly);
    buffer[0][0] = buffer[1][0] = 1.0;
    bank.processBuffer(buffer, block);
    EXPECT_NEAR(buffer[1][0], std::pow(10.0, 6.0 / 20.0), 1e-12);
}

TEST(FilterBank, RegisteredResetClearsEveryChannel)
{
    LRKResetCallbackList callbacks;
    LRKBiquadM<double> bank(2, 1, block, fs, false);
    // The callback acts on this very bank, so the bank has to exist for as long as the list may be
    // run.
    registerBiquadMCallback(callbacks, &LRKBiquadM<double>::reset, bank);
    bank.setParameters(100.0, 0.0, 0.7, 0.0, type::lowPass);
    LRKAudioBuffer<double> buffer(2, block);
    buffer[0][0] = buffer[1][0] = 1.0;
    bank.processBuffer(buffer, block);
    for (auto& c : callbacks)
        c();
    // The first block's output is still in the buffer. Once it is cleared, a nonzero sample can
    // come only from filter state, which a 100 Hz low-pass would otherwise let ring on into this
    // block.
    buffer.clear(block);
    bank.processBuffer(buffer, block);
    for (uint32_t c = 0; c < 2; ++c)
        for (uint32_t i = 0; i < block; ++i)
            ASSERT_EQ(buffer[c][i], 0.0);
}

// A bank filters its channels in pairs; each channel's output is bit for bit that of a lone filter
// with the same designs, through settled blocks, the crossfade of a redesign and its end.
TEST(FilterBank, PairedChannelsMatchLoneFiltersBitForBit)
{
    for (const bool smoothing : {false, true})
    {
        // Three channels make one pair and leave one channel without a partner, so both ways of
        // filtering are compared.
        LRKBiquadM<double> bank(3, 2, block, fs, smoothing);
        std::vector<std::unique_ptr<LRKBiquad<double>>> lone;
        for (uint32_t c = 0; c < 3; ++c)
            lone.push_back(std::make_unique<LRKBiquad<double>>(2, block, fs, smoothing));
        LRKAudioBuffer<double> buffer(3, block), reference(3, block);
        uint32_t seed = 9;
        for (uint32_t b = 0; b < 40; ++b)
        {
            // The redesign falls after 12 * 32 = 384 samples, when the filters hold signal. Bank
            // and lone filters must get it before the same block, or their crossfades would be
            // shifted against each other.
            if (b == 0 || b == 12)
            {
                const double hz = b == 0 ? 700.0 : 2500.0;
                bank.setParameters(hz, 0.0, 0.0, 3.0, type::butterworthHighPass);
                for (auto& f : lone)
                    f->setParameters(hz, 0.0, 0.0, 3.0, type::butterworthHighPass);
            }
            for (uint32_t c = 0; c < 3; ++c)
                for (uint32_t i = 0; i < block; ++i)
                {
                    // The unsigned product wraps modulo 2^32, so the noise is the same on each
                    // run. Dividing by 2^32 and subtracting 0.5 gives values from -0.5 to just
                    // below 0.5.
                    seed = seed * 1664525u + 1013904223u;
                    buffer[c][i] = reference[c][i] = double(seed) / 4294967296.0 - 0.5;
                }
            bank.processBuffer(buffer, block);
            for (uint32_t c = 0; c < 3; ++c)
                lone[c]->process(reference[c], block);
            for (uint32_t c = 0; c < 3; ++c)
                for (uint32_t i = 0; i < block; ++i)
                    ASSERT_EQ(buffer[c][i], reference[c][i]) << smoothing << " block " << b << " channel " << c;
        }
    }
}

// Filtering from a source buffer gives the bits of a copy filtered in place: settled, while a
// coefficient change crossfades, with one and three channels, and from a source of another
// channel count (the copy's channel rule).
TEST(FilterBank, FilteringFromASourceMatchesACopyFilteredInPlaceBitForBit)
{
    // With one channel both source counts are the same. With two or three, a mono source also has
    // to feed more channels than it has.
    for (uint32_t channels : {1u, 2u, 3u})
        for (uint32_t sourceChannels : {channels, 1u})
        {
            LRKBiquadM<double> inPlace(channels, 2, block, fs, true), fromSource(channels, 2, block, fs, true);
            LRKAudioBuffer<double> source(sourceChannels, block), copied(channels, block), filtered(channels, block);
            uint32_t seed = 3;
            for (uint32_t b = 0; b < 40; ++b)
            {
                // Settings come at blocks 0, 10, 20 and 30 with 300, 4300, 8300 and 12300 Hz; the
                // last three meet filters that already hold signal.
                if (b % 10 == 0)
                    for (auto* bank : {&inPlace, &fromSource})
                        bank->setParameters(300.0 + 400.0 * b, 0.0, 0.0, 3.0, type::butterworthLowPass);
                for (uint32_t c = 0; c < sourceChannels; ++c)
                    for (uint32_t i = 0; i < block; ++i)
                    {
                        seed = seed * 1664525u + 1013904223u;
                        source[c][i] = double(seed) / 4294967296.0 - 0.5;
                    }
                // inPlace overwrites its buffer and so needs a copy, while fromSource reads source
                // and writes to filtered.
                copied.copyFrom(source, block);
                inPlace.processBuffer(copied, block);
                fromSource.processBuffer(source, filtered, block);
                for (uint32_t c = 0; c < channels; ++c)
                    for (uint32_t i = 0; i < block; ++i)
                        ASSERT_EQ(filtered[c][i], copied[c][i]) << channels << " " << sourceChannels << " " << b;
            }
        }
}

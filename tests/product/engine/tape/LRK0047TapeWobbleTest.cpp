/*
 * Drives the wobble modulator in blocks at 48 kHz and checks the samples it leaves in its channel
 * buffers. Setup follows one order in these tests: amount and rate first, then update(), then
 * process(), which fills the buffers that channel() reads. The spectrum test reduces each block to
 * its mean with record() and searches those means for the strongest frequency with powerAt(). The
 * other tests compare samples directly: between channels, with zero, from one sample to the next,
 * and between a mono and a stereo instance.
 */
#include "product/engine/tape/LRK0047TapeWobble.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

namespace
{
constexpr double rate = 48000.0;
// The instances are built with this block size, and no process() call here asks for more samples
// than that.
constexpr uint32_t block = 144;

// Block means of channel c over seconds (one value per block).
std::vector<double> record(LRK0047TapeWobble& w, double seconds, uint32_t c)
{
    // One value per block gives 48000 / 144, about 333 values a second. That is far above the
    // highest frequency searched (1.4 * 13.7, about 19 Hz), so averaging keeps the modulation
    // visible.
    std::vector<double> v;
    for (uint64_t t = 0; t < uint64_t(seconds * rate); t += block)
    {
        w.process(block);
        double s = 0.0;
        for (uint32_t i = 0; i < block; ++i)
            s += w.channel(c)[i];
        v.push_back(s / block);
    }
    return v;
}

double powerAt(const std::vector<double>& v, double f)
{
    // Phase advance in radians per block, not per sample, because v holds one value per block: 10
    // Hz gives about 0.19.
    const double step = 2.0 * std::numbers::pi * f * block / rate;
    double re = 0.0, im = 0.0;
    for (size_t k = 0; k < v.size(); ++k)
    {
        // Hann window against leakage from the low-frequency drift.
        const double hann = 0.5 - 0.5 * std::cos(2.0 * std::numbers::pi * double(k) / double(v.size()));
        re += hann * v[k] * std::cos(step * double(k));
        im += hann * v[k] * std::sin(step * double(k));
    }
    // The sum is not divided by the length, so only powers taken from the same record can be
    // compared.
    return re * re + im * im;
}
} // namespace

TEST(Wobble, ModulationSpectrumPeaksAtTheSetRate)
{
    for (float w : {0.1f, 0.25f, 0.5f, 0.75f, 1.0f})
    {
        LRK0047TapeWobble wobble(2, block, rate);
        wobble.setAmountInSamples(wobble.getBaseDepth());
        wobble.setRateControl(w);
        wobble.update();
        const double f0 = LRK0047TapeWobble::rateHzFor(w);
        const auto v = record(wobble, 120.0, 0);
        double best = 0.0, bestF = 0.0;
        // Steps of 1 % give about 70 candidates around f0 with the same relative spacing at slow
        // and fast rates. The check below is on the ratio for the same reason.
        for (double f = 0.7 * f0; f <= 1.4 * f0; f *= 1.01)
            if (const double p = powerAt(v, f); p > best)
                best = p, bestF = f;
        EXPECT_NEAR(bestF / f0, 1.0, 0.1) << "rate " << f0;
    }
    EXPECT_NEAR(LRK0047TapeWobble::rateHzFor(0.0f), 0.55f, 1e-5f);
    EXPECT_NEAR(LRK0047TapeWobble::rateHzFor(1.0f), 13.7f, 1e-4f);
}

TEST(Wobble, MonoModeCopiesChannelZeroAndZeroAmountIsSilent)
{
    LRK0047TapeWobble wobble(2, block, rate);
    wobble.setAmountInSamples(wobble.getBaseDepth());
    wobble.setRateControl(0.5f);
    wobble.setMono(true);
    wobble.update();
    // Two silent channels would also be equal and below the clip limit, so the energy shows that
    // there was something to compare.
    double energy = 0.0;
    for (int b = 0; b < 2000; ++b)
    {
        wobble.process(block);
        for (uint32_t i = 0; i < block; ++i)
        {
            ASSERT_EQ(wobble.channel(0)[i], wobble.channel(1)[i]);
            ASSERT_LE(std::abs(wobble.channel(0)[i]), wobble.getClipSamples());
            energy += wobble.channel(0)[i] * wobble.channel(0)[i];
        }
    }
    EXPECT_GT(energy, 0.0);

    wobble.setMono(false);
    bool differ = false;
    // Mono is switched off on the running instance without another update(), and one differing
    // first sample within 200 blocks is enough.
    for (int b = 0; b < 200; ++b)
    {
        wobble.process(block);
        differ = differ || wobble.channel(0)[0] != wobble.channel(1)[0];
    }
    EXPECT_TRUE(differ);

    LRK0047TapeWobble still(2, block, rate);
    still.setAmountInSamples(0.0f);
    still.setRateControl(0.5f);
    still.update();
    EXPECT_EQ(still.getUpperBound(), 0.0);
    still.process(block);
    for (uint32_t i = 0; i < block; ++i)
        EXPECT_EQ(still.channel(1)[i], 0.0);
}

TEST(Wobble, ZeroAmountSettlesToSkippedSilenceAndComesBackFromZero)
{
    LRK0047TapeWobble wobble(2, block, rate);
    wobble.setAmountInSamples(wobble.getBaseDepth());
    wobble.setRateControl(0.5f);
    wobble.update();
    for (int b = 0; b < 200; ++b)
        wobble.process(block);
    // Amount 0: the walk is held at 0 and the shaping filter rings out, then the blocks are skipped.
    wobble.setAmountInSamples(0.0f);
    wobble.update();
    // The ring-out has no fixed length here, so the loop waits for the flag. The cap of 20000
    // blocks (60 s) turns a filter that never settles into a failure instead of a hang.
    int blocks = 0;
    for (; blocks < 20000 && !wobble.isSettledSilent(); ++blocks)
        wobble.process(block);
    ASSERT_TRUE(wobble.isSettledSilent()) << blocks;
    for (int b = 0; b < 10; ++b)
    {
        wobble.process(block);
        for (uint32_t c = 0; c < 2; ++c)
            for (uint32_t i = 0; i < block; ++i)
                ASSERT_EQ(wobble.channel(c)[i], 0.0);
    }
    // Back on: the modulation rises from 0 without a step.
    wobble.setAmountInSamples(wobble.getBaseDepth());
    wobble.update();
    // Starting at 0, the last silent output, holds the very first sample to the step limit too.
    // The value is carried across block borders, so a jump there also counts.
    double previous = 0.0, largestStep = 0.0, peak = 0.0;
    for (int b = 0; b < 2000; ++b)
    {
        wobble.process(block);
        for (uint32_t i = 0; i < block; ++i)
        {
            largestStep = std::max(largestStep, std::abs(wobble.channel(0)[i] - previous));
            peak = std::max(peak, std::abs(wobble.channel(0)[i]));
            previous = wobble.channel(0)[i];
        }
    }
    EXPECT_FALSE(wobble.isSettledSilent());
    EXPECT_GT(peak, 1.0);
    // The limit scales with the peak: a peak of 5 samples allows at most 0.005 between neighbours.
    EXPECT_LT(largestStep, 1e-3 * peak);
}

TEST(Wobble, PairedWalksGiveTheSingleWalksBits)
{
    // Channel 0's first block takes the same noise in mono (walked alone) and in stereo (walked in
    // a pair); an odd count runs the pair's last sample apart.
    for (const uint32_t n : {block - 1, 1u, 2u})
    {
        LRK0047TapeWobble mono(2, block, rate), stereo(2, block, rate);
        for (LRK0047TapeWobble* w : {&mono, &stereo})
        {
            w->setAmountInSamples(w->getBaseDepth());
            w->setRateControl(1.0f);
            w->setMono(w == &mono);
            w->update();
            // The same seed starts both instances on the same noise, which leaves the mono flag as
            // their only difference.
            w->reseed(7);
            w->process(n);
        }
        for (uint32_t i = 0; i < n; ++i)
            ASSERT_EQ(mono.channel(0)[i], stereo.channel(0)[i]) << "n " << n << " sample " << i;
    }
}

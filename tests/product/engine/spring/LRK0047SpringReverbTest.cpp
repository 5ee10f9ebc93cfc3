/*
 * Tests the spring reverb from its output down to the sharing of its stored responses. Signals go
 * through process in place: d carries the bus that receives the spring, dry a second bus that must
 * pass untouched where the tests check it. Most tests inject a synthetic response source, so
 * lengths and content are known; those on sharing, repeatability and level use the responses the
 * module brings along. Parameters reach the spring through updateParameters and take effect in the
 * next process call, and the gains are read after that. Several tests also require that process
 * allocates nothing.
 */
#include "product/engine/spring/LRK0047SpringReverb.h"
#include "product/engine/LRK0047ParameterIds.h"
#include "tests/support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <memory>
#include <numbers>
#include <random>

namespace
{
namespace ids = LRK0047ParameterIds;

// Value and previous are equal, so the state describes a setting and not a move. Tests that want
// the share to rise overwrite previous, and one of them rose as well.
std::vector<LRKDSPParameterState> springOn(float amount)
{
    std::vector<LRKDSPParameterState> s(69);
    // Clears the flag everywhere first, so that only the entries set afterwards count as changed.
    for (auto& p : s)
        p.changed = 0;
    s[ids::SpringAmount] = {amount, amount, 1, 0, 0};
    s[ids::SpringOnOff] = {1.0f, 1.0f, 1, 0, 0};
    return s;
}

// Two-channel responses of given lengths, filled with decaying noise.
LRK0047SpringReverb::ImpulseSource syntheticSource(uint32_t shortFrames, uint32_t longFrames)
{
    // The noise is seeded by the length of the name, so the same name gives the same response on
    // every call, and a short and a long name of different length give different noise. The frame
    // counts are captured by value because the source outlives this call.
    return [=](const std::string& name, LRKAudioBuffer<float>& out) {
        const uint32_t frames = name.find("short") != std::string::npos ? shortFrames : longFrames;
        out = LRKAudioBuffer<float>(2, frames);
        std::mt19937 rng(uint32_t(name.size()) * 7919u);
        std::normal_distribution<float> g(0.0f, 1.0f);
        for (uint32_t c = 0; c < 2; ++c)
            for (uint32_t i = 0; i < frames; ++i)
                out[c][i] = g(rng) * std::exp(-3.0f * float(i) / float(frames));
        return LRKStaticData::loaded;
    };
}

// Direct convolution in double precision as the reference. It adds to y, so several responses can
// be summed into one result; y needs at least as many samples as x. Input before the first sample
// counts as zero, and the tail past the end of x is dropped.
void naiveConvolveAdd(const std::vector<float>& x, const std::vector<float>& h, double gain, std::vector<double>& y)
{
    for (size_t n = 0; n < x.size(); ++n)
        for (size_t k = 0; k < h.size() && k <= n; ++k)
            y[n] += gain * double(h[k]) * double(x[n - k]);
}
} // namespace

TEST(SpringReverb, EqualsNaiveConvolutionOfResampledResponsesWhateverTheChunking)
{
    const double rate = 88200.0; // the 44.1 kHz responses, resampled
    // At twice the stored rate the long response grows to about 5200 samples, so 7000 samples of
    // input let the whole of it come into play.
    const uint32_t maxBlock = 512, shortFrames = 700, longFrames = 2600, total = 7000;
    std::vector<float> hShort[2], hLong[2];
    {
        LRKAudioBuffer<float> s(2, 1), l(2, 1);
        // These names have to match in length those the spring asks for, since the length seeds
        // the noise; otherwise the reference would be built from other responses.
        syntheticSource(shortFrames, longFrames)("s06_short_441", s);
        syntheticSource(shortFrames, longFrames)("s06_long_441", l);
        for (uint32_t c = 0; c < 2; ++c)
        {
            hShort[c] = LRK0047SpringReverb::resampleImpulse(s[c], shortFrames, 44100.0, rate);
            hLong[c] = LRK0047SpringReverb::resampleImpulse(l[c], longFrames, 44100.0, rate);
        }
    }
    std::mt19937 rng(5);
    std::uniform_real_distribution<float> u(-1.0f, 1.0f);
    std::vector<float> x[2];
    for (auto& ch : x)
        for (uint32_t i = 0; i < total; ++i)
            ch.push_back(u(rng));
    // The spring scales its responses by a factor that depends on the rate, so the reference has
    // to apply the same one.
    const double scale = LRK0047SpringReverb::impulseScale(rate);

    // 1 and 512 are fixed block lengths, 512 being the largest allowed. 37 stands for random
    // lengths from 1 to 300, seeded so that a failure repeats.
    for (uint32_t chunking : {1u, 37u, 512u})
    {
        LRKResetCallbackList callbacks;
        LRK0047SpringReverb spring(maxBlock, rate, callbacks, syntheticSource(shortFrames, longFrames));
        ASSERT_TRUE(spring.isReady());
        // Wet share 1; manual decay 50 %: short gain 1.4142135 - 0.25 x 0.41421354, long 0.25.
        auto s = springOn(100.0f);
        s[ids::SpringDecayMode] = {1.0f, 1.0f, 1, 0, 0};
        s[ids::SpringDecay] = {50.0f, 50.0f, 1, 0, 0};
        spring.updateParameters(s);
        LRKAudioBuffer<float> d(2, maxBlock), dry(2, maxBlock);
        std::vector<double> out[2];
        std::mt19937 sizes(chunking);
        for (uint32_t pos = 0; pos < total;)
        {
            const uint32_t n =
                std::min<uint32_t>(total - pos, chunking == 37u ? 1u + uint32_t(sizes() % 300u) : chunking);
            for (uint32_t c = 0; c < 2; ++c)
                std::copy(x[c].begin() + pos, x[c].begin() + pos + n, d[c]);
            {
                // The counter's scope holds the process call alone, because collecting the output
                // below does allocate.
                lrk::test::AllocationCounter counter;
                spring.process(d, dry, n);
                ASSERT_EQ(counter.allocations(), 0u);
            }
            for (uint32_t c = 0; c < 2; ++c)
                out[c].insert(out[c].end(), d[c], d[c] + n);
            pos += n;
        }
        for (uint32_t c = 0; c < 2; ++c)
        {
            // No dry term is added: at a wet share of 1 the bus holds nothing but the spring.
            std::vector<double> expected(total, 0.0);
            naiveConvolveAdd(x[c], hShort[c], scale * (1.4142135 - 0.25 * 0.41421354), expected);
            naiveConvolveAdd(x[c], hLong[c], scale * 0.25, expected);
            double err = 0.0, ref = 0.0;
            for (uint32_t i = 0; i < total; ++i)
            {
                err += (out[c][i] - expected[i]) * (out[c][i] - expected[i]);
                ref += expected[i] * expected[i];
            }
            // -100 dB in energy is a ratio of 1e-10, an error of about 1e-5 of the signal's
            // amplitude.
            EXPECT_LT(10.0 * std::log10(err / ref), -100.0) << "chunking " << chunking << " channel " << c;
        }
    }
}

TEST(SpringReverb, ParameterLaw)
{
    struct Case
    {
        float amount, decayMode, decay;
        float shortGain, longGain, wet;
    };
    // In decay mode 0 the decay field is ignored and the long gain follows the amount: 1 at 100, 0
    // at 0. The short gain runs the other way, from 1.414 with no long part to 1 with all of it.
    // The last row separates the two: manual decay at 100 gives full long gain while the share of
    // 50 gives a wet amount of sqrt(0.5).
    const Case cases[] = {
        {100.0f, 0.0f, 0.0f, 1.0f, 1.0f, 1.0f},
        {0.0f, 0.0f, 0.0f, 1.4142135f, 0.0f, 0.0f},
        {50.0f, 1.0f, 100.0f, 1.0f, 1.0f, 0.70710678f},
    };
    for (const Case& c : cases)
    {
        LRKResetCallbackList callbacks;
        LRK0047SpringReverb spring(128, 48000.0, callbacks, syntheticSource(100, 200));
        auto s = springOn(c.amount);
        s[ids::SpringDecayMode] = {c.decayMode, c.decayMode, 1, 0, 0};
        s[ids::SpringDecay] = {c.decay, c.decay, 1, 0, 0};
        spring.updateParameters(s);
        LRKAudioBuffer<float> d(2, 128), dry(2, 128);
        // The gains are read after a single block, so a new spring must already stand at its first
        // target by then.
        spring.process(d, dry, 128);
        EXPECT_NEAR(spring.getShortGain().getOutput(), c.shortGain, 1e-6f);
        EXPECT_NEAR(spring.getLongGain().getOutput(), c.longGain, 1e-6f);
        EXPECT_NEAR(spring.getWetAmount().getOutput(), c.wet, 1e-6f);
        EXPECT_EQ(spring.getAddDryAmount().getOutput(), 0.0f);
    }
}

TEST(SpringReverb, FailingLoadLeavesTheSpringOutAndTheRestWorking)
{
    LRKResetCallbackList callbacks;
    LRK0047SpringReverb spring(256, 48000.0, callbacks,
                               [](const std::string&, LRKAudioBuffer<float>&) { return LRKStaticData::loadFailed; });
    // A failed load is reported through this flag and the object stays usable, so process may
    // still be called.
    EXPECT_TRUE(spring.hasLoadFailed());
    EXPECT_FALSE(spring.isReady());
    // Whatever the share, the bus and the dry path pass.
    for (float amount : {0.0f, 100.0f})
    {
        // A share of 100 is the telling case: a working spring would replace the bus, while here
        // the input has to stay.
        spring.updateParameters(springOn(amount));
        LRKAudioBuffer<float> d(2, 256), dry(2, 256);
        for (uint32_t i = 0; i < 256; ++i)
            d[0][i] = d[1][i] = dry[0][i] = float(i) * 0.01f;
        lrk::test::AllocationCounter counter;
        spring.process(d, dry, 256);
        EXPECT_EQ(counter.allocations(), 0u);
        for (uint32_t i = 0; i < 256; ++i)
        {
            EXPECT_EQ(d[0][i], float(i) * 0.01f) << amount;
            EXPECT_EQ(dry[0][i], float(i) * 0.01f) << amount;
        }
    }
}

// The module's responses are there when the constructor returns: an impulse through new springs
// gives the tail from the first block on (after the responses' own 31 ms of pre-delay), bit for
// bit the same every time.
TEST(SpringReverb, SoundsFromTheFirstBlockTheSameEveryTime)
{
    // 16 blocks of 256 are 4096 samples, about 85 ms at 48 kHz, well past the pre-delay of some
    // 1500 samples.
    constexpr uint32_t block = 256, blocks = 16;
    std::vector<float> first;
    // Each run builds and destroys its own spring, so a response that arrived late, or
    // differently, would show as a difference from run 0.
    for (int run = 0; run < 8; ++run)
    {
        LRKResetCallbackList callbacks;
        LRK0047SpringReverb spring(block, 48000.0, callbacks);
        ASSERT_TRUE(spring.isReady());
        spring.updateParameters(springOn(50.0f));
        LRKAudioBuffer<float> d(2, block), dry(2, block);
        std::vector<float> out;
        for (uint32_t b = 0; b < blocks; ++b)
        {
            // process writes its output into d, so without clearing it the last block's output
            // would be fed back as input.
            d.clear(block);
            if (b == 0)
                d[0][0] = d[1][0] = 1.0f;
            spring.process(d, dry, block);
            out.insert(out.end(), d[0], d[0] + block);
        }
        double tail = 0.0;
        // Starts at 1 to leave out the sample on which the impulse itself sits.
        for (uint32_t i = 1; i < out.size(); ++i)
            tail += double(out[i]) * out[i];
        EXPECT_GT(tail, 1e-4) << "run " << run;
        if (run == 0)
            first = out;
        else
            EXPECT_EQ(out, first) << "run " << run;
    }
}

TEST(SpringReverb, SpringsOfOneRateAndBlockShareTheirResponses)
{
    LRKResetCallbackList callbacks;
    // Held by pointer so that it can be destroyed midway, while the cache counts are still being
    // compared.
    auto a = std::make_unique<LRK0047SpringReverb>(128, 44100.0, callbacks);
    const size_t transformsWithA = LRK0047SpringReverb::cachedTransformCount();
    {
        LRK0047SpringReverb b(128, 44100.0, callbacks);
        LRK0047SpringReverb otherBlock(1024, 44100.0, callbacks);
        for (uint32_t i = 0; i < 4; ++i)
        {
            // Checked first, as two null pointers would also compare equal below.
            ASSERT_NE(a->getImpulse(i), nullptr);
            EXPECT_EQ(b.getImpulse(i), a->getImpulse(i)) << i;
            EXPECT_NE(otherBlock.getImpulse(i), a->getImpulse(i)) << i;
        }
        // b adds nothing because it shares a's transforms; the one new entry belongs to the other
        // block size, whose four impulses count together.
        EXPECT_EQ(LRK0047SpringReverb::cachedTransformCount(), transformsWithA + 1);
    }
    // The other block size's transforms go with their last user; the decoded responses stay.
    EXPECT_EQ(LRK0047SpringReverb::cachedTransformCount(), transformsWithA);
    const size_t responses = LRK0047SpringReverb::cachedResponseCount();
    a.reset();
    EXPECT_EQ(LRK0047SpringReverb::cachedResponseCount(), responses);
    LRK0047SpringReverb again(128, 44100.0, callbacks);
    EXPECT_TRUE(again.isReady());
}

// At a share of 0 nothing runs and the buses pass bit for bit; raised again, the spring starts
// on the input from then on, fading in from 0.
TEST(SpringReverb, SilentSpringRunsNothingAndStartsAfreshWhenRaised)
{
    constexpr uint32_t block = 128;
    LRKResetCallbackList callbacks;
    LRK0047SpringReverb spring(block, 48000.0, callbacks, syntheticSource(3000, 9000));
    spring.updateParameters(springOn(0.0f));
    LRKAudioBuffer<float> d(2, block), dry(2, block);
    std::mt19937 rng(3);
    std::uniform_real_distribution<float> u(-1.0f, 1.0f);
    for (int b = 0; b < 20; ++b)
    {
        for (uint32_t c = 0; c < 2; ++c)
            for (uint32_t i = 0; i < block; ++i)
                d[c][i] = dry[c][i] = u(rng);
        const std::vector<float> in(d[0], d[0] + block), dryIn(dry[1], dry[1] + block);
        spring.process(d, dry, block);
        ASSERT_FALSE(spring.isRunning());
        ASSERT_EQ(std::vector<float>(d[0], d[0] + block), in);
        ASSERT_EQ(std::vector<float>(dry[1], dry[1] + block), dryIn);
    }

    // Silence after the input heard at 0: the spring raised now has nothing to answer.
    auto s = springOn(100.0f);
    // Turns the plain setting into a rise from 0 to 100.
    s[ids::SpringAmount].previous = 0.0f;
    s[ids::SpringAmount].rose = 1;
    spring.updateParameters(s);
    // 100 blocks are 12800 samples, longer than the 9000 of the long response, so any trace of the
    // earlier noise would have to come out within the loop.
    for (int b = 0; b < 100; ++b)
    {
        d.clear(block);
        spring.process(d, dry, block);
        ASSERT_TRUE(spring.isRunning());
        for (uint32_t i = 0; i < block; ++i)
            ASSERT_EQ(d[0][i], 0.0f) << b << " " << i;
    }
    EXPECT_EQ(spring.getWetAmount().getOutput(), 1.0f);

    // Raised while a signal plays: the spring fades in from nothing (no step at the start).
    LRK0047SpringReverb fresh(block, 48000.0, callbacks, syntheticSource(3000, 9000));
    fresh.updateParameters(springOn(0.0f));
    for (uint32_t c = 0; c < 2; ++c)
        std::fill(d[c], d[c] + block, 0.5f);
    // This block at a share of 0 has to come before the raise, so that the raise is a fade and not
    // the first target of a new spring.
    fresh.process(d, dry, block);
    fresh.updateParameters(s);
    for (uint32_t c = 0; c < 2; ++c)
        std::fill(d[c], d[c] + block, 0.5f);
    fresh.process(d, dry, block);
    EXPECT_NEAR(d[0][0], 0.5f, 1e-3f);
    // The constant input makes the fade visible as a slope: a jump in the share would exceed 0.01
    // between neighbouring samples.
    for (uint32_t i = 1; i < block; ++i)
        ASSERT_LT(std::abs(d[0][i] - d[0][i - 1]), 0.01f) << i;
}

TEST(SpringReverb, ResetWhileSilentJumpsOnlyATargetSetBeforeTheNextBlock)
{
    // A reset makes the next target jump; a block processed in between takes that back, however
    // long the spring has been silent.
    constexpr uint32_t block = 64;
    auto raised = springOn(100.0f);
    raised[ids::SpringAmount].previous = 0.0f;
    for (const bool blockBetween : {false, true})
    {
        // Declared before the spring, so that it is destroyed after it.
        LRKResetCallbackList callbacks;
        LRK0047SpringReverb spring(block, 48000.0, callbacks, syntheticSource(300, 900));
        spring.updateParameters(springOn(0.0f));
        LRKAudioBuffer<float> d(2, block), dry(2, block);
        for (int b = 0; b < 8; ++b)
            spring.process(d, dry, block);
        // The spring registered its reset here when it was constructed; calling the entries is how
        // the reset reaches it.
        for (auto& reset : callbacks)
            reset();
        if (blockBetween)
            spring.process(d, dry, block);
        spring.updateParameters(raised);
        spring.process(d, dry, block);
        // A fade covers less than half its way in 64 samples, while a jump stands at exactly 1
        // after the same block, so the two can't be confused.
        if (blockBetween)
            EXPECT_LT(spring.getWetAmount().getOutput(), 0.5f);
        else
            EXPECT_EQ(spring.getWetAmount().getOutput(), 1.0f);
    }
}

TEST(SpringReverb, LevelWithinHalfDecibelAcrossRates)
{
    // One analog test signal at every rate: 200 sines at random frequencies from 100 Hz to 8 kHz,
    // so the measurement averages over the springs' resonances.
    std::mt19937 rng(11);
    std::uniform_real_distribution<double> u(0.0, 1.0);
    std::vector<double> freqs, phases;
    for (int k = 0; k < 200; ++k)
    {
        // Spreads the frequencies evenly over octaves: 100 x 80^u runs from 100 Hz to 8 kHz, which
        // stays below half of the lowest rate, 32 kHz.
        freqs.push_back(100.0 * std::pow(80.0, u(rng)));
        phases.push_back(2.0 * std::numbers::pi * u(rng));
    }
    std::vector<double> levels;
    for (double rate : {32000.0, 44100.0, 48000.0, 88200.0, 96000.0})
    {
        LRKResetCallbackList callbacks;
        LRK0047SpringReverb spring(512, rate, callbacks);
        ASSERT_TRUE(spring.isReady()) << rate;
        spring.updateParameters(springOn(100.0f));
        LRKAudioBuffer<float> d(2, 512), dry(2, 512);
        // Each sine is a unit phasor turned by a fixed angle per sample, its imaginary part being
        // the sine. That takes one complex multiplication per sample instead of a call to sin.
        std::vector<std::complex<double>> osc, rot;
        for (size_t k = 0; k < freqs.size(); ++k)
        {
            osc.push_back(std::polar(1.0, phases[k]));
            rot.push_back(std::polar(1.0, 2.0 * std::numbers::pi * freqs[k] / rate));
        }
        // Only the third second is measured, which gives the reverb two seconds to build up.
        const uint64_t total = uint64_t(3.0 * rate), from = uint64_t(2.0 * rate);
        double power = 0.0;
        uint64_t count = 0;
        for (uint64_t t = 0; t < total; t += 512)
        {
            for (uint32_t i = 0; i < 512; ++i)
            {
                double v = 0.0;
                for (size_t k = 0; k < osc.size(); ++k)
                {
                    v += osc[k].imag();
                    osc[k] *= rot[k];
                }
                // 200 sines of power 1/2 add up to a power of 100, so the factor 0.01 gives a
                // level of about 0.1 RMS.
                d[0][i] = d[1][i] = float(0.01 * v);
            }
            spring.process(d, dry, 512);
            if (t >= from)
                for (uint32_t i = 0; i < 512; ++i, ++count)
                    power += double(d[0][i]) * d[0][i] + double(d[1][i]) * d[1][i];
        }
        // The power sums both channels but the count is in frames. That offset is the same at
        // every rate and drops out when levels are compared.
        levels.push_back(10.0 * std::log10(power / double(count)));
    }
    // Rates fed from one stored response: the resampling and the rate scaling keep the level.
    for (size_t k : {0u, 3u})
        EXPECT_NEAR(levels[k], levels[1], 0.1) << k;
    // Indices follow the list of rates: 4 is 96 kHz and 2 is 48 kHz, which share the 48 kHz
    // responses. Above, 32 and 88.2 kHz are held against 44.1 kHz.
    EXPECT_NEAR(levels[4], levels[2], 0.1);
    // The two stored sets are levelled to each other.
    EXPECT_NEAR(levels[2], levels[1], 0.5);
}

TEST(SpringReverb, ResponseRatesAndConverterRefusalIsALoadFailure)
{
    // Whole multiples of 48 kHz take the 48 kHz responses (resampled at 96 kHz), all else 44.1.
    EXPECT_EQ(LRK0047SpringReverb::responseRateFor(48000.0), 48000.0);
    EXPECT_EQ(LRK0047SpringReverb::responseRateFor(96000.0), 48000.0);
    EXPECT_EQ(LRK0047SpringReverb::responseRateFor(88200.0), 44100.0);
    EXPECT_EQ(LRK0047SpringReverb::responseRateFor(32000.0), 44100.0);
    // A converter that cannot be set up leaves no partial response behind: the load fails.
    LRKResetCallbackList callbacks;
    // 4 kHz takes the 44.1 kHz responses, a reduction by about 11 that the converter refuses. The
    // source itself succeeds, so the failure comes from the resampling alone.
    LRK0047SpringReverb spring(64, 4000.0, callbacks, syntheticSource(100, 200));
    EXPECT_TRUE(spring.hasLoadFailed());
    EXPECT_FALSE(spring.isReady());
}

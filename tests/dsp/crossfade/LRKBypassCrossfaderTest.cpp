/*
 * Exercises a bypass that crossfades between a processed signal and the dry input, and the generic
 * fader that ramps between states. A block runs in a fixed order: setOn or request names the
 * wanted state, storeDry takes the input and moves the crossfade on, and mixInto blends the stored
 * dry signal into the buffer holding the processed one. The first switch after construction
 * completes at once, so the tests that measure a ramp first spend that allowance on one block. A
 * plain delay stands in for a processed path with latency.
 */
#include "dsp/crossfade/LRKBypassCrossfader.h"
#include "dsp/crossfade/LRKCrossfaded.h"
#include "dsp/delay/LRKDelay.h"
#include "tests/support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
constexpr double rate = 48000.0;
constexpr uint32_t block = 64;

// Fills a buffer with a deterministic test signal starting at frame `start`.
void signal(LRKAudioBuffer<float>& b, uint32_t start, uint32_t n)
{
    // Each channel gets its own frequency and offset, so swapped or merged channels show up: at
    // frame 0 channel 0 holds 0.1 and channel 1 holds 0.2. Passing b * block as start keeps the
    // sine continuous across blocks.
    for (uint32_t c = 0; c < b.getNumChannels(); ++c)
        for (uint32_t i = 0; i < n; ++i)
            b[c][i] = float(std::sin(0.01 * double(start + i) * (c + 1)) + 0.1 * (c + 1));
}

// A processed path with a known latency: a pure delay, scaled to tell it from the dry signal.
struct DelayedEngine
{
    LRKDelay<float> delay;
    uint32_t latency;
    float gain;
    DelayedEngine(uint32_t channels, uint32_t latencySamples, float g) : latency(latencySamples), gain(g)
    {
        delay.setup(channels, block, latencySamples);
    }
    void process(const LRKAudioBuffer<float>& in, LRKAudioBuffer<float>& out, uint32_t n)
    {
        // Writing before reading lets a latency of 0 return the block just written. The read stays
        // in range because setup got the same latency as its longest delay.
        delay.writeBuffer(in, n);
        delay.readAll(latency, out, n);
        for (uint32_t c = 0; c < out.getNumChannels(); ++c)
            for (uint32_t i = 0; i < n; ++i)
                out[c][i] *= gain;
    }
};
} // namespace

TEST(Crossfade, FirstSwitchAfterConstructionCompletesAtOnce)
{
    LRKBypassCrossfader bypass(2, block, 0, rate);
    LRKAudioBuffer<float> in(2, block), out(2, block);
    signal(in, 0, block);
    bypass.setOn(false);
    bypass.storeDry(in, block);
    out.clear(block);
    bypass.mixInto(out, block, 0);
    // Skip from construction: the ramp is at 1 in the first block, so the output is fully dry.
    for (uint32_t i = 0; i < block; ++i)
        EXPECT_EQ(out[0][i], in[0][i]);
}

TEST(Crossfade, RampTimeOfFiftyMsAt48kHz)
{
    LRKBypassCrossfader bypass(1, block, 0, rate);
    LRKAudioBuffer<float> in(1, block), out(1, block);
    for (uint32_t i = 0; i < block; ++i)
        in[0][i] = 1.0f;
    // Use up the construction skip with a block in the on state.
    bypass.storeDry(in, block);
    bypass.setOn(false);
    // Counts the samples before the dry weight is exactly 1, so a ramp that only comes near 1
    // fails. 50 ms are 2400 samples; 37 whole blocks make 2368, which puts the first 1 at index 31
    // of the 38th block, with 2399 samples ahead of it.
    uint32_t samplesUntilDry = 0;
    bool dry = false;
    for (int b = 0; b < 100 && !dry; ++b)
    {
        bypass.storeDry(in, block);
        out.clear(block); // processed path is silent: the output is the dry weight
        bypass.mixInto(out, block, 0);
        for (uint32_t i = 0; i < block && !dry; ++i)
        {
            dry = out[0][i] == 1.0f;
            samplesUntilDry += dry ? 0 : 1;
        }
    }
    EXPECT_EQ(samplesUntilDry, 2399u); // the 2400th sample of the ramp reaches 1
}

TEST(Crossfade, LatencyZeroOffIsTheSameBlocksInput)
{
    LRKBypassCrossfader bypass(2, block, 0, rate);
    EXPECT_FALSE(bypass.hasAlignmentDelay());
    LRKAudioBuffer<float> in(2, block), out(2, block);
    bypass.setOn(false);
    for (uint32_t b = 0; b < 3; ++b)
    {
        signal(in, b * block, block);
        bypass.storeDry(in, block);
        out.clear(block);
        bypass.mixInto(out, block, 0);
    }
    EXPECT_FALSE(bypass.isSwitching());
    for (uint32_t c = 0; c < 2; ++c)
        for (uint32_t i = 0; i < block; ++i)
            EXPECT_EQ(out[c][i], in[c][i]);
}

TEST(Crossfade, LatencyAlignedBypassLinesUpDryAndProcessed)
{
    constexpr uint32_t latency = 100;
    LRKBypassCrossfader bypass(2, block, latency, rate);
    // During a fade the output equals the delayed input only if the two weights add to 1 and both
    // paths are late by the same 100 frames.
    DelayedEngine engine(2, latency, 1.0f); // unity gain: dry and processed are the same signal
    LRKAudioBuffer<float> in(2, block), out(2, block);
    std::vector<float> heard, expected;
    for (uint32_t b = 0; b < 200; ++b)
    {
        if (b == 2)
            bypass.setOn(false); // uses the construction skip: immediate
        if (b == 20)
            bypass.setOn(true);
        if (b == 80)
            bypass.setOn(false);
        signal(in, b * block, block);
        bypass.storeDry(in, block);
        engine.process(in, out, block);
        bypass.mixInto(out, block, latency);
        for (uint32_t i = 0; i < block; ++i)
        {
            heard.push_back(out[1][i]);
            // The cast comes before the subtraction so that frames 0 to 99 give negative times,
            // -100 for the first; in uint32_t they would wrap to huge values.
            const int64_t t = int64_t(b * block + i) - latency;
            expected.push_back(t < 0 ? 0.0f : float(std::sin(0.01 * double(t) * 2) + 0.2));
        }
    }
    for (std::size_t i = 0; i < heard.size(); ++i)
        ASSERT_NEAR(heard[i], expected[i], 1e-5) << "sample " << i;
}

TEST(Crossfade, ToggledOnOffOnWithinOneBlockLeavesTheOutputProcessed)
{
    LRKBypassCrossfader bypass(1, block, 0, rate);
    LRKAudioBuffer<float> in(1, block), out(1, block);
    bypass.storeDry(in, block); // use up the construction skip
    bypass.setOn(true);
    bypass.setOn(false);
    bypass.setOn(true);
    EXPECT_TRUE(bypass.getCrossfader().getTarget());
    // Dry is 1.0 and processed is 0.5, so a dry share of one tenth would already give 0.55.
    // Exactly 0.5 means both ends of the fade are the processed path.
    for (uint32_t i = 0; i < block; ++i)
        in[0][i] = 1.0f;
    bypass.storeDry(in, block);
    EXPECT_TRUE(bypass.isSwitching()); // on to on
    for (uint32_t i = 0; i < block; ++i)
        out[0][i] = 0.5f;
    bypass.mixInto(out, block, 0);
    for (uint32_t i = 0; i < block; ++i)
        EXPECT_EQ(out[0][i], 0.5f);
}

TEST(Crossfade, RampTimeZeroCompletesInTheStartingBlock)
{
    LRKBypassCrossfader bypass(1, block, 0, rate);
    bypass.getCrossfader().setRampTime(0.0f);
    LRKAudioBuffer<float> in(1, block), out(1, block);
    for (uint32_t i = 0; i < block; ++i)
        in[0][i] = 1.0f;
    // Spends the construction skip, so that the immediate switch below can only come from the zero
    // ramp time.
    bypass.storeDry(in, block);
    bypass.setOn(false);
    bypass.storeDry(in, block);
    out.clear(block);
    bypass.mixInto(out, block, 0);
    for (uint32_t i = 0; i < block; ++i)
        EXPECT_EQ(out[0][i], 1.0f);
    bypass.storeDry(in, block);
    EXPECT_FALSE(bypass.isSwitching());
    EXPECT_FALSE(bypass.isOn());
}

TEST(Crossfade, RequestWhileSwitchingStartsFromTheReachedState)
{
    LRKCrossfaded<double, int> fader(block, rate);
    fader.setRampTime(10.0); // 480 samples
    fader.reset(0);
    fader.advance(block); // construction skip used up, steady at 0
    fader.request(1);
    fader.advance(block);
    EXPECT_TRUE(fader.isSwitching());
    EXPECT_EQ(fader.getNext(), 1);
    // Arrives after one of the 7.5 blocks that the fade from 0 to 1 takes. It has to wait until
    // state 1 is reached and then start a fade from 1 to 2, so the signal never jumps.
    fader.request(2);
    fader.advance(block);
    EXPECT_EQ(fader.getNext(), 1); // the running crossfade is not interrupted
    int blocks = 0;
    while (fader.getCurrent() != 1 && blocks++ < 100)
        fader.advance(block);
    EXPECT_EQ(fader.getCurrent(), 1);
    fader.advance(block);
    EXPECT_TRUE(fader.isSwitching());
    EXPECT_EQ(fader.getNext(), 2);
}

TEST(Crossfade, MonoIntoStereoBypassSpreadsTheDrySignal)
{
    for (uint32_t latency : {0u, 30u})
    {
        LRKBypassCrossfader bypass(2, block, latency, rate);
        LRKAudioBuffer<float> mono(1, block), out(2, block);
        bypass.setOn(false);
        for (uint32_t b = 0; b < 3; ++b)
        {
            signal(mono, b * block, block);
            bypass.storeDry(mono, block);
            out.clear(block);
            bypass.mixInto(out, block, latency);
        }
        for (uint32_t i = 0; i < block; ++i)
        {
            // The third block starts at frame 128, so a latency of 30 still leaves 98 and the
            // unsigned subtraction cannot wrap.
            const float expect = float(std::sin(0.01 * double(2 * block + i - latency)) + 0.1);
            EXPECT_NEAR(out[0][i], expect, 1e-6) << latency;
            EXPECT_EQ(out[1][i], out[0][i]);
        }
    }
}

TEST(Crossfade, EqualPowerModeKeepsConstantPower)
{
    LRKCrossfaded<double, double> fader(block, rate);
    EXPECT_EQ(fader.getMode(), 1);
    fader.setRampTime(10.0);
    fader.reset(0.0);
    fader.advance(block);
    fader.request(1.0);
    std::vector<double> from(block, 1.0), to(block, 0.0), outA(block), outB(block);
    // Eight blocks are 512 samples, enough for the whole 480-sample ramp. Swapping the inputs
    // makes outA the outgoing gain and outB the incoming one, which works only because crossfade
    // itself does not move the ramp on. Where the gains are equal both are about 0.707, and the
    // squares give 0.5 + 0.5.
    for (int b = 0; b < 8; ++b)
    {
        fader.advance(block);
        // Two uncorrelated unit signals: the gains' squares add to 1 at every sample.
        fader.crossfade(from.data(), to.data(), outA.data(), block);
        fader.crossfade(to.data(), from.data(), outB.data(), block);
        for (uint32_t i = 0; i < block; ++i)
            ASSERT_NEAR(outA[i] * outA[i] + outB[i] * outB[i], 1.0, 1e-12);
    }
}

TEST(Crossfade, BypassAllocatesNothingWhileProcessing)
{
    LRKBypassCrossfader bypass(2, block, 100, rate);
    LRKAudioBuffer<float> in(2, block), mono(1, block), out(2, block);
    // Created after the bypass and the buffers, so their own allocations are not counted.
    lrk::test::AllocationCounter counter;
    for (int b = 0; b < 200; ++b)
    {
        // The state flips every 40 blocks, or 2560 samples, so a 2400-sample fade ends and steady
        // blocks follow before the next flip. Mono input in every third block covers the channel
        // spreading too.
        bypass.setOn((b / 40) % 2 == 0);
        bypass.storeDry(b % 3 == 0 ? mono : in, block);
        bypass.mixInto(out, block, 100);
    }
    EXPECT_EQ(counter.allocations(), 0u);
}

/*
 * Checks how a delay line moves its read position after a time change, and that its alternative
 * call paths agree sample for sample. The first two tests render blocks through a whole EngineRun
 * and watch line A's position or the left output. The last two build lines directly and give both
 * sides the same settings and noise, so a difference can only come from the call path. There each
 * block goes through writeGatedInput before it is processed, and changes fall between blocks so
 * that both sides take them at the same sample.
 */
#include "product/engine/LRK0047DelayLine.h"
#include "tests/product/engine/EngineHarness.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

using namespace lrk::test;

namespace
{
struct GlideRow
{
    const char* name;
    // glideMode is 1 for absolute and 0 for relative; fromTime and toTime are in thousandths of a
    // beat, so 500 is 12000 samples at 120 BPM and 48 kHz.
    float glideOn, glideMode, glideTimeMs, fromTime, toTime;
    double expectedMs; // how long the read position takes to reach the new time
};

class DelayLineGlide : public ::testing::TestWithParam<GlideRow>
{};
} // namespace

TEST_P(DelayLineGlide, ATimeChangeTakesAsLongAsItsLawSays)
{
    const GlideRow& r = GetParam();
    const uint32_t block = 64;
    EngineRun run(48000.0, block);
    run.plainDelay(0.0f);
    run.set(ids::GlideOnOff, r.glideOn);
    run.set(ids::GlideMode, r.glideMode);
    run.set(ids::GlideTime, r.glideTimeMs);
    run.set(ids::ATime, r.fromTime);
    std::vector<float> silence(block, 0.0f), ol(block), orr(block);
    const auto step = [&] { run.block(silence.data(), silence.data(), ol.data(), orr.data(), block); };
    for (int i = 0; i < 20; ++i)
        step();
    LRK0047DelayLine& line = run.engine->getCore().lineA();
    run.set(ids::ATime, r.toTime);
    const float target = r.toTime / 1000.0f * 24000.0f; // 120 BPM: a beat is 24000 samples
    uint32_t frames = 0;
    float lowest = 1e9f, previous = line.getCurrentDelaySamples();
    bool monotonic = true;
    do
    {
        // One block is rendered before the first check, so even a jump measures 64 frames (1.33
        // ms), which is why the glide-off row expects 1.4 ms.
        step();
        frames += block;
        const float now = line.getCurrentDelaySamples();
        // The rows all move to a longer time, so the position may only rise; 0.001 sample of slack
        // allows for rounding.
        monotonic = monotonic && now >= previous - 1e-3f;
        previous = now;
        lowest = std::min(lowest, now);
        // Gives up after 3 s of audio; without it the loop would not end if the position stopped
        // short of the target.
        ASSERT_LT(frames, 48000u * 3);
    } while (std::abs(line.getCurrentDelaySamples() - target) > 0.5f);
    // The S-shaped ramp comes within half a sample of its end slightly early.
    EXPECT_NEAR(double(frames) / 48.0, r.expectedMs, 0.015 * r.expectedMs + 2.0 * block / 48.0) << r.name;
    EXPECT_TRUE(monotonic) << r.name;
    EXPECT_NEAR(line.getSetDelaySamples(), target, 0.5f);
}

// Relative rows scale the glide time by distance: 125 to 562.5 is 218.75 ms, half of 437.5 ms,
// hence 500 ms. From 500 to 510 is 5 ms, which would scale to about 11 ms but is held at 50 ms.
// Names become part of the test names, so they must be unique and use only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Rows, DelayLineGlide,
                         ::testing::Values(GlideRow{"AbsoluteTakesTheGlideTime", 1, 1, 1000, 500, 1000, 1000},
                                           GlideRow{"AbsoluteShortChangeToo", 1, 1, 1000, 500, 550, 1000},
                                           // Relative at 120 BPM: a beat minus a 32nd (437.5 ms) per glide time.
                                           GlideRow{"RelativeFullDistance", 1, 0, 1000, 125, 1000, 1000},
                                           GlideRow{"RelativeHalfDistance", 1, 0, 1000, 125, 562.5f, 500},
                                           GlideRow{"RelativeNeverUnderFiftyMs", 1, 0, 1000, 500, 510, 50},
                                           GlideRow{"GlideOffJumpsAndCrossfades", 0, 0, 1000, 500, 1000, 1.4}),
                         [](const ::testing::TestParamInfo<GlideRow>& info) { return info.param.name; });

TEST(DelayLine, WithGlideOffANewTimeCrossfadesWithoutAPitchChange)
{
    // A steady tone through the line: while the read position crossfades (250 ms) the output
    // keeps the tone's frequency; afterwards it is the tone read at the new time.
    const uint32_t block = 128;
    EngineRun run(48000.0, block);
    run.plainDelay(0.0f);
    run.set(ids::GlideOnOff, 0.0f);
    run.set(ids::ATime, 500.0f);
    // A period is 48 samples, and the two delays (12000 and 12240 samples) differ by five whole
    // periods. Both read positions are therefore in phase, and the crossfade leaves the zero
    // crossings in place.
    const double w = 2.0 * 3.141592653589793 * 1000.0 / 48000.0;
    std::vector<float> left(48000 * 2), right(left.size(), 0.0f), outLeft(left.size()), outRight(left.size());
    for (std::size_t i = 0; i < left.size(); ++i)
        left[i] = float(0.1 * std::sin(w * double(i)));
    for (std::size_t offset = 0; offset < left.size(); offset += block)
    {
        // 128 divides 48000, so this offset is hit exactly; with a block size that does not, the
        // new time would never be set.
        if (offset == 48000)
            run.set(ids::ATime, 510.0f);
        run.block(left.data() + offset, right.data() + offset, outLeft.data() + offset, outRight.data() + offset,
                  block);
    }
    // Zero crossings during the crossfade stay one half period (24 samples) apart.
    std::size_t last = 0, crossings = 0;
    // The window ends with the fade, 12000 samples after the change. Its 11744 samples hold about
    // 489 crossings, so the floor of 400 below also fails a silent output.
    for (std::size_t i = 48000 + 256; i < 48000 + 12000; ++i)
        if ((outLeft[i - 1] < 0.0f) != (outLeft[i] < 0.0f))
        {
            if (last != 0)
            {
                // The tone's zeros fall right on samples, where rounding may give either sign,
                // hence one sample of tolerance.
                EXPECT_NEAR(double(i - last), 24.0, 1.0) << i;
            }
            last = i;
            ++crossings;
        }
    EXPECT_GT(crossings, 400u);
    // After it: the tone delayed by 0.51 beats (12240 samples), with the placer's gain.
    const double gain = outLeft[20000] / left[20000 - 12000];
    // The gain comes from frame 20000, before the change, when the delay was 12000 samples;
    // left[8000] is two thirds through a period, so the division stays away from a zero.
    for (std::size_t i = 48000 + 14000; i < 48000 + 14100; ++i)
        EXPECT_NEAR(outLeft[i], gain * left[i - 12240], 1e-5) << i;
}

TEST(DelayLine, APairOfLinesEqualsTheLinesOneByOne)
{
    // At the host rate and at twice it (pre-filtered buffers), at rest and wobbling, with a buffer
    // switch on the way: every output sample bit for bit.
    for (const uint32_t factor : {1u, 2u})
        for (const bool wobbling : {false, true})
        {
            const double rate = 48000.0 * factor;
            const uint32_t n = 144;
            LRKResetCallbackList callbacks;
            // The two channels differ in delay, noise and wobble phase, so a pair routine that
            // swapped its lines would fail the comparison.
            std::unique_ptr<LRK0047DelayLine> alone[2], paired[2];
            for (auto* set : {&alone, &paired})
                for (uint32_t c = 0; c < 2; ++c)
                {
                    (*set)[c] =
                        std::make_unique<LRK0047DelayLine>(n + 8, uint32_t(rate), n, 512, rate, factor, callbacks, 0);
                    (*set)[c]->setGlideOn(false);
                    (*set)[c]->setDelayTime(float(rate * (0.1 + 0.05 * c)));
                }
            std::vector<double> x[2][2], g(n), wobble[2];
            uint32_t seed = 9;
            for (uint32_t b = 0; b < 200; ++b)
            {
                // Block 120 starts at sample 17280, past the longest delay (14400 samples at
                // factor 2), so the lines are already reading noise when the switch is requested.
                if (b == 120)
                    for (uint32_t c = 0; c < 2; ++c)
                    {
                        alone[c]->requestBufferSwitch();
                        paired[c]->requestBufferSwitch();
                    }
                for (uint32_t c = 0; c < 2; ++c)
                {
                    x[0][c].resize(n);
                    wobble[c].assign(n, 0.0);
                    for (uint32_t i = 0; i < n; ++i)
                    {
                        seed = seed * 1664525u + 1013904223u;
                        // The seed wraps modulo 2^32, giving repeatable noise from -0.5 up to but
                        // not including 0.5.
                        x[0][c][i] = double(seed) / 4294967296.0 - 0.5;
                        if (wobbling)
                            wobble[c][i] = 30.0 * std::sin(0.001 * double(b * n + i) + double(c));
                    }
                    // Copied before either line runs, because process leaves its output in the
                    // same buffer.
                    x[1][c] = x[0][c];
                    alone[c]->writeGatedInput(x[0][c].data(), g.data(), n);
                    paired[c]->writeGatedInput(x[1][c].data(), g.data(), n);
                    alone[c]->process(x[0][c].data(), wobble[c].data(), n);
                }
                LRK0047DelayLine::processPair(*paired[0], x[1][0].data(), wobble[0].data(), *paired[1], x[1][1].data(),
                                              wobble[1].data(), n);
                for (uint32_t c = 0; c < 2; ++c)
                    for (uint32_t i = 0; i < n; ++i)
                        ASSERT_EQ(x[0][c][i], x[1][c][i]) << factor << " " << wobbling << " " << b << " " << i;
            }
        }
}

TEST(DelayLine, WithoutWobbleItEqualsTheLineWithAWobbleOfZeros)
{
    // Glide on and off at the host rate and at twice it, through a time change, a glide switch
    // and a buffer switch: every output sample bit for bit.
    for (const uint32_t factor : {1u, 2u})
        for (const bool glide : {false, true})
        {
            const double rate = 48000.0 * factor;
            const uint32_t n = 144;
            LRKResetCallbackList callbacks;
            std::unique_ptr<LRK0047DelayLine> lines[2];
            for (auto& line : lines)
            {
                line = std::make_unique<LRK0047DelayLine>(n + 8, uint32_t(rate), n, 512, rate, factor, callbacks, 0);
                line->setGlideOn(glide);
                line->setGlideTimeMs(200.0f);
                line->setDelayTime(float(rate * 0.1));
            }
            std::vector<double> x[2], g(n), zeros(n, 0.0);
            uint32_t seed = 5;
            for (uint32_t b = 0; b < 400; ++b)
            {
                for (auto& line : lines)
                {
                    // The added 0.3 puts the new time between two samples (6240.3 at the host
                    // rate).
                    if (b == 60)
                        line->setDelayTime(float(rate * 0.13) + 0.3f);
                    // This comes 12960 samples after the time change: 270 ms at factor 1 and 135
                    // ms at factor 2, either side of the 200 ms glide time.
                    if (b == 150)
                        line->setGlideOn(!glide);
                    if (b == 250)
                        line->requestBufferSwitch();
                }
                x[0].resize(n);
                for (uint32_t i = 0; i < n; ++i)
                {
                    seed = seed * 1664525u + 1013904223u;
                    // Adding +0.0 to -0.0 gives +0.0, so these samples can expose a path that adds
                    // zeros where the other adds nothing.
                    x[0][i] = i % 13 == 0 ? -0.0 : double(seed) / 4294967296.0 - 0.5;
                }
                x[1] = x[0];
                for (uint32_t k = 0; k < 2; ++k)
                {
                    lines[k]->writeGatedInput(x[k].data(), g.data(), n);
                    lines[k]->process(x[k].data(), k == 0 ? nullptr : zeros.data(), n);
                }
                // memcmp tells 0.0 from -0.0, which == treats as equal.
                for (uint32_t i = 0; i < n; ++i)
                    ASSERT_EQ(std::memcmp(&x[0][i], &x[1][i], sizeof(double)), 0)
                        << factor << " " << glide << " " << b << " " << i;
            }
        }
}

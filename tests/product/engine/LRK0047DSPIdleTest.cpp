#include "tests/product/engine/EngineHarness.h"
#include "vector/LRKBackends.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <iomanip>
#include <limits>
#include <string>
#include <vector>

using namespace lrk::test;

namespace
{
constexpr double rate = 48000.0;
constexpr uint32_t hostBlock = 512;

struct Figures
{
    double energy[2] = {0.0, 0.0};
    double weighted[2] = {0.0, 0.0};
};

struct Change
{
    uint32_t block;
    uint32_t index;
    float value;
};

// Noise bursts (0.3 s of every second) through the engine, with the changes at their blocks.
Figures render(std::initializer_list<Change> changes, uint32_t blocks, uint32_t burstsUntilBlock)
{
    EngineRun run(rate, hostBlock);
    std::vector<float> l(hostBlock), r(hostBlock), ol(hostBlock), orr(hostBlock);
    Figures f;
    uint32_t noise = 17, weight = 5;
    uint64_t t = 0;
    for (uint32_t b = 0; b < blocks; ++b)
    {
        for (const Change& c : changes)
            if (c.block == b)
                run.set(c.index, c.value);
        for (uint32_t i = 0; i < hostBlock; ++i, ++t)
        {
            const bool sounding = b < burstsUntilBlock && t % 48000 < 14400;
            noise = noise * 1664525u + 1013904223u;
            l[i] = sounding ? 0.5f * (float(noise) / 2147483648.0f - 1.0f) : 0.0f;
            noise = noise * 1664525u + 1013904223u;
            r[i] = sounding ? 0.5f * (float(noise) / 2147483648.0f - 1.0f) : 0.0f;
        }
        run.block(l.data(), r.data(), ol.data(), orr.data(), hostBlock);
        for (uint32_t i = 0; i < hostBlock; ++i)
            for (uint32_t c = 0; c < 2; ++c)
            {
                const double v = c == 0 ? ol[i] : orr[i];
                weight = weight * 22695477u + 1u;
                f.energy[c] += v * v;
                f.weighted[c] += v * (double(weight >> 8) / 8388608.0 - 1.0);
            }
    }
    return f;
}
} // namespace

// Figures rendered by the engine without the vectorised tape functions and without the skips of
// settled stages: binaural and spread cues on and off, the lo-fi tape with wobble, the filter moved.
// Within 1e-7 of them: the vectorised tape functions differ by about one ulp and the skips by
// nothing, while the vector back-ends' float rounding differs by about 1e-9 among themselves.
TEST(EngineIdle, SkipsKeepTheSoundOfARenderThatNeverIdles)
{
    const Figures f = render({{0, ids::TapeWobble, 60.0f},
                              {140, ids::PanBinauralAmount, 70.0f},
                              {190, ids::TapeLofi, 100.0f},
                              {230, ids::FilterAmount, 80.0f},
                              {280, ids::PanBinauralAmount, 0.0f},
                              {330, ids::PanSpread, 50.0f},
                              {420, ids::PanSpread, 0.0f}},
                             560, 560);
    const Figures expected = {{5405.7479837448618, 5317.6436311505067}, {11.413494606868467, -10.819857485687118}};
    for (uint32_t c = 0; c < 2; ++c)
    {
        EXPECT_NEAR(f.energy[c], expected.energy[c], 1e-7 * expected.energy[c]) << std::setprecision(17) << c;
        EXPECT_NEAR(f.weighted[c], expected.weighted[c], 1e-7 * expected.energy[c]) << std::setprecision(17) << c;
    }
}

// An engine left silent goes idle once its echo has died away, gives exact silence while idle and
// takes the next sound in the same block. A twin kept out of idle (an editor-only parameter
// toggled every block) hears the same afterwards, but for the paused tape noise.
TEST(EngineIdle, IdlesAfterTheTailAndResumesAtTheNextSound)
{
    LRKScopedNoDenormals noDenormals; // as inside the DSP host
    EngineRun idler(rate, hostBlock), twin(rate, hostBlock);
    for (EngineRun* run : {&idler, &twin})
    {
        run->set(ids::FilterOnOff, 0.0f);
        run->set(ids::Feedback, 0.0f);
    }
    std::vector<float> l(hostBlock), r(hostBlock), a0(hostBlock), a1(hostBlock), b0(hostBlock), b1(hostBlock);
    uint32_t noise = 23;
    const auto fill = [&](bool sounding) {
        for (uint32_t i = 0; i < hostBlock; ++i)
        {
            noise = noise * 1664525u + 1013904223u;
            l[i] = r[i] = sounding ? 0.5f * (float(noise) / 2147483648.0f - 1.0f) : 0.0f;
        }
    };
    const uint32_t second = uint32_t(rate) / hostBlock;
    uint32_t idleFrom = 0;
    for (uint32_t b = 0; b < 12 * second; ++b)
    {
        fill(b < second);
        twin.set(ids::PanLinkAB, float(b % 2));
        idler.block(l.data(), r.data(), a0.data(), a1.data(), hostBlock);
        twin.block(l.data(), r.data(), b0.data(), b1.data(), hostBlock);
        ASSERT_FALSE(twin.engine->isIdle());
        if (idler.engine->isIdle())
        {
            idleFrom = idleFrom == 0 ? b : idleFrom;
            for (uint32_t i = 0; i < hostBlock; ++i)
                ASSERT_TRUE(a0[i] == 0.0f && a1[i] == 0.0f);
        }
        else
        {
            ASSERT_EQ(idleFrom, 0u) << "left idle without sound at block " << b;
        }
    }
    // The echo and the tape's tails last well under two seconds, then one quiet second.
    ASSERT_GT(idleFrom, 0u);
    EXPECT_LT(idleFrom, 4 * second);

    double peak = 0.0, difference = 0.0;
    for (uint32_t b = 0; b < 2 * second; ++b)
    {
        fill(true);
        twin.set(ids::PanLinkAB, float(b % 2));
        idler.block(l.data(), r.data(), a0.data(), a1.data(), hostBlock);
        twin.block(l.data(), r.data(), b0.data(), b1.data(), hostBlock);
        ASSERT_FALSE(idler.engine->isIdle());
        for (uint32_t i = 0; i < hostBlock; ++i)
        {
            peak = std::max(peak, double(std::abs(b0[i])));
            difference = std::max(difference, double(std::abs(a0[i] - b0[i])) + double(std::abs(a1[i] - b1[i])));
        }
        if (b == 0)
        {
            EXPECT_GT(std::abs(a0[hostBlock - 1]) + std::abs(a0[hostBlock / 2]), 0.0f);
        }
    }
    EXPECT_LT(difference, 1e-3 * peak);
    RecordProperty("resumedDifferenceRelative", std::to_string(difference / peak));
}

// A delay longer than the quiet second: between a hit and its echo the input, the lines and the
// output are silent, yet the engine stays awake until the echo has come back.
TEST(EngineIdle, StaysAwakeWhileAnEchoIsOnItsWay)
{
    for (float beatsPerMinute : {30.0f, 45.0f})
    {
        EngineRun run(rate, hostBlock);
        run.plainDelay(0.0f);
        run.set(ids::TempoMode, 1.0f);
        run.set(ids::TempoBPM, beatsPerMinute);
        run.set(ids::ATime, 1000.0f);
        const std::size_t start = 1000, delay = std::size_t(std::lround(60.0 / beatsPerMinute * rate));
        std::vector<float> left(start + delay + 3 * 48000, 0.0f), right(left.size(), 0.0f), outLeft, outRight;
        left[start] = 0.5f;
        run.render(left, right, outLeft, outRight, hostBlock);
        const auto found = peaks(outLeft, 1e-3f, 1000);
        ASSERT_EQ(found.size(), 1u) << beatsPerMinute << " BPM";
        EXPECT_EQ(found[0] - start, delay) << beatsPerMinute << " BPM";
        EXPECT_TRUE(run.engine->isIdle()); // and idle once the echo has been gone as long as the delay
    }
}

// After a noise burst at the default settings (and in HQ with the tape's lo-fi) the engine rests
// soon after its output has fallen to -150 dBFS, though the repeats keep shrinking below it for
// long after.
TEST(EngineIdle, RestsSoonAfterTheTailIsInaudible)
{
    LRKScopedNoDenormals noDenormals; // as inside the DSP host
    for (bool hq : {false, true})
    {
        EngineRun run(rate, hostBlock, hq);
        if (hq)
            run.set(ids::TapeLofi, 100.0f);
        std::vector<float> l(hostBlock), r(hostBlock), ol(hostBlock), orr(hostBlock);
        uint32_t noise = 1;
        double lastAudible = 0.0, idleAt = 0.0;
        for (uint32_t b = 0; idleAt == 0.0 && b < uint32_t(20.0 * rate) / hostBlock; ++b)
        {
            for (uint32_t i = 0; i < hostBlock; ++i)
            {
                noise = noise * 1664525u + 1013904223u;
                l[i] = r[i] = b * hostBlock + i < 14400 ? 0.5f * (float(noise) / 2147483648.0f - 1.0f) : 0.0f;
            }
            run.block(l.data(), r.data(), ol.data(), orr.data(), hostBlock);
            const double t = double(b * hostBlock) / rate;
            for (uint32_t i = 0; i < hostBlock; ++i)
                if (std::max(std::abs(ol[i]), std::abs(orr[i])) > 3.1622776e-8f) // -150 dBFS
                    lastAudible = t;
            if (run.engine->isIdle())
                idleAt = t;
        }
        ASSERT_GT(lastAudible, 5.0) << "HQ " << hq;
        ASSERT_GT(idleAt, 0.0) << "HQ " << hq;
        EXPECT_LT(idleAt - lastAudible, 2.0) << "HQ " << hq;
        RecordProperty(hq ? "restAfterInaudibleHqSeconds" : "restAfterInaudibleSeconds",
                       std::to_string(idleAt - lastAudible));
    }
}

// At the default settings (filter on) a rest of a few seconds ends with the filter's compensation
// where a twin kept awake has let it drift, so the next sound is the twin's.
TEST(EngineIdle, ResumesWithTheFiltersCompensationAsATwinKeptAwake)
{
    LRKScopedNoDenormals noDenormals; // as inside the DSP host
    EngineRun idler(rate, hostBlock), twin(rate, hostBlock);
    std::vector<float> l(hostBlock), r(hostBlock), a0(hostBlock), a1(hostBlock), b0(hostBlock), b1(hostBlock);
    const uint32_t second = uint32_t(rate) / hostBlock;
    uint32_t noise = 1;
    bool rested = false;
    double peak = 0.0, difference = 0.0;
    for (uint32_t b = 0; b < 16 * second; ++b)
    {
        const bool sounding = b < second / 3 || b >= 15 * second;
        for (uint32_t i = 0; i < hostBlock; ++i)
        {
            noise = noise * 1664525u + 1013904223u;
            l[i] = r[i] = sounding ? 0.5f * (float(noise) / 2147483648.0f - 1.0f) : 0.0f;
        }
        twin.set(ids::PanLinkAB, float(b % 2));
        idler.block(l.data(), r.data(), a0.data(), a1.data(), hostBlock);
        twin.block(l.data(), r.data(), b0.data(), b1.data(), hostBlock);
        rested = rested || idler.engine->isIdle();
        if (b < 15 * second)
            continue;
        for (uint32_t i = 0; i < hostBlock; ++i)
        {
            peak = std::max(peak, double(std::abs(b0[i])));
            difference = std::max(difference, double(std::abs(a0[i] - b0[i])) + double(std::abs(a1[i] - b1[i])));
        }
    }
    ASSERT_TRUE(rested);
    EXPECT_NE(twin.engine->getCore().getFilter().getGainStateDb(), 0.0);
    EXPECT_LT(difference, 1e-5 * peak);
}

// The rest begins and ends at the same frames whatever the host's blocks: with the tape's noise-
// modulated dynamics (lo-fi) paused while resting, renders in blocks of 37 and of 1024 frames
// still agree once the next sound has woken the engine.
TEST(EngineIdle, RestsFromAndToTheSameFramesWhateverTheBlockSize)
{
    LRKScopedNoDenormals noDenormals; // as inside the DSP host
    const std::size_t total = std::size_t(6.5 * rate), resume = std::size_t(4.3 * rate);
    std::vector<float> left(total), right(total);
    uint32_t noise = 1;
    for (std::size_t i = 0; i < total; ++i)
    {
        noise = noise * 1664525u + 1013904223u;
        left[i] = right[i] = i < 14400 || i >= resume ? 0.3f * (float(noise) / 2147483648.0f - 1.0f) : 0.0f;
    }
    std::vector<float> outputs[2][2];
    const uint32_t blocks[2] = {37, 1024};
    for (uint32_t k = 0; k < 2; ++k)
    {
        EngineRun run(rate, 1024);
        run.set(ids::TapeLofi, 100.0f);
        run.set(ids::Feedback, 0.0f);
        outputs[k][0].assign(total, 0.0f);
        outputs[k][1].assign(total, 0.0f);
        double rested = 0.0;
        for (std::size_t offset = 0; offset < total; offset += blocks[k])
        {
            const auto n = uint32_t(std::min<std::size_t>(blocks[k], total - offset));
            run.block(left.data() + offset, right.data() + offset, outputs[k][0].data() + offset,
                      outputs[k][1].data() + offset, n);
            rested += run.engine->isResting() ? double(n) / rate : 0.0;
        }
        EXPECT_GT(rested, 1.0) << blocks[k];
    }
    double difference = 0.0;
    for (uint32_t c = 0; c < 2; ++c)
        for (std::size_t i = 0; i < total; ++i)
            difference = std::max(difference, double(std::abs(outputs[0][c][i] - outputs[1][c][i])));
    EXPECT_LT(difference, 3.1622776e-7); // -130 dBFS
}

// A resting engine wakes at the first frame that is neither zero nor non-finite, in either
// channel, wherever it lies in the block: the dry signal reaches the output from that frame on.
TEST(EngineIdle, WakesAtTheFirstSoundingFrame)
{
    LRKScopedNoDenormals noDenormals;
    struct Case
    {
        uint32_t frame;
        uint32_t channel;
        float value;
    };
    const Case cases[] = {{0, 0, 0.25f},  {15, 1, -0.25f}, {16, 0, 1e-30f},  {17, 1, 0.5f},
                          {255, 0, 0.1f}, {300, 1, 1.5f},  {510, 0, -0.01f}, {511, 1, 0.2f}};
    const float specials[] = {-0.0f, std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity(),
                              std::numeric_limits<float>::quiet_NaN()};
    EngineRun run(rate, hostBlock);
    run.set(ids::Feedback, 0.0f);
    std::vector<float> in[2] = {std::vector<float>(hostBlock), std::vector<float>(hostBlock)};
    std::vector<float> out[2] = {std::vector<float>(hostBlock), std::vector<float>(hostBlock)};
    const auto restAfter = [&](uint32_t noiseBlocks) {
        uint32_t noise = 29;
        for (uint32_t b = 0; b < 40 * uint32_t(rate) / hostBlock; ++b)
        {
            for (uint32_t i = 0; i < hostBlock; ++i)
                for (auto& channel : in)
                {
                    noise = noise * 1664525u + 1013904223u;
                    channel[i] = b < noiseBlocks ? 0.5f * (float(noise) / 2147483648.0f - 1.0f) : 0.0f;
                }
            run.block(in[0].data(), in[1].data(), out[0].data(), out[1].data(), hostBlock);
            if (run.engine->isIdle())
                return true;
        }
        return false;
    };
    ASSERT_TRUE(restAfter(20));
    for (const Case& c : cases)
    {
        for (uint32_t i = 0; i < hostBlock; ++i)
            for (uint32_t channel = 0; channel < 2; ++channel)
                in[channel][i] = i < c.frame ? specials[(i + channel) % 4] : 0.0f;
        in[c.channel][c.frame] = c.value;
        run.block(in[0].data(), in[1].data(), out[0].data(), out[1].data(), hostBlock);
        for (uint32_t i = 0; i < c.frame; ++i)
            ASSERT_TRUE(out[0][i] == 0.0f && out[1][i] == 0.0f) << "frame " << c.frame << " woke at " << i;
        EXPECT_NE(out[0][c.frame] != 0.0f || out[1][c.frame] != 0.0f, false) << "frame " << c.frame;
        ASSERT_TRUE(restAfter(0)) << "frame " << c.frame;
    }
}

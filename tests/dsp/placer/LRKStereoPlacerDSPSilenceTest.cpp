#include "tests/dsp/placer/PlacerHarness.h"
#include "vector/LRKBackends.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <iomanip>
#include <vector>

using namespace lrk::test;

namespace
{
// Energy and a noise-weighted sum per channel: any change of level, shape or timing shows.
struct Figures
{
    double energy[2] = {0.0, 0.0};
    double weighted[2] = {0.0, 0.0};
};

void accumulate(Figures& f, const Stereo& s, uint32_t& weight)
{
    for (size_t i = 0; i < s.left.size(); ++i)
        for (uint32_t c = 0; c < 2; ++c)
        {
            const double v = c == 0 ? s.left[i] : s.right[i];
            weight = weight * 22695477u + 1u;
            f.energy[c] += v * v;
            f.weighted[c] += v * (double(weight >> 8) / 8388608.0 - 1.0);
        }
}

Stereo noiseBurst(size_t n, uint32_t seed, size_t silentFrom)
{
    Stereo s{std::vector<float>(n, 0.0f), std::vector<float>(n, 0.0f)};
    for (size_t i = 0; i < silentFrom; ++i)
    {
        seed = seed * 1664525u + 1013904223u;
        s.left[i] = float(seed) / 4294967296.0f - 0.5f;
        seed = seed * 1664525u + 1013904223u;
        s.right[i] = float(seed) / 4294967296.0f - 0.5f;
    }
    return s;
}
} // namespace

// The cues switched on and off again, with pan moves and silent stretches between bursts: the
// rendering the placer gave before its settled cues and settled silence were skipped.
TEST(PlacerSilence, CueAndSilenceSkipsKeepTheRenderedFigures)
{
    PlacerRun run(48000.0, 256);
    run.set({{P::panGlideTime, 500.0f}, {P::volumeCompensation, 0.0f}, {P::panPosition, -60.0f}});
    struct Step
    {
        std::initializer_list<std::pair<uint32_t, float>> values;
        size_t frames, sounding;
    };
    const Step steps[] = {
        {{}, 24000, 12000},
        {{{P::delayAmount, 40.0f}, {P::spectralAmount, 60.0f}, {P::phaseAmount, 30.0f}}, 24000, 24000},
        {{{P::panPosition, 70.0f}}, 24000, 6000},
        {{{P::delayAmount, 0.0f}, {P::spectralAmount, 0.0f}, {P::phaseAmount, 0.0f}}, 48000, 9000},
        {{}, 96000, 0},
        {{{P::spectralAmount, 80.0f}, {P::delayAmount, 20.0f}}, 48000, 30000},
    };
    Figures f;
    uint32_t weight = 5, seed = 9;
    for (const Step& step : steps)
    {
        run.set(step.values);
        accumulate(f, run.run(noiseBurst(step.frames, seed++, step.sounding)), weight);
    }
    const Figures expected = {{5213.7463336728852, 7265.0002393835475}, {68.007313306318082, 94.985678468879229}};
    for (uint32_t c = 0; c < 2; ++c)
    {
        EXPECT_NEAR(f.energy[c], expected.energy[c], 1e-12 * expected.energy[c]) << std::setprecision(17) << c;
        EXPECT_NEAR(f.weighted[c], expected.weighted[c], 1e-12 * expected.energy[c]) << std::setprecision(17) << c;
    }
}

TEST(PlacerSilence, SettledSilenceIsSkippedAndLeftAtOnce)
{
    // As inside the DSP host: filter states that ring out flush to zero instead of lingering.
    LRKScopedNoDenormals noDenormals;
    PlacerRun run(48000.0, 256);
    run.set({{P::panGlideTime, 500.0f}, {P::spectralAmount, 60.0f}, {P::phaseAmount, 30.0f}, {P::panPosition, 50.0f}});
    run.run(noiseBurst(12000, 3, 12000));
    // The cues' filters ring out, then the blocks are skipped.
    size_t blocks = 0;
    const Stereo silence = constant(256, 0.0f, 0.0f);
    for (; blocks < 2000 && !run.dsp().isSettledSilent(); ++blocks)
    {
        const Stereo out = run.run(silence);
        if (run.dsp().isSettledSilent())
        {
            for (size_t i = 0; i < 256; ++i)
                ASSERT_TRUE(out.left[i] == 0.0f && out.right[i] == 0.0f);
        }
    }
    ASSERT_TRUE(run.dsp().isSettledSilent()) << blocks;
    // The first sound plays in its own block, behind the delay cue's read offset of 3 samples.
    Stereo click = constant(256, 0.0f, 0.0f);
    click.left[0] = click.right[0] = 1.0f;
    const Stereo out = run.run(click);
    EXPECT_FALSE(run.dsp().isSettledSilent());
    double energy = 0.0;
    for (size_t i = 0; i < 256; ++i)
    {
        if (i < 3)
        {
            EXPECT_TRUE(out.left[i] == 0.0f && out.right[i] == 0.0f) << i;
        }
        energy += double(out.left[i]) * out.left[i] + double(out.right[i]) * out.right[i];
    }
    EXPECT_GT(energy, 0.1);
}

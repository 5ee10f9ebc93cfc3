// The stereo placer per host block as the engine sets it (pan glide 500 ms, no volume
// compensation): cue amounts 0 except the level cue ("plain"), or with the binaural and spread
// cues on ("binaural": level 30 %, delay 35 %, spectral 50 %, phase 30 %). Argument: block size.
#include "dsp/placer/LRKStereoPlacerDSP.h"
#include "dsp/placer/LRKStereoPlacerParams.h"

#include <benchmark/benchmark.h>

#include <cstdint>

namespace
{
namespace placer = LRKStereoPlacerParams;

void placerBlock(benchmark::State& state, bool binaural)
{
    const auto n = uint32_t(state.range(0));
    LRKStereoPlacerDSP p(n, 48000.0, 1, 2, 0, 0);
    p.setParameterValue(placer::panGlideTime, 500.0f, true);
    p.setParameterValue(placer::volumeCompensation, 0.0f, true);
    p.setParameterValue(placer::panPosition, -100.0f, true);
    p.setParameterValue(placer::levelAmount, binaural ? 30.0f : 100.0f, true);
    p.setParameterValue(placer::delayAmount, binaural ? 35.0f : 0.0f, true);
    p.setParameterValue(placer::spectralAmount, binaural ? 50.0f : 0.0f, true);
    p.setParameterValue(placer::phaseAmount, binaural ? 30.0f : 0.0f, true);
    LRKAudioBuffer<float> in(1, n), out(2, n);
    uint32_t x = 3;
    for (uint32_t i = 0; i < n; ++i)
    {
        x = x * 1664525u + 1013904223u;
        in[0][i] = float(x) / 4294967296.0f - 0.5f;
    }
    for (int warm = 0; warm < 200; ++warm)
    {
        p.beginBlock();
        p.process(in, out, nullptr, n, false);
        p.endBlock();
    }
    for (auto _ : state)
    {
        p.beginBlock();
        p.process(in, out, nullptr, n, false);
        p.endBlock();
        benchmark::DoNotOptimize(out[0][n - 1]);
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * n);
}

void placerPlain(benchmark::State& state) { placerBlock(state, false); }
void placerBinaural(benchmark::State& state) { placerBlock(state, true); }
} // namespace

BENCHMARK(placerPlain)->Arg(64)->Arg(512);
BENCHMARK(placerBinaural)->Arg(64)->Arg(512);

// The engine's oversamplers: a stereo block up by 2 (the HQ delay core at 48 kHz) or 4 (the HQ
// tape's saturation at 96 kHz) and back down, quality preset 0, on noise.
#include "dsp/LRKAudioBuffer.h"
#include "dsp/oversampling/LRKOversampler.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>

namespace
{
void oversampleUpAndDown(benchmark::State& state)
{
    const auto factor = uint32_t(state.range(0));
    const auto n = uint32_t(state.range(1));
    const double rate = factor == 2 ? 48000.0 : 96000.0;
    LRKOversampler oversampler(n, rate, 2, factor, 0);
    LRKAudioBuffer<float> in(2, n), high(2, oversampler.getUp().getMaximumOutputBlock()), out(2, n);
    std::mt19937 rng(3);
    std::uniform_real_distribution<float> u(-0.5f, 0.5f);
    for (uint32_t c = 0; c < 2; ++c)
        for (uint32_t i = 0; i < n; ++i)
            in[c][i] = u(rng);
    for (auto _ : state)
    {
        uint32_t upCount = 0, downCount = 0;
        oversampler.getUp().processSrc(in, n, high, upCount);
        oversampler.getDown().processSrc(high, upCount, out, downCount);
        benchmark::DoNotOptimize(out[0][0]);
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * n);
}
} // namespace

BENCHMARK(oversampleUpAndDown)
    ->ArgNames({"factor", "block"})
    ->Args({2, 64})
    ->Args({2, 512})
    ->Args({4, 64})
    ->Args({4, 512});

// The tape's frequency-response EQ engine on a stereo stream: 4096 taps at 48 kHz and 8192 at the
// HQ core rate of 96 kHz, in calls of the tape's sub-block (144 and 288 frames, nearly all of them
// through the direct stage and the block sums) and of aligned 128-frame blocks (the transform
// path alone). Reported per frame and as a share of real time.
#include "dsp/LRKAudioBuffer.h"
#include "dsp/eq/LRKFAMEQEngine.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

namespace
{
void eqEngineStream(benchmark::State& state)
{
    const auto taps = uint32_t(state.range(0));
    const auto n = uint32_t(state.range(1));
    const double rate = taps > 4096 ? 96000.0 : 48000.0;
    LRKFAMEQEngine engine(2, taps);
    std::mt19937 rng(4);
    std::uniform_real_distribution<float> u(-0.5f, 0.5f);
    std::vector<float> h(taps);
    for (uint32_t i = 0; i < taps; ++i)
        h[i] = u(rng) * float(std::exp(-double(i) / 600.0));
    engine.loadImpulse(h.data());
    LRKAudioBuffer<float> x(2, n);
    for (uint32_t c = 0; c < 2; ++c)
        for (uint32_t i = 0; i < n; ++i)
            x[c][i] = u(rng);
    for (auto _ : state)
    {
        engine.process(x, x, n);
        benchmark::DoNotOptimize(x[0][0]);
    }
    state.counters["ns_per_frame"] =
        benchmark::Counter(double(n), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.counters["rt_pct"] = benchmark::Counter(
        double(n) / rate / 100.0, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
} // namespace

BENCHMARK(eqEngineStream)->ArgNames({"taps", "frames"})->Args({4096, 144})->Args({4096, 128})->Args({8192, 288});

// filterandline_bench: the delay core's band (cuts plus gain compensation) and one delay line, per
// sub-block of 144 frames at 48 and 96 kHz: the band settled, the line at rest (whole-sample reads)
// and wobbling (interpolated reads).
#include "product/engine/LRK0047DelayLine.h"
#include "product/engine/filter/LRK0047DelayFilter.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace
{
constexpr uint32_t frames = 144;

// The seed is passed by reference so that each call continues the sequence and blocks differ. Its
// unsigned arithmetic wraps on purpose, and the output lies in -0.25 to 0.25.
void fillNoise(double* x, uint32_t n, uint32_t& seed)
{
    for (uint32_t i = 0; i < n; ++i)
    {
        seed = seed * 1664525u + 1013904223u;
        x[i] = 0.25 * (double(seed) / 2147483648.0 - 1.0);
    }
}

void delayFilter(benchmark::State& state)
{
    const double rate = double(state.range(0));
    LRKResetCallbackList callbacks;
    LRK0047DelayFilter filter(2, frames, rate, callbacks);
    filter.setParameters(1.0f, 60.0f, 800.0f);
    LRKAudioBuffer<double> x(2, frames);
    uint32_t seed = 3;
    // Runs 288000 frames before timing, 6 seconds at 48 kHz or 3 at 96 kHz, so the loop below
    // measures the settled filter.
    for (int settle = 0; settle < 2000; ++settle)
    {
        for (uint32_t c = 0; c < 2; ++c)
            fillNoise(x[c], frames, seed);
        filter.process(x, frames);
    }
    for (auto _ : state)
    {
        // Fresh noise is made inside the timed loop, so its cost is part of the figure.
        for (uint32_t c = 0; c < 2; ++c)
            fillNoise(x[c], frames, seed);
        filter.process(x, frames);
        benchmark::DoNotOptimize(x[0][0]);
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * frames);
}

void delayLine(benchmark::State& state)
{
    const double rate = double(state.range(0));
    const bool wobbling = state.range(1) != 0;
    // Gives 1 at 48 kHz and 2 at 96 kHz.
    const uint32_t factor = rate > 50000.0 ? 2u : 1u;
    LRKResetCallbackList callbacks;
    LRK0047DelayLine line(frames + 8, uint32_t(rate * 2.0), frames, 512, rate, factor, callbacks, 0);
    line.setGlideOn(false);
    // A whole number at both rates: 19200 samples at 48 kHz and 38400 at 96 kHz.
    line.setDelayTime(float(rate * 0.4));
    std::vector<double> x(frames), gated(frames), wobble(frames, 0.0);
    uint32_t seed = 5;
    double phase = 0.0;
    for (auto _ : state)
    {
        fillNoise(x.data(), frames, seed);
        // phase counts seconds and is not reset between blocks, so the 0.7 Hz sine has no jumps.
        // Without wobble the offsets stay at zero and the sine's cost is not incurred.
        if (wobbling)
            for (uint32_t i = 0; i < frames; ++i, phase += 1.0 / rate)
                wobble[i] = 20.0 * std::sin(6.283185307179586 * 0.7 * phase);
        line.writeGatedInput(x.data(), gated.data(), frames);
        line.process(x.data(), wobble.data(), frames);
        benchmark::DoNotOptimize(x[0]);
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * frames);
}
} // namespace

BENCHMARK(delayFilter)->Arg(48000)->Arg(96000)->Unit(benchmark::kMicrosecond);
BENCHMARK(delayLine)->ArgsProduct({{48000, 96000}, {0, 1}})->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();

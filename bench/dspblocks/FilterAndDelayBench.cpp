// Gliding filter while its setting moves against a fixed cascade; interpolated delay reads
// against a plain linear-interpolation loop.
#include "dsp/filters/LRKBiquad.h"
#include "dsp/filters/LRKBiquadS.h"
#include "dsp/interpolation/LRKInterpolatedDelay.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace
{
constexpr double rate = 48000.0;
constexpr uint32_t channels = 2;

// The generator starts from 1 on each call, so a run always gets the same noise. Its state carries
// on from one channel into the next, so the channels differ.
void fillNoise(LRKAudioBuffer<double>& buffer, uint32_t n)
{
    uint32_t x = 1;
    for (uint32_t c = 0; c < buffer.getNumChannels(); ++c)
        for (uint32_t i = 0; i < n; ++i)
        {
            // The unsigned product wraps modulo 2^32, so dividing by 4294967296 gives 0 up to just
            // under 1, and the sample lies in [-0.5, 0.5). The first step gives 1015568748, a
            // sample of about -0.2635.
            x = x * 1664525u + 1013904223u;
            buffer[c][i] = double(x) / 4294967296.0 - 0.5;
        }
}

// Retargets the frequency every block, so the filter redesigns at every sample.
void biquadSMoving(benchmark::State& state)
{
    const auto n = uint32_t(state.range(0));
    const auto type = int32_t(state.range(1));
    LRKBiquadS<double> filter(channels, n, rate);
    filter.setUpdateInterval(uint32_t(state.range(2)));
    filter.setParameters(500.0, 0.0, 0.7, 2.0, type);
    LRKAudioBuffer<double> buffer(channels, n);
    fillNoise(buffer, n);
    bool up = false;
    for (auto _ : state)
    {
        // The filter starts at 500 and the first pass asks for 4000, so the target differs from
        // the previous one in every timed block, the first included.
        up = !up;
        filter.setParameters(up ? 4000.0 : 500.0, 0.0, 0.7, 2.0, type);
        filter.process(buffer, n);
        benchmark::DoNotOptimize(buffer[0]);
        benchmark::ClobberMemory();
    }
    // An item is one sample of one channel: a 64-frame block counts 128. The cast comes first so
    // that the whole product is computed in 64 bits.
    state.SetItemsProcessed(int64_t(state.iterations()) * n * channels);
}

void biquadSAtRest(benchmark::State& state)
{
    const auto n = uint32_t(state.range(0));
    const auto type = int32_t(state.range(1));
    LRKBiquadS<double> filter(channels, n, rate);
    filter.setParameters(1000.0, 0.0, 0.7, 2.0, type);
    LRKAudioBuffer<double> buffer(channels, n);
    fillNoise(buffer, n);
    // One untimed block keeps whatever the first call does after setParameters out of the
    // measurement.
    filter.process(buffer, n);
    for (auto _ : state)
    {
        filter.process(buffer, n);
        benchmark::DoNotOptimize(buffer[0]);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * n * channels);
}

void fixedCascade(benchmark::State& state)
{
    const auto n = uint32_t(state.range(0));
    const auto type = int32_t(state.range(1));
    // Each object filters one channel, so a stereo block takes two process calls. Both get the
    // values biquadSAtRest uses, which keeps the two results comparable per item.
    LRKBiquad<double> left(1, n, rate, false), right(1, n, rate, false);
    left.setParameters(1000.0, 0.0, 0.7, 2.0, type);
    right.setParameters(1000.0, 0.0, 0.7, 2.0, type);
    LRKAudioBuffer<double> buffer(channels, n);
    fillNoise(buffer, n);
    for (auto _ : state)
    {
        left.process(buffer[0], n);
        right.process(buffer[1], n);
        benchmark::DoNotOptimize(buffer[0]);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * n * channels);
}

// Per-sample modulated read of one block from a line holding 4096 samples.
void interpolatedDelayRead(benchmark::State& state)
{
    const auto n = uint32_t(state.range(0));
    const auto type = int32_t(state.range(1));
    LRKInterpolatedDelay<double> delay;
    delay.setup(type, n, 4096, rate, 1);
    LRKAudioBuffer<double> in(1, n);
    fillNoise(in, n);
    // The line is filled past its 4096 samples before timing: 66 blocks (4224 samples) for n = 64,
    // 10 blocks (5120) for n = 512. The reads, about 1200 samples back at most, therefore land on
    // noise.
    for (uint32_t b = 0; b < 4096 / n + 2; ++b)
        delay.writeBuffer(in, n);
    std::vector<double> modulation(n), out(n);
    // Delays stay between 800.37 and 1200.37 samples. The first is 1000.37, so it needs
    // interpolation although the sine is 0 there.
    for (uint32_t i = 0; i < n; ++i)
        modulation[i] = 1000.0 + 200.0 * std::sin(0.01 * double(i)) + 0.37;
    for (auto _ : state)
    {
        delay.readModulated(delay.source(0), double(delay.available()), modulation.data(), out.data(), n);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * n);
}

// The same read written as a plain loop over a flat history.
void plainLinearLoop(benchmark::State& state)
{
    const auto n = uint32_t(state.range(0));
    std::vector<double> history(4096 + 2 * n);
    uint32_t x = 1;
    for (double& v : history)
    {
        x = x * 1664525u + 1013904223u;
        v = double(x) / 4294967296.0 - 0.5;
    }
    std::vector<double> modulation(n), out(n);
    for (uint32_t i = 0; i < n; ++i)
        modulation[i] = 1000.0 + 200.0 * std::sin(0.01 * double(i)) + 0.37;
    // Leaves n samples after the read origin. For n = 64 the history has 4224 samples and end is
    // 4160; positions run from above 2959 to below 3423, so k and k + 1 stay inside.
    const double end = double(history.size() - n);
    for (auto _ : state)
    {
        for (uint32_t i = 0; i < n; ++i)
        {
            const double position = end + double(i) - modulation[i];
            // Truncation equals rounding down only because position is positive. For n = 64 and i
            // = 0, 4160 - 1000.37 = 3159.63 gives k = 3159 and frac = 0.63.
            const auto k = int64_t(position);
            const double frac = position - double(k);
            const double a = history[std::size_t(k)], b = history[std::size_t(k + 1)];
            out[i] = a + (b - a) * frac;
        }
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * n);
}
} // namespace

// Second argument: filter type (0 Butterworth low-pass, two filter sets; 10 low-pass, one set);
// third: redesign interval while moving (0 every sample).
BENCHMARK(biquadSMoving)->ArgsProduct({{64, 512}, {0, 10}, {0, 16}});
BENCHMARK(biquadSAtRest)->ArgsProduct({{64, 512}, {0, 10}});
BENCHMARK(fixedCascade)->ArgsProduct({{64, 512}, {0, 10}});
// Second argument: evaluator type (1 linear, 2 six-point quintic, 4 eight-point Lagrange).
BENCHMARK(interpolatedDelayRead)->ArgsProduct({{64, 512}, {1, 2, 4}});
// The block sizes match those of interpolatedDelayRead, whose type 1 rows are the direct
// counterpart.
BENCHMARK(plainLinearLoop)->Arg(64)->Arg(512);

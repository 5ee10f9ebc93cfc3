// Biquad cascades of 1 to 8 sections: the kernel form and the layer form against a plain scalar
// transposed direct form II loop, on 512-sample blocks.
#include "vector/vLRK_biquad.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <vector>

namespace
{
constexpr uint32_t blockSize = 512;

// Returns five values per section, b0, b1, b2, a1, a2, already divided by a0. Each is a low-pass,
// 700 Hz above the one before: three sections sit at 200, 900 and 1600 Hz.
std::vector<double> sections(uint32_t count)
{
    std::vector<double> c;
    for (uint32_t i = 0; i < count; ++i)
    {
        const double w = 2.0 * 3.141592653589793 * (200.0 + 700.0 * i) / 48000.0;
        const double alpha = std::sin(w) / 1.4, cw = std::cos(w), a0 = 1.0 + alpha;
        c.insert(c.end(), {(1 - cw) / 2 / a0, (1 - cw) / a0, (1 - cw) / 2 / a0, -2 * cw / a0, (1 - alpha) / a0});
    }
    return c;
}

std::vector<float> noise()
{
    // The fixed seed gives every filter form and section count the same starting block.
    std::mt19937 rng(5);
    std::uniform_real_distribution<float> dist(-1.0f, 1.0f);
    std::vector<float> v(blockSize);
    for (auto& x : v)
        x = dist(rng);
    return v;
}

// Filter must be constructible from a section count and offer setCoefficients and process.
// Construction and coefficients stay outside the timed loop.
template <typename Filter>
void cascade(benchmark::State& state)
{
    const uint32_t count = uint32_t(state.range(0));
    Filter f(count);
    const auto c = sections(count);
    f.setCoefficients(count, c.data());
    auto x = noise();
    for (auto _ : state)
    {
        f.process(x.data(), blockSize);
        benchmark::DoNotOptimize(x.data());
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * blockSize);
}

void kernelCascade(benchmark::State& state) { cascade<vLRK_biquad::Biquad<float>>(state); }
void layerCascade(benchmark::State& state) { cascade<vLRK_biquad::Vectorized<float>>(state); }

void scalarLoopCascade(benchmark::State& state)
{
    const uint32_t count = uint32_t(state.range(0));
    const auto c = sections(count);
    // Coefficients are narrowed to float here; each section has two state values, which carry over
    // from block to block.
    std::vector<float> k(c.begin(), c.end()), s(2 * count, 0.0f);
    auto x = noise();
    for (auto _ : state)
    {
        for (uint32_t i = 0; i < blockSize; ++i)
        {
            float v = x[i];
            // Each sample passes through all sections before the next one starts, with one
            // section's output as the next one's input.
            for (uint32_t j = 0; j < count; ++j)
            {
                const float* q = k.data() + 5 * j;
                float* z = s.data() + 2 * j;
                const float y = q[0] * v + z[0];
                // Must come before the z[1] update, because it needs the value z[1] had from the
                // previous sample.
                z[0] = q[1] * v + z[1] - q[3] * y;
                z[1] = q[2] * v - q[4] * y;
                v = y;
            }
            x[i] = v;
        }
        benchmark::DoNotOptimize(x.data());
    }
    // Counts samples, not sections, so the reported rate drops as the cascade grows.
    state.SetItemsProcessed(int64_t(state.iterations()) * blockSize);
}
} // namespace

BENCHMARK(kernelCascade)->DenseRange(1, 8);
BENCHMARK(layerCascade)->DenseRange(1, 8);
BENCHMARK(scalarLoopCascade)->DenseRange(1, 8);

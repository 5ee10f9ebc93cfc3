// The wrappers' exp, log and pow on 512-sample blocks against std:: loops, and the layer's
// transcendentals (SLEEF's 1-ulp SSE2 functions, the accuracy class of the accurate vendor
// variants) against plain libm loops, the alternative they were chosen over.
#include "platform/ipp/LrkIppVector.h"
#include "vector/vLRK.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <vector>

namespace
{
// Every benchmark here uses this one length, so their times can be compared directly.
constexpr uint32_t blockSize = 512;

// Uniform values from lo up to but not including hi. The fixed seed means that a wrapper or layer
// benchmark and its std:: counterpart with the same bounds and type work on identical inputs.
template <typename T>
std::vector<T> block(double lo, double hi)
{
    std::mt19937 rng(3);
    std::uniform_real_distribution<double> dist(lo, hi);
    std::vector<T> v(blockSize);
    for (auto& x : v)
        x = T(dist(rng));
    return v;
}

void wrapperDecibelsToAmplitudeF32(benchmark::State& state)
{
    // In decibels, -100 corresponds to an amplitude of 0.00001 and 12 to about 3.98, close to the
    // bounds used for the opposite conversion below.
    const auto in = block<float>(-100, 12);
    std::vector<float> out(blockSize);
    for (auto _ : state)
    {
        vLRK::decibelsToAmplitudeF32(in.data(), out.data(), blockSize);
        benchmark::DoNotOptimize(out.data());
    }
}

void stdDecibelsToAmplitudeF32(benchmark::State& state)
{
    const auto in = block<float>(-100, 12);
    std::vector<float> out(blockSize);
    for (auto _ : state)
    {
        // All operands are float, so this picks the single-precision pow and matches the wrapper's
        // sample type. An input of -20 gives 0.1.
        for (uint32_t i = 0; i < blockSize; ++i)
            out[i] = std::pow(10.0f, in[i] / 20.0f);
        benchmark::DoNotOptimize(out.data());
    }
}

void wrapperAmplitudeToDecibelsF64(benchmark::State& state)
{
    // The lower bound stays above zero because the logarithm of zero is minus infinity. The range
    // covers -100 to about 12 decibels.
    const auto in = block<double>(1e-5, 4);
    std::vector<double> out(blockSize);
    for (auto _ : state)
    {
        vLRK::amplitudeToDecibelsF64(in.data(), out.data(), blockSize);
        benchmark::DoNotOptimize(out.data());
    }
}

void stdAmplitudeToDecibelsF64(benchmark::State& state)
{
    const auto in = block<double>(1e-5, 4);
    std::vector<double> out(blockSize);
    for (auto _ : state)
    {
        for (uint32_t i = 0; i < blockSize; ++i)
            out[i] = 20.0 * std::log10(in[i]);
        benchmark::DoNotOptimize(out.data());
    }
}

void wrapperPowerF64(benchmark::State& state)
{
    // The bases must be positive: raising a negative one to the fractional power 1.7 would give
    // NaN.
    const auto in = block<double>(1e-3, 4);
    std::vector<double> out(blockSize);
    for (auto _ : state)
    {
        // The exponent is a single scalar shared by the whole block; just the bases vary.
        vLRK::powerF64(in.data(), 1.7, out.data(), blockSize);
        benchmark::DoNotOptimize(out.data());
    }
}

void stdPowerF64(benchmark::State& state)
{
    const auto in = block<double>(1e-3, 4);
    std::vector<double> out(blockSize);
    for (auto _ : state)
    {
        for (uint32_t i = 0; i < blockSize; ++i)
            out[i] = std::pow(in[i], 1.7);
        benchmark::DoNotOptimize(out.data());
    }
}

// Layer loops against SLEEF, one function at a time.
template <typename T, typename F>
void layerLoop(benchmark::State& state, double lo, double hi, F f)
{
    const auto in = block<T>(lo, hi);
    std::vector<T> out(blockSize);
    for (auto _ : state)
    {
        f(in.data(), out.data(), int(blockSize));
        benchmark::DoNotOptimize(out.data());
    }
}

void layerExpF64(benchmark::State& s)
{
    // Results run from about 2e-9 to 148, well inside the normal range of float too, so the
    // single-precision pair can use the same bounds without overflow or denormals.
    layerLoop<double>(s, -20, 5, [](const double* i, double* o, int n) { lrk::ipp::exp(i, o, n); });
}
void libmExpF64(benchmark::State& s)
{
    layerLoop<double>(s, -20, 5, [](const double* i, double* o, int n) {
        for (int k = 0; k < n; ++k)
            o[k] = std::exp(i[k]);
    });
}
void layerLnF64(benchmark::State& s)
{
    // Strictly positive inputs, with results from about -11.5 to 1.39.
    layerLoop<double>(s, 1e-5, 4, [](const double* i, double* o, int n) { lrk::ipp::ln(i, o, n); });
}
void libmLnF64(benchmark::State& s)
{
    layerLoop<double>(s, 1e-5, 4, [](const double* i, double* o, int n) {
        for (int k = 0; k < n; ++k)
            o[k] = std::log(i[k]);
    });
}
void layerSinF64(benchmark::State& s)
{
    // Reaches nearly five periods on either side of zero, so most inputs need reducing to the base
    // period first and that cost is part of the measurement.
    layerLoop<double>(s, -30, 30, [](const double* i, double* o, int n) { lrk::ipp::sin(i, o, n); });
}
void libmSinF64(benchmark::State& s)
{
    // Must keep the bounds of the layer version, since equal bounds are what give both the same
    // inputs.
    layerLoop<double>(s, -30, 30, [](const double* i, double* o, int n) {
        for (int k = 0; k < n; ++k)
            o[k] = std::sin(i[k]);
    });
}
void layerCosF64(benchmark::State& s)
{
    layerLoop<double>(s, -30, 30, [](const double* i, double* o, int n) { lrk::ipp::cos(i, o, n); });
}
void libmCosF64(benchmark::State& s)
{
    layerLoop<double>(s, -30, 30, [](const double* i, double* o, int n) {
        for (int k = 0; k < n; ++k)
            o[k] = std::cos(i[k]);
    });
}
void layerExpF32(benchmark::State& s)
{
    layerLoop<float>(s, -20, 5, [](const float* i, float* o, int n) { lrk::ipp::exp(i, o, n); });
}
void libmExpF32(benchmark::State& s)
{
    // The float argument selects the single-precision std::exp, so both sides of the pair compute
    // in the same precision.
    layerLoop<float>(s, -20, 5, [](const float* i, float* o, int n) {
        for (int k = 0; k < n; ++k)
            o[k] = std::exp(i[k]);
    });
}
void layerLnF32(benchmark::State& s)
{
    layerLoop<float>(s, 1e-5, 4, [](const float* i, float* o, int n) { lrk::ipp::ln(i, o, n); });
}
void libmLnF32(benchmark::State& s)
{
    layerLoop<float>(s, 1e-5, 4, [](const float* i, float* o, int n) {
        for (int k = 0; k < n; ++k)
            o[k] = std::log(i[k]);
    });
}
void layerSinF32(benchmark::State& s)
{
    layerLoop<float>(s, -30, 30, [](const float* i, float* o, int n) { lrk::ipp::sin(i, o, n); });
}
void libmSinF32(benchmark::State& s)
{
    layerLoop<float>(s, -30, 30, [](const float* i, float* o, int n) {
        for (int k = 0; k < n; ++k)
            o[k] = std::sin(i[k]);
    });
}
} // namespace

// Each function is registered next to its std:: or libm counterpart, so the two appear on
// neighbouring lines of the report. No size argument is given, as the block length is fixed.
BENCHMARK(wrapperDecibelsToAmplitudeF32);
BENCHMARK(stdDecibelsToAmplitudeF32);
BENCHMARK(wrapperAmplitudeToDecibelsF64);
BENCHMARK(stdAmplitudeToDecibelsF64);
BENCHMARK(wrapperPowerF64);
BENCHMARK(stdPowerF64);
BENCHMARK(layerExpF64);
BENCHMARK(libmExpF64);
BENCHMARK(layerLnF64);
BENCHMARK(libmLnF64);
BENCHMARK(layerSinF64);
BENCHMARK(libmSinF64);
BENCHMARK(layerCosF64);
BENCHMARK(libmCosF64);
BENCHMARK(layerExpF32);
BENCHMARK(libmExpF32);
BENCHMARK(layerLnF32);
BENCHMARK(libmLnF32);
BENCHMARK(layerSinF32);
BENCHMARK(libmSinF32);

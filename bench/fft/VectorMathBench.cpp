// The wrappers' exp, log and pow on 512-sample blocks against std:: loops, and the layer's loops
// against SLEEF's 1-ulp SSE2 functions (the accuracy class of the accurate vendor variants).
#include "platform/ipp/LrkIppVector.h"
#include "vector/vLRK.h"

#include <benchmark/benchmark.h>
#include <emmintrin.h>
#include <sleef.h>

#include <cmath>
#include <random>
#include <vector>

namespace
{
constexpr uint32_t blockSize = 512;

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
        for (uint32_t i = 0; i < blockSize; ++i)
            out[i] = std::pow(10.0f, in[i] / 20.0f);
        benchmark::DoNotOptimize(out.data());
    }
}

void wrapperAmplitudeToDecibelsF64(benchmark::State& state)
{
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
    const auto in = block<double>(1e-3, 4);
    std::vector<double> out(blockSize);
    for (auto _ : state)
    {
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

template <typename V, typename F>
void sleefDouble(benchmark::State& state, double lo, double hi, F f)
{
    const auto in = block<double>(lo, hi);
    std::vector<double> out(blockSize);
    for (auto _ : state)
    {
        for (uint32_t i = 0; i < blockSize; i += 2)
            _mm_storeu_pd(out.data() + i, f(_mm_loadu_pd(in.data() + i)));
        benchmark::DoNotOptimize(out.data());
    }
}

template <typename F>
void sleefFloat(benchmark::State& state, double lo, double hi, F f)
{
    const auto in = block<float>(lo, hi);
    std::vector<float> out(blockSize);
    for (auto _ : state)
    {
        for (uint32_t i = 0; i < blockSize; i += 4)
            _mm_storeu_ps(out.data() + i, f(_mm_loadu_ps(in.data() + i)));
        benchmark::DoNotOptimize(out.data());
    }
}

void layerExpF64(benchmark::State& s) { layerLoop<double>(s, -20, 5, [](const double* i, double* o, int n) { lrkipp::exp(i, o, n); }); }
void sleefExpF64(benchmark::State& s) { sleefDouble<__m128d>(s, -20, 5, [](__m128d x) { return Sleef_expd2_u10(x); }); }
void layerLnF64(benchmark::State& s) { layerLoop<double>(s, 1e-5, 4, [](const double* i, double* o, int n) { lrkipp::ln(i, o, n); }); }
void sleefLnF64(benchmark::State& s) { sleefDouble<__m128d>(s, 1e-5, 4, [](__m128d x) { return Sleef_logd2_u10(x); }); }
void layerSinF64(benchmark::State& s) { layerLoop<double>(s, -30, 30, [](const double* i, double* o, int n) { lrkipp::sin(i, o, n); }); }
void sleefSinF64(benchmark::State& s) { sleefDouble<__m128d>(s, -30, 30, [](__m128d x) { return Sleef_sind2_u10(x); }); }
void layerCosF64(benchmark::State& s) { layerLoop<double>(s, -30, 30, [](const double* i, double* o, int n) { lrkipp::cos(i, o, n); }); }
void sleefCosF64(benchmark::State& s) { sleefDouble<__m128d>(s, -30, 30, [](__m128d x) { return Sleef_cosd2_u10(x); }); }
void layerExpF32(benchmark::State& s) { layerLoop<float>(s, -20, 5, [](const float* i, float* o, int n) { lrkipp::exp(i, o, n); }); }
void sleefExpF32(benchmark::State& s) { sleefFloat(s, -20, 5, [](__m128 x) { return Sleef_expf4_u10(x); }); }
void layerLnF32(benchmark::State& s) { layerLoop<float>(s, 1e-5, 4, [](const float* i, float* o, int n) { lrkipp::ln(i, o, n); }); }
void sleefLnF32(benchmark::State& s) { sleefFloat(s, 1e-5, 4, [](__m128 x) { return Sleef_logf4_u10(x); }); }
void layerSinF32(benchmark::State& s) { layerLoop<float>(s, -30, 30, [](const float* i, float* o, int n) { lrkipp::sin(i, o, n); }); }
void sleefSinF32(benchmark::State& s) { sleefFloat(s, -30, 30, [](__m128 x) { return Sleef_sinf4_u10(x); }); }
} // namespace

BENCHMARK(wrapperDecibelsToAmplitudeF32);
BENCHMARK(stdDecibelsToAmplitudeF32);
BENCHMARK(wrapperAmplitudeToDecibelsF64);
BENCHMARK(stdAmplitudeToDecibelsF64);
BENCHMARK(wrapperPowerF64);
BENCHMARK(stdPowerF64);
BENCHMARK(layerExpF64);
BENCHMARK(sleefExpF64);
BENCHMARK(layerLnF64);
BENCHMARK(sleefLnF64);
BENCHMARK(layerSinF64);
BENCHMARK(sleefSinF64);
BENCHMARK(layerCosF64);
BENCHMARK(sleefCosF64);
BENCHMARK(layerExpF32);
BENCHMARK(sleefExpF32);
BENCHMARK(layerLnF32);
BENCHMARK(sleefLnF32);
BENCHMARK(layerSinF32);
BENCHMARK(sleefSinF32);

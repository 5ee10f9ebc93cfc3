// CPU of the engine with its tape, filter and spring stages on, as a percentage of real time
// ("rt_pct"), and the worst single host block in microseconds ("worst_us": the block in which the
// spring's partitions all complete at once). Arguments: HQ (0/1), host block (frames); 48 kHz.
// The tape processor alone at the core rate: arguments HQ (0/1), amount (%).
#include "product/engine/LRK0047DSP.h"
#include "product/engine/LRK0047ParameterIds.h"
#include "product/engine/tape/LRK0047TapeProcessor.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <thread>

namespace
{
namespace ids = LRK0047ParameterIds;
constexpr double rate = 48000.0;

void fillNoise(LRKAudioBuffer<float>& buffer, uint32_t n)
{
    uint32_t x = 7;
    for (uint32_t c = 0; c < buffer.getNumChannels(); ++c)
        for (uint32_t i = 0; i < n; ++i)
        {
            x = x * 1664525u + 1013904223u;
            buffer[c][i] = 0.25f * (float(x) / 4294967296.0f - 0.5f);
        }
}

void setRealTimeCounter(benchmark::State& state, uint32_t n, double r)
{
    state.counters["rt_pct"] = benchmark::Counter(double(n) / r / 100.0, benchmark::Counter::kIsIterationInvariantRate |
                                                                             benchmark::Counter::kInvert);
}

void stagesOn(LRK0047DSP& engine)
{
    const std::pair<uint32_t, float> values[] = {
        {ids::TapeOnOff, 1.0f},    {ids::TapeAmount, 150.0f},  {ids::TapeLofi, 100.0f},  {ids::TapeWobble, 100.0f},
        {ids::FilterOnOff, 1.0f},  {ids::FilterAmount, 60.0f}, {ids::SpringOnOff, 1.0f}, {ids::SpringAmount, 70.0f},
        {ids::SpringAddDry, 1.0f}, {ids::Feedback, 80.0f},
    };
    for (const auto& [index, value] : values)
        engine.setParameterValue(index, value, false);
}

void runBlock(LRK0047DSP& engine, const LRKAudioBuffer<float>& in, LRKAudioBuffer<float>& out, uint32_t n)
{
    engine.beginBlock();
    engine.process(in, out, nullptr, n, false);
    engine.endBlock();
}

void engineStagesOn(benchmark::State& state)
{
    const bool hq = state.range(0) != 0;
    const auto n = uint32_t(state.range(1));
    LRK0047DSP engine(n, rate, 2, 2, 0, hq ? 1 : 0);
    stagesOn(engine);
    LRKAudioBuffer<float> in(2, n), out(2, n);
    fillNoise(in, n);
    // The spring loads on its own thread; the timed blocks start once it has had time to finish.
    runBlock(engine, in, out, n);
    std::this_thread::sleep_for(std::chrono::seconds(3));
    for (uint32_t warm = 0; warm < uint32_t(rate) / n; ++warm)
        runBlock(engine, in, out, n);
    double worst = 0.0;
    for (auto _ : state)
    {
        const auto start = std::chrono::steady_clock::now();
        runBlock(engine, in, out, n);
        const auto end = std::chrono::steady_clock::now();
        worst = std::max(worst, std::chrono::duration<double, std::micro>(end - start).count());
        benchmark::DoNotOptimize(out[0][0]);
    }
    setRealTimeCounter(state, n, rate);
    state.counters["worst_us"] = worst;
    state.counters["block_us"] = double(n) / rate * 1e6;
}

void tapeAlone(benchmark::State& state)
{
    const bool hq = state.range(0) != 0;
    const double coreRate = hq ? 2.0 * rate : rate;
    const uint32_t subBlock = hq ? 288 : 144;
    LRK0047TapeProcessor tape(subBlock + 6, coreRate, 2, hq);
    tape.setParameter(LRK0047TapeProcessor::amountKey, float(state.range(1)) * 0.01f);
    tape.setParameter(LRK0047TapeProcessor::lofiKey, 0.5f);
    LRKAudioBuffer<double> x(2, subBlock);
    uint32_t seed = 3;
    for (auto _ : state)
    {
        for (uint32_t c = 0; c < 2; ++c)
            for (uint32_t i = 0; i < subBlock; ++i)
            {
                seed = seed * 1664525u + 1013904223u;
                x[c][i] = 0.5 * (double(seed) / 4294967296.0 - 0.5);
            }
        tape.process(x, subBlock);
        tape.clearParameterFlags();
        benchmark::DoNotOptimize(x[0][0]);
    }
    setRealTimeCounter(state, subBlock, coreRate);
}
} // namespace

BENCHMARK(engineStagesOn)->ArgsProduct({{0, 1}, {32, 128, 512}})->Unit(benchmark::kMicrosecond)->MinTime(2.0);
BENCHMARK(tapeAlone)->ArgsProduct({{0, 1}, {100, 200}})->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();

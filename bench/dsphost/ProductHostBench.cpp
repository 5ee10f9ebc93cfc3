// The product engine behind the DSP host at 48 kHz, as the processor drives it (all 69 values per
// block, then process): CPU of every thread of the process per second of audio ("cpu_pct",
// background work of the convolvers and the host included), and the 99th-percentile and worst
// wall time of one host block as a percentage of the block's duration ("p99_pct", "worst_pct").
// Arguments: host block (frames), spring amount (%), HQ (0/1).
#include "dsp/host/LRKPublicDSP.h"
#include "product/engine/LRK0047DSP.h"
#include "product/engine/LRK0047ParameterIds.h"
#include "product/tables/LRK0047DSPParams.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <ctime>
#include <memory>
#include <thread>
#include <vector>

namespace
{
namespace ids = LRK0047ParameterIds;
constexpr double rate = 48000.0;
constexpr double measuredSeconds = 10.0;
constexpr double warmUpSeconds = 2.0;

double processCpuSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + 1e-9 * double(t.tv_nsec);
}

void productHost(benchmark::State& state)
{
    const auto n = uint32_t(state.range(0));
    const float springAmount = float(state.range(1));
    const bool hq = state.range(2) != 0;
    LRKPublicDSP host(n, rate, 2, 2, hq, [](uint32_t b, double r, uint32_t i, uint32_t o, uint32_t a, uint32_t d) {
        return std::make_shared<LRK0047DSP>(b, r, i, o, a, d);
    });
    std::array<float, ids::parameterCount> values{};
    for (uint32_t p = 0; p < ids::parameterCount; ++p)
        values[p] = LRK0047Params::dspParameterSpecs()[p].defaultValue;
    values[ids::SpringAmount] = springAmount;
    values[ids::HQMode] = hq ? 1.0f : 0.0f;

    LRKAudioBuffer<float> out(2, n);
    float* outPointers[2] = {out[0], out[1]};
    auto& in = host.getInputBuffer();
    uint32_t noise = 7;
    const auto runBlock = [&] {
        for (uint32_t c = 0; c < 2; ++c)
            for (uint32_t i = 0; i < n; ++i)
            {
                noise = noise * 1664525u + 1013904223u;
                in[c][i] = 0.25f * (float(noise) / 4294967296.0f - 0.5f);
            }
        for (uint32_t p = 0; p < ids::parameterCount; ++p)
            host.setParameter(p, values[p]);
        host.getOutputBuffer().setChannelPointers(outPointers, n);
        host.process(n);
    };

    // Loading that a host's preparation would have finished.
    runBlock();
    std::this_thread::sleep_for(std::chrono::seconds(2));
    const auto warmUpBlocks = uint32_t(warmUpSeconds * rate) / n;
    const auto measuredBlocks = uint32_t(measuredSeconds * rate) / n;
    std::vector<double> blockUs;
    blockUs.reserve(measuredBlocks);
    for (auto _ : state)
    {
        for (uint32_t b = 0; b < warmUpBlocks; ++b)
            runBlock();
        blockUs.clear();
        const double cpuStart = processCpuSeconds();
        for (uint32_t b = 0; b < measuredBlocks; ++b)
        {
            const auto t0 = std::chrono::steady_clock::now();
            runBlock();
            blockUs.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count());
            benchmark::DoNotOptimize(out[0][n - 1]);
        }
        const double cpu = processCpuSeconds() - cpuStart;
        state.SetIterationTime(cpu);
        std::sort(blockUs.begin(), blockUs.end());
        const double blockDurationUs = double(n) / rate * 1e6;
        state.counters["cpu_pct"] = 100.0 * cpu / (double(measuredBlocks) * n / rate);
        state.counters["p99_pct"] = 100.0 * blockUs[size_t(0.99 * double(blockUs.size()))] / blockDurationUs;
        state.counters["worst_pct"] = 100.0 * blockUs.back() / blockDurationUs;
    }
}
} // namespace

BENCHMARK(productHost)
    ->ArgNames({"block", "spring", "hq"})
    ->ArgsProduct({{64, 512}, {0, 50}, {0, 1}})
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

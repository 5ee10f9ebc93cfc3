// The product engine behind the DSP host at 48 kHz, as the processor drives it (all 69 values per
// block, then process): CPU of every thread of the process per second of audio ("cpu_pct",
// background work of the convolvers and the host included), and the 99th-percentile and worst
// time of one host block as a percentage of the block's duration, in wall time ("p99_pct",
// "worst_pct", which include whatever else the machine runs) and in the calling thread's own CPU
// time ("p99_own_pct", "worst_own_pct": the block's own work). Arguments: host block (frames),
// spring amount (%), HQ (0/1), paced (0: blocks back to back, 1: one block per block duration, as a
// real-time host calls, so the work threads have the time a host gives them).
// productHostInstances: eight hosts built one after the other in one process at 48 kHz and 512
// frames, as a host adds instances to tracks: resident memory added per instance and the time to
// build one (the first, which also decodes and transforms the spring's responses, apart).
#include "dsp/host/LRKPublicDSP.h"
#include "product/engine/LRK0047DSP.h"
#include "product/engine/LRK0047ParameterIds.h"
#include "product/tables/LRK0047DSPParams.h"

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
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

double cpuSeconds(clockid_t clock)
{
    timespec t{};
    clock_gettime(clock, &t);
    return double(t.tv_sec) + 1e-9 * double(t.tv_nsec);
}

LRKPublicDSP::EngineFactory productFactory()
{
    return [](uint32_t b, double r, uint32_t i, uint32_t o, uint32_t a, uint32_t d) {
        return std::make_shared<LRK0047DSP>(b, r, i, o, a, d);
    };
}

double residentMiB()
{
    long pages = 0, resident = 0;
    if (FILE* f = std::fopen("/proc/self/statm", "r"))
    {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2)
            resident = 0;
        std::fclose(f);
    }
    return double(resident) * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

void productHostInstances(benchmark::State& state)
{
    constexpr int instances = 8;
    for (auto _ : state)
    {
        std::vector<std::unique_ptr<LRKPublicDSP>> hosts;
        double firstMs = 0.0, laterMs = 0.0, rssAfterFirst = 0.0;
        const double rssBefore = residentMiB();
        for (int k = 0; k < instances; ++k)
        {
            const auto t0 = std::chrono::steady_clock::now();
            hosts.push_back(std::make_unique<LRKPublicDSP>(512, rate, 2, 2, false, productFactory()));
            const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
            if (k == 0)
            {
                firstMs = ms;
                std::this_thread::sleep_for(std::chrono::seconds(2)); // anything still loading
                rssAfterFirst = residentMiB();
            }
            else
            {
                laterMs += ms;
            }
        }
        std::this_thread::sleep_for(std::chrono::seconds(2));
        state.SetIterationTime(1e-3 * (firstMs + laterMs));
        state.counters["first_mib"] = rssAfterFirst - rssBefore;
        state.counters["mib_per_instance"] = (residentMiB() - rssAfterFirst) / (instances - 1);
        state.counters["first_build_ms"] = firstMs;
        state.counters["build_ms"] = laterMs / (instances - 1);
    }
}

void productHost(benchmark::State& state)
{
    const auto n = uint32_t(state.range(0));
    const float springAmount = float(state.range(1));
    const bool hq = state.range(2) != 0;
    const bool paced = state.range(3) != 0;
    LRKPublicDSP host(n, rate, 2, 2, hq, productFactory());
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
    std::vector<double> blockUs, ownUs;
    blockUs.reserve(measuredBlocks);
    ownUs.reserve(measuredBlocks);
    for (auto _ : state)
    {
        for (uint32_t b = 0; b < warmUpBlocks; ++b)
            runBlock();
        blockUs.clear();
        ownUs.clear();
        const double cpuStart = cpuSeconds(CLOCK_PROCESS_CPUTIME_ID);
        const auto period = std::chrono::duration<double>(double(n) / rate);
        auto deadline = std::chrono::steady_clock::now();
        for (uint32_t b = 0; b < measuredBlocks; ++b)
        {
            if (paced)
            {
                deadline += std::chrono::duration_cast<std::chrono::steady_clock::duration>(period);
                std::this_thread::sleep_until(deadline);
            }
            const double own0 = cpuSeconds(CLOCK_THREAD_CPUTIME_ID);
            const auto t0 = std::chrono::steady_clock::now();
            runBlock();
            blockUs.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count());
            ownUs.push_back(1e6 * (cpuSeconds(CLOCK_THREAD_CPUTIME_ID) - own0));
            benchmark::DoNotOptimize(out[0][n - 1]);
        }
        const double cpu = cpuSeconds(CLOCK_PROCESS_CPUTIME_ID) - cpuStart;
        state.SetIterationTime(cpu);
        const double blockDurationUs = double(n) / rate * 1e6;
        const auto percentile = [&](std::vector<double>& v, double q) {
            std::sort(v.begin(), v.end());
            return 100.0 * v[std::min(v.size() - 1, size_t(q * double(v.size())))] / blockDurationUs;
        };
        state.counters["cpu_pct"] = 100.0 * cpu / (double(measuredBlocks) * n / rate);
        state.counters["p99_pct"] = percentile(blockUs, 0.99);
        state.counters["worst_pct"] = percentile(blockUs, 1.0);
        state.counters["p99_own_pct"] = percentile(ownUs, 0.99);
        state.counters["worst_own_pct"] = percentile(ownUs, 1.0);
    }
}
} // namespace

BENCHMARK(productHostInstances)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(productHost)
    ->ArgNames({"block", "spring", "hq", "paced"})
    ->ArgsProduct({{64, 512}, {0, 50}, {0, 1}, {0}})
    ->Args({64, 0, 0, 1})
    ->Args({64, 50, 0, 1})
    ->Args({64, 50, 1, 1})
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

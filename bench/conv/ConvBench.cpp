// Stereo 6 s impulse at 48 kHz, host blocks of 32 to 1024 frames. For each convolver: CPU time
// of the whole process (every thread, so background work counts) per second of audio, and the
// 99th-percentile and worst wall time of one host call. Then the ratios against zita-convolver
// at its smallest partition and against uniformly partitioned overlap-save. "LRKVBConv spring"
// is the spring's shape: a 0.82 s and a 6 s impulse on each of two inputs, one convolver per
// input for both.

#include "UniformOverlapSave.h"
#include "dsp/convolution/LRKVBConv.h"
#include "vector/LRKBackends.h"

#include <benchmark/benchmark.h>
#include <zita-convolver.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <map>
#include <memory>
#include <random>
#include <sched.h>
#include <string>
#include <vector>

namespace
{
constexpr double sampleRate = 48000.0;
constexpr uint32_t impulseLength = 6 * 48000;
constexpr double measuredSeconds = 8.0;
constexpr double warmUpSeconds = 1.0;
const uint32_t hostBlocks[] = {32, 64, 128, 256, 512, 1024};

// Uniform noise within +-0.05 under an envelope that falls by a factor of e every decaySeconds.
// The generator is seeded by the caller, so repeated runs of one build work on the same samples.
// With decaySeconds at 1e9 the envelope is practically flat, which is how measure makes its input
// signals.
std::vector<float> decayingNoise(uint32_t n, uint32_t seed, double decaySeconds)
{
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> u(-1.0f, 1.0f);
    std::vector<float> v(n);
    for (uint32_t i = 0; i < n; ++i)
        v[i] = u(rng) * float(0.05 * std::exp(-double(i) / (decaySeconds * sampleRate)));
    return v;
}

// Built on first use and then shared, so all the engines convolve with the same taps. The first
// use falls in an engine's constructor, ahead of the timed calls.
const std::vector<float>& impulse(uint32_t channel)
{
    static const std::vector<float> left = decayingNoise(impulseLength, 1, 1.5);
    static const std::vector<float> right = decayingNoise(impulseLength, 2, 1.5);
    return channel == 0 ? left : right;
}

double processCpuSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + 1e-9 * double(t.tv_nsec);
}

// The product's choice of partition size for a host block.
uint32_t lrkPartitionSize(uint32_t block)
{
    // Finds the smallest power of two not below 2 * block - 1, then raises it to at least 2048.
    // Block 32 finds 64 and is raised; block 1024 needs 2047 and finds 2048. All the host blocks
    // listed above therefore end at 2048.
    uint32_t p = 1;
    while (p < 2 * block - 1)
        p <<= 1;
    return std::max(2048u, p);
}

// As the product sets it up: the first partition sized to the host block, the two inputs
// staggered.
class LrkStereo
{
public:
    explicit LrkStereo(uint32_t block)
    {
        for (uint32_t c = 0; c < 2; ++c)
        {
            conv[c] = std::make_unique<LRKVBConv<float>>(lrkPartitionSize(block), impulseLength, block, 1, c + 1);
            conv[c]->setThreaded(true);
            conv[c]->loadImpulse(impulse(c).data(), impulseLength);
        }
    }
    void process(const float* const* in, float* const* out, uint32_t n)
    {
        conv[0]->processBlock(in[0], out[0], n);
        conv[1]->processBlock(in[1], out[1], n);
    }

private:
    std::unique_ptr<LRKVBConv<float>> conv[2];
};

class LrkSpring
{
public:
    explicit LrkSpring(uint32_t block) : work(block)
    {
        // 39450 / 48000 is the 0.82 s of the short impulse.
        constexpr uint32_t shortLength = 39450;
        for (uint32_t c = 0; c < 2; ++c)
        {
            conv[c] = std::make_unique<LRKVBConv<float>>(lrkPartitionSize(block), impulseLength, block, 2, c + 1);
            conv[c]->setThreaded(true);
            const auto& layout = conv[c]->getLayout();
            // The short impulse is cut from the other channel's noise, so the two impulses of one
            // convolver differ from their first tap.
            conv[c]->loadImpulse(0, LRKVBConv<float>::transform(layout, impulse(1 - c).data(), shortLength));
            conv[c]->loadImpulse(1, LRKVBConv<float>::transform(layout, impulse(c).data(), impulseLength));
        }
    }
    void process(const float* const* in, float* const* out, uint32_t n)
    {
        for (uint32_t c = 0; c < 2; ++c)
        {
            // The first result lands directly in the destination, the second in work, and the loop
            // below adds them. n must not exceed the block given to the constructor, which is the
            // size of work. The addition is part of the timed call.
            float* outputs[2] = {out[c], work.data()};
            conv[c]->processBlock(in[c], outputs, n);
            for (uint32_t i = 0; i < n; ++i)
                out[c][i] += work[i];
        }
    }

private:
    std::unique_ptr<LRKVBConv<float>> conv[2];
    std::vector<float> work;
};

class ZitaStereo
{
public:
    explicit ZitaStereo(uint32_t block)
    {
        // The library accepts no partition below MINPART, so a host block of 32 runs with larger
        // partitions than its own size.
        const uint32_t minPart = std::max<uint32_t>(Convproc::MINPART, block);
        if (proc.configure(2, 2, impulseLength, block, minPart, Convproc::MAXPART, 0.0f) != 0)
            throw std::runtime_error("zita-convolver: configure failed");
        // Input c feeds only output c, with no cross paths, to match the two independent
        // convolvers of LrkStereo. The cast is there because the library's parameter is a
        // non-const pointer.
        for (uint32_t c = 0; c < 2; ++c)
            proc.impdata_create(c, c, 1, const_cast<float*>(impulse(c).data()), 0, int32_t(impulseLength));
        if (proc.start_process(0, SCHED_OTHER) != 0)
            throw std::runtime_error("zita-convolver: start_process failed");
    }
    ~ZitaStereo()
    {
        proc.stop_process();
        // The worker threads end on their own time after stop_process, so cleanup has to wait
        // until check_stop confirms that they are gone.
        while (!proc.check_stop())
            sched_yield();
        proc.cleanup();
    }
    void process(const float* const* in, float* const* out, uint32_t n)
    {
        for (uint32_t c = 0; c < 2; ++c)
            std::copy_n(in[c], n, proc.inpdata(c));
        proc.process(true); // waits for late partitions, as the product's convolver does
        for (uint32_t c = 0; c < 2; ++c)
            std::copy_n(proc.outdata(c), n, out[c]);
    }

private:
    Convproc proc;
};

class UniformStereo
{
public:
    explicit UniformStereo(uint32_t block)
    {
        for (uint32_t c = 0; c < 2; ++c)
            conv[c] = std::make_unique<UniformOverlapSave>(impulse(c).data(), impulseLength, block);
    }
    // The frame count is ignored because UniformOverlapSave consumes exactly the block it was
    // built with, and measure passes that same block.
    void process(const float* const* in, float* const* out, uint32_t)
    {
        conv[0]->process(in[0], out[0]);
        conv[1]->process(in[1], out[1]);
    }

private:
    std::unique_ptr<UniformOverlapSave> conv[2];
};

struct Figures
{
    // Can exceed 100, since the time of all threads is added up.
    double cpuPercent = 0.0; // CPU seconds per second of audio, in %
    double p99Us = 0.0;
    double worstUs = 0.0;
};

// Engine name, then host block. measure fills it and printRatios looks the entries up by the same
// names, so a name changed in main has to change there too.
std::map<std::string, std::map<uint32_t, Figures>> results;

template <typename Engine>
void measure(benchmark::State& state, const char* name)
{
    const uint32_t block = uint32_t(state.range(0));
    Engine engine(block);
    // Both lengths are rounded down to whole blocks. At block 1024, total is 421 * 1024 = 431104
    // and warmUp is 46 * 1024 = 47104, which leaves 375 measured calls. Without the rounding,
    // offset would step past warmUp at that size and the CPU start would not be taken.
    const uint32_t total = uint32_t((warmUpSeconds + measuredSeconds) * sampleRate) / block * block;
    const uint32_t warmUp = uint32_t(warmUpSeconds * sampleRate) / block * block;
    const std::vector<float> inL = decayingNoise(total, 3, 1e9), inR = decayingNoise(total, 4, 1e9);
    std::vector<float> outL(block), outR(block);
    float* out[2] = {outL.data(), outR.data()};
    std::vector<double> callUs;
    // Reserved up front so that no reallocation falls between the measured calls.
    callUs.reserve(total / block);

    LRKScopedNoDenormals noDenormals;
    for (auto _ : state)
    {
        callUs.clear();
        double cpuStart = 0.0;
        for (uint32_t offset = 0; offset < total; offset += block)
        {
            // Taken just before the first measured call, so the CPU time spans the same audio as
            // callUs.
            if (offset == warmUp)
                cpuStart = processCpuSeconds();
            const float* in[2] = {inL.data() + offset, inR.data() + offset};
            const auto t0 = std::chrono::steady_clock::now();
            engine.process(in, out, block);
            const auto t1 = std::chrono::steady_clock::now();
            if (offset >= warmUp)
                callUs.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count());
            benchmark::DoNotOptimize(outL.data());
        }
        // Covers the whole loop since the warm-up, including the clock reads and any background
        // work done between host calls, whereas the wall time below sums only the process calls.
        const double cpu = processCpuSeconds() - cpuStart;
        double wall = 0.0;
        for (double us : callUs)
            wall += us;
        // Replaces the library's own timing, which would include the warm-up; it takes effect
        // through UseManualTime in main.
        state.SetIterationTime(wall * 1e-6);

        std::vector<double> sorted = callUs;
        std::sort(sorted.begin(), sorted.end());
        Figures f;
        f.cpuPercent = 100.0 * cpu / (double(total - warmUp) / sampleRate);
        // With 375 calls the index is 371, the fourth largest time; with the 12000 calls of block
        // 32 it is 11880. The min keeps the index inside the vector.
        f.p99Us = sorted[std::min(sorted.size() - 1, size_t(0.99 * double(sorted.size())))];
        f.worstUs = sorted.back();
        results[name][block] = f;
        state.counters["cpu_%"] = f.cpuPercent;
        state.counters["p99_us"] = f.p99Us;
        state.counters["worst_us"] = f.worstUs;
    }
}

void printRatios()
{
    // The reference stays valid although the lookups below may insert the other names, because
    // inserting into a std::map does not move existing entries.
    const auto& lrk = results["LRKVBConv"];
    std::printf(
        "\nStereo %u-tap impulse (6 s at 48 kHz), %.0f s of audio per case; CPU = all threads of the process.\n",
        impulseLength, measuredSeconds);
    std::printf(
        "zita-convolver: partition max(64, block), process(sync). Uniform: FFTW overlap-save, partition = block.\n\n");
    std::printf("%6s | %27s | %27s | %27s | %17s | %17s\n", "block", "LRKVBConv cpu%/p99/worst us",
                "zita cpu%/p99/worst us", "uniform cpu%/p99/worst us", "vs zita cpu/p99", "vs uniform cpu/p99");
    for (const uint32_t block : hostBlocks)
    {
        // A block without an LRKVBConv result, for instance when a command-line filter left it
        // out, gets no row.
        if (lrk.count(block) == 0)
            continue;
        const Figures a = lrk.at(block);
        // An engine that did not run shows zeros, and the ratios against it are divisions by zero
        // that print as inf. The spring's results appear only in the benchmark's own report, not
        // in this table.
        const Figures z = results["zita"].count(block) ? results["zita"][block] : Figures{};
        const Figures u = results["uniform"].count(block) ? results["uniform"][block] : Figures{};
        std::printf("%6u | %7.2f %9.1f %9.1f | %7.2f %9.1f %9.1f | %7.2f %9.1f %9.1f | %7.2fx %7.2fx | %7.2fx %7.2fx\n",
                    block, a.cpuPercent, a.p99Us, a.worstUs, z.cpuPercent, z.p99Us, z.worstUs, u.cpuPercent, u.p99Us,
                    u.worstUs, a.cpuPercent / z.cpuPercent, a.p99Us / z.p99Us, a.cpuPercent / u.cpuPercent,
                    a.p99Us / u.p99Us);
    }
    std::printf("(ratios: LRKVBConv divided by the other; below 1 means LRKVBConv is cheaper)\n");
}
} // namespace

int main(int argc, char** argv)
{
    for (const uint32_t block : hostBlocks)
    {
        // One iteration is enough, because it already holds thousands of host calls at small
        // blocks and hundreds at large ones. Registering by block size first puts the engines side
        // by side in the report.
        benchmark::RegisterBenchmark("LRKVBConv", measure<LrkStereo>, "LRKVBConv")
            ->Arg(block)
            ->Iterations(1)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark("LRKVBConv spring", measure<LrkSpring>, "LRKVBConv spring")
            ->Arg(block)
            ->Iterations(1)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark("zita", measure<ZitaStereo>, "zita")
            ->Arg(block)
            ->Iterations(1)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark("uniform", measure<UniformStereo>, "uniform")
            ->Arg(block)
            ->Iterations(1)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond);
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Has to follow the run, which is what fills results.
    printRatios();
    return 0;
}

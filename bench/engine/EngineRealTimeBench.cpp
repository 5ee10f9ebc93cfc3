// The engine as a host runs it, through the DSP host with its parameters forwarded per block as the
// processor forwards them, against plain kernels (FloorKernels.h, PlainDelayKernel.h) and installed
// LV2 peers. Stereo noise at -12 dBFS RMS, 48 kHz unless a case names its rate.
//
// Counters: "cpu_pct" is the CPU time of the whole process (every thread, so convolver workers
// count) per second of audio, x 100; "worst_pct" and "p99_pct" are the longest and the 99th
// percentile wall time of one host block over the block's duration, x 100; "worst_own_pct" and
// "p99_own_pct" the same of the audio thread's own CPU time in the block (the block's own work,
// without the time other threads of the core took from it), from a second pass of the same length. The process is pinned to one core
// (LRK_BENCH_CPU, else the one idle longest over half a second), so the workers share it with the
// audio thread as in a loaded host. Seconds of audio per run: LRK_BENCH_SECONDS (default 20).
//
// Cases: default settings, heavy settings with HQ (ping-pong, feedback 76 %, tape 150 % with
// wobble and lo-fi, filter, spring 70 % with add-dry, binaural), also at 192 kHz, and the idle
// instance (default settings, 2 s of noise, then silence until the output has been exactly zero
// for a second and the engine reports idle, plus the 8 s in which its spring still runs, then
// measured on silence; "decay_s" and "idle_wait_s" say how long that took). "instances" runs 16
// engines in one process against one alone. "plainKernel" is the default path written plainly.
// Compare side by side in interleaved rounds:
//   engine_realtime_bench --benchmark_repetitions=5 --benchmark_enable_random_interleaving=true
// With lilv and the plug-ins installed (liblilv-dev, calf-plugins, lsp-plugins-lv2), LV2 peers run
// beside them: "lv2Peer/peer:0" Calf Vintage Delay, 1 LSP Artistic Delay (two taps, feedback, EQ,
// cuts), 2 Calf Tape Simulator. Instruction counts of the measured blocks alone:
//   valgrind --tool=callgrind --collect-atstart=no engine_realtime_bench --benchmark_filter=...
#include "FloorKernels.h"
#include "PlainDelayKernel.h"
#include "dsp/host/LRKPublicDSP.h"
#include "product/engine/LRK0047DSP.h"
#include "product/engine/LRK0047ParameterIds.h"
#include "product/tables/LRK0047DSPParams.h"

#include <benchmark/benchmark.h>

#if LRK_BENCH_HAVE_ZITA
#include <zita-convolver.h>
#endif
#if LRK_BENCH_HAVE_LILV
#include "Lv2Peer.h"
#endif
#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#define LRK_BENCH_TOGGLE_COUNTING() CALLGRIND_TOGGLE_COLLECT
#else
#define LRK_BENCH_TOGGLE_COUNTING()
#endif

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <map>
#include <memory>
#include <random>
#include <sched.h>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace
{
namespace ids = LRK0047ParameterIds;
constexpr double rate = 48000.0; // of every case but the engine's at other rates

enum Preset : int64_t
{
    defaultPreset = 0,
    heavyPreset = 1,
    idlePreset = 2
};

double audioSeconds()
{
    const char* s = std::getenv("LRK_BENCH_SECONDS");
    const double v = s != nullptr ? std::atof(s) : 0.0;
    return v > 0.0 ? v : 20.0;
}

double processCpuSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + 1e-9 * double(t.tv_nsec);
}

// The input as a host plays a track: copied block by block from noise made once (2^16 frames a
// channel, repeating), so that making it counts against no block.
class Noise
{
public:
    Noise()
    {
        uint32_t state = 7;
        for (auto& channel : ring)
            for (float& x : channel)
            {
                state = state * 1664525u + 1013904223u;
                x = 0.4330127f * (float(state) / 2147483648.0f - 1.0f); // uniform, -12 dBFS RMS
            }
    }

    void fill(float* const* out, uint32_t n)
    {
        for (uint32_t c = 0; c < 2; ++c)
            for (uint32_t done = 0; done < n;)
            {
                const uint32_t at = (position + done) & (frames - 1);
                const uint32_t count = std::min(n - done, frames - at);
                std::copy_n(ring[c].data() + at, count, out[c] + done);
                done += count;
            }
        position = (position + n) & (frames - 1);
    }

private:
    static constexpr uint32_t frames = 1u << 16;
    std::vector<std::vector<float>> ring{2, std::vector<float>(frames)};
    uint32_t position = 0;
};

std::vector<std::pair<uint32_t, float>> presetValues(int64_t preset)
{
    if (preset != heavyPreset)
        return {};
    return {{ids::PingPong, 2.0f},      {ids::Feedback, 76.0f},           {ids::TapeAmount, 150.0f},
            {ids::TapeWobble, 100.0f},  {ids::TapeLofi, 100.0f},          {ids::FilterOnOff, 1.0f},
            {ids::FilterAmount, 60.0f}, {ids::SpringOnOff, 1.0f},         {ids::SpringAmount, 70.0f},
            {ids::SpringAddDry, 1.0f},  {ids::PanBinauralAmount, 100.0f}, {ids::HQMode, 1.0f}};
}

// One instance: the DSP host with the product engine, fed like the processor feeds it.
class Instance
{
public:
    Instance(uint32_t block, int64_t preset, double rateHz = rate)
        : values(LRK0047Params::parameterCount), n(block),
          host(block, rateHz, 2, 2, preset == heavyPreset,
               [](uint32_t b, double r, uint32_t i, uint32_t o, uint32_t a, uint32_t d) {
                   return std::make_shared<LRK0047DSP>(b, r, i, o, a, d);
               })
    {
        const auto& specs = LRK0047Params::dspParameterSpecs();
        for (uint32_t i = 0; i < values.size(); ++i)
            values[i] = specs[i].defaultValue;
        for (const auto& [index, value] : presetValues(preset))
            values[index] = value;
    }

    float* const* input() { return host.getInputBuffer().getChannelPointers(); }
    const float* const* output() { return out.getChannelPointers(); }

    void run()
    {
        // As the processor sends them: values that differ from the last ones sent, every value
        // to a new engine, the HQ and input-mode values each time.
        const uint32_t swaps = host.getSwapCount();
        const bool all = !sentOnce || swaps != sentSwapCount;
        const auto send = [this](uint32_t begin, uint32_t end, bool always) {
            unsigned pending = always ? 1u : 0u;
            for (uint32_t i = begin; i < end; ++i)
                pending |= unsigned(values[i] != sent[i]);
            if (pending == 0)
                return;
            for (uint32_t i = begin; i < end; ++i)
                if (always || values[i] != sent[i])
                {
                    host.setParameter(i, values[i]);
                    sent[i] = values[i];
                }
        };
        constexpr uint32_t modeA = LRKPublicDSP::inputModeAParameter;
        constexpr uint32_t modeB = LRKPublicDSP::inputModeBParameter;
        constexpr uint32_t hq = LRKPublicDSP::hqParameter;
        send(0, modeA, all);
        send(modeA, modeB + 1, true);
        send(modeB + 1, hq, all);
        send(hq, hq + 1, true);
        send(hq + 1, uint32_t(values.size()), all);
        sentOnce = true;
        sentSwapCount = swaps;
        // The host writes where the processor points it, as the processor does.
        host.getOutputBuffer().setChannelPointers(out.getChannelPointers(), n);
        host.process(n);
    }

    bool engineIdle()
    {
        // The engine is looked up again only after a switch replaced it.
        if (const LRKAbstractDSP* active = host.getActiveDSP().get(); active != lastActive)
        {
            lastActive = active;
            engine = dynamic_cast<const LRK0047DSP*>(active);
        }
        return engine != nullptr && engine->isIdle();
    }

    bool outputSilent()
    {
        for (uint32_t c = 0; c < 2; ++c)
            for (uint32_t i = 0; i < n; ++i)
                if (out[c][i] != 0.0f)
                    return false;
        return true;
    }

private:
    std::vector<float> values;
    std::vector<float> sent = std::vector<float>(LRK0047Params::parameterCount);
    bool sentOnce = false;
    uint32_t sentSwapCount = 0;
    uint32_t n;
    LRKPublicDSP host;
    LRKAudioBuffer<float> out{2, n};
    const LRKAbstractDSP* lastActive = nullptr;
    const LRK0047DSP* engine = nullptr;
};

double threadCpuSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + 1e-9 * double(t.tv_nsec);
}

struct Figures
{
    double cpuPct = 0.0;
    double audioThreadPct = 0.0;
    double worstPct = 0.0;
    double p99Pct = 0.0;
    double worstOwnPct = 0.0;
    double p99OwnPct = 0.0;
};

// Two passes of the given length: the first times each block by the steady clock alone (a few ns a
// read) and takes the CPU and wall figures, as a host sees them; the second reads each block's own
// thread CPU time for the "own" figures (a system call of about a microsecond per read, which
// would otherwise count against short blocks). Under valgrind --tool=callgrind
// --collect-atstart=no only the first pass's blocks are counted.
template <typename Block>
Figures measure(uint32_t n, Block&& block, double rateHz = rate, double seconds = audioSeconds())
{
    const auto blocks = std::max(uint32_t(seconds * rateHz / n), 1u);
    const double blockSeconds = double(n) / rateHz;
    std::vector<double> wall(blocks), own(blocks);
    const double cpuStart = processCpuSeconds();
    const double threadStart = threadCpuSeconds();
    LRK_BENCH_TOGGLE_COUNTING();
    for (uint32_t b = 0; b < blocks; ++b)
    {
        const auto start = std::chrono::steady_clock::now();
        block();
        wall[b] = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    LRK_BENCH_TOGGLE_COUNTING();
    const double cpu = processCpuSeconds() - cpuStart;
    const double threadCpu = threadCpuSeconds() - threadStart;
    for (uint32_t b = 0; b < blocks; ++b)
    {
        const double ownStart = threadCpuSeconds();
        block();
        own[b] = threadCpuSeconds() - ownStart;
    }
    Figures f;
    f.cpuPct = 100.0 * cpu / (double(blocks) * blockSeconds);
    f.audioThreadPct = 100.0 * threadCpu / (double(blocks) * blockSeconds);
    std::sort(wall.begin(), wall.end());
    f.worstPct = 100.0 * wall.back() / blockSeconds;
    f.p99Pct = 100.0 * wall[size_t(0.99 * double(blocks - 1))] / blockSeconds;
    std::sort(own.begin(), own.end());
    f.worstOwnPct = 100.0 * own.back() / blockSeconds;
    f.p99OwnPct = 100.0 * own[size_t(0.99 * double(blocks - 1))] / blockSeconds;
    return f;
}

void report(benchmark::State& state, const Figures& f)
{
    state.counters["cpu_pct"] = f.cpuPct;
    state.counters["audio_thread_pct"] = f.audioThreadPct;
    state.counters["worst_pct"] = f.worstPct;
    state.counters["p99_pct"] = f.p99Pct;
    state.counters["worst_own_pct"] = f.worstOwnPct;
    state.counters["p99_own_pct"] = f.p99OwnPct;
}

void engine(benchmark::State& state)
{
    const int64_t preset = state.range(0);
    const auto n = uint32_t(state.range(1));
    const double rateHz = double(state.range(2));
    for (auto _ : state)
    {
        state.PauseTiming();
        Instance instance(n, preset, rateHz);
        Noise noise;
        // Past the first block's impulse-response wait, the HQ switch and into the repeats.
        for (uint32_t b = 0; b < uint32_t(2.0 * rateHz / n); ++b)
        {
            noise.fill(instance.input(), n);
            instance.run();
        }
        bool decayed = true;
        if (preset == idlePreset)
        {
            const uint32_t second = uint32_t(rateHz / n), limit = 900 * second;
            uint32_t silentBlocks = 0, b = 0;
            for (uint32_t c = 0; c < 2; ++c)
                std::fill(instance.input()[c], instance.input()[c] + n, 0.0f);
            for (; b < limit && silentBlocks < second; ++b)
            {
                instance.run();
                silentBlocks = instance.outputSilent() ? silentBlocks + 1 : 0;
            }
            decayed = silentBlocks >= second;
            state.counters["decay_s"] = double(b) / double(second);
            // Then until the engine reports idle (an engine without idle detection never does).
            uint32_t waited = 0;
            for (; waited < 300 * second && !instance.engineIdle(); ++waited)
                instance.run();
            // The spring keeps running for its longest response (7 s) into the silence.
            for (uint32_t b8 = 0; b8 < 8 * second; ++b8, ++waited)
                instance.run();
            state.counters["idle_wait_s"] = double(waited) / double(second);
            state.counters["idle"] = instance.engineIdle() ? 1.0 : 0.0;
        }
        state.counters["decayed"] = decayed ? 1.0 : 0.0;
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        uint32_t idleBlocks = 0, blocks = 0;
        const Figures f = measure(
            n,
            [&] {
                if (preset != idlePreset)
                    noise.fill(instance.input(), n);
                instance.run();
                idleBlocks += instance.engineIdle() ? 1 : 0;
                ++blocks;
            },
            rateHz);
        state.counters["idle_blocks_pct"] = 100.0 * double(idleBlocks) / double(std::max(blocks, 1u));
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        report(state, f);
    }
}

// Many instances in one process, run one after another in each block as a host's audio thread
// runs its tracks, in alternating rounds with one instance alone: "cpu_pct_each" is the process's
// CPU per instance, "each_over_one" that over the lone instance's in the same rounds.
void instances(benchmark::State& state)
{
    const int64_t preset = state.range(0);
    const auto n = uint32_t(state.range(1));
    const auto count = uint32_t(state.range(2));
    constexpr uint32_t rounds = 4;
    for (auto _ : state)
    {
        state.PauseTiming();
        Instance one(n, preset);
        std::vector<std::unique_ptr<Instance>> many;
        for (uint32_t i = 0; i < count; ++i)
            many.push_back(std::make_unique<Instance>(n, preset));
        Noise noise;
        const auto runMany = [&] {
            for (auto& instance : many)
            {
                noise.fill(instance->input(), n);
                instance->run();
            }
        };
        const auto runOne = [&] {
            noise.fill(one.input(), n);
            one.run();
        };
        for (uint32_t b = 0; b < uint32_t(2.0 * rate / n); ++b)
            runOne(), runMany();
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        const double roundSeconds = audioSeconds() / double(2 * rounds);
        double onePct = 0.0, manyPct = 0.0, worstManyPct = 0.0;
        for (uint32_t r = 0; r < rounds; ++r)
        {
            onePct += measure(n, runOne, rate, roundSeconds).cpuPct / rounds;
            const Figures f = measure(n, runMany, rate, roundSeconds);
            manyPct += f.cpuPct / rounds;
            worstManyPct = std::max(worstManyPct, f.worstPct);
        }
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        state.counters["cpu_pct_one"] = onePct;
        state.counters["cpu_pct_each"] = manyPct / double(count);
        state.counters["each_over_one"] = manyPct / double(count) / onePct;
        state.counters["worst_pct_all"] = worstManyPct;
    }
}

// A stereo kernel warmed for a second of noise, then measured; the time it took is the iteration's.
template <class Kernel>
Figures measureKernel(benchmark::State& state, Kernel& kernel, uint32_t n)
{
    std::vector<float> in[2] = {std::vector<float>(n), std::vector<float>(n)};
    std::vector<float> out[2] = {std::vector<float>(n), std::vector<float>(n)};
    float* inPointers[2] = {in[0].data(), in[1].data()};
    float* outPointers[2] = {out[0].data(), out[1].data()};
    Noise noise;
    for (uint32_t b = 0; b < uint32_t(rate / n); ++b)
    {
        noise.fill(inPointers, n);
        kernel.process(inPointers, outPointers, n);
    }
    state.ResumeTiming();
    const auto start = std::chrono::steady_clock::now();
    const Figures f = measure(n, [&] {
        noise.fill(inPointers, n);
        kernel.process(inPointers, outPointers, n);
        benchmark::DoNotOptimize(out[0][n - 1]);
    });
    state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    return f;
}

// The default path written plainly (PlainDelayKernel.h).
void plainKernel(benchmark::State& state)
{
    const auto n = uint32_t(state.range(0));
    for (auto _ : state)
    {
        state.PauseTiming();
        PlainDelayKernel kernel(rate, n);
        report(state, measureKernel(state, kernel, n));
    }
}

#if LRK_BENCH_HAVE_ZITA
// The spring of the HQ floor: one 6 s stereo convolution (the short and long responses summed)
// on zita-convolver at its smallest partition, with its own threads.
class ZitaSpring : public FloorKernels::Convolver
{
public:
    explicit ZitaSpring(uint32_t block)
    {
        const auto length = uint32_t(6.0 * rate);
        std::mt19937 rng(5);
        std::uniform_real_distribution<float> u(-1.0f, 1.0f);
        std::vector<float> impulse(length);
        const uint32_t minPart = std::max<uint32_t>(Convproc::MINPART, block);
        if (proc.configure(2, 2, length, block, minPart, Convproc::MAXPART, 0.0f) != 0)
            throw std::runtime_error("zita-convolver: configure failed");
        for (uint32_t c = 0; c < 2; ++c)
        {
            for (uint32_t i = 0; i < length; ++i)
                impulse[i] = u(rng) * float(0.05 * std::exp(-double(i) / (1.5 * rate)));
            proc.impdata_create(c, c, 1, impulse.data(), 0, int32_t(length));
        }
        if (proc.start_process(0, SCHED_OTHER) != 0)
            throw std::runtime_error("zita-convolver: start_process failed");
        n = block;
    }
    ~ZitaSpring() override { proc.stop_process(); }

    void process(const float* const* in, float* const* out, uint32_t frames) override
    {
        for (uint32_t c = 0; c < 2; ++c)
            std::copy(in[c], in[c] + std::min(frames, n), proc.inpdata(c));
        proc.process(true);
        for (uint32_t c = 0; c < 2; ++c)
            std::copy(proc.outdata(c), proc.outdata(c) + std::min(frames, n), out[c]);
    }

private:
    Convproc proc;
    uint32_t n = 0;
};
#endif

void floorKernels(benchmark::State& state)
{
    const bool hq = state.range(0) != 0;
    const auto n = uint32_t(state.range(1));
    for (auto _ : state)
    {
        state.PauseTiming();
        std::unique_ptr<FloorKernels::Convolver> spring;
#if LRK_BENCH_HAVE_ZITA
        if (hq)
            spring = std::make_unique<ZitaSpring>(n);
#endif
        const bool withSpring = spring != nullptr;
        FloorKernels kernels(rate, n, hq, std::move(spring));
        const Figures f = measureKernel(state, kernels, n);
        state.counters["spring"] = withSpring ? 1.0 : 0.0;
        report(state, f);
    }
}

#if LRK_BENCH_HAVE_LILV
// Installed LV2 peers: 0 Calf Vintage Delay (defaults), 1 LSP Artistic Delay with two taps at the
// engine's default times (450 and 250 ms), each feeding back at 50 % with its EQ and cuts on, 2 Calf
// Tape Simulator (defaults).
std::unique_ptr<Lv2Peer> makePeer(int64_t which, uint32_t n)
{
    if (which == 0)
        return std::make_unique<Lv2Peer>("http://calf.sourceforge.net/plugins/VintageDelay", rate, n,
                                         std::map<std::string, float>{});
    if (which == 1)
    {
        std::map<std::string, float> controls;
        const std::pair<const char*, float> taps[] = {{"0", 0.45f}, {"1", 0.25f}};
        for (const auto& [tap, seconds] : taps)
        {
            for (const char* key : {"on", "eq", "lc", "hc", "fbe"})
                controls[std::string(key) + tap] = 1.0f;
            controls[std::string("dadd") + tap] = seconds;  // the tap's time, in seconds
            controls[std::string("fbadd") + tap] = seconds; // its feedback's own time
            controls[std::string("fbg") + tap] = 0.5f;
        }
        return std::make_unique<Lv2Peer>("http://lsp-plug.in/plugins/lv2/art_delay_stereo", rate, n, controls);
    }
    return std::make_unique<Lv2Peer>("http://calf.sourceforge.net/plugins/TapeSimulator", rate, n,
                                     std::map<std::string, float>{});
}

void lv2Peer(benchmark::State& state)
{
    const auto n = uint32_t(state.range(1));
    for (auto _ : state)
    {
        state.PauseTiming();
        std::unique_ptr<Lv2Peer> peer;
        try
        {
            peer = makePeer(state.range(0), n);
        }
        catch (const std::exception& e)
        {
            state.SkipWithError(e.what());
            break;
        }
        std::vector<float> in[2] = {std::vector<float>(n), std::vector<float>(n)};
        std::vector<float> out[2] = {std::vector<float>(n), std::vector<float>(n)};
        float* inPointers[2] = {in[0].data(), in[1].data()};
        float* outPointers[2] = {out[0].data(), out[1].data()};
        Noise noise;
        // A peer whose output is its input (bypassed, or a delay without its memory) measures
        // nothing of its processing.
        bool passesThrough = true;
        for (uint32_t b = 0; b < uint32_t(rate / n); ++b)
        {
            noise.fill(inPointers, n);
            peer->process(inPointers, outPointers, n);
            for (uint32_t c = 0; c < 2; ++c)
                for (uint32_t i = 0; i < n; ++i)
                    passesThrough = passesThrough && std::abs(out[c][i] - in[c][i]) <= 1e-6f;
        }
        if (passesThrough)
        {
            state.SkipWithError("the peer passes its input through");
            break;
        }
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        const Figures f = measure(n, [&] {
            noise.fill(inPointers, n);
            peer->process(inPointers, outPointers, n);
            benchmark::DoNotOptimize(out[0][n - 1]);
        });
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        report(state, f);
    }
}
#endif

double minimum(const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); }
double maximum(const std::vector<double>& v) { return *std::max_element(v.begin(), v.end()); }

void common(benchmark::internal::Benchmark* b)
{
    b->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
    b->ComputeStatistics("min", minimum)->ComputeStatistics("max", maximum);
}
} // namespace

BENCHMARK(engine)
    ->ArgNames({"preset", "block", "rate"})
    ->Args({defaultPreset, 512, 48000})
    ->Args({defaultPreset, 64, 48000})
    ->Args({heavyPreset, 512, 48000})
    ->Args({heavyPreset, 64, 48000})
    ->Args({heavyPreset, 512, 192000})
    ->Args({idlePreset, 512, 48000})
    ->Apply(common);
BENCHMARK(instances)
    ->ArgNames({"preset", "block", "count"})
    ->Args({defaultPreset, 512, 16})
    ->Args({heavyPreset, 512, 16})
    ->Apply(common);
BENCHMARK(plainKernel)->ArgNames({"block"})->Arg(512)->Arg(64)->Apply(common);
BENCHMARK(floorKernels)
    ->ArgNames({"hq", "block"})
    ->Args({0, 512})
    ->Args({0, 64})
    ->Args({1, 512})
    ->Args({1, 64})
    ->Apply(common);

// The core that was idle longest over half a second (from /proc/stat), else the current one.
int idlestCore()
{
    const auto idleTimes = [] {
        std::vector<unsigned long long> idle;
        std::ifstream stat("/proc/stat");
        std::string line;
        while (std::getline(stat, line))
        {
            if (line.rfind("cpu", 0) != 0 || line.size() < 4 || line[3] == ' ')
                continue;
            std::istringstream fields(line.substr(line.find(' ')));
            unsigned long long user = 0, nice = 0, system = 0, idleTicks = 0;
            fields >> user >> nice >> system >> idleTicks;
            idle.push_back(idleTicks);
        }
        return idle;
    };
    const auto before = idleTimes();
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    const auto after = idleTimes();
    int best = sched_getcpu();
    unsigned long long bestIdle = 0;
    for (size_t c = 0; c < std::min(before.size(), after.size()); ++c)
        if (after[c] - before[c] > bestIdle)
            bestIdle = after[c] - before[c], best = int(c);
    return best;
}

#if LRK_BENCH_HAVE_LILV
BENCHMARK(lv2Peer)
    ->ArgNames({"peer", "block"})
    ->Args({0, 512})
    ->Args({1, 512})
    ->Args({2, 512})
    ->Args({0, 64})
    ->Args({1, 64})
    ->Args({2, 64})
    ->Apply(common);
#endif

int main(int argc, char** argv)
{
    const char* cpuText = std::getenv("LRK_BENCH_CPU");
    const int cpu = cpuText != nullptr ? std::atoi(cpuText) : idlestCore();
    std::printf("pinned to core %d\n", cpu);
    cpu_set_t set;
    CPU_ZERO(&set);
    CPU_SET(cpu, &set);
    // Set before any thread starts, so every thread the engine creates inherits the one core.
    sched_setaffinity(0, sizeof(set), &set);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

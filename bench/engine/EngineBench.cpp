// Whole-engine CPU as a percentage of real time (the "rt_pct" counter: processing time over the
// audio time it produced, x 100), normal and HQ, against a minimal single-read stereo delay loop.
// Arguments: rate (Hz), HQ (0/1), host block (frames), preset (0 default, 1 heavy).
#include "product/engine/LRK0047DSP.h"
#include "product/engine/LRK0047ParameterIds.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

namespace
{
namespace ids = LRK0047ParameterIds;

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

// Per iteration: n / rate seconds of audio; inverted rate counter = time per audio second.
void setRealTimeCounter(benchmark::State& state, uint32_t n, double rate)
{
    state.counters["rt_pct"] = benchmark::Counter(
        double(n) / rate / 100.0, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// Both lines, ping-pong, full feedback, placers with binaural and spread cues, glide, dry pan.
void applyHeavyPreset(LRK0047DSP& engine)
{
    const std::pair<uint32_t, float> values[] = {
        {ids::PingPong, 2.0f},
        {ids::Feedback, 100.0f},
        {ids::ABTimeSync, 100.0f},
        {ids::BTime, 333.0f},
        {ids::PanBinauralAmount, 100.0f},
        {ids::PanSpread, 50.0f},
        {ids::APanner, -40.0f},
        {ids::BPanner, 60.0f},
        {ids::DryPan, 30.0f},
        {ids::TapeAmount, 150.0f},
        {ids::TapeWobble, 100.0f},
        {ids::FilterAmount, 60.0f},
        {ids::AInputMode, 2.0f},
        {ids::BInputMode, 2.0f},
        {ids::GlideOnOff, 1.0f},
    };
    for (const auto& [index, value] : values)
        engine.setParameterValue(index, value, false);
}

void wholeEngine(benchmark::State& state)
{
    const double rate = double(state.range(0));
    const bool hq = state.range(1) != 0;
    const auto n = uint32_t(state.range(2));
    LRK0047DSP engine(n, rate, 2, 2, 0, hq ? 1 : 0);
    if (state.range(3) != 0)
        applyHeavyPreset(engine);
    LRKAudioBuffer<float> in(2, n), out(2, n);
    fillNoise(in, n);
    for (int warm = 0; warm < 64; ++warm) // past the first block's set-up and into the repeats
    {
        engine.beginBlock();
        engine.process(in, out, nullptr, n, false);
        engine.endBlock();
    }
    for (auto _ : state)
    {
        engine.beginBlock();
        engine.process(in, out, nullptr, n, false);
        engine.endBlock();
        benchmark::DoNotOptimize(out[0][n - 1]);
    }
    setRealTimeCounter(state, n, rate);
}

// The floor: one integer read per channel and sample from a stereo ring with feedback.
void singleReadDelayLoop(benchmark::State& state)
{
    const double rate = double(state.range(0));
    const auto n = uint32_t(state.range(2));
    const uint32_t length = uint32_t(rate * 0.45), capacity = length + 1;
    std::vector<float> ring[2] = {std::vector<float>(capacity, 0.0f), std::vector<float>(capacity, 0.0f)};
    LRKAudioBuffer<float> in(2, n), out(2, n);
    fillNoise(in, n);
    uint32_t write = 0;
    for (auto _ : state)
    {
        for (uint32_t i = 0; i < n; ++i)
        {
            uint32_t read = write + 1 == capacity ? 0 : write + 1;
            for (uint32_t c = 0; c < 2; ++c)
            {
                const float delayed = ring[c][read];
                ring[c][write] = in[c][i] + 0.5f * delayed;
                out[c][i] = 0.5f * (in[c][i] + delayed);
            }
            write = read;
        }
        benchmark::DoNotOptimize(out[0][n - 1]);
    }
    setRealTimeCounter(state, n, rate);
}

void engineArguments(benchmark::internal::Benchmark* b)
{
    b->ArgNames({"rate", "hq", "block", "heavy"});
    for (int64_t rate : {44100, 48000})
        for (int64_t hq : {0, 1})
            for (int64_t block : {32, 128, 512})
                for (int64_t heavy : {0, 1})
                    b->Args({rate, hq, block, heavy});
}

void floorArguments(benchmark::internal::Benchmark* b)
{
    b->ArgNames({"rate", "hq", "block", "heavy"});
    for (int64_t rate : {44100, 48000})
        for (int64_t block : {32, 128, 512})
            b->Args({rate, 0, block, 0});
}
} // namespace

BENCHMARK(wholeEngine)->Apply(engineArguments)->Unit(benchmark::kMicrosecond);
BENCHMARK(singleReadDelayLoop)->Apply(floorArguments)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();

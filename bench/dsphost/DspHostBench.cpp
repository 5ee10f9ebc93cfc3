// Sample-rate conversion: LRKSRC (double and float internal samples, presets 0 and 1) against
// libsamplerate (SRC_SINC_MEDIUM_QUALITY, SRC_SINC_BEST_QUALITY) and soxr (HQ, VHQ) at
// 44.1 -> 48, 48 -> 96 and 96 -> 48 kHz: stereo throughput in 512-frame blocks and the
// stop-band attenuation measured with sines, then one table with the speed ratios.
// DSP host: one sub-block through LRKPublicDSP with a copying engine against a bare copy.

#include "dsp/LRKAudioBuffer.h"
#include "dsp/engine/LRKAbstractDSP.h"
#include "dsp/host/LRKPublicDSP.h"
#include "dsp/resampling/LRKSRC.h"

#include <benchmark/benchmark.h>
#include <samplerate.h>
#include <soxr.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace
{
constexpr double pi = 3.14159265358979323846;
// Also the most frames one process call may bring: LrkConverter sizes its input buffer by it.
constexpr uint32_t blockFrames = 512;
constexpr uint32_t channels = 2;

struct RatePair
{
    double from;
    double to;
    std::string name() const
    {
        char text[32];
        // %g drops trailing zeros, so 44100 and 48000 give "44.1->48". The text becomes part of
        // the benchmark names that main looks up.
        std::snprintf(text, sizeof text, "%g->%g", from / 1000.0, to / 1000.0);
        return text;
    }
};
const RatePair ratePairs[] = {{44100, 48000}, {48000, 96000}, {96000, 48000}};

// One converter behind one interface: interleaved stereo in, interleaved stereo out (our
// converter works on separate channels; the (de)interleave is part of its measured cost, as
// it is for a caller with interleaved data, so every contender pays the same).
class Converter
{
public:
    // Converters are held and deleted through pointers to this base; the virtual destructor lets
    // the derived ones release their library state.
    virtual ~Converter() = default;
    // n frames in; returns the frames written to out (room for capacity frames).
    virtual size_t process(const float* in, size_t n, float* out, size_t capacity) = 0;
};

// T is the sample type inside LRKSRC only; the data passed in and out is float for either choice.
template <typename T>
class LrkConverter final : public Converter
{
public:
    LrkConverter(const RatePair& p, uint32_t ch, int preset) : channelCount(ch)
    {
        // Setup must come before the buffers, because the output capacity is asked of the
        // configured converter. Any nonzero result counts as failure.
        if (src.setup(p.from, blockFrames, p.to, ch, preset, 0) != 0)
            throw std::runtime_error("setup failed");
        input = LRKAudioBuffer<float>(ch, blockFrames);
        output = LRKAudioBuffer<float>(ch, src.getOutputCapacity());
    }
    // Splits the frames into channels, converts, and interleaves the result. n must not exceed
    // blockFrames, the length of the input buffer.
    size_t process(const float* in, size_t n, float* out, size_t capacity) override
    {
        for (uint32_t c = 0; c < channelCount; ++c)
            for (size_t i = 0; i < n; ++i)
                input.getChannel(c)[i] = in[i * channelCount + c];
        uint32_t produced = 0;
        src.processSrc(input, uint32_t(n), output, produced);
        // Limits the copy to the caller's room. Frames beyond capacity are dropped, not kept for
        // the next call, so callers leave ample space.
        produced = uint32_t(std::min<size_t>(produced, capacity));
        for (uint32_t c = 0; c < channelCount; ++c)
            for (uint32_t i = 0; i < produced; ++i)
                out[i * channelCount + c] = output.getChannel(c)[i];
        return produced;
    }

private:
    uint32_t channelCount;
    LRKSRC<T> src;
    LRKAudioBuffer<float> input, output;
};

class SampleRateConverter final : public Converter
{
public:
    // The ratio is output rate over input rate, as libsamplerate expects: 96000 to 48000 gives
    // 0.5.
    SampleRateConverter(const RatePair& p, uint32_t ch, int type) : channelCount(ch), ratio(p.to / p.from)
    {
        int error = 0;
        state = src_new(type, int(ch), &error);
        // A null state is the failure sign and error then holds the reason. The destructor does
        // not run after a throwing constructor, but there is no state to free in that case.
        if (state == nullptr)
            throw std::runtime_error(src_strerror(error));
    }
    ~SampleRateConverter() override { src_delete(state); }
    size_t process(const float* in, size_t n, float* out, size_t capacity) override
    {
        size_t written = 0;
        size_t used = 0;
        // One call may take only part of the input or fill only part of the output, so the rest is
        // offered again from where the last call stopped. If the output fills first, the remaining
        // input is not converted.
        while (used < n && written < capacity)
        {
            // Zero initialisation leaves end_of_input at 0, so the library treats each block as
            // part of a continuing stream and keeps its filter history between calls.
            SRC_DATA data{};
            // The counters are in frames while the pointers step in floats, hence the factor
            // channelCount here and for data_out.
            data.data_in = in + used * channelCount;
            data.input_frames = long(n - used);
            data.data_out = out + written * channelCount;
            data.output_frames = long(capacity - written);
            data.src_ratio = ratio;
            src_process(state, &data);
            used += size_t(data.input_frames_used);
            written += size_t(data.output_frames_gen);
            // A call that neither takes nor gives a frame would repeat unchanged forever, so it
            // ends the loop.
            if (data.input_frames_used == 0 && data.output_frames_gen == 0)
                break;
        }
        return written;
    }

private:
    uint32_t channelCount;
    double ratio;
    SRC_STATE* state = nullptr;
};

class SoxrConverter final : public Converter
{
public:
    SoxrConverter(const RatePair& p, uint32_t ch, unsigned long recipe) : channelCount(ch)
    {
        soxr_error_t error = nullptr;
        // Interleaved float on both sides, the layout of the Converter interface, so no extra
        // copying is needed here.
        const soxr_io_spec_t io = soxr_io_spec(SOXR_FLOAT32_I, SOXR_FLOAT32_I);
        const soxr_quality_spec_t quality = soxr_quality_spec(recipe, 0);
        // One thread, so soxr's figure is not helped by parallel work.
        const soxr_runtime_spec_t runtime = soxr_runtime_spec(1);
        state = soxr_create(p.from, p.to, ch, &error, &io, &quality, &runtime);
        // soxr reports errors as a C string, null on success, which can be passed straight to the
        // exception.
        if (error != nullptr)
            throw std::runtime_error(error);
    }
    ~SoxrConverter() override { soxr_delete(state); }
    size_t process(const float* in, size_t n, float* out, size_t capacity) override
    {
        size_t written = 0;
        size_t used = 0;
        // Same scheme as in SampleRateConverter: advance by what was really taken and given. The
        // input pointer is never null, which for soxr would mean the end of the stream, so the
        // tail stays inside the converter.
        while (used < n && written < capacity)
        {
            size_t inDone = 0, outDone = 0;
            soxr_process(state, in + used * channelCount, n - used, &inDone, out + written * channelCount,
                         capacity - written, &outDone);
            used += inDone;
            written += outDone;
            if (inDone == 0 && outDone == 0)
                break;
        }
        return written;
    }

private:
    uint32_t channelCount;
    soxr_t state = nullptr;
};

// The name is both the table label and a lookup key; make builds a new converter with its own
// state for a rate pair and channel count.
struct Contender
{
    std::string name;
    std::function<std::unique_ptr<Converter>(const RatePair&, uint32_t)> make;
};

// The list is built on the first call and lives until the program ends, so the registered
// benchmarks can hold references to its elements. main finds "lsr MEDIUM", "lsr BEST" and "soxr
// HQ" by exact text; renaming one here alone turns its ratio column into NaN.
const std::vector<Contender>& contenders()
{
    static const std::vector<Contender> list = {
        {"LRKSRC<double> p0",
         [](const RatePair& p, uint32_t ch) { return std::make_unique<LrkConverter<double>>(p, ch, 0); }},
        {"LRKSRC<float> p0",
         [](const RatePair& p, uint32_t ch) { return std::make_unique<LrkConverter<float>>(p, ch, 0); }},
        {"LRKSRC<double> p1",
         [](const RatePair& p, uint32_t ch) { return std::make_unique<LrkConverter<double>>(p, ch, 1); }},
        {"LRKSRC<float> p1",
         [](const RatePair& p, uint32_t ch) { return std::make_unique<LrkConverter<float>>(p, ch, 1); }},
        {"lsr MEDIUM",
         [](const RatePair& p, uint32_t ch) {
             return std::make_unique<SampleRateConverter>(p, ch, SRC_SINC_MEDIUM_QUALITY);
         }},
        {"lsr BEST", [](const RatePair& p,
                        uint32_t ch) { return std::make_unique<SampleRateConverter>(p, ch, SRC_SINC_BEST_QUALITY); }},
        {"soxr HQ", [](const RatePair& p, uint32_t ch) { return std::make_unique<SoxrConverter>(p, ch, SOXR_HQ); }},
        {"soxr VHQ", [](const RatePair& p, uint32_t ch) { return std::make_unique<SoxrConverter>(p, ch, SOXR_VHQ); }},
    };
    return list;
}

// Mono conversion of a whole signal in 512-frame blocks.
std::vector<double> convertMono(Converter& converter, const std::vector<float>& x, double ratio)
{
    // Room for one converted block plus 4096 frames, since a converter may release held-back
    // output in bursts. For 44.1 to 48 kHz that is 557 + 4096 = 4653.
    std::vector<float> out(size_t(blockFrames * ratio) + 4096);
    std::vector<double> y;
    for (size_t i = 0; i < x.size(); i += blockFrames)
    {
        // The last block may be shorter than 512. Nothing is flushed after it, so y lacks what the
        // converter still holds.
        const size_t n = std::min<size_t>(blockFrames, x.size() - i);
        const size_t got = converter.process(x.data() + i, n, out.data(), out.size());
        y.insert(y.end(), out.begin(), out.begin() + got);
    }
    return y;
}

// RMS of what a least-squares sine at the tone's frequency leaves over y[first, first + n);
// with removeTone false, the RMS of everything.
double leftoverRms(const std::vector<double>& y, size_t first, size_t n, double cyclesPerSample, bool removeTone)
{
    // With removeTone false both stay 0, and the second loop subtracts nothing.
    double a = 0, b = 0;
    if (removeTone)
    {
        double ss = 0, sc = 0, cc = 0, ys = 0, yc = 0;
        for (size_t i = first; i < first + n; ++i)
        {
            // The phase counts from index 0 of y, not from first. The subtraction below uses the
            // same origin; a and b would not fit otherwise.
            const double s = std::sin(2 * pi * cyclesPerSample * double(i)),
                         c = std::cos(2 * pi * cyclesPerSample * double(i));
            ss += s * s, sc += s * c, cc += c * c, ys += y[i] * s, yc += y[i] * c;
        }
        // Solves the two normal equations of the fit by Cramer's rule. The determinant would
        // vanish for a tone at 0 or at half the output rate; the fitted tones, 1 to 19 kHz, stay
        // clear of both. Since a and b take up any gain and phase, the converter's delay and
        // passband level do not count as leftover.
        const double det = ss * cc - sc * sc;
        a = (ys * cc - yc * sc) / det;
        b = (yc * ss - ys * sc) / det;
    }
    double r = 0;
    for (size_t i = first; i < first + n; ++i)
    {
        const double p = 2 * pi * cyclesPerSample * double(i);
        const double e = y[i] - a * std::sin(p) - b * std::cos(p);
        r += e * e;
    }
    return std::sqrt(r / double(n));
}

// Worst stop-band level relative to a full-scale tone, as a positive attenuation in dB: images
// and aliases of passband tones (what is left after removing the tone) and, when decimating,
// whatever comes out of tones above the lower rate's stop edge.
double stopBandAttenuationDb(const Contender& contender, const RatePair& p)
{
    const double lowerNyquist = std::min(p.from, p.to) / 2.0;
    std::vector<std::pair<double, bool>> tones; // frequency, removeTone
    // All five lie below the lowest Nyquist frequency of the pairs, 22050 Hz, so each should pass
    // and is fitted away before measuring.
    for (double f : {1000.0, 5000.0, 10000.0, 15000.0, 19000.0})
        tones.push_back({f, true});
    // For 96 to 48 kHz these are 26400, 30000, 38400 and 47040 Hz. The output cannot represent
    // them, so everything that comes out is alias and no tone is removed.
    if (p.to < p.from)
        for (double f : {1.1 * lowerNyquist, 1.25 * lowerNyquist, 1.6 * lowerNyquist, 0.98 * p.from / 2.0})
            tones.push_back({f, false});
    const double amplitude = 0.5;
    // A floor for the maximum: the result never exceeds 400 dB, even for a leftover of exactly
    // zero.
    double worst = -400.0;
    for (const auto& [f, removeTone] : tones)
    {
        // A new mono converter for each tone, so no history of the previous tone leaks into the
        // measurement.
        auto converter = contender.make(p, 1);
        const size_t measured = 16384, settle = 8192;
        // Input length for 28672 output frames: 8192 to skip the start-up transient, 16384 to
        // measure and 4096 spare for output the converter holds back. At 96 to 48 kHz that takes
        // 57344 input frames.
        const size_t frames = size_t(double(measured + settle + 4096) * p.from / p.to);
        std::vector<float> x(frames);
        for (size_t i = 0; i < frames; ++i)
            x[i] = float(amplitude * std::sin(2 * pi * f / p.from * double(i)));
        const auto y = convertMono(*converter, x, p.to / p.from);
        // Too little output gives NaN, which shows up in the table, instead of reading past the
        // end of y.
        if (y.size() < settle + measured)
            return std::nan("");
        // The frequency is given per output sample, because y is at the output rate: 1000 Hz at 48
        // kHz is 1/48.
        const double rms = leftoverRms(y, settle, measured, f / p.to, removeTone);
        // The factor sqrt(2) turns an RMS into the peak of a sine of that RMS, comparable with
        // amplitude. A leftover peak of 0.000005 against 0.5 gives -100 dB. The tiny addend keeps
        // the logarithm finite for zero.
        worst = std::max(worst, 20.0 * std::log10(rms * std::sqrt(2.0) / amplitude + 1e-30));
    }
    return -worst;
}

// Registration and the summary both build the name here, for example "SRC/44.1->48/lsr BEST", so
// the keys cannot drift apart.
std::string benchName(const Contender& c, const RatePair& p) { return "SRC/" + p.name() + "/" + c.name; }

void registerConverterBenchmarks()
{
    // The lambda copies p but refers to c, which is valid because contenders() returns a static
    // list.
    for (const RatePair& p : ratePairs)
        for (const Contender& c : contenders())
            benchmark::RegisterBenchmark(benchName(c, p).c_str(), [p, &c](benchmark::State& state) {
                // Built outside the timed loop, so filter design and allocation are not measured.
                auto converter = c.make(p, channels);
                std::vector<float> in(blockFrames * channels),
                    out((size_t(blockFrames * p.to / p.from) + 4096) * channels);
                for (size_t i = 0; i < blockFrames; ++i)
                    for (uint32_t ch = 0; ch < channels; ++ch)
                        in[i * channels + ch] = float(0.5 * std::sin(0.01 * double(i) + ch));
                for (auto _ : state)
                {
                    // The capacity is passed in frames, so the sample count is divided by the
                    // channels. Using the returned count keeps the call from being optimised away.
                    benchmark::DoNotOptimize(
                        converter->process(in.data(), blockFrames, out.data(), out.size() / channels));
                    benchmark::ClobberMemory();
                }
                // Items are input frames, not samples: 512 per iteration whatever the channel
                // count or output rate.
                state.SetItemsProcessed(int64_t(state.iterations()) * blockFrames);
            });
}

// Copies its input: what the host adds around an engine is everything else.
class CopyEngine final : public LRKAbstractDSP
{
public:
    // The 69 handed to the base equals the number of parameters hostSubBlock sets.
    CopyEngine(uint32_t b, double r, uint32_t i, uint32_t o, uint32_t a, uint32_t d)
        : LRKAbstractDSP(b, r, i, o, a, d, 69, 1, nullptr, nullptr)
    {}
    void process(const LRKAudioBuffer<float>& in, LRKAudioBuffer<float>& out, const LRKAudioBuffer<float>*, uint32_t n,
                 bool) override
    {
        out.copyFrom(in, n);
    }
};

void hostSubBlock(benchmark::State& state, bool withParameters)
{
    const uint32_t n = uint32_t(state.range(0));
    // The host builds its engine through this factory, so the engine gets the values the host
    // chooses.
    LRKPublicDSP host(n, 48000.0, 2, 2, false,
                      [](uint32_t b, double r, uint32_t i, uint32_t o, uint32_t a, uint32_t d) {
                          return std::make_shared<CopyEngine>(b, r, i, o, a, d);
                      });
    host.setParameter(0, 1.0f);
    host.setParameter(LRKPublicDSP::hqParameter, 0.0f);
    host.reset();
    for (auto _ : state)
    {
        // The values repeat in every iteration, so after the first this measures passing on
        // unchanged parameters. Parameter 0 keeps the 1.0 it was given before the loop.
        if (withParameters)
            for (uint32_t p = 0; p < 69; ++p)
                host.setParameter(p, p == 0 ? 1.0f : 0.5f);
        host.process(n);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * n);
}

// Makes the same copyFrom call as CopyEngine, on two channels; main subtracts its time to get the
// host's share.
void bareCopy(benchmark::State& state)
{
    const uint32_t n = uint32_t(state.range(0));
    LRKAudioBuffer<float> in(2, n), out(2, n);
    for (auto _ : state)
    {
        out.copyFrom(in, n);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * n);
}

// The second argument becomes part of the name, giving "hostSubBlock/process/32". main composes
// the same text, so a change here must be made there too.
BENCHMARK_CAPTURE(hostSubBlock, process, false)->Arg(32)->Arg(64)->Arg(512);
BENCHMARK_CAPTURE(hostSubBlock, parametersAndProcess, true)->Arg(32)->Arg(64)->Arg(512);
BENCHMARK(bareCopy)->Arg(32)->Arg(64)->Arg(512);

// Keeps every run's figures for the summary.
class Collector : public benchmark::ConsoleReporter
{
public:
    std::map<std::string, double> itemsPerSecond;
    std::map<std::string, double> nanosecondsPerIteration;

    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs)
        {
            const std::string name = run.benchmark_name();
            // Only runs that report this counter get an entry; a missing one makes speed in main
            // return NaN.
            if (auto it = run.counters.find("items_per_second"); it != run.counters.end())
                itemsPerSecond[name] = it->second.value;
            // Time per iteration in the run's unit. No benchmark here sets a unit, so it is the
            // default, nanoseconds.
            nanosecondsPerIteration[name] = run.GetAdjustedRealTime();
        }
        // Passing the runs on keeps the usual console output.
        ConsoleReporter::ReportRuns(runs);
    }
};
} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    // Must come before the run, which only sees what is registered by then.
    registerConverterBenchmarks();
    Collector collector;
    benchmark::RunSpecifiedBenchmarks(&collector);

    std::printf("\nSample-rate conversion, stereo, 512-frame blocks (throughput in input frames per second;\n"
                "attenuation: worst measured stop-band level below a full-scale tone)\n");
    std::printf("%-9s %-20s %12s %10s %10s %10s %10s\n", "pair", "converter", "Mframes/s", "atten dB", "x lsrMED",
                "x lsrBEST", "x soxrHQ");
    for (const RatePair& p : ratePairs)
    {
        // A converter whose benchmark did not run, for example because of a filter option, yields
        // NaN, which carries through into the ratios.
        auto speed = [&](const std::string& name) {
            for (const Contender& c : contenders())
                if (c.name == name)
                    if (auto it = collector.itemsPerSecond.find(benchName(c, p)); it != collector.itemsPerSecond.end())
                        return it->second;
            return std::nan("");
        };
        const double medium = speed("lsr MEDIUM"), best = speed("lsr BEST"), soxrHQ = speed("soxr HQ");
        for (const Contender& c : contenders())
        {
            const double s = speed(c.name);
            // The attenuation is measured here, after all timing, and also for converters whose
            // benchmark was skipped. A ratio above 1 means faster than the reference: 50 against
            // 25 Mframes/s prints 2.00.
            std::printf("%-9s %-20s %12.2f %10.1f %10.2f %10.2f %10.2f\n", p.name().c_str(), c.name.c_str(), s / 1e6,
                        stopBandAttenuationDb(c, p), s / medium, s / best, s / soxrHQ);
        }
    }

    std::printf("\nDSP host per sub-block (stereo, copying engine) against a bare copy\n");
    std::printf("%8s %14s %14s %14s %14s\n", "frames", "copy ns", "process ns", "+69 params ns", "overhead ns");
    // These sizes must be among those registered for the three benchmarks, since they complete the
    // lookup keys.
    for (int n : {32, 64, 512})
    {
        auto time = [&](const char* name) {
            char key[96];
            std::snprintf(key, sizeof key, "%s/%d", name, n);
            // Indexing the map adds a zero for an unknown name, so a skipped benchmark prints as
            // 0.0, not NaN.
            return collector.nanosecondsPerIteration[key];
        };
        const double copy = time("bareCopy");
        const double process = time("hostSubBlock/process");
        const double withParameters = time("hostSubBlock/parametersAndProcess");
        // The parameter column is the full time of a sub-block including the 69 calls, not the
        // difference. Overhead is process less copy: 70 ns against 20 ns gives 50.
        std::printf("%8d %14.1f %14.1f %14.1f %14.1f\n", n, copy, process, withParameters, process - copy);
    }
    benchmark::Shutdown();
    return 0;
}

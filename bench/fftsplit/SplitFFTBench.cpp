// Paired timing of our split FFT engine against FFTW's split-array transform: batches of each run
// in turn inside one benchmark, so that clock changes and machine load hit all sides alike.
// Counters are median per-batch overheads in percent (our time / their time - 1):
//   vsDirectPct  FFTW planned on its own arrays, MEASURE up to 256 points, ESTIMATE above (the
//                layer's rigour)
//   vsCopyPct    the layer's copy route: memcpy into a work buffer, FFTW there, memcpy out
//   vsMeasurePct FFTW planned with MEASURE at every size, on its own arrays (for information)
//   vsInterleavedPct the layer's route above 2048 points: split data interleaved into a work
//                buffer, FFTW's interleaved transform there (layer rigour), split again on the way out
// Second argument: 0 = SSE2, 1 = AVX2, 2 = AVX-512 (skipped where the CPU lacks it).
#include "platform/ipp/LrkIppSplitFFT.h"

#include <benchmark/benchmark.h>
#include <fftw3.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstring>
#include <random>
#include <vector>

namespace
{
using lrk::ipp::splitfft::SplitFFTPath;
using lrk::ipp::splitfft::SplitFFTPlan;

template <typename T>
struct Fftw;

template <>
struct Fftw<double>
{
    using Plan = fftw_plan;
    static void* alloc(std::size_t n) { return fftw_malloc(n * sizeof(double)); }
    static void free(void* p) { fftw_free(p); }
    static Plan plan(int n, double* ri, double* ii, double* ro, double* io, unsigned flags)
    {
        fftw_iodim dim{n, 1, 1};
        return fftw_plan_guru_split_dft(1, &dim, 0, nullptr, ri, ii, ro, io, flags);
    }
    static void execute(Plan p) { fftw_execute(p); }
    static void executeSplit(Plan p, double* ri, double* ii, double* ro, double* io)
    {
        fftw_execute_split_dft(p, ri, ii, ro, io);
    }
    static void destroy(Plan p) { fftw_destroy_plan(p); }
    static Plan planInterleaved(int n, double* in, double* out, unsigned flags)
    {
        return fftw_plan_dft_1d(n, reinterpret_cast<fftw_complex*>(in), reinterpret_cast<fftw_complex*>(out),
                                FFTW_FORWARD, flags);
    }
};

template <>
struct Fftw<float>
{
    using Plan = fftwf_plan;
    static void* alloc(std::size_t n) { return fftwf_malloc(n * sizeof(float)); }
    static void free(void* p) { fftwf_free(p); }
    static Plan plan(int n, float* ri, float* ii, float* ro, float* io, unsigned flags)
    {
        fftwf_iodim dim{n, 1, 1};
        return fftwf_plan_guru_split_dft(1, &dim, 0, nullptr, ri, ii, ro, io, flags);
    }
    static void execute(Plan p) { fftwf_execute(p); }
    static void executeSplit(Plan p, float* ri, float* ii, float* ro, float* io)
    {
        fftwf_execute_split_dft(p, ri, ii, ro, io);
    }
    static void destroy(Plan p) { fftwf_destroy_plan(p); }
    static Plan planInterleaved(int n, float* in, float* out, unsigned flags)
    {
        return fftwf_plan_dft_1d(n, reinterpret_cast<fftwf_complex*>(in), reinterpret_cast<fftwf_complex*>(out),
                                 FFTW_FORWARD, flags);
    }
};

template <typename T>
void fillNoise(T* p, std::size_t n, unsigned seed)
{
    std::mt19937 rng(seed);
    std::uniform_real_distribution<double> dist(-1.0, 1.0);
    for (std::size_t i = 0; i < n; ++i)
        p[i] = T(dist(rng));
}

unsigned layerFlags(int n) { return n <= 256 ? FFTW_MEASURE : FFTW_ESTIMATE; }

// 64-byte aligned arrays from FFTW's allocator, freed on scope exit.
template <typename T>
struct Arrays
{
    T* p;
    Arrays(std::size_t values) : p(static_cast<T*>(Fftw<T>::alloc(values))) { fillNoise(p, values, 5); }
    ~Arrays() { Fftw<T>::free(p); }
    Arrays(const Arrays&) = delete;
    Arrays& operator=(const Arrays&) = delete;
};

template <typename T>
void splitForward(benchmark::State& state)
{
    const int order = int(state.range(0));
    const auto path = SplitFFTPath(state.range(1));
    if (!lrk::ipp::splitfft::setSplitFFTPathForTesting(path))
    {
        state.SkipWithError("path not supported by this CPU");
        return;
    }
    const int n = 1 << order;
    const std::size_t un = std::size_t(n), d = un + 64 / sizeof(T); // the layer's work layout
    using F = Fftw<T>;

    SplitFFTPlan<T> plan{order};
    Arrays<T> ours{4 * d}, work{SplitFFTPlan<T>::workValues(order)};
    Arrays<T> direct{4 * d}, measured{4 * d}, layerWork{4 * d}, user{4 * d};
    auto planOn = [&](T* w, unsigned flags) { return F::plan(n, w, w + d, w + 2 * d, w + 3 * d, flags); };
    typename F::Plan pDirect = planOn(direct.p, layerFlags(n));
    typename F::Plan pCopy = planOn(layerWork.p, layerFlags(n));
    typename F::Plan pMeasured = planOn(measured.p, FFTW_MEASURE);
    typename F::Plan pInterleaved = F::planInterleaved(n, layerWork.p, layerWork.p + 2 * d, layerFlags(n));
    for (T* a : {direct.p, measured.p, layerWork.p})
        fillNoise(a, 4 * d, 6);
    const std::size_t bytes = un * sizeof(T);
    T* u = user.p;
    T* w = layerWork.p;

    using Clock = std::chrono::steady_clock;
    const int batch = std::max(1, 65536 / n);
    std::array<std::vector<double>, 5> times;
    auto timed = [&](std::size_t k, auto&& run) {
        const auto t0 = Clock::now();
        for (int i = 0; i < batch; ++i)
        {
            run();
            benchmark::ClobberMemory();
        }
        times[k].push_back(std::chrono::duration<double, std::nano>(Clock::now() - t0).count());
    };
    for (auto _ : state)
    {
        timed(0, [&] { plan.forward(ours.p, ours.p + d, ours.p + 2 * d, ours.p + 3 * d, work.p); });
        timed(1, [&] { F::execute(pDirect); });
        timed(2, [&] {
            std::memcpy(w, u, bytes);
            std::memcpy(w + d, u + d, bytes);
            F::executeSplit(pCopy, w, w + d, w + 2 * d, w + 3 * d);
            std::memcpy(u + 2 * d, w + 2 * d, bytes);
            std::memcpy(u + 3 * d, w + 3 * d, bytes);
        });
        timed(3, [&] { F::execute(pMeasured); });
        timed(4, [&] {
            for (std::size_t i = 0; i < un; ++i)
            {
                w[2 * i] = u[i];
                w[2 * i + 1] = u[d + i];
            }
            F::execute(pInterleaved);
            const T* o = w + 2 * d;
            for (std::size_t i = 0; i < un; ++i)
            {
                u[2 * d + i] = o[2 * i];
                u[3 * d + i] = o[2 * i + 1];
            }
        });
    }
    auto medianRatio = [&](std::size_t k) {
        std::vector<double> r(times[0].size());
        for (std::size_t i = 0; i < r.size(); ++i)
            r[i] = times[0][i] / times[k][i];
        std::nth_element(r.begin(), r.begin() + long(r.size() / 2), r.end());
        return 100.0 * (r[r.size() / 2] - 1.0);
    };
    auto medianNs = [&](std::size_t k) {
        std::vector<double> t = times[k];
        std::nth_element(t.begin(), t.begin() + long(t.size() / 2), t.end());
        return t[t.size() / 2] / batch;
    };
    state.counters["oursNs"] = medianNs(0);
    state.counters["directNs"] = medianNs(1);
    state.counters["copyNs"] = medianNs(2);
    state.counters["measureNs"] = medianNs(3);
    state.counters["vsDirectPct"] = medianRatio(1);
    state.counters["vsCopyPct"] = medianRatio(2);
    state.counters["vsMeasurePct"] = medianRatio(3);
    state.counters["interleavedNs"] = medianNs(4);
    state.counters["vsInterleavedPct"] = medianRatio(4);
    for (auto p : {pDirect, pCopy, pMeasured, pInterleaved})
        F::destroy(p);
}

void sizesAndPaths(benchmark::internal::Benchmark* b)
{
    for (int path : {2, 1, 0})
        for (int order = 1; order <= 16; ++order)
            b->Args({order, path});
}
} // namespace

BENCHMARK(splitForward<double>)->Apply(sizesAndPaths)->ArgNames({"order", "path"});
BENCHMARK(splitForward<float>)->Apply(sizesAndPaths)->ArgNames({"order", "path"});

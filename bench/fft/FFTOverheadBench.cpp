// Paired timing of our plans and FFTW called directly: batches of each run alternately inside one
// benchmark, so that clock changes and machine load hit both sides alike. Reports the median
// per-batch overhead in percent (our time / FFTW's time - 1).
//
// LRK_BENCH_FFT_PATH=sse2|avx2 runs our transforms on a narrower instruction set than the
// processor's own, to measure what older processors get.
#include "platform/ipp/LrkIppRealPass.h"
#include "platform/ipp/LrkIppSplitFFT.h"
#include "vector/LRKArray.h"
#include "vector/vLRK_FFT.h"

#include <benchmark/benchmark.h>
#include <fftw3.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <vector>

namespace
{
// Before any plan is made: the layer picks its routes by the path at plan time.
const bool pathForced = [] {
    // With the variable unset nothing is forced and no message is printed. The value must match
    // exactly, in lower case.
    const char* name = std::getenv("LRK_BENCH_FFT_PATH");
    if (name == nullptr)
        return false;
    using lrk::ipp::splitfft::SplitFFTPath;
    const bool sse2 = std::strcmp(name, "sse2") == 0, avx2 = std::strcmp(name, "avx2") == 0;
    // The split engine and the real pass hold separate path settings, so both have to accept the
    // choice before it is reported as forced. An unknown name calls neither setter.
    const bool done = (sse2 || avx2) &&
                      lrk::ipp::splitfft::setSplitFFTPathForTesting(sse2 ? SplitFFTPath::sse2 : SplitFFTPath::avx2) &&
                      lrk::ipp::realpass::forcePathForTesting(sse2 ? lrk::ipp::realpass::Path::baseline
                                                                   : lrk::ipp::realpass::Path::avx2);
    // Both formats take the name as their one argument. The message goes to stderr, which keeps it
    // out of results written to stdout.
    std::fprintf(stderr, done ? "FFT path forced to %s\n" : "LRK_BENCH_FFT_PATH=%s is not available here\n", name);
    return done;
}();

// The fixed seed gives every call the same sequence, so our input and FFTW's hold equal values
// wherever their lengths and layouts agree.
template <typename T>
void fillNoise(T* p, std::size_t n)
{
    std::mt19937 rng(2);
    std::uniform_real_distribution<double> dist(-1.0, 1.0);
    for (std::size_t i = 0; i < n; ++i)
        p[i] = T(dist(rng));
}

// Same planner rigour as the layer. Measured plans depend on timing; where the layer planned the
// same transform, planning from the wisdom it left behind hands both sides the same algorithm.
unsigned flagsFor(int n) { return n <= 256 ? FFTW_MEASURE : FFTW_ESTIMATE; }

// Plan has to be named by the caller, since it appears in no parameter from which it could be
// deduced. Make is called with the planner flags and returns a plan, or null.
template <typename Plan, typename Make>
Plan sameAlgorithm(int n, Make make)
{
    // With FFTW_WISDOM_ONLY the planner returns null unless the process already holds wisdom for
    // this problem. Callers that compare against our plan therefore construct ours first; the
    // second call below plans normally when nothing was found.
    Plan p = make(flagsFor(n) | FFTW_WISDOM_ONLY);
    return p != nullptr ? p : make(flagsFor(n));
}

// Runs one batch of each side per benchmark iteration and compares the two neighbouring times. The
// benchmark's own time column covers both batches together, so the counters set at the end are the
// figures to read.
template <typename Ours, typename Theirs>
void paired(benchmark::State& state, int n, Ours ours, Theirs theirs)
{
    using Clock = std::chrono::steady_clock;
    // Keeps the work of a batch near 65536 points whatever the size: 1024 transforms at n = 64,
    // one at n = 65536. Short transforms are thus long enough in sum for the clock reads to matter
    // little.
    const int batch = std::max(1, 65536 / n);
    std::vector<double> ratios;
    double oursTotal = 0, theirsTotal = 0;
    for (auto _ : state)
    {
        const auto t0 = Clock::now();
        for (int i = 0; i < batch; ++i)
            ours();
        // One clock reading ends our batch and starts the other, so nothing else falls between the
        // two.
        const auto t1 = Clock::now();
        for (int i = 0; i < batch; ++i)
            theirs();
        const auto t2 = Clock::now();
        const double a = std::chrono::duration<double, std::nano>(t1 - t0).count();
        const double b = std::chrono::duration<double, std::nano>(t2 - t1).count();
        oursTotal += a;
        theirsTotal += b;
        // One ratio per pair of batches. Storing it happens after t2 and before the next t0, so it
        // enters neither side's time.
        ratios.push_back(a / b);
    }
    // Puts the middle element in its place without a full sort. For an even count this is the
    // upper of the two middle values, for example the third smallest of four.
    std::nth_element(ratios.begin(), ratios.begin() + long(ratios.size() / 2), ratios.end());
    // The two nanosecond counters are means per transform, over iterations times batch. The
    // overhead is a median, so a few disturbed batches can move these means while leaving it
    // nearly unchanged.
    state.counters["oursNs"] = oursTotal / double(state.iterations() * uint64_t(batch));
    state.counters["fftwNs"] = theirsTotal / double(state.iterations() * uint64_t(batch));
    // A median ratio of 1.08 is reported as 8, and 0.95 as -5, meaning that the first side was
    // faster.
    state.counters["overheadPct"] = 100.0 * (ratios[ratios.size() / 2] - 1.0);
}

void realForwardF32Overhead(benchmark::State& state)
{
    const int n = int(state.range(0));
    const uint32_t count = uint32_t(n), half = count / 2;
    vLRK_FFT::FFTData<0, float> plan{count};
    LRKArray<float> in{count}, re{half}, im{half};
    fillNoise(in.data, std::size_t(n));
    float* fin = fftwf_alloc_real(std::size_t(n));
    fftwf_complex* fout = fftwf_alloc_complex(std::size_t(n / 2 + 1));
    fftwf_plan p = sameAlgorithm<fftwf_plan>(n, [&](unsigned f) { return fftwf_plan_dft_r2c_1d(n, fin, fout, f); });
    // Filled after planning, since a measured plan overwrites fin and fout. Our own input can be
    // filled earlier because FFTW plans here on separate arrays.
    fillNoise(fin, std::size_t(n));
    paired(
        state, n,
        [&] {
            // The lambdas hold references to the plans and arrays, which stay alive until paired
            // has returned. The clobber after each transform makes the compiler treat its output
            // as read, so no run can be dropped.
            vLRK_FFT::forwardRealF32(plan, in.data, re.data, im.data);
            benchmark::ClobberMemory();
        },
        [&] {
            fftwf_execute(p);
            benchmark::ClobberMemory();
        });
    fftwf_destroy_plan(p);
    fftwf_free(fin);
    fftwf_free(fout);
}

void realInverseF32Overhead(benchmark::State& state)
{
    const int n = int(state.range(0));
    const uint32_t count = uint32_t(n), half = count / 2;
    vLRK_FFT::FFTData<0, float> plan{count};
    LRKArray<float> out{count}, re{half}, im{half};
    fillNoise(re.data, std::size_t(n / 2));
    fillNoise(im.data, std::size_t(n / 2));
    fftwf_complex* fin = fftwf_alloc_complex(std::size_t(n / 2 + 1));
    float* fout = fftwf_alloc_real(std::size_t(n));
    fftwf_plan p = sameAlgorithm<fftwf_plan>(n, [&](unsigned f) { return fftwf_plan_dft_c2r_1d(n, fin, fout, f); });
    // The n/2 + 1 complex bins are n + 2 floats: 66 for n = 64.
    fillNoise(reinterpret_cast<float*>(fin), std::size_t(n + 2));
    paired(
        state, n,
        [&] {
            vLRK_FFT::inverseRealF32(plan, re.data, im.data, out.data);
            benchmark::ClobberMemory();
        },
        [&] {
            fftwf_execute(p);
            benchmark::ClobberMemory();
        });
    fftwf_destroy_plan(p);
    fftwf_free(fin);
    fftwf_free(fout);
}

// Against FFTW's split-array transform planned on exactly its arrays.
void complexForwardF64Overhead(benchmark::State& state)
{
    const int n = int(state.range(0));
    const uint32_t count = uint32_t(n);
    vLRK_FFT::FFTData<1, double> plan{count};
    LRKArray<double> inRe{count}, inIm{count}, outRe{count}, outIm{count};
    fillNoise(inRe.data, std::size_t(n));
    fillNoise(inIm.data, std::size_t(n));
    double* ri = fftw_alloc_real(std::size_t(n));
    double* ii = fftw_alloc_real(std::size_t(n));
    double* ro = fftw_alloc_real(std::size_t(n));
    double* io = fftw_alloc_real(std::size_t(n));
    // One dimension of n points, with both strides 1 because each part has its own contiguous
    // array.
    fftw_iodim dim{n, 1, 1};
    fftw_plan p = fftw_plan_guru_split_dft(1, &dim, 0, nullptr, ri, ii, ro, io, flagsFor(n));
    fillNoise(ri, std::size_t(n));
    fillNoise(ii, std::size_t(n));
    paired(
        state, n,
        [&] {
            vLRK_FFT::forwardComplexF64(plan, inRe.data, inIm.data, outRe.data, outIm.data);
            benchmark::ClobberMemory();
        },
        [&] {
            fftw_execute(p);
            benchmark::ClobberMemory();
        });
    fftw_destroy_plan(p);
    for (double* a : {ri, ii, ro, io})
        fftw_free(a);
}

// Against FFTW's interleaved out-of-place transform, the layout FFTW is fastest on.
void complexForwardF64CopyOverhead(benchmark::State& state)
{
    const int n = int(state.range(0));
    const uint32_t count = uint32_t(n);
    vLRK_FFT::FFTData<1, double> plan{count};
    LRKArray<double> inRe{count}, inIm{count}, outRe{count}, outIm{count};
    fillNoise(inRe.data, std::size_t(n));
    fillNoise(inIm.data, std::size_t(n));
    // One allocation holds both halves, input first and output n points later. With n at least 64
    // the offset is a multiple of 1024 bytes, so the output is aligned like the input.
    fftw_complex* in = fftw_alloc_complex(2 * std::size_t(n));
    fftw_complex* out = in + n;
    fftw_plan p =
        sameAlgorithm<fftw_plan>(n, [&](unsigned f) { return fftw_plan_dft_1d(n, in, out, FFTW_FORWARD, f); });
    // Fills 2n doubles, which is the n-point input half; the transform writes the other half.
    fillNoise(reinterpret_cast<double*>(in), 2 * std::size_t(n));
    paired(
        state, n,
        [&] {
            vLRK_FFT::forwardComplexF64(plan, inRe.data, inIm.data, outRe.data, outIm.data);
            benchmark::ClobberMemory();
        },
        [&] {
            fftw_execute(p);
            benchmark::ClobberMemory();
        });
    fftw_destroy_plan(p);
    // This releases the output as well, since out points into the same block and must not be freed
    // separately.
    fftw_free(in);
}
} // namespace

// Doubling from 64 to 65536 gives eleven sizes. The minimum time of 0.2 seconds lets each collect
// many batch pairs, so that the median rests on more than a few ratios.
BENCHMARK(realForwardF32Overhead)->RangeMultiplier(2)->Range(64, 65536)->MinTime(0.2);
BENCHMARK(realInverseF32Overhead)->RangeMultiplier(2)->Range(64, 65536)->MinTime(0.2);
BENCHMARK(complexForwardF64Overhead)->RangeMultiplier(2)->Range(64, 65536)->MinTime(0.2);
BENCHMARK(complexForwardF64CopyOverhead)->RangeMultiplier(2)->Range(64, 65536)->MinTime(0.2);

namespace
{
// Diagnostic: FFTW's new-array execute and its alignment query against the plain execute.
void newArrayExecuteOverhead(benchmark::State& state)
{
    const int n = int(state.range(0));
    float* fin = fftwf_alloc_real(std::size_t(n));
    fftwf_complex* fout = fftwf_alloc_complex(std::size_t(n / 2 + 1));
    float* in2 = fftwf_alloc_real(std::size_t(n));
    fftwf_complex* out2 = fftwf_alloc_complex(std::size_t(n / 2 + 1));
    fftwf_plan p = sameAlgorithm<fftwf_plan>(n, [&](unsigned f) { return fftwf_plan_dft_r2c_1d(n, fin, fout, f); });
    fillNoise(fin, std::size_t(n));
    fillNoise(in2, std::size_t(n));
    paired(
        state, n,
        [&] {
            // Applies the plan to arrays it was not made for. FFTW requires them to have the same
            // alignment as the planned ones, which holds because all four come from its allocator.
            // The counter named oursNs is this call, and fftwNs the plain execute.
            fftwf_execute_dft_r2c(p, in2, out2);
            benchmark::ClobberMemory();
        },
        [&] {
            fftwf_execute(p);
            benchmark::ClobberMemory();
        });
    fftwf_destroy_plan(p);
    fftwf_free(fin);
    fftwf_free(fout);
    fftwf_free(in2);
    fftwf_free(out2);
}
} // namespace
BENCHMARK(newArrayExecuteOverhead)->RangeMultiplier(4)->Range(64, 4096)->MinTime(0.2);

namespace
{
// Diagnostic: FFTW's interleaved transform against its split one, both on their own arrays.
void interleavedVersusSplitF64(benchmark::State& state)
{
    const int n = int(state.range(0));
    fftw_complex* in = fftw_alloc_complex(std::size_t(n));
    fftw_complex* out = fftw_alloc_complex(std::size_t(n));
    fftw_plan pi = fftw_plan_dft_1d(n, in, out, FFTW_FORWARD, flagsFor(n));
    double* ri = fftw_alloc_real(std::size_t(n));
    double* ii = fftw_alloc_real(std::size_t(n));
    double* ro = fftw_alloc_real(std::size_t(n));
    double* io = fftw_alloc_real(std::size_t(n));
    fftw_iodim dim{n, 1, 1};
    fftw_plan ps = fftw_plan_guru_split_dft(1, &dim, 0, nullptr, ri, ii, ro, io, flagsFor(n));
    // Both plans exist by now, so measuring can no longer overwrite the inputs.
    fillNoise(reinterpret_cast<double*>(in), 2 * std::size_t(n));
    fillNoise(ri, std::size_t(n));
    fillNoise(ii, std::size_t(n));
    paired(
        state, n,
        [&] {
            fftw_execute(pi);
            benchmark::ClobberMemory();
        },
        [&] {
            fftw_execute(ps);
            benchmark::ClobberMemory();
        });
    fftw_destroy_plan(pi);
    fftw_destroy_plan(ps);
    fftw_free(in);
    fftw_free(out);
    for (double* a : {ri, ii, ro, io})
        fftw_free(a);
}
} // namespace
BENCHMARK(interleavedVersusSplitF64)->RangeMultiplier(4)->Range(64, 16384)->MinTime(0.2);

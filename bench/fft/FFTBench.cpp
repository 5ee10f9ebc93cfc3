// Our FFT plans against FFTW planned on the same arrays and called directly, and against a plain
// iterative radix-2 FFT.
#include "platform/ipp/LrkIppFFT.h"
#include "vector/LRKArray.h"
#include "vector/LRKBackends.h"
#include "vector/vLRK_FFT.h"

#include <benchmark/benchmark.h>
#include <fftw3.h>

#include <cmath>
#include <complex>
#include <random>
#include <vector>

namespace
{
// With the range multiplier of 4 these bounds give 64, 256, 1024, 4096, 16384 and 65536. They must
// stay powers of two, because naiveRadix2 works on no other length.
constexpr int64_t minLength = 64;
constexpr int64_t maxLength = 65536;

// Restarts the generator from a fixed seed on each call, so runs are repeatable and two arrays of
// equal length receive the same values. Drawing in double and narrowing to T keeps float and
// double inputs equal up to rounding.
template <typename T>
void fillNoise(T* p, std::size_t n)
{
    std::mt19937 rng(1);
    std::uniform_real_distribution<double> dist(-1.0, 1.0);
    for (std::size_t i = 0; i < n; ++i)
        p[i] = T(dist(rng));
}

// Iterative in-place radix-2 decimation in time on split arrays.
template <typename T>
void naiveRadix2(T* re, T* im, int n)
{
    // Bit-reversal reordering: j is i with its bits mirrored. For n = 8, j takes 4, 2, 6, 1, 5, 3,
    // 7 while i goes from 1 to 7.
    for (int i = 1, j = 0; i < n; ++i)
    {
        int bit = n >> 1;
        // Adds one to j from the top bit downwards: set bits are cleared as the carry passes, then
        // the first clear bit is set. With n = 8, j = 6 loses 4 and 2 and gains 1.
        for (; j & bit; bit >>= 1)
            j ^= bit;
        j ^= bit;
        // A pair such as (1, 4) comes up again as (4, 1). Swapping just when i < j exchanges it
        // once; a second swap would undo the first.
        if (i < j)
        {
            std::swap(re[i], re[j]);
            std::swap(im[i], im[j]);
        }
    }
    // Each pass joins two neighbouring len/2-point transforms into one of len points, which is why
    // the reordering has to come first. 64 points take six passes.
    for (int len = 2; len <= n; len <<= 1)
    {
        const double angle = -2.0 * 3.141592653589793 / len;
        // The negative angle gives the forward sign, the same as FFTW_FORWARD. For len = 4 the
        // step is (0, -1) up to rounding.
        const T wr = T(std::cos(angle)), wi = T(std::sin(angle));
        for (int i = 0; i < n; i += len)
        {
            // The twiddle factor restarts at 1 for every block, since all blocks of a pass use the
            // same sequence of factors.
            T cr = 1, ci = 0;
            for (int k = 0; k < len / 2; ++k)
            {
                const int a = i + k, b = a + len / 2;
                // Both products are needed before re[b] and im[b] are overwritten. The b side is
                // then written first, because its differences need the old a values.
                const T tr = re[b] * cr - im[b] * ci, ti = re[b] * ci + im[b] * cr;
                re[b] = re[a] - tr;
                im[b] = im[a] - ti;
                re[a] += tr;
                im[a] += ti;
                // nr keeps the new real part aside until ci has been computed from the old cr.
                const T nr = cr * wr - ci * wi;
                ci = cr * wi + ci * wr;
                cr = nr;
            }
        }
    }
}

void realForwardOurs(benchmark::State& state)
{
    const uint32_t n = uint32_t(state.range(0));
    vLRK_FFT::FFTData<0, float> plan(n);
    // Our real spectrum takes n/2 values in each array, against the n/2 + 1 complex bins of FFTW:
    // 32 against 33 for n = 64.
    LRKArray<float> in(n), re(n / 2), im(n / 2);
    fillNoise(in.data, n);
    for (auto _ : state)
    {
        vLRK_FFT::forwardRealF32(plan, in.data, re.data, im.data);
        benchmark::DoNotOptimize(re.data);
    }
}

// FFTW's own r2c into its interleaved n/2 + 1 bins: the transform without any repacking.
void realForwardFftwDirect(benchmark::State& state)
{
    const int n = int(state.range(0));
    float* in = fftwf_alloc_real(std::size_t(n));
    fftwf_complex* out = fftwf_alloc_complex(std::size_t(n / 2 + 1));
    // Of the benchmarked sizes, 64 and 256 are planned by timing candidates and those from 1024 up
    // by FFTW's heuristic alone. Planning stays outside the timed loop either way.
    const unsigned flags = n <= 256 ? FFTW_MEASURE : FFTW_ESTIMATE;
    fftwf_plan p = fftwf_plan_dft_r2c_1d(n, in, out, flags);
    // The input is filled after planning, because FFTW_MEASURE overwrites the arrays it plans on.
    fillNoise(in, std::size_t(n));
    for (auto _ : state)
    {
        fftwf_execute(p);
        benchmark::DoNotOptimize(out);
    }
    fftwf_destroy_plan(p);
    fftwf_free(in);
    fftwf_free(out);
}

void realForwardNaive(benchmark::State& state)
{
    const int n = int(state.range(0));
    const std::size_t count = std::size_t(n);
    std::vector<float> source(count), re(count), im(count);
    fillNoise(source.data(), source.size());
    for (auto _ : state)
    {
        // The transform works in place, so the input is restored on each pass; otherwise it would
        // run on its own output. This copy and the clearing of im are part of the measured time,
        // as is a full complex transform of n points for real input.
        re = source;
        std::fill(im.begin(), im.end(), 0.0f);
        naiveRadix2(re.data(), im.data(), n);
        benchmark::DoNotOptimize(re.data());
    }
}

void realRoundTripOurs(benchmark::State& state)
{
    const uint32_t n = uint32_t(state.range(0));
    vLRK_FFT::FFTData<0, float> plan(n);
    LRKArray<float> in(n), re(n / 2), im(n / 2), out(n);
    fillNoise(in.data, n);
    for (auto _ : state)
    {
        vLRK_FFT::forwardRealF32(plan, in.data, re.data, im.data);
        vLRK_FFT::inverseRealF32(plan, re.data, im.data, out.data);
        benchmark::DoNotOptimize(out.data);
    }
}

void realRoundTripFftwDirect(benchmark::State& state)
{
    const int n = int(state.range(0));
    float* in = fftwf_alloc_real(std::size_t(n));
    float* out = fftwf_alloc_real(std::size_t(n));
    fftwf_complex* spectrum = fftwf_alloc_complex(std::size_t(n / 2 + 1));
    const unsigned flags = n <= 256 ? FFTW_MEASURE : FFTW_ESTIMATE;
    fftwf_plan forward = fftwf_plan_dft_r2c_1d(n, in, spectrum, flags);
    fftwf_plan inverse = fftwf_plan_dft_c2r_1d(n, spectrum, out, flags);
    fillNoise(in, std::size_t(n));
    for (auto _ : state)
    {
        fftwf_execute(forward);
        // The inverse may destroy the spectrum it reads, which does no harm here because the
        // forward transform rewrites it on every pass. The result is n times the input, as FFTW
        // does not normalise.
        fftwf_execute(inverse);
        benchmark::DoNotOptimize(out);
    }
    fftwf_destroy_plan(forward);
    fftwf_destroy_plan(inverse);
    fftwf_free(in);
    fftwf_free(out);
    fftwf_free(spectrum);
}

void complexForwardOurs(benchmark::State& state)
{
    const uint32_t n = uint32_t(state.range(0));
    vLRK_FFT::FFTData<1, double> plan(n);
    LRKArray<double> inRe(n), inIm(n), outRe(n), outIm(n);
    fillNoise(inRe.data, n);
    fillNoise(inIm.data, n);
    for (auto _ : state)
    {
        vLRK_FFT::forwardComplexF64(plan, inRe.data, inIm.data, outRe.data, outIm.data);
        benchmark::DoNotOptimize(outRe.data);
    }
}

// FFTW's split-array transform planned on exactly these arrays.
void complexForwardFftwDirect(benchmark::State& state)
{
    const int n = int(state.range(0));
    double* inRe = fftw_alloc_real(std::size_t(n));
    double* inIm = fftw_alloc_real(std::size_t(n));
    double* outRe = fftw_alloc_real(std::size_t(n));
    double* outIm = fftw_alloc_real(std::size_t(n));
    // Length n with input and output strides of 1, counted in doubles because the real and
    // imaginary parts lie in separate arrays.
    fftw_iodim dim{n, 1, 1};
    const unsigned flags = n <= 256 ? FFTW_MEASURE : FFTW_ESTIMATE;
    // The guru split interface takes no direction: it computes the forward transform, and the
    // inverse would be had by swapping the real and imaginary pointers.
    fftw_plan p = fftw_plan_guru_split_dft(1, &dim, 0, nullptr, inRe, inIm, outRe, outIm, flags);
    fillNoise(inRe, std::size_t(n));
    fillNoise(inIm, std::size_t(n));
    for (auto _ : state)
    {
        fftw_execute(p);
        benchmark::DoNotOptimize(outRe);
    }
    fftw_destroy_plan(p);
    fftw_free(inRe);
    fftw_free(inIm);
    fftw_free(outRe);
    fftw_free(outIm);
}

// FFTW's interleaved transform, the fastest form FFTW offers for complex data.
void complexForwardFftwInterleaved(benchmark::State& state)
{
    const int n = int(state.range(0));
    fftw_complex* in = fftw_alloc_complex(std::size_t(n));
    fftw_complex* out = fftw_alloc_complex(std::size_t(n));
    const unsigned flags = n <= 256 ? FFTW_MEASURE : FFTW_ESTIMATE;
    fftw_plan p = fftw_plan_dft_1d(n, in, out, FFTW_FORWARD, flags);
    // An fftw_complex is two adjacent doubles, so n complex points are filled as 2n values.
    fillNoise(reinterpret_cast<double*>(in), 2 * std::size_t(n));
    for (auto _ : state)
    {
        fftw_execute(p);
        benchmark::DoNotOptimize(out);
    }
    fftw_destroy_plan(p);
    fftw_free(in);
    fftw_free(out);
}

void complexForwardNaive(benchmark::State& state)
{
    const int n = int(state.range(0));
    const std::size_t count = std::size_t(n);
    std::vector<double> sourceRe(count), sourceIm(count), re, im;
    fillNoise(sourceRe.data(), sourceRe.size());
    fillNoise(sourceIm.data(), sourceIm.size());
    for (auto _ : state)
    {
        // Fresh copies for the in-place transform. The first pass allocates re and im; later
        // passes reuse that storage, as the length does not change.
        re = sourceRe;
        im = sourceIm;
        naiveRadix2(re.data(), im.data(), n);
        benchmark::DoNotOptimize(re.data());
    }
}
} // namespace

BENCHMARK(realForwardOurs)->RangeMultiplier(4)->Range(minLength, maxLength);
BENCHMARK(realForwardFftwDirect)->RangeMultiplier(4)->Range(minLength, maxLength);
BENCHMARK(realForwardNaive)->RangeMultiplier(4)->Range(minLength, maxLength);
BENCHMARK(realRoundTripOurs)->RangeMultiplier(4)->Range(minLength, maxLength);
BENCHMARK(realRoundTripFftwDirect)->RangeMultiplier(4)->Range(minLength, maxLength);
BENCHMARK(complexForwardOurs)->RangeMultiplier(4)->Range(minLength, maxLength);
BENCHMARK(complexForwardFftwDirect)->RangeMultiplier(4)->Range(minLength, maxLength);
BENCHMARK(complexForwardFftwInterleaved)->RangeMultiplier(4)->Range(minLength, maxLength);
BENCHMARK(complexForwardNaive)->RangeMultiplier(4)->Range(minLength, maxLength);

namespace
{
void realForwardLayerOnly(benchmark::State& state)
{
    const uint32_t n = uint32_t(state.range(0));
    vLRK_FFT::FFTData<0, float> plan(n);
    LRKArray<float> in(n), out(n);
    fillNoise(in.data, n);
    for (auto _ : state)
    {
        // Calls the layer directly with the plan's own spec and work buffer, leaving n packed
        // floats in one array instead of separate real and imaginary halves.
        lrk::ipp::fftForwardRealPacked(in.data, out.data, plan.getSpec(), plan.getWorkBuffer());
        benchmark::DoNotOptimize(out.data);
    }
}
void splitKernelOnly(benchmark::State& state)
{
    const uint32_t n = uint32_t(state.range(0));
    LRKArray<float> in(n), re(n / 2), im(n / 2);
    for (auto _ : state)
    {
        // Times the deinterleaving alone: n floats are read as n/2 pairs and spread over the two
        // half-length arrays.
        vLRK::activeSIMD->complexToSplitF32(in.data, re.data, im.data, n / 2);
        benchmark::DoNotOptimize(re.data);
    }
}
} // namespace
BENCHMARK(realForwardLayerOnly)->RangeMultiplier(4)->Range(minLength, maxLength);
BENCHMARK(splitKernelOnly)->RangeMultiplier(4)->Range(minLength, maxLength);

// The spring tail's sum of split-complex products in the convolver's shape: 64 terms of 4095 bins
// (a 2048-point base FFT's 4c transform less the packed bin), the operands one float past an
// aligned array as the convolver passes them, or aligned. One call per term against the one-pass
// sums, on each AVX back-end this processor runs.

#include "vector/LRKArray.h"
#include "vector/LRKBackends.h"
#include "vector/vLRK.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

namespace
{
constexpr uint32_t bins = 4095;
constexpr uint32_t termCount = 64;
// termCount must stay a multiple of this, because each pass takes exactly this many terms: 64 / 4
// = 16 passes per iteration.
constexpr uint32_t termsPerPass = 4;

// Six arrays per term, 6 * 64 = 384 in all, enough for the two inputs and the shared factor of a
// pair term. The 16 spare floats leave room for a start offset of up to 16 with all bins still
// inside the array.
struct Operands
{
    std::vector<LRKArray<float>> arrays;
    LRKArray<float> acc[4];
    Operands()
    {
        // The fixed seed gives the same operands on every run of the program.
        std::mt19937 rng(5);
        std::uniform_real_distribution<float> uniform(-1.0f, 1.0f);
        for (uint32_t k = 0; k < 6 * termCount; ++k)
        {
            arrays.emplace_back(bins + 16);
            for (uint32_t i = 0; i < bins + 16; ++i)
                arrays.back()[i] = uniform(rng);
        }
        for (auto& a : acc)
        {
            a = LRKArray<float>(bins + 16);
            a.fill(0.0f);
        }
    }
    const float* at(uint32_t k, uint32_t offset) const { return arrays[k].data + offset; }
};

// Built on the first call and shared by all benchmarks here, so the set-up is paid once. The
// accumulators are zeroed only then and carry their sums from one benchmark to the next.
Operands& operands()
{
    static Operands o;
    return o;
}

void run(benchmark::State& state, int32_t level, bool fma, bool fused, bool pair, uint32_t offset)
{
    const int32_t have = vLRK::detectInstructionSetLevel();
    // Registration happens for every back-end, so support is tested here, before the back-end is
    // created. Returning without entering the timed loop is how the library expects a skipped
    // benchmark to end.
    if (have < level || (fma && !vLRK::hasFMA3()))
    {
        state.SkipWithError("back-end not supported here");
        return;
    }
    std::unique_ptr<LRKSIMD> backend(vLRK::createSIMD(level, fma));
    Operands& o = operands();
    float* acc[4];
    for (uint32_t k = 0; k < 4; ++k)
        acc[k] = o.acc[k].data + offset;
    std::vector<LRKComplexTerm> single(termCount);
    std::vector<LRKComplexPairTerm> paired(termCount);
    for (uint32_t t = 0; t < termCount; ++t)
    {
        // Both lists start from the same six arrays of term t. The single form uses the first
        // four, so term 1 reads arrays 6 to 9, while the pair form reads 6 to 11.
        single[t] = {o.at(6 * t, offset), o.at(6 * t + 1, offset), o.at(6 * t + 2, offset), o.at(6 * t + 3, offset)};
        paired[t] = {o.at(6 * t, offset),     o.at(6 * t + 1, offset), o.at(6 * t + 2, offset),
                     o.at(6 * t + 3, offset), o.at(6 * t + 4, offset), o.at(6 * t + 5, offset)};
    }
    for (auto _ : state)
    {
        // Both ways cover the same terms in the same order. The fused one hands four terms to a
        // single call over all bins; the other goes over the accumulators once per term.
        for (uint32_t t = 0; t < termCount; t += termsPerPass)
        {
            if (pair && fused)
                vLRK::complexMultiplyAccumulate2TermsF32(*backend, paired.data() + t, termsPerPass, acc[0], acc[1],
                                                         acc[2], acc[3], bins);
            else if (fused)
                vLRK::complexMultiplyAccumulateTermsF32(*backend, single.data() + t, termsPerPass, acc[0], acc[1],
                                                        bins);
            else
                for (uint32_t k = t; k < t + termsPerPass; ++k)
                {
                    if (pair)
                        backend->complexMultiplyAccumulate2F32(paired[k].x1Re, paired[k].x1Im, paired[k].x2Re,
                                                               paired[k].x2Im, paired[k].hRe, paired[k].hIm, acc[0],
                                                               acc[1], acc[2], acc[3], bins);
                    else
                        backend->complexMultiplyAccumulateF32(single[k].aRe, single[k].aIm, single[k].bRe,
                                                              single[k].bIm, acc[0], acc[1], bins);
                }
        }
        // Makes the compiler assume the accumulators are read, so the stores cannot be dropped.
        benchmark::ClobberMemory();
    }
    // One item is one bin of one term, 64 * 4095 = 262080 per iteration. A pair term counts once
    // although it updates two sums, so compare pair rates with pair rates.
    state.SetItemsProcessed(int64_t(state.iterations()) * termCount * bins);
}

// The initialiser runs before main and registers 3 * 2 * 2 * 2 = 24 benchmarks, with names such as
// "pairTerms/fused/AVXFMA/offset1".
const bool registered = [] {
    struct Backend
    {
        const char* name;
        int32_t level;
        bool fma;
    };
    for (const Backend& b : {Backend{"AVXFMA", 7, true}, Backend{"AVX2FMA", 8, true}, Backend{"AVX512F", 9, true}})
        for (const bool pair : {false, true})
            for (const bool fused : {false, true})
                for (const uint32_t offset : {0u, 1u})
                {
                    const std::string name = std::string(pair ? "pairTerms" : "terms") +
                                             (fused ? "/fused/" : "/calls/") + b.name + "/offset" +
                                             std::to_string(offset);
                    // The lambda copies what it uses, since it runs long after these loop
                    // variables are gone.
                    benchmark::RegisterBenchmark(
                        name.c_str(), [=](benchmark::State& s) { run(s, b.level, b.fma, fused, pair, offset); });
                }
    return true;
}();
} // namespace

BENCHMARK_MAIN();

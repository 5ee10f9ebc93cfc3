// vector_bench: every benchmarked kernel on each back-end this processor can run, next to the same
// formula as a plain scalar loop and as the compiler's auto-vectorised SSE4.1 and AVX2 loops, at
// n = 16 ... 4096; a speed-up table follows the usual output. Runs under flush-to-zero, as the
// audio thread does.
#include "BenchSummary.h"
#include "PlainLoops.h"

#include "vector/LRKBackends.h"
#include "vector/avx/LRKAVX.h"
#include "vector/avx2fma/LRKAVX2FMA.h"
#include "vector/avx512/LRKAVX512F.h"
#include "vector/avxfma/LRKAVXFMA.h"
#include "vector/sse41/LRKSSE41.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <new>
#include <random>
#include <string>
#include <vector>

namespace
{
// The largest n in addSizes. The arrays in Work are sized from it, so a bigger n there needs a
// bigger value here.
constexpr uint32_t maxCount = 4096;
// Held constant while n varies, as are the lags, table size and sections below, so that a kernel's
// time changes with n alone.
constexpr uint32_t convolutionTaps = 32;
constexpr uint32_t correlationLags = 16;
constexpr uint32_t tableSize = 1024;
constexpr uint32_t biquadSections = 4;

// The back-ends to measure; a wider back-end adds its row here.
struct BenchBackend
{
    // Becomes the variant field of the benchmark name. BenchSummary compares it with fixed strings
    // such as "SSE41" and "AVX2FMA", so a renamed back-end must be renamed there too.
    const char* name;
    // The lowest value of vLRK::detectInstructionSetLevel() at which the back-end is run.
    int32_t requiredLevel;
    // Tested apart from the level, because AVX and AVXFMA share level 7 and differ only in this.
    bool requiresFma;
    // A factory rather than an object, so that a back-end is constructed only after the processor
    // has passed the check in main.
    std::function<std::unique_ptr<LRKSIMD>()> create;
};

// A row added here gets its columns in the first summary table by itself; the second table lists
// its back-ends by name in printWideTable.
std::vector<BenchBackend> benchBackends()
{
    return {
        {"SSE41", 5, false, [] { return std::make_unique<LRKSSE41>(); }},
        {"AVX", 7, false, [] { return std::make_unique<LRKAVX>(); }},
        {"AVXFMA", 7, true, [] { return std::make_unique<LRKAVXFMA>(); }},
        {"AVX2FMA", 8, true, [] { return std::make_unique<LRKAVX2FMA>(); }},
        {"AVX512F", 9, true, [] { return std::make_unique<LRKAVX512F>(); }},
    };
}

// An owning array that starts on a 64-byte boundary, the width of a 512-bit register, so that no
// back-end is measured on a misaligned start. It runs no constructors or destructors for its
// elements and therefore suits only plain types such as float and double.
template <typename T>
struct AlignedArray
{
    // The memory comes back uninitialised, so the owner must fill it before anything reads it. A
    // failed allocation throws std::bad_alloc.
    explicit AlignedArray(size_t n)
        : data(static_cast<T*>(::operator new (n * sizeof(T), std::align_val_t{64}))), size(n)
    {}
    // Memory from the aligned operator new has to go back through the delete that takes the same
    // alignment.
    ~AlignedArray() { ::operator delete (data, std::align_val_t{64}); }
    // A copy would hold the same pointer and free it a second time.
    AlignedArray(const AlignedArray&) = delete;
    AlignedArray& operator=(const AlignedArray&) = delete;
    T* data;
    size_t size;
};

// Inputs and outputs of every kernel, filled once.
struct Work
{
    // 2 * 4096 + 64 = 8256 elements, so a kernel may read two elements per output, or run some way
    // past n as the 32 taps and 16 lags need, and stay inside the array.
    static constexpr size_t length = 2 * maxCount + 64;
    // Read-only for the kernels. One Work serves every benchmark and they run in mixed order, so a
    // kernel that wrote to these would change the input of whichever came next.
    AlignedArray<float> a{length}, b{length}, c{length}, d{length}, e{length}, f{length};
    // Written by the kernels and not refilled between benchmarks, so their contents depend on what
    // ran before.
    AlignedArray<float> out{length}, out2{length}, acc1{length}, acc2{length}, acc3{length}, acc4{length};
    AlignedArray<double> da{length}, db{length}, dc{length}, dout{length};
    // Six coefficients and two state values for each biquad section, which makes 24 and 8 floats
    // for four sections.
    AlignedArray<float> positions{length}, table{tableSize}, coefficients{6 * biquadSections},
        state{2 * biquadSections};

    Work()
    {
        // A fixed seed, with all draws taken in a fixed order, gives every run the same inputs. A
        // draw inserted in the middle would change all values after it.
        std::mt19937 rng(47);
        std::uniform_real_distribution<float> uniform(-1.0f, 1.0f);
        // The outputs are filled too: the biquad reads out before writing it, and the accumulators
        // are added to. It also touches the memory before any timing starts.
        for (AlignedArray<float>* x : {&a, &b, &c, &d, &e, &f, &out, &out2, &acc1, &acc2, &acc3, &acc4})
            for (size_t k = 0; k < length; ++k)
                x->data[k] = uniform(rng);
        for (AlignedArray<double>* x : {&da, &db, &dc, &dout})
            for (size_t k = 0; k < length; ++k)
                x->data[k] = uniform(rng);
        for (size_t k = 0; k < length; ++k)
        {
            // The shift moves values outwards on their own side of zero: -0.1 becomes -0.6 and 0.2
            // becomes 0.7, so the magnitude lies between 0.5 and 1.5. The other kernels that read
            // b see these values as well.
            b.data[k] = b.data[k] + (b.data[k] < 0 ? -0.5f : 0.5f); // divisors away from zero
            // The range is about -0.1 to 1.1. Scaled by 1023 that is roughly -102 to 1125 against
            // table indices 0 to 1023, so both the in-range and the out-of-range handling are
            // exercised.
            positions.data[k] = 0.6f * uniform(rng) + 0.5f;         // a little beyond both ends
        }
        for (uint32_t k = 0; k < tableSize; ++k)
            table.data[k] = std::sin(0.01f * static_cast<float>(k));
        for (uint32_t j = 0; j < biquadSections; ++j)
        {
            // Each section gets its poles at radius 0.9 and its own angle: 0.3, 0.6, 0.9 and 1.2
            // radians.
            const float radius = 0.9f, angle = 0.3f * static_cast<float>(j + 1);
            float* s = coefficients.data + 6 * j;
            s[0] = 0.2f, s[1] = 0.4f, s[2] = 0.2f, s[3] = 0.0f;
            // For the first section, -1.8 * cos(0.3) is about -1.72 and the last coefficient is
            // 0.81.
            s[4] = -2.0f * radius * std::cos(angle), s[5] = radius * radius;
            // The state is cleared only here; later calls continue from what the previous one
            // left.
            state.data[2 * j] = state.data[2 * j + 1] = 0.0f;
        }
    }
};

// One row of the comparison. Both functions must use the same arrays, constants and element count,
// since the summary divides one time by the other.
struct BenchKernel
{
    // May contain a slash to show a fixed parameter; benchName turns it into a dot.
    const char* name;
    // The call through std::function falls inside the timed loop, here and for the plain loop
    // alike. It weighs most at n = 16.
    std::function<void(LRKSIMD&, Work&, uint32_t)> kernel;
    std::function<void(const PlainLoops&, Work&, uint32_t)> loop;
};

// clang-format off
std::vector<BenchKernel> benchKernels()
{
    // 1023 for a table of 1024 entries. The lambdas that use it capture by value because they
    // outlive this function.
    const float tableScale = static_cast<float>(tableSize - 1);
    return {
        {"addF32", [](LRKSIMD& s, Work& w, uint32_t n) { s.addF32(w.a.data, w.b.data, w.out.data, n); },
                   [](const PlainLoops& l, Work& w, uint32_t n) { l.addF32(w.a.data, w.b.data, w.out.data, n); }},
        {"multiplyF32", [](LRKSIMD& s, Work& w, uint32_t n) { s.multiplyF32(w.a.data, w.b.data, w.out.data, n); },
                        [](const PlainLoops& l, Work& w, uint32_t n) { l.multiplyF32(w.a.data, w.b.data, w.out.data, n); }},
        {"multiplyAddF32", [](LRKSIMD& s, Work& w, uint32_t n) { s.multiplyAddF32(w.a.data, w.b.data, w.c.data, w.out.data, n); },
                           [](const PlainLoops& l, Work& w, uint32_t n) { l.multiplyAddF32(w.a.data, w.b.data, w.c.data, w.out.data, n); }},
        {"multiplyMultiplyAddF32", [](LRKSIMD& s, Work& w, uint32_t n) { s.multiplyMultiplyAddF32(w.a.data, w.b.data, w.c.data, w.d.data, w.out.data, n); },
                                   [](const PlainLoops& l, Work& w, uint32_t n) { l.multiplyMultiplyAddF32(w.a.data, w.b.data, w.c.data, w.d.data, w.out.data, n); }},
        {"lerpF32", [](LRKSIMD& s, Work& w, uint32_t n) { s.lerpF32(w.a.data, w.b.data, w.c.data, w.out.data, n); },
                    [](const PlainLoops& l, Work& w, uint32_t n) { l.lerpF32(w.a.data, w.b.data, w.c.data, w.out.data, n); }},
        {"multiplyScalarF32", [](LRKSIMD& s, Work& w, uint32_t n) { s.multiplyScalarF32(w.a.data, 0.7f, w.out.data, n); },
                              [](const PlainLoops& l, Work& w, uint32_t n) { l.multiplyScalarF32(w.a.data, 0.7f, w.out.data, n); }},
        {"multiplyScalarAddF32", [](LRKSIMD& s, Work& w, uint32_t n) { s.multiplyScalarAddF32(w.a.data, 0.7f, w.b.data, w.out.data, n); },
                                 [](const PlainLoops& l, Work& w, uint32_t n) { l.multiplyScalarAddF32(w.a.data, 0.7f, w.b.data, w.out.data, n); }},
        {"mixScalarsF32", [](LRKSIMD& s, Work& w, uint32_t n) { s.mixScalarsF32(w.a.data, 0.7f, w.b.data, 0.3f, w.out.data, n); },
                          [](const PlainLoops& l, Work& w, uint32_t n) { l.mixScalarsF32(w.a.data, 0.7f, w.b.data, 0.3f, w.out.data, n); }},
        {"divideF32", [](LRKSIMD& s, Work& w, uint32_t n) { s.divideF32(w.a.data, w.b.data, w.out.data, n); },
                      [](const PlainLoops& l, Work& w, uint32_t n) { l.divideF32(w.a.data, w.b.data, w.out.data, n); }},
        {"absF32", [](LRKSIMD& s, Work& w, uint32_t n) { s.absF32(w.a.data, w.out.data, n); },
                   [](const PlainLoops& l, Work& w, uint32_t n) { l.absF32(w.a.data, w.out.data, n); }},
        {"clipF32", [](LRKSIMD& s, Work& w, uint32_t n) { s.clipF32(w.a.data, -0.5f, 0.5f, w.out.data, n); },
                    [](const PlainLoops& l, Work& w, uint32_t n) { l.clipF32(w.a.data, -0.5f, 0.5f, w.out.data, n); }},
        {"maxScalarF32", [](LRKSIMD& s, Work& w, uint32_t n) { s.maxScalarF32(w.a.data, 0.1f, w.out.data, n); },
                         [](const PlainLoops& l, Work& w, uint32_t n) { l.maxScalarF32(w.a.data, 0.1f, w.out.data, n); }},
        {"floorF32", [](LRKSIMD& s, Work& w, uint32_t n) { s.floorF32(w.a.data, w.out.data, n); },
                     [](const PlainLoops& l, Work& w, uint32_t n) { l.floorF32(w.a.data, w.out.data, n); }},
        {"unitTriangleF32", [](LRKSIMD& s, Work& w, uint32_t n) { s.unitTriangleF32(w.a.data, w.out.data, n); },
                            [](const PlainLoops& l, Work& w, uint32_t n) { l.unitTriangleF32(w.a.data, w.out.data, n); }},
        {"deinterleaveF32", [](LRKSIMD& s, Work& w, uint32_t n) { s.deinterleaveF32(w.a.data, w.out.data, w.out2.data, n); },
                            [](const PlainLoops& l, Work& w, uint32_t n) { l.deinterleaveF32(w.a.data, w.out.data, w.out2.data, n); }},
        {"addF64", [](LRKSIMD& s, Work& w, uint32_t n) { s.addF64(w.da.data, w.db.data, w.dout.data, n); },
                   [](const PlainLoops& l, Work& w, uint32_t n) { l.addF64(w.da.data, w.db.data, w.dout.data, n); }},
        {"multiplyAddF64", [](LRKSIMD& s, Work& w, uint32_t n) { s.multiplyAddF64(w.da.data, w.db.data, w.dc.data, w.dout.data, n); },
                           [](const PlainLoops& l, Work& w, uint32_t n) { l.multiplyAddF64(w.da.data, w.db.data, w.dc.data, w.dout.data, n); }},
        {"sumOfSquaresF32", [](LRKSIMD& s, Work& w, uint32_t n) { s.sumOfSquaresF32(w.a.data, w.out.data, n); },
                            [](const PlainLoops& l, Work& w, uint32_t n) { l.sumOfSquaresF32(w.a.data, w.out.data, n); }},
        {"meanF32", [](LRKSIMD& s, Work& w, uint32_t n) { s.meanF32(w.a.data, w.out.data, n); },
                    [](const PlainLoops& l, Work& w, uint32_t n) { l.meanF32(w.a.data, w.out.data, n); }},
        {"dotProductF32", [](LRKSIMD& s, Work& w, uint32_t n) { s.dotProductF32(w.a.data, w.b.data, w.out.data, n); },
                          [](const PlainLoops& l, Work& w, uint32_t n) { l.dotProductF32(w.a.data, w.b.data, w.out.data, n); }},
        {"dotProduct2F32", [](LRKSIMD& s, Work& w, uint32_t n) { s.dotProduct2F32(w.a.data, w.b.data, w.c.data, w.out.data, w.out2.data, n); },
                           [](const PlainLoops& l, Work& w, uint32_t n) { l.dotProduct2F32(w.a.data, w.b.data, w.c.data, w.out.data, w.out2.data, n); }},
        {"dotProductF64", [](LRKSIMD& s, Work& w, uint32_t n) { s.dotProductF64(w.da.data, w.db.data, w.dout.data, n); },
                          [](const PlainLoops& l, Work& w, uint32_t n) { l.dotProductF64(w.da.data, w.db.data, w.dout.data, n); }},
        {"convolveF32/taps32", [](LRKSIMD& s, Work& w, uint32_t n) { s.convolveF32(w.a.data, 1, w.b.data, 1, w.out.data, 1, n, convolutionTaps); },
                               [](const PlainLoops& l, Work& w, uint32_t n) { l.convolveF32(w.a.data, w.b.data, w.out.data, n, convolutionTaps); }},
        {"correlateLags2F32/lags16", [](LRKSIMD& s, Work& w, uint32_t n) { s.correlateLags2F32(w.a.data, w.b.data, 1, w.c.data, n, w.out.data, w.out2.data, correlationLags); },
                                     [](const PlainLoops& l, Work& w, uint32_t n) { l.correlateLags2F32(w.a.data, w.b.data, 1, w.c.data, n, w.out.data, w.out2.data, correlationLags); }},
        {"complexMultiplyAccumulateF32", [](LRKSIMD& s, Work& w, uint32_t n) { s.complexMultiplyAccumulateF32(w.a.data, w.b.data, w.c.data, w.d.data, w.acc1.data, w.acc2.data, n); },
                                         [](const PlainLoops& l, Work& w, uint32_t n) { l.complexMultiplyAccumulateF32(w.a.data, w.b.data, w.c.data, w.d.data, w.acc1.data, w.acc2.data, n); }},
        {"complexMultiplyAccumulate2F32", [](LRKSIMD& s, Work& w, uint32_t n) { s.complexMultiplyAccumulate2F32(w.a.data, w.b.data, w.c.data, w.d.data, w.e.data, w.f.data, w.acc1.data, w.acc2.data, w.acc3.data, w.acc4.data, n); },
                                          [](const PlainLoops& l, Work& w, uint32_t n) { l.complexMultiplyAccumulate2F32(w.a.data, w.b.data, w.c.data, w.d.data, w.e.data, w.f.data, w.acc1.data, w.acc2.data, w.acc3.data, w.acc4.data, n); }},
        {"tableLookupF32", [=](LRKSIMD& s, Work& w, uint32_t n) { s.tableLookupF32(w.positions.data, tableScale, 0.0f, w.table.data, tableSize, w.out.data, n); },
                           [=](const PlainLoops& l, Work& w, uint32_t n) { l.tableLookupF32(w.positions.data, tableScale, 0.0f, w.table.data, tableSize, w.out.data, n); }},
        {"tableLookupExtrapolateF32", [=](LRKSIMD& s, Work& w, uint32_t n) { s.tableLookupExtrapolateF32(w.positions.data, tableScale, 0.0f, w.table.data, tableSize, w.out.data, n); },
                                      [=](const PlainLoops& l, Work& w, uint32_t n) { l.tableLookupExtrapolateF32(w.positions.data, tableScale, 0.0f, w.table.data, tableSize, w.out.data, n); }},
        {"biquadCascadeF32/4sections", [](LRKSIMD& s, Work& w, uint32_t n) { s.biquadCascadeF32(w.out.data, n, w.coefficients.data, w.state.data, biquadSections); },
                                       [](const PlainLoops& l, Work& w, uint32_t n) { l.biquadCascadeF32(w.out.data, n, w.coefficients.data, w.state.data, biquadSections); }},
    };
}
// clang-format on

void addSizes(benchmark::internal::Benchmark* b)
{
    // Each size is appended to the name as its last field, which BenchSummary reads back as n.
    // Every variant must get the same sizes, or its time finds no partner in the table.
    for (const int n : {16, 64, 256, 1024, 4096})
        b->Arg(n);
    // BenchSummary looks for this statistic by the name "min". The median it also needs is one of
    // the library's own statistics.
    b->ComputeStatistics("min", [](const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); });
}

// "convolveF32/taps32" + "SSE41" gives "convolveF32.taps32/SSE41/<n>": one kernel field for the summary.
std::string benchName(const char* kernel, const char* variant)
{
    std::string name = kernel;
    // With the slash kept, "convolveF32/taps32/SSE41/64" would be split into kernel "convolveF32"
    // and variant "taps32/SSE41", which matches no back-end.
    for (char& ch : name)
        if (ch == '/')
            ch = '.';
    return name + "/" + variant;
}
} // namespace

// AutoVectorisedNativeLoops.cpp: the loops compiled for the building machine.
const PlainLoops& autoVectorisedNativeLoops();

// The order matters: default flags are added before the library parses them, the shared data and
// back-ends exist before the benchmarks that refer to them are registered, and the run comes last.
int main(int argc, char** argv)
{
    // Denormals would make the plain loops look slower than they are; the audio thread flushes them.
    const LRKScopedNoDenormals noDenormals;
    // Unless told otherwise: five short repetitions each, shown as their statistics, so that the
    // summary can take the fastest one on a busy machine.
    std::vector<char*> arguments(argv, argv + argc);
    // Named strings rather than literals, because the argument list holds char pointers to
    // writable text that must still exist when Initialize reads it.
    std::string repetitions = "--benchmark_repetitions=5", minTime = "--benchmark_min_time=0.05",
                aggregatesOnly = "--benchmark_display_aggregates_only=true";
    // A prefix match, so "--benchmark_repetitions=10" counts as given whatever its value. The
    // search starts after the program name.
    const auto given = [&](const char* flag) {
        return std::any_of(arguments.begin() + 1, arguments.end(),
                           [&](const char* a) { return std::string(a).rfind(flag, 0) == 0; });
    };
    // The defaults go in front of the user's arguments, so a later flag of the same name still
    // wins. Whoever sets the repetitions does not get the aggregates-only display with them; the
    // summary then receives the single repetitions as well and copes with both.
    if (!given("--benchmark_repetitions"))
        arguments.insert(arguments.begin() + 1, {repetitions.data(), aggregatesOnly.data()});
    if (!given("--benchmark_min_time"))
        arguments.insert(arguments.begin() + 1, minTime.data());
    // Repetitions of all variants interleaved in random order, so that a change in the machine's
    // load over the run does not favour the variants measured at a quiet moment.
    std::string interleaving = "--benchmark_enable_random_interleaving=true";
    if (!given("--benchmark_enable_random_interleaving"))
        arguments.insert(arguments.begin() + 1, interleaving.data());
    int argumentCount = static_cast<int>(arguments.size());
    // Removes the flags it recognises from this copy of the argument list and lowers the count;
    // argv itself stays as it was.
    benchmark::Initialize(&argumentCount, arguments.data());

    // Static, so the benchmark lambdas can use it without capturing it and all of them share the
    // same arrays.
    static Work work;
    // Owns the back-ends for the rest of the program. The lambdas keep raw pointers to them, which
    // stay valid when the vector grows because only the unique_ptrs move.
    static std::vector<std::unique_ptr<LRKSIMD>> backends;
    for (const BenchBackend& backend : benchBackends())
    {
        // Running a back-end without its instruction set would stop the program with an illegal
        // instruction. A skipped one registers nothing and so has no column in the summary.
        if (vLRK::detectInstructionSetLevel() < backend.requiredLevel || (backend.requiresFma && !vLRK::hasFMA3()))
        {
            std::printf("%s skipped: this processor lacks its instruction set\n", backend.name);
            continue;
        }
        backends.push_back(backend.create());
        LRKSIMD* simd = backends.back().get();
        // 29 kernels at 5 sizes make 145 benchmarks per back-end. The function is copied into the
        // lambda because the list from benchKernels lasts only as long as this loop.
        for (const BenchKernel& kernel : benchKernels())
            benchmark::RegisterBenchmark(benchName(kernel.name, backend.name).c_str(), [simd, run = kernel.kernel](
                                                                                           benchmark::State& state) {
                const auto n = static_cast<uint32_t>(state.range(0));
                for (auto _ : state)
                {
                    run(*simd, work, n);
                    // Forces the results to count as used, so that the compiler cannot remove the
                    // stores or the call.
                    benchmark::ClobberMemory();
                }
                // One item is one element of n, which makes the rates comparable between sizes.
                state.SetItemsProcessed(state.iterations() * state.range(0));
            })->Apply(addSizes);
    }
    // These names must match isPlainLoop and baselinesOf in BenchSummary; an unknown one would be
    // taken for a back-end and given columns of its own.
    std::vector<std::pair<const char*, const PlainLoops*>> plainLoops = {{"scalar", &scalarLoops()},
                                                                         {"autovec", &autoVectorisedLoops()}};
    // The accessor is called only behind this check too, since its whole file is compiled for AVX2
    // and building the table may already use such instructions.
    if (vLRK::detectInstructionSetLevel() >= 8)
        plainLoops.emplace_back("autovecAVX2", &autoVectorisedAvx2Loops());
    else
        std::printf("autovecAVX2 skipped: this processor lacks AVX2\n");
    // A baseline for the second table only; baselinesOf does not list it.
    plainLoops.emplace_back("autovecNative", &autoVectorisedNativeLoops());
    for (const auto& [variant, loops] : plainLoops)
        for (const BenchKernel& kernel : benchKernels())
            benchmark::RegisterBenchmark(benchName(kernel.name, variant).c_str(), [loops = loops, run = kernel.loop](
                                                                                      benchmark::State& state) {
                const auto n = static_cast<uint32_t>(state.range(0));
                for (auto _ : state)
                {
                    run(*loops, work, n);
                    benchmark::ClobberMemory();
                }
                state.SetItemsProcessed(state.iterations() * state.range(0));
            })->Apply(addSizes);

    BenchSummary reporter;
    // The library calls ReportRuns on the reporter as results come in and Finalize at the end,
    // which is when the speed-up tables appear.
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}

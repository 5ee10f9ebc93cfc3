// LRKAVX against LRKAVXFMA directly, on the harness's kernel table: every kernel without a product
// followed by a sum gives the same bits in both classes for every count, and the kernels whose main
// loops fuse give the same bits while the count stays below one step (remainder only).

#include "tests/vector/KernelCaseTable.h"
#include "vector/LRKBackends.h"
#include "vector/avx/LRKAVX.h"
#include "vector/avxfma/LRKAVXFMA.h"

#include <cstring>
#include <map>
#include <vector>

namespace lrk::test
{
namespace
{
// First count at which the main loop runs, per element type. Below it a kernel executes its
// remainder code only, which is what the fused-kernel test relies on.
struct Steps
{
    uint32_t f32;
    uint32_t f64;
};

// Kernels whose LRKAVXFMA main loop fuses, with their steps (elements, values or lags per step).
const std::map<std::string, Steps>& fusedKernels()
{
    // Keys carry no F32 or F64 suffix, as familyOf strips it before the lookup. The double step is
    // not always half the float step, as multiplyScalarAdd with 16 and 4 shows.
    static const std::map<std::string, Steps> steps = {
        {"sumOfSquares", {32, 16}},
        {"meanSquare", {32, 16}},
        {"dotProduct", {16, 16}},
        {"dotProduct2", {16, 16}},
        {"convolve", {8, 4}},
        {"correlateLags", {8, 4}},
        {"correlateLags2", {8, 4}},
        {"polynomial", {8, 4}},
        {"quadraticInterpolate", {32, 16}},
        {"tableLookup", {32, 16}},
        {"tableLookupExtrapolate", {32, 16}},
        {"lerp", {16, 8}},
        {"multiplyAdd", {8, 4}},
        {"multiplyMultiplyAdd", {8, 4}},
        {"multiplyScalarAdd", {16, 4}},
        {"multiplyScalarAddScalar", {8, 4}},
        {"mixScalars", {8, 4}},
        {"complexMultiply", {8, 4}},
        {"complexMultiplyInPlace", {8, 4}},
        {"interleavedComplexMultiply", {8, 4}},
        {"interleavedComplexMultiplyAccumulate", {8, 4}},
        {"complexMultiplyAccumulate", {8, 8}},
        {"complexMultiplyAccumulate2", {8, 8}},
    };
    return steps;
}

struct Family
{
    std::string name;
    bool isDouble;
};

// Splits the type suffix off: dotProductF64 becomes dotProduct with isDouble true. A name with
// neither suffix comes back whole and counts as float. The name needs at least three characters,
// or the subtraction wraps.
Family familyOf(const std::string& operation)
{
    const size_t suffix = operation.size() - 3;
    if (operation.compare(suffix, 3, "F32") == 0)
        return {operation.substr(0, suffix), false};
    if (operation.compare(suffix, 3, "F64") == 0)
        return {operation.substr(0, suffix), true};
    return {operation, false};
}

// Runs one kernel case on both classes with identical inputs; true when every array matches bit for bit.
::testing::AssertionResult sameBits(LRKSIMD& first, LRKSIMD& second, const KernelCase& spec, uint32_t count,
                                    ValueSet values)
{
    // Seeded from the count and the value set, so a failing combination gets the same inputs when
    // it is run again.
    std::mt19937 rng(count * 7919u + static_cast<uint32_t>(values));
    FillContext context{values, rng};
    std::vector<std::vector<unsigned char>> pristine;
    for (const ArrayDecl& a : spec.arrays)
    {
        const size_t length = a.length(count);
        // The 64 extra bytes keep the pattern 0x5A, so a write past the end by one class alone
        // shows up as a difference. They also give an array of length zero a real buffer.
        pristine.emplace_back(length * elementSize(a.elem) + 64, 0x5A);
        // Pure outputs keep the pattern, so an element that only one class writes is noticed too.
        if (a.role != Role::out && length > 0)
            a.fill(pristine.back().data(), length, context);
    }
    // Each class gets its own copy, since kernels that work in place would otherwise hand changed
    // inputs to the second call.
    std::vector<std::vector<unsigned char>> forFirst = pristine, forSecond = pristine;
    const auto pointers = [](std::vector<std::vector<unsigned char>>& buffers) {
        std::vector<void*> p;
        for (auto& b : buffers)
            p.push_back(b.data());
        return p;
    };
    const std::vector<void*> p1 = pointers(forFirst), p2 = pointers(forSecond);
    spec.call(first, p1.data(), count);
    spec.call(second, p2.data(), count);
    // Compares whole buffers, inputs and padding included, so signs of zero and NaN payloads count
    // as well.
    for (size_t j = 0; j < pristine.size(); ++j)
        if (std::memcmp(forFirst[j].data(), forSecond[j].data(), forFirst[j].size()) != 0)
            return ::testing::AssertionFailure()
                   << spec.operation << " [" << spec.scenario << "] count " << count << ": array " << j << " differs";
    return ::testing::AssertionSuccess();
}

class AvxCrossClass : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (vLRK::detectInstructionSetLevel() < 7 || !vLRK::hasFMA3())
            GTEST_SKIP() << "needs AVX and FMA3 to run both classes";
    }
    LRKAVX avx;
    LRKAVXFMA avxFma;
};

TEST_F(AvxCrossClass, KernelsWithoutFusedProductsGiveTheSameBitsForEveryCount)
{
    std::vector<uint32_t> counts;
    for (uint32_t n = 0; n <= 70; ++n)
        counts.push_back(n);
    // Longer runs around 128 and 1000, with and without a remainder.
    counts.insert(counts.end(), {127, 128, 129, 1000, 1027});
    int compared = 0;
    for (const std::string& operation : kernelOperationNames())
    {
        if (fusedKernels().count(familyOf(operation).name) != 0)
            continue;
        for (const KernelCase& spec : kernelCases(operation))
            for (const uint32_t count : counts)
                for (const ValueSet values : {ValueSet::finite, ValueSet::special})
                {
                    ASSERT_TRUE(sameBits(avx, avxFma, spec, count, values));
                    ++compared;
                }
    }
    // Keeps the test from passing on a nearly empty table. Each case contributes 76 counts times 2
    // value sets, 152 comparisons, so at least 66 cases must have run.
    EXPECT_GT(compared, 10000);
}

TEST_F(AvxCrossClass, FusedKernelsGiveTheSameBitsBelowOneStep)
{
    for (const std::string& operation : kernelOperationNames())
    {
        const Family family = familyOf(operation);
        const auto found = fusedKernels().find(family.name);
        if (found == fusedKernels().end())
            continue;
        // Counts stop one short of the step: sumOfSquaresF32 runs with 0 to 31 elements and
        // sumOfSquaresF64 with 0 to 15.
        const uint32_t step = family.isDouble ? found->second.f64 : found->second.f32;
        for (const KernelCase& spec : kernelCases(operation))
            for (uint32_t count = 0; count < step; ++count)
                for (const ValueSet values : {ValueSet::finite, ValueSet::special})
                    ASSERT_TRUE(sameBits(avx, avxFma, spec, count, values));
    }
}

// A misspelled key would match no operation, and the fused-kernel test would silently leave that
// kernel out.
TEST_F(AvxCrossClass, EveryFusedKernelOfTheTableIsAnOperationOfTheTable)
{
    std::map<std::string, bool> seen;
    for (const std::string& operation : kernelOperationNames())
        seen[familyOf(operation).name] = true;
    for (const auto& [name, steps] : fusedKernels())
        EXPECT_TRUE(seen[name]) << name;
}
} // namespace
} // namespace lrk::test

#pragma once

#include "tests/vector/ReferenceModel.h"
#include "vector/LRKSIMD.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

// Table-driven conformance check of a vector back-end against its scalar reference model.
//
// Every operation runs with the counts {0, 1, 3, 5, 7, 15, 17, 33} and S - 1, S, S + 1, 2S + 3 for
// S = 1, 2 and 4 registers of the back-end, with pointers 64-byte aligned, one element off, mixed,
// and 16 and 32 bytes off (aligned for narrower registers than the widest back-end's), out of
// place and in place (each aliasing the interface allows), on finite data and on data salted with
// NaN, +-0, +-infinity and subnormals (once more with flush-to-zero and denormals-are-zero on).
// Guard elements around every array must stay untouched, inputs must not change.
//
// A back-end joins from its own test file, with the reference model of its register width and
// fusing:
//     lrk::test::BackendUnderTest avx;
//     avx.name = "AVX";
//     avx.requiredLevel = 7;
//     avx.alignmentBytes = 32, avx.vectorLengthF32 = 8, avx.vectorLengthF64 = 4;
//     avx.create = [] { return std::make_unique<LRKAVX>(); };
//     avx.createReference = [] { return std::make_unique<ReferenceModel>(32, Fusing::none); };
//     INSTANTIATE_TEST_SUITE_P(AVX, KernelConformance, lrk::test::conformanceCases(avx),
//                              lrk::test::conformanceCaseName);
// Its tests skip, saying why, on a processor without its instruction set.
namespace lrk::test
{
// How closely a back-end's element must match the reference's.
struct Tolerance
{
    enum class Kind
    {
        exact,   // identical bits, NaN payloads included (data movement, sign operations)
        bitwise, // identical bits; any NaN matches any NaN
        ulps,    // |got - ref| <= ulps * (epsilon * sum of the magnitudes of the terms + smallest
                 // normal); NaN and infinities must match, unless a term exceeds the type's range
    };
    Kind kind = Kind::bitwise;
    double ulps = 0.0;

    static Tolerance exact() { return {Kind::exact, 0.0}; }
    static Tolerance bitwise() { return {Kind::bitwise, 0.0}; }
    static Tolerance withinUlps(double ulps) { return {Kind::ulps, ulps}; }
};

struct BackendUnderTest
{
    std::string name;                                 // test-name prefix, e.g. "SSE41"
    int32_t requiredLevel = 5;                        // vLRK::detectInstructionSetLevel() needed to run it
    bool requiresFma = false;                         // vLRK::hasFMA3() needed as well
    int32_t alignmentBytes = 16;                      // expected LRKSIMD::alignment
    int32_t vectorLengthF32 = 4;                      // expected floats per register
    int32_t vectorLengthF64 = 2;                      // expected doubles per register
    std::function<std::unique_ptr<LRKSIMD>()> create; // only called when supported
    std::function<std::unique_ptr<ReferenceModel>()> createReference; // the model it must match
    std::map<std::string, Tolerance> toleranceOverrides;              // by operation, e.g. "divideF32"
};

// Empty when this processor can run the back-end, else why not.
std::string unsupportedReason(const BackendUnderTest& backend);

// Operation names of the table (one test each), e.g. "addF32", "argsortF64", "controlRegister",
// "documentedExamples" (known answers of the kernel definitions).
std::vector<std::string> conformanceOperationNames();

// Runs every configuration of one operation, reporting failures through GoogleTest.
void runConformanceCase(const BackendUnderTest& backend, const std::string& operation);

struct KernelConformanceParam
{
    std::shared_ptr<const BackendUnderTest> backend;
    std::string operation;
};

inline void PrintTo(const KernelConformanceParam& param, std::ostream* os)
{
    *os << param.backend->name << " " << param.operation;
}

// Parameters for INSTANTIATE_TEST_SUITE_P: every operation of the table for this back-end.
::testing::internal::ParamGenerator<KernelConformanceParam> conformanceCases(BackendUnderTest backend);
std::string conformanceCaseName(const ::testing::TestParamInfo<KernelConformanceParam>& info);

class KernelConformance : public ::testing::TestWithParam<KernelConformanceParam>
{
protected:
    void SetUp() override
    {
        const std::string reason = unsupportedReason(*GetParam().backend);
        if (!reason.empty())
            GTEST_SKIP() << GetParam().backend->name << ": " << reason;
    }
};
} // namespace lrk::test

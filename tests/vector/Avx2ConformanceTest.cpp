// The table-driven conformance harness on the AVX2+FMA and AVX-512 back-ends, each against the scalar
// model of its own formulas (the reference model at 32 and 64 bytes, fused everywhere). The AVX-512
// suite runs where the processor has AVX-512F, DQ and VL and skips with the reason elsewhere.

#include "tests/vector/KernelHarness.h"
#include "vector/avx2fma/LRKAVX2FMA.h"
#include "vector/avx512/LRKAVX512F.h"

namespace lrk::test
{
namespace
{
BackendUnderTest avx2FmaBackend()
{
    BackendUnderTest backend;
    backend.name = "AVX2FMA";
    backend.requiredLevel = 8;
    backend.requiresFma = true;
    backend.alignmentBytes = 32;
    backend.vectorLengthF32 = 8;
    backend.vectorLengthF64 = 4;
    backend.create = [] { return std::make_unique<LRKAVX2FMA>(); };
    backend.createReference = [] { return std::make_unique<ReferenceModel>(32, Fusing::everywhere); };
    return backend;
}

BackendUnderTest avx512Backend()
{
    BackendUnderTest backend = avx2FmaBackend();
    backend.name = "AVX512F";
    backend.requiredLevel = 9;
    backend.alignmentBytes = 64;
    backend.vectorLengthF32 = 16;
    backend.vectorLengthF64 = 8;
    backend.create = [] { return std::make_unique<LRKAVX512F>(); };
    backend.createReference = [] { return std::make_unique<ReferenceModel>(64, Fusing::everywhere); };
    return backend;
}

// Every operation of the table but the shared worked examples: those expect the paired split-complex
// multiply-accumulate to equal two single calls, which these classes' double forms do not give
// (the paired form steps 4 or 8 elements, the single form 8 or 16, so their remainders start at
// different elements). Avx2BackendTest.cpp checks these classes' own known answers instead.
::testing::internal::ParamGenerator<KernelConformanceParam> casesOf(BackendUnderTest backend)
{
    const auto shared = std::make_shared<const BackendUnderTest>(std::move(backend));
    std::vector<KernelConformanceParam> params;
    for (const std::string& operation : conformanceOperationNames())
        if (operation != "documentedExamples")
            params.push_back({shared, operation});
    return ::testing::ValuesIn(params);
}
} // namespace

INSTANTIATE_TEST_SUITE_P(AVX2FMA, KernelConformance, casesOf(avx2FmaBackend()), conformanceCaseName);
INSTANTIATE_TEST_SUITE_P(AVX512F, KernelConformance, casesOf(avx512Backend()), conformanceCaseName);
} // namespace lrk::test

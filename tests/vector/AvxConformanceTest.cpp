// The table-driven conformance harness on the two 256-bit back-ends, each against the scalar model
// of its own formulas (the reference model at 32 bytes, with fused main loops for LRKAVXFMA).

#include "tests/vector/KernelHarness.h"
#include "vector/avx/LRKAVX.h"
#include "vector/avxfma/LRKAVXFMA.h"

namespace lrk::test
{
namespace
{
BackendUnderTest avxBackend()
{
    BackendUnderTest backend;
    backend.name = "AVX";
    backend.requiredLevel = 7;
    backend.alignmentBytes = 32;
    backend.vectorLengthF32 = 8;
    backend.vectorLengthF64 = 4;
    backend.create = [] { return std::make_unique<LRKAVX>(); };
    backend.createReference = [] { return std::make_unique<ReferenceModel>(32, Fusing::none); };
    return backend;
}

BackendUnderTest avxFmaBackend()
{
    BackendUnderTest backend = avxBackend();
    backend.name = "AVXFMA";
    backend.requiresFma = true;
    backend.create = [] { return std::make_unique<LRKAVXFMA>(); };
    backend.createReference = [] { return std::make_unique<ReferenceModel>(32, Fusing::mainLoops); };
    return backend;
}
} // namespace

INSTANTIATE_TEST_SUITE_P(AVX, KernelConformance, conformanceCases(avxBackend()), conformanceCaseName);
INSTANTIATE_TEST_SUITE_P(AVXFMA, KernelConformance, conformanceCases(avxFmaBackend()), conformanceCaseName);
} // namespace lrk::test

#include "tests/vector/KernelHarness.h"

#include "vector/sse41/LRKSSE41.h"

namespace lrk::test
{
TEST_P(KernelConformance, MatchesReferenceModel) { runConformanceCase(*GetParam().backend, GetParam().operation); }

namespace
{
BackendUnderTest sse41Backend()
{
    BackendUnderTest backend;
    backend.name = "SSE41";
    backend.requiredLevel = 5;
    backend.create = [] { return std::make_unique<LRKSSE41>(); };
    backend.createReference = [] { return std::make_unique<ReferenceModel>(); };
    return backend;
}

// The reference against itself: proves the harness (guards, aliasing, value sets) and that every
// reference operation is safe in place.
BackendUnderTest referenceSelfCheck()
{
    BackendUnderTest backend;
    backend.name = "Reference";
    backend.requiredLevel = 2;
    backend.create = [] { return std::make_unique<ReferenceModel>(); };
    backend.createReference = [] { return std::make_unique<ReferenceModel>(); };
    return backend;
}
} // namespace

INSTANTIATE_TEST_SUITE_P(SSE41, KernelConformance, conformanceCases(sse41Backend()), conformanceCaseName);
INSTANTIATE_TEST_SUITE_P(Reference, KernelConformance, conformanceCases(referenceSelfCheck()), conformanceCaseName);
} // namespace lrk::test

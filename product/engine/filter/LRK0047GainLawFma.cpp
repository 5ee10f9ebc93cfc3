// Compiled with -mfma; runs only where LRK0047GainLaw::hasFma says so. No inline functions of
// shared headers here but those with internal linkage (copies of others compiled for FMA could
// be the ones the linker keeps).
#include "product/engine/filter/LRK0047GainLaw.h"
#include "product/engine/filter/LRK0047GainLawStep.h"

double LRK0047GainLaw::runFused(double state, const double* targetDb, double* out, uint32_t n, double slowSamples,
                                double slope)
{
    // Two samples a loop step: the loop's own count and branch are a sixth of a sample's work.
#pragma GCC unroll 2
    for (uint32_t i = 0; i < n; ++i)
        out[i] = state = fusedStep(state, clipTarget(targetDb[i]), slowSamples, slope);
    return state;
}

// Compiled with -mfma; runs only where LRK0047GainLaw::hasFma says so. No inline functions of
// shared headers here but those with internal linkage (copies of others compiled for FMA could
// be the ones the linker keeps).
#include "product/engine/filter/LRK0047GainLaw.h"
#include "product/engine/filter/LRK0047GainLawStep.h"

double LRK0047GainLaw::runFused(double state, const double* targetDb, double* out, uint32_t n, double slowSamples,
                                double slope)
{
    const PadeTerms terms = padeTerms(slowSamples, slope); // divisions, the price of a call
    // The next distance as (t' - s) - x rather than t' - (s + x): one subtraction on the chain.
    double d = n > 0 ? clipTarget(targetDb[0]) - state : 0.0;
    for (uint32_t i = 0; i < n; ++i)
    {
        const double x = padeStep(terms, d);
        const double next = i + 1 < n ? clipTarget(targetDb[i + 1]) : 0.0;
        d = (next - state) - x;
        out[i] = state += x;
    }
    return state;
}

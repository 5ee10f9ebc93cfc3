/*
 * Moves a gain state in dB towards a clipped target, sample by sample, and with a negative slope
 * moves faster the further away the target is. run hands the block to the path picked at load. The
 * returned state goes into the next call, so that consecutive blocks form one curve.
 */
#include "product/engine/filter/LRK0047GainLaw.h"

#include "vector/LRKBackends.h"

#include <algorithm>

namespace
{
constexpr double lnTen = 2.302585092994046;

// Chosen when the module loads, so the audio thread never meets a first-use guard.
const LRK0047GainLaw::BlockFunction chosen =
    LRK0047GainLaw::hasFma() ? LRK0047GainLaw::runFused : LRK0047GainLaw::runPlain;
} // namespace

bool LRK0047GainLaw::hasFma() { return vLRK::hasFMA3(); }

LRK0047GainLaw::PadeTerms LRK0047GainLaw::padeTerms(double slowSamples, double slope)
{
    const double b = -slope;
    // slope must be below 0, since b divides here. With slowSamples 2400 and slope -50, alpha is
    // (2400 - 1800 + 0.58) / 50, about 12.01.
    const double alpha = (slowSamples + 36.0 * slope + 0.25 * lnTen) / b;
    return {36.0 + alpha, alpha, lnTen * lnTen / (48.0 * b * b), lnTen / b, lnTen * lnTen / (4.0 * b * b)};
}

double LRK0047GainLaw::run(double state, const double* targetDb, double* out, uint32_t n, double slowSamples,
                           double slope)
{
    return chosen(state, targetDb, out, n, slowSamples, slope);
}

double LRK0047GainLaw::runPlain(double state, const double* targetDb, double* out, uint32_t n, double slowSamples,
                                double slope)
{
    for (uint32_t i = 0; i < n; ++i)
    {
        const double target = std::clamp(targetDb[i], -12.0, 12.0);
        const double d = target - state;
        // With the same numbers tau is 2400 at distance 0 and 600 from 6 dB up.
        const double q = lnTen / (std::min(d * d, 36.0) * slope + slowSamples);
        // The series in two halves, to keep the dependency chain short.
        state += ((1.0 - 0.5 * q) + q * q * (1.0 / 6.0 - q * (1.0 / 24.0))) * (q * d);
        out[i] = state;
    }
    return state;
}

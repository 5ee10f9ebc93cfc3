#pragma once

#include <cstdint>

// The gain compensation's law over a block: per sample the target (dB, clipped to +-12 dB) and
// the state s move as s += (1 - e^-q) (t - s), q = ln 10 / tau, tau = min((t - s)^2, 36) slope +
// slowSamples (samples, at least 50 ms of them). 0 < q < 0.006 for rates from 8 kHz. The plain
// path takes 1 - e^-q as its series q (1 - q/2 + q^2/6 - q^3/24), which leaves out under 1e-11 of
// the step (1e-14 from 44.1 kHz); the fused path as e^-q's Pade form (LRK0047GainLawStep.h), under
// 2e-12 (2e-15). With the evaluation's rounding the state keeps within 1e-9 dB of the recursion
// through e^-q on either path (they differ from each other by less). Audio thread, no allocation.
namespace LRK0047GainLaw
{
// out[i] := the state after targetDb[i]; returns the last state (state when n is 0).
using BlockFunction = double (*)(double state, const double* targetDb, double* out, uint32_t n, double slowSamples,
                                 double slope);

// The fastest path below that this processor runs.
double run(double state, const double* targetDb, double* out, uint32_t n, double slowSamples, double slope);

// Separate multiplies and adds (every x86-64 processor); fused multiply-adds and the Pade form
// where hasFma says so, a shorter per-sample chain.
double runPlain(double state, const double* targetDb, double* out, uint32_t n, double slowSamples, double slope);
double runFused(double state, const double* targetDb, double* out, uint32_t n, double slowSamples, double slope);
bool hasFma();

// The fused path's terms for a law (LRK0047GainLawStep.h).
struct PadeTerms
{
    double wOffset; // 36 + alpha
    double alpha;
    double betaSquared;
    double kappa;
    double kappaGamma;
};
PadeTerms padeTerms(double slowSamples, double slope);
} // namespace LRK0047GainLaw

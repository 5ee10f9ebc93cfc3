// Compiled with -mfma; runs only where LRK0047GainLaw::hasFma says so. No inline functions of
// shared headers here (their copies compiled for FMA could be the ones the linker keeps).
#include "product/engine/filter/LRK0047GainLaw.h"

#include <immintrin.h>

double LRK0047GainLaw::runFused(double state, const double* targetDb, double* out, uint32_t n, double slowSamples,
                                double slope)
{
    constexpr double lnTen = 2.302585092994046;
    // Two samples a loop step: the loop's own count and branch are a sixth of a sample's work.
#pragma GCC unroll 2
    for (uint32_t i = 0; i < n; ++i)
    {
        // std::clamp and std::min written out, with the same results; maxsd (a > b ? a : b) for the
        // lower bound, where the compiler would branch.
        const double t = targetDb[i];
        const double raised = _mm_cvtsd_f64(_mm_max_sd(_mm_set_sd(-12.0), _mm_set_sd(t)));
        const double target = raised > 12.0 ? 12.0 : raised;
        const double d = target - state;
        const double u = d * d;
        const double q = lnTen / __builtin_fma(36.0 < u ? 36.0 : u, slope, slowSamples);
        const double series =
            __builtin_fma(q * q, __builtin_fma(q, -1.0 / 24.0, 1.0 / 6.0), __builtin_fma(q, -0.5, 1.0));
        state = __builtin_fma(series, q * d, state);
        out[i] = state;
    }
    return state;
}

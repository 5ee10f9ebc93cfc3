#pragma once

// One sample of LRK0047GainLaw's fused path, for units compiled with -mfma only (internal
// linkage: no copy of it is shared with other units).
#include <immintrin.h>

namespace LRK0047GainLaw
{
// std::clamp(t, -12, 12) with the same results: maxsd (a > b ? a : b) for the lower bound, where
// the compiler would branch.
[[gnu::always_inline]] static inline double clipTarget(double targetDb)
{
    const double raised = _mm_cvtsd_f64(_mm_max_sd(_mm_set_sd(-12.0), _mm_set_sd(targetDb)));
    return raised > 12.0 ? 12.0 : raised;
}

// The state after a clipped target; std::min written out.
[[gnu::always_inline]] static inline double fusedStep(double state, double target, double slowSamples, double slope)
{
    constexpr double lnTen = 2.302585092994046;
    const double d = target - state;
    const double u = d * d;
    const double q = lnTen / __builtin_fma(36.0 < u ? 36.0 : u, slope, slowSamples);
    const double series = __builtin_fma(q * q, __builtin_fma(q, -1.0 / 24.0, 1.0 / 6.0), __builtin_fma(q, -0.5, 1.0));
    return __builtin_fma(series, q * d, state);
}
} // namespace LRK0047GainLaw

#pragma once

// One sample of LRK0047GainLaw's fused path, for units compiled with -mfma only (internal
// linkage: no copy of it is shared with other units).
#include "product/engine/filter/LRK0047GainLaw.h"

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

// The step (1 - e^-q) d, d = the clipped target - the state, through e^-q's [2/2] Pade form, 1 - e^-q = 12 q / (12 + 6 q + q^2),
// which leaves out under q^4 / 720 of the step (2e-12 at 8 kHz, 2e-15 from 44.1 kHz). In
// w = (tau + ln10 / 4) / b, b = -slope, the step is kappa (w - gamma) d / (w^2 + beta^2) with
// kappa = ln10 / b, gamma = ln10 / 4b, beta^2 = ln10^2 / 48 b^2, and w = max(36 + alpha - d^2,
// alpha), alpha = w at the fastest tau: every term positive and far from cancelling, and one
// multiply-add, a maximum and one division on the chain from d to the step (the series': five
// operations and a division). The terms: padeTerms.
[[gnu::always_inline]] static inline double padeStep(const PadeTerms& terms, double d)
{
    // max(alpha, 36 + alpha - d^2) as maxsd, a NaN passing.
    const double raw = __builtin_fma(-d, d, terms.wOffset);
    const double w = terms.alpha > raw ? terms.alpha : raw;
    return __builtin_fma(w, terms.kappa, -terms.kappaGamma) * d / __builtin_fma(w, w, terms.betaSquared);
}
} // namespace LRK0047GainLaw

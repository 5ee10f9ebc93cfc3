// Compiled with -mfma; runs only where LRK0047GainLaw::hasFma says so.
#include "product/engine/filter/LRK0047GainLaw.h"

#include <algorithm>
#include <cmath>

double LRK0047GainLaw::runFused(double state, const double* targetDb, double* out, uint32_t n, double slowSamples,
                                double slope)
{
    constexpr double lnTen = 2.302585092994046;
    for (uint32_t i = 0; i < n; ++i)
    {
        const double target = std::clamp(targetDb[i], -12.0, 12.0);
        const double d = target - state;
        const double q = lnTen / std::fma(std::min(d * d, 36.0), slope, slowSamples);
        const double series = std::fma(q * q, std::fma(q, -1.0 / 24.0, 1.0 / 6.0), std::fma(q, -0.5, 1.0));
        state = std::fma(series, q * d, state);
        out[i] = state;
    }
    return state;
}

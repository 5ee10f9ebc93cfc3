/*
 * Limits one channel sample by sample, or hands two channels to a vector loop chosen at
 * construction. Both paths continue from the gains in states, which carry over between blocks. The
 * shared forms sit inside the unnamed namespace, which keeps these copies apart from the ones
 * built for AVX.
 */
#include "product/engine/LRK0047SoftLimiter.h"

#include "product/engine/LRK0047SoftLimiterLanes.h"

#include <algorithm>
#include <cmath>

namespace
{
#include "product/engine/LRK0047SoftLimiterForms.inl"

using Pair = double __attribute__((vector_size(16)));
} // namespace

void LRK0047SoftLimiterLanes::limitPairSse2(double* x0, double* x1, uint32_t n, double& state0, double& state1,
                                            double attack, double release)
{
    limitPairLanes<Pair, Pair>(x0, x1, n, state0, state1, attack, release, LRK0047SoftLimiter::k,
                               LRK0047SoftLimiter::floorLevel, LRK0047SoftLimiter::runawayCeiling);
}

bool LRK0047SoftLimiterLanes::hasAvx()
{
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx");
}

// The exponent leaves about a tenth of a step after the given time: at 48000 Hz, 84 samples for
// the attack and 1776 for the release.
LRK0047SoftLimiter::LRK0047SoftLimiter(double rateHz, uint32_t channels)
    : attack(std::pow(0.10000002f, float(1.0 / (rateHz * 0.00175)))),
      release(std::pow(0.10000002f, float(1.0 / (rateHz * 0.037)))), states(channels, 1.0),
      pairLoop(LRK0047SoftLimiterLanes::hasAvx() ? LRK0047SoftLimiterLanes::limitPairAvx
                                                 : LRK0047SoftLimiterLanes::limitPairSse2)
{}

double LRK0047SoftLimiter::lawGain(double y) { return limiterGainForm(y, k, floorLevel); }

void LRK0047SoftLimiter::processPairWithRunawayCeiling(double* x0, double* x1, uint32_t n)
{
    pairLoop(x0, x1, n, states[0], states[1], attack, release);
}

template <bool ceiling>
void LRK0047SoftLimiter::run(double* x, uint32_t channel, uint32_t n)
{
    double state = states[channel];
    const double a = attack, r = release;
    for (uint32_t i = 0; i < n; ++i)
    {
        double& y = x[i];
        // Skipping the sample also leaves the gain state alone; a NaN target would otherwise stay
        // in it.
        if (!std::isfinite(y))
        {
            y = 0.0; // never fed back: it would stay in the loop for good
            continue;
        }
        const double t = lawGain(y);
        // A state above the target takes the attack: from 1 toward 0.5 with a = 0.9 it reaches
        // 0.95.
        state = state > t ? t + (state - t) * a : t + (state - t) * r;
        const double out = y * state;
        if constexpr (ceiling)
            y = std::clamp(out, -runawayCeiling, runawayCeiling);
        else
            y = out;
    }
    states[channel] = state;
}

// The header's inline callers need both instances, and run's body is visible only here.
template void LRK0047SoftLimiter::run<false>(double*, uint32_t, uint32_t);
template void LRK0047SoftLimiter::run<true>(double*, uint32_t, uint32_t);

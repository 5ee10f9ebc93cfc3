#pragma once

#include "dsp/LRKVectorOps.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

// Soft limiter of the feedback path: a per-channel gain that follows atan(k v) / (k v) of the
// signal's magnitude v, falling with a 1.75 ms and rising with a 37 ms time constant (10 % of a
// step left after that time). At steady state a level x comes out as atan(k x) / k, never above
// pi / (2 k), about 0.708; small signals pass unchanged, and a transient shorter than the attack
// passes at nearly its full level.
//
// Above a feedback amount of 1 that transient grows on every pass, without end: the law bounds
// sustained signals only. So the loop uses processWithRunawayCeiling, which holds every sample to
// +-runawayCeiling, far above the levels at which the law settles (pi / (2 k), or a full-scale
// input's first pass at the largest amount); a signal the law keeps below it passes exactly as the
// law gives it. Audio thread, no allocation.
class LRK0047SoftLimiter
{
public:
    static constexpr double k = 2.218808650970459;
    static constexpr double floorLevel = 1.0000002248489182e-6;
    // Twice full scale: a full-scale input's first pass at the largest feedback amount (2).
    static constexpr double runawayCeiling = 2.0;

    // Allocates the per-channel states.
    LRK0047SoftLimiter(double rateHz, uint32_t channels)
        : attack(std::pow(0.10000002f, float(1.0 / (rateHz * 0.00175)))),
          release(std::pow(0.10000002f, float(1.0 / (rateHz * 0.037)))), states(channels, 1.0)
    {}

    // x *= the limiter's gain, per sample.
    void process(double* x, uint32_t channel, uint32_t n) { run<false>(x, channel, n); }

    // As process, each result then held to +-runawayCeiling.
    void processWithRunawayCeiling(double* x, uint32_t channel, uint32_t n) { run<true>(x, channel, n); }

    // processWithRunawayCeiling on channels 0 and 1 at once, their recursions in one loop;
    // bit-identical to two calls.
    void processPairWithRunawayCeiling(double* x0, double* x1, uint32_t n)
    {
        double state0 = states[0];
        double state1 = states[1];
        const double a = attack, r = release;
        double scaled0[stretch], atan0[stretch];
        double scaled1[stretch], atan1[stretch];
        for (uint32_t start = 0; start < n; start += stretch)
        {
            const uint32_t m = std::min(stretch, n - start);
            computeLaw(x0 + start, scaled0, atan0, m);
            computeLaw(x1 + start, scaled1, atan1, m);
            for (uint32_t i = 0; i < m; ++i)
            {
                step<true>(x0[start + i], atan0[i] / scaled0[i], state0, a, r);
                step<true>(x1[start + i], atan1[i] / scaled1[i], state1, a, r);
            }
        }
        states[0] = state0;
        states[1] = state1;
    }

    void reset()
    {
        for (auto& s : states)
            s = 1.0;
    }

    double getState(uint32_t channel) const { return states[channel]; }
    float getAttackCoefficient() const { return attack; }
    float getReleaseCoefficient() const { return release; }

private:
    // The law's gain atan(k v) / (k v) of a stretch, v = max(|y|, floorLevel), as scaled := k v
    // and atans := atan(k v) through the vector kernel; the caller divides.
    static void computeLaw(const double* y, double* scaled, double* atans, uint32_t m)
    {
        for (uint32_t i = 0; i < m; ++i)
        {
            // max(|y|, floorLevel) as the threshold kernel gives it (NaN stays NaN).
            const double v = std::abs(y[i]);
            scaled[i] = (floorLevel > v ? floorLevel : v) * k;
        }
        LRKVectorOps::atan(scaled, atans, m);
    }

    // One sample of the state's recursion toward the law's gain t.
    template <bool ceiling>
    static void step(double& y, double t, double& state, double attackCoefficient, double releaseCoefficient)
    {
        if (!std::isfinite(y))
        {
            y = 0.0; // never fed back: it would stay in the loop for good
            return;
        }
        state = state > t ? t + (state - t) * attackCoefficient : t + (state - t) * releaseCoefficient;
        const double out = y * state;
        if constexpr (ceiling)
            y = std::clamp(out, -runawayCeiling, runawayCeiling);
        else
            y = out;
    }

    template <bool ceiling>
    void run(double* x, uint32_t channel, uint32_t n)
    {
        double state = states[channel];
        const double a = attack, r = release;
        double scaled[stretch], atans[stretch];
        for (uint32_t start = 0; start < n; start += stretch)
        {
            const uint32_t m = std::min(stretch, n - start);
            double* y = x + start;
            computeLaw(y, scaled, atans, m);
            for (uint32_t i = 0; i < m; ++i)
                step<ceiling>(y[i], atans[i] / scaled[i], state, a, r);
        }
        states[channel] = state;
    }

    static constexpr uint32_t stretch = 64;

    float attack;
    float release;
    std::vector<double> states;
};

#pragma once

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
// With a feedback amount above 1 such a transient would grow on every pass, so the loop uses
// processWithRunawayCeiling: on top of the law above, no sample leaves louder than both the
// steady law allows (atan(k |x|) / k) and the limiter's gain times the sample's level before the
// feedback amount. That ceiling only acts where the amount exceeds 1 and the gain is still
// falling; up to 100 % feedback, and for held signals at any amount, the output is the law's.
// Audio thread, no allocation.
class LRK0047SoftLimiter
{
public:
    static constexpr double k = 2.218808650970459;
    static constexpr double floorLevel = 1.0000002248489182e-6;

    // Allocates the per-channel states.
    LRK0047SoftLimiter(double rateHz, uint32_t channels)
        : attack(std::pow(0.10000002f, float(1.0 / (rateHz * 0.00175)))),
          release(std::pow(0.10000002f, float(1.0 / (rateHz * 0.037)))), states(channels, 1.0)
    {}

    // x *= the limiter's gain, per sample.
    void process(double* x, uint32_t channel, uint32_t n) { run<false>(x, nullptr, channel, n); }

    // As process, with the ceiling against a runaway loop; unscaled[i] is x[i] before the
    // feedback amount (the level the sample had on its last pass).
    void processWithRunawayCeiling(double* x, const double* unscaled, uint32_t channel, uint32_t n)
    {
        run<true>(x, unscaled, channel, n);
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
    template <bool ceiling>
    void run(double* x, const double* unscaled, uint32_t channel, uint32_t n)
    {
        double state = states[channel];
        const double a = attack;
        const double r = release;
        for (uint32_t i = 0; i < n; ++i)
        {
            if (!std::isfinite(x[i]))
            {
                x[i] = 0.0; // never fed back: it would stay in the loop for good
                continue;
            }
            const double v = std::max(std::abs(x[i]), floorLevel);
            const double t = std::atan(k * v) / (k * v);
            state = state > t ? t + (state - t) * a : t + (state - t) * r;
            double y = x[i] * state;
            if constexpr (ceiling)
            {
                const double limit = std::max(t * v, state * std::abs(unscaled[i]));
                y = std::clamp(y, -limit, limit);
            }
            x[i] = y;
        }
        states[channel] = state;
    }

    float attack;
    float release;
    std::vector<double> states;
};

#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

// Soft limiter of the feedback path: a per-channel gain that follows atan(k v) / (k v) of the
// signal's magnitude v, falling with a 1.75 ms and rising with a 37 ms time constant (10 % of a
// step left after that time), and never above atan(k v) / (k v) itself. At steady state a level
// x comes out as atan(k x) / k; no output exceeds pi / (2 k), about 0.708, not even a single
// loud sample; small signals pass unchanged. Audio thread, no allocation.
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

    void process(double* x, uint32_t channel, uint32_t n)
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
            // While the gain is still falling toward t, t itself caps it: a transient shorter
            // than the attack would otherwise pass at almost full level and grow on every
            // pass of a loop with a gain above 1.
            x[i] *= std::min(state, t);
        }
        states[channel] = state;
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
    float attack;
    float release;
    std::vector<double> states;
};

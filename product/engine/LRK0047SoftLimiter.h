#pragma once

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

    // Allocates the per-channel states and picks the widest two-channel loop the processor runs.
    LRK0047SoftLimiter(double rateHz, uint32_t channels);

    // x *= the limiter's gain, per sample.
    void process(double* x, uint32_t channel, uint32_t n) { run<false>(x, channel, n); }

    // As process, each result then held to +-runawayCeiling.
    void processWithRunawayCeiling(double* x, uint32_t channel, uint32_t n) { run<true>(x, channel, n); }

    // processWithRunawayCeiling on channels 0 and 1 at once, both in the lanes of one vector
    // register; bit-identical to two calls.
    void processPairWithRunawayCeiling(double* x0, double* x1, uint32_t n);

    // The law's gain atan(k v) / (k v), v = max(|y|, floorLevel), to a relative error below 3e-16.
    static double lawGain(double y);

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
    void run(double* x, uint32_t channel, uint32_t n);

    float attack;
    float release;
    std::vector<double> states;
    void (*pairLoop)(double*, double*, uint32_t, double&, double&, double, double);
};

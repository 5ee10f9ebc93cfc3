#pragma once

#include "dsp/random/LRKRandomGeneric.h"

#include <cstdint>

// One-multiply 32-bit congruential generator, x <- 0x80000001 - 0x7FFFFFF5 x (mod 2^32), for
// audio-rate modulation and noise. Starts from state 133, so every new object gives the same
// sequence until reseeded. fill maps the raw states to [lo, hi] with one vector pass.
class LRKFastRandom : public LRKRandomGeneric
{
public:
    LRKFastRandom() = default;

    void fill(double* values, uint32_t count, double lo, double hi) override;
    double next(double lo, double hi) override;
    // state = s, then (s mod 10) + 3 steps are discarded.
    void seed(uint32_t seedValue) override;

    uint32_t getState() const { return state; }
    double getSlope() const { return slope; }
    double getOffset() const { return offset; }

    static uint32_t step(uint32_t x) { return 0x80000001u - 0x7FFFFFF5u * x; }

private:
    uint32_t range = 0xFFFFFFFFu;
    double rawLow = 0.0;
    double rawHigh = 4294967295.0;
    uint32_t state = 133;
    double cachedRawLow = 0.0;
    double cachedRawHigh = 4294967295.0;
    double cachedLo = 0.0;
    double cachedHi = 1.0;
    double slope = 2.3283064370807974e-10; // 1 / 4294967295
    double offset = 0.0;
};

#pragma once

#include "dsp/random/LRKRandomGeneric.h"

#include <cstdint>
#include <random>

// 32-bit Mersenne Twister (std::mt19937). next() joins two draws into a 64-bit fraction, so it
// has the twister's full resolution; it can return hi itself when the fraction rounds up to 1.
class LRKRandom : public LRKRandomGeneric
{
public:
    // Seeded from eight draws of the operating system's random device (std::seed_seq); a failing
    // device throws.
    LRKRandom();
    // Seeded with one value (std::mt19937's single-value initialisation).
    explicit LRKRandom(uint32_t seedValue);

    void fill(double* values, uint32_t count, double lo, double hi) override;
    double next(double lo, double hi) override;
    void seed(uint32_t seedValue) override;

    // (u0 + u1 2^32) / 2^64 of two successive draws, in [0, 1].
    double nextUnit();

private:
    std::mt19937 twister;
};

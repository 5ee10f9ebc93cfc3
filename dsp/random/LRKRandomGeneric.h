#pragma once

#include <cstdint>

// Random numbers behind one small interface. Each generator belongs to one thread.
class LRKRandomGeneric
{
public:
    virtual ~LRKRandomGeneric() = default;
    // count values in [lo, hi].
    virtual void fill(double* values, uint32_t count, double lo, double hi) = 0;
    virtual double next(double lo, double hi) = 0;
    virtual void seed(uint32_t seedValue) = 0;
};

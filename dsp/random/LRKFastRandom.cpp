#include "dsp/random/LRKFastRandom.h"

#include "vector/vLRK.h"

double LRKFastRandom::next(double lo, double hi)
{
    state = step(state);
    return double(state) * (hi - lo) / double(range) + lo;
}

void LRKFastRandom::fill(double* values, uint32_t count, double lo, double hi)
{
    if (rawLow != cachedRawLow || rawHigh != cachedRawHigh || lo != cachedLo || hi != cachedHi)
    {
        cachedRawLow = rawLow;
        cachedRawHigh = rawHigh;
        cachedLo = lo;
        cachedHi = hi;
        slope = (hi - lo) / (rawHigh - rawLow);
        offset = lo - slope * rawLow;
    }
    uint32_t x = state;
    for (uint32_t i = 0; i < count; ++i)
    {
        x = step(x);
        values[i] = double(x);
    }
    state = x;
    vLRK::multiplyScalarAddScalarF64(values, slope, offset, values, count);
}

void LRKFastRandom::seed(uint32_t seedValue)
{
    state = seedValue;
    const uint32_t discard = seedValue % 10 + 3;
    for (uint32_t i = 0; i < discard; ++i)
        state = step(state);
}

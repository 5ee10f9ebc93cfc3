#include "dsp/random/LRKFastRandom.h"

#include "vector/vLRK.h"

namespace
{
using Lanes = uint32_t __attribute__((vector_size(16)));
using WideLanes = uint64_t __attribute__((vector_size(32)));
using DoubleLanes = double __attribute__((vector_size(32)));

// step as x <- m x + c (mod 2^32), composed k times.
struct Jump
{
    uint32_t multiplier;
    uint32_t increment;
};

constexpr Jump jumpOf(uint32_t k)
{
    Jump j{1u, 0u};
    for (uint32_t i = 0; i < k; ++i)
        j = {0u - 0x7FFFFFF5u * j.multiplier, 0x80000001u - 0x7FFFFFF5u * j.increment};
    return j;
}

constexpr Jump jumps[5] = {jumpOf(0), jumpOf(1), jumpOf(2), jumpOf(3), jumpOf(4)};
} // namespace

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
    // Four states at a time, each four steps on from its own: the same states as one by one, their
    // serial chain a quarter as long. A state is exact in a double (the bits of 2^52 + x less 2^52).
    uint32_t x = state;
    uint32_t i = 0;
    if (count >= 4)
    {
        const Lanes multiplier = {jumps[1].multiplier, jumps[2].multiplier, jumps[3].multiplier, jumps[4].multiplier};
        const Lanes increment = {jumps[1].increment, jumps[2].increment, jumps[3].increment, jumps[4].increment};
        Lanes lanes = multiplier * x + increment;
        for (;; lanes = lanes * jumps[4].multiplier + jumps[4].increment)
        {
            const WideLanes bits = __builtin_convertvector(lanes, WideLanes) | 0x4330000000000000u;
            DoubleLanes raw;
            __builtin_memcpy(&raw, &bits, sizeof raw);
            raw = raw - 4503599627370496.0;
            __builtin_memcpy(values + i, &raw, sizeof raw);
            i += 4;
            if (i + 4 > count)
                break;
        }
        x = lanes[3];
    }
    for (; i < count; ++i)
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

#include "dsp/random/LRKFastRandom.h"

#include "vector/vLRK.h"

namespace
{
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

// The states after x into values[0, count) for count a multiple of the lanes' width, that many at
// a time, each that many steps on from its own: the same states as one by one, their serial chain
// that much shorter. A state is exact in a double (the bits of 2^52 + x less 2^52). Returns the
// last state.
template <typename States, typename Wide, typename Doubles>
__attribute__((always_inline)) inline uint32_t fillLanes(double* values, uint32_t count, uint32_t x)
{
    constexpr uint32_t width = sizeof(States) / sizeof(uint32_t);
    States multiplier, increment;
    for (uint32_t j = 0; j < width; ++j)
    {
        multiplier[j] = jumpOf(j + 1).multiplier;
        increment[j] = jumpOf(j + 1).increment;
    }
    constexpr Jump jump = jumpOf(width);
    States lanes = multiplier * x + increment;
    for (uint32_t i = 0;; lanes = lanes * jump.multiplier + jump.increment)
    {
        const Wide bits = __builtin_convertvector(lanes, Wide) | 0x4330000000000000u;
        Doubles raw;
        __builtin_memcpy(&raw, &bits, sizeof raw);
        raw = raw - 4503599627370496.0;
        __builtin_memcpy(values + i, &raw, sizeof raw);
        i += width;
        if (i == count)
            return lanes[width - 1];
    }
}

uint32_t fillFours(double* values, uint32_t count, uint32_t x)
{
    return fillLanes<uint32_t __attribute__((vector_size(16))), uint64_t __attribute__((vector_size(32))),
                     double __attribute__((vector_size(32)))>(values, count, x);
}

__attribute__((target("avx2"))) uint32_t fillEights(double* values, uint32_t count, uint32_t x)
{
    return fillLanes<uint32_t __attribute__((vector_size(32))), uint64_t __attribute__((vector_size(64))),
                     double __attribute__((vector_size(64)))>(values, count, x);
}

const bool hasAvx2 = [] {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") != 0;
}();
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
    uint32_t x = state;
    uint32_t i = 0;
    if (hasAvx2 && count >= 8)
        x = fillEights(values, i = count & ~7u, x);
    else if (count >= 4)
        x = fillFours(values, i = count & ~3u, x);
    if (i + 4 <= count)
    {
        x = fillFours(values + i, 4, x);
        i += 4;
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

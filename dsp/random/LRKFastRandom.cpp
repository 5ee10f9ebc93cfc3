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

constexpr Jump jumps[9] = {jumpOf(0), jumpOf(1), jumpOf(2), jumpOf(3), jumpOf(4),
                           jumpOf(5), jumpOf(6), jumpOf(7), jumpOf(8)};

// The states after x into values[0, count) for count a multiple of 4, four at a time, each four
// steps on from its own: the same states as one by one, their serial chain a quarter as long. A
// state is exact in a double (the bits of 2^52 + x less 2^52). Returns the last state.
uint32_t fillFours(double* values, uint32_t count, uint32_t x)
{
    const Lanes multiplier = {jumps[1].multiplier, jumps[2].multiplier, jumps[3].multiplier, jumps[4].multiplier};
    const Lanes increment = {jumps[1].increment, jumps[2].increment, jumps[3].increment, jumps[4].increment};
    Lanes lanes = multiplier * x + increment;
    for (uint32_t i = 0;; lanes = lanes * jumps[4].multiplier + jumps[4].increment)
    {
        const WideLanes bits = __builtin_convertvector(lanes, WideLanes) | 0x4330000000000000u;
        DoubleLanes raw;
        __builtin_memcpy(&raw, &bits, sizeof raw);
        raw = raw - 4503599627370496.0;
        __builtin_memcpy(values + i, &raw, sizeof raw);
        i += 4;
        if (i == count)
            return lanes[3];
    }
}

// The same for count a multiple of 8, eight lanes at a time in AVX2.
__attribute__((target("avx2"))) uint32_t fillEights(double* values, uint32_t count, uint32_t x)
{
    using EightLanes = uint32_t __attribute__((vector_size(32)));
    using EightWideLanes = uint64_t __attribute__((vector_size(64)));
    using EightDoubleLanes = double __attribute__((vector_size(64)));
    EightLanes multiplier, increment;
    for (uint32_t j = 0; j < 8; ++j)
    {
        multiplier[j] = jumps[j + 1].multiplier;
        increment[j] = jumps[j + 1].increment;
    }
    EightLanes lanes = multiplier * x + increment;
    for (uint32_t i = 0;; lanes = lanes * jumps[8].multiplier + jumps[8].increment)
    {
        const EightWideLanes bits = __builtin_convertvector(lanes, EightWideLanes) | 0x4330000000000000u;
        EightDoubleLanes raw;
        __builtin_memcpy(&raw, &bits, sizeof raw);
        raw = raw - 4503599627370496.0;
        __builtin_memcpy(values + i, &raw, sizeof raw);
        i += 8;
        if (i == count)
            return lanes[7];
    }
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

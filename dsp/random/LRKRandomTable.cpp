/*
 * Makes a block of noise in three passes over two arrays: step overwrites one entry of states with
 * a twister value, refill advances states and writes a centred copy to output, and readScaled
 * turns output into the caller's samples. The order matters, since readScaled sees only what the
 * last refill left in output.
 */
#include "dsp/random/LRKRandomTable.h"

#include "dsp/LRKVectorOps.h"

#include <algorithm>

namespace
{
constexpr double modulus = 2147483647.0; // 2^31 - 1
constexpr double multiplier = 2147483629.0;
constexpr double increment = 2147483587.0;
constexpr double centre = 1073741823.0;
constexpr uint32_t defaultSeed = 33333;
} // namespace

LRKRandomTable::LRKRandomTable(uint32_t count_)
    : count(count_), generator(defaultSeed), width(twoStreams != 0 ? 2u : 1u), silent(level == 0.0 ? 1 : 0),
      output(width * count_), states(width * count_)
{
    reseed(defaultSeed);
}

void LRKRandomTable::reseed(uint32_t seedValue)
{
    generator.seed(seedValue);
    for (uint32_t i = 0; i < states.count; ++i)
        states[i] = generator.nextUnit() * modulus;
    // step moves on before it writes, so with several entries the first one replaced is entry 1,
    // and entry 0 follows after the wrap.
    position = 0;
}

void LRKRandomTable::step()
{
    if (states.count == 0)
        return;
    position = position + 1 >= states.count ? 0 : position + 1;
    states[position] = generator.nextUnit() * modulus;
}

void LRKRandomTable::refill(uint32_t n)
{
    const uint32_t entries = std::min(width * n, states.count);
    if (entries == 0)
        return;
    // 2147483647 frac(x / 2147483647) in double precision.
    vLRK::multiplyScalarAddScalarF64(states.data, multiplier, increment, states.data, entries);
    vLRK::moduloF64(states.data, modulus, states.data, entries);
    // The states themselves stay uncentred, because the recurrence continues from them. A state of
    // 0 becomes 2147483587, then 1073741764 here, and just under 1 once multiplied by scale.
    vLRK::addScalarF64(states.data, -centre, output.data, entries);
}

void LRKRandomTable::readScaled(double* out, uint32_t n)
{
    n = std::min(n, count);
    double g = level * scale;
    if (twoStreams != 0)
    {
        vLRK::addEvenElementsF64(output.data, 2, output.data + 1, 2, output.data, 1, n);
        g *= 0.5;
    }
    vLRK::multiplyScalarF64(output.data, g, out, n);
}

void LRKRandomTable::process(double* out, uint32_t n)
{
    if (silent != 0)
    {
        LRKVectorOps::zero(out, n);
        return;
    }
    step();
    refill(n);
    readScaled(out, n);
}

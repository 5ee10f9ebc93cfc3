/*
 * Every value costs two draws from the one twister: fill calls next per element and next rescales
 * nextUnit, so a fill continues the same sequence that single calls would.
 */
#include "dsp/random/LRKRandom.h"

#include <array>

LRKRandom::LRKRandom()
{
    std::random_device device;
    std::array<uint32_t, 8> words{};
    for (auto& w : words)
        w = device();
    std::seed_seq sequence(words.begin(), words.end());
    twister.seed(sequence);
}

LRKRandom::LRKRandom(uint32_t seedValue) : twister(seedValue) {}

double LRKRandom::nextUnit()
{
    // Two statements fix the order of the draws, which a single expression would leave open; the
    // first draw is the low word.
    const double u0 = double(twister());
    const double u1 = double(twister());
    return (u0 + u1 * 4294967296.0) / 18446744073709551616.0;
}

double LRKRandom::next(double lo, double hi) { return nextUnit() * (hi - lo) + lo; }

void LRKRandom::fill(double* values, uint32_t count, double lo, double hi)
{
    for (uint32_t i = 0; i < count; ++i)
        values[i] = next(lo, hi);
}

void LRKRandom::seed(uint32_t seedValue) { twister.seed(seedValue); }

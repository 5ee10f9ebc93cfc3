#pragma once

#include "dsp/random/LRKRandom.h"
#include "vector/LRKArray.h"

#include <cstdint>

// Block-wise noise: count independent congruential streams x <- (2147483629 x + 2147483587)
// mod (2^31 - 1), seeded from a Mersenne Twister. Each block advances every stream once and
// reseeds one stream (cycling through the table) from the twister. Output in [-1, 1].
//
// Starts from seed 33333, so two tables of the same count give the same noise for the same
// calls. Construction allocates; the rest runs on the owner's audio thread.
class LRKRandomTable
{
public:
    // count = the owner's block size, the most values one block asks for.
    explicit LRKRandomTable(uint32_t count);

    LRKRandomTable(const LRKRandomTable&) = delete;
    LRKRandomTable& operator=(const LRKRandomTable&) = delete;

    void reseed(uint32_t seedValue);
    // Replaces the next stream with a fresh twister value.
    void step();
    // Advances the first n streams (n at most count).
    void refill(uint32_t n);
    // out = the streams' outputs scaled to about [-1, 1] by the level.
    void readScaled(double* out, uint32_t n);
    // One block of noise: zeros when silent, else step, refill and readScaled.
    void process(double* out, uint32_t n);

    uint32_t getCount() const { return count; }
    bool isSilent() const { return silent != 0; }
    const LRKArray<double>& getStates() const { return states; }

private:
    uint32_t count = 0;
    int32_t twoStreams = 0;
    LRKRandom generator;
    uint32_t width = 1;
    double scale = 9.313225754828403e-10; // 1 / 1073741823
    double level = 1.0;
    uint8_t silent = 0;
    uint32_t position = 0;
    LRKArray<double> output;
    LRKArray<double> states;
};

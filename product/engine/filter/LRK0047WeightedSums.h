#pragma once

#include <cstdint>

// The inner loop of two stereo level detectors with one window: per frame each channel through
// the first-order weighting section (transposed direct form: w := b0 x + s, s := b1 x - a1 w), the
// detector's two squares summed, and its running sum := max(0, sum + square - oldest), the square
// taking the oldest's place in the history. Bit-identical on every path. Audio thread.
namespace LRK0047WeightedSums
{
struct Run
{
    const double* sources[4]; // detector 0's two channels, then detector 1's
    double* results[2];       // running sums per frame
    double* history[2];       // n places from the oldest; no wrap inside a run
    double* states;           // the four sections' states
    double* sums;             // the two running sums
    double taps[3];           // b0, b1, a1
};

using RunFunction = void (*)(const Run& run, uint32_t n);

// The widest path this processor runs, chosen when the module loads.
void run(const Run& run, uint32_t n);
// Two lanes (every x86-64 processor); four where the processor has AVX.
void runSse2(const Run& run, uint32_t n);
void runAvx(const Run& run, uint32_t n);
bool hasAvx();
} // namespace LRK0047WeightedSums

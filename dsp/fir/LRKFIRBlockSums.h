#pragma once

#include <cstdint>

// The short sliding sums of the resamplers and FIR stages (tens of taps, tens of outputs a call),
// in fewer instructions than the AVX2+FMA back-end's general kernels and with their results bit
// for bit: the same lanes over taps, fused steps in the same order and the same pairwise lane
// trees, with the signals of a pair taken one at a time (their sums are independent) so that every
// accumulator stays in a register, two tap groups a loop step, and the taps after the last whole
// group applied to eight outputs at once. Outputs after the last whole block of eight are left to
// the back-end (its form for them depends only on those outputs' own inputs). convolveFromStart,
// for the EQ engine's direct head, has a form of its own.
//
// On any other back-end every call goes to that back-end, so each back-end's output stays its own.
// Audio thread; allocates nothing.
namespace LRKFIRBlockSums
{
// The AVX2+FMA back-end is the process's back-end (the forms below are its own).
bool fastFormsActive();

// out[i] = sum over t < taps of x[i + t] h[t step], i < count; step 1 or -1 (as convolveF32).
void convolve(const float* x, const float* h, int32_t step, float* out, uint32_t count, uint32_t taps);

// out[i] = sum over t < taps of x[i + t] h[-t], i < count, for x zero before x[count - 1] (the
// newest outputs of a filter whose input starts there): taps that meet only those zeros are
// skipped. Not the back-end's bits: outputs in lanes, each the sum of two fused chains over
// alternate taps, off the exact sum by at most (taps / 2 + 2) 2^-24 sum over t of |x[i + t] h[-t]|.
void convolveFromStart(const float* x, const float* h, float* out, uint32_t count, uint32_t taps);

// outS[k] = sum over i < length of xS[k stride + i] y[i], k < lags, for S = 1, 2 (as
// correlateLags2F32).
void correlatePair(const float* x1, const float* x2, int32_t stride, const float* y, uint32_t length, float* out1,
                   float* out2, uint32_t lags);
} // namespace LRKFIRBlockSums

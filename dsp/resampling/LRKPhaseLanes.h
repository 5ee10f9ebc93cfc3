#pragma once

#include <cstdint>

// The integer up-converter's phase sums with lanes over outputs: y[q] = sum over t < taps of
// h[t] x[q + t], each output one chain of fused multiply-adds over the taps in order from 0. Every
// output is rounded the same way wherever a call's block puts it (the remainder after the last
// register block runs the same chain one output at a time), and the two channels of a pair share
// each tap's broadcast. Against the exact sum the error is the float chain's, below -130 dB of a
// full-scale signal for the converters' filters.
//
// AVX2 and FMA: call only where the processor has them (see available). Audio thread; allocates
// nothing.
namespace LRKPhaseLanes
{
// The process's vector back-end is the AVX2+FMA one (the integer up-converter then takes these
// sums; on every other back-end it keeps that back-end's own).
bool available();

// y0 from x0 and, when x1 is not null, y1 from x1, over count outputs; x holds count + taps - 1
// values.
void correlate(const float* x0, const float* x1, const float* h, uint32_t taps, float* y0, float* y1, uint32_t count);

// to[p + l q] = phases[p stride + q] for p < l, q < perPhase: the phases' outputs back in time
// order, eight of each phase a step at the factors 2 and 4.
void interleave(const float* phases, uint32_t stride, uint32_t l, float* to, uint32_t perPhase);
} // namespace LRKPhaseLanes

#pragma once

#include <cstdint>

// The kernels that LRKAVX2FMA and LRKAVX512F share (one function each, compiled once in
// vector/avx2fma/ with -mavx2 -mfma): the biquad cascades and the interleaved complex products.
// Ordinary out-of-line functions, called only by the two classes' members.
namespace lrk_avx2_shared
{
// Sample by sample, sections in order, in place: y = fma(x, b0, s0); u = fma(x, b1, s1);
// s0 = fma(-y, a1, u); s1 = fma(x, b2, -fl(y*a2)). Coefficients b0 b1 b2 a0 a1 a2 per section
// (a0 not read), state s0 s1 per section.
void biquadCascadeF32(float* data, uint32_t count, const float* coefficients, float* state, uint32_t sections);
void biquadCascadeF64(double* data, uint32_t count, const double* coefficients, double* state, uint32_t sections);

// Interleaved (re, im) pairs: out = a*b, or acc += a*b.
void interleavedComplexMultiplyF32(const float* a, const float* b, float* out, uint32_t count);
void interleavedComplexMultiplyF64(const double* a, const double* b, double* out, uint32_t count);
void interleavedComplexMultiplyAccumulateF32(const float* a, const float* b, float* acc, uint32_t count);
void interleavedComplexMultiplyAccumulateF64(const double* a, const double* b, double* acc, uint32_t count);
} // namespace lrk_avx2_shared

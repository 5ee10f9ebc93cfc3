#pragma once

#include <cstdint>

// The kernels that LRKAVX2FMA and LRKAVX512F share (one function each, compiled once in
// vector/avx2fma/ with -mavx2 -mfma): the biquad cascades, the interleaved complex products, the
// 256-bit kernels both classes take from the AVX+FMA design (abs, copySign, floor, fraction,
// maxMagnitude, splitSign, unitTriangle, complexToSplit) and the 256-bit rounding kernels (triangle,
// quadratic interpolation blocks), which AVX-512 flags would compile to slower EVEX rounding.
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

void absF32(const float* in, float* out, uint32_t count);
void absF64(const double* in, double* out, uint32_t count);
void copySignF32(const float* a, const float* b, float* out, uint32_t count);
void copySignF64(const double* a, const double* b, double* out, uint32_t count);
void floorF32(const float* in, float* out, uint32_t count);
void floorF64(const double* in, double* out, uint32_t count);
void fractionF32(const float* in, float* out, uint32_t count);
void fractionF64(const double* in, double* out, uint32_t count);
void maxMagnitudeF32(const float* a, const float* b, float* out, uint32_t count);
void maxMagnitudeF64(const double* a, const double* b, double* out, uint32_t count);
void splitSignF32(const float* in, float* pos, float* neg, uint32_t count, bool magnitude);
void splitSignF64(const double* in, double* pos, double* neg, uint32_t count, bool magnitude);
void unitTriangleF32(const float* in, float* out, uint32_t count);
void unitTriangleF64(const double* in, double* out, uint32_t count);
void complexToSplitF32(const float* src, float* re, float* im, uint32_t count);
void complexToSplitF64(const double* src, double* re, double* im, uint32_t count);
void triangleF32(const float* in, float a, float b, float* out, uint32_t count);
void triangleF64(const double* in, double a, double b, double* out, uint32_t count);
// out[0 .. m-1], m a multiple of the 32-float or 16-double block.
void quadraticBlocksF32(const float* table, const float* positions, float* out, int32_t m);
void quadraticBlocksF64(const double* table, const double* positions, double* out, int32_t m);
} // namespace lrk_avx2_shared

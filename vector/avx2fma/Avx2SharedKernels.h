#pragma once

#include "vector/LRKSIMD.h"

#include <cstdint>

// The kernels that LRKAVX2FMA and LRKAVX512F share (one function each, compiled once in
// vector/avx2fma/ with -mavx2 -mfma): the biquad cascades, the interleaved complex products, the
// 256-bit kernels both classes take from the AVX+FMA design (abs, copySign, floor, fraction,
// maxMagnitude, splitSign, unitTriangle, complexToSplit) and the 256-bit rounding kernels (triangle,
// quadratic interpolation blocks), which AVX-512 flags would compile to slower EVEX rounding, and
// every other kernel whose 256-bit steps and formulas are the same in both classes, so that the two
// run one and the same code there.
// Ordinary out-of-line functions, called only by the two classes' members.
namespace lrk::avx2::shared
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

void meanF64(const double* in, double* out, uint32_t n);
void meanF32(const float* in, float* out, uint32_t n);
void scalarDivideF64(double s, const double* in, double* out, uint32_t n);
void lerpF64(const double* a, const double* b, const double* t, double* out, uint32_t n);
void lerpF32(const float* a, const float* b, const float* t, float* out, uint32_t n);
void divideF64(const double* a, const double* b, double* out, uint32_t n);
void divideF32(const float* a, const float* b, float* out, uint32_t n);
void maxF64(const double* a, const double* b, double* out, uint32_t n);
void maxF32(const float* a, const float* b, float* out, uint32_t n);
void convolveF64(const double* x, int32_t xStride, const double* h, int32_t step, double* out, int32_t outStride,
                 uint32_t n, uint32_t taps);
void convolveF32(const float* x, int32_t xStride, const float* h, int32_t step, float* out, int32_t outStride,
                 uint32_t n, uint32_t taps);
void multiplyAddF64(const double* a, const double* b, const double* c, double* out, uint32_t n);
void multiplyAddF32(const float* a, const float* b, const float* c, float* out, uint32_t n);
void multiply3F64(const double* a, const double* b, const double* c, double* out, uint32_t n);
void multiply3F32(const float* a, const float* b, const float* c, float* out, uint32_t n);
void multiplyMultiplyAddF64(const double* a, const double* b, const double* c, const double* d, double* out,
                            uint32_t n);
void multiplyMultiplyAddF32(const float* a, const float* b, const float* c, const float* d, float* out, uint32_t n);
void multiplyMultiplySubtractF64(const double* a, const double* b, const double* c, const double* d, double* out,
                                 uint32_t n);
void multiplyMultiplySubtractF32(const float* a, const float* b, const float* c, const float* d, float* out,
                                 uint32_t n);
void multiplySubtractF64(const double* a, const double* b, const double* c, double* out, uint32_t n);
void multiplySubtractF32(const float* a, const float* b, const float* c, float* out, uint32_t n);
void subtractMultiplyF64(const double* a, const double* b, const double* c, double* out, uint32_t n);
void subtractMultiplyF32(const float* a, const float* b, const float* c, float* out, uint32_t n);
void subtractMultiplyScalarF64(const double* a, const double* b, double s, double* out, uint32_t n);
void subtractMultiplyScalarF32(const float* a, const float* b, float s, float* out, uint32_t n);
void negateF64(const double* in, double* out, uint32_t n);
void negateF32(const float* in, float* out, uint32_t n);
void reciprocalF64(const double* in, double* out, uint32_t n);
void thresholdSignF64(const double* in, double thr, double v, double* out, uint32_t n);
void thresholdSignF32(const float* in, float thr, float v, float* out, uint32_t n);
void addScalarI32(const int32_t* in, int32_t k, int32_t* out, uint32_t n);
void addScalarF64(const double* in, double s, double* out, uint32_t n);
void multiplyScalarI32(const int32_t* in, int32_t k, int32_t* out, uint32_t n);
void multiplyScalarAddF64(const double* a, double s, const double* b, double* out, uint32_t n);
void multiplyScalarAddF32(const float* a, float s, const float* b, float* out, uint32_t n);
void multiplyScalarAddScalarF64(const double* in, double s1, double s2, double* out, uint32_t n);
void multiplyScalarAddScalarF32(const float* in, float s1, float s2, float* out, uint32_t n);
void mixScalarsF64(const double* a, double s1, const double* b, double s2, double* out, uint32_t n);
void mixScalarsF32(const float* a, float s1, const float* b, float s2, float* out, uint32_t n);
void maxScalarF64(const double* in, double s, double* out, uint32_t n);
void maxScalarF32(const float* in, float s, float* out, uint32_t n);
void multiplyIntByRealF64(const int32_t* a, const double* b, int32_t* out, uint32_t n);
void multiplyIntByRealF32(const int32_t* a, const float* b, int32_t* out, uint32_t n);
void deinterleaveF64(const double* src, double* first, double* second, uint32_t n);
void deinterleaveF32(const float* src, float* first, float* second, uint32_t n);
void swapF64(double* a, double* b, uint32_t n);
void swapF32(float* a, float* b, uint32_t n);
void argsortF64(const double* values, int32_t* indices, uint32_t n, bool ascending);
void argsortF32(const float* values, int32_t* indices, uint32_t n, bool ascending);
void complexMultiplyF64(const LRKSplitComplex<double>* a, const LRKSplitComplex<double>* b,
                        const LRKSplitComplex<double>* out, uint32_t n);
void complexMultiplyF32(const LRKSplitComplex<float>* a, const LRKSplitComplex<float>* b,
                        const LRKSplitComplex<float>* out, uint32_t n);
} // namespace lrk::avx2::shared

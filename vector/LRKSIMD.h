#pragma once

#include <cstdint>

// The one abstract interface through which every vectorised numeric loop of the system runs.
// One stateless implementation object exists per process (vLRK::activeSIMD, see LRKBackends.h).
//
// Conventions shared by all operations:
// - Counts are unsigned 32-bit and below 2^31; a count of 0 writes nothing.
// - No argument needs to be aligned; alignment only selects faster code.
// - Element-wise operations may write their output over one of their inputs (same first element);
//   any other overlap is not allowed.
// - Operations run under the calling thread's MXCSR and never change it, except setMXCSR and
//   setFlushDenormals.
// - Maximum comparisons return the first operand when it is greater, else the second.
// - Operations are re-entrant and may run on any number of threads at once.
//
// The declaration order is the slot order of the virtual table and must not change.

template <typename T>
struct LRKSplitComplex
{
    T* re;
    T* im;
};

class LRKSIMD
{
public:
    // Slots 0, 1: runs count samples through a cascade of biquad sections, in place.
    virtual void biquadCascadeF32(float* data, uint32_t count, const float* coefficients, float* state,
                                  uint32_t sections) = 0;
    virtual void biquadCascadeF64(double* data, uint32_t count, const double* coefficients, double* state,
                                  uint32_t sections) = 0;

    // Slots 2 to 6: metadata.
    virtual int32_t alignment() = 0;
    virtual bool isAlignedF64(const void* p) = 0;
    virtual bool isAlignedF32(const void* p) = 0;
    virtual int32_t vectorLengthF64() = 0;
    virtual int32_t vectorLengthF32() = 0;

    // Reductions: *out = sum / count; count 0 gives NaN.
    virtual void meanF64(const double* in, double* out, uint32_t count) = 0;
    virtual void meanF32(const float* in, float* out, uint32_t count) = 0;
    virtual void meanSquareF64(const double* in, double* out, uint32_t count) = 0;
    virtual void meanSquareF32(const float* in, float* out, uint32_t count) = 0;
    virtual void sumOfSquaresF64(const double* in, double* out, uint32_t count) = 0;
    virtual void sumOfSquaresF32(const float* in, float* out, uint32_t count) = 0;

    // out[k] = s / in[k]
    virtual void scalarDivideF64(double s, const double* in, double* out, uint32_t count) = 0;
    virtual void scalarDivideF32(float s, const float* in, float* out, uint32_t count) = 0;
    virtual void absF64(const double* in, double* out, uint32_t count) = 0;
    virtual void absF32(const float* in, float* out, uint32_t count) = 0;
    virtual void addF64(const double* a, const double* b, double* out, uint32_t count) = 0;
    virtual void addF32(const float* a, const float* b, float* out, uint32_t count) = 0;
    // dst[k] = src[k] + dst[k]
    virtual void addInPlaceF64(const double* src, double* dst, uint32_t count) = 0;
    virtual void addInPlaceF32(const float* src, float* dst, uint32_t count) = 0;
    // out[k] = (a[k] + b[k]) * c[k]
    virtual void addMultiplyF64(const double* a, const double* b, const double* c, double* out, uint32_t count) = 0;
    virtual void addMultiplyF32(const float* a, const float* b, const float* c, float* out, uint32_t count) = 0;
    // first[k] = src[2k], second[k] = src[2k+1]; outputs must not overlap src.
    virtual void deinterleaveF64(const double* src, double* first, double* second, uint32_t pairs) = 0;
    virtual void deinterleaveF32(const float* src, float* first, float* second, uint32_t pairs) = 0;
    virtual void complexToSplitF64(const double* src, double* re, double* im, uint32_t count) = 0;
    virtual void complexToSplitF32(const float* src, float* re, float* im, uint32_t count) = 0;
    // out[i] = sum over k < taps of x[i+k] * h[k*step]; the strides are not read.
    virtual void convolveF64(const double* x, int32_t xStride, const double* h, int32_t step, double* out,
                             int32_t outStride, uint32_t count, uint32_t taps) = 0;
    virtual void convolveF32(const float* x, int32_t xStride, const float* h, int32_t step, float* out,
                             int32_t outStride, uint32_t count, uint32_t taps) = 0;
    virtual void copySignF64(const double* a, const double* b, double* out, uint32_t count) = 0;
    virtual void copySignF32(const float* a, const float* b, float* out, uint32_t count) = 0;
    // out[k] = a[k]*t[k] + b[k]*(1 - t[k])
    virtual void lerpF64(const double* a, const double* b, const double* t, double* out, uint32_t count) = 0;
    virtual void lerpF32(const float* a, const float* b, const float* t, float* out, uint32_t count) = 0;
    virtual void divideF64(const double* a, const double* b, double* out, uint32_t count) = 0;
    virtual void divideF32(const float* a, const float* b, float* out, uint32_t count) = 0;
    virtual void dotProductF64(const double* a, const double* b, double* out, uint32_t count) = 0;
    virtual void dotProductF32(const float* a, const float* b, float* out, uint32_t count) = 0;
    // *outA = sum a[k]*c[k], *outB = sum b[k]*c[k]
    virtual void dotProduct2F64(const double* a, const double* b, const double* c, double* outA, double* outB,
                                uint32_t count) = 0;
    virtual void dotProduct2F32(const float* a, const float* b, const float* c, float* outA, float* outB,
                                uint32_t count) = 0;

    // Slots 39 to 42: the SSE control and status register of the calling thread.
    virtual uint32_t denormalFlushMask() = 0;
    virtual uint32_t getMXCSR() = 0;
    virtual void setMXCSR(uint32_t value) = 0;
    virtual void setFlushDenormals(bool on) = 0;

    // m = (in > lo ? in : lo); out = (m < hi ? m : hi)
    virtual void clipF64(const double* in, double lo, double hi, double* out, uint32_t count) = 0;
    virtual void clipF32(const float* in, float lo, float hi, float* out, uint32_t count) = 0;
    virtual void zeroF64(double* out, uint32_t count) = 0;
    virtual void zeroF32(float* out, uint32_t count) = 0;
    // out[j] = sum over i < len of x[j*stride + i] * y[i], for j < lags
    virtual void correlateLagsF64(const double* x, int32_t stride, const double* y, uint32_t len, double* out,
                                  uint32_t lags) = 0;
    virtual void correlateLagsF32(const float* x, int32_t stride, const float* y, uint32_t len, float* out,
                                  uint32_t lags) = 0;
    virtual void correlateLags2F64(const double* x1, const double* x2, int32_t stride, const double* y, uint32_t len,
                                   double* out1, double* out2, uint32_t lags) = 0;
    virtual void correlateLags2F32(const float* x1, const float* x2, int32_t stride, const float* y, uint32_t len,
                                   float* out1, float* out2, uint32_t lags) = 0;
    virtual void fillF64(double* out, double value, uint32_t count) = 0;
    virtual void fillF32(float* out, float value, uint32_t count) = 0;
    virtual void floorF64(const double* in, double* out, uint32_t count) = 0;
    virtual void floorF32(const float* in, float* out, uint32_t count) = 0;
    // out[k] = in[k] - trunc(in[k])
    virtual void fractionF64(const double* in, double* out, uint32_t count) = 0;
    virtual void fractionF32(const float* in, float* out, uint32_t count) = 0;
    virtual void quadraticInterpolateF64(const double* table, const double* positions, double* out, uint32_t count) = 0;
    virtual void quadraticInterpolateF32(const float* table, const float* positions, float* out, uint32_t count) = 0;
    virtual void maxF64(const double* a, const double* b, double* out, uint32_t count) = 0;
    virtual void maxF32(const float* a, const float* b, float* out, uint32_t count) = 0;
    virtual void maxMagnitudeF64(const double* a, const double* b, double* out, uint32_t count) = 0;
    virtual void maxMagnitudeF32(const float* a, const float* b, float* out, uint32_t count) = 0;
    // out[k] = trunc(T(a[k]) * b[k]) as signed 32-bit, with T the element type of b; out of range or NaN gives INT32_MIN.
    virtual void multiplyIntByRealF64(const int32_t* a, const double* b, int32_t* out, uint32_t count) = 0;
    virtual void multiplyIntByRealF32(const int32_t* a, const float* b, int32_t* out, uint32_t count) = 0;
    virtual void multiplyF64(const double* a, const double* b, double* out, uint32_t count) = 0;
    virtual void multiplyF32(const float* a, const float* b, float* out, uint32_t count) = 0;
    // dst[k] = src[k] * dst[k]
    virtual void multiplyInPlaceF64(const double* src, double* dst, uint32_t count) = 0;
    virtual void multiplyInPlaceF32(const float* src, float* dst, uint32_t count) = 0;
    // out[k] = a[k]*b[k] + c[k]
    virtual void multiplyAddF64(const double* a, const double* b, const double* c, double* out, uint32_t count) = 0;
    virtual void multiplyAddF32(const float* a, const float* b, const float* c, float* out, uint32_t count) = 0;
    // out[k] = (a[k]*b[k])*c[k]
    virtual void multiply3F64(const double* a, const double* b, const double* c, double* out, uint32_t count) = 0;
    virtual void multiply3F32(const float* a, const float* b, const float* c, float* out, uint32_t count) = 0;
    // out[k] = a[k]*b[k] + c[k]*d[k]
    virtual void multiplyMultiplyAddF64(const double* a, const double* b, const double* c, const double* d, double* out,
                                        uint32_t count) = 0;
    virtual void multiplyMultiplyAddF32(const float* a, const float* b, const float* c, const float* d, float* out,
                                        uint32_t count) = 0;
    // out[k] = a[k]*b[k] - c[k]*d[k]
    virtual void multiplyMultiplySubtractF64(const double* a, const double* b, const double* c, const double* d,
                                             double* out, uint32_t count) = 0;
    virtual void multiplyMultiplySubtractF32(const float* a, const float* b, const float* c, const float* d, float* out,
                                             uint32_t count) = 0;
    // out[k] = a[k]*b[k] - c[k]
    virtual void multiplySubtractF64(const double* a, const double* b, const double* c, double* out,
                                     uint32_t count) = 0;
    virtual void multiplySubtractF32(const float* a, const float* b, const float* c, float* out, uint32_t count) = 0;
    virtual void negateF64(const double* in, double* out, uint32_t count) = 0;
    virtual void negateF32(const float* in, float* out, uint32_t count) = 0;
    // out[k] = c[0]*x^(n-1) + ... + c[n-1], coefficients highest power first; n is 1 to 64.
    // Evaluated as a sum of running powers (acc = c[n-1]; p = x; acc += p*c[j]; p *= x), not by Horner's rule.
    virtual void polynomialF64(const double* in, const double* coefficients, uint32_t n, double* out,
                               uint32_t count) = 0;
    virtual void polynomialF32(const float* in, const float* coefficients, uint32_t n, float* out, uint32_t count) = 0;
    virtual void reciprocalF64(const double* in, double* out, uint32_t count) = 0;
    virtual void reciprocalF32(const float* in, float* out, uint32_t count) = 0;
    // out[k] = in[k] / s, a true division
    virtual void divideByScalarF64(const double* in, double s, double* out, uint32_t count) = 0;
    virtual void divideByScalarF32(const float* in, float s, float* out, uint32_t count) = 0;
    // Positive part into pos, negative part (or its magnitude) into neg.
    virtual void splitSignF64(const double* in, double* pos, double* neg, uint32_t count, bool magnitude) = 0;
    virtual void splitSignF32(const float* in, float* pos, float* neg, uint32_t count, bool magnitude) = 0;
    virtual void argsortF64(const double* values, int32_t* indices, uint32_t count, bool ascending) = 0;
    virtual void argsortF32(const float* values, int32_t* indices, uint32_t count, bool ascending) = 0;
    virtual void subtractF64(const double* a, const double* b, double* out, uint32_t count) = 0;
    virtual void subtractF32(const float* a, const float* b, float* out, uint32_t count) = 0;
    // out[j] = in[j] + k, wrapping modulo 2^32
    virtual void addScalarI32(const int32_t* in, int32_t k, int32_t* out, uint32_t count) = 0;
    virtual void addScalarF64(const double* in, double s, double* out, uint32_t count) = 0;
    virtual void addScalarF32(const float* in, float s, float* out, uint32_t count) = 0;
    // out[j] = low 32 bits of in[j] * k
    virtual void multiplyScalarI32(const int32_t* in, int32_t k, int32_t* out, uint32_t count) = 0;
    virtual void multiplyScalarF64(const double* in, double s, double* out, uint32_t count) = 0;
    virtual void multiplyScalarF32(const float* in, float s, float* out, uint32_t count) = 0;
    // out[k] = a[k]*s + b[k]
    virtual void multiplyScalarAddF64(const double* a, double s, const double* b, double* out, uint32_t count) = 0;
    virtual void multiplyScalarAddF32(const float* a, float s, const float* b, float* out, uint32_t count) = 0;
    // out[k] = in[k]*s1 + s2
    virtual void multiplyScalarAddScalarF64(const double* in, double s1, double s2, double* out, uint32_t count) = 0;
    virtual void multiplyScalarAddScalarF32(const float* in, float s1, float s2, float* out, uint32_t count) = 0;
    // out[k] = a[k]*s1 + b[k]*s2
    virtual void mixScalarsF64(const double* a, double s1, const double* b, double s2, double* out, uint32_t count) = 0;
    virtual void mixScalarsF32(const float* a, float s1, const float* b, float s2, float* out, uint32_t count) = 0;
    // out[k] = (a[k] - b[k])*c[k]
    virtual void subtractMultiplyF64(const double* a, const double* b, const double* c, double* out,
                                     uint32_t count) = 0;
    virtual void subtractMultiplyF32(const float* a, const float* b, const float* c, float* out, uint32_t count) = 0;
    // out[k] = (a[k] - b[k])*s
    virtual void subtractMultiplyScalarF64(const double* a, const double* b, double s, double* out, uint32_t count) = 0;
    virtual void subtractMultiplyScalarF32(const float* a, const float* b, float s, float* out, uint32_t count) = 0;
    virtual void squareF64(const double* in, double* out, uint32_t count) = 0;
    virtual void squareF32(const float* in, float* out, uint32_t count) = 0;
    virtual void squareInPlaceF64(double* x, uint32_t count) = 0;
    virtual void squareInPlaceF32(float* x, uint32_t count) = 0;
    // Exchanges a[k] and b[k]; the arrays must be disjoint.
    virtual void swapF64(double* a, double* b, uint32_t count) = 0;
    virtual void swapF32(float* a, float* b, uint32_t count) = 0;
    // Linear interpolation of table at scale*in[k] + offset, held at the end values.
    virtual void tableLookupF64(const double* in, double scale, double offset, const double* table, uint32_t n,
                                double* out, uint32_t count) = 0;
    virtual void tableLookupF32(const float* in, float scale, float offset, const float* table, uint32_t n, float* out,
                                uint32_t count) = 0;
    // As tableLookup, extended linearly beyond both ends.
    virtual void tableLookupExtrapolateF64(const double* in, double scale, double offset, const double* table,
                                           uint32_t n, double* out, uint32_t count) = 0;
    virtual void tableLookupExtrapolateF32(const float* in, float scale, float offset, const float* table, uint32_t n,
                                           float* out, uint32_t count) = 0;
    // out[k] = (in[k] >= s ? in[k] : s)
    virtual void maxScalarF64(const double* in, double s, double* out, uint32_t count) = 0;
    virtual void maxScalarF32(const float* in, float s, float* out, uint32_t count) = 0;
    virtual void thresholdSignF64(const double* in, double threshold, double value, double* out, uint32_t count) = 0;
    virtual void thresholdSignF32(const float* in, float threshold, float value, float* out, uint32_t count) = 0;
    // u = b*in[k]; out[k] = 2a*|u - nearest integer to u|
    virtual void triangleF64(const double* in, double a, double b, double* out, uint32_t count) = 0;
    virtual void triangleF32(const float* in, float a, float b, float* out, uint32_t count) = 0;
    virtual void unitTriangleF64(const double* in, double* out, uint32_t count) = 0;
    virtual void unitTriangleF32(const float* in, float* out, uint32_t count) = 0;

    // Split-complex and interleaved-complex arithmetic.
    virtual void complexAddF64(const double* aRe, const double* aIm, const double* bRe, const double* bIm,
                               double* outRe, double* outIm, uint32_t count) = 0;
    virtual void complexAddF32(const float* aRe, const float* aIm, const float* bRe, const float* bIm, float* outRe,
                               float* outIm, uint32_t count) = 0;
    virtual void complexMultiplyInPlaceF64(LRKSplitComplex<double>* a, const LRKSplitComplex<double>* b,
                                           uint32_t count) = 0;
    virtual void complexMultiplyInPlaceF32(LRKSplitComplex<float>* a, const LRKSplitComplex<float>* b,
                                           uint32_t count) = 0;
    virtual void complexMultiplyF64(const LRKSplitComplex<double>* a, const LRKSplitComplex<double>* b,
                                    const LRKSplitComplex<double>* out, uint32_t count) = 0;
    virtual void complexMultiplyF32(const LRKSplitComplex<float>* a, const LRKSplitComplex<float>* b,
                                    const LRKSplitComplex<float>* out, uint32_t count) = 0;
    virtual void interleavedComplexMultiplyF64(const double* a, const double* b, double* out, uint32_t count) = 0;
    virtual void interleavedComplexMultiplyF32(const float* a, const float* b, float* out, uint32_t count) = 0;
    // acc[k] += a[k]*b[k]
    virtual void complexMultiplyAccumulateF64(const double* aRe, const double* aIm, const double* bRe,
                                              const double* bIm, double* accRe, double* accIm, uint32_t count) = 0;
    virtual void complexMultiplyAccumulateF32(const float* aRe, const float* aIm, const float* bRe, const float* bIm,
                                              float* accRe, float* accIm, uint32_t count) = 0;
    virtual void interleavedComplexMultiplyAccumulateF64(const double* a, const double* b, double* acc,
                                                         uint32_t count) = 0;
    virtual void interleavedComplexMultiplyAccumulateF32(const float* a, const float* b, float* acc,
                                                         uint32_t count) = 0;
    // acc1[k] += h[k]*x1[k], acc2[k] += h[k]*x2[k]
    virtual void complexMultiplyAccumulate2F64(const double* x1Re, const double* x1Im, const double* x2Re,
                                               const double* x2Im, const double* hRe, const double* hIm, double* acc1Re,
                                               double* acc1Im, double* acc2Re, double* acc2Im, uint32_t count) = 0;
    virtual void complexMultiplyAccumulate2F32(const float* x1Re, const float* x1Im, const float* x2Re,
                                               const float* x2Im, const float* hRe, const float* hIm, float* acc1Re,
                                               float* acc1Im, float* acc2Re, float* acc2Im, uint32_t count) = 0;

    // Slot 141.
    virtual ~LRKSIMD() = default;
};

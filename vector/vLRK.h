#pragma once

#include "vector/LRKComplexTerms.h"
#include "vector/LRKSIMD.h"

#include <cstddef>
#include <cstdint>

// Array operations beside the kernel interface: level conversions, powers, sinc, clipping, ramps,
// gathers, table lookups and the packed-spectrum multiply-accumulate.
//
// Arrays are plain pointers with a count; nothing here allocates, locks or reports an error. The
// output may be the first input (in place); any other overlap is not allowed. Any thread.
namespace vLRK
{
// A range (lo, hi) taken by value.
template <typename T>
struct Range
{
    T lo;
    T hi;
};

// Scalar arithmetic.
void addScalarF32(const float* in, float s, float* out, uint32_t n);
void addScalarF64(const double* in, double s, double* out, uint32_t n);
void multiplyScalarF32(const float* in, float s, float* out, uint32_t n);
void multiplyScalarF64(const double* in, double s, double* out, uint32_t n);
// out = a*s + b
void multiplyScalarAddF64(const double* a, double s, const double* b, double* out, uint32_t n);
// out = a*s1 + b*s2
void mixScalarsF32(const float* a, float s1, const float* b, float s2, float* out, uint32_t n);
void mixScalarsF64(const double* a, double s1, const double* b, double s2, double* out, uint32_t n);
// out = a*x + b*(1 - x)
void crossfadeF32(const float* a, const float* b, float x, float* out, uint32_t n);
void crossfadeF64(const double* a, const double* b, double x, double* out, uint32_t n);
// out = in*s1 + s2, two passes
void multiplyScalarAddScalarF64(const double* in, double s1, double s2, double* out, uint32_t n);
// out = 1 - in
void oneMinusF32(const float* in, float* out, uint32_t n);
void oneMinusF64(const double* in, double* out, uint32_t n);
// Linear map of inRange (lo, hi) onto outRange; each range points at two doubles.
void mapRangeF64(const double* in, const double* inRange, double* out, const double* outRange, uint32_t n);
void fillF32(float* p, float v, uint32_t n);
void fillF64(double* p, double v, uint32_t n);

// Transcendental functions (accurate to about 1 ulp per elementary function).
// out = 20*log10(in)
void amplitudeToDecibelsF64(const double* in, double* out, uint32_t n);
// out = 10^(in/20)
void decibelsToAmplitudeF32(const float* in, float* out, uint32_t n);
void decibelsToAmplitudeF64(const double* in, double* out, uint32_t n);
// out = in^x = exp(x*ln(in)); a negative base gives NaN.
void powerF32(const float* in, float x, float* out, uint32_t n);
void powerF64(const double* in, double x, double* out, uint32_t n);
// out = base^in
void exponentialF64(double base, const double* in, double* out, uint32_t n);
// out = sin(pi*x)/(pi*x), 1 at x = 0, NaN at NaN. x is scratch: it is left holding pi*x (1 where
// x was 0).
void sincF64(double* x, double* out, uint32_t n);

// Clipping and thresholds.
void clipUnitF32(const float* in, float* out, uint32_t n);
void clipUnitF64(const double* in, double* out, uint32_t n);
// in < lo -> lo, in > hi -> hi
void clipF32(const float* in, float lo, float hi, float* out, uint32_t n);
void clipF64(const double* in, double lo, double hi, double* out, uint32_t n);
// in < level -> level
void thresholdBelowF32(const float* in, float level, float* out, uint32_t n);
void thresholdBelowF64(const double* in, double level, double* out, uint32_t n);
// out = min(in, s); a NaN element gives s
void minScalarF32(const float* in, float s, float* out, uint32_t n);
void minScalarF64(const double* in, double s, double* out, uint32_t n);

// Other element-wise operations.
// out = in / s with IEEE results (s = 0 gives infinities and NaNs).
void divideByScalarF64(const double* in, double s, double* out, uint32_t n);
void negateF32(const float* in, float* out, uint32_t n);
void negateF64(const double* in, double* out, uint32_t n);
// out = a*(1 - b)
void multiplyOneMinusF64(const double* a, const double* b, double* out, uint32_t n);
// out[i] = offset + slope*i
void rampF32(float offset, float slope, float* out, uint32_t n);
void rampF64(double offset, double slope, double* out, uint32_t n);
// out = m*frac(in/m), frac keeping the sign of its argument
void moduloF64(const double* in, double m, double* out, uint32_t n);
// True when no element compares unequal to 0 (-0 and NaN count as zero; n = 0 gives true).
bool isAllZeroF32(const float* x, uint32_t n);

// Data movement.
void convertF32toF64(const float* in, double* out, uint32_t n);
void convertF64toF32(const double* in, float* out, uint32_t n);
void stridedCopyF32(const float* src, int32_t srcStride, float* dst, int32_t dstStride, uint32_t n);
void stridedCopyF64(const double* src, int32_t srcStride, double* dst, int32_t dstStride, uint32_t n);
// out[i] = table[trunc(index[i])]; indexes must lie inside the table.
void gatherF32(const float* table, const float* index, float* out, uint32_t n);
void gatherF64(const double* table, const double* index, double* out, uint32_t n);
// out[i] = a[2i] + b[2i]; the strides are fixed (2 in, 1 out) and not read.
void addEvenElementsF64(const double* a, int32_t aStride, const double* b, int32_t bStride, double* out,
                        int32_t outStride, uint32_t n);

// Correlation: out[i] = sum over j < taps of x[i + j]*h[j*step], for i < count. Unit strides; the
// stride arguments are not read. A negative step reads h backwards from the element it points at.
void convolveF32(const float* x, int32_t xStride, const float* h, int32_t step, float* out, int32_t outStride,
                 uint32_t count, uint32_t taps);
void convolveF64(const double* x, int32_t xStride, const double* h, int32_t step, double* out, int32_t outStride,
                 uint32_t count, uint32_t taps);

// Table lookups: position = slope*in + offset mapping x0 -> p0 and x1 -> p1.
// 4097-entry tables, extended linearly beyond both ends.
void lookupTable4097F32(const float* in, Range<float> inRange, Range<float> positionRange, const float* table,
                        float* out, uint32_t n);
void lookupTable4097F64(const double* in, const double* inRange, const double* positionRange, const double* table,
                        double* out, uint32_t n);
// size entries, held at the end values.
void lookupTableF64(const double* in, const double* inRange, const double* positionRange, const double* table,
                    uint32_t size, double* out, uint32_t n);

// Split-complex multiply-accumulate: acc += a*b over n bins. With packed set, bin 0 holds the two
// real terms (0 Hz in re, Nyquist in im) and gets accRe += aRe*bRe, accIm += aIm*bIm.
void complexMultiplyAccumulateF32(const float* aRe, const float* aIm, const float* bRe, const float* bIm, float* accRe,
                                  float* accIm, uint32_t n, bool packed);
// acc1 += x1*h and acc2 += x2*h in one pass; bin 0 is always packed.
void complexMultiplyAccumulate2F32(const float* x1Re, const float* x1Im, const float* x2Re, const float* x2Im,
                                   const float* hRe, const float* hIm, float* acc1Re, float* acc1Im, float* acc2Re,
                                   float* acc2Im, uint32_t n);
// acc += the sum over t < termCount of a_t*b_t over n bins (no packed bin), in one pass over the
// accumulator: bit for bit as backend.complexMultiplyAccumulateF32 called for each term in order
// (the AVX2 and AVX-512 back-ends fuse the terms, the others make those calls). The accumulator
// must not overlap the terms' operands. Without a back-end argument, the active one.
void complexMultiplyAccumulateTermsF32(LRKSIMD& backend, const LRKComplexTerm* terms, uint32_t termCount, float* accRe,
                                       float* accIm, uint32_t n);
void complexMultiplyAccumulateTermsF32(const LRKComplexTerm* terms, uint32_t termCount, float* accRe, float* accIm,
                                       uint32_t n);
// The same for pairs, as backend.complexMultiplyAccumulate2F32 called for each term in order.
void complexMultiplyAccumulate2TermsF32(LRKSIMD& backend, const LRKComplexPairTerm* terms, uint32_t termCount,
                                        float* acc1Re, float* acc1Im, float* acc2Re, float* acc2Im, uint32_t n);
void complexMultiplyAccumulate2TermsF32(const LRKComplexPairTerm* terms, uint32_t termCount, float* acc1Re,
                                        float* acc1Im, float* acc2Re, float* acc2Im, uint32_t n);
// The same for termCount terms laid out at one stride: term t is first with every operand
// t x stride further on. fromZero: the accumulators' contents are not read, the sums start from +0
// (as after filling them with zeros).
void complexMultiplyAccumulate2StridedF32(LRKSIMD& backend, const LRKComplexPairTerm& first, std::ptrdiff_t stride,
                                          uint32_t termCount, float* acc1Re, float* acc1Im, float* acc2Re,
                                          float* acc2Im, uint32_t n, bool fromZero = false);
void complexMultiplyAccumulate2StridedF32(const LRKComplexPairTerm& first, std::ptrdiff_t stride, uint32_t termCount,
                                          float* acc1Re, float* acc1Im, float* acc2Re, float* acc2Im, uint32_t n,
                                          bool fromZero = false);
// acc += a*b over n bins, no packed bin.
void multiplyAccumulate(const LRKSplitComplex<float>& a, const LRKSplitComplex<float>& b,
                        const LRKSplitComplex<float>& acc, uint32_t n);

// Scalar helpers of the back-ends' remainders.
inline uint32_t roundDownToMultiple(uint32_t step, uint32_t n) { return n - (n % step); }
float copySignF32(float a, float b);
double copySignF64(double a, double b);
} // namespace vLRK

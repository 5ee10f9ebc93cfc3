// The kernels LRKAVX2FMA and LRKAVX512F share, compiled once with -mavx2 -mfma.

#include "vector/avx2fma/Avx2SharedKernels.h"

#include "vector/avx2fma/Avx2Complex.h"
#include "vector/avx2fma/Avx2Elementwise.h"
#include "vector/avx2fma/Avx2Lookups.h"
#include "vector/avx2fma/Avx2Reductions.h"
#include "vector/avx2fma/Avx2Sort.h"

namespace
{
using namespace lrk::avx2;

// Biquad cascade: four sections in the lanes of a register, fused as the recurrence asks.
#include "vector/LRKBiquadLanes.inl"
} // namespace

namespace lrk::avx2::shared
{
// clang-format off
void biquadCascadeF32(float* data, uint32_t count, const float* coefficients, float* state, uint32_t sections) { runBiquadCascade<true>(data, count, coefficients, state, sections); }
// The templates behind these wrappers have internal linkage, so the named functions here are what
// other translation units can link to. Samples are filtered in place: data is the only sample
// buffer, and state is the other pointer that can be written through.
void biquadCascadeF64(double* data, uint32_t count, const double* coefficients, double* state, uint32_t sections) { runBiquadCascade<true>(data, count, coefficients, state, sections); }
void interleavedComplexMultiplyF32(const float* a, const float* b, float* out, uint32_t count) { interleavedMultiplyArrays<float, false>(a, b, out, count); }
void interleavedComplexMultiplyF64(const double* a, const double* b, double* out, uint32_t count) { interleavedMultiplyArrays<double, false>(a, b, out, count); }
// The true argument selects the accumulating form, in which the third buffer is an input as well
// as the output. The caller has to fill it before the first call, unlike out in the two plain
// products above.
void interleavedComplexMultiplyAccumulateF32(const float* a, const float* b, float* acc, uint32_t count) { interleavedMultiplyArrays<float, true>(a, b, acc, count); }
void interleavedComplexMultiplyAccumulateF64(const double* a, const double* b, double* acc, uint32_t count) { interleavedMultiplyArrays<double, true>(a, b, acc, count); }
// The traits argument fixes the register at 256 bits, eight floats here and four doubles in the
// F64 twins. The AVX-512 back-end gets the same width through these entry points, so element
// grouping does not depend on which back-end calls.
void absF32(const float* in, float* out, uint32_t n) { absArray<F32x8>(in, out, n); }
void absF64(const double* in, double* out, uint32_t n) { absArray<F64x4>(in, out, n); }
void copySignF32(const float* a, const float* b, float* out, uint32_t n) { copySignArrays<F32x8>(a, b, out, n); }
void copySignF64(const double* a, const double* b, double* out, uint32_t n) { copySignArrays<F64x4>(a, b, out, n); }
void floorF32(const float* in, float* out, uint32_t n) { floorArray<F32x8>(in, out, n); }
void floorF64(const double* in, double* out, uint32_t n) { floorArray<F64x4>(in, out, n); }
void fractionF32(const float* in, float* out, uint32_t n) { fractionArray<F32x8>(in, out, n); }
void fractionF64(const double* in, double* out, uint32_t n) { fractionArray<F64x4>(in, out, n); }
void maxMagnitudeF32(const float* a, const float* b, float* out, uint32_t n) { maxMagnitudeArrays<F32x8>(a, b, out, n); }
void maxMagnitudeF64(const double* a, const double* b, double* out, uint32_t n) { maxMagnitudeArrays<F64x4>(a, b, out, n); }
void splitSignF32(const float* in, float* pos, float* neg, uint32_t n, bool magnitude) { splitSignArray<F32x8>(in, pos, neg, n, magnitude); }
void splitSignF64(const double* in, double* pos, double* neg, uint32_t n, bool magnitude) { splitSignArray<F64x4>(in, pos, neg, n, magnitude); }
void unitTriangleF32(const float* in, float* out, uint32_t n) { unitTriangleArray<F32x8>(in, out, n); }
void unitTriangleF64(const double* in, double* out, uint32_t n) { unitTriangleArray<F64x4>(in, out, n); }
// Runs the same splitPairs call as deinterleaveF32, with the arguments in the same order, so a
// change to splitPairs reaches both entry points.
void complexToSplitF32(const float* src, float* re, float* im, uint32_t n) { splitPairs(src, re, im, n); }
void complexToSplitF64(const double* src, double* re, double* im, uint32_t n) { splitPairs(src, re, im, n); }
void triangleF32(const float* in, float a, float b, float* out, uint32_t n) { triangleArray<F32x8>(in, a, b, out, n); }
void triangleF64(const double* in, double a, double b, double* out, uint32_t n) { triangleArray<F64x4>(in, a, b, out, n); }
// The count is a signed m, not the uint32_t of the other kernels, and is handed on unchanged.
void quadraticBlocksF32(const float* t, const float* p, float* out, int32_t m) { quadraticBlocks(t, p, out, m); }
void quadraticBlocksF64(const double* t, const double* p, double* out, int32_t m) { quadraticBlocks(t, p, out, m); }
// Four lanes are summed before the tail. For 1 to 10 the lanes end as 6, 8, 10, 12, the tree gives
// 14 + 22 = 36, the tail makes 45 and 55, and the division gives 5.5. The tail total is stored to
// *out and read back at each step, so out must not point into the last n % 4 inputs. With n = 0
// the division is 0 / 0 and *out becomes NaN.
void meanF64(const double* in, double* out, uint32_t n) { meanArray(in, out, n); }
// With eight lanes the grouping differs from the F64 version, not just the precision: ten floats
// fill one register and leave two for the tail. Below eight elements the tree yields 0 and the
// mean is a plain left-to-right sum divided by n.
void meanF32(const float* in, float* out, uint32_t n) { meanArray(in, out, n); }
void scalarDivideF64(double s, const double* in, double* out, uint32_t n) { scalarDivideArray<F64x4>(s, in, out, n); }
void lerpF64(const double* a, const double* b, const double* t, double* out, uint32_t n) { lerpArrays<F64x4>(a, b, t, out, n); }
void lerpF32(const float* a, const float* b, const float* t, float* out, uint32_t n) { lerpArrays<F32x8>(a, b, t, out, n); }
void divideF64(const double* a, const double* b, double* out, uint32_t n) { divideArrays<F64x4>(a, b, out, n); }
void divideF32(const float* a, const float* b, float* out, uint32_t n) { divideArrays<F32x8>(a, b, out, n); }
void maxF64(const double* a, const double* b, double* out, uint32_t n) { maxArrays<F64x4>(a, b, out, n); }
void maxF32(const float* a, const float* b, float* out, uint32_t n) { maxArrays<F32x8>(a, b, out, n); }
// The two unnamed parameters have no effect: x and out are walked one element at a time. x must
// have n + taps - 1 readable elements, so 15 for n = 10 and taps = 6. There, outputs 0 to 7 take
// four taps by register and two by single fused steps, while outputs 8 and 9 run a scalar chain.
// out must not overlap x, because with fewer than four taps a block of out is zeroed before its x
// values are read.
void convolveF64(const double* x, int32_t, const double* h, int32_t step, double* out, int32_t, uint32_t n, uint32_t taps) { convolveArray(x, h, step, out, n, taps); }
// step must be exactly 1 or -1, since whole groups of eight taps test only its sign while leftover
// taps multiply by it. With -1, h points at the first tap used and memory is read downwards to
// h[-(taps - 1)]. From eight taps on, the last n % 8 outputs are summed in another order than the
// rest, so cutting one call into pieces can change low bits.
void convolveF32(const float* x, int32_t, const float* h, int32_t step, float* out, int32_t, uint32_t n, uint32_t taps) { convolveArray(x, h, step, out, n, taps); }
void multiplyAddF64(const double* a, const double* b, const double* c, double* out, uint32_t n) { multiplyAddArrays<F64x4>(a, b, c, out, n); }
void multiplyAddF32(const float* a, const float* b, const float* c, float* out, uint32_t n) { multiplyAddArrays<F32x8>(a, b, c, out, n); }
void multiply3F64(const double* a, const double* b, const double* c, double* out, uint32_t n) { multiply3Arrays<F64x4, 2>(a, b, c, out, n); }
void multiply3F32(const float* a, const float* b, const float* c, float* out, uint32_t n) { multiply3Arrays<F32x8, 2>(a, b, c, out, n); }
void multiplyMultiplyAddF64(const double* a, const double* b, const double* c, const double* d, double* out, uint32_t n) { multiplyMultiplyAddArrays<F64x4>(a, b, c, d, out, n); }
void multiplyMultiplyAddF32(const float* a, const float* b, const float* c, const float* d, float* out, uint32_t n) { multiplyMultiplyAddArrays<F32x8>(a, b, c, d, out, n); }
void multiplyMultiplySubtractF64(const double* a, const double* b, const double* c, const double* d, double* out, uint32_t n) { multiplyMultiplySubtractArrays<F64x4>(a, b, c, d, out, n); }
void multiplyMultiplySubtractF32(const float* a, const float* b, const float* c, const float* d, float* out, uint32_t n) { multiplyMultiplySubtractArrays<F32x8>(a, b, c, d, out, n); }
void multiplySubtractF64(const double* a, const double* b, const double* c, double* out, uint32_t n) { multiplySubtractArrays<F64x4>(a, b, c, out, n); }
void multiplySubtractF32(const float* a, const float* b, const float* c, float* out, uint32_t n) { multiplySubtractArrays<F32x8>(a, b, c, out, n); }
void subtractMultiplyF64(const double* a, const double* b, const double* c, double* out, uint32_t n) { subtractMultiplyArrays<F64x4, 2>(a, b, c, out, n); }
void subtractMultiplyF32(const float* a, const float* b, const float* c, float* out, uint32_t n) { subtractMultiplyArrays<F32x8, 2>(a, b, c, out, n); }
void subtractMultiplyScalarF64(const double* a, const double* b, double s, double* out, uint32_t n) { subtractMultiplyScalarArrays<F64x4>(a, b, s, out, n); }
void subtractMultiplyScalarF32(const float* a, const float* b, float s, float* out, uint32_t n) { subtractMultiplyScalarArrays<F32x8>(a, b, s, out, n); }
void negateF64(const double* in, double* out, uint32_t n) { negateArray<F64x4>(in, out, n); }
void negateF32(const float* in, float* out, uint32_t n) { negateArray<F32x8>(in, out, n); }
void reciprocalF64(const double* in, double* out, uint32_t n) { reciprocalArray<F64x4>(in, out, n); }
// thr and v are adjacent and of the same type, so swapping them at a call still compiles.
void thresholdSignF64(const double* in, double thr, double v, double* out, uint32_t n) { thresholdSignArray<F64x4>(in, thr, v, out, n); }
void thresholdSignF32(const float* in, float thr, float v, float* out, uint32_t n) { thresholdSignArray<F32x8>(in, thr, v, out, n); }
void addScalarI32(const int32_t* in, int32_t k, int32_t* out, uint32_t n) { addScalarInt32(in, k, out, n); }
void addScalarF64(const double* in, double s, double* out, uint32_t n) { addScalarArray<F64x4, 4>(in, s, out, n); }
void multiplyScalarI32(const int32_t* in, int32_t k, int32_t* out, uint32_t n) { multiplyScalarInt32(in, k, out, n); }
// The second template argument is 1 here and 2 in the F32 version, so the pair cannot be
// regenerated from one another by changing the type alone.
void multiplyScalarAddF64(const double* a, double s, const double* b, double* out, uint32_t n) { multiplyScalarAddArray<F64x4, 1>(a, s, b, out, n); }
void multiplyScalarAddF32(const float* a, float s, const float* b, float* out, uint32_t n) { multiplyScalarAddArray<F32x8, 2>(a, s, b, out, n); }
void multiplyScalarAddScalarF64(const double* in, double s1, double s2, double* out, uint32_t n) { multiplyScalarAddScalarArray<F64x4>(in, s1, s2, out, n); }
void multiplyScalarAddScalarF32(const float* in, float s1, float s2, float* out, uint32_t n) { multiplyScalarAddScalarArray<F32x8>(in, s1, s2, out, n); }
// Each scalar follows the array it belongs to: s1 goes with a and s2 with b.
void mixScalarsF64(const double* a, double s1, const double* b, double s2, double* out, uint32_t n) { mixScalarsArray<F64x4>(a, s1, b, s2, out, n); }
void mixScalarsF32(const float* a, float s1, const float* b, float s2, float* out, uint32_t n) { mixScalarsArray<F32x8>(a, s1, b, s2, out, n); }
void maxScalarF64(const double* in, double s, double* out, uint32_t n) { maxScalarArray<F64x4>(in, s, out, n); }
void maxScalarF32(const float* in, float s, float* out, uint32_t n) { maxScalarArray<F32x8>(in, s, out, n); }
// No traits argument is given, as the real type is deduced from b. Results go back to int32_t, so
// the conversion rule in multiplyIntByRealArray is part of the result.
void multiplyIntByRealF64(const int32_t* a, const double* b, int32_t* out, uint32_t n) { multiplyIntByRealArray(a, b, out, n); }
void multiplyIntByRealF32(const int32_t* a, const float* b, int32_t* out, uint32_t n) { multiplyIntByRealArray(a, b, out, n); }
void deinterleaveF64(const double* src, double* first, double* second, uint32_t n) { splitPairs(src, first, second, n); }
void deinterleaveF32(const float* src, float* first, float* second, uint32_t n) { splitPairs(src, first, second, n); }
void swapF64(double* a, double* b, uint32_t n) { swapArrays(a, b, n); }
void swapF32(float* a, float* b, uint32_t n) { swapArrays(a, b, n); }
// values is const and stays in place; the order is reported through indices alone.
void argsortF64(const double* values, int32_t* indices, uint32_t n, bool ascending) { sortIndices(values, indices, n, ascending); }
void argsortF32(const float* values, int32_t* indices, uint32_t n, bool ascending) { sortIndices(values, indices, n, ascending); }
// The const on out protects the two pointers in the struct, not the samples they lead to, which
// are written. All three structs are dereferenced before n is looked at, so they must be valid
// even for an empty call.
void complexMultiplyF64(const LRKSplitComplex<double>* a, const LRKSplitComplex<double>* b, const LRKSplitComplex<double>* out, uint32_t n) { complexMultiplyArrays<F64x4>(a->re, a->im, b->re, b->im, out->re, out->im, n); }
// The structs are unpacked into six separate pointers, real part before imaginary in each pair.
// The compiler would not notice two of them exchanged, so keep this order in step with
// complexMultiplyArrays.
void complexMultiplyF32(const LRKSplitComplex<float>* a, const LRKSplitComplex<float>* b, const LRKSplitComplex<float>* out, uint32_t n) { complexMultiplyArrays<F32x8>(a->re, a->im, b->re, b->im, out->re, out->im, n); }
// clang-format on
} // namespace lrk::avx2::shared

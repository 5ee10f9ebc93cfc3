// The AVX-512 back-end. Compiled with -mavx512f -mavx512dq -mavx512vl -mavx2 -mfma; the kernels are
// the generic ones of vector/avx2fma/, compiled again here and instantiated on 512-bit registers
// where this class's steps are 512-bit, on 256-bit registers elsewhere.

#include "vector/avx512/LRKAVX512F.h"

#include "vector/avx2fma/Avx2Complex.h"
#include "vector/avx2fma/Avx2Elementwise.h"
#include "vector/avx2fma/Avx2Lookups.h"
#include "vector/avx2fma/Avx2Reductions.h"
#include "vector/avx2fma/Avx2SharedKernels.h"

#include <initializer_list>

using namespace lrk::avx2;

namespace
{
using Rf = F32x8;
using Rd = F64x4;
using Wf = F32x16;
using Wd = F64x8;

// Lookup blocks: 32 floats (two registers) or 32 doubles (four registers).
using LookupF32 = LookupContext<Wf, 32>;
using LookupF64 = LookupContext<Wd, 32>;

constexpr uint32_t flushToZeroBit = 0x8000u;
constexpr uint32_t denormalsAreZeroBit = 0x0040u;
// The architecturally defined MXCSR bits; setting any other faults.
constexpr uint32_t definedMxcsrBits = 0xFFFFu;

double sumTree4(const double* l) { return pairwise4(l); }
float sumTree8(const float* l) { return pairwise8(l); }
// Eight doubles or sixteen floats: halves added, then the 256-bit tree.
double foldedTree8(const double* l) { return foldedPairwise512(l); }
float foldedTree16(const float* l) { return foldedPairwise512(l); }
// Folded down to four lanes, then (c0 + c2) + (c1 + c3).
double crossedTree8(const double* l) { return foldedCrossed512(l); }
float crossedTree16(const float* l) { return foldedCrossed512(l); }
} // namespace

// clang-format off
LRKAVX512F::~LRKAVX512F() = default;

// ---- Metadata and control register ----
int32_t LRKAVX512F::alignment() { return 64; }
bool LRKAVX512F::isAlignedF64(const void* p) { return (reinterpret_cast<uintptr_t>(p) & 63u) == 0; }
bool LRKAVX512F::isAlignedF32(const void* p) { return isAlignedF64(p); }
int32_t LRKAVX512F::vectorLengthF64() { return 8; }
int32_t LRKAVX512F::vectorLengthF32() { return 16; }
uint32_t LRKAVX512F::denormalFlushMask() { return flushToZeroBit | denormalsAreZeroBit; }
uint32_t LRKAVX512F::getMXCSR() { return _mm_getcsr(); }
void LRKAVX512F::setMXCSR(uint32_t value) { _mm_setcsr(value & definedMxcsrBits); }
void LRKAVX512F::setFlushDenormals(bool on)
{
    for (const uint32_t bit : {denormalsAreZeroBit, flushToZeroBit})
        _mm_setcsr(on ? (_mm_getcsr() | bit) : (_mm_getcsr() & ~bit));
}

// ---- Biquads and interleaved complex products: the kernels shared with LRKAVX512F ----
void LRKAVX512F::biquadCascadeF32(float* data, uint32_t count, const float* c, float* s, uint32_t sections) { lrk::avx2::shared::biquadCascadeF32(data, count, c, s, sections); }
void LRKAVX512F::biquadCascadeF64(double* data, uint32_t count, const double* c, double* s, uint32_t sections) { lrk::avx2::shared::biquadCascadeF64(data, count, c, s, sections); }
void LRKAVX512F::interleavedComplexMultiplyF64(const double* a, const double* b, double* out, uint32_t n) { lrk::avx2::shared::interleavedComplexMultiplyF64(a, b, out, n); }
void LRKAVX512F::interleavedComplexMultiplyF32(const float* a, const float* b, float* out, uint32_t n) { lrk::avx2::shared::interleavedComplexMultiplyF32(a, b, out, n); }
void LRKAVX512F::interleavedComplexMultiplyAccumulateF64(const double* a, const double* b, double* acc, uint32_t n) { lrk::avx2::shared::interleavedComplexMultiplyAccumulateF64(a, b, acc, n); }
void LRKAVX512F::interleavedComplexMultiplyAccumulateF32(const float* a, const float* b, float* acc, uint32_t n) { lrk::avx2::shared::interleavedComplexMultiplyAccumulateF32(a, b, acc, n); }

// ---- Reductions ----
void LRKAVX512F::meanF64(const double* in, double* out, uint32_t n) { lrk::avx2::shared::meanF64(in, out, n); }
void LRKAVX512F::meanF32(const float* in, float* out, uint32_t n) { lrk::avx2::shared::meanF32(in, out, n); }
void LRKAVX512F::meanSquareF64(const double* in, double* out, uint32_t n) { sumOfSquaresF64(in, out, n); *out = *out / static_cast<double>(n); }
void LRKAVX512F::meanSquareF32(const float* in, float* out, uint32_t n) { sumOfSquaresF32(in, out, n); *out = *out / static_cast<float>(n); }
void LRKAVX512F::sumOfSquaresF64(const double* in, double* out, uint32_t n) { *out = productSum<Rd, 4, TailBlock::none>(in, in, n, sumTree4); }
void LRKAVX512F::sumOfSquaresF32(const float* in, float* out, uint32_t n) { *out = productSum<Rf, 4, TailBlock::none>(in, in, n, sumTree8); }
void LRKAVX512F::dotProductF64(const double* a, const double* b, double* out, uint32_t n) { *out = productSum<Wd, 4, TailBlock::crossed512>(a, b, n, foldedTree8); }
void LRKAVX512F::dotProductF32(const float* a, const float* b, float* out, uint32_t n) { *out = productSum<Wf, 2, TailBlock::none>(a, b, n, foldedTree16); }
void LRKAVX512F::dotProduct2F64(const double* a, const double* b, const double* c, double* outA, double* outB, uint32_t n)
{
    double sa, sb;
    productSums<Wd, 4, TailBlock::crossed512>(c, a, b, n, foldedTree8, sa, sb);
    *outA = sa;
    *outB = sb;
}
void LRKAVX512F::dotProduct2F32(const float* a, const float* b, const float* c, float* outA, float* outB, uint32_t n)
{
    float sa, sb;
    productSums<Wf, 2, TailBlock::none>(c, a, b, n, foldedTree16, sa, sb);
    *outA = sa;
    *outB = sb;
}

// ---- Sliding dot product and multi-lag correlation ----
void LRKAVX512F::convolveF64(const double* x, int32_t xStride, const double* h, int32_t step, double* out, int32_t outStride, uint32_t n, uint32_t taps) { lrk::avx2::shared::convolveF64(x, xStride, h, step, out, outStride, n, taps); }
void LRKAVX512F::convolveF32(const float* x, int32_t xStride, const float* h, int32_t step, float* out, int32_t outStride, uint32_t n, uint32_t taps) { lrk::avx2::shared::convolveF32(x, xStride, h, step, out, outStride, n, taps); }
void LRKAVX512F::correlateLagsF64(const double* x, int32_t stride, const double* y, uint32_t len, double* out, uint32_t lags) { correlateArrays<Wd, 1>(&x, stride, y, len, &out, lags, crossedTree8); }
void LRKAVX512F::correlateLagsF32(const float* x, int32_t stride, const float* y, uint32_t len, float* out, uint32_t lags) { correlateArrays<Wf, 1>(&x, stride, y, len, &out, lags, crossedTree16); }
void LRKAVX512F::correlateLags2F64(const double* x1, const double* x2, int32_t stride, const double* y, uint32_t len, double* out1, double* out2, uint32_t lags)
{
    const double* x[2] = {x1, x2};
    double* out[2] = {out1, out2};
    correlateArrays<Wd, 2>(x, stride, y, len, out, lags, crossedTree8);
}
void LRKAVX512F::correlateLags2F32(const float* x1, const float* x2, int32_t stride, const float* y, uint32_t len, float* out1, float* out2, uint32_t lags)
{
    const float* x[2] = {x1, x2};
    float* out[2] = {out1, out2};
    correlateArrays<Wf, 2>(x, stride, y, len, out, lags, crossedTree16);
}

// ---- Element-wise arithmetic ----
void LRKAVX512F::addF64(const double* a, const double* b, double* out, uint32_t n) { addArrays<Wd>(a, b, out, n); }
void LRKAVX512F::addF32(const float* a, const float* b, float* out, uint32_t n) { addArrays<Wf>(a, b, out, n); }
void LRKAVX512F::addInPlaceF64(const double* src, double* dst, uint32_t n) { addArrays<Wd>(src, dst, dst, n); }
void LRKAVX512F::addInPlaceF32(const float* src, float* dst, uint32_t n) { addArrays<Wf>(src, dst, dst, n); }
void LRKAVX512F::subtractF64(const double* a, const double* b, double* out, uint32_t n) { subtractArrays<Wd>(a, b, out, n); }
void LRKAVX512F::subtractF32(const float* a, const float* b, float* out, uint32_t n) { subtractArrays<Wf>(a, b, out, n); }
void LRKAVX512F::multiplyF64(const double* a, const double* b, double* out, uint32_t n) { multiplyArrays<Wd>(a, b, out, n); }
void LRKAVX512F::multiplyF32(const float* a, const float* b, float* out, uint32_t n) { multiplyArrays<Wf>(a, b, out, n); }
void LRKAVX512F::multiplyInPlaceF64(const double* src, double* dst, uint32_t n) { multiplyArrays<Wd>(src, dst, dst, n); }
void LRKAVX512F::multiplyInPlaceF32(const float* src, float* dst, uint32_t n) { multiplyArrays<Wf>(src, dst, dst, n); }
void LRKAVX512F::divideF64(const double* a, const double* b, double* out, uint32_t n) { lrk::avx2::shared::divideF64(a, b, out, n); }
void LRKAVX512F::divideF32(const float* a, const float* b, float* out, uint32_t n) { lrk::avx2::shared::divideF32(a, b, out, n); }
void LRKAVX512F::maxF64(const double* a, const double* b, double* out, uint32_t n) { lrk::avx2::shared::maxF64(a, b, out, n); }
void LRKAVX512F::maxF32(const float* a, const float* b, float* out, uint32_t n) { lrk::avx2::shared::maxF32(a, b, out, n); }
void LRKAVX512F::copySignF64(const double* a, const double* b, double* out, uint32_t n) { lrk::avx2::shared::copySignF64(a, b, out, n); }
void LRKAVX512F::copySignF32(const float* a, const float* b, float* out, uint32_t n) { lrk::avx2::shared::copySignF32(a, b, out, n); }
void LRKAVX512F::maxMagnitudeF64(const double* a, const double* b, double* out, uint32_t n) { lrk::avx2::shared::maxMagnitudeF64(a, b, out, n); }
void LRKAVX512F::maxMagnitudeF32(const float* a, const float* b, float* out, uint32_t n) { lrk::avx2::shared::maxMagnitudeF32(a, b, out, n); }
void LRKAVX512F::complexAddF64(const double* aRe, const double* aIm, const double* bRe, const double* bIm, double* outRe, double* outIm, uint32_t n) { complexAddArrays<Wd>(aRe, aIm, bRe, bIm, outRe, outIm, n); }
void LRKAVX512F::complexAddF32(const float* aRe, const float* aIm, const float* bRe, const float* bIm, float* outRe, float* outIm, uint32_t n) { complexAddArrays<Wf>(aRe, aIm, bRe, bIm, outRe, outIm, n); }

// ---- Multiply-add family ----
void LRKAVX512F::addMultiplyF64(const double* a, const double* b, const double* c, double* out, uint32_t n) { addMultiplyArrays<Wd>(a, b, c, out, n); }
void LRKAVX512F::addMultiplyF32(const float* a, const float* b, const float* c, float* out, uint32_t n) { addMultiplyArrays<Wf>(a, b, c, out, n); }
void LRKAVX512F::lerpF64(const double* a, const double* b, const double* t, double* out, uint32_t n) { lrk::avx2::shared::lerpF64(a, b, t, out, n); }
void LRKAVX512F::lerpF32(const float* a, const float* b, const float* t, float* out, uint32_t n) { lrk::avx2::shared::lerpF32(a, b, t, out, n); }
void LRKAVX512F::multiplyAddF64(const double* a, const double* b, const double* c, double* out, uint32_t n) { lrk::avx2::shared::multiplyAddF64(a, b, c, out, n); }
void LRKAVX512F::multiplyAddF32(const float* a, const float* b, const float* c, float* out, uint32_t n) { lrk::avx2::shared::multiplyAddF32(a, b, c, out, n); }
void LRKAVX512F::multiply3F64(const double* a, const double* b, const double* c, double* out, uint32_t n) { lrk::avx2::shared::multiply3F64(a, b, c, out, n); }
void LRKAVX512F::multiply3F32(const float* a, const float* b, const float* c, float* out, uint32_t n) { lrk::avx2::shared::multiply3F32(a, b, c, out, n); }
void LRKAVX512F::multiplyMultiplyAddF64(const double* a, const double* b, const double* c, const double* d, double* out, uint32_t n) { lrk::avx2::shared::multiplyMultiplyAddF64(a, b, c, d, out, n); }
void LRKAVX512F::multiplyMultiplyAddF32(const float* a, const float* b, const float* c, const float* d, float* out, uint32_t n) { lrk::avx2::shared::multiplyMultiplyAddF32(a, b, c, d, out, n); }
void LRKAVX512F::multiplyMultiplySubtractF64(const double* a, const double* b, const double* c, const double* d, double* out, uint32_t n) { lrk::avx2::shared::multiplyMultiplySubtractF64(a, b, c, d, out, n); }
void LRKAVX512F::multiplyMultiplySubtractF32(const float* a, const float* b, const float* c, const float* d, float* out, uint32_t n) { lrk::avx2::shared::multiplyMultiplySubtractF32(a, b, c, d, out, n); }
void LRKAVX512F::multiplySubtractF64(const double* a, const double* b, const double* c, double* out, uint32_t n) { lrk::avx2::shared::multiplySubtractF64(a, b, c, out, n); }
void LRKAVX512F::multiplySubtractF32(const float* a, const float* b, const float* c, float* out, uint32_t n) { lrk::avx2::shared::multiplySubtractF32(a, b, c, out, n); }
void LRKAVX512F::subtractMultiplyF64(const double* a, const double* b, const double* c, double* out, uint32_t n) { lrk::avx2::shared::subtractMultiplyF64(a, b, c, out, n); }
void LRKAVX512F::subtractMultiplyF32(const float* a, const float* b, const float* c, float* out, uint32_t n) { lrk::avx2::shared::subtractMultiplyF32(a, b, c, out, n); }
void LRKAVX512F::subtractMultiplyScalarF64(const double* a, const double* b, double s, double* out, uint32_t n) { lrk::avx2::shared::subtractMultiplyScalarF64(a, b, s, out, n); }
void LRKAVX512F::subtractMultiplyScalarF32(const float* a, const float* b, float s, float* out, uint32_t n) { lrk::avx2::shared::subtractMultiplyScalarF32(a, b, s, out, n); }

// ---- Scalar operands ----
void LRKAVX512F::scalarDivideF64(double s, const double* in, double* out, uint32_t n) { lrk::avx2::shared::scalarDivideF64(s, in, out, n); }
void LRKAVX512F::scalarDivideF32(float s, const float* in, float* out, uint32_t n) { scalarDivideArray<Wf>(s, in, out, n); }
void LRKAVX512F::divideByScalarF64(const double* in, double s, double* out, uint32_t n) { divideByScalarArray<Wd>(in, s, out, n); }
void LRKAVX512F::divideByScalarF32(const float* in, float s, float* out, uint32_t n) { divideByScalarArray<Wf>(in, s, out, n); }
void LRKAVX512F::addScalarI32(const int32_t* in, int32_t k, int32_t* out, uint32_t n) { lrk::avx2::shared::addScalarI32(in, k, out, n); }
void LRKAVX512F::addScalarF64(const double* in, double s, double* out, uint32_t n) { lrk::avx2::shared::addScalarF64(in, s, out, n); }
void LRKAVX512F::addScalarF32(const float* in, float s, float* out, uint32_t n) { addScalarArray<Wf, 2>(in, s, out, n); }
void LRKAVX512F::multiplyScalarI32(const int32_t* in, int32_t k, int32_t* out, uint32_t n) { lrk::avx2::shared::multiplyScalarI32(in, k, out, n); }
void LRKAVX512F::multiplyScalarF64(const double* in, double s, double* out, uint32_t n) { multiplyScalarArray<Wd, 4>(in, s, out, n); }
void LRKAVX512F::multiplyScalarF32(const float* in, float s, float* out, uint32_t n) { multiplyScalarArray<Wf, 2>(in, s, out, n); }
void LRKAVX512F::multiplyScalarAddF64(const double* a, double s, const double* b, double* out, uint32_t n) { lrk::avx2::shared::multiplyScalarAddF64(a, s, b, out, n); }
void LRKAVX512F::multiplyScalarAddF32(const float* a, float s, const float* b, float* out, uint32_t n) { lrk::avx2::shared::multiplyScalarAddF32(a, s, b, out, n); }
void LRKAVX512F::multiplyScalarAddScalarF64(const double* in, double s1, double s2, double* out, uint32_t n) { lrk::avx2::shared::multiplyScalarAddScalarF64(in, s1, s2, out, n); }
void LRKAVX512F::multiplyScalarAddScalarF32(const float* in, float s1, float s2, float* out, uint32_t n) { lrk::avx2::shared::multiplyScalarAddScalarF32(in, s1, s2, out, n); }
void LRKAVX512F::mixScalarsF64(const double* a, double s1, const double* b, double s2, double* out, uint32_t n) { lrk::avx2::shared::mixScalarsF64(a, s1, b, s2, out, n); }
void LRKAVX512F::mixScalarsF32(const float* a, float s1, const float* b, float s2, float* out, uint32_t n) { lrk::avx2::shared::mixScalarsF32(a, s1, b, s2, out, n); }
void LRKAVX512F::maxScalarF64(const double* in, double s, double* out, uint32_t n) { lrk::avx2::shared::maxScalarF64(in, s, out, n); }
void LRKAVX512F::maxScalarF32(const float* in, float s, float* out, uint32_t n) { lrk::avx2::shared::maxScalarF32(in, s, out, n); }
void LRKAVX512F::multiplyIntByRealF64(const int32_t* a, const double* b, int32_t* out, uint32_t n) { lrk::avx2::shared::multiplyIntByRealF64(a, b, out, n); }
void LRKAVX512F::multiplyIntByRealF32(const int32_t* a, const float* b, int32_t* out, uint32_t n) { lrk::avx2::shared::multiplyIntByRealF32(a, b, out, n); }

// ---- Unary, rounding and shaping ----
void LRKAVX512F::absF64(const double* in, double* out, uint32_t n) { lrk::avx2::shared::absF64(in, out, n); }
void LRKAVX512F::absF32(const float* in, float* out, uint32_t n) { lrk::avx2::shared::absF32(in, out, n); }
void LRKAVX512F::clipF64(const double* in, double lo, double hi, double* out, uint32_t n) { clipArray<Wd, 2>(in, lo, hi, out, n); }
void LRKAVX512F::clipF32(const float* in, float lo, float hi, float* out, uint32_t n) { clipArray<Wf, 2>(in, lo, hi, out, n); }
void LRKAVX512F::floorF64(const double* in, double* out, uint32_t n) { lrk::avx2::shared::floorF64(in, out, n); }
void LRKAVX512F::floorF32(const float* in, float* out, uint32_t n) { lrk::avx2::shared::floorF32(in, out, n); }
void LRKAVX512F::fractionF64(const double* in, double* out, uint32_t n) { lrk::avx2::shared::fractionF64(in, out, n); }
void LRKAVX512F::fractionF32(const float* in, float* out, uint32_t n) { lrk::avx2::shared::fractionF32(in, out, n); }
void LRKAVX512F::negateF64(const double* in, double* out, uint32_t n) { lrk::avx2::shared::negateF64(in, out, n); }
void LRKAVX512F::negateF32(const float* in, float* out, uint32_t n) { lrk::avx2::shared::negateF32(in, out, n); }
void LRKAVX512F::polynomialF64(const double* in, const double* c, uint32_t terms, double* out, uint32_t n) { polynomialArray<Wd>(in, c, terms, out, n); }
void LRKAVX512F::polynomialF32(const float* in, const float* c, uint32_t terms, float* out, uint32_t n) { polynomialArray<Wf>(in, c, terms, out, n); }
void LRKAVX512F::reciprocalF64(const double* in, double* out, uint32_t n) { lrk::avx2::shared::reciprocalF64(in, out, n); }
void LRKAVX512F::reciprocalF32(const float* in, float* out, uint32_t n) { reciprocalArray<Wf>(in, out, n); }
void LRKAVX512F::squareF64(const double* in, double* out, uint32_t n) { squareArray<Wd>(in, out, n); }
void LRKAVX512F::squareF32(const float* in, float* out, uint32_t n) { squareArray<Wf>(in, out, n); }
void LRKAVX512F::squareInPlaceF64(double* x, uint32_t n) { squareArray<Wd>(x, x, n); }
void LRKAVX512F::squareInPlaceF32(float* x, uint32_t n) { squareArray<Wf>(x, x, n); }
void LRKAVX512F::splitSignF64(const double* in, double* pos, double* neg, uint32_t n, bool magnitude) { lrk::avx2::shared::splitSignF64(in, pos, neg, n, magnitude); }
void LRKAVX512F::splitSignF32(const float* in, float* pos, float* neg, uint32_t n, bool magnitude) { lrk::avx2::shared::splitSignF32(in, pos, neg, n, magnitude); }
void LRKAVX512F::thresholdSignF64(const double* in, double thr, double v, double* out, uint32_t n) { lrk::avx2::shared::thresholdSignF64(in, thr, v, out, n); }
void LRKAVX512F::thresholdSignF32(const float* in, float thr, float v, float* out, uint32_t n) { lrk::avx2::shared::thresholdSignF32(in, thr, v, out, n); }
void LRKAVX512F::triangleF64(const double* in, double a, double b, double* out, uint32_t n) { lrk::avx2::shared::triangleF64(in, a, b, out, n); }
void LRKAVX512F::triangleF32(const float* in, float a, float b, float* out, uint32_t n) { lrk::avx2::shared::triangleF32(in, a, b, out, n); }
void LRKAVX512F::unitTriangleF64(const double* in, double* out, uint32_t n) { lrk::avx2::shared::unitTriangleF64(in, out, n); }
void LRKAVX512F::unitTriangleF32(const float* in, float* out, uint32_t n) { lrk::avx2::shared::unitTriangleF32(in, out, n); }

// ---- Data movement and index sort ----
void LRKAVX512F::zeroF64(double* out, uint32_t n) { fillArray<Wd>(out, 0.0, n); }
void LRKAVX512F::zeroF32(float* out, uint32_t n) { fillArray<Wf>(out, 0.0f, n); }
void LRKAVX512F::fillF64(double* out, double value, uint32_t n) { fillArray<Wd>(out, value, n); }
void LRKAVX512F::fillF32(float* out, float value, uint32_t n) { fillArray<Wf>(out, value, n); }
void LRKAVX512F::deinterleaveF64(const double* src, double* first, double* second, uint32_t n) { lrk::avx2::shared::deinterleaveF64(src, first, second, n); }
void LRKAVX512F::deinterleaveF32(const float* src, float* first, float* second, uint32_t n) { lrk::avx2::shared::deinterleaveF32(src, first, second, n); }
void LRKAVX512F::complexToSplitF64(const double* src, double* re, double* im, uint32_t n) { lrk::avx2::shared::complexToSplitF64(src, re, im, n); }
void LRKAVX512F::complexToSplitF32(const float* src, float* re, float* im, uint32_t n) { lrk::avx2::shared::complexToSplitF32(src, re, im, n); }
void LRKAVX512F::swapF64(double* a, double* b, uint32_t n) { lrk::avx2::shared::swapF64(a, b, n); }
void LRKAVX512F::swapF32(float* a, float* b, uint32_t n) { lrk::avx2::shared::swapF32(a, b, n); }
void LRKAVX512F::argsortF64(const double* values, int32_t* indices, uint32_t n, bool ascending) { lrk::avx2::shared::argsortF64(values, indices, n, ascending); }
void LRKAVX512F::argsortF32(const float* values, int32_t* indices, uint32_t n, bool ascending) { lrk::avx2::shared::argsortF32(values, indices, n, ascending); }

// ---- Table lookups and quadratic interpolation ----
void LRKAVX512F::tableLookupAlignedF64(void* cx, const double* in, double* out) { lookupBlock<Wd, 32, false>(*static_cast<LookupF64*>(cx), in, out); }
void LRKAVX512F::tableLookupUnalignedF64(void* cx, const double* in, double* out) { lookupBlock<Wd, 32, false>(*static_cast<LookupF64*>(cx), in, out); }
void LRKAVX512F::tableLookupAlignedF32(void* cx, const float* in, float* out) { lookupBlock<Wf, 32, false>(*static_cast<LookupF32*>(cx), in, out); }
void LRKAVX512F::tableLookupUnalignedF32(void* cx, const float* in, float* out) { lookupBlock<Wf, 32, false>(*static_cast<LookupF32*>(cx), in, out); }
void LRKAVX512F::tableLookupExtrapolateAlignedF64(void* cx, const double* in, double* out) { lookupBlock<Wd, 32, true>(*static_cast<LookupF64*>(cx), in, out); }
void LRKAVX512F::tableLookupExtrapolateUnalignedF64(void* cx, const double* in, double* out) { lookupBlock<Wd, 32, true>(*static_cast<LookupF64*>(cx), in, out); }
void LRKAVX512F::tableLookupExtrapolateAlignedF32(void* cx, const float* in, float* out) { lookupBlock<Wf, 32, true>(*static_cast<LookupF32*>(cx), in, out); }
void LRKAVX512F::tableLookupExtrapolateUnalignedF32(void* cx, const float* in, float* out) { lookupBlock<Wf, 32, true>(*static_cast<LookupF32*>(cx), in, out); }
// clang-format on

namespace
{
bool aligned64(const void* a, const void* b)
{
    return ((reinterpret_cast<uintptr_t>(a) | reinterpret_cast<uintptr_t>(b)) & 63u) == 0;
}
bool aligned32(const void* a, const void* b, const void* c)
{
    return ((reinterpret_cast<uintptr_t>(a) | reinterpret_cast<uintptr_t>(b) | reinterpret_cast<uintptr_t>(c)) & 31u) ==
           0;
}
} // namespace

void LRKAVX512F::tableLookupF64(const double* in, double scale, double offset, const double* table, uint32_t size,
                                double* out, uint32_t n)
{
    LookupF64 cx;
    const bool aligned = aligned64(in, out);
    lookupArray<Wd, 32, false>(in, scale, offset, table, size, out, n, cx,
                               [&](LookupF64& c, const double* i, double* o) {
                                   aligned ? tableLookupAlignedF64(&c, i, o) : tableLookupUnalignedF64(&c, i, o);
                               });
}

void LRKAVX512F::tableLookupF32(const float* in, float scale, float offset, const float* table, uint32_t size,
                                float* out, uint32_t n)
{
    LookupF32 cx;
    const bool aligned = aligned64(in, out);
    lookupArray<Wf, 32, false>(in, scale, offset, table, size, out, n, cx, [&](LookupF32& c, const float* i, float* o) {
        aligned ? tableLookupAlignedF32(&c, i, o) : tableLookupUnalignedF32(&c, i, o);
    });
}

void LRKAVX512F::tableLookupExtrapolateF64(const double* in, double scale, double offset, const double* table,
                                           uint32_t size, double* out, uint32_t n)
{
    LookupF64 cx;
    const bool aligned = aligned64(in, out);
    lookupArray<Wd, 32, true>(
        in, scale, offset, table, size, out, n, cx, [&](LookupF64& c, const double* i, double* o) {
            aligned ? tableLookupExtrapolateAlignedF64(&c, i, o) : tableLookupExtrapolateUnalignedF64(&c, i, o);
        });
}

void LRKAVX512F::tableLookupExtrapolateF32(const float* in, float scale, float offset, const float* table,
                                           uint32_t size, float* out, uint32_t n)
{
    LookupF32 cx;
    const bool aligned = aligned64(in, out);
    lookupArray<Wf, 32, true>(in, scale, offset, table, size, out, n, cx, [&](LookupF32& c, const float* i, float* o) {
        aligned ? tableLookupExtrapolateAlignedF32(&c, i, o) : tableLookupExtrapolateUnalignedF32(&c, i, o);
    });
}

// clang-format off
void LRKAVX512F::quadraticInterpolateAlignedF64(const double* t, const double* p, double* out, int32_t m) { lrk::avx2::shared::quadraticBlocksF64(t, p, out, m); }
void LRKAVX512F::quadraticInterpolateUnalignedF64(const double* t, const double* p, double* out, int32_t m) { lrk::avx2::shared::quadraticBlocksF64(t, p, out, m); }
void LRKAVX512F::quadraticInterpolateAlignedF32(const float* t, const float* p, float* out, int32_t m) { lrk::avx2::shared::quadraticBlocksF32(t, p, out, m); }
void LRKAVX512F::quadraticInterpolateUnalignedF32(const float* t, const float* p, float* out, int32_t m) { lrk::avx2::shared::quadraticBlocksF32(t, p, out, m); }
void LRKAVX512F::quadraticInterpolateF64(const double* t, const double* p, double* out, uint32_t n)
{
    quadraticArray(t, p, out, n, [&](const double* a, const double* b, double* c, int32_t m) { aligned32(a, b, c) ? quadraticInterpolateAlignedF64(a, b, c, m) : quadraticInterpolateUnalignedF64(a, b, c, m); });
}
void LRKAVX512F::quadraticInterpolateF32(const float* t, const float* p, float* out, uint32_t n)
{
    quadraticArray(t, p, out, n, [&](const float* a, const float* b, float* c, int32_t m) { aligned32(a, b, c) ? quadraticInterpolateAlignedF32(a, b, c, m) : quadraticInterpolateUnalignedF32(a, b, c, m); });
}

// ---- Split-complex products ----
void LRKAVX512F::complexMultiplyInPlaceF64(LRKSplitComplex<double>* a, const LRKSplitComplex<double>* b, uint32_t n) { complexMultiplyArrays<Wd>(a->re, a->im, b->re, b->im, a->re, a->im, n); }
void LRKAVX512F::complexMultiplyInPlaceF32(LRKSplitComplex<float>* a, const LRKSplitComplex<float>* b, uint32_t n) { complexMultiplyArrays<Wf>(a->re, a->im, b->re, b->im, a->re, a->im, n); }
void LRKAVX512F::complexMultiplyF64(const LRKSplitComplex<double>* a, const LRKSplitComplex<double>* b, const LRKSplitComplex<double>* out, uint32_t n) { lrk::avx2::shared::complexMultiplyF64(a, b, out, n); }
void LRKAVX512F::complexMultiplyF32(const LRKSplitComplex<float>* a, const LRKSplitComplex<float>* b, const LRKSplitComplex<float>* out, uint32_t n) { lrk::avx2::shared::complexMultiplyF32(a, b, out, n); }
void LRKAVX512F::complexMultiplyAccumulateF64(const double* aRe, const double* aIm, const double* bRe, const double* bIm, double* accRe, double* accIm, uint32_t n) { complexMacArrays<Wd, 2>(aRe, aIm, bRe, bIm, accRe, accIm, n); }
void LRKAVX512F::complexMultiplyAccumulateF32(const float* aRe, const float* aIm, const float* bRe, const float* bIm, float* accRe, float* accIm, uint32_t n) { complexMacArrays<Wf, 1>(aRe, aIm, bRe, bIm, accRe, accIm, n); }
void LRKAVX512F::complexMultiplyAccumulate2F64(const double* x1Re, const double* x1Im, const double* x2Re, const double* x2Im, const double* hRe, const double* hIm,
                                               double* acc1Re, double* acc1Im, double* acc2Re, double* acc2Im, uint32_t n)
{
    complexMac2Arrays<Wd>(x1Re, x1Im, x2Re, x2Im, hRe, hIm, acc1Re, acc1Im, acc2Re, acc2Im, n);
}
void LRKAVX512F::complexMultiplyAccumulate2F32(const float* x1Re, const float* x1Im, const float* x2Re, const float* x2Im, const float* hRe, const float* hIm,
                                               float* acc1Re, float* acc1Im, float* acc2Re, float* acc2Im, uint32_t n)
{
    complexMac2Arrays<Wf>(x1Re, x1Im, x2Re, x2Im, hRe, hIm, acc1Re, acc1Im, acc2Re, acc2Im, n);
}
// clang-format on

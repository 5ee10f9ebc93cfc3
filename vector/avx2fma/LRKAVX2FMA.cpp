// The 256-bit back-end with AVX2 and FMA3. Compiled with -mavx2 -mfma; the kernels are the generic
// ones of this folder, instantiated here on 256-bit registers.

#include "vector/avx2fma/LRKAVX2FMA.h"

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

// Lookup blocks: 32 floats or 16 doubles, four registers each.
using LookupF32 = LookupContext<Rf, 32>;
using LookupF64 = LookupContext<Rd, 16>;

constexpr uint32_t flushToZeroBit = 0x8000u;
constexpr uint32_t denormalsAreZeroBit = 0x0040u;
// The architecturally defined MXCSR bits; setting any other faults.
constexpr uint32_t definedMxcsrBits = 0xFFFFu;

double sumTree4(const double* l) { return pairwise4(l); }
float sumTree8(const float* l) { return pairwise8(l); }
} // namespace

// clang-format off
LRKAVX2FMA::~LRKAVX2FMA() = default;

// ---- Metadata and control register ----
int32_t LRKAVX2FMA::alignment() { return 32; }
bool LRKAVX2FMA::isAlignedF64(const void* p) { return (reinterpret_cast<uintptr_t>(p) & 31u) == 0; }
bool LRKAVX2FMA::isAlignedF32(const void* p) { return isAlignedF64(p); }
int32_t LRKAVX2FMA::vectorLengthF64() { return 4; }
int32_t LRKAVX2FMA::vectorLengthF32() { return 8; }
uint32_t LRKAVX2FMA::denormalFlushMask() { return flushToZeroBit | denormalsAreZeroBit; }
uint32_t LRKAVX2FMA::getMXCSR() { return _mm_getcsr(); }
void LRKAVX2FMA::setMXCSR(uint32_t value) { _mm_setcsr(value & definedMxcsrBits); }
void LRKAVX2FMA::setFlushDenormals(bool on)
{
    for (const uint32_t bit : {denormalsAreZeroBit, flushToZeroBit})
        _mm_setcsr(on ? (_mm_getcsr() | bit) : (_mm_getcsr() & ~bit));
}

// ---- Biquads and interleaved complex products: the kernels shared with LRKAVX512F ----
void LRKAVX2FMA::biquadCascadeF32(float* data, uint32_t count, const float* c, float* s, uint32_t sections) { lrk::avx2::shared::biquadCascadeF32(data, count, c, s, sections); }
void LRKAVX2FMA::biquadCascadeF64(double* data, uint32_t count, const double* c, double* s, uint32_t sections) { lrk::avx2::shared::biquadCascadeF64(data, count, c, s, sections); }
void LRKAVX2FMA::interleavedComplexMultiplyF64(const double* a, const double* b, double* out, uint32_t n) { lrk::avx2::shared::interleavedComplexMultiplyF64(a, b, out, n); }
void LRKAVX2FMA::interleavedComplexMultiplyF32(const float* a, const float* b, float* out, uint32_t n) { lrk::avx2::shared::interleavedComplexMultiplyF32(a, b, out, n); }
void LRKAVX2FMA::interleavedComplexMultiplyAccumulateF64(const double* a, const double* b, double* acc, uint32_t n) { lrk::avx2::shared::interleavedComplexMultiplyAccumulateF64(a, b, acc, n); }
void LRKAVX2FMA::interleavedComplexMultiplyAccumulateF32(const float* a, const float* b, float* acc, uint32_t n) { lrk::avx2::shared::interleavedComplexMultiplyAccumulateF32(a, b, acc, n); }

// ---- Reductions ----
void LRKAVX2FMA::meanF64(const double* in, double* out, uint32_t n) { lrk::avx2::shared::meanF64(in, out, n); }
void LRKAVX2FMA::meanF32(const float* in, float* out, uint32_t n) { lrk::avx2::shared::meanF32(in, out, n); }
void LRKAVX2FMA::meanSquareF64(const double* in, double* out, uint32_t n) { sumOfSquaresF64(in, out, n); *out = *out / static_cast<double>(n); }
void LRKAVX2FMA::meanSquareF32(const float* in, float* out, uint32_t n) { sumOfSquaresF32(in, out, n); *out = *out / static_cast<float>(n); }
void LRKAVX2FMA::sumOfSquaresF64(const double* in, double* out, uint32_t n) { *out = productSum<Rd, 4, TailBlock::pairwise>(in, in, n, sumTree4); }
void LRKAVX2FMA::sumOfSquaresF32(const float* in, float* out, uint32_t n) { *out = productSum<Rf, 4, TailBlock::pairwise>(in, in, n, sumTree8); }
void LRKAVX2FMA::dotProductF64(const double* a, const double* b, double* out, uint32_t n) { *out = productSum<Rd, 4, TailBlock::pairwise>(a, b, n, sumTree4); }
void LRKAVX2FMA::dotProductF32(const float* a, const float* b, float* out, uint32_t n) { *out = productSum<Rf, 2, TailBlock::none>(a, b, n, sumTree8); }
void LRKAVX2FMA::dotProduct2F64(const double* a, const double* b, const double* c, double* outA, double* outB, uint32_t n)
{
    double sa, sb;
    productSums<Rd, 4, TailBlock::pairwise>(c, a, b, n, sumTree4, sa, sb);
    *outA = sa;
    *outB = sb;
}
void LRKAVX2FMA::dotProduct2F32(const float* a, const float* b, const float* c, float* outA, float* outB, uint32_t n)
{
    float sa, sb;
    productSums<Rf, 2, TailBlock::none>(c, a, b, n, sumTree8, sa, sb);
    *outA = sa;
    *outB = sb;
}

// ---- Sliding dot product and multi-lag correlation ----
void LRKAVX2FMA::convolveF64(const double* x, int32_t xStride, const double* h, int32_t step, double* out, int32_t outStride, uint32_t n, uint32_t taps) { lrk::avx2::shared::convolveF64(x, xStride, h, step, out, outStride, n, taps); }
void LRKAVX2FMA::convolveF32(const float* x, int32_t xStride, const float* h, int32_t step, float* out, int32_t outStride, uint32_t n, uint32_t taps) { lrk::avx2::shared::convolveF32(x, xStride, h, step, out, outStride, n, taps); }
void LRKAVX2FMA::correlateLagsF64(const double* x, int32_t stride, const double* y, uint32_t len, double* out, uint32_t lags) { correlateArrays<Rd, 1>(&x, stride, y, len, &out, lags, sumTree4); }
void LRKAVX2FMA::correlateLagsF32(const float* x, int32_t stride, const float* y, uint32_t len, float* out, uint32_t lags) { correlateArrays<Rf, 1>(&x, stride, y, len, &out, lags, sumTree8); }
void LRKAVX2FMA::correlateLags2F64(const double* x1, const double* x2, int32_t stride, const double* y, uint32_t len, double* out1, double* out2, uint32_t lags)
{
    const double* x[2] = {x1, x2};
    double* out[2] = {out1, out2};
    correlateArrays<Rd, 2>(x, stride, y, len, out, lags, sumTree4);
}
void LRKAVX2FMA::correlateLags2F32(const float* x1, const float* x2, int32_t stride, const float* y, uint32_t len, float* out1, float* out2, uint32_t lags)
{
    const float* x[2] = {x1, x2};
    float* out[2] = {out1, out2};
    correlateArrays<Rf, 2>(x, stride, y, len, out, lags, sumTree8);
}

// ---- Element-wise arithmetic ----
void LRKAVX2FMA::addF64(const double* a, const double* b, double* out, uint32_t n) { addArrays<Rd>(a, b, out, n); }
void LRKAVX2FMA::addF32(const float* a, const float* b, float* out, uint32_t n) { addArrays<Rf>(a, b, out, n); }
void LRKAVX2FMA::addInPlaceF64(const double* src, double* dst, uint32_t n) { addArrays<Rd>(src, dst, dst, n); }
void LRKAVX2FMA::addInPlaceF32(const float* src, float* dst, uint32_t n) { addArrays<Rf>(src, dst, dst, n); }
void LRKAVX2FMA::subtractF64(const double* a, const double* b, double* out, uint32_t n) { subtractArrays<Rd>(a, b, out, n); }
void LRKAVX2FMA::subtractF32(const float* a, const float* b, float* out, uint32_t n) { subtractArrays<Rf>(a, b, out, n); }
void LRKAVX2FMA::multiplyF64(const double* a, const double* b, double* out, uint32_t n) { multiplyArrays<Rd>(a, b, out, n); }
void LRKAVX2FMA::multiplyF32(const float* a, const float* b, float* out, uint32_t n) { multiplyArrays<Rf>(a, b, out, n); }
void LRKAVX2FMA::multiplyInPlaceF64(const double* src, double* dst, uint32_t n) { multiplyArrays<Rd>(src, dst, dst, n); }
void LRKAVX2FMA::multiplyInPlaceF32(const float* src, float* dst, uint32_t n) { multiplyArrays<Rf>(src, dst, dst, n); }
void LRKAVX2FMA::divideF64(const double* a, const double* b, double* out, uint32_t n) { lrk::avx2::shared::divideF64(a, b, out, n); }
void LRKAVX2FMA::divideF32(const float* a, const float* b, float* out, uint32_t n) { lrk::avx2::shared::divideF32(a, b, out, n); }
void LRKAVX2FMA::maxF64(const double* a, const double* b, double* out, uint32_t n) { lrk::avx2::shared::maxF64(a, b, out, n); }
void LRKAVX2FMA::maxF32(const float* a, const float* b, float* out, uint32_t n) { lrk::avx2::shared::maxF32(a, b, out, n); }
void LRKAVX2FMA::copySignF64(const double* a, const double* b, double* out, uint32_t n) { lrk::avx2::shared::copySignF64(a, b, out, n); }
void LRKAVX2FMA::copySignF32(const float* a, const float* b, float* out, uint32_t n) { lrk::avx2::shared::copySignF32(a, b, out, n); }
void LRKAVX2FMA::maxMagnitudeF64(const double* a, const double* b, double* out, uint32_t n) { lrk::avx2::shared::maxMagnitudeF64(a, b, out, n); }
void LRKAVX2FMA::maxMagnitudeF32(const float* a, const float* b, float* out, uint32_t n) { lrk::avx2::shared::maxMagnitudeF32(a, b, out, n); }
void LRKAVX2FMA::complexAddF64(const double* aRe, const double* aIm, const double* bRe, const double* bIm, double* outRe, double* outIm, uint32_t n) { complexAddArrays<Rd>(aRe, aIm, bRe, bIm, outRe, outIm, n); }
void LRKAVX2FMA::complexAddF32(const float* aRe, const float* aIm, const float* bRe, const float* bIm, float* outRe, float* outIm, uint32_t n) { complexAddArrays<Rf>(aRe, aIm, bRe, bIm, outRe, outIm, n); }

// ---- Multiply-add family ----
void LRKAVX2FMA::addMultiplyF64(const double* a, const double* b, const double* c, double* out, uint32_t n) { addMultiplyArrays<Rd>(a, b, c, out, n); }
void LRKAVX2FMA::addMultiplyF32(const float* a, const float* b, const float* c, float* out, uint32_t n) { addMultiplyArrays<Rf>(a, b, c, out, n); }
void LRKAVX2FMA::lerpF64(const double* a, const double* b, const double* t, double* out, uint32_t n) { lrk::avx2::shared::lerpF64(a, b, t, out, n); }
void LRKAVX2FMA::lerpF32(const float* a, const float* b, const float* t, float* out, uint32_t n) { lrk::avx2::shared::lerpF32(a, b, t, out, n); }
void LRKAVX2FMA::multiplyAddF64(const double* a, const double* b, const double* c, double* out, uint32_t n) { lrk::avx2::shared::multiplyAddF64(a, b, c, out, n); }
void LRKAVX2FMA::multiplyAddF32(const float* a, const float* b, const float* c, float* out, uint32_t n) { lrk::avx2::shared::multiplyAddF32(a, b, c, out, n); }
void LRKAVX2FMA::multiply3F64(const double* a, const double* b, const double* c, double* out, uint32_t n) { lrk::avx2::shared::multiply3F64(a, b, c, out, n); }
void LRKAVX2FMA::multiply3F32(const float* a, const float* b, const float* c, float* out, uint32_t n) { lrk::avx2::shared::multiply3F32(a, b, c, out, n); }
void LRKAVX2FMA::multiplyMultiplyAddF64(const double* a, const double* b, const double* c, const double* d, double* out, uint32_t n) { lrk::avx2::shared::multiplyMultiplyAddF64(a, b, c, d, out, n); }
void LRKAVX2FMA::multiplyMultiplyAddF32(const float* a, const float* b, const float* c, const float* d, float* out, uint32_t n) { lrk::avx2::shared::multiplyMultiplyAddF32(a, b, c, d, out, n); }
void LRKAVX2FMA::multiplyMultiplySubtractF64(const double* a, const double* b, const double* c, const double* d, double* out, uint32_t n) { lrk::avx2::shared::multiplyMultiplySubtractF64(a, b, c, d, out, n); }
void LRKAVX2FMA::multiplyMultiplySubtractF32(const float* a, const float* b, const float* c, const float* d, float* out, uint32_t n) { lrk::avx2::shared::multiplyMultiplySubtractF32(a, b, c, d, out, n); }
void LRKAVX2FMA::multiplySubtractF64(const double* a, const double* b, const double* c, double* out, uint32_t n) { lrk::avx2::shared::multiplySubtractF64(a, b, c, out, n); }
void LRKAVX2FMA::multiplySubtractF32(const float* a, const float* b, const float* c, float* out, uint32_t n) { lrk::avx2::shared::multiplySubtractF32(a, b, c, out, n); }
void LRKAVX2FMA::subtractMultiplyF64(const double* a, const double* b, const double* c, double* out, uint32_t n) { lrk::avx2::shared::subtractMultiplyF64(a, b, c, out, n); }
void LRKAVX2FMA::subtractMultiplyF32(const float* a, const float* b, const float* c, float* out, uint32_t n) { lrk::avx2::shared::subtractMultiplyF32(a, b, c, out, n); }
void LRKAVX2FMA::subtractMultiplyScalarF64(const double* a, const double* b, double s, double* out, uint32_t n) { lrk::avx2::shared::subtractMultiplyScalarF64(a, b, s, out, n); }
void LRKAVX2FMA::subtractMultiplyScalarF32(const float* a, const float* b, float s, float* out, uint32_t n) { lrk::avx2::shared::subtractMultiplyScalarF32(a, b, s, out, n); }

// ---- Scalar operands ----
void LRKAVX2FMA::scalarDivideF64(double s, const double* in, double* out, uint32_t n) { lrk::avx2::shared::scalarDivideF64(s, in, out, n); }
void LRKAVX2FMA::scalarDivideF32(float s, const float* in, float* out, uint32_t n) { scalarDivideArray<Rf>(s, in, out, n); }
void LRKAVX2FMA::divideByScalarF64(const double* in, double s, double* out, uint32_t n) { divideByScalarArray<Rd>(in, s, out, n); }
void LRKAVX2FMA::divideByScalarF32(const float* in, float s, float* out, uint32_t n) { divideByScalarArray<Rf>(in, s, out, n); }
void LRKAVX2FMA::addScalarI32(const int32_t* in, int32_t k, int32_t* out, uint32_t n) { lrk::avx2::shared::addScalarI32(in, k, out, n); }
void LRKAVX2FMA::addScalarF64(const double* in, double s, double* out, uint32_t n) { lrk::avx2::shared::addScalarF64(in, s, out, n); }
void LRKAVX2FMA::addScalarF32(const float* in, float s, float* out, uint32_t n) { addScalarArray<Rf, 2>(in, s, out, n); }
void LRKAVX2FMA::multiplyScalarI32(const int32_t* in, int32_t k, int32_t* out, uint32_t n) { lrk::avx2::shared::multiplyScalarI32(in, k, out, n); }
void LRKAVX2FMA::multiplyScalarF64(const double* in, double s, double* out, uint32_t n) { multiplyScalarArray<Rd, 4>(in, s, out, n); }
void LRKAVX2FMA::multiplyScalarF32(const float* in, float s, float* out, uint32_t n) { multiplyScalarArray<Rf, 4>(in, s, out, n); }
void LRKAVX2FMA::multiplyScalarAddF64(const double* a, double s, const double* b, double* out, uint32_t n) { lrk::avx2::shared::multiplyScalarAddF64(a, s, b, out, n); }
void LRKAVX2FMA::multiplyScalarAddF32(const float* a, float s, const float* b, float* out, uint32_t n) { lrk::avx2::shared::multiplyScalarAddF32(a, s, b, out, n); }
void LRKAVX2FMA::multiplyScalarAddScalarF64(const double* in, double s1, double s2, double* out, uint32_t n) { lrk::avx2::shared::multiplyScalarAddScalarF64(in, s1, s2, out, n); }
void LRKAVX2FMA::multiplyScalarAddScalarF32(const float* in, float s1, float s2, float* out, uint32_t n) { lrk::avx2::shared::multiplyScalarAddScalarF32(in, s1, s2, out, n); }
void LRKAVX2FMA::mixScalarsF64(const double* a, double s1, const double* b, double s2, double* out, uint32_t n) { lrk::avx2::shared::mixScalarsF64(a, s1, b, s2, out, n); }
void LRKAVX2FMA::mixScalarsF32(const float* a, float s1, const float* b, float s2, float* out, uint32_t n) { lrk::avx2::shared::mixScalarsF32(a, s1, b, s2, out, n); }
void LRKAVX2FMA::maxScalarF64(const double* in, double s, double* out, uint32_t n) { lrk::avx2::shared::maxScalarF64(in, s, out, n); }
void LRKAVX2FMA::maxScalarF32(const float* in, float s, float* out, uint32_t n) { lrk::avx2::shared::maxScalarF32(in, s, out, n); }
void LRKAVX2FMA::multiplyIntByRealF64(const int32_t* a, const double* b, int32_t* out, uint32_t n) { lrk::avx2::shared::multiplyIntByRealF64(a, b, out, n); }
void LRKAVX2FMA::multiplyIntByRealF32(const int32_t* a, const float* b, int32_t* out, uint32_t n) { lrk::avx2::shared::multiplyIntByRealF32(a, b, out, n); }

// ---- Unary, rounding and shaping ----
void LRKAVX2FMA::absF64(const double* in, double* out, uint32_t n) { lrk::avx2::shared::absF64(in, out, n); }
void LRKAVX2FMA::absF32(const float* in, float* out, uint32_t n) { lrk::avx2::shared::absF32(in, out, n); }
void LRKAVX2FMA::clipF64(const double* in, double lo, double hi, double* out, uint32_t n) { clipArray<Rd, 4>(in, lo, hi, out, n); }
void LRKAVX2FMA::clipF32(const float* in, float lo, float hi, float* out, uint32_t n) { clipArray<Rf, 4>(in, lo, hi, out, n); }
void LRKAVX2FMA::floorF64(const double* in, double* out, uint32_t n) { lrk::avx2::shared::floorF64(in, out, n); }
void LRKAVX2FMA::floorF32(const float* in, float* out, uint32_t n) { lrk::avx2::shared::floorF32(in, out, n); }
void LRKAVX2FMA::fractionF64(const double* in, double* out, uint32_t n) { lrk::avx2::shared::fractionF64(in, out, n); }
void LRKAVX2FMA::fractionF32(const float* in, float* out, uint32_t n) { lrk::avx2::shared::fractionF32(in, out, n); }
void LRKAVX2FMA::negateF64(const double* in, double* out, uint32_t n) { lrk::avx2::shared::negateF64(in, out, n); }
void LRKAVX2FMA::negateF32(const float* in, float* out, uint32_t n) { lrk::avx2::shared::negateF32(in, out, n); }
void LRKAVX2FMA::polynomialF64(const double* in, const double* c, uint32_t terms, double* out, uint32_t n) { polynomialArray<Rd>(in, c, terms, out, n); }
void LRKAVX2FMA::polynomialF32(const float* in, const float* c, uint32_t terms, float* out, uint32_t n) { polynomialArray<Rf>(in, c, terms, out, n); }
void LRKAVX2FMA::reciprocalF64(const double* in, double* out, uint32_t n) { lrk::avx2::shared::reciprocalF64(in, out, n); }
void LRKAVX2FMA::reciprocalF32(const float* in, float* out, uint32_t n) { reciprocalArray<Rf>(in, out, n); }
void LRKAVX2FMA::squareF64(const double* in, double* out, uint32_t n) { squareArray<Rd>(in, out, n); }
void LRKAVX2FMA::squareF32(const float* in, float* out, uint32_t n) { squareArray<Rf>(in, out, n); }
void LRKAVX2FMA::squareInPlaceF64(double* x, uint32_t n) { squareArray<Rd>(x, x, n); }
void LRKAVX2FMA::squareInPlaceF32(float* x, uint32_t n) { squareArray<Rf>(x, x, n); }
void LRKAVX2FMA::splitSignF64(const double* in, double* pos, double* neg, uint32_t n, bool magnitude) { lrk::avx2::shared::splitSignF64(in, pos, neg, n, magnitude); }
void LRKAVX2FMA::splitSignF32(const float* in, float* pos, float* neg, uint32_t n, bool magnitude) { lrk::avx2::shared::splitSignF32(in, pos, neg, n, magnitude); }
void LRKAVX2FMA::thresholdSignF64(const double* in, double thr, double v, double* out, uint32_t n) { lrk::avx2::shared::thresholdSignF64(in, thr, v, out, n); }
void LRKAVX2FMA::thresholdSignF32(const float* in, float thr, float v, float* out, uint32_t n) { lrk::avx2::shared::thresholdSignF32(in, thr, v, out, n); }
void LRKAVX2FMA::triangleF64(const double* in, double a, double b, double* out, uint32_t n) { lrk::avx2::shared::triangleF64(in, a, b, out, n); }
void LRKAVX2FMA::triangleF32(const float* in, float a, float b, float* out, uint32_t n) { lrk::avx2::shared::triangleF32(in, a, b, out, n); }
void LRKAVX2FMA::unitTriangleF64(const double* in, double* out, uint32_t n) { lrk::avx2::shared::unitTriangleF64(in, out, n); }
void LRKAVX2FMA::unitTriangleF32(const float* in, float* out, uint32_t n) { lrk::avx2::shared::unitTriangleF32(in, out, n); }

// ---- Data movement and index sort ----
void LRKAVX2FMA::zeroF64(double* out, uint32_t n) { fillArray<Rd>(out, 0.0, n); }
void LRKAVX2FMA::zeroF32(float* out, uint32_t n) { fillArray<Rf>(out, 0.0f, n); }
void LRKAVX2FMA::fillF64(double* out, double value, uint32_t n) { fillArray<Rd>(out, value, n); }
void LRKAVX2FMA::fillF32(float* out, float value, uint32_t n) { fillArray<Rf>(out, value, n); }
void LRKAVX2FMA::deinterleaveF64(const double* src, double* first, double* second, uint32_t n) { lrk::avx2::shared::deinterleaveF64(src, first, second, n); }
void LRKAVX2FMA::deinterleaveF32(const float* src, float* first, float* second, uint32_t n) { lrk::avx2::shared::deinterleaveF32(src, first, second, n); }
void LRKAVX2FMA::complexToSplitF64(const double* src, double* re, double* im, uint32_t n) { lrk::avx2::shared::complexToSplitF64(src, re, im, n); }
void LRKAVX2FMA::complexToSplitF32(const float* src, float* re, float* im, uint32_t n) { lrk::avx2::shared::complexToSplitF32(src, re, im, n); }
void LRKAVX2FMA::swapF64(double* a, double* b, uint32_t n) { lrk::avx2::shared::swapF64(a, b, n); }
void LRKAVX2FMA::swapF32(float* a, float* b, uint32_t n) { lrk::avx2::shared::swapF32(a, b, n); }
void LRKAVX2FMA::argsortF64(const double* values, int32_t* indices, uint32_t n, bool ascending) { lrk::avx2::shared::argsortF64(values, indices, n, ascending); }
void LRKAVX2FMA::argsortF32(const float* values, int32_t* indices, uint32_t n, bool ascending) { lrk::avx2::shared::argsortF32(values, indices, n, ascending); }

// ---- Table lookups and quadratic interpolation ----
void LRKAVX2FMA::tableLookupAlignedF64(void* cx, const double* in, double* out) { lookupBlock<Rd, 16, false>(*static_cast<LookupF64*>(cx), in, out); }
void LRKAVX2FMA::tableLookupUnalignedF64(void* cx, const double* in, double* out) { lookupBlock<Rd, 16, false>(*static_cast<LookupF64*>(cx), in, out); }
void LRKAVX2FMA::tableLookupAlignedF32(void* cx, const float* in, float* out) { lookupBlock<Rf, 32, false>(*static_cast<LookupF32*>(cx), in, out); }
void LRKAVX2FMA::tableLookupUnalignedF32(void* cx, const float* in, float* out) { lookupBlock<Rf, 32, false>(*static_cast<LookupF32*>(cx), in, out); }
void LRKAVX2FMA::tableLookupExtrapolateAlignedF64(void* cx, const double* in, double* out) { lookupBlock<Rd, 16, true>(*static_cast<LookupF64*>(cx), in, out); }
void LRKAVX2FMA::tableLookupExtrapolateUnalignedF64(void* cx, const double* in, double* out) { lookupBlock<Rd, 16, true>(*static_cast<LookupF64*>(cx), in, out); }
void LRKAVX2FMA::tableLookupExtrapolateAlignedF32(void* cx, const float* in, float* out) { lookupBlock<Rf, 32, true>(*static_cast<LookupF32*>(cx), in, out); }
void LRKAVX2FMA::tableLookupExtrapolateUnalignedF32(void* cx, const float* in, float* out) { lookupBlock<Rf, 32, true>(*static_cast<LookupF32*>(cx), in, out); }
// clang-format on

namespace
{
bool aligned32(const void* a, const void* b)
{
    return ((reinterpret_cast<uintptr_t>(a) | reinterpret_cast<uintptr_t>(b)) & 31u) == 0;
}
bool aligned32(const void* a, const void* b, const void* c)
{
    return ((reinterpret_cast<uintptr_t>(a) | reinterpret_cast<uintptr_t>(b) | reinterpret_cast<uintptr_t>(c)) & 31u) ==
           0;
}
} // namespace

void LRKAVX2FMA::tableLookupF64(const double* in, double scale, double offset, const double* table, uint32_t size,
                                double* out, uint32_t n)
{
    LookupF64 cx;
    const bool aligned = aligned32(in, out);
    lookupArray<Rd, 16, false>(in, scale, offset, table, size, out, n, cx,
                               [&](LookupF64& c, const double* i, double* o) {
                                   aligned ? tableLookupAlignedF64(&c, i, o) : tableLookupUnalignedF64(&c, i, o);
                               });
}

void LRKAVX2FMA::tableLookupF32(const float* in, float scale, float offset, const float* table, uint32_t size,
                                float* out, uint32_t n)
{
    LookupF32 cx;
    const bool aligned = aligned32(in, out);
    lookupArray<Rf, 32, false>(in, scale, offset, table, size, out, n, cx, [&](LookupF32& c, const float* i, float* o) {
        aligned ? tableLookupAlignedF32(&c, i, o) : tableLookupUnalignedF32(&c, i, o);
    });
}

void LRKAVX2FMA::tableLookupExtrapolateF64(const double* in, double scale, double offset, const double* table,
                                           uint32_t size, double* out, uint32_t n)
{
    LookupF64 cx;
    const bool aligned = aligned32(in, out);
    lookupArray<Rd, 16, true>(
        in, scale, offset, table, size, out, n, cx, [&](LookupF64& c, const double* i, double* o) {
            aligned ? tableLookupExtrapolateAlignedF64(&c, i, o) : tableLookupExtrapolateUnalignedF64(&c, i, o);
        });
}

void LRKAVX2FMA::tableLookupExtrapolateF32(const float* in, float scale, float offset, const float* table,
                                           uint32_t size, float* out, uint32_t n)
{
    LookupF32 cx;
    const bool aligned = aligned32(in, out);
    lookupArray<Rf, 32, true>(in, scale, offset, table, size, out, n, cx, [&](LookupF32& c, const float* i, float* o) {
        aligned ? tableLookupExtrapolateAlignedF32(&c, i, o) : tableLookupExtrapolateUnalignedF32(&c, i, o);
    });
}

// clang-format off
void LRKAVX2FMA::quadraticInterpolateAlignedF64(const double* t, const double* p, double* out, int32_t m) { lrk::avx2::shared::quadraticBlocksF64(t, p, out, m); }
void LRKAVX2FMA::quadraticInterpolateUnalignedF64(const double* t, const double* p, double* out, int32_t m) { lrk::avx2::shared::quadraticBlocksF64(t, p, out, m); }
void LRKAVX2FMA::quadraticInterpolateAlignedF32(const float* t, const float* p, float* out, int32_t m) { lrk::avx2::shared::quadraticBlocksF32(t, p, out, m); }
void LRKAVX2FMA::quadraticInterpolateUnalignedF32(const float* t, const float* p, float* out, int32_t m) { lrk::avx2::shared::quadraticBlocksF32(t, p, out, m); }
void LRKAVX2FMA::quadraticInterpolateF64(const double* t, const double* p, double* out, uint32_t n)
{
    quadraticArray(t, p, out, n, [&](const double* a, const double* b, double* c, int32_t m) { aligned32(a, b, c) ? quadraticInterpolateAlignedF64(a, b, c, m) : quadraticInterpolateUnalignedF64(a, b, c, m); });
}
void LRKAVX2FMA::quadraticInterpolateF32(const float* t, const float* p, float* out, uint32_t n)
{
    quadraticArray(t, p, out, n, [&](const float* a, const float* b, float* c, int32_t m) { aligned32(a, b, c) ? quadraticInterpolateAlignedF32(a, b, c, m) : quadraticInterpolateUnalignedF32(a, b, c, m); });
}

// ---- Split-complex products ----
void LRKAVX2FMA::complexMultiplyInPlaceF64(LRKSplitComplex<double>* a, const LRKSplitComplex<double>* b, uint32_t n) { complexMultiplyArrays<Rd>(a->re, a->im, b->re, b->im, a->re, a->im, n); }
void LRKAVX2FMA::complexMultiplyInPlaceF32(LRKSplitComplex<float>* a, const LRKSplitComplex<float>* b, uint32_t n) { complexMultiplyArrays<Rf>(a->re, a->im, b->re, b->im, a->re, a->im, n); }
void LRKAVX2FMA::complexMultiplyF64(const LRKSplitComplex<double>* a, const LRKSplitComplex<double>* b, const LRKSplitComplex<double>* out, uint32_t n) { lrk::avx2::shared::complexMultiplyF64(a, b, out, n); }
void LRKAVX2FMA::complexMultiplyF32(const LRKSplitComplex<float>* a, const LRKSplitComplex<float>* b, const LRKSplitComplex<float>* out, uint32_t n) { lrk::avx2::shared::complexMultiplyF32(a, b, out, n); }
void LRKAVX2FMA::complexMultiplyAccumulateF64(const double* aRe, const double* aIm, const double* bRe, const double* bIm, double* accRe, double* accIm, uint32_t n) { complexMacArrays<Rd, 2>(aRe, aIm, bRe, bIm, accRe, accIm, n); }
void LRKAVX2FMA::complexMultiplyAccumulateF32(const float* aRe, const float* aIm, const float* bRe, const float* bIm, float* accRe, float* accIm, uint32_t n) { complexMacArrays<Rf, 1>(aRe, aIm, bRe, bIm, accRe, accIm, n); }
void LRKAVX2FMA::complexMultiplyAccumulate2F64(const double* x1Re, const double* x1Im, const double* x2Re, const double* x2Im, const double* hRe, const double* hIm,
                                               double* acc1Re, double* acc1Im, double* acc2Re, double* acc2Im, uint32_t n)
{
    complexMac2Arrays<Rd>(x1Re, x1Im, x2Re, x2Im, hRe, hIm, acc1Re, acc1Im, acc2Re, acc2Im, n);
}
void LRKAVX2FMA::complexMultiplyAccumulate2F32(const float* x1Re, const float* x1Im, const float* x2Re, const float* x2Im, const float* hRe, const float* hIm,
                                               float* acc1Re, float* acc1Im, float* acc2Re, float* acc2Im, uint32_t n)
{
    complexMac2Arrays<Rf>(x1Re, x1Im, x2Re, x2Im, hRe, hIm, acc1Re, acc1Im, acc2Re, acc2Im, n);
}
// clang-format on

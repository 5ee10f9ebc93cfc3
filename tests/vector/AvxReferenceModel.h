/*
 * Declares a test model that stands in for two vector back-ends through one class, told apart by a
 * flag given at construction. Callers use it through the ReferenceModel interface: each operation
 * declared here replaces the base version, and one that is not declared keeps it. Results go to
 * caller-owned arrays through pointers, and the object holds nothing but the flag, so calls can
 * come in any order. Operations come in F64 and F32 pairs whose main-loop step, and so whose
 * rounding, may differ.
 */
#pragma once

#include "tests/vector/ReferenceModel.h"

// Scalar model of the two 256-bit back-ends, LRKAVX (fused false) and LRKAVXFMA (fused true): the
// 128-bit model with the operations overridden whose steps, lane trees, remainder forms or fused
// products differ. Fused products are std::fma, so the model matches bit for bit.
//
// Where the 256-bit back-ends differ from the definitions' worked choices it follows the back-ends:
// 8 float / 4 double lanes summed ((l0 + l1) + (l2 + l3)) + ((l4 + l5) + (l6 + l7)); the remainder
// sums of eight (four) partial sums; unitTriangle rounding x to
// nearest even in the main loop; thresholdSign with NaN giving +value in the remainder too.
class AvxReferenceModel : public ReferenceModel
{
public:
    // explicit keeps a bare bool from turning into a model unnoticed. Pass true for the back-end
    // with fused products and false for the one without.
    explicit AvxReferenceModel(bool fused) : fused(fused) {}

    // Given in bytes: the width of one 256-bit register.
    int32_t alignment() override;
    int32_t vectorLengthF64() override;
    int32_t vectorLengthF32() override;
    // count must be above zero for a meaningful mean, since the sum is divided by it.
    void meanF64(const double* in, double* out, uint32_t count) override;
    void meanF32(const float* in, float* out, uint32_t count) override;
    void sumOfSquaresF64(const double* in, double* out, uint32_t count) override;
    void sumOfSquaresF32(const float* in, float* out, uint32_t count) override;
    // Doubles are accumulated in four registers of 4 lanes and floats in two registers of 8.
    void dotProductF64(const double* a, const double* b, double* out, uint32_t count) override;
    void dotProductF32(const float* a, const float* b, float* out, uint32_t count) override;
    // Pairs both a and b with the shared c; both results are computed before outA and outB are
    // written.
    void dotProduct2F64(const double* a, const double* b, const double* c, double* outA, double* outB,
                        uint32_t count) override;
    void dotProduct2F32(const float* a, const float* b, const float* c, float* outA, float* outB,
                        uint32_t count) override;
    // h is read at multiples of step, which may be negative, in which case h must point at the
    // last coefficient in memory. x must hold count + taps - 1 values.
    void convolveF64(const double* x, int32_t xStride, const double* h, int32_t step, double* out, int32_t outStride,
                     uint32_t count, uint32_t taps) override;
    void convolveF32(const float* x, int32_t xStride, const float* h, int32_t step, float* out, int32_t outStride,
                     uint32_t count, uint32_t taps) override;
    // Lag k compares y with the len values of x starting at k * stride, and writes out[k].
    void correlateLagsF64(const double* x, int32_t stride, const double* y, uint32_t len, double* out,
                          uint32_t lags) override;
    void correlateLagsF32(const float* x, int32_t stride, const float* y, uint32_t len, float* out,
                          uint32_t lags) override;
    void correlateLags2F64(const double* x1, const double* x2, int32_t stride, const double* y, uint32_t len,
                           double* out1, double* out2, uint32_t lags) override;
    void correlateLags2F32(const float* x1, const float* x2, int32_t stride, const float* y, uint32_t len, float* out1,
                           float* out2, uint32_t lags) override;
    // coefficients run from the highest power down to the constant term, and n, their number, must
    // be at least 1.
    void polynomialF64(const double* in, const double* coefficients, uint32_t n, double* out, uint32_t count) override;
    void polynomialF32(const float* in, const float* coefficients, uint32_t n, float* out, uint32_t count) override;
    // The table needs at least three entries and must reach one past the largest truncated
    // position, because just the lower end is clamped.
    void quadraticInterpolateF64(const double* table, const double* positions, double* out, uint32_t count) override;
    void quadraticInterpolateF32(const float* table, const float* positions, float* out, uint32_t count) override;
    // Positions outside the table take the nearest end value and a NaN position takes the first
    // entry; n must be at least 1.
    void tableLookupF64(const double* in, double scale, double offset, const double* table, uint32_t n, double* out,
                        uint32_t count) override;
    void tableLookupF32(const float* in, float scale, float offset, const float* table, uint32_t n, float* out,
                        uint32_t count) override;
    // Continues the first and last segments beyond the table, so n must be at least 2. A NaN
    // position gives NaN.
    void tableLookupExtrapolateF64(const double* in, double scale, double offset, const double* table, uint32_t n,
                                   double* out, uint32_t count) override;
    void tableLookupExtrapolateF32(const float* in, float scale, float offset, const float* table, uint32_t n,
                                   float* out, uint32_t count) override;
    // t weights a, and 1 - t weights b.
    void lerpF64(const double* a, const double* b, const double* t, double* out, uint32_t count) override;
    void lerpF32(const float* a, const float* b, const float* t, float* out, uint32_t count) override;
    void maxScalarF64(const double* in, double s, double* out, uint32_t count) override;
    void maxScalarF32(const float* in, float s, float* out, uint32_t count) override;
    // Inputs below the threshold give -value. One equal to it gives -value in the main loop and
    // +value in the remainder.
    void thresholdSignF64(const double* in, double threshold, double value, double* out, uint32_t count) override;
    void thresholdSignF32(const float* in, float threshold, float value, float* out, uint32_t count) override;
    // a scales the height and b the frequency: the output is 2 * a times the distance of b * in
    // from the nearest whole number.
    void triangleF64(const double* in, double a, double b, double* out, uint32_t count) override;
    void triangleF32(const float* in, float a, float b, float* out, uint32_t count) override;
    void unitTriangleF64(const double* in, double* out, uint32_t count) override;
    void unitTriangleF32(const float* in, float* out, uint32_t count) override;
    void multiplyAddF64(const double* a, const double* b, const double* c, double* out, uint32_t count) override;
    void multiplyAddF32(const float* a, const float* b, const float* c, float* out, uint32_t count) override;
    void multiplyMultiplyAddF64(const double* a, const double* b, const double* c, const double* d, double* out,
                                uint32_t count) override;
    void multiplyMultiplyAddF32(const float* a, const float* b, const float* c, const float* d, float* out,
                                uint32_t count) override;
    // The float version has a main-loop step of 16 and the double version one of 4, which decides
    // how many leading elements may be fused.
    void multiplyScalarAddF64(const double* a, double s, const double* b, double* out, uint32_t count) override;
    void multiplyScalarAddF32(const float* a, float s, const float* b, float* out, uint32_t count) override;
    void multiplyScalarAddScalarF64(const double* in, double s1, double s2, double* out, uint32_t count) override;
    void multiplyScalarAddScalarF32(const float* in, float s1, float s2, float* out, uint32_t count) override;
    void mixScalarsF64(const double* a, double s1, const double* b, double s2, double* out, uint32_t count) override;
    void mixScalarsF32(const float* a, float s1, const float* b, float s2, float* out, uint32_t count) override;
    // The product replaces the contents of a's arrays; the pointers held in a stay the same.
    void complexMultiplyInPlaceF64(LRKSplitComplex<double>* a, const LRKSplitComplex<double>* b,
                                   uint32_t count) override;
    void complexMultiplyInPlaceF32(LRKSplitComplex<float>* a, const LRKSplitComplex<float>* b, uint32_t count) override;
    // out is const as a structure, yet the arrays its members point to are written.
    void complexMultiplyF64(const LRKSplitComplex<double>* a, const LRKSplitComplex<double>* b,
                            const LRKSplitComplex<double>* out, uint32_t count) override;
    void complexMultiplyF32(const LRKSplitComplex<float>* a, const LRKSplitComplex<float>* b,
                            const LRKSplitComplex<float>* out, uint32_t count) override;
    // count is the number of complex values, so the arrays hold 2 * count elements.
    void interleavedComplexMultiplyF64(const double* a, const double* b, double* out, uint32_t count) override;
    void interleavedComplexMultiplyF32(const float* a, const float* b, float* out, uint32_t count) override;
    void complexMultiplyAccumulateF64(const double* aRe, const double* aIm, const double* bRe, const double* bIm,
                                      double* accRe, double* accIm, uint32_t count) override;
    void complexMultiplyAccumulateF32(const float* aRe, const float* aIm, const float* bRe, const float* bIm,
                                      float* accRe, float* accIm, uint32_t count) override;
    // acc is read and written, and the remainder adds the old value at a different point than the
    // main loop does.
    void interleavedComplexMultiplyAccumulateF64(const double* a, const double* b, double* acc,
                                                 uint32_t count) override;
    void interleavedComplexMultiplyAccumulateF32(const float* a, const float* b, float* acc, uint32_t count) override;
    // Multiplies x1 and x2 by the same h and adds to separate accumulators, finishing acc1 before
    // acc2 is touched.
    void complexMultiplyAccumulate2F64(const double* x1Re, const double* x1Im, const double* x2Re, const double* x2Im,
                                       const double* hRe, const double* hIm, double* acc1Re, double* acc1Im,
                                       double* acc2Re, double* acc2Im, uint32_t count) override;
    void complexMultiplyAccumulate2F32(const float* x1Re, const float* x1Im, const float* x2Re, const float* x2Im,
                                       const float* hRe, const float* hIm, float* acc1Re, float* acc1Im, float* acc2Re,
                                       float* acc2Im, uint32_t count) override;

private:
    // Allows std::fma in the main-loop products. Remainder products are rounded separately
    // whatever its value.
    bool fused;
};

/*
 * Gives the vector tests a second implementation of the whole LRKSIMD interface, so that one call
 * with the same arguments can go to a back-end and to the model and the results be compared by
 * bits. The constructor fixes a register width and a fusing mode, the model's only data members,
 * and no setter changes them afterwards, so one object stands for one back-end throughout. The
 * free functions in the reference namespace settle the details on which scalar and vector code
 * easily part ways: where a main loop ends and its remainder begins, what an out-of-range
 * conversion yields, and in which order the lanes of a register are added.
 */
#pragma once

#include "vector/LRKSIMD.h"

#include <cmath>
#include <cstdint>

namespace lrk::test
{
// How a back-end's main loops fuse a product with the following sum: never (LRKSSE41, LRKAVX), in
// the main loops of the kernels whose arithmetic is a product and a sum (LRKAVXFMA), or wherever
// the kernel's formula says so, remainders included (LRKAVX2FMA, LRKAVX512F).
enum class Fusing
{
    // Product and sum are each rounded. With float a = b = 1 + 2^-12, the exact product 1 + 2^-11
    // + 2^-24 is a tie that rounds to 1 + 2^-11, so adding c = -(1 + 2^-11) gives 0. A fused
    // operation rounds once, at the end, and gives 2^-24. Such differences are why the model needs
    // to know the mode at all.
    none,
    // The mode in which an element's position decides its rounding. With count 11 and a step of 4,
    // mainCount gives 8, so elements 0 to 7 are fused and elements 8 to 10 are rounded twice. The
    // same inputs can therefore give different bits on either side of that boundary, and a wrong
    // step shows up as a mismatch in just a few elements.
    mainLoops,
    // Position plays no part here: an element gets the same rounding whether it falls in the main
    // loop or in the remainder.
    everywhere,
};

// Plain scalar model of every kernel of one back-end, written straight from the definitions and
// following the back-end's own choices where the definitions leave them to the implementation: its
// steps, sum orders and lane trees, its main-loop and remainder forms, its fused products (as
// std::fma, so the model matches bit for bit). One model serves every back-end, parametrised by
// the width of the back-end's registers (16, 32 or 64 bytes) and its fusing:
//   LRKSSE41 16, none     LRKAVX 32, none     LRKAVXFMA 32, mainLoops
//   LRKAVX2FMA 32, everywhere                 LRKAVX512F 64, everywhere
// The default is LRKSSE41's. meanSquare calls sumOfSquares through the virtual table, so a test's
// override of sumOfSquares carries over. Every operation is safe in place where the interface
// allows it.
//
// Test-only; compiled for baseline x86-64 with -ffp-contract=off, so no product is fused but by
// std::fma. Maxima and minima go through the processor's instructions, so they follow
// denormals-are-zero as the kernels do.
class ReferenceModel : public LRKSIMD
{
public:
    // The two arguments are independent and nothing here checks them as a pair. ReferenceModel(32)
    // leaves fusing at none and so models LRKAVX; the fusing back-ends of the same width need the
    // second argument as well. The width has to be one of the three listed above, since no other
    // value is rejected.
    explicit ReferenceModel(uint32_t registerBytes = 16, Fusing fusing = Fusing::none)
        : registerBytes(registerBytes), fusing(fusing)
    {}
    // That this overrides shows the base destructor to be virtual, so a model may be deleted
    // through an LRKSIMD pointer.
    ~ReferenceModel() override = default;

    // data is the one sample buffer, so the output replaces the input, and state is writable too.
    // A test that runs a back-end and the model on the same case must give each its own copy of
    // both; otherwise the second run starts from what the first one left behind.
    void biquadCascadeF32(float* data, uint32_t count, const float* coefficients, float* state,
                          uint32_t sections) override;
    void biquadCascadeF64(double* data, uint32_t count, const double* coefficients, double* state,
                          uint32_t sections) override;
    int32_t alignment() override;
    bool isAlignedF64(const void* p) override;
    bool isAlignedF32(const void* p) override;
    int32_t vectorLengthF64() override;
    int32_t vectorLengthF32() override;
    void meanF64(const double* in, double* out, uint32_t count) override;
    void meanF32(const float* in, float* out, uint32_t count) override;
    void meanSquareF64(const double* in, double* out, uint32_t count) override;
    void meanSquareF32(const float* in, float* out, uint32_t count) override;
    // The F64 and F32 forms are separate virtual functions, so a test that overrides one of them
    // has not replaced the other.
    void sumOfSquaresF64(const double* in, double* out, uint32_t count) override;
    void sumOfSquaresF32(const float* in, float* out, uint32_t count) override;
    void scalarDivideF64(double s, const double* in, double* out, uint32_t count) override;
    void scalarDivideF32(float s, const float* in, float* out, uint32_t count) override;
    void absF64(const double* in, double* out, uint32_t count) override;
    void absF32(const float* in, float* out, uint32_t count) override;
    void addF64(const double* a, const double* b, double* out, uint32_t count) override;
    void addF32(const float* a, const float* b, float* out, uint32_t count) override;
    // dst is both an operand and the result. Calling this twice on one buffer adds src twice, so
    // dst has to be restored before another implementation is run for comparison.
    void addInPlaceF64(const double* src, double* dst, uint32_t count) override;
    void addInPlaceF32(const float* src, float* dst, uint32_t count) override;
    void addMultiplyF64(const double* a, const double* b, const double* c, double* out, uint32_t count) override;
    void addMultiplyF32(const float* a, const float* b, const float* c, float* out, uint32_t count) override;
    // The length is in pairs, not in elements: pairs = 3 spans six values in src and three in each
    // output.
    void deinterleaveF64(const double* src, double* first, double* second, uint32_t pairs) override;
    void deinterleaveF32(const float* src, float* first, float* second, uint32_t pairs) override;
    void complexToSplitF64(const double* src, double* re, double* im, uint32_t count) override;
    void complexToSplitF32(const float* src, float* re, float* im, uint32_t count) override;
    // The strides and the step are signed while the counts are unsigned. Multiplying the two
    // directly converts the signed side: stride -1 times index 2u is 4294967294, not -2. Offsets
    // therefore have to be computed in a signed type wide enough for the product, such as int64_t.
    void convolveF64(const double* x, int32_t xStride, const double* h, int32_t step, double* out, int32_t outStride,
                     uint32_t count, uint32_t taps) override;
    void convolveF32(const float* x, int32_t xStride, const float* h, int32_t step, float* out, int32_t outStride,
                     uint32_t count, uint32_t taps) override;
    void copySignF64(const double* a, const double* b, double* out, uint32_t count) override;
    void copySignF32(const float* a, const float* b, float* out, uint32_t count) override;
    void lerpF64(const double* a, const double* b, const double* t, double* out, uint32_t count) override;
    void lerpF32(const float* a, const float* b, const float* t, float* out, uint32_t count) override;
    void divideF64(const double* a, const double* b, double* out, uint32_t count) override;
    void divideF32(const float* a, const float* b, float* out, uint32_t count) override;
    void dotProductF64(const double* a, const double* b, double* out, uint32_t count) override;
    void dotProductF32(const float* a, const float* b, float* out, uint32_t count) override;
    void dotProduct2F64(const double* a, const double* b, const double* c, double* outA, double* outB,
                        uint32_t count) override;
    void dotProduct2F32(const float* a, const float* b, const float* c, float* outA, float* outB,
                        uint32_t count) override;
    uint32_t denormalFlushMask() override;
    uint32_t getMXCSR() override;
    // MXCSR belongs to the calling thread, not to this object. A change made through one
    // implementation also governs the arithmetic of every other one on that thread, so a test
    // should save the value first and restore it afterwards, and compare two implementations under
    // the same setting.
    void setMXCSR(uint32_t value) override;
    void setFlushDenormals(bool on) override;
    // The order in which the two bounds are applied shows when lo is above hi. For input 5 with lo
    // 10 and hi 0, applying lo first and hi last gives 0, while the reverse order gives 10.
    void clipF64(const double* in, double lo, double hi, double* out, uint32_t count) override;
    void clipF32(const float* in, float lo, float hi, float* out, uint32_t count) override;
    void zeroF64(double* out, uint32_t count) override;
    void zeroF32(float* out, uint32_t count) override;
    void correlateLagsF64(const double* x, int32_t stride, const double* y, uint32_t len, double* out,
                          uint32_t lags) override;
    void correlateLagsF32(const float* x, int32_t stride, const float* y, uint32_t len, float* out,
                          uint32_t lags) override;
    void correlateLags2F64(const double* x1, const double* x2, int32_t stride, const double* y, uint32_t len,
                           double* out1, double* out2, uint32_t lags) override;
    void correlateLags2F32(const float* x1, const float* x2, int32_t stride, const float* y, uint32_t len, float* out1,
                           float* out2, uint32_t lags) override;
    void fillF64(double* out, double value, uint32_t count) override;
    void fillF32(float* out, float value, uint32_t count) override;
    void floorF64(const double* in, double* out, uint32_t count) override;
    void floorF32(const float* in, float* out, uint32_t count) override;
    void fractionF64(const double* in, double* out, uint32_t count) override;
    void fractionF32(const float* in, float* out, uint32_t count) override;
    void quadraticInterpolateF64(const double* table, const double* positions, double* out, uint32_t count) override;
    void quadraticInterpolateF32(const float* table, const float* positions, float* out, uint32_t count) override;
    // The x86 maximum is not symmetric: it returns its second operand when either one is NaN or
    // when both are zeros. The operands (NaN, 1) give 1, but (1, NaN) give NaN, so swapping them
    // changes results even though the mathematical maximum is the same.
    void maxF64(const double* a, const double* b, double* out, uint32_t count) override;
    void maxF32(const float* a, const float* b, float* out, uint32_t count) override;
    void maxMagnitudeF64(const double* a, const double* b, double* out, uint32_t count) override;
    void maxMagnitudeF32(const float* a, const float* b, float* out, uint32_t count) override;
    void multiplyIntByRealF64(const int32_t* a, const double* b, int32_t* out, uint32_t count) override;
    void multiplyIntByRealF32(const int32_t* a, const float* b, int32_t* out, uint32_t count) override;
    void multiplyF64(const double* a, const double* b, double* out, uint32_t count) override;
    void multiplyF32(const float* a, const float* b, float* out, uint32_t count) override;
    void multiplyInPlaceF64(const double* src, double* dst, uint32_t count) override;
    void multiplyInPlaceF32(const float* src, float* dst, uint32_t count) override;
    void multiplyAddF64(const double* a, const double* b, const double* c, double* out, uint32_t count) override;
    void multiplyAddF32(const float* a, const float* b, const float* c, float* out, uint32_t count) override;
    void multiply3F64(const double* a, const double* b, const double* c, double* out, uint32_t count) override;
    void multiply3F32(const float* a, const float* b, const float* c, float* out, uint32_t count) override;
    // When a sum has two products, std::fma can keep just one of them unrounded, so the choice of
    // product is part of the result. With a = b = 1 + 2^-12, c = -(1 + 2^-11) and d = 1 in float,
    // fusing a * b gives 2^-24, while fusing c * d onto the rounded a * b gives 0.
    void multiplyMultiplyAddF64(const double* a, const double* b, const double* c, const double* d, double* out,
                                uint32_t count) override;
    void multiplyMultiplyAddF32(const float* a, const float* b, const float* c, const float* d, float* out,
                                uint32_t count) override;
    void multiplyMultiplySubtractF64(const double* a, const double* b, const double* c, const double* d, double* out,
                                     uint32_t count) override;
    void multiplyMultiplySubtractF32(const float* a, const float* b, const float* c, const float* d, float* out,
                                     uint32_t count) override;
    void multiplySubtractF64(const double* a, const double* b, const double* c, double* out, uint32_t count) override;
    void multiplySubtractF32(const float* a, const float* b, const float* c, float* out, uint32_t count) override;
    void negateF64(const double* in, double* out, uint32_t count) override;
    void negateF32(const float* in, float* out, uint32_t count) override;
    void polynomialF64(const double* in, const double* coefficients, uint32_t n, double* out, uint32_t count) override;
    void polynomialF32(const float* in, const float* coefficients, uint32_t n, float* out, uint32_t count) override;
    void reciprocalF64(const double* in, double* out, uint32_t count) override;
    void reciprocalF32(const float* in, float* out, uint32_t count) override;
    // Dividing by s and multiplying by 1 / s are not interchangeable in a bitwise comparison. In
    // double, 49 / 49 is exactly 1, but 49 * (1.0 / 49) comes out just below 1.
    void divideByScalarF64(const double* in, double s, double* out, uint32_t count) override;
    void divideByScalarF32(const float* in, float s, float* out, uint32_t count) override;
    void splitSignF64(const double* in, double* pos, double* neg, uint32_t count, bool magnitude) override;
    void splitSignF32(const float* in, float* pos, float* neg, uint32_t count, bool magnitude) override;
    // Ties leave more than one valid answer. For the values 2, 1, 2 in ascending order, the
    // indices 1, 0, 2 and 1, 2, 0 both sort correctly, so agreement index by index depends on the
    // sorting method and not just on the comparison.
    void argsortF64(const double* values, int32_t* indices, uint32_t count, bool ascending) override;
    void argsortF32(const float* values, int32_t* indices, uint32_t count, bool ascending) override;
    void subtractF64(const double* a, const double* b, double* out, uint32_t count) override;
    void subtractF32(const float* a, const float* b, float* out, uint32_t count) override;
    // Signed overflow is undefined in scalar C++, whereas x86 vector integer addition wraps,
    // INT32_MAX + 1 becoming INT32_MIN. Scalar code that is to match it has to add as uint32_t and
    // convert back.
    void addScalarI32(const int32_t* in, int32_t k, int32_t* out, uint32_t count) override;
    void addScalarF64(const double* in, double s, double* out, uint32_t count) override;
    void addScalarF32(const float* in, float s, float* out, uint32_t count) override;
    void multiplyScalarI32(const int32_t* in, int32_t k, int32_t* out, uint32_t count) override;
    void multiplyScalarF64(const double* in, double s, double* out, uint32_t count) override;
    void multiplyScalarF32(const float* in, float s, float* out, uint32_t count) override;
    void multiplyScalarAddF64(const double* a, double s, const double* b, double* out, uint32_t count) override;
    void multiplyScalarAddF32(const float* a, float s, const float* b, float* out, uint32_t count) override;
    void multiplyScalarAddScalarF64(const double* in, double s1, double s2, double* out, uint32_t count) override;
    void multiplyScalarAddScalarF32(const float* in, float s1, float s2, float* out, uint32_t count) override;
    void mixScalarsF64(const double* a, double s1, const double* b, double s2, double* out, uint32_t count) override;
    void mixScalarsF32(const float* a, float s1, const float* b, float s2, float* out, uint32_t count) override;
    void subtractMultiplyF64(const double* a, const double* b, const double* c, double* out, uint32_t count) override;
    void subtractMultiplyF32(const float* a, const float* b, const float* c, float* out, uint32_t count) override;
    void subtractMultiplyScalarF64(const double* a, const double* b, double s, double* out, uint32_t count) override;
    void subtractMultiplyScalarF32(const float* a, const float* b, float s, float* out, uint32_t count) override;
    void squareF64(const double* in, double* out, uint32_t count) override;
    void squareF32(const float* in, float* out, uint32_t count) override;
    void squareInPlaceF64(double* x, uint32_t count) override;
    void squareInPlaceF32(float* x, uint32_t count) override;
    void swapF64(double* a, double* b, uint32_t count) override;
    void swapF32(float* a, float* b, uint32_t count) override;
    void tableLookupF64(const double* in, double scale, double offset, const double* table, uint32_t n, double* out,
                        uint32_t count) override;
    void tableLookupF32(const float* in, float scale, float offset, const float* table, uint32_t n, float* out,
                        uint32_t count) override;
    void tableLookupExtrapolateF64(const double* in, double scale, double offset, const double* table, uint32_t n,
                                   double* out, uint32_t count) override;
    void tableLookupExtrapolateF32(const float* in, float scale, float offset, const float* table, uint32_t n,
                                   float* out, uint32_t count) override;
    void maxScalarF64(const double* in, double s, double* out, uint32_t count) override;
    void maxScalarF32(const float* in, float s, float* out, uint32_t count) override;
    void thresholdSignF64(const double* in, double threshold, double value, double* out, uint32_t count) override;
    void thresholdSignF32(const float* in, float threshold, float value, float* out, uint32_t count) override;
    void triangleF64(const double* in, double a, double b, double* out, uint32_t count) override;
    void triangleF32(const float* in, float a, float b, float* out, uint32_t count) override;
    void unitTriangleF64(const double* in, double* out, uint32_t count) override;
    void unitTriangleF32(const float* in, float* out, uint32_t count) override;
    void complexAddF64(const double* aRe, const double* aIm, const double* bRe, const double* bIm, double* outRe,
                       double* outIm, uint32_t count) override;
    void complexAddF32(const float* aRe, const float* aIm, const float* bRe, const float* bIm, float* outRe,
                       float* outIm, uint32_t count) override;
    // a is operand and result at once, so both of its parts must be read before either is written.
    // For (1 + 2i)(3 + 4i) the result is -5 + 10i; storing the real part first would turn the
    // imaginary part into -5 * 4 + 2 * 3 = -14.
    void complexMultiplyInPlaceF64(LRKSplitComplex<double>* a, const LRKSplitComplex<double>* b,
                                   uint32_t count) override;
    void complexMultiplyInPlaceF32(LRKSplitComplex<float>* a, const LRKSplitComplex<float>* b, uint32_t count) override;
    // The const on out protects the struct itself. It does not reach through pointers held in the
    // struct, so results can still be written to the arrays they point to.
    void complexMultiplyF64(const LRKSplitComplex<double>* a, const LRKSplitComplex<double>* b,
                            const LRKSplitComplex<double>* out, uint32_t count) override;
    void complexMultiplyF32(const LRKSplitComplex<float>* a, const LRKSplitComplex<float>* b,
                            const LRKSplitComplex<float>* out, uint32_t count) override;
    void interleavedComplexMultiplyF64(const double* a, const double* b, double* out, uint32_t count) override;
    void interleavedComplexMultiplyF32(const float* a, const float* b, float* out, uint32_t count) override;
    // The accumulators are read as well as written, so they need defined contents before the call,
    // and identical starting contents in both runs of a comparison.
    void complexMultiplyAccumulateF64(const double* aRe, const double* aIm, const double* bRe, const double* bIm,
                                      double* accRe, double* accIm, uint32_t count) override;
    void complexMultiplyAccumulateF32(const float* aRe, const float* aIm, const float* bRe, const float* bIm,
                                      float* accRe, float* accIm, uint32_t count) override;
    void interleavedComplexMultiplyAccumulateF64(const double* a, const double* b, double* acc,
                                                 uint32_t count) override;
    void interleavedComplexMultiplyAccumulateF32(const float* a, const float* b, float* acc, uint32_t count) override;
    void complexMultiplyAccumulate2F64(const double* x1Re, const double* x1Im, const double* x2Re, const double* x2Im,
                                       const double* hRe, const double* hIm, double* acc1Re, double* acc1Im,
                                       double* acc2Re, double* acc2Im, uint32_t count) override;
    void complexMultiplyAccumulate2F32(const float* x1Re, const float* x1Im, const float* x2Re, const float* x2Im,
                                       const float* hRe, const float* hIm, float* acc1Re, float* acc1Im, float* acc2Re,
                                       float* acc2Im, uint32_t count) override;

private:
    // Lanes per register follow from this as registerBytes / sizeof(T): 16 bytes hold 2 doubles or
    // 4 floats, 64 bytes hold 8 doubles or 16 floats. It is private, so a test's subclass can set
    // it through the constructor but cannot read it.
    uint32_t registerBytes;
    Fusing fusing;
};

namespace reference
{
// Element counts are below 2^31; the main loop covers count - count % step elements.
inline uint32_t mainCount(uint32_t count, uint32_t step) { return count - count % step; }

// Truncation to signed 32 bits as the x86 conversion does it: out of range or NaN gives INT32_MIN.
template <typename T>
int32_t truncateToInt32(T x)
{
    // The cast below is undefined for values outside int32_t, so they must leave here. Negating
    // the whole range test, instead of testing for x outside it, also catches NaN, for which both
    // comparisons are false. In double, -2147483648.5 passes and truncates to INT32_MIN. In float,
    // the lower bound itself rounds to -2147483648, so that value is turned away, but it returns
    // the same INT32_MIN.
    if (!(x > T(-2147483649.0) && x < T(2147483648.0)))
        return INT32_MIN;
    // The cast drops the fraction towards zero, so 2.9 gives 2 and -2.9 gives -2, whatever
    // rounding mode is set.
    return static_cast<int32_t>(x);
}

// ((x0 + x1) + (x2 + x3)) + ((x4 + x5) + ...): the pairwise tree of a register of 2, 4, 8 or 16 lanes.
template <typename T>
T pairwiseLaneSum(const T* lanes, int laneCount)
{
    // The recursion ends here, which it does only for a positive count. A count of 0 would keep
    // halving to 0 and never stop.
    if (laneCount == 1)
        return lanes[0];
    // Halving is exact only for powers of two; with 3 lanes, half would be 1 and the last lane
    // would be left out of the sum.
    const int half = laneCount / 2;
    // The grouping matters because floating-point addition is not associative. For the float lanes
    // 1e8, 1, -1e8, 1 each half absorbs its 1, so the tree gives 1e8 + -1e8 = 0, while adding from
    // left to right gives 1. Replacing this with a plain loop would break bitwise agreement with a
    // register summed as a tree.
    return pairwiseLaneSum(lanes, half) + pairwiseLaneSum(lanes + half, half);
}
} // namespace reference
} // namespace lrk::test

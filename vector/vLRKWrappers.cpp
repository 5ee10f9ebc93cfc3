/*
 * Implements the vLRK array functions, largely as thin forwards: arithmetic goes to the back-end
 * behind activeSIMD, while logarithms, exponentials, clipping, ramps and conversions go to
 * lrk::ipp; the rest are plain loops here. Composite operations run as several passes that keep
 * their intermediate values in the output array, so the order of the passes is part of the result.
 * The packed-spectrum functions run an ordinary complex kernel and then repair bin 0. The
 * term-list functions choose a fused method by the back-end's exact type, or else call the plain
 * kernel once per term. activeSIMD is dereferenced without a check, so it must be set before the
 * calls that use it.
 */
#include "vector/vLRK.h"

#include "platform/ipp/LrkIppVector.h"
#include "vector/LRKBackends.h"
#include "vector/avx2fma/LRKAVX2FMA.h"
#include "vector/avx512/LRKAVX512F.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <initializer_list>
#include <typeinfo>

namespace vLRK
{
namespace
{
// The layer takes signed counts; every count here is below 2^31.
inline int ippCount(uint32_t n) { return int(n); }
} // namespace

void addScalarF32(const float* in, float s, float* out, uint32_t n) { activeSIMD->addScalarF32(in, s, out, n); }
void addScalarF64(const double* in, double s, double* out, uint32_t n) { activeSIMD->addScalarF64(in, s, out, n); }
void multiplyScalarF32(const float* in, float s, float* out, uint32_t n)
{
    activeSIMD->multiplyScalarF32(in, s, out, n);
}
void multiplyScalarF64(const double* in, double s, double* out, uint32_t n)
{
    activeSIMD->multiplyScalarF64(in, s, out, n);
}
void multiplyScalarAddF64(const double* a, double s, const double* b, double* out, uint32_t n)
{
    activeSIMD->multiplyScalarAddF64(a, s, b, out, n);
}
void mixScalarsF32(const float* a, float s1, const float* b, float s2, float* out, uint32_t n)
{
    activeSIMD->mixScalarsF32(a, s1, b, s2, out, n);
}
void mixScalarsF64(const double* a, double s1, const double* b, double s2, double* out, uint32_t n)
{
    activeSIMD->mixScalarsF64(a, s1, b, s2, out, n);
}
void crossfadeF32(const float* a, const float* b, float x, float* out, uint32_t n)
{
    // The weight of b is worked out once for the whole array: x = 0.25 gives 0.25*a + 0.75*b. x is
    // not clamped, so 1.5 extrapolates to 1.5*a - 0.5*b.
    activeSIMD->mixScalarsF32(a, x, b, 1.0f - x, out, n);
}
void crossfadeF64(const double* a, const double* b, double x, double* out, uint32_t n)
{
    activeSIMD->mixScalarsF64(a, x, b, 1.0 - x, out, n);
}

void multiplyScalarAddScalarF64(const double* in, double s1, double s2, double* out, uint32_t n)
{
    // The second pass reads out, not in, which keeps in-place use correct. The product is rounded
    // and stored before s2 is added, so the last bit can differ from a fused multiply-add.
    activeSIMD->multiplyScalarF64(in, s1, out, n);
    activeSIMD->addScalarF64(out, s2, out, n);
}

void oneMinusF32(const float* in, float* out, uint32_t n)
{
    // Negation is exact, so only the addition rounds and the result equals a direct 1 - in: 0.25
    // becomes -0.25, then 0.75.
    activeSIMD->multiplyScalarF32(in, -1.0f, out, n);
    activeSIMD->addScalarF32(out, 1.0f, out, n);
}

void oneMinusF64(const double* in, double* out, uint32_t n)
{
    activeSIMD->multiplyScalarF64(in, -1.0, out, n);
    activeSIMD->addScalarF64(out, 1.0, out, n);
}

void mapRangeF64(const double* in, const double* inRange, double* out, const double* outRange, uint32_t n)
{
    // The ends of inRange must differ, as their distance is the divisor. With inRange (0, 10) and
    // outRange (100, 200) the quotient is 10, and an input of 2.5 passes through 2.5 and 25 to
    // 125. Nothing is clamped: 12 gives 220.
    const double quotient = (outRange[1] - outRange[0]) / (inRange[1] - inRange[0]);
    activeSIMD->addScalarF64(in, -inRange[0], out, n);
    activeSIMD->multiplyScalarF64(out, quotient, out, n);
    // outRange[0] is read here, after two passes have written out, so the range must not be stored
    // inside the output array.
    activeSIMD->addScalarF64(out, outRange[0], out, n);
}

void fillF32(float* p, float v, uint32_t n) { activeSIMD->fillF32(p, v, n); }
void fillF64(double* p, double v, uint32_t n) { activeSIMD->fillF64(p, v, n); }

// 20 / ln 10
void amplitudeToDecibelsF64(const double* in, double* out, uint32_t n)
{
    // Natural logarithm first, then the change of base: an input of 10 gives 2.302585, and times
    // 8.685890 that is 20.
    lrk::ipp::ln(in, out, ippCount(n));
    activeSIMD->multiplyScalarF64(out, 8.685889638065037, out, n);
}

// ln 10 / 20
void decibelsToAmplitudeF32(const float* in, float* out, uint32_t n)
{
    // Turns decibels into a natural exponent, so that one exp finishes the job: 20 dB gives
    // 2.302585, and exp of that is 10.
    activeSIMD->multiplyScalarF32(in, 0.115129255f, out, n);
    lrk::ipp::exp(out, out, ippCount(n));
}

void decibelsToAmplitudeF64(const double* in, double* out, uint32_t n)
{
    activeSIMD->multiplyScalarF64(in, 0.11512925464970228, out, n);
    lrk::ipp::exp(out, out, ippCount(n));
}

void powerF32(const float* in, float x, float* out, uint32_t n)
{
    // Three passes through out: for in = 4 and x = 0.5 they leave 1.386294, 0.693147 and 2. Whole
    // exponents get no special path, so a negative base gives NaN even for x = 2. An absolute
    // error in the scaled logarithm becomes a relative error of about the same size in the result.
    lrk::ipp::ln(in, out, ippCount(n));
    activeSIMD->multiplyScalarF32(out, x, out, n);
    lrk::ipp::exp(out, out, ippCount(n));
}

void powerF64(const double* in, double x, double* out, uint32_t n)
{
    lrk::ipp::ln(in, out, ippCount(n));
    activeSIMD->multiplyScalarF64(out, x, out, n);
    lrk::ipp::exp(out, out, ippCount(n));
}

void exponentialF64(double base, const double* in, double* out, uint32_t n)
{
    // The logarithm of the base is taken once, outside the array pass: base 2 and in = 3 give
    // 0.693147*3 = 2.079442, then 8. The base must be positive; a negative one has a NaN
    // logarithm, which spreads to the whole output.
    activeSIMD->multiplyScalarF64(in, std::log(base), out, n);
    lrk::ipp::exp(out, out, ippCount(n));
}

void sincF64(double* x, double* out, uint32_t n)
{
    if (n == 0)
        return;
    // Scaled in place because both the sine and the division need pi*x. For the same reason x and
    // out must be separate arrays: the sine would otherwise overwrite the divisor. An input of 0.5
    // becomes 1.570796, its sine is 1, and the quotient is 0.636620.
    activeSIMD->multiplyScalarF64(x, 3.141592653589793, x, n);
    lrk::ipp::sin(x, out, ippCount(n));
    // Only exact zeros take the limit 1; a NaN argument stays NaN through the division.
    for (uint32_t i = 0; i < n; ++i)
        if (x[i] == 0.0)
        {
            // Setting both operands to 1 makes the division below give 1 where it would be 0/0.
            // This has to happen between the sine and the division. -0 also compares equal to 0
            // and is handled here.
            out[i] = 1.0;
            x[i] = 1.0;
        }
    lrk::ipp::divide(out, x, out, ippCount(n));
}

void clipUnitF32(const float* in, float* out, uint32_t n) { lrk::ipp::clipSymmetric(in, 1.0f, out, ippCount(n)); }
void clipUnitF64(const double* in, double* out, uint32_t n) { lrk::ipp::clipSymmetric(in, 1.0, out, ippCount(n)); }
void clipF32(const float* in, float lo, float hi, float* out, uint32_t n)
{
    // Each bound is passed twice, as the level to compare with and as the value to put in its
    // place: with lo = -2 and hi = 3, an input of 5 becomes 3.
    lrk::ipp::thresholdLowHigh(in, lo, lo, hi, hi, out, ippCount(n));
}
void clipF64(const double* in, double lo, double hi, double* out, uint32_t n)
{
    lrk::ipp::thresholdLowHigh(in, lo, lo, hi, hi, out, ippCount(n));
}
void thresholdBelowF32(const float* in, float level, float* out, uint32_t n)
{
    lrk::ipp::thresholdLessThan(in, level, out, ippCount(n));
}
void thresholdBelowF64(const double* in, double level, double* out, uint32_t n)
{
    lrk::ipp::thresholdLessThan(in, level, out, ippCount(n));
}

void minScalarF32(const float* in, float s, float* out, uint32_t n)
{
    // A comparison with NaN is false, so a NaN element falls through to s; writing the test as s <
    // in[i] ? s : in[i] would let it pass instead. A NaN s makes the whole output NaN.
    for (uint32_t i = 0; i < n; ++i)
        out[i] = in[i] < s ? in[i] : s;
}

void minScalarF64(const double* in, double s, double* out, uint32_t n)
{
    for (uint32_t i = 0; i < n; ++i)
        out[i] = in[i] < s ? in[i] : s;
}

void divideByScalarF64(const double* in, double s, double* out, uint32_t n)
{
    lrk::ipp::divideByConstant(in, s, out, ippCount(n));
}
// Computed as 0 - in, so an element of +0 stays +0, where flipping the sign bit would give -0.
void negateF32(const float* in, float* out, uint32_t n) { lrk::ipp::subtractFromConstant(in, 0.0f, out, ippCount(n)); }
void negateF64(const double* in, double* out, uint32_t n) { lrk::ipp::subtractFromConstant(in, 0.0, out, ippCount(n)); }

void multiplyOneMinusF64(const double* a, const double* b, double* out, uint32_t n)
{
    // The two-pass route stores 1 - b in out before a is read, which would destroy a if they were
    // the same array. With a = 8 and b = 0.25, out holds 0.75 and then 6. The test compares start
    // addresses only, so a partial overlap with a is not caught.
    if (out != a)
    {
        lrk::ipp::subtractFromConstant(b, 1.0, out, ippCount(n));
        activeSIMD->multiplyInPlaceF64(a, out, n);
        return;
    }
    // In-place case: both operands of an element are read before that element is written.
    for (uint32_t i = 0; i < n; ++i)
        out[i] = a[i] * (1.0 - b[i]);
}

void rampF32(float offset, float slope, float* out, uint32_t n) { lrk::ipp::ramp(offset, slope, out, ippCount(n)); }
void rampF64(double offset, double slope, double* out, uint32_t n) { lrk::ipp::ramp(offset, slope, out, ippCount(n)); }

void moduloF64(const double* in, double m, double* out, uint32_t n)
{
    // m must not be 0. For m = 2, an input of 7.5 becomes 3.75, then 0.75, then 1.5, and -7.5
    // gives -1.5. The reciprocal is itself rounded unless m is a power of two.
    activeSIMD->multiplyScalarF64(in, 1.0 / m, out, n);
    lrk::ipp::fraction(out, out, ippCount(n));
    activeSIMD->multiplyScalarF64(out, m, out, n);
}

bool isAllZeroF32(const float* x, uint32_t n)
{
    // Two ordered comparisons stand in for x[i] != 0, which is true for NaN and would change the
    // answer. The scan stops at the first nonzero element.
    for (uint32_t i = 0; i < n; ++i)
        if (x[i] < 0.0f || x[i] > 0.0f)
            return false;
    return true;
}

void stridedCopyF32(const float* src, int32_t srcStride, float* dst, int32_t dstStride, uint32_t n)
{
    // The index is widened to a signed type before the multiplication; as uint32_t times int32_t,
    // a negative stride would wrap to a huge offset. With stride -2, element 3 lies at offset -6,
    // so the pointer must address the first element taken, not the lowest in memory. A source
    // stride of 0 repeats one value.
    for (uint32_t j = 0; j < n; ++j)
        dst[std::ptrdiff_t(j) * dstStride] = src[std::ptrdiff_t(j) * srcStride];
}

void stridedCopyF64(const double* src, int32_t srcStride, double* dst, int32_t dstStride, uint32_t n)
{
    for (uint32_t j = 0; j < n; ++j)
        dst[std::ptrdiff_t(j) * dstStride] = src[std::ptrdiff_t(j) * srcStride];
}

void gatherF32(const float* table, const float* index, float* out, uint32_t n)
{
    // The cast drops the fraction towards zero: 2.9 picks entry 2 and -0.5 picks entry 0. There is
    // no bounds check, and the index must fit int32_t, which rules out NaN. Each index is read
    // before out[i] is written, so out may be the index array.
    for (uint32_t i = 0; i < n; ++i)
        out[i] = table[int32_t(index[i])];
}

void gatherF64(const double* table, const double* index, double* out, uint32_t n)
{
    for (uint32_t i = 0; i < n; ++i)
        out[i] = table[int32_t(index[i])];
}

void addEvenElementsF64(const double* a, int32_t, const double* b, int32_t, double* out, int32_t, uint32_t n)
{
    // The last element read is 2*(n - 1). Going upwards keeps in-place use correct: after out[i]
    // is written, later reads lie at 2*(i + 1) or beyond.
    for (uint32_t i = 0; i < n; ++i)
        out[i] = a[2 * std::size_t(i)] + b[2 * std::size_t(i)];
}

namespace
{
// Direct correlation for filter steps other than 1 and -1. It reads count + taps - 1 elements of
// x; with taps = 2 and step = 2, out[0] = x[0]*h[0] + x[1]*h[2]. taps = 0 writes zeros.
template <typename T>
void convolveLoop(const T* x, const T* h, int32_t step, T* out, uint32_t count, uint32_t taps)
{
    for (uint32_t i = 0; i < count; ++i)
    {
        // Summing in a local lets out be x itself: out[i] is written once its window is finished,
        // and the next window starts at x[i + 1].
        T sum = 0;
        for (uint32_t j = 0; j < taps; ++j)
            sum += x[i + j] * h[std::ptrdiff_t(j) * step];
        out[i] = sum;
    }
}
} // namespace

void convolveF32(const float* x, int32_t, const float* h, int32_t step, float* out, int32_t, uint32_t count,
                 uint32_t taps)
{
    // The back-end kernel is given only steps of 1 and -1. All others take the loop, including 0,
    // which applies h[0] to every tap.
    if (step == 1 || step == -1)
        activeSIMD->convolveF32(x, 1, h, step, out, 1, count, taps);
    else
        convolveLoop(x, h, step, out, count, taps);
}

void convolveF64(const double* x, int32_t, const double* h, int32_t step, double* out, int32_t, uint32_t count,
                 uint32_t taps)
{
    if (step == 1 || step == -1)
        activeSIMD->convolveF64(x, 1, h, step, out, 1, count, taps);
    else
        convolveLoop(x, h, step, out, count, taps);
}

void lookupTable4097F32(const float* in, Range<float> inRange, Range<float> positionRange, const float* table,
                        float* out, uint32_t n)
{
    // 4097 entries span 4096 intervals. Mapping (-1, 1) onto positions (0, 4096) gives slope 2048
    // and offset 2048, so an input of 0.5 looks up position 3072. The ends of inRange must differ.
    const float slope = (positionRange.hi - positionRange.lo) / (inRange.hi - inRange.lo);
    // The fused form rounds once, so the offset does not pick up a separate rounding error from
    // slope*lo.
    const float offset = std::fma(-slope, inRange.lo, positionRange.lo);
    activeSIMD->tableLookupExtrapolateF32(in, slope, offset, table, 4097, out, n);
}

void lookupTable4097F64(const double* in, const double* inRange, const double* positionRange, const double* table,
                        double* out, uint32_t n)
{
    const double slope = (positionRange[1] - positionRange[0]) / (inRange[1] - inRange[0]);
    const double offset = std::fma(-slope, inRange[0], positionRange[0]);
    activeSIMD->tableLookupExtrapolateF64(in, slope, offset, table, 4097, out, n);
}

void lookupTableF64(const double* in, const double* inRange, const double* positionRange, const double* table,
                    uint32_t size, double* out, uint32_t n)
{
    // size counts entries, so the last position is size - 1. With inputs (0, 10) on positions (0,
    // 100) and size 101, the slope is 10; an input of 12 maps to 120 and gets entry 100.
    const double slope = (positionRange[1] - positionRange[0]) / (inRange[1] - inRange[0]);
    const double offset = std::fma(-slope, inRange[0], positionRange[0]);
    activeSIMD->tableLookupF64(in, slope, offset, table, size, out, n);
}

void complexMultiplyAccumulateF32(const float* aRe, const float* aIm, const float* bRe, const float* bIm, float* accRe,
                                  float* accIm, uint32_t n, bool packed)
{
    // Needed before the packed path, which reads and writes element 0 directly.
    if (n == 0)
        return;
    if (!packed)
    {
        activeSIMD->complexMultiplyAccumulateF32(aRe, aIm, bRe, bIm, accRe, accIm, n);
        return;
    }
    // Bin 0 carries two real terms: the kernel's complex product is corrected afterwards.
    const float p = aIm[0] * bIm[0];
    // Must be taken before the kernel call, which overwrites accIm[0] with a cross-term sum that
    // does not belong in a packed bin.
    const float q = accIm[0] + p;
    activeSIMD->complexMultiplyAccumulateF32(aRe, aIm, bRe, bIm, accRe, accIm, n);
    // The kernel subtracted aIm*bIm from the real part; adding p puts it back. For a = (2, 3), b =
    // (5, 7) and acc = (1, 1), p is 21 and q is 22; the kernel leaves -10 in accRe[0], which
    // becomes 11 = 1 + 2*5, and accIm[0] becomes 22 = 1 + 3*7.
    accRe[0] += p;
    accIm[0] = q;
}

void complexMultiplyAccumulate2F32(const float* x1Re, const float* x1Im, const float* x2Re, const float* x2Im,
                                   const float* hRe, const float* hIm, float* acc1Re, float* acc1Im, float* acc2Re,
                                   float* acc2Im, uint32_t n)
{
    if (n == 0)
        return;
    // The same bin 0 repair for two products sharing h. All four values are saved first because
    // the kernel changes both accumulators.
    const float p1 = x1Im[0] * hIm[0];
    const float q1 = acc1Im[0] + p1;
    const float p2 = x2Im[0] * hIm[0];
    const float q2 = acc2Im[0] + p2;
    activeSIMD->complexMultiplyAccumulate2F32(x1Re, x1Im, x2Re, x2Im, hRe, hIm, acc1Re, acc1Im, acc2Re, acc2Im, n);
    acc1Re[0] += p1;
    acc1Im[0] = q1;
    acc2Re[0] += p2;
    acc2Im[0] = q2;
}

// The fused methods receive the whole list in one call; the fallback runs over the n bins once per
// term. It takes the terms in ascending order, which matters because float sums depend on the
// order of addition. An empty list leaves the accumulators untouched.
void complexMultiplyAccumulateTermsF32(LRKSIMD& backend, const LRKComplexTerm* terms, uint32_t termCount, float* accRe,
                                       float* accIm, uint32_t n)
{
    if (n == 0 || termCount == 0)
        return;
    // Both back-end classes are final: their exact type names them, without a dynamic_cast's walk.
    if (typeid(backend) == typeid(LRKAVX512F))
        static_cast<LRKAVX512F&>(backend).complexMultiplyAccumulateTermsF32(terms, termCount, accRe, accIm, n);
    else if (typeid(backend) == typeid(LRKAVX2FMA))
        static_cast<LRKAVX2FMA&>(backend).complexMultiplyAccumulateTermsF32(terms, termCount, accRe, accIm, n);
    else
        for (uint32_t t = 0; t < termCount; ++t)
            backend.complexMultiplyAccumulateF32(terms[t].aRe, terms[t].aIm, terms[t].bRe, terms[t].bIm, accRe, accIm,
                                                 n);
}

void complexMultiplyAccumulateTermsF32(const LRKComplexTerm* terms, uint32_t termCount, float* accRe, float* accIm,
                                       uint32_t n)
{
    complexMultiplyAccumulateTermsF32(*activeSIMD, terms, termCount, accRe, accIm, n);
}

void complexMultiplyAccumulate2TermsF32(LRKSIMD& backend, const LRKComplexPairTerm* terms, uint32_t termCount,
                                        float* acc1Re, float* acc1Im, float* acc2Re, float* acc2Im, uint32_t n)
{
    if (n == 0 || termCount == 0)
        return;
    // typeid on the reference gives the object's dynamic type, so the casts below are reached only
    // when the object really is of that class.
    if (typeid(backend) == typeid(LRKAVX512F))
        static_cast<LRKAVX512F&>(backend).complexMultiplyAccumulate2TermsF32(terms, termCount, acc1Re, acc1Im, acc2Re,
                                                                             acc2Im, n);
    else if (typeid(backend) == typeid(LRKAVX2FMA))
        static_cast<LRKAVX2FMA&>(backend).complexMultiplyAccumulate2TermsF32(terms, termCount, acc1Re, acc1Im, acc2Re,
                                                                             acc2Im, n);
    else
        for (uint32_t t = 0; t < termCount; ++t)
        {
            const LRKComplexPairTerm& term = terms[t];
            backend.complexMultiplyAccumulate2F32(term.x1Re, term.x1Im, term.x2Re, term.x2Im, term.hRe, term.hIm,
                                                  acc1Re, acc1Im, acc2Re, acc2Im, n);
        }
}

void complexMultiplyAccumulate2TermsF32(const LRKComplexPairTerm* terms, uint32_t termCount, float* acc1Re,
                                        float* acc1Im, float* acc2Re, float* acc2Im, uint32_t n)
{
    complexMultiplyAccumulate2TermsF32(*activeSIMD, terms, termCount, acc1Re, acc1Im, acc2Re, acc2Im, n);
}

void complexMultiplyAccumulate2StridedF32(LRKSIMD& backend, const LRKComplexPairTerm& first, std::ptrdiff_t stride,
                                          uint32_t termCount, float* acc1Re, float* acc1Im, float* acc2Re,
                                          float* acc2Im, uint32_t n, bool fromZero)
{
    if (n == 0)
        return;
    // Zero terms are steered away from the fused methods rather than returning early: the generic
    // branch must still clear the accumulators when fromZero is set.
    if (typeid(backend) == typeid(LRKAVX512F) && termCount != 0)
        static_cast<LRKAVX512F&>(backend).complexMultiplyAccumulate2StridedF32(first, stride, termCount, acc1Re, acc1Im,
                                                                               acc2Re, acc2Im, n, fromZero);
    else if (typeid(backend) == typeid(LRKAVX2FMA) && termCount != 0)
        static_cast<LRKAVX2FMA&>(backend).complexMultiplyAccumulate2StridedF32(first, stride, termCount, acc1Re, acc1Im,
                                                                               acc2Re, acc2Im, n, fromZero);
    else
    {
        // The plain kernel can only add to what is there, so starting from zero takes a separate
        // clearing pass here, while the fused methods are handed the flag.
        if (fromZero)
            for (float* acc : {acc1Re, acc1Im, acc2Re, acc2Im})
                std::fill(acc, acc + n, 0.0f);
        for (uint32_t t = 0; t < termCount; ++t)
        {
            // Counted in elements and applied alike to all six operands: with stride 512, term 3
            // starts 1536 elements on. The signed type also allows a negative stride.
            const std::ptrdiff_t at = std::ptrdiff_t(t) * stride;
            backend.complexMultiplyAccumulate2F32(first.x1Re + at, first.x1Im + at, first.x2Re + at, first.x2Im + at,
                                                  first.hRe + at, first.hIm + at, acc1Re, acc1Im, acc2Re, acc2Im, n);
        }
    }
}

void complexMultiplyAccumulate2StridedF32(const LRKComplexPairTerm& first, std::ptrdiff_t stride, uint32_t termCount,
                                          float* acc1Re, float* acc1Im, float* acc2Re, float* acc2Im, uint32_t n,
                                          bool fromZero)
{
    complexMultiplyAccumulate2StridedF32(*activeSIMD, first, stride, termCount, acc1Re, acc1Im, acc2Re, acc2Im, n,
                                         fromZero);
}

void multiplyAccumulate(const LRKSplitComplex<float>& a, const LRKSplitComplex<float>& b,
                        const LRKSplitComplex<float>& acc, uint32_t n)
{
    // Passing false treats bin 0 as an ordinary complex bin. acc is const only as a holder of
    // pointers; the arrays they point at are written.
    complexMultiplyAccumulateF32(a.re, a.im, b.re, b.im, acc.re, acc.im, n, false);
}

// Takes the sign bit of b even when b is zero: a = 3 with b = -0 gives -3.
float copySignF32(float a, float b) { return std::copysign(a, b); }
double copySignF64(double a, double b) { return std::copysign(a, b); }

// Widening is exact. Output elements are twice as large as the inputs, so the two arrays must not
// share storage.
void convertF32toF64(const float* in, double* out, uint32_t n) { lrk::ipp::convert(in, out, ippCount(n)); }
// Narrowing rounds to float precision, so converting back does not in general restore the double:
// 0.1 returns as about 0.1000000015.
void convertF64toF32(const double* in, float* out, uint32_t n) { lrk::ipp::convert(in, out, ippCount(n)); }
} // namespace vLRK

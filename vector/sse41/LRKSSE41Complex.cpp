// Split and interleaved complex arithmetic. Product (ar + i ai)(br + i bi) =
// (ar br - ai bi) + i (ar bi + ai br); the groupings below are fixed so results are reproducible.

#include "vector/sse41/LRKSSE41.h"
#include "vector/sse41/Sse41Support.h"

using namespace lrk::sse41;

namespace
{
// Adds real and imaginary arrays separately, one register of each per step.
template <typename T>
void complexAddOf(const T* aRe, const T* aIm, const T* bRe, const T* bIm, T* outRe, T* outIm, uint32_t count)
{
    using R = Reg<T>;
    runFrame<R::lanes, R::lanes>(
        count, addressBits(aRe, aIm, bRe, bIm, outRe, outIm),
        [&](auto al, size_t i) {
            // The alignment choice arrives as a type, so A is a compile-time constant and can
            // select the load and store form without a branch in the loop.
            constexpr bool A = decltype(al)::value;
            // Both sums are formed before either store, so the imaginary sum still sees old values
            // if outRe is the same array as aIm or bIm. The remainder keeps the same order.
            const auto re = vadd(R::template load<A>(aRe + i), R::template load<A>(bRe + i));
            const auto im = vadd(R::template load<A>(aIm + i), R::template load<A>(bIm + i));
            R::template store<A>(outRe + i, re);
            R::template store<A>(outIm + i, im);
        },
        [&](size_t k) {
            const T re = aRe[k] + bRe[k];
            const T im = aIm[k] + bIm[k];
            outRe[k] = re;
            outIm[k] = im;
        });
}

// re = (br ar) - (bi ai), im = (br ai) + (bi ar); out may be a's or b's arrays.
template <typename T>
void complexMultiplyOf(const T* aRe, const T* aIm, const T* bRe, const T* bIm, T* outRe, T* outIm, uint32_t count)
{
    using R = Reg<T>;
    runFrame<R::lanes, R::lanes>(
        count, addressBits(aRe, aIm, bRe, bIm, outRe, outIm),
        [&](auto al, size_t i) {
            constexpr bool A = decltype(al)::value;
            // The four inputs are loaded before the first store because the in-place members pass
            // a's arrays as output. Storing the real part first and reloading ar for the imaginary
            // part would use the new value.
            const auto ar = R::template load<A>(aRe + i);
            const auto ai = R::template load<A>(aIm + i);
            const auto br = R::template load<A>(bRe + i);
            const auto bi = R::template load<A>(bIm + i);
            // For a = 1 + 2i and b = 3 + 4i the real part is 3 - 8 = -5 and the imaginary part 6 +
            // 4 = 10.
            R::template store<A>(outRe + i, vsub(vmul(br, ar), vmul(bi, ai)));
            R::template store<A>(outIm + i, vadd(vmul(br, ai), vmul(bi, ar)));
        },
        [&](size_t k) {
            // Local copies serve the same purpose as the loads above: outRe[k] may be aRe[k],
            // which the imaginary part still needs.
            const T ar = aRe[k], ai = aIm[k], br = bRe[k], bi = bIm[k];
            outRe[k] = (br * ar) - (bi * ai);
            outIm[k] = (br * ai) + (bi * ar);
        });
}

// accRe = (accRe - ai bi) + ar br; accIm = (br ai + accIm) + bi ar.
template <typename T>
void complexMacOf(const T* aRe, const T* aIm, const T* bRe, const T* bIm, T* accRe, T* accIm, uint32_t count)
{
    using R = Reg<T>;
    // A step is 4 elements for both types, one float register or two double registers, so the body
    // runs twice per step for double and 2 or 3 doubles go entirely through the remainder.
    runFrame<4, R::lanes>(
        count, addressBits(aRe, aIm, bRe, bIm, accRe, accIm),
        [&](auto al, size_t i) {
            constexpr bool A = decltype(al)::value;
            const auto ar = R::template load<A>(aRe + i);
            const auto ai = R::template load<A>(aIm + i);
            const auto br = R::template load<A>(bRe + i);
            const auto bi = R::template load<A>(bIm + i);
            const auto cr = R::template load<A>(accRe + i);
            const auto ci = R::template load<A>(accIm + i);
            // The accumulator takes part in the first subtraction instead of being added to a
            // finished product. With floats accRe = 1e8, ar br = 3 and ai bi = 5 this gives
            // 99999992, while adding the finished product -2 would leave 1e8. The remainder must
            // keep the same grouping.
            R::template store<A>(accRe + i, vadd(vsub(cr, vmul(ai, bi)), vmul(ar, br)));
            R::template store<A>(accIm + i, vadd(vadd(vmul(br, ai), ci), vmul(bi, ar)));
        },
        [&](size_t k) {
            const T ar = aRe[k], ai = aIm[k], br = bRe[k], bi = bIm[k];
            accRe[k] = (accRe[k] - ai * bi) + ar * br;
            accIm[k] = (br * ai + accIm[k]) + bi * ar;
        });
}

// Multiplies two inputs x1 and x2 by the same h and adds the products to separate accumulators,
// loading h once for both. The grouping is that of complexMacOf with h as b, so for separate
// arrays the finite results equal those of two such calls.
template <typename T>
void complexMac2Of(const T* x1Re, const T* x1Im, const T* x2Re, const T* x2Im, const T* hRe, const T* hIm, T* acc1Re,
                   T* acc1Im, T* acc2Re, T* acc2Im, uint32_t count)
{
    using R = Reg<T>;
    runFrame<R::lanes, R::lanes>(
        count, addressBits(x1Re, x1Im, x2Re, x2Im, hRe, hIm) | addressBits(acc1Re, acc1Im, acc2Re, acc2Im),
        [&](auto al, size_t i) {
            constexpr bool A = decltype(al)::value;
            // hr and hi are used four times below and the x values twice, so these go through
            // inRegister; the accumulators are used once and are loaded inside the formulas.
            const auto hr = inRegister(R::template load<A>(hRe + i));
            const auto hi = inRegister(R::template load<A>(hIm + i));
            const auto ar1 = inRegister(R::template load<A>(x1Re + i));
            const auto ai1 = inRegister(R::template load<A>(x1Im + i));
            const auto ar2 = inRegister(R::template load<A>(x2Re + i));
            const auto ai2 = inRegister(R::template load<A>(x2Im + i));
            const auto re1 = vadd(vsub(R::template load<A>(acc1Re + i), vmul(hi, ai1)), vmul(hr, ar1));
            const auto im1 = vadd(vadd(vmul(hr, ai1), R::template load<A>(acc1Im + i)), vmul(hi, ar1));
            const auto re2 = vadd(vsub(R::template load<A>(acc2Re + i), vmul(hi, ai2)), vmul(hr, ar2));
            const auto im2 = vadd(vadd(vmul(hr, ai2), R::template load<A>(acc2Im + i)), vmul(hi, ar2));
            // The stores come after all four results, so no result depends on another one's store.
            R::template store<A>(acc1Re + i, re1);
            R::template store<A>(acc1Im + i, im1);
            R::template store<A>(acc2Re + i, re2);
            R::template store<A>(acc2Im + i, im2);
        },
        [&](size_t k) {
            // Only h is copied here. The x elements are read again after acc1Re[k] has been
            // stored, so the accumulators must be arrays other than the x inputs.
            const T hr = hRe[k], hi = hIm[k];
            acc1Re[k] = (acc1Re[k] - hi * x1Im[k]) + hr * x1Re[k];
            acc1Im[k] = (hr * x1Im[k] + acc1Im[k]) + hi * x1Re[k];
            acc2Re[k] = (acc2Re[k] - hi * x2Im[k]) + hr * x2Re[k];
            acc2Im[k] = (hr * x2Im[k] + acc2Im[k]) + hi * x2Re[k];
        });
}

// Interleaved product: (ar, ar) * (br, bi) addsub (ai, ai) * (bi, br).
inline __m128 interleavedProduct(__m128 a, __m128 b)
{
    // Lanes hold re, im, re, im. For a = 1 + 2i and b = 3 + 4i, t1 is (1, 1) * (3, 4) = (3, 4) and
    // t2 is (2, 2) * (4, 3) = (8, 6). Subtracting in the even lane and adding in the odd one gives
    // (-5, 10).
    const __m128 t1 = _mm_mul_ps(_mm_moveldup_ps(a), b);
    const __m128 t2 = _mm_mul_ps(_mm_movehdup_ps(a), _mm_shuffle_ps(b, b, _MM_SHUFFLE(2, 3, 0, 1)));
    return _mm_addsub_ps(t1, t2);
}

inline __m128d interleavedProduct(__m128d a, __m128d b)
{
    // The same steps with one complex number per register: real part of a doubled, imaginary part
    // of a doubled, and b with its halves swapped.
    const __m128d t1 = _mm_mul_pd(_mm_movedup_pd(a), b);
    const __m128d t2 = _mm_mul_pd(_mm_unpackhi_pd(a, a), _mm_shuffle_pd(b, b, 1));
    return _mm_addsub_pd(t1, t2);
}

// count complex elements; four (float) or two (double) per step, two registers.
template <bool Accumulate, typename T>
void interleavedMultiplyOf(const T* a, const T* b, T* out, uint32_t count)
{
    using R = Reg<T>;
    // A complex number takes two lanes, so a register holds 2 in float and 1 in double.
    constexpr uint32_t perRegister = R::lanes / 2;
    // Counts are in complex elements. For 5 float elements the body runs at i = 0 and i = 2, and
    // the remainder does k = 4; the factor 2 in the subscripts turns these into positions in the
    // array.
    runFrame<2 * perRegister, perRegister>(
        count, addressBits(a, b, out),
        [&](auto al, size_t i) {
            constexpr bool A = decltype(al)::value;
            auto p = interleavedProduct(R::template load<A>(a + 2 * i), R::template load<A>(b + 2 * i));
            // The product is complete before out is added, unlike the split form in complexMacOf,
            // so the two layouts may differ in the last bits. Without Accumulate out is not read
            // and needs no initial values.
            if constexpr (Accumulate)
                p = vadd(p, R::template load<A>(out + 2 * i));
            R::template store<A>(out + 2 * i, p);
        },
        [&](size_t k) {
            // The inputs are copied first because out may be a or b, and writing the real part
            // would otherwise spoil the imaginary one.
            const T ar = a[2 * k], ai = a[2 * k + 1], br = b[2 * k], bi = b[2 * k + 1];
            T re = ar * br - ai * bi;
            T im = ar * bi + ai * br;
            if constexpr (Accumulate)
            {
                re = re + out[2 * k];
                im = im + out[2 * k + 1];
            }
            out[2 * k] = re;
            out[2 * k + 1] = im;
        });
}
} // namespace

void LRKSSE41::complexAddF64(const double* aRe, const double* aIm, const double* bRe, const double* bIm, double* outRe,
                             double* outIm, uint32_t count)
{
    complexAddOf(aRe, aIm, bRe, bIm, outRe, outIm, count);
}

void LRKSSE41::complexAddF32(const float* aRe, const float* aIm, const float* bRe, const float* bIm, float* outRe,
                             float* outIm, uint32_t count)
{
    complexAddOf(aRe, aIm, bRe, bIm, outRe, outIm, count);
}

void LRKSSE41::complexMultiplyInPlaceF64(LRKSplitComplex<double>* a, const LRKSplitComplex<double>* b, uint32_t count)
{
    // a's arrays are both factor and output. The arrays change, while the pointers held in a stay
    // as they are.
    complexMultiplyOf<double>(a->re, a->im, b->re, b->im, a->re, a->im, count);
}

void LRKSSE41::complexMultiplyInPlaceF32(LRKSplitComplex<float>* a, const LRKSplitComplex<float>* b, uint32_t count)
{
    complexMultiplyOf<float>(a->re, a->im, b->re, b->im, a->re, a->im, count);
}

void LRKSSE41::complexMultiplyF64(const LRKSplitComplex<double>* a, const LRKSplitComplex<double>* b,
                                  const LRKSplitComplex<double>* out, uint32_t count)
{
    // out is a pointer to const, but that covers only the pair of pointers; the arrays they refer
    // to are written.
    complexMultiplyOf<double>(a->re, a->im, b->re, b->im, out->re, out->im, count);
}

void LRKSSE41::complexMultiplyF32(const LRKSplitComplex<float>* a, const LRKSplitComplex<float>* b,
                                  const LRKSplitComplex<float>* out, uint32_t count)
{
    complexMultiplyOf<float>(a->re, a->im, b->re, b->im, out->re, out->im, count);
}

// count is the number of complex elements, so a, b and out span 2 * count doubles.
void LRKSSE41::interleavedComplexMultiplyF64(const double* a, const double* b, double* out, uint32_t count)
{
    interleavedMultiplyOf<false>(a, b, out, count);
}

void LRKSSE41::interleavedComplexMultiplyF32(const float* a, const float* b, float* out, uint32_t count)
{
    interleavedMultiplyOf<false>(a, b, out, count);
}

void LRKSSE41::complexMultiplyAccumulateF64(const double* aRe, const double* aIm, const double* bRe, const double* bIm,
                                            double* accRe, double* accIm, uint32_t count)
{
    // The accumulators are read as well as written, so they must hold valid values, such as zeros,
    // before the first call.
    complexMacOf(aRe, aIm, bRe, bIm, accRe, accIm, count);
}

void LRKSSE41::complexMultiplyAccumulateF32(const float* aRe, const float* aIm, const float* bRe, const float* bIm,
                                            float* accRe, float* accIm, uint32_t count)
{
    complexMacOf(aRe, aIm, bRe, bIm, accRe, accIm, count);
}

void LRKSSE41::interleavedComplexMultiplyAccumulateF64(const double* a, const double* b, double* acc, uint32_t count)
{
    // Passing true makes acc an input too; it takes the place of out in the shared template.
    interleavedMultiplyOf<true>(a, b, acc, count);
}

void LRKSSE41::interleavedComplexMultiplyAccumulateF32(const float* a, const float* b, float* acc, uint32_t count)
{
    interleavedMultiplyOf<true>(a, b, acc, count);
}

void LRKSSE41::complexMultiplyAccumulate2F64(const double* x1Re, const double* x1Im, const double* x2Re,
                                             const double* x2Im, const double* hRe, const double* hIm, double* acc1Re,
                                             double* acc1Im, double* acc2Re, double* acc2Im, uint32_t count)
{
    // Six input pointers come first, then the four accumulators, all of one type, so a wrong order
    // here or in a caller would still compile.
    complexMac2Of(x1Re, x1Im, x2Re, x2Im, hRe, hIm, acc1Re, acc1Im, acc2Re, acc2Im, count);
}

void LRKSSE41::complexMultiplyAccumulate2F32(const float* x1Re, const float* x1Im, const float* x2Re, const float* x2Im,
                                             const float* hRe, const float* hIm, float* acc1Re, float* acc1Im,
                                             float* acc2Re, float* acc2Im, uint32_t count)
{
    complexMac2Of(x1Re, x1Im, x2Re, x2Im, hRe, hIm, acc1Re, acc1Im, acc2Re, acc2Im, count);
}

// The reference model's reductions, biquad cascade, convolution, correlations, polynomial and
// complex kernels, in each back-end's order of sums and lane trees.

#include "tests/vector/ReferenceModelForms.h"

#include <vector>

using namespace lrk::test::reference;

namespace lrk::test
{
namespace
{
// The tree that sums the lanes of a register.
template <typename T>
using LaneTree = T (*)(const T* lanes, uint32_t count);

template <typename T>
T pairwise(const T* l, uint32_t count)
{
    return pairwiseLaneSum(l, static_cast<int>(count));
}

// Halves added lane by lane, then pairwise (the 512-bit registers of LRKAVX512F).
template <typename T>
T folded(const T* l, uint32_t count)
{
    std::vector<T> h(count / 2);
    for (uint32_t j = 0; j < count / 2; ++j)
        h[j] = l[j] + l[j + count / 2];
    return pairwise(h.data(), count / 2);
}

// Halves added lane by lane down to four lanes, then (c0 + c2) + (c1 + c3).
template <typename T>
T crossed(const T* l, uint32_t count)
{
    std::vector<T> c(l, l + count);
    for (uint32_t width = count; width > 4; width /= 2)
        for (uint32_t j = 0; j < width / 2; ++j)
            c[j] = c[j] + c[j + width / 2];
    return count == 2 ? c[0] + c[1] : (c[0] + c[2]) + (c[1] + c[3]);
}

// Sum of term(0) .. term(m - 1), the 256-bit back-ends' order: over whole registers one partial sum
// per lane, crossed, then the remaining terms one at a time.
template <typename T, typename Term>
T partialSums(uint32_t m, uint32_t lanes, Term term)
{
    T r = T(0);
    uint32_t i = 0;
    if (m >= lanes)
    {
        std::vector<T> part(lanes, T(0));
        for (; m - i >= lanes; i += lanes)
            for (uint32_t j = 0; j < lanes; ++j)
                part[j] = part[j] + term(i + j);
        r = crossed(part.data(), lanes);
    }
    for (; i < m; ++i)
        r = r + term(i);
    return r;
}

// How a reduction sums the elements its main loop leaves.
enum class Tail
{
    registerPairs, // 128-bit: two registers of terms at a time while that many remain, the pair
                   // added lane by lane and crossed, then one term at a time; always added
    partialSums,   // 256-bit: one partial sum per lane over whole registers, crossed, then one
                   // term at a time
    chain,         // fused into one running sum, term after term
    pairwiseBlock, // two registers of fused terms added lane by lane and summed pairwise, then the chain
    crossedBlock,  // the same, crossed
};

// Sum of x(k)*y(k): `registers` accumulators of `lanes` lanes over steps of registers*lanes terms
// (the product fused into the sum when fusedMain), merged ((a0 + a1) + a2) + a3, lane-summed by
// tree; the elements after the main loop summed as tail says, added last.
template <typename T, typename X, typename Y>
T productSum(uint32_t count, uint32_t registers, uint32_t lanes, bool fusedMain, LaneTree<T> tree, Tail tail, X x, Y y)
{
    const uint32_t step = registers * lanes;
    const uint32_t m = mainCount(count, step);
    std::vector<std::vector<T>> acc(registers, std::vector<T>(lanes, T(0)));
    for (uint32_t i = 0; i < m; i += step)
        for (uint32_t r = 0; r < registers; ++r)
            for (uint32_t j = 0; j < lanes; ++j)
                acc[r][j] = madd(fusedMain, x(i + r * lanes + j), y(i + r * lanes + j), acc[r][j]);
    std::vector<T> merged = acc[0];
    for (uint32_t r = 1; r < registers; ++r)
        for (uint32_t j = 0; j < lanes; ++j)
            merged[j] = merged[j] + acc[r][j];
    const T h = tree(merged.data(), lanes);
    uint32_t i = m;
    T rest = T(0);
    switch (tail)
    {
        case Tail::registerPairs:
            if (count - i >= 2 * lanes)
            {
                std::vector<T> p0(lanes, T(0)), p1(lanes, T(0));
                for (; count - i >= 2 * lanes; i += 2 * lanes)
                    for (uint32_t j = 0; j < lanes; ++j)
                    {
                        p0[j] = p0[j] + x(i + j) * y(i + j);
                        p1[j] = p1[j] + x(i + lanes + j) * y(i + lanes + j);
                    }
                for (uint32_t j = 0; j < lanes; ++j)
                    p0[j] = p0[j] + p1[j];
                rest = crossed(p0.data(), lanes);
            }
            for (; i < count; ++i)
                rest = rest + x(i) * y(i);
            return h + rest;
        case Tail::partialSums:
            return m == count ? h
                              : h + partialSums<T>(count - m, lanes, [&](uint32_t j) { return x(m + j) * y(m + j); });
        case Tail::chain:
        case Tail::pairwiseBlock:
        case Tail::crossedBlock:
            if (m == count)
                return h;
            if (tail != Tail::chain && count - m >= 2 * lanes)
            {
                std::vector<T> u(lanes);
                for (uint32_t j = 0; j < lanes; ++j)
                    u[j] = std::fma(x(m + j), y(m + j), T(0)) + std::fma(x(m + lanes + j), y(m + lanes + j), T(0));
                rest = tail == Tail::pairwiseBlock ? tree(u.data(), lanes) : crossed(u.data(), lanes);
                i = m + 2 * lanes;
            }
            for (; i < count; ++i)
                rest = std::fma(x(i), y(i), rest);
            return h + rest;
    }
    return h;
}

// The reductions of each back-end: steps, lane trees and tails.
template <typename T, typename X, typename Y>
T sumOfProducts(const Shape& s, uint32_t count, bool squares, X x, Y y)
{
    constexpr bool single = sizeof(T) == 4;
    if (s.sse())
        return productSum<T>(count, squares || !single ? 4 : 2, s.lanes<T>(), false, pairwise<T>, Tail::registerPairs,
                             x, y);
    if (s.avx())
        return productSum<T>(count, squares || !single ? 4 : 2, s.lanes<T>(), s.fusedMain(), pairwise<T>,
                             Tail::partialSums, x, y);
    if (squares)
        return productSum<T>(count, 4, s.lanes256<T>(), true, pairwise<T>, s.wide() ? Tail::chain : Tail::pairwiseBlock,
                             x, y);
    if (single)
        return productSum<T>(count, 2, s.lanes<T>(), true, s.wide() ? folded<T> : pairwise<T>, Tail::chain, x, y);
    return productSum<T>(count, 4, s.lanes<T>(), true, s.wide() ? folded<T> : pairwise<T>,
                         s.wide() ? Tail::crossedBlock : Tail::pairwiseBlock, x, y);
}

// One accumulator of 256 (128) bits, the rest added one element at a time, then divided by the count.
template <typename T>
void mean(const Shape& s, const T* in, T* out, uint32_t count)
{
    const uint32_t lanes = s.lanes256<T>();
    const uint32_t m = mainCount(count, lanes);
    std::vector<T> acc(lanes, T(0));
    for (uint32_t i = 0; i < m; i += lanes)
        for (uint32_t j = 0; j < lanes; ++j)
            acc[j] = acc[j] + in[i + j];
    T sum = pairwise(acc.data(), lanes);
    for (uint32_t i = m; i < count; ++i)
        sum = sum + in[i];
    *out = sum / static_cast<T>(count);
}

// Transposed direct form II, sample by sample through the sections in order; fused as
// y = fma(x, b0, s0), s0 = fma(-y, a1, fma(x, b1, s1)), s1 = fma(x, b2, -fl(y a2)) in the AVX2
// design, every product and sum rounded elsewhere.
template <typename T>
void biquadCascade(const Shape& s, T* data, uint32_t count, const T* coefficients, T* state, uint32_t sections)
{
    for (uint32_t i = 0; i < count; ++i)
    {
        T x = data[i];
        for (uint32_t j = 0; j < sections; ++j)
        {
            const T* c = coefficients + 6 * j;
            T* z = state + 2 * j;
            const T y = madd(s.fusedEverywhere(), x, c[0], z[0]);
            if (s.fusedEverywhere())
            {
                z[0] = std::fma(-y, c[4], std::fma(x, c[1], z[1]));
                z[1] = std::fma(x, c[2], -(y * c[5]));
            }
            else
            {
                z[0] = (c[1] * x + z[1]) - c[4] * y;
                z[1] = c[2] * x - c[5] * y;
            }
            x = y;
        }
        data[i] = x;
    }
}

// Blocks of one 256-bit (128-bit) register of outputs, taps in groups of a register's lanes summed
// per lane (fused where the main loop fuses) and reduced pairwise; the taps after the last group and
// the outputs after the last block one product at a time (fused in the AVX2 design).
template <typename T>
void convolve(const Shape& s, const T* x, const T* h, int32_t step, T* out, uint32_t count, uint32_t taps)
{
    const uint32_t lanes = s.lanes256<T>();
    const uint32_t blockOutputs = mainCount(count, lanes);
    const uint32_t groupTaps = mainCount(taps, lanes);
    const bool fusedTail = s.fusedEverywhere();
    const auto coefficient = [&](uint32_t k) { return h[static_cast<int64_t>(k) * step]; };
    for (uint32_t i = 0; i < count; ++i)
    {
        T sum = T(0);
        uint32_t k = 0;
        if (i < blockOutputs)
        {
            std::vector<T> acc(lanes, T(0));
            for (; k < groupTaps; k += lanes)
                for (uint32_t l = 0; l < lanes; ++l)
                    acc[l] = madd(s.fusedMain(), coefficient(k + l), x[i + k + l], acc[l]);
            sum = pairwise(acc.data(), lanes);
        }
        for (; k < taps; ++k)
            sum = madd(fusedTail, x[i + k], coefficient(k), sum);
        out[i] = sum;
    }
}

// Lags in blocks of one register, each lag's products summed per lane over whole registers (fused
// where the main loop fuses), reduced by the register's tree, the rest one product at a time; the
// lags after the last block: 128-bit, two registers then one at a time into two partial registers,
// added and summed pairwise, then single products; 256-bit, the partial sums of the reductions;
// AVX2 design, two fused registers at a time, added and summed, then the chain.
template <typename T>
void correlateLags(const Shape& s, const T* x, int32_t stride, const T* y, uint32_t len, T* out, uint32_t lags)
{
    const uint32_t lanes = s.fusedEverywhere() ? s.lanes<T>() : s.lanes256<T>();
    const LaneTree<T> blockTree = s.wide() ? folded<T> : pairwise<T>;
    const LaneTree<T> restTree = s.wide() ? crossed<T> : pairwise<T>;
    const bool fusedTail = s.fusedEverywhere();
    const uint32_t blocked = mainCount(lags, lanes);
    const uint32_t whole = mainCount(len, lanes);
    for (uint32_t k = 0; k < lags; ++k)
    {
        const T* window = x + static_cast<int64_t>(k) * stride;
        T sum = T(0);
        uint32_t i = 0;
        if (k < blocked)
        {
            std::vector<T> acc(lanes, T(0));
            for (; i < whole; i += lanes)
                for (uint32_t l = 0; l < lanes; ++l)
                    acc[l] = madd(s.fusedMain(), y[i + l], window[i + l], acc[l]);
            sum = blockTree(acc.data(), lanes);
        }
        else if (s.avx())
        {
            out[k] = partialSums<T>(len, lanes, [&](uint32_t j) { return window[j] * y[j]; });
            continue;
        }
        else
        {
            std::vector<T> p0(lanes, T(0)), p1(lanes, T(0));
            for (; len - i >= 2 * lanes; i += 2 * lanes)
                for (uint32_t l = 0; l < lanes; ++l)
                {
                    p0[l] = madd(fusedTail, y[i + l], window[i + l], p0[l]);
                    p1[l] = madd(fusedTail, y[i + lanes + l], window[i + lanes + l], p1[l]);
                }
            if (s.sse())
                for (; len - i >= lanes; i += lanes)
                    for (uint32_t l = 0; l < lanes; ++l)
                        p0[l] = p0[l] + window[i + l] * y[i + l];
            if (s.sse() || i > 0)
            {
                for (uint32_t l = 0; l < lanes; ++l)
                    p0[l] = p0[l] + p1[l];
                sum = restTree(p0.data(), lanes);
            }
        }
        for (; i < len; ++i)
            sum = madd(fusedTail, y[i], window[i], sum);
        out[k] = sum;
    }
}

// Running powers from the constant term: acc = c[n-1]; acc = acc + p c[j], p = p x; fused in the
// main loop (one register a step) where it fuses.
template <typename T>
void polynomial(const Shape& s, const T* in, const T* c, uint32_t n, T* out, uint32_t count)
{
    for (uint32_t k = 0; k < count; ++k)
    {
        const bool fused = s.fusedAt(k, count, s.lanes<T>());
        const T x = in[k];
        T acc = c[n - 1];
        T p = x;
        for (int32_t j = static_cast<int32_t>(n) - 2; j >= 0; --j)
        {
            acc = madd(fused, p, c[j], acc);
            p = p * x;
        }
        out[k] = acc;
    }
}

// re = ar br - ai bi, im = ar bi + ai br: fused as fma(ar, br, -fl(ai bi)), fma(ar, bi, fl(ai br))
// where it fuses (the AVX2 design's remainder pairs the imaginary products the other way round);
// the AVX2 design's main loop steps `designStep` elements.
template <typename T>
void complexMultiply(const Shape& s, const T* aRe, const T* aIm, const T* bRe, const T* bIm, T* outRe, T* outIm,
                     uint32_t count, uint32_t designStep)
{
    const uint32_t m = mainCount(count, designStep);
    for (uint32_t k = 0; k < count; ++k)
    {
        const T ar = aRe[k], ai = aIm[k], br = bRe[k], bi = bIm[k];
        if (s.fusedEverywhere())
        {
            outRe[k] = std::fma(ar, br, -(ai * bi));
            outIm[k] = k < m ? std::fma(ar, bi, br * ai) : std::fma(br, ai, ar * bi);
        }
        else
        {
            const bool f = s.fusedAt(k, count, s.lanes256<T>());
            outRe[k] = f ? std::fma(ar, br, -(ai * bi)) : ar * br - ai * bi;
            outIm[k] = f ? std::fma(ar, bi, ai * br) : ar * bi + ai * br;
        }
    }
}

// acc += a b over split arrays, main loop of `step` elements: (acc_re - ai bi) + ar br and
// (ai br + acc_im) + ar bi, or fused as fma(ar, br, fma(-ai, bi, acc_re)), fma(ar, bi,
// fma(ai, br, acc_im)) where the main loop fuses; the remainders of the 256-bit back-ends
// (ar br + acc_re) - ai bi and (ar bi + ai br) + acc_im, of the AVX2 design
// fma(-ai, bi, fma(ar, br, acc_re)) and acc_im + fma(ai, br, fl(ar bi)). The 128-bit back-end has
// one form throughout.
template <typename T>
void complexMac(const Shape& s, const T* aRe, const T* aIm, const T* bRe, const T* bIm, T* accRe, T* accIm,
                uint32_t count, uint32_t step)
{
    const uint32_t m = s.sse() ? count : mainCount(count, step);
    for (uint32_t k = 0; k < count; ++k)
    {
        const T ar = aRe[k], ai = aIm[k], br = bRe[k], bi = bIm[k], cr = accRe[k], ci = accIm[k];
        if (k < m && s.fusedMain())
        {
            accRe[k] = std::fma(ar, br, std::fma(-ai, bi, cr));
            accIm[k] = std::fma(ar, bi, std::fma(ai, br, ci));
        }
        else if (k < m)
        {
            accRe[k] = (cr - ai * bi) + ar * br;
            accIm[k] = (ai * br + ci) + ar * bi;
        }
        else if (s.fusedEverywhere())
        {
            accIm[k] = ci + std::fma(ai, br, ar * bi);
            accRe[k] = std::fma(-ai, bi, std::fma(ar, br, cr));
        }
        else
        {
            accRe[k] = (ar * br + cr) - ai * bi;
            accIm[k] = (ar * bi + ai * br) + ci;
        }
    }
}

// Interleaved (re, im) pairs, out = a b or acc += a b, main loop of one 256-bit (128-bit) register
// of values: products as complexMultiply's, then acc added; the remainders with acc: 256-bit,
// (ar br + acc_re) - ai bi and (ar bi + ai br) + acc_im; AVX2 design, fma(-ai, bi, fma(ar, br,
// acc_re)) and acc_im + im; 128-bit, as its main loop.
template <typename T>
void interleavedMultiply(const Shape& s, const T* a, const T* b, T* out, uint32_t count, bool accumulate)
{
    const uint32_t m = s.sse() ? count : mainCount(count, s.lanes256<T>());
    for (uint32_t k = 0; k < count; ++k)
    {
        const T ar = a[2 * k], ai = a[2 * k + 1], br = b[2 * k], bi = b[2 * k + 1];
        const bool f = s.fusedEverywhere() || (k < m && s.fusedMain());
        const T re = f ? std::fma(ar, br, -(ai * bi)) : ar * br - ai * bi;
        const T im = f ? std::fma(ar, bi, ai * br) : ar * bi + ai * br;
        if (!accumulate)
        {
            out[2 * k] = re;
            out[2 * k + 1] = im;
        }
        else if (k < m)
        {
            out[2 * k] = re + out[2 * k];
            out[2 * k + 1] = im + out[2 * k + 1];
        }
        else if (s.fusedEverywhere())
        {
            const T cr = out[2 * k], ci = out[2 * k + 1];
            out[2 * k] = std::fma(-ai, bi, std::fma(ar, br, cr));
            out[2 * k + 1] = ci + im;
        }
        else
        {
            const T cr = out[2 * k], ci = out[2 * k + 1];
            out[2 * k + 1] = (ar * bi + ai * br) + ci;
            out[2 * k] = (ar * br + cr) - ai * bi;
        }
    }
}
} // namespace

// clang-format off
void ReferenceModel::biquadCascadeF32(float* d, uint32_t n, const float* c, float* s, uint32_t sections) { biquadCascade(Shape{registerBytes, fusing}, d, n, c, s, sections); }
void ReferenceModel::biquadCascadeF64(double* d, uint32_t n, const double* c, double* s, uint32_t sections) { biquadCascade(Shape{registerBytes, fusing}, d, n, c, s, sections); }

void ReferenceModel::meanF64(const double* in, double* out, uint32_t n) { mean(Shape{registerBytes, fusing}, in, out, n); }
void ReferenceModel::meanF32(const float* in, float* out, uint32_t n) { mean(Shape{registerBytes, fusing}, in, out, n); }
void ReferenceModel::meanSquareF64(const double* in, double* out, uint32_t n) { sumOfSquaresF64(in, out, n); *out = *out / static_cast<double>(n); }
void ReferenceModel::meanSquareF32(const float* in, float* out, uint32_t n) { sumOfSquaresF32(in, out, n); *out = *out / static_cast<float>(n); }
void ReferenceModel::sumOfSquaresF64(const double* in, double* out, uint32_t n) { *out = sumOfProducts<double>(Shape{registerBytes, fusing}, n, true, [&](uint32_t k) { return in[k]; }, [&](uint32_t k) { return in[k]; }); }
void ReferenceModel::sumOfSquaresF32(const float* in, float* out, uint32_t n) { *out = sumOfProducts<float>(Shape{registerBytes, fusing}, n, true, [&](uint32_t k) { return in[k]; }, [&](uint32_t k) { return in[k]; }); }
void ReferenceModel::dotProductF64(const double* a, const double* b, double* out, uint32_t n) { *out = sumOfProducts<double>(Shape{registerBytes, fusing}, n, false, [&](uint32_t k) { return a[k]; }, [&](uint32_t k) { return b[k]; }); }
void ReferenceModel::dotProductF32(const float* a, const float* b, float* out, uint32_t n) { *out = sumOfProducts<float>(Shape{registerBytes, fusing}, n, false, [&](uint32_t k) { return a[k]; }, [&](uint32_t k) { return b[k]; }); }
// Each sum as the one-array form gives it.
void ReferenceModel::dotProduct2F64(const double* a, const double* b, const double* c, double* outA, double* outB, uint32_t n)
{
    double sa = 0.0, sb = 0.0;
    dotProductF64(a, c, &sa, n);
    dotProductF64(b, c, &sb, n);
    *outA = sa;
    *outB = sb;
}
void ReferenceModel::dotProduct2F32(const float* a, const float* b, const float* c, float* outA, float* outB, uint32_t n)
{
    float sa = 0.0f, sb = 0.0f;
    dotProductF32(a, c, &sa, n);
    dotProductF32(b, c, &sb, n);
    *outA = sa;
    *outB = sb;
}

void ReferenceModel::convolveF64(const double* x, int32_t, const double* h, int32_t step, double* out, int32_t, uint32_t n, uint32_t taps) { convolve(Shape{registerBytes, fusing}, x, h, step, out, n, taps); }
void ReferenceModel::convolveF32(const float* x, int32_t, const float* h, int32_t step, float* out, int32_t, uint32_t n, uint32_t taps) { convolve(Shape{registerBytes, fusing}, x, h, step, out, n, taps); }
void ReferenceModel::correlateLagsF64(const double* x, int32_t stride, const double* y, uint32_t len, double* out, uint32_t lags) { correlateLags(Shape{registerBytes, fusing}, x, stride, y, len, out, lags); }
void ReferenceModel::correlateLagsF32(const float* x, int32_t stride, const float* y, uint32_t len, float* out, uint32_t lags) { correlateLags(Shape{registerBytes, fusing}, x, stride, y, len, out, lags); }
void ReferenceModel::correlateLags2F64(const double* x1, const double* x2, int32_t stride, const double* y, uint32_t len, double* out1, double* out2, uint32_t lags) { correlateLags(Shape{registerBytes, fusing}, x1, stride, y, len, out1, lags); correlateLags(Shape{registerBytes, fusing}, x2, stride, y, len, out2, lags); }
void ReferenceModel::correlateLags2F32(const float* x1, const float* x2, int32_t stride, const float* y, uint32_t len, float* out1, float* out2, uint32_t lags) { correlateLags(Shape{registerBytes, fusing}, x1, stride, y, len, out1, lags); correlateLags(Shape{registerBytes, fusing}, x2, stride, y, len, out2, lags); }
void ReferenceModel::polynomialF64(const double* in, const double* c, uint32_t terms, double* out, uint32_t n) { polynomial(Shape{registerBytes, fusing}, in, c, terms, out, n); }
void ReferenceModel::polynomialF32(const float* in, const float* c, uint32_t terms, float* out, uint32_t n) { polynomial(Shape{registerBytes, fusing}, in, c, terms, out, n); }

void ReferenceModel::complexAddF64(const double* aRe, const double* aIm, const double* bRe, const double* bIm, double* outRe, double* outIm, uint32_t n) { each(n, [&](uint32_t k) { const double re = aRe[k] + bRe[k], im = aIm[k] + bIm[k]; outRe[k] = re; outIm[k] = im; }); }
void ReferenceModel::complexAddF32(const float* aRe, const float* aIm, const float* bRe, const float* bIm, float* outRe, float* outIm, uint32_t n) { each(n, [&](uint32_t k) { const float re = aRe[k] + bRe[k], im = aIm[k] + bIm[k]; outRe[k] = re; outIm[k] = im; }); }
// The AVX2 design steps the class's widest registers in place, 256 bits into a separate output.
void ReferenceModel::complexMultiplyInPlaceF64(LRKSplitComplex<double>* a, const LRKSplitComplex<double>* b, uint32_t n) { const Shape s{registerBytes, fusing}; complexMultiply(s, a->re, a->im, b->re, b->im, a->re, a->im, n, s.lanes<double>()); }
void ReferenceModel::complexMultiplyInPlaceF32(LRKSplitComplex<float>* a, const LRKSplitComplex<float>* b, uint32_t n) { const Shape s{registerBytes, fusing}; complexMultiply(s, a->re, a->im, b->re, b->im, a->re, a->im, n, s.lanes<float>()); }
void ReferenceModel::complexMultiplyF64(const LRKSplitComplex<double>* a, const LRKSplitComplex<double>* b, const LRKSplitComplex<double>* out, uint32_t n) { const Shape s{registerBytes, fusing}; complexMultiply(s, a->re, a->im, b->re, b->im, out->re, out->im, n, s.lanes256<double>()); }
void ReferenceModel::complexMultiplyF32(const LRKSplitComplex<float>* a, const LRKSplitComplex<float>* b, const LRKSplitComplex<float>* out, uint32_t n) { const Shape s{registerBytes, fusing}; complexMultiply(s, a->re, a->im, b->re, b->im, out->re, out->im, n, s.lanes256<float>()); }
void ReferenceModel::interleavedComplexMultiplyF64(const double* a, const double* b, double* out, uint32_t n) { interleavedMultiply(Shape{registerBytes, fusing}, a, b, out, n, false); }
void ReferenceModel::interleavedComplexMultiplyF32(const float* a, const float* b, float* out, uint32_t n) { interleavedMultiply(Shape{registerBytes, fusing}, a, b, out, n, false); }
void ReferenceModel::interleavedComplexMultiplyAccumulateF64(const double* a, const double* b, double* acc, uint32_t n) { interleavedMultiply(Shape{registerBytes, fusing}, a, b, acc, n, true); }
void ReferenceModel::interleavedComplexMultiplyAccumulateF32(const float* a, const float* b, float* acc, uint32_t n) { interleavedMultiply(Shape{registerBytes, fusing}, a, b, acc, n, true); }
// Eight values a step in both precisions (LRKAVX512F: sixteen); the paired form of the AVX2 design
// steps one of the class's widest registers.
void ReferenceModel::complexMultiplyAccumulateF64(const double* aRe, const double* aIm, const double* bRe, const double* bIm, double* accRe, double* accIm, uint32_t n) { const Shape s{registerBytes, fusing}; complexMac(s, aRe, aIm, bRe, bIm, accRe, accIm, n, s.wide() ? 16 : 8); }
void ReferenceModel::complexMultiplyAccumulateF32(const float* aRe, const float* aIm, const float* bRe, const float* bIm, float* accRe, float* accIm, uint32_t n) { const Shape s{registerBytes, fusing}; complexMac(s, aRe, aIm, bRe, bIm, accRe, accIm, n, s.wide() ? 16 : 8); }
void ReferenceModel::complexMultiplyAccumulate2F64(const double* x1Re, const double* x1Im, const double* x2Re, const double* x2Im, const double* hRe, const double* hIm,
                                                   double* acc1Re, double* acc1Im, double* acc2Re, double* acc2Im, uint32_t n)
{
    const Shape s{registerBytes, fusing};
    const uint32_t step = s.fusedEverywhere() ? s.lanes<double>() : 8;
    complexMac(s, x1Re, x1Im, hRe, hIm, acc1Re, acc1Im, n, step);
    complexMac(s, x2Re, x2Im, hRe, hIm, acc2Re, acc2Im, n, step);
}
void ReferenceModel::complexMultiplyAccumulate2F32(const float* x1Re, const float* x1Im, const float* x2Re, const float* x2Im, const float* hRe, const float* hIm,
                                                   float* acc1Re, float* acc1Im, float* acc2Re, float* acc2Im, uint32_t n)
{
    const Shape s{registerBytes, fusing};
    const uint32_t step = s.fusedEverywhere() ? s.lanes<float>() : 8;
    complexMac(s, x1Re, x1Im, hRe, hIm, acc1Re, acc1Im, n, step);
    complexMac(s, x2Re, x2Im, hRe, hIm, acc2Re, acc2Im, n, step);
}
// clang-format on
} // namespace lrk::test

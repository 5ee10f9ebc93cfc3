#pragma once

// Split-complex and interleaved-complex kernels of the AVX2+FMA and AVX-512 back-ends. Where a
// product is fused and which one is rounded first is part of each formula; the remainders have
// their own grouping where noted. Internal linkage (see Avx2Support.h).

#include "vector/LRKComplexTerms.h"
#include "vector/avx2fma/Avx2Support.h"

#include <cstddef>
#include <type_traits>

namespace lrk::avx2
{
namespace
{
template <typename Rg>
void complexAddArrays(const typename Rg::T* aRe, const typename Rg::T* aIm, const typename Rg::T* bRe,
                      const typename Rg::T* bIm, typename Rg::T* outRe, typename Rg::T* outIm, uint32_t count)
{
    using V = typename Rg::V;
    const int32_t m = mainCount(count, Rg::lanes);
    const int32_t n = static_cast<int32_t>(count);
    for (int32_t i = 0; i < m; i += Rg::lanes)
    {
        const V re = add(Rg::load(aRe + i), Rg::load(bRe + i));
        const V im = add(Rg::load(aIm + i), Rg::load(bIm + i));
        Rg::store(outRe + i, re);
        Rg::store(outIm + i, im);
    }
    for (int32_t i = m; i < n; ++i)
    {
        const auto re = aRe[i] + bRe[i];
        const auto im = aIm[i] + bIm[i];
        outRe[i] = re;
        outIm[i] = im;
    }
}

// Main loop: re = fma(ar, br, -fl(ai*bi)), im = fma(ar, bi, fl(br*ai)).
// Remainder: the same real part, im = fma(br, ai, fl(ar*bi)).
template <typename Rg>
void complexMultiplyArrays(const typename Rg::T* aRe, const typename Rg::T* aIm, const typename Rg::T* bRe,
                           const typename Rg::T* bIm, typename Rg::T* outRe, typename Rg::T* outIm, uint32_t count)
{
    using T = typename Rg::T;
    using V = typename Rg::V;
    const int32_t m = mainCount(count, Rg::lanes);
    const int32_t n = static_cast<int32_t>(count);
    for (int32_t i = 0; i < m; i += Rg::lanes)
    {
        const V ar = Rg::load(aRe + i), ai = Rg::load(aIm + i), br = Rg::load(bRe + i), bi = Rg::load(bIm + i);
        const V re = fmsub(ar, br, mul(ai, bi));
        const V im = fmadd(ar, bi, mul(br, ai));
        Rg::store(outRe + i, re);
        Rg::store(outIm + i, im);
    }
    for (int32_t i = m; i < n; ++i)
    {
        const T ar = aRe[i], ai = aIm[i], br = bRe[i], bi = bIm[i];
        outRe[i] = fmsub(br, ar, ai * bi);
        outIm[i] = fmadd(br, ai, ar * bi);
    }
}

// acc += a*b. Main loop (R registers per array and step): accRe = fma(ar, br, fnma(ai, bi, accRe)),
// accIm = fma(ar, bi, fma(ai, br, accIm)). Remainder: accRe = fnma(ai, bi, fma(ar, br, accRe)),
// accIm = fl(accIm + fma(ai, br, fl(ar*bi))).
template <typename Rg, int32_t R>
void complexMacMain(const typename Rg::T* aRe, const typename Rg::T* aIm, const typename Rg::T* bRe,
                    const typename Rg::T* bIm, typename Rg::T* accRe, typename Rg::T* accIm, int32_t i)
{
    using V = typename Rg::V;
    V cr[R], ci[R];
    for (int32_t r = 0; r < R; ++r)
    {
        const int32_t k = i + r * Rg::lanes;
        const V ar = Rg::load(aRe + k), ai = Rg::load(aIm + k), br = Rg::load(bRe + k), bi = Rg::load(bIm + k);
        cr[r] = fmadd(ar, br, fnmadd(ai, bi, Rg::load(accRe + k)));
        ci[r] = fmadd(ar, bi, fmadd(ai, br, Rg::load(accIm + k)));
    }
    for (int32_t r = 0; r < R; ++r)
    {
        Rg::store(accRe + i + r * Rg::lanes, cr[r]);
        Rg::store(accIm + i + r * Rg::lanes, ci[r]);
    }
}

template <typename T>
void complexMacElement(const T* aRe, const T* aIm, const T* bRe, const T* bIm, T* accRe, T* accIm, int32_t i)
{
    const T ar = aRe[i], ai = aIm[i], br = bRe[i], bi = bIm[i];
    const T re = fnmadd(ai, bi, fmadd(ar, br, accRe[i]));
    const T im = accIm[i] + fmadd(ai, br, ar * bi);
    accIm[i] = im;
    accRe[i] = re;
}

template <typename Rg, int32_t R>
void complexMacArrays(const typename Rg::T* aRe, const typename Rg::T* aIm, const typename Rg::T* bRe,
                      const typename Rg::T* bIm, typename Rg::T* accRe, typename Rg::T* accIm, uint32_t count)
{
    constexpr int32_t B = R * Rg::lanes;
    const int32_t m = mainCount(count, B);
    const int32_t n = static_cast<int32_t>(count);
    for (int32_t i = 0; i < m; i += B)
        complexMacMain<Rg, R>(aRe, aIm, bRe, bIm, accRe, accIm, i);
    for (int32_t i = m; i < n; ++i)
        complexMacElement(aRe, aIm, bRe, bIm, accRe, accIm, i);
}

// acc1 += x1*h and acc2 += x2*h in one pass, each by the rules above; one register per array.
template <typename Rg>
void complexMac2Arrays(const typename Rg::T* x1Re, const typename Rg::T* x1Im, const typename Rg::T* x2Re,
                       const typename Rg::T* x2Im, const typename Rg::T* hRe, const typename Rg::T* hIm,
                       typename Rg::T* acc1Re, typename Rg::T* acc1Im, typename Rg::T* acc2Re, typename Rg::T* acc2Im,
                       uint32_t count)
{
    using V = typename Rg::V;
    const int32_t m = mainCount(count, Rg::lanes);
    const int32_t n = static_cast<int32_t>(count);
    for (int32_t i = 0; i < m; i += Rg::lanes)
    {
        const V hr = Rg::load(hRe + i), hi = Rg::load(hIm + i);
        const V ar = Rg::load(x1Re + i), ai = Rg::load(x1Im + i), br = Rg::load(x2Re + i), bi = Rg::load(x2Im + i);
        const V r1 = fmadd(ar, hr, fnmadd(ai, hi, Rg::load(acc1Re + i)));
        const V i1 = fmadd(ar, hi, fmadd(ai, hr, Rg::load(acc1Im + i)));
        const V r2 = fmadd(br, hr, fnmadd(bi, hi, Rg::load(acc2Re + i)));
        const V i2 = fmadd(br, hi, fmadd(bi, hr, Rg::load(acc2Im + i)));
        Rg::store(acc1Re + i, r1);
        Rg::store(acc1Im + i, i1);
        Rg::store(acc2Re + i, r2);
        Rg::store(acc2Im + i, i2);
    }
    for (int32_t i = m; i < n; ++i)
    {
        complexMacElement(x1Re, x1Im, hRe, hIm, acc1Re, acc1Im, i);
        complexMacElement(x2Re, x2Im, hRe, hIm, acc2Re, acc2Im, i);
    }
}

// One element of complexMacMain's formula in scalar fused steps (the same single roundings).
template <typename T>
void complexMacMainElement(const T* aRe, const T* aIm, const T* bRe, const T* bIm, T* accRe, T* accIm, int32_t i)
{
    const T ar = aRe[i], ai = aIm[i], br = bRe[i], bi = bIm[i];
    accRe[i] = fmadd(ar, br, fmadd(-ai, bi, accRe[i]));
    accIm[i] = fmadd(ar, bi, fmadd(ai, br, accIm[i]));
}

// Elements before the first whose accumulator address is a whole register apart from alignment,
// at most limit.
template <typename Rg>
int32_t elementsToAlignment(const typename Rg::T* p, int32_t limit)
{
    constexpr uintptr_t bytes = sizeof(typename Rg::V);
    const uintptr_t misalignment = reinterpret_cast<uintptr_t>(p) % bytes;
    const int32_t head = misalignment == 0 || misalignment % sizeof(typename Rg::T) != 0
                             ? 0
                             : static_cast<int32_t>((bytes - misalignment) / sizeof(typename Rg::T));
    return head < limit ? head : limit;
}

// The sum of terms products into acc in one pass, bit for bit as complexMacArrays<Rg, 1> called for
// each term in order: the elements of its main loop take the main loop's formula (in registers
// from the first element whose accumulator is aligned, in scalar fused steps before it and after
// the last whole register), the others its remainder formula; the accumulator stays in registers
// over the terms (Block registers per step for independent chains). Operands offset from their
// accumulator's alignment by the same amount load aligned.
template <typename Rg, int32_t Block>
void complexMacTermsArrays(const LRKComplexTerm* terms, uint32_t termCount, typename Rg::T* accRe,
                           typename Rg::T* accIm, uint32_t count)
{
    using V = typename Rg::V;
    constexpr int32_t W = Rg::lanes;
    const int32_t m = mainCount(count, W);
    const int32_t n = static_cast<int32_t>(count);
    const int32_t t1 = static_cast<int32_t>(termCount);
    const auto scalarMain = [&](int32_t from, int32_t to) {
        for (int32_t i = from; i < to; ++i)
            for (int32_t t = 0; t < t1; ++t)
                complexMacMainElement(terms[t].aRe, terms[t].aIm, terms[t].bRe, terms[t].bIm, accRe, accIm, i);
    };
    const int32_t head = elementsToAlignment<Rg>(accRe, m);
    scalarMain(0, head);
    int32_t i = head;
    for (; i + Block * W <= m; i += Block * W)
    {
        V cr[Block], ci[Block];
        for (int32_t r = 0; r < Block; ++r)
        {
            cr[r] = Rg::load(accRe + i + r * W);
            ci[r] = Rg::load(accIm + i + r * W);
        }
        for (int32_t t = 0; t < t1; ++t)
        {
            const LRKComplexTerm& term = terms[t];
            for (int32_t r = 0; r < Block; ++r)
            {
                const int32_t k = i + r * W;
                const V ar = Rg::load(term.aRe + k), ai = Rg::load(term.aIm + k);
                const V br = Rg::load(term.bRe + k), bi = Rg::load(term.bIm + k);
                cr[r] = fmadd(ar, br, fnmadd(ai, bi, cr[r]));
                ci[r] = fmadd(ar, bi, fmadd(ai, br, ci[r]));
            }
        }
        for (int32_t r = 0; r < Block; ++r)
        {
            Rg::store(accRe + i + r * W, cr[r]);
            Rg::store(accIm + i + r * W, ci[r]);
        }
    }
    for (; i + W <= m; i += W)
    {
        V cr = Rg::load(accRe + i), ci = Rg::load(accIm + i);
        for (int32_t t = 0; t < t1; ++t)
        {
            const LRKComplexTerm& term = terms[t];
            const V ar = Rg::load(term.aRe + i), ai = Rg::load(term.aIm + i);
            const V br = Rg::load(term.bRe + i), bi = Rg::load(term.bIm + i);
            cr = fmadd(ar, br, fnmadd(ai, bi, cr));
            ci = fmadd(ar, bi, fmadd(ai, br, ci));
        }
        Rg::store(accRe + i, cr);
        Rg::store(accIm + i, ci);
    }
    scalarMain(i, m);
    for (i = m; i < n; ++i)
        for (int32_t t = 0; t < t1; ++t)
            complexMacElement(terms[t].aRe, terms[t].aIm, terms[t].bRe, terms[t].bIm, accRe, accIm, i);
}

// The pair form, bit for bit as complexMac2Arrays<Rg> called for each term in order, split as above.
// Without terms, term t is first with every operand t x stride further on; the vector steps read
// such terms from first's operands at a running offset, not through a term's pointers. fromZero:
// the accumulators are taken as zeros, not read (the same bits as after filling them with +0).
template <typename Rg, int32_t Block>
void complexMac2TermsCore(const LRKComplexPairTerm* terms, const LRKComplexPairTerm& first, std::ptrdiff_t stride,
                          uint32_t termCount, typename Rg::T* acc1Re, typename Rg::T* acc1Im, typename Rg::T* acc2Re,
                          typename Rg::T* acc2Im, uint32_t count, bool fromZero)
{
    using V = typename Rg::V;
    constexpr int32_t W = Rg::lanes;
    const int32_t m = mainCount(count, W);
    const int32_t n = static_cast<int32_t>(count);
    const int32_t t1 = static_cast<int32_t>(termCount);
    const LRKComplexPairTerm base = first;
    const auto termAt = [&](int32_t t) {
        if (terms != nullptr)
            return terms[t];
        const std::ptrdiff_t at = t * stride;
        return LRKComplexPairTerm{base.x1Re + at, base.x1Im + at, base.x2Re + at,
                                  base.x2Im + at, base.hRe + at,  base.hIm + at};
    };
    const auto scalarMain = [&](int32_t from, int32_t to) {
        for (int32_t i = from; i < to; ++i)
            for (int32_t t = 0; t < t1; ++t)
            {
                const LRKComplexPairTerm term = termAt(t);
                complexMacMainElement(term.x1Re, term.x1Im, term.hRe, term.hIm, acc1Re, acc1Im, i);
                complexMacMainElement(term.x2Re, term.x2Im, term.hRe, term.hIm, acc2Re, acc2Im, i);
            }
    };
    // One step of Block x W bins over every term.
    const auto step = [&](int32_t i, auto blockTag, auto stridedTag) {
        constexpr int32_t B = decltype(blockTag)::value;
        V r1[B], i1[B], r2[B], i2[B];
        for (int32_t r = 0; r < B; ++r)
        {
            const int32_t k = i + r * W;
            r1[r] = fromZero ? Rg::zero() : Rg::load(acc1Re + k);
            i1[r] = fromZero ? Rg::zero() : Rg::load(acc1Im + k);
            r2[r] = fromZero ? Rg::zero() : Rg::load(acc2Re + k);
            i2[r] = fromZero ? Rg::zero() : Rg::load(acc2Im + k);
        }
        const auto mac = [&](const LRKComplexPairTerm& term, std::ptrdiff_t at) {
            for (int32_t r = 0; r < B; ++r)
            {
                const std::ptrdiff_t k = at + i + r * W;
                const V hr = Rg::load(term.hRe + k), hi = Rg::load(term.hIm + k);
                const V ar = Rg::load(term.x1Re + k), ai = Rg::load(term.x1Im + k);
                const V br = Rg::load(term.x2Re + k), bi = Rg::load(term.x2Im + k);
                r1[r] = fmadd(ar, hr, fnmadd(ai, hi, r1[r]));
                i1[r] = fmadd(ar, hi, fmadd(ai, hr, i1[r]));
                r2[r] = fmadd(br, hr, fnmadd(bi, hi, r2[r]));
                i2[r] = fmadd(br, hi, fmadd(bi, hr, i2[r]));
            }
        };
        if constexpr (decltype(stridedTag)::value)
        {
            // Two terms a loop turn: the terms' order, and so every sum, stays that of one a turn.
            std::ptrdiff_t at = 0;
            int32_t t = 0;
            for (; t + 2 <= t1; t += 2, at += 2 * stride)
            {
                mac(base, at);
                mac(base, at + stride);
            }
            if (t < t1)
                mac(base, at);
        }
        else
            for (int32_t t = 0; t < t1; ++t)
                mac(terms[t], 0);
        for (int32_t r = 0; r < B; ++r)
        {
            const int32_t k = i + r * W;
            Rg::store(acc1Re + k, r1[r]);
            Rg::store(acc1Im + k, i1[r]);
            Rg::store(acc2Re + k, r2[r]);
            Rg::store(acc2Im + k, i2[r]);
        }
    };
    const auto steps = [&](int32_t& i, auto stridedTag) {
        for (; i + Block * W <= m; i += Block * W)
            step(i, std::integral_constant<int32_t, Block>{}, stridedTag);
        for (; i + W <= m; i += W)
            step(i, std::integral_constant<int32_t, 1>{}, stridedTag);
    };
    const int32_t head = elementsToAlignment<Rg>(acc1Re, m);
    const auto clear = [&](int32_t from, int32_t to) {
        if (fromZero)
            for (int32_t e = from; e < to; ++e)
                acc1Re[e] = acc1Im[e] = acc2Re[e] = acc2Im[e] = 0;
    };
    clear(0, head);
    scalarMain(0, head);
    int32_t i = head;
    if (terms == nullptr)
        steps(i, std::true_type{});
    else
        steps(i, std::false_type{});
    clear(i, n);
    scalarMain(i, m);
    for (i = m; i < n; ++i)
        for (int32_t t = 0; t < t1; ++t)
        {
            const LRKComplexPairTerm term = termAt(t);
            complexMacElement(term.x1Re, term.x1Im, term.hRe, term.hIm, acc1Re, acc1Im, i);
            complexMacElement(term.x2Re, term.x2Im, term.hRe, term.hIm, acc2Re, acc2Im, i);
        }
}

template <typename Rg, int32_t Block>
void complexMac2TermsArrays(const LRKComplexPairTerm* terms, uint32_t termCount, typename Rg::T* acc1Re,
                            typename Rg::T* acc1Im, typename Rg::T* acc2Re, typename Rg::T* acc2Im, uint32_t count)
{
    complexMac2TermsCore<Rg, Block>(terms, terms[0], 0, termCount, acc1Re, acc1Im, acc2Re, acc2Im, count, false);
}

template <typename Rg, int32_t Block>
void complexMac2StridedArrays(const LRKComplexPairTerm& first, std::ptrdiff_t stride, uint32_t termCount,
                              typename Rg::T* acc1Re, typename Rg::T* acc1Im, typename Rg::T* acc2Re,
                              typename Rg::T* acc2Im, uint32_t count, bool fromZero)
{
    complexMac2TermsCore<Rg, Block>(nullptr, first, stride, termCount, acc1Re, acc1Im, acc2Re, acc2Im, count, fromZero);
}

// Interleaved (re, im) pairs, two 256-bit registers per step: t = (ai*bi, ai*br) rounded, then
// one fused multiply with alternating subtract and add: (ar*br - t0, ar*bi + t1).
inline __m256 pairProduct(__m256 a, __m256 b)
{
    const __m256 t = _mm256_mul_ps(_mm256_movehdup_ps(a), _mm256_permute_ps(b, 0xB1));
    return _mm256_fmaddsub_ps(_mm256_moveldup_ps(a), b, t);
}

inline __m256d pairProduct(__m256d a, __m256d b)
{
    const __m256d t = _mm256_mul_pd(_mm256_permute_pd(a, 0xF), _mm256_permute_pd(b, 0x5));
    return _mm256_fmaddsub_pd(_mm256_movedup_pd(a), b, t);
}

template <typename T, bool accumulate>
void interleavedMultiplyArrays(const T* a, const T* b, T* out, uint32_t count)
{
    using Rg = Reg256<T>;
    constexpr int32_t pairsPerRegister = Rg::lanes / 2;
    constexpr int32_t B = 2 * pairsPerRegister;
    const int32_t m = mainCount(count, B);
    const int32_t n = static_cast<int32_t>(count);
    for (int32_t i = 0; i < m; i += B)
        for (int32_t r = 0; r < 2; ++r)
        {
            const int32_t k = 2 * (i + r * pairsPerRegister);
            auto p = pairProduct(Rg::load(a + k), Rg::load(b + k));
            if constexpr (accumulate)
                p = add(Rg::load(out + k), p);
            Rg::store(out + k, p);
        }
    for (int32_t i = m; i < n; ++i)
    {
        const T ar = a[2 * i], ai = a[2 * i + 1], br = b[2 * i], bi = b[2 * i + 1];
        if constexpr (accumulate)
        {
            const T re = fnmadd(ai, bi, fmadd(ar, br, out[2 * i]));
            const T im = out[2 * i + 1] + fmadd(ar, bi, ai * br);
            out[2 * i] = re;
            out[2 * i + 1] = im;
        }
        else
        {
            const T re = fmsub(ar, br, ai * bi);
            const T im = fmadd(ar, bi, ai * br);
            out[2 * i] = re;
            out[2 * i + 1] = im;
        }
    }
}
} // namespace
} // namespace lrk::avx2

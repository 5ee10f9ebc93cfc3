#pragma once

// Split and interleaved complex kernels of the 256-bit back-ends. Product (ar + i ai)(br + i bi) =
// (ar br - ai bi) + i (ar bi + ai br). The main loops go through the arithmetic policy Ar; the
// remainders compute one value at a time with separate multiplies and adds, in the groupings
// written beside them. Internal linkage: see AvxSupport.h.

#include "vector/avx/AvxSupport.h"

namespace lrk::avx
{
namespace
{
template <typename T>
void complexAddOf(const T* aRe, const T* aIm, const T* bRe, const T* bIm, T* outRe, T* outIm, uint32_t count)
{
    using R = Reg<T>;
    runFrame<R::lanes, R::lanes>(
        count, addressBits(aRe, aIm, bRe, bIm, outRe, outIm),
        [&](auto al, size_t i) {
            constexpr bool A = decltype(al)::value;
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

// re = ar br - ai bi, im = ar bi + ai br (main loop: the first product fused into the sum).
// out may be a's or b's arrays.
template <typename Ar, typename T>
void complexMultiplyOf(const T* aRe, const T* aIm, const T* bRe, const T* bIm, T* outRe, T* outIm, uint32_t count)
{
    using R = Reg<T>;
    runFrame<R::lanes, R::lanes>(
        count, addressBits(aRe, aIm, bRe, bIm, outRe, outIm),
        [&](auto al, size_t i) {
            constexpr bool A = decltype(al)::value;
            const auto ar = R::template load<A>(aRe + i);
            const auto ai = R::template load<A>(aIm + i);
            const auto br = R::template load<A>(bRe + i);
            const auto bi = R::template load<A>(bIm + i);
            R::template store<A>(outRe + i, Ar::msub(ar, br, vmul(ai, bi)));
            R::template store<A>(outIm + i, Ar::madd(ar, bi, vmul(ai, br)));
        },
        [&](size_t k) {
            const T ar = aRe[k], ai = aIm[k], br = bRe[k], bi = bIm[k];
            outRe[k] = ar * br - ai * bi;
            outIm[k] = ar * bi + ai * br;
        });
}

// Main loop: accRe = (accRe - ai bi) + ar br, accIm = (ai br + accIm) + ar bi, each product folded
// into the chain by the policy. Remainder: accRe = (ar br + accRe) - ai bi, accIm = (ar bi + ai br) + accIm.
template <typename Ar, uint32_t Step, typename T>
void complexMacOf(const T* aRe, const T* aIm, const T* bRe, const T* bIm, T* accRe, T* accIm, uint32_t count)
{
    using R = Reg<T>;
    runFrame<Step, R::lanes>(
        count, addressBits(aRe, aIm, bRe, bIm, accRe, accIm),
        [&](auto al, size_t i) {
            constexpr bool A = decltype(al)::value;
            const auto ar = R::template load<A>(aRe + i);
            const auto ai = R::template load<A>(aIm + i);
            const auto br = R::template load<A>(bRe + i);
            const auto bi = R::template load<A>(bIm + i);
            const auto cr = R::template load<A>(accRe + i);
            const auto ci = R::template load<A>(accIm + i);
            R::template store<A>(accRe + i, Ar::madd(ar, br, Ar::nmadd(ai, bi, cr)));
            R::template store<A>(accIm + i, Ar::madd(ar, bi, Ar::madd(ai, br, ci)));
        },
        [&](size_t k) {
            const T ar = aRe[k], ai = aIm[k], br = bRe[k], bi = bIm[k];
            accRe[k] = (ar * br + accRe[k]) - ai * bi;
            accIm[k] = (ar * bi + ai * br) + accIm[k];
        });
}

// Two accumulations sharing h, each as complexMacOf with a = x and b = h; h loaded once per step.
template <typename Ar, uint32_t Step, typename T>
void complexMac2Of(const T* x1Re, const T* x1Im, const T* x2Re, const T* x2Im, const T* hRe, const T* hIm, T* acc1Re,
                   T* acc1Im, T* acc2Re, T* acc2Im, uint32_t count)
{
    using R = Reg<T>;
    runFrame<Step, R::lanes>(
        count, addressBits(x1Re, x1Im, x2Re, x2Im, hRe, hIm) | addressBits(acc1Re, acc1Im, acc2Re, acc2Im),
        [&](auto al, size_t i) {
            constexpr bool A = decltype(al)::value;
            const auto hr = R::template load<A>(hRe + i);
            const auto hi = R::template load<A>(hIm + i);
            const auto r1 = R::template load<A>(x1Re + i);
            const auto i1 = R::template load<A>(x1Im + i);
            const auto r2 = R::template load<A>(x2Re + i);
            const auto i2 = R::template load<A>(x2Im + i);
            R::template store<A>(acc1Re + i, Ar::madd(r1, hr, Ar::nmadd(i1, hi, R::template load<A>(acc1Re + i))));
            R::template store<A>(acc1Im + i, Ar::madd(r1, hi, Ar::madd(i1, hr, R::template load<A>(acc1Im + i))));
            R::template store<A>(acc2Re + i, Ar::madd(r2, hr, Ar::nmadd(i2, hi, R::template load<A>(acc2Re + i))));
            R::template store<A>(acc2Im + i, Ar::madd(r2, hi, Ar::madd(i2, hr, R::template load<A>(acc2Im + i))));
        },
        [&](size_t k) {
            const T hr = hRe[k], hi = hIm[k];
            const T r1 = x1Re[k], i1 = x1Im[k], r2 = x2Re[k], i2 = x2Im[k];
            acc1Re[k] = (r1 * hr + acc1Re[k]) - i1 * hi;
            acc1Im[k] = (r1 * hi + i1 * hr) + acc1Im[k];
            acc2Re[k] = (r2 * hr + acc2Re[k]) - i2 * hi;
            acc2Im[k] = (r2 * hi + i2 * hr) + acc2Im[k];
        });
}

// One register of interleaved values: R = (ar, ar), I = (ai, ai), B = (bi, br) per value, all
// shuffles within 128-bit halves; t = I*B; product = R*b alternately minus and plus t.
template <typename Ar>
__m256 interleavedProduct(__m256 a, __m256 b)
{
    const __m256 t = _mm256_mul_ps(_mm256_movehdup_ps(a), _mm256_permute_ps(b, _MM_SHUFFLE(2, 3, 0, 1)));
    return Ar::maddsub(_mm256_moveldup_ps(a), b, t);
}

template <typename Ar>
__m256d interleavedProduct(__m256d a, __m256d b)
{
    const __m256d t = _mm256_mul_pd(_mm256_permute_pd(a, 0xF), _mm256_permute_pd(b, 0x5));
    return Ar::maddsub(_mm256_movedup_pd(a), b, t);
}

// count complex values, S = 8 (float) or 4 (double) per step in two registers, each loaded, computed
// and stored before the next; the accumulating form adds the rounded product to acc.
template <typename Ar, bool Accumulate, typename T>
void interleavedMultiplyOf(const T* a, const T* b, T* out, uint32_t count)
{
    using R = Reg<T>;
    constexpr uint32_t perRegister = R::lanes / 2;
    runFrame<2 * perRegister, perRegister>(
        count, addressBits(a, b, out),
        [&](auto al, size_t i) {
            constexpr bool A = decltype(al)::value;
            auto p = interleavedProduct<Ar>(R::template load<A>(a + 2 * i), R::template load<A>(b + 2 * i));
            if constexpr (Accumulate)
                p = vadd(p, R::template load<A>(out + 2 * i));
            R::template store<A>(out + 2 * i, p);
        },
        [&](size_t k) {
            const T ar = a[2 * k], ai = a[2 * k + 1], br = b[2 * k], bi = b[2 * k + 1];
            if constexpr (Accumulate)
            {
                const T im = (rounded(ar * bi) + rounded(ai * br)) + out[2 * k + 1];
                const T re = (rounded(ar * br) + out[2 * k]) - rounded(ai * bi);
                out[2 * k] = re;
                out[2 * k + 1] = im;
            }
            else
            {
                const T re = rounded(ar * br) - rounded(ai * bi);
                const T im = rounded(ar * bi) + rounded(ai * br);
                out[2 * k] = re;
                out[2 * k + 1] = im;
            }
        });
}
} // namespace
} // namespace lrk::avx

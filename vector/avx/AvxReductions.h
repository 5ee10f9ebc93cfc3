#pragma once

// Sums, dot products, convolution, correlation over lags and the polynomial of the 256-bit
// back-ends. The products and sums of the main loops go through the arithmetic policy Ar; every
// remainder multiplies and adds separately. Orders of summation:
// - a register's lanes: ((x0 + x1) + (x2 + x3)) + ((x4 + x5) + (x6 + x7)), doubles (x0 + x1) + (x2 + x3);
// - several accumulators: ((a0 + a1) + a2) + a3 lane by lane, then the lanes;
// - what the main loop leaves: remainderSum (AvxSupport.h), added last.
// Internal linkage: see AvxSupport.h.

#include "vector/avx/AvxSupport.h"

namespace lrk::avx
{
namespace
{
template <typename T, uint32_t Regs>
T reduceAccumulators(const RegOf<T> (&acc)[Regs])
{
    auto sum = acc[0];
    for (uint32_t r = 1; r < Regs; ++r)
        sum = vadd(sum, acc[r]);
    return Reg<T>::horizontalSum(sum);
}

// One accumulator; the remaining elements are added one by one to the reduced sum, then divided by
// the count (0 / 0 = NaN for an empty array).
template <typename T>
void meanOf(const T* in, T* out, uint32_t count)
{
    using R = Reg<T>;
    auto acc = R::zero();
    runFrame<R::lanes, R::lanes>(
        count, addressBits(in),
        [&](auto al, size_t i) { acc = vadd(acc, R::template load<decltype(al)::value>(in + i)); }, [](size_t) {});
    T sum = R::horizontalSum(acc);
    for (uint32_t k = count - count % R::lanes; k < count; ++k)
        sum = sum + in[k];
    *out = sum / T(count);
}

// Four registers per step into four accumulators.
template <typename Ar, typename T>
void sumOfSquaresOf(const T* in, T* out, uint32_t count)
{
    using R = Reg<T>;
    constexpr uint32_t S = 4 * R::lanes;
    RegOf<T> acc[4] = {R::zero(), R::zero(), R::zero(), R::zero()};
    runFrame<S, S>(
        count, addressBits(in),
        [&](auto al, size_t i) {
            constexpr bool A = decltype(al)::value;
            for (uint32_t r = 0; r < 4; ++r)
            {
                const auto x = R::template load<A>(in + i + r * R::lanes);
                acc[r] = Ar::madd(x, x, acc[r]);
            }
        },
        [](size_t) {});
    const uint32_t n = count - count % S;
    const T h = reduceAccumulators<T, 4>(acc);
    if (n == count)
    {
        *out = h;
        return;
    }
    const T* rest = in + n;
    *out = h + remainderSum<T>(count - n, [&](uint32_t k) { return rest[k] * rest[k]; });
}

// 16 elements per step: two float or four double accumulators per sum, one per register.
template <typename Ar, typename T>
void dotProductOf(const T* a, const T* b, T* out, uint32_t count)
{
    using R = Reg<T>;
    constexpr uint32_t S = 16;
    constexpr uint32_t Regs = S / R::lanes;
    RegOf<T> acc[Regs];
    for (auto& v : acc)
        v = R::zero();
    runFrame<S, S>(
        count, addressBits(a, b),
        [&](auto al, size_t i) {
            constexpr bool A = decltype(al)::value;
            for (uint32_t r = 0; r < Regs; ++r)
            {
                const size_t j = i + r * R::lanes;
                acc[r] = Ar::madd(R::template load<A>(a + j), R::template load<A>(b + j), acc[r]);
            }
        },
        [](size_t) {});
    const uint32_t n = count - count % S;
    const T h = reduceAccumulators<T, Regs>(acc);
    if (n == count)
    {
        *out = h;
        return;
    }
    *out = h + remainderSum<T>(count - n, [&](uint32_t k) { return a[n + k] * b[n + k]; });
}

// Both sums in one pass, each register of c loaded once; each sum as dotProductOf gives it.
template <typename Ar, typename T>
void dotProduct2Of(const T* a, const T* b, const T* c, T* outA, T* outB, uint32_t count)
{
    using R = Reg<T>;
    constexpr uint32_t S = 16;
    constexpr uint32_t Regs = S / R::lanes;
    RegOf<T> accA[Regs];
    RegOf<T> accB[Regs];
    for (uint32_t r = 0; r < Regs; ++r)
        accA[r] = accB[r] = R::zero();
    runFrame<S, S>(
        count, addressBits(a, b, c),
        [&](auto al, size_t i) {
            constexpr bool A = decltype(al)::value;
            for (uint32_t r = 0; r < Regs; ++r)
            {
                const size_t j = i + r * R::lanes;
                const auto cv = R::template load<A>(c + j);
                accA[r] = Ar::madd(R::template load<A>(a + j), cv, accA[r]);
                accB[r] = Ar::madd(R::template load<A>(b + j), cv, accB[r]);
            }
        },
        [](size_t) {});
    const uint32_t n = count - count % S;
    T sumA = reduceAccumulators<T, Regs>(accA);
    T sumB = reduceAccumulators<T, Regs>(accB);
    if (n != count)
    {
        sumA = sumA + remainderSum<T>(count - n, [&](uint32_t k) { return a[n + k] * c[n + k]; });
        sumB = sumB + remainderSum<T>(count - n, [&](uint32_t k) { return b[n + k] * c[n + k]; });
    }
    *outA = sumA;
    *outB = sumB;
}

// The lane sums of B registers (B = lanes) in one register, lane r holding the sum of register r in
// the order of horizontalSum: ((x0 + x1) + (x2 + x3)) + ((x4 + x5) + (x6 + x7)), doubles
// (x0 + x1) + (x2 + x3). Pairwise horizontal adds give the quarter and half sums of every register.
inline __m256 laneSums(const __m256 (&r)[8])
{
    const __m256 low = _mm256_hadd_ps(_mm256_hadd_ps(r[0], r[1]), _mm256_hadd_ps(r[2], r[3]));  // halves of rows 0..3
    const __m256 high = _mm256_hadd_ps(_mm256_hadd_ps(r[4], r[5]), _mm256_hadd_ps(r[6], r[7])); // halves of rows 4..7
    return _mm256_add_ps(_mm256_permute2f128_ps(low, high, 0x20), _mm256_permute2f128_ps(low, high, 0x31));
}
inline __m256d laneSums(const __m256d (&r)[4])
{
    const __m256d low = _mm256_hadd_pd(r[0], r[1]);  // pair sums of rows 0 and 1
    const __m256d high = _mm256_hadd_pd(r[2], r[3]); // pair sums of rows 2 and 3
    return _mm256_add_pd(_mm256_permute2f128_pd(low, high, 0x20), _mm256_permute2f128_pd(low, high, 0x31));
}

inline __m256 reversed(__m256 v)
{
    const __m256 swappedHalves = _mm256_permute2f128_ps(v, v, 0x01);
    return _mm256_permute_ps(swappedHalves, _MM_SHUFFLE(0, 1, 2, 3));
}
inline __m256d reversed(__m256d v)
{
    const __m256d swappedHalves = _mm256_permute2f128_pd(v, v, 0x01);
    return _mm256_permute_pd(swappedHalves, 0x5);
}

// out[i] = sum over j < taps of x[i + j] * h[j * step], step +1 or -1. Blocks of B outputs by B
// taps, one row accumulator per output; the taps after the last
// whole block and the outputs after the last whole block are added one product at a time.
template <typename Ar, typename T>
void convolveOf(const T* x, const T* h, int32_t step, T* out, uint32_t count, uint32_t taps)
{
    using R = Reg<T>;
    constexpr uint32_t B = R::lanes;
    const ptrdiff_t hStep = step < 0 ? -1 : 1;
    const uint32_t nB = count - count % B;
    const uint32_t tB = taps - taps % B;
    for (uint32_t o = 0; o < nB; o += B)
    {
        RegOf<T> row[B];
        for (auto& r : row)
            r = R::zero();
        for (uint32_t t = 0; t < tB; t += B)
        {
            const auto hv = hStep > 0 ? R::template load<false>(h + t)
                                      : reversed(R::template load<false>(h - ptrdiff_t(t) - ptrdiff_t(B - 1)));
            for (uint32_t r = 0; r < B; ++r)
                row[r] = Ar::madd(hv, R::template load<false>(x + o + r + t), row[r]);
        }
        alignas(32) T sums[B];
        R::template store<true>(sums, laneSums(row));
        for (uint32_t r = 0; r < B; ++r)
        {
            T sum = sums[r];
            for (uint32_t j = tB; j < taps; ++j)
                sum = sum + x[o + r + j] * h[ptrdiff_t(j) * hStep];
            out[o + r] = sum;
        }
    }
    for (uint32_t i = nB; i < count; ++i)
    {
        T sum = T(0);
        for (uint32_t j = 0; j < taps; ++j)
            sum = sum + x[i + j] * h[ptrdiff_t(j) * hStep];
        out[i] = sum;
    }
}

// Lags in blocks of B, one accumulator per lag and signal, each register of y loaded once per block
// and used for every lag (and both signals); the elements after the last whole register are added
// one product at a time; lags after the last whole block are remainder sums of all their products.
template <typename Ar, uint32_t Signals, typename T>
void correlateLagsOf(const T* const (&x)[Signals], int32_t stride, const T* y, uint32_t len, T* const (&out)[Signals],
                     uint32_t lags)
{
    using R = Reg<T>;
    constexpr uint32_t B = R::lanes;
    const uint32_t blocked = lags - lags % B;
    const uint32_t lenB = len - len % B;
    for (uint32_t o = 0; o < blocked; o += B)
    {
        RegOf<T> acc[Signals][B];
        for (auto& signal : acc)
            for (auto& a : signal)
                a = R::zero();
        for (uint32_t i = 0; i < lenB; i += B)
        {
            const auto yv = R::template load<false>(y + i);
            for (uint32_t s = 0; s < Signals; ++s)
                for (uint32_t r = 0; r < B; ++r)
                    acc[s][r] = Ar::madd(yv, R::template load<false>(x[s] + ptrdiff_t(o + r) * stride + i), acc[s][r]);
        }
        for (uint32_t s = 0; s < Signals; ++s)
        {
            alignas(32) T sums[B];
            R::template store<true>(sums, laneSums(acc[s]));
            for (uint32_t r = 0; r < B; ++r)
            {
                const T* window = x[s] + ptrdiff_t(o + r) * stride;
                T sum = sums[r];
                for (uint32_t i = lenB; i < len; ++i)
                    sum = sum + window[i] * y[i];
                out[s][o + r] = sum;
            }
        }
    }
    for (uint32_t k = blocked; k < lags; ++k)
        for (uint32_t s = 0; s < Signals; ++s)
        {
            const T* window = x[s] + ptrdiff_t(k) * stride;
            out[s][k] = remainderSum<T>(len, [&](uint32_t i) { return window[i] * y[i]; });
        }
}

// acc = c[n-1]; p = x; then acc = acc + p*c[j], p = p*x for j = n-2 down to 0 (running powers, not
// Horner's rule). Each coefficient is broadcast once per call into a 32-byte aligned stack area.
template <typename Ar, typename T>
void polynomialOf(const T* in, const T* coefficients, uint32_t n, T* out, uint32_t count)
{
    using R = Reg<T>;
    constexpr uint32_t maxCoefficients = 64;
    if (n == 0 || n > maxCoefficients)
        return;
    alignas(32) RegOf<T> broadcast[maxCoefficients];
    uint32_t j = 0;
    for (; j + 4 <= n; j += 4)
    {
        broadcast[j] = R::set1(coefficients[j]);
        broadcast[j + 1] = R::set1(coefficients[j + 1]);
        broadcast[j + 2] = R::set1(coefficients[j + 2]);
        broadcast[j + 3] = R::set1(coefficients[j + 3]);
    }
    for (; j < n; ++j)
        broadcast[j] = R::set1(coefficients[j]);
    mapArrays<Reg<T>, R::lanes>(
        count, out,
        [&](auto x) {
            auto acc = broadcast[n - 1];
            auto p = x;
            for (uint32_t c = n - 1; c-- > 0;)
            {
                acc = Ar::madd(p, broadcast[c], acc);
                p = vmul(p, x);
            }
            return acc;
        },
        [&](T x) {
            T acc = coefficients[n - 1];
            T p = x;
            for (uint32_t c = n - 1; c-- > 0;)
            {
                acc = acc + p * coefficients[c];
                p = p * x;
            }
            return acc;
        },
        in);
}
} // namespace
} // namespace lrk::avx

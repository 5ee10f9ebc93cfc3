// Sums, means, dot products and the polynomial.
//
// Order of every sum: one accumulator per register of the main-loop step; the accumulators are
// added lane by lane ((a0 + a1) + a2) + a3 and the lanes as (l0 + l1) + (l2 + l3). The elements
// after the main loop are summed separately from 0 (two registers at a time into two partial
// vectors while that many remain, reduced as (l0 + l2) + (l1 + l3), then one element at a time)
// and that partial sum is added last.

#include "vector/sse41/LRKSSE41.h"
#include "vector/sse41/Sse41Support.h"

using namespace lrk::sse41;

namespace
{
template <typename T>
constexpr uint32_t step(uint32_t f, uint32_t d)
{
    return std::is_same_v<T, float> ? f : d;
}

template <typename T, uint32_t Regs>
T reduceAccumulators(const RegOf<T> (&acc)[Regs])
{
    auto sum = acc[0];
    for (uint32_t r = 1; r < Regs; ++r)
        sum = vadd(sum, acc[r]);
    return Reg<T>::reducePairs(sum);
}

// Sum of the terms from element `from` to count - 1 in the remainder order. vecTerm(i) gives the
// register of terms i .. i + lanes - 1 (unaligned), scalarTerm(k) one term.
template <typename T, typename VecTerm, typename ScalarTerm>
T remainderSum(uint32_t from, uint32_t count, VecTerm vecTerm, ScalarTerm scalarTerm)
{
    constexpr uint32_t L = Reg<T>::lanes;
    T partial = T(0);
    uint32_t k = from;
    if (count - k >= 2 * L)
    {
        auto p0 = Reg<T>::zero();
        auto p1 = Reg<T>::zero();
        for (; count - k >= 2 * L; k += 2 * L)
        {
            p0 = vadd(p0, vecTerm(k));
            p1 = vadd(p1, vecTerm(k + L));
        }
        partial = Reg<T>::reduceCrossed(vadd(p0, p1));
    }
    for (; k < count; ++k)
        partial += scalarTerm(k);
    return partial;
}

template <typename T>
void sumOfSquaresOf(const T* in, T* out, uint32_t count)
{
    using R = Reg<T>;
    constexpr uint32_t S = step<T>(16, 8);
    constexpr uint32_t Regs = S / R::lanes;
    RegOf<T> acc[Regs];
    for (auto& a : acc)
        a = R::zero();
    runFrame<S, S>(
        count, addressBits(in),
        [&](auto al, size_t i) {
            constexpr bool A = decltype(al)::value;
            for (uint32_t r = 0; r < Regs; ++r)
            {
                const auto x = R::template load<A>(in + i + r * R::lanes);
                acc[r] = vadd(acc[r], vmul(x, x));
            }
        },
        [](size_t) {});
    const uint32_t n = count - count % S;
    const T partial = remainderSum<T>(
        n, count,
        [&](size_t k) {
            const auto x = R::template load<false>(in + k);
            return vmul(x, x);
        },
        [&](size_t k) { return in[k] * in[k]; });
    *out = reduceAccumulators<T, Regs>(acc) + partial;
}

template <typename T>
void dotProductOf(const T* a, const T* b, T* out, uint32_t count)
{
    using R = Reg<T>;
    constexpr uint32_t S = 8;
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
                const uint32_t j = i + r * R::lanes;
                acc[r] = vadd(acc[r], vmul(R::template load<A>(a + j), R::template load<A>(b + j)));
            }
        },
        [](size_t) {});
    const uint32_t n = count - count % S;
    const T partial = remainderSum<T>(
        n, count, [&](size_t k) { return vmul(R::template load<false>(a + k), R::template load<false>(b + k)); },
        [&](size_t k) { return a[k] * b[k]; });
    *out = reduceAccumulators<T, Regs>(acc) + partial;
}

template <typename T>
void dotProduct2Of(const T* a, const T* b, const T* c, T* outA, T* outB, uint32_t count)
{
    using R = Reg<T>;
    constexpr uint32_t S = 8;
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
                const uint32_t j = i + r * R::lanes;
                const auto cv = R::template load<A>(c + j);
                accA[r] = vadd(accA[r], vmul(R::template load<A>(a + j), cv));
                accB[r] = vadd(accB[r], vmul(R::template load<A>(b + j), cv));
            }
        },
        [](size_t) {});
    const uint32_t n = count - count % S;
    const T partialA = remainderSum<T>(
        n, count, [&](size_t k) { return vmul(R::template load<false>(a + k), R::template load<false>(c + k)); },
        [&](size_t k) { return a[k] * c[k]; });
    const T partialB = remainderSum<T>(
        n, count, [&](size_t k) { return vmul(R::template load<false>(b + k), R::template load<false>(c + k)); },
        [&](size_t k) { return b[k] * c[k]; });
    *outA = reduceAccumulators<T, Regs>(accA) + partialA;
    *outB = reduceAccumulators<T, Regs>(accB) + partialB;
}

// One accumulator; the remaining elements are added one by one to the reduced vector sum, then
// the sum is divided by the count (0 / 0 = NaN for an empty array).
template <typename T>
void meanOf(const T* in, T* out, uint32_t count)
{
    using R = Reg<T>;
    auto acc = R::zero();
    runFrame<R::lanes, R::lanes>(
        count, addressBits(in),
        [&](auto al, size_t i) { acc = vadd(acc, R::template load<decltype(al)::value>(in + i)); }, [](size_t) {});
    T sum = R::reducePairs(acc);
    for (uint32_t k = count - count % R::lanes; k < count; ++k)
        sum += in[k];
    *out = sum / T(count);
}

// acc = c[n-1]; p = x; then acc += p*c[j]; p *= x for j = n-2 down to 0 (running powers).
template <typename T>
void polynomialOf(const T* in, const T* coefficients, uint32_t n, T* out, uint32_t count)
{
    using R = Reg<T>;
    constexpr uint32_t kMaxCoefficients = 64;
    if (n == 0 || n > kMaxCoefficients)
        return;
    RegOf<T> table[kMaxCoefficients];
    for (uint32_t j = 0; j < n; ++j)
        table[j] = R::set1(coefficients[j]);
    mapArrays<Reg<T>, R::lanes>(
        count, out,
        [&](auto x) {
            auto acc = table[n - 1];
            auto p = x;
            for (uint32_t j = n - 1; j-- > 0;)
            {
                acc = vadd(acc, vmul(p, table[j]));
                p = vmul(p, x);
            }
            return acc;
        },
        [&](T x) {
            T acc = coefficients[n - 1];
            T p = x;
            for (uint32_t j = n - 1; j-- > 0;)
            {
                acc = acc + p * coefficients[j];
                p = p * x;
            }
            return acc;
        },
        in);
}
} // namespace

void LRKSSE41::meanF64(const double* in, double* out, uint32_t count) { meanOf(in, out, count); }
void LRKSSE41::meanF32(const float* in, float* out, uint32_t count) { meanOf(in, out, count); }

void LRKSSE41::meanSquareF64(const double* in, double* out, uint32_t count)
{
    sumOfSquaresF64(in, out, count);
    *out = *out / double(count);
}

void LRKSSE41::meanSquareF32(const float* in, float* out, uint32_t count)
{
    sumOfSquaresF32(in, out, count);
    *out = *out / float(count);
}

void LRKSSE41::sumOfSquaresF64(const double* in, double* out, uint32_t count) { sumOfSquaresOf(in, out, count); }
void LRKSSE41::sumOfSquaresF32(const float* in, float* out, uint32_t count) { sumOfSquaresOf(in, out, count); }
void LRKSSE41::dotProductF64(const double* a, const double* b, double* out, uint32_t count)
{
    dotProductOf(a, b, out, count);
}
void LRKSSE41::dotProductF32(const float* a, const float* b, float* out, uint32_t count)
{
    dotProductOf(a, b, out, count);
}

void LRKSSE41::dotProduct2F64(const double* a, const double* b, const double* c, double* outA, double* outB,
                              uint32_t count)
{
    dotProduct2Of(a, b, c, outA, outB, count);
}
void LRKSSE41::dotProduct2F32(const float* a, const float* b, const float* c, float* outA, float* outB, uint32_t count)
{
    dotProduct2Of(a, b, c, outA, outB, count);
}

void LRKSSE41::polynomialF64(const double* in, const double* coefficients, uint32_t n, double* out, uint32_t count)
{
    polynomialOf(in, coefficients, n, out, count);
}
void LRKSSE41::polynomialF32(const float* in, const float* coefficients, uint32_t n, float* out, uint32_t count)
{
    polynomialOf(in, coefficients, n, out, count);
}

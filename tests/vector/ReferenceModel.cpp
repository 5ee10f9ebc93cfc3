#include "tests/vector/ReferenceModel.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <emmintrin.h>
#include <numeric>
#include <xmmintrin.h>

using lrk::test::reference::mainCount;

namespace
{
// Lanes per 128-bit register.
template <typename T>
constexpr uint32_t lanes = 16 / sizeof(T);

template <typename T>
T signMask()
{
    if constexpr (sizeof(T) == 4)
        return std::bit_cast<float>(0x80000000u);
    else
        return std::bit_cast<double>(0x8000000000000000ull);
}

template <typename T>
auto bits(T x)
{
    if constexpr (sizeof(T) == 4)
        return std::bit_cast<uint32_t>(x);
    else
        return std::bit_cast<uint64_t>(x);
}

template <typename T>
T fromBits(decltype(bits(T())) b)
{
    return std::bit_cast<T>(b);
}

template <typename T>
T absBits(T x)
{
    return fromBits<T>(bits(x) & ~bits(signMask<T>()));
}

// (a > b ? a : b) and (a < b ? a : b) through the processor's max and min instructions, so a
// subnormal operand under denormals-are-zero compares and comes out as the kernels' do, whatever
// code the compiler would make of the plain expression in this build type.
inline float maxOf(float a, float b) { return _mm_cvtss_f32(_mm_max_ss(_mm_set_ss(a), _mm_set_ss(b))); }
inline double maxOf(double a, double b) { return _mm_cvtsd_f64(_mm_max_sd(_mm_set_sd(a), _mm_set_sd(b))); }
inline float minOf(float a, float b) { return _mm_cvtss_f32(_mm_min_ss(_mm_set_ss(a), _mm_set_ss(b))); }
inline double minOf(double a, double b) { return _mm_cvtsd_f64(_mm_min_sd(_mm_set_sd(a), _mm_set_sd(b))); }

template <typename T>
T negateBits(T x)
{
    return fromBits<T>(bits(x) ^ bits(signMask<T>()));
}

template <typename T>
T copySignBits(T magnitude, T sign)
{
    return fromBits<T>((bits(magnitude) & ~bits(signMask<T>())) ^ (bits(sign) & bits(signMask<T>())));
}

// One register's lanes reduced as (l0 + l1) + (l2 + l3), doubles as l0 + l1.
template <typename T>
T reduceRegister(const T* v)
{
    if constexpr (sizeof(T) == 4)
        return (v[0] + v[1]) + (v[2] + v[3]);
    else
        return v[0] + v[1];
}

// Remainder pairs of registers: added lane by lane, then (l0 + l2) + (l1 + l3), doubles l0 + l1.
template <typename T>
T reducePair(const T* p0, const T* p1)
{
    if constexpr (sizeof(T) == 4)
    {
        const T q[4] = {p0[0] + p1[0], p0[1] + p1[1], p0[2] + p1[2], p0[3] + p1[3]};
        return (q[0] + q[2]) + (q[1] + q[3]);
    }
    else
        return (p0[0] + p1[0]) + (p0[1] + p1[1]);
}

// Sum of term(k) in the 128-bit back-end's order: registersPerStep accumulators over the main
// loop, merged ((a0 + a1) + a2) + a3 and reduced; the remainder summed separately from 0, by
// register pairs while two registers' worth remain, then singly; that partial sum added last.
template <typename T, typename Term>
T laneOrderedSum(uint32_t count, uint32_t registersPerStep, Term term)
{
    constexpr uint32_t L = lanes<T>;
    const uint32_t step = L * registersPerStep;
    const uint32_t n = mainCount(count, step);
    T acc[4][L] = {};
    for (uint32_t i = 0; i < n; i += step)
        for (uint32_t j = 0; j < step; ++j)
            acc[j / L][j % L] = acc[j / L][j % L] + term(i + j);
    T merged[L];
    for (uint32_t l = 0; l < L; ++l)
    {
        merged[l] = acc[0][l];
        for (uint32_t r = 1; r < registersPerStep; ++r)
            merged[l] = merged[l] + acc[r][l];
    }
    const T vectorSum = reduceRegister(merged);

    T partial = T(0);
    uint32_t i = n;
    if (count - i >= 2 * L)
    {
        T p0[L] = {}, p1[L] = {};
        for (; count - i >= 2 * L; i += 2 * L)
            for (uint32_t l = 0; l < L; ++l)
            {
                p0[l] = p0[l] + term(i + l);
                p1[l] = p1[l] + term(i + L + l);
            }
        partial = partial + reducePair(p0, p1);
    }
    for (; i < count; ++i)
        partial = partial + term(i);
    return vectorSum + partial;
}

template <typename T>
void mean(const T* in, T* out, uint32_t count)
{
    constexpr uint32_t L = lanes<T>;
    const uint32_t n = mainCount(count, L);
    T acc[L] = {};
    for (uint32_t i = 0; i < n; i += L)
        for (uint32_t l = 0; l < L; ++l)
            acc[l] = acc[l] + in[i + l];
    T sum = reduceRegister(acc);
    for (uint32_t i = n; i < count; ++i)
        sum = sum + in[i];
    *out = sum / static_cast<T>(count);
}

template <typename T>
void biquadCascade(T* data, uint32_t count, const T* coefficients, T* state, uint32_t sections)
{
    for (uint32_t i = 0; i < count; ++i)
    {
        T x = data[i];
        for (uint32_t j = 0; j < sections; ++j)
        {
            const T* c = coefficients + 6 * j;
            T* s = state + 2 * j;
            const T y = c[0] * x + s[0];
            s[0] = (c[1] * x + s[1]) - c[4] * y;
            s[1] = c[2] * x - c[5] * y;
            x = y;
        }
        data[i] = x;
    }
}

template <typename T>
void convolve(const T* x, const T* h, int32_t step, T* out, uint32_t count, uint32_t taps)
{
    constexpr uint32_t L = lanes<T>;
    const uint32_t blockOutputs = mainCount(count, L);
    const uint32_t groupTaps = mainCount(taps, L);
    const auto coefficient = [&](uint32_t k) { return h[static_cast<int64_t>(k) * step]; };
    for (uint32_t i = 0; i < blockOutputs; ++i)
    {
        T acc[L] = {};
        for (uint32_t k = 0; k < groupTaps; k += L)
            for (uint32_t l = 0; l < L; ++l)
                acc[l] = acc[l] + x[i + k + l] * coefficient(k + l);
        T sum = reduceRegister(acc);
        for (uint32_t k = groupTaps; k < taps; ++k)
            sum = sum + x[i + k] * coefficient(k);
        out[i] = sum;
    }
    for (uint32_t i = blockOutputs; i < count; ++i)
    {
        T sum = T(0);
        for (uint32_t k = 0; k < taps; ++k)
            sum = sum + x[i + k] * coefficient(k);
        out[i] = sum;
    }
}

// One lag of the multi-lag correlation: a lag of a full block of lags, or a remaining lag.
template <typename T>
T correlateBlockLag(const T* x, const T* y, uint32_t len)
{
    constexpr uint32_t L = lanes<T>;
    const uint32_t n = mainCount(len, L);
    T acc[L] = {};
    for (uint32_t i = 0; i < n; i += L)
        for (uint32_t l = 0; l < L; ++l)
            acc[l] = acc[l] + x[i + l] * y[i + l];
    T sum = reduceRegister(acc);
    for (uint32_t i = n; i < len; ++i)
        sum = sum + x[i] * y[i];
    return sum;
}

template <typename T>
T correlateSingleLag(const T* x, const T* y, uint32_t len)
{
    constexpr uint32_t L = lanes<T>;
    T p0[L] = {}, p1[L] = {};
    uint32_t i = 0;
    for (; len - i >= 2 * L; i += 2 * L)
        for (uint32_t l = 0; l < L; ++l)
        {
            p0[l] = p0[l] + x[i + l] * y[i + l];
            p1[l] = p1[l] + x[i + L + l] * y[i + L + l];
        }
    for (; len - i >= L; i += L)
        for (uint32_t l = 0; l < L; ++l)
            p0[l] = p0[l] + x[i + l] * y[i + l];
    T q[L];
    for (uint32_t l = 0; l < L; ++l)
        q[l] = p0[l] + p1[l];
    T sum = reduceRegister(q);
    for (; i < len; ++i)
        sum = sum + x[i] * y[i];
    return sum;
}

template <typename T>
void correlateLags(const T* x, int32_t stride, const T* y, uint32_t len, T* out, uint32_t lags)
{
    const uint32_t blockLags = mainCount(lags, 4 * sizeof(float) / sizeof(T));
    for (uint32_t j = 0; j < lags; ++j)
    {
        const T* window = x + static_cast<int64_t>(j) * stride;
        out[j] = j < blockLags ? correlateBlockLag(window, y, len) : correlateSingleLag(window, y, len);
    }
}

// Linear lookup, main-loop form: clamped position, upper neighbour held at the last element.
template <typename T>
T lookupVectorForm(T p, const T* t, uint32_t n, bool extrapolate)
{
    const T top = static_cast<T>(n - 1);
    const T low = p > T(0) ? p : T(0);
    const T c = low < top ? low : top;
    const int32_t i = lrk::test::reference::truncateToInt32(c);
    const T f = c - static_cast<T>(i);
    const T ti = t[i];
    const T tNext = t[std::min<uint32_t>(static_cast<uint32_t>(i) + 1, n - 1)];
    if (!extrapolate)
        return ti + f * (tNext - ti);
    const T below = p - low;
    const T high = p < top ? p : top;
    const T above = p - high;
    return ((ti + below * (t[1] - t[0])) + above * (t[n - 1] - t[n - 2])) + f * (tNext - ti);
}

// Linear lookup, remainder form: branches on the position.
template <typename T>
T lookupScalarForm(T p, const T* t, uint32_t n, bool extrapolate)
{
    const T top = static_cast<T>(n - 1);
    if (!(p >= T(0)))
        return extrapolate ? t[0] + p * (t[1] - t[0]) : t[0];
    if (p >= top)
        return extrapolate ? t[n - 1] + (p - top) * (t[n - 1] - t[n - 2]) : t[n - 1];
    const int32_t i = static_cast<int32_t>(p);
    const T f = p - static_cast<T>(i);
    return (T(1) - f) * t[i] + f * t[i + 1];
}

template <typename T>
void tableLookup(const T* in, T scale, T offset, const T* table, uint32_t n, T* out, uint32_t count, bool extrapolate)
{
    const uint32_t main = mainCount(count, 64 / sizeof(T));
    for (uint32_t k = 0; k < count; ++k)
    {
        const T p = scale * in[k] + offset;
        out[k] = k < main ? lookupVectorForm(p, table, n, extrapolate) : lookupScalarForm(p, table, n, extrapolate);
    }
}

template <typename T>
void quadraticInterpolate(const T* t, const T* positions, T* out, uint32_t count)
{
    const uint32_t main = mainCount(count, 64 / sizeof(T));
    for (uint32_t k = 0; k < count; ++k)
    {
        const T x = positions[k];
        if (k < main)
        {
            const T truncated = std::trunc(x);
            const T index = truncated > T(1) ? truncated : T(1);
            const int32_t i = lrk::test::reference::truncateToInt32(index);
            const T f = x - index;
            const T f2 = f * f;
            out[k] = ((f2 + f) * t[i + 1] + (f2 - f) * t[i - 1]) * T(0.5) + (t[i] - t[i] * f2);
        }
        else
        {
            const int32_t i = x >= T(2) ? static_cast<int32_t>(std::trunc(x)) : 1;
            const T f = x - static_cast<T>(i);
            const T f2 = lrk::test::reference::square(f);
            out[k] = ((f2 - f) * t[i - 1] + (f2 + f) * t[i + 1]) * T(0.5) + (T(1) - f2) * t[i];
        }
    }
}

template <typename T>
void polynomial(const T* in, const T* c, uint32_t n, T* out, uint32_t count)
{
    for (uint32_t k = 0; k < count; ++k)
    {
        const T x = in[k];
        T acc = c[n - 1];
        T p = x;
        for (int32_t j = static_cast<int32_t>(n) - 2; j >= 0; --j)
        {
            acc = acc + p * c[j];
            p = p * x;
        }
        out[k] = acc;
    }
}

template <typename T>
void argsort(const T* values, int32_t* indices, uint32_t count, bool ascending)
{
    std::iota(indices, indices + count, 0);
    // NaN sorts after every number in both directions, so the order is strict weak.
    std::sort(indices, indices + count, [&](int32_t p, int32_t q) {
        const T a = values[p], b = values[q];
        if (std::isnan(a) || std::isnan(b))
            return !std::isnan(a) && std::isnan(b);
        return ascending ? a < b : a > b;
    });
}

template <typename T>
void lerp(const T* a, const T* b, const T* t, T* out, uint32_t count)
{
    const uint32_t main = mainCount(count, 2 * lanes<T>);
    for (uint32_t k = 0; k < count; ++k)
    {
        const T ak = a[k], bk = b[k], tk = t[k];
        out[k] = k < main ? (ak * tk + bk) - bk * tk : (ak * tk - bk * tk) + bk;
    }
}

template <typename T>
void maxScalar(const T* in, T s, T* out, uint32_t count)
{
    const uint32_t main = mainCount(count, lanes<T>);
    for (uint32_t k = 0; k < count; ++k)
    {
        const T x = in[k];
        out[k] = k < main ? (s <= x ? x : s) : (x > s ? x : s);
    }
}

template <typename T>
void thresholdSign(const T* in, T threshold, T value, T* out, uint32_t count)
{
    const uint32_t main = mainCount(count, 4 * lanes<T>);
    const T negative = negateBits(value);
    for (uint32_t k = 0; k < count; ++k)
    {
        const T x = in[k];
        out[k] = (k < main ? x <= threshold : x < threshold) ? negative : value;
    }
}

template <typename T>
void triangle(const T* in, T a, T b, T* out, uint32_t count)
{
    const uint32_t main = mainCount(count, lanes<T>);
    for (uint32_t k = 0; k < count; ++k)
    {
        const T u = b * in[k];
        const T r = k < main ? std::nearbyint(u) : lrk::test::reference::roundHalfAway(u);
        out[k] = absBits(r - u) * (a + a);
    }
}

template <typename T>
void unitTriangle(const T* in, T* out, uint32_t count)
{
    const uint32_t main = mainCount(count, lanes<T>);
    for (uint32_t k = 0; k < count; ++k)
    {
        const T x = in[k];
        const T r = k < main ? std::floor(x + T(0.5)) : lrk::test::reference::roundHalfAway(x);
        out[k] = absBits(T(2) * (x - r));
    }
}

template <typename T>
void splitSign(const T* in, T* pos, T* neg, uint32_t count, bool magnitude)
{
    for (uint32_t k = 0; k < count; ++k)
    {
        const T x = in[k];
        if (T(0) <= x)
        {
            pos[k] = x;
            neg[k] = T(0);
        }
        else
        {
            pos[k] = T(0);
            neg[k] = magnitude ? negateBits(x) : x;
        }
    }
}

template <typename T>
void multiplyIntByReal(const int32_t* a, const T* b, int32_t* out, uint32_t count)
{
    for (uint32_t k = 0; k < count; ++k)
        out[k] = lrk::test::reference::truncateToInt32(static_cast<T>(a[k]) * b[k]);
}

template <typename T>
void complexMultiplySplit(const T* aRe, const T* aIm, const T* bRe, const T* bIm, T* outRe, T* outIm, uint32_t count)
{
    for (uint32_t k = 0; k < count; ++k)
    {
        const T ar = aRe[k], ai = aIm[k], br = bRe[k], bi = bIm[k];
        outRe[k] = br * ar - bi * ai;
        outIm[k] = br * ai + bi * ar;
    }
}

template <typename T>
void interleavedMultiply(const T* a, const T* b, T* out, uint32_t count, bool accumulate)
{
    for (uint32_t k = 0; k < count; ++k)
    {
        const T ar = a[2 * k], ai = a[2 * k + 1], br = b[2 * k], bi = b[2 * k + 1];
        T re = ar * br - ai * bi;
        T im = ar * bi + ai * br;
        if (accumulate)
        {
            re = re + out[2 * k];
            im = im + out[2 * k + 1];
        }
        out[2 * k] = re;
        out[2 * k + 1] = im;
    }
}

template <typename T>
void complexMultiplyAccumulate(const T* aRe, const T* aIm, const T* bRe, const T* bIm, T* accRe, T* accIm,
                               uint32_t count)
{
    for (uint32_t k = 0; k < count; ++k)
    {
        const T ar = aRe[k], ai = aIm[k], br = bRe[k], bi = bIm[k];
        accRe[k] = (accRe[k] - ai * bi) + ar * br;
        accIm[k] = (br * ai + accIm[k]) + bi * ar;
    }
}

template <typename T, typename F>
void each(uint32_t count, F f)
{
    for (uint32_t k = 0; k < count; ++k)
        f(k);
}
} // namespace

// clang-format off
void ReferenceModel::biquadCascadeF32(float* d, uint32_t n, const float* c, float* s, uint32_t sections) { biquadCascade(d, n, c, s, sections); }
void ReferenceModel::biquadCascadeF64(double* d, uint32_t n, const double* c, double* s, uint32_t sections) { biquadCascade(d, n, c, s, sections); }

int32_t ReferenceModel::alignment() { return 16; }
bool ReferenceModel::isAlignedF64(const void* p) { return (reinterpret_cast<uintptr_t>(p) % static_cast<uintptr_t>(alignment())) == 0; }
bool ReferenceModel::isAlignedF32(const void* p) { return isAlignedF64(p); }
int32_t ReferenceModel::vectorLengthF64() { return 2; }
int32_t ReferenceModel::vectorLengthF32() { return 4; }

void ReferenceModel::meanF64(const double* in, double* out, uint32_t n) { mean(in, out, n); }
void ReferenceModel::meanF32(const float* in, float* out, uint32_t n) { mean(in, out, n); }
void ReferenceModel::meanSquareF64(const double* in, double* out, uint32_t n) { sumOfSquaresF64(in, out, n); *out = *out / static_cast<double>(n); }
void ReferenceModel::meanSquareF32(const float* in, float* out, uint32_t n) { sumOfSquaresF32(in, out, n); *out = *out / static_cast<float>(n); }
void ReferenceModel::sumOfSquaresF64(const double* in, double* out, uint32_t n) { *out = laneOrderedSum<double>(n, 4, [&](uint32_t k) { return in[k] * in[k]; }); }
void ReferenceModel::sumOfSquaresF32(const float* in, float* out, uint32_t n) { *out = laneOrderedSum<float>(n, 4, [&](uint32_t k) { return in[k] * in[k]; }); }

void ReferenceModel::scalarDivideF64(double s, const double* in, double* out, uint32_t n) { each<double>(n, [&](uint32_t k) { out[k] = s / in[k]; }); }
void ReferenceModel::scalarDivideF32(float s, const float* in, float* out, uint32_t n) { each<float>(n, [&](uint32_t k) { out[k] = s / in[k]; }); }
void ReferenceModel::absF64(const double* in, double* out, uint32_t n) { each<double>(n, [&](uint32_t k) { out[k] = absBits(in[k]); }); }
void ReferenceModel::absF32(const float* in, float* out, uint32_t n) { each<float>(n, [&](uint32_t k) { out[k] = absBits(in[k]); }); }
void ReferenceModel::addF64(const double* a, const double* b, double* out, uint32_t n) { each<double>(n, [&](uint32_t k) { out[k] = a[k] + b[k]; }); }
void ReferenceModel::addF32(const float* a, const float* b, float* out, uint32_t n) { each<float>(n, [&](uint32_t k) { out[k] = a[k] + b[k]; }); }
void ReferenceModel::addInPlaceF64(const double* src, double* dst, uint32_t n) { each<double>(n, [&](uint32_t k) { dst[k] = src[k] + dst[k]; }); }
void ReferenceModel::addInPlaceF32(const float* src, float* dst, uint32_t n) { each<float>(n, [&](uint32_t k) { dst[k] = src[k] + dst[k]; }); }
void ReferenceModel::addMultiplyF64(const double* a, const double* b, const double* c, double* out, uint32_t n) { each<double>(n, [&](uint32_t k) { out[k] = (a[k] + b[k]) * c[k]; }); }
void ReferenceModel::addMultiplyF32(const float* a, const float* b, const float* c, float* out, uint32_t n) { each<float>(n, [&](uint32_t k) { out[k] = (a[k] + b[k]) * c[k]; }); }
void ReferenceModel::deinterleaveF64(const double* src, double* first, double* second, uint32_t n) { each<double>(n, [&](uint32_t k) { first[k] = src[2 * k]; second[k] = src[2 * k + 1]; }); }
void ReferenceModel::deinterleaveF32(const float* src, float* first, float* second, uint32_t n) { each<float>(n, [&](uint32_t k) { first[k] = src[2 * k]; second[k] = src[2 * k + 1]; }); }
void ReferenceModel::complexToSplitF64(const double* src, double* re, double* im, uint32_t n) { deinterleaveF64(src, re, im, n); }
void ReferenceModel::complexToSplitF32(const float* src, float* re, float* im, uint32_t n) { deinterleaveF32(src, re, im, n); }
void ReferenceModel::convolveF64(const double* x, int32_t, const double* h, int32_t step, double* out, int32_t, uint32_t n, uint32_t taps) { convolve(x, h, step, out, n, taps); }
void ReferenceModel::convolveF32(const float* x, int32_t, const float* h, int32_t step, float* out, int32_t, uint32_t n, uint32_t taps) { convolve(x, h, step, out, n, taps); }
void ReferenceModel::copySignF64(const double* a, const double* b, double* out, uint32_t n) { each<double>(n, [&](uint32_t k) { out[k] = copySignBits(a[k], b[k]); }); }
void ReferenceModel::copySignF32(const float* a, const float* b, float* out, uint32_t n) { each<float>(n, [&](uint32_t k) { out[k] = copySignBits(a[k], b[k]); }); }
void ReferenceModel::lerpF64(const double* a, const double* b, const double* t, double* out, uint32_t n) { lerp(a, b, t, out, n); }
void ReferenceModel::lerpF32(const float* a, const float* b, const float* t, float* out, uint32_t n) { lerp(a, b, t, out, n); }
void ReferenceModel::divideF64(const double* a, const double* b, double* out, uint32_t n) { each<double>(n, [&](uint32_t k) { out[k] = a[k] / b[k]; }); }
void ReferenceModel::divideF32(const float* a, const float* b, float* out, uint32_t n) { each<float>(n, [&](uint32_t k) { out[k] = a[k] / b[k]; }); }
void ReferenceModel::dotProductF64(const double* a, const double* b, double* out, uint32_t n) { *out = laneOrderedSum<double>(n, 4, [&](uint32_t k) { return a[k] * b[k]; }); }
void ReferenceModel::dotProductF32(const float* a, const float* b, float* out, uint32_t n) { *out = laneOrderedSum<float>(n, 2, [&](uint32_t k) { return a[k] * b[k]; }); }
void ReferenceModel::dotProduct2F64(const double* a, const double* b, const double* c, double* outA, double* outB, uint32_t n)
{
    const double sa = laneOrderedSum<double>(n, 4, [&](uint32_t k) { return a[k] * c[k]; });
    const double sb = laneOrderedSum<double>(n, 4, [&](uint32_t k) { return b[k] * c[k]; });
    *outA = sa;
    *outB = sb;
}
void ReferenceModel::dotProduct2F32(const float* a, const float* b, const float* c, float* outA, float* outB, uint32_t n)
{
    const float sa = laneOrderedSum<float>(n, 2, [&](uint32_t k) { return a[k] * c[k]; });
    const float sb = laneOrderedSum<float>(n, 2, [&](uint32_t k) { return b[k] * c[k]; });
    *outA = sa;
    *outB = sb;
}

uint32_t ReferenceModel::denormalFlushMask() { return 0x8040u; }
uint32_t ReferenceModel::getMXCSR() { return _mm_getcsr(); }
void ReferenceModel::setMXCSR(uint32_t value) { _mm_setcsr(value); }
void ReferenceModel::setFlushDenormals(bool on)
{
    for (const uint32_t bit : {0x0040u, 0x8000u})
        _mm_setcsr(on ? (_mm_getcsr() | bit) : (_mm_getcsr() & ~bit));
}

void ReferenceModel::clipF64(const double* in, double lo, double hi, double* out, uint32_t n) { each<double>(n, [&](uint32_t k) { out[k] = minOf(maxOf(in[k], lo), hi); }); }
void ReferenceModel::clipF32(const float* in, float lo, float hi, float* out, uint32_t n) { each<float>(n, [&](uint32_t k) { out[k] = minOf(maxOf(in[k], lo), hi); }); }
void ReferenceModel::zeroF64(double* out, uint32_t n) { each<double>(n, [&](uint32_t k) { out[k] = 0.0; }); }
void ReferenceModel::zeroF32(float* out, uint32_t n) { each<float>(n, [&](uint32_t k) { out[k] = 0.0f; }); }
void ReferenceModel::correlateLagsF64(const double* x, int32_t stride, const double* y, uint32_t len, double* out, uint32_t lags) { correlateLags(x, stride, y, len, out, lags); }
void ReferenceModel::correlateLagsF32(const float* x, int32_t stride, const float* y, uint32_t len, float* out, uint32_t lags) { correlateLags(x, stride, y, len, out, lags); }
void ReferenceModel::correlateLags2F64(const double* x1, const double* x2, int32_t stride, const double* y, uint32_t len, double* out1, double* out2, uint32_t lags) { correlateLags(x1, stride, y, len, out1, lags); correlateLags(x2, stride, y, len, out2, lags); }
void ReferenceModel::correlateLags2F32(const float* x1, const float* x2, int32_t stride, const float* y, uint32_t len, float* out1, float* out2, uint32_t lags) { correlateLags(x1, stride, y, len, out1, lags); correlateLags(x2, stride, y, len, out2, lags); }
void ReferenceModel::fillF64(double* out, double value, uint32_t n) { each<double>(n, [&](uint32_t k) { out[k] = value; }); }
void ReferenceModel::fillF32(float* out, float value, uint32_t n) { each<float>(n, [&](uint32_t k) { out[k] = value; }); }
void ReferenceModel::floorF64(const double* in, double* out, uint32_t n) { each<double>(n, [&](uint32_t k) { out[k] = std::floor(in[k]); }); }
void ReferenceModel::floorF32(const float* in, float* out, uint32_t n) { each<float>(n, [&](uint32_t k) { out[k] = std::floor(in[k]); }); }
void ReferenceModel::fractionF64(const double* in, double* out, uint32_t n) { each<double>(n, [&](uint32_t k) { out[k] = in[k] - std::trunc(in[k]); }); }
void ReferenceModel::fractionF32(const float* in, float* out, uint32_t n) { each<float>(n, [&](uint32_t k) { out[k] = in[k] - std::trunc(in[k]); }); }
void ReferenceModel::quadraticInterpolateF64(const double* t, const double* p, double* out, uint32_t n) { quadraticInterpolate(t, p, out, n); }
void ReferenceModel::quadraticInterpolateF32(const float* t, const float* p, float* out, uint32_t n) { quadraticInterpolate(t, p, out, n); }
void ReferenceModel::maxF64(const double* a, const double* b, double* out, uint32_t n) { each<double>(n, [&](uint32_t k) { out[k] = maxOf(a[k], b[k]); }); }
void ReferenceModel::maxF32(const float* a, const float* b, float* out, uint32_t n) { each<float>(n, [&](uint32_t k) { out[k] = maxOf(a[k], b[k]); }); }
void ReferenceModel::maxMagnitudeF64(const double* a, const double* b, double* out, uint32_t n) { each<double>(n, [&](uint32_t k) { out[k] = maxOf(absBits(a[k]), absBits(b[k])); }); }
void ReferenceModel::maxMagnitudeF32(const float* a, const float* b, float* out, uint32_t n) { each<float>(n, [&](uint32_t k) { out[k] = maxOf(absBits(a[k]), absBits(b[k])); }); }
void ReferenceModel::multiplyIntByRealF64(const int32_t* a, const double* b, int32_t* out, uint32_t n) { multiplyIntByReal(a, b, out, n); }
void ReferenceModel::multiplyIntByRealF32(const int32_t* a, const float* b, int32_t* out, uint32_t n) { multiplyIntByReal(a, b, out, n); }
void ReferenceModel::multiplyF64(const double* a, const double* b, double* out, uint32_t n) { each<double>(n, [&](uint32_t k) { out[k] = a[k] * b[k]; }); }
void ReferenceModel::multiplyF32(const float* a, const float* b, float* out, uint32_t n) { each<float>(n, [&](uint32_t k) { out[k] = a[k] * b[k]; }); }
void ReferenceModel::multiplyInPlaceF64(const double* src, double* dst, uint32_t n) { each<double>(n, [&](uint32_t k) { dst[k] = src[k] * dst[k]; }); }
void ReferenceModel::multiplyInPlaceF32(const float* src, float* dst, uint32_t n) { each<float>(n, [&](uint32_t k) { dst[k] = src[k] * dst[k]; }); }
void ReferenceModel::multiplyAddF64(const double* a, const double* b, const double* c, double* out, uint32_t n) { each<double>(n, [&](uint32_t k) { out[k] = a[k] * b[k] + c[k]; }); }
void ReferenceModel::multiplyAddF32(const float* a, const float* b, const float* c, float* out, uint32_t n) { each<float>(n, [&](uint32_t k) { out[k] = a[k] * b[k] + c[k]; }); }
void ReferenceModel::multiply3F64(const double* a, const double* b, const double* c, double* out, uint32_t n) { each<double>(n, [&](uint32_t k) { out[k] = (a[k] * b[k]) * c[k]; }); }
void ReferenceModel::multiply3F32(const float* a, const float* b, const float* c, float* out, uint32_t n) { each<float>(n, [&](uint32_t k) { out[k] = (a[k] * b[k]) * c[k]; }); }
void ReferenceModel::multiplyMultiplyAddF64(const double* a, const double* b, const double* c, const double* d, double* out, uint32_t n) { each<double>(n, [&](uint32_t k) { out[k] = a[k] * b[k] + c[k] * d[k]; }); }
void ReferenceModel::multiplyMultiplyAddF32(const float* a, const float* b, const float* c, const float* d, float* out, uint32_t n) { each<float>(n, [&](uint32_t k) { out[k] = a[k] * b[k] + c[k] * d[k]; }); }
void ReferenceModel::multiplyMultiplySubtractF64(const double* a, const double* b, const double* c, const double* d, double* out, uint32_t n) { each<double>(n, [&](uint32_t k) { out[k] = a[k] * b[k] - c[k] * d[k]; }); }
void ReferenceModel::multiplyMultiplySubtractF32(const float* a, const float* b, const float* c, const float* d, float* out, uint32_t n) { each<float>(n, [&](uint32_t k) { out[k] = a[k] * b[k] - c[k] * d[k]; }); }
void ReferenceModel::multiplySubtractF64(const double* a, const double* b, const double* c, double* out, uint32_t n) { each<double>(n, [&](uint32_t k) { out[k] = a[k] * b[k] - c[k]; }); }
void ReferenceModel::multiplySubtractF32(const float* a, const float* b, const float* c, float* out, uint32_t n) { each<float>(n, [&](uint32_t k) { out[k] = a[k] * b[k] - c[k]; }); }
void ReferenceModel::negateF64(const double* in, double* out, uint32_t n) { each<double>(n, [&](uint32_t k) { out[k] = negateBits(in[k]); }); }
void ReferenceModel::negateF32(const float* in, float* out, uint32_t n) { each<float>(n, [&](uint32_t k) { out[k] = negateBits(in[k]); }); }
void ReferenceModel::polynomialF64(const double* in, const double* c, uint32_t terms, double* out, uint32_t n) { polynomial(in, c, terms, out, n); }
void ReferenceModel::polynomialF32(const float* in, const float* c, uint32_t terms, float* out, uint32_t n) { polynomial(in, c, terms, out, n); }
void ReferenceModel::reciprocalF64(const double* in, double* out, uint32_t n) { each<double>(n, [&](uint32_t k) { out[k] = 1.0 / in[k]; }); }
void ReferenceModel::reciprocalF32(const float* in, float* out, uint32_t n) { each<float>(n, [&](uint32_t k) { out[k] = 1.0f / in[k]; }); }
void ReferenceModel::divideByScalarF64(const double* in, double s, double* out, uint32_t n) { each<double>(n, [&](uint32_t k) { out[k] = in[k] / s; }); }
void ReferenceModel::divideByScalarF32(const float* in, float s, float* out, uint32_t n) { each<float>(n, [&](uint32_t k) { out[k] = in[k] / s; }); }
void ReferenceModel::splitSignF64(const double* in, double* pos, double* neg, uint32_t n, bool magnitude) { splitSign(in, pos, neg, n, magnitude); }
void ReferenceModel::splitSignF32(const float* in, float* pos, float* neg, uint32_t n, bool magnitude) { splitSign(in, pos, neg, n, magnitude); }
void ReferenceModel::argsortF64(const double* values, int32_t* indices, uint32_t n, bool ascending) { argsort(values, indices, n, ascending); }
void ReferenceModel::argsortF32(const float* values, int32_t* indices, uint32_t n, bool ascending) { argsort(values, indices, n, ascending); }
void ReferenceModel::subtractF64(const double* a, const double* b, double* out, uint32_t n) { each<double>(n, [&](uint32_t k) { out[k] = a[k] - b[k]; }); }
void ReferenceModel::subtractF32(const float* a, const float* b, float* out, uint32_t n) { each<float>(n, [&](uint32_t k) { out[k] = a[k] - b[k]; }); }
void ReferenceModel::addScalarI32(const int32_t* in, int32_t s, int32_t* out, uint32_t n) { each<int32_t>(n, [&](uint32_t k) { out[k] = static_cast<int32_t>(static_cast<uint32_t>(in[k]) + static_cast<uint32_t>(s)); }); }
void ReferenceModel::addScalarF64(const double* in, double s, double* out, uint32_t n) { each<double>(n, [&](uint32_t k) { out[k] = in[k] + s; }); }
void ReferenceModel::addScalarF32(const float* in, float s, float* out, uint32_t n) { each<float>(n, [&](uint32_t k) { out[k] = in[k] + s; }); }
void ReferenceModel::multiplyScalarI32(const int32_t* in, int32_t s, int32_t* out, uint32_t n) { each<int32_t>(n, [&](uint32_t k) { out[k] = static_cast<int32_t>(static_cast<uint32_t>(in[k]) * static_cast<uint32_t>(s)); }); }
void ReferenceModel::multiplyScalarF64(const double* in, double s, double* out, uint32_t n) { each<double>(n, [&](uint32_t k) { out[k] = in[k] * s; }); }
void ReferenceModel::multiplyScalarF32(const float* in, float s, float* out, uint32_t n) { each<float>(n, [&](uint32_t k) { out[k] = in[k] * s; }); }
void ReferenceModel::multiplyScalarAddF64(const double* a, double s, const double* b, double* out, uint32_t n) { each<double>(n, [&](uint32_t k) { out[k] = a[k] * s + b[k]; }); }
void ReferenceModel::multiplyScalarAddF32(const float* a, float s, const float* b, float* out, uint32_t n) { each<float>(n, [&](uint32_t k) { out[k] = a[k] * s + b[k]; }); }
void ReferenceModel::multiplyScalarAddScalarF64(const double* in, double s1, double s2, double* out, uint32_t n) { each<double>(n, [&](uint32_t k) { out[k] = in[k] * s1 + s2; }); }
void ReferenceModel::multiplyScalarAddScalarF32(const float* in, float s1, float s2, float* out, uint32_t n) { each<float>(n, [&](uint32_t k) { out[k] = in[k] * s1 + s2; }); }
void ReferenceModel::mixScalarsF64(const double* a, double s1, const double* b, double s2, double* out, uint32_t n) { each<double>(n, [&](uint32_t k) { out[k] = a[k] * s1 + b[k] * s2; }); }
void ReferenceModel::mixScalarsF32(const float* a, float s1, const float* b, float s2, float* out, uint32_t n) { each<float>(n, [&](uint32_t k) { out[k] = a[k] * s1 + b[k] * s2; }); }
void ReferenceModel::subtractMultiplyF64(const double* a, const double* b, const double* c, double* out, uint32_t n) { each<double>(n, [&](uint32_t k) { out[k] = (a[k] - b[k]) * c[k]; }); }
void ReferenceModel::subtractMultiplyF32(const float* a, const float* b, const float* c, float* out, uint32_t n) { each<float>(n, [&](uint32_t k) { out[k] = (a[k] - b[k]) * c[k]; }); }
void ReferenceModel::subtractMultiplyScalarF64(const double* a, const double* b, double s, double* out, uint32_t n) { each<double>(n, [&](uint32_t k) { out[k] = (a[k] - b[k]) * s; }); }
void ReferenceModel::subtractMultiplyScalarF32(const float* a, const float* b, float s, float* out, uint32_t n) { each<float>(n, [&](uint32_t k) { out[k] = (a[k] - b[k]) * s; }); }
void ReferenceModel::squareF64(const double* in, double* out, uint32_t n) { each<double>(n, [&](uint32_t k) { out[k] = in[k] * in[k]; }); }
void ReferenceModel::squareF32(const float* in, float* out, uint32_t n) { each<float>(n, [&](uint32_t k) { out[k] = in[k] * in[k]; }); }
void ReferenceModel::squareInPlaceF64(double* x, uint32_t n) { each<double>(n, [&](uint32_t k) { x[k] = x[k] * x[k]; }); }
void ReferenceModel::squareInPlaceF32(float* x, uint32_t n) { each<float>(n, [&](uint32_t k) { x[k] = x[k] * x[k]; }); }
void ReferenceModel::swapF64(double* a, double* b, uint32_t n) { each<double>(n, [&](uint32_t k) { std::swap(a[k], b[k]); }); }
void ReferenceModel::swapF32(float* a, float* b, uint32_t n) { each<float>(n, [&](uint32_t k) { std::swap(a[k], b[k]); }); }
void ReferenceModel::tableLookupF64(const double* in, double scale, double offset, const double* t, uint32_t size, double* out, uint32_t n) { tableLookup(in, scale, offset, t, size, out, n, false); }
void ReferenceModel::tableLookupF32(const float* in, float scale, float offset, const float* t, uint32_t size, float* out, uint32_t n) { tableLookup(in, scale, offset, t, size, out, n, false); }
void ReferenceModel::tableLookupExtrapolateF64(const double* in, double scale, double offset, const double* t, uint32_t size, double* out, uint32_t n) { tableLookup(in, scale, offset, t, size, out, n, true); }
void ReferenceModel::tableLookupExtrapolateF32(const float* in, float scale, float offset, const float* t, uint32_t size, float* out, uint32_t n) { tableLookup(in, scale, offset, t, size, out, n, true); }
void ReferenceModel::maxScalarF64(const double* in, double s, double* out, uint32_t n) { maxScalar(in, s, out, n); }
void ReferenceModel::maxScalarF32(const float* in, float s, float* out, uint32_t n) { maxScalar(in, s, out, n); }
void ReferenceModel::thresholdSignF64(const double* in, double threshold, double value, double* out, uint32_t n) { thresholdSign(in, threshold, value, out, n); }
void ReferenceModel::thresholdSignF32(const float* in, float threshold, float value, float* out, uint32_t n) { thresholdSign(in, threshold, value, out, n); }
void ReferenceModel::triangleF64(const double* in, double a, double b, double* out, uint32_t n) { triangle(in, a, b, out, n); }
void ReferenceModel::triangleF32(const float* in, float a, float b, float* out, uint32_t n) { triangle(in, a, b, out, n); }
void ReferenceModel::unitTriangleF64(const double* in, double* out, uint32_t n) { unitTriangle(in, out, n); }
void ReferenceModel::unitTriangleF32(const float* in, float* out, uint32_t n) { unitTriangle(in, out, n); }

void ReferenceModel::complexAddF64(const double* aRe, const double* aIm, const double* bRe, const double* bIm, double* outRe, double* outIm, uint32_t n) { each<double>(n, [&](uint32_t k) { const double re = aRe[k] + bRe[k], im = aIm[k] + bIm[k]; outRe[k] = re; outIm[k] = im; }); }
void ReferenceModel::complexAddF32(const float* aRe, const float* aIm, const float* bRe, const float* bIm, float* outRe, float* outIm, uint32_t n) { each<float>(n, [&](uint32_t k) { const float re = aRe[k] + bRe[k], im = aIm[k] + bIm[k]; outRe[k] = re; outIm[k] = im; }); }
void ReferenceModel::complexMultiplyInPlaceF64(LRKSplitComplex<double>* a, const LRKSplitComplex<double>* b, uint32_t n) { complexMultiplySplit(a->re, a->im, b->re, b->im, a->re, a->im, n); }
void ReferenceModel::complexMultiplyInPlaceF32(LRKSplitComplex<float>* a, const LRKSplitComplex<float>* b, uint32_t n) { complexMultiplySplit(a->re, a->im, b->re, b->im, a->re, a->im, n); }
void ReferenceModel::complexMultiplyF64(const LRKSplitComplex<double>* a, const LRKSplitComplex<double>* b, const LRKSplitComplex<double>* out, uint32_t n) { complexMultiplySplit(a->re, a->im, b->re, b->im, out->re, out->im, n); }
void ReferenceModel::complexMultiplyF32(const LRKSplitComplex<float>* a, const LRKSplitComplex<float>* b, const LRKSplitComplex<float>* out, uint32_t n) { complexMultiplySplit(a->re, a->im, b->re, b->im, out->re, out->im, n); }
void ReferenceModel::interleavedComplexMultiplyF64(const double* a, const double* b, double* out, uint32_t n) { interleavedMultiply(a, b, out, n, false); }
void ReferenceModel::interleavedComplexMultiplyF32(const float* a, const float* b, float* out, uint32_t n) { interleavedMultiply(a, b, out, n, false); }
void ReferenceModel::complexMultiplyAccumulateF64(const double* aRe, const double* aIm, const double* bRe, const double* bIm, double* accRe, double* accIm, uint32_t n) { complexMultiplyAccumulate(aRe, aIm, bRe, bIm, accRe, accIm, n); }
void ReferenceModel::complexMultiplyAccumulateF32(const float* aRe, const float* aIm, const float* bRe, const float* bIm, float* accRe, float* accIm, uint32_t n) { complexMultiplyAccumulate(aRe, aIm, bRe, bIm, accRe, accIm, n); }
void ReferenceModel::interleavedComplexMultiplyAccumulateF64(const double* a, const double* b, double* acc, uint32_t n) { interleavedMultiply(a, b, acc, n, true); }
void ReferenceModel::interleavedComplexMultiplyAccumulateF32(const float* a, const float* b, float* acc, uint32_t n) { interleavedMultiply(a, b, acc, n, true); }
void ReferenceModel::complexMultiplyAccumulate2F64(const double* x1Re, const double* x1Im, const double* x2Re, const double* x2Im, const double* hRe, const double* hIm,
                                                   double* acc1Re, double* acc1Im, double* acc2Re, double* acc2Im, uint32_t n)
{
    // With h as the first factor the groupings are those of complexMultiplyAccumulate (a = x, b = h).
    complexMultiplyAccumulate(x1Re, x1Im, hRe, hIm, acc1Re, acc1Im, n);
    complexMultiplyAccumulate(x2Re, x2Im, hRe, hIm, acc2Re, acc2Im, n);
}
void ReferenceModel::complexMultiplyAccumulate2F32(const float* x1Re, const float* x1Im, const float* x2Re, const float* x2Im, const float* hRe, const float* hIm,
                                                   float* acc1Re, float* acc1Im, float* acc2Re, float* acc2Im, uint32_t n)
{
    complexMultiplyAccumulate(x1Re, x1Im, hRe, hIm, acc1Re, acc1Im, n);
    complexMultiplyAccumulate(x2Re, x2Im, hRe, hIm, acc2Re, acc2Im, n);
}
// clang-format on

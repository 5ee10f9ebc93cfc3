/*
 * Computes in plain scalar code the results a 256-bit vector kernel would give, repeating its
 * order of additions and its points of rounding. The member functions at the end are thin: they
 * hand their pointers, the fused flag and sometimes a step size to a template in the unnamed
 * namespace that serves both float and double. Such a template asks mainCount how many leading
 * elements belong to the main loop and treats the others with the remainder's own formula, so a
 * result can depend on an element's position as well as its value. Reductions keep an array of
 * lane accumulators, collapse it with laneSum and then add the remainder. The only member read is
 * fused, and nothing is stored between calls.
 */
#include "tests/vector/AvxReferenceModel.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <emmintrin.h>
#include <xmmintrin.h>

using lrk::test::reference::mainCount;

namespace
{
// Lanes per 256-bit register.
template <typename T>
constexpr uint32_t lanes = 32 / sizeof(T);

// Main-loop product and sum: one rounding when fused, two otherwise.
template <typename T>
T madd(bool fused, T a, T b, T c)
{
    // The two forms can differ in the last bits. For floats a = b = 1 + 2^-12 and c = -1, the
    // plain product rounds to 1 + 2^-11 and the result is 2^-11, while std::fma keeps the low term
    // and gives 2^-11 + 2^-24.
    return fused ? std::fma(a, b, c) : a * b + c;
}

// Negates by toggling the sign bit, so +0 becomes -0 and a NaN keeps its payload; no arithmetic or
// rounding takes place.
template <typename T>
T flip(T x)
{
    // The size test picks the integer type of equal width, which std::bit_cast requires. if
    // constexpr drops the other branch, so the float case is not compiled with a 64-bit cast.
    if constexpr (sizeof(T) == 4)
        return std::bit_cast<float>(std::bit_cast<uint32_t>(x) ^ 0x80000000u);
    else
        return std::bit_cast<double>(std::bit_cast<uint64_t>(x) ^ 0x8000000000000000ull);
}

// Absolute value by clearing the sign bit: -0 becomes +0, and a NaN stays a NaN with its sign
// cleared.
template <typename T>
T magnitude(T x)
{
    if constexpr (sizeof(T) == 4)
        return std::bit_cast<float>(std::bit_cast<uint32_t>(x) & 0x7FFFFFFFu);
    else
        return std::bit_cast<double>(std::bit_cast<uint64_t>(x) & 0x7FFFFFFFFFFFFFFFull);
}

// in > s ? in : s through the processor's maximum, so denormals-are-zero acts as in the kernels.
inline float processorMax(float a, float b) { return _mm_cvtss_f32(_mm_max_ss(_mm_set_ss(a), _mm_set_ss(b))); }
// Operand order matters here. The instruction returns its second operand when either one is NaN or
// when both are zeros, so a NaN input with b = 3 gives 3, and swapping the arguments would let the
// NaN through.
inline double processorMax(double a, double b) { return _mm_cvtsd_f64(_mm_max_sd(_mm_set_sd(a), _mm_set_sd(b))); }

// Nearest whole number, ties to even, whatever the rounding mode.
template <typename T>
T nearestEven(T x)
{
    // std::round ignores the current rounding mode but sends ties away from zero, so just the ties
    // need the correction below.
    const T r = std::round(x);
    // A tie that landed on an odd number steps back by one towards zero: 2.5 rounds to 3 and
    // becomes 2, -1.5 rounds to -2 and stays. For a NaN or an infinity the difference is NaN, the
    // test fails and r is returned as it is.
    if (std::abs(r - x) == T(0.5) && std::fmod(r, T(2)) != T(0))
        return r - std::copysign(T(1), x);
    return r;
}

// Collapses one register's worth of lanes, 8 floats or 4 doubles. The order of the additions is
// part of the expected result, so a plain running sum could not replace it.
template <typename T>
T laneSum(const T* l)
{
    return lrk::test::reference::pairwiseLaneSum(l, static_cast<int>(lanes<T>));
}

// The remainder sum: 8 float / 4 double partial sums over whole groups, combined
// ((A0 + A4) + (A2 + A6)) + ((A1 + A5) + (A3 + A7)) or (B0 + B2) + (B1 + B3), then the rest one by one.
template <typename T, typename Term>
T remainderSum(uint32_t m, Term term)
{
    // P is both the number of partial sums and the group size, so term i + j always lands in
    // partial sum j.
    constexpr uint32_t P = lanes<T>;
    T r = T(0);
    // i carries over from the grouped loop to the single-term loop. With m = 13 floats, terms 0 to
    // 7 go through the partial sums and 8 to 12 are added one by one; with m = 5 the grouped part
    // is skipped and r starts from zero.
    uint32_t i = 0;
    if (m >= P)
    {
        T a[P] = {};
        // i never passes m, so the unsigned difference m - i cannot wrap.
        for (; m - i >= P; i += P)
            for (uint32_t j = 0; j < P; ++j)
                a[j] = a[j] + term(i + j);
        // Partial sums half a group apart are paired first, which is a different tree from
        // laneSum's neighbouring pairs. Using one for the other would change the rounding.
        if constexpr (P == 8)
            r = ((a[0] + a[4]) + (a[2] + a[6])) + ((a[1] + a[5]) + (a[3] + a[7]));
        else
            r = (a[0] + a[2]) + (a[1] + a[3]);
    }
    for (; i < m; ++i)
        r = r + term(i);
    return r;
}

// Unlike reduceProducts, the elements after the main loop are added one by one to the lane sum,
// not gathered by remainderSum first. A count of 0 ends in 0 / 0, which is NaN.
template <typename T>
void mean(const T* in, T* out, uint32_t count)
{
    constexpr uint32_t L = lanes<T>;
    const uint32_t n = mainCount(count, L);
    T acc[L] = {};
    for (uint32_t i = 0; i < n; i += L)
        for (uint32_t l = 0; l < L; ++l)
            acc[l] = acc[l] + in[i + l];
    // The lanes are merged before the first remainder element is added; adding it to a lane
    // instead would round differently.
    T sum = laneSum(acc);
    for (uint32_t i = n; i < count; ++i)
        sum = sum + in[i];
    *out = sum / static_cast<T>(count);
}

// Reduction over `registers` accumulators per step of registers * lanes terms (fused product x*y
// into each), merged ((a0 + a1) + a2) + a3, lane-summed; the remainder sum added when there is one.
template <typename T, typename X, typename Y>
T reduceProducts(bool fused, uint32_t count, uint32_t step, X x, Y y)
{
    // step has to be a multiple of L and at most 4 * L, because acc has four rows and registers is
    // step / L. A step of 32 floats or 16 doubles fills four rows, and 16 floats fill two.
    constexpr uint32_t L = lanes<T>;
    const uint32_t registers = step / L;
    const uint32_t n = mainCount(count, step);
    T acc[4][L] = {};
    // Term j of a pass goes to register j / L, lane j % L. For floats, j = 13 is register 1, lane
    // 5. An accumulator therefore sees every step-th term, and its additions must stay in this
    // order.
    for (uint32_t i = 0; i < n; i += step)
        for (uint32_t j = 0; j < step; ++j)
            acc[j / L][j % L] = madd(fused, x(i + j), y(i + j), acc[j / L][j % L]);
    T merged[L];
    for (uint32_t l = 0; l < L; ++l)
    {
        // Registers are merged lane by lane from the first one up, starting from a copy and not
        // from zero, before any lanes are added to each other.
        merged[l] = acc[0][l];
        for (uint32_t r = 1; r < registers; ++r)
            merged[l] = merged[l] + acc[r][l];
    }
    const T h = laneSum(merged);
    // Without a remainder the lane sum is returned untouched, with no extra addition.
    if (n == count)
        return h;
    // Remainder products are rounded before they are added, even when fused is true. They form a
    // sum of their own that joins h in one final addition, so folding them into h one at a time
    // would give other bits.
    return h + remainderSum<T>(count - n, [&](uint32_t k) { return x(n + k) * y(n + k); });
}

// Output i is the sum over j of x[i + j] * h[j * step]. With count and taps above zero this reads
// count + taps - 1 values of x. Just h has a step; x and out are walked one element at a time. Row
// i needs x[i] and later values, so writing out[i] over x[i] leaves the following rows intact.
template <typename T>
void convolve(bool fused, const T* x, const T* h, int32_t step, T* out, uint32_t count, uint32_t taps)
{
    constexpr uint32_t B = lanes<T>;
    // Two separate splits apply: nB divides the outputs and tB divides the taps within an output
    // of the main part.
    const uint32_t nB = mainCount(count, B);
    const uint32_t tB = mainCount(taps, B);
    // The index is widened to signed 64 bits before the multiplication so that a negative step
    // walks h backwards. Tap 3 with step -1 reads h[-3]; in 32-bit unsigned arithmetic it would
    // wrap to a huge index.
    const auto coefficient = [&](uint32_t j) { return h[static_cast<int64_t>(j) * step]; };
    for (uint32_t i = 0; i < nB; ++i)
    {
        // The lanes here run along the taps of one output, so they restart from zero for every
        // row.
        T row[B] = {};
        for (uint32_t t = 0; t < tB; t += B)
            for (uint32_t l = 0; l < B; ++l)
                row[l] = madd(fused, coefficient(t + l), x[i + t + l], row[l]);
        // Taps left over after the whole groups are added one by one with unfused products, after
        // the lanes have been merged.
        T sum = laneSum(row);
        for (uint32_t j = tB; j < taps; ++j)
            sum = sum + x[i + j] * coefficient(j);
        out[i] = sum;
    }
    // The last outputs use no lanes at all: their taps are summed strictly in order from zero, so
    // an equal input window can round differently here than in the main part.
    for (uint32_t i = nB; i < count; ++i)
    {
        T sum = T(0);
        for (uint32_t j = 0; j < taps; ++j)
            sum = sum + x[i + j] * coefficient(j);
        out[i] = sum;
    }
}

// Output k is the dot product of y with the len values of x that start at k * stride. Here the
// split is over lags as well as over len, and the two remainders are summed in different ways.
template <typename T>
void correlateLags(bool fused, const T* x, int32_t stride, const T* y, uint32_t len, T* out, uint32_t lags)
{
    constexpr uint32_t B = lanes<T>;
    const uint32_t blocked = mainCount(lags, B);
    const uint32_t lenB = mainCount(len, B);
    for (uint32_t k = 0; k < lags; ++k)
    {
        // Widening to 64 bits keeps the product from wrapping and lets a negative stride move the
        // window towards lower addresses.
        const T* window = x + static_cast<int64_t>(k) * stride;
        // A lag beyond the blocked ones sends its whole length through remainderSum, unfused. If
        // blocked is 8 of 10 lags, lags 8 and 9 take this path and lags 0 to 7 take the lane path
        // below.
        if (k >= blocked)
        {
            out[k] = remainderSum<T>(len, [&](uint32_t i) { return window[i] * y[i]; });
            continue;
        }
        T acc[B] = {};
        for (uint32_t i = 0; i < lenB; i += B)
            for (uint32_t l = 0; l < B; ++l)
                acc[l] = madd(fused, y[i + l], window[i + l], acc[l]);
        // In a blocked lag the tail of the window is added term by term to the merged lanes,
        // without remainderSum's partial sums.
        T sum = laneSum(acc);
        for (uint32_t i = lenB; i < len; ++i)
            sum = sum + window[i] * y[i];
        out[k] = sum;
    }
}

// Coefficients are stored highest power first, and the sum is built upwards from the constant term
// with running powers of x, not by Horner's rule. For n = 3 it forms c[2], adds x * c[1], then
// adds x*x * c[0]. Horner's rule would round differently.
template <typename T>
void polynomial(bool fused, const T* in, const T* c, uint32_t n, T* out, uint32_t count)
{
    const uint32_t main = mainCount(count, lanes<T>);
    for (uint32_t k = 0; k < count; ++k)
    {
        const T x = in[k];
        const bool f = fused && k < main;
        // n must be at least 1, since n = 0 would wrap the index. With n = 1 the loop below does
        // not run and the constant is the result.
        T acc = c[n - 1];
        T p = x;
        // j is signed so that the loop can end by falling below zero.
        for (int32_t j = static_cast<int32_t>(n) - 2; j >= 0; --j)
        {
            acc = madd(f, p, c[j], acc);
            // The power is a rounded product even in the fused case; fusing applies to the
            // accumulation.
            p = p * x;
        }
        out[k] = acc;
    }
}

// Fits a parabola through three neighbouring table values and evaluates it at the offset f from
// the middle one. The weights are (g - f) / 2, 1 - g and (g + f) / 2, where g is f squared. At
// position 0.25 the middle index is 1 and f is -0.75, giving 0.65625, 0.4375 and -0.09375, which
// add up to 1.
template <typename T>
void quadraticInterpolate(bool fused, const T* t, const T* positions, T* out, uint32_t count)
{
    const uint32_t main = mainCount(count, 4 * lanes<T>);
    for (uint32_t k = 0; k < count; ++k)
    {
        const T x = positions[k];
        if (k < main)
        {
            const T truncated = std::trunc(x);
            // The middle index is held at 1 or more so that t[i - 1] exists; a NaN fails the
            // comparison and also gives 1, though f then stays NaN. There is no upper limit, so
            // the table must reach one entry past the truncated position.
            const T whole = truncated > T(1) ? truncated : T(1);
            const int32_t i = lrk::test::reference::truncateToInt32(whole);
            const T f = x - whole;
            const T g = f * f;
            const T u = t[i - 1], w = t[i], z = t[i + 1];
            // The right-hand product is rounded first and the left-hand one is fused onto it;
            // halving is left to the last step so that it can be fused with the middle term.
            const T s = madd(fused, g - f, u, (g + f) * z);
            const T c = fused ? std::fma(-w, g, w) : w - w * g;
            out[k] = madd(fused, s, T(0.5), c);
        }
        else
        {
            // The remainder clamps after the conversion to an integer and uses 1 - g as a factor,
            // where the main part computes w - w * g. The two agree mathematically but not always
            // in the last bit.
            int32_t i = lrk::test::reference::truncateToInt32(x);
            if (i <= 1)
                i = 1;
            const T f = x - static_cast<T>(i);
            const T g = f * f;
            out[k] = ((g - f) * t[i - 1] + (g + f) * t[i + 1]) * T(0.5) + (T(1) - g) * t[i];
        }
    }
}

// Maps an input to the table position scale * x + offset and interpolates between the two entries
// around it. Outside the table the result is held at the end value, or continued along the end
// segment's slope when extrapolate is set. n must be at least 1, and at least 2 with extrapolate
// because the end slopes read two entries.
template <typename T>
void tableLookup(bool fused, const T* in, T scale, T offset, const T* t, uint32_t n, T* out, uint32_t count,
                 bool extrapolate)
{
    const uint32_t main = mainCount(count, 4 * lanes<T>);
    const uint32_t lastIndex = n - 1;
    const T last = static_cast<T>(lastIndex);
    const T slope0 = extrapolate ? t[1] - t[0] : T(0);
    const T slopeN = extrapolate ? t[lastIndex] - t[lastIndex - 1] : T(0);
    for (uint32_t k = 0; k < count; ++k)
    {
        const T x = in[k];
        if (k < main)
        {
            const T p = madd(fused, scale, x, offset);
            // Written as a comparison so that a NaN position becomes 0 and can be converted to an
            // index; std::trunc of NaN could not.
            const T low = p > T(0) ? p : T(0);
            const T c = low < last ? low : last;
            const T whole = std::trunc(c);
            const T f = c - whole;
            const uint32_t i = static_cast<uint32_t>(whole);
            const T a = t[i];
            // At the top end i equals lastIndex, so the neighbour index is capped to avoid reading
            // past the table. The slope is then 0, as is f.
            const T slope = t[std::min(i + 1, lastIndex)] - a;
            if (!extrapolate)
                out[k] = madd(fused, f, slope, a);
            else
            {
                // below is non-zero only left of the table and above only right of it, for finite
                // positions. With last = 7, p = -1.5 gives below = -1.5 and above = 0, and p = 9
                // gives below = 0 and above = 2. A NaN position makes both NaN, so it reaches the
                // output.
                const T below = p - low;
                const T above = p - (p < last ? p : last);
                // The nesting fixes the rounding order: the fused form adds below, above and the
                // inner slope in turn onto a, while the plain form joins the two outer terms
                // first.
                out[k] = fused ? std::fma(f, slope, std::fma(above, slopeN, std::fma(below, slope0, a)))
                               : f * slope + (a + (below * slope0 + above * slopeN));
            }
        }
        else
        {
            const T p = scale * x + offset;
            // The negated test also catches NaN, which must not reach the integer conversion
            // below. It yields t[0], or NaN when extrapolating.
            if (!(p >= T(0)))
                out[k] = extrapolate ? p * slope0 + t[0] : t[0];
            else if (p >= last)
                out[k] = extrapolate ? (p - last) * slopeN + t[lastIndex] : t[lastIndex];
            else
            {
                // p is below last here, so i + 1 is still a valid index. The two weighted entries
                // replace the main part's base plus slope, which rounds differently.
                const auto i = static_cast<uint32_t>(p);
                const T f = p - static_cast<T>(i);
                out[k] = (T(1) - f) * t[i] + f * t[i + 1];
            }
        }
    }
}

// Blends so that t = 1 selects a and t = 0 selects b: a = 4, b = 8, t = 0.25 gives 1 - 2 + 8 = 7.
// The three branches are the same sum with different grouping and must not be unified.
template <typename T>
void lerp(bool fused, const T* a, const T* b, const T* t, T* out, uint32_t count)
{
    const uint32_t main = mainCount(count, 2 * lanes<T>);
    for (uint32_t k = 0; k < count; ++k)
    {
        const T ak = a[k], bk = b[k], tk = t[k];
        if (k >= main)
            out[k] = (tk * ak - tk * bk) + bk;
        else if (fused)
            out[k] = std::fma(-tk, bk, std::fma(tk, ak, bk));
        else
            out[k] = (tk * ak + bk) - tk * bk;
    }
}

// An input equal to the threshold gives -value in the main part but +value in the remainder. A NaN
// fails both comparisons and gives +value everywhere.
template <typename T>
void thresholdSign(const T* in, T threshold, T value, T* out, uint32_t count)
{
    const uint32_t main = mainCount(count, 4 * lanes<T>);
    for (uint32_t k = 0; k < count; ++k)
    {
        const T x = in[k];
        out[k] = (k < main ? x <= threshold : x < threshold) ? flip(value) : value;
    }
}

template <typename T>
void triangle(const T* in, T a, T b, T* out, uint32_t count)
{
    const uint32_t main = mainCount(count, lanes<T>);
    for (uint32_t k = 0; k < count; ++k)
    {
        const T x = b * in[k];
        const T r = k < main ? nearestEven(x) : std::round(x);
        out[k] = magnitude(r - x) * (a + a);
    }
}

template <typename T>
void unitTriangle(const T* in, T* out, uint32_t count)
{
    const uint32_t main = mainCount(count, lanes<T>);
    for (uint32_t k = 0; k < count; ++k)
    {
        const T x = in[k];
        // The subtraction is reversed between the two parts, which changes just the sign that
        // magnitude then clears. For x = 0.75 the distance is 0.25 and the result 0.5; results for
        // finite inputs lie between 0 and 1.
        const T d = k < main ? x - nearestEven(x) : std::round(x) - x;
        out[k] = magnitude(d + d);
    }
}

// Element-wise kernel whose main loop (step elements per pass) may fuse: f(fusedHere, k).
template <typename F>
void elementwise(bool fused, uint32_t count, uint32_t step, F f)
{
    // Indices are visited once, in ascending order. The flag passed to f is false throughout when
    // fused is false, so f cannot tell from it alone whether it is in the remainder.
    const uint32_t main = mainCount(count, step);
    for (uint32_t k = 0; k < count; ++k)
        f(fused && k < main, k);
}

template <typename T>
void complexMultiply(bool fused, const T* aRe, const T* aIm, const T* bRe, const T* bIm, T* outRe, T* outIm,
                     uint32_t count)
{
    elementwise(fused, count, lanes<T>, [&](bool f, uint32_t k) {
        // All four parts are copied before anything is written, which lets the in-place variants
        // pass a's arrays as the output.
        const T ar = aRe[k], ai = aIm[k], br = bRe[k], bi = bIm[k];
        // In the fused form the second product is rounded on its own and the first is fused onto
        // it; swapping their roles would change the last bits.
        outRe[k] = f ? std::fma(ar, br, -(ai * bi)) : ar * br - ai * bi;
        outIm[k] = f ? std::fma(ar, bi, ai * br) : ar * bi + ai * br;
    });
}

// Eight values per main-loop step in both precisions.
template <typename T>
void complexMac(bool fused, const T* aRe, const T* aIm, const T* bRe, const T* bIm, T* accRe, T* accIm, uint32_t count)
{
    // The step is fixed at 8 and not derived from lanes, so doubles take two registers per pass
    // and floats take one.
    const uint32_t main = mainCount(count, 8);
    for (uint32_t k = 0; k < count; ++k)
    {
        const T ar = aRe[k], ai = aIm[k], br = bRe[k], bi = bIm[k], cr = accRe[k], ci = accIm[k];
        if (k >= main)
        {
            // Here the accumulator joins the real part between the two products but the imaginary
            // part after both. The main part uses another order, so the groupings below are not
            // interchangeable with this one.
            accRe[k] = (ar * br + cr) - ai * bi;
            accIm[k] = (ar * bi + ai * br) + ci;
        }
        else if (fused)
        {
            // Both products are fused, the one with ai first and the one with ar last.
            accRe[k] = std::fma(ar, br, std::fma(-ai, bi, cr));
            accIm[k] = std::fma(ar, bi, std::fma(ai, br, ci));
        }
        else
        {
            accRe[k] = (cr - ai * bi) + ar * br;
            accIm[k] = (ai * br + ci) + ar * bi;
        }
    }
}

// Values are stored as real, imaginary pairs, and count is the number of pairs, so 2 * count
// elements are touched per array. With accumulate, out is also an input.
template <typename T>
void interleavedMultiply(bool fused, const T* a, const T* b, T* out, uint32_t count, bool accumulate)
{
    elementwise(fused, count, lanes<T>, [&](bool f, uint32_t k) {
        // The position is tested again because f is also false in the main part of the unfused
        // model, and accumulation is grouped differently in the two parts.
        const bool main = k < mainCount(count, lanes<T>);
        const T ar = a[2 * k], ai = a[2 * k + 1], br = b[2 * k], bi = b[2 * k + 1];
        if (main)
        {
            const T re = f ? std::fma(ar, br, -(ai * bi)) : ar * br - ai * bi;
            const T im = f ? std::fma(ar, bi, ai * br) : ar * bi + ai * br;
            // The product is completed first and then added to the old value in a separate
            // rounding.
            out[2 * k] = accumulate ? re + out[2 * k] : re;
            out[2 * k + 1] = accumulate ? im + out[2 * k + 1] : im;
        }
        else if (accumulate)
        {
            const T im = (ar * bi + ai * br) + out[2 * k + 1];
            // In the remainder the old real value goes in between the two products, while the old
            // imaginary value is added last.
            const T re = (ar * br + out[2 * k]) - ai * bi;
            out[2 * k] = re;
            out[2 * k + 1] = im;
        }
        else
        {
            const T re = ar * br - ai * bi;
            const T im = ar * bi + ai * br;
            out[2 * k] = re;
            out[2 * k + 1] = im;
        }
    });
}
} // namespace

// clang-format off
int32_t AvxReferenceModel::alignment() { return 32; }
// A 32-byte register holds 32 / 8 = 4 doubles, the same figure as lanes<double>.
int32_t AvxReferenceModel::vectorLengthF64() { return 4; }
int32_t AvxReferenceModel::vectorLengthF32() { return 8; }

void AvxReferenceModel::meanF64(const double* in, double* out, uint32_t n) { mean(in, out, n); }
void AvxReferenceModel::meanF32(const float* in, float* out, uint32_t n) { mean(in, out, n); }
// Both factors read the same element. The steps of 16 doubles and 32 floats use four accumulator
// registers.
void AvxReferenceModel::sumOfSquaresF64(const double* in, double* out, uint32_t n) { *out = reduceProducts<double>(fused, n, 16, [&](uint32_t k) { return in[k]; }, [&](uint32_t k) { return in[k]; }); }
void AvxReferenceModel::sumOfSquaresF32(const float* in, float* out, uint32_t n) { *out = reduceProducts<float>(fused, n, 32, [&](uint32_t k) { return in[k]; }, [&](uint32_t k) { return in[k]; }); }
void AvxReferenceModel::dotProductF64(const double* a, const double* b, double* out, uint32_t n) { *out = reduceProducts<double>(fused, n, 16, [&](uint32_t k) { return a[k]; }, [&](uint32_t k) { return b[k]; }); }
// 16 floats per step means two accumulators, against four in sumOfSquaresF32, so the dot product
// of an array with itself may differ from its sum of squares in the last bits.
void AvxReferenceModel::dotProductF32(const float* a, const float* b, float* out, uint32_t n) { *out = reduceProducts<float>(fused, n, 16, [&](uint32_t k) { return a[k]; }, [&](uint32_t k) { return b[k]; }); }
void AvxReferenceModel::dotProduct2F64(const double* a, const double* b, const double* c, double* outA, double* outB, uint32_t n)
{
    // Both sums are finished before either output is written, so an output that overlaps an input
    // cannot disturb the second sum.
    const double sa = reduceProducts<double>(fused, n, 16, [&](uint32_t k) { return a[k]; }, [&](uint32_t k) { return c[k]; });
    const double sb = reduceProducts<double>(fused, n, 16, [&](uint32_t k) { return b[k]; }, [&](uint32_t k) { return c[k]; });
    *outA = sa;
    *outB = sb;
}
void AvxReferenceModel::dotProduct2F32(const float* a, const float* b, const float* c, float* outA, float* outB, uint32_t n)
{
    const float sa = reduceProducts<float>(fused, n, 16, [&](uint32_t k) { return a[k]; }, [&](uint32_t k) { return c[k]; });
    const float sb = reduceProducts<float>(fused, n, 16, [&](uint32_t k) { return b[k]; }, [&](uint32_t k) { return c[k]; });
    *outA = sa;
    *outB = sb;
}
void AvxReferenceModel::convolveF64(const double* x, int32_t, const double* h, int32_t step, double* out, int32_t, uint32_t n, uint32_t taps) { convolve(fused, x, h, step, out, n, taps); }
void AvxReferenceModel::convolveF32(const float* x, int32_t, const float* h, int32_t step, float* out, int32_t, uint32_t n, uint32_t taps) { convolve(fused, x, h, step, out, n, taps); }
void AvxReferenceModel::correlateLagsF64(const double* x, int32_t stride, const double* y, uint32_t len, double* out, uint32_t lags) { correlateLags(fused, x, stride, y, len, out, lags); }
void AvxReferenceModel::correlateLagsF32(const float* x, int32_t stride, const float* y, uint32_t len, float* out, uint32_t lags) { correlateLags(fused, x, stride, y, len, out, lags); }
// The first correlation is written out in full before the second one starts, so out1 must not
// overlap x2 or y.
void AvxReferenceModel::correlateLags2F64(const double* x1, const double* x2, int32_t stride, const double* y, uint32_t len, double* out1, double* out2, uint32_t lags) { correlateLags(fused, x1, stride, y, len, out1, lags); correlateLags(fused, x2, stride, y, len, out2, lags); }
void AvxReferenceModel::correlateLags2F32(const float* x1, const float* x2, int32_t stride, const float* y, uint32_t len, float* out1, float* out2, uint32_t lags) { correlateLags(fused, x1, stride, y, len, out1, lags); correlateLags(fused, x2, stride, y, len, out2, lags); }
void AvxReferenceModel::polynomialF64(const double* in, const double* c, uint32_t terms, double* out, uint32_t n) { polynomial(fused, in, c, terms, out, n); }
void AvxReferenceModel::polynomialF32(const float* in, const float* c, uint32_t terms, float* out, uint32_t n) { polynomial(fused, in, c, terms, out, n); }
void AvxReferenceModel::quadraticInterpolateF64(const double* t, const double* p, double* out, uint32_t n) { quadraticInterpolate(fused, t, p, out, n); }
void AvxReferenceModel::quadraticInterpolateF32(const float* t, const float* p, float* out, uint32_t n) { quadraticInterpolate(fused, t, p, out, n); }
void AvxReferenceModel::tableLookupF64(const double* in, double scale, double offset, const double* t, uint32_t size, double* out, uint32_t n) { tableLookup(fused, in, scale, offset, t, size, out, n, false); }
void AvxReferenceModel::tableLookupF32(const float* in, float scale, float offset, const float* t, uint32_t size, float* out, uint32_t n) { tableLookup(fused, in, scale, offset, t, size, out, n, false); }
void AvxReferenceModel::tableLookupExtrapolateF64(const double* in, double scale, double offset, const double* t, uint32_t size, double* out, uint32_t n) { tableLookup(fused, in, scale, offset, t, size, out, n, true); }
void AvxReferenceModel::tableLookupExtrapolateF32(const float* in, float scale, float offset, const float* t, uint32_t size, float* out, uint32_t n) { tableLookup(fused, in, scale, offset, t, size, out, n, true); }
void AvxReferenceModel::lerpF64(const double* a, const double* b, const double* t, double* out, uint32_t n) { lerp(fused, a, b, t, out, n); }
void AvxReferenceModel::lerpF32(const float* a, const float* b, const float* t, float* out, uint32_t n) { lerp(fused, a, b, t, out, n); }
// The input goes first and s second, so a NaN input yields s.
void AvxReferenceModel::maxScalarF64(const double* in, double s, double* out, uint32_t n) { for (uint32_t k = 0; k < n; ++k) out[k] = processorMax(in[k], s); }
void AvxReferenceModel::maxScalarF32(const float* in, float s, float* out, uint32_t n) { for (uint32_t k = 0; k < n; ++k) out[k] = processorMax(in[k], s); }
void AvxReferenceModel::thresholdSignF64(const double* in, double threshold, double value, double* out, uint32_t n) { thresholdSign(in, threshold, value, out, n); }
void AvxReferenceModel::thresholdSignF32(const float* in, float threshold, float value, float* out, uint32_t n) { thresholdSign(in, threshold, value, out, n); }
void AvxReferenceModel::triangleF64(const double* in, double a, double b, double* out, uint32_t n) { triangle(in, a, b, out, n); }
void AvxReferenceModel::triangleF32(const float* in, float a, float b, float* out, uint32_t n) { triangle(in, a, b, out, n); }
void AvxReferenceModel::unitTriangleF64(const double* in, double* out, uint32_t n) { unitTriangle(in, out, n); }
void AvxReferenceModel::unitTriangleF32(const float* in, float* out, uint32_t n) { unitTriangle(in, out, n); }

void AvxReferenceModel::multiplyAddF64(const double* a, const double* b, const double* c, double* out, uint32_t n) { elementwise(fused, n, 4, [&](bool f, uint32_t k) { out[k] = madd(f, a[k], b[k], c[k]); }); }
void AvxReferenceModel::multiplyAddF32(const float* a, const float* b, const float* c, float* out, uint32_t n) { elementwise(fused, n, 8, [&](bool f, uint32_t k) { out[k] = madd(f, a[k], b[k], c[k]); }); }
// c * d is rounded before it becomes the addend; a * b is the product that can be fused.
void AvxReferenceModel::multiplyMultiplyAddF64(const double* a, const double* b, const double* c, const double* d, double* out, uint32_t n) { elementwise(fused, n, 4, [&](bool f, uint32_t k) { out[k] = madd(f, a[k], b[k], c[k] * d[k]); }); }
void AvxReferenceModel::multiplyMultiplyAddF32(const float* a, const float* b, const float* c, const float* d, float* out, uint32_t n) { elementwise(fused, n, 8, [&](bool f, uint32_t k) { out[k] = madd(f, a[k], b[k], c[k] * d[k]); }); }
void AvxReferenceModel::multiplyScalarAddF64(const double* a, double s, const double* b, double* out, uint32_t n) { elementwise(fused, n, 4, [&](bool f, uint32_t k) { out[k] = madd(f, a[k], s, b[k]); }); }
// The step is 16 here, against 8 in the other float multiply-add functions, so the fused part can
// end earlier for the same n.
void AvxReferenceModel::multiplyScalarAddF32(const float* a, float s, const float* b, float* out, uint32_t n) { elementwise(fused, n, 16, [&](bool f, uint32_t k) { out[k] = madd(f, a[k], s, b[k]); }); }
void AvxReferenceModel::multiplyScalarAddScalarF64(const double* in, double s1, double s2, double* out, uint32_t n) { elementwise(fused, n, 4, [&](bool f, uint32_t k) { out[k] = madd(f, in[k], s1, s2); }); }
void AvxReferenceModel::multiplyScalarAddScalarF32(const float* in, float s1, float s2, float* out, uint32_t n) { elementwise(fused, n, 8, [&](bool f, uint32_t k) { out[k] = madd(f, in[k], s1, s2); }); }
// b * s2 is rounded separately, and a * s1 is the product that can be fused onto it.
void AvxReferenceModel::mixScalarsF64(const double* a, double s1, const double* b, double s2, double* out, uint32_t n) { elementwise(fused, n, 4, [&](bool f, uint32_t k) { out[k] = madd(f, a[k], s1, b[k] * s2); }); }
void AvxReferenceModel::mixScalarsF32(const float* a, float s1, const float* b, float s2, float* out, uint32_t n) { elementwise(fused, n, 8, [&](bool f, uint32_t k) { out[k] = madd(f, a[k], s1, b[k] * s2); }); }

// a's own arrays serve as input and output.
void AvxReferenceModel::complexMultiplyInPlaceF64(LRKSplitComplex<double>* a, const LRKSplitComplex<double>* b, uint32_t n) { complexMultiply(fused, a->re, a->im, b->re, b->im, a->re, a->im, n); }
void AvxReferenceModel::complexMultiplyInPlaceF32(LRKSplitComplex<float>* a, const LRKSplitComplex<float>* b, uint32_t n) { complexMultiply(fused, a->re, a->im, b->re, b->im, a->re, a->im, n); }
void AvxReferenceModel::complexMultiplyF64(const LRKSplitComplex<double>* a, const LRKSplitComplex<double>* b, const LRKSplitComplex<double>* out, uint32_t n) { complexMultiply(fused, a->re, a->im, b->re, b->im, out->re, out->im, n); }
void AvxReferenceModel::complexMultiplyF32(const LRKSplitComplex<float>* a, const LRKSplitComplex<float>* b, const LRKSplitComplex<float>* out, uint32_t n) { complexMultiply(fused, a->re, a->im, b->re, b->im, out->re, out->im, n); }
void AvxReferenceModel::interleavedComplexMultiplyF64(const double* a, const double* b, double* out, uint32_t n) { interleavedMultiply(fused, a, b, out, n, false); }
void AvxReferenceModel::interleavedComplexMultiplyF32(const float* a, const float* b, float* out, uint32_t n) { interleavedMultiply(fused, a, b, out, n, false); }
void AvxReferenceModel::interleavedComplexMultiplyAccumulateF64(const double* a, const double* b, double* acc, uint32_t n) { interleavedMultiply(fused, a, b, acc, n, true); }
void AvxReferenceModel::interleavedComplexMultiplyAccumulateF32(const float* a, const float* b, float* acc, uint32_t n) { interleavedMultiply(fused, a, b, acc, n, true); }
void AvxReferenceModel::complexMultiplyAccumulateF64(const double* aRe, const double* aIm, const double* bRe, const double* bIm, double* accRe, double* accIm, uint32_t n) { complexMac(fused, aRe, aIm, bRe, bIm, accRe, accIm, n); }
void AvxReferenceModel::complexMultiplyAccumulateF32(const float* aRe, const float* aIm, const float* bRe, const float* bIm, float* accRe, float* accIm, uint32_t n) { complexMac(fused, aRe, aIm, bRe, bIm, accRe, accIm, n); }
void AvxReferenceModel::complexMultiplyAccumulate2F64(const double* x1Re, const double* x1Im, const double* x2Re, const double* x2Im, const double* hRe, const double* hIm,
                                                      double* acc1Re, double* acc1Im, double* acc2Re, double* acc2Im, uint32_t n)
{
    // Two independent accumulations share h. The first pair is complete before the second begins,
    // so acc1 must not overlap x2 or h.
    complexMac(fused, x1Re, x1Im, hRe, hIm, acc1Re, acc1Im, n);
    complexMac(fused, x2Re, x2Im, hRe, hIm, acc2Re, acc2Im, n);
}
void AvxReferenceModel::complexMultiplyAccumulate2F32(const float* x1Re, const float* x1Im, const float* x2Re, const float* x2Im, const float* hRe, const float* hIm,
                                                      float* acc1Re, float* acc1Im, float* acc2Re, float* acc2Im, uint32_t n)
{
    complexMac(fused, x1Re, x1Im, hRe, hIm, acc1Re, acc1Im, n);
    complexMac(fused, x2Re, x2Im, hRe, hIm, acc2Re, acc2Im, n);
}
// clang-format on

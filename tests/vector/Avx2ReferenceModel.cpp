/*
 * Computes in scalar code the results a vector back-end of 32-byte or 64-byte width gives, in the
 * same order of additions and fusings, so that they can be compared closely. The templates hold
 * the formulas; the member functions forward to them and use the member wide to pick lane counts,
 * block lengths and reduction rules. Many formulas differ between the elements in whole blocks and
 * the remainder after them, so a block length is part of the result and not a matter of speed.
 * Calls share no state but wide; filter state and accumulators live in the caller's arrays.
 */
#include "tests/vector/Avx2ReferenceModel.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <emmintrin.h>
#include <vector>
#include <xmmintrin.h>

using lrk::test::reference::mainCount;

namespace
{
// Toggles the sign bit through integers, so zeros and NaNs change sign too: 0.0 becomes -0.0.
template <typename T>
T flip(T x)
{
    if constexpr (sizeof(T) == 4)
        return std::bit_cast<float>(std::bit_cast<uint32_t>(x) ^ 0x80000000u);
    else
        return std::bit_cast<double>(std::bit_cast<uint64_t>(x) ^ 0x8000000000000000ull);
}

// Clears the sign bit and leaves the other bits alone, so -0.0 becomes 0.0 and a NaN keeps its
// payload.
template <typename T>
T magnitude(T x)
{
    if constexpr (sizeof(T) == 4)
        return std::bit_cast<float>(std::bit_cast<uint32_t>(x) & 0x7FFFFFFFu);
    else
        return std::bit_cast<double>(std::bit_cast<uint64_t>(x) & 0x7FFFFFFFFFFFFFFFull);
}

// Nearest whole number, ties to even, whatever the rounding mode.
template <typename T>
T nearestEven(T x)
{
    // std::round takes halves away from zero and ignores the current rounding mode, so just the
    // ties need correcting below.
    const T r = std::round(x);
    // A tie that landed on an odd number steps back by one towards zero: 2.5 rounds to 3 and
    // returns 2, while 3.5 rounds to 4, which is even and stays.
    if (std::abs(r - x) == T(0.5) && std::fmod(r, T(2)) != T(0))
        return r - std::copysign(T(1), x);
    // Infinities and NaNs arrive here unchanged, because r - x is then NaN and the tie test is
    // false.
    return r;
}

// Lanes of a 256-bit register.
template <typename T>
constexpr uint32_t lanes256 = 32 / sizeof(T);

// Reduces the lanes of one register to a single value. Floating-point addition is not associative,
// so two rules can give different last bits for the same lanes.
template <typename T>
using LaneRule = T (*)(const T* lanes, uint32_t count);

// ((l0 + l1) + (l2 + l3)) + ...
template <typename T>
T pairwise(const T* l, uint32_t count)
{
    return lrk::test::reference::pairwiseLaneSum(l, static_cast<int>(count));
}

// Halves added lane by lane, then pairwise.
template <typename T>
T folded(const T* l, uint32_t count)
{
    // With 8 lanes h becomes l0+l4, l1+l5, l2+l6, l3+l7, and the result is (h0 + h1) + (h2 + h3).
    std::vector<T> h(count / 2);
    for (uint32_t j = 0; j < count / 2; ++j)
        h[j] = l[j] + l[j + count / 2];
    return pairwise(h.data(), count / 2);
}

// Folded down to four lanes, then (c0 + c2) + (c1 + c3).
template <typename T>
T crossed(const T* l, uint32_t count)
{
    // Works on a copy because the lanes are const and the folding overwrites its lower half.
    std::vector<T> c(l, l + count);
    // 16 lanes fold to 8 and then to 4; with 4 lanes the loop does not run. At least 4 lanes are
    // required, since c[0] to c[3] are read below.
    for (uint32_t width = count; width > 4; width /= 2)
        for (uint32_t j = 0; j < width / 2; ++j)
            c[j] = c[j] + c[j + width / 2];
    return (c[0] + c[2]) + (c[1] + c[3]);
}

// How productSum handles the elements after its last whole step of K*W.
enum class Tail
{
    // One fused multiply-add after another, starting from zero.
    chain,
    // A block of 2*W elements first, if that many remain, reduced by the same rule as the main
    // sum; then the chain.
    pairwiseBlock,
    // The same block, but reduced by crossed whatever rule the main sum uses.
    crossedBlock,
};

// Sum of x(i)*y(i): K accumulators of W lanes fused over steps of K*W, merged in order, reduced by
// rule; the remainder as tail says, added last.
template <typename T, typename X, typename Y>
T productSum(uint32_t count, uint32_t K, uint32_t W, LaneRule<T> rule, Tail tail, X x, Y y)
{
    // Elements per main step. With K = 4, W = 4 and 27 elements, the steps cover 0 to 15, a tail
    // block covers 16 to 23 and the chain takes 24 to 26.
    const uint32_t B = K * W;
    const uint32_t m = mainCount(count, B);
    std::vector<std::vector<T>> acc(K, std::vector<T>(W, T(0)));
    for (uint32_t i = 0; i < m; i += B)
        for (uint32_t k = 0; k < K; ++k)
            for (uint32_t j = 0; j < W; ++j)
                acc[k][j] = std::fma(x(i + k * W + j), y(i + k * W + j), acc[k][j]);
    // Merges left to right, ((acc0 + acc1) + acc2) + acc3 for four accumulators; a tree-shaped
    // merge would round differently.
    std::vector<T> s = acc[0];
    for (uint32_t k = 1; k < K; ++k)
        for (uint32_t j = 0; j < W; ++j)
            s[j] = s[j] + acc[k][j];
    const T h = rule(s.data(), W);
    // Returning here skips the addition of an empty remainder, which would turn a sum of -0.0 into
    // 0.0. A count of zero also leaves here, with 0.
    if (m == count)
        return h;
    T r = T(0);
    uint32_t i = m;
    // One block at most: with K no larger than 4, fewer than 4*W elements remain, so a second
    // block of 2*W cannot fit.
    if (tail != Tail::chain && count - m >= 2 * W)
    {
        std::vector<T> u(W);
        // Each product is rounded on its own before the two are added. Fusing with zero keeps the
        // value but turns a product of exactly -0.0 into 0.0.
        for (uint32_t j = 0; j < W; ++j)
            u[j] = std::fma(x(m + j), y(m + j), T(0)) + std::fma(x(m + W + j), y(m + W + j), T(0));
        r = tail == Tail::pairwiseBlock ? rule(u.data(), W) : crossed(u.data(), W);
        i = m + 2 * W;
    }
    // The chain continues from the block's sum, or from zero without one, and not from h; the main
    // sum joins in the last addition.
    for (; i < count; ++i)
        r = std::fma(x(i), y(i), r);
    return h + r;
}

// Arithmetic mean from a single register of lane sums, with the 256-bit lane count at both widths.
// A count of zero divides 0 by 0 and gives NaN.
template <typename T>
void mean(const T* in, T* out, uint32_t count)
{
    constexpr uint32_t W = lanes256<T>;
    const uint32_t m = mainCount(count, W);
    T acc[W] = {};
    for (uint32_t i = 0; i < m; i += W)
        for (uint32_t j = 0; j < W; ++j)
            acc[j] = acc[j] + in[i + j];
    T total = pairwise(acc, W);
    // The remainder is added element by element onto the reduced total, unlike productSum, which
    // sums its remainder apart. For 10 floats the lanes take 0 to 7, then elements 8 and 9 are
    // added in turn.
    for (uint32_t i = m; i < count; ++i)
        total = total + in[i];
    *out = total / static_cast<T>(count);
}

// Runs each sample through all sections before the next sample, in place. The two state values per
// section are updated as it goes, so passing the same state to the next call continues the signal.
template <typename T>
void biquads(T* data, uint32_t count, const T* c, T* state, uint32_t sections)
{
    for (uint32_t k = 0; k < count; ++k)
    {
        T x = data[k];
        for (uint32_t s = 0; s < sections; ++s)
        {
            // Six coefficients per section, of which index 3 is not read: 0 to 2 weight the input,
            // 4 and 5 the fed-back output. Section 1 starts at c[6] and state[2].
            const T* q = c + 6 * s;
            T* z = state + 2 * s;
            const T y = std::fma(x, q[0], z[0]);
            // Takes the old z[1], so it must come before z[1] is overwritten below.
            const T u = std::fma(x, q[1], z[1]);
            z[0] = std::fma(-y, q[4], u);
            // Here y * q[5] is rounded first and the input product is fused onto it. x must still
            // be this section's input, so it is replaced by y only afterwards.
            z[1] = std::fma(x, q[2], -(y * q[5]));
            x = y;
        }
        data[k] = x;
    }
}

// Each output is the sum of coefficient k times x[i + k], so x must hold count + taps - 1
// elements. The lane count is that of 256 bits at both widths.
template <typename T>
void convolve(const T* x, const T* h, int32_t step, T* out, uint32_t count, uint32_t taps)
{
    constexpr uint32_t W = lanes256<T>;
    const uint32_t nB = mainCount(count, W);
    const uint32_t LW = mainCount(taps, W);
    // The index is widened to signed 64 bits first; in unsigned 32-bit arithmetic a negative step
    // would wrap. With step -1 coefficient 3 is h[-3], so h then points at the end of the stored
    // filter.
    const auto coefficient = [&](uint32_t k) { return h[static_cast<int64_t>(k) * step]; };
    // Outputs in whole groups of W sum their taps in lanes, the others in one chain. For 10 float
    // outputs, 0 to 7 go here and 8 and 9 go to the loop below.
    for (uint32_t i = 0; i < nB; ++i)
    {
        T acc[W] = {};
        for (uint32_t g = 0; g < LW; g += W)
            for (uint32_t j = 0; j < W; ++j)
                acc[j] = std::fma(coefficient(g + j), x[i + g + j], acc[j]);
        T s = pairwise(acc, W);
        // Taps beyond the last whole register are fused onto the sum already reduced, not onto a
        // lane.
        for (uint32_t k = LW; k < taps; ++k)
            s = std::fma(coefficient(k), x[i + k], s);
        out[i] = s;
    }
    for (uint32_t i = nB; i < count; ++i)
    {
        // No lanes here: all taps are fused in order from zero, so the same window can give other
        // last bits than in the grouped outputs.
        T s = T(0);
        for (uint32_t k = 0; k < taps; ++k)
            s = std::fma(x[i + k], coefficient(k), s);
        out[i] = s;
    }
}

// For each lag k, sums y[i] times x[k * stride + i] over len elements. Lags in whole groups of W
// and the lags left over accumulate and reduce differently.
template <typename T>
void correlateLags(bool wide, const T* x, int32_t stride, const T* y, uint32_t len, T* out, uint32_t lags)
{
    const uint32_t W = (wide ? 2 : 1) * lanes256<T>;
    // At 64 bytes grouped lags fold and then add pairwise, while leftover lags use the crossed
    // order; at 32 bytes both are pairwise.
    const LaneRule<T> blockRule = wide ? folded<T> : pairwise<T>;
    const LaneRule<T> restRule = wide ? crossed<T> : pairwise<T>;
    // With wide set and doubles, W is 8, so of 11 lags 0 to 7 are grouped and 8 to 10 are left
    // over.
    const uint32_t blocked = mainCount(lags, W);
    const uint32_t lenW = mainCount(len, W);
    for (uint32_t k = 0; k < lags; ++k)
    {
        // Signed 64-bit arithmetic lets a negative stride walk backwards from x.
        const T* window = x + static_cast<int64_t>(k) * stride;
        T s = T(0);
        if (k < blocked)
        {
            // Grouped lags use one accumulator of W lanes; elements past lenW are fused onto the
            // reduced sum.
            std::vector<T> acc(W, T(0));
            for (uint32_t i = 0; i < lenW; i += W)
                for (uint32_t j = 0; j < W; ++j)
                    acc[j] = std::fma(y[i + j], window[i + j], acc[j]);
            s = blockRule(acc.data(), W);
            for (uint32_t i = lenW; i < len; ++i)
                s = std::fma(y[i], window[i], s);
        }
        else
        {
            uint32_t i0 = 0;
            // Leftover lags use two accumulators in steps of 2*W. When len is shorter than one
            // step, everything goes through the chain below, starting from zero.
            if (len >= 2 * W)
            {
                std::vector<T> a(W, T(0)), b(W, T(0));
                for (uint32_t i = 0; i + 2 * W <= len; i += 2 * W)
                    for (uint32_t j = 0; j < W; ++j)
                    {
                        a[j] = std::fma(y[i + j], window[i + j], a[j]);
                        b[j] = std::fma(y[i + W + j], window[i + W + j], b[j]);
                    }
                for (uint32_t j = 0; j < W; ++j)
                    a[j] = a[j] + b[j];
                s = restRule(a.data(), W);
                // The point where the loop above stopped. With W = 8 and len = 37, the lanes take
                // 0 to 31 and the chain 32 to 36.
                i0 = mainCount(len, 2 * W);
            }
            for (uint32_t i = i0; i < len; ++i)
                s = std::fma(y[i], window[i], s);
        }
        out[k] = s;
    }
}

// Evaluates with rising powers instead of Horner's scheme; c[0] belongs to the highest power. With
// c = {2, 3, 4} and x = 10 the sum goes 4, 34, 234. At least one coefficient is required, since
// c[n - 1] is read first.
template <typename T>
void polynomial(const T* in, const T* c, uint32_t n, T* out, uint32_t count)
{
    for (uint32_t k = 0; k < count; ++k)
    {
        const T x = in[k];
        T acc = c[n - 1];
        T p = x;
        // The index is signed so that the loop can end at -1, and does not run at all for a single
        // coefficient.
        for (int32_t j = static_cast<int32_t>(n) - 2; j >= 0; --j)
        {
            acc = std::fma(p, c[j], acc);
            // The power is rounded at each step, and these roundings are part of the modelled
            // result.
            p = p * x;
        }
        out[k] = acc;
    }
}

// Passes a parabola through t[k - 1], t[k] and t[k + 1]. For t = {0, 1, 4, 9} and position 2.5, k
// is 2 and f is 0.5, so w = 6.5, u = 3 and the result is 6.25.
template <typename T>
void quadraticInterpolate(const T* t, const T* positions, T* out, uint32_t count)
{
    for (uint32_t i = 0; i < count; ++i)
    {
        const T p = positions[i];
        // k is at least 1 so that t[k - 1] exists; position 0.25 uses k = 1 with f = -0.75, on the
        // same parabola. There is no upper limit here, so the table must reach one element past k.
        const int32_t k = std::max(1, lrk::test::reference::truncateToInt32(std::trunc(p)));
        const T f = p - static_cast<T>(k);
        const T q = f * f;
        const T s = q + f, d = q - f;
        const T r = s * t[k + 1];
        const T w = std::fma(d, t[k - 1], r);
        const T u = std::fma(-q, t[k], t[k]);
        out[i] = std::fma(w, T(0.5), u);
    }
}

// Linear interpolation at position scale * in + offset. Whole blocks of L elements clamp the
// position without branching, the remainder picks one of three cases. The table needs at least one
// entry, or two when extrapolating.
template <typename T>
void tableLookup(const T* in, T scale, T offset, const T* t, uint32_t size, T* out, uint32_t count, uint32_t L,
                 bool extrapolate)
{
    const uint32_t m = mainCount(count, L);
    const uint32_t last = size - 1;
    const T hiPos = static_cast<T>(last);
    const T slopeLow = extrapolate ? t[1] - t[0] : T(0);
    const T slopeHigh = extrapolate ? t[last] - t[last - 1] : T(0);
    for (uint32_t k = 0; k < count; ++k)
    {
        const T p = std::fma(scale, in[k], offset);
        if (k < m)
        {
            // The comparison is false for NaN, so a NaN position becomes 0 and the index below
            // stays in range.
            const T lowClamp = p > T(0) ? p : T(0);
            const T c = lowClamp < hiPos ? lowClamp : hiPos;
            const T whole = std::trunc(c);
            const T f = c - whole;
            const auto i = static_cast<uint32_t>(whole);
            const T a = t[i];
            // At the last entry the neighbour is the entry itself, which avoids reading past the
            // table and makes b - a zero.
            const T b = t[i == last ? i : i + 1];
            T base = a;
            if (extrapolate)
            {
                // Both excesses are zero inside the table. At p = -2 the low excess is -2, giving
                // t[0] - 2 * slopeLow; three steps past the end the high excess is 3. A NaN
                // position comes back through these differences.
                const T lowExcess = p - lowClamp;
                const T highExcess = p - (p < hiPos ? p : hiPos);
                base = std::fma(highExcess, slopeHigh, std::fma(lowExcess, slopeLow, a));
            }
            // Rounds the difference b - a before fusing, unlike the remainder, which weights the
            // two entries in separate fused steps.
            out[k] = std::fma(f, b - a, base);
        }
        else if (!(p >= T(0)))
            out[k] = extrapolate ? std::fma(p, slopeLow, t[0]) : t[0];
        else if (p >= hiPos)
            out[k] = extrapolate ? std::fma(p - hiPos, slopeHigh, t[last]) : t[last];
        else
        {
            // Here p is at least 0 and below the last index, so i + 1 is still in the table.
            const T whole = std::trunc(p);
            const T f = p - whole;
            const auto i = static_cast<uint32_t>(whole);
            out[k] = std::fma(f, t[i + 1], std::fma(-f, t[i], t[i]));
        }
    }
}

// Blend in which t weights a: t = 1 selects a and t = 0 selects b.
template <typename T>
void lerp(const T* a, const T* b, const T* t, T* out, uint32_t count)
{
    const uint32_t m = mainCount(count, 2 * lanes256<T>);
    for (uint32_t k = 0; k < count; ++k)
    {
        const T ak = a[k], bk = b[k], tk = t[k];
        // Blocks compute (b + t*a) - t*b, the remainder (t*a - t*b) + b. With a = 10, b = 20 and t
        // = 0.25, the first goes through 22.5 and the second through -2.5; both reach 17.5, but
        // inexact values can round apart.
        out[k] = k < m ? std::fma(-tk, bk, std::fma(tk, ak, bk)) : std::fma(tk, ak, -(tk * bk)) + bk;
    }
}

// Gives v with its sign flipped below the threshold and v above it; a NaN input gives v.
template <typename T>
void thresholdSign(const T* in, T thr, T v, T* out, uint32_t count)
{
    const uint32_t m = mainCount(count, 4 * lanes256<T>);
    for (uint32_t k = 0; k < count; ++k)
    {
        const T x = in[k];
        // An input equal to the threshold depends on its place. Of 40 floats all equal to thr, the
        // first 32 give the flipped value and the last 8 give v.
        out[k] = (k < m ? x <= thr : x < thr) ? flip(v) : v;
    }
}

// Split-complex product. The real part has one formula throughout; the imaginary part changes at
// the last whole block of W.
template <typename T>
void complexMultiply(const T* aRe, const T* aIm, const T* bRe, const T* bIm, T* outRe, T* outIm, uint32_t count,
                     uint32_t W)
{
    const uint32_t m = mainCount(count, W);
    for (uint32_t k = 0; k < count; ++k)
    {
        // All four inputs are read before anything is written, because the in-place callers pass
        // a's arrays as the output.
        const T ar = aRe[k], ai = aIm[k], br = bRe[k], bi = bIm[k];
        outRe[k] = std::fma(ar, br, -(ai * bi));
        // The two forms differ in which product is rounded before the fusing: br * ai in blocks,
        // ar * bi in the remainder.
        outIm[k] = k < m ? std::fma(ar, bi, br * ai) : std::fma(br, ai, ar * bi);
    }
}

// Adds a * b to a split-complex accumulator. B decides where the order of the fused steps changes,
// so it must match the form being modelled.
template <typename T>
void complexMac(const T* aRe, const T* aIm, const T* bRe, const T* bIm, T* accRe, T* accIm, uint32_t count, uint32_t B)
{
    const uint32_t m = mainCount(count, B);
    for (uint32_t k = 0; k < count; ++k)
    {
        const T ar = aRe[k], ai = aIm[k], br = bRe[k], bi = bIm[k], cr = accRe[k], ci = accIm[k];
        if (k < m)
        {
            // In blocks both products are fused straight onto the accumulator, the one with ai
            // first.
            accRe[k] = std::fma(ar, br, std::fma(-ai, bi, cr));
            accIm[k] = std::fma(ar, bi, std::fma(ai, br, ci));
        }
        else
        {
            // In the remainder the imaginary product is completed first and then added, while the
            // real part takes ar * br before ai * bi.
            accIm[k] = ci + std::fma(ai, br, ar * bi);
            accRe[k] = std::fma(-ai, bi, std::fma(ar, br, cr));
        }
    }
}

// Complex product with real parts at even and imaginary parts at odd indices; count is in complex
// elements, so the arrays hold 2 * count values.
template <typename T>
void interleavedMultiply(const T* a, const T* b, T* out, uint32_t count, bool accumulate)
{
    const uint32_t m = mainCount(count, lanes256<T>);
    for (uint32_t k = 0; k < count; ++k)
    {
        const T ar = a[2 * k], ai = a[2 * k + 1], br = b[2 * k], bi = b[2 * k + 1];
        const T re = std::fma(ar, br, -(ai * bi));
        const T im = std::fma(ar, bi, ai * br);
        if (!accumulate)
        {
            out[2 * k] = re;
            out[2 * k + 1] = im;
        }
        else if (k < m)
        {
            // Blocks add the finished product to the accumulator, with a separate rounding for
            // that addition.
            out[2 * k] = out[2 * k] + re;
            out[2 * k + 1] = out[2 * k + 1] + im;
        }
        else
        {
            // In the remainder the real part is fused onto the accumulator in two steps; the
            // imaginary part is still added as a finished product.
            const T cr = out[2 * k], ci = out[2 * k + 1];
            out[2 * k] = std::fma(-ai, bi, std::fma(ar, br, cr));
            out[2 * k + 1] = ci + im;
        }
    }
}

// The processor's maximum, in > s ? in : s, as the instruction computes it (also under
// denormals-are-zero, which a compiled comparison and select would not follow).
inline float processorMax(float a, float b) { return _mm_cvtss_f32(_mm_max_ss(_mm_set_ss(a), _mm_set_ss(b))); }
inline double processorMax(double a, double b) { return _mm_cvtsd_f64(_mm_max_sd(_mm_set_sd(a), _mm_set_sd(b))); }
// The minimum is a < b ? a : b. As with the maximum, the second operand is returned when either
// one is NaN or both are zeros, so the operands must not be swapped.
inline float processorMin(float a, float b) { return _mm_cvtss_f32(_mm_min_ss(_mm_set_ss(a), _mm_set_ss(b))); }
inline double processorMin(double a, double b) { return _mm_cvtsd_f64(_mm_min_sd(_mm_set_sd(a), _mm_set_sd(b))); }

template <typename F>
void each(uint32_t count, F f)
{
    for (uint32_t k = 0; k < count; ++k)
        f(k);
}
} // namespace

// clang-format off
int32_t Avx2ReferenceModel::alignment() { return wide ? 64 : 32; }
int32_t Avx2ReferenceModel::vectorLengthF64() { return wide ? 8 : 4; }
int32_t Avx2ReferenceModel::vectorLengthF32() { return wide ? 16 : 8; }
void Avx2ReferenceModel::biquadCascadeF32(float* d, uint32_t n, const float* c, float* s, uint32_t sections) { biquads(d, n, c, s, sections); }
void Avx2ReferenceModel::biquadCascadeF64(double* d, uint32_t n, const double* c, double* s, uint32_t sections) { biquads(d, n, c, s, sections); }

void Avx2ReferenceModel::meanF64(const double* in, double* out, uint32_t n) { mean(in, out, n); }
void Avx2ReferenceModel::meanF32(const float* in, float* out, uint32_t n) { mean(in, out, n); }
// Keeps four accumulators of 4 lanes at both widths; wide only changes the tail. After 16 of 27
// elements, the other 11 are one chain when wide, otherwise a block of 8 and a chain of 3.
void Avx2ReferenceModel::sumOfSquaresF64(const double* in, double* out, uint32_t n) { *out = productSum<double>(n, 4, 4, pairwise<double>, wide ? Tail::chain : Tail::pairwiseBlock, [&](uint32_t k) { return in[k]; }, [&](uint32_t k) { return in[k]; }); }
void Avx2ReferenceModel::sumOfSquaresF32(const float* in, float* out, uint32_t n) { *out = productSum<float>(n, 4, 8, pairwise<float>, wide ? Tail::chain : Tail::pairwiseBlock, [&](uint32_t k) { return in[k]; }, [&](uint32_t k) { return in[k]; }); }
// Steps of 32 elements when wide, with a tail block of 16, and steps of 16 with a tail block of 8
// otherwise.
void Avx2ReferenceModel::dotProductF64(const double* a, const double* b, double* out, uint32_t n)
{
    *out = wide ? productSum<double>(n, 4, 8, folded<double>, Tail::crossedBlock, [&](uint32_t k) { return a[k]; }, [&](uint32_t k) { return b[k]; })
                : productSum<double>(n, 4, 4, pairwise<double>, Tail::pairwiseBlock, [&](uint32_t k) { return a[k]; }, [&](uint32_t k) { return b[k]; });
}
// Two accumulators instead of four, and no tail block: up to 31 elements when wide, or 15
// otherwise, go through the chain.
void Avx2ReferenceModel::dotProductF32(const float* a, const float* b, float* out, uint32_t n)
{
    *out = productSum<float>(n, 2, wide ? 16 : 8, wide ? folded<float> : pairwise<float>, Tail::chain, [&](uint32_t k) { return a[k]; }, [&](uint32_t k) { return b[k]; });
}
void Avx2ReferenceModel::dotProduct2F64(const double* a, const double* b, const double* c, double* outA, double* outB, uint32_t n)
{
    // Both sums are finished before either output is written, so an output may overlap an input.
    double sa = 0.0, sb = 0.0;
    dotProductF64(c, a, &sa, n);
    dotProductF64(c, b, &sb, n);
    *outA = sa;
    *outB = sb;
}
void Avx2ReferenceModel::dotProduct2F32(const float* a, const float* b, const float* c, float* outA, float* outB, uint32_t n)
{
    float sa = 0.0f, sb = 0.0f;
    dotProductF32(c, a, &sa, n);
    dotProductF32(c, b, &sb, n);
    *outA = sa;
    *outB = sb;
}

// The two unnamed stride arguments are ignored: x and out are walked one element at a time, and
// just the filter has a step.
void Avx2ReferenceModel::convolveF64(const double* x, int32_t, const double* h, int32_t step, double* out, int32_t, uint32_t n, uint32_t taps) { convolve(x, h, step, out, n, taps); }
void Avx2ReferenceModel::convolveF32(const float* x, int32_t, const float* h, int32_t step, float* out, int32_t, uint32_t n, uint32_t taps) { convolve(x, h, step, out, n, taps); }
void Avx2ReferenceModel::correlateLagsF64(const double* x, int32_t stride, const double* y, uint32_t len, double* out, uint32_t lags) { correlateLags(wide, x, stride, y, len, out, lags); }
void Avx2ReferenceModel::correlateLagsF32(const float* x, int32_t stride, const float* y, uint32_t len, float* out, uint32_t lags) { correlateLags(wide, x, stride, y, len, out, lags); }
// Two complete single runs, one after the other, so the pair gives the same bits as separate calls
// as long as the first output overlaps none of the second run's inputs.
void Avx2ReferenceModel::correlateLags2F64(const double* x1, const double* x2, int32_t stride, const double* y, uint32_t len, double* out1, double* out2, uint32_t lags) { correlateLags(wide, x1, stride, y, len, out1, lags); correlateLags(wide, x2, stride, y, len, out2, lags); }
void Avx2ReferenceModel::correlateLags2F32(const float* x1, const float* x2, int32_t stride, const float* y, uint32_t len, float* out1, float* out2, uint32_t lags) { correlateLags(wide, x1, stride, y, len, out1, lags); correlateLags(wide, x2, stride, y, len, out2, lags); }
void Avx2ReferenceModel::polynomialF64(const double* in, const double* c, uint32_t terms, double* out, uint32_t n) { polynomial(in, c, terms, out, n); }
void Avx2ReferenceModel::polynomialF32(const float* in, const float* c, uint32_t terms, float* out, uint32_t n) { polynomial(in, c, terms, out, n); }
void Avx2ReferenceModel::quadraticInterpolateF64(const double* t, const double* p, double* out, uint32_t n) { quadraticInterpolate(t, p, out, n); }
void Avx2ReferenceModel::quadraticInterpolateF32(const float* t, const float* p, float* out, uint32_t n) { quadraticInterpolate(t, p, out, n); }
// The block length is 32 when wide and 16 otherwise; the float form uses 32 at both widths.
void Avx2ReferenceModel::tableLookupF64(const double* in, double scale, double offset, const double* t, uint32_t size, double* out, uint32_t n) { tableLookup(in, scale, offset, t, size, out, n, wide ? 32 : 16, false); }
void Avx2ReferenceModel::tableLookupF32(const float* in, float scale, float offset, const float* t, uint32_t size, float* out, uint32_t n) { tableLookup(in, scale, offset, t, size, out, n, 32, false); }
void Avx2ReferenceModel::tableLookupExtrapolateF64(const double* in, double scale, double offset, const double* t, uint32_t size, double* out, uint32_t n) { tableLookup(in, scale, offset, t, size, out, n, wide ? 32 : 16, true); }
void Avx2ReferenceModel::tableLookupExtrapolateF32(const float* in, float scale, float offset, const float* t, uint32_t size, float* out, uint32_t n) { tableLookup(in, scale, offset, t, size, out, n, 32, true); }
void Avx2ReferenceModel::lerpF64(const double* a, const double* b, const double* t, double* out, uint32_t n) { lerp(a, b, t, out, n); }
void Avx2ReferenceModel::lerpF32(const float* a, const float* b, const float* t, float* out, uint32_t n) { lerp(a, b, t, out, n); }
// The maximum runs first with the input as first operand, so a NaN input becomes lo and then
// passes through the minimum.
void Avx2ReferenceModel::clipF64(const double* in, double lo, double hi, double* out, uint32_t n) { each(n, [&](uint32_t k) { out[k] = processorMin(processorMax(in[k], lo), hi); }); }
void Avx2ReferenceModel::clipF32(const float* in, float lo, float hi, float* out, uint32_t n) { each(n, [&](uint32_t k) { out[k] = processorMin(processorMax(in[k], lo), hi); }); }
void Avx2ReferenceModel::maxMagnitudeF64(const double* a, const double* b, double* out, uint32_t n) { each(n, [&](uint32_t k) { out[k] = processorMax(magnitude(a[k]), magnitude(b[k])); }); }
void Avx2ReferenceModel::maxMagnitudeF32(const float* a, const float* b, float* out, uint32_t n) { each(n, [&](uint32_t k) { out[k] = processorMax(magnitude(a[k]), magnitude(b[k])); }); }
// A NaN in a gives b, whereas a NaN in b is returned as NaN.
void Avx2ReferenceModel::maxF64(const double* a, const double* b, double* out, uint32_t n) { each(n, [&](uint32_t k) { out[k] = processorMax(a[k], b[k]); }); }
void Avx2ReferenceModel::maxF32(const float* a, const float* b, float* out, uint32_t n) { each(n, [&](uint32_t k) { out[k] = processorMax(a[k], b[k]); }); }
void Avx2ReferenceModel::maxScalarF64(const double* in, double s, double* out, uint32_t n) { each(n, [&](uint32_t k) { out[k] = processorMax(in[k], s); }); }
void Avx2ReferenceModel::maxScalarF32(const float* in, float s, float* out, uint32_t n) { each(n, [&](uint32_t k) { out[k] = processorMax(in[k], s); }); }
void Avx2ReferenceModel::thresholdSignF64(const double* in, double thr, double v, double* out, uint32_t n) { thresholdSign(in, thr, v, out, n); }
void Avx2ReferenceModel::thresholdSignF32(const float* in, float thr, float v, float* out, uint32_t n) { thresholdSign(in, thr, v, out, n); }
// Twice a times the distance from b * in to the nearest whole number, so the peak is a. With a = 3
// and b = 0.5, input 0.5 gives 1.5 and input 1 gives 3.
void Avx2ReferenceModel::triangleF64(const double* in, double a, double b, double* out, uint32_t n) { each(n, [&](uint32_t k) { const double x = b * in[k]; out[k] = magnitude(nearestEven(x) - x) * (a + a); }); }
void Avx2ReferenceModel::triangleF32(const float* in, float a, float b, float* out, uint32_t n) { each(n, [&](uint32_t k) { const float x = b * in[k]; out[k] = magnitude(nearestEven(x) - x) * (a + a); }); }
// Period 1, with 0 at whole numbers and 1 at halves: 0.75 lies 0.25 below 1 and gives 0.5.
void Avx2ReferenceModel::unitTriangleF64(const double* in, double* out, uint32_t n) { each(n, [&](uint32_t k) { const double d = in[k] - nearestEven(in[k]); out[k] = magnitude(d + d); }); }
void Avx2ReferenceModel::unitTriangleF32(const float* in, float* out, uint32_t n) { each(n, [&](uint32_t k) { const float d = in[k] - nearestEven(in[k]); out[k] = magnitude(d + d); }); }

void Avx2ReferenceModel::multiplyAddF64(const double* a, const double* b, const double* c, double* out, uint32_t n) { each(n, [&](uint32_t k) { out[k] = std::fma(a[k], b[k], c[k]); }); }
void Avx2ReferenceModel::multiplyAddF32(const float* a, const float* b, const float* c, float* out, uint32_t n) { each(n, [&](uint32_t k) { out[k] = std::fma(a[k], b[k], c[k]); }); }
// The product c * d is rounded first and a * b is fused onto it; swapping the pairs could change
// the last bit.
void Avx2ReferenceModel::multiplyMultiplyAddF64(const double* a, const double* b, const double* c, const double* d, double* out, uint32_t n) { each(n, [&](uint32_t k) { out[k] = std::fma(a[k], b[k], c[k] * d[k]); }); }
void Avx2ReferenceModel::multiplyMultiplyAddF32(const float* a, const float* b, const float* c, const float* d, float* out, uint32_t n) { each(n, [&](uint32_t k) { out[k] = std::fma(a[k], b[k], c[k] * d[k]); }); }
void Avx2ReferenceModel::multiplyMultiplySubtractF64(const double* a, const double* b, const double* c, const double* d, double* out, uint32_t n) { each(n, [&](uint32_t k) { out[k] = std::fma(a[k], b[k], -(c[k] * d[k])); }); }
void Avx2ReferenceModel::multiplyMultiplySubtractF32(const float* a, const float* b, const float* c, const float* d, float* out, uint32_t n) { each(n, [&](uint32_t k) { out[k] = std::fma(a[k], b[k], -(c[k] * d[k])); }); }
void Avx2ReferenceModel::multiplySubtractF64(const double* a, const double* b, const double* c, double* out, uint32_t n) { each(n, [&](uint32_t k) { out[k] = std::fma(a[k], b[k], -c[k]); }); }
void Avx2ReferenceModel::multiplySubtractF32(const float* a, const float* b, const float* c, float* out, uint32_t n) { each(n, [&](uint32_t k) { out[k] = std::fma(a[k], b[k], -c[k]); }); }
void Avx2ReferenceModel::multiplyScalarAddF64(const double* a, double s, const double* b, double* out, uint32_t n) { each(n, [&](uint32_t k) { out[k] = std::fma(a[k], s, b[k]); }); }
void Avx2ReferenceModel::multiplyScalarAddF32(const float* a, float s, const float* b, float* out, uint32_t n) { each(n, [&](uint32_t k) { out[k] = std::fma(a[k], s, b[k]); }); }
void Avx2ReferenceModel::multiplyScalarAddScalarF64(const double* in, double s1, double s2, double* out, uint32_t n) { each(n, [&](uint32_t k) { out[k] = std::fma(in[k], s1, s2); }); }
void Avx2ReferenceModel::multiplyScalarAddScalarF32(const float* in, float s1, float s2, float* out, uint32_t n) { each(n, [&](uint32_t k) { out[k] = std::fma(in[k], s1, s2); }); }
void Avx2ReferenceModel::mixScalarsF64(const double* a, double s1, const double* b, double s2, double* out, uint32_t n) { each(n, [&](uint32_t k) { out[k] = std::fma(a[k], s1, b[k] * s2); }); }
void Avx2ReferenceModel::mixScalarsF32(const float* a, float s1, const float* b, float s2, float* out, uint32_t n) { each(n, [&](uint32_t k) { out[k] = std::fma(a[k], s1, b[k] * s2); }); }

void Avx2ReferenceModel::complexMultiplyInPlaceF64(LRKSplitComplex<double>* a, const LRKSplitComplex<double>* b, uint32_t n) { complexMultiply(a->re, a->im, b->re, b->im, a->re, a->im, n, wide ? 8 : 4); }
void Avx2ReferenceModel::complexMultiplyInPlaceF32(LRKSplitComplex<float>* a, const LRKSplitComplex<float>* b, uint32_t n) { complexMultiply(a->re, a->im, b->re, b->im, a->re, a->im, n, wide ? 16 : 8); }
// The block stays at 4 at both widths, unlike the in-place form. With wide set and 6 elements,
// in-place treats all as remainder, while here the first 4 use the block formula.
void Avx2ReferenceModel::complexMultiplyF64(const LRKSplitComplex<double>* a, const LRKSplitComplex<double>* b, const LRKSplitComplex<double>* out, uint32_t n) { complexMultiply(a->re, a->im, b->re, b->im, out->re, out->im, n, 4); }
void Avx2ReferenceModel::complexMultiplyF32(const LRKSplitComplex<float>* a, const LRKSplitComplex<float>* b, const LRKSplitComplex<float>* out, uint32_t n) { complexMultiply(a->re, a->im, b->re, b->im, out->re, out->im, n, 8); }
void Avx2ReferenceModel::interleavedComplexMultiplyF64(const double* a, const double* b, double* out, uint32_t n) { interleavedMultiply(a, b, out, n, false); }
void Avx2ReferenceModel::interleavedComplexMultiplyF32(const float* a, const float* b, float* out, uint32_t n) { interleavedMultiply(a, b, out, n, false); }
void Avx2ReferenceModel::interleavedComplexMultiplyAccumulateF64(const double* a, const double* b, double* acc, uint32_t n) { interleavedMultiply(a, b, acc, n, true); }
void Avx2ReferenceModel::interleavedComplexMultiplyAccumulateF32(const float* a, const float* b, float* acc, uint32_t n) { interleavedMultiply(a, b, acc, n, true); }
void Avx2ReferenceModel::complexMultiplyAccumulateF64(const double* aRe, const double* aIm, const double* bRe, const double* bIm, double* accRe, double* accIm, uint32_t n) { complexMac(aRe, aIm, bRe, bIm, accRe, accIm, n, wide ? 16 : 8); }
void Avx2ReferenceModel::complexMultiplyAccumulateF32(const float* aRe, const float* aIm, const float* bRe, const float* bIm, float* accRe, float* accIm, uint32_t n) { complexMac(aRe, aIm, bRe, bIm, accRe, accIm, n, wide ? 16 : 8); }
// Blocks are half as long as in the single double form. With wide set and 12 elements, the first 8
// use the block formula here, but none do in the single form.
void Avx2ReferenceModel::complexMultiplyAccumulate2F64(const double* x1Re, const double* x1Im, const double* x2Re, const double* x2Im, const double* hRe, const double* hIm,
                                                       double* acc1Re, double* acc1Im, double* acc2Re, double* acc2Im, uint32_t n)
{
    complexMac(x1Re, x1Im, hRe, hIm, acc1Re, acc1Im, n, wide ? 8 : 4);
    complexMac(x2Re, x2Im, hRe, hIm, acc2Re, acc2Im, n, wide ? 8 : 4);
}
// The float pair uses the single form's block length, so both forms switch formula at the same
// element.
void Avx2ReferenceModel::complexMultiplyAccumulate2F32(const float* x1Re, const float* x1Im, const float* x2Re, const float* x2Im, const float* hRe, const float* hIm,
                                                       float* acc1Re, float* acc1Im, float* acc2Re, float* acc2Im, uint32_t n)
{
    complexMac(x1Re, x1Im, hRe, hIm, acc1Re, acc1Im, n, wide ? 16 : 8);
    complexMac(x2Re, x2Im, hRe, hIm, acc2Re, acc2Im, n, wide ? 16 : 8);
}
// clang-format on

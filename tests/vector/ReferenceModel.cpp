// The reference model's metadata, element-wise, shaping, lookup and data-movement kernels. The
// sums, filters, correlations and complex kernels are in ReferenceModelSums.cpp.

#include "tests/vector/ReferenceModelForms.h"

#include <numeric>

using namespace lrk::test::reference;

namespace lrk::test
{
namespace
{
// Linear lookup of the main loop: the position clamped to [0, last], the upper neighbour held at
// the last element; the extrapolating form adds the parts of p outside the table times the end
// slopes (128-bit: to the lower entry one after the other; 256-bit: their sum; fused: one
// multiply-add after the other).
template <typename T>
T lookupBlockForm(const Shape& s, T x, T scale, T offset, const T* t, uint32_t n, bool extrapolate)
{
    // n must be at least 1, or last wraps to 4294967295. The extrapolating form needs two entries,
    // as it reads t[1] and t[last - 1].
    const uint32_t last = n - 1;
    const T top = static_cast<T>(last);
    const T p = madd(s.fusedMain(), scale, x, offset);
    // The comparison is false for a NaN position, so low becomes 0 and the index below stays
    // inside the table. Without extrapolation, such an element yields t[0] when the first slope is
    // finite.
    const T low = p > T(0) ? p : T(0);
    const T c = low < top ? low : top;
    const T whole = std::trunc(c);
    const T f = c - whole;
    const auto i = static_cast<uint32_t>(whole);
    const T a = t[i];
    // At the upper end the neighbour is the element itself, so nothing behind the table is read.
    // With n = 4 and p = 9: c = 3, f = 0, i = 3, slope = t[3] - t[3] = 0, and the result is t[3].
    const T slope = t[std::min(i + 1, last)] - a;
    if (!extrapolate)
        return madd(s.fusedMain(), f, slope, a);
    // Both parts are 0 for a position inside the table. With n = 4, p = -2 gives below = -2 and
    // above = 0; p = 9 gives below = 0 and above = 9 - 3 = 6, so the result is t[3] + 6 * slopeN.
    // An infinite p makes one of the two infinity minus infinity, so this form gives NaN, while
    // the element form reaches infinity along a nonzero slope.
    const T below = p - low;
    const T above = p - (p < top ? p : top);
    const T slope0 = t[1] - t[0], slopeN = t[last] - t[last - 1];
    // The three expressions agree in exact arithmetic but round differently. The order of the
    // additions is part of the result that a bit-exact comparison expects, so it must not be
    // rearranged.
    if (s.fusedMain())
        return std::fma(f, slope, std::fma(above, slopeN, std::fma(below, slope0, a)));
    if (s.sse())
        return ((a + below * slope0) + above * slopeN) + f * slope;
    return f * slope + (a + (below * slope0 + above * slopeN));
}

// Linear lookup of the remainder: branches on the position.
template <typename T>
T lookupElementForm(const Shape& s, T x, T scale, T offset, const T* t, uint32_t n, bool extrapolate)
{
    // Asks fusedEverywhere() and not fusedMain(): a back-end that fuses in its main loop alone
    // still rounds twice here.
    const bool fused = s.fusedEverywhere();
    const uint32_t last = n - 1;
    const T top = static_cast<T>(last);
    const T p = madd(fused, scale, x, offset);
    // Written as a negation so that NaN takes this branch too; p < 0 would let it through to the
    // integer conversion below. A NaN position gives t[0], or NaN when extrapolating.
    if (!(p >= T(0)))
        return extrapolate ? madd(fused, p, t[1] - t[0], t[0]) : t[0];
    // Must come before the index is formed: afterwards i is at most last - 1, so t[i + 1] is in
    // the table. With a single entry top is 0, and every p >= 0 ends here.
    if (p >= top)
        return extrapolate ? madd(fused, p - top, t[last] - t[last - 1], t[last]) : t[last];
    const T whole = std::trunc(p);
    const T f = p - whole;
    const auto i = static_cast<uint32_t>(whole);
    // With t[i] = 2, t[i + 1] = 6 and f = 0.25 the plain form gives 0.75 * 2 + 0.25 * 6 = 3; the
    // fused one gives 2 - 0.25 * 2 = 1.5 and then 1.5 + 0.25 * 6 = 3. They differ only in
    // rounding.
    return fused ? std::fma(f, t[i + 1], std::fma(-f, t[i], t[i])) : (T(1) - f) * t[i] + f * t[i + 1];
}

// Blocks of four registers (LRKAVX512F's float lookups: two of its registers, 32 floats).
template <typename T>
void tableLookup(const Shape& s, const T* in, T scale, T offset, const T* t, uint32_t n, T* out, uint32_t count,
                 bool extrapolate)
{
    // For the wide back-end, 32 elements are four registers of 8 doubles but two of 16 floats, so
    // one number serves both types.
    const uint32_t block = s.wide() ? 32 : 4 * s.lanes256<T>();
    // Elements from main on take the element form. Since the two forms round differently, the
    // block size decides which results have which bits and must match the back-end's own step.
    const uint32_t main = mainCount(count, block);
    for (uint32_t k = 0; k < count; ++k)
        out[k] = k < main ? lookupBlockForm(s, in[k], scale, offset, t, n, extrapolate)
                          : lookupElementForm(s, in[k], scale, offset, t, n, extrapolate);
}

// The parabola through t[i - 1], t[i], t[i + 1] at i + f, i = max(trunc(position), 1), in blocks of
// four 256-bit (128-bit) registers: ((f^2 + f) t[i+1] + (f^2 - f) t[i-1]) / 2 + (t[i] - t[i] f^2),
// fused in three steps where the main loop fuses; the 128-bit and 256-bit remainders
// ((f^2 - f) t[i-1] + (f^2 + f) t[i+1]) / 2 + (1 - f^2) t[i]. The AVX2 design uses the fused block
// form everywhere.
template <typename T>
void quadraticInterpolate(const Shape& s, const T* t, const T* positions, T* out, uint32_t count)
{
    const uint32_t main = mainCount(count, 4 * s.lanes256<T>());
    for (uint32_t k = 0; k < count; ++k)
    {
        const T x = positions[k];
        // The lower bound 1 keeps t[i - 1] in the table, so a position below 1 is evaluated to the
        // left of the parabola's centre. For t = 0, 1, 4 and position 0.5: i = 1, f = -0.5, g =
        // 0.25, and (0.75 * 0 - 0.25 * 4) / 2 + 0.75 * 1 = 0.25, the square of 0.5. There is no
        // upper bound: the table's size is not passed in, so the caller must see to it that t[i +
        // 1] exists.
        const int32_t i = std::max(1, truncateToInt32(std::trunc(x)));
        const T f = x - static_cast<T>(i);
        const T g = f * f;
        const T u = t[i - 1], w = t[i], z = t[i + 1];
        if (s.fusedEverywhere() || k < main)
        {
            // A remainder element gets here only if everything fuses, so the main loop's setting
            // is right for it as well.
            const bool fused = s.fusedMain();
            const T sum = madd(fused, g - f, u, (g + f) * z);
            // The fused form computes w - g * w with a single rounding. The sum above fuses its
            // first product only; (g + f) * z is rounded before it is added.
            const T centre = fused ? std::fma(-g, w, w) : w - w * g;
            out[k] = madd(fused, sum, T(0.5), centre);
        }
        else
            out[k] = ((g - f) * u + (g + f) * z) * T(0.5) + (T(1) - g) * w;
    }
}

// t*a + (1 - t)*b, two registers a step: (t a + b) - t b in the main loop (fused twice where it
// fuses), (t a - t b) + b in the remainder (the product t a fused where remainders fuse).
template <typename T>
void lerp(const Shape& s, const T* a, const T* b, const T* t, T* out, uint32_t count)
{
    const uint32_t main = mainCount(count, 2 * s.lanes256<T>());
    for (uint32_t k = 0; k < count; ++k)
    {
        // The three inputs are read before out[k] is written, so out may be the same array as a, b
        // or t.
        const T ak = a[k], bk = b[k], tk = t[k];
        // For t = 0.25, a = 8, b = 4 both forms give 5: (2 - 1) + 4 here and (2 + 4) - 1 in the
        // main loop. They part where rounding sets in: with a = b the unfused remainder returns b
        // exactly, because the difference is 0, while the main loop may be off by the rounding of
        // t*a + b.
        if (k >= main)
            out[k] = (s.fusedEverywhere() ? std::fma(tk, ak, -(tk * bk)) : tk * ak - tk * bk) + bk;
        else if (s.fusedMain())
            out[k] = std::fma(-tk, bk, std::fma(tk, ak, bk));
        else
            out[k] = (tk * ak + bk) - tk * bk;
    }
}

// The 128-bit back-end selects x where s <= x in the main loop and takes x > s ? x : s in the
// remainder; the wider ones take the processor's maximum (in, s) everywhere.
template <typename T>
void maxScalar(const Shape& s, const T* in, T v, T* out, uint32_t count)
{
    // Only the 128-bit branch below looks at main, so the step matters to that back-end alone.
    const uint32_t main = mainCount(count, s.lanes<T>());
    for (uint32_t k = 0; k < count; ++k)
    {
        const T x = in[k];
        // The two 128-bit forms differ when the values compare equal but have different bits: for
        // x = -0.0 and v = +0.0 the main loop returns x, the remainder v. A NaN in x fails both
        // comparisons, so both return v.
        out[k] = !s.sse() ? maxOf(x, v) : k < main ? (v <= x ? x : v) : (x > v ? x : v);
    }
}

// -value where in <= threshold in the main loop (four registers a step), in < threshold in the
// remainder; +value elsewhere.
template <typename T>
void thresholdSign(const Shape& s, const T* in, T threshold, T value, T* out, uint32_t count)
{
    const uint32_t main = mainCount(count, 4 * s.lanes256<T>());
    for (uint32_t k = 0; k < count; ++k)
    {
        const T x = in[k];
        // An element equal to the threshold changes sign with its place in the array: with
        // threshold 0.5 and value 1, an input of 0.5 gives -1 in the main loop and +1 in the
        // remainder. NaN fails both comparisons and gives +value.
        out[k] = (k < main ? x <= threshold : x < threshold) ? flip(value) : value;
    }
}

// u = b*x; (a + a)|r - u|, r rounded to nearest even in the main loop and, where remainders fuse
// (the AVX2 design), everywhere; halves away from zero in the other remainders.
template <typename T>
void triangle(const Shape& s, const T* in, T a, T b, T* out, uint32_t count)
{
    const uint32_t main = mainCount(count, s.lanes256<T>());
    for (uint32_t k = 0; k < count; ++k)
    {
        // The product is rounded on its own even where the back-end fuses, because r is derived
        // from the rounded u and both must refer to the same value.
        const T u = b * in[k];
        // At a tie the two roundings pick different neighbours at the same distance: u = 2.5 gives
        // r = 2 or 3, and |r - u| is 0.5 either way, so the result is the peak value, 0.5 * 2a =
        // a.
        const T r = s.fusedEverywhere() || k < main ? nearestEven(u) : std::round(u);
        out[k] = magnitude(r - u) * (a + a);
    }
}

// |2(x - r)|: the 128-bit back-end rounds as floor(x + 0.5) in its main loop; the others to nearest
// even; the remainders away from zero, except in the AVX2 design.
template <typename T>
void unitTriangle(const Shape& s, const T* in, T* out, uint32_t count)
{
    const uint32_t main = mainCount(count, s.lanes256<T>());
    for (uint32_t k = 0; k < count; ++k)
    {
        const T x = in[k];
        if (s.sse())
        {
            // The two roundings can disagree just below a half. For the float 0.49999997, x + 0.5
            // rounds up to 1, so r = 1 and the main loop returns 1; the remainder has r = 0 and
            // returns 0.99999994.
            const T r = k < main ? std::floor(x + T(0.5)) : std::round(x);
            out[k] = magnitude(T(2) * (x - r));
        }
        else
        {
            // The operands are swapped between the two cases, which changes only the sign of d,
            // and magnitude() removes it.
            const T d = s.fusedEverywhere() || k < main ? x - nearestEven(x) : std::round(x) - x;
            out[k] = magnitude(d + d);
        }
    }
}

// Sends each element to one output and puts 0 in the other. With negativeMagnitude, -3 gives pos =
// 0 and neg = 3; without it neg = -3.
template <typename T>
void splitSign(const T* in, T* pos, T* neg, uint32_t count, bool negativeMagnitude)
{
    for (uint32_t k = 0; k < count; ++k)
    {
        const T x = in[k];
        // Both zeros satisfy this comparison, so -0.0 goes to pos with its sign kept. NaN fails it
        // and goes to neg.
        if (T(0) <= x)
        {
            pos[k] = x;
            neg[k] = T(0);
        }
        else
        {
            pos[k] = T(0);
            neg[k] = negativeMagnitude ? flip(x) : x;
        }
    }
}

template <typename T>
void multiplyIntByReal(const int32_t* a, const T* b, int32_t* out, uint32_t count)
{
    // The integer is converted to T before the product, so in float it is rounded beyond 2^24:
    // 16777217 becomes 16777216. The fraction of the product is then dropped, so 7 * 0.5 = 3.5
    // gives 3.
    for (uint32_t k = 0; k < count; ++k)
        out[k] = truncateToInt32(static_cast<T>(a[k]) * b[k]);
}

// Fills indices with 0 to count - 1 and sorts those by the values they point to; the values stay
// where they are. std::sort is not stable, so the order of the indices of equal values is
// unspecified and no caller may rely on it.
template <typename T>
void argsort(const T* values, int32_t* indices, uint32_t count, bool ascending)
{
    std::iota(indices, indices + count, 0);
    // NaN sorts after every number in both directions, so the order is strict weak.
    std::sort(indices, indices + count, [&](int32_t p, int32_t q) {
        const T a = values[p], b = values[q];
        // Settled before the direction is looked at, which keeps NaN last both ways: the values
        // NaN, 2, 1 give the indices 2, 1, 0 ascending and 1, 2, 0 descending. Without this test
        // NaN would seem equivalent to every number, and std::sort would have no valid order to
        // work with.
        if (std::isnan(a) || std::isnan(b))
            return !std::isnan(a) && std::isnan(b);
        return ascending ? a < b : a > b;
    });
}

// The products and sums that fuse: in the main loop of `step` elements where main loops fuse,
// everywhere in the AVX2 design.
template <typename F>
void fusedWhereTheBackEndFuses(const Shape& s, uint32_t count, uint32_t step, F f)
{
    // Tells f for each element whether its operation fuses. For a back-end that fuses in main
    // loops only, 10 elements in steps of 4 give true for 0 to 7 and false for 8 and 9.
    for (uint32_t k = 0; k < count; ++k)
        f(s.fusedAt(k, count, step), k);
}
} // namespace

// clang-format off
int32_t ReferenceModel::alignment() { return int32_t(registerBytes); }
// Measured against this model's own register size, so the same address can be aligned for a
// 16-byte model and not for a 32-byte one. A null pointer counts as aligned.
bool ReferenceModel::isAlignedF64(const void* p) { return (reinterpret_cast<uintptr_t>(p) % static_cast<uintptr_t>(alignment())) == 0; }
bool ReferenceModel::isAlignedF32(const void* p) { return isAlignedF64(p); }
// With 32-byte registers this gives 4 doubles and 8 floats, so alignment() is always the vector
// length times the element size.
int32_t ReferenceModel::vectorLengthF64() { return int32_t(registerBytes / 8); }
int32_t ReferenceModel::vectorLengthF32() { return int32_t(registerBytes / 4); }

// The union of the two bits that setFlushDenormals() switches.
uint32_t ReferenceModel::denormalFlushMask() { return 0x8040u; }
uint32_t ReferenceModel::getMXCSR() { return _mm_getcsr(); }
void ReferenceModel::setMXCSR(uint32_t value) { _mm_setcsr(value); }
void ReferenceModel::setFlushDenormals(bool on)
{
    // Each pass reads the register again and changes one bit, so the rounding mode and the
    // exception masks stay as they are: 0x1F80 becomes 0x1FC0 and then 0x9FC0. This affects the
    // calling thread only.
    for (const uint32_t bit : {0x0040u, 0x8000u})
        _mm_setcsr(on ? (_mm_getcsr() | bit) : (_mm_getcsr() & ~bit));
}

// Here the scalar is the dividend; divideByScalarF64 has it as the divisor. Each element is truly
// divided, as multiplying by a reciprocal would round twice.
void ReferenceModel::scalarDivideF64(double s, const double* in, double* out, uint32_t n) { each(n, [&](uint32_t k) { out[k] = s / in[k]; }); }
void ReferenceModel::scalarDivideF32(float s, const float* in, float* out, uint32_t n) { each(n, [&](uint32_t k) { out[k] = s / in[k]; }); }
void ReferenceModel::absF64(const double* in, double* out, uint32_t n) { each(n, [&](uint32_t k) { out[k] = magnitude(in[k]); }); }
void ReferenceModel::absF32(const float* in, float* out, uint32_t n) { each(n, [&](uint32_t k) { out[k] = magnitude(in[k]); }); }
void ReferenceModel::addF64(const double* a, const double* b, double* out, uint32_t n) { each(n, [&](uint32_t k) { out[k] = a[k] + b[k]; }); }
void ReferenceModel::addF32(const float* a, const float* b, float* out, uint32_t n) { each(n, [&](uint32_t k) { out[k] = a[k] + b[k]; }); }
void ReferenceModel::addInPlaceF64(const double* src, double* dst, uint32_t n) { each(n, [&](uint32_t k) { dst[k] = src[k] + dst[k]; }); }
void ReferenceModel::addInPlaceF32(const float* src, float* dst, uint32_t n) { each(n, [&](uint32_t k) { dst[k] = src[k] + dst[k]; }); }
// The sum is rounded before the product. A fused multiply-add cannot express this order, so these
// kernels need no Shape.
void ReferenceModel::addMultiplyF64(const double* a, const double* b, const double* c, double* out, uint32_t n) { each(n, [&](uint32_t k) { out[k] = (a[k] + b[k]) * c[k]; }); }
void ReferenceModel::addMultiplyF32(const float* a, const float* b, const float* c, float* out, uint32_t n) { each(n, [&](uint32_t k) { out[k] = (a[k] + b[k]) * c[k]; }); }
// n counts pairs, so src must hold 2n elements: n = 3 reads six and writes three to each output.
void ReferenceModel::deinterleaveF64(const double* src, double* first, double* second, uint32_t n) { each(n, [&](uint32_t k) { first[k] = src[2 * k]; second[k] = src[2 * k + 1]; }); }
void ReferenceModel::deinterleaveF32(const float* src, float* first, float* second, uint32_t n) { each(n, [&](uint32_t k) { first[k] = src[2 * k]; second[k] = src[2 * k + 1]; }); }
void ReferenceModel::complexToSplitF64(const double* src, double* re, double* im, uint32_t n) { deinterleaveF64(src, re, im, n); }
void ReferenceModel::complexToSplitF32(const float* src, float* re, float* im, uint32_t n) { deinterleaveF32(src, re, im, n); }
void ReferenceModel::copySignF64(const double* a, const double* b, double* out, uint32_t n) { each(n, [&](uint32_t k) { out[k] = withSignOf(a[k], b[k]); }); }
void ReferenceModel::copySignF32(const float* a, const float* b, float* out, uint32_t n) { each(n, [&](uint32_t k) { out[k] = withSignOf(a[k], b[k]); }); }
// The Shape is made from the model's registerBytes and fusing, which is how one class reproduces
// the differing results of several back-ends.
void ReferenceModel::lerpF64(const double* a, const double* b, const double* t, double* out, uint32_t n) { lerp(Shape{registerBytes, fusing}, a, b, t, out, n); }
void ReferenceModel::lerpF32(const float* a, const float* b, const float* t, float* out, uint32_t n) { lerp(Shape{registerBytes, fusing}, a, b, t, out, n); }
void ReferenceModel::divideF64(const double* a, const double* b, double* out, uint32_t n) { each(n, [&](uint32_t k) { out[k] = a[k] / b[k]; }); }
void ReferenceModel::divideF32(const float* a, const float* b, float* out, uint32_t n) { each(n, [&](uint32_t k) { out[k] = a[k] / b[k]; }); }

// The lower bound is applied first, so hi wins if the bounds are crossed: 3 with lo = 5 and hi = 1
// becomes 5 and then 1.
void ReferenceModel::clipF64(const double* in, double lo, double hi, double* out, uint32_t n) { each(n, [&](uint32_t k) { out[k] = minOf(maxOf(in[k], lo), hi); }); }
void ReferenceModel::clipF32(const float* in, float lo, float hi, float* out, uint32_t n) { each(n, [&](uint32_t k) { out[k] = minOf(maxOf(in[k], lo), hi); }); }
void ReferenceModel::zeroF64(double* out, uint32_t n) { each(n, [&](uint32_t k) { out[k] = 0.0; }); }
void ReferenceModel::zeroF32(float* out, uint32_t n) { each(n, [&](uint32_t k) { out[k] = 0.0f; }); }
void ReferenceModel::fillF64(double* out, double value, uint32_t n) { each(n, [&](uint32_t k) { out[k] = value; }); }
void ReferenceModel::fillF32(float* out, float value, uint32_t n) { each(n, [&](uint32_t k) { out[k] = value; }); }
void ReferenceModel::floorF64(const double* in, double* out, uint32_t n) { each(n, [&](uint32_t k) { out[k] = std::floor(in[k]); }); }
void ReferenceModel::floorF32(const float* in, float* out, uint32_t n) { each(n, [&](uint32_t k) { out[k] = std::floor(in[k]); }); }
// Truncation goes toward zero, so the fraction keeps the sign of the input: -1.25 gives -0.25, not
// 0.75. An infinite input gives NaN, as infinity minus infinity.
void ReferenceModel::fractionF64(const double* in, double* out, uint32_t n) { each(n, [&](uint32_t k) { out[k] = in[k] - std::trunc(in[k]); }); }
void ReferenceModel::fractionF32(const float* in, float* out, uint32_t n) { each(n, [&](uint32_t k) { out[k] = in[k] - std::trunc(in[k]); }); }
void ReferenceModel::quadraticInterpolateF64(const double* t, const double* p, double* out, uint32_t n) { quadraticInterpolate(Shape{registerBytes, fusing}, t, p, out, n); }
void ReferenceModel::quadraticInterpolateF32(const float* t, const float* p, float* out, uint32_t n) { quadraticInterpolate(Shape{registerBytes, fusing}, t, p, out, n); }
void ReferenceModel::maxF64(const double* a, const double* b, double* out, uint32_t n) { each(n, [&](uint32_t k) { out[k] = maxOf(a[k], b[k]); }); }
void ReferenceModel::maxF32(const float* a, const float* b, float* out, uint32_t n) { each(n, [&](uint32_t k) { out[k] = maxOf(a[k], b[k]); }); }
// Returns the larger magnitude and not the element that has it: -5 and 3 give 5.
void ReferenceModel::maxMagnitudeF64(const double* a, const double* b, double* out, uint32_t n) { each(n, [&](uint32_t k) { out[k] = maxOf(magnitude(a[k]), magnitude(b[k])); }); }
void ReferenceModel::maxMagnitudeF32(const float* a, const float* b, float* out, uint32_t n) { each(n, [&](uint32_t k) { out[k] = maxOf(magnitude(a[k]), magnitude(b[k])); }); }
void ReferenceModel::multiplyIntByRealF64(const int32_t* a, const double* b, int32_t* out, uint32_t n) { multiplyIntByReal(a, b, out, n); }
void ReferenceModel::multiplyIntByRealF32(const int32_t* a, const float* b, int32_t* out, uint32_t n) { multiplyIntByReal(a, b, out, n); }
void ReferenceModel::multiplyF64(const double* a, const double* b, double* out, uint32_t n) { each(n, [&](uint32_t k) { out[k] = a[k] * b[k]; }); }
void ReferenceModel::multiplyF32(const float* a, const float* b, float* out, uint32_t n) { each(n, [&](uint32_t k) { out[k] = a[k] * b[k]; }); }
void ReferenceModel::multiplyInPlaceF64(const double* src, double* dst, uint32_t n) { each(n, [&](uint32_t k) { dst[k] = src[k] * dst[k]; }); }
void ReferenceModel::multiplyInPlaceF32(const float* src, float* dst, uint32_t n) { each(n, [&](uint32_t k) { dst[k] = src[k] * dst[k]; }); }
// The grouping is part of the result: in float, 1e30 * 1e30 overflows to infinity, and multiplying
// by 1e-30 cannot bring it back, while b * c first would stay finite.
void ReferenceModel::multiply3F64(const double* a, const double* b, const double* c, double* out, uint32_t n) { each(n, [&](uint32_t k) { out[k] = (a[k] * b[k]) * c[k]; }); }
void ReferenceModel::multiply3F32(const float* a, const float* b, const float* c, float* out, uint32_t n) { each(n, [&](uint32_t k) { out[k] = (a[k] * b[k]) * c[k]; }); }
void ReferenceModel::negateF64(const double* in, double* out, uint32_t n) { each(n, [&](uint32_t k) { out[k] = flip(in[k]); }); }
void ReferenceModel::negateF32(const float* in, float* out, uint32_t n) { each(n, [&](uint32_t k) { out[k] = flip(in[k]); }); }
void ReferenceModel::reciprocalF64(const double* in, double* out, uint32_t n) { each(n, [&](uint32_t k) { out[k] = 1.0 / in[k]; }); }
void ReferenceModel::reciprocalF32(const float* in, float* out, uint32_t n) { each(n, [&](uint32_t k) { out[k] = 1.0f / in[k]; }); }
void ReferenceModel::divideByScalarF64(const double* in, double s, double* out, uint32_t n) { each(n, [&](uint32_t k) { out[k] = in[k] / s; }); }
void ReferenceModel::divideByScalarF32(const float* in, float s, float* out, uint32_t n) { each(n, [&](uint32_t k) { out[k] = in[k] / s; }); }
void ReferenceModel::splitSignF64(const double* in, double* pos, double* neg, uint32_t n, bool magnitude) { splitSign(in, pos, neg, n, magnitude); }
void ReferenceModel::splitSignF32(const float* in, float* pos, float* neg, uint32_t n, bool magnitude) { splitSign(in, pos, neg, n, magnitude); }
void ReferenceModel::argsortF64(const double* values, int32_t* indices, uint32_t n, bool ascending) { argsort(values, indices, n, ascending); }
void ReferenceModel::argsortF32(const float* values, int32_t* indices, uint32_t n, bool ascending) { argsort(values, indices, n, ascending); }
void ReferenceModel::subtractF64(const double* a, const double* b, double* out, uint32_t n) { each(n, [&](uint32_t k) { out[k] = a[k] - b[k]; }); }
void ReferenceModel::subtractF32(const float* a, const float* b, float* out, uint32_t n) { each(n, [&](uint32_t k) { out[k] = a[k] - b[k]; }); }
// Added as unsigned numbers so that overflow wraps: 2147483647 + 1 gives -2147483648, where a
// signed addition would be undefined.
void ReferenceModel::addScalarI32(const int32_t* in, int32_t s, int32_t* out, uint32_t n) { each(n, [&](uint32_t k) { out[k] = static_cast<int32_t>(static_cast<uint32_t>(in[k]) + static_cast<uint32_t>(s)); }); }
void ReferenceModel::addScalarF64(const double* in, double s, double* out, uint32_t n) { each(n, [&](uint32_t k) { out[k] = in[k] + s; }); }
void ReferenceModel::addScalarF32(const float* in, float s, float* out, uint32_t n) { each(n, [&](uint32_t k) { out[k] = in[k] + s; }); }
// The low 32 bits of a product are the same for signed and unsigned factors, so -3 * 5 still gives
// -15, and 65536 * 65536 wraps to 0.
void ReferenceModel::multiplyScalarI32(const int32_t* in, int32_t s, int32_t* out, uint32_t n) { each(n, [&](uint32_t k) { out[k] = static_cast<int32_t>(static_cast<uint32_t>(in[k]) * static_cast<uint32_t>(s)); }); }
void ReferenceModel::multiplyScalarF64(const double* in, double s, double* out, uint32_t n) { each(n, [&](uint32_t k) { out[k] = in[k] * s; }); }
void ReferenceModel::multiplyScalarF32(const float* in, float s, float* out, uint32_t n) { each(n, [&](uint32_t k) { out[k] = in[k] * s; }); }
void ReferenceModel::subtractMultiplyF64(const double* a, const double* b, const double* c, double* out, uint32_t n) { each(n, [&](uint32_t k) { out[k] = (a[k] - b[k]) * c[k]; }); }
void ReferenceModel::subtractMultiplyF32(const float* a, const float* b, const float* c, float* out, uint32_t n) { each(n, [&](uint32_t k) { out[k] = (a[k] - b[k]) * c[k]; }); }
void ReferenceModel::subtractMultiplyScalarF64(const double* a, const double* b, double s, double* out, uint32_t n) { each(n, [&](uint32_t k) { out[k] = (a[k] - b[k]) * s; }); }
void ReferenceModel::subtractMultiplyScalarF32(const float* a, const float* b, float s, float* out, uint32_t n) { each(n, [&](uint32_t k) { out[k] = (a[k] - b[k]) * s; }); }
void ReferenceModel::squareF64(const double* in, double* out, uint32_t n) { each(n, [&](uint32_t k) { out[k] = in[k] * in[k]; }); }
void ReferenceModel::squareF32(const float* in, float* out, uint32_t n) { each(n, [&](uint32_t k) { out[k] = in[k] * in[k]; }); }
void ReferenceModel::squareInPlaceF64(double* x, uint32_t n) { each(n, [&](uint32_t k) { x[k] = x[k] * x[k]; }); }
void ReferenceModel::squareInPlaceF32(float* x, uint32_t n) { each(n, [&](uint32_t k) { x[k] = x[k] * x[k]; }); }
void ReferenceModel::swapF64(double* a, double* b, uint32_t n) { each(n, [&](uint32_t k) { std::swap(a[k], b[k]); }); }
void ReferenceModel::swapF32(float* a, float* b, uint32_t n) { each(n, [&](uint32_t k) { std::swap(a[k], b[k]); }); }
// size is the number of table entries and n the number of elements to look up; tableLookup takes
// them in this order, with out between them.
void ReferenceModel::tableLookupF64(const double* in, double scale, double offset, const double* t, uint32_t size, double* out, uint32_t n) { tableLookup(Shape{registerBytes, fusing}, in, scale, offset, t, size, out, n, false); }
void ReferenceModel::tableLookupF32(const float* in, float scale, float offset, const float* t, uint32_t size, float* out, uint32_t n) { tableLookup(Shape{registerBytes, fusing}, in, scale, offset, t, size, out, n, false); }
// Same path as the plain lookup with the last argument true, which requires a table of at least
// two entries.
void ReferenceModel::tableLookupExtrapolateF64(const double* in, double scale, double offset, const double* t, uint32_t size, double* out, uint32_t n) { tableLookup(Shape{registerBytes, fusing}, in, scale, offset, t, size, out, n, true); }
void ReferenceModel::tableLookupExtrapolateF32(const float* in, float scale, float offset, const float* t, uint32_t size, float* out, uint32_t n) { tableLookup(Shape{registerBytes, fusing}, in, scale, offset, t, size, out, n, true); }
void ReferenceModel::maxScalarF64(const double* in, double s, double* out, uint32_t n) { maxScalar(Shape{registerBytes, fusing}, in, s, out, n); }
void ReferenceModel::maxScalarF32(const float* in, float s, float* out, uint32_t n) { maxScalar(Shape{registerBytes, fusing}, in, s, out, n); }
void ReferenceModel::thresholdSignF64(const double* in, double threshold, double value, double* out, uint32_t n) { thresholdSign(Shape{registerBytes, fusing}, in, threshold, value, out, n); }
void ReferenceModel::thresholdSignF32(const float* in, float threshold, float value, float* out, uint32_t n) { thresholdSign(Shape{registerBytes, fusing}, in, threshold, value, out, n); }
void ReferenceModel::triangleF64(const double* in, double a, double b, double* out, uint32_t n) { triangle(Shape{registerBytes, fusing}, in, a, b, out, n); }
void ReferenceModel::triangleF32(const float* in, float a, float b, float* out, uint32_t n) { triangle(Shape{registerBytes, fusing}, in, a, b, out, n); }
void ReferenceModel::unitTriangleF64(const double* in, double* out, uint32_t n) { unitTriangle(Shape{registerBytes, fusing}, in, out, n); }
void ReferenceModel::unitTriangleF32(const float* in, float* out, uint32_t n) { unitTriangle(Shape{registerBytes, fusing}, in, out, n); }

// Products and sums: fused in the 256-bit main loops of LRKAVXFMA (one register a step, two for
// multiplyScalarAddF32) and everywhere in the AVX2 design.
void ReferenceModel::multiplyAddF64(const double* a, const double* b, const double* c, double* out, uint32_t n) { fusedWhereTheBackEndFuses(Shape{registerBytes, fusing}, n, 4, [&](bool f, uint32_t k) { out[k] = madd(f, a[k], b[k], c[k]); }); }
void ReferenceModel::multiplyAddF32(const float* a, const float* b, const float* c, float* out, uint32_t n) { fusedWhereTheBackEndFuses(Shape{registerBytes, fusing}, n, 8, [&](bool f, uint32_t k) { out[k] = madd(f, a[k], b[k], c[k]); }); }
// Only a * b can fuse; c * d is rounded first in every design. Exchanging the two pairs would
// therefore change the last bits.
void ReferenceModel::multiplyMultiplyAddF64(const double* a, const double* b, const double* c, const double* d, double* out, uint32_t n) { fusedWhereTheBackEndFuses(Shape{registerBytes, fusing}, n, 4, [&](bool f, uint32_t k) { out[k] = madd(f, a[k], b[k], c[k] * d[k]); }); }
void ReferenceModel::multiplyMultiplyAddF32(const float* a, const float* b, const float* c, const float* d, float* out, uint32_t n) { fusedWhereTheBackEndFuses(Shape{registerBytes, fusing}, n, 8, [&](bool f, uint32_t k) { out[k] = madd(f, a[k], b[k], c[k] * d[k]); }); }
void ReferenceModel::multiplyScalarAddF64(const double* a, double s, const double* b, double* out, uint32_t n) { fusedWhereTheBackEndFuses(Shape{registerBytes, fusing}, n, 4, [&](bool f, uint32_t k) { out[k] = madd(f, a[k], s, b[k]); }); }
// The step of 16 is visible in the results: with 24 elements, a back-end that fuses in main loops
// only rounds elements 16 to 23 twice here, whereas multiplyAddF32, with its step of 8, fuses all
// 24.
void ReferenceModel::multiplyScalarAddF32(const float* a, float s, const float* b, float* out, uint32_t n) { fusedWhereTheBackEndFuses(Shape{registerBytes, fusing}, n, 16, [&](bool f, uint32_t k) { out[k] = madd(f, a[k], s, b[k]); }); }
void ReferenceModel::multiplyScalarAddScalarF64(const double* in, double s1, double s2, double* out, uint32_t n) { fusedWhereTheBackEndFuses(Shape{registerBytes, fusing}, n, 4, [&](bool f, uint32_t k) { out[k] = madd(f, in[k], s1, s2); }); }
void ReferenceModel::multiplyScalarAddScalarF32(const float* in, float s1, float s2, float* out, uint32_t n) { fusedWhereTheBackEndFuses(Shape{registerBytes, fusing}, n, 8, [&](bool f, uint32_t k) { out[k] = madd(f, in[k], s1, s2); }); }
// The product with s1 is the one that may fuse; b[k] * s2 is always rounded on its own, so the two
// inputs are not interchangeable bit for bit.
void ReferenceModel::mixScalarsF64(const double* a, double s1, const double* b, double s2, double* out, uint32_t n) { fusedWhereTheBackEndFuses(Shape{registerBytes, fusing}, n, 4, [&](bool f, uint32_t k) { out[k] = madd(f, a[k], s1, b[k] * s2); }); }
void ReferenceModel::mixScalarsF32(const float* a, float s1, const float* b, float s2, float* out, uint32_t n) { fusedWhereTheBackEndFuses(Shape{registerBytes, fusing}, n, 8, [&](bool f, uint32_t k) { out[k] = madd(f, a[k], s1, b[k] * s2); }); }
// Products rounded before the subtraction, but in the AVX2 design.
void ReferenceModel::multiplyMultiplySubtractF64(const double* a, const double* b, const double* c, const double* d, double* out, uint32_t n) { each(n, [&](uint32_t k) { out[k] = madd(fusing == Fusing::everywhere, a[k], b[k], -(c[k] * d[k])); }); }
// Where nothing fuses, equal products cancel to 0. With everything fused the first product stays
// exact: if all four values are 1 + 2^-12, the exact square is 1 + 2^-11 + 2^-24, c * d rounds to
// 1 + 2^-11, and the result is 2^-24.
void ReferenceModel::multiplyMultiplySubtractF32(const float* a, const float* b, const float* c, const float* d, float* out, uint32_t n) { each(n, [&](uint32_t k) { out[k] = madd(fusing == Fusing::everywhere, a[k], b[k], -(c[k] * d[k])); }); }
// Negating c[k] is exact, so adding it equals subtracting it and madd() serves both. The test is
// on Fusing::everywhere, so a back-end that fuses in its main loops only rounds twice for every
// element here, unlike in multiplyAddF64.
void ReferenceModel::multiplySubtractF64(const double* a, const double* b, const double* c, double* out, uint32_t n) { each(n, [&](uint32_t k) { out[k] = madd(fusing == Fusing::everywhere, a[k], b[k], -c[k]); }); }
void ReferenceModel::multiplySubtractF32(const float* a, const float* b, const float* c, float* out, uint32_t n) { each(n, [&](uint32_t k) { out[k] = madd(fusing == Fusing::everywhere, a[k], b[k], -c[k]); }); }
// clang-format on
} // namespace lrk::test

// Rounding, wave-shaping and sign kernels.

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

template <typename T>
void floorArray(const T* in, T* out, uint32_t count)
{
    mapArrays<Reg<T>, step<T>(4, 2)>(
        count, out, [](auto x) { return vfloor(x); }, [](T x) { return floorOf(x); }, in);
}

// x - trunc(x): keeps the sign of x, +0 for whole numbers, NaN for infinities.
template <typename T>
void fractionArray(const T* in, T* out, uint32_t count)
{
    mapArrays<Reg<T>, step<T>(4, 2)>(
        count, out, [](auto x) { return vsub(x, vtrunc(x)); }, [](T x) { return x - truncOf(x); }, in);
}

// u = b*x; (a + a)*|r - u| with r the nearest whole number (ties to even in the main loop, away
// from zero in the remainder: at a tie |r - u| is 0.5 either way).
template <typename T>
void triangleArray(const T* in, T a, T b, T* out, uint32_t count)
{
    using R = Reg<T>;
    const T twoA = a + a;
    const auto twoAv = R::set1(twoA);
    const auto bv = R::set1(b);
    const auto sign = R::signMask();
    runFrame<step<T>(4, 2), R::lanes>(
        count, addressBits(in, out),
        [&](auto al, size_t i) {
            constexpr bool A = decltype(al)::value;
            const auto u = vmul(bv, R::template load<A>(in + i));
            R::template store<A>(out + i, vmul(vandnot(sign, vsub(vnearest(u), u)), twoAv));
        },
        [&](size_t k) {
            out[k] = b * in[k]; // stored first so that the element may be its own input
            const T u = out[k];
            out[k] = absOf(roundAwayOf(u) - u) * twoA;
        });
}

// |2*(x - r)|, r = floor(x + 0.5) in the main loop and x rounded half away from zero in the remainder.
template <typename T>
void unitTriangleArray(const T* in, T* out, uint32_t count)
{
    using R = Reg<T>;
    const auto half = R::set1(T(0.5));
    const auto two = R::set1(T(2));
    const auto sign = R::signMask();
    mapArrays<Reg<T>, step<T>(4, 2)>(
        count, out, [&](auto x) { return vandnot(sign, vmul(two, vsub(x, vfloor(vadd(x, half))))); },
        [](T x) { return absOf(T(2) * (x - roundAwayOf(x))); }, in);
}

// 0 <= x: pos = x, neg = +0; otherwise (negative or NaN): pos = +0, neg = x or -x.
template <typename T>
void splitSignArray(const T* in, T* pos, T* neg, uint32_t count, bool magnitude)
{
    using R = Reg<T>;
    const auto zero = R::zero();
    const auto flip = magnitude ? R::signMask() : R::zero();
    runFrame<step<T>(16, 8), R::lanes>(
        count, addressBits(in, pos, neg),
        [&](auto al, size_t i) {
            constexpr bool A = decltype(al)::value;
            const auto x = R::template load<A>(in + i);
            const auto nonNegative = vcmple(zero, x);
            R::template store<A>(pos + i, vand(nonNegative, x));
            R::template store<A>(neg + i, vandnot(nonNegative, vxor(x, flip)));
        },
        [&](size_t k) {
            const T x = in[k];
            if (T(0) <= x)
            {
                pos[k] = x;
                neg[k] = T(0);
            }
            else
            {
                pos[k] = T(0);
                neg[k] = magnitude ? -x : x;
            }
        });
}

// -value below the threshold, +value above it and for NaN. At equality the main loop gives -value
// (x <= threshold) and the remainder +value (x < threshold).
template <typename T>
void thresholdSignArray(const T* in, T threshold, T value, T* out, uint32_t count)
{
    using R = Reg<T>;
    const auto tv = R::set1(threshold);
    const auto plus = R::set1(value);
    const auto minus = R::set1(-value);
    mapArrays<Reg<T>, step<T>(16, 8)>(
        count, out, [&](auto x) { return vblend(plus, minus, vcmple(x, tv)); },
        [&](T x) { return x < threshold ? -value : value; }, in);
}
} // namespace

void LRKSSE41::floorF64(const double* in, double* out, uint32_t count) { floorArray(in, out, count); }
void LRKSSE41::floorF32(const float* in, float* out, uint32_t count) { floorArray(in, out, count); }
void LRKSSE41::fractionF64(const double* in, double* out, uint32_t count) { fractionArray(in, out, count); }
void LRKSSE41::fractionF32(const float* in, float* out, uint32_t count) { fractionArray(in, out, count); }
void LRKSSE41::triangleF64(const double* in, double a, double b, double* out, uint32_t count)
{
    triangleArray(in, a, b, out, count);
}
void LRKSSE41::triangleF32(const float* in, float a, float b, float* out, uint32_t count)
{
    triangleArray(in, a, b, out, count);
}
void LRKSSE41::unitTriangleF64(const double* in, double* out, uint32_t count) { unitTriangleArray(in, out, count); }
void LRKSSE41::unitTriangleF32(const float* in, float* out, uint32_t count) { unitTriangleArray(in, out, count); }

void LRKSSE41::splitSignF64(const double* in, double* pos, double* neg, uint32_t count, bool magnitude)
{
    splitSignArray(in, pos, neg, count, magnitude);
}
void LRKSSE41::splitSignF32(const float* in, float* pos, float* neg, uint32_t count, bool magnitude)
{
    splitSignArray(in, pos, neg, count, magnitude);
}

void LRKSSE41::thresholdSignF64(const double* in, double threshold, double value, double* out, uint32_t count)
{
    thresholdSignArray(in, threshold, value, out, count);
}
void LRKSSE41::thresholdSignF32(const float* in, float threshold, float value, float* out, uint32_t count)
{
    thresholdSignArray(in, threshold, value, out, count);
}

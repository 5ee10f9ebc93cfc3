#pragma once

#include "tests/vector/BitPattern.h"
#include "tests/vector/ReferenceModel.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <emmintrin.h>
#include <xmmintrin.h>

// What the reference model's two sources share: the back-end's shape and the scalar forms of the
// kernels' arithmetic. Test-only.
namespace lrk::test::reference
{
// The back-end a model follows (see ReferenceModel).
struct Shape
{
    uint32_t registerBytes;
    Fusing fusing;

    bool sse() const { return registerBytes == 16; }
    // LRKAVX or LRKAVXFMA: the 256-bit kernels whose remainders never fuse.
    bool avx() const { return registerBytes == 32 && fusing != Fusing::everywhere; }
    // LRKAVX512F: the AVX2+FMA design with 512-bit registers where its kernels have them.
    bool wide() const { return registerBytes == 64; }
    bool fusedMain() const { return fusing != Fusing::none; }
    bool fusedEverywhere() const { return fusing == Fusing::everywhere; }
    // Lanes of the back-end's widest register, and of at most 256 bits (the width of the kernels
    // that LRKAVX512F runs on 256-bit registers).
    template <typename T>
    uint32_t lanes() const
    {
        return registerBytes / uint32_t(sizeof(T));
    }
    template <typename T>
    uint32_t lanes256() const
    {
        return std::min(registerBytes, 32u) / uint32_t(sizeof(T));
    }
    // Whether element k of count, in a kernel of `step` elements per main-loop step whose products
    // and sums fuse in this back-end's fusing, is fused.
    bool fusedAt(uint32_t k, uint32_t count, uint32_t step) const
    {
        return fusedEverywhere() || (fusedMain() && k < mainCount(count, step));
    }
};

// a*b + c with one rounding when fused, two otherwise.
template <typename T>
T madd(bool fused, T a, T b, T c)
{
    return fused ? std::fma(a, b, c) : a * b + c;
}

template <typename T>
T signBit()
{
    return T(-0.0);
}

// x with its sign bit flipped, cleared, or replaced by the sign of s; NaN payloads kept.
template <typename T>
T flip(T x)
{
    return std::bit_cast<T>(bitsOf(x) ^ bitsOf(signBit<T>()));
}

template <typename T>
T magnitude(T x)
{
    return std::bit_cast<T>(bitsOf(x) & ~bitsOf(signBit<T>()));
}

template <typename T>
T withSignOf(T x, T s)
{
    return std::bit_cast<T>((bitsOf(x) & ~bitsOf(signBit<T>())) ^ (bitsOf(s) & bitsOf(signBit<T>())));
}

// Nearest whole number, ties to even, whatever the rounding mode.
template <typename T>
T nearestEven(T x)
{
    const T r = std::round(x);
    if (std::abs(r - x) == T(0.5) && std::fmod(r, T(2)) != T(0))
        return r - std::copysign(T(1), x);
    return r;
}

// (a > b ? a : b) and (a < b ? a : b) through the processor's max and min instructions, so a
// subnormal operand under denormals-are-zero compares and comes out as the kernels' do, whatever
// code the compiler would make of the plain expression in this build type.
inline float maxOf(float a, float b) { return _mm_cvtss_f32(_mm_max_ss(_mm_set_ss(a), _mm_set_ss(b))); }
inline double maxOf(double a, double b) { return _mm_cvtsd_f64(_mm_max_sd(_mm_set_sd(a), _mm_set_sd(b))); }
inline float minOf(float a, float b) { return _mm_cvtss_f32(_mm_min_ss(_mm_set_ss(a), _mm_set_ss(b))); }
inline double minOf(double a, double b) { return _mm_cvtsd_f64(_mm_min_sd(_mm_set_sd(a), _mm_set_sd(b))); }

template <typename F>
void each(uint32_t count, F f)
{
    for (uint32_t k = 0; k < count; ++k)
        f(k);
}
} // namespace lrk::test::reference

#pragma once

// Fused multiply-add (one rounding) for the main loops of LRKAVXFMA. Only for the sources of
// vector/avxfma/ (compiled with -mavx -mfma); internal linkage, like everything in AvxSupport.h.

#include "vector/avx/AvxSupport.h"

namespace lrk::avx
{
namespace
{
struct FusedArithmetic
{
    static constexpr bool fused = true;
    // a*b + c
    static __m256 madd(__m256 a, __m256 b, __m256 c) { return _mm256_fmadd_ps(a, b, c); }
    static __m256d madd(__m256d a, __m256d b, __m256d c) { return _mm256_fmadd_pd(a, b, c); }
    // a*b - c
    static __m256 msub(__m256 a, __m256 b, __m256 c) { return _mm256_fmsub_ps(a, b, c); }
    static __m256d msub(__m256d a, __m256d b, __m256d c) { return _mm256_fmsub_pd(a, b, c); }
    // c - a*b
    static __m256 nmadd(__m256 a, __m256 b, __m256 c) { return _mm256_fnmadd_ps(a, b, c); }
    static __m256d nmadd(__m256d a, __m256d b, __m256d c) { return _mm256_fnmadd_pd(a, b, c); }
    // even lanes a*b - c, odd lanes a*b + c
    static __m256 maddsub(__m256 a, __m256 b, __m256 c) { return _mm256_fmaddsub_ps(a, b, c); }
    static __m256d maddsub(__m256d a, __m256d b, __m256d c) { return _mm256_fmaddsub_pd(a, b, c); }
};
} // namespace
} // namespace lrk::avx

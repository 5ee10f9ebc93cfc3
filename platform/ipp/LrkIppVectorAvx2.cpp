// The double transcendental functions and the precision conversions on AVX2 and FMA3, 4 doubles at
// a time. This file is compiled with -mavx2 -mfma; LrkIppVector.cpp calls it only where the
// processor has AVX2 and FMA3.

#include "platform/ipp/LrkIppVectorPaths.h"

#include <immintrin.h>
#include <sleef.h>

namespace lrk::ipp::vectorpaths
{
namespace
{
// Checks nothing: the callers in LrkIppVector.cpp have already refused null pointers and n below
// 1. out may equal in, since each group is loaded before it is stored.
template <typename F>
void run(const double* in, double* out, int n, F f)
{
    int i = 0;
    for (; i + 4 <= n; i += 4)
        _mm256_storeu_pd(out + i, f(_mm256_loadu_pd(in + i)));
    if (i < n)
    {
        // Holds the last one to three elements, padded with zeros, so that they go through the
        // same function as the full groups without reading past the end. The aligned load and
        // store need at least 32-byte alignment.
        alignas(64) double tail[4] = {};
        for (int k = 0; i + k < n; ++k)
            tail[k] = in[i + k];
        _mm256_store_pd(tail, f(_mm256_load_pd(tail)));
        for (int k = 0; i + k < n; ++k)
            out[i + k] = tail[k];
    }
}
} // namespace

void expAvx2(const double* in, double* out, int n)
{
    run(in, out, n, [](__m256d x) { return Sleef_expd4_u10avx2(x); });
}

void lnAvx2(const double* in, double* out, int n)
{
    run(in, out, n, [](__m256d x) { return Sleef_logd4_u10avx2(x); });
}

void atanAvx2(const double* in, double* out, int n)
{
    run(in, out, n, [](__m256d x) { return Sleef_atand4_u10avx2(x); });
}

void convertAvx2(const float* in, double* out, int n)
{
    int i = 0;
    // Both halves are loaded before either is stored. With n = 15 this loop takes 8 elements, the
    // single step below 4, and the scalar loop the last 3.
    for (; i + 8 <= n; i += 8)
    {
        const __m256d low = _mm256_cvtps_pd(_mm_loadu_ps(in + i));
        const __m256d high = _mm256_cvtps_pd(_mm_loadu_ps(in + i + 4));
        _mm256_storeu_pd(out + i, low);
        _mm256_storeu_pd(out + i + 4, high);
    }
    if (i + 4 <= n)
    {
        _mm256_storeu_pd(out + i, _mm256_cvtps_pd(_mm_loadu_ps(in + i)));
        i += 4;
    }
    for (; i < n; ++i)
        out[i] = double(in[i]);
}

// The same 8, 4, 1 steps as the widening version. Vector and scalar conversions follow the same
// rounding mode, so an element's result does not depend on its position.
void convertAvx2(const double* in, float* out, int n)
{
    int i = 0;
    for (; i + 8 <= n; i += 8)
    {
        const __m128 low = _mm256_cvtpd_ps(_mm256_loadu_pd(in + i));
        const __m128 high = _mm256_cvtpd_ps(_mm256_loadu_pd(in + i + 4));
        _mm_storeu_ps(out + i, low);
        _mm_storeu_ps(out + i + 4, high);
    }
    if (i + 4 <= n)
    {
        _mm_storeu_ps(out + i, _mm256_cvtpd_ps(_mm256_loadu_pd(in + i)));
        i += 4;
    }
    for (; i < n; ++i)
        out[i] = float(in[i]);
}

void fractionAvx2(const double* in, double* out, int n)
{
    // Rounding toward zero is set in the instruction itself, so the current rounding mode has no
    // effect on the truncation, and the inexact exception is suppressed for that step.
    run(in, out, n,
        [](__m256d x) { return _mm256_sub_pd(x, _mm256_round_pd(x, _MM_FROUND_TO_ZERO | _MM_FROUND_NO_EXC)); });
}
} // namespace lrk::ipp::vectorpaths

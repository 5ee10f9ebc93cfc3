// The double transcendental functions on AVX2 and FMA3, 4 doubles at a time. This file is compiled
// with -mavx2 -mfma; LrkIppVector.cpp calls it only where the processor has AVX2 and FMA3.

#include "platform/ipp/LrkIppVectorPaths.h"

#include <immintrin.h>
#include <sleef.h>

namespace lrk::ipp::vectorpaths
{
namespace
{
template <typename F>
void run(const double* in, double* out, int n, F f)
{
    int i = 0;
    for (; i + 4 <= n; i += 4)
        _mm256_storeu_pd(out + i, f(_mm256_loadu_pd(in + i)));
    if (i < n)
    {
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
} // namespace lrk::ipp::vectorpaths

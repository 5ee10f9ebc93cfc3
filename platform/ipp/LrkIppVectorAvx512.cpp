// The double transcendental functions on AVX-512F, 8 doubles at a time. This file is compiled
// with -mavx512f; LrkIppVector.cpp calls it only where the processor has AVX-512F.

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
    for (; i + 8 <= n; i += 8)
        _mm512_storeu_pd(out + i, f(_mm512_loadu_pd(in + i)));
    if (i < n)
    {
        alignas(64) double tail[8] = {};
        for (int k = 0; i + k < n; ++k)
            tail[k] = in[i + k];
        _mm512_store_pd(tail, f(_mm512_load_pd(tail)));
        for (int k = 0; i + k < n; ++k)
            out[i + k] = tail[k];
    }
}
} // namespace

void expAvx512(const double* in, double* out, int n)
{
    run(in, out, n, [](__m512d x) { return Sleef_expd8_u10avx512f(x); });
}

void lnAvx512(const double* in, double* out, int n)
{
    run(in, out, n, [](__m512d x) { return Sleef_logd8_u10avx512f(x); });
}

void atanAvx512(const double* in, double* out, int n)
{
    run(in, out, n, [](__m512d x) { return Sleef_atand8_u10avx512f(x); });
}

void fractionAvx512(const double* in, double* out, int n)
{
    run(in, out, n,
        [](__m512d x) { return _mm512_sub_pd(x, _mm512_roundscale_pd(x, _MM_FROUND_TO_ZERO | _MM_FROUND_NO_EXC)); });
}
} // namespace lrk::ipp::vectorpaths

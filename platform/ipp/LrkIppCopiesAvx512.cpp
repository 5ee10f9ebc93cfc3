// The interleaved <-> split copies of the FFT layer on AVX-512F. This file is compiled with
// -mavx512f; LrkIppFFT.cpp calls it only where the processor has AVX-512F.

#include "platform/ipp/LrkIppCopies.h"

#include <immintrin.h>

namespace lrk::ipp::copies
{
void deinterleaveAvx512(const float* w, float* re, float* im, int pairs)
{
    const __m512i evens = _mm512_set_epi32(30, 28, 26, 24, 22, 20, 18, 16, 14, 12, 10, 8, 6, 4, 2, 0);
    const __m512i odds = _mm512_set_epi32(31, 29, 27, 25, 23, 21, 19, 17, 15, 13, 11, 9, 7, 5, 3, 1);
    int i = 0;
    for (; i + 16 <= pairs; i += 16)
    {
        const __m512 a = _mm512_loadu_ps(w + 2 * i), b = _mm512_loadu_ps(w + 2 * i + 16);
        _mm512_storeu_ps(re + i, _mm512_permutex2var_ps(a, evens, b));
        _mm512_storeu_ps(im + i, _mm512_permutex2var_ps(a, odds, b));
    }
    // The tail stays in this function: legacy SSE code after 512-bit work stalls on the dirty upper
    // register state.
    for (; i < pairs; ++i)
    {
        re[i] = w[2 * i];
        im[i] = w[2 * i + 1];
    }
    _mm256_zeroupper();
}

void deinterleaveAvx512(const double* w, double* re, double* im, int pairs)
{
    const __m512i evens = _mm512_set_epi64(14, 12, 10, 8, 6, 4, 2, 0);
    const __m512i odds = _mm512_set_epi64(15, 13, 11, 9, 7, 5, 3, 1);
    int i = 0;
    for (; i + 8 <= pairs; i += 8)
    {
        const __m512d a = _mm512_loadu_pd(w + 2 * i), b = _mm512_loadu_pd(w + 2 * i + 8);
        _mm512_storeu_pd(re + i, _mm512_permutex2var_pd(a, evens, b));
        _mm512_storeu_pd(im + i, _mm512_permutex2var_pd(a, odds, b));
    }
    // The tail stays in this function: legacy SSE code after 512-bit work stalls on the dirty upper
    // register state.
    for (; i < pairs; ++i)
    {
        re[i] = w[2 * i];
        im[i] = w[2 * i + 1];
    }
    _mm256_zeroupper();
}

void interleaveAvx512(const float* re, const float* im, float* w, int pairs)
{
    const __m512i low = _mm512_set_epi32(23, 7, 22, 6, 21, 5, 20, 4, 19, 3, 18, 2, 17, 1, 16, 0);
    const __m512i high = _mm512_set_epi32(31, 15, 30, 14, 29, 13, 28, 12, 27, 11, 26, 10, 25, 9, 24, 8);
    int i = 0;
    for (; i + 16 <= pairs; i += 16)
    {
        const __m512 r = _mm512_loadu_ps(re + i), m = _mm512_loadu_ps(im + i);
        _mm512_storeu_ps(w + 2 * i, _mm512_permutex2var_ps(r, low, m));
        _mm512_storeu_ps(w + 2 * i + 16, _mm512_permutex2var_ps(r, high, m));
    }
    for (; i < pairs; ++i)
    {
        w[2 * i] = re[i];
        w[2 * i + 1] = im[i];
    }
    _mm256_zeroupper();
}

void interleaveAvx512(const double* re, const double* im, double* w, int pairs)
{
    const __m512i low = _mm512_set_epi64(11, 3, 10, 2, 9, 1, 8, 0);
    const __m512i high = _mm512_set_epi64(15, 7, 14, 6, 13, 5, 12, 4);
    int i = 0;
    for (; i + 8 <= pairs; i += 8)
    {
        const __m512d r = _mm512_loadu_pd(re + i), m = _mm512_loadu_pd(im + i);
        _mm512_storeu_pd(w + 2 * i, _mm512_permutex2var_pd(r, low, m));
        _mm512_storeu_pd(w + 2 * i + 8, _mm512_permutex2var_pd(r, high, m));
    }
    for (; i < pairs; ++i)
    {
        w[2 * i] = re[i];
        w[2 * i + 1] = im[i];
    }
    _mm256_zeroupper();
}
} // namespace lrk::ipp::copies

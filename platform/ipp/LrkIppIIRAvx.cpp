// Compiled with -mavx (platform/CMakeLists.txt); called only where the processor has AVX. Every
// lane performs exactly the scalar steps of a section (no fused multiply-add), so each cascade's
// output is bit-identical to filtering it alone.
#include "platform/ipp/LrkIppIIRPaths.h"

#include <immintrin.h>

namespace lrk::ipp::iirpaths
{
namespace
{
struct Section
{
    __m256d k[5]; // b0, b1, b2, a1, a2 of the four lanes
    __m256d s0, s1;
};

inline __m256d step(Section& q, __m256d x)
{
    const __m256d y = _mm256_add_pd(_mm256_mul_pd(q.k[0], x), q.s0);
    q.s0 = _mm256_sub_pd(_mm256_add_pd(_mm256_mul_pd(q.k[1], x), q.s1), _mm256_mul_pd(q.k[3], y));
    q.s1 = _mm256_sub_pd(_mm256_mul_pd(q.k[2], x), _mm256_mul_pd(q.k[4], y));
    return y;
}

// Lane l of section q from taps[l] and delays[l].
Section load(const double* const* taps, double* const* delays)
{
    Section q;
    const int t[5] = {0, 1, 2, 4, 5};
    for (int m = 0; m < 5; ++m)
        q.k[m] = _mm256_set_pd(taps[3][t[m]], taps[2][t[m]], taps[1][t[m]], taps[0][t[m]]);
    q.s0 = _mm256_set_pd(delays[3][0], delays[2][0], delays[1][0], delays[0][0]);
    q.s1 = _mm256_set_pd(delays[3][1], delays[2][1], delays[1][1], delays[0][1]);
    return q;
}

void store(const Section& q, double* const* delays)
{
    alignas(32) double s0[4], s1[4];
    _mm256_store_pd(s0, q.s0);
    _mm256_store_pd(s1, q.s1);
    for (int l = 0; l < 4; ++l)
    {
        delays[l][0] = s0[l];
        delays[l][1] = s1[l];
    }
}

// In place: the 4 x 4 block of rows r[0..3] becomes its transpose.
inline void transpose(__m256d r[4])
{
    const __m256d t0 = _mm256_unpacklo_pd(r[0], r[1]), t1 = _mm256_unpackhi_pd(r[0], r[1]);
    const __m256d t2 = _mm256_unpacklo_pd(r[2], r[3]), t3 = _mm256_unpackhi_pd(r[2], r[3]);
    r[0] = _mm256_permute2f128_pd(t0, t2, 0x20);
    r[1] = _mm256_permute2f128_pd(t1, t3, 0x20);
    r[2] = _mm256_permute2f128_pd(t0, t2, 0x31);
    r[3] = _mm256_permute2f128_pd(t1, t3, 0x31);
}
} // namespace

void quadsAvx(int sections, const double* const* in, double* const* data, int n, const double* const* taps,
              double* const* delays)
{
    constexpr int most = 4;
    Section q[most];
    for (int j = 0; j < sections; ++j)
    {
        const double* t[4] = {taps[j], taps[sections + j], taps[2 * sections + j], taps[3 * sections + j]};
        double* d[4] = {delays[j], delays[sections + j], delays[2 * sections + j], delays[3 * sections + j]};
        q[j] = load(t, d);
    }
    const auto cascade = [&](__m256d x) {
        for (int j = 0; j < sections; ++j)
            x = step(q[j], x);
        return x;
    };
    int i = 0;
    for (; i + 4 <= n; i += 4)
    {
        __m256d r[4];
        for (int c = 0; c < 4; ++c)
            r[c] = _mm256_loadu_pd(in[c] + i);
        transpose(r); // r[k]: sample i + k of the four cascades
        for (int k = 0; k < 4; ++k)
            r[k] = cascade(r[k]);
        transpose(r);
        for (int c = 0; c < 4; ++c)
            _mm256_storeu_pd(data[c] + i, r[c]);
    }
    for (; i < n; ++i)
    {
        alignas(32) double y[4];
        _mm256_store_pd(y, cascade(_mm256_set_pd(in[3][i], in[2][i], in[1][i], in[0][i])));
        for (int c = 0; c < 4; ++c)
            data[c][i] = y[c];
    }
    for (int j = 0; j < sections; ++j)
    {
        double* d[4] = {delays[j], delays[sections + j], delays[2 * sections + j], delays[3 * sections + j]};
        store(q[j], d);
    }
}

void sectionPairAvx(const double* const* in, double* const* data, int n, const double* const* taps,
                    double* const* delays)
{
    // Lanes: cascade a and b in section j (low half), then in section j + 1 (high half).
    const double* t[4] = {taps[0], taps[2], taps[1], taps[3]};
    double* d[4] = {delays[0], delays[2], delays[1], delays[3]};
    Section q = load(t, d);
    const __m256d low = _mm256_castsi256_pd(_mm256_set_epi64x(0, 0, -1, -1));
    const auto input = [&](int i) { return _mm_set_pd(in[1][i], in[0][i]); };

    // Sample 0 through section j alone: the high half's state is kept.
    __m256d s0 = q.s0, s1 = q.s1;
    __m256d out = step(q, _mm256_insertf128_pd(_mm256_setzero_pd(), input(0), 0));
    q.s0 = _mm256_blendv_pd(s0, q.s0, low);
    q.s1 = _mm256_blendv_pd(s1, q.s1, low);
    // Then section j on sample i beside section j + 1 on sample i - 1.
    for (int i = 1; i < n; ++i)
    {
        const __m256d x = _mm256_insertf128_pd(_mm256_castpd128_pd256(input(i)), _mm256_castpd256_pd128(out), 1);
        out = step(q, x);
        const __m128d y = _mm256_extractf128_pd(out, 1);
        _mm_storel_pd(data[0] + i - 1, y);
        _mm_storeh_pd(data[1] + i - 1, y);
    }
    // The last sample through section j + 1 alone: the low half's state is kept.
    s0 = q.s0;
    s1 = q.s1;
    out = step(q, _mm256_insertf128_pd(_mm256_setzero_pd(), _mm256_castpd256_pd128(out), 1));
    q.s0 = _mm256_blendv_pd(q.s0, s0, low);
    q.s1 = _mm256_blendv_pd(q.s1, s1, low);
    const __m128d y = _mm256_extractf128_pd(out, 1);
    _mm_storel_pd(data[0] + n - 1, y);
    _mm_storeh_pd(data[1] + n - 1, y);
    store(q, d);
}
} // namespace lrk::ipp::iirpaths

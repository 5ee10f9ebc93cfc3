// Compiled with -mavx (platform/CMakeLists.txt); called only where the processor has AVX. Every
// lane performs exactly the scalar steps of a section (no fused multiply-add), so each cascade's
// output is bit-identical to filtering it alone.
#include "platform/ipp/LrkIppIIRPaths.h"

#include <immintrin.h>

#include <type_traits>
#include <utility>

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

// Lanes l = 0..3 of two-value rows p[l] as the rows' first values and their second values.
inline void gatherPairs(const double* const* p, __m256d& first, __m256d& second)
{
    const __m256d rows02 = _mm256_insertf128_pd(_mm256_castpd128_pd256(_mm_loadu_pd(p[0])), _mm_loadu_pd(p[2]), 1);
    const __m256d rows13 = _mm256_insertf128_pd(_mm256_castpd128_pd256(_mm_loadu_pd(p[1])), _mm_loadu_pd(p[3]), 1);
    first = _mm256_unpacklo_pd(rows02, rows13);
    second = _mm256_unpackhi_pd(rows02, rows13);
}

// Lane l of section q from taps[l] and delays[l]: b0, b1, b2 (and the unused a0) by one
// transpose, a1 and a2 as a pair.
inline Section load(const double* const* taps, double* const* delays)
{
    Section q;
    __m256d r[4] = {_mm256_loadu_pd(taps[0]), _mm256_loadu_pd(taps[1]), _mm256_loadu_pd(taps[2]),
                    _mm256_loadu_pd(taps[3])};
    transpose(r);
    q.k[0] = r[0];
    q.k[1] = r[1];
    q.k[2] = r[2];
    const double* feedback[4] = {taps[0] + 4, taps[1] + 4, taps[2] + 4, taps[3] + 4};
    gatherPairs(feedback, q.k[3], q.k[4]);
    const double* states[4] = {delays[0], delays[1], delays[2], delays[3]};
    gatherPairs(states, q.s0, q.s1);
    return q;
}

inline void store(const Section& q, double* const* delays)
{
    const __m256d lanes02 = _mm256_unpacklo_pd(q.s0, q.s1), lanes13 = _mm256_unpackhi_pd(q.s0, q.s1);
    _mm_storeu_pd(delays[0], _mm256_castpd256_pd128(lanes02));
    _mm_storeu_pd(delays[1], _mm256_castpd256_pd128(lanes13));
    _mm_storeu_pd(delays[2], _mm256_extractf128_pd(lanes02, 1));
    _mm_storeu_pd(delays[3], _mm256_extractf128_pd(lanes13, 1));
}

// Sections known at compile time keep every section's taps and state in registers.
template <int sections>
void quads(const double* const* in, double* const* data, int n, const double* const* taps, double* const* delays)
{
    Section q[sections];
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
    // The blocks' pointers held here, not read again after every store.
    const double* const source[4] = {in[0], in[1], in[2], in[3]};
    double* const target[4] = {data[0], data[1], data[2], data[3]};
    int i = 0;
    for (; i + 4 <= n; i += 4)
    {
        __m256d r[4];
        for (int c = 0; c < 4; ++c)
            r[c] = _mm256_loadu_pd(source[c] + i);
        transpose(r); // r[k]: sample i + k of the four cascades
        for (int k = 0; k < 4; ++k)
            r[k] = cascade(r[k]);
        transpose(r);
        for (int c = 0; c < 4; ++c)
            _mm256_storeu_pd(target[c] + i, r[c]);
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

} // namespace

void quadsAvx(int sections, const double* const* in, double* const* data, int n, const double* const* taps,
              double* const* delays)
{
    switch (sections)
    {
        case 1: quads<1>(in, data, n, taps, delays); break;
        case 2: quads<2>(in, data, n, taps, delays); break;
        case 3: quads<3>(in, data, n, taps, delays); break;
        default: quads<4>(in, data, n, taps, delays); break;
    }
}

namespace
{
// Two cascades a, b through one section in the two halves of 128-bit registers.
void sectionPair(const double* const* in, double* const* data, int n, const double* const* taps, double* const* delays)
{
    const double* ta = taps[0];
    const double* tb = taps[1];
    const __m128d b0 = _mm_set_pd(tb[0], ta[0]), b1 = _mm_set_pd(tb[1], ta[1]), b2 = _mm_set_pd(tb[2], ta[2]);
    const __m128d a1 = _mm_set_pd(tb[4], ta[4]), a2 = _mm_set_pd(tb[5], ta[5]);
    __m128d s0 = _mm_set_pd(delays[1][0], delays[0][0]), s1 = _mm_set_pd(delays[1][1], delays[0][1]);
    const auto step = [&](__m128d x) {
        const __m128d y = _mm_add_pd(_mm_mul_pd(b0, x), s0);
        s0 = _mm_sub_pd(_mm_add_pd(_mm_mul_pd(b1, x), s1), _mm_mul_pd(a1, y));
        s1 = _mm_sub_pd(_mm_mul_pd(b2, x), _mm_mul_pd(a2, y));
        return y;
    };
    const double* const inA = in[0];
    const double* const inB = in[1];
    double* const outA = data[0];
    double* const outB = data[1];
    int i = 0;
    // Four samples a step: [a0 b0 a2 b2] and [a1 b1 a3 b3] from whole loads, the outputs put
    // back the same way.
    for (; i + 4 <= n; i += 4)
    {
        const __m256d va = _mm256_loadu_pd(inA + i), vb = _mm256_loadu_pd(inB + i);
        const __m256d even = _mm256_unpacklo_pd(va, vb), odd = _mm256_unpackhi_pd(va, vb);
        const __m128d y0 = step(_mm256_castpd256_pd128(even));
        const __m128d y1 = step(_mm256_castpd256_pd128(odd));
        const __m128d y2 = step(_mm256_extractf128_pd(even, 1));
        const __m128d y3 = step(_mm256_extractf128_pd(odd, 1));
        const __m256d outEven = _mm256_insertf128_pd(_mm256_castpd128_pd256(y0), y2, 1);
        const __m256d outOdd = _mm256_insertf128_pd(_mm256_castpd128_pd256(y1), y3, 1);
        _mm256_storeu_pd(outA + i, _mm256_unpacklo_pd(outEven, outOdd));
        _mm256_storeu_pd(outB + i, _mm256_unpackhi_pd(outEven, outOdd));
    }
    for (; i + 2 <= n; i += 2)
    {
        const __m128d va = _mm_loadu_pd(inA + i), vb = _mm_loadu_pd(inB + i);
        const __m128d y0 = step(_mm_unpacklo_pd(va, vb));
        const __m128d y1 = step(_mm_unpackhi_pd(va, vb));
        _mm_storeu_pd(outA + i, _mm_unpacklo_pd(y0, y1));
        _mm_storeu_pd(outB + i, _mm_unpackhi_pd(y0, y1));
    }
    if (i < n)
    {
        const __m128d y = step(_mm_set_pd(inB[i], inA[i]));
        _mm_storel_pd(outA + i, y);
        _mm_storeh_pd(outB + i, y);
    }
    _mm_storel_pd(delays[0], s0);
    _mm_storeh_pd(delays[1], s0);
    _mm_storel_pd(delays[0] + 1, s1);
    _mm_storeh_pd(delays[1] + 1, s1);
}

// f(std::integral_constant<int, i>{}) for i in order.
template <typename F, int... i>
inline void forIndices(F& f, std::integer_sequence<int, i...>)
{
    (f(std::integral_constant<int, i>{}), ...);
}

// Two cascades a, b through D sections in one pass: register g holds section 2g on sample t - 2g
// (low half: a, b) and section 2g + 1 on sample t - 2g - 1 (high half), so each section takes its
// input from the previous step's output of the section before it. Where D is odd, the high half of
// the last register runs a section of zero taps whose output and state are dropped.
template <int D>
void pipelinedPair(const double* const* in, double* const* data, int n, const double* const* taps,
                   double* const* delays)
{
    constexpr int G = (D + 1) / 2;
    static const double none[6] = {};
    double unused[2] = {};
    Section q[G];
    for (int g = 0; g < G; ++g)
    {
        const int j = 2 * g, k = 2 * g + 1 < D ? 2 * g + 1 : -1;
        const double* t[4] = {taps[j], taps[D + j], k < 0 ? none : taps[k], k < 0 ? none : taps[D + k]};
        double* d[4] = {delays[j], delays[D + j], k < 0 ? unused : delays[k], k < 0 ? unused : delays[D + k]};
        q[g] = load(t, d);
    }
    const double* const inA = in[0];
    const double* const inB = in[1];
    double* const outA = data[0];
    double* const outB = data[1];
    __m256d out[G];
    for (int g = 0; g < G; ++g)
        out[g] = _mm256_setzero_pd();
    // One step at time t on the input frame v (a, b); returns the last section's output, that of
    // sample t - (D - 1). Outside [D - 1, n - 1] only the sections whose sample lies in [0, n) move.
    const auto advance = [&](int t, __m128d v, bool edge) {
        for (int g = G - 1; g >= 0; --g)
        {
            const __m256d x = g == 0
                                  ? _mm256_insertf128_pd(_mm256_castpd128_pd256(v), _mm256_castpd256_pd128(out[0]), 1)
                                  : _mm256_permute2f128_pd(out[g], out[g - 1], 0x03);
            if (!edge)
            {
                out[g] = step(q[g], x);
                continue;
            }
            const int first = t - 2 * g, second = first - 1;
            const bool low = first >= 0 && first < n, high = second >= 0 && second < n;
            const __m256d keep =
                _mm256_castsi256_pd(_mm256_set_epi64x(high ? 0 : -1, high ? 0 : -1, low ? 0 : -1, low ? 0 : -1));
            const __m256d s0 = q[g].s0, s1 = q[g].s1;
            out[g] = step(q[g], x);
            q[g].s0 = _mm256_blendv_pd(q[g].s0, s0, keep);
            q[g].s1 = _mm256_blendv_pd(q[g].s1, s1, keep);
        }
        return D % 2 == 0 ? _mm256_extractf128_pd(out[G - 1], 1) : _mm256_castpd256_pd128(out[G - 1]);
    };
    const auto edgeStep = [&](int t) {
        const __m128d y = advance(t, t < n ? _mm_set_pd(inB[t], inA[t]) : _mm_setzero_pd(), true);
        const int i = t - (D - 1);
        if (i >= 0 && i < n)
        {
            _mm_storel_pd(outA + i, y);
            _mm_storeh_pd(outB + i, y);
        }
    };
    // One step on x0, the input frame in the low half and out[0]'s low half in the high; returns
    // the last register.
    const auto advanceInner = [&](__m256d x0) {
        for (int g = G - 1; g >= 1; --g)
            out[g] = step(q[g], _mm256_permute2f128_pd(out[g], out[g - 1], 0x03));
        out[0] = step(q[0], x0);
        return out[G - 1];
    };
    // Permute selector of the last register's half that holds the last section (high for even D).
    constexpr int half = D % 2 == 0 ? 0x31 : 0x20;
    // With n >= D - 1, step k of the first D - 1 (and of the last D - 1, from n on) moves fixed
    // sections: the halves that stay are known when compiling.
    const auto fixedEdgeStep = [&](auto stepIndex, auto starting) {
        constexpr int k = decltype(stepIndex)::value;
        constexpr bool start = decltype(starting)::value;
        const __m128d v = start ? _mm_set_pd(inB[k], inA[k]) : _mm_setzero_pd();
        // Registers from the last down, each reading the one before it as the previous step left it.
        const auto move = [&](auto reversedIndex) {
            constexpr int g = G - 1 - decltype(reversedIndex)::value;
            constexpr bool low = start ? 2 * g <= k : k < 2 * g;
            constexpr bool high = start ? 2 * g + 1 <= k : k < 2 * g + 1;
            if constexpr (low || high)
            {
                const __m256d x =
                    g == 0 ? _mm256_insertf128_pd(_mm256_castpd128_pd256(v), _mm256_castpd256_pd128(out[0]), 1)
                           : _mm256_permute2f128_pd(out[g], out[g == 0 ? 0 : g - 1], 0x03);
                const __m256d s0 = q[g].s0, s1 = q[g].s1;
                out[g] = step(q[g], x);
                if constexpr (!(low && high))
                {
                    constexpr int keep = low ? 0xC : 0x3;
                    q[g].s0 = _mm256_blend_pd(q[g].s0, s0, keep);
                    q[g].s1 = _mm256_blend_pd(q[g].s1, s1, keep);
                }
            }
        };
        forIndices(move, std::make_integer_sequence<int, G>{});
        if constexpr (!start)
        {
            const __m128d y = D % 2 == 0 ? _mm256_extractf128_pd(out[G - 1], 1) : _mm256_castpd256_pd128(out[G - 1]);
            const int i = n + k - (D - 1);
            _mm_storel_pd(outA + i, y);
            _mm_storeh_pd(outB + i, y);
        }
    };
    const bool fixedEdges = n >= D - 1;
    const auto fixedEdgeSteps = [&](auto starting) {
        const auto stepAt = [&](auto k) { fixedEdgeStep(k, starting); };
        forIndices(stepAt, std::make_integer_sequence<int, D - 1>{});
    };
    const int last = n + D - 2;
    int t = 0;
    if (fixedEdges)
    {
        fixedEdgeSteps(std::true_type{});
        t = D - 1;
    }
    for (; t < D - 1 && t <= last; ++t)
        edgeStep(t);
    // Four steps at a time: [a0 b0 a2 b2] and [a1 b1 a3 b3] from whole loads, each frame put beside
    // out[0] by one permute, and the outputs gathered back the same way.
    for (; t + 3 < n; t += 4)
    {
        const __m256d va = _mm256_loadu_pd(inA + t), vb = _mm256_loadu_pd(inB + t);
        const __m256d even = _mm256_unpacklo_pd(va, vb), odd = _mm256_unpackhi_pd(va, vb);
        const __m256d r0 = advanceInner(_mm256_permute2f128_pd(even, out[0], 0x20));
        const __m256d r1 = advanceInner(_mm256_permute2f128_pd(odd, out[0], 0x20));
        const __m256d r2 = advanceInner(_mm256_permute2f128_pd(even, out[0], 0x21));
        const __m256d r3 = advanceInner(_mm256_permute2f128_pd(odd, out[0], 0x21));
        const __m256d outEven = _mm256_permute2f128_pd(r0, r2, half), outOdd = _mm256_permute2f128_pd(r1, r3, half);
        const int i = t - (D - 1);
        _mm256_storeu_pd(outA + i, _mm256_unpacklo_pd(outEven, outOdd));
        _mm256_storeu_pd(outB + i, _mm256_unpackhi_pd(outEven, outOdd));
    }
    // Two steps at a time: both inputs read before the outputs of samples t - (D - 1) and the one
    // after are written (in place they are at or before t).
    for (; t + 1 < n; t += 2)
    {
        const __m128d va = _mm_loadu_pd(inA + t), vb = _mm_loadu_pd(inB + t);
        const __m128d y0 = advance(t, _mm_unpacklo_pd(va, vb), false);
        const __m128d y1 = advance(t + 1, _mm_unpackhi_pd(va, vb), false);
        const int i = t - (D - 1);
        _mm_storeu_pd(outA + i, _mm_unpacklo_pd(y0, y1));
        _mm_storeu_pd(outB + i, _mm_unpackhi_pd(y0, y1));
    }
    if (t < n)
    {
        const __m128d y = advance(t, _mm_set_pd(inB[t], inA[t]), false);
        _mm_storel_pd(outA + t - (D - 1), y);
        _mm_storeh_pd(outB + t - (D - 1), y);
        ++t;
    }
    if (fixedEdges)
        fixedEdgeSteps(std::false_type{});
    else
        for (; t <= last; ++t)
            edgeStep(t);
    for (int g = 0; g < G; ++g)
    {
        const int j = 2 * g, k = 2 * g + 1 < D ? 2 * g + 1 : -1;
        double* d[4] = {delays[j], delays[D + j], k < 0 ? unused : delays[k], k < 0 ? unused : delays[D + k]};
        store(q[g], d);
    }
}
} // namespace

void cascadePairAvx(int sections, const double* const* in, double* const* data, int n, const double* const* taps,
                    double* const* delays)
{
    switch (sections)
    {
        case 1: sectionPair(in, data, n, taps, delays); break;
        case 2: pipelinedPair<2>(in, data, n, taps, delays); break;
        case 3: pipelinedPair<3>(in, data, n, taps, delays); break;
        default: pipelinedPair<4>(in, data, n, taps, delays); break;
    }
}
} // namespace lrk::ipp::iirpaths

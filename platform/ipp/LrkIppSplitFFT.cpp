#include "platform/ipp/LrkIppSplitFFT.h"

#include <immintrin.h>

#include <atomic>
#include <cmath>
#include <stdexcept>
#include <vector>

namespace lrk::ipp::splitfft
{
namespace
{
// The work arrays sit one cache line apart beyond their length, so that their addresses never
// differ by a multiple of 4 KiB.
template <typename T>
constexpr std::size_t workStride(int order)
{
    return (std::size_t(1) << order) + 64 / sizeof(T);
}

template <typename T>
struct ScalarOps
{
    using R = T;
    static constexpr int W = 1;
    static R load(const T* p) { return *p; }
    static void store(T* p, R a) { *p = a; }
    static R set1(T a) { return a; }
    static R add(R a, R b) { return a + b; }
    static R sub(R a, R b) { return a - b; }
    static R mul(R a, R b) { return a * b; }
    static R mulAdd(R a, R b, R c) { return a * b + c; }
    static R mulSub(R a, R b, R c) { return a * b - c; }
};

template <typename T>
using Stage = typename SplitFFTPlan<T>::Stage;

// w16^k = e^(-2 pi i k/16) as re, im pairs, k = 0..9: the fixed twiddles of the radix-16 last pass.
constexpr long double c16 = 0.92387953251128675612818318939678829L, s16 = 0.38268343236508977172845998403039887L,
                      h16 = 0.70710678118654752440084436210484903L;
template <typename T>
constexpr T unit16[20] = {T(1),    T(0),    T(c16),  T(-s16), T(h16),  T(-h16), T(s16), T(-c16), T(0),    T(-1),
                          T(-s16), T(-c16), T(-h16), T(-h16), T(-c16), T(-s16), T(-1),  T(0),    T(-c16), T(s16)};

template <typename T>
using RunFn = void (*)(int, const Stage<T>*, int, const T*, const T*, T*, T*, T*);
} // namespace

// ---- x86-64 baseline: SSE2 and the scalar passes for the smallest sizes ----
namespace sse2
{
namespace
{
struct OpsD
{
    using T = double;
    using R = __m128d;
    static constexpr int W = 2;
    static R load(const T* p) { return _mm_loadu_pd(p); }
    static void store(T* p, R a) { _mm_storeu_pd(p, a); }
    static R set1(T a) { return _mm_set1_pd(a); }
    static R add(R a, R b) { return _mm_add_pd(a, b); }
    static R sub(R a, R b) { return _mm_sub_pd(a, b); }
    static R mul(R a, R b) { return _mm_mul_pd(a, b); }
    static R mulAdd(R a, R b, R c) { return _mm_add_pd(_mm_mul_pd(a, b), c); }
    static R mulSub(R a, R b, R c) { return _mm_sub_pd(_mm_mul_pd(a, b), c); }
    template <int S>
    static void storeChunks(T* y, R b0, R b1, R b2, R b3)
    {
        static_assert(S == 1);
        store(y, _mm_unpacklo_pd(b0, b1));
        store(y + 2, _mm_unpacklo_pd(b2, b3));
        store(y + 4, _mm_unpackhi_pd(b0, b1));
        store(y + 6, _mm_unpackhi_pd(b2, b3));
    }
};

struct OpsF
{
    using T = float;
    using R = __m128;
    static constexpr int W = 4;
    static R load(const T* p) { return _mm_loadu_ps(p); }
    static void store(T* p, R a) { _mm_storeu_ps(p, a); }
    static R set1(T a) { return _mm_set1_ps(a); }
    static R add(R a, R b) { return _mm_add_ps(a, b); }
    static R sub(R a, R b) { return _mm_sub_ps(a, b); }
    static R mul(R a, R b) { return _mm_mul_ps(a, b); }
    static R mulAdd(R a, R b, R c) { return _mm_add_ps(_mm_mul_ps(a, b), c); }
    static R mulSub(R a, R b, R c) { return _mm_sub_ps(_mm_mul_ps(a, b), c); }
    template <int S>
    static void storeChunks(T* y, R b0, R b1, R b2, R b3)
    {
        static_assert(S == 1);
        _MM_TRANSPOSE4_PS(b0, b1, b2, b3);
        store(y, b0);
        store(y + 4, b1);
        store(y + 8, b2);
        store(y + 12, b3);
    }
};

struct ScalarD : ScalarOps<double>
{
    using T = double;
};
struct ScalarF : ScalarOps<float>
{
    using T = float;
};

#include "platform/ipp/LrkIppSplitFFTPasses.inl"
} // namespace

void runVector(int o, const Stage<double>* s, int c, const double* sr, const double* si, double* dr, double* di,
               double* w)
{
    Passes<OpsD>::run(o, s, c, sr, si, dr, di, w);
}
void runVector(int o, const Stage<float>* s, int c, const float* sr, const float* si, float* dr, float* di, float* w)
{
    Passes<OpsF>::run(o, s, c, sr, si, dr, di, w);
}
void runScalar(int o, const Stage<double>* s, int c, const double* sr, const double* si, double* dr, double* di,
               double* w)
{
    Passes<ScalarD>::run(o, s, c, sr, si, dr, di, w);
}
void runScalar(int o, const Stage<float>* s, int c, const float* sr, const float* si, float* dr, float* di, float* w)
{
    Passes<ScalarF>::run(o, s, c, sr, si, dr, di, w);
}
} // namespace sse2

// ---- AVX2 + FMA ----
#if defined(__clang__)
#pragma clang attribute push(__attribute__((target("avx2,fma"))), apply_to = function)
#else
#pragma GCC push_options
#pragma GCC target("avx2,fma")
#endif
namespace avx2
{
namespace
{
struct OpsD
{
    using T = double;
    using R = __m256d;
    static constexpr int W = 4;
    static R load(const T* p) { return _mm256_loadu_pd(p); }
    static void store(T* p, R a) { _mm256_storeu_pd(p, a); }
    static R set1(T a) { return _mm256_set1_pd(a); }
    static R add(R a, R b) { return _mm256_add_pd(a, b); }
    static R sub(R a, R b) { return _mm256_sub_pd(a, b); }
    static R mul(R a, R b) { return _mm256_mul_pd(a, b); }
    static R mulAdd(R a, R b, R c) { return _mm256_fmadd_pd(a, b, c); }
    static R mulSub(R a, R b, R c) { return _mm256_fmsub_pd(a, b, c); }
    template <int S>
    static void storeChunks(T* y, R b0, R b1, R b2, R b3)
    {
        static_assert(S == 1);
        const R t0 = _mm256_unpacklo_pd(b0, b1), t1 = _mm256_unpackhi_pd(b0, b1);
        const R t2 = _mm256_unpacklo_pd(b2, b3), t3 = _mm256_unpackhi_pd(b2, b3);
        store(y, _mm256_permute2f128_pd(t0, t2, 0x20));
        store(y + 4, _mm256_permute2f128_pd(t1, t3, 0x20));
        store(y + 8, _mm256_permute2f128_pd(t0, t2, 0x31));
        store(y + 12, _mm256_permute2f128_pd(t1, t3, 0x31));
    }
};

struct OpsF
{
    using T = float;
    using R = __m256;
    static constexpr int W = 8;
    static R load(const T* p) { return _mm256_loadu_ps(p); }
    static void store(T* p, R a) { _mm256_storeu_ps(p, a); }
    static R set1(T a) { return _mm256_set1_ps(a); }
    static R add(R a, R b) { return _mm256_add_ps(a, b); }
    static R sub(R a, R b) { return _mm256_sub_ps(a, b); }
    static R mul(R a, R b) { return _mm256_mul_ps(a, b); }
    static R mulAdd(R a, R b, R c) { return _mm256_fmadd_ps(a, b, c); }
    static R mulSub(R a, R b, R c) { return _mm256_fmsub_ps(a, b, c); }
    template <int S>
    static void storeChunks(T* y, R b0, R b1, R b2, R b3)
    {
        if constexpr (S == 1)
        {
            const __m256d t0 = _mm256_castps_pd(_mm256_unpacklo_ps(b0, b1)),
                          t1 = _mm256_castps_pd(_mm256_unpackhi_ps(b0, b1));
            const __m256d t2 = _mm256_castps_pd(_mm256_unpacklo_ps(b2, b3)),
                          t3 = _mm256_castps_pd(_mm256_unpackhi_ps(b2, b3));
            const R u0 = _mm256_castpd_ps(_mm256_unpacklo_pd(t0, t2)),
                    u1 = _mm256_castpd_ps(_mm256_unpackhi_pd(t0, t2));
            const R u2 = _mm256_castpd_ps(_mm256_unpacklo_pd(t1, t3)),
                    u3 = _mm256_castpd_ps(_mm256_unpackhi_pd(t1, t3));
            store(y, _mm256_permute2f128_ps(u0, u1, 0x20));
            store(y + 8, _mm256_permute2f128_ps(u2, u3, 0x20));
            store(y + 16, _mm256_permute2f128_ps(u0, u1, 0x31));
            store(y + 24, _mm256_permute2f128_ps(u2, u3, 0x31));
        }
        else
        {
            static_assert(S == 4);
            store(y, _mm256_permute2f128_ps(b0, b1, 0x20));
            store(y + 8, _mm256_permute2f128_ps(b2, b3, 0x20));
            store(y + 16, _mm256_permute2f128_ps(b0, b1, 0x31));
            store(y + 24, _mm256_permute2f128_ps(b2, b3, 0x31));
        }
    }
};

#include "platform/ipp/LrkIppSplitFFTPasses.inl"
} // namespace

void runVector(int o, const Stage<double>* s, int c, const double* sr, const double* si, double* dr, double* di,
               double* w)
{
    Passes<OpsD>::run(o, s, c, sr, si, dr, di, w);
}
void runVector(int o, const Stage<float>* s, int c, const float* sr, const float* si, float* dr, float* di, float* w)
{
    Passes<OpsF>::run(o, s, c, sr, si, dr, di, w);
}
} // namespace avx2
#if defined(__clang__)
#pragma clang attribute pop
#else
#pragma GCC pop_options
#endif

// ---- AVX-512F ----
#if defined(__clang__)
#pragma clang attribute push(__attribute__((target("avx512f,avx2,fma"))), apply_to = function)
#else
#pragma GCC push_options
#pragma GCC target("avx512f,avx2,fma")
#endif
// GCC 12 flags the deliberately undefined registers inside its own AVX-512 intrinsics.
#if !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#pragma GCC diagnostic ignored "-Wuninitialized"
#endif
namespace avx512
{
namespace
{
// 4 x 4 transpose of 128-bit lanes: output j = lane j of x0, x1, x2, x3.
inline void storeLaneTranspose(float* y, __m512 x0, __m512 x1, __m512 x2, __m512 x3)
{
    const __m512 v0 = _mm512_shuffle_f32x4(x0, x1, 0x44), v1 = _mm512_shuffle_f32x4(x2, x3, 0x44);
    const __m512 v2 = _mm512_shuffle_f32x4(x0, x1, 0xEE), v3 = _mm512_shuffle_f32x4(x2, x3, 0xEE);
    _mm512_storeu_ps(y, _mm512_shuffle_f32x4(v0, v1, 0x88));
    _mm512_storeu_ps(y + 16, _mm512_shuffle_f32x4(v0, v1, 0xDD));
    _mm512_storeu_ps(y + 32, _mm512_shuffle_f32x4(v2, v3, 0x88));
    _mm512_storeu_ps(y + 48, _mm512_shuffle_f32x4(v2, v3, 0xDD));
}

struct OpsD
{
    using T = double;
    using R = __m512d;
    static constexpr int W = 8;
    static R load(const T* p) { return _mm512_loadu_pd(p); }
    static void store(T* p, R a) { _mm512_storeu_pd(p, a); }
    static R set1(T a) { return _mm512_set1_pd(a); }
    static R add(R a, R b) { return _mm512_add_pd(a, b); }
    static R sub(R a, R b) { return _mm512_sub_pd(a, b); }
    static R mul(R a, R b) { return _mm512_mul_pd(a, b); }
    static R mulAdd(R a, R b, R c) { return _mm512_fmadd_pd(a, b, c); }
    static R mulSub(R a, R b, R c) { return _mm512_fmsub_pd(a, b, c); }
    template <int S>
    static void storeChunks(T* y, R b0, R b1, R b2, R b3)
    {
        if constexpr (S == 1)
        {
            // Pairs (b0, b1) and (b2, b3) interleaved, then the pairs of pairs: 8 two-source permutes.
            const __m512i lo = _mm512_setr_epi64(0, 8, 1, 9, 2, 10, 3, 11),
                          hi = _mm512_setr_epi64(4, 12, 5, 13, 6, 14, 7, 15);
            const __m512i first = _mm512_setr_epi64(0, 1, 8, 9, 2, 3, 10, 11),
                          second = _mm512_setr_epi64(4, 5, 12, 13, 6, 7, 14, 15);
            const R t01l = _mm512_permutex2var_pd(b0, lo, b1), t01h = _mm512_permutex2var_pd(b0, hi, b1);
            const R t23l = _mm512_permutex2var_pd(b2, lo, b3), t23h = _mm512_permutex2var_pd(b2, hi, b3);
            store(y, _mm512_permutex2var_pd(t01l, first, t23l));
            store(y + 8, _mm512_permutex2var_pd(t01l, second, t23l));
            store(y + 16, _mm512_permutex2var_pd(t01h, first, t23h));
            store(y + 24, _mm512_permutex2var_pd(t01h, second, t23h));
        }
        else
        {
            static_assert(S == 4);
            store(y, _mm512_shuffle_f64x2(b0, b1, 0x44));
            store(y + 8, _mm512_shuffle_f64x2(b2, b3, 0x44));
            store(y + 16, _mm512_shuffle_f64x2(b0, b1, 0xEE));
            store(y + 24, _mm512_shuffle_f64x2(b2, b3, 0xEE));
        }
    }
};

struct OpsF
{
    using T = float;
    using R = __m512;
    static constexpr int W = 16;
    static R load(const T* p) { return _mm512_loadu_ps(p); }
    static void store(T* p, R a) { _mm512_storeu_ps(p, a); }
    static R set1(T a) { return _mm512_set1_ps(a); }
    static R add(R a, R b) { return _mm512_add_ps(a, b); }
    static R sub(R a, R b) { return _mm512_sub_ps(a, b); }
    static R mul(R a, R b) { return _mm512_mul_ps(a, b); }
    static R mulAdd(R a, R b, R c) { return _mm512_fmadd_ps(a, b, c); }
    static R mulSub(R a, R b, R c) { return _mm512_fmsub_ps(a, b, c); }
    template <int S>
    static void storeChunks(T* y, R b0, R b1, R b2, R b3)
    {
        if constexpr (S == 1)
        {
            // As for double: pairs interleaved, then pairs of pairs, 8 two-source permutes.
            const __m512i lo = _mm512_setr_epi32(0, 16, 1, 17, 2, 18, 3, 19, 4, 20, 5, 21, 6, 22, 7, 23);
            const __m512i hi = _mm512_setr_epi32(8, 24, 9, 25, 10, 26, 11, 27, 12, 28, 13, 29, 14, 30, 15, 31);
            const __m512i first = _mm512_setr_epi32(0, 1, 16, 17, 2, 3, 18, 19, 4, 5, 20, 21, 6, 7, 22, 23);
            const __m512i second = _mm512_setr_epi32(8, 9, 24, 25, 10, 11, 26, 27, 12, 13, 28, 29, 14, 15, 30, 31);
            const R t01l = _mm512_permutex2var_ps(b0, lo, b1), t01h = _mm512_permutex2var_ps(b0, hi, b1);
            const R t23l = _mm512_permutex2var_ps(b2, lo, b3), t23h = _mm512_permutex2var_ps(b2, hi, b3);
            store(y, _mm512_permutex2var_ps(t01l, first, t23l));
            store(y + 16, _mm512_permutex2var_ps(t01l, second, t23l));
            store(y + 32, _mm512_permutex2var_ps(t01h, first, t23h));
            store(y + 48, _mm512_permutex2var_ps(t01h, second, t23h));
        }
        else
        {
            static_assert(S == 4);
            storeLaneTranspose(y, b0, b1, b2, b3);
        }
    }
};

#include "platform/ipp/LrkIppSplitFFTPasses.inl"
} // namespace

void runVector(int o, const Stage<double>* s, int c, const double* sr, const double* si, double* dr, double* di,
               double* w)
{
    Passes<OpsD>::run(o, s, c, sr, si, dr, di, w);
}
void runVector(int o, const Stage<float>* s, int c, const float* sr, const float* si, float* dr, float* di, float* w)
{
    Passes<OpsF>::run(o, s, c, sr, si, dr, di, w);
}
} // namespace avx512
#if !defined(__clang__)
#pragma GCC diagnostic pop
#endif
#if defined(__clang__)
#pragma clang attribute pop
#else
#pragma GCC pop_options
#endif

namespace
{
bool cpuHas(SplitFFTPath path) noexcept
{
    switch (path)
    {
        case SplitFFTPath::sse2: return true;
        case SplitFFTPath::avx2: return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma");
        case SplitFFTPath::avx512:
            return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma");
    }
    return false;
}

SplitFFTPath bestPath() noexcept
{
    if (cpuHas(SplitFFTPath::avx512))
        return SplitFFTPath::avx512;
    if (cpuHas(SplitFFTPath::avx2))
        return SplitFFTPath::avx2;
    return SplitFFTPath::sse2;
}

std::atomic<SplitFFTPath>& currentPath() noexcept
{
    static std::atomic<SplitFFTPath> path{bestPath()};
    return path;
}

// A path needs n/4 and n over the last radix to be whole vectors; smaller sizes step down to a
// narrower one.
template <typename T>
void run(int order, const std::vector<Stage<T>> (&stages)[2], const T* sr, const T* si, T* dr, T* di, T* work) noexcept
{
    constexpr bool f = sizeof(T) == 4;
    const SplitFFTPath path = currentPath().load(std::memory_order_relaxed);
    RunFn<T> fn = &sse2::runScalar;
    bool narrow = true;
    if (path == SplitFFTPath::avx512 && order >= 6)
    {
        fn = &avx512::runVector;
        narrow = false;
    }
    else if (path != SplitFFTPath::sse2 && order >= (f ? 6 : 4))
        fn = &avx2::runVector;
    else if (order >= 4)
        fn = &sse2::runVector;
    const std::vector<Stage<T>>& st = stages[narrow ? 1 : 0];
    fn(order, st.data(), int(st.size()), sr, si, dr, di, work);
}
} // namespace

bool splitFFTPathSupported(SplitFFTPath path) noexcept { return cpuHas(path); }

SplitFFTPath splitFFTPath() noexcept { return currentPath().load(std::memory_order_relaxed); }

bool setSplitFFTPathForTesting(SplitFFTPath path) noexcept
{
    if (!cpuHas(path))
        return false;
    currentPath().store(path);
    return true;
}

// Pass radices, measured paired on Zen 4 with 64-byte (AVX-512) and 32-byte (AVX2) vectors. Radix-4
// passes, the last one twiddle-free: radix 16 (two radix-4 steps with fixed twiddles in registers)
// or 4 for even orders, 8 or 4 then 2 for odd ones. From 8192 points the last pass stays narrow:
// the loads of a wide one, n/8 or n/16 apart, share one L1 set and lose their lines before reading
// them whole. Vectors narrower than a cache line gain nothing from radix 16 (register spills).
namespace
{
template <typename T>
std::vector<int> radices(int order, bool wide)
{
    constexpr bool single = sizeof(T) == 4;
    if (order <= 3)
        return {1 << order};
    std::vector<int> r(std::size_t((order - 2) / 2), 4); // all but the last 2 or 3 bits
    if (order % 2 == 0)
    {
        if (wide && order >= 8 && order <= (single ? 12 : 10))
            r.back() = 16;
        else
            r.push_back(4);
    }
    else if (single && wide && (order == 11 || order == 13))
    {
        r.resize(r.size() - 2); // 4 bits fewer, then a twiddled radix-8 pass and the radix-16 one
        r.insert(r.end(), {8, 16});
    }
    else if (order >= 13)
        r.insert(r.end(), {4, 2});
    else
        r.push_back(8);
    return r;
}
} // namespace

template <typename T>
SplitFFTPlan<T>::SplitFFTPlan(int order) : order_(order)
{
    if (order < minOrder || order > maxOrder)
        throw std::invalid_argument("split FFT order out of range");
    const std::size_t n = std::size_t(1) << order, quarter = n / 4;

    // The narrow list shares the tables of the passes it has in common with the wide one (its
    // leading passes of the same radix and stride).
    for (int k = 0; k < 2; ++k)
    {
        const std::vector<int> rs = radices<T>(order, k == 0);
        for (std::size_t j = 0, s = 1; j < rs.size(); s *= std::size_t(rs[j]), ++j)
            stages_[k].push_back(Stage{rs[j], int(s), nullptr, {}});
    }
    std::size_t shared = 0;
    while (shared + 1 < stages_[0].size() && shared + 1 < stages_[1].size() &&
           stages_[0][shared].radix == stages_[1][shared].radix)
        ++shared;

    auto tableValues = [&](const Stage& st) {
        const std::size_t radix = std::size_t(st.radix), s = std::size_t(st.stride);
        return s < 16 ? 6 * quarter : 2 * (radix - 1) * (n / (radix * s));
    };
    std::size_t values = 0;
    for (int k = 0; k < 2; ++k)
        for (std::size_t j = k == 0 ? 0 : shared; j + 1 < stages_[k].size(); ++j)
            values += tableValues(stages_[k][j]);
    table_.resize(values);

    // Every twiddle is an n-th root of unity, w_L^j = w_n^(j n/L). The first octant is computed in
    // long double and rounded to T (within half an ulp); the rest follows by exact symmetries.
    std::vector<T> rootRe(n), rootIm(n);
    {
        const std::size_t eighth = n / 8;
        std::vector<T> c(eighth + 1), sn(eighth + 1);
        const long double tau = 6.283185307179586476925286766559L;
        for (std::size_t j = 0; j <= eighth; ++j)
        {
            const long double a = tau * (long double)j / (long double)n;
            c[j] = T(std::cos(a));
            sn[j] = T(std::sin(a));
        }
        // cos and sin of 2 pi j/n for j <= n/4, then up to n/2, then up to n
        auto quarter = [&](std::size_t j, T& cj, T& sj) {
            if (j <= eighth)
            {
                cj = c[j];
                sj = sn[j];
            }
            else
            {
                cj = sn[n / 4 - j];
                sj = c[n / 4 - j];
            }
        };
        auto half = [&](std::size_t j, T& cj, T& sj) {
            if (j <= n / 4)
                quarter(j, cj, sj);
            else
            {
                T cp, sp;
                quarter(j - n / 4, cp, sp);
                cj = -sp;
                sj = cp;
            }
        };
        for (std::size_t j = 0; j < n; ++j)
        {
            T cj, sj;
            if (n < 8)
            {
                const long double a = tau * (long double)j / (long double)n;
                cj = T(std::cos(a));
                sj = T(std::sin(a));
            }
            else if (j <= n / 2)
                half(j, cj, sj);
            else
            {
                half(j - n / 2, cj, sj);
                cj = -cj;
                sj = -sj;
            }
            rootRe[j] = cj;
            rootIm[j] = -sj;
        }
    }

    T* t = table_.data();
    for (int k = 0; k < 2; ++k)
        for (std::size_t j = 0; j + 1 < stages_[k].size(); ++j)
        {
            Stage& st = stages_[k][j];
            if (k == 1 && j < shared)
            {
                st = stages_[0][j];
                continue;
            }
            const std::size_t radix = std::size_t(st.radix), s = std::size_t(st.stride), L = n / s, m = L / radix;
            auto w = [&](std::size_t rp, int part) {
                const std::size_t j = (rp % L) * (n / L);
                return part == 0 ? rootRe[j] : rootIm[j];
            };
            if (s < 16)
                for (int c = 0; c < 6; ++c)
                {
                    st.twiddlesByLane[c] = t;
                    for (std::size_t e = 0; e < quarter; ++e)
                        *t++ = w(std::size_t(c / 2 + 1) * (e / s), c % 2);
                }
            else
            {
                st.twiddles = t;
                for (std::size_t p = 0; p < m; ++p)
                    for (std::size_t r = 1; r < radix; ++r)
                    {
                        *t++ = w(r * p, 0);
                        *t++ = w(r * p, 1);
                    }
            }
        }
}

template <typename T>
std::size_t SplitFFTPlan<T>::workValues(int order) noexcept
{
    return 4 * workStride<T>(order);
}

template <typename T>
void SplitFFTPlan<T>::forward(const T* srcRe, const T* srcIm, T* dstRe, T* dstIm, T* work) const noexcept
{
    run<T>(order_, stages_, srcRe, srcIm, dstRe, dstIm, work);
}

template class SplitFFTPlan<float>;
template class SplitFFTPlan<double>;
} // namespace lrk::ipp::splitfft

#include "platform/ipp/LrkIppSplitFFT.h"

#include "platform/ipp/LrkIppCopies.h"
#include "platform/ipp/LrkIppSplitFFTPaths.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <stdexcept>
#include <vector>

namespace lrk::ipp::splitfft
{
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

enum class Runner
{
    scalar,
    sse2,
    avx2,
    avx512
};

// A path needs n/4 and n over the last radix to be whole vectors; smaller sizes step down to a
// narrower one.
template <typename T>
Runner runner(int order) noexcept
{
    constexpr bool f = sizeof(T) == 4;
    const SplitFFTPath path = currentPath().load(std::memory_order_relaxed);
    if (path == SplitFFTPath::avx512 && order >= 6)
        return Runner::avx512;
    if (path != SplitFFTPath::sse2 && order >= (f ? 6 : 4))
        return Runner::avx2;
    return order >= 4 ? Runner::sse2 : Runner::scalar;
}

template <typename T>
void run(int order, const std::vector<Stage<T>> (&stages)[2], const T* sr, const T* si, T* dr, T* di, T* work) noexcept
{
    const Runner r = runner<T>(order);
    RunFn<T> fn = &sse2::runScalar;
    if (r == Runner::avx512)
        fn = &avx512::runVector;
    else if (r == Runner::avx2)
        fn = &avx2::runVector;
    else if (r == Runner::sse2)
        fn = &sse2::runVector;
    const std::vector<Stage<T>>& st = stages[r == Runner::avx512 ? 0 : 1];
    fn(order, st.data(), int(st.size()), sr, si, dr, di, work);
}

// The paths that fold the copies into their passes (SSE2 and AVX2 vectors, two passes or more, the
// first by lane over stride 1); the others copy beside the transform.
template <typename T>
bool foldsCopies(const std::vector<Stage<T>>& stages, Runner r) noexcept
{
    return (r == Runner::sse2 || r == Runner::avx2) && stages.size() >= 2 && stages[0].twiddlesByLane[0] != nullptr &&
           stages[0].stride == 1;
}

template <typename T>
void deinterleave(const T* z, T* re, T* im, std::size_t n, Runner r) noexcept
{
    if (r == Runner::avx512)
        copies::deinterleaveAvx512(z, re, im, int(n));
    else
        for (std::size_t t = 0; t < n; ++t)
        {
            re[t] = z[2 * t];
            im[t] = z[2 * t + 1];
        }
}

template <typename T>
void interleave(const T* re, const T* im, T* z, std::size_t n, Runner r) noexcept
{
    if (r == Runner::avx512)
        copies::interleaveAvx512(re, im, z, int(n));
    else
        for (std::size_t t = 0; t < n; ++t)
        {
            z[2 * t] = re[t];
            z[2 * t + 1] = im[t];
        }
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

template <typename T>
void SplitFFTPlan<T>::forwardFromInterleaved(const T* z, bool zeroHalf, T* dstRe, T* dstIm, T* work) const noexcept
{
    const Runner r = runner<T>(order_);
    const std::vector<Stage>& st = stages_[1];
    if (!foldsCopies<T>(st, r))
    {
        const std::size_t n = size(), read = zeroHalf ? n / 2 : n;
        deinterleave(z, dstRe, dstIm, read, r);
        std::fill(dstRe + read, dstRe + n, T(0));
        std::fill(dstIm + read, dstIm + n, T(0));
        run<T>(order_, stages_, dstRe, dstIm, dstRe, dstIm, work);
    }
    else if (r == Runner::avx2)
        avx2::runFromInterleaved(order_, st.data(), int(st.size()), z, dstRe, dstIm, work, zeroHalf);
    else
        sse2::runFromInterleaved(order_, st.data(), int(st.size()), z, dstRe, dstIm, work, zeroHalf);
}

// The inverse runs forward on (im, re) and writes its (re, im) result exchanged.
template <typename T>
void SplitFFTPlan<T>::inverseToInterleavedAdding(const T* srcRe, const T* srcIm, const T* addend, T* z, T* high,
                                                 T* work) const noexcept
{
    const Runner r = runner<T>(order_);
    const std::vector<Stage>& st = stages_[1];
    if (!foldsCopies<T>(st, r))
    {
        const std::size_t d = workStride<T>(order_);
        T* const re = work + 2 * d;
        T* const im = work + 3 * d;
        run<T>(order_, stages_, srcIm, srcRe, re, im, work);
        const std::size_t half = size() / 2;
        interleave(im, re, z, half, r);
        interleave(im + half, re + half, high, size() - half, r);
        if (addend != nullptr)
            for (std::size_t j = 0; j < size(); ++j)
                z[j] = z[j] + addend[j];
    }
    else if (r == Runner::avx2)
        avx2::runToInterleaved(order_, st.data(), int(st.size()), srcIm, srcRe, z, high, work, true, addend);
    else
        sse2::runToInterleaved(order_, st.data(), int(st.size()), srcIm, srcRe, z, high, work, true, addend);
}

template class SplitFFTPlan<float>;
template class SplitFFTPlan<double>;
} // namespace lrk::ipp::splitfft

#include "platform/ipp/LrkIppIIR.h"

#include "platform/ipp/LrkIppIIRPaths.h"

#include <emmintrin.h>

#include <cstring>
#include <new>
#include <type_traits>

namespace lrk::ipp
{
bool iirpaths::hasAvx()
{
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx");
}

// Header at the start of the caller's buffer, followed by the taps and the delay line.
template <typename T>
struct IIRStateBiquad
{
    int sections;
    T* taps;  // six per section
    T* delay; // two per section
};

struct IIRStateBiquadF32 : IIRStateBiquad<float>
{};
struct IIRStateBiquadF64 : IIRStateBiquad<double>
{};

namespace
{
constexpr std::size_t headerBytes = 64;

template <typename T>
Status getStateSize(int sections, int* bytes)
{
    if (bytes == nullptr)
        return nullPointerError;
    if (sections < 1)
        return sizeError;
    *bytes = int(headerBytes + std::size_t(sections) * 8 * sizeof(T));
    return ok;
}

template <typename S, typename T>
Status init(S** state, const T* taps, int sections, const T* delayLine, uint8_t* buffer)
{
    if (state == nullptr || taps == nullptr || buffer == nullptr)
        return nullPointerError;
    if (sections < 1)
        return sizeError;
    static_assert(sizeof(S) <= headerBytes);
    S* s = new (buffer) S{};
    s->sections = sections;
    s->taps = reinterpret_cast<T*>(buffer + headerBytes);
    s->delay = s->taps + 6 * sections;
    std::memcpy(s->taps, taps, std::size_t(sections) * 6 * sizeof(T));
    if (delayLine != nullptr)
        std::memcpy(s->delay, delayLine, std::size_t(sections) * 2 * sizeof(T));
    else
        std::memset(s->delay, 0, std::size_t(sections) * 2 * sizeof(T));
    *state = s;
    return ok;
}

// One section over the block, its state in registers.
template <typename T>
void runSection(T* data, int n, const T* c, T* delay)
{
    const T b0 = c[0], b1 = c[1], b2 = c[2], a1 = c[4], a2 = c[5];
    T s0 = delay[0], s1 = delay[1];
    for (int i = 0; i < n; ++i)
    {
        const T x = data[i];
        const T y = b0 * x + s0;
        s0 = (b1 * x + s1) - a1 * y;
        s1 = b2 * x - a2 * y;
        data[i] = y;
    }
    delay[0] = s0;
    delay[1] = s1;
}

// Two sections in one pass: the second section's work on sample i overlaps the first's on sample
// i + 1, hiding most of the recursion's latency. Same arithmetic as two single passes.
template <typename T>
void runSectionPair(T* data, int n, const T* c, T* delay)
{
    const T p0 = c[0], p1 = c[1], p2 = c[2], pa1 = c[4], pa2 = c[5];
    const T q0 = c[6], q1 = c[7], q2 = c[8], qa1 = c[10], qa2 = c[11];
    T ps0 = delay[0], ps1 = delay[1], qs0 = delay[2], qs1 = delay[3];
    for (int i = 0; i < n; ++i)
    {
        const T x = data[i];
        const T u = p0 * x + ps0;
        ps0 = (p1 * x + ps1) - pa1 * u;
        ps1 = p2 * x - pa2 * u;
        const T y = q0 * u + qs0;
        qs0 = (q1 * u + qs1) - qa1 * y;
        qs1 = q2 * u - qa2 * y;
        data[i] = y;
    }
    delay[0] = ps0;
    delay[1] = ps1;
    delay[2] = qs0;
    delay[3] = qs1;
}

// Four sections in one pass; the coefficients come from memory (loads stay off the recursion).
template <typename T>
void runSectionQuad(T* data, int n, const T* c, T* delay)
{
    T s[8];
    for (int j = 0; j < 8; ++j)
        s[j] = delay[j];
    for (int i = 0; i < n; ++i)
    {
        T x = data[i];
        for (int j = 0; j < 4; ++j)
        {
            const T* k = c + 6 * j;
            const T y = k[0] * x + s[2 * j];
            s[2 * j] = (k[1] * x + s[2 * j + 1]) - k[4] * y;
            s[2 * j + 1] = k[2] * x - k[5] * y;
            x = y;
        }
        data[i] = x;
    }
    for (int j = 0; j < 8; ++j)
        delay[j] = s[j];
}

template <typename S, typename T>
Status filter(T* data, int n, S* state)
{
    if (data == nullptr || state == nullptr)
        return nullPointerError;
    if (n < 1)
        return sizeError;
    int k = 0;
    for (; k + 4 <= state->sections; k += 4)
        runSectionQuad(data, n, state->taps + 6 * k, state->delay + 2 * k);
    for (; k + 2 <= state->sections; k += 2)
        runSectionPair(data, n, state->taps + 6 * k, state->delay + 2 * k);
    if (k < state->sections)
        runSection(data, n, state->taps + 6 * k, state->delay + 2 * k);
    return ok;
}

// S sections of 2P cascades over their blocks, each pair of cascades in the two lanes of one
// register and the P pairs' recursions interleaved, so that their latencies overlap: every lane
// performs exactly the scalar steps of runSection, so each output is bit-identical to filtering
// that cascade alone. taps[S * c + j] and delays[S * c + j] address section j of cascade c (six
// taps, two state values), so that the sections of one cascade may come from several states.
template <int S, int P>
void runPairSections(const double* const* in, double* const* data, int n, const double* const* taps,
                     double* const* delays)
{
    __m128d k[P][S][5], s0[P][S], s1[P][S];
    for (int p = 0; p < P; ++p)
        for (int j = 0; j < S; ++j)
        {
            const double* ta = taps[S * (2 * p) + j];
            const double* tb = taps[S * (2 * p + 1) + j];
            const double* da = delays[S * (2 * p) + j];
            const double* db = delays[S * (2 * p + 1) + j];
            const int t[5] = {0, 1, 2, 4, 5};
            for (int m = 0; m < 5; ++m)
                k[p][j][m] = _mm_set_pd(tb[t[m]], ta[t[m]]);
            s0[p][j] = _mm_set_pd(db[0], da[0]);
            s1[p][j] = _mm_set_pd(db[1], da[1]);
        }
    const auto step = [&](int p, __m128d x) {
        for (int j = 0; j < S; ++j)
        {
            const __m128d y = _mm_add_pd(_mm_mul_pd(k[p][j][0], x), s0[p][j]);
            s0[p][j] = _mm_sub_pd(_mm_add_pd(_mm_mul_pd(k[p][j][1], x), s1[p][j]), _mm_mul_pd(k[p][j][3], y));
            s1[p][j] = _mm_sub_pd(_mm_mul_pd(k[p][j][2], x), _mm_mul_pd(k[p][j][4], y));
            x = y;
        }
        return x;
    };
    int i = 0;
    for (; i + 2 <= n; i += 2)
        for (int p = 0; p < P; ++p)
        {
            double* a = data[2 * p];
            double* b = data[2 * p + 1];
            const __m128d va = _mm_loadu_pd(in[2 * p] + i), vb = _mm_loadu_pd(in[2 * p + 1] + i);
            const __m128d y0 = step(p, _mm_unpacklo_pd(va, vb));
            const __m128d y1 = step(p, _mm_unpackhi_pd(va, vb));
            _mm_storeu_pd(a + i, _mm_unpacklo_pd(y0, y1));
            _mm_storeu_pd(b + i, _mm_unpackhi_pd(y0, y1));
        }
    if (i < n)
        for (int p = 0; p < P; ++p)
        {
            double* a = data[2 * p];
            double* b = data[2 * p + 1];
            const __m128d y = step(p, _mm_set_pd(in[2 * p + 1][i], in[2 * p][i]));
            _mm_storel_pd(a + i, y);
            _mm_storeh_pd(b + i, y);
        }
    for (int p = 0; p < P; ++p)
        for (int j = 0; j < S; ++j)
        {
            double* da = delays[S * (2 * p) + j];
            double* db = delays[S * (2 * p + 1) + j];
            _mm_storel_pd(da, s0[p][j]);
            _mm_storeh_pd(db, s0[p][j]);
            _mm_storel_pd(da + 1, s1[p][j]);
            _mm_storeh_pd(db + 1, s1[p][j]);
        }
}

// Calls run with std::integral_constant<int, S> for runs of S <= 4 sections until k reaches
// sections (run advances k by S): fours, then one run of the rest.
template <typename Run>
void forSectionRuns(const int& k, int sections, Run&& run)
{
    while (k + 4 <= sections)
        run(std::integral_constant<int, 4>{});
    if (k + 3 <= sections)
        run(std::integral_constant<int, 3>{});
    else if (k + 2 <= sections)
        run(std::integral_constant<int, 2>{});
    else if (k + 1 <= sections)
        run(std::integral_constant<int, 1>{});
}

// Chosen when the module loads, so the audio thread never meets a first-use guard.
const bool avxPaths = iirpaths::hasAvx();

// One pair of cascades through `sections` sections given one by one (sectionTaps[c][j],
// sectionDelays[c][j]), in into data in the first pass, in place after, up to four sections a pass.
void runPairCascade(const double* const* in, double* const* data, int n, const double* const* const* sectionTaps,
                    double* const* const* sectionDelays, int sections)
{
    int k = 0;
    if (avxPaths)
    {
        for (; k < sections; k += 4)
        {
            const int count = sections - k < 4 ? sections - k : 4;
            const double* taps[8];
            double* delays[8];
            for (int c = 0; c < 2; ++c)
                for (int j = 0; j < count; ++j)
                {
                    taps[count * c + j] = sectionTaps[c][k + j];
                    delays[count * c + j] = sectionDelays[c][k + j];
                }
            iirpaths::cascadePairAvx(count, k == 0 ? in : data, data, n, taps, delays);
        }
        return;
    }
    const auto run = [&](auto count) {
        constexpr int S = decltype(count)::value;
        const double* taps[2 * S];
        double* delays[2 * S];
        for (int c = 0; c < 2; ++c)
            for (int j = 0; j < S; ++j)
            {
                taps[S * c + j] = sectionTaps[c][k + j];
                delays[S * c + j] = sectionDelays[c][k + j];
            }
        runPairSections<S, 1>(k == 0 ? in : data, data, n, taps, delays);
        k += S;
    };
    forSectionRuns(k, sections, run);
}

// P pairs of cascades of one section count, by runs of up to four sections.
// The first pass reads in[c] (which may be data[c]); the later ones run in place on data[c].
template <int P>
void runPairs(const double* const* in, double* const* data, int n, IIRStateBiquadF64* const* states)
{
    const int sections = states[0]->sections;
    int p = 0;
    // On AVX two pairs at a time in one register, up to four sections a pass.
    if (avxPaths)
        for (; p + 2 <= P; p += 2)
            for (int k = 0; k < sections; k += 4)
            {
                const int count = sections - k < 4 ? sections - k : 4;
                const double* taps[16];
                double* delays[16];
                for (int c = 0; c < 4; ++c)
                    for (int j = 0; j < count; ++j)
                    {
                        taps[count * c + j] = states[2 * p + c]->taps + 6 * (k + j);
                        delays[count * c + j] = states[2 * p + c]->delay + 2 * (k + j);
                    }
                iirpaths::quadsAvx(count, k == 0 ? in + 2 * p : data + 2 * p, data + 2 * p, n, taps, delays);
            }
    if (p == P)
        return;
    if (avxPaths && sections <= 4)
    {
        // The pair that is left, in one pass.
        const double* taps[8];
        double* delays[8];
        for (int c = 0; c < 2; ++c)
            for (int j = 0; j < sections; ++j)
            {
                taps[sections * c + j] = states[2 * p + c]->taps + 6 * j;
                delays[sections * c + j] = states[2 * p + c]->delay + 2 * j;
            }
        iirpaths::cascadePairAvx(sections, in + 2 * p, data + 2 * p, n, taps, delays);
        return;
    }
    if (avxPaths)
    {
        // The pair that is left, four sections a pass.
        constexpr int most = 64;
        const double* taps[2][most];
        double* delays[2][most];
        const int count = sections < most ? sections : most;
        for (int c = 0; c < 2; ++c)
            for (int j = 0; j < count; ++j)
            {
                taps[c][j] = states[2 * p + c]->taps + 6 * j;
                delays[c][j] = states[2 * p + c]->delay + 2 * j;
            }
        const double* const* tapRows[2] = {taps[0], taps[1]};
        double* const* delayRows[2] = {delays[0], delays[1]};
        runPairCascade(in + 2 * p, data + 2 * p, n, tapRows, delayRows, count);
        return;
    }
    const double* taps[4 * 2 * P];
    double* delays[4 * 2 * P];
    int k = 0;
    const auto run = [&](auto count) {
        constexpr int S = decltype(count)::value;
        for (int c = 0; c < 2 * P; ++c)
            for (int j = 0; j < S; ++j)
            {
                taps[S * c + j] = states[c]->taps + 6 * (k + j);
                delays[S * c + j] = states[c]->delay + 2 * (k + j);
            }
        runPairSections<S, P>(k == 0 ? in : data, data, n, taps, delays);
        k += S;
    };
    forSectionRuns(k, sections, run);
}

Status filterPair(double* a, double* b, int n, IIRStateBiquadF64* sa, IIRStateBiquadF64* sb)
{
    if (a == nullptr || b == nullptr || sa == nullptr || sb == nullptr)
        return nullPointerError;
    if (n < 1)
        return sizeError;
    if (sa->sections != sb->sections || a == b)
    {
        filter(a, n, sa);
        return filter(b, n, sb);
    }
    double* data[2] = {a, b};
    IIRStateBiquadF64* states[2] = {sa, sb};
    runPairs<1>(data, data, n, states);
    return ok;
}

// Two blocks, each through its chain of cascades in order, the chains' sections concatenated and
// run up to four at a time in one pass over the pair.
Status filterPairChain(double* a, double* b, int n, IIRStateBiquadF64* const* chainA, IIRStateBiquadF64* const* chainB,
                       int stages)
{
    if (a == nullptr || b == nullptr || chainA == nullptr || chainB == nullptr)
        return nullPointerError;
    if (avxPaths && a != b && n >= 1 && stages >= 1 && stages <= 4)
    {
        // Up to four sections in all: the kernel's table filled directly, a's sections then b's.
        int total = 0;
        bool matched = true;
        for (int s = 0; s < stages; ++s)
        {
            if (chainA[s] == nullptr || chainB[s] == nullptr)
                return nullPointerError;
            matched = matched && chainA[s]->sections == chainB[s]->sections;
            total += chainA[s]->sections;
        }
        if (matched && total <= 4)
        {
            const double* taps[8];
            double* delays[8];
            for (int s = 0, k = 0; s < stages; ++s)
                for (int j = 0; j < chainA[s]->sections; ++j, ++k)
                {
                    taps[k] = chainA[s]->taps + 6 * j;
                    taps[total + k] = chainB[s]->taps + 6 * j;
                    delays[k] = chainA[s]->delay + 2 * j;
                    delays[total + k] = chainB[s]->delay + 2 * j;
                }
            double* data[2] = {a, b};
            iirpaths::cascadePairAvx(total, data, data, n, taps, delays);
            return ok;
        }
    }
    constexpr int most = 16;
    const double* sectionTaps[2][most];
    double* sectionDelays[2][most];
    int sections = 0;
    bool paired = a != b && stages >= 0;
    for (int s = 0; s < stages && paired; ++s)
    {
        if (chainA[s] == nullptr || chainB[s] == nullptr)
            return nullPointerError;
        const int count = chainA[s]->sections;
        paired = count == chainB[s]->sections && sections + count <= most;
        for (int j = 0; j < count && paired; ++j, ++sections)
        {
            sectionTaps[0][sections] = chainA[s]->taps + 6 * j;
            sectionTaps[1][sections] = chainB[s]->taps + 6 * j;
            sectionDelays[0][sections] = chainA[s]->delay + 2 * j;
            sectionDelays[1][sections] = chainB[s]->delay + 2 * j;
        }
    }
    if (n < 1)
        return sizeError;
    if (!paired)
    {
        for (int s = 0; s < stages; ++s)
        {
            if (chainA[s] == nullptr || chainB[s] == nullptr)
                return nullPointerError;
            filter(a, n, chainA[s]);
            filter(b, n, chainB[s]);
        }
        return ok;
    }
    double* data[2] = {a, b};
    const double* const* tapRows[2] = {sectionTaps[0], sectionTaps[1]};
    double* const* delayRows[2] = {sectionDelays[0], sectionDelays[1]};
    runPairCascade(data, data, n, tapRows, delayRows, sections);
    return ok;
}

Status filterGroup(const double* const* sources, double* const* data, IIRStateBiquadF64* const* states, int count,
                   int n)
{
    if (count < 0 || (count > 0 && (sources == nullptr || data == nullptr || states == nullptr)))
        return nullPointerError;
    // The common pair of one section count, without the general walk.
    if (count == 2 && n >= 1 && sources[0] != nullptr && sources[1] != nullptr && data[0] != nullptr &&
        data[1] != nullptr && data[0] != data[1] && states[0] != nullptr && states[1] != nullptr &&
        states[0]->sections == states[1]->sections)
    {
        runPairs<1>(sources, data, n, states);
        return ok;
    }
    bool shared = false;
    for (int c = 0; c < count; ++c)
    {
        if (sources[c] == nullptr || data[c] == nullptr || states[c] == nullptr)
            return nullPointerError;
        for (int d = 0; d < c; ++d)
            shared = shared || data[d] == data[c];
    }
    if (n < 1)
        return sizeError;
    const auto single = [&](int c) {
        if (sources[c] != data[c])
            std::memcpy(data[c], sources[c], std::size_t(n) * sizeof(double));
        filter(data[c], n, states[c]);
    };
    // A block that two cascades share runs through them in turn.
    if (shared)
    {
        for (int c = 0; c < count; ++c)
            single(c);
        return ok;
    }
    int c = 0;
    while (c < count)
    {
        // The longest run from c of up to four pairs with the same section count.
        int run = 1;
        while (c + run < count && run < 8 && states[c + run]->sections == states[c]->sections)
            ++run;
        const int pairs = run / 2;
        switch (pairs)
        {
            case 0: single(c); break;
            case 1: runPairs<1>(sources + c, data + c, n, states + c); break;
            case 2: runPairs<2>(sources + c, data + c, n, states + c); break;
            case 3: runPairs<3>(sources + c, data + c, n, states + c); break;
            default: runPairs<4>(sources + c, data + c, n, states + c); break;
        }
        c += pairs == 0 ? 1 : 2 * pairs;
    }
    return ok;
}

template <typename S, typename T>
Status getDelayLine(const S* state, T* delayLine)
{
    if (state == nullptr || delayLine == nullptr)
        return nullPointerError;
    std::memcpy(delayLine, state->delay, std::size_t(state->sections) * 2 * sizeof(T));
    return ok;
}

template <typename S, typename T>
Status setDelayLine(S* state, const T* delayLine)
{
    if (state == nullptr)
        return nullPointerError;
    if (delayLine != nullptr)
        std::memcpy(state->delay, delayLine, std::size_t(state->sections) * 2 * sizeof(T));
    else
        std::memset(state->delay, 0, std::size_t(state->sections) * 2 * sizeof(T));
    return ok;
}
} // namespace

Status iirBiquadGetStateSizeF32(int sections, int* bytes) { return getStateSize<float>(sections, bytes); }
Status iirBiquadGetStateSizeF64(int sections, int* bytes) { return getStateSize<double>(sections, bytes); }
Status iirBiquadInit(IIRStateBiquadF32** s, const float* t, int k, const float* d, uint8_t* b)
{
    return init(s, t, k, d, b);
}
Status iirBiquadInit(IIRStateBiquadF64** s, const double* t, int k, const double* d, uint8_t* b)
{
    return init(s, t, k, d, b);
}
Status iirFilterInPlace(float* data, int n, IIRStateBiquadF32* s) { return filter(data, n, s); }
Status iirFilterInPlace(double* data, int n, IIRStateBiquadF64* s) { return filter(data, n, s); }
Status iirFilterInPlacePair(double* a, double* b, int n, IIRStateBiquadF64* sa, IIRStateBiquadF64* sb)
{
    return filterPair(a, b, n, sa, sb);
}
Status iirFilterInPlacePairChain(double* a, double* b, int n, IIRStateBiquadF64* const* chainA,
                                 IIRStateBiquadF64* const* chainB, int stages)
{
    return filterPairChain(a, b, n, chainA, chainB, stages);
}
Status iirFilterInPlaceGroup(double* const* data, IIRStateBiquadF64* const* states, int count, int n)
{
    return filterGroup(data, data, states, count, n);
}
Status iirFilterGroup(const double* const* sources, double* const* data, IIRStateBiquadF64* const* states, int count,
                      int n)
{
    return filterGroup(sources, data, states, count, n);
}
Status iirGetDelayLine(const IIRStateBiquadF32* s, float* d) { return getDelayLine(s, d); }
Status iirGetDelayLine(const IIRStateBiquadF64* s, double* d) { return getDelayLine(s, d); }
Status iirSetDelayLine(IIRStateBiquadF32* s, const float* d) { return setDelayLine(s, d); }
Status iirSetDelayLine(IIRStateBiquadF64* s, const double* d) { return setDelayLine(s, d); }
} // namespace lrk::ipp

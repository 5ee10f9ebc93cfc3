// Biquad cascade of the back-ends with AVX: four sections at a time in the four lanes of one
// register (floats in 128 bits, doubles in 256 bits), then the remaining sections one at a time.
// Included inside the internal namespace of each such back-end, so that every instruction set
// compiles its own copy with internal linkage.
//
// Lane k of a group holds section k, one sample behind lane k - 1: at loop turn t it works on
// sample t - k, its input being the output of lane k - 1 from the turn before. The four sections
// of a turn are independent, so one register operation does all four updates, and each section
// still performs its own updates on its own input sequence in order: the results are exactly those
// of taking every sample through all sections in turn. The first three and last three turns leave
// the state of the lanes without a sample unchanged.
//
// Fused selects the rounding: false, every product and sum rounded on its own (transposed direct
// form II as y = x b0 + s0; s0 = (x b1 + s1) - y a1; s1 = b2 x - y a2); true, fused multiply-adds
// (y = fma(x, b0, s0); s0 = fma(-y, a1, fma(x, b1, s1)); s1 = fma(x, b2, -fl(y a2))). The fused
// form needs FMA3 and is instantiated only by the back-ends that have it.

template <typename T>
struct BiquadLanes;

template <>
struct BiquadLanes<float>
{
    using V = __m128;
    static V set(float a, float b, float c, float d) { return _mm_setr_ps(a, b, c, d); }
    static V zero() { return _mm_setzero_ps(); }
    // x in lane 0, lanes 0 .. 2 of v in lanes 1 .. 3.
    static V shiftIn(V v, float x)
    {
        return _mm_move_ss(_mm_castsi128_ps(_mm_slli_si128(_mm_castps_si128(v), 4)), _mm_set_ss(x));
    }
    static float lastLane(V v) { return _mm_cvtss_f32(_mm_shuffle_ps(v, v, _MM_SHUFFLE(3, 3, 3, 3))); }
    static float lane(V v, int k)
    {
        alignas(16) float l[4];
        _mm_store_ps(l, v);
        return l[k];
    }
    // updated in the lanes whose bit is set in lanes (bit k for lane k), old elsewhere.
    static V select(V old, V updated, unsigned lanes)
    {
        const __m128i bits = _mm_and_si128(_mm_set1_epi32(int(lanes)), _mm_setr_epi32(1, 2, 4, 8));
        return _mm_blendv_ps(old, updated, _mm_castsi128_ps(_mm_cmpeq_epi32(bits, _mm_setr_epi32(1, 2, 4, 8))));
    }
    template <bool Fused>
    static V step(V x, V b0, V b1, V b2, V a1, V a2, V& s0, V& s1)
    {
        if constexpr (Fused)
        {
            const V y = _mm_fmadd_ps(x, b0, s0);
            s0 = _mm_fnmadd_ps(y, a1, _mm_fmadd_ps(x, b1, s1));
            s1 = _mm_fmsub_ps(x, b2, _mm_mul_ps(y, a2));
            return y;
        }
        else
        {
            const V y = _mm_add_ps(_mm_mul_ps(x, b0), s0);
            s0 = _mm_sub_ps(_mm_add_ps(_mm_mul_ps(x, b1), s1), _mm_mul_ps(y, a1));
            s1 = _mm_sub_ps(_mm_mul_ps(b2, x), _mm_mul_ps(y, a2));
            return y;
        }
    }
};

template <>
struct BiquadLanes<double>
{
    using V = __m256d;
    static V set(double a, double b, double c, double d) { return _mm256_setr_pd(a, b, c, d); }
    static V zero() { return _mm256_setzero_pd(); }
    static V shiftIn(V v, double x)
    {
        // (0, 0, v0, v1) and v give (., v0, v1, v2) by one in-lane shuffle; x then fills lane 0.
        const V low = _mm256_permute2f128_pd(v, v, 0x08);
        return _mm256_blend_pd(_mm256_shuffle_pd(low, v, 0x4), _mm256_set1_pd(x), 0x1);
    }
    static double lastLane(V v)
    {
        return _mm_cvtsd_f64(_mm_unpackhi_pd(_mm256_extractf128_pd(v, 1), _mm_setzero_pd()));
    }
    static double lane(V v, int k)
    {
        alignas(32) double l[4];
        _mm256_store_pd(l, v);
        return l[k];
    }
    // The lane masks as integers: AVX has no 256-bit integer comparison, and a floating-point one
    // would see the small integers as subnormals (zero under denormals-are-zero).
    static V select(V old, V updated, unsigned lanes)
    {
        const auto on = [lanes](int k) { return (lanes >> k) & 1u ? int64_t(-1) : int64_t(0); };
        const V mask = _mm256_castsi256_pd(_mm256_setr_epi64x(on(0), on(1), on(2), on(3)));
        return _mm256_blendv_pd(old, updated, mask);
    }
    template <bool Fused>
    static V step(V x, V b0, V b1, V b2, V a1, V a2, V& s0, V& s1)
    {
        if constexpr (Fused)
        {
            const V y = _mm256_fmadd_pd(x, b0, s0);
            s0 = _mm256_fnmadd_pd(y, a1, _mm256_fmadd_pd(x, b1, s1));
            s1 = _mm256_fmsub_pd(x, b2, _mm256_mul_pd(y, a2));
            return y;
        }
        else
        {
            const V y = _mm256_add_pd(_mm256_mul_pd(x, b0), s0);
            s0 = _mm256_sub_pd(_mm256_add_pd(_mm256_mul_pd(x, b1), s1), _mm256_mul_pd(y, a1));
            s1 = _mm256_sub_pd(_mm256_mul_pd(b2, x), _mm256_mul_pd(y, a2));
            return y;
        }
    }
};

// a*b + c rounded once.
inline float fusedMultiplyAdd(float a, float b, float c) { return __builtin_fmaf(a, b, c); }
inline double fusedMultiplyAdd(double a, double b, double c) { return __builtin_fma(a, b, c); }

// One section on one sample, in the rounding of Fused.
template <bool Fused, typename T>
inline T biquadSection(const T* c, T& s0, T& s1, T x)
{
    if constexpr (Fused)
    {
        const T y = fusedMultiplyAdd(x, c[0], s0);
        const T u = fusedMultiplyAdd(x, c[1], s1);
        s0 = fusedMultiplyAdd(-y, c[4], u);
        s1 = fusedMultiplyAdd(x, c[2], -(y * c[5]));
        return y;
    }
    else
    {
        const T y = x * c[0] + s0;
        s0 = (x * c[1] + s1) - y * c[4];
        s1 = c[2] * x - y * c[5];
        return y;
    }
}

// Four sections: coefficients c[0 .. 23], state s[0 .. 7].
template <bool Fused, typename T>
void runBiquadLanes(T* data, uint32_t count, const T* c, T* s)
{
    using L = BiquadLanes<T>;
    using V = typename L::V;
    const V b0 = L::set(c[0], c[6], c[12], c[18]);
    const V b1 = L::set(c[1], c[7], c[13], c[19]);
    const V b2 = L::set(c[2], c[8], c[14], c[20]);
    const V a1 = L::set(c[4], c[10], c[16], c[22]);
    const V a2 = L::set(c[5], c[11], c[17], c[23]);
    V s0 = L::set(s[0], s[2], s[4], s[6]);
    V s1 = L::set(s[1], s[3], s[5], s[7]);
    V y = L::zero();
    const int64_t n = count;
    // Turn t: lane k on sample t - k, for the lanes with 0 <= t - k < n.
    const auto partialTurn = [&](int64_t t) {
        const V x = L::shiftIn(y, t < n ? data[t] : T(0));
        V n0 = s0, n1 = s1;
        const V out = L::template step<Fused>(x, b0, b1, b2, a1, a2, n0, n1);
        // Lanes k <= t have a sample, lanes k <= t - n have none left.
        const unsigned started = t >= 3 ? 0xFu : (2u << t) - 1u;
        const unsigned finished = t >= n ? (2u << (t - n)) - 1u : 0u;
        s0 = L::select(s0, n0, started & ~finished);
        s1 = L::select(s1, n1, started & ~finished);
        y = out;
        if (t >= 3)
            data[t - 3] = L::lastLane(out);
    };
    const int64_t steady = n >= 3 ? n : 3;
    int64_t t = 0;
    for (; t < 3 && t < n + 3; ++t)
        partialTurn(t);
    for (; t < steady; ++t)
    {
        const V x = L::shiftIn(y, data[t]);
        y = L::template step<Fused>(x, b0, b1, b2, a1, a2, s0, s1);
        data[t - 3] = L::lastLane(y);
    }
    for (; t < n + 3; ++t)
        partialTurn(t);
    for (int k = 0; k < 4; ++k)
    {
        s[2 * k] = L::lane(s0, k);
        s[2 * k + 1] = L::lane(s1, k);
    }
}

template <bool Fused, typename T>
void runBiquadCascade(T* data, uint32_t count, const T* coefficients, T* state, uint32_t sections)
{
    if (count == 0)
        return;
    uint32_t j = 0;
    for (; j + 4 <= sections; j += 4)
        runBiquadLanes<Fused>(data, count, coefficients + 6 * j, state + 2 * j);
    for (; j < sections; ++j)
    {
        const T* c = coefficients + 6 * j;
        T s0 = state[2 * j], s1 = state[2 * j + 1];
        for (uint32_t i = 0; i < count; ++i)
            data[i] = biquadSection<Fused>(c, s0, s1, data[i]);
        state[2 * j] = s0;
        state[2 * j + 1] = s1;
    }
}

// The neighbour fetch of the linear table lookups: for positions already clamped to [0, last] and
// truncated to 32-bit indices i, the table entries t[i] and t[i + 1], the upper one held at t[last]
// where i = last. Each lane reads both entries with one 64-bit or 128-bit load at
// j = min(i, last - 1), so the table needs two elements or more and no element beyond t[last] is
// read; where i = last the lower entry is taken from the upper one. The values are copied bits.
//
// Included inside the internal namespace of every back-end: the 128-bit fetch (SSE4.1) serves all
// of them; with AVX come the fetch of a 256-bit register and the remainder of the wider lookups.

// Lanes 0 .. 3 of i: four floats each.
[[gnu::always_inline]] inline void fetchNeighbours(const float* t, __m128i i, __m128i last, __m128i lastPair,
                                                   __m128& lower, __m128& upper)
{
    const __m128i j = _mm_min_epi32(i, lastPair);
    // Two indices per 64-bit move; they are never negative, so their halves need no sign extension.
    const auto j01 = uint64_t(_mm_cvtsi128_si64(j)), j23 = uint64_t(_mm_extract_epi64(j, 1));
    const auto pairAt = [t](uint64_t k) {
        return _mm_castsi128_ps(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(t + k)));
    };
    const __m128 p01 = _mm_movelh_ps(pairAt(uint32_t(j01)), pairAt(j01 >> 32));
    const __m128 p23 = _mm_movelh_ps(pairAt(uint32_t(j23)), pairAt(j23 >> 32));
    const __m128 low = _mm_shuffle_ps(p01, p23, _MM_SHUFFLE(2, 0, 2, 0));
    upper = _mm_shuffle_ps(p01, p23, _MM_SHUFFLE(3, 1, 3, 1));
    lower = _mm_blendv_ps(low, upper, _mm_castsi128_ps(_mm_cmpeq_epi32(i, last)));
}

// Lanes 0 and 1 of i: two doubles each.
[[gnu::always_inline]] inline void fetchNeighbours(const double* t, __m128i i, __m128i last, __m128i lastPair,
                                                   __m128d& lower, __m128d& upper)
{
    const __m128i j = _mm_min_epi32(i, lastPair);
    const __m128d p0 = _mm_loadu_pd(t + _mm_cvtsi128_si32(j));
    const __m128d p1 = _mm_loadu_pd(t + _mm_extract_epi32(j, 1));
    upper = _mm_unpackhi_pd(p0, p1);
    lower =
        _mm_blendv_pd(_mm_unpacklo_pd(p0, p1), upper, _mm_castsi128_pd(_mm_cvtepi32_epi64(_mm_cmpeq_epi32(i, last))));
}

// The bounds of one lookup: last = n - 1 and last - 1 in every lane, and whether the table has the
// two elements the pair loads need (a table of one element gives t[0] everywhere).
struct NeighbourBounds
{
    __m128i last;
    __m128i lastPair;
    bool paired;

    explicit NeighbourBounds(uint32_t n)
        : last(_mm_set1_epi32(int32_t(n - 1))), lastPair(_mm_set1_epi32(int32_t(n) - 2)), paired(n >= 2)
    {}
};

#ifdef __AVX__
// Eight floats or four doubles: whole holds whole numbers in [0, last] as T, lastValue is last as T
// (exact: float tables have at most 2^24 + 1 elements). Each pair is broadcast into a whole register
// and the pairs are put together by immediate blends, so only the two final shuffles compete for
// the shuffle port. The top lane is selected by a variable blend with AVX2, else bitwise: GCC 12
// turns a variable blend on a comparison into per-lane branches without AVX2.
[[gnu::always_inline]] inline void fetchNeighbours(const float* t, __m256 whole, __m256 lastValue,
                                                   const NeighbourBounds& b, __m256& lower, __m256& upper)
{
    const __m256i k = _mm256_cvttps_epi32(whole);
    const __m128i j0 = _mm_min_epi32(_mm256_castsi256_si128(k), b.lastPair);
    const __m128i j1 = _mm_min_epi32(_mm256_extractf128_si256(k, 1), b.lastPair);
    const auto j01 = uint64_t(_mm_cvtsi128_si64(j0)), j23 = uint64_t(_mm_extract_epi64(j0, 1));
    const auto j45 = uint64_t(_mm_cvtsi128_si64(j1)), j67 = uint64_t(_mm_extract_epi64(j1, 1));
    // A pair of floats read as one double (bits copied, the type allowed to alias the floats).
    using PairBits [[gnu::may_alias, gnu::aligned(4)]] = double;
    const auto pair = [t](uint64_t i) { return _mm256_set1_pd(*reinterpret_cast<const PairBits*>(t + uint32_t(i))); };
    // q0 = (pair 0, pair 1 | pair 4, pair 5), q1 = (pair 2, pair 3 | pair 6, pair 7)
    const __m256d q0 = _mm256_blend_pd(_mm256_blend_pd(pair(j01), pair(j01 >> 32), 0xA),
                                       _mm256_blend_pd(pair(j45), pair(j45 >> 32), 0xA), 0xC);
    const __m256d q1 = _mm256_blend_pd(_mm256_blend_pd(pair(j23), pair(j23 >> 32), 0xA),
                                       _mm256_blend_pd(pair(j67), pair(j67 >> 32), 0xA), 0xC);
    const __m256 q0f = _mm256_castpd_ps(q0), q1f = _mm256_castpd_ps(q1);
    upper = _mm256_shuffle_ps(q0f, q1f, _MM_SHUFFLE(3, 1, 3, 1));
    const __m256 top = _mm256_cmp_ps(whole, lastValue, _CMP_EQ_OQ);
#ifdef __AVX2__
    lower = _mm256_blendv_ps(_mm256_shuffle_ps(q0f, q1f, _MM_SHUFFLE(2, 0, 2, 0)), upper, top);
#else
    lower = _mm256_or_ps(_mm256_and_ps(top, upper),
                         _mm256_andnot_ps(top, _mm256_shuffle_ps(q0f, q1f, _MM_SHUFFLE(2, 0, 2, 0))));
#endif
}

[[gnu::always_inline]] inline void fetchNeighbours(const double* t, __m256d whole, __m256d lastValue,
                                                   const NeighbourBounds& b, __m256d& lower, __m256d& upper)
{
    const __m128i j = _mm_min_epi32(_mm256_cvttpd_epi32(whole), b.lastPair);
    const auto j01 = uint64_t(_mm_cvtsi128_si64(j)), j23 = uint64_t(_mm_extract_epi64(j, 1));
    const auto pair = [t](uint64_t i) {
        return _mm256_broadcast_pd(reinterpret_cast<const __m128d*>(t + uint32_t(i)));
    };
    const __m256d q0 = _mm256_blend_pd(pair(j01), pair(j23), 0xC);             // pair 0 | pair 2
    const __m256d q1 = _mm256_blend_pd(pair(j01 >> 32), pair(j23 >> 32), 0xC); // pair 1 | pair 3
    upper = _mm256_unpackhi_pd(q0, q1);
    const __m256d top = _mm256_cmp_pd(whole, lastValue, _CMP_EQ_OQ);
#ifdef __AVX2__
    lower = _mm256_blendv_pd(_mm256_unpacklo_pd(q0, q1), upper, top);
#else
    lower = _mm256_or_pd(_mm256_and_pd(top, upper), _mm256_andnot_pd(top, _mm256_unpacklo_pd(q0, q1)));
#endif
}
#endif

#ifdef __AVX__
// The elements after the last block of the 256-bit and wider lookups, four floats or two doubles at
// a time in 128-bit registers: few elements, so short dependency chains matter more than wide
// registers. Each lane gets the element formula of the remainder: p = scale x + offset; t[0] (or
// t[0] + p slope0 extrapolated) where p >= 0 is false, t[last] (or t[last] + (p - last) slopeN)
// where p >= last, else (1 - f) t[i] + f t[i + 1] with i = trunc(p), f = p - i; Fused computes
// p, the end lines and the interpolation t[i] - f t[i], then + f t[i + 1], as fused multiply-adds
// (FMA3; instantiated only where the back-end has it). Returns the number of elements done, a
// multiple of the lanes; the caller does the rest one at a time.
template <typename T>
struct QuarterLanes;

template <>
struct QuarterLanes<float>
{
    using V = __m128;
    static constexpr uint32_t lanes = 4;
    static V load(const float* p) { return _mm_loadu_ps(p); }
    static void store(float* p, V v) { _mm_storeu_ps(p, v); }
    static V set1(float x) { return _mm_set1_ps(x); }
    static V add(V a, V b) { return _mm_add_ps(a, b); }
    static V sub(V a, V b) { return _mm_sub_ps(a, b); }
    static V mul(V a, V b) { return _mm_mul_ps(a, b); }
    static V fmadd(V a, V b, V c) { return _mm_fmadd_ps(a, b, c); }
    static V fnmadd(V a, V b, V c) { return _mm_fnmadd_ps(a, b, c); }
    static V vmax(V a, V b) { return _mm_max_ps(a, b); }
    static V vmin(V a, V b) { return _mm_min_ps(a, b); }
    static V truncate(V a) { return _mm_round_ps(a, _MM_FROUND_TO_ZERO | _MM_FROUND_NO_EXC); }
    static __m128i indices(V whole) { return _mm_cvttps_epi32(whole); }
    // p >= bound ? ifAtLeast : otherwise, ordered (NaN takes otherwise).
    static V whereAtLeast(V p, V bound, V ifAtLeast, V otherwise)
    {
        return _mm_blendv_ps(otherwise, ifAtLeast, _mm_cmp_ps(p, bound, _CMP_GE_OQ));
    }
};

template <>
struct QuarterLanes<double>
{
    using V = __m128d;
    static constexpr uint32_t lanes = 2;
    static V load(const double* p) { return _mm_loadu_pd(p); }
    static void store(double* p, V v) { _mm_storeu_pd(p, v); }
    static V set1(double x) { return _mm_set1_pd(x); }
    static V add(V a, V b) { return _mm_add_pd(a, b); }
    static V sub(V a, V b) { return _mm_sub_pd(a, b); }
    static V mul(V a, V b) { return _mm_mul_pd(a, b); }
    static V fmadd(V a, V b, V c) { return _mm_fmadd_pd(a, b, c); }
    static V fnmadd(V a, V b, V c) { return _mm_fnmadd_pd(a, b, c); }
    static V vmax(V a, V b) { return _mm_max_pd(a, b); }
    static V vmin(V a, V b) { return _mm_min_pd(a, b); }
    static V truncate(V a) { return _mm_round_pd(a, _MM_FROUND_TO_ZERO | _MM_FROUND_NO_EXC); }
    static __m128i indices(V whole) { return _mm_cvttpd_epi32(whole); }
    static V whereAtLeast(V p, V bound, V ifAtLeast, V otherwise)
    {
        return _mm_blendv_pd(otherwise, ifAtLeast, _mm_cmp_pd(p, bound, _CMP_GE_OQ));
    }
};

template <bool Fused, bool Extrapolate, typename T>
uint32_t lookupQuarters(const T* in, T scale, T offset, const T* t, uint32_t n, T* out, uint32_t count)
{
    using Q = QuarterLanes<T>;
    using V = typename Q::V;
    const auto madd = [](V a, V b, V c) {
        if constexpr (Fused)
            return Q::fmadd(a, b, c);
        else
            return Q::add(Q::mul(a, b), c);
    };
    const uint32_t lastIndex = n - 1;
    const NeighbourBounds bounds(n);
    const V scaleV = Q::set1(scale), offsetV = Q::set1(offset), zero = Q::set1(T(0));
    const V last = Q::set1(static_cast<T>(lastIndex)), one = Q::set1(T(1));
    const V first = Q::set1(t[0]), lastValue = Q::set1(t[lastIndex]);
    const V slope0 = Q::set1(Extrapolate ? t[1] - t[0] : T(0));
    const V slopeN = Q::set1(Extrapolate ? t[lastIndex] - t[lastIndex - 1] : T(0));
    uint32_t k = 0;
    for (; count - k >= Q::lanes; k += Q::lanes)
    {
        const V p = madd(scaleV, Q::load(in + k), offsetV);
        const V whole = Q::truncate(Q::vmin(Q::vmax(p, zero), last));
        const V f = Q::sub(p, whole);
        V a = first, b = first;
        if (bounds.paired)
            fetchNeighbours(t, _mm_min_epi32(Q::indices(whole), bounds.last), bounds.last, bounds.lastPair, a, b);
        V inside;
        if constexpr (Fused)
            inside = Q::fmadd(f, b, Q::fnmadd(f, a, a));
        else
            inside = Q::add(Q::mul(Q::sub(one, f), a), Q::mul(f, b));
        const V below = Extrapolate ? madd(p, slope0, first) : first;
        const V above = Extrapolate ? madd(Q::sub(p, last), slopeN, lastValue) : lastValue;
        Q::store(out + k, Q::whereAtLeast(p, zero, Q::whereAtLeast(p, last, above, inside), below));
    }
    return k;
}
#endif

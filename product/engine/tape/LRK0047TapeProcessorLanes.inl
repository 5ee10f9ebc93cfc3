// The lane drivers of LRK0047TapeProcessorLanes over V (doubles), I (64-bit integers) and F
// (floats, as many as V has doubles), included inside an unnamed namespace by the file of each
// instruction set; no includes, no namespace.

template <typename V>
inline V loadLanes(const double* p)
{
    V v;
    __builtin_memcpy(&v, p, sizeof(V));
    return v;
}

template <typename V>
inline void storeLanes(double* p, V v)
{
    __builtin_memcpy(p, &v, sizeof(V));
}

template <typename V>
inline V splat(double x)
{
    V v;
    for (uint32_t k = 0; k < sizeof(V) / sizeof(double); ++k)
        v[k] = x;
    return v;
}

// A factor per sample, or one constant for the block.
template <typename V, bool perSample>
struct Factor
{
    const double* values;
    double constant;
    V lanes;

    Factor(const double* p, double c) : values(p), constant(c), lanes(splat<V>(c)) {}
    V at(uint32_t i) const { return perSample ? loadLanes<V>(values + i) : lanes; }
    double one(uint32_t i) const { return perSample ? values[i] : constant; }
};

// body(f) with f the factor of the array p, or of the constant c where p is nullptr.
template <typename V, typename Body>
inline void withFactor(const double* p, double c, Body&& body)
{
    if (p != nullptr)
        body(Factor<V, true>(p, c));
    else
        body(Factor<V, false>(p, c));
}

template <typename V, bool withOffset, typename Scale, typename Offset>
void scaleAndOffsetForm(double* h, Scale s, Offset o, uint32_t n)
{
    constexpr uint32_t width = sizeof(V) / sizeof(double);
    uint32_t i = 0;
    for (; i + width <= n; i += width)
    {
        V v = loadLanes<V>(h + i) * s.at(i);
        if constexpr (withOffset)
            v = v + o.at(i);
        storeLanes(h + i, v);
    }
    for (; i < n; ++i)
        h[i] = withOffset ? h[i] * s.one(i) + o.one(i) : h[i] * s.one(i);
}

template <typename V>
void scaleAndOffsetLanes(double* h, const double* scale, double scaleConstant, const double* offset,
                         double offsetConstant, uint32_t n)
{
    withFactor<V>(scale, scaleConstant, [&](auto s) {
        withFactor<V>(offset, offsetConstant, [&](auto o) {
            if (offset == nullptr && offsetConstant == 0.0)
                scaleAndOffsetForm<V, false>(h, s, o, n);
            else
                scaleAndOffsetForm<V, true>(h, s, o, n);
        });
    });
}

template <typename V, typename I>
bool distortionReachesLanes(const double* s, const double* curve, double curveConstant, const double* post,
                            double postConstant, const double* y, double* h, double threshold, uint32_t n)
{
    constexpr uint32_t width = sizeof(V) / sizeof(double);
    bool any = false;
    withFactor<V>(curve, curveConstant, [&](auto b) {
        withFactor<V>(post, postConstant, [&](auto p) {
            const V limit = splat<V>(threshold);
            I reaching{};
            uint32_t i = 0;
            for (; i + width <= n; i += width)
            {
                const V v = (loadLanes<V>(s + i) - b.at(i)) * p.at(i);
                storeLanes(h + i, v);
                V level = v + loadLanes<V>(y + i);
                I bits;
                __builtin_memcpy(&bits, &level, sizeof bits);
                bits &= INT64_MAX; // std::abs: the sign bit cleared
                __builtin_memcpy(&level, &bits, sizeof level);
                reaching |= level > limit;
            }
            for (uint32_t k = 0; k < width; ++k)
                any |= reaching[k] != 0;
            for (; i < n; ++i)
            {
                h[i] = (s[i] - b.one(i)) * p.one(i);
                any |= std::abs(h[i] + y[i]) > threshold;
            }
        });
    });
    return any;
}

template <typename V>
void sumWetLanes(double* y, const double* h, const double* gain, double gainConstant, const double* wet,
                 double wetConstant, uint32_t n)
{
    constexpr uint32_t width = sizeof(V) / sizeof(double);
    withFactor<V>(gain, gainConstant, [&](auto g) {
        withFactor<V>(wet, wetConstant, [&](auto w) {
            uint32_t i = 0;
            for (; i + width <= n; i += width)
            {
                const V x = loadLanes<V>(y + i);
                storeLanes(y + i, x + ((loadLanes<V>(h + i) + x) * g.at(i) - x) * w.at(i));
            }
            for (; i < n; ++i)
                y[i] += ((h[i] + y[i]) * g.one(i) - y[i]) * w.one(i);
        });
    });
}

template <typename V, typename F>
void scaleToFloatLanes(const double* in, const double* scale, double scaleConstant, float* out, uint32_t n)
{
    constexpr uint32_t width = sizeof(V) / sizeof(double);
    withFactor<V>(scale, scaleConstant, [&](auto s) {
        uint32_t i = 0;
        for (; i + width <= n; i += width)
        {
            const F f = __builtin_convertvector(loadLanes<V>(in + i) * s.at(i), F);
            __builtin_memcpy(out + i, &f, sizeof f);
        }
        for (; i < n; ++i)
            out[i] = float(in[i] * s.one(i));
    });
}

template <typename V, typename F>
void scaleFromFloatLanes(const float* in, const double* scale, double scaleConstant, double* out, uint32_t n)
{
    constexpr uint32_t width = sizeof(V) / sizeof(double);
    withFactor<V>(scale, scaleConstant, [&](auto s) {
        uint32_t i = 0;
        for (; i + width <= n; i += width)
        {
            F f;
            __builtin_memcpy(&f, in + i, sizeof f);
            storeLanes(out + i, __builtin_convertvector(f, V) * s.at(i));
        }
        for (; i < n; ++i)
            out[i] = double(in[i]) * s.one(i);
    });
}

template <typename V, typename Bias, typename Base, typename Power>
void scaleLevelForm(double* y, Bias b, Base base, Power power, uint32_t n)
{
    constexpr uint32_t width = sizeof(V) / sizeof(double);
    uint32_t i = 0;
    for (; i + width <= n; i += width)
        storeLanes(y + i, loadLanes<V>(y + i) * b.at(i) * base.at(i) / power.at(i));
    for (; i < n; ++i)
        y[i] = y[i] * b.one(i) * base.one(i) / power.one(i);
}

template <typename V>
void scaleLevelLanes(double* y, const double* bias, double biasConstant, const double* base, double baseConstant,
                     const double* power, double powerConstant, uint32_t n)
{
    if (bias == nullptr && base == nullptr && power == nullptr && biasConstant == 1.0 && powerConstant == 1.0)
    {
        // x 1 and / 1 leave every double as it is.
        const Factor<V, false> factor(nullptr, baseConstant);
        scaleAndOffsetForm<V, false>(y, factor, factor, n);
        return;
    }
    withFactor<V>(bias, biasConstant, [&](auto b) {
        withFactor<V>(base, baseConstant, [&](auto m) {
            withFactor<V>(power, powerConstant, [&](auto p) { scaleLevelForm<V>(y, b, m, p, n); });
        });
    });
}

// std::clamp(v, lower, upper) for lower <= upper, its comparisons in its order: the floor, then the
// ceiling (a NaN stays), each a single max or min instruction.
template <typename V>
inline V clampLanes(V v, V lower, V upper)
{
    const V floored = v < lower ? lower : v;
    return upper < floored ? upper : floored;
}

// Two walks in the two lanes of one register, each walk's samples read and written whole and the
// lanes exchanged by unpacking: with four lanes four samples a step (their products taken at once),
// then two a step.
template <typename V>
void walkPairLanes(double* y0, double* y1, double step, double lower, double upper, double* state0, double* state1,
                   uint32_t n)
{
    using Pair = double __attribute__((vector_size(16)));
    const Pair lowest = Pair{} + lower, highest = Pair{} + upper;
    const auto walk = [&](Pair s, Pair y) { return clampLanes(s + y * step, lowest, highest); };
    Pair s = {*state0, *state1};
    if constexpr (sizeof(V) == 4 * sizeof(double))
        for (; n >= 4; n -= 4, y0 += 4, y1 += 4)
        {
            const V a = loadLanes<V>(y0) * step, b = loadLanes<V>(y1) * step;
            const V even = __builtin_shufflevector(a, b, 0, 4, 2, 6), odd = __builtin_shufflevector(a, b, 1, 5, 3, 7);
            const Pair r0 = clampLanes(s + __builtin_shufflevector(even, even, 0, 1), lowest, highest);
            const Pair r1 = clampLanes(r0 + __builtin_shufflevector(odd, odd, 0, 1), lowest, highest);
            const Pair r2 = clampLanes(r1 + __builtin_shufflevector(even, even, 2, 3), lowest, highest);
            s = clampLanes(r2 + __builtin_shufflevector(odd, odd, 2, 3), lowest, highest);
            const V r02 = __builtin_shufflevector(r0, r2, 0, 1, 2, 3), r13 = __builtin_shufflevector(r1, s, 0, 1, 2, 3);
            storeLanes(y0, __builtin_shufflevector(r02, r13, 0, 4, 2, 6));
            storeLanes(y1, __builtin_shufflevector(r02, r13, 1, 5, 3, 7));
        }
    for (; n >= 2; n -= 2, y0 += 2, y1 += 2)
    {
        Pair a, b;
        __builtin_memcpy(&a, y0, sizeof a);
        __builtin_memcpy(&b, y1, sizeof b);
        const Pair first = walk(s, __builtin_shufflevector(a, b, 0, 2));
        s = walk(first, __builtin_shufflevector(a, b, 1, 3));
        a = __builtin_shufflevector(first, s, 0, 2);
        b = __builtin_shufflevector(first, s, 1, 3);
        __builtin_memcpy(y0, &a, sizeof a);
        __builtin_memcpy(y1, &b, sizeof b);
    }
    if (n != 0)
    {
        s = walk(s, Pair{*y0, *y1});
        *y0 = s[0];
        *y1 = s[1];
    }
    *state0 = s[0];
    *state1 = s[1];
}

template <typename V>
void clampInPlaceLanes(double* const* y, uint32_t channels, double lower, double upper, uint32_t n)
{
    constexpr uint32_t width = sizeof(V) / sizeof(double);
    const V lowest = splat<V>(lower), highest = splat<V>(upper);
    for (uint32_t c = 0; c < channels; ++c)
    {
        double* x = y[c];
        uint32_t i = 0;
        for (; i + width <= n; i += width)
            storeLanes(x + i, clampLanes(loadLanes<V>(x + i), lowest, highest));
        for (; i < n; ++i)
            x[i] = std::clamp(x[i], lower, upper);
    }
}

template <typename V, typename I, typename F>
constexpr LRK0047TapeProcessorLanes::Paths pathsOver()
{
    return {scaleAndOffsetLanes<V>,    distortionReachesLanes<V, I>, sumWetLanes<V>,   scaleToFloatLanes<V, F>,
            scaleFromFloatLanes<V, F>, scaleLevelLanes<V>,           walkPairLanes<V>, clampInPlaceLanes<V>};
}

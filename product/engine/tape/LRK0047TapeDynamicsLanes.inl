// The lane drivers of LRK0047TapeDynamicsLanes, included inside an unnamed namespace by the file
// of each instruction set after LRK0047TapeDynamicsForms.inl; no includes, no namespace.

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
void kneeParametersLanes(const double* noise, double spread, double control, double* exponent, double* threshold,
                         double* makeUp, uint32_t n)
{
    constexpr uint32_t width = sizeof(V) / sizeof(double);
    uint32_t i = 0;
    for (; i + width <= n; i += width)
    {
        V k, t, m;
        kneeParametersForm(loadLanes<V>(noise + i), spread, control, k, t, m);
        storeLanes(exponent + i, k);
        storeLanes(threshold + i, t);
        storeLanes(makeUp + i, m);
    }
    for (; i < n; ++i)
        kneeParametersForm(noise[i], spread, control, exponent[i], threshold[i], makeUp[i]);
}

template <typename V>
void gainLawLanes(const double* levelDb, const double* threshold, const double* exponent, const double* makeUp,
                  double scale, double* gainDb, double* u, double* rise, double* fall, uint32_t n)
{
    constexpr uint32_t width = sizeof(V) / sizeof(double);
    uint32_t i = 0;
    for (; i + width <= n; i += width)
    {
        V g, p, r, f;
        gainLawForm(loadLanes<V>(levelDb + i), loadLanes<V>(threshold + i), loadLanes<V>(exponent + i),
                    loadLanes<V>(makeUp + i), scale, g, p, r, f);
        storeLanes(gainDb + i, g);
        storeLanes(u + i, p);
        storeLanes(rise + i, r);
        storeLanes(fall + i, f);
    }
    for (; i < n; ++i)
        gainLawForm(levelDb[i], threshold[i], exponent[i], makeUp[i], scale, gainDb[i], u[i], rise[i], fall[i]);
}

template <typename V>
void gainLawCoefficientsLanes(const double* levelDb, const double* threshold, const double* exponent,
                              const double* makeUp, double scale, double* gainDb, double* rise, double* fall,
                              uint32_t n)
{
    constexpr uint32_t width = sizeof(V) / sizeof(double);
    uint32_t i = 0;
    for (; i + width <= n; i += width)
    {
        V g, r, f;
        gainLawCoefficientsForm(loadLanes<V>(levelDb + i), loadLanes<V>(threshold + i), loadLanes<V>(exponent + i),
                                loadLanes<V>(makeUp + i), scale, g, r, f);
        storeLanes(gainDb + i, g);
        storeLanes(rise + i, r);
        storeLanes(fall + i, f);
    }
    for (; i < n; ++i)
        gainLawCoefficientsForm(levelDb[i], threshold[i], exponent[i], makeUp[i], scale, gainDb[i], rise[i], fall[i]);
}

// 20 log10(max(|level|, floor)), in place or not.
template <typename V, typename VI>
void levelDecibelsLanes(const double* level, double floor, double* levelDb, uint32_t n)
{
    constexpr uint32_t width = sizeof(V) / sizeof(double);
    const auto form = [floor](V x) {
        return shortLnForm<V, VI>(largerOf(x < 0.0 ? -x : x, V{} + floor)) * 8.685889638065037; // 20 / ln 10
    };
    uint32_t i = 0;
    for (; i + width <= n; i += width)
        storeLanes(levelDb + i, form(loadLanes<V>(level + i)));
    if (i == n)
        return;
    double in[width], out[width];
    for (uint32_t j = 0; j < width; ++j)
        in[j] = i + j < n ? level[i + j] : 1.0;
    storeLanes(out, form(loadLanes<V>(in)));
    for (uint32_t j = 0; i + j < n; ++j)
        levelDb[i + j] = out[j];
}

// 10^(g / 20), in place or not.
template <typename V, typename VI>
void decibelsGainLanes(const double* gainDb, double* gain, uint32_t n)
{
    constexpr uint32_t width = sizeof(V) / sizeof(double);
    const auto form = [](V g) { return shortExp2Form<V, VI>(g * 0.16609640474436813); }; // log2(10) / 20
    uint32_t i = 0;
    for (; i + width <= n; i += width)
        storeLanes(gain + i, form(loadLanes<V>(gainDb + i)));
    if (i == n)
        return;
    double in[width], out[width];
    for (uint32_t j = 0; j < width; ++j)
        in[j] = i + j < n ? gainDb[i + j] : 0.0;
    storeLanes(out, form(loadLanes<V>(in)));
    for (uint32_t j = 0; i + j < n; ++j)
        gain[i + j] = out[j];
}

// levelDecibels, gainLawCoefficients and decibelsGain in one pass over the lanes: the same steps,
// so the same bits; the tail runs in a padded vector (its lanes are independent).
template <typename V, typename VI>
void gainFromLevelLanes(const double* level, double floor, const double* threshold, const double* exponent,
                        const double* makeUp, double scale, double* gain, double* rise, double* fall, uint32_t n)
{
    constexpr uint32_t width = sizeof(V) / sizeof(double);
    const auto form = [floor, scale](V x, V t, V k, V m, V& g, V& r, V& f) {
        const V levelDb = shortLnForm<V, VI>(largerOf(x < 0.0 ? -x : x, V{} + floor)) * 8.685889638065037;
        gainLawCoefficientsForm(levelDb, t, k, m, scale, g, r, f);
        g = shortExp2Form<V, VI>(g * 0.16609640474436813);
    };
    uint32_t i = 0;
    for (; i + width <= n; i += width)
    {
        V g, r, f;
        form(loadLanes<V>(level + i), loadLanes<V>(threshold + i), loadLanes<V>(exponent + i), loadLanes<V>(makeUp + i),
             g, r, f);
        storeLanes(gain + i, g);
        storeLanes(rise + i, r);
        storeLanes(fall + i, f);
    }
    if (i == n)
        return;
    double x[width], t[width], k[width], m[width], g[width], r[width], f[width];
    for (uint32_t j = 0; j < width; ++j)
    {
        const uint32_t from = i + j < n ? i + j : i; // a repeat of a real lane pads the vector
        x[j] = level[from];
        t[j] = threshold[from];
        k[j] = exponent[from];
        m[j] = makeUp[from];
    }
    V gv, rv, fv;
    form(loadLanes<V>(x), loadLanes<V>(t), loadLanes<V>(k), loadLanes<V>(m), gv, rv, fv);
    storeLanes(g, gv);
    storeLanes(r, rv);
    storeLanes(f, fv);
    for (uint32_t j = 0; i + j < n; ++j)
    {
        gain[i + j] = g[j];
        rise[i + j] = r[j];
        fall[i + j] = f[j];
    }
}

// Whether the walk stays at or below 0 over the block: its clamp then holds the knee terms.
template <typename V>
bool kneeHeld(const double* noise, double spread, uint32_t n)
{
    constexpr uint32_t width = sizeof(V) / sizeof(double);
    auto atOrBelow = V{} == V{}; // every lane -1
    uint32_t i = 0;
    for (; i + width <= n; i += width)
        atOrBelow &= loadLanes<V>(noise + i) * spread <= 0.0;
    bool held = n > 0;
    for (uint32_t j = 0; j < width; ++j)
        held = held && atOrBelow[j] != 0;
    for (; i < n; ++i)
        held = held && noise[i] * spread <= 0.0;
    return held;
}

// The reduced law's per-frame terms from the noise (reducedKneeForm).
template <typename V>
void reducedKneeLanes(const double* noise, double spread, double control,
                      const LRK0047TapeDynamicsLanes::KneeTerms& terms, uint32_t n)
{
    constexpr uint32_t width = sizeof(V) / sizeof(double);
    uint32_t i = 0;
    // A walk at or below 0 throughout clamps to the same terms for the whole block.
    const bool held = kneeHeld<V>(noise, spread, n);
    if (held)
    {
        double slope, offset, below, bend, makeUp;
        reducedKneeForm(0.0, spread, control, slope, offset, below, bend, makeUp);
        for (i = 0; i < n; ++i)
        {
            terms.slope[i] = slope;
            terms.offset[i] = offset;
            terms.below[i] = below;
            terms.bend[i] = bend;
            terms.makeUp[i] = makeUp;
        }
        return;
    }
    for (i = 0; i + width <= n; i += width)
    {
        V slope, offset, below, bend, makeUp;
        reducedKneeForm(loadLanes<V>(noise + i), spread, control, slope, offset, below, bend, makeUp);
        storeLanes(terms.slope + i, slope);
        storeLanes(terms.offset + i, offset);
        storeLanes(terms.below + i, below);
        storeLanes(terms.bend + i, bend);
        storeLanes(terms.makeUp + i, makeUp);
    }
    for (; i < n; ++i)
        reducedKneeForm(noise[i], spread, control, terms.slope[i], terms.offset[i], terms.below[i], terms.bend[i],
                        terms.makeUp[i]);
}

// The reduced law from the level (reducedGainForm); the tail in a padded vector.
template <typename V>
void reducedGainLanes(const double* level, double floor, const LRK0047TapeDynamicsLanes::KneeTerms& terms, double scale,
                      double* gain, double* rise, double* fall, uint32_t n)
{
    typedef uint64_t VU __attribute__((vector_size(sizeof(V))));
    constexpr uint32_t width = sizeof(V) / sizeof(double);
    const double *slope = terms.slope, *offset = terms.offset, *below = terms.below, *bend = terms.bend,
                 *makeUp = terms.makeUp;
    uint32_t i = 0;
    for (; i + width <= n; i += width)
    {
        V g, r, f;
        reducedGainForm<V, VU>(loadLanes<V>(level + i), floor, loadLanes<V>(slope + i), loadLanes<V>(offset + i),
                               loadLanes<V>(below + i), loadLanes<V>(bend + i), loadLanes<V>(makeUp + i), scale, g, r,
                               f);
        storeLanes(gain + i, g);
        storeLanes(rise + i, r);
        storeLanes(fall + i, f);
    }
    if (i == n)
        return;
    double in[6][width], out[3][width];
    const double* from[6] = {level, terms.slope, terms.offset, terms.below, terms.bend, terms.makeUp};
    for (uint32_t j = 0; j < width; ++j)
        for (uint32_t a = 0; a < 6; ++a)
            in[a][j] = from[a][i + j < n ? i + j : i]; // a repeat of a real lane pads the vector
    V g, r, f;
    reducedGainForm<V, VU>(loadLanes<V>(in[0]), floor, loadLanes<V>(in[1]), loadLanes<V>(in[2]), loadLanes<V>(in[3]),
                           loadLanes<V>(in[4]), loadLanes<V>(in[5]), scale, g, r, f);
    storeLanes(out[0], g);
    storeLanes(out[1], r);
    storeLanes(out[2], f);
    for (uint32_t j = 0; i + j < n; ++j)
    {
        gain[i + j] = out[0][j];
        rise[i + j] = out[1][j];
        fall[i + j] = out[2][j];
    }
}

// The gain states' recursions of two channels in the lanes of one register: their latencies
// overlap, and the choice of coefficient is a select rather than a branch the signal would make
// unpredictable. Each lane performs the scalar steps; in place, gain := state - 1.
inline void gainStatesPairLanes(double* g0, double* g1, const double* rise0, const double* rise1, const double* fall0,
                                const double* fall1, double& state0, double& state1, uint32_t n)
{
    using Pair = double __attribute__((vector_size(16)));
    Pair state = {state0, state1};
    for (uint32_t i = 0; i < n; ++i)
    {
        const Pair target = {g0[i], g1[i]};
        const Pair rise = {rise0[i], rise1[i]};
        const Pair fall = {fall0[i], fall1[i]};
        state = mulAdd(state - target, target > state ? rise : fall, target);
        const Pair out = state - 1.0;
        g0[i] = out[0];
        g1[i] = out[1];
    }
    state0 = state[0];
    state1 = state[1];
}

// The knee terms of one vector of frames: from the noise, or the clamp's held terms.
template <typename V>
struct KneeVector
{
    V slope, offset, below, bend, makeUp;
};

template <typename V, bool held>
inline KneeVector<V> kneeVectorOf(V noise, double spread, double control, const KneeVector<V>& heldTerms)
{
    if constexpr (held)
        return heldTerms;
    KneeVector<V> k;
    reducedKneeForm(noise, spread, control, k.slope, k.offset, k.below, k.bend, k.makeUp);
    return k;
}

// reducedKneeLanes, reducedGainLanes and gainStatesPairLanes for two channels in one pass: the
// knee terms of each vector of frames serve both channels' law, whose targets and coefficients go
// from the registers into the recursions; the same steps and so the same bits. The tail in padded
// vectors.
template <typename V, bool held>
void reducedGainStatesPairOver(const double* level0, const double* level1, double floor, const double* noise,
                               double spread, double control, double scale, double* g0, double* g1, double& state0,
                               double& state1, uint32_t n)
{
    typedef uint64_t VU __attribute__((vector_size(sizeof(V))));
    using Pair = double __attribute__((vector_size(16)));
    constexpr uint32_t width = sizeof(V) / sizeof(double);
    KneeVector<V> heldTerms{};
    if constexpr (held)
    {
        double slope, offset, below, bend, makeUp;
        reducedKneeForm(0.0, spread, control, slope, offset, below, bend, makeUp);
        heldTerms = {V{} + slope, V{} + offset, V{} + below, V{} + bend, V{} + makeUp};
    }
    Pair state = {state0, state1};
    const auto follow = [&state, g0, g1](V gain0, V gain1, V rise0, V rise1, V fall0, V fall1, uint32_t at,
                                         uint32_t count) {
        if constexpr (width == 4)
            if (count == 4)
            {
                // The pairs of frames 0 and 2 interleaved in one register, those of 1 and 3 in another,
                // and the states back into their channels the same way.
                const auto interleaved = [](V a, V b, Pair(&pairs)[4]) {
                    const V even = __builtin_shufflevector(a, b, 0, 4, 2, 6),
                            odd = __builtin_shufflevector(a, b, 1, 5, 3, 7);
                    pairs[0] = __builtin_shufflevector(even, even, 0, 1);
                    pairs[1] = __builtin_shufflevector(odd, odd, 0, 1);
                    pairs[2] = __builtin_shufflevector(even, even, 2, 3);
                    pairs[3] = __builtin_shufflevector(odd, odd, 2, 3);
                };
                Pair target[4], rise[4], fall[4], out[4];
                interleaved(gain0, gain1, target);
                interleaved(rise0, rise1, rise);
                interleaved(fall0, fall1, fall);
                for (uint32_t j = 0; j < 4; ++j)
                {
                    state = mulAdd(state - target[j], target[j] > state ? rise[j] : fall[j], target[j]);
                    out[j] = state;
                }
                const V even = __builtin_shufflevector(out[0], out[2], 0, 1, 2, 3),
                        odd = __builtin_shufflevector(out[1], out[3], 0, 1, 2, 3);
                storeLanes(g0 + at, __builtin_shufflevector(even, odd, 0, 4, 2, 6) - 1.0);
                storeLanes(g1 + at, __builtin_shufflevector(even, odd, 1, 5, 3, 7) - 1.0);
                return;
            }
        for (uint32_t j = 0; j < count; ++j)
        {
            const Pair target = {gain0[j], gain1[j]};
            const Pair rise = {rise0[j], rise1[j]};
            const Pair fall = {fall0[j], fall1[j]};
            state = mulAdd(state - target, target > state ? rise : fall, target);
            const Pair out = state - 1.0;
            g0[at + j] = out[0];
            g1[at + j] = out[1];
        }
    };
    const auto law = [&](V x0, V x1, V w, uint32_t at, uint32_t count) {
        const KneeVector<V> k = kneeVectorOf<V, held>(w, spread, control, heldTerms);
        V gain0, rise0, fall0, gain1, rise1, fall1;
        reducedGainForm<V, VU>(x0, floor, k.slope, k.offset, k.below, k.bend, k.makeUp, scale, gain0, rise0, fall0);
        reducedGainForm<V, VU>(x1, floor, k.slope, k.offset, k.below, k.bend, k.makeUp, scale, gain1, rise1, fall1);
        follow(gain0, gain1, rise0, rise1, fall0, fall1, at, count);
    };
    uint32_t i = 0;
    for (; i + width <= n; i += width)
        law(loadLanes<V>(level0 + i), loadLanes<V>(level1 + i), loadLanes<V>(noise + i), i, width);
    if (i < n)
    {
        double in[3][width];
        const double* from[3] = {level0, level1, noise};
        for (uint32_t j = 0; j < width; ++j)
            for (uint32_t a = 0; a < 3; ++a)
                in[a][j] = from[a][i + j < n ? i + j : i]; // a repeat of a real lane pads the vector
        law(loadLanes<V>(in[0]), loadLanes<V>(in[1]), loadLanes<V>(in[2]), i, n - i);
    }
    state0 = state[0];
    state1 = state[1];
}

template <typename V>
void reducedGainStatesPairLanes(const double* level0, const double* level1, double floor, const double* noise,
                                double spread, double control, bool held, double scale, double* g0, double* g1,
                                double& state0, double& state1, uint32_t n)
{
    if (held || kneeHeld<V>(noise, spread, n))
        reducedGainStatesPairOver<V, true>(level0, level1, floor, noise, spread, control, scale, g0, g1, state0, state1,
                                           n);
    else
        reducedGainStatesPairOver<V, false>(level0, level1, floor, noise, spread, control, scale, g0, g1, state0,
                                            state1, n);
}

// x := x (g a + 1), a per sample where amounts is given, else the one amount.
template <typename V>
void applyGainLanes(double* x, const double* g, const double* amounts, double amount, uint32_t n)
{
    constexpr uint32_t width = sizeof(V) / sizeof(double);
    const uint32_t whole = n - n % width;
    if (amounts != nullptr)
        for (uint32_t i = 0; i < whole; i += width)
            storeLanes(x + i, loadLanes<V>(x + i) * (loadLanes<V>(g + i) * loadLanes<V>(amounts + i) + 1.0));
    else
        for (uint32_t i = 0; i < whole; i += width)
            storeLanes(x + i, loadLanes<V>(x + i) * (loadLanes<V>(g + i) * amount + 1.0));
    for (uint32_t i = whole; i < n; ++i)
        x[i] *= g[i] * (amounts != nullptr ? amounts[i] : amount) + 1.0;
}

// One instruction set's table of paths, over its lane types.
template <typename Lanes, typename IntegerLanes>
constexpr LRK0047TapeDynamicsLanes::Paths pathsOver()
{
    return {kneeParametersLanes<Lanes>,
            gainLawLanes<Lanes>,
            gainLawCoefficientsLanes<Lanes>,
            levelDecibelsLanes<Lanes, IntegerLanes>,
            decibelsGainLanes<Lanes, IntegerLanes>,
            gainFromLevelLanes<Lanes, IntegerLanes>,
            gainStatesPairLanes,
            reducedKneeLanes<Lanes>,
            reducedGainLanes<Lanes>,
            reducedGainStatesPairLanes<Lanes>,
            applyGainLanes<Lanes>};
}

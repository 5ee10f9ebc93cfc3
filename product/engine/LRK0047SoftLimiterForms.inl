// The soft limiter's law for one double or a vector of doubles (GCC vector extensions, a scalar
// operand broadcast): every lane performs exactly the scalar steps, branches taken as selects, so
// every path gives the same bits. Included inside an unnamed namespace by LRK0047SoftLimiter.cpp
// and the lane file of each instruction set; no includes, no namespace.

// The law's gain atan(x) / x for x = k max(|y|, floor), by the Cephes arc tangent's reduction
// and rational form (S. L. Moshier, "Methods and Programs for Mathematical Functions", 1989):
// x <= 0.66 as is, up to tan(3 pi / 8) through (x - 1) / (x + 1) and pi / 4, beyond through
// -1 / x and pi / 2; on the reduced u, atan u = u + u z P(z) / Q(z), z = u^2. Within 3e-16 of
// the exact ratio in relative terms (1.5 ulps; the library arc tangent divided by x is within
// 2e-16), far below any effect on the output. NaN stays NaN; y = +-inf gives 0.

// The rational term z P(z) / Q(z).
template <typename V>
inline V arcTangentRatioTerm(V z)
{
    const V p = (((-8.750608600031904122785e-1 * z - 1.615753718733365076637e1) * z - 7.500855792314704667340e1) * z -
                 1.228866684490136173410e2) *
                    z -
                6.485021904942025371773e1;
    const V q =
        ((((z + 2.485846490142306297962e1) * z + 1.650270098316988542046e2) * z + 4.328810604912902668951e2) * z +
         4.853903996359136964868e2) *
            z +
        1.945506571482613964425e2;
    return z * p / q;
}

// atan(x) / x for the scaled magnitude x. Where x <= 0.66 the reduced u is x / 1 = x, so the
// gain is 1 + arcTangentRatioTerm(x * x), bit for bit.
template <typename V>
inline V arcTangentRatio(V x)
{
    const auto beyond = x > 2.414213562373095;
    const auto middle = x > 0.66;
    const V numerator = beyond ? V{} - 1.0 : (middle ? x - 1.0 : x);
    const V denominator = beyond ? x : (middle ? x + 1.0 : V{} + 1.0);
    const V u = numerator / denominator;
    const V r = arcTangentRatioTerm(u * u);
    // pi / 2 and pi / 4 with the parts of them a double cannot hold.
    const V base = beyond ? V{} + 1.5707963267948966 : V{} + 0.7853981633974483;
    const V rest = beyond ? V{} + 6.123233995736766e-17 : V{} + 3.061616997868383e-17;
    const V arcTangent = base + ((u + u * r) + rest);
    return middle ? arcTangent / x : 1.0 + r;
}

template <typename V>
inline V limiterGainForm(V y, double k, double floor)
{
    const V magnitude = y < 0.0 ? -y : y;
    return arcTangentRatio((floor > magnitude ? V{} + floor : magnitude) * k);
}

// One sample of both channels' recursions, the channels in the two lanes of Pair: the state
// moves toward the law's gain t, the output is held to +-ceiling; a non-finite sample comes out as
// 0 and leaves its state as it was.
template <typename Pair>
inline Pair limitedPairForm(Pair y, Pair t, Pair& state, Pair attack, Pair release, Pair ceiling)
{
    const auto finite = y - y == 0.0;
    const Pair next = t + (state - t) * (state > t ? attack : release);
    state = finite ? next : state;
    const Pair out = y * state;
    const Pair held = out < -ceiling ? -ceiling : (ceiling < out ? ceiling : out);
    return finite ? held : Pair{};
}

// Both channels over n samples, in place. Wide holds one frame (as Pair) or two: the law's gains
// of two frames come from one vector pass, the recursions then run frame by frame.
template <typename Pair, typename Wide>
inline void limitPairLanes(double* x0, double* x1, uint32_t n, double& state0, double& state1, double attackCoefficient,
                           double releaseCoefficient, double k, double floor, double ceiling)
{
    static_assert(sizeof(Wide) == sizeof(Pair) || sizeof(Wide) == 2 * sizeof(Pair));
    const Pair attack = Pair{} + attackCoefficient;
    const Pair release = Pair{} + releaseCoefficient;
    const Pair held = Pair{} + ceiling;
    Pair state = {state0, state1};
    uint32_t i = 0;
    if constexpr (sizeof(Wide) == 2 * sizeof(Pair))
        for (; i + 2 <= n; i += 2)
        {
            const Wide y = {x0[i], x1[i], x0[i + 1], x1[i + 1]};
            const Wide t = limiterGainForm(y, k, floor);
            const Pair first = limitedPairForm(Pair{y[0], y[1]}, Pair{t[0], t[1]}, state, attack, release, held);
            const Pair second = limitedPairForm(Pair{y[2], y[3]}, Pair{t[2], t[3]}, state, attack, release, held);
            x0[i] = first[0];
            x1[i] = first[1];
            x0[i + 1] = second[0];
            x1[i + 1] = second[1];
        }
    for (; i < n; ++i)
    {
        const Pair y = {x0[i], x1[i]};
        const Pair out = limitedPairForm(y, limiterGainForm(y, k, floor), state, attack, release, held);
        x0[i] = out[0];
        x1[i] = out[1];
    }
    state0 = state[0];
    state1 = state[1];
}

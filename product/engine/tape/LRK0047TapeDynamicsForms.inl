// The per-sample law of LRK0047TapeDynamics for one double or a vector of doubles (GCC vector
// extensions, a scalar operand broadcast): every lane of a vector performs exactly the scalar
// steps, branches taken as selects. Included by LRK0047TapeDynamics.cpp and, inside an unnamed
// namespace, by the lane files of each instruction set; no includes, no namespace.

// std::max, std::min and std::clamp with their comparisons, NaN cases included.
template <typename V>
inline V largerOf(V a, V b)
{
    return a < b ? b : a;
}

template <typename V>
inline V smallerOf(V a, V b)
{
    return b < a ? b : a;
}

template <typename V>
inline V clampedTo(V v, double lo, double hi)
{
    return v < lo ? V{} + lo : (hi < v ? V{} + hi : v);
}

// The knee curve in dB for threshold t and exponent k, upper point -12 dB.
template <typename V>
inline V kneeForm(V x, V t, V k)
{
    const V span = -12.0 - t;
    const V u = (x - t) / span;
    const V m = 1.0 - 2.0 * k;
    const V inside = (((-3.0 - m) * 0.5 * u + (m + 2.0)) * u + (1.0 - m) * 0.5) * u * span + t;
    const V below = t + (x - t) * k;
    return x > -12.0 ? V{} - 12.0 : (x < t ? below : inside);
}

// The knee's exponent, threshold and make-up gain at -20 dB from the noise.
template <typename V>
inline void kneeParametersForm(V noise, double spread, double control, V& exponent, V& threshold, V& makeUp)
{
    const V r = clampedTo(noise * spread, 0.0, 1.0) + control;
    exponent = r * r * r + 1.2;
    threshold = 15.0 * r - 40.0;
    makeUp = smallerOf(largerOf(-20.0 - kneeForm(V{} - 20.0, threshold, exponent), V{}), V{} + 12.0) * 0.5;
}

// From the level in dB: the gain in dB, the knee position u and the exponents of the rising and
// the falling smoothing coefficient (1/50 of a step left after 0.049 u + 0.001 s rising,
// 0.015 - 0.011 u s falling; scale = -ln 50 / rate).
template <typename V>
inline void gainLawForm(V levelDb, V threshold, V exponent, V makeUp, double scale, V& gainDb, V& u, V& rise, V& fall)
{
    gainDb = largerOf(kneeForm(levelDb, threshold, exponent) - levelDb, V{} - 15.0) + makeUp;
    u = clampedTo((levelDb - threshold) / (-12.0 - threshold), 0.0, 1.0);
    rise = scale / (0.049 * u + 0.001);
    fall = scale / (0.015 - 0.011 * u);
}

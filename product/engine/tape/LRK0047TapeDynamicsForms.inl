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

template <typename V, typename S = double>
inline V clampedTo(V v, S lo, S hi)
{
    return v < lo ? V{} + lo : (hi < v ? V{} + hi : v);
}

// a b + c: fused (one rounding) in a file that defines LRK_TAPE_DYNAMICS_FUSED before including
// this one and is compiled for FMA (<immintrin.h> included), else a product and a sum. Fused, the
// reduced law keeps its bounds (its fits' errors are some 1e5 roundings) and the output its -165 dB.
template <typename V>
inline V mulAdd(V a, V b, V c)
{
#ifdef LRK_TAPE_DYNAMICS_FUSED
    if constexpr (sizeof(V) == 32)
        return V(_mm256_fmadd_pd(__m256d(a), __m256d(b), __m256d(c)));
    else if constexpr (sizeof(V) == 16)
        return V(_mm_fmadd_pd(__m128d(a), __m128d(b), __m128d(c)));
    else
        return __builtin_fma(a, b, c);
#else
    return a * b + c;
#endif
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

// exp(z) for -0.18 <= z <= 0 by its Taylor series to z^10 (Horner): the remainder is below
// 0.18^11 / 11! = 1.6e-16 and the sum's rounding about 1 ulp, so the result is within about two
// ulps of the exponential.
template <typename V>
inline V smallExponentialForm(V z)
{
    V s = z * (1.0 / 3628800.0) + 1.0 / 362880.0;
    s = s * z + 1.0 / 40320.0;
    s = s * z + 1.0 / 5040.0;
    s = s * z + 1.0 / 720.0;
    s = s * z + 1.0 / 120.0;
    s = s * z + 1.0 / 24.0;
    s = s * z + 1.0 / 6.0;
    s = s * z + 0.5;
    s = s * z + 1.0;
    return s * z + 1.0;
}

// The gain law with the smoothing coefficients themselves, exp(scale / (0.049 u + 0.001)) and
// exp(scale / (0.015 - 0.011 u)), by the series above: both exponents from one division, each
// within a few ulps of its own quotient. For -ln 50 / rate >= -0.00018 (rates of 22.05 kHz and
// up) the exponents stay within the series' range.
template <typename V>
inline void gainLawCoefficientsForm(V levelDb, V threshold, V exponent, V makeUp, double scale, V& gainDb, V& rise,
                                    V& fall)
{
    gainDb = largerOf(kneeForm(levelDb, threshold, exponent) - levelDb, V{} - 15.0) + makeUp;
    const V u = clampedTo((levelDb - threshold) / (-12.0 - threshold), 0.0, 1.0);
    const V a = 0.049 * u + 0.001;
    const V b = 0.015 - 0.011 * u;
    const V q = scale / (a * b);
    rise = smallExponentialForm(q * b);
    fall = smallExponentialForm(q * a);
}

// The level's decibels and the gain's amplitude by short series in double lanes (V doubles, VI
// 64-bit integers of the same width), cheaper than the vector library's full-precision functions
// and within 1e-12 of them in relative terms: the decibels within 3e-10 dB, the amplitude within
// 2e-12 of its own, far below any effect on the output (-200 dB of the signal).

// ln x for positive normal x: x = m 2^e with m in [sqrt(1/2), sqrt 2), ln m = 2 atanh(s),
// s = (m - 1) / (m + 1), by its series to s^11 (the next term is below 2e-11).
template <typename V, typename VI>
inline V shortLnForm(V x)
{
    VI bits;
    __builtin_memcpy(&bits, &x, sizeof bits);
    // The biased exponent as a double: its bits over the mantissa of 2^52.
    VI exponentBits = (bits >> 52) | 0x4330000000000000;
    V e;
    __builtin_memcpy(&e, &exponentBits, sizeof e);
    e = e - 4503599627371519.0; // 2^52 + 1023
    const VI mantissaBits = (bits & 0x000fffffffffffff) | 0x3ff0000000000000;
    V m;
    __builtin_memcpy(&m, &mantissaBits, sizeof m);
    const VI above = m > 1.4142135623730951; // -1 where true
    m = above ? m * 0.5 : m;
    e = above ? e + 1.0 : e;
    const V s = (m - 1.0) / (m + 1.0);
    const V s2 = s * s;
    const V series = s2 * (1.0 / 3.0 + s2 * (1.0 / 5.0 + s2 * (1.0 / 7.0 + s2 * (1.0 / 9.0 + s2 * (1.0 / 11.0)))));
    return e * 0.6931471805599453 + 2.0 * (s + s * series);
}

// 2^y for |y| < 1000: k the nearest integer (rounded by the 1.5 x 2^52 shift), 2^(y - k) by the
// Taylor series of e^(f ln 2) to f^11 (remainder below 7e-15), k added to the exponent.
template <typename V, typename VI>
inline V shortExp2Form(V y)
{
    const V shifted = y + 6755399441055744.0;
    const V k = shifted - 6755399441055744.0;
    const V z = (y - k) * 0.6931471805599453;
    V p = z * (1.0 / 39916800.0) + 1.0 / 3628800.0;
    p = p * z + 1.0 / 362880.0;
    p = p * z + 1.0 / 40320.0;
    p = p * z + 1.0 / 5040.0;
    p = p * z + 1.0 / 720.0;
    p = p * z + 1.0 / 120.0;
    p = p * z + 1.0 / 24.0;
    p = p * z + 1.0 / 6.0;
    p = p * z + 0.5;
    p = p * z + 1.0;
    p = p * z + 1.0;
    VI shiftedBits, magicBits, bits;
    const V magic = V{} + 6755399441055744.0;
    __builtin_memcpy(&shiftedBits, &shifted, sizeof shiftedBits);
    __builtin_memcpy(&magicBits, &magic, sizeof magicBits);
    __builtin_memcpy(&bits, &p, sizeof bits);
    bits = bits + ((shiftedBits - magicBits) << 52);
    V out;
    __builtin_memcpy(&out, &bits, sizeof out);
    return out;
}

// The reduced law: the same knee in log2 units (y = log2 |x|, gains as log2 of the amplitude) with
// the pieces met at the knee position u = (y - t') / span', shorter series and the terms that
// follow from the noise alone computed once per frame. Each series is a Chebyshev fit on its
// range: log2 within 3e-12, 2^f within 6e-11 of its own, each smoothing coefficient's distance
// from 1 within 6e-10 of its own (rates of 22.05 kHz and up), so the target gain is within 1e-10
// of the exact law's and a gain state, below 10, within 7e-9; the output, at most half a state's
// swing, within 4e-9 of the signal (-168 dB; measured -179 dB at worst, in a feedback loop).
constexpr double log2Decibels = 6.020599913279624; // 20 log10 2

// K(x) - x over the knee's span in log2 units: below u < 0 the slope k - 1, inside the cubic
// (k - 1 - (k - 2) u) u (1 - u) (it meets both sides with their slopes), above the constant
// -12 dB less y. below = span'(k - 1), bend = span'(k - 2).
template <typename V>
inline V kneeLiftForm(V u, V y, V below, V bend)
{
    const V inside = mulAdd(-bend, u, below) * mulAdd(-u, u, u);
    return u < 0.0 ? below * u : (1.0 < u ? (-12.0 / log2Decibels) - y : inside);
}

// The reduced law's terms from the noise, per frame: u = y slope - offset, the two knee terms
// and the make-up gain (log2 units).
template <typename V>
inline void reducedKneeForm(V noise, double spread, double control, V& slope, V& offset, V& below, V& bend, V& makeUp)
{
    const V r = clampedTo(noise * spread, 0.0, 1.0) + control;
    const V k = r * r * r + 1.2;
    const V t = 15.0 * r - 40.0;
    const V inverseSpan = 1.0 / (-12.0 - t);
    const V span = (-12.0 - t) * (1.0 / log2Decibels);
    slope = log2Decibels * inverseSpan;
    offset = t * inverseSpan;
    below = span * (k - 1.0);
    bend = span * (k - 2.0);
    const V lift = kneeLiftForm((-20.0 - t) * inverseSpan, V{} + (-20.0 / log2Decibels), below, bend);
    makeUp = clampedTo(V{} - lift, 0.0, 12.0 / log2Decibels) * 0.5;
}

// log2 x for positive normal x below 2^1000: x = m 2^e with m in [sqrt(1/2), sqrt 2) by integer
// steps on the bits, log2 m = s P(s^2), s = (m - 1) / (m + 1).
template <typename V, typename VU>
inline V reducedLog2Form(V x)
{
    constexpr uint64_t sqrtHalfBits = 0x3fe6a09e667f3bcd;
    VU bits;
    __builtin_memcpy(&bits, &x, sizeof bits);
    // e + 1024 in the exponent field, kept positive for a logical shift.
    const VU shifted = bits - (sqrtHalfBits - (uint64_t(1024) << 52));
    const VU exponentBits = (shifted >> 52) | 0x4330000000000000;
    const VU mantissaBits = (shifted & 0x000fffffffffffff) + sqrtHalfBits;
    V e, m;
    __builtin_memcpy(&e, &exponentBits, sizeof e);
    __builtin_memcpy(&m, &mantissaBits, sizeof m);
    e = e - 4503599627371520.0; // 2^52 + 1024
    const V s = (m - 1.0) / (m + 1.0);
    const V w = s * s;
    V p = mulAdd(w, V{} + 0.3407141231453069, V{} + 0.411673659285264);
    p = mulAdd(p, w, V{} + 0.5770835676857428);
    p = mulAdd(p, w, V{} + 0.9617966734433359);
    p = mulAdd(p, w, V{} + 2.885390081789993);
    return mulAdd(s, p, e);
}

// 2^y for |y| < 1000: k the nearest integer (by the 1.5 x 2^52 shift, whose low bits then hold
// k), 2^(y - k) by its fit of degree 7, k added to the exponent.
template <typename V, typename VU>
inline V reducedExp2Form(V y)
{
    const V shifted = y + 6755399441055744.0;
    const V f = y - (shifted - 6755399441055744.0);
    V p = mulAdd(f, V{} + 1.5303700956149545e-05, V{} + 0.0001546972921861718);
    p = mulAdd(p, f, V{} + 0.0013333478472582123);
    p = mulAdd(p, f, V{} + 0.009618025613296754);
    p = mulAdd(p, f, V{} + 0.0555041090632735);
    p = mulAdd(p, f, V{} + 0.24022651213498386);
    p = mulAdd(p, f, V{} + 0.6931471805568319);
    p = mulAdd(p, f, V{} + 0.9999999999595617);
    VU shiftedBits, bits;
    __builtin_memcpy(&shiftedBits, &shifted, sizeof shiftedBits);
    __builtin_memcpy(&bits, &p, sizeof bits);
    bits = bits + (shiftedBits << 52);
    V out;
    __builtin_memcpy(&out, &bits, sizeof out);
    return out;
}

// The reduced law from the level: the gain's amplitude and the two smoothing coefficients
// 1 + z P(z), z = scale / (0.049 u + 0.001) rising (z >= -0.18) and scale / (0.015 - 0.011 u)
// falling (z >= -0.045), both from one division.
template <typename V, typename VU>
inline void reducedGainForm(V level, double floor, V slope, V offset, V below, V bend, V makeUp, double scale, V& gain,
                            V& rise, V& fall)
{
    VU bits;
    __builtin_memcpy(&bits, &level, sizeof bits);
    bits = bits & 0x7fffffffffffffff;
    V magnitude;
    __builtin_memcpy(&magnitude, &bits, sizeof magnitude);
    const V y = reducedLog2Form<V, VU>(largerOf(magnitude, V{} + floor));
    const V u = mulAdd(y, slope, -offset);
    gain = reducedExp2Form<V, VU>(largerOf(kneeLiftForm(u, y, below, bend), V{} + (-15.0 / log2Decibels)) + makeUp);
    const V position = smallerOf(largerOf(u, V{}), V{} + 1.0);
    const V a = mulAdd(position, V{} + 0.049, V{} + 0.001);
    const V b = mulAdd(position, V{} - 0.011, V{} + 0.015);
    const V q = scale / (a * b);
    const V zRise = q * b;
    const V zFall = q * a;
    V r = mulAdd(zRise, V{} + 0.007733677210476295, V{} + 0.04157347481408169);
    r = mulAdd(r, zRise, V{} + 0.16666071162623708);
    r = mulAdd(r, zRise, V{} + 0.49999986637527555);
    r = mulAdd(r, zRise, V{} + 0.9999999995192002);
    rise = mulAdd(r, zRise, V{} + 1.0);
    V f = mulAdd(zFall, V{} + 0.040924342628143845, V{} + 0.1666458553007269);
    f = mulAdd(f, zFall, V{} + 0.49999981293496953);
    f = mulAdd(f, zFall, V{} + 0.9999999997370017);
    fall = mulAdd(f, zFall, V{} + 1.0);
}

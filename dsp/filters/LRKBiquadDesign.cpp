/*
 * Turns a filter type, frequency, gain, q and order into second-order sections written to the
 * caller's list. computeCoefficients picks a branch by type, and the branches store through one
 * SectionWriter, which drops what does not fit. The Butterworth low-pass is also the base of the
 * high-pass, mirrored in z, and of the Linkwitz-Riley types above order 2, which store it twice.
 * Sections keep their own a0, which the user of the list has to divide out.
 */
#include "dsp/filters/LRKBiquadDesign.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr double pi = 3.141592653589793;
// ln(10) / 20: decibels to the exponent of e.
constexpr double decibelToNeper = 0.11512925464970228;

// Writes sections from a position and never past the end of the list.
class SectionWriter
{
public:
    explicit SectionWriter(LRKBiquadSectionList& list) : sections(list) {}

    void put(const LRKBiquadSection& s)
    {
        if (count < sections.size())
            sections[count] = s;
        // With room for 2 sections, a third put leaves written at 3 and count at 2, so size never
        // reports a slot that was not filled.
        ++written;
        count = std::min<std::size_t>(written, sections.size());
    }
    uint32_t size() const { return uint32_t(count); }
    LRKBiquadSection* data() { return sections.data(); }

private:
    LRKBiquadSectionList& sections;
    std::size_t count = 0;
    std::size_t written = 0;
};

// Butterworth low-pass of order n with t = tan(pi fc / fs): biquads from the analog poles at
// angles (2k + n - 1) pi / (2n), then a first-order section for odd n. A gain other than 0 dB
// scales every biquad's damping by 1 / 2^(g / 3 / (2 M)).
void designButterworth(SectionWriter& out, double t, uint32_t n, double gainDb)
{
    const uint32_t m = n / 2;
    double u = 1.0;
    // 6 dB with one biquad gives u = 0.5: half the damping, twice the level at the cutoff. With
    // more biquads the root shares that factor among them; m = 0 would divide by zero.
    if (gainDb != 0.0 && m != 0)
        u = 1.0 / std::pow(std::pow(2.0, gainDb / 3.0), 1.0 / (2.0 * double(m)));
    const double t2 = t * t;
    for (uint32_t k = 1; k <= m; ++k)
    {
        const double theta = double(2 * k + n - 1) * pi / (2.0 * double(n));
        const double e = -2.0 * std::cos(theta) * u * t;
        out.put({t2, 2.0 * t2, t2, 1.0 + e + t2, 2.0 * t2 - 2.0, 1.0 - e + t2});
    }
    if (n % 2 == 1)
    {
        const double p = (1.0 - t) / (1.0 + t);
        const double b = (1.0 - p) / 2.0;
        out.put({b, b, 0.0, 1.0, -p, 0.0});
    }
}

// z -> -z: turns the low-pass sections from first on into high-pass ones.
void mirrorToHighPass(SectionWriter& out, uint32_t first)
{
    // Only the odd power of z changes sign, and the response at f moves to fs / 2 - f.
    for (uint32_t i = first; i < out.size(); ++i)
    {
        out.data()[i].b1 = -out.data()[i].b1;
        out.data()[i].a1 = -out.data()[i].a1;
    }
}

// The biquad of types 10 and 11 (and of the 2nd-order Linkwitz-Riley).
LRKBiquadSection secondOrder(bool high, double w, double q)
{
    const double c = std::cos(w);
    const double alpha = std::sin(w) / (2.0 * q);
    if (high)
        return {(1.0 + c) / 2.0, -(1.0 + c), (1.0 + c) / 2.0, 1.0 + alpha, -2.0 * c, 1.0 - alpha};
    return {(1.0 - c) / 2.0, 1.0 - c, (1.0 - c) / 2.0, 1.0 + alpha, -2.0 * c, 1.0 - alpha};
}
} // namespace

namespace LRKBiquadDesign
{
uint32_t wholeOrder(double order)
{
    // Written as a negation so that NaN also gives 0. Fractions are cut, 3.9 to 3.
    if (!(order >= 1.0))
        return 0;
    return order >= 1024.0 ? 1024u : uint32_t(order);
}

uint32_t computeCoefficients(LRKBiquadSectionList& sections, double fs, double f, double g, double q, double order,
                             int32_t type, bool invert)
{
    SectionWriter out(sections);
    // Each type evaluates only the terms it uses: a gliding filter designs at every sample.
    const double w = 2.0 * pi * f / fs;
    // Stays below fs / 2, where the tangent in the Butterworth designs runs off to infinity; at
    // 48000 Hz the ceiling is 23760 Hz.
    const double fc = std::min(f, 0.99 * fs / 2.0);
    const double wc = 2.0 * pi * fc / fs;
    const auto alpha = [w, q] { return std::sin(w) / (2.0 * q); };
    const auto lin = [g] { return std::exp(g * decibelToNeper); };
    const uint32_t n = wholeOrder(order);

    switch (type)
    {
        case LRKFilterType::butterworthLowPass: designButterworth(out, std::tan(pi * fc / fs), n, g); break;
        case LRKFilterType::butterworthHighPass:
            // Designed at the mirrored frequency: for 1000 Hz at a rate of 48000 Hz this is a
            // low-pass at 23000 Hz, which the mirroring brings back to 1000.
            designButterworth(out, std::tan(pi * (fs / 2.0 - fc) / fs), n, g);
            mirrorToHighPass(out, 0);
            break;
        case LRKFilterType::linkwitzRileyLowPass:
        case LRKFilterType::linkwitzRileyHighPass:
        {
            const bool high = type == LRKFilterType::linkwitzRileyHighPass;
            if (n == 2)
            {
                out.put(secondOrder(high, w, 0.5));
                break;
            }
            const double t = high ? std::tan(pi * (fs / 2.0 - fc) / fs) : std::tan(pi * fc / fs);
            designButterworth(out, t, n / 2, g);
            // The size is taken before the copies, since each put may raise it. Order 4 designs
            // one biquad and stores it twice.
            const uint32_t half = out.size();
            for (uint32_t i = 0; i < half; ++i)
                out.put(out.data()[i]);
            if (high)
                mirrorToHighPass(out, 0);
            break;
        }
        case LRKFilterType::lowShelf:
        case LRKFilterType::highShelf:
        {
            // a is the square root of the linear gain: 12 dB gives about 1.995, and the shelf
            // settles at a * a, about 3.98.
            const double a = std::pow(10.0, g / 40.0);
            double s = q;
            // Above this limit the square root in beta would get a negative argument: 40 dB gives
            // a = 10 and a limit of 101 / 81, where the argument is 0. At 0 dB the division yields
            // infinity and q is kept.
            const double limit = (a * a + 1.0) / ((a - 1.0) * (a - 1.0));
            if (s > limit)
                s = limit;
            const double c = std::cos(wc);
            const double beta = std::sqrt((a + 1.0 / a) * (1.0 / s - 1.0) + 2.0);
            const double alphaS = std::sin(wc) * beta / 2.0;
            const double r = 2.0 * std::sqrt(a) * alphaS;
            if (type == LRKFilterType::lowShelf)
                out.put({a * ((a + 1.0) - (a - 1.0) * c + r), 2.0 * a * ((a - 1.0) - (a + 1.0) * c),
                         a * ((a + 1.0) - (a - 1.0) * c - r), (a + 1.0) + (a - 1.0) * c + r,
                         -2.0 * ((a - 1.0) + (a + 1.0) * c), (a + 1.0) + (a - 1.0) * c - r});
            else
                out.put({a * ((a + 1.0) + (a - 1.0) * c + r), -2.0 * a * ((a - 1.0) + (a + 1.0) * c),
                         a * ((a + 1.0) + (a - 1.0) * c - r), (a + 1.0) - (a - 1.0) * c + r,
                         2.0 * ((a - 1.0) - (a + 1.0) * c), (a + 1.0) - (a - 1.0) * c - r});
            break;
        }
        case LRKFilterType::peaking:
        {
            const double a = std::pow(10.0, g / 40.0);
            const double alphaC = std::sin(wc) / (2.0 * q);
            const double c = -2.0 * std::cos(wc);
            // At the centre the gain is a over 1 / a, the square of a. At 0 dB numerator and
            // denominator are equal and the signal passes unchanged.
            out.put({1.0 + alphaC * a, c, 1.0 - alphaC * a, 1.0 + alphaC / a, c, 1.0 - alphaC / a});
            break;
        }
        case LRKFilterType::bandPass:
        {
            const double k = alpha(), l = lin();
            out.put({l * k, 0.0, -l * k, 1.0 + k, -2.0 * std::cos(w), 1.0 - k});
            break;
        }
        case LRKFilterType::firstOrderAllPass:
        {
            const double k = 2.0 * fs / (2.0 * pi * f);
            // The numerator is the denominator reversed and negated, so each frequency keeps its
            // level: the gain is -1 at 0 Hz and 1 at fs / 2.
            out.put({k - 1.0, -1.0 - k, 0.0, k + 1.0, 1.0 - k, 0.0});
            break;
        }
        case LRKFilterType::gainOnly: out.put({lin(), 0.0, 0.0, 1.0, 0.0, 0.0}); break;
        case LRKFilterType::lowPass: out.put(secondOrder(false, w, q)); break;
        case LRKFilterType::highPass: out.put(secondOrder(true, w, q)); break;
        case LRKFilterType::notch:
        {
            const double k = alpha();
            const double c = -2.0 * std::cos(w);
            out.put({1.0, c, 1.0, 1.0 + k, c, 1.0 - k});
            break;
        }
        default: break;
    }

    // Negating one section turns the sign of the whole cascade; a second would turn it back.
    if (invert && out.size() != 0)
    {
        out.data()[0].b0 = -out.data()[0].b0;
        out.data()[0].b1 = -out.data()[0].b1;
        out.data()[0].b2 = -out.data()[0].b2;
    }
    return out.size();
}
} // namespace LRKBiquadDesign

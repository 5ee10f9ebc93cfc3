/*
 * Checks the coefficients that LRKBiquad<double>::computeCoefficients writes into a section list,
 * without running audio through a filter. A table of cases pairs a design request with its
 * magnitude formula, and one parameterized test evaluates the resulting sections through
 * cascadeResponse and compares them with that formula from 20 Hz to 22 kHz. The later tests reach
 * the same function through the small design wrapper and compare coefficients, section counts or
 * phase directly. The count a design returns decides how many list entries hold a result.
 */
#include "dsp/filters/LRKBiquadDesign.h"
#include "dsp/filters/LRKBiquad.h"
#include "tests/dsp/FilterResponse.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <functional>
#include <string>

using namespace lrk::test;
namespace type = LRKFilterType;

namespace
{
constexpr double fs = 48000.0;

// Bilinear-transform frequency: tan(pi f / fs) relative to the design frequency's.
double warped(double f, double f0) { return std::tan(pi * f / fs) / std::tan(pi * f0 / fs); }

// |H(j w)| of an analog prototype given by numerator and denominator polynomials in s (low to high).
double analogMagnitude(std::initializer_list<double> num, std::initializer_list<double> den, double w)
{
    // Evaluates one polynomial at s = jw with a running power of s. For {1, k, a} and w = 2 the
    // sum is 1 + 2jk - 4a.
    auto eval = [w](std::initializer_list<double> p) {
        std::complex<double> s(0.0, w), acc = 0.0, power = 1.0;
        for (double c : p)
        {
            acc += c * power;
            power *= s;
        }
        return acc;
    };
    return std::abs(eval(num) / eval(den));
}

// One design request with the result it must give. The function takes f in Hz and does its own
// warping, so the test body needs no branch on the filter type.
struct ResponseCase
{
    std::string name;
    int32_t type;
    double f0, gainDb, q, order;
    uint32_t sections;
    std::function<double(double f)> magnitude;
};

// The lambdas capture by value because they are called long after the loop variables they use are
// gone.
std::vector<ResponseCase> responseCases()
{
    const double f0 = 1000.0;
    std::vector<ResponseCase> cases;
    for (int n = 1; n <= 5; ++n)
    {
        // An odd order needs one extra section for its single real pole: order 3 gives 1 + 1 = 2
        // sections, order 5 gives 2 + 1 = 3.
        const uint32_t count = uint32_t(n / 2 + n % 2);
        cases.push_back({"ButterworthLowPass" + std::to_string(n), type::butterworthLowPass, f0, 0.0, 0.0, double(n),
                         count, [=](double f) { return 1.0 / std::sqrt(1.0 + std::pow(warped(f, f0), 2 * n)); }});
        cases.push_back({"ButterworthHighPass" + std::to_string(n), type::butterworthHighPass, f0, 0.0, 0.0, double(n),
                         count, [=](double f) { return 1.0 / std::sqrt(1.0 + std::pow(1.0 / warped(f, f0), 2 * n)); }});
    }
    for (int n : {2, 4, 8})
    {
        const uint32_t count = n == 2 ? 1u : uint32_t(n / 2);
        // A Linkwitz-Riley response is a squared Butterworth of half the order, so the formula has
        // no square root: at f0 it yields 1 / (1 + 1) = 0.5, where a Butterworth yields 0.707.
        cases.push_back({"LinkwitzRileyLowPass" + std::to_string(n), type::linkwitzRileyLowPass, f0, 0.0, 0.0,
                         double(n), count, [=](double f) { return 1.0 / (1.0 + std::pow(warped(f, f0), n)); }});
        cases.push_back({"LinkwitzRileyHighPass" + std::to_string(n), type::linkwitzRileyHighPass, f0, 0.0, 0.0,
                         double(n), count, [=](double f) { return 1.0 / (1.0 + std::pow(1.0 / warped(f, f0), n)); }});
    }
    for (double g : {-12.0, 6.0})
    {
        // Square root of the linear gain. The shelf and peak formulas apply it twice, so the full
        // gain comes out as a * a: for 6 dB, 1.413 squared is 1.995.
        const double a = std::pow(10.0, g / 40.0);
        for (double slope : {0.5, 1.0})
        {
            // Damping term derived from the shelf slope. At slope 1 the first summand vanishes and
            // k is sqrt(2 * a); a lower slope makes k larger and the transition more gradual.
            const double k = std::sqrt(a) * std::sqrt((a + 1.0 / a) * (1.0 / slope - 1.0) + 2.0);
            const std::string suffix =
                (g < 0 ? "Minus" : "") + std::to_string(int(std::abs(g))) + "dB_S" + std::to_string(int(slope * 10));
            // At w = 0 the quotient is a, and the factor a in front completes the full gain; far
            // above f0 the quotient is 1 / a and the result is 1. The high shelf exchanges
            // numerator and denominator, which swaps the two ends.
            cases.push_back({"LowShelf" + suffix, type::lowShelf, f0, g, slope, 0.0, 1, [=](double f) {
                                 return a * analogMagnitude({a, k, 1.0}, {1.0, k, a}, warped(f, f0));
                             }});
            cases.push_back({"HighShelf" + suffix, type::highShelf, f0, g, slope, 0.0, 1, [=](double f) {
                                 return a * analogMagnitude({1.0, k, a}, {a, k, 1.0}, warped(f, f0));
                             }});
        }
        for (double q : {0.5, 2.0})
        {
            const std::string suffix =
                (g < 0 ? "Minus" : "") + std::to_string(int(std::abs(g))) + "dB_Q" + std::to_string(int(q * 10));
            // At f0 the outer terms cancel, since 1 + s * s = 0 for s = j. What remains is (a / q)
            // / (1 / (a * q)) = a * a, whatever q is.
            cases.push_back({"Peaking" + suffix, type::peaking, f0, g, q, 0.0, 1, [=](double f) {
                                 return analogMagnitude({1.0, a / q, 1.0}, {1.0, 1.0 / (a * q), 1.0}, warped(f, f0));
                             }});
            const double lin = std::pow(10.0, g / 20.0);
            cases.push_back({"BandPass" + suffix, type::bandPass, f0, g, q, 0.0, 1, [=](double f) {
                                 return lin * analogMagnitude({0.0, 1.0 / q}, {1.0, 1.0 / q, 1.0}, warped(f, f0));
                             }});
        }
        const double lin = std::pow(10.0, g / 20.0);
        cases.push_back({std::string(g < 0 ? "GainMinus" : "Gain") + std::to_string(int(std::abs(g))) + "dB",
                         type::gainOnly, f0, g, 1.0, 0.0, 1, [=](double) { return lin; }});
    }
    for (double q : {0.5, 0.7071067811865476, 4.0})
    {
        std::string suffix = "Q";
        // Truncation gives Q5, Q7 and Q40. The results must stay distinct, because test names may
        // not repeat, and they may not contain a decimal point.
        suffix += std::to_string(int(q * 10));
        cases.push_back({"LowPass" + suffix, type::lowPass, f0, 0.0, q, 0.0, 1, [=](double f) {
                             return analogMagnitude({1.0}, {1.0, 1.0 / q, 1.0}, warped(f, f0));
                         }});
        cases.push_back({"HighPass" + suffix, type::highPass, f0, 0.0, q, 0.0, 1, [=](double f) {
                             return analogMagnitude({0.0, 0.0, 1.0}, {1.0, 1.0 / q, 1.0}, warped(f, f0));
                         }});
        cases.push_back({"Notch" + suffix, type::notch, f0, 0.0, q, 0.0, 1, [=](double f) {
                             return analogMagnitude({1.0, 0.0, 1.0}, {1.0, 1.0 / q, 1.0}, warped(f, f0));
                         }});
    }
    // A magnitude of 1 would hold for any design frequency, so the phase gets a test of its own
    // further down.
    cases.push_back({"AllPass", type::firstOrderAllPass, f0, 0.0, 1.0, 0.0, 1, [](double) { return 1.0; }});
    return cases;
}

class FilterDesignResponse : public ::testing::TestWithParam<ResponseCase>
{};

TEST_P(FilterDesignResponse, MagnitudeMatchesTheAnalogPrototypeAtEveryFrequency)
{
    const ResponseCase& c = GetParam();
    // The largest case, Linkwitz-Riley order 8, needs four sections, so the list's size cuts no
    // case short.
    LRKBiquadSectionList list(8);
    const uint32_t count =
        LRKBiquad<double>::computeCoefficients(list, fs, c.f0, c.gainDb, c.q, c.order, c.type, false);
    // An assertion rather than an expectation, since the loop below evaluates count sections.
    ASSERT_EQ(count, c.sections);
    // The points include f0 itself and stay below the Nyquist frequency of 24 kHz, where the
    // tangent in warped() has its pole.
    for (double f : {20.0, 100.0, 300.0, 700.0, 1000.0, 1500.0, 3000.0, 8000.0, 15000.0, 22000.0})
    {
        const double expected = c.magnitude(f);
        const double measured = std::abs(cascadeResponse(list, count, f, fs));
        // The tolerance is absolute up to a magnitude of 1 and relative above it: a peak of 1.995
        // allows 1.995e-9.
        EXPECT_NEAR(measured, expected, 1e-9 * std::max(1.0, expected)) << c.name << " at " << f << " Hz";
    }
}

INSTANTIATE_TEST_SUITE_P(EveryType, FilterDesignResponse, ::testing::ValuesIn(responseCases()),
                         [](const ::testing::TestParamInfo<ResponseCase>& info) { return info.param.name; });

// Mind the argument order: q comes before order, and a type that uses only one of them still gets
// a value for the other.
uint32_t design(LRKBiquadSectionList& list, double f, double g, double q, double order, int32_t t, bool invert = false)
{
    return LRKBiquad<double>::computeCoefficients(list, fs, f, g, q, order, t, invert);
}

// Compares the raw values including a0, so both sections must have the same scaling and not just
// the same response.
void expectSameSection(const LRKBiquadSection& a, const LRKBiquadSection& b)
{
    EXPECT_DOUBLE_EQ(a.b0, b.b0);
    EXPECT_DOUBLE_EQ(a.b1, b.b1);
    EXPECT_DOUBLE_EQ(a.b2, b.b2);
    EXPECT_DOUBLE_EQ(a.a0, b.a0);
    EXPECT_DOUBLE_EQ(a.a1, b.a1);
    EXPECT_DOUBLE_EQ(a.a2, b.a2);
}
} // namespace

// The order of the sections matters here: the first-order one comes last and is recognized by its
// zero b2 and a2.
TEST(FilterDesign, ThirdOrderButterworthIsABiquadAndAFirstOrderSection)
{
    LRKBiquadSectionList list(4);
    ASSERT_EQ(design(list, 1000.0, 0.0, 0.0, 3.0, type::butterworthLowPass), 2u);
    EXPECT_EQ(list[1].b2, 0.0);
    EXPECT_EQ(list[1].a2, 0.0);
    EXPECT_NEAR(std::abs(cascadeResponse(list, 2, 0.0, fs)), 1.0, 1e-12);
    EXPECT_NEAR(std::abs(cascadeResponse(list, 2, 1000.0, fs)), 1.0 / std::sqrt(2.0), 1e-12);
}

// Negating b1 and a1 replaces z by -z, which mirrors the response about a quarter of the sample
// rate. A low-pass at 24000 - 1000 = 23000 Hz thus turns into a high-pass at 1000 Hz.
TEST(FilterDesign, FirstOrderHighPassIsTheMirroredLowPass)
{
    LRKBiquadSectionList high(1), low(1);
    ASSERT_EQ(design(high, 1000.0, 0.0, 0.0, 1.0, type::butterworthHighPass), 1u);
    ASSERT_EQ(design(low, fs / 2.0 - 1000.0, 0.0, 0.0, 1.0, type::butterworthLowPass), 1u);
    expectSameSection(high[0], {low[0].b0, -low[0].b1, low[0].b2, low[0].a0, -low[0].a1, low[0].a2});
    EXPECT_NEAR(std::abs(cascadeResponse(high, 1, fs / 2.0, fs)), 1.0, 1e-12);
}

// Order 2 equals a low-pass with Q 0.5, whose two poles coincide. Order 4 equals the order 2
// Butterworth section used twice, which squares its magnitude.
TEST(FilterDesign, LinkwitzRileyIsBuiltFromItsParts)
{
    LRKBiquadSectionList lr(2), part(2);
    ASSERT_EQ(design(lr, 1000.0, 0.0, 0.0, 2.0, type::linkwitzRileyLowPass), 1u);
    ASSERT_EQ(design(part, 1000.0, 0.0, 0.5, 0.0, type::lowPass), 1u);
    expectSameSection(lr[0], part[0]);

    ASSERT_EQ(design(lr, 1000.0, 0.0, 0.0, 4.0, type::linkwitzRileyLowPass), 2u);
    ASSERT_EQ(design(part, 1000.0, 0.0, 0.0, 2.0, type::butterworthLowPass), 1u);
    expectSameSection(lr[0], part[0]);
    expectSameSection(lr[1], part[0]);
}

TEST(FilterDesign, ShelfSlopeIsLimitedToTheSteepestMonotonicShelf)
{
    const double a = std::pow(10.0, 12.0 / 40.0);
    // The slope at which the shelf's damping term reaches zero; anything steeper would need the
    // square root of a negative number. For 12 dB, a is 1.995 and the limit about 5.03, so the
    // requested slope of 10 is held there.
    const double limit = (a * a + 1.0) / ((a - 1.0) * (a - 1.0));
    LRKBiquadSectionList steep(1), limited(1);
    design(steep, 1000.0, 12.0, 10.0, 0.0, type::lowShelf);
    design(limited, 1000.0, 12.0, limit, 0.0, type::lowShelf);
    expectSameSection(steep[0], limited[0]);
}

TEST(FilterDesign, EdgeCaseSections)
{
    LRKBiquadSectionList list(2);
    ASSERT_EQ(design(list, 1000.0, -6.0, 1.0, 0.0, type::gainOnly), 1u);
    EXPECT_DOUBLE_EQ(list[0].b0, 0.5011872336272722);
    EXPECT_EQ(list[0].a0, 1.0);

    LRKBiquadSectionList plain(1);
    ASSERT_EQ(design(plain, 1000.0, 0.0, 0.7, 0.0, type::lowPass), 1u);
    ASSERT_EQ(design(list, 1000.0, 0.0, 0.7, 0.0, type::lowPass, true), 1u);
    // Inversion negates the numerator only; negating all six values would cancel out and leave the
    // signal's sign as it was.
    expectSameSection(list[0], {-plain[0].b0, -plain[0].b1, -plain[0].b2, plain[0].a0, plain[0].a1, plain[0].a2});
    for (double f : {100.0, 1000.0, 5000.0})
        EXPECT_NEAR(std::abs(cascadeResponse(list, 1, f, fs)), std::abs(cascadeResponse(plain, 1, f, fs)), 1e-15);

    // These types give a count of 0, even though the list has room.
    for (int32_t t : {13, 14, 100})
        EXPECT_EQ(design(list, 1000.0, 0.0, 0.7, 2.0, t), 0u) << "type " << t;
}

TEST(FilterDesign, FirstOrderAllPassTurnsThePhaseByTheBilinearRule)
{
    LRKBiquadSectionList list(1);
    design(list, 1000.0, 0.0, 1.0, 0.0, type::firstOrderAllPass);
    // The design frequency enters without warping, unlike in warped(): k * tan(pi * f / fs) is
    // about 1.0014 at 1000 Hz, not exactly 1. The phase there is close to a quarter turn.
    const double k = fs / (pi * 1000.0);
    for (double f : {50.0, 1000.0, 9000.0})
    {
        const std::complex<double> j(0.0, k * std::tan(pi * f / fs));
        const std::complex<double> expected = (j - 1.0) / (j + 1.0);
        const std::complex<double> measured = cascadeResponse(list, 1, f, fs);
        EXPECT_NEAR(measured.real(), expected.real(), 1e-12);
        EXPECT_NEAR(measured.imag(), expected.imag(), 1e-12);
    }
}

// The types share one set of gain, q and order, from which each takes what it needs. A request for
// 30000 Hz must give the same coefficients as 0.99 * 24000 = 23760 Hz; at Nyquist itself the
// bilinear transform's tangent has no finite value.
TEST(FilterDesign, FrequencyAboveTheLimitIsHeldAtNinetyNinePercentOfNyquistForLimitedTypes)
{
    LRKBiquadSectionList above(1), limit(1);
    for (int32_t t :
         {type::butterworthLowPass, type::butterworthHighPass, type::lowShelf, type::highShelf, type::peaking})
    {
        design(above, 30000.0, 3.0, 0.7, 2.0, t);
        design(limit, 0.99 * fs / 2.0, 3.0, 0.7, 2.0, t);
        expectSameSection(above[0], limit[0]);
    }
}

TEST(FilterDesign, ADesignNeverWritesPastTheList)
{
    LRKBiquadSectionList list(2);
    list.push_back({7.0, 7.0, 7.0, 7.0, 7.0, 7.0});
    list.resize(2); // capacity left behind the end must stay untouched
    // Order 8 calls for four sections in both types, so the count returned is the list's size, 2.
    EXPECT_EQ(design(list, 1000.0, 0.0, 0.0, 8.0, type::butterworthLowPass), 2u);
    EXPECT_EQ(design(list, 1000.0, 0.0, 0.0, 8.0, type::linkwitzRileyHighPass), 2u);
    // A NaN order compares false with any bound, so it needs to be caught just as the negative
    // order below; both give no section.
    for (int32_t t : {type::butterworthLowPass, type::linkwitzRileyLowPass})
        EXPECT_EQ(design(list, 1000.0, 0.0, 0.0, std::nan(""), t), 0u);
    EXPECT_EQ(design(list, 1000.0, 0.0, 0.0, -3.0, type::butterworthLowPass), 0u);
}

/*
 * Checks the vLRK functions against three kinds of reference: std:: formulas, small results worked
 * out by hand, and direct calls of a back-end's kernels. For the first kind, tables of UnaryCase
 * entries go through runUnaryCases, which draws inputs with randomValues, calls the wrapper out of
 * place and in place, and judges the results with withinUlps. The sums over several complex terms
 * are compared bit for bit with one kernel call per term, on the back-ends the processor supports.
 * The last test runs a selection of functions under an allocation counter.
 */
#include "vector/vLRK.h"

#include "vector/LRKBackends.h"

#include "tests/support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace
{
// got matches ref within ulps * eps relative to |ref| (absolute below 1), NaN matching NaN.
template <typename T>
::testing::AssertionResult withinUlps(T got, T ref, double ulps)
{
    if (std::isnan(ref) && std::isnan(got))
        return ::testing::AssertionSuccess();
    // Needed before the subtraction: two equal infinities would give inf - inf = NaN and fail the
    // bound. It also lets a tolerance of 0 mean plain equality, under which -0 and +0 match.
    if (got == ref)
        return ::testing::AssertionSuccess();
    const double scale = std::max(1.0, std::fabs(double(ref)));
    // For double with 4 ulps, a reference of 20 allows 4 * 2.2e-16 * 20, about 1.8e-14. A
    // reference of 0.01 allows 8.9e-16, because the scale does not fall below 1.
    const double bound = ulps * double(std::numeric_limits<T>::epsilon()) * scale;
    // If only one of the two values is NaN, the difference is NaN, the comparison is false and the
    // check fails.
    if (std::fabs(double(got) - double(ref)) <= bound)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "got " << got << ", expected " << ref << " within " << ulps << " ulp";
}

// Draws in double and rounds to T afterwards, so one seed gives float and double the same sequence
// apart from that rounding. For float, a value just below hi may round up to hi.
template <typename T>
std::vector<T> randomValues(uint32_t n, double lo, double hi, unsigned seed)
{
    std::mt19937 rng(seed);
    std::uniform_real_distribution<double> dist(lo, hi);
    std::vector<T> v(n);
    for (auto& x : v)
        x = T(dist(rng));
    return v;
}

// One wrapper compared with a std:: loop over the same inputs. The bound grows with the size of
// the exponent argument where the wrapper forms it by a rounded product (exp(x * k)).
template <typename T>
struct UnaryCase
{
    std::string name;
    double lo, hi;
    // Takes a plain vLRK function or a lambda that fixes the scalar arguments, so functions with
    // different parameter lists fit in one table.
    std::function<void(const T*, T*, uint32_t)> wrapper;
    std::function<T(T)> reference;
    // Gets the input and returns the error allowed there, so the bound can follow the size of an
    // exponent. A result of 0 demands equality.
    std::function<double(T)> ulps;
};

template <typename T>
void runUnaryCases(const std::vector<UnaryCase<T>>& cases)
{
    // The four lengths run from a single element to one odd length above 512, so that full blocks
    // and leftovers both occur.
    for (const auto& c : cases)
        for (uint32_t n : {1u, 7u, 64u, 515u})
        {
            SCOPED_TRACE(c.name + " n=" + std::to_string(n));
            const auto in = randomValues<T>(n, c.lo, c.hi, 17 + n);
            // One element longer than the wrapper is told, and filled with -77. The last element
            // must still hold that after the call.
            std::vector<T> out(n + 1, T(-77));
            c.wrapper(in.data(), out.data(), n);
            for (uint32_t i = 0; i < n; ++i)
                ASSERT_TRUE(withinUlps(out[i], c.reference(in[i]), c.ulps(in[i]))) << "at x = " << in[i];
            EXPECT_EQ(out[n], T(-77)) << "wrote past the end";
            // In place gives the same.
            std::vector<T> inPlace = in;
            // The comparison with the first result uses ==, which NaN never satisfies. A case's
            // range must therefore avoid inputs with NaN results, as the positive lower limits for
            // the logarithm and the powers do.
            c.wrapper(inPlace.data(), inPlace.data(), n);
            for (uint32_t i = 0; i < n; ++i)
                ASSERT_EQ(inPlace[i], out[i]);
        }
}
} // namespace

TEST(Wrappers, DoubleFunctionsMatchStdLoops)
{
    // Makes a tolerance that does not depend on x. The inner lambda copies ulps, because the outer
    // parameter is gone by the time the tolerance is asked for.
    const auto flat = [](double ulps) { return [ulps](double) { return ulps; }; };
    // The factor 0.1151292546497 is ln(10) / 20, so decibelsToAmplitude is exp(x * 0.115...).
    // Rounding that product shifts the exponent by an amount proportional to its size, and exp
    // turns the shift into a relative error. At x = -140 the exponent is about -16.1, and the
    // bound is 4 + 2 * 16.1, about 36 ulps.
    std::vector<UnaryCase<double>> cases = {
        {"amplitudeToDecibels", 1e-6, 100.0, vLRK::amplitudeToDecibelsF64,
         [](double x) { return 20.0 * std::log10(x); }, flat(4)},
        {"decibelsToAmplitude", -140.0, 40.0, vLRK::decibelsToAmplitudeF64,
         [](double x) { return std::pow(10.0, x / 20.0); },
         [](double x) { return 4 + 2 * std::fabs(x * 0.1151292546497); }},
        {"power 2.5", 1e-3, 50.0, [](const double* in, double* out, uint32_t n) { vLRK::powerF64(in, 2.5, out, n); },
         [](double x) { return std::pow(x, 2.5); }, [](double x) { return 4 + 2 * std::fabs(2.5 * std::log(x)); }},
        {"exponential base 3", -20.0, 20.0,
         [](const double* in, double* out, uint32_t n) { vLRK::exponentialF64(3.0, in, out, n); },
         [](double x) { return std::pow(3.0, x); }, [](double x) { return 4 + 2 * std::fabs(x * std::log(3.0)); }},
        {"oneMinus", -4.0, 4.0, vLRK::oneMinusF64, [](double x) { return 1.0 - x; }, flat(0)},
        {"negate", -4.0, 4.0, vLRK::negateF64, [](double x) { return -x; }, flat(0)},
        {"clipUnit", -3.0, 3.0, vLRK::clipUnitF64, [](double x) { return std::min(std::max(x, -1.0), 1.0); }, flat(0)},
        {"thresholdBelow 0", -3.0, 3.0,
         [](const double* in, double* out, uint32_t n) { vLRK::thresholdBelowF64(in, 0.0, out, n); },
         [](double x) { return x < 0.0 ? 0.0 : x; }, flat(0)},
        {"divideByScalar 3", -9.0, 9.0,
         [](const double* in, double* out, uint32_t n) { vLRK::divideByScalarF64(in, 3.0, out, n); },
         [](double x) { return x / 3.0; }, flat(0)},
        {"modulo 0.75", -9.0, 9.0, [](const double* in, double* out, uint32_t n) { vLRK::moduloF64(in, 0.75, out, n); },
         [](double x) { return std::fmod(x, 0.75); }, flat(32)},
        {"mapRange", -1.0, 1.0,
         [](const double* in, double* out, uint32_t n) {
             // Maps -1 to 20 and 1 to 20000; the middle, 0, goes to 1 * 9990 + 20 = 10010. The
             // reference below uses the same slope, 19980 / 2.
             const double from[2] = {-1.0, 1.0}, to[2] = {20.0, 20000.0};
             vLRK::mapRangeF64(in, from, out, to, n);
         },
         [](double x) { return (x + 1.0) * (19980.0 / 2.0) + 20.0; }, flat(4)},
    };
    runUnaryCases(cases);
}

TEST(Wrappers, FloatFunctionsMatchStdLoops)
{
    const auto flat = [](double ulps) { return [ulps](float) { return ulps; }; };
    // The references for decibels and power are computed in double and rounded to float once, so
    // their own error hardly uses up the tolerance. The entries with flat(0) compute in float, as
    // they must match exactly.
    std::vector<UnaryCase<float>> cases = {
        {"decibelsToAmplitude", -140.0, 40.0, vLRK::decibelsToAmplitudeF32,
         [](float x) { return float(std::pow(10.0, double(x) / 20.0)); },
         [](float x) { return 4 + 2 * std::fabs(x * 0.1151292546497f); }},
        {"power 0.5", 1e-3, 50.0, [](const float* in, float* out, uint32_t n) { vLRK::powerF32(in, 0.5f, out, n); },
         [](float x) { return float(std::sqrt(double(x))); },
         [](float x) { return 4 + 2 * std::fabs(0.5f * std::log(x)); }},
        {"oneMinus", -4.0, 4.0, vLRK::oneMinusF32, [](float x) { return 1.0f - x; }, flat(0)},
        {"negate", -4.0, 4.0, vLRK::negateF32, [](float x) { return -x; }, flat(0)},
        {"clip -0.5 0.5", -2.0, 2.0,
         [](const float* in, float* out, uint32_t n) { vLRK::clipF32(in, -0.5f, 0.5f, out, n); },
         [](float x) { return x < -0.5f ? -0.5f : (x > 0.5f ? 0.5f : x); }, flat(0)},
        {"minScalar", -2.0, 2.0, [](const float* in, float* out, uint32_t n) { vLRK::minScalarF32(in, 0.3f, out, n); },
         [](float x) { return std::min(x, 0.3f); }, flat(0)},
    };
    runUnaryCases(cases);
}

TEST(Wrappers, LevelConversionsAtKnownPoints)
{
    double in[3] = {1.0, 10.0, 0.5};
    double out[3];
    vLRK::amplitudeToDecibelsF64(in, out, 3);
    EXPECT_NEAR(out[0], 0.0, 1e-15);
    EXPECT_NEAR(out[1], 20.0, 1e-13);
    // Halving the amplitude gives 20 * log10(0.5), about -6.02 dB. This is why the -6 dB tried
    // next comes out near 0.5012 and not at 0.5.
    EXPECT_NEAR(out[2], -6.020599913279624, 1e-13);
    double db[1] = {-6.0};
    vLRK::decibelsToAmplitudeF64(db, out, 1);
    // The expected constant has only six decimals, so the tolerance is 1e-6 and not near machine
    // precision.
    EXPECT_NEAR(out[0], 0.501187, 1e-6);
}

TEST(Wrappers, SincHasItsLimitAtZeroZerosAtIntegersAndNaNAtNaN)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    double x[6] = {0.0, 1.0, -2.0, 0.5, nan, 1e-9};
    double out[6];
    vLRK::sincF64(x, out, 6);
    EXPECT_EQ(out[0], 1.0);
    // The double nearest pi is not pi, so its sine is about 1.2e-16 rather than 0. The zeros at
    // integers can only be checked within a tolerance, while the limit at 0 is checked exactly.
    EXPECT_NEAR(out[1], 0.0, 1e-15);
    EXPECT_NEAR(out[2], 0.0, 1e-15);
    // At 0.5 the value is sin(pi/2) / (pi/2) = 2/pi, about 0.637.
    EXPECT_NEAR(out[3], 2.0 / 3.141592653589793, 1e-15);
    EXPECT_TRUE(std::isnan(out[4]));
    // The true value falls short of 1 by about 1.6e-18, far less than a double can show near 1.
    // The point lies close to the special case at 0 but does not take it, so it checks that the
    // ordinary path joins up with the limit.
    EXPECT_NEAR(out[5], 1.0, 1e-15);
    // The argument array is scratch: it holds pi*x, with 1 where x was 0.
    EXPECT_EQ(x[0], 1.0);
    EXPECT_EQ(x[1], 3.141592653589793);
    EXPECT_EQ(x[3], 3.141592653589793 * 0.5);
}

TEST(Wrappers, DivideByZeroGivesIeeeResults)
{
    double in[4] = {1.0, -2.0, 0.0, 3.0};
    // Filled with 7 so that an element the call leaves unwritten cannot pass for a result.
    double out[4] = {7.0, 7.0, 7.0, 7.0};
    vLRK::divideByScalarF64(in, 0.0, out, 4);
    EXPECT_EQ(out[0], std::numeric_limits<double>::infinity());
    EXPECT_EQ(out[1], -std::numeric_limits<double>::infinity());
    EXPECT_TRUE(std::isnan(out[2]));
    // The sign of the zero counts: 3 / +0 left +inf in out[3], and 3 / -0 must replace it with
    // -inf. Testing the divisor with == 0 alone would not separate the two.
    vLRK::divideByScalarF64(in, -0.0, out, 4);
    EXPECT_EQ(out[3], -std::numeric_limits<double>::infinity());
}

TEST(Wrappers, ModuloKeepsTheSignOfItsArgument)
{
    // 2147483648 is one more than INT32_MAX and leaves 1 when divided by 2147483647. The input -1
    // must stay -1, as with fmod, and not become the positive remainder 2147483646.
    double in[2] = {2147483648.0, -1.0};
    double out[2];
    vLRK::moduloF64(in, 2147483647.0, out, 2);
    EXPECT_NEAR(out[0], 1.0, 1e-6);
    EXPECT_NEAR(out[1], -1.0, 1e-6);
}

TEST(Wrappers, MinScalarOfNaNGivesTheScalar)
{
    float in[2] = {std::numeric_limits<float>::quiet_NaN(), -5.0f};
    float out[2];
    vLRK::minScalarF32(in, 2.0f, out, 2);
    // This fits x < s ? x : s: with NaN the comparison is false and the scalar is taken. Turning
    // the comparison round would let NaN through.
    EXPECT_EQ(out[0], 2.0f);
    EXPECT_EQ(out[1], -5.0f);
}

TEST(Wrappers, IsAllZeroTreatsSignedZeroAndNaNAsZero)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    float zeros[3] = {0.0f, -0.0f, nan};
    // 1e-30 is small but still a normal float, so it counts as nonzero whether or not denormals
    // are being flushed.
    float one[3] = {0.0f, 0.0f, 1e-30f};
    // An empty array counts as all zero, and a null pointer is accepted because no element is
    // read.
    EXPECT_TRUE(vLRK::isAllZeroF32(nullptr, 0));
    EXPECT_TRUE(vLRK::isAllZeroF32(zeros, 3));
    EXPECT_FALSE(vLRK::isAllZeroF32(one, 3));
}

TEST(Wrappers, RampCrossfadeAndMixMatchTheirFormulas)
{
    float ramp[5];
    // The ramp is 1, 1.5, 2, 2.5, 3. Each of these is exact in float, so equality holds whether
    // the kernel multiplies by the index or adds the step repeatedly.
    vLRK::rampF32(1.0f, 0.5f, ramp, 5);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(ramp[i], 1.0f + 0.5f * float(i));
    double a[3] = {1.0, 2.0, 3.0}, b[3] = {10.0, 20.0, 30.0}, out[3];
    // The factor 0.25 weights the first input and 1 - 0.25 the second, so the first element is
    // 0.25 + 7.5 = 7.75.
    vLRK::crossfadeF64(a, b, 0.25, out, 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_DOUBLE_EQ(out[i], a[i] * 0.25 + b[i] * 0.75);
    // The one-minus applies to the second input: 2 * (1 - 20) = -38. The next block repeats the
    // call with the output over the first input, which must not change the result.
    vLRK::multiplyOneMinusF64(a, b, out, 3);
    EXPECT_EQ(out[1], 2.0 * (1.0 - 20.0));
    double inPlace[3] = {1.0, 2.0, 3.0};
    vLRK::multiplyOneMinusF64(inPlace, b, inPlace, 3);
    EXPECT_EQ(inPlace[2], 3.0 * (1.0 - 30.0));
    // Multiplies first and adds afterwards: 3 * 2 - 1 = 5.
    vLRK::multiplyScalarAddScalarF64(a, 2.0, -1.0, out, 3);
    EXPECT_EQ(out[2], 5.0);
}

TEST(Wrappers, StridedCopyGatherAndEvenElements)
{
    float src[8] = {0, 1, 2, 3, 4, 5, 6, 7}, dst[4] = {};
    // Reads every second element and writes them side by side, so dst becomes 0, 2, 4, 6.
    vLRK::stridedCopyF32(src, 2, dst, 1, 4);
    EXPECT_EQ(dst[3], 6.0f);
    // Indices are floats and are cut, not rounded: 2.9 picks element 2. The index 7 is the last
    // valid one for the eight sources.
    float index[3] = {2.9f, 0.2f, 7.0f}, gathered[3];
    vLRK::gatherF32(src, index, gathered, 3);
    EXPECT_EQ(gathered[0], 2.0f);
    EXPECT_EQ(gathered[1], 0.0f);
    EXPECT_EQ(gathered[2], 7.0f);
    // Only elements 0, 2 and 4 are to be added, giving 11, 22 and 33. The odd places hold 100 and
    // -1, so a value taken from there would show in the sum at once.
    double a[6] = {1, 100, 2, 100, 3, 100}, b[6] = {10, -1, 20, -1, 30, -1}, out[3];
    vLRK::addEvenElementsF64(a, 7, b, 7, out, 7, 3);
    EXPECT_EQ(out[0], 11.0);
    EXPECT_EQ(out[2], 33.0);
}

TEST(Wrappers, ConvolveTakesItsStepInBothPrecisions)
{
    // h points at its last tap for the negative step: h[-j] walks backwards.
    const float xf[6] = {1, 2, 3, 4, 5, 6};
    // Powers of ten make the result show which tap met which sample. A step of 2 uses the taps 1,
    // 100 and 10000, so the first output is 1 + 200 + 30000 = 30201.
    const float hf[5] = {1, 10, 100, 1000, 10000};
    float outf[2];
    vLRK::convolveF32(xf, 1, hf, 2, outf, 1, 2, 3);
    EXPECT_EQ(outf[0], 1 * 1 + 2 * 100 + 3 * 10000);
    // Starts at the tap 100 and walks back through 10 to 1, which gives 100 + 20 + 3 = 123. The
    // second output moves one sample on and gives 200 + 30 + 4 = 234.
    vLRK::convolveF32(xf, 1, hf + 2, -1, outf, 1, 2, 3);
    EXPECT_EQ(outf[0], 1 * 100 + 2 * 10 + 3 * 1);
    EXPECT_EQ(outf[1], 2 * 100 + 3 * 10 + 4 * 1);

    const double xd[6] = {1, 2, 3, 4, 5, 6};
    const double hd[3] = {1, 10, 100};
    double outd[2];
    // The step of 1 gives 1 + 20 + 300 = 321 and the step of -1 below gives 123, so a kernel that
    // ignored the sign of the step would be caught.
    vLRK::convolveF64(xd, 1, hd, 1, outd, 1, 2, 3);
    EXPECT_EQ(outd[0], 1 * 1 + 2 * 10 + 3 * 100);
    vLRK::convolveF64(xd, 1, hd + 2, -1, outd, 1, 2, 3);
    EXPECT_EQ(outd[0], 1 * 100 + 2 * 10 + 3 * 1);
    EXPECT_EQ(outd[1], 2 * 100 + 3 * 10 + 4 * 1);
}

TEST(Wrappers, PackedMultiplyAccumulateTreatsBinZeroAsTwoRealProducts)
{
    float aRe[2] = {2, 1}, aIm[2] = {3, 2}, bRe[2] = {5, 3}, bIm[2] = {7, 4};
    float accRe[2] = {1, 1}, accIm[2] = {1, 1};
    // Bin 0 holds two independent real values, so its products do not mix: 2 * 5 = 10 and 3 * 7 =
    // 21. Bin 1 is an ordinary complex product, (1 + 2i)(3 + 4i) = -5 + 10i. Both are added to
    // accumulators that start at 1.
    vLRK::complexMultiplyAccumulateF32(aRe, aIm, bRe, bIm, accRe, accIm, 2, true);
    EXPECT_EQ(accRe[0], 1 + 10);
    EXPECT_EQ(accIm[0], 1 + 21);
    EXPECT_EQ(accRe[1], 1 + (1 * 3 - 2 * 4));
    EXPECT_EQ(accIm[1], 1 + (1 * 4 + 2 * 3));

    float plainRe[1] = {0}, plainIm[1] = {0};
    // Without the packed flag bin 0 is an ordinary product too: (2 + 3i)(5 + 7i) = -11 + 29i.
    vLRK::complexMultiplyAccumulateF32(aRe, aIm, bRe, bIm, plainRe, plainIm, 1, false);
    EXPECT_EQ(plainRe[0], -11.0f);
    EXPECT_EQ(plainIm[0], 29.0f);

    float acc1Re[2] = {}, acc1Im[2] = {}, acc2Re[2] = {}, acc2Im[2] = {};
    // Multiplies two inputs by one shared factor, here a itself, and keeps two accumulators. It
    // takes no packed flag, and the results show bin 0 treated as packed: 2 * 2 and 3 * 3, then 5
    // * 2 and 7 * 3.
    vLRK::complexMultiplyAccumulate2F32(aRe, aIm, bRe, bIm, aRe, aIm, acc1Re, acc1Im, acc2Re, acc2Im, 2);
    EXPECT_EQ(acc1Re[0], 2 * 2);
    EXPECT_EQ(acc1Im[0], 3 * 3);
    EXPECT_EQ(acc2Re[0], 5 * 2);
    EXPECT_EQ(acc2Im[0], 7 * 3);
    EXPECT_EQ(acc2Re[1], 3 * 1 - 4 * 2);
}

TEST(Wrappers, PackedMultiplyAccumulateOfNoBinsTouchesNothing)
{
    // Null inputs prove nothing is read; the accumulator must keep its values.
    float accRe[1] = {5}, accIm[1] = {6};
    // The packed form handles bin 0 separately, so the count has to be tested before that step.
    // Otherwise element 0 would be read through the null pointers even with no bins.
    vLRK::complexMultiplyAccumulateF32(nullptr, nullptr, nullptr, nullptr, accRe, accIm, 0, true);
    vLRK::complexMultiplyAccumulate2F32(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, accRe, accIm, accRe,
                                        accIm, 0);
    EXPECT_EQ(accRe[0], 5.0f);
    EXPECT_EQ(accIm[0], 6.0f);
}

// The one-pass sums of products give the bits of one kernel call per term in order, on every
// back-end this processor runs, for counts around each back-end's block steps and its remainder,
// with operands apart and with each operand's terms one stride apart in one array.
TEST(Wrappers, MultiplyAccumulateTermsEqualOneCallPerTermOnEveryBackEnd)
{
    // Must exceed the largest offset + n, 15 + 280 = 295, because the guard check below reads the
    // element at that index. The strips hold 6 * 300 floats, enough for six terms 295 apart.
    constexpr uint32_t maxBins = 300;
    constexpr uint32_t maxTerms = 6;
    std::vector<std::vector<float>> operands;
    // Six separate arrays per term, each with its own seed, so exchanging two operands or two
    // terms changes the inputs.
    for (uint32_t k = 0; k < 6 * maxTerms; ++k)
        operands.push_back(randomValues<float>(maxBins, -2.0, 2.0, 100 + k));
    std::vector<std::vector<float>> strips;
    for (uint32_t k = 0; k < 6; ++k)
        strips.push_back(randomValues<float>(maxTerms * maxBins, -2.0, 2.0, 200 + k));
    const auto startRe = randomValues<float>(maxBins, -1.0, 1.0, 7);
    const auto startIm = randomValues<float>(maxBins, -1.0, 1.0, 8);
    // Compares the whole arrays, including the elements before offset and after the n bins. A
    // stray write there fails just like a wrong bin, and memcmp also tells -0 from +0.
    const auto sameBits = [](const std::vector<float>& a, const std::vector<float>& b) {
        return std::memcmp(a.data(), b.data(), a.size() * sizeof(float)) == 0;
    };
    const int32_t level = vLRK::detectInstructionSetLevel();
    for (const auto& [lowest, fma] : {std::pair{5, false}, {7, false}, {7, true}, {8, true}, {9, true}})
    {
        // Leaves out the combinations this processor cannot run; the fma variants also need FMA3
        // itself. Calling a kernel with unsupported instructions would end the program.
        if (level < lowest || (fma && !vLRK::hasFMA3()))
            continue;
        std::unique_ptr<LRKSIMD> backend(vLRK::createSIMD(lowest, fma));
        for (const uint32_t n : {1u, 7u, 8u, 15u, 16u, 17u, 63u, 64u, 65u, 129u, 255u, 280u})
            for (const uint32_t terms : {1u, 2u, 5u, maxTerms})
                for (const uint32_t offset : {0u, 1u, 3u, 9u, 15u})
                    for (const bool strided : {false, true})
                    {
                        SCOPED_TRACE("level " + std::to_string(lowest) + (fma ? " fma" : "") +
                                     " n=" + std::to_string(n) + " terms=" + std::to_string(terms) +
                                     " offset=" + std::to_string(offset) + (strided ? " strided" : ""));
                        LRKComplexTerm single[maxTerms];
                        LRKComplexPairTerm paired[maxTerms];
                        for (uint32_t t = 0; t < terms; ++t)
                        {
                            // Finds operand k of term t. Strided, with n = 8, offset = 3 and t =
                            // 2, it starts at 2 * 11 + 3 = 25 in strip k; otherwise it is array 6
                            // * 2 + k, from element 3.
                            const auto op = [&](uint32_t k) {
                                return strided ? strips[k].data() + t * (n + offset) + offset
                                               : operands[6 * t + k].data() + offset;
                            };
                            single[t] = {op(0), op(1), op(2), op(3)};
                            paired[t] = {op(0), op(1), op(2), op(3), op(4), op(5)};
                        }
                        std::vector<float> re = startRe, im = startIm, re2 = startIm, im2 = startRe;
                        std::vector<float> fusedRe = re, fusedIm = im, fusedRe2 = re2, fusedIm2 = im2;
                        // The reference: one kernel call per term, each adding to the result of
                        // the one before. Float addition is not associative, so the one-pass
                        // version has to add the terms in the same order to give equal bits.
                        for (uint32_t t = 0; t < terms; ++t)
                            backend->complexMultiplyAccumulateF32(single[t].aRe, single[t].aIm, single[t].bRe,
                                                                  single[t].bIm, re.data() + offset, im.data() + offset,
                                                                  n);
                        vLRK::complexMultiplyAccumulateTermsF32(*backend, single, terms, fusedRe.data() + offset,
                                                                fusedIm.data() + offset, n);
                        EXPECT_TRUE(sameBits(re, fusedRe) && sameBits(im, fusedIm));

                        // Only the first accumulator pair is reset. re2, im2 and their fused
                        // copies were not touched by the single-input part, so they still hold
                        // their start values.
                        re = startRe, im = startIm, fusedRe = re, fusedIm = im;
                        for (uint32_t t = 0; t < terms; ++t)
                            backend->complexMultiplyAccumulate2F32(paired[t].x1Re, paired[t].x1Im, paired[t].x2Re,
                                                                   paired[t].x2Im, paired[t].hRe, paired[t].hIm,
                                                                   re.data() + offset, im.data() + offset,
                                                                   re2.data() + offset, im2.data() + offset, n);
                        vLRK::complexMultiplyAccumulate2TermsF32(*backend, paired, terms, fusedRe.data() + offset,
                                                                 fusedIm.data() + offset, fusedRe2.data() + offset,
                                                                 fusedIm2.data() + offset, n);
                        EXPECT_TRUE(sameBits(re, fusedRe) && sameBits(im, fusedIm) && sameBits(re2, fusedRe2) &&
                                    sameBits(im2, fusedIm2));
                        // Operands in separate arrays have no common distance between terms, so
                        // the strided call applies only to the strips.
                        if (!strided)
                            continue;
                        std::vector<float> stridedRe = startRe, stridedIm = startIm, stridedRe2 = startIm,
                                           stridedIm2 = startRe;
                        // Receives only the first term and a stride in floats, and has to reach
                        // term t at t * (n + offset) from each of the six pointers. The
                        // accumulators start from the same values as re, im, re2 and im2, so the
                        // results are comparable.
                        vLRK::complexMultiplyAccumulate2StridedF32(
                            *backend, paired[0], std::ptrdiff_t(n + offset), terms, stridedRe.data() + offset,
                            stridedIm.data() + offset, stridedRe2.data() + offset, stridedIm2.data() + offset, n);
                        EXPECT_TRUE(sameBits(re, stridedRe) && sameBits(im, stridedIm) && sameBits(re2, stridedRe2) &&
                                    sameBits(im2, stridedIm2));

                        // From zeros: the accumulators' contents (NaN here) are not read, and only
                        // their n bins are written.
                        std::vector<std::vector<float>> zeroed(4, std::vector<float>(maxBins, 0.0f));
                        std::vector<std::vector<float>> unread(4, std::vector<float>(maxBins, std::nanf("")));
                        // The last argument is false for zeroed, which adds to the zeros, and true
                        // for unread, which must ignore the NaN it finds. Had a single accumulator
                        // value been read, NaN would appear in the bins.
                        for (auto* accs : {&zeroed, &unread})
                            vLRK::complexMultiplyAccumulate2StridedF32(
                                *backend, paired[0], std::ptrdiff_t(n + offset), terms, (*accs)[0].data() + offset,
                                (*accs)[1].data() + offset, (*accs)[2].data() + offset, (*accs)[3].data() + offset, n,
                                accs == &unread);
                        for (uint32_t k = 0; k < 4; ++k)
                        {
                            // The comparison is by bits, so starting afresh has to behave like
                            // adding to +0. A term of -0, for example, must come out as +0.
                            EXPECT_EQ(
                                std::memcmp(zeroed[k].data() + offset, unread[k].data() + offset, n * sizeof(float)),
                                0);
                            // The elements next to the written range must still be NaN. A kernel
                            // that rounded n up to a full register would overwrite this one; the
                            // check before the range only applies if offset leaves an element
                            // there.
                            EXPECT_TRUE(std::isnan(unread[k][offset + n]));
                            EXPECT_TRUE(offset == 0 || std::isnan(unread[k][offset - 1]));
                        }
                    }
    }
}

TEST(Wrappers, TableLookupMapsTheRangeOntoTablePositions)
{
    // 4097 entries enclose 4096 intervals, so the input range 0 to 1 maps onto positions 0 to
    // 4096. Entries are half their index: input 0.5 lands on position 2048 and gives 1024.
    std::vector<float> table(4097);
    for (uint32_t i = 0; i < table.size(); ++i)
        table[i] = float(i) * 0.5f;
    float in[3] = {1.0f, 0.5f, 1.25f}, out[3];
    vLRK::lookupTable4097F32(in, {0.0f, 1.0f}, {0.0f, 4096.0f}, table.data(), out, 3);
    EXPECT_FLOAT_EQ(out[0], 2048.0f);
    EXPECT_FLOAT_EQ(out[1], 1024.0f);
    EXPECT_FLOAT_EQ(out[2], 2560.0f); // extrapolated past the last entry

    std::vector<double> small = {0.0, 10.0, 20.0};
    double din[3] = {-1.0, 0.25, 5.0}, dout[3];
    const double inRange[2] = {0.0, 1.0}, positions[2] = {0.0, 2.0};
    // This lookup stops at the ends instead of extrapolating: -1 maps to position -2 and gives the
    // first entry, 5 maps to 10 and gives the last. Input 0.25 maps to 0.5, halfway between 0 and
    // 10.
    vLRK::lookupTableF64(din, inRange, positions, small.data(), 3, dout, 3);
    EXPECT_DOUBLE_EQ(dout[0], 0.0);
    EXPECT_DOUBLE_EQ(dout[1], 5.0);
    EXPECT_DOUBLE_EQ(dout[2], 20.0);
}

TEST(Wrappers, AllocateNothing)
{
    std::vector<double> a(512, 0.5), b(512, 0.25), out(512);
    std::vector<float> f(512, 0.5f), g(512, 0.25f), fo(512);
    // Stands after the vectors on purpose, so that their own allocations do not count.
    lrk::test::AllocationCounter counter;
    vLRK::amplitudeToDecibelsF64(a.data(), out.data(), 512);
    vLRK::decibelsToAmplitudeF32(f.data(), fo.data(), 512);
    vLRK::powerF64(a.data(), 1.5, out.data(), 512);
    // Overwrites b, since sinc uses its argument as scratch; no later call here reads b.
    vLRK::sincF64(b.data(), out.data(), 512);
    vLRK::moduloF64(a.data(), 0.3, out.data(), 512);
    vLRK::clipF32(f.data(), -0.1f, 0.1f, fo.data(), 512);
    vLRK::convolveF32(f.data(), 1, g.data(), 3, fo.data(), 1, 100, 50);
    // The two halves of fo serve as the real and imaginary accumulators, 256 bins each, so they do
    // not overlap.
    vLRK::complexMultiplyAccumulateF32(f.data(), g.data(), f.data(), g.data(), fo.data(), fo.data() + 256, 256, true);
    EXPECT_EQ(counter.allocations(), 0u);
}

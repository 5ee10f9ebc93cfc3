// Behaviour particular to the two 256-bit back-ends: which one the selection picks, where the fused
// main loops of LRKAVXFMA show in the last bits and where the remainders keep both classes equal,
// and the IEEE and range rules of their signs, divisions and rounding.

#include "tests/vector/BitPattern.h"
#include "vector/LRKBackends.h"
#include "vector/avx/LRKAVX.h"
#include "vector/avxfma/LRKAVXFMA.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <memory>
#include <random>
#include <string>
#include <typeinfo>
#include <vector>

using lrk::test::bitsOf;
using lrk::test::sameBits;

namespace
{
bool canRunAvx() { return vLRK::detectInstructionSetLevel() >= 7; }
// FMA3 is asked for separately because the level does not imply it: level 7 exists with and
// without it.
bool canRunAvxFma() { return canRunAvx() && vLRK::hasFMA3(); }

// Both classes, each with its expectation: index 0 LRKAVX, index 1 LRKAVXFMA.
class AvxPair : public ::testing::Test
{
protected:
    // A skip in SetUp keeps the test body from running, so the tests themselves need no check of
    // their own.
    void SetUp() override
    {
        if (!canRunAvxFma())
            GTEST_SKIP() << "needs AVX and FMA3 to run both classes";
    }
    LRKAVX avx;
    LRKAVXFMA avxFma;
    // Lets a test run the same calls on both classes in a loop, where c == 1 selects the
    // expectation for fused main loops.
    LRKSIMD* classes[2] = {&avx, &avxFma};
};

// For rules that need no fused arithmetic, so these tests also run on processors that have AVX
// without FMA3.
class AvxOnly : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!canRunAvx())
            GTEST_SKIP() << "needs AVX";
    }
    LRKAVX avx;
};

// Chosen so that (1 + 2^-12)^2 = 1 + 2^-11 + 2^-24 does not fit a float. Floats just above 1 are
// 2^-23 apart, so the last term is exactly half a step and the tie to even drops it. A fused
// operation keeps it.
constexpr float e12 = 0x1p-12f;
// The same for double: the square has a last term of 2^-54, a quarter of the 2^-52 spacing above
// 1, which rounding drops.
constexpr double e27 = 0x1p-27;
} // namespace

TEST(AvxSelection, LevelsSevenAndUpWithoutFmaRunLrkavxAndLevelSevenWithFmaRunsLrkavxfma)
{
    const std::unique_ptr<LRKSIMD> withFma(vLRK::createSIMD(7, true));
    // typeid of the dereferenced pointer names the class of the object and not the declared
    // LRKSIMD.
    EXPECT_EQ(typeid(*withFma), typeid(LRKAVXFMA));
    // Without FMA3 a higher level must not move the choice away from LRKAVX.
    for (const int32_t level : {7, 8, 9, 12})
    {
        const std::unique_ptr<LRKSIMD> withoutFma(vLRK::createSIMD(level, false));
        EXPECT_EQ(typeid(*withoutFma), typeid(LRKAVX)) << "level " << level;
    }
    // The FMA flag alone is not enough: below level 7 it must not bring in a 256-bit class.
    const std::unique_ptr<LRKSIMD> sse(vLRK::createSIMD(6, true));
    EXPECT_NE(typeid(*sse), typeid(LRKAVXFMA));
}

// Run by the CPU-model suites, which say which class the emulated processor must get.
TEST(AvxSelection, ThisProcessorRunsTheExpectedClass)
{
    // Set only where the processor is known beforehand; elsewhere the test skips.
    const char* expected = std::getenv("LRK_EXPECTED_AVX_CLASS");
    if (expected == nullptr)
        GTEST_SKIP() << "LRK_EXPECTED_AVX_CLASS not set";
    EXPECT_EQ(vLRK::detectInstructionSetLevel(), 7);
    const std::string name = expected;
    // Must stop the test here, since the last branch below would take any unknown name for
    // LRKAVXFMA.
    ASSERT_TRUE(name == "LRKAVX" || name == "LRKAVXFMA") << name;
    // Holds in both directions: FMA3 present with LRKAVX expected fails as well as FMA3 absent
    // with LRKAVXFMA expected.
    EXPECT_EQ(vLRK::hasFMA3(), name == "LRKAVXFMA");
    if (name == "LRKAVX")
        EXPECT_EQ(typeid(*vLRK::activeSIMD), typeid(LRKAVX));
    else
        EXPECT_EQ(typeid(*vLRK::activeSIMD), typeid(LRKAVXFMA));
    EXPECT_EQ(vLRK::activeSIMD->alignment(), 32);
}

// Nine floats are one main-loop step of 8 and one remainder value, and five doubles are 4 and 1.
// Index 8, or 4 in double, therefore shows the unfused result even in LRKAVXFMA.
TEST_F(AvxPair, SplitComplexMultiplyFusesTheRealPartInTheMainLoopOnly)
{
    // (1 + 2^-12 + i)^2: the real part 2^-11 + 2^-24 survives only when the first product is not rounded.
    std::vector<float> re(9, 1 + e12), im(9, 1.0f), outRe(9), outIm(9);
    const LRKSplitComplex<float> a{re.data(), im.data()}, out{outRe.data(), outIm.data()};
    for (int c = 0; c < 2; ++c)
    {
        classes[c]->complexMultiplyF32(&a, &a, &out, 9);
        for (int k = 0; k < 9; ++k)
        {
            // Rounded first, the product is 1 + 2^-11, and subtracting 1 leaves 2^-11. Fused, the
            // 2^-24 is still there when the 1 is subtracted.
            EXPECT_TRUE(sameBits(outRe[k], c == 1 && k < 8 ? 0x1p-11f + 0x1p-24f : 0x1p-11f))
                << "class " << c << " value " << k;
            // The imaginary part is 2 * (1 + 2^-12) = 2 + 2^-11, exact at every stage, so fusing
            // cannot change it.
            EXPECT_TRUE(sameBits(outIm[k], 2 + 0x1p-11f)) << "class " << c << " value " << k;
        }
    }
    std::vector<double> dre(5, 1 + e27), dim(5, 1.0), doutRe(5), doutIm(5);
    const LRKSplitComplex<double> da{dre.data(), dim.data()}, dout{doutRe.data(), doutIm.data()};
    for (int c = 0; c < 2; ++c)
    {
        classes[c]->complexMultiplyF64(&da, &da, &dout, 5);
        for (int k = 0; k < 5; ++k)
            EXPECT_TRUE(sameBits(doutRe[k], c == 1 && k < 4 ? 0x1p-26 + 0x1p-54 : 0x1p-26))
                << "class " << c << " value " << k;
    }
}

TEST_F(AvxPair, InterleavedMultiplyFusesLikeTheSplitForm)
{
    // Nine values stored as real and imaginary pairs: value k sits at 2k and 2k + 1. The count
    // passed to the kernel is in values and not in floats.
    std::vector<float> a(18), out(18);
    for (int k = 0; k < 9; ++k)
        a[2 * k] = 1 + e12, a[2 * k + 1] = 1.0f;
    for (int c = 0; c < 2; ++c)
    {
        classes[c]->interleavedComplexMultiplyF32(a.data(), a.data(), out.data(), 9);
        for (int k = 0; k < 9; ++k)
        {
            EXPECT_TRUE(sameBits(out[2 * k], c == 1 && k < 8 ? 0x1p-11f + 0x1p-24f : 0x1p-11f))
                << "class " << c << " value " << k;
            EXPECT_TRUE(sameBits(out[2 * k + 1], 2 + 0x1p-11f)) << "class " << c << " value " << k;
        }
    }
}

// The expectation does not depend on the class. All products here are exact, so only the order of
// the additions shows, and that order is the same in LRKAVX and LRKAVXFMA.
TEST_F(AvxPair, SplitAccumulationOrderDiffersBetweenMainLoopAndRemainder)
{
    // acc = 1 + 0i plus (2^-12 + i)^2: (1 - 1) + 2^-24 in the main loop, (2^-24 + 1) - 1 in the remainder.
    for (int c = 0; c < 2; ++c)
    {
        // Built anew for each class, because the kernel adds into the accumulators and the second
        // class must start from 1 + 0i too.
        std::vector<float> small(9, e12), one(9, 1.0f), accRe(9, 1.0f), accIm(9, 0.0f);
        classes[c]->complexMultiplyAccumulateF32(small.data(), one.data(), small.data(), one.data(), accRe.data(),
                                                 accIm.data(), 9);
        for (int k = 0; k < 9; ++k)
        {
            // In the remainder 2^-24 + 1 is a tie that rounds to 1, so nothing is left after
            // subtracting 1.
            EXPECT_TRUE(sameBits(accRe[k], k < 8 ? 0x1p-24f : 0.0f)) << "class " << c << " value " << k;
            EXPECT_TRUE(sameBits(accIm[k], 0x1p-11f)) << "class " << c << " value " << k;
        }
        // In double 2^-24 survives either order; 2^-54 only the main loop's (eight values per step).
        std::vector<double> dsmall(9, 0x1p-12), done(9, 1.0), dre(9, 1.0), dim(9, 0.0);
        classes[c]->complexMultiplyAccumulateF64(dsmall.data(), done.data(), dsmall.data(), done.data(), dre.data(),
                                                 dim.data(), 9);
        for (int k = 0; k < 9; ++k)
            EXPECT_TRUE(sameBits(dre[k], 0x1p-24)) << "class " << c << " value " << k;
        std::vector<double> tiny(9, e27);
        // Only the real accumulator is set back to 1. The imaginary one still holds the sums of
        // the previous call and is not examined below.
        std::fill(dre.begin(), dre.end(), 1.0);
        classes[c]->complexMultiplyAccumulateF64(tiny.data(), done.data(), tiny.data(), done.data(), dre.data(),
                                                 dim.data(), 9);
        for (int k = 0; k < 9; ++k)
            EXPECT_TRUE(sameBits(dre[k], k < 8 ? 0x1p-54 : 0.0)) << "class " << c << " value " << k;
    }
}

// Two input sets separate two effects. The first, with exact products, shows the order of the
// additions and is equal for both classes; the second shows whether the product was fused.
TEST_F(AvxPair, InterleavedAccumulationRoundsTheProductFirst)
{
    for (int c = 0; c < 2; ++c)
    {
        std::vector<float> a(18), acc(18);
        for (int k = 0; k < 9; ++k)
            a[2 * k] = e12, a[2 * k + 1] = 1.0f, acc[2 * k] = 1.0f, acc[2 * k + 1] = 0.0f;
        classes[c]->interleavedComplexMultiplyAccumulateF32(a.data(), a.data(), acc.data(), 9);
        for (int k = 0; k < 9; ++k)
        {
            // In the main loop the product 2^-24 - 1 is formed first and is an exact float, so
            // adding the accumulator's 1 gives 2^-24.
            EXPECT_TRUE(sameBits(acc[2 * k], k < 8 ? 0x1p-24f : 0.0f)) << "class " << c << " value " << k;
            EXPECT_TRUE(sameBits(acc[2 * k + 1], 0x1p-11f)) << "class " << c << " value " << k;
        }
        // The accumulator starts at minus the rounded real part, which cancels it. What remains is
        // the 2^-24 that a fused product kept, or zero. The imaginary inputs stay 1 from the first
        // set.
        for (int k = 0; k < 9; ++k)
            a[2 * k] = 1 + e12, acc[2 * k] = -0x1p-11f, acc[2 * k + 1] = 0.0f;
        classes[c]->interleavedComplexMultiplyAccumulateF32(a.data(), a.data(), acc.data(), 9);
        for (int k = 0; k < 9; ++k)
        {
            EXPECT_TRUE(sameBits(acc[2 * k], c == 1 && k < 8 ? 0x1p-24f : 0.0f)) << "class " << c << " value " << k;
            EXPECT_TRUE(sameBits(acc[2 * k + 1], 2 + 0x1p-11f)) << "class " << c << " value " << k;
        }
        std::vector<double> d(10), dacc(10);
        for (int k = 0; k < 5; ++k)
            d[2 * k] = 1 + e27, d[2 * k + 1] = 1.0, dacc[2 * k] = -0x1p-26, dacc[2 * k + 1] = 0.0;
        // Five doubles are one step of 4 and one remainder value, unlike the split form, whose
        // double step is 8.
        classes[c]->interleavedComplexMultiplyAccumulateF64(d.data(), d.data(), dacc.data(), 5);
        for (int k = 0; k < 5; ++k)
        {
            EXPECT_TRUE(sameBits(dacc[2 * k], c == 1 && k < 4 ? 0x1p-54 : 0.0)) << "class " << c << " value " << k;
            EXPECT_TRUE(sameBits(dacc[2 * k + 1], 2 + 0x1p-26)) << "class " << c << " value " << k;
        }
    }
}

TEST_F(AvxPair, MultiplyAddFusesWholeStepsOnly)
{
    std::mt19937 rng(11);
    std::uniform_real_distribution<float> u(-3.0f, 3.0f);
    // 7 is remainder only, 8 is one whole step, and 15 is one step followed by the longest
    // remainder.
    for (const uint32_t count : {7u, 8u, 15u})
    {
        std::vector<float> a(count), b(count), c(count), out(count);
        for (uint32_t k = 0; k < count; ++k)
            a[k] = u(rng), b[k] = u(rng), c[k] = u(rng);
        avxFma.multiplyAddF32(a.data(), b.data(), c.data(), out.data(), count);
        for (uint32_t k = 0; k < count; ++k)
        {
            // count - count % 8 is where the remainder starts: 0, 8 and 8 for the three counts.
            // std::fma rounds once and the plain expression twice. This test must be compiled
            // without contracting a * b + c into a fused operation, or the expectation itself
            // would change.
            const float want = k < count - count % 8 ? std::fma(a[k], b[k], c[k]) : a[k] * b[k] + c[k];
            EXPECT_TRUE(sameBits(out[k], want)) << "count " << count << " element " << k;
        }
        avx.multiplyAddF32(a.data(), b.data(), c.data(), out.data(), count);
        for (uint32_t k = 0; k < count; ++k)
            EXPECT_TRUE(sameBits(out[k], a[k] * b[k] + c[k])) << "count " << count << " element " << k;
    }
}

TEST_F(AvxOnly, SplitSignGivesPlusZeroForPlusInfinityInEveryPosition)
{
    const float inf = std::numeric_limits<float>::infinity();
    for (const bool magnitude : {false, true})
    {
        // neg starts at 7 so that an element the kernel never writes is noticed. 45 floats are
        // five vectors and 5 more; the 21 doubles below are five vectors and 1 more.
        std::vector<float> in(45, inf), pos(45), neg(45, 7.0f);
        avx.splitSignF32(in.data(), pos.data(), neg.data(), 45, magnitude);
        for (int k = 0; k < 45; ++k)
        {
            EXPECT_EQ(pos[k], inf) << k;
            // Compared by bits because -0 == 0 would let a negative zero pass.
            EXPECT_TRUE(sameBits(neg[k], 0.0f)) << k;
        }
        std::vector<double> din(21, std::numeric_limits<double>::infinity()), dpos(21), dneg(21, 7.0);
        avx.splitSignF64(din.data(), dpos.data(), dneg.data(), 21, magnitude);
        for (int k = 0; k < 21; ++k)
            EXPECT_TRUE(sameBits(dneg[k], 0.0)) << k;
    }
}

TEST_F(AvxOnly, ThresholdSignGivesPlusValueForNaNInTheMainLoopAndTheRemainder)
{
    // 40 floats: 32 in the main loop, 8 in the remainder; 20 doubles: 16 and 4.
    std::vector<float> in(40, std::numeric_limits<float>::quiet_NaN()), out(40);
    // Ordered comparisons with NaN are false, so choosing plus only where in >= threshold would
    // give -1.5 here.
    avx.thresholdSignF32(in.data(), 0.0f, 1.5f, out.data(), 40);
    for (int k = 0; k < 40; ++k)
        EXPECT_EQ(out[k], 1.5f) << k;
    std::vector<double> din(20, std::numeric_limits<double>::quiet_NaN()), dout(20);
    avx.thresholdSignF64(din.data(), 0.0, 1.5, dout.data(), 20);
    for (int k = 0; k < 20; ++k)
        EXPECT_EQ(dout[k], 1.5) << k;
    // Away from the threshold the position does not matter.
    std::vector<float> mixed(40);
    for (int k = 0; k < 40; ++k)
        mixed[k] = k % 2 == 0 ? 2.0f : -2.0f;
    avx.thresholdSignF32(mixed.data(), 0.0f, 1.0f, out.data(), 40);
    for (int k = 0; k < 40; ++k)
        EXPECT_EQ(out[k], k % 2 == 0 ? 1.0f : -1.0f) << k;
}

TEST_F(AvxOnly, FloatDivisionsAreExactInTheRemainderToo)
{
    // 11 elements: 8 in the main loop, 3 after it; 1/+-0 and 1/+-inf are the IEEE quotients there.
    const float inf = std::numeric_limits<float>::infinity();
    // The last three divisors fall in the remainder and must give +infinity, -infinity and +0.
    std::vector<float> divisors = {3, 7, 11, 13, 17, 19, 23, 29, 0.0f, -0.0f, inf}, ones(11, 1.0f), out(11);
    avx.reciprocalF32(divisors.data(), out.data(), 11);
    // Bit equality rules out the approximate reciprocal instruction, whose result is good to about
    // 12 bits.
    for (int k = 0; k < 11; ++k)
        EXPECT_TRUE(sameBits(out[k], 1.0f / divisors[k])) << k;
    std::vector<float> numerators = {1, 2, 3, 4, 5, 6, 7, 8, 0.1f, 0.2f, 0.3f};
    // Replaces the zeros and the infinity by ordinary divisors, so the remainder is now checked on
    // quotients that need rounding.
    divisors[8] = 3.0f, divisors[9] = 7.0f, divisors[10] = 0.7f;
    avx.divideF32(numerators.data(), divisors.data(), out.data(), 11);
    for (int k = 0; k < 11; ++k)
        EXPECT_TRUE(sameBits(out[k], numerators[k] / divisors[k])) << k;
}

TEST_F(AvxOnly, DivideByScalarDividesEveryElement)
{
    // in / s and in * (1/s) differ in the last bit for some inputs; the remainder divides too.
    std::mt19937 rng(5);
    std::uniform_real_distribution<double> u(-100.0, 100.0);
    std::vector<double> in(7), out(7);
    std::vector<float> fin(15), fout(15);
    // Only some inputs expose a multiplication by the reciprocal, hence many trials. The divisor 3
    // matters: for a power of two the reciprocal is exact and both ways agree.
    for (int trial = 0; trial < 200; ++trial)
    {
        for (double& x : in)
            x = u(rng);
        for (float& x : fin)
            x = static_cast<float>(u(rng));
        avx.divideByScalarF64(in.data(), 3.0, out.data(), 7);
        avx.divideByScalarF32(fin.data(), 3.0f, fout.data(), 15);
        for (int k = 0; k < 7; ++k)
            ASSERT_TRUE(sameBits(out[k], in[k] / 3.0)) << k;
        for (int k = 0; k < 15; ++k)
            ASSERT_TRUE(sameBits(fout[k], fin[k] / 3.0f)) << k;
    }
}

TEST_F(AvxOnly, UnitTriangleStaysWithinZeroAndOneForLargeOddInputs)
{
    // From 2^23 (float) or 2^52 (double) on every float is a whole number and the wave is 0 there;
    // x + 0.5 would round an odd one up to the next even number and give 2.
    std::vector<float> in(13), out(13);
    // Odd whole numbers from 2^23 + 1 to 2^23 + 25, exact in float because they stay below 2^24.
    // Every third one is negative.
    for (int k = 0; k < 13; ++k)
        in[k] = static_cast<float>((1 << 23) + 2 * k + 1) * (k % 3 == 0 ? -1.0f : 1.0f);
    // The largest float below 0.5, placed in the remainder. Adding 0.5 to it is a tie that rounds
    // up to 1, so finding the nearest whole number that way would give 1 and not 0.
    in[12] = std::nextafter(0.5f, 0.0f);
    avx.unitTriangleF32(in.data(), out.data(), 13);
    for (int k = 0; k < 12; ++k)
        EXPECT_TRUE(sameBits(out[k], 0.0f)) << k;
    EXPECT_EQ(out[12], 2 * std::nextafter(0.5f, 0.0f));
    in[4] = in[12]; // the same value in the main loop
    avx.unitTriangleF32(in.data(), out.data(), 13);
    EXPECT_EQ(out[4], out[12]);
    std::vector<double> din(6), dout(6);
    for (int k = 0; k < 6; ++k)
        din[k] = 0x1p52 + 2 * k + 1;
    avx.unitTriangleF64(din.data(), dout.data(), 6);
    for (int k = 0; k < 6; ++k)
        EXPECT_TRUE(sameBits(dout[k], 0.0)) << k;
}

TEST_F(AvxOnly, MaxScalarTakesTheScalarUnlessTheElementIsGreater)
{
    // in > s ? in : s: an element equal to s (a zero of either sign) or NaN gives s, in the main
    // loop and the remainder alike.
    std::vector<float> in(11, -0.0f), out(11);
    // One NaN in the main loop and one in the remainder, which begins at index 8.
    in[3] = in[9] = std::numeric_limits<float>::quiet_NaN();
    // The x86 maximum instruction returns its second operand for NaN and for two zeros, so
    // swapping the operands would return the element here.
    avx.maxScalarF32(in.data(), 0.0f, out.data(), 11);
    for (int k = 0; k < 11; ++k)
        EXPECT_TRUE(sameBits(out[k], 0.0f)) << k;
    // The zero signs are exchanged against the float case, so a kernel that merely preferred +0
    // fails one of the two.
    std::vector<double> zeros(7, 0.0), result(7);
    avx.maxScalarF64(zeros.data(), -0.0, result.data(), 7);
    for (int k = 0; k < 7; ++k)
        EXPECT_TRUE(sameBits(result[k], -0.0)) << k;
}

TEST_F(AvxOnly, AlignedAndUnalignedArraysGiveTheSameSums)
{
    alignas(32) float aligned[72];
    // One element longer, because the data starts at index 1, which is 4 bytes past a 32-byte
    // boundary.
    alignas(32) float shifted[73];
    std::mt19937 rng(9);
    std::uniform_real_distribution<float> u(-1.0f, 1.0f);
    for (int k = 0; k < 72; ++k)
        aligned[k] = shifted[k + 1] = u(rng);
    float sumAligned = 0, sumShifted = 0, dotAligned = 0, dotShifted = 0;
    avx.sumOfSquaresF32(aligned, &sumAligned, 72);
    avx.sumOfSquaresF32(shifted + 1, &sumShifted, 72);
    avx.dotProductF32(aligned, aligned, &dotAligned, 72);
    avx.dotProductF32(shifted + 1, shifted + 1, &dotShifted, 72);
    // Bit equality requires the same grouping of terms for both addresses. A loop that first took
    // single elements up to an aligned address would add in another order and could round
    // differently.
    EXPECT_TRUE(sameBits(sumAligned, sumShifted));
    EXPECT_TRUE(sameBits(dotAligned, dotShifted));
}

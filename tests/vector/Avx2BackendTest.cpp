// Behaviour particular to the AVX2+FMA and AVX-512 back-ends: which one the selection picks, where
// their block sizes and lane trees show in the last bits, where both give the same bits, and the
// IEEE and range rules of their divisions, signs, rounding and index sort.

#include "tests/vector/BitPattern.h"
#include "vector/LRKBackends.h"
#include "vector/avx/LRKAVX.h"
#include "vector/avx2fma/LRKAVX2FMA.h"
#include "vector/avx512/LRKAVX512F.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <memory>
#include <numeric>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <vector>

using lrk::test::bitsOf;
using lrk::test::sameBits;

namespace
{
// FMA3 is tested separately because the level does not settle it: at level 8 or 9 without FMA,
// createSIMD hands out LRKAVX.
bool canRunAvx2Fma() { return vLRK::detectInstructionSetLevel() >= 8 && vLRK::hasFMA3(); }
bool canRunAvx512() { return vLRK::detectInstructionSetLevel() >= 9 && vLRK::hasFMA3(); }

// Both classes, index 0 LRKAVX2FMA, index 1 LRKAVX512F; the 512-bit one only where it runs.
class Avx2Classes : public ::testing::Test
{
protected:
    // A skip raised in SetUp keeps the test body from running. Bodies loop up to count, so no
    // kernel of classes[1] is called on a processor that cannot execute it.
    void SetUp() override
    {
        if (!canRunAvx2Fma())
            GTEST_SKIP() << "needs AVX2 and FMA3";
        count = canRunAvx512() ? 2 : 1;
        if (count == 1)
            std::printf("[ NOTE     ] LRKAVX512F not checked: this processor lacks AVX-512F, DQ or VL\n");
    }
    LRKAVX2FMA avx2;
    LRKAVX512F avx512;
    LRKSIMD* classes[2] = {&avx2, &avx512};
    int count = 1;
};

// Both classes side by side; skipped without AVX-512.
class Avx2Pair : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!canRunAvx512())
            GTEST_SKIP() << "LRKAVX512F needs AVX-512F, AVX-512DQ and AVX-512VL, which this processor lacks";
    }
    LRKAVX2FMA avx2;
    LRKAVX512F avx512;
};

// Useful for its square: 2^-24 is half the spacing of floats just above 1. Added to 1 it ties and
// rounds to even, back to 1, so it survives only if it meets another small term first or sits in a
// fused product. Several tests below read the order of operations off the last bits this way.
constexpr float e12 = 0x1p-12f;
} // namespace

TEST(Avx2Selection, LevelEightWithFmaRunsLrkavx2fmaAndLevelNineLrkavx512f)
{
    // Level and FMA flag are arguments, so the choice can be checked whatever the processor at
    // hand, as long as no kernel is called. The caller owns the returned object.
    const std::unique_ptr<LRKSIMD> eight(vLRK::createSIMD(8, true));
    EXPECT_EQ(typeid(*eight), typeid(LRKAVX2FMA));
    for (const int32_t level : {9, 10, 12})
    {
        const std::unique_ptr<LRKSIMD> nine(vLRK::createSIMD(level, true));
        EXPECT_EQ(typeid(*nine), typeid(LRKAVX512F)) << "level " << level;
    }
    for (const int32_t level : {8, 9})
    {
        const std::unique_ptr<LRKSIMD> withoutFma(vLRK::createSIMD(level, false));
        EXPECT_EQ(typeid(*withoutFma), typeid(LRKAVX)) << "level " << level;
    }
    // Querying metadata needs no wide instructions.
    EXPECT_EQ(eight->alignment(), 32);
    EXPECT_EQ(LRKAVX512F().alignment(), 64);
    // decltype does not evaluate its operand, so the type is checked without reading the register.
    static_assert(std::is_same_v<decltype(LRKAVX2FMA().getMXCSR()), uint32_t>, "the control register is 32 bits wide");
}

// Run by the CPU-model suites, which say which class the emulated processor must get.
TEST(Avx2Selection, ThisProcessorRunsTheExpectedClass)
{
    const char* expected = std::getenv("LRK_EXPECTED_WIDE_CLASS");
    if (expected == nullptr)
        GTEST_SKIP() << "LRK_EXPECTED_WIDE_CLASS not set";
    const std::string name = expected;
    // A misspelt name has to stop here, or the final else would take it for LRKAVX512F.
    ASSERT_TRUE(name == "LRKAVX2FMA" || name == "LRKAVX512F") << name;
    EXPECT_EQ(vLRK::detectInstructionSetLevel(), name == "LRKAVX2FMA" ? 8 : 9);
    EXPECT_TRUE(vLRK::hasFMA3());
    if (name == "LRKAVX2FMA")
        EXPECT_EQ(typeid(*vLRK::activeSIMD), typeid(LRKAVX2FMA));
    else
        EXPECT_EQ(typeid(*vLRK::activeSIMD), typeid(LRKAVX512F));
}

TEST(Avx2Metadata, AlignmentTestsAgainstThirtyTwoAndSixtyFourBytes)
{
    LRKAVX2FMA avx2;
    LRKAVX512F avx512;
    alignas(64) static const char block[128] = {};
    // block starts on a 64-byte boundary, so block + 32 suits 32-byte vectors but not 64-byte
    // ones; it is the one address of the three on which the classes differ.
    const void* at32 = block + 32;
    for (const void* p : {static_cast<const void*>(block), at32, static_cast<const void*>(block + 4)})
    {
        EXPECT_EQ(avx2.isAlignedF32(p), avx2.isAlignedF64(p));
        EXPECT_EQ(avx512.isAlignedF32(p), avx512.isAlignedF64(p));
    }
    EXPECT_TRUE(avx2.isAlignedF32(at32));
    EXPECT_FALSE(avx512.isAlignedF32(at32));
    EXPECT_TRUE(avx512.isAlignedF32(block));
    // Two lane counts in one number: 4 doubles and 8 floats give 48, 8 doubles and 16 floats give
    // 816. The second factor is 100 because 16 has two digits.
    EXPECT_EQ(avx2.vectorLengthF64() * 10 + avx2.vectorLengthF32(), 48);
    EXPECT_EQ(avx512.vectorLengthF64() * 100 + avx512.vectorLengthF32(), 816);
}

TEST_F(Avx2Classes, ControlRegisterIsThirtyTwoBitsAndFlushBitsComeAndGo)
{
    for (int c = 0; c < count; ++c)
    {
        LRKSIMD& s = *classes[c];
        // The register belongs to the thread and would affect later tests, so each pass writes the
        // saved value back at its end. EXPECT carries on after a failure and still reaches that
        // restore.
        const uint32_t saved = s.getMXCSR();
        EXPECT_EQ(s.denormalFlushMask(), 0x8040u);
        s.setMXCSR(saved);
        EXPECT_EQ(s.getMXCSR(), saved);
        s.setFlushDenormals(true);
        // 0x8040 is bit 15, flush to zero, with bit 6, denormals are zero; the other bits must
        // stay as they were.
        EXPECT_EQ(s.getMXCSR(), saved | 0x8040u);
        s.setFlushDenormals(false);
        EXPECT_EQ(s.getMXCSR(), saved & ~0x8040u);
        // Reserved bits would fault the processor; they are dropped.
        s.setMXCSR(saved | 0xFFFF0000u);
        EXPECT_EQ(s.getMXCSR(), saved);
        s.setMXCSR(saved);
    }
}

TEST_F(Avx2Pair, SumOfSquaresShowsTheTailBlockOfLrkavx2fma)
{
    // Sixteen floats: LRKAVX2FMA folds them as two groups of eight and sums the tree, LRKAVX512F
    // adds them one by one, where each 2^-24 is lost against 1.
    std::vector<float> in(16, e12);
    in[0] = 1.0f;
    float a = 0, b = 0;
    // Lane 0 holds 1 + 2^-24, which rounds to 1, while the other seven each hold 2^-24 + 2^-24 =
    // 2^-23, large enough to count when the tree adds them to 1.
    avx2.sumOfSquaresF32(in.data(), &a, 16);
    avx512.sumOfSquaresF32(in.data(), &b, 16);
    EXPECT_TRUE(sameBits(a, 1.0f + 7 * 0x1p-23f));
    EXPECT_TRUE(sameBits(b, 1.0f));
    avx2.sumOfSquaresF32(in.data(), &a, 8);
    avx512.sumOfSquaresF32(in.data(), &b, 8);
    EXPECT_TRUE(sameBits(a, b));
    // Dividing by 16 is exact, so the mean carries the same rounding as the sum.
    avx2.meanSquareF32(in.data(), &a, 16);
    EXPECT_TRUE(sameBits(a, (1.0f + 7 * 0x1p-23f) / 16));
}

TEST_F(Avx2Pair, DotProductPairsTheTailLanesOfLrkavx512fCrosswise)
{
    std::vector<double> a(16, 0.0), ones(16, 1.0);
    a[0] = 1.0;
    // 2^-53 is half the spacing of doubles above 1 and is lost when added to 1 alone. Elements 5
    // and 7 count only if they meet each other first, giving 2^-52, as they do in LRKAVX512F.
    a[5] = a[7] = 0x1p-53;
    double x = 0, y = 0;
    avx2.dotProductF64(a.data(), ones.data(), &x, 16);
    avx512.dotProductF64(a.data(), ones.data(), &y, 16);
    EXPECT_TRUE(sameBits(x, 1.0));
    EXPECT_TRUE(sameBits(y, 1.0 + 0x1p-52));
    // dotProduct2 into one output keeps the second sum.
    std::vector<double> twos(16, 2.0);
    // Both outputs are the same variable, so the later store decides. 32 is the sum of ones times
    // twos; a sum with a in it would be near 1 or 2.
    avx512.dotProduct2F64(a.data(), ones.data(), twos.data(), &x, &x, 16);
    EXPECT_TRUE(sameBits(x, 16.0 * 2.0));
}

TEST_F(Avx2Classes, MeanOfNothingIsNanAndOfMinusZeroIsPlusZero)
{
    for (int c = 0; c < count; ++c)
    {
        const float minusZero = -0.0f;
        float out = 1;
        // No elements means 0/0, hence NaN. For a single -0, a sum that starts from +0 gives +0.
        classes[c]->meanF32(&minusZero, &out, 0);
        EXPECT_TRUE(std::isnan(out));
        classes[c]->meanF32(&minusZero, &out, 1);
        EXPECT_TRUE(sameBits(out, 0.0f));
        double d = 1;
        // With a count of zero the null input is not read, but the output is still written: it
        // goes from 1 to 0.
        classes[c]->sumOfSquaresF64(nullptr, &d, 0);
        EXPECT_TRUE(sameBits(d, 0.0));
    }
}

TEST_F(Avx2Classes, LerpSwitchesFormulaAfterTheLastWholeBlock)
{
    // Weight 1: the main loop gives fl(fl(a + b) - b) = 0, the remainder fl(fl(a - b) + b) = 1.
    std::vector<float> a(17, 1.0f), b(17, 0x1p24f), t(17, 1.0f), out(17);
    for (int c = 0; c < count; ++c)
    {
        // 2^24 + 1 does not fit in a float and rounds to 2^24, so a vanishes from a + b; a - b is
        // exact and brings it back. Seventeen elements leave just element 16 behind the whole
        // blocks.
        classes[c]->lerpF32(a.data(), b.data(), t.data(), out.data(), 17);
        for (int k = 0; k < 17; ++k)
            EXPECT_TRUE(sameBits(out[k], k < 16 ? 0.0f : 1.0f)) << "class " << c << " element " << k;
    }
}

TEST_F(Avx2Classes, FusedScalarKernelsKeepTheProductErrorInTheTail)
{
    // a * s is 1 - 2^-46, which rounds to 1. A fused kernel takes off the 1 before rounding and
    // returns -2^-46, an unfused one returns 0. Nineteen elements are sixteen plus a tail of
    // three, so the tail is held to the same result.
    const float a = 1 + 0x1p-23f, s = 1 - 0x1p-23f;
    std::vector<float> in(19, a), minusOne(19, -1.0f), out(19);
    for (int c = 0; c < count; ++c)
    {
        classes[c]->multiplyScalarAddF32(in.data(), s, minusOne.data(), out.data(), 19);
        for (int k = 0; k < 19; ++k)
            EXPECT_TRUE(sameBits(out[k], -0x1p-46f)) << k;
        classes[c]->multiplyScalarAddScalarF32(in.data(), s, -1.0f, out.data(), 19);
        for (int k = 0; k < 19; ++k)
            EXPECT_TRUE(sameBits(out[k], -0x1p-46f)) << k;
        classes[c]->mixScalarsF32(in.data(), s, minusOne.data(), 1.0f, out.data(), 19);
        for (int k = 0; k < 19; ++k)
            EXPECT_TRUE(sameBits(out[k], -0x1p-46f)) << k;
        // The same products in the other order: in * s now comes second, is rounded to 1 before
        // the addition and cancels to 0. Only the first product of mixScalars is fused.
        classes[c]->mixScalarsF32(minusOne.data(), 1.0f, in.data(), s, out.data(), 19);
        for (int k = 0; k < 19; ++k)
            EXPECT_TRUE(sameBits(out[k], 0.0f)) << k;
        // a*b - c*d with all four equal: the negative rounding error of fl(0.1f * 0.1f), not zero.
        std::vector<float> tenth(19, 0.1f);
        classes[c]->multiplyMultiplySubtractF32(tenth.data(), tenth.data(), tenth.data(), tenth.data(), out.data(), 19);
        const float error = std::fma(0.1f, 0.1f, -(0.1f * 0.1f));
        // The reference must not be zero, or an unfused kernel would pass too.
        EXPECT_LT(error, 0.0f);
        for (int k = 0; k < 19; ++k)
            EXPECT_TRUE(sameBits(out[k], error)) << k;
    }
}

TEST_F(Avx2Classes, DivisionsAreExactEverywhereWithIeeeZerosAndInfinities)
{
    const float inf = std::numeric_limits<float>::infinity();
    for (int c = 0; c < count; ++c)
    {
        LRKSIMD& s = *classes[c];
        // The reciprocal-multiplied tail would give fl(5 * fl(1/3)), one unit above fl(5/3).
        std::vector<float> fives(41, 5.0f), out(41);
        s.divideByScalarF32(fives.data(), 3.0f, out.data(), 41);
        for (int k = 0; k < 41; ++k)
            EXPECT_TRUE(sameBits(out[k], 5.0f / 3.0f)) << "class " << c << " element " << k;
        std::vector<double> d(13, 5.0), dout(13);
        s.divideByScalarF64(d.data(), 3.0, dout.data(), 13);
        for (int k = 0; k < 13; ++k)
            EXPECT_TRUE(sameBits(dout[k], 5.0 / 3.0)) << k;
        // The temporary divisor array lives until the end of the full expression, which covers the
        // call.
        s.scalarDivideF32(5.0f, std::vector<float>(41, 3.0f).data(), out.data(), 41);
        for (int k = 0; k < 41; ++k)
            EXPECT_TRUE(sameBits(out[k], 5.0f / 3.0f)) << k;

        // Twenty entries repeat the four special values, so each occurs in full vectors of 8 or 16
        // lanes and again in the last four elements.
        const std::vector<float> divisors = {0.0f, -0.0f, inf,  -inf,  0.0f, -0.0f, inf,  -inf,  0.0f, -0.0f,
                                             inf,  -inf,  0.0f, -0.0f, inf,  -inf,  0.0f, -0.0f, inf,  -inf};
        const auto n = static_cast<uint32_t>(divisors.size());
        std::vector<float> ones(n, 1.0f), q(n);
        // Bits are compared because 1/inf and 1/-inf are +0 and -0, which == calls equal. A
        // reciprocal estimate refined by Newton steps would fail here, since 0 times infinity is
        // NaN.
        s.divideF32(ones.data(), divisors.data(), q.data(), n);
        for (uint32_t k = 0; k < n; ++k)
            EXPECT_TRUE(sameBits(q[k], 1.0f / divisors[k])) << "divide, element " << k;
        s.reciprocalF32(divisors.data(), q.data(), n);
        for (uint32_t k = 0; k < n; ++k)
            EXPECT_TRUE(sameBits(q[k], 1.0f / divisors[k])) << "reciprocal, element " << k;
        for (const float divisor : {0.0f, -0.0f, inf, -inf})
        {
            s.divideByScalarF32(ones.data(), divisor, q.data(), n);
            for (uint32_t k = 0; k < n; ++k)
                EXPECT_TRUE(sameBits(q[k], 1.0f / divisor)) << "divideByScalar by " << divisor << ", element " << k;
        }
    }
}

TEST_F(Avx2Classes, SplitComplexProductsShowWhichProductIsFused)
{
    // (1 + 2^-12 + i)(-1 + (1 + 2^-12)i): the imaginary part keeps 2^-24 only in the main loop.
    std::vector<float> aRe(9, 1 + e12), aIm(9, 1.0f), bRe(9, -1.0f), bIm(9, 1 + e12), outRe(9), outIm(9);
    const LRKSplitComplex<float> a{aRe.data(), aIm.data()}, b{bRe.data(), bIm.data()}, out{outRe.data(), outIm.data()};
    for (int c = 0; c < count; ++c)
    {
        // The imaginary part is (1 + 2^-12)^2 - 1 = 2^-11 + 2^-24. Rounding the square first drops
        // the 2^-24 as a tie to even, which is what the remainder, element 8, shows. The real part
        // is exact either way.
        classes[c]->complexMultiplyF32(&a, &b, &out, 9);
        for (int k = 0; k < 9; ++k)
        {
            EXPECT_TRUE(sameBits(outIm[k], k < 8 ? 0x1p-11f + 0x1p-24f : 0x1p-11f))
                << "class " << c << " element " << k;
            EXPECT_TRUE(sameBits(outRe[k], -2 - 0x1p-11f)) << k;
        }
        // Multiply-accumulate of (1 + 2^-12 + i)^2 into 0: the real part shows the grouping. Eight
        // elements are one main-loop step of LRKAVX2FMA and all remainder for LRKAVX512F.
        std::vector<float> re(8, 1 + e12), im(8, 1.0f), accRe(8, 0.0f), accIm(8, 0.0f);
        // The real part is again the square minus 1, so 2^-24 is left only where the square
        // reaches the subtraction unrounded. The imaginary part, twice 1 + 2^-12, is exact in
        // either grouping.
        classes[c]->complexMultiplyAccumulateF32(re.data(), im.data(), re.data(), im.data(), accRe.data(), accIm.data(),
                                                 8);
        for (int k = 0; k < 8; ++k)
        {
            EXPECT_TRUE(sameBits(accRe[k], c == 0 ? 0x1p-11f + 0x1p-24f : 0x1p-11f))
                << "class " << c << " element " << k;
            EXPECT_TRUE(sameBits(accIm[k], 2 + 0x1p-11f)) << k;
        }
        // (2 + 3i)(5 + 7i) = -11 + 29i, interleaved, in every element.
        std::vector<float> pa, pb;
        for (int k = 0; k < 11; ++k)
        {
            pa.insert(pa.end(), {2.0f, 3.0f});
            pb.insert(pb.end(), {5.0f, 7.0f});
        }
        std::vector<float> prod(22, 0.0f);
        // The count is in complex numbers, so 11 covers 22 floats. Small integers are exact, hence
        // the plain equality below.
        classes[c]->interleavedComplexMultiplyAccumulateF32(pa.data(), pb.data(), prod.data(), 11);
        for (int k = 0; k < 11; ++k)
        {
            EXPECT_EQ(prod[2 * k], -11.0f);
            EXPECT_EQ(prod[2 * k + 1], 29.0f);
        }
    }
}

TEST_F(Avx2Pair, SharedAndSameStepKernelsGiveIdenticalBits)
{
    std::vector<float> a(77), b(77), t(77), out1(77), out2(77), x(200), coeffs(12);
    std::vector<double> ad(77), bd(77), outd1(77), outd2(77);
    for (int k = 0; k < 77; ++k)
    {
        a[k] = std::sin(0.37f * k) * 3.0f;
        b[k] = std::cos(0.91f * k) + 0.25f;
        t[k] = 0.5f + 0.5f * std::sin(1.3f * k);
        ad[k] = std::sin(0.37 * k) * 3.0;
        bd[k] = std::cos(0.91 * k) + 0.25;
    }
    for (int k = 0; k < 200; ++k)
        x[k] = std::sin(0.05f * k * k);
    for (int k = 0; k < 12; ++k)
        coeffs[k] = 1.0f / (1.0f + k);
    // ASSERT_TRUE leaves only the lambda, so one differing kernel does not stop the others. All 77
    // elements are compared even for smaller n: both outputs start equal and get the same calls,
    // so a write past n by one class shows as well.
    const auto expectSame = [&](const char* what, const auto& p, const auto& q) {
        for (size_t k = 0; k < p.size(); ++k)
            ASSERT_TRUE(sameBits(p[k], q[k])) << what << " element " << k;
    };
    for (const uint32_t n : {7u, 16u, 31u, 77u})
    {
        avx2.lerpF32(a.data(), b.data(), t.data(), out1.data(), n);
        avx512.lerpF32(a.data(), b.data(), t.data(), out2.data(), n);
        expectSame("lerp", out1, out2);
        avx2.divideF32(a.data(), b.data(), out1.data(), n);
        avx512.divideF32(a.data(), b.data(), out2.data(), n);
        expectSame("divide", out1, out2);
        // Step -1 walks the 12 coefficients backwards, so the pointer has to start at the last
        // one. The longest run reads 77 + 12 - 1 = 88 entries of x, within its 200.
        avx2.convolveF32(x.data(), 1, coeffs.data() + 11, -1, out1.data(), 1, n, 12);
        avx512.convolveF32(x.data(), 1, coeffs.data() + 11, -1, out2.data(), 1, n, 12);
        expectSame("convolve", out1, out2);
        for (const uint32_t taps : {5u, 8u, 12u})
        {
            avx2.convolveF32(x.data(), 1, coeffs.data(), 1, out1.data(), 1, n, taps);
            avx512.convolveF32(x.data(), 1, coeffs.data(), 1, out2.data(), 1, n, taps);
            expectSame("convolve forwards", out1, out2);
            const std::vector<double> xd(x.begin(), x.end()), hd(coeffs.begin(), coeffs.end());
            avx2.convolveF64(xd.data(), 1, hd.data() + taps - 1, -1, outd1.data(), 1, n, taps);
            avx512.convolveF64(xd.data(), 1, hd.data() + taps - 1, -1, outd2.data(), 1, n, taps);
            expectSame("convolve double", outd1, outd2);
        }
        // Each complex value takes two doubles: 77 gives 38 of them, 76 doubles.
        avx2.interleavedComplexMultiplyAccumulateF64(ad.data(), bd.data(), outd1.data(), n / 2);
        avx512.interleavedComplexMultiplyAccumulateF64(ad.data(), bd.data(), outd2.data(), n / 2);
        expectSame("interleaved multiply-accumulate", outd1, outd2);
        avx2.polynomialF32(a.data(), coeffs.data(), 12, out1.data(), n);
        avx512.polynomialF32(a.data(), coeffs.data(), 12, out2.data(), n);
        expectSame("polynomial", out1, out2);
        avx2.tableLookupF32(a.data(), 3.0f, 10.0f, x.data(), 30, out1.data(), n);
        avx512.tableLookupF32(a.data(), 3.0f, 10.0f, x.data(), 30, out2.data(), n);
        expectSame("tableLookup", out1, out2);
    }
    std::vector<double> sections = {0.2, 0.3, 0.1, 1.0, -0.4, 0.2, 1.0, -0.5, 0.25, 1.0, 0.1, 0.05};
    std::vector<double> s1(4, 0.0), s2(4, 0.0);
    // The cascade filters its buffer in place, so each class gets its own copy of the input. Each
    // of the two sections has six coefficients and two state values; the state is compared too, as
    // later blocks would continue from it.
    outd1 = ad;
    outd2 = ad;
    avx2.biquadCascadeF64(outd1.data(), 77, sections.data(), s1.data(), 2);
    avx512.biquadCascadeF64(outd2.data(), 77, sections.data(), s2.data(), 2);
    expectSame("biquad", outd1, outd2);
    expectSame("biquad state", s1, s2);
}

TEST_F(Avx2Classes, SignsRoundingAndOrderAtTheirLimits)
{
    const float inf = std::numeric_limits<float>::infinity(), nan = std::numeric_limits<float>::quiet_NaN();
    for (int c = 0; c < count; ++c)
    {
        LRKSIMD& s = *classes[c];
        // +infinity is a positive part; -infinity a negative one.
        const uint32_t n = 37;
        std::vector<float> in(n), pos(n), neg(n);
        for (uint32_t k = 0; k < n; ++k)
            in[k] = k % 3 == 0 ? inf : (k % 3 == 1 ? -inf : -2.0f);
        // With false as last argument negative parts keep their sign, so -2 stays -2, and the
        // empty side is +0. A formula such as (x + |x|) / 2 would give NaN for -infinity.
        s.splitSignF32(in.data(), pos.data(), neg.data(), n, false);
        for (uint32_t k = 0; k < n; ++k)
        {
            EXPECT_TRUE(sameBits(pos[k], k % 3 == 0 ? inf : 0.0f)) << k;
            EXPECT_TRUE(sameBits(neg[k], k % 3 == 0 ? 0.0f : in[k])) << k;
        }
        // thresholdSign: NaN gives +value in the main loop (32 floats) and in the remainder alike.
        std::vector<float> values(33, nan), out(33);
        // Index 31 ends the main loop and 32 is the remainder, which holds NaN. NaN < 0 is false,
        // so the expected value below is +2 for it.
        values[3] = values[32 - 1] = -1.0f;
        s.thresholdSignF32(values.data(), 0.0f, 2.0f, out.data(), 33);
        for (uint32_t k = 0; k < 33; ++k)
            EXPECT_TRUE(sameBits(out[k], values[k] < 0 ? -2.0f : 2.0f)) << k;
        // unitTriangle stays in [0, 1] where x + 0.5 would round: odd integers above 2^23, and just below 1/2.
        const std::vector<float> shapes = {0x1p23f + 1, 0x1p24f - 1, 0.49999997f, 2.5f, -2.5f,
                                           0.25f,       8388607.5f,  3.0f,        1e30f};
        // Twice the distance to the nearest integer: 0.25 gives 0.5, 2.5 gives 1. At 2^23 + 1,
        // adding 0.5 ties and rounds to 2^23 + 2, so floor(x + 0.5) would be one off and the
        // result 2 instead of 0.
        const std::vector<float> want = {0.0f, 0.0f, 0.99999994f, 1.0f, 1.0f, 0.5f, 1.0f, 0.0f, 0.0f};
        std::vector<float> tri(shapes.size());
        s.unitTriangleF32(shapes.data(), tri.data(), static_cast<uint32_t>(shapes.size()));
        for (size_t k = 0; k < shapes.size(); ++k)
            EXPECT_TRUE(sameBits(tri[k], want[k])) << "unitTriangle(" << shapes[k] << ")";
        // triangle with a = b = 1: 0, 1/2, 1, 1/2, 0, and 1 at 2.5 in the main loop and the remainder.
        std::vector<float> ramp = {0.0f, 0.25f, 0.5f, 0.75f, 1.0f, 2.5f, 2.5f, 2.5f, 2.5f, 2.5f};
        std::vector<float> wave(ramp.size());
        s.triangleF32(ramp.data(), 1.0f, 1.0f, wave.data(), static_cast<uint32_t>(ramp.size()));
        const std::vector<float> waveWant = {0.0f, 0.5f, 1.0f, 0.5f, 0.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f};
        EXPECT_EQ(wave, waveWant);
        // argsort with NaNs still gives a permutation, numbers ordered, NaNs last in both directions.
        std::vector<double> v(301);
        for (size_t k = 0; k < v.size(); ++k)
            v[k] = k % 7 == 0 ? std::numeric_limits<double>::quiet_NaN() : std::sin(double(k)) * 100;
        for (const bool ascending : {true, false})
        {
            // -1 is no index, so an entry left unwritten fails the permutation check. That check
            // is an ASSERT because the loops after it index v through idx.
            std::vector<int32_t> idx(v.size(), -1);
            s.argsortF64(v.data(), idx.data(), static_cast<uint32_t>(v.size()), ascending);
            std::vector<int32_t> sorted = idx;
            std::sort(sorted.begin(), sorted.end());
            std::vector<int32_t> identity(v.size());
            std::iota(identity.begin(), identity.end(), 0);
            ASSERT_EQ(sorted, identity) << "not a permutation";
            // NaNs sit at the multiples of 7 from 0 to 294, (301 + 6) / 7 = 43 of them, which
            // leaves 258 numbers in front.
            const size_t numbers = v.size() - (v.size() + 6) / 7;
            for (size_t k = 0; k < v.size(); ++k)
                EXPECT_EQ(std::isnan(v[idx[k]]), k >= numbers) << k;
            for (size_t k = 1; k < numbers; ++k)
                EXPECT_TRUE(ascending ? v[idx[k - 1]] <= v[idx[k]] : v[idx[k - 1]] >= v[idx[k]]) << k;
        }
    }
}

TEST_F(Avx2Classes, CallerErrorsAreRefusedWithoutReadingPastTheArrays)
{
    for (int c = 0; c < count; ++c)
    {
        LRKSIMD& s = *classes[c];
        // The array really holds 65 coefficients, so the refusal is about the table limit and not
        // about an overrun. The 7s mark output that has not been written.
        std::vector<float> in(20, 0.5f), out(20, 7.0f), coefficients(65, 1.0f);
        // More coefficients than the 64-entry table, or none: an assertion in debug builds, else nothing written.
        EXPECT_DEBUG_DEATH(s.polynomialF32(in.data(), coefficients.data(), 65, out.data(), 20), "");
        EXPECT_DEBUG_DEATH(s.polynomialF32(in.data(), coefficients.data(), 0, out.data(), 20), "");
        const float one = 1.0f;
        // The extrapolating lookup reads two entries at each end; one entry is too few.
        EXPECT_DEBUG_DEATH(s.tableLookupExtrapolateF32(in.data(), 1.0f, 0.0f, &one, 1, out.data(), 20), "");
        EXPECT_DEBUG_DEATH(s.tableLookupF32(in.data(), 1.0f, 0.0f, &one, 0, out.data(), 20), "");
#ifdef NDEBUG
        // Without assertions EXPECT_DEBUG_DEATH runs its statement in this process, so the refused
        // calls had their chance to change out; with them it runs in a child process, whose writes
        // are not seen here.
        EXPECT_EQ(out, std::vector<float>(20, 7.0f));
#endif
        // 64 terms is the limit and works: sum of x^k for x = 1/2.
        s.polynomialF32(in.data(), coefficients.data(), 64, out.data(), 20);
        // The exact sum is 2 - 2^-63, which a float cannot tell from 2.
        for (const float y : out)
            EXPECT_FLOAT_EQ(y, 2.0f);
        // A one-entry table is fine for the clamped lookup.
        s.tableLookupF32(in.data(), 1.0f, 0.0f, &one, 1, out.data(), 20);
        EXPECT_EQ(out, std::vector<float>(20, 1.0f));
    }
}

// Behaviour particular to the 128-bit back-end: its metadata and control-register handling, the
// exact divisions of its remainders, the main-loop and remainder forms, its summation order and
// the NaN rules of its comparisons and sort.

#include "vector/sse41/LRKSSE41.h"
#include "tests/vector/BitPattern.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <numeric>
#include <random>
#include <vector>

using lrk::test::bitsOf;

namespace
{
// Array whose first element sits `offset` elements past a 16-byte boundary.
template <typename T>
class Block
{
public:
    // Allocates 16 elements more than asked, so that skipping to the boundary and then moving on
    // by offset still leaves count elements inside storage. The skip is at most 3 floats or 1
    // double.
    explicit Block(size_t count, size_t offset = 0, T fill = T(0)) : storage(count + offset + 16, fill)
    {
        auto address = reinterpret_cast<uintptr_t>(storage.data());
        // The outer % 16 turns a distance of 16 into 0 for an address already on the boundary.
        // With floats and address % 16 == 4, the distance is 12 bytes, so skip is 3 elements.
        const size_t skip = ((16 - address % 16) % 16) / sizeof(T);
        // With offset 0 the data is aligned; offset 1 puts it 4 bytes past the boundary for float
        // and 8 for double, which is what the unaligned cases below rely on.
        first = storage.data() + skip + offset;
    }
    T* data() { return first; }
    T& operator[](size_t k) { return first[k]; }

private:
    std::vector<T> storage;
    // Points into the buffer that storage owns. The vector is not resized after construction, so
    // the pointer stays valid as long as the Block lives.
    T* first = nullptr;
};

// Gives each test a fresh simd and checks the processor first. A skip raised in SetUp makes
// GoogleTest leave out the test body, so no kernel is called where SSE4.1 is absent.
class Sse41Backend : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!__builtin_cpu_supports("sse4.1"))
            GTEST_SKIP() << "processor without SSE4.1";
    }
    LRKSSE41 simd;
};

// The base class does not depend on T, but this fixture does once it is a template, so typed tests
// have to reach the back-end through this->simd.
template <typename T>
class Sse41Typed : public Sse41Backend
{};
using ElementTypes = ::testing::Types<float, double>;
TYPED_TEST_SUITE(Sse41Typed, ElementTypes);

TEST_F(Sse41Backend, ReportsItsRegisterGeometry)
{
    EXPECT_EQ(simd.alignment(), 16);
    EXPECT_EQ(simd.vectorLengthF32(), 4);
    EXPECT_EQ(simd.vectorLengthF64(), 2);
    // 0x8040 is 0x8000 + 0x0040: bit 15 flushes denormal results to zero and bit 6 treats denormal
    // inputs as zero.
    EXPECT_EQ(simd.denormalFlushMask(), 0x8040u);
    alignas(16) float block[8] = {};
    EXPECT_TRUE(simd.isAlignedF32(block));
    EXPECT_TRUE(simd.isAlignedF64(block));
    // One float further is 4 bytes off the boundary. The next check moves two floats, 8 bytes:
    // enough for a single double but not for a 16-byte register, so it must be refused too.
    EXPECT_FALSE(simd.isAlignedF32(block + 1));
    EXPECT_FALSE(simd.isAlignedF64(block + 2));
}

TEST_F(Sse41Backend, FlushDenormalsChangesOnlyBits6And15)
{
    const uint32_t saved = simd.getMXCSR();
    const uint32_t roundUp = (saved & ~0x6000u) | 0x4000u; // a distinct rounding mode must survive
    // Both flush bits start out clear, so the next call has to set them itself. Otherwise a
    // processor state that already had them would hide a call that does nothing.
    simd.setMXCSR(roundUp & ~0x8040u);
    simd.setFlushDenormals(true);
    EXPECT_EQ(simd.getMXCSR(), roundUp | 0x8040u);
    simd.setFlushDenormals(false);
    EXPECT_EQ(simd.getMXCSR(), roundUp & ~0x8040u);
    // Also puts the thread's own control word back, so the rounding mode set above does not reach
    // later tests. The checks before it are EXPECT and not ASSERT, so a failure there still gets
    // this far.
    simd.setMXCSR(saved | 0xFFFF0000u); // reserved bits are dropped instead of faulting
    EXPECT_EQ(simd.getMXCSR(), saved);
}

// Divisors +-0 and +-inf at every position of counts 1 .. 11: main loop and every remainder length
// must give the IEEE quotient (no reciprocal estimate, which turns these into NaN).
TYPED_TEST(Sse41Typed, DivisionsGiveIeeeQuotientsForZeroAndInfiniteDivisors)
{
    using T = TypeParam;
    const T inf = std::numeric_limits<T>::infinity();
    const T specials[] = {T(0), -T(0), inf, -inf};
    auto& simd = this->simd;
    for (uint32_t count = 1; count <= 11; ++count)
        for (uint32_t at = 0; at < count; ++at)
            for (T divisor : specials)
            {
                Block<T> a(count), b(count), out(count);
                for (uint32_t k = 0; k < count; ++k)
                {
                    // Numerators run 1.5, 2.5, ... and are never 0 or infinite. No quotient is
                    // therefore 0/0 or inf/inf, and the bit comparison does not depend on which
                    // NaN a division produces.
                    a[k] = T(1.5) + T(k);
                    b[k] = T(0.75) * T(k + 1);
                }
                // Overwrites one divisor only. Its neighbours in the same register keep finite
                // values such as 0.75 and 1.5, so a special value that disturbs another lane shows
                // up as well.
                b[at] = divisor;
                // Reads out by reference, so it checks whatever the latest call stored. Comparing
                // bits separates -0 from +0: 1.5 / -inf must be -0, which == would accept as +0.
                // An ASSERT inside a lambda leaves only the lambda, so the calls after it still
                // run.
                auto expectQuotients = [&](const char* what, auto quotient) {
                    for (uint32_t k = 0; k < count; ++k)
                        ASSERT_EQ(bitsOf(out[k]), bitsOf(quotient(k)))
                            << what << " count " << count << " element " << k << " divisor " << divisor;
                };
                if constexpr (std::is_same_v<T, float>)
                {
                    simd.divideF32(a.data(), b.data(), out.data(), count);
                    expectQuotients("divide", [&](uint32_t k) { return a[k] / b[k]; });
                    simd.reciprocalF32(b.data(), out.data(), count);
                    expectQuotients("reciprocal", [&](uint32_t k) { return 1.0f / b[k]; });
                    simd.scalarDivideF32(-2.5f, b.data(), out.data(), count);
                    expectQuotients("scalarDivide", [&](uint32_t k) { return -2.5f / b[k]; });
                    // Here the special value divides the whole array instead of one element, and b
                    // plays no part.
                    simd.divideByScalarF32(a.data(), divisor, out.data(), count);
                    expectQuotients("divideByScalar", [&](uint32_t k) { return a[k] / divisor; });
                }
                else
                {
                    simd.divideF64(a.data(), b.data(), out.data(), count);
                    expectQuotients("divide", [&](uint32_t k) { return a[k] / b[k]; });
                    simd.reciprocalF64(b.data(), out.data(), count);
                    expectQuotients("reciprocal", [&](uint32_t k) { return 1.0 / b[k]; });
                    simd.scalarDivideF64(-2.5, b.data(), out.data(), count);
                    expectQuotients("scalarDivide", [&](uint32_t k) { return -2.5 / b[k]; });
                    simd.divideByScalarF64(a.data(), divisor, out.data(), count);
                    expectQuotients("divideByScalar", [&](uint32_t k) { return a[k] / divisor; });
                }
            }
}

// Where the main loop and the remainder use different forms of one formula, elements before the
// last full step follow the first and the rest the second, aligned or not.
TEST_F(Sse41Backend, MainLoopAndRemainderKeepTheirOwnForms)
{
    for (size_t offset : {0u, 1u})
    {
        // lerp, step 8: (a*t + b) - b*t, then (a*t - b*t) + b.
        const uint32_t count = 11;
        Block<float> a(count, offset), b(count, offset), t(count, offset), out(count, offset);
        for (uint32_t k = 0; k < count; ++k)
        {
            a[k] = 0.7f;
            b[k] = 1.3f;
            t[k] = 0.01f * float(9 * k + 1); // the two forms differ in the last bit at k = 1, 4, 5, 7, 8
        }
        // With count 11, elements 0 to 7 fill one main-loop step and 8 to 10 are the remainder.
        simd.lerpF32(a.data(), b.data(), t.data(), out.data(), count);
        bool formsDiffer = false;
        for (uint32_t k = 0; k < count; ++k)
        {
            const float mainForm = (a[k] * t[k] + b[k]) - b[k] * t[k];
            const float tailForm = (a[k] * t[k] - b[k] * t[k]) + b[k];
            // Remembers whether the two formulas gave different bits for at least one element. If
            // they agreed throughout, the comparison below could not tell which form the kernel
            // used, so the check after the loop would fail and call for other inputs.
            formsDiffer |= bitsOf(mainForm) != bitsOf(tailForm);
            EXPECT_EQ(bitsOf(out[k]), bitsOf(k < 8 ? mainForm : tailForm)) << "lerp element " << k;
        }
        EXPECT_TRUE(formsDiffer);

        // maxScalar, step 4: main keeps x where s <= x, remainder where x > s (so -0 against +0 differs).
        Block<float> x(6, offset, -0.0f), m(6, offset);
        // Each x is -0 and the scalar is +0, which compare equal. In the main loop 0 <= -0 holds
        // and x stays, giving -0; in the remainder -0 > 0 is false and the scalar is taken, giving
        // +0. Only the bits show the difference.
        simd.maxScalarF32(x.data(), 0.0f, m.data(), 6);
        for (uint32_t k = 0; k < 6; ++k)
            EXPECT_EQ(bitsOf(m[k]), bitsOf(k < 4 ? -0.0f : 0.0f)) << "maxScalar element " << k;

        // thresholdSign, step 16: at equality the main loop gives -value, the remainder +value.
        Block<float> e(18, offset, 2.0f), s(18, offset);
        // Each input equals the threshold 2, so the outcome depends only on how a form treats
        // equality. Elements 0 to 15 take the main loop, 16 and 17 the remainder.
        simd.thresholdSignF32(e.data(), 2.0f, 0.5f, s.data(), 18);
        for (uint32_t k = 0; k < 18; ++k)
            EXPECT_EQ(s[k], k < 16 ? -0.5f : 0.5f) << "thresholdSign element " << k;

        // unitTriangle, step 4: floor(x + 0.5) against rounding half away from zero.
        const float justBelowHalf = std::nextafter(0.5f, 0.0f);
        // The largest float below 0.5. Adding 0.5 is a tie that rounds up to 1, so the floor form
        // gets r = 1 and a result of 1. Rounding the value itself gives r = 0 and a result of
        // about 0.99999994. One input thus separates the two forms.
        Block<float> u(5, offset, justBelowHalf), w(5, offset);
        simd.unitTriangleF32(u.data(), w.data(), 5);
        for (uint32_t k = 0; k < 5; ++k)
        {
            const float r = k < 4 ? std::floor(justBelowHalf + 0.5f) : std::round(justBelowHalf);
            EXPECT_EQ(bitsOf(w[k]), bitsOf(std::fabs(2.0f * (justBelowHalf - r)))) << "unitTriangle element " << k;
        }
    }
}

// 31 floats: 16 in the main loop (four accumulators), 8 in the two-register pass, 7 singly.
TEST_F(Sse41Backend, SumOfSquaresFollowsItsFixedOrder)
{
    // A fixed seed repeats the same inputs on each run with a given standard library, and a single
    // generator serves both offsets, so the second pass gets new values.
    std::mt19937 random(7);
    std::uniform_real_distribution<float> spread(-1.0f, 1.0f);
    for (size_t offset : {0u, 1u})
    {
        Block<float> in(31, offset);
        // The scale cycles through 2^-12, 2^-9, ... 2^12 as k % 9 goes from 0 to 8. Terms of such
        // different size make float addition depend on its order, so a kernel that adds in another
        // order is likely to give other bits.
        for (uint32_t k = 0; k < 31; ++k)
            in[k] = spread(random) * std::ldexp(1.0f, int(k % 9) * 3 - 12);
        float lanes[4];
        // Elements 0 to 15 sit in four accumulators of four lanes, and l picks the lane. The
        // accumulators are added from left to right, lane by lane; lane 0 takes elements 0, 4, 8
        // and 12. The leading 0.0f stands for an accumulator that starts at zero.
        for (int l = 0; l < 4; ++l)
            lanes[l] = (((0.0f + in[l] * in[l]) + (0.0f + in[4 + l] * in[4 + l])) + (0.0f + in[8 + l] * in[8 + l])) +
                       (0.0f + in[12 + l] * in[12 + l]);
        // The horizontal sum pairs neighbouring lanes, (0 + 1) + (2 + 3). The two-register pass
        // below pairs lanes 0 with 2 and 1 with 3. Swapping these orders can change the last bit.
        const float vectorSum = (lanes[0] + lanes[1]) + (lanes[2] + lanes[3]);
        float pair[4];
        for (int l = 0; l < 4; ++l)
            pair[l] = (0.0f + in[16 + l] * in[16 + l]) + (0.0f + in[20 + l] * in[20 + l]);
        float partial = (pair[0] + pair[2]) + (pair[1] + pair[3]);
        // Squares 24 to 30 go onto the sum of elements 16 to 23, not onto the main-loop sum. The
        // two partial sums meet only in the final addition.
        for (uint32_t k = 24; k < 31; ++k)
            partial += in[k] * in[k];
        float got = 0.0f;
        simd.sumOfSquaresF32(in.data(), &got, 31);
        EXPECT_EQ(bitsOf(got), bitsOf(vectorSum + partial));

        // The mean divides the finished sum by 31. Multiplying by a rounded 1/31 could give other
        // bits and would fail here.
        float meanSquare = 0.0f;
        simd.meanSquareF32(in.data(), &meanSquare, 31);
        EXPECT_EQ(bitsOf(meanSquare), bitsOf((vectorSum + partial) / 31.0f));
    }
}

TEST_F(Sse41Backend, ComparisonsFollowTheirNaNRules)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // 17 elements: 16 in the clip main loop, one in its remainder.
    Block<float> in(17), out(17);
    for (uint32_t k = 0; k < 17; ++k)
        in[k] = (k % 3 == 0) ? nan : (k % 3 == 1 ? 5.0f : -5.0f);
    // NaN has to come out as the lower bound -1, not as NaN. That is what taking the maximum with
    // the lower bound first gives, if the comparison picks the bound when it is false.
    simd.clipF32(in.data(), -1.0f, 1.0f, out.data(), 17);
    for (uint32_t k = 0; k < 17; ++k)
        EXPECT_EQ(out[k], k % 3 == 0 ? -1.0f : (k % 3 == 1 ? 1.0f : -1.0f)) << k;
    // The lower bound 2 lies above the upper bound 1. Applying the upper bound last gives 1 for
    // each input: NaN and -5 first become 2, 5 stays 5, and all three are then cut to 1.
    simd.clipF32(in.data(), 2.0f, 1.0f, out.data(), 17);
    for (uint32_t k = 0; k < 17; ++k)
        EXPECT_EQ(out[k], 1.0f) << k;

    Block<float> a(5), b(5), m(5);
    for (uint32_t k = 0; k < 5; ++k)
    {
        // Each pair holds exactly one NaN: in b at even k, in a at odd k. The expected results
        // follow a > b ? a : b, where a comparison with NaN is false and b is taken.
        a[k] = k % 2 ? nan : 3.0f;
        b[k] = k % 2 ? 2.0f : nan;
    }
    simd.maxF32(a.data(), b.data(), m.data(), 5);
    for (uint32_t k = 0; k < 5; ++k)
    {
        if (k % 2)
            EXPECT_EQ(m[k], 2.0f) << k; // a NaN: b
        else
            EXPECT_TRUE(std::isnan(m[k])) << k; // b NaN: b
    }
}

TEST_F(Sse41Backend, IntegerKernelsWrapAndSaturateToIntMin)
{
    Block<int32_t> in(19, 0, INT32_MAX), out(19);
    // INT32_MAX + 1 wraps to INT32_MIN in 32 bits; a saturating addition would stay at INT32_MAX.
    simd.addScalarI32(in.data(), 1, out.data(), 19);
    for (uint32_t k = 0; k < 19; ++k)
        EXPECT_EQ(out[k], INT32_MIN) << k;
    // 3 * 2147483647 is 6442450941, which leaves 2147483645 modulo 2^32. The expected value is
    // worked out in uint32_t, because overflow in signed arithmetic is undefined.
    simd.multiplyScalarI32(in.data(), 3, out.data(), 19);
    for (uint32_t k = 0; k < 19; ++k)
        EXPECT_EQ(out[k], int32_t(uint32_t(INT32_MAX) * 3u)) << k;

    Block<int32_t> a(5), r(5);
    Block<double> factor(5);
    const int32_t values[5] = {7, 2000000000, -7, 3, 1};
    const double factors[5] = {-0.5, 2.0, 0.5, std::numeric_limits<double>::quiet_NaN(), 1e10};
    // Products are cut towards zero: 7 * -0.5 = -3.5 gives -3, and so does -7 * 0.5. The values
    // 4e9, NaN and 1e10 do not fit an int32_t and become INT32_MIN, even when they are positive,
    // as the x86 conversion instruction does.
    const int32_t expected[5] = {-3, INT32_MIN, -3, INT32_MIN, INT32_MIN};
    for (uint32_t k = 0; k < 5; ++k)
        a[k] = values[k], factor[k] = factors[k];
    simd.multiplyIntByRealF64(a.data(), factor.data(), r.data(), 5);
    for (uint32_t k = 0; k < 5; ++k)
        EXPECT_EQ(r[k], expected[k]) << k;
}

// NaN sorts last in both directions, so the result is a permutation whatever the input holds.
TYPED_TEST(Sse41Typed, ArgsortWithNaNGivesAPermutationWithNaNLast)
{
    using T = TypeParam;
    std::mt19937 random(11);
    for (uint32_t count : {0u, 1u, 2u, 17u, 100u, 1000u})
        for (int pattern = 0; pattern < 4; ++pattern)
            for (bool ascending : {true, false})
            {
                std::vector<T> values(count);
                for (uint32_t k = 0; k < count; ++k)
                {
                    switch (pattern)
                    {
                        case 0: values[k] = T(random() % 1000); break;               // random
                        case 1: values[k] = T(k % 3); break;                         // few distinct
                        case 2: values[k] = T(k < count / 2 ? k : count - k); break; // organ pipe
                        default: values[k] = T(count - k); break;                    // descending
                    }
                    // Replaces about one value in five by NaN, on top of whichever pattern was
                    // chosen.
                    if (random() % 5 == 0)
                        values[k] = std::numeric_limits<T>::quiet_NaN();
                }
                // The extra last element catches a write past count. Since -7 is no valid index,
                // an entry the sort leaves unwritten also fails the permutation check.
                std::vector<int32_t> indices(count + 1, -7);
                if constexpr (std::is_same_v<T, float>)
                    this->simd.argsortF32(values.data(), indices.data(), count, ascending);
                else
                    this->simd.argsortF64(values.data(), indices.data(), count, ascending);
                ASSERT_EQ(indices[count], -7) << "wrote past the end";
                std::vector<int32_t> sorted(indices.begin(), indices.begin() + count);
                std::sort(sorted.begin(), sorted.end());
                // Sorted, the indices must read 0, 1, ... count - 1, which rules out duplicates,
                // gaps and values out of range. Being an ASSERT, it also protects the loop below,
                // which uses the indices to read values.
                for (uint32_t k = 0; k < count; ++k)
                    ASSERT_EQ(sorted[k], int32_t(k)) << "not a permutation, count " << count << " pattern " << pattern;
                bool inNaNs = false;
                for (uint32_t k = 0; k < count; ++k)
                {
                    const T v = values[indices[k]];
                    if (std::isnan(v))
                        inNaNs = true;
                    else
                    {
                        ASSERT_FALSE(inNaNs) << "number after NaN at " << k;
                        // The element before this one is a number, as inNaNs is still false, so
                        // neither side of the comparison is NaN. Equal neighbours pass, and the
                        // order of their indices is left open.
                        const bool ordered =
                            k == 0 || (ascending ? values[indices[k - 1]] <= v : values[indices[k - 1]] >= v);
                        ASSERT_TRUE(ordered) << k;
                    }
                }
            }
}

// Positions exactly n - 1 in all 16 lanes of a block read nothing beyond the table.
TEST_F(Sse41Backend, TableLookupAtTheTopReadsNoFurther)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Six elements are allocated but only five passed as the table. The sixth stays NaN as a trap:
    // a kernel that interpolated between table[4] and table[5] would return NaN even with weight
    // 0, since 0 * NaN is NaN.
    Block<float> table(6, 0, nan);
    for (uint32_t k = 0; k < 5; ++k)
        table[k] = 10.0f * float(k);
    for (size_t offset : {0u, 1u})
    {
        // Position 4 is the last entry, 10 * 4 = 40. Of the 17 positions, 16 fill a block and one
        // is left for the remainder, so both paths meet the table's end.
        Block<float> positions(17, offset, 4.0f), out(17, offset);
        simd.tableLookupF32(positions.data(), 1.0f, 0.0f, table.data(), 5, out.data(), 17);
        for (uint32_t k = 0; k < 17; ++k)
            EXPECT_EQ(out[k], 40.0f) << k;
        // Exactly at the last entry nothing lies beyond the table yet, so the extrapolating
        // variant must return the same 40.
        simd.tableLookupExtrapolateF32(positions.data(), 1.0f, 0.0f, table.data(), 5, out.data(), 17);
        for (uint32_t k = 0; k < 17; ++k)
            EXPECT_EQ(out[k], 40.0f) << k;
    }
}

TEST_F(Sse41Backend, SplitSignGivesPositiveZeroForInfinityEverywhere)
{
    const float inf = std::numeric_limits<float>::infinity();
    // neg starts at -1 so that an element the kernel leaves unwritten fails. Getting the negative
    // part by subtracting the positive part from x would give inf - inf, which is NaN; the bit
    // check refuses that and -0 too.
    Block<float> in(18, 0, inf), pos(18), neg(18, 0, -1.0f);
    simd.splitSignF32(in.data(), pos.data(), neg.data(), 18, true);
    for (uint32_t k = 0; k < 18; ++k)
    {
        EXPECT_EQ(pos[k], inf) << k;
        EXPECT_EQ(bitsOf(neg[k]), bitsOf(0.0f)) << k;
    }
}

TEST_F(Sse41Backend, PolynomialTakesSixtyFourCoefficientsInPlace)
{
    std::vector<float> coefficients(64);
    for (uint32_t j = 0; j < 64; ++j)
        coefficients[j] = float(int(j % 7) - 3) * 0.125f;
    Block<float> x(7);
    for (uint32_t k = 0; k < 7; ++k)
        x[k] = 0.9f + 0.01f * float(k);
    // Worked out before the call, because the call overwrites x with its results.
    std::vector<float> expected(7);
    for (uint32_t k = 0; k < 7; ++k)
    {
        // The last coefficient is the constant term, and coefficients[j] multiplies x^(63 - j).
        // With three coefficients the sum is c[2] + x * c[1] + x^2 * c[0]. The powers grow by
        // repeated multiplication; Horner's scheme would round differently and fail the bit
        // comparison.
        float acc = coefficients[63], p = x[k];
        for (uint32_t j = 63; j-- > 0;)
        {
            acc = acc + p * coefficients[j];
            p = p * x[k];
        }
        expected[k] = acc;
    }
    // Input and output are the same array, so the kernel has to finish the 64 terms for an x
    // before it stores over it.
    simd.polynomialF32(x.data(), coefficients.data(), 64, x.data(), 7);
    for (uint32_t k = 0; k < 7; ++k)
        EXPECT_EQ(bitsOf(x[k]), bitsOf(expected[k])) << k;
}

TEST_F(Sse41Backend, QuadraticInterpolationIsTheSameAlignedAndUnaligned)
{
    std::vector<double> table(40);
    for (uint32_t k = 0; k < 40; ++k)
        table[k] = std::sin(0.3 * double(k));
    Block<double> alignedPos(19), unalignedPos(19, 1), alignedOut(19), unalignedOut(19, 1);
    // Positions run from -0.7, below the first entry, to -0.7 + 2.013 * 18, about 35.5, short of
    // the last index 39. The values are equal in both arrays; only their alignment differs.
    for (uint32_t k = 0; k < 19; ++k)
        alignedPos[k] = unalignedPos[k] = -0.7 + 2.013 * double(k);
    simd.quadraticInterpolateF64(table.data(), alignedPos.data(), alignedOut.data(), 19);
    simd.quadraticInterpolateF64(table.data(), unalignedPos.data(), unalignedOut.data(), 19);
    for (uint32_t k = 0; k < 19; ++k)
        EXPECT_EQ(bitsOf(alignedOut[k]), bitsOf(unalignedOut[k])) << k;
    // Squares of the index come back exactly.
    const double squares[5] = {0, 1, 4, 9, 16};
    const double at[3] = {2.5, 1.5, 0.5};
    double out[3];
    // A parabola through three table points reproduces squares, so 2.5 gives 6.25 without
    // rounding. Three positions fill one register of two doubles and leave one over, and 0.5 tests
    // the table's lower end.
    simd.quadraticInterpolateF64(squares, at, out, 3);
    EXPECT_EQ(out[0], 6.25);
    EXPECT_EQ(out[1], 2.25);
    EXPECT_EQ(out[2], 0.25);
}
// Sample-major cascade: every sample passes all sections before the next one enters.
template <typename T>
void cascadeSampleBySample(T* data, uint32_t count, const T* c, T* s, uint32_t sections)
{
    for (uint32_t i = 0; i < count; ++i)
    {
        T x = data[i];
        for (uint32_t j = 0; j < sections; ++j)
        {
            // A section takes six coefficients and two state values. cj[3] is not used: the
            // numerator is in cj[0] to cj[2], the feedback terms in cj[4] and cj[5].
            const T* cj = c + 6 * j;
            T* sj = s + 2 * j;
            // The order of these lines matters: y needs the old sj[0], and sj[0] needs the old
            // sj[1]. With c0 = 1, c1 = 0.5, c4 = -0.5, the others and the state 0, input 1 gives y
            // = 1 and sj[0] = 0.5 + 0.5 = 1, so a following input 0 gives y = 1.
            const T y = cj[0] * x + sj[0];
            sj[0] = (cj[1] * x + sj[1]) - cj[4] * y;
            sj[1] = cj[2] * x - cj[5] * y;
            x = y;
        }
        data[i] = x;
    }
}

// Calls of every short length, one after another on the running state, give bit for bit the
// sample-major results and states, for groups of four sections and the sections left over.
TYPED_TEST(Sse41Typed, BiquadCascadeMatchesSampleMajorOrderAcrossCallLengths)
{
    using T = TypeParam;
    auto& simd = this->simd;
    std::mt19937 rng(11);
    std::uniform_real_distribution<T> unit(T(-1), T(1));
    // In groups of four these leave 0, 1, 0 and 3 sections over, so the grouped path runs alone
    // and followed by a rest.
    for (const uint32_t sections : {4u, 5u, 8u, 11u})
    {
        std::vector<T> c(6 * sections), state(2 * sections), expectedState(2 * sections);
        for (uint32_t j = 0; j < sections; ++j)
        {
            // The poles have radius 0.5 to 0.95 and so lie inside the unit circle. The sections
            // are stable, and the outputs cannot grow to infinity over the run.
            const T radius = T(0.5) + T(0.45) * std::abs(unit(rng)), angle = T(3) * std::abs(unit(rng));
            T* cj = c.data() + 6 * j;
            // cj[3] is NaN on purpose: a kernel that let it into the arithmetic would spread NaN
            // through the samples and states.
            cj[0] = unit(rng), cj[1] = unit(rng), cj[2] = unit(rng), cj[3] = std::numeric_limits<T>::quiet_NaN();
            cj[4] = T(-2) * radius * std::cos(angle), cj[5] = radius * radius;
        }
        for (size_t k = 0; k < state.size(); ++k)
            state[k] = expectedState[k] = T(0.25) * unit(rng);
        std::vector<T> data(120), expected;
        for (T& x : data)
            x = unit(rng);
        expected = data;
        uint32_t start = 0;
        // The lengths add up to 95 of the 120 samples. State carries over from one call to the
        // next, so an error in a short call shows in later samples. The calls of length 0 must
        // leave the state as it was.
        for (const uint32_t length : {0u, 1u, 2u, 3u, 4u, 5u, 6u, 7u, 0u, 2u, 1u, 11u, 17u, 33u, 3u})
        {
            if constexpr (std::is_same_v<T, float>)
                simd.biquadCascadeF32(data.data() + start, length, c.data(), state.data(), sections);
            else
                simd.biquadCascadeF64(data.data() + start, length, c.data(), state.data(), sections);
            cascadeSampleBySample(expected.data() + start, length, c.data(), expectedState.data(), sections);
            start += length;
        }
        ASSERT_LE(start, data.size());
        for (uint32_t k = 0; k < start; ++k)
            ASSERT_EQ(bitsOf(data[k]), bitsOf(expected[k])) << sections << " sections, sample " << k;
        // Equal samples alone would not show a wrong state after the last call, so the final
        // states are compared as well.
        for (size_t k = 0; k < state.size(); ++k)
            EXPECT_EQ(bitsOf(state[k]), bitsOf(expectedState[k])) << sections << " sections, state " << k;
    }
}
} // namespace

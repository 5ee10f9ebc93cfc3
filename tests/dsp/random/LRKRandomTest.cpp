/*
 * Compares three random generators with reference sequences computed in the tests: a Mersenne
 * twister, a fast 32-bit recurrence and a table of parallel streams. Most references are rebuilt
 * step by step from std::mt19937 or from the recurrence, so a change of seeding, draw order or
 * rounding shows as a different value. Bulk fills are held against single steps and have to leave
 * the generator in the same state.
 */
#include "dsp/random/LRKRandom.h"
#include "dsp/random/LRKFastRandom.h"
#include "dsp/random/LRKRandomTable.h"
#include "tests/support/AllocationCounter.h"
#include "vector/vLRK.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <random>
#include <vector>

namespace
{
double unitFromStd(std::mt19937& mt)
{
    // The first draw is the low word and the second the high one, so u0 = 0 and u1 = 2^31 give
    // 0.5. Two statements fix the order of the draws, which a single expression would leave open.
    const double u0 = double(mt());
    const double u1 = double(mt());
    return (u0 + u1 * 4294967296.0) / 18446744073709551616.0;
}
} // namespace

TEST(Random, SeededTwisterEqualsTheStandardEngine)
{
    for (uint32_t s : {0u, 1u, 5489u, 33333u, 0xFFFFFFFFu})
    {
        LRKRandom r;
        r.seed(s);
        std::mt19937 mt(s);
        // 1000 values take 2000 draws and so cross the refill of the twister's 624 words three
        // times. The equality is exact, so the scaling must round as it does here.
        for (int i = 0; i < 1000; ++i)
            ASSERT_EQ(r.next(-2.0, 3.0), unitFromStd(mt) * 5.0 - 2.0) << "seed " << s;
    }
}

TEST(Random, FillIsSuccessiveNextsThroughTheInterface)
{
    LRKRandom a(77), b(77);
    std::unique_ptr<LRKRandomGeneric> generic = std::make_unique<LRKRandom>(77);
    std::vector<double> filled(100), viaInterface(100);
    a.fill(filled.data(), 100, 0.0, 10.0);
    generic->fill(viaInterface.data(), 100, 0.0, 10.0);
    for (int i = 0; i < 100; ++i)
    {
        const double v = b.next(0.0, 10.0);
        ASSERT_EQ(filled[i], v);
        ASSERT_EQ(viaInterface[i], v);
        ASSERT_GE(v, 0.0);
        // hi itself is allowed, because the largest fractions round up to 1.
        ASSERT_LE(v, 10.0);
    }
}

TEST(Random, DeviceSeededGeneratorsDifferAndReseedingRepeats)
{
    LRKRandom a, b;
    bool differ = false;
    // Eight pairs are drawn, so one chance match does not fail the test.
    for (int i = 0; i < 8; ++i)
        differ = differ || a.next(0.0, 1.0) != b.next(0.0, 1.0);
    EXPECT_TRUE(differ);
    a.seed(9);
    b.seed(9);
    for (int i = 0; i < 100; ++i)
        ASSERT_EQ(a.next(0.0, 1.0), b.next(0.0, 1.0));
}

TEST(Random, TheFractionRoundsUpToHiAtTheTopOfTheRange)
{
    // u0 + u1 2^32 within 2^10 of 2^64 rounds to 2^64 in double precision.
    const double u0 = 4294967295.0, u1 = 4294967295.0;
    EXPECT_EQ((u0 + u1 * 4294967296.0) / 18446744073709551616.0, 1.0);
}

TEST(FastRandom, NextFollowsTheRecurrenceFromState133)
{
    LRKFastRandom r;
    EXPECT_EQ(r.getState(), 133u);
    // Unsigned arithmetic wraps at 2^32, and the recurrence depends on it: from 133 the first
    // state is 1464 and the second 2147499753, which maps to about 7.5e-6 in -1 to 1.
    const uint32_t s1 = 0x80000001u - 0x7FFFFFF5u * 133u;
    EXPECT_EQ(r.next(0.0, 1.0), double(s1) / 4294967295.0);
    EXPECT_EQ(r.getState(), s1);
    const uint32_t s2 = 0x80000001u - 0x7FFFFFF5u * s1;
    EXPECT_EQ(r.next(-1.0, 1.0), double(s2) * 2.0 / 4294967295.0 - 1.0);
}

TEST(FastRandom, SeedDiscardsItsLastDigitPlusThreeSteps)
{
    struct Row
    {
        uint32_t seed;
        // The last decimal digit of the seed plus 3: 7 gives 10 steps, 10 gives 3 and 123456789
        // gives 12.
        uint32_t discarded;
    };
    for (const Row& row : {Row{7, 10}, Row{10, 3}, Row{0, 3}, Row{123456789, 12}})
    {
        LRKFastRandom r;
        r.seed(row.seed);
        uint32_t x = row.seed;
        for (uint32_t i = 0; i < row.discarded; ++i)
            x = LRKFastRandom::step(x);
        EXPECT_EQ(r.getState(), x) << "seed " << row.seed;
    }
}

TEST(FastRandom, FillMapsTheStatesAndRecomputesTheMapForNewBounds)
{
    LRKFastRandom r, reference;
    std::vector<double> v(37);
    r.fill(v.data(), 37, 0.0, 1.0);
    EXPECT_DOUBLE_EQ(r.getSlope(), 1.0 / 4294967295.0);
    EXPECT_EQ(r.getOffset(), 0.0);
    for (double x : v)
        ASSERT_NEAR(x, reference.next(0.0, 1.0), 1e-15);

    r.fill(v.data(), 37, -1.0, 1.0);
    EXPECT_DOUBLE_EQ(r.getSlope(), 2.0 / 4294967295.0);
    EXPECT_DOUBLE_EQ(r.getOffset(), -1.0);
    for (double x : v)
    {
        // The reference has drawn as many values as r, so both stay in step across the change of
        // bounds. The tolerance is there because slope and offset may round differently from
        // next().
        ASSERT_NEAR(x, reference.next(-1.0, 1.0), 1e-15);
        ASSERT_GE(x, -1.0);
        ASSERT_LE(x, 1.0);
    }
}

// Runs of every length against the recurrence one state at a time, through the same map: the same
// bits and the same state after, runs following each other.
TEST(FastRandom, FillIsTheRecurrenceBitForBitForEveryRunLength)
{
    LRKFastRandom r;
    r.seed(987654321);
    uint32_t x = r.getState();
    for (const uint32_t count : {0u, 1u, 3u, 4u, 5u, 8u, 13u, 32u, 37u})
    {
        std::vector<double> values(count), expected(count);
        r.fill(values.data(), count, -0.002, 0.002);
        // Keeps the raw states; the call below maps them with the slope and offset that fill()
        // left in r, so that the bits can be compared.
        for (uint32_t i = 0; i < count; ++i)
            expected[i] = double(x = LRKFastRandom::step(x));
        vLRK::multiplyScalarAddScalarF64(expected.data(), r.getSlope(), r.getOffset(), expected.data(), count);
        // An empty vector may hand out a null pointer, so memcmp is skipped for a count of 0.
        EXPECT_TRUE(count == 0 || std::memcmp(values.data(), expected.data(), count * sizeof(double)) == 0) << count;
        EXPECT_EQ(r.getState(), x) << count;
    }
}

TEST(RandomTable, FirstBlockEqualsTheStreamsSeededFromTheStandardEngine)
{
    constexpr uint32_t count = 16;
    LRKRandomTable table(count);
    std::mt19937 mt(33333);
    std::vector<double> state(count);
    for (auto& s : state)
        s = unitFromStd(mt) * 2147483647.0;
    state[1] = unitFromStd(mt) * 2147483647.0; // the first step replaces stream 1
    std::vector<double> out(count);
    table.process(out.data(), count);
    for (uint32_t i = 0; i < count; ++i)
    {
        const double x = state[i] * 2147483629.0 + 2147483587.0;
        // Takes x modulo 2^31 - 1 by way of the quotient's fraction. x comes close to 2^62, beyond
        // the 53 bits of a double, so the low digits depend on rounding and the states are
        // compared with a tolerance.
        const double next = 2147483647.0 * (x / 2147483647.0 - std::trunc(x / 2147483647.0));
        EXPECT_NEAR(table.getStates()[i], next, 1e-6 * 2147483647.0) << i;
        EXPECT_NEAR(out[i], (table.getStates()[i] - 1073741823.0) / 1073741823.0, 1e-15);
    }
}

TEST(RandomTable, SameCountSameCallsSameNoiseAndReseedRepeats)
{
    LRKRandomTable a(64), b(64);
    std::vector<double> x(64), y(64), first(64);
    double sum = 0.0, sumSquares = 0.0;
    for (int block = 0; block < 200; ++block)
    {
        a.process(x.data(), 64);
        b.process(y.data(), 64);
        if (block == 0)
            first = x;
        for (int i = 0; i < 64; ++i)
        {
            ASSERT_EQ(x[i], y[i]);
            ASSERT_GE(x[i], -1.0);
            // A state just below 2^31 - 1 maps to 1073741824 / 1073741823, which is 1 + 9.3e-10,
            // hence the margin above 1.
            ASSERT_LT(x[i], 1.0 + 1e-9);
            sum += x[i];
            sumSquares += x[i] * x[i];
        }
    }
    const double n = 200.0 * 64.0;
    // The mean of 12800 uniform values scatters by about 0.005, so 0.03 leaves six times that.
    EXPECT_NEAR(sum / n, 0.0, 0.03);
    EXPECT_NEAR(sumSquares / n, 1.0 / 3.0, 0.03); // uniform on [-1, 1]

    a.reseed(33333);
    a.process(x.data(), 64);
    EXPECT_EQ(x, first);
}

TEST(RandomTable, EmptyTableAndOversizedRequestsStayInside)
{
    LRKRandomTable empty(0);
    empty.step();
    empty.refill(8);
    LRKRandomTable table(8);
    std::vector<double> out(32, 5.0);
    table.refill(32);
    table.readScaled(out.data(), 32);
    // The table holds 8 values, so a request for 32 has to stop there and leave the ninth element
    // at 5.
    EXPECT_EQ(out[8], 5.0);
}

TEST(RandomTable, BlocksAllocateNothing)
{
    LRKRandomTable table(128);
    LRKFastRandom fast;
    std::vector<double> out(128);
    lrk::test::AllocationCounter counter;
    for (int b = 0; b < 10; ++b)
    {
        table.process(out.data(), 128);
        fast.fill(out.data(), 128, -1.0, 1.0);
    }
    EXPECT_EQ(counter.allocations(), 0u);
}

/*
 * Pins the edge cases of the scalar helpers: halves round away from zero, signed zeros, infinities
 * and NaN behave as in IEEE 754, and the float square overflows where the double one does not.
 */
#include "vector/LRKScalarMath.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>

namespace
{
TEST(ScalarMath, RoundTakesHalvesAwayFromZero)
{
    // Half-to-even rounding would give 2 for 2.5 and 0 for -0.5. 2.4999999999999996 is the next
    // double below 2.5 and must still go down.
    const struct
    {
        double in, out;
    } cases[] = {{0.5, 1.0},   {1.5, 2.0}, {2.5, 3.0}, {-0.5, -1.0}, {-2.5, -3.0}, {2.4999999999999996, 2.0},
                 {-1.25, -1.0}};
    for (const auto& c : cases)
        EXPECT_EQ(scalarRound(c.in), c.out) << c.in;
}

TEST(ScalarMath, FloorAbsAndSquaresKeepIeeeEdgeCases)
{
    const double inf = std::numeric_limits<double>::infinity();
    EXPECT_EQ(scalarFloor(-0.5), -1.0);
    // Compared by bits because -0.0 == 0.0 holds.
    EXPECT_EQ(std::bit_cast<uint64_t>(scalarFloor(-0.0)), std::bit_cast<uint64_t>(-0.0));
    EXPECT_EQ(scalarFloor(-inf), -inf);
    EXPECT_EQ(std::bit_cast<uint64_t>(scalarAbs(-0.0)), std::bit_cast<uint64_t>(0.0));
    EXPECT_TRUE(std::isnan(scalarAbs(std::numeric_limits<double>::quiet_NaN())));
    EXPECT_EQ(scalarAbs(-inf), inf);
    EXPECT_EQ(scalarSquare(-3.0), 9.0);
    // 1e40 is beyond the largest float, about 3.4e38.
    EXPECT_EQ(scalarSquareFloat(1.0e20f), std::numeric_limits<float>::infinity()); // single precision overflows
    EXPECT_EQ(scalarSquare(1.0e20), 1.0e40);
}

TEST(ScalarMath, LogGivesIeeeResultsOutsideItsDomain)
{
    EXPECT_EQ(scalarLog(0.0), -std::numeric_limits<double>::infinity());
    EXPECT_TRUE(std::isnan(scalarLog(-1.0)));
    EXPECT_EQ(scalarLog(std::numeric_limits<double>::infinity()), std::numeric_limits<double>::infinity());
    EXPECT_DOUBLE_EQ(scalarLog(std::exp(2.0)), 2.0);
}
} // namespace

/*
 * Runs properties of the parameter laws over the whole table instead of single values.
 * EveryParameter is instantiated once per index, and its tests walk a normalised grid or, through
 * forPlainValues(), a grid of plain values. They check that the laws are monotonic, undo each
 * other, stay in range and give the same result when applied again. The MappingGuards tests cover
 * what the clamped functions hide, such as NaN and overflow in the unclamped ones, and that the
 * laws allocate no memory.
 */
#include "product/tables/LRK0047DSPParams.h"
#include "tests/support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace
{
using namespace LRK0047Params;

constexpr int kSteps = 2000; // normalised grid 0, 1/2000 .. 1

// Holds no state; the parameter is the table index under test.
class EveryParameter : public testing::TestWithParam<unsigned>
{};

// Builds the suffix of a test name. GoogleTest accepts only letters, digits and underscores there,
// hence the replaced dashes, and the index in front keeps names distinct whatever the keys are.
std::string nameOf(const testing::TestParamInfo<unsigned>& info)
{
    std::string name = "p";
    name += std::to_string(info.param);
    name += '_';
    name += dspParameterSpecs()[info.param].key;
    for (char& c : name)
        if (c == '-')
            c = '_';
    return name;
}

// A grid of plain values across the range: every fine step for small ranges, otherwise 2000 points.
template <typename Fn>
void forPlainValues(unsigned index, Fn&& fn)
{
    const float lo = minValue(index);
    const float hi = maxValue(index);
    // Both ends are visited, 2001 points in all. constrain() snaps them, so a parameter with fewer
    // values gets repeats: index 17 has 601 values for the 2001 points.
    for (int k = 0; k <= kSteps; ++k)
        fn(constrain(index, lo + (hi - lo) * static_cast<float>(k) / kSteps));
}

TEST_P(EveryParameter, EndsOfTravelAreTheBounds)
{
    const unsigned i = GetParam();
    // Exact at the ends, because fromNormalised() ends in a snapped and clamped value. The
    // opposite direction returns an unsnapped quotient or curve, so it gets a small tolerance.
    EXPECT_EQ(fromNormalised(i, 0.0f), minValue(i));
    EXPECT_EQ(fromNormalised(i, 1.0f), maxValue(i));
    EXPECT_NEAR(toNormalised(i, minValue(i)), 0.0f, 1e-6f);
    EXPECT_NEAR(toNormalised(i, maxValue(i)), 1.0f, 1e-6f);
}

TEST_P(EveryParameter, FromNormalisedIsMonotonicAndOnTheGrid)
{
    const unsigned i = GetParam();
    float previous = -std::numeric_limits<float>::infinity();
    for (int k = 0; k <= kSteps; ++k)
    {
        const float n = static_cast<float>(k) / kSteps;
        const float x = fromNormalised(i, n);
        // Equality is allowed, since neighbouring grid points often snap to the same plain value.
        ASSERT_GE(x, previous) << "n = " << n;
        ASSERT_GE(x, minValue(i));
        ASSERT_LE(x, maxValue(i));
        ASSERT_EQ(constrain(i, x), x) << "constrain is idempotent at n = " << n;
        previous = x;
    }
}

TEST_P(EveryParameter, ToNormalisedIsStrictlyIncreasingAndInsideTheUnitRange)
{
    const unsigned i = GetParam();
    float previousPlain = -std::numeric_limits<float>::infinity();
    float previousNormalised = -std::numeric_limits<float>::infinity();
    forPlainValues(i, [&](float x) {
        // A repeated plain value gives an equal result, which the strict comparison below would
        // reject.
        if (x == previousPlain)
            return;
        const float n = toNormalised(i, x);
        // A failed ASSERT returns only from this lambda, so forPlainValues() goes on with the next
        // point.
        ASSERT_GT(n, previousNormalised) << "x = " << x;
        ASSERT_GE(n, -1e-6f);
        ASSERT_LE(n, 1.0f + 1e-6f);
        previousPlain = x;
        previousNormalised = n;
    });
}

TEST_P(EveryParameter, PlainValuesSurviveTheRoundTrip)
{
    const unsigned i = GetParam();
    forPlainValues(i, [&](float x) {
        // Exact equality is possible because x already lies on the step grid, so snapping removes
        // the rounding error of the two conversions.
        ASSERT_EQ(fromNormalised(i, toNormalised(i, x)), x) << "x = " << x;
        // The two laws are inverses before any snapping, too.
        const float tolerance = 1e-4f * std::max(1.0f, std::fabs(x));
        ASSERT_NEAR(fromNormalisedUnclamped(i, toNormalised(i, x)), x, tolerance) << "x = " << x;
    });
}

TEST_P(EveryParameter, NonFiniteNormalisedValuesNeverLeaveTheRange)
{
    const unsigned i = GetParam();
    const float inf = std::numeric_limits<float>::infinity();
    // NaN fails every ordered comparison, so an ordinary clamp cannot be relied on to catch it;
    // the law must answer with the default. Both signs of NaN are tried.
    EXPECT_EQ(fromNormalised(i, std::numeric_limits<float>::quiet_NaN()), defaultValue(i));
    EXPECT_EQ(fromNormalised(i, -std::numeric_limits<float>::quiet_NaN()), defaultValue(i));
    EXPECT_EQ(fromNormalised(i, inf), maxValue(i));
    EXPECT_EQ(fromNormalised(i, -inf), minValue(i));
    // Past the poles of the rational laws (1.12 .. 2) the top stays the top.
    for (float n : {1.0001f, 1.2f, 1.5f, 1.6f, 2.0f, 3.0f, 1e30f})
        EXPECT_EQ(fromNormalised(i, n), maxValue(i)) << "n = " << n;
    for (float n : {-0.0001f, -0.05f, -1.0f, -1e30f})
        EXPECT_EQ(fromNormalised(i, n), minValue(i)) << "n = " << n;
    EXPECT_EQ(controlDenormaliseParameter(i, std::numeric_limits<float>::quiet_NaN()), defaultValue(i));
}

TEST_P(EveryParameter, OutsidePlainValuesClampBeforeSnapping)
{
    const unsigned i = GetParam();
    const float inf = std::numeric_limits<float>::infinity();
    for (int mode : {stepModeFine, stepModeStandard, stepModeCoarse})
    {
        EXPECT_EQ(controlSnapAndClampParameter(i, std::numeric_limits<float>::quiet_NaN(), mode), defaultValue(i));
        EXPECT_EQ(controlSnapAndClampParameter(i, inf, mode), maxValue(i));
        EXPECT_EQ(controlSnapAndClampParameter(i, -inf, mode), minValue(i));
        // 3e9 is above the largest int32, and the largest float divided by a step of a tenth would
        // be infinite. Clamping first keeps such values out of the rounding, and the result is the
        // bound itself in each of the three modes.
        for (float far : {99999999999.0f, 3e9f, 1e30f, std::numeric_limits<float>::max()})
        {
            EXPECT_EQ(controlSnapAndClampParameter(i, far, mode), maxValue(i)) << far;
            EXPECT_EQ(controlSnapAndClampParameter(i, -far, mode), minValue(i)) << -far;
        }
    }
}

TEST_P(EveryParameter, StepsArePositiveForAnyValue)
{
    const unsigned i = GetParam();
    const float inf = std::numeric_limits<float>::infinity();
    for (int mode : {stepModeFine, stepModeStandard, stepModeCoarse})
        for (float x : {0.0f, -0.0f, -5.0f, 0.3f, 7.0f, 523.4f, 12345.0f, 99999999999.0f, -1e30f, inf, -inf,
                        std::numeric_limits<float>::quiet_NaN()})
        {
            const LRKParameterStep step = controlParameterStep(i, x, mode);
            EXPECT_GT(step.numerator, 0) << x << " mode " << mode;
            EXPECT_GT(step.denominator, 0) << x << " mode " << mode;
        }
}

TEST_P(EveryParameter, CoarserModesStayInRangeAndOnTheirGrid)
{
    const unsigned i = GetParam();
    for (int mode : {stepModeStandard, stepModeCoarse})
        forPlainValues(i, [&](float x) {
            const float snapped = controlSnapAndClampParameter(i, x, mode);
            ASSERT_GE(snapped, minValue(i));
            ASSERT_LE(snapped, maxValue(i));
            // The step depends on the value, so rounding up can land in a band with a larger step.
            // The result must lie on that band's grid too, or a second snap would move it again.
            ASSERT_EQ(controlSnapAndClampParameter(i, snapped, mode), snapped) << "x = " << x << " mode " << mode;
        });
}

// Range() leaves out its end, so the last index tested is parameterCount - 1.
INSTANTIATE_TEST_SUITE_P(Laws, EveryParameter, testing::Range(0u, parameterCount), nameOf);

TEST(MappingGuards, TypedFeedbackFarAboveTheRangeIsTheTop)
{
    EXPECT_EQ(constrain(16, 99999999999.0f), 200.0f);
    EXPECT_EQ(constrain(16, -99999999999.0f), 0.0f);
    EXPECT_EQ(controlSnapAndClampParameter(16, 99999999999.0f, stepModeCoarse), 200.0f);
}

TEST(MappingGuards, SnappingAloneNeverOverflows)
{
    const float inf = std::numeric_limits<float>::infinity();
    // snapToStep() has no range to fall back on, so NaN and the infinities pass through unchanged;
    // replacing them is left to the clamping functions.
    EXPECT_TRUE(std::isnan(snapToStep(16, std::numeric_limits<float>::quiet_NaN())));
    EXPECT_EQ(snapToStep(16, inf), inf);
    EXPECT_EQ(snapToStep(16, -inf), -inf);
    // Far outside int32 quotients the result is still the nearest multiple of the step.
    EXPECT_FLOAT_EQ(snapToStep(16, 99999999999.0f), 99999999999.0f);
    EXPECT_FLOAT_EQ(snapToStep(30, 1e30f), 1e30f);
    EXPECT_FLOAT_EQ(snapToStep(2, -5e9f), -5e9f);
}

TEST(MappingGuards, OutOfDomainPlainValuesGiveNaNWithoutClamping)
{
    // toNormalised leaves the range check to its callers, as documented.
    EXPECT_TRUE(std::isnan(toNormalised(30, -1.0f)));
    EXPECT_TRUE(std::isnan(toNormalised(2, 100.0f)));
    // The NaN from the forward law is what fromNormalised() maps to the default, so an impossible
    // plain value ends there and not at a bound.
    EXPECT_EQ(fromNormalised(30, toNormalised(30, -1.0f)), defaultValue(30));
}

TEST(MappingGuards, UnclampedInverseFollowsValuesOutsideTheUnitRange)
{
    // Index 17 is linear: -36 + 1.5 * 60 = 54, well above its top of 24.
    EXPECT_EQ(fromNormalisedUnclamped(17, 1.5f), 54.0f);
    EXPECT_EQ(fromNormalisedUnclamped(3, -0.5f), -50.0f);
    EXPECT_EQ(fromNormalisedUnclamped(2, 0.5f), 500.0f);
}
} // namespace

namespace
{
TEST(MappingGuards, LawsAndStepsAllocateNothing)
{
    // Adding up the results gives the calls a visible effect. It also shows that no NaN gets
    // through, because a single one would make the sum NaN.
    float sink = 0.0f;
    // Counts from here on. The loop holds no assertions, whose messages could allocate and spoil
    // the count.
    lrk::test::AllocationCounter counter;
    for (unsigned i = 0; i < LRK0047Params::parameterCount; ++i)
        for (float n : {0.0f, 0.3f, 1.0f, std::numeric_limits<float>::quiet_NaN()})
        {
            const float x = LRK0047Params::fromNormalised(i, n);
            sink += LRK0047Params::toNormalised(i, x) + LRK0047Params::constrain(i, x * 3.0f) +
                    controlSnapAndClampParameter(i, x, LRK0047Params::stepModeCoarse) +
                    static_cast<float>(controlParameterStep(i, x, LRK0047Params::stepModeStandard).numerator);
        }
    EXPECT_EQ(counter.allocations(), 0u);
    EXPECT_TRUE(std::isfinite(sink));
}
} // namespace

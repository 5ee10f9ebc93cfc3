/*
 * Checks single values and steps of the parameter laws against hand-written tables. Each row of
 * valueCases names one conversion, a parameter index, an input and the expected output, and
 * apply() sends it to the matching function. The rows of stepCases do the same for
 * controlParameterStep(), which picks a step from the index, the current value and the step mode.
 * Two plain tests cover the choice multipliers and the answers for indices outside the table.
 */
#include "product/tables/LRK0047DSPParams.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
using namespace LRK0047Params;

// Selects the function for a row, so that one table can hold cases for all four conversions.
enum class Fn
{
    FromNormalised,
    SnapToStep,
    Constrain,
    ToNormalised,
};

struct ValueCase
{
    const char* what;
    Fn fn;
    unsigned index;
    float input;
    float expected;
    // Largest allowed difference. With 0.0f, EXPECT_NEAR accepts only the exact float, which suits
    // snapped values; the rows with a curved law leave room for rounding.
    float tolerance;
};

float apply(Fn fn, unsigned index, float x)
{
    switch (fn)
    {
        case Fn::FromNormalised: return fromNormalised(index, x);
        case Fn::SnapToStep: return snapToStep(index, x);
        case Fn::Constrain: return constrain(index, x);
        case Fn::ToNormalised: return toNormalised(index, x);
    }
    // Reached only for a value outside the enum, since each enumerator returns above.
    return 0.0f;
}

// Worked rows: index 17 runs from -36 to 24, so 84 gives (84 + 36) / 60 = 2, beyond the unit
// range. The filter centre is sqrt(20 * 20000), about 632.46, which the 1 Hz step turns into 632.
// For index 17 in steps of a tenth, -0.25 lies halfway between -0.2 and -0.3 and goes to -0.3.
const ValueCase valueCases[] = {
    {"delay time centre of travel", Fn::FromNormalised, 2, 0.5f, 500.0f, 0.0f},
    {"TempoBPM centre", Fn::FromNormalised, 10, 0.5f, 120.0f, 0.0f},
    {"Feedback centre", Fn::FromNormalised, 16, 0.5f, 50.0f, 0.0f},
    {"GlideTime centre", Fn::FromNormalised, 42, 0.5f, 1000.0f, 0.0f},
    {"TempoMS centre", Fn::FromNormalised, 11, 0.5f, 500.0f, 0.0f},
    {"multiplier centre", Fn::FromNormalised, 13, 0.5f, 1.0f, 0.0f},
    {"filter centre is the geometric mean", Fn::FromNormalised, 30, 0.5f, 632.0f, 0.0f},
    {"FilterFreq steps by 100 above 10000 Hz", Fn::SnapToStep, 30, 12345.0f, 12300.0f, 0.0f},
    {"FilterFreq steps by 1 at 500 Hz", Fn::SnapToStep, 30, 523.4f, 523.0f, 0.0f},
    {"FilterFreq at 0 keeps step 1", Fn::SnapToStep, 30, 0.0f, 0.0f, 0.0f},
    {"Feedback is ten times finer below 10", Fn::SnapToStep, 16, 7.26f, 7.3f, 0.0f},
    {"Feedback steps by 1 above 10", Fn::SnapToStep, 16, 17.26f, 17.0f, 0.0f},
    {"halves round away from zero", Fn::SnapToStep, 17, -0.25f, -0.3f, 0.0f},
    {"OutputGain clamps at the top", Fn::Constrain, 17, 30.0f, 24.0f, 0.0f},
    {"OutputGain clamps at the bottom", Fn::Constrain, 17, -40.0f, -36.0f, 0.0f},
    {"line gain clamps at -96 dB", Fn::Constrain, 37, -100.0f, -96.0f, 0.0f},
    {"OutputGain top is 1", Fn::ToNormalised, 17, 24.0f, 1.0f, 0.0f},
    {"OutputGain bottom is 0", Fn::ToNormalised, 17, -36.0f, 0.0f, 0.0f},
    {"FilterFreq bottom is 0", Fn::ToNormalised, 30, 20.0f, 0.0f, 1e-6f},
    {"FilterFreq top is 1", Fn::ToNormalised, 30, 20000.0f, 1.0f, 1e-6f},
    {"0 dB on the line gain curve", Fn::ToNormalised, 37, 0.0f, 0.6933f, 1e-4f},
    {"-96 dB on the line gain curve", Fn::ToNormalised, 37, -96.0f, 0.0f, 1e-5f},
    {"toNormalised does not clamp", Fn::ToNormalised, 17, 84.0f, 2.0f, 0.0f},
    {"index above 68 normalises to 0", Fn::ToNormalised, 69, 5.0f, 0.0f, 0.0f},
    {"index above 68 denormalises to 0", Fn::FromNormalised, 200, 0.5f, 0.0f, 0.0f},
};

class ValueEdgeCase : public testing::TestWithParam<ValueCase>
{};

TEST_P(ValueEdgeCase, GivesTheListedValue)
{
    const ValueCase& c = GetParam();
    EXPECT_NEAR(apply(c.fn, c.index, c.input), c.expected, c.tolerance) << c.what;
}

// The generated tests are numbered by row, so a row inserted in the middle renumbers those after
// it; the text in what still identifies a failing row.
INSTANTIATE_TEST_SUITE_P(Laws, ValueEdgeCase, testing::ValuesIn(valueCases));

struct StepCase
{
    unsigned index;
    float plain;
    int mode;
    // A fraction, so that steps such as 1/100 stay exact integers.
    LRKParameterStep expected;
};

// The rows at 10000 and 9999 pin the border of index 30: 10000 already takes the step of 100, and
// 9999 still takes 10.
const StepCase stepCases[] = {
    {11, 1500.0f, stepModeStandard, {100, 1}}, // standard 10 ms grown to three digits
    {11, 1500.0f, stepModeFine, {1, 1}},       // fine never grows for TempoMS
    {13, 1.3f, stepModeCoarse, {1, 1}},        {13, 0.3f, stepModeCoarse, {1, 4}},
    {13, 3.5f, stepModeCoarse, {4, 1}},        {13, 1.3f, stepModeStandard, {1, 100}}, // power-of-two needs a unit step
    {42, 30.0f, stepModeCoarse, {50, 10}}, // coarse refined below 50 ms, not below fine
    {42, 40.0f, stepModeStandard, {25, 1}},    {42, 2000.0f, stepModeCoarse, {500, 1}},
    {30, 12345.0f, stepModeFine, {100, 1}},    {30, 10000.0f, stepModeFine, {100, 1}},
    {30, 9999.0f, stepModeFine, {10, 1}},      {16, 7.0f, stepModeCoarse, {10, 1}}, // no finer steps in coarse mode
    {16, 7.0f, stepModeStandard, {1, 10}},     {2, 500.0f, stepModeCoarse, {1, 1}},
    {69, 1.0f, stepModeFine, {1, 1}},
};

class StepEdgeCase : public testing::TestWithParam<StepCase>
{};

TEST_P(StepEdgeCase, GivesTheListedStep)
{
    const StepCase& c = GetParam();
    const LRKParameterStep step = controlParameterStep(c.index, c.plain, c.mode);
    // Numerator and denominator are compared apart, so {50, 10} must come back in that form and
    // {5, 1} would fail, although both mean 5.
    EXPECT_EQ(step.numerator, c.expected.numerator) << "index " << c.index << " at " << c.plain;
    EXPECT_EQ(step.denominator, c.expected.denominator) << "index " << c.index << " at " << c.plain;
}

INSTANTIATE_TEST_SUITE_P(Steps, StepEdgeCase, testing::ValuesIn(stepCases));

TEST(ChoiceMultiplier, CoversTheFiveDiscreteChoicesOnly)
{
    const float expected[] = {0.25f, 0.5f, 1.0f, 2.0f, 4.0f};
    // Each choice doubles the one before, with 1 in the middle at choice 2.
    for (int choice = 0; choice < 5; ++choice)
        EXPECT_EQ(controlChoiceMultiplier(12, choice), expected[choice]);
    // A choice on either side of 0 to 4, or an index other than 12 such as 11, answers 0, which is
    // none of the real multipliers.
    EXPECT_EQ(controlChoiceMultiplier(12, 5), 0.0f);
    EXPECT_EQ(controlChoiceMultiplier(12, -1), 0.0f);
    EXPECT_EQ(controlChoiceMultiplier(11, 0), 0.0f);
}

TEST(RangeLookups, AnswerZeroOutsideTheTable)
{
    // 69 is the first index past the table, and 0xffffffff is what -1 becomes as unsigned, so a
    // check that only looked near the end would not pass.
    for (unsigned index : {69u, 70u, 1000u, 0xffffffffu})
    {
        EXPECT_EQ(minValue(index), 0.0f);
        EXPECT_EQ(maxValue(index), 0.0f);
        EXPECT_EQ(defaultValue(index), 0.0f);
        EXPECT_EQ(fromNormalisedUnclamped(index, 0.5f), 0.0f);
    }
    EXPECT_EQ(minValue(13), 0.25f);
    EXPECT_EQ(maxValue(13), 4.0f);
    EXPECT_EQ(minValue(17), -36.0f);
    EXPECT_EQ(maxValue(17), 24.0f);
    EXPECT_EQ(minValue(30), 20.0f);
    EXPECT_EQ(maxValue(30), 20000.0f);
}
} // namespace

/*
 * Checks both directions of parameter text: a value turned into what a host or control shows, and
 * a typed text turned back into a value. The cases work on a fresh ParameterSet, so none sees a
 * value left by another. getText takes a normalised value, while getTextWithUnit and
 * parameterValueToText take plain units. The last test calls readLeadingNumber directly, with
 * texts at the edges of what a double can hold.
 */
#include "core/parameters/QRBParameterText.h"
#include "tests/core/parameters/ParameterTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

using namespace lrk::test;

namespace
{
struct TextCase
{
    unsigned index;
    float plain;
    const char* hostText;
};

class ParameterHostText : public ::testing::TestWithParam<TextCase>
{};

// The position in the table is part of the name because one parameter has several rows and
// GoogleTest needs unique names: the third row, PingPong, ends in _2.
std::string caseName(const ::testing::TestParamInfo<TextCase>& info)
{
    auto name = "Index" + std::to_string(info.param.index) + "_" + std::to_string(info.index);
    return name;
}
} // namespace

// What the host shows for a value: value text, a space and the unit, and brackets around a
// disabled step.
TEST_P(ParameterHostText, ShowsTheValueAsTheHostReadsIt)
{
    const auto& c = GetParam();
    ParameterSet p;
    const float normalised = LRK0047Params::toNormalised(c.index, c.plain);
    EXPECT_EQ(p[c.index].getText(normalised, 8).toStdString(), c.hostText);
}

// Rows sit on both sides of a change of format. TempoMS turns from ms to s between 500 and 1500;
// FilterFreq has two decimals at 1.50 kHz but one at 12.5 kHz; Feedback keeps a decimal at 7.3 but
// not at 50. Some end values give a word instead of a number, such as -96 as -Inf. A stepped
// parameter's plain value is a position in its list, so 3 for TempoMultiplierDiscrete shows 2.
INSTANTIATE_TEST_SUITE_P(
    Table, ParameterHostText,
    ::testing::Values(TextCase{MasterOnOff, 1.0f, "On"}, TextCase{AOnOff, 0.0f, "Off"}, TextCase{PingPong, 2.0f, "A+B"},
                      TextCase{BInputMode, 0.0f, "Right"}, TextCase{TempoMultiplierDiscrete, 3.0f, "2"},
                      TextCase{ATime, 500.0f, "500.0"}, TextCase{AQuantization, 100.0f, "100 %"},
                      TextCase{TempoBPM, 120.0f, "120.0"}, TextCase{TempoMS, 500.0f, "500 ms"},
                      TextCase{TempoMS, 1500.0f, "1.500 s"}, TextCase{TempoMultiplierContinuous, 1.0f, "1.00 x"},
                      TextCase{TempoMultiplierContinuous, 0.25f, "0.25 x"}, TextCase{Feedback, 7.3f, "7.3 %"},
                      TextCase{Feedback, 0.0f, "0 %"}, TextCase{Feedback, 50.0f, "50 %"}, TextCase{Mix, 9.9f, "9.9 %"},
                      TextCase{OutputGain, 0.0f, "0.0 dB"}, TextCase{OutputGain, -12.5f, "-12.5 dB"},
                      TextCase{FilterAmount, 0.0f, "Off"}, TextCase{FilterAmount, 25.0f, "25 %"},
                      TextCase{FilterFreq, 800.0f, "800 Hz"}, TextCase{FilterFreq, 1500.0f, "1.50 kHz"},
                      TextCase{FilterFreq, 12500.0f, "12.5 kHz"}, TextCase{FilterFreq, 20000.0f, "20.0 kHz"},
                      TextCase{DryPan, 0.0f, "0 %"}, TextCase{DryPan, -50.0f, "-50 %"},
                      TextCase{AOutputGain, -96.0f, "-Inf"}, TextCase{AOutputGain, 12.0f, "12.0 dB"},
                      TextCase{GlideTime, 10.0f, "Min"}, TextCase{GlideTime, 505.0f, "505 ms"},
                      TextCase{GlideTime, 1000.0f, "1.000 s"}),
    caseName);

namespace
{
struct EntryCase
{
    unsigned index;
    const char* typed;
    float plain;
};

class ParameterTextEntry : public ::testing::TestWithParam<EntryCase>
{};
} // namespace

// The other way: the leading number of a typed text, in plain units, held to the range.
TEST_P(ParameterTextEntry, ReadsTheLeadingNumber)
{
    const auto& c = GetParam();
    ParameterSet p;
    p[c.index].setValue(p[c.index].getValueForText(c.typed));
    EXPECT_FLOAT_EQ(p[c.index].getPlainValue(), c.plain) << c.typed;
}

// The 1.5 read from "1.50 kHz" is lifted to the minimum of 20. 1e39 is beyond the largest float,
// about 3.4e38, yet must still end at the maximum of 200.
INSTANTIATE_TEST_SUITE_P(
    Table, ParameterTextEntry,
    ::testing::Values(EntryCase{TempoMS, "500 ms", 500.0f}, EntryCase{TempoMS, "  750", 750.0f},
                      EntryCase{Feedback, "7.3 %", 7.3f}, EntryCase{OutputGain, "-12.5 dB", -12.5f},
                      EntryCase{OutputGain, "+3", 3.0f}, EntryCase{FilterFreq, "800 Hz", 800.0f},
                      EntryCase{FilterFreq, "1.5e3", 1500.0f},
                      EntryCase{FilterFreq, "1.50 kHz", 20.0f}, // the unit is not read
                      EntryCase{DryPan, "-0", 0.0f}, EntryCase{Mix, "abc", 0.0f}, EntryCase{ATime, "5000", 1000.0f},
                      EntryCase{Feedback, "99999999999", 200.0f},
                      EntryCase{FilterFreq, "-5", 20.0f}, // not the NaN of ln(-5)
                      EntryCase{AOutputGain, "-200", -96.0f}, EntryCase{TempoMultiplierContinuous, "0", 0.25f},
                      EntryCase{Feedback, "1e39", 200.0f}));

TEST(ParameterText, TypedNaNOrInfinityNeverReachesTheValue)
{
    ParameterSet p;
    // 80 lies inside the range of 0 to 200, so a NaN that was turned into either end would show up
    // as a change.
    p.setPlain(Feedback, 80.0f);
    for (const char* typed : {"nan", "NaN", "-nan"})
    {
        p[Feedback].setValue(p[Feedback].getValueForText(typed));
        EXPECT_FLOAT_EQ(p[Feedback].getPlainValue(), 80.0f) << typed;
    }
    // An infinity still compares as greater or smaller than a limit, so it ends at 200 or 0,
    // whereas NaN has no order and has to leave the value as it was.
    p[Feedback].setValue(p[Feedback].getValueForText("inf"));
    EXPECT_FLOAT_EQ(p[Feedback].getPlainValue(), 200.0f);
    p[Feedback].setValue(p[Feedback].getValueForText("-inf"));
    EXPECT_FLOAT_EQ(p[Feedback].getPlainValue(), 0.0f);
}

TEST(ParameterText, TextWithUnitDropsSpacesAndNeverShowsMinusZero)
{
    ParameterSet p;
    EXPECT_EQ(p[FilterFreq].getTextWithUnit(1500.0f), "1.50kHz");
    EXPECT_EQ(p[OutputGain].getTextWithUnit(-12.5f), "-12.5dB");
    // -0.0f equals 0.0f in a comparison but prints with its sign, so a test for a value below zero
    // does not catch it.
    EXPECT_EQ(p[OutputGain].getTextWithUnit(-0.0f), "0.0dB");
    EXPECT_EQ(p[DryPan].getTextWithUnit(-0.0f), "0%");
    EXPECT_EQ(p[PingPong].getTextWithUnit(2.0f), "A+B");
    EXPECT_EQ(p[AOutputGain].getTextWithUnit(-96.0f), "-Inf");
}

TEST(ParameterText, HostTextNeverShowsMinusZero)
{
    ParameterSet p;
    // -0.04 dB snaps onto the 0.1 dB grid at zero.
    EXPECT_EQ(p[OutputGain].getText(LRK0047Params::toNormalised(OutputGain, -0.04f), 8), "0.0 dB");
    EXPECT_EQ(p[DryPan].getText(0.5f, 8), "0 %");
}

TEST(ParameterText, DisabledStepIsShownInBrackets)
{
    ParameterSet p;
    // One flag per step. With three steps, normalised 0.5 is step 1, the disabled one, and 1.0 is
    // step 2.
    p[PingPong].setDisabledSteps({false, true, false});
    EXPECT_EQ(p[PingPong].getText(0.5f, 8), "(A)");
    EXPECT_EQ(p[PingPong].getText(1.0f, 8), "A+B");
}

TEST(ParameterText, ControlDisplaysAndUnits)
{
    // The controls' own displays: a slider shows zero as "0" and drops the unit for longer texts.
    EXPECT_EQ(parameterValueToText(Mix, 0.0f, false, QRBLanguage::English, false), "0");
    EXPECT_EQ(parameterValueToText(Mix, 0.0f, false, QRBLanguage::English, true), "0");
    EXPECT_EQ(parameterValueToText(OutputGain, 0.0f, false, QRBLanguage::English, false), "0");
    EXPECT_EQ(parameterValueToText(OutputGain, 0.0f, false, QRBLanguage::English, true), "0.0");
    EXPECT_EQ(parameterUnitText(Mix, 0.0f, false), "%");
    EXPECT_EQ(parameterUnitText(Mix, 50.0f, false), "");
    EXPECT_EQ(parameterUnitText(Mix, 50.0f, true), "%");
    EXPECT_EQ(parameterUnitText(TapeAmount, 50.0f, false), "%"); // not a slider
    // The unit follows the size of the value as the number does, so 1500 Hz pairs with kHz. At 10,
    // GlideTime shows the word Min and has no unit.
    EXPECT_EQ(parameterUnitText(FilterFreq, 1500.0f, true), "kHz");
    EXPECT_EQ(parameterUnitText(GlideTime, 2000.0f, true), "s");
    EXPECT_EQ(parameterUnitText(GlideTime, 10.0f, true), "");
    // The match with a labelled value has a small tolerance: 0.005 away from 10 still counts, 0.02
    // away does not.
    EXPECT_TRUE(parameterHasValueLabel(GlideTime, 10.005f));
    EXPECT_FALSE(parameterHasValueLabel(GlideTime, 10.02f));
    EXPECT_FALSE(parameterHasValueLabel(PingPong, 0.0f)); // value labels are not special labels
}

TEST(ParameterText, LabelPastTheEndOfItsListIsAnError)
{
    // PingPong has steps 0 to 2, so 3 is one past its list and -1 one before it. A parameter index
    // of 69 throws the same exception.
    EXPECT_THROW(parameterValueToText(PingPong, 3.0f, false, QRBLanguage::English, true), std::out_of_range);
    EXPECT_THROW(parameterValueToText(PingPong, -1.0f, false, QRBLanguage::English, true), std::out_of_range);
    EXPECT_THROW(parameterValueToText(69, 0.0f, false, QRBLanguage::English, true), std::out_of_range);
}

// Typed and stored texts are outside input: every form reads to a defined number.
TEST(ParameterText, LeadingNumberOfAnyText)
{
    const double inf = std::numeric_limits<double>::infinity();
    // The huge exponents do not fit an int, and the longest not even 64 bits, so their digits
    // cannot simply be summed up. An exponent without digits is ignored, so 1e reads as 1. A comma
    // ends the number, and 0x10 stops after its first zero.
    const struct
    {
        const char* text;
        double value;
    } cases[] = {
        {" \t12.5dB", 12.5},
        {"-3", -3.0},
        {"+4", 4.0},
        {".5", 0.5},
        {"5.", 5.0},
        {"1e", 1.0},
        {"1e+", 1.0},
        {"2E3x", 2000.0},
        {"1,5", 1.0},
        {"0x10", 0.0},
        {"abc", 0.0},
        {"", 0.0},
        {"-", 0.0},
        {"+-3", 0.0},
        {"-inf", -inf},
        {"Infinity", inf},
        {"1e99999999999", inf},
        {"-1e99999999999", -inf},
        {"1e-99999999999", 0.0},
        {"-1e-400", -0.0},
        {"0.000001e-99999999999999999999", 0.0},
        {"123456789e999999999999999999999999", inf},
    };
    for (const auto& c : cases)
    {
        const double got = readLeadingNumber(c.text);
        EXPECT_EQ(got, c.value) << c.text;
        // -0.0 and 0.0 compare equal, so only the sign bit tells that -1e-400 underflows to a
        // negative zero while a lone minus gives a positive one.
        EXPECT_EQ(std::signbit(got), std::signbit(c.value)) << c.text;
    }
    EXPECT_TRUE(std::isnan(readLeadingNumber("nan")));
    EXPECT_TRUE(std::isnan(readLeadingNumber(" -NaN")));
    // A long run of zeros before the first digit is an underflow, not an overflow.
    EXPECT_EQ(readLeadingNumber("0." + juce::String::repeatedString("0", 400) + "1"), 0.0);
    EXPECT_EQ(readLeadingNumber("1" + juce::String::repeatedString("0", 400)), inf);
}

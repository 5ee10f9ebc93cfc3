/*
 * Checks how the value text of a control is built, both straight through buildEntryText and
 * through updateValueText while text is being typed. The rich text lines are flattened by textOf
 * and compared as plain strings.
 */
#include "ControlHarness.h"

#include <gtest/gtest.h>

using namespace lrk::test;

namespace
{
// Joins the runs, so the comparisons do not depend on how a line is split into them.
juce::String textOf(const QRBRichText& line)
{
    juce::String text;
    for (const auto& run : line.getRuns())
        text += juce::String::fromUTF8(run.getText().c_str());
    return text;
}
} // namespace

TEST(ControlEntryText, ValueAndUnitOfTheParameter)
{
    ControlRig rig(FilterFreq);
    rig.setPlain(2500.0f);
    QRBRichText line;
    QRBControl::EntryTextRequest request;
    request.value = 2500.0f;
    QRBControl::buildEntryText(rig.control, line, request);
    // 2500 is shown in thousands with two decimals, and the unit is a single private-use
    // character, which only a font containing it can draw.
    EXPECT_EQ(textOf(line), "2.50 " + juce::String::charToString(0xE801));

    request.part = 1;
    QRBControl::buildEntryText(rig.control, line, request);
    EXPECT_EQ(textOf(line), "2.50");
    request.part = 2;
    QRBControl::buildEntryText(rig.control, line, request);
    // The space belongs to the unit part, so parts 1 and 2 together give the full text.
    EXPECT_EQ(textOf(line), " " + juce::String::charToString(0xE801));
    EXPECT_EQ(line.shadowOn, 0);
}

TEST(ControlEntryText, MissingFieldsThrowAndLeaveTheTarget)
{
    ControlRig rig(Mix);
    QRBRichText line;
    QRBControl::EntryTextRequest request;
    request.value = 20.0f;
    // Fills the line first, so that a failed call would have something to destroy.
    QRBControl::buildEntryText(rig.control, line, request);
    const juce::String before = textOf(line);

    QRBControl::EntryTextRequest empty;
    EXPECT_THROW(QRBControl::buildEntryText(rig.control, line, empty), std::runtime_error);
    // Typing needs its own text in place of the value, and that is missing too.
    empty.typing = true;
    EXPECT_THROW(QRBControl::buildEntryText(rig.control, line, empty), std::runtime_error);
    EXPECT_EQ(textOf(line), before);
}

TEST(ControlEntryText, TypedTextReplacesTheValueUntilCommitted)
{
    QRBControlOptions options;
    options.mode = 3;
    ControlRig rig(FilterFreq, options);
    typeText(rig, "c#4");
    rig.control.updateValueText(0.0f);
    const auto textData = rig.control.stagedPainterData().textData;
    ASSERT_NE(textData, nullptr);
    // The sharp sign is three UTF-8 bytes. The literal is split after them because a hex escape
    // would otherwise swallow the 4 as another digit.
    EXPECT_TRUE(textOf(textData->lines[0])
                    .startsWith(juce::CharPointer_UTF8("C\xe2\x99\xaf"
                                                       "4")));
    EXPECT_EQ(textData->lines[0].typedEntry, 1);
}

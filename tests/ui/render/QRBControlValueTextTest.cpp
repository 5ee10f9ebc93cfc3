/*
 * Checks how a control's value line becomes styled text. The helper lineOf fills a line with known
 * fonts and colour; the tests change single fields, build the attributed string or rich text, and
 * compare its runs. Unit symbols, typed note names and the blinking caret phase are tested as
 * separate functions.
 */
#include "ui/render/QRBControlValueText.h"

#include <gtest/gtest.h>

#include <atomic>

namespace
{
QRBValueTextLine lineOf(const juce::String& text, const juce::String& unit = {})
{
    QRBValueTextLine line;
    line.text = text;
    line.unit = unit;
    line.valueFont = juce::Font(21.0f, juce::Font::bold);
    line.unitFont = juce::Font(19.0f);
    // Full alpha in the top byte lets the tests read any fading straight from the result.
    line.colour = 0xFF784785u;
    return line;
}
} // namespace

TEST(ControlValueText, UnitGlyphs)
{
    struct Case
    {
        const char* text;
        juce::juce_wchar glyph;
    };
    // The codes from 0xE800 lie in Unicode's private use area, so only a font that defines them
    // can draw them; 0x266F and 0x266D are the standard sharp and flat signs.
    const Case cases[] = {{"dB/Oct", 0xE800}, {"kHz", 0xE801}, {"Hz", 0xE802}, {"dB", 0xE803}, {"BPM", 0xE808},
                          {"s", 0xE805},      {"ms", 0xE806},  {"x", 0xE809},  {"#", 0x266F},  {"b", 0x266D}};
    for (const Case& c : cases)
        EXPECT_EQ(unitTextToSymbolGlyph(c.text), juce::String::charToString(c.glyph)) << c.text;
    EXPECT_EQ(unitTextToSymbolGlyph("%"), "%");
    EXPECT_EQ(unitTextToSymbolGlyph("HZ"), "HZ"); // case-sensitive
}

TEST(ControlValueText, TypedTextShowsAccidentalsAndCapitals)
{
    // The literal is split because a hex escape takes every hex digit that follows: joined up,
    // \xaf and 4 would be read as one escape.
    EXPECT_EQ(typedTextForDisplay("c#4"), juce::CharPointer_UTF8("C\xe2\x99\xaf"
                                                                 "4"));
    EXPECT_EQ(typedTextForDisplay("db3"), juce::CharPointer_UTF8("D\xe2\x99\xad"
                                                                 "3"));
    EXPECT_EQ(typedTextForDisplay("#1"), "#1");
    EXPECT_EQ(typedTextForDisplay("1.5k"), "1.5K");
}

TEST(ControlValueText, ValueSpaceAndUnit)
{
    const auto string = makeValueTextString(lineOf("2.50", juce::String::charToString(0xE801)));
    // Three runs: the value, a space at a quarter of the value's height (21 x 0.25 = 5.25), and
    // the unit in its own font.
    ASSERT_EQ(string.getNumAttributes(), 3);
    EXPECT_EQ(string.getText(), "2.50 " + juce::String::charToString(0xE801));
    EXPECT_FLOAT_EQ(string.getAttribute(0).font.getHeight(), 21.0f);
    EXPECT_EQ(string.getAttribute(0).colour.getARGB(), 0xFF784785u);
    EXPECT_FLOAT_EQ(string.getAttribute(1).font.getHeight(), 21.0f * 0.25f);
    EXPECT_FLOAT_EQ(string.getAttribute(2).font.getHeight(), 19.0f);
    EXPECT_EQ(string.getAttribute(2).colour.getARGB(), 0x99784785u); // 60 % of the alpha
}

TEST(ControlValueText, SizeOffsetDisallowedValueAndCaret)
{
    auto line = lineOf("12");
    line.sizeOffset = 3.0f;
    line.allowed = false;
    line.typing = true;
    line.caretVisible = true;
    auto string = makeValueTextString(line);
    // Without a unit there is no space or unit run, so the caret is the second run.
    ASSERT_EQ(string.getNumAttributes(), 2);
    EXPECT_FLOAT_EQ(string.getAttribute(0).font.getHeight(), 24.0f);
    EXPECT_EQ(string.getAttribute(0).colour.getARGB(), 0x80784785u); // half alpha, rounded
    EXPECT_EQ(string.getText(), "12|");
    EXPECT_EQ(string.getAttribute(1).colour.getARGB(), 0x80784785u);
    line.caretVisible = false;
    string = makeValueTextString(line);
    // The hidden caret stays in the string as a transparent run instead of being removed.
    EXPECT_EQ(string.getAttribute(1).colour.getAlpha(), 0);
}

TEST(ControlValueText, CaretBlinksEvery33Frames)
{
    // Half a blink period visible, half hidden; the single-precision phase drifts by a frame at most.
    std::atomic<float> phase{0.0f};
    bool visible = true;
    int run = 0;
    int runs = 0;
    for (int i = 0; i < 660; ++i)
    {
        const bool nowVisible = advanceCaretPhase(phase) < 0.5f;
        if (nowVisible == visible)
        {
            ++run;
            continue;
        }
        // The first run may be cut short by the starting phase, so its length is not checked. 660
        // frames hold about 20 runs of 33, and the last is never closed by a change, hence the
        // lower bound of 18.
        if (runs++ > 0)
        {
            EXPECT_NEAR(run, 33, 1) << "run " << runs;
        }
        visible = nowVisible;
        run = 1;
    }
    EXPECT_GE(runs, 18);
}

TEST(ControlValueText, JustificationAndShadow)
{
    auto line = lineOf("40");
    EXPECT_EQ(valueTextJustification(line), 0);
    line.text = juce::String::charToString(0xE805);
    EXPECT_EQ(valueTextJustification(line), 2);
    line.styleKind = 6;
    // Style kind 6 takes precedence: the text is still the glyph that gave 2 above.
    EXPECT_EQ(valueTextJustification(line), 4);

    QRBRichText target;
    line = lineOf("40");
    line.shadow = true;
    line.typedEntryFlag = true;
    composeValueText(target, line);
    EXPECT_EQ(target.shadowOn, 1);
    // The outer parentheses keep the preprocessor from splitting the macro argument at the commas
    // in the braces.
    EXPECT_EQ(target.shadowStyle, (QRBShadowStyle{0x2B000000u, 0.0f, 0.0f, 1.0f})); // 0.1675 x 255 = 43
    EXPECT_EQ(target.typedEntry, 1);
    EXPECT_EQ(target.getRuns().size(), 1u);
}

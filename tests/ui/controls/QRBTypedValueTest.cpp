/*
 * Tests typed entry at two levels. The first two tests call QRBTypedValue's static functions on
 * plain strings; the others send key presses to a control in a ControlRig and read back its typed
 * text, its value, the focus moves and the gestures. The mode in the control's options decides
 * which texts it takes. Time stands still in the rig until a test advances it, so the digit wait
 * is checked to the millisecond without sleeping.
 */
#include "ui/controls/QRBTypedValue.h"
#include "ControlHarness.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace lrk::test;

namespace
{
constexpr int ctrl = juce::ModifierKeys::ctrlModifier;

QRBControlOptions withMode(int32_t mode)
{
    QRBControlOptions options;
    options.mode = mode;
    return options;
}
} // namespace

TEST(TypedValue, ParsesNumbersFractionsAndNotes)
{
    struct Case
    {
        const char* text;
        std::optional<float> value;
    };
    // A note with no octave reads as octave 4, and C11 falls back to that same pitch, while B10 is
    // still taken: note 12 * 11 + 11 = 143, or 440 * 2^(74/12) = 31608.53 Hz. The parser doesn't
    // hold results to the parameter's range, so 99999999999 comes out as 1e11; the limit comes at
    // the commit.
    const Case cases[] = {
        {"2.5k", 2500.0f},     {"2.5K", 2500.0f},      {"1/3", 1.0f / 3.0f}, {"-12.5", -12.5f},   {"a4", 440.0f},
        {"A4", 440.0f},        {"C4", 261.6256f},      {"C", 261.6256f},     {"C11", 261.6256f},  {"C-1", 8.1758f},
        {"B10", 31608.53f},    {"", std::nullopt},     {"-", std::nullopt},  {".", std::nullopt}, {"k", std::nullopt},
        {"0/0", std::nullopt}, {"99999999999", 1e11f},
    };
    const QRBParameterSpec& freq = LRK0047Params::parameterSpec(FilterFreq);
    for (const Case& c : cases)
    {
        const auto v = QRBTypedValue::parseNumber(c.text, freq);
        // Must be an ASSERT: it stops the test before an empty result is dereferenced below.
        ASSERT_EQ(v.has_value(), c.value.has_value()) << c.text;
        if (c.value)
        {
            // The tolerance is relative, 0.025 at 2500; abs keeps it positive for -12.5.
            EXPECT_NEAR(*v, *c.value, std::abs(*c.value) * 1e-5f) << c.text;
        }
    }
    // Sharp and flat spellings must meet on one pitch: C#4 is 12 * (4 + 1) + 1 = 61.
    EXPECT_EQ(QRBTypedValue::parseNumber("C#4", freq), QRBTypedValue::parseNumber("Db4", freq));
    EXPECT_EQ(QRBTypedValue::noteNumber("C#4"), 61);
    EXPECT_FALSE(QRBTypedValue::noteNumber("Cb-1")); // below C-1
    // Typed choices count from one and the index from zero, so "12" gives 11; "0" shares the first
    // choice with "1".
    EXPECT_EQ(QRBTypedValue::choiceIndexForDigits("0"), 0.0f);
    EXPECT_EQ(QRBTypedValue::choiceIndexForDigits("1"), 0.0f);
    EXPECT_EQ(QRBTypedValue::choiceIndexForDigits("12"), 11.0f);
}

TEST(TypedValue, ModePatterns)
{
    struct Case
    {
        int32_t mode;
        const char* text;
        bool accepted;
    };
    // Mode 1 takes signed numbers with one point and a suffix, mode 3 notes as well, mode 4 a
    // fraction without a sign. Modes 0 and 2 refuse even a digit here, though a control in mode 2
    // does take digits (see ChoiceDigits).
    const Case cases[] = {{1, "-2.5k", true}, {1, "2.5.", false}, {1, "C4", false}, {3, "C#4", true},
                          {3, "Db-1", true},  {3, "H4", false},   {4, "1/3", true}, {4, "-1/3", false},
                          {4, "1/3/", false}, {0, "1", false},    {2, "1", false}};
    for (const Case& c : cases)
        EXPECT_EQ(QRBTypedValue::acceptsText(c.mode, c.text), c.accepted) << c.mode << " " << c.text;
}

// Typed entry on a control: every commit sets the value once inside a closed gesture of its own,
// also when the text gives no number.
TEST(TypedValue, CommitsThroughTheValueLaws)
{
    struct Case
    {
        unsigned index;
        int32_t mode;
        const char* typed;
        float expected;
    };
    const Case cases[] = {{Feedback, 1, "99999999999", 200.0f}, // clamped before snapping
                          {Feedback, 1, "-5", 0.0f},
                          {FilterFreq, 3, "2.5k", 2500.0f},
                          {FilterFreq, 3, "a4", 440.0f},
                          {Feedback, 1, "-", 50.0f}, // no number: unchanged
                          {Feedback, 1, ".", 50.0f},
                          {Feedback, 1, "k", 50.0f}};
    for (const Case& c : cases)
    {
        // A new rig for each case, so the value starts from its default and the gesture check sees
        // this one commit.
        ControlRig rig(c.index, withMode(c.mode));
        typeText(rig, c.typed);
        // Shows that every character was taken, so "-", "." and "k" really reach the commit as
        // text and fail only as numbers.
        EXPECT_EQ(rig.control.getTypedText(), juce::String(c.typed));
        tapKey(rig, key(juce::KeyPress::returnKey));
        EXPECT_TRUE(rig.control.getTypedText().isEmpty());
        EXPECT_NEAR(rig.plain(), c.expected, 0.5f) << c.typed;
        rig.expectBalancedGestures(c.typed);
    }
}

TEST(TypedValue, StrayKeysAndShortcuts)
{
    ControlRig rig(Feedback, withMode(1));
    // False means the key was not used, and juce then offers it to the parent component.
    EXPECT_FALSE(rig.control.keyPressed(character('x'), &rig.control)); // goes on to the editor
    EXPECT_FALSE(rig.control.keyPressed(character(' '), &rig.control));
    typeText(rig, "1");
    EXPECT_TRUE(rig.control.keyPressed(character('x'), &rig.control));        // an entry swallows stray keys
    EXPECT_FALSE(rig.control.keyPressed(character('z', ctrl), &rig.control)); // Ctrl+Z is undo, not text
    EXPECT_EQ(rig.control.getTypedText(), "1");
    // The log of entered texts got nothing new from the two refused keys.
    EXPECT_EQ(rig.control.enteredTexts.back(), "1");

    tapKey(rig, key(juce::KeyPress::backspaceKey));
    EXPECT_TRUE(rig.control.getTypedText().isEmpty());
    EXPECT_FALSE(rig.control.keyPressed(key(juce::KeyPress::backspaceKey), &rig.control)); // nothing to remove

    typeText(rig, "7");
    // Escape drops the "7" and hands the focus to the editor; the value stays at its default of
    // 50.
    tapKey(rig, key(juce::KeyPress::escapeKey));
    EXPECT_TRUE(rig.control.getTypedText().isEmpty());
    EXPECT_EQ(rig.world.focusMoves.back(), "editor");
    EXPECT_EQ(rig.plain(), 50.0f);
    rig.expectBalancedGestures();
}

TEST(TypedValue, ReturnAndTabCommitAndMoveTheFocus)
{
    ControlRig rig(Mix, withMode(1));
    EXPECT_FALSE(rig.control.keyPressed(key(juce::KeyPress::returnKey), &rig.control)); // nothing typed
    typeText(rig, "20");
    // Shift+Tab commits the 20 first, then moves back. The Ctrl+Tab below has no entry to commit
    // and only moves on.
    tapKey(rig, key(juce::KeyPress::tabKey, juce::ModifierKeys::shiftModifier));
    EXPECT_EQ(rig.plain(), 20.0f);
    EXPECT_EQ(rig.world.focusMoves.back(), "previous");
    tapKey(rig, key(juce::KeyPress::tabKey, juce::ModifierKeys::ctrlModifier));
    EXPECT_EQ(rig.world.focusMoves.back(), "next");
    // With keyEntryMode 1, Return commits as before but sends the focus to the editor.
    rig.control.keyEntryMode = 1;
    typeText(rig, "30");
    tapKey(rig, key(juce::KeyPress::returnKey));
    EXPECT_EQ(rig.plain(), 30.0f);
    EXPECT_EQ(rig.world.focusMoves.back(), "editor");
    // Keys count only while the world names this control as focused, so that is set again before
    // the next key.
    rig.world.focused = &rig.control;
    tapKey(rig, character('`'));
    EXPECT_EQ(rig.world.focusMoves.back(), "previous");
    rig.expectBalancedGestures();
}

TEST(TypedValue, KeysGoNowhereWithoutTheFocus)
{
    ControlRig rig(Mix, withMode(1));
    rig.world.focused = nullptr;
    EXPECT_FALSE(rig.control.keyPressed(character('5'), &rig.control));
    EXPECT_TRUE(rig.control.getTypedText().isEmpty());
    // The focus is given back as well, so the second refusal can only come from the open popup.
    rig.control.choicePopupOpen = true;
    rig.world.focused = &rig.control;
    EXPECT_FALSE(rig.control.keyPressed(character('5'), &rig.control));
}

// Choice digits: a short list commits at once; a long one waits 250 ms for a second digit.
TEST(TypedValue, ChoiceDigits)
{
    {
        ControlRig rig(PingPong, withMode(2)); // three choices
        typeText(rig, "3");
        EXPECT_EQ(rig.plain(), 2.0f);
        typeText(rig, "0");
        EXPECT_EQ(rig.plain(), 0.0f); // 0 and 1 both give the first
        // The value is already 0 after the last entry; moving it away lets the "1" show an effect.
        rig.setPlain(2.0f);
        typeText(rig, "1");
        EXPECT_EQ(rig.plain(), 0.0f);
        // "2" means index 1, now excluded; 0 and 2 are equally near, and the upper one wins.
        rig.parameter().addExcludedValue(1.0f);
        typeText(rig, "2");
        EXPECT_EQ(rig.plain(), 2.0f); // nearest allowed, the upper one on a tie
        rig.expectBalancedGestures();
    }
    {
        ControlRig rig(AQuantization, withMode(2)); // 0..100: two digits may follow
        typeText(rig, "1");
        rig.world.advance(200);
        typeText(rig, "2");
        // The second digit restarts the wait: this is 449 ms after the "1" but only 249 ms after
        // the "2", so nothing is set yet. One millisecond later updateFrame commits "12" as index
        // 11.
        rig.world.advance(249);
        rig.control.updateFrame(false);
        EXPECT_EQ(rig.plain(), 100.0f);
        rig.world.advance(1);
        rig.control.updateFrame(false);
        EXPECT_EQ(rig.plain(), 11.0f);
        EXPECT_TRUE(rig.control.getTypedText().isEmpty());
        rig.expectBalancedGestures();
    }
}

TEST(TypedValue, FocusLossCancelsTheEntry)
{
    ControlRig rig(Mix, withMode(1));
    typeText(rig, "12");
    // Unlike Return or Tab, losing the focus throws the entry away, so Mix keeps its 50.
    rig.control.focusLost(juce::Component::focusChangedDirectly);
    EXPECT_TRUE(rig.control.getTypedText().isEmpty());
    EXPECT_EQ(rig.plain(), 50.0f);
}

/*
 * These tests drive a single-line text editor through its handlers and check text, caret,
 * selection and painted pixels. A table of key presses feeds one parameterised test; the other
 * tests cover input methods, scrolling, the mouse, the context menu, the clipboard and the
 * painter. Positions count characters and run from 0 to the length of the text, and a selection
 * lies between a fixed anchor and the moving caret. The clipboard tests use the real system
 * clipboard, so each one puts its own text there before reading it back.
 */
#include "ui/widgets/QRBTextEditor.h"
#include "tests/ui/render/JuceGuiEnvironment.h"
#include "tests/ui/widgets/WidgetTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using juce::KeyPress;
using juce::ModifierKeys;
using lrk::test::key;
using lrk::test::mods;
using lrk::test::mouseAt;

namespace
{
constexpr int shift = ModifierKeys::shiftModifier;
constexpr int ctrl = ModifierKeys::ctrlModifier;
constexpr int alt = ModifierKeys::altModifier;

// An editor with a given text and selection, plus a count of its change signals. The order
// matters: the text goes in first because caret positions are limited to its length, then the
// anchor, then the caret as an extension from it. The signal is connected last, so the setup is
// not counted.
struct Field : QRBSignals::Trackable
{
    Field(const juce::String& text, int anchor, int caret)
    {
        editor.setSize(400, 26);
        editor.setText(text);
        editor.moveCaretTo(anchor, false);
        editor.moveCaretTo(caret, true);
        editor.textChanged.connect(*this, [this] { ++changes; });
    }
    QRBTextEditor editor;
    int changes = 0;
};

// One key press with the state before and after it. The anchor may lie after the caret, as in 5
// and 2, but the expected selection is a half-open range in ascending order, here [2, 5). When
// nothing is selected, the range is empty and sits at the caret.
struct EditCase
{
    // Also becomes the test's name with everything but letters and digits removed, so names have
    // to stay distinct after that.
    const char* name;
    const char* text;
    int anchor, caret; // selection from anchor to caret
    juce::KeyPress key;
    // False means that the editor leaves the key to others; such rows expect text, caret and
    // selection unchanged.
    bool handled;
    const char* expectedText;
    int expectedCaret;
    juce::Range<int> expectedSelection;
};

// "hello world": the words are [0, 5), [5, 6) (the space) and [6, 11).
const std::vector<EditCase> editCases = {
    {"Left moves one", "hello world", 5, 5, key(KeyPress::leftKey), true, "hello world", 4, {4, 4}},
    {"Left at the start stays", "hello world", 0, 0, key(KeyPress::leftKey), true, "hello world", 0, {0, 0}},
    {"Left with a selection stops at its start",
     "hello world",
     2,
     5,
     key(KeyPress::leftKey),
     true,
     "hello world",
     2,
     {2, 2}},
    {"Shift+Left extends", "hello world", 5, 5, key(KeyPress::leftKey, shift), true, "hello world", 4, {4, 5}},
    {"Shift+Left past the anchor flips",
     "hello world",
     5,
     6,
     key(KeyPress::leftKey, shift),
     true,
     "hello world",
     5,
     {5, 5}},
    {"Right with a selection stops at its end",
     "hello world",
     5,
     2,
     key(KeyPress::rightKey),
     true,
     "hello world",
     5,
     {5, 5}},
    {"Shift+Right extends", "hello world", 1, 1, key(KeyPress::rightKey, shift), true, "hello world", 2, {1, 2}},
    {"Ctrl+Left goes to the word's start",
     "hello world",
     8,
     8,
     key(KeyPress::leftKey, ctrl),
     true,
     "hello world",
     6,
     {6, 6}},
    {"Alt+Right goes to the word's end",
     "hello world",
     0,
     0,
     key(KeyPress::rightKey, alt),
     true,
     "hello world",
     5,
     {5, 5}},
    {"Ctrl+Shift+Right selects a word",
     "hello world",
     6,
     6,
     key(KeyPress::rightKey, ctrl | shift),
     true,
     "hello world",
     11,
     {6, 11}},
    {"Ctrl+Alt+Left is no edit key",
     "hello world",
     8,
     8,
     key(KeyPress::leftKey, ctrl | alt),
     false,
     "hello world",
     8,
     {8, 8}},
    {"Home", "hello world", 7, 7, key(KeyPress::homeKey), true, "hello world", 0, {0, 0}},
    {"Shift+End", "hello world", 3, 3, key(KeyPress::endKey, shift), true, "hello world", 11, {3, 11}},
    {"Up goes to the start", "hello world", 7, 7, key(KeyPress::upKey), true, "hello world", 0, {0, 0}},
    {"Page Down goes to the end", "hello world", 7, 7, key(KeyPress::pageDownKey), true, "hello world", 11, {11, 11}},
    {"Ctrl+Down is not handled", "hello world", 7, 7, key(KeyPress::downKey, ctrl), false, "hello world", 7, {7, 7}},
    {"Backspace removes the character before",
     "hello world",
     5,
     5,
     key(KeyPress::backspaceKey),
     true,
     "hell world",
     4,
     {4, 4}},
    {"Backspace at the start is handled",
     "hello world",
     0,
     0,
     key(KeyPress::backspaceKey),
     true,
     "hello world",
     0,
     {0, 0}},
    {"Backspace removes the selection", "hello world", 0, 6, key(KeyPress::backspaceKey), true, "world", 0, {0, 0}},
    {"Delete removes the character after",
     "hello world",
     5,
     5,
     key(KeyPress::deleteKey),
     true,
     "helloworld",
     5,
     {5, 5}},
    {"Delete at the end is handled",
     "hello world",
     11,
     11,
     key(KeyPress::deleteKey),
     true,
     "hello world",
     11,
     {11, 11}},
    {"Typing replaces the selection", "hello world", 0, 5, key('X', shift, 'X'), true, "X world", 1, {1, 1}},
    {"Typing inserts at the caret", "hello world", 5, 5, key(',', 0, ','), true, "hello, world", 6, {6, 6}},
    {"Ctrl+A selects all", "hello world", 3, 3, key('A', ctrl), true, "hello world", 0, {0, 11}},
    {"Ctrl+a (lower case) selects all", "hello world", 3, 3, key('a', ctrl), true, "hello world", 0, {0, 11}},
    {"Ctrl+Shift+A is no select all", "hello world", 3, 3, key('A', ctrl | shift), false, "hello world", 3, {3, 3}},
    {"Ctrl+Z reaches the window's undo", "hello world", 3, 3, key('z', ctrl, 'z'), false, "hello world", 3, {3, 3}},
    {"Ctrl+Y reaches the window's undo", "hello world", 3, 3, key('Y', ctrl, 'y'), false, "hello world", 3, {3, 3}},
    {"Ctrl+Shift+Z reaches the window's undo",
     "hello world",
     3,
     3,
     key('Z', ctrl | shift, 'Z'),
     false,
     "hello world",
     3,
     {3, 3}},
    {"Alt+letter types nothing", "hello world", 3, 3, key('q', alt, 'q'), false, "hello world", 3, {3, 3}},
    {"Tab is left to focus traversal",
     "hello world",
     3,
     3,
     key(KeyPress::tabKey, 0, '\t'),
     false,
     "hello world",
     3,
     {3, 3}},
};

// Adds nothing to the base class; it gives the suite its name and parameter type.
class TextEditorEditKeys : public testing::TestWithParam<EditCase>
{};

TEST_P(TextEditorEditKeys, EditsTextCaretAndSelection)
{
    const EditCase& c = GetParam();
    // For the row "Typing replaces the selection", anchor 0 and caret 5 select "hello"; the key
    // puts "X" in its place, so the text is "X world" with the caret at 1 and an empty selection
    // there.
    Field field(c.text, c.anchor, c.caret);
    EXPECT_EQ(field.editor.keyPressed(c.key), c.handled);
    EXPECT_EQ(field.editor.getText(), juce::String(c.expectedText));
    EXPECT_EQ(field.editor.getCaret(), c.expectedCaret);
    EXPECT_EQ(field.editor.getSelection(), c.expectedSelection);
    // The signal is checked only in rows that change the text. Whether a key without effect, such
    // as Backspace at the start, sends one is left open here.
    if (juce::String(c.expectedText) != c.text)
    {
        EXPECT_GT(field.changes, 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Table, TextEditorEditKeys, testing::ValuesIn(editCases),
                         [](const testing::TestParamInfo<EditCase>& info) {
                             std::string name;
                             // GoogleTest does not accept spaces or signs such as + in test names,
                             // so only letters and digits are kept. The cast is needed because
                             // isalnum is undefined for negative char values.
                             for (const char* p = info.param.name; *p != '\0'; ++p)
                                 if (std::isalnum(static_cast<unsigned char>(*p)))
                                     name += *p;
                             return name;
                         });

TEST(TextEditorKeys, ReadOnlyLetsOnlySelectAllAndCopyThrough)
{
    Field field("name", 0, 0);
    field.editor.setReadOnly();
    EXPECT_FALSE(field.editor.keyPressed(key('x', 0, 'x')));
    EXPECT_FALSE(field.editor.keyPressed(key(KeyPress::backspaceKey)));
    // Even caret movement is refused in a read-only field, so arrow keys and Return stay available
    // to whoever handles keys next.
    EXPECT_FALSE(field.editor.keyPressed(key(KeyPress::leftKey)));
    EXPECT_FALSE(field.editor.keyPressed(key('V', ctrl)));
    EXPECT_FALSE(field.editor.keyPressed(key(KeyPress::returnKey)));
    EXPECT_TRUE(field.editor.keyPressed(key('A', ctrl)));
    EXPECT_EQ(field.editor.getSelection(), juce::Range<int>(0, 4));
    EXPECT_TRUE(field.editor.keyPressed(key('C', ctrl)));
    EXPECT_EQ(field.editor.getText(), "name");
    // An input method should not compose text into a field that cannot take it.
    EXPECT_FALSE(field.editor.isTextInputActive());
}

TEST(TextEditorKeys, ReturnAndEscapeSignalAndAreConsumedUnlessSwitchedOff)
{
    Field field("abc", 1, 1);
    int returns = 0, escapes = 0;
    field.editor.returnPressed.connect(field, [&] { ++returns; });
    field.editor.escapePressed.connect(field, [&] { ++escapes; });

    EXPECT_TRUE(field.editor.keyPressed(key(KeyPress::returnKey, 0, '\r')));
    EXPECT_TRUE(field.editor.keyPressed(key(KeyPress::escapeKey)));
    EXPECT_FALSE(field.editor.keyPressed(key(KeyPress::returnKey, shift, '\r'))); // not a Return: below 32
    // The switch changes only the return value: the signals still fire, which is why both counts
    // reach 2. The press of Shift+Return above adds nothing to them.
    field.editor.consumeReturnAndEscape = false;
    EXPECT_FALSE(field.editor.keyPressed(key(KeyPress::returnKey, 0, '\r')));
    EXPECT_FALSE(field.editor.keyPressed(key(KeyPress::escapeKey)));
    EXPECT_EQ(returns, 2);
    EXPECT_EQ(escapes, 2);
    EXPECT_EQ(field.editor.getText(), "abc");
}

TEST(TextEditorText, PositionsStayInsideAShorterText)
{
    Field field("hello world", 4, 11);
    field.editor.setTemporaryUnderlining({juce::Range<int>(6, 11)});
    // The caret at 11, the anchor at 4 and the underlined range all lie beyond the new length and
    // are pulled back to 2. Without that, the next insertion or paint would use positions outside
    // the text.
    field.editor.setText("hi");
    EXPECT_EQ(field.editor.getCaret(), 2);
    EXPECT_EQ(field.editor.getSelection(), juce::Range<int>(2, 2));
    // Ranges are cut to the text: {0, 100} gives all of it and {5, 9} gives nothing.
    EXPECT_EQ(field.editor.getTextInRange({0, 100}), "hi");
    EXPECT_EQ(field.editor.getTextInRange({5, 9}), "");
    // The underline entry stays in the list, but as an empty range.
    EXPECT_TRUE(field.editor.getUnderlines()[0].isEmpty());
    field.editor.insertTextAtCaret("!");
    EXPECT_EQ(field.editor.getText(), "hi!");
    EXPECT_EQ(field.editor.getTotalNumChars(), 3);
}

TEST(TextEditorText, SetTextKeepsTheCaretAndMoveCaretToStartShowsTheBeginning)
{
    Field field("abc", 1, 2);
    field.editor.setText("a longer text");
    // Anchor and caret keep their numbers when the new text is long enough, even though the
    // characters around them have changed.
    EXPECT_EQ(field.editor.getCaret(), 2);
    EXPECT_EQ(field.editor.getSelection(), juce::Range<int>(1, 2));
    field.editor.moveCaretToStart();
    EXPECT_EQ(field.editor.getCaret(), 0);
    EXPECT_TRUE(field.editor.getSelection().isEmpty());
    // An x of 7 is the left margin, so nothing is scrolled out of view.
    EXPECT_EQ(field.editor.getTextX(), 7.0f);
}

TEST(TextEditorText, MaskedFieldGivesOnlyBulletsAway)
{
    Field field("secret", 0, 6);
    field.editor.setMasked(true);
    // Each character becomes one bullet (U+2022). The length stays the same, so ranges still fit,
    // while a caller that asks for a range does not get the real characters; getText still returns
    // them.
    EXPECT_EQ(field.editor.getTextInRange({0, 6}), juce::String::repeatedString(juce::String::charToString(0x2022), 6));
    EXPECT_EQ(field.editor.getTextInRange({2, 4}).length(), 2);
    EXPECT_EQ(field.editor.getText(), "secret");
}

TEST(TextEditorText, InputMethodCompositionReplacesItsUnderlinedRange)
{
    Field field("ab", 2, 2);
    // Provisional text is inserted like any other, which makes "abka" with the caret at 4. The
    // range [2, 4) is then underlined and selected, so the final text replaces exactly those two
    // characters.
    field.editor.insertTextAtCaret("ka");
    field.editor.setTemporaryUnderlining({juce::Range<int>(2, 4)});
    EXPECT_EQ(field.editor.getTextBounds({2, 4}).getNumRectangles(), 1);
    field.editor.setHighlightedRegion({2, 4});
    EXPECT_EQ(field.editor.getHighlightedRegion(), juce::Range<int>(2, 4));
    EXPECT_EQ(field.editor.getCaretPosition(), 4);
    field.editor.insertTextAtCaret(juce::String::fromUTF8("\xE3\x81\x8B")); // か
    EXPECT_EQ(field.editor.getText(), juce::String::fromUTF8("ab\xE3\x81\x8B"));
    // The inserted character takes three UTF-8 bytes but counts as one, so the caret moves from 2
    // to 3.
    EXPECT_EQ(field.editor.getCaretPosition(), 3);
    EXPECT_EQ(field.editor.getTotalNumChars(), 3);

    // A character outside the basic plane is one character, two UTF-16 units for the layout.
    field.editor.insertTextAtCaret(juce::String::fromUTF8("\xF0\x9F\x8E\xB5x"));
    EXPECT_EQ(field.editor.getTotalNumChars(), 5);
    // The layout counts 6 units here: three for the text so far, two for the character outside the
    // basic plane and one for "x". The result has to be converted back to characters, which gives
    // 5.
    EXPECT_EQ(field.editor.getCharIndexForPoint({1000, 10}), 5);
    EXPECT_EQ(field.editor.getCharIndexForPoint({-50, 10}), 0);

    // Losing the focus ends the composition, so no underline may remain; the text itself is not
    // touched.
    field.editor.focusLost(juce::Component::focusChangedDirectly);
    EXPECT_TRUE(field.editor.getUnderlines().isEmpty());
}

TEST(TextEditorText, DisabledFieldTakesNoTextInput)
{
    QRBTextEditor editor;
    EXPECT_TRUE(editor.isTextInputActive());
    // A new editor accepts text input; disabling the component is enough to switch it off, without
    // making it read-only.
    editor.setEnabled(false);
    EXPECT_FALSE(editor.isTextInputActive());
}

TEST(TextEditorLayout, CaretStaysSevenPixelsInsideTheRightEdgeAndEmptyRoomIsRemoved)
{
    QRBTextEditor editor;
    editor.setSize(120, 26);
    // The usable width is the field less the inset on both sides; the caret keeps 7 px from its
    // right end. The inset is read from the editor, so only the 7 is fixed here.
    const int limit = 120 - 2 * editor.boxInset - 7;
    for (int i = 0; i < 40; ++i)
        editor.insertTextAtCaret("m");
    // Forty letters are far wider than 120 px, so the text has to start left of the field to keep
    // the caret in view.
    EXPECT_LT(editor.getTextX(), 0.0f);
    EXPECT_NEAR(editor.getCaretRectangle().getX(), limit, 1);

    // Deleting from the end pulls the text right so no room is left after it.
    for (int i = 0; i < 5; ++i)
        editor.keyPressed(key(KeyPress::backspaceKey));
    // The caret is still at the right limit after five deletions: the text moved right by the
    // width that was removed.
    EXPECT_NEAR(editor.getCaretRectangle().getX(), limit, 1);

    // Home scrolls back so the first character sits at the margin.
    editor.keyPressed(key(KeyPress::homeKey));
    EXPECT_EQ(editor.getTextX(), 7.0f);

    editor.selectAll();
    editor.deleteSelection();
    // An empty text rests at the margin, where the next typed character should appear.
    EXPECT_EQ(editor.getTextX(), 7.0f);
}

TEST(TextEditorMouse, PressDragAndReleaseSelect)
{
    Field field("hello world", 0, 0);
    QRBTextEditor& editor = field.editor;
    // Points beyond the text are clamped to its ends: x = 1000 gives position 11, and x = -20 in
    // the drag below gives 0.
    editor.mouseDown(mouseAt(editor, {1000.0f, 10.0f}));
    EXPECT_EQ(editor.getCaret(), 11);
    editor.mouseDrag(mouseAt(editor, {-20.0f, 10.0f}));
    // The press set the anchor at 11 and the drag moved only the caret, so the range runs
    // backwards from 11 to 0 but is reported in ascending order.
    EXPECT_EQ(editor.getSelection(), juce::Range<int>(0, 11));
    EXPECT_EQ(editor.getCaret(), 0);
    // The last argument marks the release as the end of a drag. Without that mark, a release acts
    // as a click and would collapse the selection.
    editor.mouseUp(mouseAt(editor, {-20.0f, 10.0f}, ModifierKeys::leftButtonModifier, 1, true));
    EXPECT_EQ(editor.getSelection(), juce::Range<int>(0, 11)); // a drag's release moves nothing

    // Shift+press extends from the selection's nearer end.
    editor.moveCaretTo(0, false);
    editor.mouseDown(mouseAt(editor, {1000.0f, 10.0f}, mods(ModifierKeys::leftButtonModifier | shift)));
    EXPECT_EQ(editor.getSelection(), juce::Range<int>(0, 11));

    // A plain click collapses the selection at the point.
    editor.mouseDown(mouseAt(editor, {-5.0f, 10.0f}));
    editor.mouseUp(mouseAt(editor, {-5.0f, 10.0f}));
    EXPECT_EQ(editor.getSelection(), juce::Range<int>(0, 0));
}

TEST(TextEditorMouse, DoubleClickSelectsTheWordAndTripleClickAll)
{
    Field field("hello world", 0, 0);
    QRBTextEditor& editor = field.editor;
    // The edge of "hello" is taken from the layout because glyph widths depend on the font; 30 px
    // further right lies past the space, inside "world".
    const int rightOfHello = editor.getTextBounds({0, 5}).getBounds().getRight();
    editor.mouseDoubleClick(
        mouseAt(editor, {static_cast<float>(rightOfHello) + 30.0f, 10.0f}, ModifierKeys::leftButtonModifier, 2));
    EXPECT_EQ(editor.getSelection(), juce::Range<int>(6, 11));
    // The same handler receives the third click; the click count in the event decides between the
    // word and the whole text.
    editor.mouseDoubleClick(mouseAt(editor, {10.0f, 10.0f}, ModifierKeys::leftButtonModifier, 3));
    EXPECT_EQ(editor.getSelection(), juce::Range<int>(0, 11));
}

TEST(TextEditorMouse, DisplayModeIgnoresPressesButDoubleClicksSelect)
{
    Field field("hello world", 3, 3);
    QRBTextEditor& editor = field.editor;
    editor.displayMode = true;
    editor.mouseDown(mouseAt(editor, {1000.0f, 10.0f}));
    editor.mouseDrag(mouseAt(editor, {-10.0f, 10.0f}));
    editor.mouseUp(mouseAt(editor, {1000.0f, 10.0f}));
    // Press, drag and release were all ignored, so the caret is still where the setup put it.
    EXPECT_EQ(editor.getCaret(), 3);
    editor.mouseDoubleClick(mouseAt(editor, {10.0f, 10.0f}, ModifierKeys::leftButtonModifier, 3));
    EXPECT_EQ(editor.getSelection(), juce::Range<int>(0, 11));
    // Gaining the focus may not disturb a selection that was made by clicking.
    editor.focusGained(juce::Component::focusChangedDirectly);
    EXPECT_EQ(editor.getSelection(), juce::Range<int>(0, 11));
}

// The part of a menu item that the tests compare. A separator is stored with id 0, and the
// defaulted comparison lets whole menus be checked as lists, including their order.
struct MenuEntry
{
    int id;
    bool enabled;
    bool operator==(const MenuEntry&) const = default;
};

std::vector<MenuEntry> entries(const juce::PopupMenu& menu)
{
    std::vector<MenuEntry> out;
    // The iterator starts before the first item, so next has to succeed before getItem is used.
    for (juce::PopupMenu::MenuItemIterator it(menu); it.next();)
        out.push_back({it.getItem().isSeparator ? 0 : it.getItem().itemID, it.getItem().isEnabled});
    return out;
}

TEST(TextEditorMenu, ItemsFollowSelectionReadOnlyAndMask)
{
    using E = std::vector<MenuEntry>;
    Field field("hello", 0, 0);
    // With nothing selected, item 4100 is disabled; the check after selectAll shows that a
    // selection enables it.
    EXPECT_EQ(entries(field.editor.makeContextMenu()),
              (E{{4099, true}, {4100, false}, {4101, true}, {4098, true}, {0, true}, {4102, true}}));
    field.editor.selectAll();
    EXPECT_EQ(entries(field.editor.makeContextMenu())[1], (MenuEntry{4100, true}));
    field.editor.setMasked(true);
    // Masking takes 4099 and 4100 out of the menu altogether. Read-only, further below, keeps each
    // item but disables 4099, 4101 and 4098, which leaves 4100 and 4102 usable.
    EXPECT_EQ(entries(field.editor.makeContextMenu()), (E{{4101, true}, {4098, true}, {0, true}, {4102, true}}));
    // The mask is lifted first, so that the last check sees the effect of read-only alone.
    field.editor.setMasked(false);
    field.editor.setReadOnly();
    EXPECT_EQ(entries(field.editor.makeContextMenu()),
              (E{{4099, false}, {4100, true}, {4101, false}, {4098, false}, {0, true}, {4102, true}}));
}

TEST(TextEditorMenu, ItemsActOnTheField)
{
    Field field("hello world", 3, 3);
    field.editor.performMenuItem(QRBTextEditor::selectAllItem);
    EXPECT_EQ(field.editor.getSelection(), juce::Range<int>(0, 11));
    // Anchor 5 and caret 11 select " world" with its leading space, so deleting leaves "hello".
    field.editor.moveCaretTo(5, false);
    field.editor.moveCaretTo(11, true);
    field.editor.performMenuItem(QRBTextEditor::deleteItem);
    EXPECT_EQ(field.editor.getText(), "hello");
    field.editor.performMenuItem(0); // dismissed
    EXPECT_EQ(field.editor.getText(), "hello");
}

TEST(TextEditorClipboard, CopyCutAndPasteRoundTrip)
{
    // Comes before the first access to the system clipboard, which needs a desktop.
    LRK_REQUIRE_DESKTOP();
    Field field("hello world", 0, 5);
    EXPECT_TRUE(field.editor.keyPressed(key('c', ctrl)));
    EXPECT_EQ(juce::SystemClipboard::getTextFromClipboard(), "hello");
    // End drops the selection; without it, the paste would replace the selected "hello" and not
    // append to the text.
    field.editor.keyPressed(key(KeyPress::endKey));
    EXPECT_TRUE(field.editor.keyPressed(key('V', ctrl)));
    EXPECT_EQ(field.editor.getText(), "hello worldhello");

    // Selects [6, 11), which is "world" in "hello worldhello"; cutting it leaves "hello hello".
    field.editor.moveCaretTo(6, false);
    field.editor.moveCaretTo(11, true);
    EXPECT_TRUE(field.editor.keyPressed(key(KeyPress::deleteKey, shift))); // cut
    EXPECT_EQ(field.editor.getText(), "hello hello");
    EXPECT_EQ(juce::SystemClipboard::getTextFromClipboard(), "world");
    field.editor.moveCaretTo(0, false);
    EXPECT_TRUE(field.editor.keyPressed(key(KeyPress::insertKey, shift))); // paste
    // The cut replaced the clipboard's earlier "hello", so this paste at position 0 puts "world"
    // in front.
    EXPECT_EQ(field.editor.getText(), "worldhello hello");

    field.editor.selectAll();
    field.editor.performMenuItem(QRBTextEditor::copyItem);
    EXPECT_EQ(juce::SystemClipboard::getTextFromClipboard(), "worldhello hello");
}

TEST(TextEditorClipboard, MaskedFieldNeverCopies)
{
    LRK_REQUIRE_DESKTOP();
    // A known text is put on the clipboard first, so finding it unchanged at the end shows that
    // neither copy nor cut wrote anything.
    juce::SystemClipboard::copyTextToClipboard("before");
    Field field("secret", 0, 6);
    field.editor.setMasked(true);
    // The key still counts as handled although nothing is copied, so it does not travel on to
    // another handler.
    EXPECT_TRUE(field.editor.keyPressed(key('C', ctrl)));
    field.editor.cut();
    EXPECT_EQ(juce::SystemClipboard::getTextFromClipboard(), "before");
}

TEST(TextEditorClipboard, PasteThatTheHostAlreadyMadeIsLeftAlone)
{
    LRK_REQUIRE_DESKTOP();
    juce::SystemClipboard::copyTextToClipboard("abc");
    Field field("xxabc", 5, 5);
    // With this hook returning true, a paste is skipped when the text before the caret already
    // equals the clipboard. Here [2, 5) of "xxabc" is "abc", so the key is reported as not handled
    // and the text stays.
    field.editor.hostRepeatsPaste = [] { return true; };
    EXPECT_FALSE(field.editor.keyPressed(key('V', ctrl)));
    EXPECT_EQ(field.editor.getText(), "xxabc");
    field.editor.setText("xx");
    field.editor.moveCaretTo(2, false);
    // Only "xx" stands before the caret now, which does not match "abc", so the paste goes ahead
    // even with the hook returning true.
    EXPECT_TRUE(field.editor.keyPressed(key('V', ctrl)));
    EXPECT_EQ(field.editor.getText(), "xxabc");
    // With the hook returning false, the match before the caret no longer matters and "abc" is
    // inserted a second time.
    field.editor.hostRepeatsPaste = [] { return false; };
    EXPECT_TRUE(field.editor.keyPressed(key('V', ctrl)));
    EXPECT_EQ(field.editor.getText(), "xxabcabc");
}

TEST(TextEditorPainter, PlaceholderShowsInItsColourOnlyWhileEmpty)
{
    QRBTextEditor editor;
    editor.setSize(192, 26);
    // Pure red serves as a marker: the second half relies on nothing else in the field being
    // painted in that colour.
    editor.setPlaceholder("Preset name", 0xFFFF0000);
    lrk::test::Raster empty(192, 26);
    lrk::test::paintInto(editor, empty);
    EXPECT_TRUE(lrk::test::hasPixelNear(empty, 0xFF0000));

    editor.setText("x");
    lrk::test::Raster filled(192, 26);
    lrk::test::paintInto(editor, filled);
    EXPECT_FALSE(lrk::test::hasPixelNear(filled, 0xFF0000));
}

TEST(TextEditorPainter, BoxIsFilledOnlyByTheFieldsOwnBackgroundColour)
{
    QRBTextEditor editor;
    editor.setSize(192, 26);
    lrk::test::Raster plain(192, 26);
    lrk::test::paintInto(editor, plain);
    // This point lies inside the box, away from the border, and the field has no text, so any
    // alpha here would come from a fill.
    EXPECT_EQ(plain.alpha(150, 13), 0);
    EXPECT_GT(plain.alpha(3, 13), 0); // the border and its soft edge

    editor.scaffold->setColour(juce::TextEditor::backgroundColourId, 0xFF00FF00);
    lrk::test::Raster filled(192, 26);
    lrk::test::paintInto(editor, filled);
    // Full alpha shows that the colour set on the field is painted opaque, with nothing laid over
    // it.
    EXPECT_EQ(filled.pixel(150, 13), 0xFF00FF00u);
}

TEST(TextEditorPainter, CaretBlinksOncePerSixtySixFramesWhileFocused)
{
    QRBTextEditor editor;
    editor.setSize(192, 26);
    editor.setText("ab");
    editor.setCaret(2);
    // The caret is 2 px wide, so the column it starts in by rounding is at least half covered.
    const juce::Rectangle<int> caret = editor.getCaretRectangle();
    const int x = caret.getX(), y = caret.getCentreY();
    // An alpha of 128 stands for half coverage, the least the caret's first column can have.
    const auto caretShown = [&](const lrk::test::Raster& r) { return r.alpha(x, y) >= 128; };

    int shown = 0;
    // Each paint moves the blink on by one frame. The loop covers a whole period of 66, so the
    // count is 33 wherever in the period it starts.
    for (int frame = 0; frame < 66; ++frame)
    {
        lrk::test::Raster raster(192, 26);
        lrk::test::paintInto(editor, raster, 1);
        shown += caretShown(raster) ? 1 : 0;
    }
    EXPECT_EQ(shown, 33); // on for half of the period

    // The restart puts the blink in its visible half. Without it, the unfocused check could pass
    // merely because the caret was in its dark half.
    editor.setCaret(2); // restarts the blink
    lrk::test::Raster unfocused(192, 26);
    lrk::test::paintInto(editor, unfocused, 0);
    EXPECT_FALSE(caretShown(unfocused));
    lrk::test::Raster focused(192, 26);
    lrk::test::paintInto(editor, focused, 1);
    EXPECT_TRUE(caretShown(focused));
}

TEST(TextEditorFrames, UpdateFrameRedrawsAfterAChangeAndWhenForced)
{
    QRBTextEditor editor;
    // The first call uses up whatever a new editor still has to draw, so its result is not
    // checked.
    editor.updateFrame(false);
    EXPECT_FALSE(editor.updateFrame(false));
    EXPECT_TRUE(editor.updateFrame(true));
    // A loss of focus counts as a change. The next frame reports it once, and the frame after that
    // is idle again.
    editor.focusLost(juce::Component::focusChangedDirectly);
    EXPECT_TRUE(editor.updateFrame(false));
    EXPECT_FALSE(editor.updateFrame(false));
}
} // namespace

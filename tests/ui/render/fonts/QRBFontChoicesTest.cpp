/*
 * Checks which font family, height and slant are chosen for free text, control values, menus,
 * buttons and numbers. The tables call the chooser functions directly, and the last test asks the
 * look-and-feel for the same fonts. Some families are also passed back through the mapping from
 * family to font id, which ties the names chosen here to the typefaces used for shaping.
 */
#include "ui/render/fonts/QRBFontChoices.h"

#include "ui/render/QRBLookAndFeel.h"
#include "ui/render/fonts/QRBFonts.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
struct Expected
{
    std::string family;
    float height;
    bool italic = false;
};

void expectFont(const juce::Font& font, const Expected& expected)
{
    EXPECT_EQ(font.getTypefaceName().toStdString(), expected.family);
    EXPECT_FLOAT_EQ(font.getHeight(), expected.height);
    EXPECT_EQ(font.isItalic(), expected.italic);
}

TEST(FontChoices, FreeTextByItsFirstCharacter)
{
    struct Case
    {
        std::string text;
        bool bold, forceSymbol;
        Expected font;
    };
    // Asked of juce and not spelled out, since the expected name is whatever juce uses for its
    // default sans-serif.
    const std::string sans = juce::Font::getDefaultSansSerifFontName().toStdString();
    // The first character is looked at before the bold flag: "+3" is bold yet gets the symbol
    // font. A sign or digit gives height 21 and a private-use character, U+E000 to U+F8FF, gives
    // 36. Other text, the empty string included, takes the bold face upright or the sans-serif in
    // italics, unless forceSymbol sends it to the symbol font at 21.
    const std::vector<Case> cases = {
        {"-12 dB", false, false, {"Lrk Symbols", 21.0f}},
        {"+3", true, false, {"Lrk Symbols", 21.0f}},
        {"7 ms", false, false, {"Lrk Symbols", 21.0f}},
        {"\xEE\x84\x84", false, false, {"Lrk Symbols", 36.0f}}, // U+E104
        {"\xEF\xA3\xBF", false, false, {"Lrk Symbols", 36.0f}}, // U+F8FF, the last private-use one
        {"\xEF\xA4\x80", false, false, {sans, 19.0f, true}},    // U+F900 is past the area
        {"Mix", true, false, {boldTextFaceName, 19.0f}},
        {"Mix", false, false, {sans, 19.0f, true}},
        {"Mix", false, true, {"Lrk Symbols", 21.0f}},
        {"", false, false, {sans, 19.0f, true}},
        {"\xE2\x99\xAF", false, false, {sans, 19.0f, true}}, // U+266F is not private use
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        expectFont(QRBFontChoices::fontForText(c.text, c.bold, c.forceSymbol), c.font);
    }
}

TEST(FontChoices, ControlValueFonts)
{
    struct Case
    {
        int32_t selector, styleKind, controlKind;
        Expected font;
    };
    // The selector picks numbers (0), bold text (1) or symbols (2), and for numbers style kind 10
    // picks the narrower family. The control kind then changes the height in some rows: 3 gives
    // 14, 7 gives 18 and 8 gives 24, while 0 and 6 keep the family's usual height.
    const std::vector<Case> cases = {
        {0, 10, 0, {"Lrk Numbers Super Compressed Regular", 21.0f}},
        {0, 1, 0, {"Lrk Numbers Compressed Regular", 21.0f}},
        {1, 0, 0, {boldTextFaceName, 19.0f}},
        {2, 0, 0, {"Lrk Symbols", 36.0f}},
        {0, 7, 3, {"Lrk Numbers Compressed Regular", 14.0f}},
        {0, 1, 7, {"Lrk Numbers Compressed Regular", 18.0f}},
        {1, 0, 8, {boldTextFaceName, 24.0f}},
        {0, 10, 6, {"Lrk Numbers Super Compressed Regular", 21.0f}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.selector << " " << c.styleKind << " " << c.controlKind);
        expectFont(QRBFontChoices::fontForControl(c.selector, c.styleKind, c.controlKind), c.font);
    }
    // Any other selector keeps juce's default font.
    EXPECT_EQ(QRBFontChoices::fontForControl(5, 0, 0), juce::Font());
}

TEST(FontChoices, MenuButtonAndNumberFonts)
{
    expectFont(QRBFontChoices::popupMenuFont(), {boldTextFaceName, 17.0f});
    expectFont(QRBFontChoices::numbersFont(), {"Lrk Numbers Compressed Regular", 21.0f});
    // Seven tenths of the button's height: 30 x 0.7 = 21.
    const juce::Font button = QRBFontChoices::textButtonFont(30);
    EXPECT_FLOAT_EQ(button.getHeight(), 21.0f);
    EXPECT_EQ(button.getStyleFlags(), 0);
    // The look-and-feel's families come back as our font ids when text is shaped.
    EXPECT_EQ(fontIdForFamily(QRBFontChoices::numbersFont().getTypefaceName().toStdString(), false),
              QRBFontId::numbers);
    // The menu's face comes back as textRegular, despite the word bold in its constant's name; the
    // family that maps to textBold is "Bold".
    EXPECT_EQ(fontIdForFamily(QRBFontChoices::popupMenuFont().getTypefaceName().toStdString(), false),
              QRBFontId::textRegular);
}

TEST(FontChoices, TheLookAndFeelHandsThemToJuce)
{
    QRBLookAndFeel lookAndFeel;
    // Called through the base class, as juce does, so a method that no longer overrides juce's
    // would be noticed.
    juce::LookAndFeel& juceSide = lookAndFeel;
    expectFont(juceSide.getPopupMenuFont(), {boldTextFaceName, 17.0f});
    juce::TextButton button;
    EXPECT_FLOAT_EQ(lookAndFeel.getTextButtonFont(button, 20).getHeight(), 14.0f);
    expectFont(lookAndFeel.getNumbersFont(), {"Lrk Numbers Compressed Regular", 21.0f});
    // fromUTF8 is needed because juce's plain char constructor expects ASCII, and these three
    // bytes are one character, U+E104.
    expectFont(lookAndFeel.getFontForText(juce::String::fromUTF8("\xEE\x84\x84"), false, false),
               {"Lrk Symbols", 36.0f});
}
} // namespace

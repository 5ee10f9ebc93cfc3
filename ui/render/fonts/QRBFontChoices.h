#pragma once

#include <juce_graphics/juce_graphics.h>

#include <cstdint>
#include <string_view>

// The juce::Font choices of the look-and-feel for buttons, popup menus, control values and free
// text. Their family names are what fontIdForFamily turns back into font ids when the text is
// shaped (QRBRichText), so they name our typefaces rather than system fonts. Message thread.
namespace QRBFontChoices
{
// The bold text face at 17.
juce::Font popupMenuFont();

// A plain font of buttonHeight x 0.7.
juce::Font textButtonFont(int buttonHeight);

// "Lrk Numbers Compressed Regular" at 21.
juce::Font numbersFont();

// By the first code point of utf8: "Lrk Symbols" at 36 for a private-use icon (U+E000 to U+F8FF),
// at 21 for a digit, "+" or "-" (or any text when forceSymbol is set); otherwise the bold text face
// at 19 when bold is set, else the default sans-serif in italics at 19.
juce::Font fontForText(std::string_view utf8, bool bold, bool forceSymbol);

// A control's value font from its record: by valueFontSelector 0 the numbers at 21 (the narrow ones
// for style kind 10), 1 the bold text face at 19, 2 "Lrk Symbols" at 36, else a default font; then
// control kinds 3 and 7 take height 14 for style kind 7 and 18 otherwise, kind 8 height 24.
juce::Font fontForControl(int32_t valueFontSelector, int32_t styleKind, int32_t controlKind);
} // namespace QRBFontChoices

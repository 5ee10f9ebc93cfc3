#pragma once

#include "ui/render/text/QRBRichText.h"

#include <juce_graphics/juce_graphics.h>

#include <atomic>
#include <cstdint>

// The line of text a parameter control shows: its value text with an optional unit in symbol-font
// glyphs, or the text being typed with a blinking bar. The control decides what to show and with
// which fonts (QRBControl::buildEntryText); this composes the line. Message thread.

// The symbol-font glyph of a unit or accidental text (whole text, case-sensitive): "dB/Oct" U+E800,
// "kHz" U+E801, "Hz" U+E802, "dB" U+E803, "s" U+E805, "ms" U+E806, "BPM" U+E808, "x" U+E809,
// "#" U+266F, "b" U+266D; any other text unchanged.
juce::String unitTextToSymbolGlyph(const juce::String& text);

// Typed text as shown: a "#" or "b" right after the note letter (the last one in the text) becomes
// the sharp or flat sign, and the whole text is upper-cased ("c#4" shows "C♯4", "1.5k" "1.5K").
juce::String typedTextForDisplay(const juce::String& typed);

// Advances a caret phase by one frame (a blink period is 66 frames) and returns the new phase; the
// bar is visible while it is below 0.5.
float advanceCaretPhase(std::atomic<float>& phase);

struct QRBValueTextLine
{
    juce::String text; // the value text or the displayed typed text (may be empty)
    juce::String unit; // already through unitTextToSymbolGlyph; empty for none
    juce::Font valueFont;
    juce::Font unitFont;
    float sizeOffset = 0.0f;   // added to every font height
    uint32_t colour = 0;       // ARGB accent colour of the value
    bool allowed = true;       // false: drawn at half alpha
    bool typing = false;       // a caret bar follows the text
    bool caretVisible = false; // the bar in the colour, else fully transparent
    int32_t styleKind = 0;     // the record's control style
    bool shadow = false;       // parts other than the unit alone on style kinds 3 and 5
    bool typedEntryFlag = false;
};

// The attributed string of a line: the text in the value font (height + offset) and colour (half
// alpha when not allowed); with a unit, a space at a quarter of the value height and the unit in
// the unit font at 60 % of the colour's alpha; while typing, "|" in a plain font of the value
// height, visible or transparent.
juce::AttributedString makeValueTextString(const QRBValueTextLine& line);

// Justification of a line: 4 for style kind 6; otherwise 0 when the text starts below U+E000, else 2.
int32_t valueTextJustification(const QRBValueTextLine& line);

// Sets target from the line: text, justification, typed-entry flag and, with shadow, a black drop
// shadow at 0.1675 of the accent alpha (blur 1, no offset).
void composeValueText(QRBRichText& target, const QRBValueTextLine& line);

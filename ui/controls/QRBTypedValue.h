#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>
#include <optional>

struct QRBParameterSpec;

// The text side of typed value entry: which characters a mode takes, and the number a typed text
// gives. Pure functions; the control keeps the text and sets the value.
namespace QRBTypedValue
{
// Typed-entry modes (QRBControlOptions::mode).
enum Mode : int32_t
{
    none = 0,
    numbers = 1,
    choiceDigits = 2,
    numbersOrNotes = 3,
    fractions = 4
};

// Whether the whole candidate text fits the mode's pattern (modes 1, 3 and 4; false otherwise):
//   1: -?digits.digits with an optional k/K suffix ("2.5k")
//   3: the same, or a note name: a letter A-G, an optional # or b and an octave ("C#4", "Db-1")
//   4: digits/digits ("1/3")
bool acceptsText(int32_t mode, const juce::String& candidate);

// The plain value a typed text gives in modes 1, 3 and 4, before snapping and clamping: the index
// of the first of the record's entry patterns that matches; a note name in hertz (A4 = 440, the
// octave from -1 to 10, C4 without one; notes outside C-1..B10 give none); a fraction a/b; a number
// with a thousands suffix; a plain number. Through the record's numeric entry values when it has
// them. Nothing for text without a digit ("-", "."), and for a result that is not a number (0/0).
// Numbers too large for a float come out infinite; the caller's snapping clamps them.
std::optional<float> parseNumber(const juce::String& text, const QRBParameterSpec& record);

// The note number of a note name as the typed entry reads it (C4 = 60), or nothing outside 0..143.
std::optional<int32_t> noteNumber(const juce::String& text);

// The choice index a typed choice number gives (the digits are 1-based; 0 and 1 both give 0).
float choiceIndexForDigits(const juce::String& digits);
} // namespace QRBTypedValue

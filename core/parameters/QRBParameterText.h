#pragma once

#include "core/i18n/QRBLanguage.h"

#include <juce_core/juce_core.h>

// Display texts of plain values, read from the parameter records. Message thread and the
// host's text requests: they build strings. The language matters only to records with
// per-language value labels.

// The value text without unit (first rule that applies: per-language label, value label,
// special label, kHz, step-scale decimals, one decimal for small values, time in ms or s, the
// record's format). fullFormat is true for host texts and read-outs, false for the controls' own
// displays. Throws std::out_of_range for a label position past the end of its list.
juce::String parameterValueToText(unsigned index, float plain, bool labelOnly, QRBLanguage::Language language,
                                  bool fullFormat);

// The unit at this value: empty under a special label, "kHz" or "s" above 1000 where the record
// says so, else the record's unit; with keepUnit false a slider whose value text is longer than
// one character shows none.
juce::String parameterUnitText(unsigned index, float plain, bool keepUnit);

// True when a special label lies within 0.01 of the value and has text.
bool parameterHasValueLabel(unsigned index, float plain);

// The unit the host text carries (kHz, s, the record's unit, or none under a special label).
juce::String parameterHostUnitText(unsigned index, float plain);

// printf-style formatting of one value as a double; formats come from the records.
juce::String formatParameterNumber(const char* format, double value);

// The leading number of a text as the framework reads numbers (leading white space, a sign,
// digits, fraction and exponent, or "nan" / "inf"; the rest is ignored; 0 when there is none),
// without the locale and without an int exponent that overflows on texts like "1e99999999999".
// Magnitudes beyond a double give an infinity of the number's sign, those below it a signed 0.
double readLeadingNumber(const juce::String& text);

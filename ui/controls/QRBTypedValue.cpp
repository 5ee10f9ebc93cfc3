/*
 * Turns typed text into parameter values in two stages. acceptsText screens the text against a
 * loose pattern for the mode, and parseNumber reads it, trying the record's entry patterns first,
 * then a note name, a fraction, a thousands suffix and a plain number. A record with numeric entry
 * values gets the index of the nearest entry instead of the number itself. Nothing here keeps
 * state apart from the compiled patterns.
 */
#include "ui/controls/QRBTypedValue.h"

#include "core/parameters/QRBParameterText.h"
#include "records/QRBParameterRecord.h"

#include <cmath>
#include <regex>

namespace QRBTypedValue
{
namespace
{
const std::regex& patternFor(int32_t mode)
{
    // Each part of the patterns is optional, so unfinished text such as "-" or an empty string
    // matches too; parseNumber is what refuses text without a digit.
    static const std::regex numberPattern(R"(^\-?\d*\.?\d*[Kk]?$)");
    static const std::regex numberOrNotePattern(R"(^\-?\d*\.?\d*[Kk]?$|^[A-Ga-g][#b]?\-?\d*$)");
    static const std::regex fractionPattern(R"(^\d*\/?\d*$)");
    switch (mode)
    {
        case numbersOrNotes: return numberOrNotePattern;
        case fractions: return fractionPattern;
        default: return numberPattern;
    }
}

bool hasDigit(const juce::String& text) { return text.containsAnyOf("0123456789"); }

bool isNoteLetter(juce::juce_wchar c) { return (c >= 'A' && c <= 'G') || (c >= 'a' && c <= 'g'); }

float decimalValue(const juce::String& text) { return static_cast<float>(readLeadingNumber(text)); }

// The number the record's numeric entry values turn a typed number into: the index of the
// nearer neighbour (the lower one on a tie).
float entryIndexFor(float number, const QRBParameterSpec& record)
{
    // Needs a non-empty list in ascending order. With entries 10, 20, 40, a typed 30 is 10 away
    // from both neighbours and gives index 1, the lower one.
    const auto& entries = record.numericEntryValues;
    if (number < entries.front())
        return record.minValue;
    if (number > entries.back())
        return record.maxValue;
    for (std::size_t i = 0; i < entries.size(); ++i)
    {
        if (number == entries[i])
            return static_cast<float>(i);
        if (i + 1 < entries.size() && number < entries[i + 1])
            return number - entries[i] <= entries[i + 1] - number ? static_cast<float>(i) : static_cast<float>(i + 1);
    }
    return static_cast<float>(entries.size() - 1);
}
} // namespace

bool acceptsText(int32_t mode, const juce::String& candidate)
{
    if (mode != numbers && mode != numbersOrNotes && mode != fractions)
        return false;
    return std::regex_match(candidate.toStdString(), patternFor(mode));
}

std::optional<int32_t> noteNumber(const juce::String& text)
{
    if (text.isEmpty())
        return std::nullopt;

    int32_t note = 69; // anything but a note letter counts as A
    switch (juce::CharacterFunctions::toUpperCase(text[0]))
    {
        case 'C': note = 60; break;
        case 'D': note = 62; break;
        case 'E': note = 64; break;
        case 'F': note = 65; break;
        case 'G': note = 67; break;
        case 'B': note = 71; break;
        default: break;
    }
    // The accidental has to be the second character, so the b in "b3" is read as the note letter,
    // while "bb3" is B flat.
    if (text.containsChar('#') && text.lastIndexOfChar('#') == 1)
        note += 1;
    else if (text.lastIndexOfChar('b') == 1)
        note -= 1;

    if (hasDigit(text))
    {
        // The integer at the end, negative when a minus sign stands before it. Long runs of digits
        // saturate: they are out of range either way.
        int end = text.length();
        int start = end;
        while (start > 0 && juce::CharacterFunctions::isDigit(text[start - 1]))
            --start;
        int64_t octave = 0;
        for (int i = start; i < end; ++i)
            octave = std::min<int64_t>(octave * 10 + (text[i] - '0'), 1000);
        if (start > 0 && text[start - 1] == '-')
            octave = -octave;
        // The letters above stand for octave 4, so the shift counts from there: "Db-1" is 62 - 1 -
        // 60 = 1.
        if (octave >= -1 && octave <= 10)
            note += static_cast<int32_t>(12 * (octave - 4));
    }

    // B10 is 71 + 72 = 143, the highest note; "Cb-1" comes to -1 and is refused.
    if (note < 0 || note > 143)
        return std::nullopt;
    return note;
}

std::optional<float> parseNumber(const juce::String& text, const QRBParameterSpec& record)
{
    if (text.isEmpty())
        return std::nullopt;

    // These patterns win over every numeric reading, and their index is returned directly, without
    // passing through the numeric entry values.
    for (std::size_t i = 0; i < record.entryPatterns.size(); ++i)
        if (record.entryPatterns[i] != nullptr && std::regex_match(text.toStdString(), *record.entryPatterns[i]))
            return static_cast<float>(i);

    std::optional<float> number;
    bool noteName = false;
    for (int i = 0; i < text.length() && !noteName; ++i)
        noteName = isNoteLetter(text[i]);

    if (noteName)
    {
        const auto note = noteNumber(text);
        if (!note)
            return std::nullopt;
        // The factor is the twelfth root of 2, one semitone: C4 is nine semitones below 69 and
        // gives about 261.63.
        number = static_cast<float>(440.0 * std::pow(1.0594630943592953, static_cast<double>(*note - 69)));
    }
    else if (!hasDigit(text))
    {
        return std::nullopt;
    }
    else if (text.containsChar('/'))
    {
        juce::StringArray parts;
        parts.addTokens(text, "/", "\"");
        if (parts.size() == 2)
            number = decimalValue(parts[0]) / decimalValue(parts[1]);
        else
            number = decimalValue(text);
    }
    else if (text.containsAnyOf("kK"))
    {
        const int suffix = text.indexOfAnyOf("kK");
        number = decimalValue(text.substring(0, suffix)) * 1000.0f;
    }
    else
    {
        number = decimalValue(text);
    }

    // This has to come before entryIndexFor: each comparison with NaN is false, so 0/0 would fall
    // through its loop and select the last entry.
    if (std::isnan(*number))
        return std::nullopt;
    if (!record.numericEntryValues.empty())
        number = entryIndexFor(*number, record);
    return number;
}

float choiceIndexForDigits(const juce::String& digits)
{
    const double v = readLeadingNumber(digits);
    // "3" gives 2; the lower bound keeps "0" from giving -1.
    return v - 1.0 > 0.0 ? static_cast<float>(v - 1.0) : 0.0f;
}
} // namespace QRBTypedValue

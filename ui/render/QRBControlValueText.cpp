/*
 * Builds the one line of text a parameter control shows. composeValueText handles a finished line:
 * it takes the attributed string from makeValueTextString and the code from
 * valueTextJustification, and hands both to the rich text. Unit glyphs and typed text are
 * converted beforehand by separate calls and expected ready in the QRBValueTextLine.
 */
#include "ui/render/QRBControlValueText.h"

#include <cmath>

namespace
{
constexpr juce::juce_wchar sharpSign = 0x266F;
constexpr juce::juce_wchar flatSign = 0x266D;
constexpr float caretStep = 0.015151517f; // one frame of a 66-frame blink

// Alpha of an ARGB colour times a factor, rounded and held to 0..255.
uint32_t scaleAlpha(uint32_t argb, float factor)
{
    const float alpha = std::round(static_cast<float>(argb >> 24) * factor);
    // The limits are tested before the cast, since converting an out-of-range float to an integer
    // is undefined. Alpha 255 times 0.5 is 127.5 and rounds to 128.
    const uint32_t a = alpha <= 0.0f ? 0u : alpha >= 255.0f ? 255u : static_cast<uint32_t>(alpha);
    return (argb & 0x00FFFFFFu) | (a << 24);
}

juce::Font withHeight(juce::Font font, float height)
{
    font.setHeight(height);
    return font;
}
} // namespace

juce::String unitTextToSymbolGlyph(const juce::String& text)
{
    struct Glyph
    {
        const char* text;
        juce::juce_wchar glyph;
    };
    static constexpr Glyph glyphs[] = {{"dB/Oct", 0xE800}, {"kHz", 0xE801}, {"Hz", 0xE802}, {"dB", 0xE803},
                                       {"BPM", 0xE808},    {"s", 0xE805},   {"ms", 0xE806}, {"x", 0xE809},
                                       {"#", sharpSign},   {"b", flatSign}};
    for (const Glyph& g : glyphs)
        if (text == g.text)
            return juce::String::charToString(g.glyph);
    return text;
}

juce::String typedTextForDisplay(const juce::String& typed)
{
    // Upper-casing comes last because the search is for a lower-case b: "bb3" has its last b at
    // index 1 and gets the flat sign, while "b4" has it at index 0 and keeps a plain B.
    juce::String text = typed;
    if (text.lastIndexOfChar('#') == 1)
        text = text.replaceSection(1, 1, juce::String::charToString(sharpSign));
    else if (text.lastIndexOfChar('b') == 1)
        text = text.replaceSection(1, 1, juce::String::charToString(flatSign));
    return text.toUpperCase();
}

float advanceCaretPhase(std::atomic<float>& phase)
{
    // A failed exchange reloads current, so next is computed again from the value another caller
    // stored and no step is lost. The remainder carries over the wrap: 0.99 goes to about 0.005.
    float current = phase.load();
    float next = 0.0f;
    do
        next = std::fmod(current + caretStep, 1.0f);
    while (!phase.compare_exchange_weak(current, next));
    return next;
}

juce::AttributedString makeValueTextString(const QRBValueTextLine& line)
{
    // The unit's 0.6 applies on top of this dimming: from alpha 255, a line that is not allowed
    // gets text at 128 and its unit at 77.
    const uint32_t colour = line.allowed ? line.colour : scaleAlpha(line.colour, 0.5f);
    const float valueHeight = line.valueFont.getHeight() + line.sizeOffset;

    juce::AttributedString string;
    string.append(line.text, withHeight(line.valueFont, valueHeight), juce::Colour(colour));
    if (line.unit.isNotEmpty())
    {
        string.append(" ", withHeight(line.valueFont, valueHeight * 0.25f), juce::Colour(colour));
        string.append(line.unit, withHeight(line.unitFont, line.unitFont.getHeight() + line.sizeOffset),
                      juce::Colour(scaleAlpha(colour, 0.6f)));
    }
    // The hidden bar is still appended, only transparent, so the line keeps its width while the
    // caret blinks.
    if (line.typing)
        string.append("|", juce::Font(valueHeight), juce::Colour(line.caretVisible ? colour : colour & 0x00FFFFFFu));
    return string;
}

int32_t valueTextJustification(const QRBValueTextLine& line)
{
    if (line.styleKind == 6)
        return 4;
    // The empty test must come first, as it guards the look at the first character.
    return line.text.isEmpty() || line.text[0] < 0xE000 ? 0 : 2;
}

void composeValueText(QRBRichText& target, const QRBValueTextLine& line)
{
    target.setText(makeValueTextString(line), valueTextJustification(line));
    target.typedEntry = line.typedEntryFlag ? 1 : 0;
    if (line.shadow)
    {
        target.shadowOn = 1;
        // Taken from the undimmed line colour, so allowed does not change the shadow. Alpha 255
        // gives 0.1675, which becomes 43.
        const float shadowAlpha = static_cast<float>(line.colour >> 24) / 255.0f * 0.1675f;
        const float a = std::round(shadowAlpha * 255.0f);
        const uint32_t alpha = shadowAlpha <= 0.0f ? 0u : shadowAlpha >= 1.0f ? 255u : static_cast<uint32_t>(a);
        target.shadowStyle = {alpha << 24, 0.0f, 0.0f, 1.0f};
    }
}

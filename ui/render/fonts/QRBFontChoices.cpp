/*
 * Chooses the typeface name and height for each kind of interface text, either fixed or from the
 * text's first character or a control's selectors. The family names matter as much as the heights,
 * because fontIdForFamily compares them byte for byte; a name changed here but not there falls to
 * its default id. Nothing is cached: each call builds its font from its arguments alone.
 */
#include "ui/render/fonts/QRBFontChoices.h"

#include "ui/render/fonts/QRBFonts.h"

namespace QRBFontChoices
{
namespace
{
constexpr const char* symbolFamily = "Lrk Symbols";
constexpr const char* numbersFamily = "Lrk Numbers Compressed Regular";
constexpr const char* narrowNumbersFamily = "Lrk Numbers Super Compressed Regular";

juce::Font boldText(float height) { return juce::Font(boldTextFaceName, height, juce::Font::bold); }

// The first code point of UTF-8 text: a lead byte and the continuation bytes that follow it
// (decoding stops at the first byte that is not one). 0 for empty text.
uint32_t firstCodePoint(std::string_view utf8)
{
    if (utf8.empty())
        return 0;
    const auto lead = static_cast<unsigned char>(utf8[0]);
    int continuation = 0;
    uint32_t c = lead;
    if (lead >= 0xF0)
    {
        continuation = 3;
        c = lead & 0x07u;
    }
    else if (lead >= 0xE0)
    {
        continuation = 2;
        c = lead & 0x0Fu;
    }
    else if (lead >= 0xC0)
    {
        continuation = 1;
        c = lead & 0x1Fu;
    }
    // For the bytes EE 80 81 the lead leaves 0xE, the next byte makes 0x380 and the last 0xE001, a
    // private-use icon. Cut off after EE 80, the result stays 0x380 and the text counts as
    // ordinary.
    for (std::size_t i = 1; i <= static_cast<std::size_t>(continuation) && i < utf8.size(); ++i)
    {
        const auto next = static_cast<unsigned char>(utf8[i]);
        if ((next & 0xC0u) != 0x80u)
            break;
        c = (c << 6) | (next & 0x3Fu);
    }
    return c;
}
} // namespace

juce::Font popupMenuFont() { return boldText(17.0f); }

juce::Font textButtonFont(int buttonHeight) { return juce::Font(static_cast<float>(buttonHeight) * 0.7f, 0); }

juce::Font numbersFont() { return juce::Font(numbersFamily, 21.0f, juce::Font::plain); }

juce::Font fontForText(std::string_view utf8, bool bold, bool forceSymbol)
{
    const uint32_t c = firstCodePoint(utf8);
    const bool privateUse = c >= 0xE000 && c <= 0xF8FF;
    // The first character decides for the whole string, so "3 dB" is set entirely in the symbol
    // family. This test comes before bold, which therefore has no effect on such text.
    if (forceSymbol || privateUse || (c >= '0' && c <= '9') || c == '+' || c == '-')
        return juce::Font(symbolFamily, privateUse ? 36.0f : 21.0f, juce::Font::plain);
    if (bold)
        return boldText(19.0f);

    juce::Font italic(juce::Font::getDefaultSansSerifFontName(), "Italic", 19.0f);
    italic.setHorizontalScale(1.0f);
    italic.setExtraKerningFactor(0.0f);
    return italic;
}

juce::Font fontForControl(int32_t valueFontSelector, int32_t styleKind, int32_t controlKind)
{
    juce::Font font;
    switch (valueFontSelector)
    {
        case 0:
            font = juce::Font(styleKind == 10 ? narrowNumbersFamily : numbersFamily, 21.0f, juce::Font::plain);
            break;
        case 1: font = boldText(19.0f); break;
        case 2: font = juce::Font(symbolFamily, 36.0f, juce::Font::plain); break;
        default: break;
    }
    // Runs after the family is chosen and replaces only the height: selector 2 with control kind 8
    // keeps the symbol family but ends at 24, not 36.
    if (controlKind == 3 || controlKind == 7)
        font.setHeight(styleKind == 7 ? 14.0f : 18.0f);
    else if (controlKind == 8)
        font.setHeight(24.0f);
    return font;
}
} // namespace QRBFontChoices

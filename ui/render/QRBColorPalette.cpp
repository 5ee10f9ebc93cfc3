/*
 * Keeps a sorted array of ids beside a parallel array of atomic colours, and builds the theme
 * lists that can fill such a table. The constructor fixes the ids; after that setColour and
 * findColour search them without a lock, because only the colour slots change. The free functions
 * keep no state: makeLookAndFeelColours joins two lists from makeThemeColours, which derives some
 * entries from one accent colour and from grey levels.
 */
#include "ui/render/QRBColorPalette.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <algorithm>

QRBColorPalette::QRBColorPalette(QRBColourList list) : colours(std::make_unique<std::atomic<uint32_t>[]>(list.size()))
{
    ids.reserve(list.size());
    for (const auto& [id, colour] : list)
        ids.push_back(id);
    // Sorting comes before setColours below, since setColour finds each slot by binary search and
    // could miss ids in an unsorted array.
    std::sort(ids.begin(), ids.end());
    for (std::size_t i = 0; i < ids.size(); ++i)
        colours[i].store(0, std::memory_order_relaxed);
    setColours(std::move(list));
}

void QRBColorPalette::setColour(int32_t colourId, uint32_t argb)
{
    const auto it = std::lower_bound(ids.begin(), ids.end(), colourId);
    // The release half of the exchange pairs with the acquire load in findColour.
    if (it != ids.end() && *it == colourId)
        colours[static_cast<std::size_t>(it - ids.begin())].exchange(argb, std::memory_order_acq_rel);
}

void QRBColorPalette::setColours(QRBColourList list)
{
    // Each pair is stored on its own, so a reader running meanwhile can see some new colours
    // beside old ones. If an id occurs twice, the later pair wins.
    for (const auto& [id, colour] : list)
        setColour(id, colour);
}

QRBColorPalette::Lookup QRBColorPalette::findColour(int32_t colourId) const
{
    const auto it = std::lower_bound(ids.begin(), ids.end(), colourId);
    // lower_bound gives the first id not less than the one sought, so a missing id lands on a
    // larger neighbour or on the end. The found flag tells a miss from a stored colour of 0.
    if (it == ids.end() || *it != colourId)
        return {0, false};
    return {colours[static_cast<std::size_t>(it - ids.begin())].load(std::memory_order_acquire), true};
}

QRBColourList QRBColorPalette::exportColours() const
{
    QRBColourList list;
    list.reserve(ids.size());
    for (std::size_t i = 0; i < ids.size(); ++i)
        list.emplace_back(ids[i], colours[i].load(std::memory_order_acquire));
    return list;
}

namespace
{
constexpr uint32_t accentArgb = 0xFF784785; // red 120, green 71, blue 133

// juce's HSB conversion (8-bit channels rounded to nearest).
uint32_t hsb(float hue, float saturation, float brightness, uint8_t alpha)
{
    return juce::Colour(hue, saturation, brightness, alpha).getARGB();
}

uint32_t grey(float brightness) { return hsb(0.0f, 0.0f, brightness, 255); }

// Replaces the alpha and keeps the colour: 0xD9FFFFFF with alpha 38 becomes 0x26FFFFFF.
uint32_t withAlpha(uint32_t argb, uint8_t alpha) { return (argb & 0x00FFFFFFu) | (uint32_t{alpha} << 24); }

// Each channel c becomes truncate(255 - (255 - c) x 0.8), in integers so that exact products
// such as 135 x 0.8 are not rounded below their value.
uint32_t towardWhiteByFifth(uint32_t argb)
{
    uint32_t result = argb & 0xFF000000u;
    for (int shift = 0; shift <= 16; shift += 8)
    {
        const uint32_t c = (argb >> shift) & 0xFFu;
        // For the accent's red, 120: (1275 - 135 x 4) / 5 = 735 / 5 = 147. Its green, 71, gives
        // 539 / 5 = 107, the fraction dropped.
        result |= ((255u * 5u - (255u - c) * 4u) / 5u) << shift;
    }
    return result;
}

// The accent's hue and saturation at full brightness, the saturation capped.
uint32_t accentTint(float saturationCap)
{
    const juce::Colour accent(accentArgb);
    // The accent's saturation is (133 - 71) / 133, about 0.47, so a cap of 0.8 leaves it alone and
    // a cap of 0.4 lowers it to 0.4.
    return hsb(accent.getHue(), std::min(accent.getSaturation(), saturationCap), 1.0f, 140);
}
} // namespace

QRBColourList makeThemeColours(int32_t darkModeValue, bool themed)
{
    if (!themed)
    {
        return {
            {0x3000001, accentArgb},
            {0x3000002, 0xFF5A3663}, // dark accent: red 90, green 54, blue 99
            {0x3000003, 0xF2FFFFFF}, // white, alpha 242
            {0x3000004, 0xBFFFFFFF}, // white, alpha 191
            {juce::ToggleButton::tickColourId, 0xFFFFFFFF},
            {juce::TextEditor::outlineColourId, towardWhiteByFifth(accentArgb)},
            {juce::TextEditor::focusedOutlineColourId, 0xFFFFFFFF},
            {juce::TextEditor::textColourId, 0xFFFFFFFF},
            {juce::TextEditor::highlightColourId, hsb(0.5472222f, 0.67f, 0.78f, 102)},
        };
    }

    const bool dark = darkModeValue == 1;
    const uint32_t text = dark ? 0xD9FFFFFF : 0xD9000000; // black or white, alpha 217
    const uint32_t panel = grey(dark ? 0.165f : 0.95f);
    return {
        {0x3000005, text},
        {0x3000006, grey(dark ? 0.05f : 0.95f)},
        {0x300000B, dark ? 0xFF1A1A1Au : 0xFFF7F7F7u}, // window background
        {0x3000007, accentTint(dark ? 0.8f : 0.4f)},
        {0x3000008, grey(dark ? 0.225f : 0.95f)},
        {0x3000009, panel},
        {0x300000A, grey(dark ? 0.52f : 0.72f)},
        {juce::PopupMenu::textColourId, text},
        {juce::PopupMenu::highlightedTextColourId, text},
        {juce::PopupMenu::highlightedBackgroundColourId,
         dark ? hsb(0.5972222f, 0.75f, 1.0f, 166) : hsb(0.5972222f, 0.8f, 1.0f, 76)},
        {juce::PopupMenu::backgroundColourId, panel},
        {juce::TooltipWindow::backgroundColourId, grey(dark ? 0.22f : 0.95f)},
        {juce::TooltipWindow::textColourId, text},
        {juce::ScrollBar::trackColourId, withAlpha(text, 38)},
        {juce::ScrollBar::thumbColourId, grey(dark ? 0.65f : 0.45f)},
    };
}

QRBColourList makeLookAndFeelColours(int32_t darkModeValue)
{
    QRBColourList list = makeThemeColours(darkModeValue, false);
    const QRBColourList theme = makeThemeColours(darkModeValue, true);
    list.insert(list.end(), theme.begin(), theme.end());
    return list;
}

#pragma once

#include "records/QRBParameterRecord.h"

#include <juce_graphics/juce_graphics.h>

#include <cstdint>

// What the parameter controls ask of the shared look-and-feel: fonts and colours. QRBLookAndFeel
// implements it; the controls reach it as QRBControl::LookAndFeelMethods. A control passes its own
// copy of its parameter record, or its parameter index. Message thread.
class QRBControlLookAndFeelMethods
{
public:
    virtual ~QRBControlLookAndFeelMethods() = default;

    // A font by the text's first character (symbols and digits in the symbol font), else the bold
    // text face or the italic sans-serif.
    virtual juce::Font getFontForText(const juce::String& text, bool bold, bool forceSymbol) = 0;

    // The value font of a control from its record.
    virtual juce::Font getFontForControl(const QRBParameterSpec& record) = 0;

    // The font of unit glyphs and numbers.
    virtual juce::Font getNumbersFont() = 0;

    // The accent colour of a parameter for the current theme, opaque ARGB. Throws std::out_of_range
    // for an index above 68.
    virtual uint32_t getControlColour(uint32_t parameterIndex) = 0;
};

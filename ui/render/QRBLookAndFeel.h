#pragma once

#include "ui/render/QRBColorPalette.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>
#include <cstdint>
#include <memory>

// The one look-and-feel of the process: the theme state and the default colour palette that every
// Scaffold falls back to. Painters read darkModeValue, uiScalePercent and the palette on the render
// thread; the editor writes them on the message thread.
class QRBLookAndFeel : public juce::LookAndFeel_V4
{
public:
    // Light theme (dark-mode value 2), 100 %, palette of makeLookAndFeelColours(2), copied into
    // juce's colour table. Message thread.
    QRBLookAndFeel();

    // Message thread: every (id, colour) of the palette into juce's colour table, so widgets that
    // juce draws see the same colours.
    void applyPaletteToJuceColours();

    // The interface fonts (QRBFontChoices): popup menus in the bold text face at 17, buttons at
    // 0.7 of their height, numbers and free text by their first character.
    juce::Font getPopupMenuFont() override;
    juce::Font getTextButtonFont(juce::TextButton& button, int buttonHeight) override;
    juce::Font getNumbersFont();
    juce::Font getFontForText(const juce::String& text, bool bold, bool forceSymbol);

    std::atomic<int32_t> darkModeValue{2}; // 1 exactly when the dark theme is active
    std::atomic<int32_t> uiScalePercent{100};
    QRBColorPalette palette;
};

// Message thread. The process-wide look-and-feel: the live one, or a new one installed as juce's
// default look-and-feel. Kept by weak reference, so it lives as long as its holders (the editor and
// every Scaffold); juce's default is a weak reference too and falls back to its own when it dies.
std::shared_ptr<QRBLookAndFeel> getSharedLookAndFeel();

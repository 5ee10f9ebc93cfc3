#pragma once

#include "ui/render/QRBColorPalette.h"
#include "ui/render/QRBControlLookAndFeelMethods.h"
#include "ui/render/QRBTextLayoutCache.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>
#include <cstdint>
#include <memory>

class SkCanvas;

// The one look-and-feel of the process: the theme state, the default colour palette that every
// Scaffold falls back to, the fonts of buttons, menus and controls, and the Skia drawing of
// tooltips and popup-menu items (through drawSkiaIntoJuceGraphics, so juce's font renderer draws
// none of their text).
//
// Threads: painters read darkModeValue, uiScalePercent and the palette on the render thread; the
// editor writes them on the message thread. Everything else, the text caches included, is
// message-thread only.
class QRBLookAndFeel : public juce::LookAndFeel_V4, public QRBControlLookAndFeelMethods
{
public:
    // Light theme (dark-mode value 2), 100 %, palette of makeLookAndFeelColours(2), copied into
    // juce's colour table. Message thread.
    QRBLookAndFeel();
    ~QRBLookAndFeel() override;

    // Message thread: every (id, colour) of the palette into juce's colour table, so widgets that
    // juce draws see the same colours.
    void applyPaletteToJuceColours();

    // The palette's colour of id, 0 (transparent black) when the palette lacks it. Any thread.
    uint32_t paletteColour(int32_t colourId) const;

    // c with its red, green and blue moved by the factor 1 / (1 + |amount|): toward black for a
    // positive amount in the light theme, toward white in the dark theme, the other way for a
    // negative amount, so a positive amount always moves away from the background. Alpha is kept;
    // an amount of 0 or NaN leaves c unchanged. Any thread.
    uint32_t shadeColour(uint32_t argb, float amount) const;

    // Fonts (QRBFontChoices): popup menus in the bold text face at 17, buttons at 0.7 of their
    // height, numbers at 21, free text by its first character, control values by their record.
    juce::Font getPopupMenuFont() override;
    juce::Font getTextButtonFont(juce::TextButton& button, int buttonHeight) override;
    juce::Font getFontForText(const juce::String& text, bool bold, bool forceSymbol) override;
    // By the record's plainText (0 numbers, the narrow ones for controlStyle 10; 1 the bold text
    // face; 2 symbols), then its controlKind (3 and 7: height 14 for controlStyle 7, else 18;
    // 8: height 24).
    juce::Font getFontForControl(const QRBParameterSpec& record) override;
    juce::Font getNumbersFont() override;

    // The record's colour (dark theme: its dark colour) as opaque ARGB, each channel rounded.
    uint32_t getControlColour(uint32_t parameterIndex) override;

    // Popup-menu items (QRBLookAndFeelPopupMenu.cpp). juce measures and draws its standard items
    // through these; QRBPopupMenu's custom items call the Skia ones directly.
    void getIdealPopupMenuItemSizeWithOptions(const juce::String& text, bool isSeparator, int standardMenuItemHeight,
                                              int& idealWidth, int& idealHeight,
                                              const juce::PopupMenu::Options& options) override;
    void drawPopupMenuItemWithOptions(juce::Graphics& g, const juce::Rectangle<int>& area, bool isHighlighted,
                                      const juce::PopupMenu::Item& item,
                                      const juce::PopupMenu::Options& options) override;

    // Separators 50 x 8. Other items: the text laid out by menuTextCache (headers in the bold face,
    // font id 2, items in the cache's default style), height + 4 (headers + 7), longest line + 34,
    // plus 30 for an icon glyph, else plus the options' minimum width.
    void measurePopupMenuItem(const juce::String& text, bool isSeparator, int& idealWidth, int& idealHeight,
                              const juce::PopupMenu::Options& options, bool isHeader);

    // Draws one item into area (canvas units): the highlight of an enabled highlighted item, the
    // tick, the sub-menu arrow, the icon glyph and the text (a disabled item at half alpha).
    void drawPopupMenuItemSkia(SkCanvas* canvas, juce::Rectangle<int> area, bool isHighlighted,
                               const juce::PopupMenu::Item& item, const juce::PopupMenu::Options& options,
                               bool isHeader);

    // Tooltips. The tip is placed 8 px right of and 18 px below the pointer, or 8 px left of and
    // above it where it would pass the right or bottom edge of the parent area, which is first
    // divided by the UI scale.
    juce::Rectangle<int> getTooltipBounds(const juce::String& tipText, juce::Point<int> screenPosition,
                                          juce::Rectangle<int> parentArea) override;
    void drawTooltip(juce::Graphics& g, const juce::String& text, int width, int height) override;
    void drawTooltipSkia(SkCanvas* canvas, const juce::String& text, int width, int height);

    std::atomic<int32_t> darkModeValue{2}; // 1 exactly when the dark theme is active
    std::atomic<int32_t> uiScalePercent{100};
    QRBTextLayoutCache tooltipTextCache{2};
    QRBTextLayoutCache menuTextCache{20};
    QRBColorPalette palette;
};

// ARGB with its alpha multiplied by factor, rounded to nearest and limited to 255.
uint32_t multiplyAlpha(uint32_t argb, float factor);

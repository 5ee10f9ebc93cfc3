#include "ui/render/QRBLookAndFeel.h"

#include "ui/render/fonts/QRBFontChoices.h"

#include <mutex>

QRBLookAndFeel::QRBLookAndFeel() : palette(makeLookAndFeelColours(2)) { applyPaletteToJuceColours(); }

void QRBLookAndFeel::applyPaletteToJuceColours()
{
    for (const auto& [id, colour] : palette.exportColours())
        setColour(id, juce::Colour(colour));
}

juce::Font QRBLookAndFeel::getPopupMenuFont() { return QRBFontChoices::popupMenuFont(); }

juce::Font QRBLookAndFeel::getTextButtonFont(juce::TextButton&, int buttonHeight)
{
    return QRBFontChoices::textButtonFont(buttonHeight);
}

juce::Font QRBLookAndFeel::getNumbersFont() { return QRBFontChoices::numbersFont(); }

juce::Font QRBLookAndFeel::getFontForText(const juce::String& text, bool bold, bool forceSymbol)
{
    return QRBFontChoices::fontForText(text.toRawUTF8(), bold, forceSymbol);
}

std::shared_ptr<QRBLookAndFeel> getSharedLookAndFeel()
{
    static std::mutex lock;
    static std::weak_ptr<QRBLookAndFeel> cached;

    const std::lock_guard<std::mutex> guard(lock);
    if (auto live = cached.lock())
        return live;

    auto made = std::make_shared<QRBLookAndFeel>();
    juce::LookAndFeel::setDefaultLookAndFeel(made.get());
    cached = made;
    return made;
}

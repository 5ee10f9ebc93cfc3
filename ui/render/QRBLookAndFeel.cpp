#include "ui/render/QRBLookAndFeel.h"

#include <mutex>

QRBLookAndFeel::QRBLookAndFeel() : palette(makeLookAndFeelColours(2)) { applyPaletteToJuceColours(); }

void QRBLookAndFeel::applyPaletteToJuceColours()
{
    for (const auto& [id, colour] : palette.exportColours())
        setColour(id, juce::Colour(colour));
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

#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// A component's tooltip, published to juce's tooltip window only while its owner says the pointer
// is over the right spot and tooltips are on. The owner sets hovered on mouse enter, calls
// showTooltip where a tip may show and hideTooltip where it may not (and on a press or exit).
// Message thread; juce's tooltip window reads the published text there too.
class QRBTooltipClient : public juce::SettableTooltipClient
{
public:
    ~QRBTooltipClient() override = default;

    // Stores the text; a tip that is showing is replaced at once. The same text again does nothing.
    void setTooltip(const juce::String& newTooltip) override;

    // Publishes the stored text once while hovered; nothing when not hovered or already shown.
    void showTooltip();

    // Publishes no text; with endHover (mouse exit, press) also clears hovered.
    void hideTooltip(bool endHover);

    const juce::String& getStoredTooltip() const { return storedTooltip; }

    bool hovered = false; // the pointer is over the owner
    bool shown = false;   // storedTooltip is published

private:
    juce::String storedTooltip;
};

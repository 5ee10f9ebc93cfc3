#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The tooltip text a widget would show, published to juce's tooltip window only while the widget
// is hovered and asks for it, so that tips can be switched off. Message thread.
class QRBWidgetTooltipClient : public juce::SettableTooltipClient
{
public:
    // Stores the text; a tip on show changes in place.
    void setTooltip(const juce::String& text) override
    {
        if (text == storedTooltip)
            return;
        storedTooltip = text;
        if (hovered && shown)
            juce::SettableTooltipClient::setTooltip(storedTooltip);
    }

    // Publishes the stored text once while hovered.
    void showTooltip()
    {
        if (!hovered || shown)
            return;
        juce::SettableTooltipClient::setTooltip(storedTooltip);
        shown = true;
    }

    // Withdraws a published text.
    void hideTooltip()
    {
        if (!shown)
            return;
        juce::SettableTooltipClient::setTooltip({});
        shown = false;
    }

    const juce::String& getStoredTooltip() const { return storedTooltip; }

    bool hovered = false;
    bool shown = false;

private:
    juce::String storedTooltip;
};

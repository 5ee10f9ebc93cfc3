/*
 * Keeps the stored text apart from the text juce sees, so a tip can change while hidden and is
 * published when it next shows.
 */
#include "ui/controls/QRBTooltipClient.h"

void QRBTooltipClient::setTooltip(const juce::String& newTooltip)
{
    if (newTooltip == storedTooltip)
        return;
    storedTooltip = newTooltip;
    if (hovered && shown)
        juce::SettableTooltipClient::setTooltip(storedTooltip);
}

void QRBTooltipClient::showTooltip()
{
    if (!hovered || shown)
        return;
    juce::SettableTooltipClient::setTooltip(storedTooltip);
    shown = true;
}

void QRBTooltipClient::hideTooltip(bool endHover)
{
    // storedTooltip is kept, so a later showTooltip can publish it again.
    juce::SettableTooltipClient::setTooltip({});
    shown = false;
    if (endHover)
        hovered = false;
}

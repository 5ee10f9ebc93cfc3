/*
 * Turns the processor's current values into a settings address on the clipboard and applies such
 * text back to the processor. Both directions go through one clipboard pair, whose empty members
 * fall back to the system clipboard one by one.
 */
#include "ui/editor/QRBSettingsUrlActions.h"

#include "core/processor/QRBAudioProcessor.h"
#include "core/settingsurl/QRBSettingsUrl.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <utility>

QRBSettingsUrlActions::QRBSettingsUrlActions(QRBAudioProcessor& processorIn, Clipboard clipboardIn)
    : processor(processorIn), clipboard(std::move(clipboardIn))
{}

juce::String QRBSettingsUrlActions::getSettingsUrl() const { return QRBSettingsUrl::getSettingsUrl(processor); }

void QRBSettingsUrlActions::copyToClipboard() const
{
    const juce::String address = getSettingsUrl();
    if (clipboard.copyText)
        clipboard.copyText(address);
    else
        juce::SystemClipboard::copyTextToClipboard(address);
}

juce::String QRBSettingsUrlActions::clipboardText() const
{
    return clipboard.getText ? clipboard.getText() : juce::SystemClipboard::getTextFromClipboard();
}

bool QRBSettingsUrlActions::canPaste() const { return QRBSettingsUrl::isSettingsText(clipboardText()); }

bool QRBSettingsUrlActions::pasteFromClipboard()
{
    // Read once, so the text that passes the check is the text applied; && keeps refused text from
    // reaching pasteSettings.
    const juce::String text = clipboardText();
    return QRBSettingsUrl::isSettingsText(text) && QRBSettingsUrl::pasteSettings(processor, text);
}

#pragma once

#include <juce_core/juce_core.h>

#include <functional>

class QRBAudioProcessor;

// The settings menu's "Copy as URL to Clipboard" and "Paste From Clipboard" (and the Settings URL
// button's Ctrl-click): the current values as the settings address on the clipboard, and a
// clipboard address applied back as one undo step. Message thread.
class QRBSettingsUrlActions
{
public:
    // Default for each: juce::SystemClipboard.
    struct Clipboard
    {
        std::function<void(const juce::String& text)> copyText;
        std::function<juce::String()> getText;
    };

    explicit QRBSettingsUrlActions(QRBAudioProcessor& processor, Clipboard clipboard = {});

    // The address of the current values.
    juce::String getSettingsUrl() const;
    void copyToClipboard() const;

    // Whether "Paste From Clipboard" is enabled: the clipboard text holds our product address.
    bool canPaste() const;
    // Applies the clipboard text when it still holds our product address (the clipboard may have
    // changed since the menu opened, and a paste of other text would reset every parameter). True
    // when it was applied; a refused text (a non-finite value) changes nothing.
    bool pasteFromClipboard();

private:
    juce::String clipboardText() const;

    QRBAudioProcessor& processor;
    Clipboard clipboard;
};

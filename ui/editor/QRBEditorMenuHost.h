/*
 * Adapts the editor to the interface its menus talk to: a request is passed on to the editor, its
 * processor, its preferences or, in the methods defined elsewhere, its control factory and
 * toolbars. As a nested class it may use the editor's members whatever their access. Its own state
 * is small: a MIDI map refreshed on request and two replaceable clipboard functions.
 */
#pragma once

#include "ui/editor/QRBAudioProcessorEditor.h"
#include "ui/editor/QRBSettingsMenu.h"

// The editor's side of its menus: what the settings, preference, language, diagnostics and
// MIDI-learn menus and their result handler ask of the window. Message thread.
class QRBAudioProcessorEditor::MenuHost final : public QRBMenuEditor
{
public:
    explicit MenuHost(QRBAudioProcessorEditor& owner) : editor(owner) {}

    juce::Component& getEditorComponent() override { return editor; }
    juce::Component& getContentComponent() override;
    QRBAudioProcessor& getProcessor() override { return editor.processor; }
    QRBUserPrefs& getPrefs() override { return editor.prefs; }
    QRBControl* getControl(int32_t parameterIndex) override;
    // Read again from the plug-in state, so that bindings learned since are listed.
    QRBMidiMap& getMidiMap() override
    {
        // The reference handed out is to this member, so a later call reassigns the map that an
        // earlier caller may still be reading.
        midiMap = editor.processor.getPluginState().getMidiMap();
        return midiMap;
    }
    bool isMidiLearnOn() const override { return editor.midiLearnActive; }
    QRBLanguage::Language effectiveLanguage() const override;
    int32_t gpuAccelerationAtOpen() const override { return editor.gpuAcceleration; }
    std::unique_ptr<juce::Component> createDiagnosticsPopup() override;
    // The qualified name runs the popup handler's own version directly, without virtual dispatch.
    void setPopupMenuOpen(bool open) override { editor.QRBPopupMenuHandler::setPopupMenuOpen(open); }
    void resetModalButtons() override;
    void applyLockStates(const std::array<bool, 69>& flags) override;
    void toggleLockState(int32_t parameterIndex) override;
    void requestModalState(int32_t state, const QRBModalViewer::ModalSettings& request) override
    {
        editor.requestModalState(state, request);
    }
    void setUIScalePercent(int32_t percent) override { editor.setUIScalePercent(static_cast<float>(percent)); }
    void applyColourTheme(int32_t darkModeValue) override { editor.applyColourTheme(darkModeValue); }
    void toggleMidiLearn() override { editor.toggleMidiLearn(); }
    void togglePreference(int32_t action) override;
    void preferenceChanged(int32_t id) override;

    // The clipboard the menus use; tests replace it.
    std::function<juce::String()> readClipboard;
    std::function<void(const juce::String&)> writeClipboard;
    juce::String getClipboardText() override
    {
        // An empty function selects the base class's clipboard. Reading and writing are decided
        // separately, so one can be replaced without the other.
        return readClipboard ? readClipboard() : QRBMenuEditor::getClipboardText();
    }
    void setClipboardText(const juce::String& text) override
    {
        if (writeClipboard)
            writeClipboard(text);
        else
            QRBMenuEditor::setClipboardText(text);
    }

private:
    // Held by reference, so this object must not outlive the editor.
    QRBAudioProcessorEditor& editor;
    QRBMidiMap midiMap;
};

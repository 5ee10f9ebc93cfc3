#pragma once

#include "core/i18n/QRBLanguage.h"
#include "core/midi/QRBMidiTypes.h"
#include "ui/render/QRBComponent.h"
#include "ui/widgets/QRBModalViewer.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

class QRBAudioProcessor;
class QRBControl;
class QRBUserPrefs;

// The right-click settings menu and the one result handler of every editor menu (the settings
// menu and the task-button menus). Each item the handler acts on carries the id
// cantorPair(action, argument); headers carry -1; a dismissed menu gives 0. Message thread.

// The action numbers of menu item ids.
namespace QRBMenuAction
{
enum : int32_t
{
    copySettingsUrl = 1,
    pasteSettings = 2,
    resetAllToDefaults = 3,
    resetToLastPreset = 5,
    createPreset = 6,
    updatePreset = 7,
    resetParameter = 8,
    showInManual = 9,
    alwaysOpenAdvPane = 11,
    keyEntry = 12, // argument: DoubleClickKeyEntry value
    metering = 13,
    scrolling = 14,
    tooltips = 15,
    granularity = 16, // argument: Granularity value
    hoverMarkers = 17,
    windowSize80 = 18, // 18..22: 80, 100, 120, 140, 200 percent
    windowSize200 = 22,
    language = 23, // argument: QRBLanguage::Language
    lockParameter = 24,
    darkMode = 25, // argument: DarkMode value
    diagnostics = 26,
    readManual = 27,
    gpuAcceleration = 28, // argument: GPUAcceleration value
    midiLearnMode = 29,
    first = 1,
    last = 29,
};
} // namespace QRBMenuAction

// The window sizes of actions 18..22, in percent.
inline constexpr std::array<int32_t, 5> menuWindowSizes{80, 100, 120, 140, 200};

// What travels with an open menu to its result handler.
struct QRBMenuTarget
{
    // The component that opened the menu (the content component, or a task button); it is told
    // to reset its look when the menu closes. Empty once that component is gone.
    juce::Component::SafePointer<QRBComponent> component;
    int32_t parameterIndex = 0;
    bool hasParameter = false;
    // The number the editor gave the shown menu (QRBMenuEditor::beginMenu); 0 for a target of no
    // shown menu, which counts as the editor's latest.
    uint64_t menu = 0;
};

// What the menus need of the editor window. The editor implements it; the menus and the result
// handler reach the window only through it.
class QRBMenuEditor
{
public:
    virtual ~QRBMenuEditor() = default;

    // The editor itself: menus are bound to it weakly and report nothing once it is gone.
    virtual juce::Component& getEditorComponent() = 0;
    // The component click points and anchor points are given in.
    virtual juce::Component& getContentComponent() = 0;
    virtual QRBAudioProcessor& getProcessor() = 0;
    virtual QRBUserPrefs& getPrefs() = 0;
    // The control of a parameter index 0..68; null when there is none.
    virtual QRBControl* getControl(int32_t parameterIndex) = 0;
    // The editor's copy of the MIDI-learn map.
    virtual QRBMidiMap& getMidiMap() = 0;
    virtual bool isMidiLearnOn() const = 0;
    virtual QRBLanguage::Language effectiveLanguage() const = 0;
    // The GPU acceleration the window was opened with (a GPUAcceleration value).
    virtual int32_t gpuAccelerationAtOpen() const = 0;
    // The diagnostics read-out hosted by the Diagnostics menu's one item; null leaves it empty.
    virtual std::unique_ptr<juce::Component> createDiagnosticsPopup() = 0;

    // While set, the editor's hit test reports no hit, so the click that closes a menu does not
    // reach a control.
    virtual void setPopupMenuOpen(bool open) = 0;
    // Preferences, Diagnostics, Language and MIDI Learn of the main toolbar back to state 0.
    virtual void resetModalButtons() = 0;

    // Shows the lock flags on the controls (flags of parameters that cannot be locked are
    // cleared and the result stored again).
    virtual void applyLockStates(const std::array<bool, 69>& flags) = 0;
    // Inverts the lock flag of a lockable, not host-driven parameter.
    virtual void toggleLockState(int32_t parameterIndex) = 0;
    // Opens a modal state (2: a preset dialog for the request), recorded in the modal history.
    virtual void requestModalState(int32_t state, const QRBModalViewer::ModalSettings& request) = 0;
    virtual void setUIScalePercent(int32_t percent) = 0;
    // Stores the DarkMode value and applies the resulting theme to the whole window.
    virtual void applyColourTheme(int32_t darkModeValue) = 0;
    virtual void toggleMidiLearn() = 0;

    // Actions 11, 13, 14, 15 and 17: inverts that on/off preference, stores it and applies it.
    virtual void togglePreference(int32_t action) = 0;
    // Called after the handler has stored a new preference value: passes it on to the controls
    // and the rest of the window. id is a QRBUserPrefs::Prefs value (DoubleClickKeyEntry,
    // Granularity or Language).
    virtual void preferenceChanged(int32_t id) = 0;

    // The system clipboard as text. Tests replace both.
    virtual juce::String getClipboardText() { return juce::SystemClipboard::getTextFromClipboard(); }
    virtual void setClipboardText(const juce::String& text) { juce::SystemClipboard::copyTextToClipboard(text); }

    // Numbers the menu about to be shown. A menu that closes after a later one was shown (juce
    // runs the close of a dismissed menu after the next one is up) is no longer the latest: the
    // window-wide state it would clear belongs to the new menu.
    uint64_t beginMenu() noexcept { return ++latestMenu; }
    bool isLatestMenu(uint64_t menu) const noexcept { return menu == 0 || menu == latestMenu; }

private:
    uint64_t latestMenu = 0;
};

// "Paste From Clipboard" takes a text holding the product page address, or that address with
// ".com" replaced by ".co".
bool isPasteAvailable(const juce::String& clipboardText);

// The parameter whose control lies under the point (content coordinates): the controls are
// searched against the control order, the last first, skipping hidden controls and controls in hidden containers. -1 for none.
int32_t findMenuTarget(QRBMenuEditor& editor, juce::Point<int> position);

// Whether the settings menu offers the lock item for a parameter: not the master switch, not a
// momentary parameter, and its control not host-driven.
bool isLockable(const QRBControl& control);

// The settings menu for a click at position (content coordinates) and the target it found.
struct QRBSettingsMenuModel
{
    juce::PopupMenu menu;
    QRBMenuTarget target;
};
QRBSettingsMenuModel buildSettingsMenu(QRBMenuEditor& editor, juce::Point<int> position, QRBComponent* component);

// Builds the settings menu and shows it asynchronously at the click point; returns at once.
void showSettingsMenu(QRBMenuEditor& editor, juce::Point<int> position, QRBComponent* component);

// Shows a built menu for a click or anchor point (content coordinates): closes every open menu,
// sets the popup-menu-open flag and binds handleMenuResult to the editor (weakly) and target.
void showEditorMenu(QRBMenuEditor& editor, juce::PopupMenu menu, juce::Point<int> position, QRBMenuTarget target);

// Runs each time an editor menu closes (result 0 when dismissed, editor null when the editor is
// gone): the DSP-load measuring is switched off, the popup-menu-open flag cleared, the modal
// toolbar buttons and the target component reset, then the chosen action carried out. A menu that
// is no longer the editor's latest resets only its own target component and carries out its
// action.
void handleMenuResult(int32_t result, QRBMenuEditor* editor, const QRBMenuTarget& target);

// Reorders the top-level entries of a menu by their text, in juce's natural order (case ignored,
// digit runs compared as numbers).
void sortPopupMenuByText(juce::PopupMenu& menu);

// The manual's address on the maker's web site.
juce::String manualAddress();

#pragma once

#include "ui/controls/QRBControl.h"
#include "ui/widgets/QRBModalViewer.h"
#include "ui/widgets/QRBToolbar.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <optional>

class QRBAudioProcessor;
class QRBUndoManager;
class QRBUserPrefs;

// What the toolbar buttons, the side column's task buttons and the controls' A/B signal do. The
// editor owns one, connects the buttons' clicked, Alt-click and Ctrl-click signals to it and fills
// the hooks with its own operations; a hook left empty does nothing, or its stated default.
// Every handler catches what its action throws, so that nothing escapes into a JUCE callback.
// Message thread only.
class QRBTaskActions
{
public:
    struct Hooks
    {
        // Modal state 1 with empty settings (the preset browser), and the way back.
        std::function<void(int state, const QRBModalViewer::ModalSettings& settings)> requestModalState;
        std::function<void()> restorePreviousModalState;
        // The menu of a main-toolbar button at its anchor point: 12 Preferences, 13 Diagnostics,
        // 15 Language, 19 MIDI Learn.
        std::function<void(QRTaskButtonId id, juce::Point<int> anchor)> showButtonMenu;
        // The settings menu at a point (the "Show Plugin Options" task button).
        std::function<void(juce::Point<int> anchor)> showSettingsMenu;
        // The window's UI scale in percent (the setter also stores the preference).
        std::function<void(int percent)> setUIScalePercent;
        // Default: the UIScale preference.
        std::function<int()> uiScalePercent;
        std::function<void(bool open, bool forced)> setAdvancedPaneOpen;
        // The A/B copy button's direction: true when B is now the active side.
        std::function<void(bool bActive)> setCopyDirection;
        // Default: juce::SystemClipboard.
        std::function<void(const juce::String& text)> copyToClipboard;
    };

    QRBTaskActions(QRBAudioProcessor& processor, QRBUserPrefs& prefs, Hooks hooks);

    // Toolbar buttons by QRTaskButtonId (4 Undo .. 19 MIDI Learn); state is the button's new state.
    void onTaskButton(QRTaskButtonId id, unsigned state);
    // Alt-click: 7 the last recorded preset again; 17 and 18 100 %.
    void onTaskButtonAlt(QRTaskButtonId id);
    // Ctrl-click: 16 the settings address to the clipboard; 17 200 %; 18 80 %.
    void onTaskButtonCtrl(QRTaskButtonId id);
    // Side column: 0 "Advanced Controls", 2 "Show Plugin Options", 3 "Get Current Settings".
    void onSideTaskButton(int type, unsigned state);
    // 0 switches between A and B, 1 copies one to the other.
    void onABAction(QRBControl::ABAction action);

    // Undoes the step before the position, last action first; redoes the step at the position,
    // first action first. All or nothing: when an action fails, the ones already done in this
    // walk are reverted again and the position stays. True when the step moved.
    static bool undoStep(QRBUndoManager& manager);
    static bool redoStep(QRBUndoManager& manager);

    // The preset Prev (-1) or Next (+1) loads: wraps at both ends; without a current preset
    // Next starts at the first and Prev at the last. Nothing for an empty list.
    static std::optional<unsigned> steppedPresetIndex(unsigned count, std::optional<unsigned> current, int direction);

    // A toolbar button's anchor point in editor units (its layout entry, truncated); nothing for an
    // id without an entry.
    static std::optional<juce::Point<int>> anchorPoint(QRTaskButtonId id);
    // Bottom-left corner of a side-column task button's layout rectangle.
    static std::optional<juce::Point<int>> sideButtonMenuPoint(int type);

    // The manual on the maker's web site.
    static juce::String manualAddress();

private:
    void runTaskButton(QRTaskButtonId id, unsigned state);
    void stepPreset(int direction);
    void toggleAB(bool copy);
    void zoomTo(int percent);
    void openSettingsAddress();

    QRBAudioProcessor& processor;
    QRBUserPrefs& prefs;
    Hooks hooks;
};

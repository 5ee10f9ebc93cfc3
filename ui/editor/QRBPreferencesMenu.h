#pragma once

#include "core/i18n/QRBLanguage.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <memory>

class QRBUserPrefs;
class QRBMenuEditor;
class QRBComponent;

// The Preferences, Diagnostics and Language menus: built fresh each time they open, shown as
// sub-menus of the settings menu or at a toolbar task button. Every choice comes back as an item
// id to handleMenuResult (QRBSettingsMenu.h). Message thread.

// The item id of the diagnostics read-out.
inline constexpr int32_t diagnosticsItemId = 351;

struct QRBPreferencesMenuContext
{
    // The GPU acceleration the window was opened with (a GPUAcceleration value).
    int32_t gpuAccelerationAtOpen = 1;
    // The GPU check: "Enabled" can be chosen only when it recommends acceleration.
    bool gpuAccelerationRecommended = true;
    // Whether the desktop has a dark-mode setting of its own to follow ("Auto").
    bool systemHasDarkMode = true;
};

// Linux desktops publish a dark-mode setting that juce reads, so every Linux desktop counts.
bool systemHasDarkModeSetting();

// One entry per preference, sorted by text (sortPopupMenuByText).
juce::PopupMenu buildPreferencesMenu(const QRBUserPrefs& prefs, const QRBPreferencesMenuContext& context);

// The nine offered languages by their native names, the effective one ticked.
juce::PopupMenu buildLanguageMenu(QRBLanguage::Language effective);

// One item hosting the diagnostics read-out (nothing when content is null); a press on it is
// handled by the read-out.
juce::PopupMenu buildDiagnosticsMenu(std::unique_ptr<juce::Component> content);

// The three menus as the editor builds them.
juce::PopupMenu buildPreferencesMenu(QRBMenuEditor& editor);
juce::PopupMenu buildLanguageMenu(QRBMenuEditor& editor);
juce::PopupMenu buildDiagnosticsMenu(QRBMenuEditor& editor);

// Shows a menu for a toolbar task button at its anchor point (content coordinates); the result goes
// to handleMenuResult with the button as the target's component and no parameter.
void showTaskButtonMenu(QRBMenuEditor& editor, juce::Point<int> anchor, QRBComponent* taskButton, juce::PopupMenu menu);

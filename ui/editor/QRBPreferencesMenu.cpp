/*
 * Builds the preferences, language and diagnostics menus from the current settings. Preference and
 * language rows carry an id made by cantorPair from an action and a value, so a single integer
 * tells the result handler what was chosen. The editor overloads gather the state and pass it to
 * the plain builders, which do not need an editor. Nothing here changes a preference; the menus
 * only show the values they were built from.
 */
#include "ui/editor/QRBPreferencesMenu.h"

#include "core/prefs/QRBUserPrefs.h"
#include "product/tables/LRK0047GPUCheck.h"
#include "product/tables/LRK0047Layout.h"
#include "ui/editor/QRBSettingsMenu.h"
#include "ui/render/QRBPopupMenu.h"

namespace
{
using Prefs = QRBUserPrefs::Prefs;

juce::String labelOf(const QRBUserPrefs& prefs, Prefs id) { return juce::String(prefs.labelOf(id)); }

juce::String valueName(const QRBUserPrefs& prefs, Prefs id, int value)
{
    // A preference missing from the table gives an empty name rather than a failed lookup.
    const auto entry = prefs.byId.find(id);
    return entry != prefs.byId.end() ? juce::String(entry->second->getValueName(value)) : juce::String();
}

// Items of a two-state preference, values 0 and 1, each ticked when it is the current one.
juce::PopupMenu twoValueMenu(const QRBUserPrefs& prefs, Prefs id, int32_t action, int current)
{
    juce::PopupMenu menu;
    for (int value = 0; value < 2; ++value)
        menu.addItem(cantorPair(action, value), valueName(prefs, id, value), true, current == value);
    return menu;
}
} // namespace

bool systemHasDarkModeSetting() { return true; }

juce::PopupMenu buildPreferencesMenu(const QRBUserPrefs& prefs, const QRBPreferencesMenuContext& context)
{
    juce::PopupMenu menu;
    // Takes any value type that casts to int, and counts exactly 1 as on.
    const auto on = [](auto value) { return static_cast<int>(value) == 1; };

    // Plain switches carry 0 whether ticked or not, so the id asks for a change and does not say
    // which state is wanted.
    menu.addItem(cantorPair(QRBMenuAction::alwaysOpenAdvPane, 0), labelOf(prefs, Prefs::AlwaysOpenAdvPane), true,
                 on(prefs.alwaysOpenAdvPane.value));
    menu.addSubMenu(
        labelOf(prefs, Prefs::Granularity),
        twoValueMenu(prefs, Prefs::Granularity, QRBMenuAction::granularity, static_cast<int>(prefs.granularity.value)));
    menu.addSubMenu(labelOf(prefs, Prefs::DoubleClickKeyEntry),
                    twoValueMenu(prefs, Prefs::DoubleClickKeyEntry, QRBMenuAction::keyEntry,
                                 static_cast<int>(prefs.doubleClickKeyEntry.value)));

    // Kept as a number because it can be 0, 1 or 2; the on() test would merge 0 and 2.
    const int darkMode = static_cast<int>(prefs.darkMode.value);
    if (context.systemHasDarkMode)
    {
        juce::PopupMenu darkModeMenu;
        for (int value = 0; value < 3; ++value)
            darkModeMenu.addItem(cantorPair(QRBMenuAction::darkMode, value), valueName(prefs, Prefs::DarkMode, value),
                                 true, darkMode == value);
        menu.addSubMenu(labelOf(prefs, Prefs::DarkMode), darkModeMenu);
    }
    else
    {
        // One item switching between On and Off.
        menu.addItem(cantorPair(QRBMenuAction::darkMode, darkMode == 1 ? 0 : 1),
                     "Enable " + labelOf(prefs, Prefs::DarkMode), true, darkMode == 1);
    }

    menu.addItem(cantorPair(QRBMenuAction::metering, 0), labelOf(prefs, Prefs::Metering), true,
                 on(prefs.metering.value));
    menu.addItem(cantorPair(QRBMenuAction::scrolling, 0), labelOf(prefs, Prefs::Scrolling), true,
                 on(prefs.scrolling.value));
    menu.addItem(cantorPair(QRBMenuAction::tooltips, 0), labelOf(prefs, Prefs::Tooltips), true,
                 on(prefs.tooltips.value));
    menu.addItem(cantorPair(QRBMenuAction::hoverMarkers, 0), labelOf(prefs, Prefs::HoverMarkers), true,
                 on(prefs.hoverMarkers.value));

    juce::PopupMenu gpuMenu;
    const int gpu = static_cast<int>(prefs.gpuAcceleration.value);
    // Compares the stored choice with the one the window was opened with. Opened with 1 and now
    // set to 0, the row for 0 is ticked and gets the suffix; switching back to 1 removes it.
    const juce::String reopen = gpu != context.gpuAccelerationAtOpen ? " (Reopen to Update)" : "";
    for (const int value : {1, 0})
    {
        const bool ticked = gpu == value;
        // The row for 0 can always be chosen. When acceleration is not recommended, a stored 1
        // still shows its tick, but on a disabled row.
        gpuMenu.addItem(cantorPair(QRBMenuAction::gpuAcceleration, value),
                        valueName(prefs, Prefs::GPUAcceleration, value) + (ticked ? reopen : juce::String()),
                        value == 0 || context.gpuAccelerationRecommended, ticked);
    }
    menu.addSubMenu(labelOf(prefs, Prefs::GPUAcceleration), gpuMenu);

    juce::PopupMenu sizeMenu;
    bool anyTicked = false;
    // Here the action number varies and the value stays 0: the size at index 2 uses windowSize80 +
    // 2. The size actions must therefore stay consecutive and in the order of menuWindowSizes.
    for (std::size_t i = 0; i < menuWindowSizes.size(); ++i)
    {
        const bool ticked = prefs.uiScale.value == menuWindowSizes[i];
        anyTicked = anyTicked || ticked;
        sizeMenu.addItem(cantorPair(QRBMenuAction::windowSize80 + static_cast<int32_t>(i), 0),
                         juce::String(prefs.uiScale.getValueName(menuWindowSizes[i])), true, ticked);
    }
    // A scale that equals none of the offered sizes gets a row of its own, ticked but disabled, so
    // its id of -1 is never returned as a choice.
    if (!anyTicked)
    {
        sizeMenu.addSeparator();
        sizeMenu.addItem(-1, juce::String(prefs.uiScale.getValueText()), false, true);
    }
    menu.addSubMenu(labelOf(prefs, Prefs::UIScale), sizeMenu);

    // Sorting comes last, so the order of the calls above does not set the order shown; an entry
    // added after this line would stay unsorted at the end.
    sortPopupMenuByText(menu);
    return menu;
}

juce::PopupMenu buildLanguageMenu(QRBLanguage::Language effective)
{
    juce::PopupMenu menu;
    // The language's enum value is the second half of the id. If the effective language is not in
    // the list, no row is ticked.
    for (const int32_t language : LRK0047Params::menuLanguages())
        menu.addItem(
            cantorPair(QRBMenuAction::language, language),
            juce::String::fromUTF8(QRBLanguage::nativeName(static_cast<QRBLanguage::Language>(language)).c_str()), true,
            language == static_cast<int32_t>(effective));
    return menu;
}

juce::PopupMenu buildDiagnosticsMenu(std::unique_ptr<juce::Component> content)
{
    juce::PopupMenu menu;
    // Ownership of the read-out moves into the menu item; null content leaves the menu empty.
    if (content != nullptr)
        menu.addCustomItem(diagnosticsItemId,
                           std::make_unique<QRBPopupMenu::CustomComponent>(std::move(content), false), nullptr,
                           juce::String());
    return menu;
}

juce::PopupMenu buildPreferencesMenu(QRBMenuEditor& editor)
{
    QRBPreferencesMenuContext context;
    // Taken from the editor and not from the preferences, whose value may have changed since the
    // window opened.
    context.gpuAccelerationAtOpen = editor.gpuAccelerationAtOpen();
    context.gpuAccelerationRecommended = LRK0047GPU::isGPUAccelerationDefaultOn();
    context.systemHasDarkMode = systemHasDarkModeSetting();
    return buildPreferencesMenu(editor.getPrefs(), context);
}

juce::PopupMenu buildLanguageMenu(QRBMenuEditor& editor) { return buildLanguageMenu(editor.effectiveLanguage()); }

juce::PopupMenu buildDiagnosticsMenu(QRBMenuEditor& editor)
{
    return buildDiagnosticsMenu(editor.createDiagnosticsPopup());
}

void showTaskButtonMenu(QRBMenuEditor& editor, juce::Point<int> anchor, QRBComponent* taskButton, juce::PopupMenu menu)
{
    showEditorMenu(editor, std::move(menu), anchor, {taskButton, 0, false});
}

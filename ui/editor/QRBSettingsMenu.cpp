/*
 * Builds the editor's context menu, shows it and carries out what the user picks. Each item's id
 * packs an action and an argument into one integer with a Cantor pairing, and handleMenuResult
 * unpacks it once the asynchronous menu closes. Between those moments a QRBMenuTarget carries the
 * parameter under the pointer, the component to reset and the ticket of the menu, since the editor
 * may have changed or gone by then. Menus built elsewhere go the same way through showEditorMenu.
 */
#include "ui/editor/QRBSettingsMenu.h"

#include "core/parameters/QRBAudioParameter.h"
#include "core/prefs/QRBUserPrefs.h"
#include "core/processor/QRBAudioProcessor.h"
#include "core/settingsurl/QRBSettingsUrl.h"
#include "platform/desktop/BrowserLauncher.h"
#include "product/tables/LRK0047DSPParams.h"
#include "product/tables/LRK0047Layout.h"
#include "product/tables/LRK0047Params.h"
#include "ui/controls/QRBControl.h"
#include "ui/editor/QRBMidiLearnMenu.h"
#include "ui/editor/QRBPreferencesMenu.h"
#include "ui/render/QRBPopupMenu.h"

#include <algorithm>

namespace
{
// Valid indices run from 0 to 68. performAction relies on this bound before it casts an index to
// unsigned, where -1 would turn into a huge number.
constexpr int32_t parameterCount = 69;

bool isParameterIndex(int32_t index) { return index >= 0 && index < parameterCount; }

juce::String utf8(const char* text) { return juce::String::fromUTF8(text); }

// Clears the measuring flag and leaves the load at -1, so no old figure stays behind. Repeated
// calls do no harm, which matters because each closing menu may come through here, whether it
// started a measurement or not.
void stopLoadMeasuring(QRBCPUUsage* usage)
{
    if (usage == nullptr)
        return;
    usage->measuring.exchange(false, std::memory_order_acq_rel);
    usage->load.exchange(-1.0f, std::memory_order_acq_rel);
}

// The language arrives as a plain integer unpacked from an item id, so it is looked up in the
// offered list before it is cast to the enum and stored.
bool isMenuLanguage(int32_t language)
{
    const auto& languages = LRK0047Params::menuLanguages();
    return std::find(languages.begin(), languages.end(), language) != languages.end();
}

// Visible, and so is every ancestor (whether the window is on screen does not matter).
bool isShowingInWindow(const juce::Component& component)
{
    for (const juce::Component* c = &component; c != nullptr; c = c->getParentComponent())
        if (!c->isVisible())
            return false;
    return true;
}

void openPage(const juce::String& address) { lrk::desktop::openInBrowser(address.toStdString()); }

// Runs one unpacked action. The argument matters only to actions that offer a choice, and a value
// outside an action's range is dropped without any change.
void performAction(QRBMenuEditor& editor, int32_t action, int32_t argument, const QRBMenuTarget& target)
{
    using Prefs = QRBUserPrefs::Prefs;
    QRBAudioProcessor& processor = editor.getProcessor();
    QRBUserPrefs& prefs = editor.getPrefs();
    QRBPresetController& presets = *processor.getPresetController();
    // The flag has to be tested along with the index: a menu opened away from any control carries
    // index 0, which on its own would pass as the first parameter.
    const bool hasParameter = target.hasParameter && isParameterIndex(target.parameterIndex);

    switch (action)
    {
        case QRBMenuAction::copySettingsUrl: editor.setClipboardText(QRBSettingsUrl::getSettingsUrl(processor)); break;
        case QRBMenuAction::pasteSettings:
        {
            // The clipboard may have changed since the menu was built.
            const juce::String text = editor.getClipboardText();
            if (isPasteAvailable(text))
                QRBSettingsUrl::pasteSettings(processor, text);
            break;
        }
        case QRBMenuAction::resetAllToDefaults:
            presets.loadPreset(presets.getFavoriteIndex(), true, true);
            processor.getPluginState().setParameterLockStates({});
            // The locks are read back from the plugin state, so the editor takes over what was
            // stored there.
            editor.applyLockStates(processor.getPluginState().getParameterLockStates());
            break;
        case QRBMenuAction::resetToLastPreset:
            // A recorded preset that was deleted since leaves the current one as it is.
            if (const auto index = presets.findPresetIndex(presets.getLastPresetRecorded()))
                presets.loadPreset(index.get(), true, true);
            break;
        // Creating and updating open the same modal state, 2. Entry 0 tells them apart (0 creates,
        // 1 updates), and an update also passes the last recorded preset in entry 3.
        case QRBMenuAction::createPreset: editor.requestModalState(2, {true, {{0, 0}}}); break;
        case QRBMenuAction::updatePreset:
            editor.requestModalState(2, {true, {{0, 1}, {3, presets.getLastPresetRecorded()}}});
            break;
        case QRBMenuAction::resetParameter:
            if (hasParameter)
            {
                // The table holds the default in the parameter's own units while setValue takes
                // the normalised value, hence the conversion. In JUCE setting a value does not by
                // itself tell the listeners, so the message follows.
                const auto index = static_cast<unsigned>(target.parameterIndex);
                const float normalised =
                    LRK0047Params::toNormalised(index, LRK0047Params::parameterSpec(index).defaultValue);
                QRBAudioParameter& parameter = processor.getParameterByIndex(target.parameterIndex);
                parameter.setValue(normalised);
                parameter.sendValueChangedMessageToListeners(normalised);
            }
            break;
        case QRBMenuAction::showInManual:
            if (hasParameter)
                openPage(manualAddress() + "#" +
                         utf8(LRK0047Params::parameterSpec(static_cast<unsigned>(target.parameterIndex)).id));
            break;
        // These items carry no argument: the action itself names the preference, and the editor
        // flips it.
        case QRBMenuAction::alwaysOpenAdvPane:
        case QRBMenuAction::metering:
        case QRBMenuAction::scrolling:
        case QRBMenuAction::tooltips:
        case QRBMenuAction::hoverMarkers: editor.togglePreference(action); break;
        case QRBMenuAction::keyEntry:
            if (argument == 0 || argument == 1)
            {
                // The new value is stored before preferenceChanged is called, so whatever reads
                // the preference in response finds the new choice. Granularity and language below
                // keep the same order.
                prefs.doubleClickKeyEntry.set(static_cast<QRBUserPrefs::DoubleClickKeyEntry>(argument));
                editor.preferenceChanged(static_cast<int32_t>(Prefs::DoubleClickKeyEntry));
            }
            break;
        case QRBMenuAction::granularity:
            if (argument == 0 || argument == 1)
            {
                prefs.granularity.set(static_cast<QRBUserPrefs::Granularity>(argument));
                editor.preferenceChanged(static_cast<int32_t>(Prefs::Granularity));
            }
            break;
        case QRBMenuAction::language:
            if (isMenuLanguage(argument))
            {
                prefs.language.set(static_cast<QRBLanguage::Language>(argument));
                editor.preferenceChanged(static_cast<int32_t>(Prefs::Language));
            }
            break;
        case QRBMenuAction::lockParameter:
            if (hasParameter)
                editor.toggleLockState(target.parameterIndex);
            break;
        case QRBMenuAction::darkMode:
            if (argument >= 0 && argument <= 2)
                editor.applyColourTheme(argument);
            break;
        case QRBMenuAction::readManual: openPage(manualAddress()); break;
        case QRBMenuAction::gpuAcceleration:
            // Takes effect when the window is opened again.
            if (argument == 0 || argument == 1)
                prefs.gpuAcceleration.set(static_cast<QRBUserPrefs::GPUAcceleration>(argument));
            break;
        case QRBMenuAction::midiLearnMode: editor.toggleMidiLearn(); break;
        default:
            // The window size actions must stay consecutive and in the order of menuWindowSizes,
            // because the distance from windowSize80 is the table index: windowSize80 itself reads
            // entry 0.
            if (action >= QRBMenuAction::windowSize80 && action <= QRBMenuAction::windowSize200)
                editor.setUIScalePercent(
                    menuWindowSizes[static_cast<std::size_t>(action - QRBMenuAction::windowSize80)]);
            break; // the diagnostics item handles its own clicks
    }
}

// Both lookups can fail, for instance after the recorded preset was deleted. The name is then
// empty and the menu shows a pair of quotes with nothing between them.
juce::String lastRecordedPresetName(QRBAudioProcessor& processor)
{
    const QRBPresetController& presets = *processor.getPresetController();
    if (const auto index = presets.findPresetIndex(processor.getPluginState().getLastPresetRecorded()))
        if (const auto preset = presets.getPreset(index.get()))
            return preset.get().name;
    return {};
}

void showMenu(QRBMenuEditor& editor, juce::PopupMenu menu, juce::Point<int> position, QRBMenuTarget target,
              bool fromTaskButton)
{
    juce::PopupMenu::dismissAllActiveMenus();
    // The ticket must be in the target before the callback below copies it. It lets
    // handleMenuResult tell this menu from one dismissed just above, whose callback may still
    // arrive later.
    target.menu = editor.beginMenu();
    editor.setPopupMenuOpen(true);

    juce::Component& content = editor.getContentComponent();
    // The position is relative to the content component, while JUCE wants a screen area. An area
    // of zero size makes the menu open at that point.
    const juce::Point<int> screen = content.localPointToGlobal(position);
    auto options = juce::PopupMenu::Options()
                       .withTargetComponent(&content)
                       .withTargetScreenArea({screen.x, screen.y, 0, 0})
                       .withMaximumNumColumns(1)
                       .withStandardItemHeight(22);
    options = fromTaskButton ? options.withItemThatMustBeVisible(0) : options.withMinimumWidth(30);

    // The load measuring goes off when the editor is gone too.
    std::shared_ptr<QRBCPUUsage> usage = editor.getProcessor().getCPUUsage();
    // The host is a raw pointer and cannot tell when the editor is deleted, so it is handed on
    // only while the safe pointer to the editor's component is still set. The usage object is held
    // by shared ownership and so can be reached in either case.
    juce::Component::SafePointer<juce::Component> owner(&editor.getEditorComponent());
    QRBMenuEditor* const host = &editor;
    menu.showMenuAsync(options, [owner, host, target, usage](int result) {
        if (owner == nullptr)
            stopLoadMeasuring(usage.get());
        handleMenuResult(result, owner != nullptr ? host : nullptr, target);
    });
}
} // namespace

juce::String manualAddress() { return QRBSettingsUrl::productAddress() + "/manual/3.11"; }

// Looks only for the product address, or the same address with .com shortened to .co, anywhere in
// the text. It does not parse the settings, so an enabled paste item does not promise that the
// text can be applied.
bool isPasteAvailable(const juce::String& clipboardText)
{
    const juce::String address = QRBSettingsUrl::productAddress();
    const juce::String variant = address.replace(".com", ".co");
    const auto holds = [&](const juce::String& part) { return part.isEmpty() || clipboardText.contains(part); };
    return holds(address) || holds(variant);
}

// Parameter 0, momentary parameters and controls the host is driving cannot be locked. The host
// can take over or let go at any time, so the answer holds only for the moment and is asked anew
// for each menu.
bool isLockable(const QRBControl& control)
{
    const QRBParameterSpec& record = LRK0047Params::parameterSpec(control.getIndex());
    return control.getIndex() != 0 && record.momentary != 1 && control.hostDriven.load(std::memory_order_acquire) == 0;
}

// Returns the index of the control under a position given in content coordinates, or -1. Controls
// that are missing or hidden, themselves or through an ancestor, are passed over.
int32_t findMenuTarget(QRBMenuEditor& editor, juce::Point<int> position)
{
    juce::Component& content = editor.getContentComponent();
    const auto& order = LRK0047Params::controlOrder();
    // Going backwards lets the later control win where two overlap: with hits at places 3 and 7 of
    // the order, the one at 7 is returned.
    for (auto it = order.rbegin(); it != order.rend(); ++it)
    {
        QRBControl* control = editor.getControl(*it);
        if (control == nullptr || !isShowingInWindow(*control))
            continue;
        if (control->getLocalBounds().contains(control->getLocalPoint(&content, position)))
            return *it;
    }
    return -1;
}

// Only builds the menu and shows nothing. Over a control it starts with that parameter's items and
// leaves out the General part; elsewhere, or without a component, it is the other way round.
QRBSettingsMenuModel buildSettingsMenu(QRBMenuEditor& editor, juce::Point<int> position, QRBComponent* component)
{
    QRBSettingsMenuModel model;
    juce::PopupMenu& menu = model.menu;
    QRBAudioProcessor& processor = editor.getProcessor();
    const bool pasteAvailable = isPasteAvailable(editor.getClipboardText());

    const int32_t target = component != nullptr ? findMenuTarget(editor, position) : -1;
    // With no control found, -1 is stored as index 0 and the flag as false, so readers must check
    // the flag before using the index.
    model.target = {component, std::max(target, 0), target >= 0};
    if (target >= 0)
    {
        const QRBParameterSpec& record = LRK0047Params::parameterSpec(static_cast<unsigned>(target));
        const QRBControl& control = *editor.getControl(target);
        QRBPopupMenu::addHeader(menu, utf8(record.name));
        // Items without a choice use argument 0. JUCE reports 0 when a menu is dismissed, so no
        // item may have an id of 0.
        menu.addItem(cantorPair(QRBMenuAction::showInManual, 0), "Show in Plugin Manual", true, false);
        menu.addItem(cantorPair(QRBMenuAction::resetParameter, 0), "Reset to Factory Default Value",
                     control.isEnabled(), false);
        if (isLockable(control))
        {
            const auto locks = processor.getPluginState().getParameterLockStates();
            // The tick shows the present lock, and picking the item toggles it.
            menu.addItem(cantorPair(QRBMenuAction::lockParameter, 0), "Lock When Switching Presets", true,
                         locks[static_cast<std::size_t>(target)]);
        }
    }

    menu.addSeparator();
    QRBPopupMenu::addHeader(menu, "Plugin Settings");
    menu.addItem(cantorPair(QRBMenuAction::copySettingsUrl, 0), "Copy as URL to Clipboard", true, false);
    menu.addItem(cantorPair(QRBMenuAction::pasteSettings, 0), "Paste From Clipboard", pasteAvailable, false);
    menu.addItem(cantorPair(QRBMenuAction::resetAllToDefaults, 0), "Reset All to Defaults", true, false);

    menu.addSeparator();
    QRBPopupMenu::addHeader(menu, "Presets");
    const QRBPresetController& presets = *processor.getPresetController();
    const juce::String quoted = utf8("\xE2\x80\x9C") + lastRecordedPresetName(processor) + utf8("\xE2\x80\x9D");
    const bool modified = presets.isModified();
    // Stays false when there is no current preset or its lookup fails, so the update item then
    // depends on the modified state alone. A modified preset from source 0 can be reset but not
    // updated.
    bool currentIsFactory = false;
    if (presets.getHasCurrent())
        if (const auto current = presets.getPreset(presets.getCurrentIndex()))
            currentIsFactory = current.get().source == 0;
    menu.addItem(cantorPair(QRBMenuAction::resetToLastPreset, 0), "Reset to " + quoted + " Preset", modified, false);
    menu.addItem(cantorPair(QRBMenuAction::updatePreset, 0), "Update " + quoted + " Preset",
                 modified && !currentIsFactory, false);
    menu.addItem(cantorPair(QRBMenuAction::createPreset, 0), "Create New Preset", true, false);

    if (target < 0)
    {
        menu.addSeparator();
        QRBPopupMenu::addHeader(menu, "General");
        // A choice of one language is no choice, so the submenu appears from two languages on.
        if (LRK0047Params::menuLanguages().size() > 1)
            menu.addSubMenu(juce::String(editor.getPrefs().labelOf(QRBUserPrefs::Prefs::Language)),
                            buildLanguageMenu(editor));
        menu.addSubMenu("Preferences", buildPreferencesMenu(editor));
        menu.addSubMenu("Diagnostics", buildDiagnosticsMenu(editor));
        menu.addSubMenu("MIDI Learn", createMidiLearnMenu(editor));
        menu.addSeparator();
        menu.addItem(cantorPair(QRBMenuAction::readManual, 0), "Read RV47 Manual", true, false);
    }
    return model;
}

// The position serves twice: it finds the control the menu is about and places the menu.
void showSettingsMenu(QRBMenuEditor& editor, juce::Point<int> position, QRBComponent* component)
{
    QRBSettingsMenuModel model = buildSettingsMenu(editor, position, component);
    showMenu(editor, std::move(model.menu), position, model.target, false);
}

void showEditorMenu(QRBMenuEditor& editor, juce::PopupMenu menu, juce::Point<int> position, QRBMenuTarget target)
{
    showMenu(editor, std::move(menu), position, target, true);
}

// Called once a menu has closed, also when nothing was picked. The tidying up comes before the
// action, so that it cannot undo what the action sets up, such as a modal state.
void handleMenuResult(int32_t result, QRBMenuEditor* editor, const QRBMenuTarget& target)
{
    if (editor == nullptr)
        return;
    // When a second menu replaces a first, the first one's late callback carries an older ticket
    // and skips this block. Otherwise it would mark the popup as closed and stop the load
    // measuring while the second menu is still open.
    if (editor->isLatestMenu(target.menu))
    {
        stopLoadMeasuring(editor->getProcessor().getCPUUsage().get());
        editor->setPopupMenuOpen(false);
        editor->resetModalButtons();
    }
    // The component may have been deleted while the menu was open, in which case the pointer is
    // null.
    if (QRBComponent* component = target.component.getComponent())
        component->resetState();

    // Zero means the menu was dismissed, so there is no pair to unpack.
    if (result <= 0)
        return;
    const QRBCantorPair pair = cantorUnpair(result);
    // Ids that do not unpack to a known action end here.
    if (pair.a < QRBMenuAction::first || pair.a > QRBMenuAction::last)
        return;
    performAction(*editor, pair.a, pair.b, target);
}

// Sorts the top level of a menu by rebuilding it from copies of its items. Headers and separators
// are sorted by their text like the other entries, so any grouping is lost.
void sortPopupMenuByText(juce::PopupMenu& menu)
{
    std::vector<juce::PopupMenu::Item> entries;
    // The false keeps the iterator out of submenus, so each one moves as a whole with its own
    // order unchanged.
    for (juce::PopupMenu::MenuItemIterator it(menu, false); it.next();)
        entries.push_back(it.getItem());
    // Natural comparison reads digits as numbers, which puts "Hall 2" before "Hall 10". The stable
    // sort keeps entries that compare equal in their former order.
    std::stable_sort(entries.begin(), entries.end(),
                     [](const auto& a, const auto& b) { return a.text.compareNatural(b.text) < 0; });
    juce::PopupMenu sorted;
    for (auto& entry : entries)
        sorted.addItem(std::move(entry));
    menu = std::move(sorted);
}

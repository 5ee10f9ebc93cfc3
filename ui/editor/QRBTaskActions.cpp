/*
 * Carries out what toolbar buttons, side-column buttons and the A/B signal ask for. The public
 * handlers run their work inside guarded() and pick an action by button id; the work then goes to
 * the processor, to a hook supplied by the owner, or to the browser. Hooks are tested before they
 * are called, so an owner may leave some empty. Presets, undo and the A/B slots are reached
 * through the processor on each call, and no state is kept here between clicks.
 */
#include "ui/editor/QRBTaskActions.h"

#include "ui/editor/QRBSettingsMenu.h"

#include "core/prefs/QRBUserPrefs.h"
#include "core/processor/QRBAudioProcessor.h"
#include "core/settingsurl/QRBSettingsUrl.h"
#include "platform/desktop/BrowserLauncher.h"
#include "product/tables/LRK0047Layout.h"

#include <exception>
#include <string>

namespace
{
// Unscoped, so the enumerators compare directly with the ids the buttons send. Two ids, 9 and 11,
// lead to the same A/B switch.
enum TaskButton : QRTaskButtonId
{
    undoButton = 4,
    redoButton = 5,
    prevPresetButton = 6,
    presetsButton = 7,
    nextPresetButton = 8,
    toggleABButton = 9,
    copyABButton = 10,
    toggleABSecondButton = 11,
    preferencesButton = 12,
    diagnosticsButton = 13,
    manualButton = 14,
    languageButton = 15,
    settingsUrlButton = 16,
    zoomInButton = 17,
    zoomOutButton = 18,
    midiLearnButton = 19
};

// Numbered apart from the toolbar ids, yet sideButtonMenuPoint looks these up in the same layout
// table, so a value must not collide with a TaskButton value.
enum SideTaskButton : int
{
    advancedControls = 0,
    showPluginOptions = 2,
    getCurrentSettings = 3
};

// Serves both as the presets button's state and as the modal state requested for it.
constexpr int presetBrowserState = 1;
constexpr int standardScale = 100;
constexpr int largestScale = 200;
constexpr int smallestScale = 80;

// Runs one action of a JUCE callback: whatever it throws stops that action only, so the editor
// goes on working and nothing reaches the host.
template <typename Action>
void guarded(const char* what, Action&& action)
{
    try
    {
        action();
    }
    catch (const std::exception& e)
    {
        // DBG expands to nothing in release builds, which would leave these names unused there and
        // cause warnings.
        juce::ignoreUnused(what, e);
        DBG(what << ": " << e.what());
    }
    catch (...)
    {
        juce::ignoreUnused(what);
        DBG(what << ": unknown exception");
    }
}
} // namespace

QRBTaskActions::QRBTaskActions(QRBAudioProcessor& processorIn, QRBUserPrefs& prefsIn, Hooks hooksIn)
    : processor(processorIn), prefs(prefsIn), hooks(std::move(hooksIn))
{}

bool QRBTaskActions::undoStep(QRBUndoManager& manager) { return manager.undo(); }

bool QRBTaskActions::redoStep(QRBUndoManager& manager) { return manager.redo(); }

std::optional<unsigned> QRBTaskActions::steppedPresetIndex(unsigned count, std::optional<unsigned> current,
                                                           int direction)
{
    // Must come first: with a count of 0 the unsigned count - 1 below would wrap to a huge index.
    if (count == 0)
        return std::nullopt;
    // An index past the end, such as 7 in a list of 5, is treated like no current preset: Next
    // gives 0, Prev gives 4.
    if (!current.has_value() || *current >= count)
        return direction >= 0 ? 0u : count - 1;
    // With 5 presets, Next from 4 gives 0 and Prev from 0 gives 4. Zero is tested before
    // subtracting because the index is unsigned.
    if (direction >= 0)
        return *current + 1 >= count ? 0u : *current + 1;
    return *current == 0 ? count - 1 : *current - 1;
}

std::optional<juce::Point<int>> QRBTaskActions::anchorPoint(QRTaskButtonId id)
{
    const auto& layout = LRK0047Params::taskButtonLayout();
    const auto entry = layout.find(id);
    if (entry == layout.end())
        return std::nullopt;
    return juce::Point<int>(static_cast<int>(entry->second.x), static_cast<int>(entry->second.y));
}

std::optional<juce::Point<int>> QRBTaskActions::sideButtonMenuPoint(int type)
{
    const auto& layout = LRK0047Params::taskButtonLayout();
    const auto entry = layout.find(type);
    if (entry == layout.end())
        return std::nullopt;
    const auto& button = entry->second;
    // The sum is formed before the cast, so a fractional part is dropped once, not once for each
    // term.
    return juce::Point<int>(static_cast<int>(button.x), static_cast<int>(button.y + button.height));
}

// The leading :: selects the free function; without it this member would call itself without end.
juce::String QRBTaskActions::manualAddress() { return ::manualAddress(); }

void QRBTaskActions::onTaskButton(QRTaskButtonId id, unsigned state)
{
    guarded("task button", [&] { runTaskButton(id, state); });
}

void QRBTaskActions::runTaskButton(QRTaskButtonId id, unsigned state)
{
    switch (id)
    {
        case undoButton: undoStep(processor.getUndoManager()); break;
        case redoButton: redoStep(processor.getUndoManager()); break;
        case prevPresetButton: stepPreset(-1); break;
        case nextPresetButton: stepPreset(1); break;
        case presetsButton:
            // State 1 opens the browser and state 0 goes back; other states are ignored.
            if (state == presetBrowserState)
            {
                if (hooks.requestModalState)
                    hooks.requestModalState(presetBrowserState, {});
            }
            else if (state == 0 && hooks.restorePreviousModalState)
                hooks.restorePreviousModalState();
            break;
        case toggleABButton:
        case toggleABSecondButton: toggleAB(false); break;
        case copyABButton: toggleAB(true); break;
        case preferencesButton:
        case diagnosticsButton:
        case languageButton:
        case midiLearnButton:
            // A button without a layout entry opens no menu, since there is no point to place it
            // at.
            if (const auto anchor = anchorPoint(id); anchor.has_value() && hooks.showButtonMenu)
                hooks.showButtonMenu(id, *anchor);
            break;
        case manualButton: lrk::desktop::openInBrowser(manualAddress().toStdString()); break;
        case settingsUrlButton: openSettingsAddress(); break;
        case zoomInButton:
            // The step starts from the window's live scale when the hook supplies it, otherwise
            // from the stored preference. The percentage is then handed on by zoomTo.
            zoomTo(zoomSteps(hooks.uiScalePercent ? hooks.uiScalePercent() : prefs.uiScale.value).above);
            break;
        case zoomOutButton:
            zoomTo(zoomSteps(hooks.uiScalePercent ? hooks.uiScalePercent() : prefs.uiScale.value).below);
            break;
        default: break;
    }
}

void QRBTaskActions::onTaskButtonAlt(QRTaskButtonId id)
{
    guarded("task button Alt-click", [&] {
        if (id == presetsButton)
        {
            // Loads by the recorded uuid and not by index, so it does not depend on a preset being
            // current. Without a preset controller the click does nothing.
            if (const auto& presets = processor.getPresetController())
                presets->loadPresetByUuid(presets->getLastPresetRecorded().toStdString());
        }
        else if (id == zoomInButton || id == zoomOutButton)
            zoomTo(standardScale);
    });
}

void QRBTaskActions::onTaskButtonCtrl(QRTaskButtonId id)
{
    guarded("task button Ctrl-click", [&] {
        if (id == settingsUrlButton)
        {
            // A plain click on this button opens the same address in the browser; here it is only
            // copied.
            const juce::String address = QRBSettingsUrl::getSettingsUrl(processor);
            if (hooks.copyToClipboard)
                hooks.copyToClipboard(address);
            else
                juce::SystemClipboard::copyTextToClipboard(address);
        }
        else if (id == zoomInButton)
            zoomTo(largestScale);
        else if (id == zoomOutButton)
            zoomTo(smallestScale);
    });
}

void QRBTaskActions::onSideTaskButton(int type, unsigned state)
{
    guarded("side task button", [&] {
        switch (type)
        {
            case advancedControls:
                if (hooks.setAdvancedPaneOpen)
                    hooks.setAdvancedPaneOpen(state != 0, false);
                break;
            case showPluginOptions:
                if (const auto point = sideButtonMenuPoint(type); point.has_value() && hooks.showSettingsMenu)
                    hooks.showSettingsMenu(*point);
                break;
            case getCurrentSettings: openSettingsAddress(); break;
            default: break;
        }
    });
}

void QRBTaskActions::onABAction(QRBControl::ABAction action)
{
    // Routed through onTaskButton to share its exception guard. The state argument of 0 is not
    // read by either A/B case.
    if (action == QRBControl::switchAB)
        onTaskButton(toggleABButton, 0);
    else if (action == QRBControl::copyAB)
        onTaskButton(copyABButton, 0);
}

void QRBTaskActions::stepPreset(int direction)
{
    const auto& presets = processor.getPresetController();
    if (presets == nullptr)
        return;
    const auto count = static_cast<unsigned>(presets->getPresets().size());
    // The index is asked for only when a preset is current; otherwise nullopt makes stepPreset
    // start from one end of the list.
    const std::optional<unsigned> current =
        presets->getHasCurrent() ? std::optional<unsigned>(presets->getCurrentIndex()) : std::nullopt;
    // The condition tests whether there is a result, not its value, so index 0 still loads. An
    // empty list loads nothing.
    if (const auto next = steppedPresetIndex(count, current, direction))
        presets->loadPreset(*next, true, true);
}

void QRBTaskActions::toggleAB(bool copy)
{
    const auto& presets = processor.getPresetController();
    // The A/B action still runs without a preset controller, just with an empty uuid.
    const juce::String uuid = presets != nullptr ? presets->getLastPresetRecorded() : juce::String();
    const int activeSlot = processor.getParameterManager().toggleAB(uuid, copy);
    // Uses the slot toggleAB reports after the action, so the arrow follows the manager's state.
    // Slot 1 is B.
    if (hooks.setCopyDirection)
        hooks.setCopyDirection(activeSlot == 1);
}

void QRBTaskActions::zoomTo(int percent)
{
    if (hooks.setUIScalePercent)
        hooks.setUIScalePercent(percent);
}

void QRBTaskActions::openSettingsAddress()
{
    lrk::desktop::openInBrowser(QRBSettingsUrl::getSettingsUrl(processor).toStdString());
}

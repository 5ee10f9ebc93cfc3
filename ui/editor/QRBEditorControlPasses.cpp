/*
 * Spreads one parameter's new value over the editor's controls and applies locks and preferences
 * to them. updateControlValue is the entry point: it shows the value on the control, passes it to
 * the sketch host and the HUD, then uses the parameter's record to hide, show or dim other
 * controls. Dimming has several sources, so a control holds a disabledBy flag per parameter index
 * and a watcher flag per watched parameter; updateDimmedState runs only when one of them flips.
 * Lock changes go through the plugin state, which is corrected to what the controls accepted.
 */
#include "core/prefs/QRBUserPrefs.h"
#include "core/processor/QRBAudioProcessor.h"
#include "product/tables/LRK0047Params.h"
#include "ui/controls/QRBHUDControl.h"
#include "ui/editor/QRBControlFactory.h"
#include "ui/render/sketch/QRBSketchPublic.h"

#include <algorithm>
#include <stdexcept>

namespace
{
enum Pane : int32_t
{
    advancedPaneA = 2,
    advancedPaneB = 3
};

// Menu actions of the settings menu that toggle a preference.
enum PreferenceAction : int
{
    toggleAlwaysOpenAdvPane = 11,
    toggleMetering = 13,
    toggleScrolling = 14,
    toggleTooltips = 15,
    toggleHoverMarkers = 17
};

bool scrollKind(int32_t kind) { return kind == 0 || kind == 6 || kind == 13; }

bool contains(const std::vector<int32_t>& list, int32_t value)
{
    return std::find(list.begin(), list.end(), value) != list.end();
}

// Fits only enums whose two values are 0 and 1: 0 becomes 1, and any other value, 2 included,
// becomes 0.
template <typename Enum>
Enum inverted(Enum value)
{
    return static_cast<Enum>(static_cast<int>(value) == 0 ? 1 : 0);
}
} // namespace

void QRBControlFactory::updateControlValue(unsigned index, float value, float second)
{
    const auto& control = controls.at(index);
    // A parameter may have no control. The result only gates the flash at the end; the steps
    // between run even when the shown value did not change.
    const bool changed = control != nullptr && control->showValue(value);

    context.sketchHost.updateParameterValue(static_cast<int32_t>(index), value, second);

    if (context.hud != nullptr)
        context.hud->showParameterValue(index, LRK0047Params::fromNormalised(index, value));

    updateDependentVisibility(index, value);
    updateDependentDimming(index, value);

    if (const auto& presets = context.processor.getPresetController())
        presets->updateModified(static_cast<int>(index), value);

    const int32_t pane = recordOf(index).pane;
    // An unset callback counts as a closed pane, so the button still flashes for a changed control
    // on either advanced pane.
    const bool paneOpen = context.isAdvancedPaneOpen && context.isAdvancedPaneOpen();
    if (changed && !paneOpen && (pane == advancedPaneA || pane == advancedPaneB) && context.flashAdvancedButton)
        context.flashAdvancedButton();
}

void QRBControlFactory::updateDependentVisibility(unsigned index, float normalised)
{
    const QRBParameterSpec& record = recordOf(index);
    if (record.shownPerChoice.empty() || record.hiddenPerChoice.empty())
        return;
    const float plain = LRK0047Params::fromNormalised(index, normalised);
    // Written as a negation so that NaN is turned away along with negative values; converting
    // either to an unsigned index would be undefined.
    if (!(plain >= 0.0f))
        return;
    // The fraction is dropped, so a plain value of 2.7 selects choice 2.
    const auto choice = static_cast<std::size_t>(plain);
    if (choice >= record.shownPerChoice.size() || choice >= record.hiddenPerChoice.size())
        return;

    auto setShown = [this](int32_t j, bool shown) {
        if (const auto& control = controls.at(static_cast<std::size_t>(j)))
            control->setVisible(shown);
    };
    // Hiding comes first, so a control listed on both sides for this choice ends up visible.
    for (int32_t j : record.hiddenPerChoice[choice])
        setShown(j, false);
    for (int32_t j : record.shownPerChoice[choice])
        setShown(j, true);
}

// Works in two passes: the first sets this parameter's own flag in its dependents, the second
// brings the watcher flags of all controls in line with which sources are dimmed now. The second
// runs even when this record disables nothing.
void QRBControlFactory::updateDependentDimming(unsigned index, float normalised)
{
    const QRBParameterSpec& record = recordOf(index);
    if (!record.disablesWhen.empty())
    {
        // The listed parameters are disabled while this one holds the key's value.
        const float plain = LRK0047Params::fromNormalised(index, normalised);
        const auto entry = record.disablesWhen.find(plain);
        for (int32_t j : record.dependents)
        {
            const auto& control = controls.at(static_cast<std::size_t>(j));
            if (control == nullptr)
                continue;
            // A value without an entry gives 0 for every dependent, which withdraws an earlier
            // disable by this parameter. Flags set by other parameters sit in other slots and
            // stay.
            const uint8_t flag = entry != record.disablesWhen.end() && contains(entry->second, j) ? 1 : 0;
            if (control->disabledBy.at(index).exchange(flag) != flag)
                control->updateDimmedState();
        }
    }

    for (unsigned k = 0; k < parameterCount && k < controls.size(); ++k)
    {
        const auto& source = controls[k];
        if (source == nullptr)
            continue;
        const bool dimmed = source->dimmed.load() != 0;
        for (int32_t j : recordOf(k).dependents)
        {
            const auto& target = controls.at(static_cast<std::size_t>(j));
            if (target == nullptr || recordOf(static_cast<unsigned>(j)).watchDependents != 1)
                continue;
            const auto watcher = target->watchers.find(k);
            // Every watched source needs its watcher entry beforehand; a missing one throws
            // instead of being added here.
            if (watcher == target->watchers.end())
                throw std::out_of_range("invalid map<K, T> key");
            // The flag is the inverse of the source's state: 1 while the source is not dimmed, 0
            // once it is.
            if (watcher->second.exchange(!dimmed) != !dimmed)
                target->updateDimmedState();
        }
    }
}

void QRBControlFactory::updateControlEnablement()
{
    for (const auto& control : controls)
    {
        if (control == nullptr)
            continue;
        const uint8_t enabled = control->getParameter().isEnabledAndActive() ? 1 : 0;
        if (control->enabled.load() == enabled)
            continue;
        control->enabled.store(enabled);
        // A host-driven control stays closed to input even when its parameter is enabled.
        control->setEnabled(enabled != 0 && control->hostDriven.load() == 0);
        const uint8_t disabled = enabled != 0 ? 0 : 1;
        // The control's own index serves as the slot for its own enablement. A record naming
        // itself as a dependent would make updateDependentDimming write the same slot.
        if (control->disabledBy.at(control->getIndex()).exchange(disabled) != disabled)
            control->updateDimmedState();
    }
}

bool QRBControlFactory::canBeLocked(const QRBParameterSpec& record)
{
    return record.index != 0 && record.momentary != 1;
}

void QRBControlFactory::applyLockStates(const std::array<bool, parameterCount>& flags)
{
    // Collects the locks the controls really hold. Asking for a lock on index 0 while it is
    // unlocked leaves shown[0] false, so the state is written back without it; parameters without
    // a control also end as false.
    std::array<bool, parameterCount> shown{};
    for (unsigned i = 0; i < parameterCount; ++i)
    {
        const auto& control = controls.at(i);
        if (control == nullptr)
            continue;
        auto& data = control->getPainter()->data;
        auto writer = data.makeWriter();
        if (canBeLocked(recordOf(i)) && (writer.data->locked != 0) != flags[i])
        {
            writer.data->locked = flags[i] ? 1 : 0;
            writer.commit();
            control->markNeedsRedraw();
        }
        shown[i] = writer.data->locked != 0;
    }
    if (shown != flags)
        context.processor.getPluginState().setParameterLockStates(shown);
}

// Returns false on every path, so the result does not tell whether the lock changed.
bool QRBControlFactory::toggleLockState(unsigned index)
{
    const auto& control = controls.at(index);
    if (control == nullptr || !canBeLocked(recordOf(index)) || control->hostDriven.load() != 0)
        return false;
    auto& state = context.processor.getPluginState();
    auto flags = state.getParameterLockStates();
    flags[index] = !flags[index];
    state.setParameterLockStates(flags);
    applyLockStates(flags);
    return false;
}

void QRBControlFactory::togglePreference(int action)
{
    QRBUserPrefs& prefs = context.prefs;
    switch (action)
    {
        case toggleAlwaysOpenAdvPane: prefs.alwaysOpenAdvPane.set(inverted(prefs.alwaysOpenAdvPane.value)); break;
        case toggleMetering:
            prefs.metering.set(inverted(prefs.metering.value));
            // Read after set, so the host gets the new setting.
            context.sketchHost.setMeteringEnabled(prefs.metering.value == QRBUserPrefs::Metering::Enabled);
            break;
        case toggleScrolling:
        {
            prefs.scrolling.set(inverted(prefs.scrolling.value));
            const bool on = prefs.scrolling.value == QRBUserPrefs::Scrolling::Enabled;
            // Turning scrolling on reaches only the control kinds scrollKind accepts; turning it
            // off clears the flag on all controls.
            for (const auto& control : controls)
                if (control != nullptr)
                    control->scrollEnabled = on && scrollKind(recordOf(control->getIndex()).controlKind);
            break;
        }
        case toggleTooltips:
        {
            prefs.tooltips.set(inverted(prefs.tooltips.value));
            const bool on = prefs.tooltips.value == QRBUserPrefs::Tooltips::Enabled;
            for (const auto& control : controls)
                if (control != nullptr)
                    control->tooltipsEnabled = on;
            if (context.setTooltipsOnHover)
                context.setTooltipsOnHover(on);
            break;
        }
        case toggleHoverMarkers:
            prefs.hoverMarkers.set(inverted(prefs.hoverMarkers.value));
            pushDisplaySettings();
            break;
        default: break;
    }
}

void QRBControlFactory::setParameterAndNotify(int index, float value)
{
    // The sign is tested before the cast to size_t, where -1 would become a huge index.
    if (index < 0 || index >= static_cast<int>(parameterCount))
        return;
    QRBAudioParameter* parameter = context.processor.getParameterList()[static_cast<std::size_t>(index)];
    if (parameter == nullptr)
        return;
    // The value is stored before the listeners are told, and it is passed on without clamping.
    parameter->setValue(value);
    parameter->sendValueChangedMessageToListeners(value);
}

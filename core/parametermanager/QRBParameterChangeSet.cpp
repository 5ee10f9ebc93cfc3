/*
 * Records normalised parameter values with a preset name and a modified flag, and plays them back
 * into the processor. A set is filled either in one sweep over the parameters or entry by entry
 * while gestures run. Playback sends the values first and turns to the preset store last, so the
 * value changes are through when the selection or flag is restored. The store is held weakly and
 * locked at each use, so a set may outlive it.
 */
#include "core/parametermanager/QRBParameterChangeSet.h"

#include "core/parameters/QRBAudioParameter.h"
#include "core/presets/QRBPresetController.h"
#include "core/processor/QRBAudioProcessor.h"

#include <algorithm>

QRBParameterChangeSet::QRBParameterChangeSet(QRBAudioProcessor& owner, std::weak_ptr<QRBPresetController> controller)
    : processor(&owner), presetController(std::move(controller))
{}

float QRBParameterChangeSet::currentValue(int i) const
{
    const auto& parameter = processor->getParameterByIndex(i);
    return parameter.convertValue(parameter.getPlainValue(), QRBAudioParameter::conversionNormalise);
}

// Appends without searching, so a set that already holds entries would get second ones. Slots
// without a parameter are skipped.
void QRBParameterChangeSet::capture(const juce::String& setName)
{
    entries.reserve(entries.size() + QRBAudioProcessor::parameterCount);
    const auto& parameters = processor->getParameterList();
    for (int i = 0; i < QRBAudioProcessor::parameterCount; ++i)
        if (parameters[static_cast<std::size_t>(i)] != nullptr)
            append(i, currentValue(i));
    name = setName;
    updateModifiedFlag();
}

void QRBParameterChangeSet::updateModifiedFlag()
{
    const auto controller = presetController.lock();
    modified = controller == nullptr || controller->isModified();
}

void QRBParameterChangeSet::setValue(int i, float value)
{
    const auto entry = std::find_if(entries.begin(), entries.end(), [i](const Entry& e) { return e.index == i; });
    if (entry != entries.end())
        entry->value = value;
    else
        append(i, value);
}

const QRBParameterChangeSet::Entry* QRBParameterChangeSet::find(int i) const
{
    const auto entry = std::find_if(entries.begin(), entries.end(), [i](const Entry& e) { return e.index == i; });
    // Points into the vector, so the next append may leave it dangling.
    return entry != entries.end() ? &*entry : nullptr;
}

bool QRBParameterChangeSet::contains(int i) const { return find(i) != nullptr; }

void QRBParameterChangeSet::apply() const
{
    for (const auto& entry : entries)
    {
        auto& parameter = processor->getParameterByIndex(entry.index);
        parameter.setValue(entry.value);
        parameter.sendValueChangedMessageToListeners(entry.value);
    }

    const auto controller = presetController.lock();
    if (controller == nullptr)
        return;
    if (name.isNotEmpty())
    {
        controller->selectPresetByUuid(name, modified);
    }
    else if (controller->isModified() != modified)
    {
        // A flag that already matches is left alone and listeners hear nothing.
        controller->setModified(modified);
        controller->modifiedChanged.emit(modified);
    }
}

#include "core/processor/QRBAudioProcessor.h"

#include "core/parameters/QRBAudioParameter.h"
#include "core/parameters/QRBParameterText.h"
#include "core/state/QRBStateBlob.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <string>

namespace
{
const char* const rootTag = "MYPLUGINSETTINGS";
const char* const stateTag = "PluginState";
// What a state saved before the version attribute existed is taken to be.
const char* const unversionedStateVersion = "3.6.4";
} // namespace

void QRBAudioProcessor::getStateInformation(juce::MemoryBlock& destination)
{
    // Written straight from the values: the same bytes as the XML element the blob describes.
    // Hosts ask often with unchanged values, so each value's text is kept until it changes.
    const std::lock_guard<std::mutex> lock(stateTextMutex);
    std::array<QRBStateBlob::TextAttribute, parameterCount> values{};
    for (std::size_t j = 0; j < values.size(); ++j)
    {
        auto& cached = stateValueTexts[j];
        const float value = parameters[j]->getValue();
        if (!cached.valid || std::bit_cast<std::uint32_t>(cached.value) != std::bit_cast<std::uint32_t>(value))
            cached = {value, juce::var(static_cast<double>(value)).toString(), true}; // the XML writer's double form
        values[j] = {&stateAttributeNames[j], &cached.text};
    }
    QRBStateBlob::writeTexts(rootTag, values.data(), values.size(), pluginState.copyElement(), destination);
}

void QRBAudioProcessor::setStateInformation(const void* data, int sizeInBytes)
{
    const auto root = QRBStateBlob::read(data, sizeInBytes);
    if (root == nullptr || !root->getTagName().equalsIgnoreCase(rootTag))
        return;

    for (auto* child : root->getChildIterator())
    {
        if (!child->getTagName().equalsIgnoreCase(stateTag))
            continue;
        if (child->getStringAttribute("InstantiationVersion").isEmpty())
            child->setAttribute("InstantiationVersion", unversionedStateVersion);
        pluginState.loadFrom(*child);
        break;
    }

    for (auto* parameter : parameters)
    {
        float value = parameter->getValue();
        const auto name = "_" + parameter->getParameterID();
        if (root->hasAttribute(name))
        {
            // "nan", "inf" or a number too large for a float would reach the parameter as a
            // non-finite value: such an attribute is ignored.
            const auto stored = static_cast<float>(readLeadingNumber(root->getStringAttribute(name)));
            if (std::isfinite(stored))
                value = stored;
        }
        parameter->setValue(value);
        parameter->sendValueChangedMessageToListeners(value);
    }
}

void QRBAudioProcessor::midiMapUpdated()
{
    pushMidiMapToAudioThread(pluginState.getMidiMap());
    // A host restores states on its own thread; the editor's copy is renewed on the message
    // thread.
    if (juce::MessageManager::existsAndIsCurrentThread())
        midiMapChanged.emit();
    else
        midiMapAnnouncement.triggerAsyncUpdate();
}

void QRBAudioProcessor::pushMidiMapToAudioThread(const QRBMidiMap& map)
{
    const auto table = QRBMidiLearnTable::fromMap(map);
    audioThreadQueue.push([table](QRBAudioProcessor* processor) {
        if (processor != nullptr)
            processor->audioMidiMap = table;
    });
}

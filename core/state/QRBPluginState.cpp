/*
 * Keeps the settings as text attributes of one XML element, so saving is a copy of that element
 * and loading replaces it. Setters write the text and getters parse it on request; the MIDI map
 * alone also has a parsed cache. Loading drops that cache, and the next getMidiMap fills it again
 * from the new text.
 */
#include "core/state/QRBPluginState.h"

#include "core/state/QRBMidiMapJson.h"
#include "platform/win32/BoundedJson.h"

#include <nlohmann/json.hpp>

QRBPluginState::QRBPluginState()
{
    // MidiMap gets no default: a missing attribute reads as empty text, which gives an empty map.
    element.setAttribute("LastPresetRecorded", juce::String());
    element.setAttribute("AdvancedPaneIsOpen", "0");
    element.setAttribute("InstantiationVersion", "3.11.0");
    setParameterLockStates({});
}

QRBPluginState::~QRBPluginState() = default;

void QRBPluginState::setMidiMap(const QRBMidiMap& map)
{
    const std::lock_guard<std::mutex> guard(lock);
    element.setAttribute("MidiMap", juce::String::fromUTF8(midiMapToJson(map).c_str()));
    // Text and cache change under one lock, so no reader sees them differ.
    midiMapCache = map;
    midiMapCacheValid = true;
}

// Not const, since the first call after a load parses the text and fills the cache.
QRBMidiMap QRBPluginState::getMidiMap()
{
    const std::lock_guard<std::mutex> guard(lock);
    if (!midiMapCacheValid)
    {
        midiMapCache = midiMapFromJson(element.getStringAttribute("MidiMap").toStdString());
        midiMapCacheValid = true;
    }
    return midiMapCache;
}

void QRBPluginState::setAdvancedPaneIsOpen(bool open)
{
    const std::lock_guard<std::mutex> guard(lock);
    element.setAttribute("AdvancedPaneIsOpen", open ? "1" : "0");
}

bool QRBPluginState::getAdvancedPaneIsOpen() const
{
    const std::lock_guard<std::mutex> guard(lock);
    // Anything but exactly "1", a missing attribute included, counts as closed.
    return element.getStringAttribute("AdvancedPaneIsOpen") == "1";
}

void QRBPluginState::setLastPresetRecorded(const juce::String& uuid)
{
    const std::lock_guard<std::mutex> guard(lock);
    // A uuid comes from a preset file and may hold characters XML 1.0 cannot carry (controls,
    // U+FFFE, U+FFFF): written as character references they would make the whole blob unreadable.
    juce::String storable;
    storable.preallocateBytes(uuid.getNumBytesAsUTF8());
    // Goes by whole code points, so characters above U+FFFF are tested as one value. For example
    // 'a', U+0001, 'b' is stored as 'a', U+FFFD, 'b'.
    for (auto c : uuid)
    {
        const bool allowed = c == 0x9 || c == 0xa || c == 0xd || (c >= 0x20 && c <= 0xd7ff) ||
                             (c >= 0xe000 && c <= 0xfffd) || (c >= 0x10000 && c <= 0x10ffff);
        storable += allowed ? c : static_cast<juce::juce_wchar>(0xfffd);
    }
    element.setAttribute("LastPresetRecorded", storable);
}

juce::String QRBPluginState::getLastPresetRecorded() const
{
    const std::lock_guard<std::mutex> guard(lock);
    return element.getStringAttribute("LastPresetRecorded");
}

void QRBPluginState::setParameterLockStates(const std::array<bool, parameterCount>& locks)
{
    const std::lock_guard<std::mutex> guard(lock);
    // nlohmann's object keeps its keys in string order: "0", "1", "10", ...
    auto object = nlohmann::json::object();
    for (int i = 0; i < parameterCount; ++i)
        object[std::to_string(i)] = locks[static_cast<std::size_t>(i)];
    element.setAttribute("ParameterLockStates", juce::String::fromUTF8(object.dump().c_str()));
}

std::array<bool, QRBPluginState::parameterCount> QRBPluginState::getParameterLockStates() const
{
    std::array<bool, parameterCount> locks{};
    // The lock covers just the copy of the text; parsing works on that copy and holds up no other
    // caller.
    const auto text = [this] {
        const std::lock_guard<std::mutex> guard(lock);
        return element.getStringAttribute("ParameterLockStates").toStdString();
    }();
    if (text.empty())
        return locks;

    const auto document = lrk::win32::parseBoundedJson(text, maxStateJsonDepth).value;
    if (!document.is_object())
        return locks;

    for (int i = 0; i < parameterCount; ++i)
    {
        // Looks members up by name, so their order in the text does not matter.
        // {"0":true,"2":true} sets flag 0 and stops at the missing "1", leaving flag 2 false.
        const auto member = document.find(std::to_string(i));
        if (member == document.end() || !member->is_boolean())
            break;
        locks[static_cast<std::size_t>(i)] = member->get<bool>();
    }
    return locks;
}

void QRBPluginState::loadFrom(const juce::XmlElement& loaded)
{
    {
        const std::lock_guard<std::mutex> guard(lock);
        // Dropped under the same lock that replaces the element; otherwise getMidiMap could return
        // the map of the previous state.
        midiMapCache.clear();
        midiMapCacheValid = false;

        // Tag name, attributes and children, in their order (one pass over each list).
        if (&loaded != &element)
            element = loaded;
    }
    // Must stay outside the block above: std::mutex is not recursive, so a slot that calls a
    // getter here would lock it a second time on the same thread.
    changed.emit();
}

juce::XmlElement QRBPluginState::copyElement() const
{
    const std::lock_guard<std::mutex> guard(lock);
    return element;
}

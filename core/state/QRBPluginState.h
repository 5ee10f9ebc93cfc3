#pragma once

#include "core/midi/QRBMidiTypes.h"
#include "core/signals/QRBSignals.h"

#include <juce_core/juce_core.h>

#include <array>
#include <mutex>

// The per-instance settings that are not parameters, kept as the attributes of one
// "PluginState" element that travels in the state blob: the MIDI-learn map, whether the
// advanced pane is open, the last preset recorded, the parameter lock states and the version
// that created the instance. Attributes and children taken over from a loaded state that this
// version does not know travel along unchanged. The processor exposes it as
// QRBAudioProcessor::QRBPluginState. Any thread but the audio thread: a host restores and saves
// states on its own thread while JUCE's message thread stores learned maps and the editor's
// settings, so every call takes the state's lock (changed is emitted after it is released).
class QRBPluginState : public QRBSignals::Trackable
{
public:
    static constexpr int parameterCount = 69;

    QRBPluginState();
    ~QRBPluginState() override;

    QRBPluginState(const QRBPluginState&) = delete;
    QRBPluginState& operator=(const QRBPluginState&) = delete;

    // Emitted after a loaded state replaced this one.
    QRBSignals::Signal<void()> changed;

    // Writes "MidiMap" and keeps the map as the cache. Emits nothing.
    void setMidiMap(const QRBMidiMap& map);
    // The cache, else "MidiMap" as read by midiMapFromJson.
    QRBMidiMap getMidiMap();

    void setAdvancedPaneIsOpen(bool open);
    bool getAdvancedPaneIsOpen() const;
    // Characters XML cannot hold are stored as U+FFFD.
    void setLastPresetRecorded(const juce::String& uuid);
    juce::String getLastPresetRecorded() const;

    void setParameterLockStates(const std::array<bool, parameterCount>& locks);
    // Flags up to the first missing or non-boolean member; all false for text that is not a
    // JSON object or is nested deeper than maxStateJsonDepth.
    std::array<bool, parameterCount> getParameterLockStates() const;

    // Takes over every attribute and child of a loaded element, in order, then emits changed.
    void loadFrom(const juce::XmlElement& loaded);

    // A copy, for the state blob.
    juce::XmlElement copyElement() const;

private:
    mutable std::mutex lock;
    juce::XmlElement element{"PluginState"};
    QRBMidiMap midiMapCache;
    bool midiMapCacheValid = false;
};

#pragma once

#include <cstdint>
#include <map>
#include <utility>

// Kinds of MIDI message that MIDI learn binds. The processor exposes the enum as
// QRBAudioProcessor::MidiMessageType.
enum QRBMidiMessageType : int32_t
{
    midiPitchWheel = 0,
    midiController = 1,
    midiNote = 2, // note-on, note-off and polyphonic pressure of that note
    midiNone = 3  // anything else
};

// (type, number): the pitch wheel's number is -1, a controller's its controller number, a note's
// its note number. The channel is not part of the key, so every channel matches.
using QRBMidiKey = std::pair<QRBMidiMessageType, int>;

// The MIDI-learn map: key -> parameter index, ordered by type, then number.
using QRBMidiMap = std::map<QRBMidiKey, unsigned>;

// One incoming message as MIDI learn reads it.
struct QRBMidiEvent
{
    int samplePosition = 0;
    QRBMidiMessageType type = midiNone;
    int number = 0;
    float value = 0.0f; // 0..1
    bool isNoteOn = false;
    bool isNote = false; // note-on or note-off (not polyphonic pressure)
};

// Any thread, allocation-free. Missing data bytes read as 0.
QRBMidiEvent parseMidiMessage(const std::uint8_t* data, int numBytes, int samplePosition) noexcept;

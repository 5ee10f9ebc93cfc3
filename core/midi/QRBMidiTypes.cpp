/*
 * Decodes a raw MIDI message into an event with a value from 0 to 1; an unhandled message keeps
 * the event's default type.
 */
#include "core/midi/QRBMidiTypes.h"

namespace
{
// A value that is not above 0 (NaN included) gives 0, one that is not below 1 gives 1.
float heldToUnit(float v) noexcept
{
    if (!(v > 0.0f))
        return 0.0f;
    if (!(v < 1.0f))
        return 1.0f;
    return v;
}
} // namespace

QRBMidiEvent parseMidiMessage(const std::uint8_t* data, int numBytes, int samplePosition) noexcept
{
    QRBMidiEvent event;
    event.samplePosition = samplePosition;
    if (data == nullptr || numBytes <= 0)
        return event;

    // Drops the channel, so messages from all channels are treated alike.
    const int status = data[0] & 0xF0;
    // Missing data bytes of a short message read as 0.
    const int data1 = numBytes > 1 ? data[1] : 0;
    const int data2 = numBytes > 2 ? data[2] : 0;

    switch (status)
    {
        case 0xB0:
            event.type = midiController;
            event.number = data1;
            event.value = static_cast<float>(data2) / 127.0f;
            break;
        case 0xE0:
            event.type = midiPitchWheel;
            event.number = -1;
            // Low seven bits come first: bytes 0 and 64 give 8192 / 16383, just above 0.5, and 127
            // and 127 give exactly 1.
            event.value = static_cast<float>(data2 * 128 + data1) / 16383.0f;
            break;
        case 0x80:
        case 0x90:
            event.type = midiNote;
            event.number = data1;
            event.value = static_cast<float>(data2) / 127.0f;
            event.isNote = true;
            // A note-on with velocity 0 counts as note-off.
            event.isNoteOn = status == 0x90 && data2 > 0;
            break;
        // Pressure leaves isNote unset, which is how applyMidiLearn tells it from a played note.
        case 0xA0:
            event.type = midiNote;
            event.number = data1;
            event.value = static_cast<float>(data2) / 127.0f;
            break;
        default: return event;
    }

    // A data byte above 127 would exceed the range: 200 / 127 is about 1.57 and is held to 1.
    event.value = heldToUnit(event.value);
    return event;
}

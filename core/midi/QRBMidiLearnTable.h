#pragma once

#include "core/midi/QRBMidiTypes.h"

#include <array>
#include <cstdint>

// The audio thread's copy of the MIDI-learn map: one slot per key that a message can carry (the
// pitch wheel, 128 controllers, 128 notes), so lookups and learned bindings never allocate.
// Copies are plain bytes.
class QRBMidiLearnTable
{
public:
    static constexpr int slotCount = 1 + 128 + 128;
    static constexpr int maxParameterIndex = 68;

    QRBMidiLearnTable() noexcept { clear(); }

    // Entries that no message can match (a type outside 0..2, a number outside the type's range)
    // and parameter indices above 68 are left out.
    static QRBMidiLearnTable fromMap(const QRBMidiMap& map) noexcept;
    // Allocates; message thread.
    QRBMidiMap toMap() const;

    // Parameter index, or -1 when the key is not bound.
    int lookup(QRBMidiMessageType type, int number) const noexcept
    {
        const int s = slotOf(type, number);
        return s < 0 ? -1 : slots[static_cast<std::size_t>(s)];
    }

    // False (and nothing stored) for a key no message can carry or an index above 68.
    bool bind(QRBMidiMessageType type, int number, unsigned parameterIndex) noexcept;

    void clear() noexcept { slots.fill(-1); }
    bool operator==(const QRBMidiLearnTable&) const noexcept = default;

private:
    static int slotOf(QRBMidiMessageType type, int number) noexcept
    {
        switch (type)
        {
            case midiPitchWheel: return number == -1 ? 0 : -1;
            case midiController: return number >= 0 && number < 128 ? 1 + number : -1;
            case midiNote: return number >= 0 && number < 128 ? 129 + number : -1;
            default: return -1;
        }
    }

    std::array<std::int8_t, slotCount> slots{};
};

/*
 * Converts between the allocating MIDI-learn map and the fixed slot table, with bind as the
 * checked way in for each entry.
 */
#include "core/midi/QRBMidiLearnTable.h"

QRBMidiLearnTable QRBMidiLearnTable::fromMap(const QRBMidiMap& map) noexcept
{
    QRBMidiLearnTable table;
    // bind's result is ignored on purpose: a refused entry is skipped and the rest still load.
    for (const auto& [key, index] : map)
        table.bind(key.first, key.second, index);
    return table;
}

QRBMidiMap QRBMidiLearnTable::toMap() const
{
    QRBMidiMap map;
    auto add = [&](QRBMidiMessageType type, int number) {
        const int index = lookup(type, number);
        if (index >= 0)
            map[{type, number}] = static_cast<unsigned>(index);
    };
    // The pitch wheel has no number of its own; its key uses -1.
    add(midiPitchWheel, -1);
    for (int n = 0; n < 128; ++n)
        add(midiController, n);
    for (int n = 0; n < 128; ++n)
        add(midiNote, n);
    return map;
}

bool QRBMidiLearnTable::bind(QRBMidiMessageType type, int number, unsigned parameterIndex) noexcept
{
    const int s = slotOf(type, number);
    // The limit also keeps each index within int8_t, where -1 marks a free slot.
    if (s < 0 || parameterIndex > static_cast<unsigned>(maxParameterIndex))
        return false;
    slots[static_cast<std::size_t>(s)] = static_cast<std::int8_t>(parameterIndex);
    return true;
}

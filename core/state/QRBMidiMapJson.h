#pragma once

#include "core/midi/QRBMidiTypes.h"

#include <cstddef>
#include <string>

// The JSON attributes of the plug-in state are at most 3 deep ("MidiMap": [[[type, number],
// index]]; "ParameterLockStates" is 1); deeper text is refused whole.
inline constexpr std::size_t maxStateJsonDepth = 16;

// The stored form of the MIDI-learn map: a compact JSON array of [[type, number], index] in
// key order, e.g. [[[0,-1],13],[[1,7],17]]; an empty map is [].
std::string midiMapToJson(const QRBMidiMap& map);

// Reads elements in order until the first that is not of that shape (the ones before it stay);
// text that is not JSON or is nested deeper than maxStateJsonDepth gives an empty map. Entries with a type outside 0..2 or an index outside
// 0..68 are dropped and reading goes on. A later element with the same key wins. Never throws
// except for allocation failure.
QRBMidiMap midiMapFromJson(const std::string& text);

#pragma once

#include "core/midi/QRBMidiTypes.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <string>
#include <vector>

class QRBAudioProcessor;
class QRBMenuEditor;

// The "MIDI Learn" menu: the bindings of the editor's copy of the MIDI-learn map, their removal,
// and the mode item. Message thread.

// The item id of the MIDI-learn mode item.
inline constexpr int32_t midiLearnModeItemId = 435;

// "Pitch Bend", "CC #7", "Note C4" (note numbers 0..127; "Note " alone beyond), empty for any
// other type.
std::string midiSourceText(const QRBMidiKey& key);

// A sub-menu "Mapped (n) " of one ticked item per binding ("CC #7: A: Time"), each removing its
// own binding, and "Clear All" removing every listed one; then the mode item, ticked while
// MIDI-learn mode is on. Bindings to a parameter index beyond the table are not listed.
juce::PopupMenu createMidiLearnMenu(const QRBMidiMap& map, bool midiLearnOn,
                                    std::function<void(std::vector<QRBMidiKey>)> clear);

// The menu of the editor's map; its items clear through midiClearMap.
juce::PopupMenu createMidiLearnMenu(QRBMenuEditor& editor);

// Removes the keys from the map everywhere: the map is read again from the plug-in state (so
// bindings learned since the menu was built stay), the keys present are erased, and the result is
// stored in the plug-in state, handed to the audio thread and returned (the editor's new copy).
QRBMidiMap midiClearMap(QRBAudioProcessor& processor, const std::vector<QRBMidiKey>& keys);

/*
 * Builds the MIDI Learn menu from a MIDI map and removes bindings from that map. The editor
 * overload supplies the editor's map and a callback; a chosen row passes its keys to that
 * callback, which runs them through midiClearMap and puts the returned map back in the editor. The
 * menu works on copies of the keys, so it holds no reference into the map it was built from.
 */
#include "ui/editor/QRBMidiLearnMenu.h"

#include "core/processor/QRBAudioProcessor.h"
#include "product/tables/LRK0047Params.h"
#include "ui/editor/QRBSettingsMenu.h"

#include <array>
#include <memory>

std::string midiSourceText(const QRBMidiKey& key)
{
    static constexpr std::array<const char*, 12> noteNames{"C",  "Db", "D",  "Eb", "E",  "F",
                                                           "Gb", "G",  "Ab", "A",  "Bb", "B"};
    switch (key.first)
    {
        case midiPitchWheel: return "Pitch Bend";
        case midiController: return "CC #" + std::to_string(key.second);
        case midiNote:
            // The octave is the quotient less one: 60 gives C4, 61 gives Db4, 0 gives C-1 and 127
            // gives G9.
            if (key.second >= 0 && key.second <= 127)
                return "Note " + std::string(noteNames[static_cast<std::size_t>(key.second % 12)]) +
                       std::to_string(key.second / 12 - 1);
            return "Note ";
        default: return {};
    }
}

juce::PopupMenu createMidiLearnMenu(const QRBMidiMap& map, bool midiLearnOn,
                                    std::function<void(std::vector<QRBMidiKey>)> clear)
{
    // Shared, so the row actions all use one callback object; it may be empty, hence the test
    // before each call.
    const auto clearKeys = std::make_shared<std::function<void(std::vector<QRBMidiKey>)>>(std::move(clear));
    juce::PopupMenu mapped;
    std::vector<QRBMidiKey> listed;
    for (const auto& [key, parameterIndex] : map)
    {
        // A stored map may hold what learning never binds: another type, a parameter past the table.
        const bool learnable = key.first == midiPitchWheel || key.first == midiController || key.first == midiNote;
        if (!learnable || parameterIndex >= static_cast<unsigned>(LRK0047Params::parameterCount))
            continue;
        const std::string text = midiSourceText(key) + ": " + LRK0047Params::parameterSpec(parameterIndex).name;
        juce::PopupMenu::Item item(juce::String::fromUTF8(text.c_str()));
        // The init-capture copies the key, because C++17 lambdas cannot capture a structured
        // binding by name.
        item.setEnabled(true).setTicked(true).setAction([clearKeys, key = key] {
            if (*clearKeys)
                (*clearKeys)({key});
        });
        mapped.addItem(std::move(item));
        listed.push_back(key);
    }
    if (!listed.empty())
    {
        juce::PopupMenu::Item clearAll("Clear All");
        // Holds the listed keys by value; bindings skipped above are not among them, so Clear All
        // leaves those in the map.
        clearAll.setEnabled(true).setAction([clearKeys, listed] {
            if (*clearKeys)
                (*clearKeys)(listed);
        });
        mapped.addItem(std::move(clearAll));
    }

    juce::PopupMenu menu;
    menu.addSubMenu("Mapped (" + juce::String(static_cast<int>(listed.size())) + ") ", mapped);
    menu.addSeparator();
    menu.addItem(midiLearnModeItemId, juce::String::fromUTF8("MIDI Learn\xE2\x80\xA6"), true, midiLearnOn);
    return menu;
}

juce::PopupMenu createMidiLearnMenu(QRBMenuEditor& editor)
{
    // The actions run after the menu has closed, when the editor may be gone.
    juce::Component::SafePointer<juce::Component> owner(&editor.getEditorComponent());
    QRBMenuEditor* const host = &editor;
    return createMidiLearnMenu(editor.getMidiMap(), editor.isMidiLearnOn(),
                               [owner, host](std::vector<QRBMidiKey> keys) {
                                   // The raw host pointer is used only after the SafePointer shows
                                   // that the component still exists.
                                   if (owner != nullptr)
                                       host->getMidiMap() = midiClearMap(host->getProcessor(), keys);
                               });
}

QRBMidiMap midiClearMap(QRBAudioProcessor& processor, const std::vector<QRBMidiKey>& keys)
{
    QRBMidiMap map = processor.getPluginState().getMidiMap();
    // Erasing a key that has already gone does nothing, so a menu built earlier can still be used.
    for (const QRBMidiKey& key : keys)
        map.erase(key);
    processor.getPluginState().setMidiMap(map);
    processor.pushMidiMapToAudioThread(map);
    return map;
}

// The plug-in state's two JSON attributes: the same text is stored as "MidiMap" and as
// "ParameterLockStates" of a loaded element, then read back through the state's accessors.
#include "FuzzSupport.h"

#include "core/state/QRBMidiMapJson.h"
#include "core/state/QRBPluginState.h"

#include <juce_core/juce_core.h>

namespace
{
void checkMap(const QRBMidiMap& map)
{
    for (const auto& [key, index] : map)
    {
        LRK_FUZZ_CHECK(key.first == midiPitchWheel || key.first == midiController || key.first == midiNote);
        LRK_FUZZ_CHECK(index < static_cast<unsigned>(QRBPluginState::parameterCount));
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const auto* text = reinterpret_cast<const char*>(data);
    // Attributes come out of the XML reader as valid UTF-8; other bytes never reach the state.
    if (!juce::CharPointer_UTF8::isValidString(text, static_cast<int>(size)))
        return 0;
    const std::string raw(text, size);

    lrk::fuzz::runGuarded([&] {
        const auto direct = midiMapFromJson(raw);
        checkMap(direct);

        QRBPluginState state;
        QRBSignals::Trackable receiver;
        int changes = 0;
        const auto connection = state.changed.connect(receiver, [&changes] { ++changes; });

        juce::XmlElement loaded("PluginState");
        loaded.setAttribute("MidiMap", juce::String::fromUTF8(text, static_cast<int>(size)));
        loaded.setAttribute("ParameterLockStates", juce::String::fromUTF8(text, static_cast<int>(size)));
        state.loadFrom(loaded);
        LRK_FUZZ_CHECK(changes == 1);

        // The map read through the state is the parser's, and stays cached.
        const auto map = state.getMidiMap();
        LRK_FUZZ_CHECK(map == direct);
        LRK_FUZZ_CHECK(state.getMidiMap() == map);

        // What is written reads back as the same map.
        const auto written = midiMapToJson(map);
        LRK_FUZZ_CHECK(midiMapFromJson(written) == map);
        state.setMidiMap(map);
        LRK_FUZZ_CHECK(state.copyElement().getStringAttribute("MidiMap").toStdString() == written);

        const auto locks = state.getParameterLockStates();
        state.setParameterLockStates(locks);
        LRK_FUZZ_CHECK(state.getParameterLockStates() == locks);

        // The other attributes are untouched by the load: absent ones read as their empty forms.
        LRK_FUZZ_CHECK(!state.getAdvancedPaneIsOpen());
        LRK_FUZZ_CHECK(state.getLastPresetRecorded().isEmpty());
    });
    return 0;
}

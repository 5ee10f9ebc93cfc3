/*
 * Checks the MIDI learn menu from the text of a single MIDI source up to the effect of its items.
 * The first tests build menus from literal maps and compare texts, ids and ticks. The last one
 * runs the item actions against a fake editor and follows the changed map through the plug-in
 * state and the editor's copy to the audio side.
 */
#include "ui/editor/QRBMidiLearnMenu.h"

#include "product/engine/LRK0047ParameterIds.h"
#include "tests/ui/editor/MenuTestSupport.h"

#include <gtest/gtest.h>

using namespace lrk::test;
using namespace LRK0047ParameterIds;

namespace
{
// Notes are named with flats, and the octave is the number divided by 12, less one: 61 is 5 * 12 +
// 1, so Db4, and 127 is 10 * 12 + 7, so G9. A note outside 0 to 127 keeps the prefix with an empty
// name, while an unknown type gives no text at all.
TEST(MidiLearnMenu, SourceTextsOfPitchBendControllersAndNotes)
{
    struct Case
    {
        QRBMidiKey key;
        std::string text;
    };
    for (const auto& c :
         {Case{{midiPitchWheel, -1}, "Pitch Bend"}, Case{{midiController, 7}, "CC #7"}, Case{{midiNote, 60}, "Note C4"},
          Case{{midiNote, 61}, "Note Db4"}, Case{{midiNote, 0}, "Note C-1"}, Case{{midiNote, 127}, "Note G9"},
          Case{{midiNote, 128}, "Note "}, Case{{midiNote, -1}, "Note "}, Case{{midiNone, 5}, ""},
          Case{{static_cast<QRBMidiMessageType>(9), 5}, ""}})
        EXPECT_EQ(midiSourceText(c.key), c.text);
}

TEST(MidiLearnMenu, ListsTheBindingsTickedThenTheModeItem)
{
    // Three of the seven bindings are listed, and the count in the title is that of the listed
    // ones. Note 128 stays although it has no name, since its type can be learned.
    const QRBMidiMap map{{{midiPitchWheel, -1}, Feedback},
                         {{midiController, 7}, ATime},
                         {{midiNote, 128}, Mix},
                         {{midiController, 9}, 69u},
                         {{midiController, 10}, 4000000000u},
                         {{midiNone, 5}, Mix},
                         {{static_cast<QRBMidiMessageType>(9), 1}, Mix}};
    const auto menu = createMidiLearnMenu(map, true, {});
    EXPECT_EQ(textsOf(menu), (std::vector<std::string>{"Mapped (3) ", "---", "MIDI Learn\xE2\x80\xA6"}));
    const auto entries = entriesOf(menu);
    EXPECT_EQ(entries[2].id, midiLearnModeItemId);
    EXPECT_TRUE(entries[2].ticked);
    EXPECT_FALSE(entriesOf(createMidiLearnMenu(map, false, {}))[2].ticked);

    const auto mapped = entriesOf(*subMenuOf(menu, "Mapped (3) "));
    std::vector<std::string> texts;
    for (const auto& e : mapped)
    {
        texts.push_back(e.text);
        EXPECT_TRUE(e.enabled);
    }
    EXPECT_EQ(texts, (std::vector<std::string>{"Pitch Bend: Feedback", "CC #7: A: Time", "Note : Mix", "Clear All"}))
        << "bindings beyond the parameter table and of types learning never binds are left out";
    EXPECT_TRUE(mapped[0].ticked && mapped[1].ticked && mapped[2].ticked);
    EXPECT_FALSE(mapped[3].ticked);

    const auto empty = createMidiLearnMenu({}, false, {});
    EXPECT_EQ(textsOf(empty), (std::vector<std::string>{"Mapped (0) ", "---", "MIDI Learn\xE2\x80\xA6"}));
    // Without bindings there is no Clear All either.
    EXPECT_TRUE(textsOf(*subMenuOf(empty, "Mapped (0) ")).empty());
}

TEST(MidiLearnMenu, ItemsClearTheirOwnBindingAndClearAllKeepsLaterOnes)
{
    FakeMenuEditor editor;
    auto& state = editor.processor->getPluginState();
    state.setMidiMap({{{midiController, 7}, ATime}, {{midiNote, 60}, BTime}});
    editor.midiMap = state.getMidiMap();
    const auto menu = createMidiLearnMenu(editor);
    // The sub-menu belongs to the menu, so the menu has to stay alive while its items are used.
    const auto* sub = subMenuOf(menu, "Mapped (2) ");
    ASSERT_NE(sub, nullptr);

    itemWithText(*sub, "CC #7: A: Time")->action();
    const QRBMidiMap afterOne{{{midiNote, 60}, BTime}};
    EXPECT_EQ(state.getMidiMap(), afterOne);
    EXPECT_EQ(editor.midiMap, afterOne);

    // Learned after the menu was built: stays.
    state.setMidiMap({{{midiNote, 60}, BTime}, {{midiPitchWheel, -1}, Mix}});
    // Clear All removes the bindings the menu was built with, not whatever the map holds at the
    // click. The editor's copy is not assigned again by the test, yet has to match the state
    // afterwards.
    itemWithText(*sub, "Clear All")->action();
    const QRBMidiMap kept{{{midiPitchWheel, -1}, Mix}};
    EXPECT_EQ(state.getMidiMap(), kept);
    EXPECT_EQ(editor.midiMap, kept);

    // The audio thread takes the new map at its next block.
    editor.processor->prepareToPlay(48000.0, 64);
    juce::AudioBuffer<float> buffer(2, 64);
    buffer.clear();
    juce::MidiBuffer midi;
    // The audio side's map is read after a block has run, because processBlock is where the change
    // is taken over.
    editor.processor->processBlock(buffer, midi);
    EXPECT_EQ(editor.processor->getAudioMidiMap().toMap(), kept);
}
} // namespace

/*
 * Follows a MIDI message from raw bytes to a parameter change. parseMidiMessage turns it into a
 * typed event with a value from 0 to 1, the learn table maps its type and number to a parameter
 * index, and applyMidiLearn adds a parameter event at the message's sample position. The processor
 * tests run the same path through whole blocks, where learning adds a binding on the audio side
 * first and the plugin state follows once messages are pumped. A restored state goes the other way
 * and reaches the audio side with the next block.
 */
#include "tests/core/ProcessorHarness.h"

#include "core/midi/QRBMidiLearn.h"
#include "product/engine/LRK0047ParameterIds.h"
#include "product/tables/LRK0047Params.h"

using namespace lrk::test;

namespace
{
constexpr int mix = LRK0047ParameterIds::Mix;
constexpr int outputGain = LRK0047ParameterIds::OutputGain;
constexpr int tapeOnOff = LRK0047ParameterIds::TapeOnOff;

QRBMidiEvent parse(const juce::MidiMessage& m, int position = 0)
{
    return parseMidiMessage(m.getRawData(), m.getRawDataSize(), position);
}
} // namespace

TEST(MidiParse, MessagesBecomeTypedEventsWithUnitValues)
{
    struct Case
    {
        const char* name;
        juce::MidiMessage message;
        QRBMidiMessageType type;
        int number;
        float value;
        bool isNoteOn, isNote;
    };
    // Seven-bit values are divided by 127 and the 14-bit wheel by 16383, so the wheel at rest
    // gives 8192/16383, just above one half. The wheel has no number and uses -1. A note-on at
    // velocity 0 counts as a note but not as note-on, and poly pressure shares the note type
    // without being a note. Unsupported messages come out as midiNone with number 0.
    const Case cases[] = {
        {"controller 7 at 64", juce::MidiMessage::controllerEvent(1, 7, 64), midiController, 7, 64.0f / 127.0f, false,
         false},
        {"pitch wheel at rest", juce::MidiMessage::pitchWheel(1, 8192), midiPitchWheel, -1, 8192.0f / 16383.0f, false,
         false},
        {"pitch wheel up", juce::MidiMessage::pitchWheel(1, 16383), midiPitchWheel, -1, 1.0f, false, false},
        {"pitch wheel down", juce::MidiMessage::pitchWheel(1, 0), midiPitchWheel, -1, 0.0f, false, false},
        {"note-on", juce::MidiMessage::noteOn(3, 60, static_cast<juce::uint8>(100)), midiNote, 60, 100.0f / 127.0f,
         true, true},
        {"note-on at velocity 0", juce::MidiMessage(0x90, 61, 0), midiNote, 61, 0.0f, false, true},
        {"note-off", juce::MidiMessage::noteOff(1, 62, static_cast<juce::uint8>(40)), midiNote, 62, 40.0f / 127.0f,
         false, true},
        {"poly pressure", juce::MidiMessage::aftertouchChange(1, 63, 90), midiNote, 63, 90.0f / 127.0f, false, false},
        {"clock", juce::MidiMessage::midiClock(), midiNone, 0, 0.0f, false, false},
        {"program change", juce::MidiMessage::programChange(1, 5), midiNone, 0, 0.0f, false, false},
        {"channel pressure", juce::MidiMessage::channelPressureChange(1, 50), midiNone, 0, 0.0f, false, false},
    };
    for (const auto& c : cases)
    {
        const auto e = parse(c.message, 17);
        EXPECT_EQ(e.samplePosition, 17) << c.name;
        EXPECT_EQ(e.type, c.type) << c.name;
        EXPECT_EQ(e.number, c.number) << c.name;
        EXPECT_FLOAT_EQ(e.value, c.value) << c.name;
        EXPECT_EQ(e.isNoteOn, c.isNoteOn) << c.name;
        EXPECT_EQ(e.isNote, c.isNote) << c.name;
    }

    // A status byte alone still decides the type. The missing data bytes count as 0 and are not
    // read past the end.
    const std::uint8_t truncated[] = {0xB0};
    const auto e = parseMidiMessage(truncated, 1, 0);
    EXPECT_EQ(e.type, midiController);
    EXPECT_EQ(e.number, 0);
    EXPECT_EQ(e.value, 0.0f);
}

TEST(MidiLearnTable, KeepsOnlyKeysAMessageCanCarryAndIndicesOfParameters)
{
    // The last five entries have to be dropped: a wheel with a number other than -1, a controller
    // above 127, a note below 0, the type midiNone, and the index 69, which is no parameter.
    const QRBMidiMap map{{{midiPitchWheel, -1}, 13}, {{midiController, 7}, 17},  {{midiNote, 60}, 21},
                         {{midiPitchWheel, 3}, 1},   {{midiController, 128}, 2}, {{midiNote, -1}, 3},
                         {{midiNone, 0}, 4},         {{midiController, 9}, 69}};
    const auto table = QRBMidiLearnTable::fromMap(map);
    EXPECT_EQ(table.toMap(), (QRBMidiMap{{{midiPitchWheel, -1}, 13}, {{midiController, 7}, 17}, {{midiNote, 60}, 21}}));
    // -1 means not bound, which is why indices are kept signed here.
    EXPECT_EQ(table.lookup(midiController, 9), -1);
    EXPECT_EQ(table.lookup(midiController, 7), 17);
}

TEST_F(ProcessorTest, BoundMessagesBecomeParameterEvents)
{
    const auto& params = processor->getParameterList();
    QRBMidiLearnTable table;
    table.bind(midiController, 7, mix);
    table.bind(midiNote, 60, tapeOnOff);
    table.bind(midiNote, 61, mix);
    QRBParameterEventTable events;
    events.reserve(16);

    // Returns whether an event was added. Calls followed by last() are wrapped in ASSERT_TRUE,
    // since back() on an empty list is undefined.
    auto apply = [&](const juce::MidiMessage& m) { return applyMidiLearn(parse(m, 5), table, params, events); };
    auto last = [&] { return events.getEvents().back(); };
    // Converts back to the parameter's own units, and constrain snaps the result to a value the
    // parameter allows, so the comparisons hold for stepped parameters too.
    auto plainOfLast = [&] {
        return LRK0047Params::constrain(last().parameterIndex, LRK0047Params::fromNormalisedUnclamped(
                                                                   last().parameterIndex, last().normalisedValue));
    };

    ASSERT_TRUE(apply(controller(7, 64)));
    EXPECT_EQ(last().position, 5);
    EXPECT_EQ(last().parameterIndex, static_cast<unsigned>(mix));
    EXPECT_NEAR(plainOfLast(),
                LRK0047Params::constrain(mix, LRK0047Params::fromNormalisedUnclamped(mix, 64.0f / 127.0f)), 1e-4);

    // Velocity 3 is about 0.02 as a unit value, which would round to off if it were used as it is.
    ASSERT_TRUE(apply(juce::MidiMessage::noteOn(1, 60, static_cast<juce::uint8>(3))));
    EXPECT_EQ(plainOfLast(), 1.0f); // a two-step parameter switches on whatever the velocity
    ASSERT_TRUE(apply(juce::MidiMessage::noteOff(1, 60)));
    EXPECT_EQ(plainOfLast(), 0.0f);
    // Pressure has the same type and number as the bound note, but isNote is false, so it must not
    // move the parameter.
    EXPECT_FALSE(apply(juce::MidiMessage::aftertouchChange(1, 60, 100)));

    ASSERT_TRUE(apply(juce::MidiMessage::noteOn(1, 61, static_cast<juce::uint8>(127))));
    EXPECT_NEAR(plainOfLast(), LRK0047Params::maxValue(mix), 1e-4);
    // The release velocity of 90 is ignored: a note-off sends 0, not 90/127.
    ASSERT_TRUE(apply(juce::MidiMessage::noteOff(1, 61, static_cast<juce::uint8>(90))));
    EXPECT_NEAR(plainOfLast(), LRK0047Params::constrain(mix, 0.0f), 1e-6);

    EXPECT_FALSE(apply(controller(8, 64))); // not bound

    // A value the parameter does not allow adds nothing.
    parameter(mix).addExcludedValue(
        LRK0047Params::constrain(mix, LRK0047Params::fromNormalisedUnclamped(mix, 64.0f / 127.0f)));
    const auto count = events.getEvents().size();
    EXPECT_FALSE(apply(controller(7, 64)));
    EXPECT_EQ(events.getEvents().size(), count);
}

TEST_F(ProcessorTest, LearningBindsTheLastBindableMessageAndAppliesItInTheSameBlock)
{
    prepare(48000.0, 64);
    int mapChanges = 0;
    processor->midiMapChanged.connect(*processor, [&mapChanges] { ++mapChanges; });
    processor->getMidiLearnActive() = true;
    processor->getMidiLearnTarget() = outputGain;

    juce::MidiBuffer midi;
    // Both controllers can be bound, and the later one wins. The clock comes last to show that a
    // message which cannot be bound does not take its place.
    midi.addEvent(controller(3, 10), 2);
    midi.addEvent(controller(21, 127), 20);
    midi.addEvent(juce::MidiMessage::midiClock(), 40); // must not spoil learning
    // Drops calls logged earlier, so the count below covers this block alone.
    log->calls.clear();
    processBlock(64, midi);

    EXPECT_EQ(processor->getAudioMidiMap().lookup(midiController, 21), outputGain);
    EXPECT_EQ(processor->getAudioMidiMap().lookup(midiController, 3), -1);
    // The block is split once, at sample 20: 20 frames with the old value, then the rest with the
    // output gain at 127/127, its maximum. Controller 3 ends up unbound and causes no split.
    ASSERT_EQ(log->calls.size(), 2u);
    EXPECT_EQ(log->calls[0].frames, 20u);
    EXPECT_FLOAT_EQ(log->calls[1].values[outputGain], LRK0047Params::maxValue(outputGain));

    // The state's copy of the map is updated through the message loop, so it can be checked only
    // after this.
    pumpMessages();
    EXPECT_EQ(processor->getPluginState().getMidiMap(),
              (QRBMidiMap{{{midiController, 21}, static_cast<unsigned>(outputGain)}}));
    EXPECT_GE(mapChanges, 1);

    // Moving a bound controller while learning drives its parameter and binds nothing more.
    processor->getMidiLearnTarget() = mix;
    juce::MidiBuffer again;
    again.addEvent(controller(21, 0), 0);
    processBlock(64, again);
    // Controller 21 keeps its output gain binding although the target is now the mix, and its
    // value 0 sets the gain to its minimum.
    EXPECT_EQ(processor->getAudioMidiMap().toMap().size(), 1u);
    EXPECT_FLOAT_EQ(parameter(outputGain).getPlainValue(), LRK0047Params::minValue(outputGain));
}

TEST_F(ProcessorTest, NothingIsLearnedForHqModeNoTargetOrWhenNotLearning)
{
    prepare(48000.0, 64);
    struct Case
    {
        bool active;
        int target;
    };
    // Index 48 is refused as a target, -1 stands for no target, and the last case has a valid
    // target with learning off. One processor runs all three, so a binding made by an early case
    // would also show in the later ones.
    for (const auto& c : {Case{true, 48}, Case{true, -1}, Case{false, mix}})
    {
        processor->getMidiLearnActive() = c.active;
        processor->getMidiLearnTarget() = c.target;
        juce::MidiBuffer midi;
        midi.addEvent(controller(30, 64), 0);
        midi.addEvent(juce::MidiMessage::pitchWheel(1, 3000), 1);
        processBlock(64, midi);
        EXPECT_TRUE(processor->getAudioMidiMap().toMap().empty()) << c.active << " " << c.target;
    }
}

TEST_F(ProcessorTest, TheMapTravelsWithTheStateAndReachesTheAudioThreadOfAnotherInstance)
{
    prepare(48000.0, 64);
    bind(midiPitchWheel, -1, 13);
    bind(midiNote, 60, tapeOnOff);
    juce::MemoryBlock blob;
    processor->getStateInformation(blob);

    QRBAudioProcessor other;
    other.setRateAndBufferSizeDetails(48000.0, 64);
    other.prepareToPlay(48000.0, 64);
    other.setStateInformation(blob.getData(), static_cast<int>(blob.getSize()));
    const QRBMidiMap expected{{{midiPitchWheel, -1}, 13u}, {{midiNote, 60}, static_cast<unsigned>(tapeOnOff)}};
    EXPECT_EQ(other.getPluginState().getMidiMap(), expected);
    // Restoring updates the state's map at once, while the audio side keeps its own copy until it
    // processes a block.
    EXPECT_TRUE(other.getAudioMidiMap().toMap().empty()); // until its next block

    juce::AudioBuffer<float> buffer(2, 64);
    juce::MidiBuffer midi;
    // The note is at sample 0, so the block has to take over the new map before it reads its
    // messages. Channel 9 shows that the channel is not part of the binding.
    midi.addEvent(juce::MidiMessage::noteOn(9, 60, static_cast<juce::uint8>(1)), 0);
    // Starts from off, so the 1 checked at the end can come only from the note.
    other.getParameterByIndex(tapeOnOff).setValue(0.0f);
    other.processBlock(buffer, midi);
    EXPECT_EQ(other.getAudioMidiMap().toMap(), expected);
    EXPECT_EQ(other.getParameterByIndex(tapeOnOff).getPlainValue(), 1.0f);
}

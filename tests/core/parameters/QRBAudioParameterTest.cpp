/*
 * Checks one parameter at a time for identity, snapping, polling, conversion and gestures, then
 * the links that let the A side drive the B side. A ParameterSet supplies the wired table; a plain
 * value passes through the law to setValue, which snaps and clamps it before getPlainValue,
 * getValue or pollValueChange reads it back. HostRecorder stands in for the host and notes
 * gestures and value messages. In the link tests PanLinkAB decides whether B follows A and ignores
 * its own setValue, or is free.
 */
#include "tests/core/parameters/ParameterTestSupport.h"
#include "tests/support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

using namespace lrk::test;

namespace
{
constexpr float infinity = std::numeric_limits<float>::infinity();
constexpr float notANumber = std::numeric_limits<float>::quiet_NaN();
} // namespace

TEST(Parameter, CarriesItsIdVersionHintNameAndSteps)
{
    ParameterSet p;
    EXPECT_EQ(p[BTime].getParameterID(), "7");
    // The same number as 0x30B00.
    EXPECT_EQ(p[BTime].getVersionHint(), 199424);
    EXPECT_EQ(p[BTime].getName(100), "B: Time");
    // A span of 125 to 1000 in steps of 0.1 gives 875 / 0.1 + 1 = 8751 with both ends counted.
    EXPECT_EQ(p[BTime].getNumSteps(), 8751);
    EXPECT_FALSE(p[BTime].isDiscrete());
    EXPECT_TRUE(p[PingPong].isDiscrete());
    EXPECT_EQ(p[FilterFreq].getNumSteps(), 19981);
    EXPECT_TRUE(p[BTime].isAutomatable());
}

TEST(Parameter, RejectsIdsThatAreNotAnIndexOfTheTable)
{
    // Only the exact decimal form of 0 to 68 is accepted. A lenient number parser would read 7x,
    // 07 and +7 as 7, giving one parameter several ids.
    for (const char* id : {"69", "100", "-1", "", "abc", "7x", "07", "+7"})
        EXPECT_THROW(QRBAudioParameter(id, 0, "x", 0.0f, 0.0f), std::out_of_range) << id;
    EXPECT_NO_THROW(QRBAudioParameter("68", 0, "x", 0.0f, 0.0f));
}

TEST(Parameter, StartsAtTheStartValueWithTheDefaultBesideIt)
{
    // The table default is 50 and the start value 120. The default shown to the host follows the
    // start value, while getTableDefault keeps 50.
    QRBAudioParameter feedback("16", 0x30B00, "Feedback", 50.0f, 120.0f);
    EXPECT_FLOAT_EQ(feedback.getPlainValue(), 120.0f);
    EXPECT_FLOAT_EQ(feedback.getDefaultValue(), LRK0047Params::toNormalised(16, 120.0f));
    EXPECT_FLOAT_EQ(feedback.getTableDefault(), 50.0f);
    // Moves the host's default to 50, which Feedback's law places at 0.5.
    feedback.setDefaultPlainValue(50.0f);
    EXPECT_FLOAT_EQ(feedback.getDefaultValue(), 0.5f);
}

namespace
{
struct StoreCase
{
    unsigned index;
    float plainIn; // sent through the law, as a control would
    float plainStored;
};

class ParameterStores : public ::testing::TestWithParam<StoreCase>
{};
} // namespace

// getValue after setValue gives the normalised form of the snapped, clamped value, not the
// value that was set.
TEST_P(ParameterStores, SnapsAndClampsWhatItIsGiven)
{
    const auto& c = GetParam();
    ParameterSet p;
    // setPlain does not round by itself; it only normalises. The snapping seen below therefore
    // happens inside setValue.
    p.setPlain(c.index, c.plainIn);
    EXPECT_FLOAT_EQ(p[c.index].getPlainValue(), c.plainStored);
    EXPECT_FLOAT_EQ(p[c.index].getValue(), LRK0047Params::toNormalised(c.index, c.plainStored));
}

// Step width can grow with the value: Feedback keeps tenths at 7.26 (7.3) but whole numbers at
// 17.26 (17), and FilterFreq goes from steps of 1 near 523 to hundreds near 12345.
INSTANTIATE_TEST_SUITE_P(Table, ParameterStores,
                         ::testing::Values(StoreCase{FilterFreq, 523.4f, 523.0f},
                                           StoreCase{FilterFreq, 12345.0f, 12300.0f}, StoreCase{Feedback, 7.26f, 7.3f},
                                           StoreCase{Feedback, 17.26f, 17.0f}, StoreCase{ATime, 500.04f, 500.0f},
                                           StoreCase{OutputGain, -12.34f, -12.3f}, StoreCase{TempoBPM, 133.33f, 133.3f},
                                           StoreCase{PingPong, 1.4f, 1.0f}, StoreCase{GlideTime, 1002.0f, 1000.0f}));

TEST(Parameter, HostNormalisedValuesOutsideZeroToOneTakeTheBounds)
{
    ParameterSet p;
    // Feedback's law has its pole at 1.5: a stray 2.0 must not turn into the bottom of the range.
    for (auto [value, expected] :
         {std::pair{2.0f, 200.0f}, {1.5f, 200.0f}, {-0.5f, 0.0f}, {infinity, 200.0f}, {-infinity, 0.0f}})
    {
        // Beyond its pole a rational law changes sign, so an unbounded 2.0 would come out negative
        // and clamp to 0. Bounding the input to 1 first gives 200.
        p[Feedback].setValue(value);
        EXPECT_FLOAT_EQ(p[Feedback].getPlainValue(), expected) << value;
    }
}

TEST(Parameter, ValuesTheHostReadsStayInsideZeroToOneAtBothEnds)
{
    // The rational laws round a plain bound to a normalised value a few ulps outside 0..1
    // (GlideTime at 10 ms gives -7.7e-10); hosts read values and defaults in 0..1 only.
    ParameterSet p;
    for (unsigned j = 0; j < LRK0047Params::parameterCount; ++j)
    {
        // Compared without tolerance on purpose: a default of -7.7e-10 has to fail.
        EXPECT_GE(p[j].getDefaultValue(), 0.0f) << j;
        EXPECT_LE(p[j].getDefaultValue(), 1.0f) << j;
        for (const float end : {0.0f, 1.0f})
        {
            // After storing an end of the range, getValue converts the plain bound back, and that
            // is where the rounding error can appear.
            p[j].setValue(end);
            EXPECT_GE(p[j].getValue(), 0.0f) << j << " at " << end;
            EXPECT_LE(p[j].getValue(), 1.0f) << j << " at " << end;
        }
    }
}

TEST(Parameter, NaNFromTheHostLeavesTheValueAlone)
{
    ParameterSet p;
    p.setPlain(Feedback, 80.0f);
    // NaN compares false with both bounds, so an ordinary clamp lets it through. It has to be
    // caught separately for the 80 to survive.
    p[Feedback].setValue(notANumber);
    EXPECT_FLOAT_EQ(p[Feedback].getPlainValue(), 80.0f);
    float current = 0, previous = 0;
    ASSERT_TRUE(p[Feedback].pollValueChange(current, previous));
    EXPECT_FALSE(p[Feedback].pollValueChange(current, previous)); // the NaN stored nothing
}

TEST(Parameter, DisabledParameterIgnoresSetValue)
{
    ParameterSet p;
    p[AInputMode].disable();
    // The store is dropped without an error, and the parameter stays at its starting 0.
    p.setPlain(AInputMode, 2.0f);
    EXPECT_FLOAT_EQ(p[AInputMode].getPlainValue(), 0.0f);
    EXPECT_FALSE(p[AInputMode].isEnabledAndActive());
}

TEST(Parameter, PollReportsOnceWithWhereTheValueCameFrom)
{
    ParameterSet p;
    float current = -1, previous = -1;
    EXPECT_FALSE(p[Mix].pollValueChange(current, previous));

    p.setPlain(Mix, 20.0f);
    p.setPlain(Mix, 30.0f);
    p.setPlain(Mix, 30.0f); // a store of the same value still counts as a change
    // Three stores give one report. The repeated 30 does not overwrite the previous value, which
    // stays at 0.2 and does not become 0.3.
    ASSERT_TRUE(p[Mix].pollValueChange(current, previous));
    EXPECT_FLOAT_EQ(current, 0.3f);
    EXPECT_FLOAT_EQ(previous, 0.2f);
    EXPECT_FALSE(p[Mix].pollValueChange(current, previous));

    p.setPlain(Mix, 40.0f);
    ASSERT_TRUE(p[Mix].pollValueChange(current, previous));
    // The next report starts from the value last reported, 0.3.
    EXPECT_FLOAT_EQ(previous, 0.3f);
}

TEST(Parameter, MomentaryPreviousValueIsTakenOnceForTheDSP)
{
    ParameterSet p;
    p.setPlain(KillAll, 1.0f);
    p.setPlain(KillAll, 0.0f); // pressed and released between two sub-blocks
    // The current value is already 0 again, so only the previous value still shows the press.
    // Taking it resets it to the current value, hence 0 on the second call and no double trigger.
    EXPECT_FLOAT_EQ(p[KillAll].takePreviousPlainValue(), 1.0f);
    EXPECT_FLOAT_EQ(p[KillAll].takePreviousPlainValue(), 0.0f);
}

TEST(Parameter, ConvertValueMemoisesEachKind)
{
    ParameterSet p;
    auto& f = p[FilterFreq];
    EXPECT_FLOAT_EQ(f.convertValue(12345.0f, QRBAudioParameter::conversionConstrain), 12300.0f);
    // The same input again, so the memo can answer; the result must equal the first one. The calls
    // after it use other kinds, which must not receive this result.
    EXPECT_FLOAT_EQ(f.convertValue(12345.0f, QRBAudioParameter::conversionConstrain), 12300.0f);
    EXPECT_FLOAT_EQ(f.convertValue(7.0f, QRBAudioParameter::conversionIdentity), 7.0f);
    EXPECT_FLOAT_EQ(f.convertValue(20000.0f, QRBAudioParameter::conversionNormalise),
                    LRK0047Params::toNormalised(FilterFreq, 20000.0f));
}

TEST(Parameter, AllowedValuesFollowRangeAndExclusions)
{
    ParameterSet p;
    auto& gain = p[OutputGain];
    // Both ends of the range are allowed values.
    EXPECT_TRUE(gain.isValueAllowed(-36.0f));
    EXPECT_TRUE(gain.isValueAllowed(24.0f));
    EXPECT_FALSE(gain.isValueAllowed(24.5f));
    EXPECT_FALSE(gain.isValueAllowed(-37.0f));
    EXPECT_FALSE(gain.isValueAllowed(notANumber));
    // Excludes this one value only; 3.1, a tenth away, stays allowed.
    gain.addExcludedValue(3.0f);
    EXPECT_FALSE(gain.isValueAllowed(3.0f));
    EXPECT_TRUE(gain.isValueAllowed(3.1f));
    gain.clearExcludedValues();
    EXPECT_TRUE(gain.isValueAllowed(3.0f));

    auto& pong = p[PingPong];
    // The list is indexed by step, so the true in the middle disables value 1 and leaves 0 and 2.
    pong.setDisabledSteps({false, true, false});
    EXPECT_FALSE(pong.isValueAllowed(1.0f));
    EXPECT_FALSE(pong.isValueAllowed(1.3f)); // rounds onto the disabled step
    EXPECT_TRUE(pong.isValueAllowed(2.0f));
}

TEST(Parameter, SetAndGetAllocateNothingIncludingLinkedUpdates)
{
    ParameterSet p;
    // Created after the ParameterSet, so that the allocations made while building it are not
    // counted.
    lrk::test::AllocationCounter counter;
    for (int i = 0; i < 100; ++i)
    {
        p[APanner].setValue(static_cast<float>(i) / 100.0f);
        // Flips the link on each pass, so APanner is set both with B free (i = 1, after the 0 of i
        // = 0) and with B following (i = 2). Both paths must avoid the heap, which can block an
        // audio thread.
        p[PanLinkAB].setValue(static_cast<float>(i & 1));
        p[FilterFreq].setValue(static_cast<float>(i) / 100.0f);
        (void)p[BPanner].getValue();
        (void)p[FilterFreq].convertValue(static_cast<float>(i), QRBAudioParameter::conversionConstrain);
    }
    EXPECT_EQ(counter.allocations(), 0u);
}

// Gesture protocol: sources are counted separately, the host sees one gesture.
namespace
{
struct GestureCase
{
    const char* name;
    const char* ops; // "b0" begins source 0, "e1" ends source 1 ...
    const char* hostSees;
};

class ParameterGestures : public ::testing::TestWithParam<GestureCase>
{};
} // namespace

// Each source has its own count, and the host's gesture stays open while one of them is above
// zero. In "b0 e1" the end belongs to a source with no open gesture, so source 0 keeps it open.
TEST_P(ParameterGestures, HostSeesOneBalancedGesture)
{
    const auto& c = GetParam();
    ParameterSet p;
    HostRecorder host;
    p[Mix].addListener(&host);

    const std::string ops = c.ops;
    // Each operation takes three characters including the space: "b0 e1" is read at i = 0 and i =
    // 3. Writing the condition as i + 1 also keeps an empty string from wrapping around.
    for (std::size_t i = 0; i + 1 < ops.size(); i += 3)
    {
        const int source = ops[i + 1] - '0';
        if (ops[i] == 'b')
            p[Mix].beginGesture(source);
        else
            p[Mix].endGesture(source);
    }
    EXPECT_EQ(host.gestures, c.hostSees);
    // An odd number of letters means a begin without its end: "B" is open, "BEBE" is closed.
    EXPECT_EQ(p[Mix].isInGesture(), host.gestures.size() % 2 == 1);
    // The recorder is declared after the set and destroyed before it, so it must leave the
    // listener list first.
    p[Mix].removeListener(&host);
}

// The last argument turns each case name into a test name, so names must be unique and use only
// letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Table, ParameterGestures,
                         ::testing::Values(GestureCase{"EndWithoutBeginDoesNothing", "e0", ""},
                                           GestureCase{"OneMouseGesture", "b0 e0", "BE"},
                                           GestureCase{"TwoBeginsNeedTwoEnds", "b0 b0 e0", "B"},
                                           GestureCase{"TwoBeginsTwoEnds", "b0 b0 e0 e0", "BE"},
                                           GestureCase{"MouseAndKeysOpenOneHostGesture", "b0 b1 e0", "B"},
                                           GestureCase{"MouseAndKeysClosedInAnyOrder", "b0 b1 e0 e1", "BE"},
                                           GestureCase{"EndOfAnotherSourceKeepsItOpen", "b0 e1", "B"},
                                           GestureCase{"ExtraEndIsIgnored", "b0 e0 e0", "BE"},
                                           GestureCase{"MidiGesturesInARow", "b2 e2 b2 e2", "BEBE"},
                                           GestureCase{"AllThreeSources", "b0 b1 b2 e2 e1 e0", "BE"},
                                           GestureCase{"UnknownSourceIsIgnored", "b7 e7", ""}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Parameter, GestureScopeClosesTheGestureWhenAnExceptionPasses)
{
    ParameterSet p;
    HostRecorder host;
    p[Mix].addListener(&host);
    try
    {
        p[Mix].beginGesture(QRBAudioParameter::sourceKeys);
        // The scope only ends the gesture; the begin comes from the line before. If it began one
        // too, two begins would meet one end and the gesture would stay open. Unwinding runs its
        // destructor before the handler is entered.
        QRBGestureScope scope{p[Mix], QRBAudioParameter::sourceKeys};
        throw std::runtime_error("typed entry failed");
    }
    catch (const std::runtime_error&)
    {}
    EXPECT_EQ(host.gestures, "BE");
    EXPECT_FALSE(p[Mix].isInGesture());
    p[Mix].removeListener(&host);
}

TEST(Parameter, SetValueInGestureIsAMidiGestureWithTheValue)
{
    ParameterSet p;
    HostRecorder host;
    p[Mix].addListener(&host);
    // One call does the whole sequence: begin, store, tell the host once, end. The MIDI count must
    // be back at 0 afterwards.
    p[Mix].setValueInGesture(0.25f, true);
    EXPECT_EQ(host.gestures, "BE");
    ASSERT_EQ(host.values.size(), 1u);
    EXPECT_FLOAT_EQ(host.values[0], 0.25f);
    EXPECT_FLOAT_EQ(p[Mix].getPlainValue(), 25.0f);
    EXPECT_EQ(p[Mix].getGestureCount(QRBAudioParameter::sourceMidi), 0);
    p[Mix].removeListener(&host);
}

// The A/B link of this product: PanLinkAB couples input mode, panner and output gain.
TEST(ParameterLinks, WiringFollowsTheRecords)
{
    ParameterSet p;
    auto targetsOf = [&](unsigned i) {
        std::vector<unsigned> t;
        for (auto& [index, target] : p[i].getTargets())
            t.push_back(index);
        return t;
    };
    auto sourcesOf = [&](unsigned i) {
        std::vector<unsigned> s;
        for (auto& [index, source] : p[i].getSources())
            s.push_back(index);
        return s;
    };
    // Index 32 is the switch, followed by A and B in pairs: 33 and 34 input mode, 35 and 36
    // panner, 37 and 38 output gain. The vectors are compared in order, so the order of wiring
    // counts too.
    EXPECT_EQ(targetsOf(PanLinkAB), (std::vector<unsigned>{34, 36, 38}));
    EXPECT_EQ(targetsOf(AInputMode), (std::vector<unsigned>{34}));
    EXPECT_EQ(targetsOf(APanner), (std::vector<unsigned>{36}));
    EXPECT_EQ(targetsOf(AOutputGain), (std::vector<unsigned>{38}));
    EXPECT_EQ(sourcesOf(BInputMode), (std::vector<unsigned>{32, 33}));
    EXPECT_EQ(sourcesOf(BPanner), (std::vector<unsigned>{32, 35}));
    EXPECT_EQ(sourcesOf(BOutputGain), (std::vector<unsigned>{32, 37}));
    // Tells the host that setting this parameter can change others.
    EXPECT_TRUE(p[PanLinkAB].isMetaParameter());
    EXPECT_FALSE(p[BPanner].isMetaParameter());

    // PanLinkAB starts on: the B side is inactive and already follows A (BPanner mirrored).
    EXPECT_FALSE(p[BPanner].isActive());
    EXPECT_FLOAT_EQ(p[BPanner].getPlainValue(), 100.0f);
    EXPECT_TRUE(p[APanner].isActive());
}

TEST(ParameterLinks, LinkedPannerMirrorsAndIgnoresItsOwnSetValue)
{
    ParameterSet p;
    float current = 0, previous = 0;
    // Clears a change left over from wiring, so that the later poll can only report the mirrored
    // update.
    p[BPanner].pollValueChange(current, previous);

    p[APanner].setValue(0.2f); // plain -60
    EXPECT_FLOAT_EQ(p[APanner].getPlainValue(), -60.0f);
    EXPECT_FLOAT_EQ(p[BPanner].getPlainValue(), 60.0f);
    EXPECT_TRUE(p[BPanner].pollValueChange(current, previous));
    EXPECT_FLOAT_EQ(current, 0.8f);

    // While linked, B ignores its own setValue; 0.5 would otherwise move it to the centre, plain
    // 0.
    p[BPanner].setValue(0.5f);
    EXPECT_FLOAT_EQ(p[BPanner].getPlainValue(), 60.0f);

    p.setPlain(AOutputGain, -12.0f);
    EXPECT_FLOAT_EQ(p[BOutputGain].getPlainValue(), -12.0f); // copied, not mirrored
    p.setPlain(AInputMode, 2.0f);
    EXPECT_FLOAT_EQ(p[BInputMode].getPlainValue(), 2.0f);
}

TEST(ParameterLinks, SwitchingTheLinkOffFreesTheBSideAndTellsTheHost)
{
    ParameterSet p;
    p[APanner].setValue(0.2f);
    HostRecorder host;
    p[BPanner].addListener(&host);

    // B already stands at 60 from following A at -60. Releasing it keeps that value and reports it
    // to the host once, as 0.8.
    p[PanLinkAB].setValue(0.0f);
    EXPECT_TRUE(p[BPanner].isActive());
    ASSERT_EQ(host.values.size(), 1u);
    EXPECT_FLOAT_EQ(host.values[0], 0.8f);

    p[BPanner].setValue(0.5f);
    EXPECT_FLOAT_EQ(p[BPanner].getPlainValue(), 0.0f);
    // 0.9 is plain 80 on A. B keeps its 0 now, and takes the mirrored -80 only when the link comes
    // back on.
    p[APanner].setValue(0.9f);
    EXPECT_FLOAT_EQ(p[BPanner].getPlainValue(), 0.0f); // no longer follows

    // Switching on again takes A's value over at once and locks B.
    p[PanLinkAB].setValue(1.0f);
    EXPECT_FALSE(p[BPanner].isActive());
    EXPECT_NEAR(p[BPanner].getPlainValue(), -80.0f, 1e-4f);
    p[BPanner].removeListener(&host);
}

TEST(ParameterLinks, SwitchStartingOffLeavesTheBSideActive)
{
    std::vector<std::unique_ptr<QRBAudioParameter>> owned;
    std::vector<QRBAudioParameter*> pointers;
    for (unsigned j = 0; j < LRK0047Params::parameterCount; ++j)
    {
        const auto& spec = LRK0047Params::parameterSpec(j);
        // Built by hand because ParameterSet starts each parameter at its table default, where the
        // link is on.
        const float start = j == PanLinkAB ? 0.0f : spec.defaultValue;
        owned.push_back(std::make_unique<QRBAudioParameter>(juce::String(j), spec.versionHint, spec.name,
                                                            spec.defaultValue, start));
        pointers.push_back(owned.back().get());
    }
    // Wiring has to respect the switch's start value: with 0 it neither locks B nor copies A to
    // it, so B stays at 100 when A moves.
    wireParameterLinks(pointers);
    EXPECT_TRUE(owned[BPanner]->isActive());
    EXPECT_FLOAT_EQ(owned[BPanner]->getPlainValue(), 100.0f);
    owned[APanner]->setValue(0.2f);
    EXPECT_FLOAT_EQ(owned[BPanner]->getPlainValue(), 100.0f);
}

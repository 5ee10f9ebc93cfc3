/*
 * Checks how the control factory carries parameter state to the 69 controls, to the data their
 * painters read, to the sketch host's snapshot and to the stored plugin state. A case first puts
 * in place what the factory reads while it is built, such as preferences, and then calls
 * makeFactory(). Changes go in through setPlain or straight through a factory pass, and the case
 * reads the result from the control's atomics, the painter data or the processor. Indices run from
 * 0 to 68, so 69 serves both as the end of the loops and as the first invalid index.
 */
#include "tests/ui/editor/QRBControlFactoryTestSupport.h"

#include "product/engine/LRK0047ParameterIds.h"
#include "ui/render/sketch/QRBSketchAbstract.h"
#include "ui/render/sketch/QRBSketchRenderContext.h"

#include <algorithm>
#include <stdexcept>

using namespace lrk::test;
using namespace LRK0047ParameterIds;

namespace
{
// Returns the lowest parameter index of the pane. A result of 69 means that no parameter has that
// pane, so a caller must test for it before using the result as an index.
unsigned firstOfPane(int32_t pane)
{
    for (unsigned i = 0; i < 69; ++i)
        if (LRK0047Params::parameterSpec(i).pane == pane)
            return i;
    return 69;
}

// Both ends belong to the list: range(1, 68) has 68 entries and leaves out index 0. A first above
// last gives an empty list.
std::vector<unsigned> range(unsigned first, unsigned last)
{
    std::vector<unsigned> list;
    for (unsigned i = first; i <= last; ++i)
        list.push_back(i);
    return list;
}

// Listens to one parameter as a host does.
struct HostView : juce::AudioProcessorParameter::Listener
{
    void parameterValueChanged(int, float v) override { values.push_back(v); }
    void parameterGestureChanged(int, bool) override { ++gestures; }
    std::vector<float> values;
    int gestures = 0;
};
} // namespace

TEST_F(EditorControlsTest, AValueReachesTheControlTheSketchHostAndThePresetsModifiedFlag)
{
    makeFactory();
    const auto& presets = processor->getPresetController();
    const float start = parameter(Feedback).getPlainValue();
    ASSERT_FALSE(presets->isModified());

    setPlain(Feedback, start + 10.0f);
    const float n = normalised(Feedback, start + 10.0f);
    // The comparisons are exact on purpose: the control, its painter and the newest half of the
    // packed pair must hold the very float that normalised() gives, with no smoothing on the way.
    EXPECT_EQ(control(Feedback).value.load(), n);
    EXPECT_EQ(painterData(Feedback).value, n);
    EXPECT_EQ(QRBSketchValuePair::unpack(sketchHost->getSnapshot()[Feedback].load()).newest, n);
    EXPECT_TRUE(presets->isModified());

    // Going back to the starting value is enough to clear the modified flag; no preset is saved or
    // loaded in between.
    setPlain(Feedback, start);
    EXPECT_FALSE(presets->isModified());
    EXPECT_THROW(factory->updateControlValue(69, 0.0f, 0.0f), std::out_of_range);
}

// The second value reaches the visualisation beside the first: a value that went away and came
// back within one tick still shows the sketch both of its edges.
TEST_F(EditorControlsTest, TheSecondValueReachesTheVisualisationBesideTheFirst)
{
    makeFactory();
    QRBSketchRenderContext context;
    // A pass before the update lets the sketch take up the starting values, so the edges counted
    // below belong to the one update that follows.
    sketchHost->renderSketch(context);
    const float at = control(Feedback).value.load();
    const float away = normalised(Feedback, 80.0f);
    ASSERT_NE(at, away);

    // The newest value comes first, then the one before it. The control already stands at the
    // newest value, so the path is there, away and back: one rise and one fall, whichever side of
    // the start 80 lies on.
    factory->updateControlValue(Feedback, at, away);
    const QRBSketchValuePair pair = QRBSketchValuePair::unpack(sketchHost->getSnapshot()[Feedback].load());
    EXPECT_EQ(pair.newest, at);
    EXPECT_EQ(pair.previous, away);
    sketchHost->renderSketch(context);
    const QRBSketchAbstract& sketch = *sketchHost->getSketch();
    EXPECT_EQ(sketch.rose[Feedback], 1);
    EXPECT_EQ(sketch.fell[Feedback], 1);
    EXPECT_EQ(sketch.targetNormalised[Feedback], at);
}

TEST_F(EditorControlsTest, AChangeInTheClosedAdvancedPaneFlashesItsButtonOnce)
{
    makeFactory();
    const unsigned advanced = firstOfPane(2);
    ASSERT_LT(advanced, 69u);
    // Picks the end of the range farther from the current value, so the first update is a real
    // change: from 0.2 it goes to 1, from 0.8 to 0.
    const float n = control(advanced).value.load() > 0.5f ? 0.0f : 1.0f;

    factory->updateControlValue(advanced, n, n);
    EXPECT_EQ(advancedFlashes, 1);
    factory->updateControlValue(advanced, n, n);
    EXPECT_EQ(advancedFlashes, 1) << "an unchanged value does not flash";

    advancedOpen = true;
    // 1 - n differs from the value the control now has, so the count can stay at 1 only because
    // the pane is open.
    factory->updateControlValue(advanced, 1.0f - n, 1.0f - n);
    EXPECT_EQ(advancedFlashes, 1) << "with the pane open nothing flashes";

    advancedOpen = false;
    factory->updateControlValue(Feedback, 0.25f, 0.25f);
    EXPECT_EQ(advancedFlashes, 1) << "a main-area change does not flash";
}

TEST_F(EditorControlsTest, AChoiceShowsAndHidesTheControlsThatShareOnePlace)
{
    makeFactory();
    // Each row sets a source parameter and names which of two overlapping controls must then be
    // visible. TempoMode has three values but two controls: 2 shows TempoMS, while 0 and 1 both
    // show TempoBPM.
    const struct
    {
        unsigned source;
        float plain;
        unsigned shown;
        unsigned hidden;
    } cases[] = {
        {TempoMode, 2.0f, TempoMS, TempoBPM},
        {TempoMode, 0.0f, TempoBPM, TempoMS},
        {TempoMode, 1.0f, TempoBPM, TempoMS},
        {TempoMultiplierMode, 1.0f, TempoMultiplierContinuous, TempoMultiplierDiscrete},
        {TempoMultiplierMode, 0.0f, TempoMultiplierDiscrete, TempoMultiplierContinuous},
    };
    for (const auto& c : cases)
    {
        setPlain(c.source, c.plain);
        EXPECT_TRUE(control(c.shown).isVisible()) << c.source << " = " << c.plain;
        EXPECT_FALSE(control(c.hidden).isVisible()) << c.source << " = " << c.plain;
    }
}

TEST_F(EditorControlsTest, ASwitchDimsExactlyTheParametersItDisablesAtItsValue)
{
    makeFactory();
    // disabledBy has a slot for each source parameter, and dimmed is the combined result. The off
    // and on rows of a switch stand together because all rows run on one factory, and a switch
    // left off would still dim its controls in the rows after it.
    const struct
    {
        unsigned source;
        float plain;
        std::vector<unsigned> dimmed;
        std::vector<unsigned> clear;
    } cases[] = {
        {AOnOff,
         0.0f,
         [] {
             auto l = range(AQuantize32nd, AQuantizeQuarter);
             l.push_back(ATime);
             l.push_back(AQuantization);
             return l;
         }(),
         {}},
        {AOnOff,
         1.0f,
         {},
         [] {
             auto l = range(AQuantize32nd, AQuantizeQuarter);
             l.push_back(ATime);
             l.push_back(AQuantization);
             return l;
         }()},
        {PingPong, 1.0f, {BOnOff}, {}},
        {PingPong, 0.0f, {}, {BOnOff}},
        {FilterOnOff, 0.0f, {FilterAmount, FilterFreq}, {}},
        {FilterOnOff, 1.0f, {}, {FilterAmount, FilterFreq}},
        {MasterOnOff, 0.0f, range(1, 68), {}},
        {MasterOnOff, 1.0f, {}, range(1, 68)},
    };
    for (const auto& c : cases)
    {
        setPlain(c.source, c.plain);
        for (unsigned j : c.dimmed)
        {
            EXPECT_EQ(control(j).disabledBy[c.source].load(), 1) << c.source << " = " << c.plain << " on " << j;
            EXPECT_EQ(control(j).dimmed.load(), 1) << c.source << " = " << c.plain << " on " << j;
        }
        // Only the slot of this source is checked here, since a cleared slot does not by itself
        // say that no other source dims the control.
        for (unsigned j : c.clear)
            EXPECT_EQ(control(j).disabledBy[c.source].load(), 0) << c.source << " = " << c.plain << " on " << j;
    }
    // MasterOnOff at 0 had dimmed Feedback with the rest of indices 1 to 68; the last row set it
    // back to 1, so the combined flag must have dropped as well.
    EXPECT_EQ(control(Feedback).dimmed.load(), 0);
}

TEST_F(EditorControlsTest, TheEnablePassFollowsTheParametersEnableFlags)
{
    makeFactory();
    parameter(Feedback).disable();
    factory->updateControlEnablement();
    EXPECT_FALSE(control(Feedback).isEnabled());
    // A control disabled through its own parameter is marked in the slot of its own index, so this
    // reason stays apart from those that other switches set.
    EXPECT_EQ(control(Feedback).disabledBy[Feedback].load(), 1);
    EXPECT_EQ(control(Feedback).dimmed.load(), 1);
    EXPECT_TRUE(control(Mix).isEnabled());

    parameter(Feedback).enable();
    factory->updateControlEnablement();
    EXPECT_TRUE(control(Feedback).isEnabled());
    EXPECT_EQ(control(Feedback).dimmed.load(), 0);

    // A host-driven control stays disabled when its parameter comes back.
    control(TempoBPM).setHostDriven(true, true);
    parameter(TempoBPM).disable();
    factory->updateControlEnablement();
    parameter(TempoBPM).enable();
    factory->updateControlEnablement();
    // Being enabled and being dimmed are separate: the host's control over the tempo keeps this
    // one disabled, yet with its parameter back it is no longer dimmed.
    EXPECT_FALSE(control(TempoBPM).isEnabled());
    EXPECT_EQ(control(TempoBPM).dimmed.load(), 0);
}

TEST_F(EditorControlsTest, LockFlagsShowOnLockableControlsOnlyAndTheClearedOnesAreStored)
{
    makeFactory();
    auto& state = processor->getPluginState();
    std::array<bool, 69> all;
    all.fill(true);
    factory->applyLockStates(all);

    std::array<bool, 69> expected;
    for (unsigned i = 0; i < 69; ++i)
    {
        // The range from KillAll to SpringHold is excluded with both its ends, and so is
        // MasterOnOff.
        const bool lockable = i != MasterOnOff && (i < KillAll || i > SpringHold);
        expected[i] = lockable;
        EXPECT_EQ(painterData(i).locked, lockable ? 1 : 0) << i;
    }
    // The request had all flags set, so equality here shows that the flags of the excluded
    // controls were cleared in the stored state too, not just left undrawn.
    EXPECT_EQ(state.getParameterLockStates(), expected);

    // Flags that need no clearing are not written again.
    std::array<bool, 69> some{};
    some[Feedback] = true;
    factory->applyLockStates(some);
    // The stored flags still have Mix locked while its painter shows it unlocked: applying flags
    // changes the drawing, and the state is written only when a flag had to be cleared.
    EXPECT_EQ(state.getParameterLockStates(), expected);
    EXPECT_EQ(painterData(Mix).locked, 0);
    EXPECT_EQ(painterData(Feedback).locked, 1);
}

TEST_F(EditorControlsTest, ToggleLockInvertsTheStoredFlagOfLockableControlsOnly)
{
    makeFactory();
    auto& state = processor->getPluginState();
    // The call returns false although the flag is stored as true afterwards, so its result must
    // not be read as the new lock state.
    EXPECT_FALSE(factory->toggleLockState(Mix));
    EXPECT_TRUE(state.getParameterLockStates()[Mix]);
    EXPECT_EQ(painterData(Mix).locked, 1);
    factory->toggleLockState(Mix);
    EXPECT_FALSE(state.getParameterLockStates()[Mix]);
    EXPECT_EQ(painterData(Mix).locked, 0);

    for (unsigned excluded : {0u, unsigned(KillAll), unsigned(SpringHold)})
    {
        factory->toggleLockState(excluded);
        EXPECT_FALSE(state.getParameterLockStates()[excluded]) << excluded;
        EXPECT_EQ(painterData(excluded).locked, 0) << excluded;
    }
    control(TempoBPM).setHostDriven(true, true);
    factory->toggleLockState(TempoBPM);
    EXPECT_FALSE(state.getParameterLockStates()[TempoBPM]) << "host-driven";
}

TEST_F(EditorControlsTest, DisplaySettingsReachEveryControl)
{
    language = 5;
    darkMode = 1;
    prefs->hoverMarkers.value = QRBUserPrefs::HoverMarkers::Disabled;
    makeFactory();
    for (unsigned i = 0; i < 69; ++i)
    {
        EXPECT_EQ(painterData(i).language, 5);
        EXPECT_EQ(painterData(i).theme, 1);
        EXPECT_EQ(painterData(i).hoverMarkers, 0);
    }
    language = 2;
    darkMode = 0;
    // The new language and theme are plain fixture values; it is this call that takes them to
    // controls that already exist.
    factory->pushDisplaySettings();
    EXPECT_EQ(painterData(Mix).language, 2);
    EXPECT_EQ(painterData(Mix).theme, 0);
}

TEST_F(EditorControlsTest, PreferenceTogglesInvertStoreAndApplyTheirPreference)
{
    // Fixed starting values make the inverted results below known: Scrolling goes from Disabled to
    // 1, Tooltips and HoverMarkers from Enabled to 0.
    prefs->scrolling.value = QRBUserPrefs::Scrolling::Disabled;
    prefs->tooltips.value = QRBUserPrefs::Tooltips::Enabled;
    prefs->hoverMarkers.value = QRBUserPrefs::HoverMarkers::Enabled;
    makeFactory();
    const std::string global = "SOFTWARE\\Larkspire";

    factory->togglePreference(14);
    EXPECT_EQ(registry.dword(global, "Scrolling"), 1u);
    for (unsigned i = 0; i < 69; ++i)
    {
        // Scrolling is switched on only for control kinds 0, 6 and 13; the others must stay
        // without it even when the preference is on.
        const int32_t kind = LRK0047Params::parameterSpec(i).controlKind;
        EXPECT_EQ(control(i).scrollEnabled, kind == 0 || kind == 6 || kind == 13) << i;
    }

    factory->togglePreference(15);
    EXPECT_EQ(registry.dword(global, "Tooltips"), 0u);
    EXPECT_FALSE(control(Mix).tooltipsEnabled);
    EXPECT_EQ(tooltipHooks, std::vector<bool>{false});

    factory->togglePreference(17);
    EXPECT_EQ(registry.dword(global, "HoverMarkers"), 0u);
    EXPECT_EQ(painterData(Mix).hoverMarkers, 0);

    const auto metering = prefs->metering.value;
    factory->togglePreference(13);
    EXPECT_NE(prefs->metering.value, metering);
    factory->togglePreference(11);
    // This preference is stored under the product's own subkey, while the ones above go to the
    // global key.
    EXPECT_EQ(registry.dword(global + "\\0047", "AlwaysOpenAdvPane"), 1u);

    // Forgets the writes of the toggles above, so that an empty list speaks for 12 and 16 alone.
    registry.clearWrites();
    factory->togglePreference(12);
    factory->togglePreference(16);
    EXPECT_TRUE(registry.writes().empty()) << "not a preference toggle";
}

TEST_F(EditorControlsTest, SetParameterAndNotifySetsAndTellsTheHostWithoutAGesture)
{
    makeFactory();
    HostView host;
    parameter(Mix).addListener(&host);
    factory->setParameterAndNotify(Mix, 0.25f);
    // 69 and -1 lie just outside the valid indices; both calls must return without throwing,
    // unlike updateControlValue, which throws for 69.
    factory->setParameterAndNotify(69, 0.5f);
    factory->setParameterAndNotify(-1, 0.5f);
    // The listener is a local object, so it is removed before the ASSERT below, which could leave
    // the function early with the parameter still pointing to it.
    parameter(Mix).removeListener(&host);
    EXPECT_FLOAT_EQ(parameter(Mix).getValue(), 0.25f);
    ASSERT_FALSE(host.values.empty());
    EXPECT_FLOAT_EQ(host.values.back(), 0.25f);
    EXPECT_EQ(host.gestures, 0);
}

/*
 * Checks when parameter changes become undo steps and what undo, redo and A/B switching bring
 * back. Gestures reach the manager through direct listener callbacks, a parameter's own gesture
 * calls or drag; once the last open one closes, the change becomes a new step, joins a young one
 * or is dropped. The tests move clockMs by hand, so the time window is tested without waiting.
 * Results are read from the size of the undo history and from plain parameter values, with the
 * preset controller added where selection and modified flag belong to the saved state.
 */
#include "product/engine/LRK0047ParameterIds.h"
#include "tests/core/PresetTestSupport.h"

namespace lrk::test
{
namespace
{
constexpr int time = LRK0047ParameterIds::ATime;                 // 125 .. 1000
constexpr int quantization = LRK0047ParameterIds::AQuantization; // 0 .. 100
constexpr int feedback = LRK0047ParameterIds::Feedback;          // 0 .. 200
} // namespace

class ParameterManagerTest : public PresetTest
{
protected:
    std::size_t steps() const { return undoManager.getHistory().size(); }
    // The manager's clock stands `seconds` after the start of the last undo step.
    void afterLastStep(double seconds)
    {
        // Needs at least one applied step, because position - 1 names the step last applied. 0.499
        // becomes 499 ms.
        clockMs =
            undoManager.getTimeStampMs(undoManager.getPosition() - 1) + static_cast<std::int64_t>(seconds * 1000.0);
    }
    // Calls the manager directly and bypasses the parameter's own gesture counting, so a test can
    // send repeated, crossed or stray begins and ends.
    void begin(int i) { manager->audioProcessorParameterChangeGestureBegin(processor.get(), i); }
    void end(int i) { manager->audioProcessorParameterChangeGestureEnd(processor.get(), i); }
    void set(int i, float plain)
    {
        // setValue stores without telling listeners, so the message has to follow or the manager
        // would not hear of the change.
        const float v = LRK0047Params::toNormalised(static_cast<unsigned>(i), plain);
        parameter(i).setValue(v);
        parameter(i).sendValueChangedMessageToListeners(v);
    }
};

TEST_F(ParameterManagerTest, ClickWithoutMovingAddsNothing)
{
    auto& p = parameter(time);
    p.beginGesture(QRBAudioParameter::sourceMouse);
    p.endGesture(QRBAudioParameter::sourceMouse);
    EXPECT_EQ(steps(), 0u);
    EXPECT_FALSE(manager->hasOpenAction());
}

TEST_F(ParameterManagerTest, OverlappingGesturesFormOneAction)
{
    begin(time);
    begin(feedback);
    set(time, 300.0f);
    set(feedback, 120.0f);
    // Feedback's gesture is still open, so the end of the first one must not close the action yet.
    end(time);
    EXPECT_EQ(steps(), 0u);
    EXPECT_TRUE(manager->hasOpenAction());
    end(feedback);
    ASSERT_EQ(steps(), 1u);
    // Both parameters sit in a single action, which is why one undo below resets them together.
    EXPECT_EQ(undoManager.getHistory()[0]->actions.size(), 1u);

    undoManager.undo();
    EXPECT_EQ(plainValue(time), LRK0047Params::defaultValue(time));
    EXPECT_EQ(plainValue(feedback), LRK0047Params::defaultValue(feedback));
    undoManager.redo();
    EXPECT_EQ(plainValue(time), 300.0f);
    EXPECT_EQ(plainValue(feedback), 120.0f);
}

TEST_F(ParameterManagerTest, UnmovedOverlappingGesturesAreDroppedOnlyWhenTheyEndInTheirOrder)
{
    begin(time);
    begin(feedback);
    end(time);
    end(feedback);
    EXPECT_EQ(steps(), 0u);
    EXPECT_FALSE(manager->hasOpenAction());

    // Ended the other way round, the after state lists the entries in another order.
    begin(time);
    begin(feedback);
    end(feedback);
    end(time);
    // No value moved here either. The first half left no step, so this one comes from the crossed
    // ends alone.
    EXPECT_EQ(steps(), 1u);
    EXPECT_FALSE(manager->hasOpenAction());
}

struct MergeCase
{
    double secondsAfterStep;
    // Expected history size after the second drag: 1 if it joined the first step, 2 if it made its
    // own.
    std::size_t steps;
};

// The fixture already brings its test base class, so only the parameter interface is added;
// TestWithParam would bring in a second one.
class ParameterManagerMergeTest : public ParameterManagerTest, public ::testing::WithParamInterface<MergeCase>
{};

TEST_P(ParameterManagerMergeTest, UnnamedActionJoinsAYoungStep)
{
    drag(time, 300.0f);
    ASSERT_EQ(steps(), 1u);
    afterLastStep(GetParam().secondsAfterStep);
    drag(time, 400.0f);
    EXPECT_EQ(steps(), GetParam().steps);

    // One undo goes back to where the step started.
    undoManager.undo();
    // A joined step keeps the state from before the first drag, so undo skips 300 and lands on the
    // default. With two steps, undo takes back only 300 to 400.
    EXPECT_EQ(plainValue(time), GetParam().steps == 1 ? LRK0047Params::defaultValue(time) : 300.0f);
}

// The limit is exclusive: 499 ms after the step began still joins, 500 ms does not.
INSTANTIATE_TEST_SUITE_P(Window, ParameterManagerMergeTest,
                         ::testing::Values(MergeCase{0.3, 1}, MergeCase{0.499, 1}, MergeCase{0.5, 2},
                                           MergeCase{0.6, 2}));

// Joining must not extend the window. The drags at 0, 0.3 and 0.45 s share one step, and the one
// at 0.6 s opens the second.
TEST_F(ParameterManagerTest, QuickGesturesGroupOnlyWithinHalfASecondOfTheFirst)
{
    drag(time, 300.0f);
    afterLastStep(0.3);
    drag(time, 310.0f);
    afterLastStep(0.45);
    drag(time, 320.0f);
    afterLastStep(0.6); // 0.6 s after the step began, though only 0.15 s after the last drag
    drag(time, 330.0f);
    EXPECT_EQ(steps(), 2u);
}

TEST_F(ParameterManagerTest, UndoRedoSequence)
{
    std::vector<std::pair<bool, bool>> states;
    undoManager.undoStateChanged.connect(*manager, [&](bool u, bool r) { states.emplace_back(u, r); });
    drag(time, 300.0f);
    // Beyond the window, so 300 and 400 stay separate steps and can be undone one at a time.
    afterLastStep(0.6);
    drag(time, 400.0f);
    undoManager.undo();
    EXPECT_EQ(plainValue(time), 300.0f);
    undoManager.undo();
    EXPECT_EQ(plainValue(time), LRK0047Params::defaultValue(time));
    undoManager.redo();
    EXPECT_EQ(plainValue(time), 300.0f);
    // A new change after an undo drops the redo tail and starts its own step, however quick.
    afterLastStep(0.1);
    // At this point the step to 300 is applied and the step to 400 is undone. The drag removes the
    // latter and adds its own, so the count stays at 2.
    drag(quantization, 40.0f);
    EXPECT_EQ(steps(), 2u);
    EXPECT_FALSE(undoManager.canRedo());
    undoManager.undo();
    EXPECT_EQ(plainValue(quantization), LRK0047Params::defaultValue(quantization));
    EXPECT_EQ(plainValue(time), 300.0f);
    // The step to 300 can still be undone and the quantization step can be redone, so the last
    // signal carries true for both.
    EXPECT_EQ(states.back(), std::make_pair(true, true));
}

TEST_F(ParameterManagerTest, SecondBeginOfOneGestureKeepsTheRecording)
{
    begin(time);
    begin(feedback);
    begin(time); // the host reports the first parameter's gesture again
    set(time, 300.0f);
    set(feedback, 120.0f);
    // A single end closes time although it began twice. If begins were counted here, the action
    // would still be open after both ends.
    end(time);
    end(feedback);
    ASSERT_EQ(steps(), 1u);
    EXPECT_FALSE(manager->hasOpenAction());

    afterLastStep(0.6);
    drag(quantization, 40.0f);
    EXPECT_EQ(steps(), 2u);
    // The first undo takes back quantization, the second the overlapping gesture.
    undoManager.undo();
    undoManager.undo();
    EXPECT_EQ(plainValue(time), LRK0047Params::defaultValue(time)); // the first value before the gesture
}

TEST_F(ParameterManagerTest, IndicesPastTheTableAndStrayEndsAreIgnored)
{
    // The table has indices 0 to 68, so 69 is the first one past it.
    begin(69);
    end(69);
    end(time);
    EXPECT_FALSE(manager->hasOpenAction());
    EXPECT_EQ(steps(), 0u);
    for (int i = 0; i < 69; ++i)
        EXPECT_TRUE(QRBParameterManager::linkedParameters(i).empty()) << i;
}

TEST_F(ParameterManagerTest, NamedChangeReplacesAnOpenGestureAndIsPushedUnchanged)
{
    begin(time);
    // A named action is pushed even though no value changed, unlike an unnamed gesture, which is
    // dropped.
    manager->beginChangeAction("x");
    manager->endChangeAction("x");
    EXPECT_EQ(steps(), 1u);
    EXPECT_FALSE(manager->hasOpenAction());
    end(time); // the discarded gesture's end finds nothing open
    EXPECT_EQ(steps(), 1u);
}

TEST_F(ParameterManagerTest, PresetLoadWithTheCurrentValuesIsStillOneStep)
{
    // The keys are parameter indices, 2 being time. Both presets hold equal values, so going from
    // one to the other moves no parameter.
    const std::string same = R"({"2": 250, "16": 20})";
    writeFile(folders.factoryFile(),
              documentJson({{"F", presetJson("A", "a", same) + "," + presetJson("B", "b", same)}}));
    makeController();
    // With false as second argument the load leaves no undo step, which gives the test an empty
    // history to start from.
    controller->loadPreset(0, false, true);
    ASSERT_EQ(steps(), 0u);
    ASSERT_TRUE(controller->loadPreset(1, true, true));
    EXPECT_EQ(steps(), 1u);
}

TEST_F(ParameterManagerTest, UndoOfAPresetLoadRestoresValuesSelectionAndModifiedFlag)
{
    writeFile(folders.factoryFile(), documentJson({{"F", presetJson("A", "a", R"({"2": 250})") + "," +
                                                             presetJson("B", "b", R"({"2": 750})")}}));
    makeController();
    controller->loadPreset(0, false, true);
    drag(time, 600.0f);
    // Brings the flag up to date before the next load, so that the state saved for undo counts as
    // modified.
    controller->updateModified();
    ASSERT_TRUE(controller->isModified());
    afterLastStep(0.1); // a named step never joins

    ASSERT_TRUE(controller->loadPreset(1, true, true));
    EXPECT_EQ(steps(), 2u);
    EXPECT_EQ(processor->getPluginState().getLastPresetRecorded(), "b");
    EXPECT_FALSE(controller->isModified());

    // Undo returns to the edited state of preset a, with time at 600, and not to the preset's
    // stored 250.
    undoManager.undo();
    EXPECT_EQ(plainValue(time), 600.0f);
    EXPECT_EQ(controller->getCurrentIndex(), 0u);
    EXPECT_TRUE(controller->isModified());
    EXPECT_EQ(processor->getPluginState().getLastPresetRecorded(), "a");

    undoManager.redo();
    EXPECT_EQ(plainValue(time), 750.0f);
    EXPECT_EQ(controller->getCurrentIndex(), 1u);
    EXPECT_FALSE(controller->isModified());
}

TEST_F(ParameterManagerTest, ABSwitchSavesTheSideLeftAndRestoresTheOther)
{
    set(time, 300.0f);
    // The return value is the side now active: 0 for A, 1 for B.
    EXPECT_EQ(manager->toggleAB("", false), 1);
    EXPECT_EQ(plainValue(time), 300.0f); // no B yet
    set(time, 700.0f);
    EXPECT_EQ(manager->toggleAB("", false), 0);
    EXPECT_EQ(plainValue(time), 300.0f);
    EXPECT_EQ(manager->toggleAB("", false), 1);
    EXPECT_EQ(plainValue(time), 700.0f);
    EXPECT_EQ(steps(), 0u); // A/B is not an undo step
}

TEST_F(ParameterManagerTest, ABCopyMakesBothSidesTheCurrentState)
{
    set(time, 300.0f);
    manager->toggleAB("", false); // A = 300, now on B
    set(time, 700.0f);
    // Copying also switches sides. B's 700 replaces the 300 held by A, so both this toggle and the
    // next one read 700.
    EXPECT_EQ(manager->toggleAB("", true), 0);
    EXPECT_EQ(plainValue(time), 700.0f);
    EXPECT_EQ(manager->toggleAB("", false), 1);
    EXPECT_EQ(plainValue(time), 700.0f);
}

TEST_F(ParameterManagerTest, ABRestoresThePresetSelectionAndModifiedFlag)
{
    writeFile(folders.factoryFile(), documentJson({{"F", presetJson("A", "a", R"({"2": 250})") + "," +
                                                             presetJson("B", "b", R"({"2": 750})")}}));
    makeController();
    controller->loadPreset(0, false, true);
    manager->toggleAB("a", false); // A: preset a, unmodified
    controller->loadPreset(1, false, true);
    set(time, 800.0f);
    // The flag is saved with the side being left, so it has to be current before the toggle.
    controller->updateModified();
    manager->toggleAB("b", false); // B: preset b, modified; back to A
    EXPECT_EQ(controller->getCurrentIndex(), 0u);
    EXPECT_FALSE(controller->isModified());
    EXPECT_EQ(plainValue(time), 250.0f);
    manager->toggleAB("a", false);
    EXPECT_EQ(controller->getCurrentIndex(), 1u);
    EXPECT_TRUE(controller->isModified());
    EXPECT_EQ(plainValue(time), 800.0f);
}

TEST_F(ParameterManagerTest, GoneStoreRecordsModifiedAndSkipsTheSelection)
{
    makeController();
    // The manager outlives the controller here, so recording and undo have to work on the
    // parameter values with no preset store to ask.
    controller.reset();
    drag(time, 300.0f);
    undoManager.undo();
    EXPECT_EQ(plainValue(time), LRK0047Params::defaultValue(time));
}

TEST_F(ParameterManagerTest, EveryChangeIsSignalled)
{
    std::vector<std::pair<int, float>> changes;
    manager->parameterChanged.connect(*manager, [&](int i, float v) { changes.emplace_back(i, v); });
    set(time, 300.0f);
    // Index 69 is past the table and must raise no signal, which leaves only the change of time in
    // the list.
    manager->audioProcessorParameterChanged(processor.get(), 69, 0.5f);
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_EQ(changes[0].first, time);
}
} // namespace lrk::test

/*
 * Checks an undo manager by the text it leaves behind. The table cases feed a string of one-letter
 * operations through run(), which edits the document itself and then hands the manager an action
 * that can take the edit back or make it again. The final text is compared together with the step
 * count, the position and both availability flags. The standalone tests cover what such strings
 * cannot express: announced states, actions that refuse to undo, a long history and time stamps.
 */
#include "core/undo/QRBUndoManager.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace
{
// Appends one letter to a document; undo removes it again.
class AppendAction : public QRBUndoableAction
{
public:
    // The document is held by reference and the flag by pointer, so a test can change the flag
    // after the push and the next undo sees it. With a null pointer undo never refuses.
    AppendAction(std::string& d, char c, bool* failUndo = nullptr) : document(d), letter(c), undoFails(failUndo) {}

    bool perform() override
    {
        document.push_back(letter);
        return true;
    }

    bool undo() override
    {
        if (undoFails != nullptr && *undoFails)
            return false;
        // Removing only a matching last letter exposes a wrong undo order: if "ab" were undone a
        // first, a would stay because b is last, then b would go, leaving "a" instead of an empty
        // text.
        if (!document.empty() && document.back() == letter)
            document.pop_back();
        return true;
    }

private:
    std::string& document;
    char letter;
    bool* undoFails;
};

struct StateRecorder : QRBSignals::Trackable
{
    void onState(bool canUndo, bool canRedo) { states.emplace_back(canUndo, canRedo); }
    std::vector<std::pair<bool, bool>> states;
};

// One letter per operation: a-z pushes that letter as a new step, A-Z pushes the lower-case
// letter without setting the new-set flag (it joins the last step unless an undo or redo set it), '<' undoes, '>' redoes.
void run(QRBUndoManager& manager, std::string& document, const std::string& ops)
{
    for (char op : ops)
    {
        if (op == '<')
            manager.undo();
        else if (op == '>')
            manager.redo();
        else
        {
            const bool join = op >= 'A' && op <= 'Z';
            const char letter = join ? static_cast<char>(op - 'A' + 'a') : op;
            if (!join)
                manager.setNewSetFlag(true); // only ever set from outside, as the parameter manager does
            // The edit is made before the push because push() is expected only to record it; if it
            // also called perform(), the case "a" would end as "aa".
            document.push_back(letter);
            manager.push(std::make_unique<AppendAction>(document, letter));
        }
    }
}

struct UndoCase
{
    const char* name;
    const char* ops;
    const char* document;
    // Counts the steps still in the history, including undone ones that can be redone: "a<" leaves
    // one step at position 0.
    std::size_t steps;
    std::uint32_t position;
    bool canUndo;
    bool canRedo;
};

class UndoSequence : public ::testing::TestWithParam<UndoCase>
{};
} // namespace

TEST_P(UndoSequence, EndsInTheExpectedHistory)
{
    const auto& c = GetParam();
    QRBUndoManager manager;
    std::string document;
    run(manager, document, c.ops);

    EXPECT_EQ(document, c.document);
    EXPECT_EQ(manager.getHistory().size(), c.steps);
    EXPECT_EQ(manager.getPosition(), c.position);
    EXPECT_EQ(manager.canUndo(), c.canUndo);
    EXPECT_EQ(manager.canRedo(), c.canRedo);
}

// In "ab<C" the undo leaves "a" at position 1 and sets the new-set flag, so c replaces the undone
// b as a step of its own instead of joining a: "ac", two steps, position 2.
INSTANTIATE_TEST_SUITE_P(Table, UndoSequence,
                         ::testing::Values(UndoCase{"EmptyHistoryIgnoresUndoAndRedo", "<><>", "", 0, 0, false, false},
                                           UndoCase{"OnePush", "a", "a", 1, 1, true, false},
                                           UndoCase{"OnePushUndone", "a<", "", 1, 0, false, true},
                                           UndoCase{"OnePushUndoneRedone", "a<>", "a", 1, 1, true, false},
                                           UndoCase{"UndoPastTheStartStops", "ab<<<", "", 2, 0, false, true},
                                           UndoCase{"RedoPastTheEndStops", "ab<<>>>", "ab", 2, 2, true, false},
                                           UndoCase{"PushAfterUndoDropsTheRedoTail", "ab<c", "ac", 2, 2, true, false},
                                           UndoCase{"PushAfterTwoUndosDropsBoth", "abc<<d", "ad", 2, 2, true, false},
                                           UndoCase{"JoinedPushesFormOneStep", "aB", "ab", 1, 1, true, false},
                                           UndoCase{"JoinedStepUndoesBothSecondFirst", "aB<", "", 1, 0, false, true},
                                           UndoCase{"JoinedStepRedoesBothInOrder", "aBC<>", "abc", 1, 1, true, false},
                                           UndoCase{"PushAfterUndoStartsANewStepEvenWhenJoining", "ab<C", "ac", 2, 2,
                                                    true, false},
                                           UndoCase{"FirstPushAlwaysMakesAStep", "A", "a", 1, 1, true, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(UndoManager, AnnouncesCanUndoAndCanRedoAfterEveryChange)
{
    QRBUndoManager manager;
    StateRecorder recorder;
    manager.undoStateChanged.connect(&recorder, &StateRecorder::onState);
    std::string document;

    // Asks for the state explicitly, which accounts for the first of the four pairs; connecting
    // alone is not expected to announce anything.
    manager.sendUndoRedoState();
    run(manager, document, "a<>");
    using S = std::pair<bool, bool>;
    EXPECT_EQ(recorder.states, (std::vector<S>{{false, false}, {true, false}, {false, true}, {true, false}}));
}

TEST(UndoManager, AnnouncesAnEmptyStateWhenDestroyed)
{
    StateRecorder recorder;
    {
        QRBUndoManager manager;
        manager.undoStateChanged.connect(&recorder, &StateRecorder::onState);
        std::string document;
        run(manager, document, "a");
        // Drops the pair recorded for the push, so what remains can come only from the manager's
        // destruction. The recorder is declared outside the block because it must still be alive
        // then.
        recorder.states.clear();
    }
    EXPECT_EQ(recorder.states, (std::vector<std::pair<bool, bool>>{{false, false}}));
}

TEST(UndoManager, FailingActionStopsTheWalkAndKeepsThePosition)
{
    QRBUndoManager manager;
    std::string document = "ab";
    bool failB = true;
    manager.push(std::make_unique<AppendAction>(document, 'a'));
    // Clearing the flag puts b in the same step as a, so a single undo() has to walk both actions,
    // last one first.
    manager.setNewSetFlag(false);
    manager.push(std::make_unique<AppendAction>(document, 'b', &failB));

    manager.undo();
    EXPECT_EQ(document, "ab"); // b failed first, so a was never reached
    EXPECT_EQ(manager.getPosition(), 1u);
    // Even a failed undo leaves the flag set, so a later push would open a new step instead of
    // joining this one.
    EXPECT_TRUE(manager.getNewSetFlag());

    failB = false;
    manager.undo();
    EXPECT_EQ(document, "");
    EXPECT_EQ(manager.getPosition(), 0u);
}

TEST(UndoManager, AFailureInsideAStepRedoesWhatTheUndoHadAlreadyUndone)
{
    QRBUndoManager manager;
    std::string document = "ab";
    bool failA = true;
    manager.push(std::make_unique<AppendAction>(document, 'a', &failA));
    manager.setNewSetFlag(false);
    manager.push(std::make_unique<AppendAction>(document, 'b'));

    EXPECT_FALSE(manager.undo());
    EXPECT_EQ(document, "ab"); // b was undone, a refused, b was done again
    EXPECT_EQ(manager.getPosition(), 1u);

    failA = false;
    EXPECT_TRUE(manager.undo());
    EXPECT_EQ(document, "");
    EXPECT_TRUE(manager.redo());
    EXPECT_EQ(document, "ab");
}

TEST(UndoManager, HistoryGrowsPastItsReservedRoom)
{
    QRBUndoManager manager;
    std::string document;
    for (int i = 0; i < 1005; ++i)
    {
        // Set before each push so that 1005 actions make 1005 separate steps rather than joining
        // the last one.
        manager.setNewSetFlag(true);
        manager.push(std::make_unique<AppendAction>(document, 'x'));
    }
    EXPECT_EQ(manager.getHistory().size(), 1005u);
    EXPECT_EQ(manager.getPosition(), 1005u);
}

TEST(UndoManager, StepsAreStampedWithTheWallClockWhenCreated)
{
    QRBUndoManager manager;
    std::string document;
    const auto before = QRBUndoManager::currentTimeMs();
    manager.push(std::make_unique<AppendAction>(document, 'a'));
    const auto after = QRBUndoManager::currentTimeMs();
    // Both bounds are inclusive because all three clock readings may fall within the same
    // millisecond.
    EXPECT_GE(manager.getTimeStampMs(0), before);
    EXPECT_LE(manager.getTimeStampMs(0), after);
}

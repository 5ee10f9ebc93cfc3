/*
 * Presses the editor's task buttons by id and checks what reaches the hooks, the undo manager, the
 * presets and the browser. The fixture fills most hooks with lambdas that append a line to a log,
 * and taken() joins and empties it, so one string shows which hooks ran and in what order. The
 * undo tests push actions that write letters into a string, which shows how far a step got before
 * it was refused.
 */
#include "tests/ui/editor/QRBControlFactoryTestSupport.h"

#include "core/settingsurl/QRBSettingsUrl.h"
#include "platform/desktop/BrowserLauncher.h"
#include "product/engine/LRK0047ParameterIds.h"
#include "product/tables/LRK0047Layout.h"
#include "ui/editor/QRBTaskActions.h"

#include <stdexcept>
#include <string>

using namespace lrk::test;

namespace
{
// Writes one letter into a document; undo takes it out again. Either direction can be made to
// fail, or to throw.
class LetterAction : public QRBUndoableAction
{
public:
    enum Failure
    {
        none,
        fails,
        throws
    };

    // The string is held by reference and must be alive whenever perform() or undo() runs.
    LetterAction(std::string& d, char c) : document(d), letter(c) {}

    bool perform() override
    {
        // The check comes before the string is touched, so an action that fails or throws has
        // changed nothing and needs no rollback of its own.
        if (!check(performFailure))
            return false;
        document.push_back(letter);
        return true;
    }
    bool undo() override
    {
        if (!check(undoFailure))
            return false;
        // Takes out the last occurrence: undoing d in "abcd" leaves "abc". A missing letter counts
        // as success.
        const auto at = document.rfind(letter);
        if (at != std::string::npos)
            document.erase(at, 1);
        return true;
    }

    // Public so that a test can arm one action after it was pushed, through the pointers
    // pushStep() returns.
    Failure performFailure = none;
    Failure undoFailure = none;

private:
    static bool check(Failure failure)
    {
        if (failure == throws)
            throw std::runtime_error("action failed");
        return failure == none;
    }

    std::string& document;
    char letter;
};

class TaskActionsTest : public EditorControlsTest
{
protected:
    TaskActionsTest()
    {
        QRBTaskActions::Hooks hooks;
        hooks.requestModalState = [this](int state, const QRBModalViewer::ModalSettings& settings) {
            // The suffix records whether the request carried any values.
            calls.push_back("modal " + std::to_string(state) + (settings.values.empty() ? " empty" : ""));
        };
        hooks.restorePreviousModalState = [this] { calls.push_back("restore"); };
        hooks.showButtonMenu = [this](QRTaskButtonId id, juce::Point<int> p) {
            // Throws before logging, so a menu that fails leaves no entry.
            if (menuThrows)
                throw std::out_of_range("no such menu");
            calls.push_back("menu " + std::to_string(id) + " " + p.toString().toStdString());
        };
        hooks.showSettingsMenu = [this](juce::Point<int> p) {
            calls.push_back("settings " + p.toString().toStdString());
        };
        hooks.setUIScalePercent = [this](int percent) {
            // Stored so that uiScalePercent reports it at the next click; successive zoom steps
            // build on each other this way.
            scale = percent;
            calls.push_back("scale " + std::to_string(percent));
        };
        hooks.uiScalePercent = [this] { return scale; };
        hooks.setAdvancedPaneOpen = [this](bool open, bool forced) {
            calls.push_back(std::string("pane ") + (open ? "open" : "closed") + (forced ? " forced" : ""));
        };
        hooks.setCopyDirection = [this](bool b) { calls.push_back(b ? "copy B" : "copy A"); };
        // Not logged; tests read the clipboard member directly.
        hooks.copyToClipboard = [this](const juce::String& text) { clipboard = text; };
        actions = std::make_unique<QRBTaskActions>(*processor, *prefs, std::move(hooks));
    }

    // Pushes one step of letters; returns its actions.
    std::vector<LetterAction*> pushStep(const std::string& letters)
    {
        auto& undo = processor->getUndoManager();
        // Makes the letters that follow a step of their own: "a" and then "bcd" give undo position
        // 2, not 4.
        undo.setNewSetFlag(true);
        std::vector<LetterAction*> step;
        for (char c : letters)
        {
            auto action = std::make_unique<LetterAction>(document, c);
            // The pointer is taken before ownership moves to the undo manager, and is valid only
            // while the manager keeps the action.
            step.push_back(action.get());
            // The letter is written here because push() records an action as already done and does
            // not perform it.
            document.push_back(c);
            undo.push(std::move(action));
        }
        return step;
    }
    std::string taken()
    {
        // Emptying the log means each call returns only what was added since the one before. An
        // empty log gives an empty string.
        auto list = calls;
        calls.clear();
        std::string joined;
        for (const auto& c : list)
            joined += (joined.empty() ? "" : "; ") + c;
        return joined;
    }
    unsigned current() { return processor->getPresetController()->getCurrentIndex(); }

    std::unique_ptr<QRBTaskActions> actions;
    std::vector<std::string> calls;
    std::string document;
    juce::String clipboard;
    int scale = 100;
    bool menuThrows = false;
    // Must be declared before browserScope, which is built from it and, as the later member, is
    // destroyed first.
    lrk::desktop::RecordingBrowserLauncher browser;
    lrk::desktop::ScopedBrowserLauncher browserScope{browser};
};

constexpr unsigned mix = LRK0047ParameterIds::Mix;
} // namespace

TEST_F(TaskActionsTest, UndoAndRedoMoveAStepWholeOrNotAtAll)
{
    auto& undo = processor->getUndoManager();
    pushStep("a");
    // step[0] is b, step[1] is c and step[2] is d. Undo runs through them from the back, redo from
    // the front.
    auto step = pushStep("bcd");
    ASSERT_EQ(document, "abcd");

    for (const auto failure : {LetterAction::fails, LetterAction::throws})
    {
        // c refuses: d was undone already and is done again; b is never reached.
        step[1]->undoFailure = failure;
        EXPECT_NO_THROW(actions->onTaskButton(4, 0));
        EXPECT_EQ(document, "abcd");
        EXPECT_EQ(undo.getPosition(), 2u);
        step[1]->undoFailure = LetterAction::none;
    }

    // With nothing armed the same button takes out d, c and b together, leaving the "a" of the
    // first step.
    actions->onTaskButton(4, 0);
    EXPECT_EQ(document, "a");
    EXPECT_EQ(undo.getPosition(), 1u);

    for (const auto failure : {LetterAction::fails, LetterAction::throws})
    {
        // d refuses: b and c were redone already and are undone again.
        step[2]->performFailure = failure;
        EXPECT_NO_THROW(actions->onTaskButton(5, 0));
        EXPECT_EQ(document, "a");
        EXPECT_EQ(undo.getPosition(), 1u);
        step[2]->performFailure = LetterAction::none;
    }

    actions->onTaskButton(5, 0);
    EXPECT_EQ(document, "abcd");
    EXPECT_EQ(undo.getPosition(), 2u);
    actions->onTaskButton(5, 0);
    EXPECT_EQ(document, "abcd") << "nothing to redo";
    // The next push must open a new step instead of joining the one just redone.
    EXPECT_TRUE(undo.getNewSetFlag());
}

TEST_F(TaskActionsTest, UndoRestoresAParameterChangedInAGesture)
{
    auto& p = parameter(mix);
    const float before = p.getValue();
    // Picks a target at least 0.4 away from the old value, so the change can't vanish: 0.5 goes to
    // 0.9, 0.6 to 0.1.
    const float after = before > 0.5f ? 0.1f : 0.9f;
    p.beginChangeGesture();
    p.setValueNotifyingHost(after);
    p.endChangeGesture();

    actions->onTaskButton(4, 0);
    EXPECT_FLOAT_EQ(p.getValue(), before);
    actions->onTaskButton(5, 0);
    EXPECT_FLOAT_EQ(p.getValue(), after);
}

TEST(QRBTaskActionsPresetStep, WrapsAtBothEndsAndStartsAtAnEndWithoutACurrentPreset)
{
    const struct
    {
        unsigned count;
        std::optional<unsigned> current;
        int direction;
        std::optional<unsigned> expected;
    } cases[] = {
        {3, 0u, 1, 1u},           {3, 2u, 1, 0u},
        {3, 0u, -1, 2u},          {3, 1u, -1, 0u},
        {1, 0u, 1, 0u},           {1, 0u, -1, 0u},
        {3, std::nullopt, 1, 0u}, {3, std::nullopt, -1, 2u},
        {3, 7u, 1, 0u},           {0, std::nullopt, 1, std::nullopt},
    };
    // With three presets, 2 forward wraps to 0 and 0 backward to 2. An index outside the list, 7
    // of 3, counts as no current preset and starts at 0, where a bare modulo would give 8 % 3 = 2.
    // An empty list gives no index. The 99 only labels a missing current index in the message.
    for (const auto& c : cases)
        EXPECT_EQ(QRBTaskActions::steppedPresetIndex(c.count, c.current, c.direction), c.expected)
            << c.count << " " << c.current.value_or(99) << " " << c.direction;
}

TEST_F(TaskActionsTest, PrevAndNextLoadTheNeighbouringPresetsAndWrap)
{
    const auto& presets = processor->getPresetController();
    // The steps below need three: with two presets Prev and Next would land on the same one.
    ASSERT_EQ(presets->getPresets().size(), 3u);
    presets->loadPreset(0, false, true);
    actions->onTaskButton(6, 0);
    EXPECT_EQ(current(), 2u) << "Prev on the first selects the last";
    actions->onTaskButton(8, 0);
    EXPECT_EQ(current(), 0u) << "Next on the last selects the first";
    actions->onTaskButton(8, 0);
    EXPECT_EQ(current(), 1u);
    EXPECT_EQ(processor->getPluginState().getLastPresetRecorded(), "p2");

    // Alt-click on the preset name goes back to the last recorded preset.
    auto& p = parameter(mix);
    const float stored = p.getValue();
    p.setValueNotifyingHost(stored > 0.5f ? 0.1f : 0.9f);
    // Brings the modified flag up to date with the value just set, before it is read.
    presets->updateModified();
    ASSERT_TRUE(presets->isModified());
    actions->onTaskButtonAlt(7);
    EXPECT_EQ(current(), 1u);
    EXPECT_FLOAT_EQ(p.getValue(), stored);
    EXPECT_FALSE(presets->isModified());
}

TEST_F(TaskActionsTest, ThePresetsButtonOpensAndClosesTheBrowser)
{
    // The second argument is the button's new state: 1 requests the modal state, 0 restores the
    // previous one.
    actions->onTaskButton(7, 1);
    actions->onTaskButton(7, 0);
    EXPECT_EQ(taken(), "modal 1 empty; restore");
}

TEST_F(TaskActionsTest, ABButtonsAndTheControlsABSignalToggleAndCopy)
{
    auto& p = parameter(mix);
    const float a = p.getValue();
    const float b = a > 0.5f ? 0.2f : 0.8f;

    actions->onTaskButton(9, 0); // A stored, B (never stored) active
    p.setValueNotifyingHost(b);
    actions->onTaskButton(11, 0); // B stored, A applied
    EXPECT_FLOAT_EQ(p.getValue(), a);
    actions->onABAction(QRBControl::switchAB);
    EXPECT_FLOAT_EQ(p.getValue(), b);
    actions->onABAction(QRBControl::copyAB);
    // Four actions leave four directions, alternating from B. Reading the log empties it, so the
    // next check sees button 10 alone.
    EXPECT_EQ(taken(), "copy B; copy A; copy B; copy A");
    actions->onTaskButton(10, 0);
    EXPECT_EQ(taken(), "copy B");
}

TEST_F(TaskActionsTest, MenuButtonsOpenTheirMenusAtTheirAnchorPoints)
{
    for (int id : {12, 13, 15, 19})
    {
        actions->onTaskButton(id, 1);
        const auto& entry = LRK0047Params::taskButton(id);
        // The expected point is the button's table entry with x and y cut to whole numbers, in the
        // "x, y" form of the logged point.
        EXPECT_EQ(taken(), "menu " + std::to_string(id) + " " + std::to_string(static_cast<int>(entry.x)) + ", " +
                               std::to_string(static_cast<int>(entry.y)));
    }
    actions->onSideTaskButton(2, 0);
    EXPECT_EQ(taken(), "settings 504, 338") << "bottom-left of the button";
    // An id without an anchor yields no point instead of a default position.
    EXPECT_EQ(QRBTaskActions::anchorPoint(1), std::nullopt);
}

TEST_F(TaskActionsTest, ManualAndSettingsAddressesOpenInTheBrowser)
{
    actions->onTaskButton(14, 0);
    actions->onTaskButton(16, 0);
    actions->onSideTaskButton(3, 0);
    const std::string settings = QRBSettingsUrl::getSettingsUrl(*processor).toStdString();
    EXPECT_EQ(browser.addresses,
              (std::vector<std::string>{"https://larkspire.com/rv47/manual/3.11", settings, settings}));
    // The expected address comes from QRBSettingsUrl itself, so its beginning is checked
    // separately.
    EXPECT_TRUE(browser.addresses[1].starts_with(QRBSettingsUrl::productAddress().toStdString()));

    actions->onTaskButtonCtrl(16);
    EXPECT_EQ(clipboard.toStdString(), settings);
    // A ctrl-click copies the address and opens nothing: the count stays at the three earlier
    // clicks.
    EXPECT_EQ(browser.addresses.size(), 3u);
}

TEST_F(TaskActionsTest, ZoomButtonsStepAndModifierClicksJump)
{
    actions->onTaskButton(17, 0);
    actions->onTaskButton(17, 0);
    actions->onTaskButton(18, 0);
    actions->onTaskButtonCtrl(17);
    actions->onTaskButtonAlt(18);
    actions->onTaskButtonCtrl(18);
    actions->onTaskButtonAlt(17);
    // Plain clicks move by 20 from the current scale: 100, 120, 140, 120. Ctrl jumps to 200 on
    // button 17 and to 80 on button 18; alt returns to 100 on both.
    EXPECT_EQ(taken(), "scale 120; scale 140; scale 120; scale 200; scale 100; scale 80; scale 100");
}

TEST_F(TaskActionsTest, TheAdvancedControlsButtonOpensAndClosesThePane)
{
    actions->onSideTaskButton(0, 1);
    actions->onSideTaskButton(0, 0);
    // Side button 1 must not reach the pane, so the log holds two entries for three clicks.
    actions->onSideTaskButton(1, 1);
    EXPECT_EQ(taken(), "pane open; pane closed");
}

TEST_F(TaskActionsTest, AnActionThatThrowsLeavesTheOthersWorking)
{
    menuThrows = true;
    // The exception from the hook must end inside onTaskButton, and the same object must still
    // open menu 13 afterwards.
    EXPECT_NO_THROW(actions->onTaskButton(12, 1));
    menuThrows = false;
    actions->onTaskButton(13, 1);
    EXPECT_EQ(taken(), "menu 13 105, 318");
}

/*
 * Checks what the settings menu offers for a click position and what the chosen items do.
 * buildSettingsMenu() looks for a control under the point and returns the menu together with its
 * target; handleMenuResult() takes a chosen id, the editor and a target, and carries out the
 * action. Many tests call these two directly, with no window, on a FakeMenuEditor that logs the
 * calls it receives. The last ones show real menus and pump messages until they open or close.
 * Closing a menu also clears shared state: the open flag, the toolbar buttons and the load
 * measuring.
 */
#include "ui/editor/QRBSettingsMenu.h"

#include "core/parameters/QRBAudioParameter.h"
#include "core/settingsurl/QRBSettingsUrl.h"
#include "product/engine/LRK0047ParameterIds.h"
#include "tests/ui/editor/MenuTestSupport.h"
#include "tests/ui/render/JuceGuiEnvironment.h"
#include "tests/ui/render/MessagePump.h"
#include "ui/render/QRBPopupMenu.h"

#include <gtest/gtest.h>

using namespace lrk::test;
using namespace LRK0047ParameterIds;

namespace
{
// These enclose the preset name in the menu texts. Spelled as bytes, they do not depend on the
// encoding the compiler assumes for the source.
const std::string open = "\xE2\x80\x9C";
const std::string close = "\xE2\x80\x9D";

class SettingsMenu : public ::testing::Test
{
protected:
    FakeMenuEditor editor;

    QRBSettingsMenuModel menuAt(juce::Point<int> point) { return buildSettingsMenu(editor, point, &editor.content); }
    juce::Point<int> centreOf(int index) { return editor.controls.at(index)->getBounds().getCentre(); }
    // Acts as if the item had been picked, without opening a window. The default target carries no
    // parameter.
    void choose(int32_t id, const QRBMenuTarget& target = {}) { handleMenuResult(id, &editor, target); }
    QRBMenuTarget on(int index) { return {&editor.content, index, true}; }
    // In the parameter's own units, such as 400. setValue() takes the normalised value, so the
    // tests convert with toNormalised() first.
    float plain(int index) { return editor.processor->getParameterByIndex(index).getPlainValue(); }
};

// On the desktop with the keyboard focus: juce closes its menus by itself when no window of the
// process has the focus, as after an earlier test's window closed.
void showFocused(FakeMenuEditor& shown)
{
    // A component needs a native window before it can take the focus, so it goes on the desktop
    // first. The focus may arrive later through the message loop, hence the wait.
    shown.editorComponent.addToDesktop(0);
    shown.editorComponent.setVisible(true);
    shown.editorComponent.setWantsKeyboardFocus(true);
    shown.editorComponent.grabKeyboardFocus();
    // A failed ASSERT returns from this helper alone; the callers wrap it in
    // ASSERT_NO_FATAL_FAILURE so that the test stops as well.
    ASSERT_TRUE(pumpMessagesUntil(
        [&] { return juce::Process::isForegroundProcess() && shown.editorComponent.hasKeyboardFocus(false); }));
}

TEST_F(SettingsMenu, AwayFromTheControlsOffersTheSettingsPresetsAndGeneralSections)
{
    editor.addControl(ATime);
    editor.processor->getPluginState().setLastPresetRecorded("");
    const auto model = menuAt({1, 1});
    EXPECT_FALSE(model.target.hasParameter);
    EXPECT_EQ(
        textsOf(model.menu),
        (std::vector<std::string>{"Plugin Settings", "Copy as URL to Clipboard", "Paste From Clipboard",
                                  "Reset All to Defaults", "---", "Presets", "Reset to " + open + close + " Preset",
                                  "Update " + open + close + " Preset", "Create New Preset", "---", "General",
                                  "Language", "Preferences", "Diagnostics", "MIDI Learn", "---", "Read RV47 Manual"}));
    // Separators and entries that open a submenu are left out. The three -1 entries are the
    // headings Plugin Settings, Presets and General.
    std::vector<int> ids;
    for (const auto& entry : entriesOf(model.menu))
        if (!entry.separator && !entry.hasSubMenu)
            ids.push_back(entry.id);
    EXPECT_EQ(ids, (std::vector<int>{-1, 1, 3, 6, -1, 15, 28, 21, -1, 378}));
    EXPECT_EQ(textsOf(*subMenuOf(model.menu, "MIDI Learn")).back(), "MIDI Learn\xE2\x80\xA6");
    EXPECT_EQ(entriesOf(*subMenuOf(model.menu, "Diagnostics")).at(0).id, 351);
}

TEST_F(SettingsMenu, OnAControlItBeginsWithItsSectionAndTheLockItemWhereItCanBeLocked)
{
    struct Case
    {
        int index;
        bool hostDriven;
        bool lockItem;
    };
    for (const Case c : {Case{ATime, false, true}, Case{MasterOnOff, false, false}, Case{KillAll, false, false},
                         Case{SpringHold, false, false}, Case{TempoBPM, true, false}})
    {
        SCOPED_TRACE(c.index);
        // A new editor for each case keeps the controls of earlier cases out of the search.
        FakeMenuEditor local;
        QRBControl& control = local.addControl(c.index);
        control.hostDriven.store(c.hostDriven ? 1 : 0);
        const auto model = buildSettingsMenu(local, control.getBounds().getCentre(), &local.content);
        ASSERT_TRUE(model.target.hasParameter);
        EXPECT_EQ(model.target.parameterIndex, c.index);
        std::vector<std::string> expected{LRK0047Params::parameterSpec(static_cast<unsigned>(c.index)).name,
                                          "Show in Plugin Manual", "Reset to Factory Default Value"};
        if (c.lockItem)
            expected.push_back("Lock When Switching Presets");
        const auto texts = textsOf(model.menu);
        EXPECT_EQ(std::vector<std::string>(texts.begin(), texts.begin() + static_cast<long>(expected.size())),
                  expected);
        // The separator has to follow at once, at index 4 with the lock item and at 3 without it,
        // so a lock item offered by mistake fails here.
        EXPECT_EQ(texts.at(expected.size()), "---");
        EXPECT_EQ(std::find(texts.begin(), texts.end(), "General"), texts.end());
    }
}

TEST_F(SettingsMenu, TheItemsOfATargetShowItsLockAndEnabledState)
{
    QRBControl& control = editor.addControl(ATime);
    std::array<bool, 69> locks{};
    // The tick comes from the lock states in the plugin state, not from the control. Disabling the
    // control greys out the reset but leaves the manual link usable.
    locks[ATime] = true;
    editor.processor->getPluginState().setParameterLockStates(locks);
    control.setEnabled(false);
    const auto menu = menuAt(centreOf(ATime)).menu;
    EXPECT_TRUE(itemWithText(menu, "Lock When Switching Presets")->isTicked);
    EXPECT_FALSE(itemWithText(menu, "Reset to Factory Default Value")->isEnabled);
    EXPECT_TRUE(itemWithText(menu, "Show in Plugin Manual")->isEnabled);
}

TEST_F(SettingsMenu, TheLaterControlOfTheOrderWinsAndHiddenOnesAreNeverTargets)
{
    // A time 1st and B time 6th... in the control order; both placed on the same rectangle.
    QRBControl& a = editor.addControl(ATime);
    QRBControl& b = editor.addControl(BTime);
    // Both controls now contain the point, so the search order alone decides. Hiding B has to
    // uncover A, and hiding their parent has to leave no target even though A itself was not
    // hidden.
    b.setBounds(a.getBounds());
    const auto point = a.getBounds().getCentre();
    EXPECT_EQ(menuAt(point).target.parameterIndex, BTime);
    b.setVisible(false);
    EXPECT_EQ(menuAt(point).target.parameterIndex, ATime);
    editor.content.setVisible(false);
    EXPECT_FALSE(menuAt(point).target.hasParameter);
    EXPECT_FALSE(buildSettingsMenu(editor, point, nullptr).target.hasParameter) << "no component, no search";
}

TEST_F(SettingsMenu, PasteIsOfferedOnlyForTextHoldingTheProductAddress)
{
    const juce::String address = QRBSettingsUrl::productAddress();
    struct Case
    {
        juce::String text;
        bool available;
    };
    // The address may stand anywhere in the text, but its case must match, and a query without it
    // is not enough. The clipboard is examined when the menu is built, so each case builds a new
    // one.
    for (const auto& c : {Case{"", false}, Case{"hello?at=1", false}, Case{address, true},
                          Case{"see " + address + "/3.11.0?at=500 here", true},
                          Case{address.replace(".com", ".co") + "/3.11.0", true}, Case{address.toUpperCase(), false}})
    {
        SCOPED_TRACE(c.text);
        editor.clipboard = c.text;
        EXPECT_EQ(itemWithText(menuAt({1, 1}).menu, "Paste From Clipboard")->isEnabled, c.available);
    }
}

TEST_F(SettingsMenu, ThePresetItemsNameTheRecordedPresetAndFollowTheModifiedState)
{
    auto& presets = *editor.processor->getPresetController();
    struct Case
    {
        std::string uuid;
        bool modified;
        std::string name;
        bool resetEnabled;
        bool updateEnabled;
    };
    // Reset needs a modified preset. Update needs more: a modified f1 offers Reset alone, a
    // modified u1 offers both. A recorded uuid that is not in the store leaves the name between
    // the quotes empty.
    for (const auto& c : {Case{"f1", false, "Warm", false, false}, Case{"f1", true, "Warm", true, false},
                          Case{"u1", true, "Mine", true, true}, Case{"gone", true, "", true, true}})
    {
        SCOPED_TRACE(c.uuid);
        editor.processor->getPluginState().setLastPresetRecorded(c.uuid);
        if (const auto index = presets.findPresetIndex(c.uuid))
            presets.selectPresetByUuid(c.uuid, c.modified);
        // Nothing is selected for the uuid that is gone, so the flag has to be set here for that
        // case.
        presets.setModified(c.modified);
        const auto menu = menuAt({1, 1}).menu;
        const auto* reset = itemWithText(menu, "Reset to " + open + c.name + close + " Preset");
        const auto* update = itemWithText(menu, "Update " + open + c.name + close + " Preset");
        ASSERT_NE(reset, nullptr);
        ASSERT_NE(update, nullptr);
        EXPECT_EQ(reset->isEnabled, c.resetEnabled);
        EXPECT_EQ(update->isEnabled, c.updateEnabled);
    }
}

TEST_F(SettingsMenu, EveryCloseSwitchesLoadMeasuringOffAndResetsTheMenuState)
{
    const auto usage = editor.processor->getCPUUsage();
    // 0 is what JUCE reports when a menu is dismissed without a choice, and -1 is the id the
    // headings carry. The clean-up has to run for these too, or measuring would go on after the
    // menu has closed.
    for (const int32_t result : {0, -1, 351, cantorPair(4, 0), cantorPair(30, 0), cantorPair(16, 0)})
    {
        SCOPED_TRACE(result);
        // The state is first set to the opposite of what is expected, so a clean-up step left out
        // shows up in each round.
        usage->measuring = true;
        usage->load = 12.5f;
        editor.popupMenuOpen = true;
        editor.content.resets = 0;
        editor.log.clear();
        choose(result, {&editor.content, 0, false});
        EXPECT_FALSE(usage->measuring.load());
        EXPECT_EQ(usage->load.load(), -1.0f);
        EXPECT_FALSE(editor.popupMenuOpen);
        EXPECT_EQ(editor.content.resets, 1);
        EXPECT_EQ(std::count(editor.log.begin(), editor.log.end(), "resetModalButtons"), 1);
    }

    usage->measuring = true;
    // The call has to return before the clean-up. The reset count of 1 checked below is still the
    // one from the last round.
    handleMenuResult(cantorPair(29, 0), nullptr, {&editor.content, 0, false});
    EXPECT_TRUE(usage->measuring.load()) << "with the editor gone the handler touches nothing";
    EXPECT_EQ(editor.content.resets, 1);
}

TEST_F(SettingsMenu, CopyAndPasteGoThroughTheClipboardAndPasteChecksTheTextAgain)
{
    editor.processor->getParameterByIndex(ATime).setValue(LRK0047Params::toNormalised(ATime, 400.0f));
    choose(1);
    EXPECT_EQ(editor.clipboard, QRBSettingsUrl::getSettingsUrl(*editor.processor));
    EXPECT_TRUE(editor.clipboard.contains("at=400"));

    // A text that changed to something else while the menu was open resets nothing.
    editor.clipboard = "what?";
    // The item was enabled for the text present when the menu was built. Another program can
    // change the clipboard in between, so the handler has to examine it again.
    choose(3);
    EXPECT_FLOAT_EQ(plain(ATime), 400.0f);

    // The address names bt alone. ATime is still at 400 and has to fall back to its default
    // instead of keeping that value.
    editor.clipboard = QRBSettingsUrl::productAddress() + "/3.11.0?bt=250";
    choose(3);
    EXPECT_FLOAT_EQ(plain(BTime), 250.0f);
    EXPECT_FLOAT_EQ(plain(ATime), LRK0047Params::parameterSpec(ATime).defaultValue) << "a paste is a full recall";
}

TEST_F(SettingsMenu, ResetAllLoadsTheFavouriteAsOneUndoStepAndClearsEveryLock)
{
    auto& presets = *editor.processor->getPresetController();
    // Starts from a preset that is not the favourite and has ATime at 300, so the 600 expected
    // below must come from the reset.
    ASSERT_TRUE(presets.loadPreset(presets.findPresetIndex("f2").get(), false, true));
    std::array<bool, 69> locks{};
    locks[BTime] = locks[Feedback] = true;
    editor.processor->getPluginState().setParameterLockStates(locks);
    presets.setModified(true);
    // If the preparation left an undo step, canUndo() after the reset would prove nothing.
    EXPECT_FALSE(editor.processor->getUndoManager().canUndo());

    choose(6);
    EXPECT_EQ(presets.getCurrentIndex(), presets.getFavoriteIndex());
    EXPECT_FLOAT_EQ(plain(ATime), 600.0f);
    EXPECT_TRUE(editor.processor->getUndoManager().canUndo());
    EXPECT_EQ(editor.processor->getPluginState().getParameterLockStates(), (std::array<bool, 69>{}));
    // The plugin state keeps the locks and the editor is told about them separately, so both have
    // to receive the cleared set.
    EXPECT_EQ(editor.appliedLocks, (std::array<bool, 69>{}));

    // The favourite current and unmodified: nothing loads, the locks still clear.
    editor.processor->getPluginState().setParameterLockStates(locks);
    presets.setModified(false);
    editor.log.clear();
    choose(6);
    EXPECT_EQ(editor.processor->getPluginState().getParameterLockStates(), (std::array<bool, 69>{}));
    EXPECT_EQ(std::count(editor.log.begin(), editor.log.end(), "applyLockStates"), 1);
}

TEST_F(SettingsMenu, ResetToTheRecordedPresetLoadsItAndDoesNothingWhenItIsGone)
{
    auto& presets = *editor.processor->getPresetController();
    editor.processor->getPluginState().setLastPresetRecorded("f2");
    choose(15);
    EXPECT_EQ(presets.getCurrentIndex(), presets.findPresetIndex("f2").get());
    EXPECT_FLOAT_EQ(plain(ATime), 300.0f);

    // A recorded uuid can outlive its preset. The reset then has to leave f2 current and must not
    // throw.
    editor.processor->getPluginState().setLastPresetRecorded("deleted");
    EXPECT_NO_THROW(choose(15));
    EXPECT_EQ(presets.getCurrentIndex(), presets.findPresetIndex("f2").get());
}

TEST_F(SettingsMenu, ThePresetDialogsAreRequestedAsModalStateTwo)
{
    editor.processor->getPluginState().setLastPresetRecorded("u1");
    choose(21);
    choose(28);
    ASSERT_EQ(editor.requests.size(), 2u);
    // In both rounds the clean-up of the closed menu comes first and the dialog is requested after
    // it, so the clean-up cannot disturb the new modal state.
    EXPECT_EQ(editor.log, (std::vector<std::string>{"menuClosed", "resetModalButtons", "modal 2", "menuClosed",
                                                    "resetModalButtons", "modal 2"}));
    EXPECT_TRUE(editor.requests[0].showDismiss);
    EXPECT_EQ(editor.requests[0].values.size(), 1u);
    // The first value tells the dialogs apart: 0 for creating a preset, which needs nothing more,
    // and 1 for updating, which also passes the recorded uuid as value 3.
    EXPECT_EQ(editor.requests[0].getString(0), "0");
    EXPECT_EQ(editor.requests[1].getString(0), "1");
    EXPECT_EQ(editor.requests[1].getString(3), "u1");
}

TEST_F(SettingsMenu, TargetActionsResetLockAndLinkTheParameterAndNeedATarget)
{
    auto& parameter = editor.processor->getParameterByIndex(Feedback);
    parameter.setValue(LRK0047Params::toNormalised(Feedback, 120.0f));
    choose(36);
    EXPECT_FLOAT_EQ(plain(Feedback), 120.0f) << "no target";
    choose(36, on(Feedback));
    EXPECT_FLOAT_EQ(plain(Feedback), LRK0047Params::parameterSpec(Feedback).defaultValue);

    // Item 45 opens the manual at an anchor for the parameter, item 378 at the plain address. The
    // last call has no target and must open nothing, so two addresses remain.
    choose(45, on(ATime));
    choose(378);
    choose(45);
    EXPECT_EQ(editor.browser.addresses,
              (std::vector<std::string>{(manualAddress() + "#ATime").toStdString(), manualAddress().toStdString()}));
    EXPECT_EQ(manualAddress(), QRBSettingsUrl::productAddress() + "/manual/3.11");

    editor.log.clear();
    // 7 is the index of BTime. Without a target the second call logs its close and no toggle.
    choose(300, on(BTime));
    choose(300);
    EXPECT_EQ(editor.log, (std::vector<std::string>{"menuClosed", "resetModalButtons", "toggleLockState 7",
                                                    "menuClosed", "resetModalButtons"}));
}

TEST_F(SettingsMenu, ChoiceActionsStoreTheChosenPreferenceValueAndTellTheWindow)
{
    using Prefs = QRBUserPrefs::Prefs;
    struct Case
    {
        // An id packs an action and its argument by the Cantor pairing (a + b)(a + b + 1) / 2 + b.
        // 327 is 25 * 26 / 2 + 2, so b is 2 and a is 23: the language action with value 2.
        int32_t id;
        Prefs pref;
        int before;
        int after;
    };
    const auto valueOf = [](const QRBUserPrefs& p, Prefs id) {
        switch (id)
        {
            case Prefs::DoubleClickKeyEntry: return static_cast<int>(p.doubleClickKeyEntry.value);
            case Prefs::Granularity: return static_cast<int>(p.granularity.value);
            case Prefs::Language: return static_cast<int>(p.language.value);
            case Prefs::GPUAcceleration: return static_cast<int>(p.gpuAcceleration.value);
            default: return -1;
        }
    };
    for (const Case c : {Case{92, Prefs::DoubleClickKeyEntry, 0, 1}, Case{154, Prefs::Granularity, 0, 1},
                         Case{327, Prefs::Language, 12, 2}, Case{406, Prefs::GPUAcceleration, 1, 0}})
    {
        SCOPED_TRACE(c.id);
        FakeMenuEditor local;
        // Each case changes a different preference, so a value stored by an earlier one cannot
        // upset this starting value.
        EXPECT_EQ(valueOf(*local.prefs, c.pref), c.before);
        handleMenuResult(c.id, &local, {});
        EXPECT_EQ(valueOf(*local.prefs, c.pref), c.after);
        // A second preferences object has to read the new value; changing the editor's own copy
        // would not be enough.
        EXPECT_EQ(valueOf(QRBUserPrefs([] { return true; }), c.pref), c.after) << "stored at once";
        const bool told =
            std::count(local.log.begin(), local.log.end(), "pref " + std::to_string(static_cast<int>(c.pref))) == 1;
        EXPECT_EQ(told, c.pref != Prefs::GPUAcceleration) << "GPU acceleration waits for the next opening";
    }
}

TEST_F(SettingsMenu, WindowThemeModeAndLanguageActionsAndIdsOutsideTheirRanges)
{
    // With argument 0 an id is a triangular number: 66 is 11 * 12 / 2, action 11. The themes share
    // action 25 and differ in the argument: 325, then 351 + 1 = 352 and 378 + 2 = 380. The last
    // id, 351, is action 26 and must log nothing beyond its close, so 15 ids give 14 calls.
    for (const int32_t id : {66, 91, 105, 120, 153, 171, 190, 210, 231, 253, 325, 352, 380, 435, 351})
        choose(id);
    std::vector<std::string> calls;
    for (const auto& entry : editor.log)
        if (entry != "menuClosed" && entry != "resetModalButtons")
            calls.push_back(entry);
    EXPECT_EQ(calls, (std::vector<std::string>{"toggle 11", "toggle 13", "toggle 14", "toggle 15", "toggle 17",
                                               "scale 80", "scale 100", "scale 120", "scale 140", "scale 200",
                                               "theme 0", "theme 1", "theme 2", "toggleMidiLearn"}));

    // Arabic, Hebrew and None are no menu languages; no preference takes a value beyond its range.
    editor.log.clear();
    // The actions in these ids exist, so the handler has to check the argument as well:
    // cantorPair(25, 3) asks the theme action for a theme after 0, 1 and 2.
    for (const int32_t id : {cantorPair(23, 7), cantorPair(23, 11), cantorPair(23, 12), cantorPair(12, 2),
                             cantorPair(16, 5), cantorPair(25, 3), cantorPair(28, 2)})
        choose(id);
    EXPECT_EQ(editor.prefs->language.value, QRBLanguage::None);
    EXPECT_EQ(std::count_if(editor.log.begin(), editor.log.end(),
                            [](const std::string& s) { return s != "menuClosed" && s != "resetModalButtons"; }),
              0);
}

TEST(SortPopupMenuByText, OrdersTopLevelEntriesNaturallyAndLeavesSubMenusAlone)
{
    juce::PopupMenu sub;
    sub.addItem(2, "b");
    sub.addItem(1, "a");
    juce::PopupMenu menu;
    menu.addItem(1, "item 10");
    menu.addSubMenu("Beta", sub);
    menu.addItem(2, "item 9");
    menu.addItem(3, "alpha");
    sortPopupMenuByText(menu);
    // Numbers compare by value, so item 9 precedes item 10, where a comparison by character would
    // put the 1 first. Case is ignored too: alpha comes before Beta although capitals sort first
    // in ASCII.
    EXPECT_EQ(textsOf(menu), (std::vector<std::string>{"alpha", "Beta", "item 9", "item 10"}));
    EXPECT_EQ(textsOf(*subMenuOf(menu, "Beta")), (std::vector<std::string>{"b", "a"}));
    // The id moves with its text: item 10 was added with id 1 and keeps it in fourth place.
    EXPECT_EQ(entriesOf(menu)[3].id, 1);
}

// JUCE shows a popup as a desktop window named menu, so open menus can be counted without holding
// a pointer to them. An open submenu would count as one more.
int openMenuWindows()
{
    int count = 0;
    auto& desktop = juce::Desktop::getInstance();
    for (int i = 0; i < desktop.getNumComponents(); ++i)
        if (auto* window = desktop.getComponent(i); window->getName() == "menu" && window->isShowing())
            ++count;
    return count;
}

TEST_F(SettingsMenu, AShownMenuMarksItselfOpenAndEveryWayItClosesSwitchesMeasuringOff)
{
    LRK_REQUIRE_DESKTOP();
    ASSERT_NO_FATAL_FAILURE(showFocused(editor));
    const auto usage = editor.processor->getCPUUsage();

    showSettingsMenu(editor, {10, 10}, &editor.content);
    // The flag has to be set when the call returns, so it is read before any message is pumped.
    EXPECT_TRUE(editor.popupMenuOpen);
    ASSERT_TRUE(pumpMessagesUntil([] { return openMenuWindows() == 1; }));
    usage->measuring = true;
    juce::PopupMenu::dismissAllActiveMenus();
    // The close is reported through the message loop and has to be waited for. The measuring and
    // the component's reset belong to the same close, so they can be checked straight afterwards.
    ASSERT_TRUE(pumpMessagesUntil([&] { return !editor.popupMenuOpen; }));
    EXPECT_FALSE(usage->measuring.load());
    EXPECT_EQ(editor.content.resets, 1);

    // The editor deleted while its menu is open: the close still stops the measuring.
    auto gone = std::make_unique<FakeMenuEditor>();
    ASSERT_NO_FATAL_FAILURE(showFocused(*gone));
    // Shared ownership lets the test read the usage object after the editor is deleted.
    // handleMenuResult() leaves the measuring alone when it has no editor, so the shown menu needs
    // its own way to switch it off.
    const std::shared_ptr<QRBCPUUsage> goneUsage = gone->processor->getCPUUsage();
    showSettingsMenu(*gone, {10, 10}, &gone->content);
    ASSERT_TRUE(pumpMessagesUntil([] { return openMenuWindows() == 1; }));
    goneUsage->measuring = true;
    gone.reset();
    juce::PopupMenu::dismissAllActiveMenus();
    ASSERT_TRUE(pumpMessagesUntil([&] { return !goneUsage->measuring.load(); }));
}
// A menu shown while another is open: juce closes the old one only after the new one is up. The
// old one's close resets its own component and leaves the new menu's state alone (the open flag
// that keeps clicks off the controls, the toolbar's menu buttons, the load measuring of a
// diagnostics item); the new one's close clears it all.
TEST_F(SettingsMenu, TheCloseOfAMenuReplacedByAnotherLeavesTheNewMenusState)
{
    LRK_REQUIRE_DESKTOP();
    ASSERT_NO_FATAL_FAILURE(showFocused(editor));
    const auto usage = editor.processor->getCPUUsage();
    const auto resets = [this] { return std::count(editor.log.begin(), editor.log.end(), "resetModalButtons"); };

    showSettingsMenu(editor, {10, 10}, &editor.content);
    ASSERT_TRUE(pumpMessagesUntil([] { return openMenuWindows() == 1; }));
    ResettingComponent button;
    juce::PopupMenu next;
    next.addItem(1, "one");
    showEditorMenu(editor, next, {20, 20}, {&button, 0, false});
    // Switched on after the second menu was shown, so a late switch-off by the first menu's close
    // would be noticed.
    usage->measuring = true;
    // This reset is the sign that the old menu's close has arrived. Without the wait, the checks
    // below could pass before it had run.
    ASSERT_TRUE(pumpMessagesUntil([this] { return editor.content.resets == 1; }));
    EXPECT_TRUE(editor.popupMenuOpen);
    EXPECT_TRUE(usage->measuring.load());
    EXPECT_EQ(resets(), 0);
    EXPECT_EQ(button.resets, 0);

    juce::PopupMenu::dismissAllActiveMenus();
    ASSERT_TRUE(pumpMessagesUntil([this] { return !editor.popupMenuOpen; }));
    EXPECT_FALSE(usage->measuring.load());
    // One in all: the toolbar buttons are reset by the second close and not by the first.
    EXPECT_EQ(resets(), 1);
    EXPECT_EQ(button.resets, 1);
}
} // namespace

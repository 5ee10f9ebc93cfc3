/*
 * Drives the preset browser view without a mouse: tests call its methods, send key presses or emit
 * its buttons' signals. What the view asks of its surroundings (a dialog, closing, an open popup)
 * arrives as signals and is collected in a recorder, while its effect on the presets is read from
 * the controller. Lists are rebuilt on the message loop, so tests pump messages before they look
 * at the new rows.
 */
#include "ui/editor/QRBPresetBrowserView.h"

#include "tests/ui/editor/PresetBrowserTestSupport.h"
#include "ui/editor/QRBPresetDialog.h"

namespace lrk::test
{
namespace
{
// Carries the character both as key code and as text, so upper and lower case stay distinct keys.
juce::KeyPress character(juce::juce_wchar c) { return juce::KeyPress(static_cast<int>(c), juce::ModifierKeys(), c); }

// What the view has emitted since the start of the test, or since the test last cleared it.
struct Recorder
{
    std::vector<QRBModalViewer::ModalSettings> requests;
    int closes = 0;
    std::vector<bool> menus;
};

// Ids in menu order, top level only: the iterator does not enter sub-menus unless told to.
std::vector<int> itemIds(const juce::PopupMenu& menu)
{
    std::vector<int> ids;
    for (juce::PopupMenu::MenuItemIterator it(menu); it.next();)
        ids.push_back(it.getItem().itemID);
    return ids;
}
} // namespace

class PresetViewTest : public BrowserTest
{
protected:
    // Call after makeStore, which the controller's presets come from. The signals are connected
    // before the first layout. The view stays hidden, as JUCE components are until shown, so tests
    // about showing call setVisible themselves.
    void makeView()
    {
        view = std::make_unique<QRBPresetView>(controller);
        view->modalRequested.connect(*view, [this](QRBModalViewer::ModalSettings s) { seen.requests.push_back(s); });
        view->closeRequested.connect(*view, [this] { ++seen.closes; });
        view->popupMenuOpen.connect(*view, [this](bool open) { seen.menus.push_back(open); });
        view->setBounds(0, 0, 500, 288);
    }

    int viewY() const { return view->getViewport().visibleArea.getY(); }
    // Turns the index in the whole preset list into one within its section: index 3 in a section
    // whose first index is 2 is row 1.
    const QRBPresetElement& rowOf(const std::string& uuid) const
    {
        const unsigned index = indexOf(uuid);
        const auto& header = view->getList()->getHeaders()[controller->getPresets()[index].sectionIndex];
        return *header->getRows()[index - static_cast<unsigned>(header->getFirstIndex())];
    }
    int rowTop(const std::string& uuid) const
    {
        const auto& row = rowOf(uuid);
        // A row's position is relative to its section, so the section's own position is added to
        // get list coordinates.
        return row.getParentComponent()->getY() + row.getY();
    }

    std::unique_ptr<QRBPresetView> view;
    Recorder seen;
};

// Buttons are 20 wide with a margin of 2 in cells of 24, the third counted from the right: 500 -
// 22 = 478. The toolbar is 48 high, yet the viewport starts at 24 and takes 288 - 24 = 264, so the
// two overlap.
TEST_F(PresetViewTest, ButtonsTakeTheirCellsAndTheViewportTheRestBelowTheBar)
{
    makeStore({{"User", presetRun("U", 2)}}, {});
    makeView();
    const auto& buttons = view->getButtons();
    EXPECT_EQ(buttons[0].button->getBounds(), juce::Rectangle<int>(2, 2, 20, 20));
    EXPECT_EQ(buttons[1].button->getBounds(), juce::Rectangle<int>(26, 2, 20, 20));
    EXPECT_EQ(buttons[2].button->getBounds(), juce::Rectangle<int>(478, 2, 20, 20));
    EXPECT_EQ(view->getToolbar()->getBounds(), juce::Rectangle<int>(0, 0, 500, 48));
    EXPECT_EQ(view->getViewport().getBounds(), juce::Rectangle<int>(0, 24, 500, 264));
    EXPECT_EQ(view->getList()->getWidth(), 500);

    view->setBounds(0, 0, 40, 10); // narrower than the cells: they overlap, nothing is negative
    // 40 - 22 = 18, left of the second button's right edge. The viewport would be 10 - 24 = -14
    // high and is held at 0.
    EXPECT_EQ(buttons[2].button->getX(), 18);
    EXPECT_EQ(view->getViewport().getHeight(), 0);
}

TEST_F(PresetViewTest, RowsScrollInByTheNearerEdgeAndVisibleRowsStay)
{
    makeStore({{"User", presetRun("U", 40)}}, {});
    makeView();
    const int visible = view->getViewport().visibleArea.getHeight();
    ASSERT_GT(view->getList()->getHeight(), visible);
    EXPECT_EQ(viewY(), 0);

    // The row lies below the visible part, so its bottom edge meets the bottom of the viewport and
    // the view moves no further than needed.
    controller->loadPresetByUuid("u30");
    EXPECT_EQ(viewY(), rowTop("u30") + rowOf("u30").getHeight() - visible);
    const int afterDown = viewY();
    controller->loadPresetByUuid("u29"); // fully visible
    EXPECT_EQ(viewY(), afterDown);
    // Above the visible part the top edges meet instead.
    controller->loadPresetByUuid("u3");
    EXPECT_EQ(viewY(), rowTop("u3"));
    controller->loadPresetByUuid("u40");
    EXPECT_EQ(viewY(), rowTop("u40") + rowOf("u40").getHeight() - visible);
    EXPECT_EQ(view->getList()->getY(), -viewY());
}

TEST_F(PresetViewTest, StoreNotificationsBeforeTheLoopRunsGiveOneRebuild)
{
    makeStore({{"User", presetRun("U", 2)}}, {});
    makeView();
    const int before = view->rebuildCount();
    const auto* oldList = view->getList().get();
    // Five notifications in a row leave the count alone until the loop runs, then raise it by one.
    // Rebuilding at once would lay out the whole list five times.
    for (int i = 0; i < 5; ++i)
        controller->rebuildPresetList();
    EXPECT_EQ(view->rebuildCount(), before);
    pumpMessages(50);
    EXPECT_EQ(view->rebuildCount(), before + 1);
    EXPECT_NE(view->getList().get(), oldList);

    view->setVisible(true); // re-reads the files; the rows follow on the loop
    pumpMessages(50);
    EXPECT_EQ(view->rebuildCount(), before + 2);
}

TEST_F(PresetViewTest, PresetsSavedByAnotherInstanceAppearWhenShown)
{
    makeStore({{"User", presetRun("U", 1)}}, {});
    makeView();
    // Written behind the controller's back, so it still knows one preset until showing the view
    // makes it read the file again.
    writeFile(folders.userFile(), documentJson({{"User", presetRun("U", 3)}}));
    view->setVisible(true);
    pumpMessages(50);
    EXPECT_EQ(view->getList()->getHeaders()[0]->getRows().size(), 3u);
}

// The letters work in lower case only. Editing, updating and deleting need a user preset; on a
// factory preset the key is reported as not handled, so it can travel on to another component.
TEST_F(PresetViewTest, KeysOnUserAndFactoryPresets)
{
    makeStore({{"User", presetRun("U", 2)}}, {{"F", presetRun("F", 2)}});
    makeView();
    struct Case
    {
        const char* current;
        juce::KeyPress key;
        bool handled;
        int kind; // of the request, -1 none
    };
    const Case cases[] = {
        {"u2", character('e'), true, editDialog},
        {"u2", character('u'), true, updateDialog},
        {"u2", juce::KeyPress(juce::KeyPress::backspaceKey), true, deleteDialog},
        {"u2", juce::KeyPress(juce::KeyPress::deleteKey), true, deleteDialog},
        {"u2", character('n'), true, createDialog},
        {"u2", character('E'), false, -1},
        {"u2", character('U'), false, -1},
        {"u2", character('N'), false, -1},
        {"u2", character('F'), false, -1},
        {"u2", character('x'), false, -1},
        {"u2", juce::KeyPress(juce::KeyPress::returnKey), false, -1},
        {"f1", character('e'), false, -1},
        {"f1", character('u'), false, -1},
        {"f1", juce::KeyPress(juce::KeyPress::deleteKey), false, -1},
        {"f1", character('n'), true, createDialog},
    };
    for (const Case& c : cases)
    {
        controller->loadPresetByUuid(c.current);
        // Loading a preset and earlier cases must leave nothing that could pass for this key's
        // request.
        seen.requests.clear();
        EXPECT_EQ(view->keyPressed(c.key), c.handled) << c.current << " " << c.key.getTextDescription();
        if (c.kind < 0)
        {
            EXPECT_TRUE(seen.requests.empty());
            continue;
        }
        ASSERT_EQ(seen.requests.size(), 1u);
        const auto& r = seen.requests[0];
        EXPECT_TRUE(r.showDismiss);
        EXPECT_EQ(static_cast<int>(r.values.at(QRBPresetDialogKey::kind)), c.kind);
        // A new preset has no uuid yet; the other dialogs must name the preset they are about.
        if (c.kind == createDialog)
            EXPECT_FALSE(r.getString(QRBPresetDialogKey::uuid).has_value());
        else
            EXPECT_EQ(r.getString(QRBPresetDialogKey::uuid), std::optional<std::string>(c.current));
    }

    controller->loadPresetByUuid("f2");
    EXPECT_TRUE(view->keyPressed(character('f'))); // the default may be a factory preset
    EXPECT_EQ(controller->getFavoriteIndex(), indexOf("f2"));
    EXPECT_TRUE(view->keyPressed(juce::KeyPress(juce::KeyPress::escapeKey)));
    EXPECT_EQ(seen.closes, 1);
}

// With no current preset, the keys that need one are not handled. 'f' is still taken although
// there is nothing to mark, and 'n' works because creating needs no preset.
TEST_F(PresetViewTest, AnEmptyListLeavesTheKeysAndTheMenuButtonHarmless)
{
    makeStore({}, {});
    makeView();
    for (const auto& k : {character('e'), character('u'), juce::KeyPress(juce::KeyPress::deleteKey),
                          juce::KeyPress(juce::KeyPress::backspaceKey)})
        EXPECT_FALSE(view->keyPressed(k));
    EXPECT_TRUE(view->keyPressed(character('f')));
    EXPECT_TRUE(view->keyPressed(character('n')));
    EXPECT_EQ(seen.requests.size(), 1u);
    // No uuid means the current preset, and there is none; an unknown uuid gives no menu either,
    // and no popup is announced.
    EXPECT_FALSE(view->makeRowMenu(std::nullopt).has_value());
    EXPECT_NO_THROW(view->showRowMenu(std::nullopt));
    EXPECT_NO_THROW(view->showRowMenu(juce::String("gone")));
    EXPECT_NO_THROW(view->makeDefault("gone"));
    EXPECT_TRUE(seen.menus.empty());
    EXPECT_TRUE(view->getList()->getHeaders().empty());
}

TEST_F(PresetViewTest, FactoryMenuOffersOnlyMakeDefaultAndUserMenuAlsoEditUpdateDelete)
{
    makeStore({{"User", presetRun("U", 2)}}, {{"F", presetRun("F", 2)}});
    makeView();
    const auto factory = view->makeRowMenu(juce::String("f2"));
    ASSERT_TRUE(factory.has_value());
    // The -1 is the title, a custom component showing the preset's name in quotes; 1 is the item
    // for the default.
    EXPECT_EQ(itemIds(factory->menu), (std::vector<int>{-1, 1}));
    EXPECT_EQ(factory->presetIndex, indexOf("f2"));
    juce::PopupMenu::MenuItemIterator it(factory->menu);
    ASSERT_TRUE(it.next());
    // The literals are split because F is a hexadecimal digit: written in one piece, the escape
    // before "F2" would swallow both characters.
    EXPECT_EQ(it.getItem().customComponent->getName(), juce::String(juce::CharPointer_UTF8("\xE2\x80\x9C"
                                                                                           "F2"
                                                                                           "\xE2\x80\x9D")));

    const auto user = view->makeRowMenu(juce::String("u1"));
    ASSERT_TRUE(user.has_value());
    EXPECT_EQ(itemIds(user->menu), (std::vector<int>{-1, 1, 2, 3, 4}));

    // Without a uuid the menu is made for the current preset and records its uuid, so the result
    // can be applied to that preset.
    controller->loadPresetByUuid("u2");
    const auto current = view->makeRowMenu(std::nullopt);
    ASSERT_TRUE(current.has_value());
    EXPECT_EQ(current->presetIndex, indexOf("u2"));
    EXPECT_EQ(current->uuid, "u2");
    EXPECT_FALSE(view->makeRowMenu(juce::String("gone")).has_value());
}

// Feeds the result ids straight into the handler, as if a popup had just closed: 1 makes the
// default, 2 to 4 open dialogs.
TEST_F(PresetViewTest, MenuResultsRequestTheirDialogsOrMakeTheDefault)
{
    makeStore({{"User", presetRun("U", 2)}}, {{"F", presetRun("F", 1)}});
    makeView();
    struct Case
    {
        int result;
        int kind;
    };
    for (const Case c : {Case{2, editDialog}, Case{3, updateDialog}, Case{4, deleteDialog}})
    {
        seen.requests.clear();
        view->onRowMenuResult(c.result, "u2");
        ASSERT_EQ(seen.requests.size(), 1u);
        EXPECT_EQ(static_cast<int>(seen.requests[0].values.at(QRBPresetDialogKey::kind)), c.kind);
        EXPECT_EQ(seen.requests[0].getString(QRBPresetDialogKey::uuid), std::optional<std::string>("u2"));
    }
    seen.requests.clear();
    const unsigned favourite = controller->getFavoriteIndex();
    // 0 is what JUCE reports when a menu is dismissed without a choice, so nothing may change.
    view->onRowMenuResult(0, "u2");
    EXPECT_EQ(controller->getFavoriteIndex(), favourite);
    view->onRowMenuResult(1, "u2");
    EXPECT_EQ(controller->getFavoriteIndex(), indexOf("u2"));
    view->onRowMenuResult(1, "gone");
    EXPECT_EQ(controller->getFavoriteIndex(), indexOf("u2"));
    EXPECT_TRUE(seen.requests.empty());
    // Six results were handled, and each reports the popup as closed, including the dismissal and
    // the preset that is gone. No popup was opened here, hence no true.
    EXPECT_EQ(seen.menus, (std::vector<bool>{false, false, false, false, false, false}));
}

TEST_F(PresetViewTest, TheNewPresetButtonAndTheCloseButtonEmitTheirSignals)
{
    makeStore({{"User", presetRun("U", 1)}}, {});
    makeView();
    view->getButtons()[0].button->clicked.emit(0, 0);
    view->getButtons()[2].button->clicked.emit(2, 0);
    ASSERT_EQ(seen.requests.size(), 1u);
    // The request for a new preset holds its kind and nothing else.
    EXPECT_EQ(seen.requests[0].values.size(), 1u);
    EXPECT_EQ(seen.closes, 1);
}
} // namespace lrk::test

namespace lrk::test
{
// The laid-out text is cached with the row's painter and handed on to the new row when the preset
// has not changed. The cache must not survive a new look and feel.
TEST_F(PresetViewTest, ARebuildReusesTheRowTextsOfUnchangedPresets)
{
    makeStore({{"User", presetRun("U", 3)}}, {});
    makeView();
    const auto before = rowOf("u2").painter->text.load();
    ASSERT_NE(before, nullptr);
    view->rebuildRows(false);
    EXPECT_EQ(rowOf("u2").painter->text.load(), before);
    view->lookAndFeelChanged(); // colours may have changed: laid out afresh
    EXPECT_NE(rowOf("u2").painter->text.load(), before);
}

TEST_F(PresetViewTest, ADamagedUserFileIsToldOnceWhileTheBrowserShows)
{
    // The backup has to be in place before the store is made with its damaged user file.
    writeFile(folders.userFile().string() + ".bak", documentJson({{"User", presetRun("U", 2)}}));
    makeStore({{"User", "{"}}, {});
    makeView();
    view->rebuildRows(true);
    pumpMessages(50);
    EXPECT_TRUE(seen.requests.empty()); // hidden: nothing is told

    view->setVisible(true);
    ASSERT_TRUE(pumpMessagesUntil([&] { return !seen.requests.empty(); }));
    EXPECT_EQ(static_cast<int>(seen.requests[0].values.at(QRBPresetDialogKey::kind)), fileNoticeDialog);
    // Telling the user uses the notice up, which is why the second rebuild stays quiet.
    EXPECT_FALSE(controller->hasNewFileNotice());

    // The same notice is not told again.
    view->rebuildRows(true);
    pumpMessages(50);
    EXPECT_EQ(seen.requests.size(), 1u);
}
} // namespace lrk::test

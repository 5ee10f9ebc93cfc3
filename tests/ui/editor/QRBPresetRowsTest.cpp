/*
 * Drives the preset list through its controller and reads back what the components show.
 * makeStore() fills the store, user sections before factory ones, and a QRBPresetComponent built
 * afterwards holds a header for each section with a row for each preset. relayout(width) has to
 * run before bounds are read. Key presses and made-up mouse events go straight to the components,
 * and the outcome is read from the controller, the row painters or the drag overlay.
 */
#include "ui/editor/QRBPresetRows.h"

#include "tests/ui/editor/PresetBrowserTestSupport.h"

namespace lrk::test
{
namespace
{
juce::KeyPress keyCode(int code) { return juce::KeyPress(code); }

// The arguments are pasted into the JSON without escaping, so a quote or backslash in one of them
// would break the text.
std::string notedPreset(const std::string& name, const std::string& note, const std::string& uuid)
{
    return R"({"name":")" + name + R"(","note":")" + note + R"(","uuid":")" + uuid + R"(","values":{}})";
}

// Rows whose bounds meet the list's part inside the window.
std::vector<const QRBPresetElement*> rowsInside(const QRBPresetComponent& list, int windowHeight)
{
    std::vector<const QRBPresetElement*> shown;
    // The window in the list's coordinates: a list scrolled to y = -500 puts a window 100 high at
    // 500 to 600. Row bounds are relative to their header, so the header's position is added
    // before comparing. Rectangles that merely touch do not intersect, so a row ending exactly at
    // the window's top edge is left out.
    const juce::Rectangle<int> window(0, -list.getY(), list.getWidth(), windowHeight);
    for (const auto& header : list.getHeaders())
        for (const auto& row : header->getRows())
            if (header->isOpen() && window.intersects(row->getBounds() + header->getPosition()))
                shown.push_back(row.get());
    return shown;
}
} // namespace

using PresetRowsTest = BrowserTest;

// An open header is 20 plus its rows plus 2 high. Three rows of 22 give 88: they start at 21, 43
// and 65, the last ends at 87, and one pixel is left below it. Closed, it is 21 high however many
// rows it holds.
TEST_F(PresetRowsTest, HeadersStackWithTheirOpenRowsAndAClosedOneIsTwentyOneHigh)
{
    makeStore({{"User", presetRun("U", 3)}, {"More", presetRun("M", 1)}}, {{"F", presetRun("F", 2)}});
    controller->loadPresetByUuid("u1");
    QRBPresetComponent list(controller);
    list.relayout(400);
    const auto& headers = list.getHeaders();
    ASSERT_EQ(headers.size(), 3u);
    EXPECT_TRUE(headers[0]->isOpen()); // the current preset's section
    const int rowHeight = headers[0]->getRows()[0]->getHeight();
    EXPECT_GT(rowHeight, 3);
    EXPECT_EQ(headers[0]->getHeight(), 20 + 3 * rowHeight + 1 + 1);
    EXPECT_EQ(headers[1]->getHeight(), 21);
    EXPECT_EQ(headers[1]->getY(), headers[0]->getBottom());
    EXPECT_EQ(headers[2]->getY(), headers[1]->getBottom());
    EXPECT_EQ(list.getHeight(), headers[2]->getBottom());
    for (std::size_t i = 0; i < headers[0]->getRows().size(); ++i)
        EXPECT_EQ(headers[0]->getRows()[i]->getY(), 21 + static_cast<int>(i) * rowHeight);

    // No relayout() follows the toggles, so the header has to change its own height at once. The
    // open state must also reach the controller's section and not live in the header alone.
    headers[1]->toggleOpen();
    EXPECT_EQ(headers[1]->getHeight(), 20 + headers[1]->getRows()[0]->getHeight() + 1 + 1);
    EXPECT_EQ(controller->getSections()[1].open, 1);
    headers[0]->toggleOpen();
    EXPECT_EQ(headers[0]->getHeight(), 21);
    EXPECT_FALSE(headers[0]->getRows()[0]->isVisible());
    EXPECT_EQ(headers[0]->getCollapseButton().getState(), 0u);
}

TEST_F(PresetRowsTest, ABuildLaysOutOnlyTheShownRowsTextsAndScrolledInRowsFollowBeforeTheirFrame)
{
    makeStore({{"User", presetRun("U", 60)}}, {});
    // Handed in from outside so that the test can count the laid-out texts: the size must equal
    // the number of rows in view, and one text too many fails.
    auto cache = std::make_shared<QRBPresetRowTextCache>();
    QRBPresetComponent list(controller, cache);
    juce::Component window;
    // The parent's height and the list's place in it decide what is in view, so both are set
    // before relayout() picks the rows whose text it lays out.
    window.setBounds(0, 0, 400, 100);
    window.addAndMakeVisible(list);
    list.relayout(400);

    const auto& rows = list.getHeaders()[0]->getRows();
    auto shown = rowsInside(list, 100);
    ASSERT_FALSE(shown.empty());
    EXPECT_LT(shown.size(), 10u);
    EXPECT_EQ(cache->size(), shown.size());
    for (const auto* row : shown)
        EXPECT_NE(row->painter->text.load(), nullptr) << row->getUuid();
    EXPECT_EQ(rows.back()->painter->text.load(), nullptr);

    list.setTopLeftPosition(0, -rows[40]->getY());
    list.updateFrame(true); // the frame update before drawing
    shown = rowsInside(list, 100);
    ASSERT_FALSE(shown.empty());
    for (const auto* row : shown)
        EXPECT_NE(row->painter->text.load(), nullptr) << row->getUuid();
    // Row 20 was jumped over and has not been in view, so laying out everything down to the scroll
    // position would fail here.
    EXPECT_EQ(rows[20]->painter->text.load(), nullptr);
}

// Rows get their height before their text is laid out, and it must already be the final one: a row
// that grew when scrolled into view would push down the rows below it. One list supplies the
// reference bounds, the other is kept out of view.
TEST_F(PresetRowsTest, RowsPlacedBeforeTheirTextIsLaidOutAreAsHighAsLaidOutOnes)
{
    const std::string longNote(400, 'w');
    makeStore(
        {{"User", notedPreset("Plain", "", "a") + "," + notedPreset("Noted", "short", "b") + "," +
                      notedPreset("Wrapping", longNote, "c") + "," +
                      notedPreset("\u00c9cho \u2603 \u65e5\u672c", "\u00fcber \u4e2d", "d") + "," +
                      notedPreset("", "only a note", "e") + "," + notedPreset("", "", "f") + "," + presetRun("U", 30)}},
        {});
    QRBPresetComponent eager(controller);
    eager.relayout(400);
    QRBPresetComponent lazy(controller, std::make_shared<QRBPresetRowTextCache>());
    juce::Component window;
    // The visible strip is one pixel high and lies at y = 100000 of the list, far below its 36
    // rows. The list has to be moved before relayout(), or its first rows would be in view and get
    // their text.
    window.setBounds(0, 0, 400, 1);
    window.addAndMakeVisible(lazy);
    lazy.setTopLeftPosition(0, -100000); // nothing shown
    lazy.relayout(400);

    const auto& laidOut = eager.getHeaders()[0]->getRows();
    const auto& placed = lazy.getHeaders()[0]->getRows();
    ASSERT_EQ(placed.size(), laidOut.size());
    EXPECT_GT(laidOut[2]->getHeight(), laidOut[1]->getHeight()); // the long note wraps
    for (std::size_t i = 0; i < placed.size(); ++i)
        EXPECT_EQ(placed[i]->getBounds(), laidOut[i]->getBounds()) << laidOut[i]->getUuid();
    // Shows that the text was still missing when the bounds were compared; two fully laid-out
    // lists would pass the loop as well.
    EXPECT_TRUE(placed.back()->isTextPending());
    EXPECT_EQ(lazy.getHeight(), eager.getHeight());
}

TEST_F(PresetRowsTest, ArrowKeysStepThroughTheWholeListAndStopAtItsEnds)
{
    makeStore({{"User", presetRun("U", 2)}}, {{"F", presetRun("F", 2)}});
    controller->loadPresetByUuid("u1");
    QRBPresetComponent list(controller);
    const int up = juce::KeyPress::upKey;
    const int down = juce::KeyPress::downKey;
    struct Step
    {
        int key;
        // The return value of keyPressed(); false lets JUCE offer the key to the parent component.
        bool handled;
        unsigned current;
    };
    ASSERT_EQ(controller->getCurrentIndex(), 0u);
    // Each step starts where the last one ended. With U1, U2, F1 and F2 at 0 to 3, up and left go
    // back by one, down and right go on by one. At the ends the key is refused instead of wrapping
    // round: down at 3 returns false and stays at 3.
    const Step steps[] = {
        {up, false, 0},
        {juce::KeyPress::leftKey, false, 0},
        {down, true, 1},
        {down, true, 2}, // across into the factory section
        {juce::KeyPress::rightKey, true, 3},
        {down, false, 3},
        {up, true, 2},
        {juce::KeyPress::pageUpKey, false, 2},
        {juce::KeyPress::pageDownKey, false, 2},
        {juce::KeyPress::homeKey, false, 2},
        {juce::KeyPress::endKey, false, 2},
        {juce::KeyPress::returnKey, false, 2},
    };
    for (const Step& s : steps)
    {
        EXPECT_EQ(list.keyPressed(keyCode(s.key)), s.handled) << s.key;
        EXPECT_EQ(controller->getCurrentIndex(), s.current) << s.key;
    }
    EXPECT_EQ(controller->getPresets()[2].name, "F1");
}

// Without presets there is no index to step from, so arrows are refused too, and relayout() has to
// cope with zero headers.
TEST_F(PresetRowsTest, AnEmptyListTakesNoKeysAndBuildsNoHeaders)
{
    makeStore({}, {});
    QRBPresetComponent list(controller);
    EXPECT_TRUE(list.getHeaders().empty());
    for (const int code : {juce::KeyPress::upKey, juce::KeyPress::downKey, juce::KeyPress::leftKey,
                           juce::KeyPress::rightKey, juce::KeyPress::homeKey, juce::KeyPress::returnKey})
        EXPECT_FALSE(list.keyPressed(keyCode(code)));
    list.relayout(300);
    EXPECT_EQ(list.getHeight(), 0);
}

TEST_F(PresetRowsTest, PressLoadsRightButtonAsksForTheMenuAndNeitherReloadsTheCurrentPreset)
{
    makeStore({{"User", presetRun("U", 3)}}, {});
    QRBPresetComponent list(controller);
    list.relayout(400);
    auto& header = *list.getHeaders()[0];
    auto& row = *header.getRows()[2];
    std::vector<juce::String> menus;
    header.menuRequested.connect(header, [&](juce::String uuid) { menus.push_back(uuid); });
    int loads = 0;
    controller->presetIndexChanged.connect(header, [&](unsigned) { ++loads; });

    // The menu is asked for on the press and again on the drag, hence u3 twice.
    row.mouseDown(mouseEventOn(row, {5, 5}, {5, 5}, juce::ModifierKeys::rightButtonModifier));
    row.mouseDrag(mouseEventOn(row, {5, 5}, {5, 9}, juce::ModifierKeys::rightButtonModifier));
    EXPECT_EQ(menus, (std::vector<juce::String>{"u3", "u3"}));
    EXPECT_EQ(loads, 0);

    row.mouseDown(mouseEventOn(row, {5, 5}, {5, 5}));
    EXPECT_EQ(controller->getCurrentIndex(), 2u);
    EXPECT_TRUE(undoManager.canUndo()); // one named step from the previous preset
    // One pixel of movement is too little to reorder, and neither the drag nor the release may
    // load the preset a second time.
    row.mouseDrag(mouseEventOn(row, {5, 5}, {5, 6}));
    row.mouseUp(mouseEventOn(row, {5, 5}, {5, 6}));
    EXPECT_EQ(loads, 1);
    EXPECT_EQ(names(), (std::vector<std::string>{"U1", "U2", "U3"}));
}

TEST_F(PresetRowsTest, ARowThatHasGoneFromTheStoreIsNeitherLoadedNorDragged)
{
    makeStore({{"User", presetRun("U", 3)}}, {});
    QRBPresetComponent list(controller);
    list.relayout(400);
    auto& header = *list.getHeaders()[0];
    // A copy of the shared pointer keeps the row alive even if the header lets go of it during the
    // deletion.
    auto row = header.getRows()[1];
    controller->deleteUserPreset(indexOf("u2")); // as another instance would, before the rebuild
    // The row still stands for u2, which the store no longer knows. The press has to change
    // nothing, and the drag after it must not begin.
    EXPECT_NO_THROW(row->mouseDown(mouseEventOn(*row, {5, 5}, {5, 5})));
    EXPECT_NO_THROW(row->mouseDrag(mouseEventOn(*row, {5, 5}, {5, 40})));
    EXPECT_FALSE(header.getDragOverlay().dragging);
    EXPECT_EQ(controller->getCurrentIndex(), 0u);
}

// Drags of the middle row of five by a distance in row heights h (even, equal rows).
struct DragCase
{
    int numerator; // offset = numerator * h / 2
    std::vector<std::string> order;
};

class PresetRowDragTest : public BrowserTest, public ::testing::WithParamInterface<DragCase>
{};

TEST_P(PresetRowDragTest, DropsAtTheHalfRowLimits)
{
    makeStore({{"User", presetRun("U", 5)}}, {});
    QRBPresetComponent list(controller);
    list.relayout(400);
    auto& header = *list.getHeaders()[0];
    auto& row = *header.getRows()[2];
    const int h = row.getHeight();
    // An even h makes h / 2 a whole number of pixels. With h = 23 and numerator 1 the offset would
    // be 11, just short of the limit under test.
    ASSERT_EQ(h % 2, 0);
    const int offset = GetParam().numerator * h / 2;
    const juce::Point<float> down{10.0f, 5.0f};
    row.mouseDown(mouseEventOn(row, down, down));
    row.mouseDrag(mouseEventOn(row, down, down + juce::Point<float>(0.0f, static_cast<float>(offset))));
    EXPECT_TRUE(header.getDragOverlay().dragging);
    row.mouseUp(mouseEventOn(row, down, down + juce::Point<float>(0.0f, static_cast<float>(offset))));
    EXPECT_EQ(names(), GetParam().order) << "offset " << offset;
}

// The dragged row starts at index 2 and moves by the nearest whole number of rows, an exact half
// counting upwards. So h/2 down gives 0 and 3h/2 down gives 1, while h/2 up already gives one up
// and 3h/2 up gives two. The last row lies 2h below; at 3h there is no target and the order stays.
INSTANTIATE_TEST_SUITE_P(
    HalfRows, PresetRowDragTest,
    ::testing::Values(DragCase{1, {"U1", "U2", "U3", "U4", "U5"}},    // down h/2: stays
                      DragCase{2, {"U1", "U2", "U4", "U3", "U5"}},    // down h: one down
                      DragCase{3, {"U1", "U2", "U4", "U3", "U5"}},    // down 3h/2: one down
                      DragCase{4, {"U1", "U2", "U4", "U5", "U3"}},    // down 2h: two down
                      DragCase{6, {"U1", "U2", "U3", "U4", "U5"}},    // past the last row's centre: no target
                      DragCase{-1, {"U1", "U3", "U2", "U4", "U5"}},   // up h/2: one up
                      DragCase{-2, {"U1", "U3", "U2", "U4", "U5"}},   // up h: one up
                      DragCase{-3, {"U3", "U1", "U2", "U4", "U5"}})); // up 3h/2: two up

TEST_F(PresetRowsTest, DragJustUnderHalfARowUpStaysAndTheMarkerShowsOnlyWithATarget)
{
    makeStore({{"User", presetRun("U", 3)}}, {});
    QRBPresetComponent list(controller);
    list.relayout(400);
    auto& header = *list.getHeaders()[0];
    auto& row = *header.getRows()[1];
    const int h = row.getHeight();
    const juce::Point<float> down{10.0f, 5.0f};
    row.mouseDown(mouseEventOn(row, down, down));
    // One pixel short of the limit: with h = 22 the pointer is 10 up and there is no target. At 11
    // the row above becomes the target and the marker appears.
    row.mouseDrag(mouseEventOn(row, down, down - juce::Point<float>(0.0f, static_cast<float>(h / 2 - 1))));
    EXPECT_EQ(header.getDragOverlay().painter->markerVisible.load(), 0);
    row.mouseDrag(mouseEventOn(row, down, down - juce::Point<float>(0.0f, static_cast<float>(h / 2))));
    EXPECT_EQ(header.getDragOverlay().painter->markerVisible.load(), 1);
    // The marker's y is 20 less than the target row's y in its header: the first row is at 21, so
    // the marker is at 1.
    EXPECT_EQ(header.getDragOverlay().painter->markerY.load(), header.getRows()[0]->getY() - 20);
    // Moving back under the limit has to drop the target. If the earlier one were kept, the
    // release would still put U2 above U1.
    row.mouseDrag(mouseEventOn(row, down, down - juce::Point<float>(0.0f, static_cast<float>(h / 2 - 1))));
    row.mouseUp(mouseEventOn(row, down, down - juce::Point<float>(0.0f, static_cast<float>(h / 2 - 1))));
    EXPECT_EQ(names(), (std::vector<std::string>{"U1", "U2", "U3"}));
    EXPECT_FALSE(header.getDragOverlay().isVisible());
}

TEST_F(PresetRowsTest, DragInTheSecondUserSectionMovesThatSectionsPresetAndFactoryRowsNeverDrag)
{
    makeStore({{"User", presetRun("U", 2)}, {"More", presetRun("M", 3)}}, {{"F", presetRun("F", 3)}});
    controller->loadPresetByUuid("m1");
    QRBPresetComponent list(controller);
    list.relayout(400);
    auto& more = *list.getHeaders()[1];
    // Row 0 of this section is preset 2 of the whole list. Taking the row number for the preset
    // index would move U1 instead of M1.
    auto& row = *more.getRows()[0];
    const float h = static_cast<float>(row.getHeight());
    row.mouseDown(mouseEventOn(row, {5, 5}, {5, 5}));
    row.mouseDrag(mouseEventOn(row, {5, 5}, {5, 5 + h}));
    row.mouseUp(mouseEventOn(row, {5, 5}, {5, 5 + h}));
    EXPECT_EQ(names(), (std::vector<std::string>{"U1", "U2", "M2", "M1", "M3", "F1", "F2", "F3"}));

    QRBPresetComponent rebuilt(controller);
    rebuilt.relayout(400);
    auto& factory = *rebuilt.getHeaders()[2];
    ASSERT_TRUE(factory.isFixed());
    controller->loadPresetByUuid("f1");
    factory.setOpen(true);
    rebuilt.relayout(400);
    auto& factoryRow = *factory.getRows()[0];
    factoryRow.mouseDown(mouseEventOn(factoryRow, {5, 5}, {5, 5}));
    // Two rows down is the place of F3, which would be a valid target in a user section. A fixed
    // section must not even begin the drag.
    factoryRow.mouseDrag(mouseEventOn(factoryRow, {5, 5}, {5, 5 + 2 * h}));
    EXPECT_FALSE(factory.getDragOverlay().dragging);
    EXPECT_EQ(factory.getDragOverlay().getParentComponent(), nullptr);
    factoryRow.mouseUp(mouseEventOn(factoryRow, {5, 5}, {5, 5 + 2 * h}));
    EXPECT_EQ(names(), (std::vector<std::string>{"U1", "U2", "M2", "M1", "M3", "F1", "F2", "F3"}));
}

TEST_F(PresetRowsTest, HighlightSelectedAndFavouriteMarksFollowTheStoreWithoutARebuild)
{
    // Presets that store the parameter, so that moving it modifies the current one.
    const std::string values = R"({"2": 250})";
    makeStore({{"User", presetJson("U1", "u1", values) + "," + presetJson("U2", "u2", values) + "," +
                            presetJson("U3", "u3", values)}},
              {{"F", presetRun("F", 1)}});
    controller->loadPresetByUuid("u1");
    QRBPresetComponent list(controller);
    list.relayout(400);
    const auto& rows = list.getHeaders()[0]->getRows();
    EXPECT_EQ(rows[1]->painter->highlightedIndex.load(), 0);
    controller->loadPresetByUuid("u2");
    // Every painter holds the highlighted index of the whole list, so a load has to reach all rows
    // and not just the two whose look changes.
    for (const auto& row : rows)
        EXPECT_EQ(row->painter->highlightedIndex.load(), 1);
    // Highlighted is not the same as selected: u2 is current here, but isSelected() stays false
    // until the preset has been modified.
    EXPECT_FALSE(rows[1]->isSelected());

    // U2 stores 250 for parameter 2, so moving it to 500 makes the preset differ from its stored
    // values.
    drag(2, 500.0f);
    controller->updateModified(); // as the editor's timer does
    EXPECT_TRUE(controller->isModified());
    EXPECT_TRUE(rows[1]->isSelected());
    EXPECT_FALSE(rows[0]->isSelected());

    const int favouriteBefore = rows[0]->painter->favouriteIndex.load();
    EXPECT_EQ(favouriteBefore, 3); // the factory preset
    controller->setFavoriteIndex(2);
    for (const auto& row : rows)
        EXPECT_EQ(row->painter->favouriteIndex.load(), 2);
}
} // namespace lrk::test

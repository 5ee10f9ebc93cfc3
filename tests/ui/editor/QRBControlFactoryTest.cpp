/*
 * Checks how parameter records become controls: which class a record gets, where the control is
 * placed, which signals reach the editor's hooks and which preferences it takes over. A case first
 * puts its changed records into overrides and sets the preferences, then calls makeFactory(),
 * which reads both while it creates the controls; changes made later would come too late for what
 * is checked here. The fixture's hooks record each call, so a signal emitted by hand on a control
 * can be followed to its end. The last case walks the finished controls with the Tab traverser.
 */
#include "tests/ui/editor/QRBControlFactoryTestSupport.h"

#include "product/engine/LRK0047ParameterIds.h"
#include "ui/controls/QRBControlFocusTraverser.h"
#include "ui/controls/QRBIndexedControl.h"
#include "ui/controls/QRBNumberControl.h"
#include "ui/controls/QRBRangeControl.h"
#include "ui/controls/QRBSketchControl.h"
#include "ui/controls/QRBSlider.h"
#include "ui/controls/QRBToggle.h"
#include "ui/editor/QRBBlankControl.h"

#include <algorithm>
#include <set>

using namespace lrk::test;
using LRK0047ParameterIds::Feedback;

namespace
{
// The class the factory makes for each control kind (kind 0 without a partner).
const std::map<int32_t, QRBControlClass> classByKind{
    {0, QRBControlClass::slider},  {1, QRBControlClass::indexed}, {2, QRBControlClass::indexed},
    {3, QRBControlClass::indexed}, {4, QRBControlClass::none},    {5, QRBControlClass::none},
    {6, QRBControlClass::number},  {7, QRBControlClass::toggle},  {8, QRBControlClass::toggle},
    {9, QRBControlClass::none},    {10, QRBControlClass::none},   {11, QRBControlClass::blank},
    {12, QRBControlClass::sketch}, {13, QRBControlClass::indexed}};

// The class a made control is of.
QRBControlClass classOf(const QRBControl& control)
{
    // A slider inside a range control is told apart by its parent alone. An unplaced slider has a
    // null parent, for which dynamic_cast gives null again, so it counts as a plain slider.
    if (dynamic_cast<const QRBSlider*>(&control) != nullptr)
        return dynamic_cast<const QRBRangeControl*>(control.getParentComponent()) != nullptr
                   ? QRBControlClass::rangeControl
                   : QRBControlClass::slider;
    if (dynamic_cast<const QRBToggle*>(&control) != nullptr)
        return QRBControlClass::toggle;
    if (dynamic_cast<const QRBIndexedControl*>(&control) != nullptr)
        return QRBControlClass::indexed;
    if (dynamic_cast<const QRBNumberControl*>(&control) != nullptr)
        return QRBControlClass::number;
    if (dynamic_cast<const QRBSketchControl*>(&control) != nullptr)
        return QRBControlClass::sketch;
    if (dynamic_cast<const QRBBlankControl*>(&control) != nullptr)
        return QRBControlClass::blank;
    // Reached by a control of none of the classes above, so a new control class needs a branch of
    // its own here.
    return QRBControlClass::none;
}

// Matches the placement case below, where pane 0 is the main area and 1 the side column.
constexpr int32_t advancedPaneId = 2;
} // namespace

TEST(QRBControlClasses, EveryKindMapsToItsClassAndAPartnerMakesARangeControl)
{
    for (const auto& [kind, expected] : classByKind)
    {
        // A fresh record for each kind, with its partner left at the default. That default means
        // unpaired, or kind 0 would not come out as a slider.
        QRBParameterSpec record;
        record.controlKind = kind;
        EXPECT_EQ(controlClassOf(record), expected) << "kind " << kind;
    }
    // The kind stays at its default of 0 here, the one kind for which a partner counts. With kind
    // 6 the same partner is ignored.
    QRBParameterSpec paired;
    paired.partnerIndex = 4;
    EXPECT_EQ(controlClassOf(paired), QRBControlClass::rangeControl);
    paired.controlKind = 6;
    EXPECT_EQ(controlClassOf(paired), QRBControlClass::number) << "only kind 0 pairs";
    QRBParameterSpec unknown;
    // One past 13, the highest kind in the table above. An unknown kind yields no class and does
    // not fall back to a slider.
    unknown.controlKind = 14;
    EXPECT_EQ(controlClassOf(unknown), QRBControlClass::none);
}

TEST_F(EditorControlsTest, EveryRecordGetsTheControlOfItsKindAtItsIndex)
{
    makeFactory();
    ASSERT_EQ(factory->getControls().size(), 69u);
    for (unsigned i = 0; i < 69; ++i)
    {
        const QRBParameterSpec& r = LRK0047Params::parameterSpec(i);
        // The table above holds for records without a partner, so this has to be true before the
        // class is compared.
        ASSERT_EQ(r.partnerIndex, -1);
        ASSERT_NE(factory->getControls()[i], nullptr) << i;
        EXPECT_EQ(control(i).getIndex(), i);
        EXPECT_EQ(&control(i).getParameter(), &parameter(i));
        // at() throws for a kind that the table above lacks, so a new kind in the records fails
        // here until it is added there.
        EXPECT_EQ(classOf(control(i)), classByKind.at(r.controlKind)) << "parameter " << i << " kind " << r.controlKind;
        EXPECT_EQ(factory->controlArray()[i], &control(i));
    }
}

TEST_F(EditorControlsTest, ControlsArePlacedOnceEachInFocusOrderIntoTheirPanesContainers)
{
    makeFactory();
    const auto& placed = factory->getPlacedComponents();
    ASSERT_EQ(placed.size(), 69u);

    std::set<const juce::Component*> distinct;
    // Starts below 0 so that a first position of 0 passes. The comparison is strict, so two placed
    // controls with equal positions would fail as well.
    int32_t lastPosition = -1;
    for (const auto& component : placed)
    {
        const auto* c = dynamic_cast<const QRBControl*>(component.get());
        ASSERT_NE(c, nullptr);
        EXPECT_TRUE(distinct.insert(c).second) << "placed twice: " << c->getIndex();
        const QRBParameterSpec& r = c->getRecord();
        EXPECT_GT(r.focusPosition, lastPosition) << "not in focus order: " << c->getIndex();
        lastPosition = r.focusPosition;

        // Record bounds are in editor coordinates, while a child's bounds are relative to its
        // container. With the side column at x = 500, a record at x = 510 has to end up at 10.
        const QRBMetaComponent* expected = r.pane == 0   ? mainArea.get()
                                           : r.pane == 1 ? sideColumn.get()
                                                         : advancedPane.get();
        EXPECT_EQ(c->getParentComponent(), expected) << c->getIndex();
        EXPECT_TRUE(c->isVisible());
        EXPECT_EQ(c->getBounds(),
                  juce::Rectangle<int>(static_cast<int>(r.bounds.x) - expected->getX(),
                                       static_cast<int>(r.bounds.y) - expected->getY(),
                                       static_cast<int>(r.bounds.width), static_cast<int>(r.bounds.height)))
            << c->getIndex();
    }

    // The containers hold them in the same order.
    std::vector<const juce::Component*> advanced;
    for (const auto& component : placed)
        if (component->getParentComponent() == advancedPane.get())
            advanced.push_back(component.get());
    ASSERT_EQ(advancedPane->ownedChildren.size(), advanced.size());
    // The sizes were compared first, so a match at each place also means that the pane owns
    // nothing besides the placed controls.
    for (std::size_t k = 0; k < advanced.size(); ++k)
        EXPECT_EQ(advancedPane->ownedChildren[k].get(), advanced[k]);
}

TEST_F(EditorControlsTest, ABlankRecordGetsAControlThatIsNeverPlacedNorConnected)
{
    // A copy of the table's record with one field changed. It has to be in overrides before
    // makeFactory(), which looks the record up there first; the table itself stays untouched.
    overrides[5] = LRK0047Params::parameterSpec(5);
    overrides[5].controlKind = 11;
    makeFactory();

    auto* blank = dynamic_cast<QRBBlankControl*>(&control(5));
    ASSERT_NE(blank, nullptr);
    EXPECT_EQ(blank->getParentComponent(), nullptr);
    EXPECT_FALSE(blank->isVisible());
    // One fewer than the 69 controls: the blank one exists at its index but is left out of the
    // placed list.
    EXPECT_EQ(factory->getPlacedComponents().size(), 68u);
    EXPECT_TRUE(blank->getOptions().gestureOnPress);
    EXPECT_FALSE(blank->getOptions().tapTempo) << "no tap tempo on this record";

    // Both controls emit, but with different actions: copyAB from the blank one and switchAB from
    // its neighbour. The single recorded switchAB therefore shows whose signal arrived.
    blank->popupOpen.emit(true);
    blank->abAction.emit(QRBControl::copyAB);
    control(6).popupOpen.emit(true);
    control(6).abAction.emit(QRBControl::switchAB);
    EXPECT_EQ(popupStates, std::vector<bool>{true});
    EXPECT_EQ(abActions, std::vector<QRBControl::ABAction>{QRBControl::switchAB});

    abThrows = true;
    EXPECT_NO_THROW(control(6).abAction.emit(QRBControl::copyAB)) << "a control's handler never passes it on";
}

TEST_F(EditorControlsTest, APartneredSliderRecordMakesOneRangeControlOfBothParameters)
{
    unsigned first = 0;
    // Looks for two neighbouring records of kind 0. Testing first + 1 against 69 keeps the second
    // lookup inside the table, and the assertion below stops the case if no such pair exists.
    while (first + 1 < 69 && (LRK0047Params::parameterSpec(first).controlKind != 0 ||
                              LRK0047Params::parameterSpec(first + 1).controlKind != 0))
        ++first;
    ASSERT_LT(first + 1, 69u);
    overrides[first] = LRK0047Params::parameterSpec(first);
    // The partner is named in the first record alone. The second record stays as the table has it,
    // and its control still ends up inside the range control.
    overrides[first].partnerIndex = static_cast<int32_t>(first + 1);
    makeFactory();

    ASSERT_EQ(factory->getControls().size(), 69u);
    auto* range = dynamic_cast<QRBRangeControl*>(control(first).getParentComponent());
    ASSERT_NE(range, nullptr);
    EXPECT_EQ(&control(first), &range->getFirst());
    EXPECT_EQ(&control(first + 1), &range->getSecond());
    EXPECT_EQ(&control(first + 1).getParameter(), &parameter(first + 1));
    EXPECT_EQ(factory->getPlacedComponents().size(), 68u) << "the pair is placed as one";
    EXPECT_NE(range->getParentComponent(), nullptr);

    // Emitted on the second slider, so being made through its partner's record must not cut it off
    // from the editor, nor connect it twice.
    control(first + 1).abAction.emit(QRBControl::copyAB);
    EXPECT_EQ(abActions, std::vector<QRBControl::ABAction>{QRBControl::copyAB});
}

TEST_F(EditorControlsTest, AToggleRecordGetsAToggleOverItsChoiceAreas)
{
    unsigned index = 0;
    // Takes the first record with exactly two choice areas, whatever its index, since the toggle
    // is built over them. Running out of records leaves index at 69, which the assertion catches.
    while (index < 69 && LRK0047Params::parameterSpec(index).choiceAreas.size() != 2)
        ++index;
    ASSERT_LT(index, 69u);
    overrides[index] = LRK0047Params::parameterSpec(index);
    overrides[index].controlKind = 8;
    makeFactory();
    EXPECT_NE(dynamic_cast<QRBToggle*>(&control(index)), nullptr);
    EXPECT_NE(control(index).getParentComponent(), nullptr);
}

TEST_F(EditorControlsTest, ASketchRecordGetsASketchControlWithoutTheEditorsSignals)
{
    overrides[Feedback] = LRK0047Params::parameterSpec(Feedback);
    overrides[Feedback].controlKind = 12;
    makeFactory();
    auto* sketch = dynamic_cast<QRBSketchControl*>(&control(Feedback));
    ASSERT_NE(sketch, nullptr);
    EXPECT_NE(sketch->getParentComponent(), nullptr);
    // Unlike the blank control this one is placed, yet its signals must not reach the editor's
    // hooks either.
    sketch->popupOpen.emit(true);
    sketch->abAction.emit(QRBControl::switchAB);
    EXPECT_TRUE(popupStates.empty());
    EXPECT_TRUE(abActions.empty());
}

TEST_F(EditorControlsTest, ABlankTapTempoRecordTapsByKeyAndClick)
{
    const unsigned tempoBpm = 10;
    overrides[tempoBpm] = LRK0047Params::parameterSpec(tempoBpm);
    overrides[tempoBpm].controlKind = 11;
    makeFactory();
    // Being blank is not enough for tap tempo: parameter 5 was given the same kind 11 in an
    // earlier case and has the option off. It depends on the record, here that of parameter 10.
    const auto& options = control(tempoBpm).getOptions();
    EXPECT_TRUE(options.tapTempo);
    EXPECT_TRUE(options.suppressKeyRepeat);
    EXPECT_TRUE(options.clickTaps);
    EXPECT_NE(control(tempoBpm).getTapTempo(), nullptr);
}

TEST_F(EditorControlsTest, OfTwoRecordsWithOneFocusPositionOnlyTheFirstIsPlaced)
{
    overrides[7] = LRK0047Params::parameterSpec(7);
    // Takes over the position of parameter 6. The lower index wins the place; the control for 7 is
    // still made and can be reached by its index, but it gets no parent.
    overrides[7].focusPosition = LRK0047Params::parameterSpec(6).focusPosition;
    makeFactory();
    EXPECT_NE(control(6).getParentComponent(), nullptr);
    EXPECT_EQ(control(7).getParentComponent(), nullptr);
    EXPECT_EQ(factory->getPlacedComponents().size(), 68u);
}

TEST_F(EditorControlsTest, PreferencesAreCopiedIntoEveryControl)
{
    // The preferences are set before makeFactory() because the controls get their copies while
    // they are created.
    prefs->scrolling.value = QRBUserPrefs::Scrolling::Enabled;
    prefs->tooltips.value = QRBUserPrefs::Tooltips::Disabled;
    prefs->granularity.value = QRBUserPrefs::Granularity::Coarse;
    prefs->doubleClickKeyEntry.value = QRBUserPrefs::DoubleClickKeyEntry::SingleClick;
    midiLearn = true;
    makeFactory();
    for (unsigned i = 0; i < 69; ++i)
    {
        const int32_t kind = LRK0047Params::parameterSpec(i).controlKind;
        // Scrolling is enabled in the preferences, yet it reaches just the kinds 0, 6 and 13. The
        // others stay off.
        EXPECT_EQ(control(i).scrollEnabled, kind == 0 || kind == 6 || kind == 13) << i;
        EXPECT_FALSE(control(i).tooltipsEnabled);
        EXPECT_EQ(control(i).granularity, 1);
        EXPECT_EQ(control(i).keyEntryMode, 0);
        EXPECT_EQ(control(i).getMouseClickGrabsKeyboardFocus(), i != 48) << "HQMode in MIDI learn: " << i;
    }
}

TEST_F(EditorControlsTest, DoubleClickKeyEntryKeepsClicksFromTakingTheFocus)
{
    prefs->doubleClickKeyEntry.value = QRBUserPrefs::DoubleClickKeyEntry::DoubleClick;
    prefs->scrolling.value = QRBUserPrefs::Scrolling::Disabled;
    makeFactory();
    for (unsigned i = 0; i < 69; ++i)
    {
        // Here the mode is 1, while the single-click setting of the case above gives 0. In this
        // mode a click must leave the keyboard focus alone on all 69 controls, with no exception
        // for an index.
        EXPECT_EQ(control(i).keyEntryMode, 1);
        EXPECT_FALSE(control(i).getMouseClickGrabsKeyboardFocus());
        EXPECT_FALSE(control(i).scrollEnabled);
    }
}

TEST_F(EditorControlsTest, TabWalksEveryControlInControlOrderAndWrapsBothWays)
{
    makeFactory();
    juce::Component editor;
    for (auto* container : {mainArea.get(), sideColumn.get(), advancedPane.get()})
        container->setVisible(true);
    const auto& order = LRK0047Params::controlOrder();

    for (const bool paneOpen : {true, false})
    {
        // The traverser is given the pane's state when it is built, so each state needs a new one.
        QRBControlFocusTraverser traverser(editor, factory->controlArray(), paneOpen);
        std::vector<unsigned> expected;
        std::size_t advancedCount = 0;
        for (int32_t index : order)
        {
            // Linked followers are disabled while their link is on; they are skipped too.
            const auto i = static_cast<unsigned>(index);
            const bool advanced = LRK0047Params::parameterSpec(i).pane == advancedPaneId;
            // The expected walk is worked out from the control order: an advanced control counts
            // while the pane is open, and a disabled one never does.
            if ((paneOpen || !advanced) && control(i).isEnabled())
            {
                expected.push_back(i);
                advancedCount += advanced ? 1 : 0;
            }
        }
        // Keeps the walk from passing on a nearly empty list. The next check makes sure that an
        // open pane adds controls and a closed one adds none.
        ASSERT_GT(expected.size(), 30u);
        EXPECT_EQ(advancedCount > 0, paneOpen);

        // Forwards from the first, once round and back to it.
        juce::Component* current = &control(expected.front());
        std::vector<unsigned> visited;
        // Takes as many steps as there are controls, so the last step has to return to the start.
        // For an order a, b, c the visited list is b, c, a, which is how forwards is put together
        // below.
        for (std::size_t n = 0; n < expected.size(); ++n)
        {
            current = traverser.getNextComponent(current);
            ASSERT_NE(current, nullptr);
            visited.push_back(dynamic_cast<QRBControl&>(*current).getIndex());
        }
        std::vector<unsigned> forwards(expected.begin() + 1, expected.end());
        forwards.push_back(expected.front());
        EXPECT_EQ(visited, forwards) << "pane open " << paneOpen;

        // Backwards from the first wraps to the last.
        EXPECT_EQ(traverser.getPreviousComponent(&control(expected.front())), &control(expected.back()));
        EXPECT_EQ(traverser.getNextComponent(&control(expected.back())), &control(expected.front()));
    }
}

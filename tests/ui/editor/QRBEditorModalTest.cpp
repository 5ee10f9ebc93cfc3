/*
 * Drives a whole editor through modal requests, keys, pointer events, menu results and toolbar
 * clicks, and checks what each one changes in the window, the processor and the visualisation.
 * Modal state 0 is the plain window, 1 the preset browser and 2 a dialog, with a history that
 * leads back through them. Menu choices mostly skip the popup: the action and its argument are
 * joined by cantorPair and handed to handleMenuResult. Cases that need a real window ask for a
 * desktop first, and those that wait for a popup to close or for focus to arrive pump messages
 * until it happens.
 */
#include "tests/ui/editor/EditorTestSupport.h"

#include "core/i18n/QRBLanguage.h"
#include "core/settingsurl/QRBSettingsUrl.h"
#include "tests/ui/render/sketch/SketchTestSupport.h"
#include "ui/controls/QRBControl.h"
#include "ui/editor/QRBEditorMenuHost.h"
#include "ui/editor/QRBMidiLearnOverlay.h"
#include "ui/editor/QRBPresetBrowserView.h"
#include "ui/editor/QRBPresetDialog.h"
#include "ui/editor/QRBSettingsMenu.h"
#include "ui/render/QRBLookAndFeelWrapper.h"
#include "ui/render/QRBPopupMenu.h"
#include "ui/widgets/QRBToolbar.h"

#include <set>
#include <string>
#include <vector>

namespace
{
using lrk::test::EditorTest;
using Settings = QRBModalViewer::ModalSettings;

Settings dialogRequest(int kind) { return makePresetDialogRequest(kind); }

// Builds a single, undragged press at the centre of the component, in that component's own
// coordinates, with the component as both the receiver and the origin of the event. The modifiers
// are those of the event only; code that reads juce's current modifiers needs them set separately.
juce::MouseEvent mouseEventOn(juce::Component& component, juce::ModifierKeys mods)
{
    const juce::Point<float> centre = component.getLocalBounds().getCentre().toFloat();
    return {juce::Desktop::getInstance().getMainMouseSource(),
            centre,
            mods,
            juce::MouseInputSource::defaultPressure,
            0.0f,
            0.0f,
            0.0f,
            0.0f,
            &component,
            &component,
            juce::Time::getCurrentTime(),
            centre,
            juce::Time::getCurrentTime(),
            1,
            false};
}

// The visualisation host's sketch after one render pass (the editor is off screen: no GL thread
// renders it meanwhile).
QRBSketchAbstract& visualisationAfterAFrame(QRBAudioProcessorEditor& editor)
{
    // The pass comes first because the sketch takes over the editor's state while rendering. The
    // result refers to the sketch the host holds, so callers read it at once and call again after
    // the next change.
    QRBSketchRenderContext context;
    editor.getSketchHost().renderSketch(context);
    return *editor.getSketchHost().getSketch();
}

// Records the host's view of one parameter: gesture begins and ends and value changes, in order.
struct HostRecorder : juce::AudioProcessorListener
{
    // Changes of other parameters are dropped, so the list shows the order of events for the
    // watched index alone. Whoever adds the recorder to a processor must remove it before it goes
    // out of scope.
    explicit HostRecorder(int watched) : index(watched) {}
    void audioProcessorParameterChanged(juce::AudioProcessor*, int i, float) override
    {
        if (i == index)
            events.push_back("value");
    }
    void audioProcessorChanged(juce::AudioProcessor*, const ChangeDetails&) override {}
    void audioProcessorParameterChangeGestureBegin(juce::AudioProcessor*, int i) override
    {
        if (i == index)
            events.push_back("begin");
    }
    void audioProcessorParameterChangeGestureEnd(juce::AudioProcessor*, int i) override
    {
        if (i == index)
            events.push_back("end");
    }
    int index;
    std::vector<std::string> events;
};

TEST_F(EditorTest, ModalHistoryFollowsRequestsAndStepsBack)
{
    auto editor = makeEditor();
    enum Op
    {
        request,
        back,
        backTwo
    };
    // One action and what must hold after it. The state and settings are used by request rows
    // only; the back rows fill them with placeholders.
    struct Step
    {
        Op op;
        int state;
        Settings settings;
        int expectedState;
        std::size_t expectedCount;
        bool browserShown;
        bool layerShown;
    };
    // The rows run on one editor and build on each other, so their order matters. The history
    // count follows the depth: browser 1, dialog above it 2, and a step back from there leaves 1.
    // Repeating a request with equal settings must not add to it, or one Escape would no longer
    // close what is shown.
    const std::vector<Step> steps{
        {request, 1, {}, 1, 1, true, false},
        // The state already shown with equal settings records nothing.
        {request, 1, {}, 1, 1, true, false},
        {request, 2, dialogRequest(createDialog), 2, 2, false, true},
        {request, 2, dialogRequest(createDialog), 2, 2, false, true},
        // Dismissing the dialog returns to the browser, not to the plain window.
        {back, 0, {}, 1, 1, true, false},
        // A kind no dialog has: no dialog, nothing changes.
        {request, 2, dialogRequest(99), 1, 1, true, false},
        {request, 2, dialogRequest(createDialog), 2, 2, false, true},
        // Two steps at once: past the browser to the plain window.
        {backTwo, 0, {}, 0, 0, false, false},
        // An empty history steps back to the plain window.
        {back, 0, {}, 0, 0, false, false},
    };
    for (std::size_t i = 0; i < steps.size(); ++i)
    {
        const Step& step = steps[i];
        if (step.op == request)
            editor->requestModalState(step.state, step.settings);
        else
            editor->restoreModalStates(step.op == back ? 1 : 2);
        // The trace is set after the action and before the checks, so a failing check names its
        // row.
        SCOPED_TRACE("step " + std::to_string(i));
        EXPECT_EQ(editor->getModalState(), step.expectedState);
        EXPECT_EQ(editor->getModalHistory().size(), step.expectedCount);
        EXPECT_EQ(editor->getPresetView().isVisible(), step.browserShown);
        EXPECT_EQ(editor->getModalViewer().isVisible(), step.layerShown);
        // The dialog layer must give up its content when hidden, not merely turn invisible, so
        // layerShown answers for both.
        EXPECT_EQ(editor->getModalViewer().getContent() != nullptr, step.layerShown);
    }
}

TEST_F(EditorTest, PresetRequestsShowTheBrowserAndADialogAndEscapeReturns)
{
    auto editor = makeEditor();
    editor->requestModalState(1, {});
    // The browser's own request for a new preset opens the create dialog above it.
    editor->getPresetView().requestNewPreset();
    ASSERT_EQ(editor->getModalState(), 2);
    // The pointer is used only up to the Escape below, since leaving the dialog takes the content
    // out of the viewer.
    const auto* dialog = dynamic_cast<QRBPresetModal*>(editor->getModalViewer().getContent().get());
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->getRequest().values.at(QRBPresetDialogKey::kind), juce::var(createDialog));
    EXPECT_TRUE(editor->getModalViewer().dismissButton->isVisible());

    // Escape goes to the viewer here because the dialog is the top layer; one press goes back one
    // state, to the browser, and not to the plain window.
    EXPECT_TRUE(editor->getModalViewer().keyPressed(juce::KeyPress(juce::KeyPress::escapeKey)));
    EXPECT_EQ(editor->getModalState(), 1);
    EXPECT_TRUE(editor->getPresetView().isVisible());
    // Escape in the browser reaches the editor and leaves it; so does the browser's close button.
    EXPECT_TRUE(editor->keyPressed(juce::KeyPress(juce::KeyPress::escapeKey)));
    EXPECT_EQ(editor->getModalState(), 0);
    EXPECT_FALSE(editor->getPresetView().isVisible());
    // With nothing modal left the editor reports Escape as not handled and leaves the state alone.
    EXPECT_FALSE(editor->keyPressed(juce::KeyPress(juce::KeyPress::escapeKey)));
    editor->requestModalState(1, {});
    editor->getPresetView().closeRequested.emit();
    EXPECT_EQ(editor->getModalState(), 0);
    EXPECT_TRUE(editor->getModalHistory().empty());
}

TEST_F(EditorTest, BackToADeletedLastPresetKeepsTheCurrentOne)
{
    auto editor = makeEditor();
    auto& presets = *processor->getPresetController();
    ASSERT_TRUE(presets.loadPresetByUuid("p2"));
    processor->getPluginState().setLastPresetRecorded("no-such-preset");
    // The index is taken after p2 was loaded and the missing preset recorded, so the comparison
    // covers just the step back.
    const unsigned before = presets.getCurrentIndex();
    EXPECT_NO_THROW(editor->backToLastRecordedPreset());
    EXPECT_EQ(presets.getCurrentIndex(), before);
}

TEST_F(EditorTest, TabOrderSkipsTheClosedPaneAndTheControlsUnderTheBrowser)
{
    LRK_REQUIRE_DESKTOP();
    auto editor = makeEditor();
    editor->addToDesktop(0);
    editor->setVisible(true);
    // From the editor itself Tab goes to the first row only; with the browser shown the walk starts
    // at an advanced-pane control.
    juce::Component* paneControl = nullptr;
    for (const auto& control : editor->getControlFactory().getControls())
        if (control->getRecord().pane == 2 && paneControl == nullptr)
            paneControl = control.get();
    // Walks the Tab order from start and gathers the panes of the controls it meets. The start
    // itself is not counted, and the walk ends at the first component that is not a QRBControl, so
    // an empty set means that Tab reached no control at all. The limit of 80 steps ends a walk
    // that goes round in a circle.
    const auto visited = [&](juce::Component* start) {
        std::set<int32_t> panes;
        auto traverser = editor->createKeyboardFocusTraverser();
        juce::Component* current = traverser->getNextComponent(start);
        for (int i = 0; i < 80 && current != nullptr; ++i)
        {
            const auto* control = dynamic_cast<QRBControl*>(current);
            if (control == nullptr)
                break;
            panes.insert(control->getRecord().pane);
            current = traverser->getNextComponent(current);
        }
        return panes;
    };
    editor->setAdvancedPaneOpen(false, true);
    // With the advanced pane closed its controls, pane 2, must not turn up; opening it adds them
    // to the same walk.
    EXPECT_EQ(visited(editor.get()), (std::set<int32_t>{0, 1}));
    editor->setAdvancedPaneOpen(true, true);
    EXPECT_EQ(visited(editor.get()), (std::set<int32_t>{0, 1, 2}));
    editor->requestModalState(1, {});
    // The advanced pane is still open from above. From the editor the browser now blocks the walk
    // at its first step, while a walk that starts in the advanced pane still finds panes 1 and 2
    // but no control of pane 0, which lies under the browser.
    EXPECT_EQ(visited(editor.get()), std::set<int32_t>{});
    ASSERT_NE(paneControl, nullptr);
    EXPECT_EQ(visited(paneControl), (std::set<int32_t>{1, 2}));
}

TEST_F(EditorTest, ModifierClicksCopyTheValueToTheLinkedGridControls)
{
    auto editor = makeEditor();
    const auto& controls = editor->getControlFactory().getControls();
    struct Case
    {
        juce::ModifierKeys::Flags mods;
        std::set<unsigned> changed;
    };
    // The sets show how cell 49 is linked. Shift takes every third cell after it: 52, 55, 58. Ctrl
    // takes the cell ten further on: 59. Both together give the two sets and the Shift links of 59
    // as well: 62, 65, 68.
    const std::vector<Case> cases{
        {juce::ModifierKeys::shiftModifier, {52, 55, 58}},
        {juce::ModifierKeys::ctrlModifier, {59}},
        {static_cast<juce::ModifierKeys::Flags>(juce::ModifierKeys::shiftModifier | juce::ModifierKeys::ctrlModifier),
         {52, 55, 58, 59, 62, 65, 68}},
    };
    for (const auto& testCase : cases)
    {
        // The grid is cleared for each case and only the source set to 1, so a cell that reads 1
        // afterwards must have received the copy.
        for (unsigned i = 49; i <= 68; ++i)
            processor->getParameterByIndex(static_cast<int>(i)).setValueNotifyingHost(0.0f);
        processor->getParameterByIndex(49).setValueNotifyingHost(1.0f);
        // The recorder is added after the resets, which would otherwise show up as values of
        // parameter 52.
        HostRecorder host(52);
        processor->addListener(&host);
        // The current modifiers are global to juce, so they are set for the press alone and
        // cleared at once; left set, they would act on later cases.
        juce::ModifierKeys::currentModifiers = juce::ModifierKeys(testCase.mods);
        // The event is given to the editor and not to the cell, so cell 49 does not step and its
        // value of 1 is what gets copied.
        editor->mouseDown(mouseEventOn(*controls[49], juce::ModifierKeys(testCase.mods)));
        juce::ModifierKeys::currentModifiers = juce::ModifierKeys();
        processor->removeListener(&host);

        std::set<unsigned> changed;
        for (unsigned i = 50; i <= 68; ++i)
            if (processor->getParameterByIndex(static_cast<int>(i)).getValue() == 1.0f)
                changed.insert(i);
        EXPECT_EQ(changed, testCase.changed) << testCase.mods;
        if (testCase.changed.count(52) != 0)
        {
            // A copied value must reach the host as a complete gesture, with the change between
            // its begin and its end. The Ctrl case does not touch 52 and has nothing to compare
            // here.
            EXPECT_EQ(host.events, (std::vector<std::string>{"begin", "value", "end"}));
        }
    }
}

// A Shift-press on a grid cell as the window's pointer delivers it: juce finds the cell under the
// pointer, the cell steps itself and the editor copies the new value to the cell's links.
TEST_F(EditorTest, AShiftPressOnAGridCellThroughTheWindowSetsItsLinkedCells)
{
    LRK_REQUIRE_DESKTOP();
    auto editor = makeEditor();
    editor->addToDesktop(0);
    editor->setVisible(true);
    for (unsigned i = 49; i <= 68; ++i)
        processor->getParameterByIndex(static_cast<int>(i)).setValueNotifyingHost(0.0f);
    // Runs the editor's tick by hand after the resets, so that the case does not depend on when
    // the timer would next fire.
    editor->timerCallback();

    juce::Component& cell = *editor->getControlFactory().getControls().at(49);
    const juce::Point<float> at = editor->getLocalPoint(&cell, cell.getLocalBounds().getCentre().toFloat());
    // Makes sure that nothing lies over the cell at this point; otherwise the press would go to
    // another component and the result would say nothing about the links.
    ASSERT_EQ(editor->getComponentAt(at.roundToInt()), &cell);
    auto* peer = editor->getPeer();
    ASSERT_NE(peer, nullptr);
    const juce::ModifierKeys shift(juce::ModifierKeys::shiftModifier);
    juce::ModifierKeys::currentModifiers = shift;
    const auto time = juce::Time::currentTimeMillis();
    // A press with the left button down, then 50 ms later a release at the same place with only
    // Shift left, which makes it a click and not a drag.
    peer->handleMouseEvent(juce::MouseInputSource::InputSourceType::mouse, at,
                           shift.withFlags(juce::ModifierKeys::leftButtonModifier), 0.0f, 0.0f, time);
    peer->handleMouseEvent(juce::MouseInputSource::InputSourceType::mouse, at, shift, 0.0f, 0.0f, time + 50);
    juce::ModifierKeys::currentModifiers = juce::ModifierKeys();

    std::set<unsigned> on;
    for (unsigned i = 49; i <= 68; ++i)
        if (processor->getParameterByIndex(static_cast<int>(i)).getValue() == 1.0f)
            on.insert(i);
    // Unlike the case above, 49 belongs to the set because the press reached the cell itself: it
    // stepped from 0 to 1 before its value was copied to 52, 55 and 58.
    EXPECT_EQ(on, (std::set<unsigned>{49, 52, 55, 58}));
}

TEST_F(EditorTest, OneDroppedFileReachesTheVisualisationAndTwoAreRefused)
{
    auto editor = makeEditor();
    const juce::StringArray one{"/tmp/a.wav"};
    const juce::StringArray two{"/tmp/a.wav", "/tmp/b.wav"};
    QRBSketchPublic& host = editor->getSketchHost();
    // The factory must be in place before the first render pass, which is where the host creates
    // its sketch.
    host.setSketchFactory(&lrk::test::DropTakingSketch::make);
    EXPECT_FALSE(editor->isInterestedInFileDrag(one)) << "no visualisation yet";
    // This drop comes before there is a sketch and must be lost, not kept for later: the list at
    // the end has no entry for 1,2.
    editor->filesDropped(one, 1, 2);

    QRBSketchRenderContext context;
    host.renderSketch(context);
    auto* sketch = dynamic_cast<lrk::test::DropTakingSketch*>(host.getSketch());
    ASSERT_NE(sketch, nullptr);
    EXPECT_TRUE(editor->isInterestedInFileDrag(one));
    EXPECT_FALSE(editor->isInterestedInFileDrag(two));
    editor->filesDropped(one, 10, 20);
    // An empty list is no drop either, so the one recorded entry is the file dropped at 10,20, led
    // by the processor's name.
    editor->filesDropped({}, 1, 2);
    EXPECT_EQ(sketch->drops, (std::vector<std::string>{processor->getName().toStdString() + " /tmp/a.wav@10,20"}));
}

TEST_F(EditorTest, EffectiveLanguageComesFromThePreferenceOrTheHost)
{
    struct Case
    {
        QRBLanguage::Language preference;
        std::string host;
        QRBLanguage::Language expected;
    };
    // None leaves the choice to the host, and a region after the language, as in ja-JP, does not
    // matter. A language set as preference wins over the host's: Korean stays Korean with a host
    // in French.
    const std::vector<Case> cases{
        {QRBLanguage::None, "fr", QRBLanguage::French},
        {QRBLanguage::None, "ja-JP", QRBLanguage::Japanese},
        // A language the product does not offer shows English.
        {QRBLanguage::None, "de", QRBLanguage::English},
        {QRBLanguage::Korean, "fr", QRBLanguage::Korean},
    };
    auto editor = makeEditor();
    for (const auto& testCase : cases)
    {
        QRBEditorSeams::current().hostLanguageCode = [&] { return testCase.host; };
        editor->getPrefs().language.set(testCase.preference);
        EXPECT_EQ(editor->effectiveLanguage(), testCase.expected) << testCase.host;
    }
    // The function refers to a row of the finished loop and sits in a place shared beyond this
    // case, so it has to be taken out again.
    QRBEditorSeams::current().hostLanguageCode = nullptr;
}

TEST_F(EditorTest, RightClickOnAControlOpensItsSettingsMenuAndClosingResetsTheFlags)
{
    LRK_REQUIRE_DESKTOP();
    auto editor = makeEditor();
    editor->addToDesktop(0);
    editor->setVisible(true);
    // The control at position 2 belongs to parameter 2, which is the index the menu's target must
    // name.
    QRBControl& control = *editor->getControlFactory().getControls().at(2);
    const juce::Point<int> point =
        editor->getContentComponent().getLocalPoint(&control, control.getLocalBounds().getCentre());

    // The menu a right click builds names the control under the point.
    const auto model = buildSettingsMenu(editor->getMenuEditor(), point, &editor->getContentComponent());
    EXPECT_TRUE(model.target.hasParameter);
    EXPECT_EQ(model.target.parameterIndex, 2);

    control.mouseDown(mouseEventOn(control, juce::ModifierKeys(juce::ModifierKeys::rightButtonModifier)));
    EXPECT_TRUE(editor->isPopupMenuOpen());
    // While the menu is open the window does not count as hit at this point, even though a control
    // lies there.
    EXPECT_FALSE(editor->hitTest(point.x, point.y));
    juce::PopupMenu::dismissAllActiveMenus();
    // Dismissing only starts the closing; the flag falls when the menu's callback has run, so
    // messages are pumped until then.
    EXPECT_TRUE(lrk::test::pumpMessagesUntil([&] { return !editor->isPopupMenuOpen(); }));

    // Away from the controls the menu has the diagnostics, whose read-out switches the load
    // measuring on; a dismissed menu switches it off again.
    editor->showSettingsMenu({20, 330}, nullptr);
    EXPECT_TRUE(processor->getCPUUsage()->measuring.load());
    juce::PopupMenu::dismissAllActiveMenus();
    EXPECT_TRUE(lrk::test::pumpMessagesUntil([&] { return !editor->isPopupMenuOpen(); }));
    EXPECT_FALSE(processor->getCPUUsage()->measuring.load());
}

TEST_F(EditorTest, MidiLearnModeAddsAndRemovesTheOverlayOnTopOfTheWholeWindow)
{
    auto editor = makeEditor();
    auto& content = editor->getContentComponent();
    // Counted before the overlay exists, to show at the end that leaving the mode removes it and
    // does not just hide it.
    const int children = content.getNumChildComponents();
    editor->toggleMidiLearn();
    ASSERT_NE(editor->getMidiLearnOverlay(), nullptr);
    // The last child is the topmost one in juce, so the overlay covers the controls and the other
    // views.
    EXPECT_EQ(content.getChildComponent(content.getNumChildComponents() - 1), editor->getMidiLearnOverlay());
    EXPECT_EQ(editor->getMidiLearnOverlay()->getBounds(), content.getLocalBounds());
    // It follows the advanced pane's opening and closing.
    for (const bool open : {true, false})
    {
        editor->setAdvancedPaneOpen(open, false);
        // The overlay has to be resized with the window, 902 wide with the pane open and 562
        // without; with its old bounds it would leave the pane uncovered or reach past the edge.
        EXPECT_EQ(editor->getMidiLearnOverlay()->getBounds(), juce::Rectangle<int>(open ? 902 : 562, 340)) << open;
    }
    EXPECT_TRUE(processor->getMidiLearnActive().load());
    EXPECT_TRUE(editor->getMenuEditor().isMidiLearnOn());
    EXPECT_EQ(editor->getControlFactory().getControls().at(3)->midiLearn.load(), 1);
    EXPECT_EQ(visualisationAfterAFrame(*editor).midiLearnActive, 1);

    // The settings menu's mode item turns it off again.
    handleMenuResult(cantorPair(QRBMenuAction::midiLearnMode, 0), &editor->getMenuEditor(), {});
    EXPECT_EQ(editor->getMidiLearnOverlay(), nullptr);
    EXPECT_EQ(content.getNumChildComponents(), children);
    EXPECT_FALSE(processor->getMidiLearnActive().load());
    EXPECT_EQ(editor->getControlFactory().getControls().at(3)->midiLearn.load(), 0);
    EXPECT_EQ(visualisationAfterAFrame(*editor).midiLearnActive, 0);
}

TEST_F(EditorTest, ThemeAndLanguageChoicesApplyAtOnce)
{
    auto editor = makeEditor();
    handleMenuResult(cantorPair(QRBMenuAction::darkMode, 1), &editor->getMenuEditor(), {});
    EXPECT_EQ(editor->getPrefs().darkMode.value, QRBUserPrefs::DarkMode::On);
    EXPECT_EQ(editor->effectiveDarkMode(), 1);
    // The look and feel is one shared object, so the theme must arrive there as well as in this
    // editor's preferences. The choice of 0 below also puts it back to light for whatever uses it
    // next.
    EXPECT_EQ(getSharedLookAndFeel()->darkModeValue.load(), 1);
    handleMenuResult(cantorPair(QRBMenuAction::darkMode, 0), &editor->getMenuEditor(), {});
    EXPECT_EQ(getSharedLookAndFeel()->darkModeValue.load(), 0);

    handleMenuResult(cantorPair(QRBMenuAction::language, QRBLanguage::Italian), &editor->getMenuEditor(), {});
    EXPECT_EQ(editor->effectiveLanguage(), QRBLanguage::Italian);
}
} // namespace

namespace
{
// Choosing Double-Click key entry takes the keyboard focus from the control a click gave it to,
// and the window stops taking it; Single-Click gives the window its focus on clicks back.
TEST_F(EditorTest, DoubleClickKeyEntryTakesTheFocusFromTheWindow)
{
    LRK_REQUIRE_DESKTOP();
    auto editor = makeEditor();
    editor->addToDesktop(0);
    editor->setVisible(true);
    QRBControl& control = *editor->getControlFactory().getControls().at(parameterNamed("Feedback"));
    control.grabKeyboardFocus();
    // Focus is granted by the window system and may come later than the call, so the case waits
    // for it; without focus to begin with, the checks below would prove nothing.
    ASSERT_TRUE(lrk::test::pumpMessagesUntil([&] { return control.hasKeyboardFocus(false); }));

    handleMenuResult(cantorPair(QRBMenuAction::keyEntry, 1), &editor->getMenuEditor(), {});
    const juce::Component* focused = juce::Component::getCurrentlyFocusedComponent();
    // Focus may be nowhere or in some other window; what must not happen is that the editor or a
    // component inside it keeps it.
    EXPECT_TRUE(focused == nullptr || (focused != editor.get() && !editor->isParentOf(focused)));
    EXPECT_FALSE(editor->getWantsKeyboardFocus());
    EXPECT_EQ(control.keyEntryMode, 1);

    handleMenuResult(cantorPair(QRBMenuAction::keyEntry, 0), &editor->getMenuEditor(), {});
    EXPECT_TRUE(editor->getWantsKeyboardFocus());
    EXPECT_EQ(control.keyEntryMode, 0);
}

TEST_F(EditorTest, SettingsUrlActionsGoThroughTheEditorsClipboard)
{
    auto editor = makeEditor();
    juce::String clipboard;
    editor->setClipboard([&] { return clipboard; }, [&](const juce::String& text) { clipboard = text; });
    auto& time = processor->getParameterByIndex(2);
    time.setValueNotifyingHost(0.25f);
    // Read back after setting, since the parameter may not hold exactly the 0.25 it was given.
    const float copiedValue = time.getValue();
    handleMenuResult(cantorPair(QRBMenuAction::copySettingsUrl, 0), &editor->getMenuEditor(), {});
    EXPECT_TRUE(clipboard.startsWith(QRBSettingsUrl::productAddress())) << clipboard;

    const juce::String copied = clipboard;
    time.setValueNotifyingHost(0.75f);
    // A value well away from the copied one, so that a refused paste and a successful one can be
    // told apart: after the first paste it is still this value, after the second it is close to
    // 0.25 again.
    const float laterValue = time.getValue();
    // Text without the product address, put there after the menu opened, is not pasted.
    clipboard = "?a=1";
    handleMenuResult(cantorPair(QRBMenuAction::pasteSettings, 0), &editor->getMenuEditor(), {});
    EXPECT_EQ(time.getValue(), laterValue);
    clipboard = copied;
    handleMenuResult(cantorPair(QRBMenuAction::pasteSettings, 0), &editor->getMenuEditor(), {});
    // The value has travelled through text and back, so it is compared with a small tolerance,
    // unlike the refused paste, which must leave the value exactly as it was.
    EXPECT_NEAR(time.getValue(), copiedValue, 1e-3f);
}
} // namespace

namespace
{
// Looks through the toolbars that are direct children of the content component and returns the
// first button with this id. An unknown id throws, which fails the case with the id in the
// message.
QRBTextButton& toolbarButton(QRBAudioProcessorEditor& editor, QRTaskButtonId id)
{
    for (auto* child : editor.getContentComponent().getChildren())
        if (auto* toolbar = dynamic_cast<QRBToolbar*>(child))
            if (const auto found = toolbar->buttons.find(id); found != toolbar->buttons.end())
                return *found->second;
    throw std::out_of_range("no toolbar button " + std::to_string(id));
}

TEST_F(EditorTest, ThePresetsButtonOpensTheBrowserAndItsSecondClickStepsBack)
{
    auto editor = makeEditor();
    QRBTextButton& presets = toolbarButton(*editor, 7);
    // Emits the signal a click would send: the button's id and its new state, 1 for pressed and 0
    // for released.
    presets.clicked.emit(7, 1);
    EXPECT_EQ(editor->getModalState(), 1);
    ASSERT_EQ(editor->getModalHistory().size(), 1u);
    // A history entry holds the state to return to, not the one shown: opening the browser from
    // the plain window records 0.
    EXPECT_EQ(editor->getModalHistory().back().first, 0);
    presets.clicked.emit(7, 0);
    EXPECT_EQ(editor->getModalState(), 0);
    EXPECT_FALSE(editor->getPresetView().isVisible());
    EXPECT_TRUE(editor->getModalHistory().empty());
}

TEST_F(EditorTest, TheToolbarMenuButtonsOpenTheirMenusAndClosingResetsThem)
{
    LRK_REQUIRE_DESKTOP();
    auto editor = makeEditor();
    editor->addToDesktop(0);
    editor->setVisible(true);
    for (const QRTaskButtonId id : {12, 13, 15, 19})
    {
        QRBTextButton& button = toolbarButton(*editor, id);
        // Emitting the signal does not press the button, so its state is set by hand; without this
        // the check that closing the menu resets it to 0 would pass for a button that was never
        // down.
        button.setState(1, false);
        button.clicked.emit(static_cast<unsigned>(id), 1);
        EXPECT_TRUE(editor->isPopupMenuOpen()) << id;
        // The diagnostics read-out measures the DSP load while its menu is open.
        EXPECT_EQ(processor->getCPUUsage()->measuring.load(), id == 13) << id;
        // Each menu is closed and waited for before the next button is tried, so an open flag
        // cannot be left over from the previous round.
        juce::PopupMenu::dismissAllActiveMenus();
        EXPECT_TRUE(lrk::test::pumpMessagesUntil([&] { return !editor->isPopupMenuOpen(); })) << id;
        EXPECT_EQ(button.getState(), 0u) << id;
        EXPECT_FALSE(processor->getCPUUsage()->measuring.load()) << id;
    }
}
} // namespace

namespace
{
TEST_F(EditorTest, TheFocusedControlOfThisWindowIsTheMidiLearnTarget)
{
    auto editor = makeEditor();
    juce::Component outside;
    EXPECT_EQ(visualisationAfterAFrame(*editor).focusedControl, -1);
    // Calls the focus callback directly, so the case needs neither a desktop nor real keyboard
    // focus.
    editor->globalFocusChanged(editor->getControlFactory().getControls().at(5).get());
    EXPECT_EQ(processor->getMidiLearnTarget().load(), 5);
    EXPECT_EQ(visualisationAfterAFrame(*editor).focusedControl, 5);
    // A component outside this editor clears the target to -1, the same value as before any focus,
    // in both the processor and the sketch; otherwise a MIDI message could still be learned by the
    // control left behind.
    editor->globalFocusChanged(&outside);
    EXPECT_EQ(processor->getMidiLearnTarget().load(), -1);
    EXPECT_EQ(visualisationAfterAFrame(*editor).focusedControl, -1);
}
} // namespace

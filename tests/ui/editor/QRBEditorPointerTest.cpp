#include "tests/ui/editor/EditorTestSupport.h"

#include "tests/ui/editor/RealPointer.h"
#include "ui/controls/QRBControl.h"
#include "ui/widgets/QRBTextButton.h"

namespace
{
using lrk::test::EditorTest;

QRBTextButton* findButton(juce::Component& root, int id)
{
    for (auto* child : root.getChildren())
    {
        if (auto* button = dynamic_cast<QRBTextButton*>(child); button != nullptr && button->getId() == id)
            return button;
        if (auto* found = findButton(*child, id))
            return found;
    }
    return nullptr;
}

bool tooltipShowing()
{
    auto& desktop = juce::Desktop::getInstance();
    for (int i = 0; i < desktop.getNumComponents(); ++i)
        if (auto* tip = dynamic_cast<juce::TooltipWindow*>(desktop.getComponent(i)); tip != nullptr && tip->isVisible())
            return true;
    return false;
}

class EditorPointerTest : public EditorTest
{
protected:
    void SetUp() override
    {
        LRK_REQUIRE_DESKTOP();
        ASSERT_TRUE(pointer.usable()) << "no XTest on the display";
    }
    void TearDown() override { QRBEditorSeams::current().glVersionText = nullptr; }

    std::unique_ptr<QRBAudioProcessorEditor> openOnScreen()
    {
        auto editor = makeEditor();
        editor->setTopLeftPosition(0, 0);
        editor->addToDesktop(0);
        editor->setVisible(true);
        return editor;
    }

    lrk::test::RealPointer pointer;
};

// A round trip the message thread makes (here the minimised query juce's isShowing makes) reads
// the input that has arrived into Xlib's queue, where juce's loop, polling the socket, does not
// see it. Such a click lands at once all the same, on what was under the pointer, and only once:
// a toolbar button while its tooltip shows, and a control in MIDI-learn mode, which becomes the
// learn target.
TEST_F(EditorPointerTest, AClickThatARoundTripLeftInXlibsQueueLandsOnceWithoutFurtherInput)
{
    auto editor = openOnScreen();
    ASSERT_TRUE(lrk::test::pumpMessagesUntil([&] { return editor->getFramesRendered() >= 2; }, 5000));
    // Tooltips show for the active application: the window takes the focus first.
    editor->grabKeyboardFocus();
    ASSERT_TRUE(lrk::test::pumpMessagesUntil([] { return juce::Process::isForegroundProcess(); }));

    QRBTextButton* zoomIn = findButton(*editor, 17);
    ASSERT_NE(zoomIn, nullptr);
    pointer.moveTo(zoomIn->getScreenBounds().getCentre());
    ASSERT_TRUE(lrk::test::pumpMessagesUntil(tooltipShowing, 3000)) << "the zoom button shows its tooltip";
    pointer.click();
    editor->getPeer()->isMinimised();
    ASSERT_GT(lrk::test::eventsInJucesXlibQueue(), 0);
    EXPECT_TRUE(lrk::test::pumpMessagesUntil([&] { return editor->getPrefs().uiScale.value == 120; }, 250));
    lrk::test::pumpMessages(100);
    EXPECT_EQ(editor->getPrefs().uiScale.value, 120) << "one zoom step";

    editor->toggleMidiLearn();
    const unsigned feedback = parameterNamed("Feedback");
    QRBControl& control = *editor->getControlFactory().getControls().at(feedback);
    pointer.moveTo(control.getScreenBounds().getCentre());
    lrk::test::pumpMessages(50);
    ASSERT_EQ(processor->getMidiLearnTarget().load(), -1);
    pointer.click();
    editor->getPeer()->isMinimised();
    ASSERT_GT(lrk::test::eventsInJucesXlibQueue(), 0);
    EXPECT_TRUE(lrk::test::pumpMessagesUntil(
        [&] { return processor->getMidiLearnTarget().load() == static_cast<int32_t>(feedback); }, 250));
}

// An idle tick asks the X server nothing: the minimised state of the window is asked again only
// after a while.
TEST_F(EditorPointerTest, IdleTicksMakeNoXRequestEach)
{
    // Without the GPU the render thread makes no requests on the same connection.
    QRBEditorSeams::current().glVersionText = [] { return std::string("3.1.0 Mesa"); };
    auto editor = openOnScreen();
    ASSERT_TRUE(lrk::test::pumpMessagesUntil(
        [&] { return editor->getGPUState() == QRBAudioProcessorEditor::gpuUnusable; }, 5000));
    pointer.moveTo({1900, 1000}); // away from the window
    lrk::test::pumpMessages(300);

    const unsigned long before = lrk::test::nextJuceXRequest();
    for (int tick = 0; tick < 30; ++tick)
        editor->timerCallback();
    EXPECT_LE(lrk::test::nextJuceXRequest() - before, 2u);
}
} // namespace

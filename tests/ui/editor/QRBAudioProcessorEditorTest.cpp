/*
 * Opens and closes real editors over the fixture's processor and checks what the two share: the
 * timer and render queues, the look-and-feel, the layout document and the parameters. Most cases
 * call timerCallback() by hand, so a change made on the processor becomes visible in the editor at
 * a known point, without waiting for a real timer. The open and close cycles are different: there
 * a second thread keeps processing audio, and messages are pumped where a desktop exists. The last
 * case feeds the editor a made-up read-out strip through a global hook, which has to be cleared
 * again afterwards.
 */
#include "tests/ui/editor/EditorTestSupport.h"

#include "core/i18n/QRDrawingJSON.h"
#include "tests/ui/editor/PresetBrowserTestSupport.h"
#include "ui/controls/QRBHUDControl.h"
#include "ui/render/QRBLookAndFeelWrapper.h"
#include "ui/widgets/QRBTextButton.h"

#include <atomic>
#include <cmath>
#include <stdexcept>
#include <thread>

namespace
{
using lrk::test::EditorTest;

// Runs the processor's block path on a thread of its own, as a host's audio callback does.
class AudioThread
{
public:
    // Preparation finishes on the calling thread before the new thread starts, so prepareToPlay
    // and processBlock never overlap here. The processor is held by reference and has to outlive
    // this object.
    explicit AudioThread(QRBAudioProcessor& p) : processor(p)
    {
        processor.prepareToPlay(48000.0, 256);
        thread = std::thread([this] {
            juce::AudioBuffer<float> buffer(2, 256);
            juce::MidiBuffer midi;
            float phase = 0.0f;
            while (running.load())
            {
                // The buffer is refilled for each block because processBlock works in place. The
                // phase carries on from block to block, so the sine has no jump at the borders;
                // 0.06 radians a sample at 48000 Hz is about 458 Hz.
                for (int i = 0; i < 256; ++i, phase += 0.06f)
                    buffer.setSample(0, i, 0.3f * std::sin(phase)), buffer.setSample(1, i, 0.3f * std::sin(phase));
                processor.processBlock(buffer, midi);
                blocks.fetch_add(1);
                // A block of 256 samples lasts about 5.3 ms at 48000 Hz. The pause is far shorter,
                // so blocks can follow each other faster than in real time, yet the thread still
                // gives way between them.
                std::this_thread::sleep_for(std::chrono::microseconds(500));
            }
        });
    }
    ~AudioThread()
    {
        // The flag has to fall before the join, or the loop would go on and the join would never
        // return. Joining is needed as well: destroying a std::thread that is still joinable ends
        // the program.
        running.store(false);
        thread.join();
    }
    // Raised on the audio thread after a block is done and read on the test thread, hence atomic.
    std::atomic<int> blocks{0};

private:
    QRBAudioProcessor& processor;
    std::atomic<bool> running{true};
    // Assigned in the constructor's body, when blocks and running are already initialised, so the
    // loop cannot read either too early.
    std::thread thread;
};

TEST_F(EditorTest, HundredOpenAndCloseCyclesWithAudioRunningLeaveTheProcessorAsBefore)
{
    // A local of the test, so its thread is joined before the fixture lets go of the processor.
    AudioThread audio(*processor);
    for (int cycle = 0; cycle < 100; ++cycle)
    {
        auto editor = makeEditor();
        EXPECT_TRUE(processor->getEditorTimerQueue().isOpen());
        if (lrk::test::hasDesktop())
        {
            editor->addToDesktop(0);
            editor->setVisible(true);
            // The first cycles run until a frame was composited, the others a few ticks.
            if (cycle < 3)
                EXPECT_TRUE(lrk::test::pumpMessagesUntil([&] { return editor->getFramesRendered() > 0; }, 5000));
            else
                lrk::test::pumpMessages(20);
        }
        else
        {
            editor->timerCallback();
        }
        EXPECT_EQ(editor->getCaughtExceptionCount(), 0);
        // Destroying the editor has to close both queues at once, with no further message pumped,
        // while the audio thread may be in the middle of a block.
        editor.reset();
        EXPECT_FALSE(processor->getEditorTimerQueue().isOpen());
        EXPECT_FALSE(processor->getEditorRenderQueue().isOpen());
    }
    // Reads the count after the last close and waits for more than five further blocks. From 1000,
    // for example, it has to reach 1006, which shows that the audio thread outlived the hundred
    // editors.
    const int before = audio.blocks.load();
    EXPECT_TRUE(lrk::test::pumpMessagesUntil([&] { return audio.blocks.load() > before + 5; }));
}

TEST_F(EditorTest, WhatWasQueuedBeforeTheEditorOpenedIsNeverRun)
{
    bool ran = false;
    processor->getEditorTimerQueue().pushToEditor([&](QRBAudioProcessorEditor*) { ran = true; }, true);
    auto editor = makeEditor();
    editor->timerCallback();
    EXPECT_FALSE(ran);

    // The same lambda, queued once the editor is open, does run on the next tick. This shows that
    // the check above did not pass merely because ticks run nothing.
    processor->getEditorTimerQueue().pushToEditor([&](QRBAudioProcessorEditor*) { ran = true; }, false);
    editor->timerCallback();
    EXPECT_TRUE(ran);
}

TEST_F(EditorTest, AThrowingCallbackIsCaughtAndTheNextTickWorks)
{
    auto editor = makeEditor();
    processor->getEditorTimerQueue().pushToEditor(
        [](QRBAudioProcessorEditor*) { throw std::runtime_error("a queued item failed"); }, false);
    // The exception must not leave the tick; the editor's counter is the trace it leaves.
    EXPECT_NO_THROW(editor->timerCallback());
    EXPECT_EQ(editor->getCaughtExceptionCount(), 1);

    double tempo = 0.0;
    processor->getEditorTimerQueue().pushToEditor([&](QRBAudioProcessorEditor* e) { tempo = e->getHostTempo(); },
                                                  false);
    // Set after the push but before the tick. The queued item reads the tempo when it runs, so it
    // sees 97 and not the value at the time of queueing.
    editor->setHostTempo(97.0);
    EXPECT_NO_THROW(editor->timerCallback());
    EXPECT_EQ(tempo, 97.0);
    EXPECT_EQ(editor->getCaughtExceptionCount(), 1);
}

TEST_F(EditorTest, TheTempoControlShowsTheHostTempoWhileTheTempoFollowsTheHost)
{
    const unsigned mode = 9, bpm = 10;
    auto editor = makeEditor();
    auto& tempoControl = *editor->getControlFactory().getControls().at(bpm);
    // A plain value of 0 makes the tempo follow the host and 1 takes it away from it. The tick
    // that follows lets the editor pick up the mode before the host tempo arrives.
    processor->getParameterByIndex(static_cast<int>(mode)).setValue(LRK0047Params::toNormalised(mode, 0.0f));
    editor->timerCallback();
    editor->setHostTempo(90.0);
    editor->timerCallback();
    EXPECT_FLOAT_EQ(tempoControl.value.load(), LRK0047Params::toNormalised(bpm, 90.0f));
    EXPECT_NE(tempoControl.hostDriven.load(), 0);

    // Away from following the host: the parameter's own tempo at once, though it did not change.
    const float own = processor->getParameterUI(static_cast<int>(bpm)).getNormalisedValue();
    processor->getParameterByIndex(static_cast<int>(mode)).setValue(LRK0047Params::toNormalised(mode, 1.0f));
    editor->timerCallback();
    EXPECT_FLOAT_EQ(tempoControl.value.load(), own);
    EXPECT_EQ(tempoControl.hostDriven.load(), 0);
}

// The editor's own layer fades in 500 ms (30 ticks) down to a floor of 0.001, and its listeners
// hear only of a run that finished, not of every tick.
TEST_F(EditorTest, TheEditorsLayerFadesToItsFloorAndReportsOnlyAFinishedRun)
{
    auto editor = makeEditor();
    auto& layer = editor->getRepaintLayer();
    EXPECT_FLOAT_EQ(layer.step.load(), 1.0f / 30.0f);
    // The coefficient is the factor for one tick: 0.001 to the power of 1/30 is about 0.794, and
    // 30 such factors multiplied together come back to 0.001.
    EXPECT_NEAR(layer.coefficient.load(), std::pow(0.001f, 1.0f / 30.0f), 1e-6f);

    struct Listener : QRBSignals::Trackable
    {
        int runs = 0;
    } listener;
    layer.completed.connect(listener, [&listener] { ++listener.runs; });
    // Forty ticks are more than a whole run needs, so a listener called without a finished run
    // would show up here.
    for (int tick = 0; tick < 40; ++tick)
        editor->timerCallback();
    EXPECT_EQ(listener.runs, 0);

    // Starts a run by hand from level 0. It is over within the forty ticks, and the ticks left
    // after its end must not report it a second time.
    layer.level.store(0.0f);
    layer.running.store(1);
    for (int tick = 0; tick < 40; ++tick)
        editor->timerCallback();
    EXPECT_EQ(listener.runs, 1);
}

TEST_F(EditorTest, EditorsShareOneLookAndFeelAndOneLayoutDocumentParsedOnce)
{
    QRBAudioProcessor second;
    auto first = makeEditor();
    auto other = std::make_unique<QRBAudioProcessorEditor>(second);
    EXPECT_TRUE(processor->holdsDrawingJson());
    EXPECT_TRUE(second.holdsDrawingJson());

    // Weak, so that the test does not keep the look-and-feel alive itself. The strong pointer
    // below is confined to the inner block for the same reason; held any longer, it would make the
    // expired() check fail.
    std::weak_ptr<QRBLookAndFeel> closedLookAndFeel;
    {
        const auto lookAndFeel = getSharedLookAndFeel();
        EXPECT_EQ(&juce::LookAndFeel::getDefaultLookAndFeel(), lookAndFeel.get());
        EXPECT_EQ(first->getContentComponent().scaffold->lookAndFeel, lookAndFeel);
        EXPECT_EQ(other->getContentComponent().scaffold->lookAndFeel, lookAndFeel);
        closedLookAndFeel = lookAndFeel;
    }
    const std::weak_ptr<QRDrawingJSON> document = getCurrentDrawingJson();

    // Closing every editor ends the look-and-feel; opening one again makes a new one but finds
    // the document its processor holds.
    first.reset();
    other.reset();
    EXPECT_TRUE(closedLookAndFeel.expired());
    EXPECT_EQ(dynamic_cast<QRBLookAndFeel*>(&juce::LookAndFeel::getDefaultLookAndFeel()), nullptr);
    auto reopened = makeEditor();
    EXPECT_EQ(&juce::LookAndFeel::getDefaultLookAndFeel(), getSharedLookAndFeel().get());
    EXPECT_FALSE(document.expired()) << "the processors hold it";
    EXPECT_EQ(getCurrentDrawingJson(), document.lock());
}
// A made-up read-out strip: a remembering entry on Feedback (50 %, and 0 % labelled "Off") and
// Ping Pong by choice index.
TEST_F(EditorTest, TheReadOutStripsTextButtonsSetTheirParametersAndFollowThem)
{
    const unsigned feedback = parameterNamed("Feedback"), pingPong = parameterNamed("Ping Pong");
    LRK0047Params::HUDDefinition definition;
    definition.bounds = {300.0f, 10.0f, 60.0f, 20.0f};
    definition.entries.push_back(
        {true, static_cast<int32_t>(feedback), {302.0f, 12.0f, 16.0f, 16.0f}, {{50.0f, ""}, {0.0f, "Off"}}});
    definition.entries.push_back({false,
                                  static_cast<int32_t>(pingPong),
                                  {320.5f, 12.0f, 16.0f, 16.0f},
                                  {{0.0f, "Straight"}, {1.0f, ""}, {2.0f, "Wide"}}});
    // The hook is global and its lambda refers to the local definition. Declared after the
    // definition, this guard is destroyed before it and clears the hook, also when an ASSERT
    // leaves the test early.
    struct SeamScope
    {
        ~SeamScope() { QRBEditorSeams::current().hudDefinition = nullptr; }
    } scope;
    QRBEditorSeams::current().hudDefinition = [&definition] { return definition; };
    auto& feedbackParameter = processor->getParameterByIndex(static_cast<int>(feedback));
    // Set before the editor opens, so the button starts on its 50 % entry and the click further
    // down takes it to 0.
    feedbackParameter.setValueNotifyingHost(LRK0047Params::toNormalised(feedback, 50.0f));
    auto editor = makeEditor();

    QRBHUDControl& hud = editor->getHudControl();
    EXPECT_EQ(hud.getParentComponent(), &editor->getContentComponent());
    EXPECT_TRUE(hud.isVisible());
    EXPECT_EQ(hud.getBounds(), juce::Rectangle<int>(300, 10, 60, 20));
    auto* off = dynamic_cast<QRBTextButton*>(&hud.getButton(0).component());
    auto* mode = dynamic_cast<QRBTextButton*>(&hud.getButton(1).component());
    ASSERT_NE(off, nullptr);
    ASSERT_NE(mode, nullptr);
    // The entries are given in the same coordinates as the strip, the buttons relative to it: 302
    // - 300 = 2 and 12 - 10 = 2. For the second button 320.5 - 300 loses its half pixel and gives
    // 20.
    EXPECT_EQ(off->getBounds(), juce::Rectangle<int>(2, 2, 16, 16));
    EXPECT_EQ(mode->getBounds(), juce::Rectangle<int>(20, 2, 16, 16));
    EXPECT_EQ(off->getStateCount(), 2u);
    EXPECT_EQ(mode->getStateCount(), 3u);
    EXPECT_EQ(off->scaffold->getColour(2), 0u) << "no fill in the later states";

    off->mouseDown(lrk::test::mouseEventOn(*off, {8.0f, 8.0f}, {8.0f, 8.0f}));
    EXPECT_EQ(feedbackParameter.getPlainValue(), 0.0f);
    EXPECT_EQ(off->getStoredTooltip(), juce::String::fromUTF8("Feedback \xe2\x80\x94 Off"));

    // Changed from outside and not by a click, so the button catches up on the next tick. Its
    // state is the position in the entry's list, where 2 is "Wide".
    processor->getParameterByIndex(static_cast<int>(pingPong))
        .setValueNotifyingHost(LRK0047Params::toNormalised(pingPong, 2.0f));
    editor->timerCallback();
    EXPECT_EQ(mode->getState(), 2u);
    EXPECT_EQ(mode->getStoredTooltip(), juce::String::fromUTF8("Ping Pong \xe2\x80\x94 Wide"));
}
} // namespace

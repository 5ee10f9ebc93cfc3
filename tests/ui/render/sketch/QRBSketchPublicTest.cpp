/*
 * Drives a QRBSketchPublic through the calls its host makes and checks what arrives at the sketch,
 * the meter hub and the processor's parameters. The fixture gives each test a fresh processor and
 * host, and its frame() needs no window. A sketch exists only after a frame or after
 * setAudioSettings with valid settings and a live hub, so one of them comes before getSketch() is
 * dereferenced. Tests that attach a hub finish with removeAllMeterListeners, since a local hub
 * goes out of scope before the fixture's host does.
 */
#include "tests/ui/render/sketch/SketchTestSupport.h"

#include "core/parameters/QRBAudioParameter.h"
#include "dsp/meters/MeterMessaging.h"
#include "product/engine/LRK0047ParameterIds.h"
#include "product/tables/LRK0047Params.h"
#include "tests/ui/render/MouseEvents.h"
#include "tests/ui/render/sketch/SketchProcessorSupport.h"
#include "ui/render/sketch/QRBSketchPublic.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace ids = LRK0047ParameterIds;
using lrk::test::audioSettings;
using lrk::test::eventAt;
using lrk::test::ParameterProcessor;
using lrk::test::ProbeElement;

namespace
{
// Records host gestures and value notifications per parameter.
class GestureLog : public juce::AudioProcessorParameter::Listener
{
public:
    // The map makes an empty vector on the first notification, so no parameter has to be
    // registered beforehand. Reading back() is valid only for an index that was notified.
    void parameterValueChanged(int index, float value) override { values[index].push_back(value); }
    // The conditional yields a reference to one of the two maps, so the increment lands in the
    // member itself. An index without gestures reads as 0.
    void parameterGestureChanged(int index, bool starting) override { (starting ? begins : ends)[index] += 1; }

    std::map<int, std::vector<float>> values;
    std::map<int, int> begins, ends;
};

// A render context whose GL context is not current: the render pass itself does nothing, while the
// settings, the snapshot and the sketch's parameter model run as in a frame.
QRBSketchRenderContext noGLContext() { return {}; }

// GoogleTest constructs a new fixture for each test, so every test starts with no sketch and with
// the parameters at their defaults.
class SketchHost : public testing::Test
{
protected:
    // Runs renderSketch alone. Meter data is not delivered here, so the meter tests call
    // deliverMeterData themselves.
    void frame()
    {
        QRBSketchRenderContext context = noGLContext();
        host.renderSketch(context);
    }

    // Declared before the host that is constructed from it, so it is built first and destroyed
    // last.
    ParameterProcessor processor;
    QRBSketchPublic host{processor, false};
};

TEST_F(SketchHost, TheFirstFrameBuildsTheDefaultSketchWithoutMeters)
{
    EXPECT_EQ(host.getSketch(), nullptr);
    frame();
    ASSERT_NE(host.getSketch(), nullptr);
    // The settings an element carries show which ones its sketch was built with: 64 and 44100 are
    // what a host uses that was never given any.
    EXPECT_EQ(host.getSketch()->delayVizA->settings.engineBlockSize, 64);
    EXPECT_EQ(host.getSketch()->delayVizA->settings.engineSampleRate, 44100.0);
    EXPECT_EQ(host.getMeterHub(), nullptr);
}

// The sketch's address tells a rebuild from a call without effect, and isActive on each hub tells
// where the listeners are registered.
TEST_F(SketchHost, NewSettingsOrANewHubRebuildTheSketchAndTheSameOnesDoNot)
{
    auto hub = std::make_shared<MeterMessaging>(8, 46);
    host.setAudioSettings(audioSettings(256, 48000.0), hub);
    const LRK0047QRBSketch* first = host.getSketch();
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(hub->isActive());

    host.setAudioSettings(audioSettings(256, 48000.0), hub);
    EXPECT_EQ(host.getSketch(), first) << "the same settings and hub change nothing";

    // Only the two base fields differ from the stored settings (128 and 24000); the engine's 256
    // and 48000 stay, and these decide whether to rebuild.
    QRBAudioSettings divided = audioSettings(256, 48000.0);
    divided.baseBlockSize = 128;
    divided.baseSampleRate = 24000.0;
    host.setAudioSettings(divided, hub);
    EXPECT_EQ(host.getSketch(), first) << "the divided fields are not compared";

    // The settings equal the stored ones again, so the different hub object is the sole reason for
    // this rebuild. The listeners have to move with it: off the old hub, onto the new one.
    auto nextHub = std::make_shared<MeterMessaging>(8, 46);
    host.setAudioSettings(audioSettings(256, 48000.0), nextHub);
    EXPECT_NE(host.getSketch(), first);
    EXPECT_FALSE(hub->isActive()) << "the old hub's listeners are gone";
    EXPECT_TRUE(nextHub->isActive());

    const LRK0047QRBSketch* second = host.getSketch();
    // Now the hub stays and just the block size changes, 256 to 512, which is enough for a
    // rebuild.
    host.setAudioSettings(audioSettings(512, 48000.0), nextHub);
    EXPECT_NE(host.getSketch(), second);
    EXPECT_EQ(host.getSketch()->delayVizB->settings.engineBlockSize, 512);
    host.removeAllMeterListeners();
}

TEST_F(SketchHost, InvalidSettingsDropTheSketchAndTheNextFrameShowsTheDefaultOne)
{
    auto hub = std::make_shared<MeterMessaging>(8, 46);
    host.setAudioSettings(audioSettings(256, 48000.0), hub);
    // Either zero alone makes the settings invalid, a block size of 0 or a sample rate of 0.
    for (const QRBAudioSettings invalid : {audioSettings(0, 48000.0), audioSettings(256, 0.0)})
    {
        // In the first pass this repeats the call above and changes nothing. In the second the
        // host shows the default sketch while its stored settings already equal these, so it has
        // to rebuild and must not return early on equality.
        host.setAudioSettings(audioSettings(256, 48000.0), hub);
        host.setAudioSettings(invalid, hub);
        EXPECT_EQ(host.getSketch(), nullptr);
        EXPECT_EQ(host.getAudioSettings().engineBlockSize, 256) << "the stored settings stay";
        // The default sketch is built with 64, not with the stored 256: stored settings are not
        // used to bring a dropped sketch back.
        frame();
        ASSERT_NE(host.getSketch(), nullptr);
        EXPECT_EQ(host.getSketch()->delayVizA->settings.engineBlockSize, 64);
        EXPECT_FALSE(hub->isActive()) << "the default sketch listens to no hub";
    }

    // The settings that were stored before come back: the default sketch is replaced by theirs.
    host.setAudioSettings(audioSettings(256, 48000.0), hub);
    EXPECT_EQ(host.getSketch()->delayVizA->settings.engineBlockSize, 256);
    EXPECT_TRUE(hub->isActive());
    host.removeAllMeterListeners();
}

TEST_F(SketchHost, AnExpiredHubChangesNothing)
{
    // The inner scope destroys the only shared owner, so the weak pointer can no longer be locked.
    // The settings themselves are valid; the dead hub alone keeps the sketch from being built.
    std::weak_ptr<MeterMessaging> gone;
    {
        auto hub = std::make_shared<MeterMessaging>(8, 46);
        gone = hub;
    }
    host.setAudioSettings(audioSettings(256, 48000.0), gone);
    EXPECT_EQ(host.getSketch(), nullptr);
}

TEST_F(SketchHost, AnEqualHostStateLeavesTheChangedByteAsItWas)
{
    QRBHostStateTracker tracker;
    // Cleared by hand so that a later 1 can only come from an update. The first update passes the
    // state a new tracker already holds, 0 and 120, and must not set it.
    tracker.changed = 0;
    tracker.update({0.0, 120.0});
    EXPECT_EQ(tracker.changed, 0);
    // A differing state moves current into previous before it is stored, so the pair reads 0 and 4
    // afterwards.
    tracker.update({4.0, 120.0});
    EXPECT_EQ(tracker.changed, 1);
    EXPECT_EQ(tracker.previous.positionQuarterNotes, 0.0);
    EXPECT_EQ(tracker.current.positionQuarterNotes, 4.0);
}

TEST_F(SketchHost, EveryParameterChangeTheEditorWritesReachesTheSketch)
{
    frame();
    // The reference stays valid through the loop because a parameter change or a plain frame does
    // not rebuild the sketch.
    const QRBSketchAbstract& sketch = *host.getSketch();
    float before = sketch.targetNormalised[ids::Mix];
    // The sequence returns to 30 after 80 and ends with a step of only 1, so neither an earlier
    // value nor a small difference may be filtered out.
    for (const float plain : {30.0f, 80.0f, 30.0f, 31.0f})
    {
        const float now = LRK0047Params::toNormalised(ids::Mix, plain);
        // Takes the new value first and then the one it replaces, which is why before is carried
        // from one pass to the next.
        host.updateParameterValue(ids::Mix, now, before);
        frame();
        // Compared exactly: the plain value must survive the way to normalised and back without a
        // rounding error.
        EXPECT_EQ(sketch.targetPlain[ids::Mix], plain);
        before = now;
    }
    // The parameters run from 0 to 68, so 69 is the first index past the end and must throw
    // instead of being written.
    EXPECT_THROW(host.updateParameterValue(69, 0.5f, 0.5f), std::out_of_range);
}

TEST_F(SketchHost, PendingSettingsReachTheSketchOnTheNextFrameAndSurviveARebuild)
{
    frame();
    host.setDarkMode(1);
    host.setAdvancedPaneOpen(true);
    host.setMeteringEnabled(false);
    host.setLanguage(4);
    // Nothing has set the focused control yet, so -1 is the sketch's starting value.
    EXPECT_EQ(host.getSketch()->focusedControl, -1);
    host.setFocusedControl(7);
    host.setMidiLearnActive(true);
    frame();
    LRK0047QRBSketch* sketch = host.getSketch();
    EXPECT_EQ(sketch->delayTimingA->dark, 1);
    EXPECT_EQ(sketch->delayTimingA->language, 4);
    EXPECT_EQ(sketch->advancedPaneOpen.load(), 1);
    EXPECT_EQ(sketch->readout->metering, 0);
    EXPECT_EQ(sketch->focusedControl, 7);
    EXPECT_EQ(sketch->midiLearnActive, 1);

    // Taken once: a frame without a new write leaves the sketch's copies alone.
    sketch->focusedControl = 3;
    sketch->midiLearnActive = 0;
    frame();
    EXPECT_EQ(sketch->focusedControl, 3);
    EXPECT_EQ(sketch->midiLearnActive, 0);
    host.setFocusedControl(-1);
    host.setMidiLearnActive(false);
    // Two writes fall before one frame and the last one wins. True is also what was delivered
    // earlier, yet it has to be delivered again to turn the sketch's 0 into 1.
    host.setMidiLearnActive(true);
    frame();
    EXPECT_EQ(sketch->focusedControl, -1);
    EXPECT_EQ(sketch->midiLearnActive, 1);
    // No frame runs between this write and the rebuild, so the old sketch never receives the 7;
    // the new one must get it from the host.
    host.setFocusedControl(7);

    auto hub = std::make_shared<MeterMessaging>(8, 46);
    host.setAudioSettings(audioSettings(128, 96000.0), hub);
    const LRK0047QRBSketch* rebuilt = host.getSketch();
    ASSERT_NE(rebuilt, sketch);
    // These checks follow setAudioSettings directly, without a frame, so the new sketch has to
    // carry every setting as soon as it is built.
    EXPECT_EQ(rebuilt->filterBand->dark, 1);
    EXPECT_EQ(rebuilt->filterBand->language, 4);
    EXPECT_EQ(rebuilt->advancedPaneOpen.load(), 1);
    EXPECT_EQ(rebuilt->readout->metering, 0);
    EXPECT_EQ(rebuilt->focusedControl, 7);
    EXPECT_EQ(rebuilt->midiLearnActive, 1);
    host.removeAllMeterListeners();
}

TEST_F(SketchHost, FileDropsReachTheSketchThatTakesThem)
{
    const juce::StringArray wav{"/tmp/a.wav"};
    EXPECT_FALSE(host.isInterestedInFileDrag(wav)) << "no sketch yet";
    // Has to be harmless without a sketch; the drop is simply lost.
    host.filesDropped(wav, 1, 2);

    frame();
    EXPECT_FALSE(host.isInterestedInFileDrag(wav)) << "the product sketch takes no files";

    // Setting the factory leaves the present sketch alone. The call after it supplies a live hub
    // and valid settings, which forces the build that uses the factory.
    host.setSketchFactory(&lrk::test::DropTakingSketch::make);
    host.setAudioSettings(audioSettings(256, 48000.0), std::make_shared<MeterMessaging>(8, 46));
    auto* sketch = dynamic_cast<lrk::test::DropTakingSketch*>(host.getSketch());
    ASSERT_NE(sketch, nullptr);
    EXPECT_TRUE(host.isInterestedInFileDrag(wav));
    // Interest depends on the file itself: the sketch accepts the .wav and refuses the .txt.
    EXPECT_FALSE(host.isInterestedInFileDrag({"/tmp/a.txt"}));
    host.filesDropped(wav, 30, 40);
    // The recorded text holds the processor's name, the path and the position, so one comparison
    // shows that all three were passed on.
    EXPECT_EQ(sketch->drops, (std::vector<std::string>{processor.getName().toStdString() + " /tmp/a.wav@30,40"}));
    host.removeAllMeterListeners();
}

TEST_F(SketchHost, AfterAnOverflowOnlyTheNewestItemOfEachQueueIsDelivered)
{
    auto hub = std::make_shared<MeterMessaging>(8, 46);
    host.setAudioSettings(audioSettings(4, 48000.0), hub);
    const LRK0047QRBSketch& sketch = *host.getSketch();

    // A ring of 46 positions holds 45 items: the last five pushes are dropped and flag the overflow.
    for (int k = 1; k <= 50; ++k)
    {
        // The first number identifies the item, k from 1 to 50, and the second is kept apart by
        // 1000, so a swapped channel could not pass unnoticed.
        const float times[2] = {static_cast<float>(k), static_cast<float>(1000 + k)};
        hub->push(DelayTimesReadout, 0, times, 2);
    }
    const float quiet[4] = {0.001f, 0.0f, 0.0f, 0.0f};
    const float loud[4] = {0.5f, 0.0f, 0.0f, 0.0f};
    hub->push(AOutputMeter, 0, loud, 4);
    // Pushed last, so this is the newest item of its queue. Its peak of 0.001 is 20 x log10(0.001)
    // = -60 dB, whereas the louder block before it would read about -6 dB.
    hub->push(AOutputMeter, 0, quiet, 4);
    // The flag belongs to the whole hub: the output meter's two items fit, yet its queue is
    // shortened as well because the readout's overflowed.
    EXPECT_TRUE(hub->hasOverflowed());

    host.deliverMeterData();
    EXPECT_EQ(sketch.readout->current[0], 45.0f) << "the newest item that was queued";
    // Each delivery moves current into previous. Had item 44 been delivered before 45, this would
    // read 44.
    EXPECT_EQ(sketch.readout->previous[0], 0.0f) << "the older items were discarded, not delivered";
    EXPECT_NEAR(sketch.outputMeterA->targetLevel, -60.0f, 1e-3f) << "every queue skips to its newest item";
    EXPECT_FALSE(hub->hasOverflowed());
    EXPECT_EQ(hub->findRing({DelayTimesReadout, 0})->available(), 0u);

    // Without an overflow every item arrives, oldest first.
    const float older[2] = {100.0f, 200.0f};
    const float newer[2] = {300.0f, 400.0f};
    hub->push(DelayTimesReadout, 0, older, 2);
    hub->push(DelayTimesReadout, 0, newer, 2);
    // The first item makes current 100, the second moves that to previous and stores 300, so the
    // pair proves both the order and that nothing was skipped.
    host.deliverMeterData();
    EXPECT_EQ(sketch.readout->previous[0], 100.0f);
    EXPECT_EQ(sketch.readout->current[0], 300.0f);
    host.removeAllMeterListeners();
}

TEST_F(SketchHost, AListenerThatThrowsDoesNotEscapeTheDelivery)
{
    auto hub = std::make_shared<MeterMessaging>(8, 46);
    host.setAudioSettings(audioSettings(4, 48000.0), hub);
    // Joins the sketch's own listeners on the hub. deliverMeterData calls it on this thread, so
    // the exception would reach the test if the host did not catch it.
    hub->addListener(
        DelayTimingA, 0, [](const MeterData&) { throw std::runtime_error("listener"); }, 1);
    const float v = 1.0f;
    hub->push(DelayTimingA, 0, &v, 1);
    EXPECT_NO_THROW(host.deliverMeterData());
    host.removeAllMeterListeners();
}

TEST_F(SketchHost, ADragOnAnElementSetsItsValuesInsideOneUIGesture)
{
    GestureLog log;
    for (const unsigned i : {ids::ATime, ids::Feedback})
        processor.parameter(i).addListener(&log);
    frame();
    auto probe = std::make_shared<ProbeElement>();
    // The probe writes these values when a mouse action reaches it, which lets the test decide
    // what each event changes.
    probe->edits = {{ids::ATime, 0.5f}, {ids::Feedback, 0.25f}};
    host.getSketch()->insertElement(probe);

    EXPECT_TRUE(host.handleMouse(sketchMouseDown, eventAt(100.0f, 40.0f, 100.0f, 40.0f)));
    // The gesture is opened by the press and still counts as the mouse's own, held until the
    // button goes up.
    EXPECT_EQ(processor.parameter(ids::ATime).getGestureCount(QRBAudioParameter::sourceMouse), 1);
    // Feedback keeps its value during the drag while ATime moves on. Both must still show exactly
    // one begin and one end over the three events.
    probe->edits = {{ids::ATime, 0.75f}, {ids::Feedback, 0.25f}};
    EXPECT_TRUE(host.handleMouse(sketchMouseDrag, eventAt(120.0f, 40.0f, 100.0f, 40.0f)));
    EXPECT_TRUE(host.handleMouse(sketchMouseUp, eventAt(120.0f, 40.0f, 100.0f, 40.0f)));

    for (const unsigned i : {ids::ATime, ids::Feedback})
    {
        EXPECT_EQ(log.begins[static_cast<int>(i)], 1) << i;
        EXPECT_EQ(log.ends[static_cast<int>(i)], 1) << i;
        EXPECT_FALSE(processor.parameter(i).isInGesture()) << i;
        // The log is local and dies before the processor, so it has to be unregistered here.
        processor.parameter(i).removeListener(&log);
    }
    // Each value went through the parameter's law, snapped and clamped.
    const float expectedTime = LRK0047Params::toNormalised(
        ids::ATime, LRK0047Params::constrain(ids::ATime, LRK0047Params::fromNormalised(ids::ATime, 0.75f)));
    // Exact equality is possible because the expected value takes the same three steps: 0.75 to
    // plain, constrained, and back to normalised.
    EXPECT_EQ(processor.parameter(ids::ATime).getValue(), expectedTime);
    EXPECT_EQ(log.values[static_cast<int>(ids::ATime)].back(), expectedTime);
    EXPECT_FLOAT_EQ(processor.parameter(ids::Feedback).getValue(), 0.25f);
}

TEST_F(SketchHost, AnEventOverNoElementIsLeftToTheParentAndABadIndexIsAFault)
{
    // False means the event was not taken, which is the answer both without a sketch and over an
    // empty spot.
    EXPECT_FALSE(host.handleMouse(sketchMouseDown, eventAt(5.0f, 5.0f, 5.0f, 5.0f))) << "no sketch yet";
    frame();
    EXPECT_FALSE(host.handleMouse(sketchMouseDown, eventAt(5.0f, 5.0f, 5.0f, 5.0f)));

    auto probe = std::make_shared<ProbeElement>();
    probe->edits = {{69, 0.5f}};
    host.getSketch()->insertElement(probe);
    // The press hits the probe, whose edit names a parameter that does not exist. Unlike a
    // throwing meter listener, this error is passed on to the caller.
    EXPECT_THROW(host.handleMouse(sketchMouseDown, eventAt(100.0f, 40.0f, 100.0f, 40.0f)), std::out_of_range);
}

// Records the mouse events that reach it, by handler, in its own coordinates.
struct RecordingParent : juce::Component
{
    void mouseEnter(const juce::MouseEvent& e) override { record("enter", e); }
    void mouseExit(const juce::MouseEvent& e) override { record("exit", e); }
    void mouseDown(const juce::MouseEvent& e) override { record("down", e); }
    void mouseUp(const juce::MouseEvent& e) override { record("up", e); }
    void mouseMove(const juce::MouseEvent& e) override { record("move", e); }
    void mouseDrag(const juce::MouseEvent& e) override { record("drag", e); }
    void record(const char* handler, const juce::MouseEvent& e)
    {
        // The bracketed part is joined first, because two character pointers cannot be added. The
        // position is relative to the component the event was made for, so the text shows whether
        // it was converted.
        seen.push_back(handler + (":" + e.getPosition().toString().toStdString()));
    }
    std::vector<std::string> seen;
};

// Every mouse handler of the host passes an event that the sketch leaves alone on to the same
// handler of its parent, in the parent's coordinates; an event an element takes stays.
TEST_F(SketchHost, EveryMouseEventTheSketchLeavesGoesToTheSameHandlerOfTheParent)
{
    RecordingParent parent;
    parent.setBounds(0, 0, 1000, 400);
    parent.addChildComponent(host);
    // Offset by 10 and 20 within the parent, so a point at 5, 6 in the host has to arrive as 15,
    // 26.
    host.setBounds(10, 20, 902, 340);
    // Calls the handlers directly, so the components need neither a window nor visibility. The
    // order here is the order expected in the parent's record.
    const auto sendAll = [this](juce::Point<float> at) {
        const juce::MouseEvent e = lrk::test::mouseAt(host, at, juce::ModifierKeys());
        host.mouseEnter(e);
        host.mouseMove(e);
        host.mouseDown(e);
        host.mouseDrag(e);
        host.mouseUp(e);
        host.mouseExit(e);
    };

    sendAll({5.0f, 6.0f});
    const std::vector<std::string> withoutSketch{"enter:15, 26", "move:15, 26", "down:15, 26",
                                                 "drag:15, 26",  "up:15, 26",   "exit:15, 26"};
    EXPECT_EQ(parent.seen, withoutSketch) << "no sketch yet";

    frame();
    auto probe = std::make_shared<ProbeElement>();
    host.getSketch()->insertElement(probe);
    parent.seen.clear();
    sendAll({5.0f, 6.0f});
    EXPECT_EQ(parent.seen, withoutSketch) << "over no element";

    parent.seen.clear();
    sendAll({100.0f, 40.0f});
    // Entering and leaving count too: over an element not one of the six may reach the parent.
    EXPECT_TRUE(parent.seen.empty());
    EXPECT_FALSE(probe->actions.empty());
    // The host belongs to the fixture and outlives the local parent, so the two are separated
    // while both exist.
    parent.removeChildComponent(&host);
}

TEST_F(SketchHost, LosingTheFocusClearsTheFocusedElementAndHidesTheRing)
{
    frame();
    auto probe = std::make_shared<ProbeElement>();
    host.getSketch()->insertElement(probe);
    // The press gives the probe the focus that the rest of the test takes away.
    host.handleMouse(sketchMouseDown, eventAt(100.0f, 40.0f, 100.0f, 40.0f));
    EXPECT_EQ(host.getSketch()->getFocusedElement(), probe.get());
    EXPECT_TRUE(host.getSketch()->isForMe());

    // Called directly in place of a real change of keyboard focus. It must reset the sketch's
    // focused element as well as the ring the host draws.
    host.focusLost(juce::Component::focusChangedDirectly);
    EXPECT_EQ(host.getSketch()->getFocusedElement(), nullptr);
    EXPECT_FALSE(host.getFocusRing()->visible);
}
} // namespace

/*
 * Covers the sketch base class: how parameter snapshots become target and shown values, how mouse
 * events become value and gesture edits, and how canvas-wide settings reach the elements. A writer
 * stores the newest and the previous value of a parameter as one atomic word and raises a flag;
 * updateParameters then moves the target at once and lets the shown value glide after it. Mouse
 * events pass through handleMouse, which keeps a capture, a focus and a list of open gestures
 * between calls, so the order of events matters.
 */
#include "tests/ui/render/sketch/SketchTestSupport.h"

#include "product/engine/LRK0047ParameterIds.h"
#include "product/tables/LRK0047Layout.h"
#include "ui/render/sketch/QRBSketchAbstract.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

namespace ids = LRK0047ParameterIds;
using lrk::test::eventAt;
using lrk::test::ProbeElement;
using lrk::test::SketchDriver;

namespace
{
TEST(SketchParameterModel, TheFirstSnapshotIsTakenAtOnce)
{
    SketchDriver d;
    d.set(ids::FilterFreq, 440.0f);
    d.frame();
    const QRBSketchAbstract& s = *d.sketch;
    // On the first frame there is nothing to glide from, so shown equals target for all 69
    // parameters, and each is flagged as changed even though only one was set here.
    for (uint32_t i = 0; i < 69; ++i)
    {
        EXPECT_EQ(s.shownNormalised[i], s.targetNormalised[i]) << i;
        EXPECT_EQ(s.shownPlain[i], d.plain[i]) << i;
        EXPECT_EQ(s.targetChanged[i], 1) << i;
        EXPECT_EQ(s.shownChanged[i], 1) << i;
    }
    EXPECT_EQ(*s.targetView[ids::FilterFreq].plain, 440.0f);
    EXPECT_EQ(*s.shownView[ids::FilterFreq].changed, 1);
}

TEST(SketchParameterModel, ALaterChangeGlidesForSixFramesAndLandsOnTheSnappedValue)
{
    SketchDriver d;
    d.set(ids::FilterFreq, 1000.0f);
    d.frame();
    d.set(ids::FilterFreq, 4000.0f);

    const QRBSketchAbstract& s = *d.sketch;
    const float from = LRK0047Params::toNormalised(ids::FilterFreq, 1000.0f);
    const float to = LRK0047Params::toNormalised(ids::FilterFreq, 4000.0f);
    float last = from;
    int glideFrames = 0;
    // The loop ends when the shown value equals the target exactly, so the glide has to land on it
    // and not merely come close. The bound of 12 frames keeps a glide that does not land from
    // looping on.
    for (int frame = 0; frame < 12 && s.shownNormalised[ids::FilterFreq] != to; ++frame)
    {
        d.frame();
        const float shown = s.shownNormalised[ids::FilterFreq];
        if (shown == to)
            break;
        ++glideFrames;
        EXPECT_GT(shown, last) << "frame " << frame;
        EXPECT_LT(shown, to) << "frame " << frame;
        // In mid-glide the plain value comes from the unclamped law at the shown position. The
        // snapped 4000 appears only once the glide has landed.
        EXPECT_EQ(s.shownPlain[ids::FilterFreq], LRK0047Params::fromNormalisedUnclamped(ids::FilterFreq, shown))
            << "gliding values follow the law without snapping";
        last = shown;
    }
    EXPECT_EQ(glideFrames, 6) << "100 ms at 60 frames per second";
    EXPECT_EQ(s.shownNormalised[ids::FilterFreq], to);
    EXPECT_EQ(s.shownPlain[ids::FilterFreq], 4000.0f);
    EXPECT_EQ(s.targetPlain[ids::FilterFreq], 4000.0f) << "the target moves at once";
}

TEST(SketchParameterModel, EveryChangeReachesTheTargetWithItsEdges)
{
    SketchDriver d;
    d.frame();
    const QRBSketchAbstract& s = *d.sketch;

    d.set(ids::Mix, 80.0f);
    d.frame();
    EXPECT_EQ(s.targetPlain[ids::Mix], 80.0f);
    EXPECT_EQ(s.rose[ids::Mix], 1);
    EXPECT_EQ(s.fell[ids::Mix], 0);
    EXPECT_EQ(s.targetChanged[ids::Mix], 1);

    // Up and back down between two frames: the frame sees both edges and ends on the last value.
    d.set(ids::Mix, 95.0f);
    d.set(ids::Mix, 10.0f);
    d.frame();
    EXPECT_EQ(s.targetPlain[ids::Mix], 10.0f);
    // Compared with the last frame, 80 to 10 is just a fall. The rise exists only through the 95
    // in between, so the frame must learn of more than the newest value.
    EXPECT_EQ(s.rose[ids::Mix], 1);
    EXPECT_EQ(s.fell[ids::Mix], 1);
    EXPECT_EQ(s.roseShown[ids::Mix], 1);

    d.frame();
    EXPECT_EQ(s.targetChanged[ids::Mix], 0) << "flags last one frame";
    EXPECT_EQ(s.rose[ids::Mix], 0);
}

TEST(SketchSnapshot, AWriteStoresBothValuesAndOnlyADifferentPairIsAChange)
{
    // Packing both floats into one 64-bit word means that a reader gets a matching pair, not the
    // newest value of one write beside the previous value of another.
    std::atomic<uint64_t> slot{QRBSketchValuePair::pack({0.25f, 0.25f})};
    EXPECT_FALSE(writeSnapshotPair(slot, {0.25f, 0.25f}));
    EXPECT_TRUE(writeSnapshotPair(slot, {0.5f, 0.25f}));
    QRBSketchValuePair pair = QRBSketchValuePair::unpack(slot.load());
    EXPECT_EQ(pair.newest, 0.5f);
    EXPECT_EQ(pair.previous, 0.25f);
    // The newest value is unchanged, but it was reached from 0.75 instead of 0.25, so the edges
    // differ and the write has to count as a change.
    EXPECT_TRUE(writeSnapshotPair(slot, {0.5f, 0.75f})) << "the same newest beside another previous";
    pair = QRBSketchValuePair::unpack(slot.load());
    EXPECT_EQ(pair.newest, 0.5f);
    EXPECT_EQ(pair.previous, 0.75f);
}

// The message thread writes rising values while the render thread runs frames: the target never
// goes back to an older value and ends on the last one written.
TEST(SketchSnapshot, AWriterRacingTheFramesNeverLosesTheLastValue)
{
    SketchDriver d;
    d.set(ids::Mix, 0.0f);
    // Uses up the first snapshot, so the frames below run as ordinary updates from a target of 0.
    d.frame();
    std::atomic<bool> changedFlag{false};
    std::atomic<bool> done{false};
    constexpr int writes = 20000;

    std::thread writer([&] {
        for (int k = 1; k <= writes; ++k)
            if (writeSnapshotPair(d.snapshot[ids::Mix],
                                  {static_cast<float>(k) / writes, static_cast<float>(k - 1) / writes}))
                changedFlag.store(true, std::memory_order_release);
        done.store(true, std::memory_order_release);
    });

    float seen = 0.0f;
    bool monotonic = true;
    bool finished = false;
    while (!finished)
    {
        // Read before the update, so that one more frame runs after the writer has reported its
        // end.
        finished = done.load(std::memory_order_acquire);
        // The exchange clears the flag before the snapshot is read. A write that lands during the
        // update raises it again and is picked up next time; clearing it afterwards could drop the
        // last value.
        d.sketch->updateParameters(changedFlag.exchange(false, std::memory_order_acq_rel), d.snapshot);
        const float target = d.sketch->targetNormalised[ids::Mix];
        monotonic = monotonic && target >= seen;
        seen = target;
    }
    writer.join();
    // Takes in whatever was written after the last frame. The final pair holds 20000 / 20000,
    // which is exactly 1.
    d.sketch->updateParameters(changedFlag.exchange(false), d.snapshot);
    EXPECT_TRUE(monotonic);
    EXPECT_EQ(d.sketch->targetNormalised[ids::Mix], 1.0f);
}

class ProbeSketch : public QRBSketchAbstract
{
public:
    // An empty layout leaves the sketch without elements of its own, so the probe a test adds is
    // the only thing to hit.
    ProbeSketch() : QRBSketchAbstract(Layout{}) {}
};

TEST(SketchMouse, ADragGivesOneGestureAroundItsValues)
{
    ProbeSketch sketch;
    auto probe = std::make_shared<ProbeElement>();
    probe->edits = {{ids::ATime, 0.5f}, {ids::AQuantization, 0.25f}};
    sketch.elements.push_back(probe);

    std::vector<QRBSketchValueEdit> values;
    std::vector<QRBSketchGestureEdit> gestures;
    const auto step = [&](int32_t action, float x) {
        // Both lists are emptied before each event, so the counts below belong to that event
        // alone.
        values.clear();
        gestures.clear();
        return sketch.handleMouse(action, eventAt(x, 40.0f, 100.0f, 40.0f), values, gestures);
    };

    // The press opens one gesture for each of the two parameters the probe edits and already
    // carries their values. The drag sends values only, and the release closes both gestures.
    EXPECT_TRUE(step(sketchMouseDown, 100.0f));
    ASSERT_EQ(gestures.size(), 2u);
    EXPECT_EQ(gestures[0].index, static_cast<int32_t>(ids::ATime));
    EXPECT_EQ(gestures[0].begin, 1);
    EXPECT_EQ(gestures[1].index, static_cast<int32_t>(ids::AQuantization));
    EXPECT_EQ(values.size(), 2u);
    EXPECT_EQ(sketch.getFocusedElement(), probe.get()) << "a used press takes the focus";
    // The press at x 100 arrives as 36, so the probe's left edge is at 64.
    EXPECT_FLOAT_EQ(probe->positions.back().x, 36.0f) << "events arrive in element units";

    EXPECT_TRUE(step(sketchMouseDrag, 150.0f));
    EXPECT_TRUE(gestures.empty()) << "no second begin while the gesture is open";
    EXPECT_EQ(values.size(), 2u);

    EXPECT_TRUE(step(sketchMouseUp, 150.0f));
    ASSERT_EQ(gestures.size(), 2u);
    EXPECT_EQ(gestures[0].begin, 0);
    EXPECT_EQ(gestures[1].begin, 0);
    EXPECT_TRUE(sketch.openGestures.empty());
}

TEST(SketchMouse, APressTheElementDeclinesStillCapturesItAndTheFollowingMoveIsUsed)
{
    ProbeSketch sketch;
    auto probe = std::make_shared<ProbeElement>();
    probe->answersDown = false;
    sketch.elements.push_back(probe);

    std::vector<QRBSketchValueEdit> values;
    std::vector<QRBSketchGestureEdit> gestures;
    // The return value and the capture are separate: a declined press reports false and sets no
    // focus, yet the element stays captured.
    EXPECT_FALSE(sketch.handleMouse(sketchMouseDown, eventAt(70.0f, 30.0f, 70.0f, 30.0f), values, gestures));
    EXPECT_EQ(sketch.capture.active, 1);
    EXPECT_EQ(sketch.getFocusedElement(), nullptr) << "a declined press takes no focus";
    EXPECT_TRUE(sketch.handleMouse(sketchMouseMove, eventAt(80.0f, 30.0f, 80.0f, 30.0f), values, gestures));
}

TEST(SketchMouse, EventsOverNoElementAreNotUsedAndEndTheCapture)
{
    ProbeSketch sketch;
    auto probe = std::make_shared<ProbeElement>();
    sketch.elements.push_back(probe);
    std::vector<QRBSketchValueEdit> values;
    std::vector<QRBSketchGestureEdit> gestures;
    sketch.handleMouse(sketchMouseMove, eventAt(70.0f, 30.0f, 70.0f, 30.0f), values, gestures);
    // The first move was over the probe; leaving it for a spot with no element clears the capture
    // as well as returning false.
    EXPECT_FALSE(sketch.handleMouse(sketchMouseMove, eventAt(10.0f, 10.0f, 10.0f, 10.0f), values, gestures));
    EXPECT_EQ(sketch.capture.active, 0);
    EXPECT_FALSE(sketch.handleMouse(sketchMouseMove, eventAt(326.5f, 30.0f, 326.5f, 30.0f), values, gestures))
        << "just right of the right edge";
    // The probe starts at x 64, so 326 is 262 units in, exactly its right edge. Edges count as
    // hits, while half a unit further does not.
    EXPECT_TRUE(sketch.handleMouse(sketchMouseMove, eventAt(326.0f, 88.0f, 326.0f, 88.0f), values, gestures))
        << "the right and bottom edges hit";
}

TEST(SketchMouse, ElementsBoundToAParameterOrHiddenAreNotHit)
{
    LRK0047QRBSketch sketch({902, 340, 0}, lrk::test::audioSettings(64, 44100.0), nullptr);
    std::vector<QRBSketchValueEdit> values;
    std::vector<QRBSketchGestureEdit> gestures;
    // Over AOutputMeter (bound to AOutputGain) and FilterViz (advanced pane, closed).
    EXPECT_FALSE(sketch.handleMouse(sketchMouseDown, eventAt(670.0f, 150.0f, 670.0f, 150.0f), values, gestures));
    EXPECT_FALSE(sketch.handleMouse(sketchMouseDown, eventAt(640.0f, 250.0f, 640.0f, 250.0f), values, gestures));
    EXPECT_TRUE(sketch.handleMouse(sketchMouseMove, eventAt(100.0f, 40.0f, 100.0f, 40.0f), values, gestures))
        << "the timing diagram is hit";
}

TEST(SketchCanvas, AdvancedPaneElementsAreHiddenWhileThePaneIsClosed)
{
    LRK0047QRBSketch sketch({902, 340, 0}, lrk::test::audioSettings(64, 44100.0), nullptr);
    // The pane starts closed, which hides the filter band and the output meters but not the timing
    // diagrams.
    EXPECT_TRUE(sketch.isElementHidden(*sketch.filterBand));
    EXPECT_TRUE(sketch.isElementHidden(*sketch.outputMeterA));
    EXPECT_FALSE(sketch.isElementHidden(*sketch.delayTimingA));
    sketch.setAdvancedPaneOpen(true);
    EXPECT_FALSE(sketch.isElementHidden(*sketch.filterBand));
    EXPECT_FALSE(sketch.isElementHidden(*sketch.outputMeterB));
}

TEST(SketchCanvas, MeteringOnRestartsTheElementsAndMetersSwitchWithIt)
{
    LRK0047QRBSketch sketch({902, 340, 0}, lrk::test::audioSettings(64, 44100.0), nullptr);
    // A level away from the bottom makes a restart visible: -3 survives switching off, and only
    // switching on returns it to -96.
    sketch.outputMeterA->targetLevel = sketch.outputMeterA->currentLevel = -3.0f;
    sketch.setMeteringEnabled(false);
    EXPECT_EQ(sketch.outputMeterA->currentLevel, -3.0f) << "switching off restarts nothing";
    EXPECT_FALSE(sketch.delayVizA->needsDrawing(false));
    EXPECT_FALSE(sketch.readout->needsDrawing(false));
    EXPECT_TRUE(sketch.delayTimingA->needsDrawing(false)) << "the diagrams always draw";

    sketch.setMeteringEnabled(true);
    EXPECT_EQ(sketch.outputMeterA->currentLevel, -96.0f);
    // The argument is the same false as before; switching metering on has restarted the element
    // and marked it dirty, so it draws again.
    EXPECT_TRUE(sketch.delayVizA->needsDrawing(false));
    EXPECT_EQ(sketch.delayVizA->dirty, 1);
}

TEST(SketchCanvas, DarkModeReachesEveryElementOutsideTheLightStrip)
{
    LRK0047QRBSketch sketch({902, 340, 0}, lrk::test::audioSettings(64, 44100.0), nullptr);
    sketch.broadcastDarkMode(1);
    // Elements that keep their light colours must stay at 0. The pane is closed here, so hidden
    // elements receive the setting too and are up to date when it opens.
    for (const auto& element : sketch.elements)
        EXPECT_EQ(element->dark, element->keepsLightColours == 0 ? 1 : 0) << element->id;
    sketch.broadcastLanguage(3);
    for (const auto& element : sketch.elements)
        EXPECT_EQ(element->language, 3);
}
} // namespace

/*
 * Follows the fade of painter layers frame by frame, with no canvas or clock involved.
 * invalidateLayer starts a run, each advanceFrame moves it one step, and updateLayers does the
 * owner's share: it clears the pending reactivation and announces finished runs. Settings such as
 * startSettled, fades and the repeat values are written before invalidateLayer, so that they apply
 * to the run it starts.
 */
#include "ui/render/QRBHelpers.h"
#include "ui/render/QRBSkiaComponent.h"

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>
#include <vector>

namespace
{
using Layer = QRBSkiaComponent::PainterBase::Layer;

class LayeredPainter : public QRBSkiaComponent::PainterBase
{
public:
    explicit LayeredPainter(std::size_t n) : PainterBase(n) {}
    void paint(SkCanvas*) override {}
};

// One painted frame: what the painter sees, then the advance that follows the painting.
struct Frame
{
    bool running;
    float level;
};

// Reads the state before advancing, so entry 0 is the state the run starts in and entry i is what
// paint number i would see.
std::vector<Frame> paintFrames(Layer& layer, int frames)
{
    std::vector<Frame> seen;
    for (int i = 0; i < frames; ++i)
    {
        seen.push_back({layer.running.load() != 0, layer.level.load()});
        layer.advanceFrame();
    }
    return seen;
}

TEST(PainterLayer, StartsIdleAtFullLevelWithA150msFade)
{
    LayeredPainter painter(2);
    const Layer& layer = painter.layers[1];
    EXPECT_EQ(layer.running.load(), 0);
    EXPECT_EQ(layer.level.load(), 1.0f);
    EXPECT_EQ(layer.fadeTime.load(), 150.0f);
    // 150 ms at 60 frames per second is 9 frames, hence a step of 1/9. The coefficient checked
    // below is exp(-5/9), about 0.57375.
    EXPECT_FLOAT_EQ(layer.step.load(), 1.0f / 9.0f);
    EXPECT_NEAR(layer.settleFraction.load(), std::exp(-5.0f), 2e-9f);
    EXPECT_NEAR(layer.coefficient.load(), 0.57375f, 1e-5f);
    EXPECT_EQ(layer.startSettled, 1);
    EXPECT_EQ(layer.fades, 1);
}

TEST(PainterLayer, AFadingRunClimbsInNinthsThenFinishes)
{
    LayeredPainter painter(1);
    Layer& layer = painter.layers[0];
    layer.startSettled = 0;
    painter.invalidateLayer(0);
    painter.updateLayers(); // the owner's frame clears reactivate, so the run is not repeated

    // Entries 0 to 8 climb from 0 to 8/9, entry 9 shows the full level, and entry 10 is the first
    // idle one.
    const auto frames = paintFrames(layer, 12);
    for (int i = 0; i < 9; ++i)
    {
        EXPECT_TRUE(frames[static_cast<std::size_t>(i)].running);
        EXPECT_NEAR(frames[static_cast<std::size_t>(i)].level, static_cast<float>(i) / 9.0f, 1e-6f) << "frame " << i;
    }
    EXPECT_TRUE(frames[9].running);
    EXPECT_EQ(frames[9].level, 1.0f) << "ceil(1 / step) = 9 frames to the top";
    EXPECT_FALSE(frames[10].running) << "the frame after the top ends the run";
    EXPECT_EQ(layer.finished.load(), 1);

    int completions = 0;
    struct Receiver : QRBSignals::Trackable
    {
        explicit Receiver(int& c) : count(c) {}
        int& count;
        void done() { ++count; }
    } receiver(completions);
    // The run is already over, yet a receiver connected now still hears of it, because the signal
    // goes out in updateLayers. The second call must stay silent, as the finish has been used up.
    layer.completed.connect(&receiver, &Receiver::done);
    painter.updateLayers();
    painter.updateLayers();
    EXPECT_EQ(completions, 1);
}

TEST(PainterLayer, ASettledStartRunsTwoFramesBecauseOfTheReactivation)
{
    LayeredPainter painter(1);
    Layer& layer = painter.layers[0];
    painter.invalidateLayer(0); // startSettled: level 1.0 at once

    // No updateLayers comes before these frames, so the reactivation is still pending and repeats
    // the run once: entries 0 and 1 are running, entry 2 is idle.
    const auto frames = paintFrames(layer, 4);
    EXPECT_TRUE(frames[0].running);
    EXPECT_EQ(frames[0].level, 1.0f);
    EXPECT_TRUE(frames[1].running);
    EXPECT_FALSE(frames[2].running);
    EXPECT_FALSE(frames[3].running);
}

TEST(PainterLayer, ALayerThatDoesNotFadeOnlyMarksAChange)
{
    LayeredPainter painter(1);
    Layer& layer = painter.layers[0];
    layer.fades = 0;
    // This asks for a start at level 0, but a layer that does not fade ignores it and stays at
    // 1.0.
    layer.startSettled = 0;
    painter.invalidateLayer(0);
    const auto frames = paintFrames(layer, 3);
    EXPECT_EQ(frames[0].level, 1.0f);
    EXPECT_TRUE(frames[1].running);
    EXPECT_FALSE(frames[2].running);
    EXPECT_EQ(layer.finished.load(), 1);
}

TEST(PainterLayer, EndlessRepeatsRunUntilAStopRequest)
{
    LayeredPainter painter(1);
    Layer& layer = painter.layers[0];
    layer.startSettled = 0;
    layer.repeatLimit = 1;
    // A step of 0 never brings the repeat count closer to the limit of 1, so the run repeats
    // without end.
    layer.repeatStep = 0;
    painter.invalidateLayer(0);
    painter.updateLayers();

    // Ten frames per run: nine steps to 1.0, then back to 0.0 for the next run.
    const auto frames = paintFrames(layer, 35);
    for (int i : {0, 10, 20, 30})
        EXPECT_EQ(frames[static_cast<std::size_t>(i)].level, 0.0f) << "frame " << i;
    for (const Frame& f : frames)
        EXPECT_TRUE(f.running);
    EXPECT_EQ(layer.finished.load(), 0);

    // After 35 frames the level is at 5/9. The first advance jumps to 1.0 and keeps running, so
    // the full level is still painted once; the second ends the run.
    layer.stopRequest.store(1);
    layer.advanceFrame();
    EXPECT_EQ(layer.level.load(), 1.0f) << "a stop jumps to the end of the run";
    EXPECT_EQ(layer.running.load(), 1);
    layer.advanceFrame();
    EXPECT_EQ(layer.running.load(), 0);
    EXPECT_EQ(layer.finished.load(), 1);
    EXPECT_EQ(layer.stopRequest.load(), 0) << "the stop request is used up";
    EXPECT_EQ(layer.repeatCount, 0);
}

TEST(PainterLayer, CountedRepeatsRunTheGivenNumberOfExtraRuns)
{
    LayeredPainter painter(1);
    Layer& layer = painter.layers[0];
    layer.startSettled = 0;
    layer.repeatLimit = 2;
    // The count moves by 1 towards the limit of 2, giving two repeats after the first run, or 30
    // frames in all.
    layer.repeatStep = 1;
    painter.invalidateLayer(0);
    painter.updateLayers();

    // Three runs: frames 0-9, 10-19 and 20-29, each ending at level 1.0.
    const auto frames = paintFrames(layer, 31);
    EXPECT_EQ(frames[20].level, 0.0f);
    EXPECT_TRUE(frames[29].running);
    EXPECT_EQ(frames[29].level, 1.0f);
    EXPECT_FALSE(frames[30].running);
}

TEST(PainterLayer, FadeTimeSetsStepAndCoefficientOnlyWhenItChanges)
{
    LayeredPainter painter(1);
    Layer& layer = painter.layers[0];
    // A planted value: recomputing for 150 ms would overwrite it with 1/9.
    layer.step.store(0.5f);
    layer.setFadeTime(150.0f);
    EXPECT_EQ(layer.step.load(), 0.5f) << "the same time recomputes nothing";

    layer.setFadeTime(500.0f);
    // 500 ms is 30 frames by the same reckoning, which gives both the step and the coefficient's
    // exponent.
    EXPECT_FLOAT_EQ(layer.step.load(), 1.0f / 30.0f);
    EXPECT_NEAR(layer.coefficient.load(), std::exp(-5.0f / 30.0f), 1e-5f);
}

TEST(PainterLayer, InvalidatingAMissingLayerThrows)
{
    LayeredPainter painter(3);
    EXPECT_NO_THROW(painter.invalidateLayer(2));
    EXPECT_THROW(painter.invalidateLayer(3), std::out_of_range);
    // With no layers at all, even index 0 is out of range.
    LayeredPainter none(0);
    EXPECT_THROW(none.invalidateLayer(0), std::out_of_range);
}

TEST(PainterLayer, ConstExpMatchesTheLibraryExponential)
{
    for (float x : {-5.0f, -1.0f, -0.5f, 0.0f, 0.25f, 1.0f, 3.0f})
        EXPECT_NEAR(constExp(x), std::exp(x), std::exp(x) * 4e-7f) << x;
    // Also proves that the function can be evaluated at compile time.
    static_assert(constExp(0.0f) == 1.0f);
}
} // namespace

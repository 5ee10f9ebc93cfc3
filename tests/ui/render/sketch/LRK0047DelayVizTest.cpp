/*
 * Feeds a delay view with delay information and output blocks and checks the ring it derives from
 * them. onDelayInfo sets the time scale, onOutputBlock appends samples to a history, and update()
 * takes one frame's samples from it and fills in what is shown. Nothing is shown until both a
 * usable scale and output samples have arrived, so the tests supply these before the update whose
 * ring they read. Times are in milliseconds, with one beat laid over the track of the slider.
 */
#include "tests/ui/render/sketch/SketchTestSupport.h"

#include "product/tables/LRK0047Layout.h"
#include "ui/render/sketch/LRK0047DelayViz.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

using lrk::test::audioSettings;
using lrk::test::meterItem;

namespace
{
constexpr float frame = 1.0f / 60.0f;

// 120 BPM: a beat of 500 ms, its shortest division 62.5 ms.
std::unique_ptr<LRK0047DelayViz> viewAt120(float currentMs)
{
    auto view = std::make_unique<LRK0047DelayViz>(DelayVizA, audioSettings(512, 48000.0));
    // In order: shortest division, beat and current time.
    view->onDelayInfo(meterItem({62.5f, 500.0f, currentMs}));
    return view;
}

TEST(DelayViz, HoldsAtLeastAThirtiethOfASecondInWholeBlocks)
{
    EXPECT_EQ(LRK0047DelayViz(DelayVizA, audioSettings(512, 48000.0)).history.getCapacity(), 2048u); // 1600 -> 4 blocks
    EXPECT_EQ(LRK0047DelayViz(DelayVizA, audioSettings(64, 44100.0)).history.getCapacity(), 1472u);  // 1470 -> 23
    // A thirtieth of a second at 96 kHz is 3200 samples, less than one block, so the capacity is a
    // single block of 4096.
    EXPECT_EQ(LRK0047DelayViz(DelayVizB, audioSettings(4096, 96000.0)).history.getCapacity(), 4096u);
}

TEST(DelayViz, LaysOneBeatFromTheShortestDivisionOntoTheSliderScale)
{
    const auto viewOwned = viewAt120(0.0f);
    LRK0047DelayViz& view = *viewOwned;
    EXPECT_FLOAT_EQ(view.delayTimeToX(62.5f), 14.5f) << "the shortest division at the left of the track";
    EXPECT_FLOAT_EQ(view.delayTimeToX(500.0f), 247.5f) << "one beat at the right";
    // 250 ms is 500 thousandths of a beat. On the slider's curve (500 - 125) / 875 = 0.4286,
    // raised to 0.8180679, is 0.5, and 14.5 + 0.5 * 233 = 131. Under 125 the same power would take
    // a negative base and give NaN, which is why the scale goes on as a straight line there.
    EXPECT_FLOAT_EQ(view.delayTimeToX(250.0f), 131.0f) << "half a beat where the slider shows 500";
    // Below the scale the mapping goes on straight with the slope of the slider's first 0.1 step:
    // 50 ms is 25 thousandths of a beat below it.
    EXPECT_NEAR(view.delayTimeToX(50.0f), 14.5f - 25.0f * (std::pow(0.1f / 875.0f, 0.8180679f) / 0.1f) * 233.0f, 1e-3f);
}

TEST(DelayViz, ShowsNothingBeforeItsFirstOutputBlock)
{
    const auto viewOwned = viewAt120(250.0f);
    LRK0047DelayViz& view = *viewOwned;
    view.update(frame);
    EXPECT_FALSE(view.shown.isValid());
    EXPECT_EQ(view.dirty, 0);

    view.onOutputBlock(meterItem(std::vector<float>(512, 0.25f)));
    view.update(frame);
    ASSERT_TRUE(view.shown.isValid());
    EXPECT_EQ(view.dirty, 1);
    EXPECT_FLOAT_EQ(view.shown.get().x, 131.0f);
}

TEST(DelayViz, PlacesNothingBeforeTheFirstDelayInformation)
{
    LRK0047DelayViz view(DelayVizA, audioSettings(512, 48000.0));
    view.onOutputBlock(meterItem(std::vector<float>(512, 0.5f)));
    view.update(frame);
    EXPECT_FALSE(view.hasDelayInfo());
    EXPECT_FALSE(view.shown.isValid()) << "the time scale is 0/0 until the engine reports it";

    view.onDelayInfo(meterItem({62.5f, 62.5f, 100.0f}));
    view.update(frame);
    EXPECT_FALSE(view.shown.isValid()) << "a beat no longer than its shortest division gives no scale either";

    // No further block is sent: the one that came before the delay information is enough to show
    // the ring now.
    view.onDelayInfo(meterItem({62.5f, 500.0f, 500.0f}));
    view.update(frame);
    ASSERT_TRUE(view.shown.isValid());
    EXPECT_FLOAT_EQ(view.shown.get().x, 247.5f);
}

TEST(DelayViz, ATimeFarOffTheScaleStaysJustOutsideIt)
{
    const auto aboveOwned = viewAt120(100000.0f);
    LRK0047DelayViz& above = *aboveOwned;
    above.onOutputBlock(meterItem(std::vector<float>(512, 0.1f)));
    above.update(frame);
    // The position is held 5 pixels beyond the edge, on the right at 262 + 5 and on the left at
    // -5.
    EXPECT_EQ(above.shown.get().x, 262.0f + 5.0f);

    const auto belowOwned = viewAt120(-1000.0f);
    LRK0047DelayViz& below = *belowOwned;
    below.onOutputBlock(meterItem(std::vector<float>(512, 0.1f)));
    below.update(frame);
    EXPECT_EQ(below.shown.get().x, -5.0f);
}

TEST(DelayViz, TakesOneFramesWorthOfSamplesAtATime)
{
    const auto viewOwned = viewAt120(250.0f);
    LRK0047DelayViz& view = *viewOwned;
    for (int i = 0; i < 4; ++i)
        view.onOutputBlock(meterItem(std::vector<float>(512, 0.1f)));
    EXPECT_EQ(view.history.getFill(), 2048u);
    view.update(frame);
    EXPECT_EQ(view.history.getFill(), 2048u - 800u) << "800 samples at 48 kHz and 60 frames per second";
    view.update(frame);
    // 1248 samples are left after the first update and 448 after the second, so this one takes the
    // remainder instead of waiting for a full 800.
    view.update(frame);
    EXPECT_EQ(view.history.getFill(), 0u);
}

TEST(DelayViz, BlocksArrivingFasterThanTheyAreTakenPushTheOldestOut)
{
    const auto viewOwned = viewAt120(250.0f);
    LRK0047DelayViz& view = *viewOwned;
    for (int i = 0; i < 4; ++i)
        view.onOutputBlock(meterItem(std::vector<float>(512, 0.0f)));
    // A fifth block into a history of four: the first 512 samples are dropped and the fill stays
    // at its capacity.
    view.onOutputBlock(meterItem(std::vector<float>(512, 1.0f)));
    EXPECT_EQ(view.history.getFill(), 2048u);
    // Indexed onward without wrapping, so the history has to offer its whole fill as one run from
    // the read position.
    const float* oldest = view.history.channelData(0) + view.history.getReadPosition();
    EXPECT_EQ(oldest[0], 0.0f);
    EXPECT_EQ(oldest[2048 - 512], 1.0f) << "the newest block is the last in the history";
    EXPECT_EQ(oldest[2048 - 513], 0.0f);
}

TEST(DelayViz, LoudnessGrowsTheRingsAndSilenceAtTheMarkerHidesThem)
{
    const auto viewOwned = viewAt120(250.0f);
    LRK0047DelayViz& view = *viewOwned;
    // The marker is put on the ring itself, so distance adds nothing to the opacity and loudness
    // alone decides it.
    view.marker = {view.delayTimeToX(250.0f), 20.0f};
    for (int i = 0; i < 30; ++i)
    {
        // 800 samples are what one update takes at 48 kHz, so the history does not build up over
        // the loop.
        view.onOutputBlock(meterItem(std::vector<float>(800, 0.5f)));
        view.update(frame);
    }
    const LRK0047DelayViz::Shown loud = view.shown.get();
    EXPECT_GT(loud.innerSize, 0.5f);
    EXPECT_GT(loud.outerSize, 0.5f);
    EXPECT_GT(loud.opacity, 0.9f);
    EXPECT_EQ(loud.markerY, 20.0f);

    // Two seconds of silence. The size and opacity have to reach exactly 0, not just a small
    // remainder.
    for (int i = 0; i < 120; ++i)
    {
        view.onOutputBlock(meterItem(std::vector<float>(800, 0.0f)));
        view.update(frame);
    }
    const LRK0047DelayViz::Shown quiet = view.shown.get();
    EXPECT_EQ(quiet.innerSize, 0.0f);
    EXPECT_EQ(quiet.opacity, 0.0f) << "no signal and the delay on the marker: the diagram's ring shows alone";
}

TEST(DelayViz, AResetReturnsToTheSilentStateAndWaitsForData)
{
    const auto viewOwned = viewAt120(250.0f);
    LRK0047DelayViz& view = *viewOwned;
    view.onOutputBlock(meterItem(std::vector<float>(512, 0.5f)));
    view.update(frame);
    view.reset();
    EXPECT_FALSE(view.shown.isValid());
    // The motion and level state is cleared with the ring, so the next one starts from silence and
    // not from the last loudness.
    EXPECT_EQ(view.innerPosition, 0.0f);
    EXPECT_EQ(view.reference, 0.0f);
    view.update(frame);
    EXPECT_FALSE(view.shown.isValid()) << "no new block since the reset";
}

TEST(DelayViz, EnvelopesFollowPowersWithAQuickRiseAndASlowFall)
{
    LRK0047DelayEnvelopes e;
    // 4.605171 is ln 100: the coefficient leaves a hundredth of the distance after 0.1 s, or 4800
    // samples. With an input power of 1 the fast follower is then at 1 - 0.01 = 0.99.
    const float attack = std::exp(-4.605171f / (48000.0f * 0.1f));
    const float release = std::exp(-4.605171f / (48000.0f * 0.3f));
    std::vector<float> ones(4800, 1.0f);
    e.follow(ones.data(), 4800, attack, release);
    EXPECT_NEAR(e.fast, 0.99f, 1e-3f) << "ln 100 in 100 ms";
    // 4800 samples are a third of the 300 ms, so 0.01^(1/3), about 0.215, of the distance is left
    // and the value is about 0.785.
    EXPECT_NEAR(e.release, 1.0f - 0.01f / std::pow(0.01f, 2.0f / 3.0f), 1e-3f) << "ln 100 in 300 ms";

    // Each value of a follower is built from the one before, so a NaN let in once would spread to
    // all later ones; it has to be replaced by 0.
    std::vector<float> bad{std::numeric_limits<float>::quiet_NaN()};
    e.follow(bad.data(), 1, attack, release);
    EXPECT_EQ(e.fast, 0.0f) << "a NaN does not stay in the follower";
}
} // namespace

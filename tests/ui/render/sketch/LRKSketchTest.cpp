/*
 * Tests the frame timer that makes costly elements sit out frames, and the basic behaviour that
 * elements share. The timer keeps a running average of render cost: rendered feeds it a cost,
 * skipped lets it decay, and admits compares it with a limit. The element tests cover hit testing,
 * the lookup of the layout record by id, and the flags that decide about drawing.
 */
#include "ui/render/sketch/LRKSketch.h"
#include "product/tables/LRK0047Layout.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
// Whether each of `frames` frames renders an element whose every render costs costMs.
std::vector<bool> throttledFrames(float costMs, int frames)
{
    LRKSketchFrameTimer timer;
    std::vector<bool> rendered;
    for (int i = 0; i < frames; ++i)
    {
        // The timer is asked twice per frame, so this loop relies on admits leaving the average
        // alone.
        rendered.push_back(timer.admits());
        if (timer.admits())
            timer.rendered(costMs);
        else
            timer.skipped();
    }
    return rendered;
}

TEST(SketchThrottle, AnElementCosting10msRendersOnAboutHalfTheFramesNeverTwiceInARow)
{
    LRKSketchFrameTimer timer;
    timer.rendered(10.0f);
    // Each call keeps about 0.736 of the average and a render adds about 0.264 of its cost: 2.64,
    // then 2.64 * 0.736 + 2.64 = 4.59. That is above the limit, and a skip brings it down to 4.59
    // * 0.736 = 3.38.
    EXPECT_NEAR(timer.frameTimeMs, 2.64f, 0.005f);
    timer.rendered(10.0f);
    EXPECT_NEAR(timer.frameTimeMs, 4.59f, 0.005f);
    EXPECT_FALSE(timer.admits());
    timer.skipped();
    EXPECT_NEAR(timer.frameTimeMs, 3.38f, 0.005f);

    const std::vector<bool> frames = throttledFrames(10.0f, 40);
    EXPECT_TRUE(frames[0]);
    EXPECT_TRUE(frames[1]);
    EXPECT_FALSE(frames[2]);
    int renders = 0;
    bool skippedTwice = false;
    for (size_t i = 0; i < frames.size(); ++i)
    {
        renders += frames[i] ? 1 : 0;
        // The average starts at zero, so the first two frames both render; the rule against two in
        // a row holds from the third on.
        if (i >= 2)
        {
            EXPECT_FALSE(frames[i] && frames[i - 1]) << "frame " << i;
            skippedTwice = skippedTwice || (!frames[i] && !frames[i - 1]);
        }
    }
    EXPECT_EQ(renders, 19);
    EXPECT_TRUE(skippedTwice) << "now and then an element sits out two frames";
}

TEST(SketchThrottle, CheapElementsRenderEveryFrame)
{
    // At 4 ms the average climbs toward 4 from below and does not reach the limit.
    for (const bool rendered : throttledFrames(4.0f, 100))
        EXPECT_TRUE(rendered);
}

class PlainElement : public LRKSketch
{
public:
    explicit PlainElement(int32_t id) : LRKSketch(id, LRKSketchOptions{}) {}
};

TEST(SketchElement, HitsItsRectangleWithTheEdgesIncluded)
{
    const PlainElement element(DelayTimingA); // 262 x 66
    EXPECT_TRUE(element.hitTest(0.0f, 0.0f));
    EXPECT_TRUE(element.hitTest(262.0f, 66.0f));
    EXPECT_FALSE(element.hitTest(262.01f, 10.0f));
    EXPECT_FALSE(element.hitTest(10.0f, -0.01f));
}

TEST(SketchElement, LooksUpItsRecordAndMarksItselfForSettings)
{
    EXPECT_THROW(PlainElement(99), std::out_of_range);
    PlainElement view(DelayVizA);
    EXPECT_EQ(view.record->meteringOnly, 1);
    EXPECT_EQ(view.keepsLightColours, 0);
    EXPECT_EQ(view.language, 12);
    view.setLanguage(2);
    EXPECT_EQ(view.dirty, 1);
    // Cleared so that the next check sees the flag raised by the dark mode change and not by the
    // language.
    view.dirty = 0;
    view.setDarkMode(true);
    EXPECT_EQ(view.dirty, 1);
    EXPECT_EQ(view.themeColour(1.0f).fR, view.record->colourDark.red);

    view.metering = 0;
    // For an element with meteringOnly set, metering being off outweighs the argument.
    EXPECT_FALSE(view.needsDrawing(true)) << "a metering-only element while metering is off";
    const PlainElement timing(DelayTimingA);
    EXPECT_TRUE(timing.needsDrawing(false));
}
} // namespace

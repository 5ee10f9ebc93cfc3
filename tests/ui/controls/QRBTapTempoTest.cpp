/*
 * Feeds taps with millisecond timestamps to a QRBTapTempo and checks the tempo value that comes
 * back for a parameter spec. The result depends on state kept between calls: the previous tap, its
 * source and a smoothed interval, so the order of the taps within a test matters. The last test
 * goes through a whole control instead, from key press to parameter value.
 */
#include "ui/controls/QRBTapTempo.h"
#include "ControlHarness.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace lrk::test;

TEST(TapTempo, LongestIntervalPerUnit)
{
    EXPECT_DOUBLE_EQ(QRBTapTempo::maxIntervalFor(LRK0047Params::parameterSpec(TempoBPM)), 2.4); // 60/30 x 1.2
    EXPECT_DOUBLE_EQ(QRBTapTempo::maxIntervalFor(LRK0047Params::parameterSpec(TempoMS)), 2.4);  // 2000/1000 x 1.2
    EXPECT_DOUBLE_EQ(QRBTapTempo::maxIntervalFor(LRK0047Params::parameterSpec(GlideTime)), 5.0);
}

TEST(TapTempo, SeriesAndSmoothing)
{
    const QRBParameterSpec& bpm = LRK0047Params::parameterSpec(TempoBPM);
    QRBTapTempo taps(2.4);
    EXPECT_FALSE(taps.tap(1, 10'000, bpm));             // the first tap starts a series
    EXPECT_FLOAT_EQ(*taps.tap(1, 10'500, bpm), 120.0f); // the first interval unsmoothed
    EXPECT_FALSE(taps.tap(1, 12'901, bpm));             // 2.401 s: too long, a new series
    // 15'301 - 12'901 is 2400 ms, so the limit itself still counts, and 60 / 2.4 gives 25 BPM.
    EXPECT_FLOAT_EQ(*taps.tap(1, 15'301, bpm), 25.0f);  // exactly 2.4 s is accepted
    EXPECT_FALSE(taps.tap(2, 15'801, bpm));             // another source starts again
    EXPECT_FLOAT_EQ(*taps.tap(2, 16'301, bpm), 120.0f);

    // After 4 s of tapping each interval moves the smoothed one by 1 - 0.3^(smoothed / 4).
    QRBTapTempo settled(2.4);
    int64_t t = 0;
    settled.tap(1, t, bpm);
    // Ten intervals of 0.5 s make 5 s of tapping, past the 4 s mark.
    for (int i = 0; i < 10; ++i)
        settled.tap(1, t += 500, bpm);
    const double before = settled.smoothedInterval;
    settled.tap(1, t += 400, bpm);
    const double keep = std::pow(0.3, before / 4.0);
    // With a smoothed interval of 0.5 s, keep is 0.3^0.125, about 0.86, so a 0.4 s tap moves it to
    // about 0.486 s.
    EXPECT_NEAR(settled.smoothedInterval, 0.4 + (before - 0.4) * keep, 1e-12);
}

TEST(TapTempo, TheTKeyTapsButCtrlTDoesNot)
{
    QRBControlOptions options;
    options.tapTempo = 1;
    options.suppressKeyRepeat = 1;
    options.mode = 1;
    ControlRig rig(TempoMS, options);
    for (int i = 0; i < 3; ++i)
    {
        tapKey(rig, character('t'));
        rig.world.advance(400);
    }
    EXPECT_NEAR(rig.plain(), 400.0f, 0.5f);
    // Emptied so that anything recorded from here on could only come from Ctrl+T.
    rig.values.clear();
    tapKey(rig, character('t', juce::ModifierKeys::ctrlModifier));
    EXPECT_TRUE(rig.values.empty());
    rig.expectBalancedGestures();

    // Losing the focus ends the series, so a later tap has no earlier one to measure from.
    rig.control.focusLost(juce::Component::focusChangedDirectly);
    EXPECT_FALSE(rig.control.getTapTempo()->hasPrevious);
}

/*
 * Paints the MIDI learn overlay into a raster to check its glow, then lays it over other
 * components to check that it stays out of the way of mouse and keyboard.
 */
#include "ui/editor/QRBMidiLearnOverlay.h"

#include "tests/ui/render/RasterTestSupport.h"
#include "tests/ui/widgets/WidgetTestSupport.h"

#include <gtest/gtest.h>

using namespace lrk::test;

namespace
{
TEST(MidiLearnOverlay, APinkGlowAlongTheEdgesFadingInwardsAndNothingInside)
{
    QRBMidiLearnOverlay overlay;
    overlay.setBounds(0, 0, 300, 120);
    Raster raster(300, 120);
    paintInto(overlay, raster);

    // Premultiplied 0xAARRGGBB: the edge is pink (red and blue, little green) and fades inwards.
    const uint32_t edge = raster.pixel(150, 0);
    EXPECT_GT(raster.alpha(150, 0), 40);
    // Premultiplying scales the three colour channels by the same alpha, so their ratios still
    // tell the hue.
    EXPECT_GT((edge >> 16) & 0xFF, 2 * ((edge >> 8) & 0xFF));
    EXPECT_GT(edge & 0xFF, (edge >> 8) & 0xFF);
    // Each of the four edges is compared with a point 8 pixels further in.
    EXPECT_GT(raster.alpha(150, 0), raster.alpha(150, 8));
    EXPECT_GT(raster.alpha(0, 60), raster.alpha(8, 60));
    EXPECT_GT(raster.alpha(299, 60), raster.alpha(291, 60));
    EXPECT_GT(raster.alpha(150, 119), raster.alpha(150, 111));
    EXPECT_EQ(raster.alpha(150, 60), 0);
    EXPECT_EQ(raster.alpha(150, 40), 0);
}

TEST(MidiLearnOverlay, TakesNoClicksAndNoFocusSoTheControlsBeneathDo)
{
    juce::Component content;
    content.setBounds(0, 0, 300, 120);
    content.setVisible(true);
    juce::Component control;
    control.setBounds(10, 10, 50, 20);
    content.addAndMakeVisible(control);
    QRBMidiLearnOverlay overlay;
    overlay.setBounds(content.getLocalBounds());
    // Added last, the overlay lies on top and would be the component found at both points if it
    // took clicks.
    content.addAndMakeVisible(overlay);

    EXPECT_EQ(content.getComponentAt(20, 20), &control);
    EXPECT_EQ(content.getComponentAt(200, 100), &content);
    EXPECT_FALSE(overlay.getWantsKeyboardFocus());
    EXPECT_FALSE(overlay.isOpaque());
}
} // namespace

/*
 * Follows one tooltip text through two places: the client's own store, which setTooltip always
 * fills, and the framework's text, which getTooltip reads and which is filled only while the tip
 * is shown. Showing needs the hovered flag to be set first, and hiding empties the framework's
 * text but keeps the stored one.
 */
#include "ui/controls/QRBTooltipClient.h"

#include <gtest/gtest.h>

namespace
{
TEST(TooltipClient, KeepsItsTextToItselfUntilShownWhileHovered)
{
    QRBTooltipClient client;
    client.setTooltip("Feedback");
    EXPECT_EQ(client.getStoredTooltip(), "Feedback");
    EXPECT_EQ(client.getTooltip(), "") << "juce's tooltip window sees nothing yet";

    client.showTooltip();
    EXPECT_EQ(client.getTooltip(), "") << "not hovered";
    EXPECT_FALSE(client.shown);

    client.hovered = true;
    client.showTooltip();
    EXPECT_EQ(client.getTooltip(), "Feedback");
    EXPECT_TRUE(client.shown);

    // The argument says whether the hover ends too: false keeps hovered set so the tip can return,
    // true clears it.
    client.hideTooltip(false);
    EXPECT_EQ(client.getTooltip(), "");
    EXPECT_FALSE(client.shown);
    EXPECT_TRUE(client.hovered);
    client.showTooltip();
    EXPECT_EQ(client.getTooltip(), "Feedback") << "shown again while still hovered";
    client.hideTooltip(true);
    EXPECT_FALSE(client.hovered);
    EXPECT_EQ(client.getTooltip(), "");
}

TEST(TooltipClient, AShownTipUpdatesInPlaceAndShowingTwicePublishesOnce)
{
    QRBTooltipClient client;
    client.hovered = true;
    client.setTooltip("Mix");
    client.showTooltip();

    const juce::String withLabel = juce::String::fromUTF8("Mix \xE2\x80\x94 50 %");
    client.setTooltip(withLabel);
    EXPECT_EQ(client.getTooltip(), withLabel) << "a visible tip is replaced at once";

    // The framework text is what was published; a second show while shown leaves it alone.
    client.juce::SettableTooltipClient::setTooltip("published elsewhere");
    // The tip already counts as shown, so the stored text is not published over the foreign one.
    client.showTooltip();
    EXPECT_EQ(client.getTooltip(), "published elsewhere");

    // The same text again changes nothing, not even a published one.
    client.setTooltip(withLabel);
    // The stored text, not the published one, is what a new text is compared with.
    EXPECT_EQ(client.getTooltip(), "published elsewhere");

    // A new text while hidden is only stored.
    client.hideTooltip(false);
    client.setTooltip("Dismiss");
    EXPECT_EQ(client.getTooltip(), "");
    client.showTooltip();
    EXPECT_EQ(client.getTooltip(), "Dismiss");
}
} // namespace

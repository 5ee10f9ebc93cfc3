/*
 * Checks a cache of laid-out paragraphs: what makes two requests share an entry, and which entry
 * goes when the cache is full. The tests compare addresses to tell a reused paragraph from a new
 * one, and use contains to look without inserting. Both get and getOrCreate add an entry when none
 * matches, so the order of these calls decides what is evicted.
 */
#include "ui/render/QRBTextLayoutCache.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
std::string textNumber(int i) { return "Item " + std::to_string(i); }

TEST(TextLayoutCache, LaysTextOutOnceInTheDefaultStyleAtWidth300)
{
    QRBTextLayoutCache cache(2);
    const QRBParagraph& first = cache.get("Enable Tooltips", 0xFF000000);
    EXPECT_EQ(first.getLaidOutWidth(), 300.0f);
    EXPECT_GT(first.getLongestLine(), 20.0f);
    EXPECT_LT(first.getLongestLine(), 300.0f);
    EXPECT_EQ(first.getAlignment(), 0) << "left aligned";
    EXPECT_EQ(&cache.get("Enable Tooltips", 0xFF000000), &first) << "the same entry, not laid out again";
    EXPECT_EQ(cache.size(), 1u);

    const QRBTextStyle style = QRBTextLayoutCache::defaultStyle(0x80123456);
    // Only the fill colour comes from the argument; the other values are fixed, with a stroke
    // width of zero.
    EXPECT_EQ(style, (QRBTextStyle{0, 14.0f, 0x80123456, 0, 0xFF111111, 0.0f}));
}

// A request that differs only in its stroke gets the paragraph already stored. The final count is
// the base entry, four changed styles and the lower-case text, six in total; the capacity of 20
// keeps eviction out of it.
TEST(TextLayoutCache, KeysAreTextFontSizeColourAndAlignmentButNotTheStroke)
{
    QRBTextLayoutCache cache(20);
    const QRBTextStyle base = QRBTextLayoutCache::defaultStyle(0xFF000000);
    const QRBParagraph* entry = &cache.getOrCreate("Language", base);

    QRBTextStyle stroked = base;
    stroked.strokeColour = 0xFFFF0000;
    stroked.strokeWidth = 2.0f;
    EXPECT_EQ(&cache.getOrCreate("Language", stroked), entry);
    EXPECT_EQ(cache.size(), 1u);

    QRBTextStyle otherFont = base, otherSize = base, otherColour = base, otherAlignment = base;
    otherFont.fontId = 2;
    otherSize.size = 15.0f;
    otherColour.fillColour = 0xFF000001;
    otherAlignment.alignment = 1;
    for (const QRBTextStyle& style : {otherFont, otherSize, otherColour, otherAlignment})
        EXPECT_NE(&cache.getOrCreate("Language", style), entry);
    cache.getOrCreate("language", base);
    EXPECT_EQ(cache.size(), 6u);
}

// Age counts from insertion. With 0 to 19 stored, inserting 20 drops 0 although it was just looked
// up; asking for 0 again inserts it as the newest and drops 1.
TEST(TextLayoutCache, EvictsFirstInFirstOutWhateverWasLookedUpLast)
{
    const QRBTextStyle style = QRBTextLayoutCache::defaultStyle(0xFF000000);
    QRBTextLayoutCache cache(20);
    for (int i = 0; i < 20; ++i)
        cache.get(textNumber(i), 0xFF000000);
    cache.get(textNumber(0), 0xFF000000); // a lookup does not refresh its age
    EXPECT_EQ(cache.size(), 20u);

    cache.get(textNumber(20), 0xFF000000);
    EXPECT_EQ(cache.size(), 20u);
    EXPECT_FALSE(cache.contains(textNumber(0), style)) << "the first inserted goes";
    for (int i = 1; i <= 20; ++i)
        EXPECT_TRUE(cache.contains(textNumber(i), style)) << i;

    cache.get(textNumber(0), 0xFF000000); // inserted anew: the next oldest goes
    EXPECT_FALSE(cache.contains(textNumber(1), style));
    EXPECT_TRUE(cache.contains(textNumber(0), style));
    EXPECT_EQ(cache.get(textNumber(0), 0xFF000000).getLaidOutWidth(), 300.0f);
}

// A capacity of 0 is raised to 1, so the paragraph just returned always has a place, and B pushes
// out A.
TEST(TextLayoutCache, ACapacityBelowOneKeepsOneText)
{
    QRBTextLayoutCache cache(0);
    EXPECT_EQ(cache.getCapacity(), 1);
    cache.get("A", 0);
    cache.get("B", 0);
    EXPECT_EQ(cache.size(), 1u);
    EXPECT_TRUE(cache.contains("B", QRBTextLayoutCache::defaultStyle(0)));
}
} // namespace

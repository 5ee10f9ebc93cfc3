/*
 * Exercises popup-menu support from the outside: the glyph chosen for an item text, the packing of
 * an action and its argument into one menu id, the measuring and drawing of items, and the custom
 * components placed inside menus. Tests on the MenuItems fixture install a QRBLookAndFeel as
 * juce's default, and many of them draw a single item into a Raster and inspect its alpha, without
 * opening a menu. Expected text sizes are computed from the look-and-feel's own layout cache, so
 * they follow whatever font is in use. The last two tests open real menu windows and pump messages
 * until the menu's callback has recorded a result.
 */
#include "ui/render/QRBPopupMenu.h"

#include "tests/ui/render/JuceGuiEnvironment.h"
#include "tests/ui/render/MessagePump.h"
#include "tests/ui/render/RasterTestSupport.h"
#include "ui/render/QRBLookAndFeel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace
{
using lrk::test::Raster;

// The largest alpha in columns [left, right) of the raster.
int maxAlpha(const Raster& raster, int left = 0, int right = -1)
{
    int result = 0;
    // A negative right means the full width, so maxAlpha(raster, 394) looks at everything from
    // column 394 on. An empty column range gives 0, the same as a blank one.
    right = right < 0 ? raster.width() : right;
    for (int y = 0; y < raster.height(); ++y)
        for (int x = left; x < right; ++x)
            result = std::max<int>(result, raster.alpha(x, y));
    return result;
}

juce::PopupMenu::Item itemWith(const juce::String& text, bool enabled = true, bool ticked = false)
{
    juce::PopupMenu::Item item(text);
    // The id has to be nonzero: with id 0 a submenu holding nothing but separators would still get
    // an arrow, as the arrow test shows.
    item.itemID = 7;
    item.isEnabled = enabled;
    item.isTicked = ticked;
    return item;
}

juce::Image paintedImage(juce::Component& component)
{
    // The image starts out transparent, so an alpha above 0 means that paint() drew there. The
    // component needs a size first, since the image takes its dimensions from it.
    juce::Image image(juce::Image::ARGB, component.getWidth(), component.getHeight(), true);
    juce::Graphics g(image);
    // Calling paint() directly draws the component alone; its children are left out.
    component.paint(g);
    return image;
}

TEST(MenuItemIconGlyph, SomeTextsGetASymbolGlyphHeadersNever)
{
    struct Case
    {
        std::string text;
        std::string glyph;
    };
    // The match is on the whole text and case-sensitive: a leading space, a plural or a lower-case
    // "url" is enough to lose the glyph. Two texts may share one, as both manual entries and both
    // URL entries do.
    const std::vector<Case> cases = {
        {"MIDI Learn", "\xEE\x84\xA0"},
        {"Diagnostics", "\xEE\x84\x9E"},
        {"Preferences", "\xEE\x84\x84"},
        {"Reset Meters", "\xEE\x84\x9F"},
        {"Language", "\xEE\x84\x9C"},
        {"Read RV47 Manual", "\xEE\x84\x9B"},
        {"Manual", "\xEE\x84\x9B"},
        {"Copy as URL to Clipboard", "\xEE\x84\x9D"},
        {"Copy as URL", "\xEE\x84\x9D"},
        {"language", ""},
        {"Languages", ""},
        {" MIDI Learn", ""},
        {"Manuals", ""},
        {"Copy as url", ""},
        {"", ""},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(menuItemIconGlyph(c.text, false), c.glyph) << c.text;
        // The same text as a header must give an empty string, including those that have a glyph
        // as items.
        EXPECT_EQ(menuItemIconGlyph(c.text, true), "") << c.text;
    }
}

TEST(CantorPair, PacksTheMenusActionsAndArguments)
{
    struct Case
    {
        int32_t action, argument, id;
    };
    // The id is s * (s + 1) / 2 + argument with s = action + argument. For (12, 1), s is 13, so 91
    // + 1 = 92. Neighbouring ids can belong to different actions: (24, 0) is 300 and (23, 1) is
    // 301.
    const std::vector<Case> cases = {
        {9, 0, 45},   {8, 0, 36},   {24, 0, 300}, {1, 2, 8},    {1, 0, 1},    {27, 0, 378}, {11, 0, 66},  {12, 1, 92},
        {16, 1, 154}, {23, 0, 276}, {23, 1, 301}, {23, 9, 537}, {25, 2, 380}, {26, 0, 351}, {28, 1, 436}, {0, 0, 0},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(cantorPair(c.action, c.argument), c.id) << c.action << ", " << c.argument;
        // The pair (0, 0) packs to 0, which is also what juce reports for a dismissed menu;
        // unpacking 0 is covered by its own test.
        if (c.id > 0)
        {
            EXPECT_EQ(cantorUnpair(c.id), (QRBCantorPair{c.action, c.argument})) << c.id;
        }
    }
}

TEST(CantorPair, UnpackingRoundTripsEveryIdTheMenusUseAndFarBeyond)
{
    // The largest id in this block is that of (29, 12): 41 * 42 / 2 + 12 = 873.
    for (int32_t action = 0; action <= 29; ++action)
        for (int32_t argument = 0; argument <= 12; ++argument)
            ASSERT_EQ(cantorUnpair(cantorPair(action, argument)), (QRBCantorPair{action, argument}));

    // Every id up to 2^20, then a stride over the rest of the packable range (action + argument up
    // to 65534, ids up to 2,147,450,879), where single precision no longer holds every integer.
    const auto roundTrips = [](int32_t r) {
        const QRBCantorPair pair = cantorUnpair(r);
        // Repacking alone would not catch a diagonal that is one too small. Id 3 is (2, 0), but
        // taking the sum as 1 gives (-1, 2), which packs back to 1 + 2 = 3; only the sign check
        // rejects it.
        return pair.a >= 0 && pair.b >= 0 && cantorPair(pair.a, pair.b) == r;
    };
    // Starts at 1 because 0 and negative ids don't go through the formula's round trip in a useful
    // way: they all have to mean "nothing chosen".
    for (int32_t r = 1; r <= (1 << 20); ++r)
        ASSERT_TRUE(roundTrips(r)) << r;
    // The counter is 64 bits wide so that adding the stride near the top of the range can't
    // overflow. Three consecutive ids are tried at each stop, and each of them still fits in 32
    // bits when cast.
    for (int64_t r = (1 << 20); r <= 2147450879; r += 999983)
        for (int64_t near = r; near < r + 3; ++near)
            ASSERT_TRUE(roundTrips(static_cast<int32_t>(near))) << near;
    EXPECT_TRUE(roundTrips(2147450879));
    // All four pairs add up to 65534, the last diagonal that is packable: its two ends, its middle
    // and an uneven split. (0, 65534) has the highest id, 2147450879.
    for (const QRBCantorPair pair :
         {QRBCantorPair{65534, 0}, QRBCantorPair{0, 65534}, QRBCantorPair{32767, 32767}, QRBCantorPair{4000, 61534}})
        EXPECT_EQ(cantorUnpair(cantorPair(pair.a, pair.b)), pair) << pair.a << ", " << pair.b;
}

TEST(CantorPair, DismissedMenusAndHeadersUnpackToNothing)
{
    // After unpacking, (0, 0) can't be told from a dismissed menu, so a real menu entry can't use
    // that pair.
    EXPECT_EQ(cantorUnpair(0), (QRBCantorPair{0, 0}));
    EXPECT_EQ(cantorUnpair(-1), (QRBCantorPair{0, 0}));
}

// Makes lookAndFeel the default for the length of a test, so components created without one of
// their own, such as the headers, find it through juce's usual lookup.
class MenuItems : public testing::Test
{
protected:
    void SetUp() override { juce::LookAndFeel::setDefaultLookAndFeel(&lookAndFeel); }
    // The default has to be cleared here, before the fixture is destroyed, because juce would
    // otherwise be left pointing at a deleted member.
    void TearDown() override { juce::LookAndFeel::setDefaultLookAndFeel(nullptr); }

    const QRBParagraph& itemLayout(const juce::String& text)
    {
        // Reading through the look-and-feel's own cache with its text colour yields the layout
        // that a regular item is measured by. The reference points into that cache.
        return lookAndFeel.menuTextCache.get(text.toStdString(), textColour());
    }
    const QRBParagraph& headerLayout(const juce::String& text)
    {
        QRBTextStyle style = QRBTextLayoutCache::defaultStyle(textColour());
        // Style for style the same as a regular item except for the face, which is why headers
        // need an expectation separate from itemLayout.
        style.fontId = 2;
        return lookAndFeel.menuTextCache.getOrCreate(text.toStdString(), style);
    }
    uint32_t textColour() const { return lookAndFeel.paletteColour(juce::PopupMenu::textColourId); }

    Raster draw(const juce::PopupMenu::Item& item, int width, bool highlighted = false, bool header = false,
                int height = 24)
    {
        // The item fills the raster exactly, so raster coordinates are item coordinates. A 400 px
        // item is wide enough to keep the short test texts away from the glyph and arrow columns.
        Raster raster(width, height);
        lookAndFeel.drawPopupMenuItemSkia(raster.canvas(), {0, 0, width, height}, highlighted, item,
                                          juce::PopupMenu::Options(), header);
        return raster;
    }

    QRBLookAndFeel lookAndFeel;
};

TEST_F(MenuItems, MeasureTextPlusMarginsAndRoomForAGlyphOrTheMinimumWidth)
{
    int width = 0, height = 0;
    // For a separator neither the text nor the proposed height of 22 has any influence: the result
    // is a fixed 50 by 8.
    lookAndFeel.getIdealPopupMenuItemSizeWithOptions("anything", true, 22, width, height, juce::PopupMenu::Options());
    EXPECT_EQ(width, 50);
    EXPECT_EQ(height, 8);

    // The minimum width is added to the text width, not used as a lower limit. With a layout 100.6
    // px long the fraction is cut off and an item without a glyph comes to 100 + 34 + 50 = 184,
    // while one with a glyph comes to 100 + 34 + 30 = 164.
    const auto options = juce::PopupMenu::Options().withMinimumWidth(50);
    for (const juce::String text : {"Enable Metering", "Preferences"})
    {
        const QRBParagraph& layout = itemLayout(text);
        ASSERT_GT(layout.getLongestLine(), 30.0f);
        lookAndFeel.getIdealPopupMenuItemSizeWithOptions(text, false, 22, width, height, options);
        const int extra = text == "Preferences" ? 30 : 50;
        EXPECT_EQ(width, static_cast<int>(layout.getLongestLine()) + 34 + extra) << text;
        EXPECT_EQ(height, static_cast<int>(layout.getHeight()) + 4) << text;
    }

    // A header: the bold face, no glyph, and juce's default options (minimum width 0).
    QRBPopupMenu::Header header("Preferences");
    header.getIdealSize(width, height);
    const QRBParagraph& bold = headerLayout("Preferences");
    EXPECT_EQ(width, static_cast<int>(bold.getLongestLine()) + 34);
    EXPECT_EQ(height, static_cast<int>(bold.getHeight()) + 7);
    // Guards the two checks above: if the bold and the regular layout were equally long, the width
    // could not show which of them had been used.
    EXPECT_NE(bold.getLongestLine(), itemLayout("Preferences").getLongestLine());
}

TEST_F(MenuItems, AHighlightedItemIsFilledInsideAOnePixelInsetDisabledOnesAreNot)
{
    // Palette colours carry their alpha in the top byte, so shifting right by 24 leaves the value
    // to compare with the raster.
    const uint32_t highlight = lookAndFeel.paletteColour(juce::PopupMenu::highlightedBackgroundColourId);
    const Raster highlighted = draw(itemWith("Enable Metering"), 400, true);
    // Column 395 lies to the right of the text, so only the fill can colour it. In a 400 by 24
    // item the fill spans columns 1 to 398 and rows 1 to 22, and the outermost pixels stay clear.
    EXPECT_EQ(highlighted.alpha(395, 12), highlight >> 24);
    EXPECT_EQ(highlighted.alpha(1, 1), highlight >> 24);
    EXPECT_EQ(highlighted.alpha(398, 22), highlight >> 24);
    EXPECT_EQ(highlighted.alpha(0, 12), 0);
    EXPECT_EQ(highlighted.alpha(399, 12), 0);
    EXPECT_EQ(highlighted.alpha(200, 23), 0);

    // Text alpha: 0xD9 enabled, half of it (rounded) when disabled, highlighted or not.
    const Raster disabled = draw(itemWith("Enable Metering", false), 400, true);
    EXPECT_EQ(disabled.alpha(395, 12), 0) << "no highlight fill";
    // 0xD9 is 217, and half of it is 108.5, hence 109. With no fill beneath, the strongest alpha
    // in the raster is that of the text.
    EXPECT_EQ(maxAlpha(disabled), 109);
    EXPECT_EQ(maxAlpha(draw(itemWith("Enable Metering"), 400)), 0xD9);
}

TEST_F(MenuItems, TheTickAndTextColumnsFollowTheMargin)
{
    // m = width / 20 up to 5: the tick column (14 px) starts at 1 + m - 2.
    struct Case
    {
        int width;
        float tickCentre;
    };
    // The centre is the column start plus 7, which works out as m + 6. Width 20 gives m = 1 and
    // centre 7, width 60 gives 3 and 9, and width 400 would give 20, is held at 5 and lands on 11.
    for (const Case c : {Case{20, 7.0f}, Case{60, 9.0f}, Case{400, 11.0f}})
    {
        // An empty text leaves the tick as the only ink, so the ink box measures the tick alone.
        const Raster ticked = draw(itemWith("", true, true), c.width);
        const Raster::Box ink = ticked.ink();
        ASSERT_FALSE(ink.empty()) << c.width;
        EXPECT_NEAR(ink.centreX(), c.tickCentre, 1.0) << c.width;
        EXPECT_LT(ink.right - ink.left, 14) << c.width;
    }

    // The text starts after the tick column: x 20 at 400 px, 10 for a header (tick column 4).
    const Raster text = draw(itemWith("Metering"), 400);
    // The 2 px of tolerance cover the blank space a letter may have before its first stroke.
    EXPECT_GE(text.ink().left, 20);
    EXPECT_LE(text.ink().left, 22);
    const Raster header = draw(itemWith("Metering"), 400, false, true);
    EXPECT_GE(header.ink().left, 10);
    EXPECT_LE(header.ink().left, 12);
}

TEST_F(MenuItems, TheSubMenuArrowNeedsASubMenuWithMoreThanSeparatorsUnlessTheIdIsZero)
{
    // A submenu made up of separators has nothing to choose in it, which for an item with a
    // nonzero id counts the same as having no submenu.
    juce::PopupMenu separators;
    separators.addSeparator();
    separators.addSeparator();
    juce::PopupMenu withItem;
    withItem.addItem(1, "Standard");

    struct Case
    {
        const juce::PopupMenu* subMenu;
        int itemID;
        bool arrow;
    };
    for (const Case c :
         {Case{nullptr, 0, false}, Case{&separators, 5, false}, Case{&separators, 0, true}, Case{&withItem, 5, true}})
    {
        // With no text, no tick and no highlight, any ink in the raster has to be the arrow.
        juce::PopupMenu::Item item = itemWith("");
        item.itemID = c.itemID;
        // The item owns its submenu, so it gets a copy and the local menu remains usable for the
        // next case.
        if (c.subMenu != nullptr)
            item.subMenu = std::make_unique<juce::PopupMenu>(*c.subMenu);
        const Raster raster = draw(item, 400);
        const Raster::Box ink = raster.ink();
        EXPECT_EQ(!ink.empty(), c.arrow) << c.itemID;
        if (c.arrow)
        {
            // The last 16 px of the 374 px after the text start at 20.
            EXPECT_GE(ink.left, 378);
            EXPECT_LE(ink.right, 394);
        }
    }
}

TEST_F(MenuItems, TheIconGlyphSitsAtTheRightInThreeQuartersAlpha)
{
    // Glyph column 30 px before the right end (394), 16 px when an arrow takes the last 16.
    const Raster language = draw(itemWith("Language"), 400);
    EXPECT_GT(maxAlpha(language, 364, 394), 0);
    // Three quarters of the text alpha: 217 * 0.75 = 162.75, rounded to 163.
    EXPECT_EQ(maxAlpha(language, 364, 394), 163);
    EXPECT_EQ(maxAlpha(language, 394), 0);
    // The lower-case text has no glyph, so a blank right half here shows that the ink found above
    // came from the glyph and not from the text.
    EXPECT_EQ(maxAlpha(draw(itemWith("language"), 400), 200), 0);
    EXPECT_EQ(maxAlpha(draw(itemWith("Language"), 400, false, true), 200), 0) << "headers get none";

    juce::PopupMenu::Item withSubMenu = itemWith("Language");
    withSubMenu.subMenu = std::make_unique<juce::PopupMenu>();
    withSubMenu.subMenu->addItem(1, "English");
    const Raster both = draw(withSubMenu, 400);
    // The arrow takes columns 378 to 393, and the glyph moves into the 16 px before them, starting
    // at 394 - 16 - 16 = 362. The different alphas tell the two apart.
    EXPECT_EQ(maxAlpha(both, 362, 378), 163);
    EXPECT_EQ(maxAlpha(both, 378, 394), 0xD9) << "the arrow";
}

TEST_F(MenuItems, ASeparatorIsAFaintLineTenPixelsIn)
{
    juce::PopupMenu::Item separator;
    separator.isSeparator = true;
    // A height of 8 is what the look-and-feel reports for separators, so the line is drawn at its
    // real size.
    const Raster raster = draw(separator, 200, false, false, 8);
    const Raster::Box ink = raster.ink();
    ASSERT_FALSE(ink.empty());
    EXPECT_EQ(ink.left, 10);
    // The right edge of the ink box is exclusive: the last inked column is 189, which leaves 10 px
    // free on either side.
    EXPECT_EQ(ink.right, 190);
    EXPECT_GE(ink.top, 4);
    EXPECT_LE(ink.bottom, 6);
    EXPECT_LE(maxAlpha(raster), 38);
}

TEST_F(MenuItems, HeadersAreCustomItemsWithIdMinusOneThatKeepTheMenuOpen)
{
    juce::PopupMenu menu;
    QRBPopupMenu::addHeader(menu, "General");
    menu.addItem(cantorPair(27, 0), "Read RV47 Manual");

    juce::PopupMenu::MenuItemIterator it(menu);
    ASSERT_TRUE(it.next());
    const juce::PopupMenu::Item& header = it.getItem();
    // An id of -1 unpacks to (0, 0), so a header could never be mistaken for an action.
    EXPECT_EQ(header.itemID, -1);
    EXPECT_EQ(header.text, "General");
    EXPECT_EQ(header.subMenu, nullptr);
    // The item holds on to its component, so this plain pointer stays valid as long as menu does.
    auto* component = dynamic_cast<QRBPopupMenu::Header*>(header.customComponent.get());
    ASSERT_NE(component, nullptr);
    EXPECT_EQ(component->getName(), "General");
    // False tells juce not to treat a click as choosing the item, which is what keeps the menu
    // open.
    EXPECT_FALSE(component->isTriggeredAutomatically());
    ASSERT_TRUE(it.next());
    EXPECT_EQ(it.getItem().itemID, 378);
    EXPECT_FALSE(it.next());

    // Drawn by the look-and-feel as a header: bold text from x 10.
    component->setSize(200, 24);
    const juce::Image image = paintedImage(*component);
    // Starting at the full width means a blank image leaves 200 here and fails the upper limit
    // below.
    int left = 200;
    for (int y = 0; y < 24; ++y)
        for (int x = 0; x < 200; ++x)
            if (image.getPixelAt(x, y).getAlpha() > 0)
                left = std::min(left, x);
    EXPECT_GE(left, 10);
    EXPECT_LE(left, 12);
}

TEST(MenuHeader, UnderAnotherLookAndFeelDrawsNothingAndKeepsTheProposedSize)
{
    juce::LookAndFeel_V4 other;
    QRBPopupMenu::Header header("General");
    // A look-and-feel set on the component itself takes precedence over the default one, so the
    // header finds one that isn't a QRBLookAndFeel.
    header.setLookAndFeel(&other);
    // getIdealSize receives the proposed size in the same variables it answers in; leaving them
    // untouched is how the header accepts the proposal.
    int width = 80, height = 16;
    header.getIdealSize(width, height);
    EXPECT_EQ(width, 80);
    EXPECT_EQ(height, 16);
    header.setSize(100, 20);
    const juce::Image image = paintedImage(header);
    for (int x = 0; x < 100; ++x)
        EXPECT_EQ(image.getPixelAt(x, 10).getAlpha(), 0);
    // Detaches the header before other is destroyed, since juce expects a look-and-feel to have no
    // users left by then.
    header.setLookAndFeel(nullptr);
}

TEST_F(MenuItems, AComponentItemHasItsContentsSizeAndFillsItsHighlight)
{
    auto content = std::make_unique<juce::Component>();
    content->setSize(240, 90);
    // Ownership of the content moves into the item on the next line, so a plain pointer is kept
    // for the checks.
    juce::Component* contentPointer = content.get();
    QRBPopupMenu::CustomComponent item(std::move(content), false);
    EXPECT_FALSE(item.isTriggeredAutomatically());
    EXPECT_EQ(contentPointer->getParentComponent(), &item);
    // A plain juce component starts out invisible, so being visible here means that the item
    // showed it when taking it in.
    EXPECT_TRUE(contentPointer->isVisible());
    int width = 0, height = 0;
    item.getIdealSize(width, height);
    EXPECT_EQ(width, 240);
    EXPECT_EQ(height, 90);

    item.setSize(240, 90);
    EXPECT_EQ(paintedImage(item).getPixelAt(120, 45).getAlpha(), 0) << "not highlighted";
    item.setHighlighted(true);
    const juce::Image image = paintedImage(item);
    const uint32_t highlight = lookAndFeel.paletteColour(juce::PopupMenu::highlightedBackgroundColourId);
    // For 240 by 90 the fill covers columns 1 to 238 and rows 1 to 88, the same one-pixel inset
    // that highlighted menu items have.
    EXPECT_EQ(image.getPixelAt(120, 45).getAlpha(), highlight >> 24);
    EXPECT_EQ(image.getPixelAt(1, 1).getAlpha(), highlight >> 24);
    EXPECT_EQ(image.getPixelAt(238, 88).getAlpha(), highlight >> 24);
    EXPECT_EQ(image.getPixelAt(0, 45).getAlpha(), 0);
    EXPECT_EQ(image.getPixelAt(239, 45).getAlpha(), 0);
    EXPECT_EQ(image.getPixelAt(120, 89).getAlpha(), 0);
}

QRBVectorDrawing filledRectangle(QRBDrawingRect bounds, uint32_t colour)
{
    QRBVectorDrawing drawing;
    QRBVectorDrawing::Shape shape;
    // Bounds and path are both taken from the same rectangle, so the stated extent and the drawn
    // one can't disagree.
    shape.bounds = bounds;
    shape.path.addRect(SkRect::MakeXYWH(bounds.x, bounds.y, bounds.width, bounds.height));
    shape.fillColour = colour;
    drawing.shapes.push_back(shape);
    return drawing;
}

TEST_F(MenuItems, ADrawableItemIsSizedByItsDrawingAndDrawsIt16PxIn)
{
    juce::PopupMenu::Item choice;
    choice.itemID = 3;
    choice.isTicked = true;
    // The normal drawing is red and the highlighted one blue, with equal bounds, so a single pixel
    // tells which of them was painted.
    QRBDrawableCustomComponent item(choice, filledRectangle({2.5f, 1.0f, 40.2f, 17.3f}, 0xFFFF0000),
                                    filledRectangle({2.5f, 1.0f, 40.2f, 17.3f}, 0xFF0000FF));
    EXPECT_TRUE(item.isTriggeredAutomatically());
    EXPECT_EQ(item.item.itemID, 3);
    int width = 0, height = 0;
    item.getIdealSize(width, height);
    EXPECT_EQ(width, 59); // ceil(42.7) + 16
    // The height is rounded up from 1.0 + 17.3 = 18.3 and, unlike the width, gets no extra margin.
    // The drawing's offset counts towards both dimensions.
    EXPECT_EQ(height, 19);

    item.setSize(width, height);
    const juce::Image normal = paintedImage(item);
    // The rectangle covers roughly x 18.5 to 58.7 and y 1 to 18.3, so this point is well inside it
    // and free of edge blending.
    EXPECT_EQ(normal.getPixelAt(40, 10).getARGB(), 0xFFFF0000u);
    EXPECT_EQ(normal.getPixelAt(17, 10).getAlpha(), 0) << "the drawing starts at 16 + 2.5";
    // Only the 16 px to the left of the drawing are searched, the space where the tick of a ticked
    // item goes.
    int tickAlpha = 0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < 16; ++x)
            tickAlpha = std::max<int>(tickAlpha, normal.getPixelAt(x, y).getAlpha());
    EXPECT_GT(tickAlpha, 0) << "the tick";

    item.setHighlighted(true);
    EXPECT_EQ(paintedImage(item).getPixelAt(40, 10).getARGB(), 0xFF0000FFu);
}

// What a menu callback reported. The result starts at -2 because 0 means dismissed and -1 is the
// id of headers; the owner may rightly be null, so calls is what proves that the callback ran.
struct MenuResult
{
    int result = -2;
    juce::Component* owner = nullptr;
    int calls = 0;
};

// The parameter order is the one forComponent expects: result, component, then the extra argument.
// juce watches the component weakly and passes null once it is deleted. The MenuResult is a plain
// pointer and must outlive the callback.
void recordResult(int result, juce::Component* owner, MenuResult* out)
{
    out->result = result;
    out->owner = owner;
    ++out->calls;
}

// juce's menu window ("menu") on the desktop and showing, if there is one.
juce::Component* shownMenuWindow()
{
    auto& desktop = juce::Desktop::getInstance();
    for (int i = 0; i < desktop.getNumComponents(); ++i)
        if (auto* window = desktop.getComponent(i); window->getName() == "menu" && window->isShowing())
            return window;
    return nullptr;
}

// The menu window once it is up.
juce::Component* openMenuWindow()
{
    juce::Component* found = nullptr;
    // The predicate stores what it last saw, so if the wait ends without a window the function
    // returns null; callers have to check for that before using it.
    lrk::test::pumpMessagesUntil([&found] { return (found = shownMenuWindow()) != nullptr; });
    return found;
}

// Whether the wait succeeded is dropped here, so a test has to check the awaited state itself
// afterwards.
void runUntil(const std::function<bool()>& done) { lrk::test::pumpMessagesUntil(done); }

TEST_F(MenuItems, AnOpenMenuTakesItsItemSizesFromTheLookAndFeelAndReportsToItsOwnerWeakly)
{
    LRK_REQUIRE_DESKTOP();
    // Held by pointer so that the second half can delete it while a menu is open.
    auto owner = std::make_unique<juce::Component>("owner");
    owner->setBounds(100, 100, 300, 200);
    owner->addToDesktop(0);
    owner->setVisible(true);

    juce::PopupMenu menu;
    QRBPopupMenu::addHeader(menu, "General");
    menu.addItem(cantorPair(9, 0), "Show in Plugin Manual");
    menu.addSeparator();
    menu.addItem(cantorPair(27, 0), "Read RV47 Manual");
    const auto options = juce::PopupMenu::Options().withTargetComponent(owner.get()).withMinimumWidth(30);

    MenuResult dismissed;
    menu.showMenuAsync(options, juce::ModalCallbackFunction::forComponent(recordResult, owner.get(), &dismissed));
    juce::Component* window = openMenuWindow();
    ASSERT_NE(window, nullptr);

    int width = 0, height = 0;
    // One height for each entry in the order they were added: header, item, separator, item. The
    // menu window has one child per entry in that same order.
    std::vector<int> expectedHeights;
    QRBPopupMenu::Header("General").getIdealSize(width, height);
    expectedHeights.push_back(height);
    lookAndFeel.getIdealPopupMenuItemSizeWithOptions("Show in Plugin Manual", false, 22, width, height, options);
    expectedHeights.push_back(height);
    const int manualWidth = width;
    expectedHeights.push_back(8);
    lookAndFeel.getIdealPopupMenuItemSizeWithOptions("Read RV47 Manual", false, 22, width, height, options);
    expectedHeights.push_back(height);

    std::vector<int> heights;
    for (juce::Component* item : window->getChildren())
        heights.push_back(item->getHeight());
    EXPECT_EQ(heights, expectedHeights);
    // Only a lower limit, because the window may add borders and has to fit its widest entry.
    EXPECT_GE(window->getWidth(), manualWidth);

    // The items are drawn by the look-and-feel: the book glyph at the right of both manual rows.
    const juce::Image snapshot = window->createComponentSnapshot(window->getLocalBounds(), true, 1.0f);
    const auto inkInRow = [&](const juce::Component* item, int left, int right) {
        const juce::Rectangle<int> row = item->getBoundsInParent();
        // Every pixel is compared with one near the row's top left corner, taken as the
        // background. Any difference counts as ink, which also works on an opaque menu where alpha
        // would say nothing.
        for (int y = row.getY(); y < row.getBottom(); ++y)
            for (int x = row.getX() + left; x < row.getX() + right; ++x)
                if (snapshot.getPixelAt(x, y) != snapshot.getPixelAt(row.getX() + 1, row.getY() + 1))
                    return true;
        return false;
    };
    // In a 400 px row the searched range is 360 to 393, which takes in the glyph column from 364.
    // Children 1 and 3 are the manual entries, 0 is the header and 2 the separator.
    const int itemWidth = window->getChildComponent(1)->getWidth();
    EXPECT_TRUE(inkInRow(window->getChildComponent(1), itemWidth - 40, itemWidth - 6));
    EXPECT_TRUE(inkInRow(window->getChildComponent(3), itemWidth - 40, itemWidth - 6));
    EXPECT_FALSE(inkInRow(window->getChildComponent(0), itemWidth - 40, itemWidth - 6)) << "no glyph on a header";

    juce::PopupMenu::dismissAllActiveMenus();
    // Dismissing only takes effect through the message loop, so the callback has to be waited for.
    runUntil([&] { return dismissed.calls > 0; });
    EXPECT_EQ(dismissed.calls, 1);
    EXPECT_EQ(dismissed.result, 0);
    EXPECT_EQ(dismissed.owner, owner.get());

    MenuResult orphaned;
    menu.showMenuAsync(options, juce::ModalCallbackFunction::forComponent(recordResult, owner.get(), &orphaned));
    ASSERT_NE(openMenuWindow(), nullptr);
    // Deletes the owner between opening and closing, the moment at which a callback holding a
    // plain pointer would be handed a dangling one.
    owner.reset();
    juce::PopupMenu::dismissAllActiveMenus();
    runUntil([&] { return orphaned.calls > 0; });
    EXPECT_EQ(orphaned.calls, 1);
    EXPECT_EQ(orphaned.owner, nullptr) << "the owner is gone";
}

TEST_F(MenuItems, APressOnAComponentItemClosesTheMenusAfterItsDelay)
{
    LRK_REQUIRE_DESKTOP();
    // A window of the process has the focus, or juce closes its menus by itself.
    juce::Component focused;
    focused.setBounds(0, 0, 100, 100);
    focused.setWantsKeyboardFocus(true);
    focused.addToDesktop(0);
    focused.setVisible(true);
    focused.grabKeyboardFocus();
    ASSERT_TRUE(lrk::test::pumpMessagesUntil(
        [&] { return juce::Process::isForegroundProcess() && focused.hasKeyboardFocus(false); }));
    auto content = std::make_unique<juce::Component>();
    content->setSize(200, 60);
    auto item = std::make_unique<QRBPopupMenu::CustomComponent>(std::move(content), false);
    // A short delay keeps the test quick, and the 150 ms wait further down relies on it being well
    // below that.
    item->dismissDelayMs = 50;
    // The menu shares ownership of the item, so the pointer stays valid after the menu window has
    // closed, until menu itself is gone.
    QRBPopupMenu::CustomComponent* itemPointer = item.get();

    juce::PopupMenu menu;
    menu.addCustomItem(cantorPair(26, 0), std::move(item), nullptr, {});
    MenuResult closed;
    menu.showMenuAsync(
        juce::PopupMenu::Options().withTargetScreenArea({200, 200, 1, 1}),
        juce::ModalCallbackFunction::create([&closed](int result) { recordResult(result, nullptr, &closed); }));
    juce::Component* window = openMenuWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(itemPointer->getHeight(), 60);

    // A hand-made press at (10, 10) inside the item, passed straight to mouseDown so that no real
    // pointer is needed.
    const juce::MouseEvent press(juce::Desktop::getInstance().getMainMouseSource(), {10.0f, 10.0f}, {}, 1.0f, 0.0f,
                                 0.0f, 0.0f, 0.0f, itemPointer, itemPointer, juce::Time::getCurrentTime(),
                                 {10.0f, 10.0f}, juce::Time::getCurrentTime(), 1, false);
    itemPointer->mouseDown(press);
    // No messages have been pumped since the press, so a delayed close can't have run yet.
    EXPECT_EQ(closed.calls, 0) << "not at once";
    runUntil([&] { return closed.calls > 0; });
    EXPECT_EQ(closed.calls, 1);
    // The item's id is 351, yet the result is 0: the press dismisses the menus and does not choose
    // the item.
    EXPECT_EQ(closed.result, 0);

    // Pressed, closed by other means, and another menu opened before the delay ends: that one stays.
    menu.showMenuAsync(juce::PopupMenu::Options().withTargetScreenArea({200, 200, 1, 1}), nullptr);
    ASSERT_NE(openMenuWindow(), nullptr);
    itemPointer->mouseDown(press);
    juce::PopupMenu::dismissAllActiveMenus();
    // The first window has to be gone before the next menu opens, since openMenuWindow goes by the
    // window name and would otherwise find the old one.
    runUntil([] { return shownMenuWindow() == nullptr; });
    juce::PopupMenu other;
    other.addItem(1, "one");
    MenuResult otherClosed;
    other.showMenuAsync(juce::PopupMenu::Options().withTargetScreenArea({300, 200, 1, 1}),
                        juce::ModalCallbackFunction::create(
                            [&otherClosed](int result) { recordResult(result, nullptr, &otherClosed); }));
    ASSERT_NE(openMenuWindow(), nullptr);
    // Three times the 50 ms delay, so a close still pending from the first press would have come
    // due by now.
    lrk::test::pumpMessages(150);
    EXPECT_EQ(otherClosed.calls, 0) << "the first menu's delayed close left the second open";
    juce::PopupMenu::dismissAllActiveMenus();
    // Waits for the callback because it writes to otherClosed, a local that is about to go out of
    // scope.
    runUntil([&] { return otherClosed.calls > 0; });
}
} // namespace

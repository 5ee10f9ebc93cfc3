// The popup-menu item metrics and drawing of QRBLookAndFeel.
#include "platform/skia/core/SkCanvas.h"
#include "platform/skia/core/SkPaint.h"
#include "ui/render/QRBLookAndFeel.h"
#include "ui/render/QRBPopupMenu.h"
#include "ui/render/QRBSkiaJuceComponent.h"
#include "ui/render/fonts/QRBFonts.h"
#include "ui/render/text/QRBTextRun.h"

#include <algorithm>

namespace
{
// Changes nothing but the font of the cache's default style. Measuring and drawing both build the
// header style here, so the measured width fits the drawn text.
QRBTextStyle headerStyle(uint32_t colour)
{
    QRBTextStyle style = QRBTextLayoutCache::defaultStyle(colour);
    style.fontId = QRBFontId::textBold;
    return style;
}

// An item with a sub-menu shows its arrow unless the sub-menu holds only separators and the item
// has an id of its own.
bool showsSubMenuArrow(const juce::PopupMenu::Item& item)
{
    if (item.subMenu == nullptr)
        return false;
    // An item with id 0 keeps its arrow even over an empty sub-menu; juce uses 0 for "nothing
    // chosen", so the sub-menu is all such an item offers.
    if (item.itemID == 0)
        return true;
    for (juce::PopupMenu::MenuItemIterator it(*item.subMenu); it.next();)
        if (!it.getItem().isSeparator)
            return true;
    return false;
}

SkRect ltrb(int left, int top, int right, int bottom)
{
    return SkRect::MakeLTRB(static_cast<float>(left), static_cast<float>(top), static_cast<float>(right),
                            static_cast<float>(bottom));
}
} // namespace

// The standard item height from juce is ignored, since the height follows from the laid-out text.
void QRBLookAndFeel::getIdealPopupMenuItemSizeWithOptions(const juce::String& text, bool isSeparator, int,
                                                          int& idealWidth, int& idealHeight,
                                                          const juce::PopupMenu::Options& options)
{
    measurePopupMenuItem(text, isSeparator, idealWidth, idealHeight, options, false);
}

void QRBLookAndFeel::measurePopupMenuItem(const juce::String& text, bool isSeparator, int& idealWidth, int& idealHeight,
                                          const juce::PopupMenu::Options& options, bool isHeader)
{
    if (isSeparator)
    {
        idealWidth = 50;
        idealHeight = 8;
        return;
    }

    const std::string utf8 = text.toStdString();
    const uint32_t colour = paletteColour(juce::PopupMenu::textColourId);
    const QRBParagraph& layout =
        isHeader ? menuTextCache.getOrCreate(utf8, headerStyle(colour)) : menuTextCache.get(utf8, colour);

    // Sizes are cut to whole units before the padding is added. A text 20.6 high and 80.4 wide
    // gives an item height of 24, or 27 for a header. Its width is 80 + 34 + 30 = 144 with an icon
    // glyph, or 214 without one when the options' minimum width is 100.
    idealHeight = static_cast<int>(layout.getHeight()) + (isHeader ? 7 : 4);
    idealWidth = static_cast<int>(layout.getLongestLine()) + 34 +
                 (menuItemIconGlyph(utf8, isHeader).empty() ? options.getMinimumWidth() : 30);
}

void QRBLookAndFeel::drawPopupMenuItemWithOptions(juce::Graphics& g, const juce::Rectangle<int>& area,
                                                  bool isHighlighted, const juce::PopupMenu::Item& item,
                                                  const juce::PopupMenu::Options& options)
{
    // Over the clip's right and bottom edges, so that a partial repaint still draws at the origin.
    const juce::Rectangle<int> clip = g.getClipBounds();
    // The lambda captures its arguments by reference, so it is valid only during this call.
    drawSkiaIntoJuceGraphics(
        g, juce::Rectangle<int>(clip.getRight(), clip.getBottom()).toFloat(),
        [&](SkCanvas* canvas) { drawPopupMenuItemSkia(canvas, area, isHighlighted, item, options, false); });
}

// Divides the row from both ends: a tick column at the left, then the arrow at the right edge and
// the icon glyph to the left of the arrow. The text starts after the tick column and is painted
// last. For an area of 200 x 24 at the origin, r is 198 x 22 at (1, 1), the margin 5, x0 6, textX
// 20 and width 174.
void QRBLookAndFeel::drawPopupMenuItemSkia(SkCanvas* canvas, juce::Rectangle<int> area, bool isHighlighted,
                                           const juce::PopupMenu::Item& item, const juce::PopupMenu::Options&,
                                           bool isHeader)
{
    const bool hasSubMenu = showsSubMenuArrow(item);
    const uint32_t textColour = paletteColour(juce::PopupMenu::textColourId);

    if (item.isSeparator)
    {
        SkPaint line;
        line.setAntiAlias(true);
        line.setStyle(SkPaint::kStroke_Style);
        line.setStrokeWidth(1.0f);
        // The separator takes the text colour's red, green and blue with an alpha of 38 of 255,
        // about 15 %.
        line.setColor((textColour & 0x00FFFFFFu) | (38u << 24));
        canvas->drawLine(10.0f, 5.0f, static_cast<float>(area.getWidth() - 10), 5.0f, line);
        return;
    }

    // An ARGB value of 0 counts as no colour set, and the item falls back to the palette's text
    // colour.
    uint32_t colour = item.colour.getARGB() != 0 ? item.colour.getARGB() : textColour;
    const juce::Rectangle<int> r(area.getX() + 1, area.getY() + 1, std::max(area.getWidth() - 2, 0),
                                 std::max(area.getHeight() - 2, 0));
    // The highlight colour replaces the item's own colour too. A disabled item never gets it, even
    // under the pointer, and is dimmed instead.
    if (isHighlighted && item.isEnabled)
    {
        SkPaint fill;
        fill.setAntiAlias(true);
        fill.setColor(paletteColour(juce::PopupMenu::highlightedBackgroundColourId));
        canvas->drawRect(ltrb(r.getX(), r.getY(), r.getRight(), r.getBottom()), fill);
        colour = paletteColour(juce::PopupMenu::highlightedTextColourId);
    }
    else
    {
        colour = multiplyAlpha(colour, item.isEnabled ? 1.0f : 0.5f);
    }

    // A twentieth of the width, at most 5: a row 60 wide gets 3.
    const int margin = std::min(area.getWidth() / 20, 5);
    const int innerWidth = std::max(r.getWidth() - 2 * margin, 0);
    const int x0 = r.getX() + margin;
    // Reserved whether or not the item is ticked, so that the texts of a menu line up.
    const int tickWidth = std::min(innerWidth, isHeader ? 4 : 14);
    const int textX = x0 + tickWidth;
    int width = innerWidth - tickWidth;

    if (item.isTicked)
        drawSimpleText(canvas, ltrb(x0 - 2, r.getY(), x0 - 2 + tickWidth, r.getBottom()), menuTickGlyph, 16.0f, colour);

    if (hasSubMenu)
    {
        // In the 200-wide example the arrow covers 178 to 194. Taking its width off first makes
        // the glyph below end at 178 instead of 194.
        const int arrowWidth = std::min(width, 16);
        width -= arrowWidth;
        drawSimpleText(canvas, ltrb(textX + width, r.getY(), textX + width + arrowWidth, r.getBottom()),
                       menuSubMenuArrowGlyph, 16.0f, colour);
    }

    const std::string utf8 = item.text.toStdString();
    if (const std::string glyph = menuItemIconGlyph(utf8, isHeader); !glyph.empty())
    {
        // Beside an arrow the glyph gets 16 units instead of 30, and never more than is left of
        // the row.
        const int glyphWidth = std::min(hasSubMenu ? 16 : 30, width);
        // This factor comes on top of the dimming: full alpha in a disabled item goes from 255 to
        // 128, then to 96.
        drawSimpleText(canvas, ltrb(textX + width - glyphWidth, r.getY(), textX + width, r.getBottom()), glyph.c_str(),
                       14.0f, multiplyAlpha(colour, 0.75f));
    }

    const QRBParagraph& layout =
        isHeader ? menuTextCache.getOrCreate(utf8, headerStyle(colour)) : menuTextCache.get(utf8, colour);
    // r already starts one unit down, so an item's text has 2 units above it and about 2 below,
    // out of the 4 added when measuring; a header has 4 above and about 3 below, out of its 7.
    if (layout.getLaidOutWidth() > 0.0f)
        layout.paint(canvas, layout.rectForTopLeft(static_cast<float>(textX),
                                                   static_cast<float>(r.getY() + (isHeader ? 3 : 1))));
}

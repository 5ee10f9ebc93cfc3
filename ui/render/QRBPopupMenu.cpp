/*
 * Supplies the icon glyphs, item ids and custom item components of juce popup menus. juce asks a
 * custom item for its size and paints it, and each paint here draws through
 * drawSkiaIntoJuceGraphics. Headers leave both measuring and drawing to the QRBLookAndFeel found
 * at call time; drawing items use it only beneath their own label, and hosting items do without
 * it. Ids are packed by cantorPair and taken apart again by cantorUnpair.
 */
#include "ui/render/QRBPopupMenu.h"

#include "platform/skia/core/SkCanvas.h"
#include "platform/skia/core/SkPaint.h"
#include "ui/render/QRBLookAndFeel.h"
#include "ui/render/QRBSkiaJuceComponent.h"

#include <cmath>
#include <utility>

std::string menuItemIconGlyph(std::string_view utf8, bool isHeader)
{
    if (isHeader)
        return {};
    if (utf8 == "MIDI Learn")
        return "\xEE\x84\xA0"; // U+E120
    if (utf8 == "Diagnostics")
        return "\xEE\x84\x9E"; // U+E11E
    if (utf8 == "Preferences")
        return "\xEE\x84\x84"; // U+E104
    if (utf8 == "Reset Meters")
        return "\xEE\x84\x9F"; // U+E11F
    if (utf8 == "Language")
        return "\xEE\x84\x9C"; // U+E11C
    // The suffix is tested before the prefix, so a text that matched both would get this glyph.
    if (utf8.ends_with("Manual"))
        return "\xEE\x84\x9B"; // U+E11B
    if (utf8.starts_with("Copy as URL"))
        return "\xEE\x84\x9D"; // U+E11D
    return {};
}

int32_t cantorPair(int32_t a, int32_t b)
{
    // At a sum of 65534 the largest id is 2147385345 + 65534 = 2147450879, which still fits; at
    // 65535 a large b would overflow.
    jassert(a >= 0 && b >= 0 && static_cast<int64_t>(a) + b <= 65534);
    const int64_t sum = static_cast<int64_t>(a) + b;
    // Ids with the same sum are consecutive, with b as the offset: (2, 3) has sum 5 and gives 3 +
    // 15 = 18.
    return static_cast<int32_t>(b + sum * (sum + 1) / 2);
}

QRBCantorPair cantorUnpair(int32_t r)
{
    // The pair (0, 0) also packs to 0, so its id reads the same as a dismissed menu.
    if (r <= 0)
        return {};
    const float estimate = std::floor((std::sqrt(8.0f * static_cast<float>(r) + 1.0f) - 1.0f) / 2.0f);
    auto n = static_cast<int64_t>(estimate);
    const auto triangle = [](int64_t k) { return k * (k + 1) / 2; };
    // The two loops repair an estimate that is too high or too low, until triangle(n) <= r <
    // triangle(n + 1). That keeps b within 0 to n and a from going negative. For r = 18 the
    // estimate is 5, so b = 18 - 15 = 3 and a = 2.
    while (n > 0 && triangle(n) > r)
        --n;
    while (triangle(n + 1) <= r)
        ++n;
    const auto b = static_cast<int32_t>(r - triangle(n));
    return {static_cast<int32_t>(n - b), b};
}

namespace
{
// The first QRBLookAndFeel that the component's look-and-feel lookup gives (its own, an
// ancestor's, else juce's default), or null.
QRBLookAndFeel* qrbLookAndFeelOf(juce::Component& component)
{
    return dynamic_cast<QRBLookAndFeel*>(&component.getLookAndFeel());
}
} // namespace

namespace QRBPopupMenu
{
CustomComponent::CustomComponent(std::unique_ptr<juce::Component> contentIn, bool isTriggeredAutomatically)
    : juce::PopupMenu::CustomComponent(isTriggeredAutomatically), content(std::move(contentIn))
{
    // The size is read once, here, so the content must have its final size before it is handed
    // over. Null content leaves an ideal size of 0 x 0.
    if (content != nullptr)
    {
        idealWidth = content->getWidth();
        idealHeight = content->getHeight();
        addAndMakeVisible(*content);
    }
}

CustomComponent::~CustomComponent()
{
    // Deleting the content here takes it out of the child list while this component is still
    // whole.
    content.reset();
    stopTimer();
}

void CustomComponent::getIdealSize(int& width, int& height)
{
    width = idealWidth;
    height = idealHeight;
}

void CustomComponent::paint(juce::Graphics& g)
{
    if (!isItemHighlighted())
        return;
    // The clip's right and bottom edges, so that a partial repaint still draws at the item's origin.
    const juce::Rectangle<int> clip = g.getClipBounds();
    const auto fill = findColour(juce::PopupMenu::highlightedBackgroundColourId).getARGB();
    // The fill leaves a one-pixel margin: a 100 x 20 item is filled from (1, 1) to (99, 19). The
    // lower limit of 1 keeps the right and bottom edges from crossing the left and top ones in a
    // tiny item.
    const auto right = static_cast<float>(std::max(getWidth() - 1, 1));
    const auto bottom = static_cast<float>(std::max(getHeight() - 1, 1));
    drawSkiaIntoJuceGraphics(g, juce::Rectangle<int>(clip.getRight(), clip.getBottom()).toFloat(),
                             [&](SkCanvas* canvas) {
                                 SkPaint paint;
                                 paint.setAntiAlias(true);
                                 paint.setColor(fill);
                                 canvas->drawRect(SkRect::MakeLTRB(1.0f, 1.0f, right, bottom), paint);
                             });
}

void CustomComponent::mouseDown(const juce::MouseEvent&)
{
    if (dismissDelayMs == 0)
        return;
    // Only while this item's menu is still up: a menu opened after it closed stays open.
    juce::Component::SafePointer<CustomComponent> pressed(this);
    // The lambda keeps its own copy of the weak pointer, which turns null if the item is deleted
    // during the delay.
    juce::Timer::callAfterDelay(dismissDelayMs, [pressed] {
        if (pressed != nullptr && pressed->isShowing())
            juce::PopupMenu::dismissAllActiveMenus();
    });
}

void CustomComponent::timerCallback() { repaint(); }

Header::Header(const juce::String& text) : juce::PopupMenu::CustomComponent(false) { setName(text); }

void Header::getIdealSize(int& width, int& height)
{
    if (auto* lookAndFeel = qrbLookAndFeelOf(*this))
        lookAndFeel->measurePopupMenuItem(getName(), false, width, height, juce::PopupMenu::Options(), true);
}

void Header::paint(juce::Graphics& g)
{
    auto* lookAndFeel = qrbLookAndFeelOf(*this);
    if (lookAndFeel == nullptr)
        return;
    // getItem() is null while the component belongs to no menu item. The substitute is a local
    // because the reference below must stay valid until drawing ends.
    const juce::PopupMenu::Item standIn(getName());
    const juce::PopupMenu::Item& item = getItem() != nullptr ? *getItem() : standIn;
    drawSkiaIntoJuceGraphics(g, getLocalBounds().toFloat(), [&](SkCanvas* canvas) {
        lookAndFeel->drawPopupMenuItemSkia(canvas, getLocalBounds(), false, item, juce::PopupMenu::Options(), true);
    });
}

void addHeader(juce::PopupMenu& menu, const juce::String& text)
{
    menu.addCustomItem(-1, std::make_unique<Header>(text), nullptr, text);
}
} // namespace QRBPopupMenu

QRBDrawableCustomComponent::QRBDrawableCustomComponent(juce::PopupMenu::Item itemIn, QRBVectorDrawing normal,
                                                       QRBVectorDrawing highlighted)
    : juce::PopupMenu::CustomComponent(true), item(std::move(itemIn)), normalDrawing(std::move(normal)),
      highlightedDrawing(std::move(highlighted))
{
    item.customComponent = nullptr;
}

void QRBDrawableCustomComponent::getIdealSize(int& width, int& height)
{
    // The left offset counts towards the width because the drawing is not moved to its origin: x =
    // 2 and width 50.5 give 53 + 16 = 69.
    const QRBDrawingRect bounds = normalDrawing.getBounds();
    width = static_cast<int>(std::ceil(bounds.x + bounds.width)) + 16;
    height = static_cast<int>(std::ceil(bounds.y + bounds.height));
}

void QRBDrawableCustomComponent::paint(juce::Graphics& g)
{
    auto* lookAndFeel = qrbLookAndFeelOf(*this);
    // Read once, so that the background and the choice of drawing agree.
    const bool highlighted = isItemHighlighted();
    drawSkiaIntoJuceGraphics(g, getLocalBounds().toFloat(), [&](SkCanvas* canvas) {
        if (lookAndFeel != nullptr)
            lookAndFeel->drawPopupMenuItemSkia(canvas, getLocalBounds(), highlighted, item, juce::PopupMenu::Options(),
                                               false);
        // The drawing goes on after the item look, which would otherwise cover it. The shift must
        // equal the 16 px added in getIdealSize, or the drawing's right edge leaves the item.
        canvas->save();
        canvas->translate(16.0f, 0.0f);
        (highlighted ? highlightedDrawing : normalDrawing).draw(canvas);
        canvas->restore();
    });
}

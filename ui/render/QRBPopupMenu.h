#pragma once

#include "ui/render/drawing/QRBVectorDrawing.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

// The editor's context menus and the choice popups of indexed controls are juce::PopupMenus whose
// items QRBLookAndFeel measures and draws with Skia. This file holds what goes into them: the icon
// glyphs of certain item texts, section headers, items that host a component, items whose label is
// a vector drawing, and the packing of two small numbers into one item id.
//
// Menus are shown asynchronously and their result reaches its handler through a modal callback
// bound weakly to the owning component (juce::ModalCallbackFunction::forComponent), which passes a
// null component once the owner is gone. Message thread throughout.

// The symbol-font glyph (UTF-8) shown at the right of an item with this text, empty for none:
// "MIDI Learn" U+E120, "Diagnostics" U+E11E, "Preferences" U+E104, "Reset Meters" U+E11F,
// "Language" U+E11C (whole text, exact case), any text ending in "Manual" U+E11B, any text
// beginning with "Copy as URL" U+E11D. Headers get none.
std::string menuItemIconGlyph(std::string_view utf8, bool isHeader);

// The sub-menu arrow and the tick of items.
inline constexpr const char* menuSubMenuArrowGlyph = "\xEE\x88\xB8"; // U+E238
inline constexpr const char* menuTickGlyph = "\xE2\x9C\x94";         // U+2714

// The menu item id of (a, b): b + (a + b)(a + b + 1) / 2, the Cantor pairing. For a, b >= 0 with
// a + b <= 65534, so that the id fits 32 bits; the menus use actions up to 29 and arguments up to 12.
int32_t cantorPair(int32_t a, int32_t b);

struct QRBCantorPair
{
    int32_t a = 0; // the action (group)
    int32_t b = 0; // its argument (index)
    friend bool operator==(const QRBCantorPair&, const QRBCantorPair&) = default;
};

// The pair of an item id r > 0: n = floor((sqrt(8r + 1) - 1) / 2) estimated in single precision
// and corrected in integers (the estimate alone is one off for some ids from 10,619,135 on),
// b = r - n(n + 1) / 2, a = n - b. {0, 0} for r <= 0 (a dismissed menu gives 0, a header -1).
QRBCantorPair cantorUnpair(int32_t r);

namespace QRBPopupMenu
{
// A menu item that hosts a component (the diagnostics read-out): it owns the content, reports a
// stored ideal size, fills its highlight with Skia, and a press on it closes every open menu after
// dismissDelayMs (0: never) if its own menu is still open then. Its timer only repaints it; the builder starts the timer.
class CustomComponent : public juce::PopupMenu::CustomComponent, public juce::Timer
{
public:
    // The ideal size is the content's size; the content becomes a visible child.
    CustomComponent(std::unique_ptr<juce::Component> content, bool isTriggeredAutomatically);
    ~CustomComponent() override;

    void getIdealSize(int& width, int& height) override;
    void paint(juce::Graphics& g) override;
    void mouseDown(const juce::MouseEvent& event) override;
    void timerCallback() override;

    std::unique_ptr<juce::Component> content;
    int32_t idealWidth = 0;
    int32_t idealHeight = 0;
    int32_t dismissDelayMs = 0;
};

// A section header: not triggered by clicks (the menu stays open), drawn and measured by the
// look-and-feel in its header form. Its text is the component's name. Under a look-and-feel that is
// not a QRBLookAndFeel it draws nothing and keeps the size juce proposes.
class Header : public juce::PopupMenu::CustomComponent
{
public:
    explicit Header(const juce::String& text);

    void getIdealSize(int& width, int& height) override;
    void paint(juce::Graphics& g) override;
};

// Appends a Header with the text, item id -1, no sub-menu, titled with the text.
void addHeader(juce::PopupMenu& menu, const juce::String& text);
} // namespace QRBPopupMenu

// A choice popup item whose label is a vector drawing: the standard item look (highlight, tick,
// disabled alpha) with the drawing 16 px in from the left, the highlighted drawing while the item is
// highlighted. Triggered automatically.
class QRBDrawableCustomComponent : public juce::PopupMenu::CustomComponent
{
public:
    // The copy of item keeps no custom component of its own (item usually carries this very one,
    // which would then keep itself alive).
    QRBDrawableCustomComponent(juce::PopupMenu::Item item, QRBVectorDrawing normal, QRBVectorDrawing highlighted);

    // The drawing's right and bottom edges, rounded up, plus 16 px of width for the tick column.
    void getIdealSize(int& width, int& height) override;
    // Under a look-and-feel that is not a QRBLookAndFeel only the drawing is drawn.
    void paint(juce::Graphics& g) override;

    juce::PopupMenu::Item item;
    QRBVectorDrawing normalDrawing;
    QRBVectorDrawing highlightedDrawing;
};

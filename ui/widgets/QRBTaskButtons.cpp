/*
 * Builds large symbol buttons by type number from two tables: the local one gives look and
 * behaviour, the layout one gives glyph size and place. The map owns the buttons and is keyed by
 * type, which lets resized find each layout entry again.
 */
#include "ui/widgets/QRBTaskButtons.h"

#include "product/tables/LRK0047Layout.h"

namespace
{
struct TaskType
{
    const char* tooltip;
    unsigned states;
    juce::juce_wchar glyph;
    const char* family;
    int32_t shape;
    bool handCursor;
    bool autoAdvance;
};

TaskType taskType(int type)
{
    // Type 0 toggles between two states by itself; 2 and 3 have a single state and just report
    // clicks. Glyph 0 in the default case makes addButton skip label and shape.
    switch (type)
    {
        case 0: return {"Advanced Controls", 2, 0xE118, "Lrk Symbols", QRBTextButton::circle, false, true};
        case 2: return {"Show Plugin Options", 1, 'D', "Plugin Symbols", QRBTextButton::roundedRectangle, true, false};
        case 3: return {"Get Current Settings", 1, 'A', "Plugin Symbols", QRBTextButton::roundedRectangle, true, false};
        default: return {"", 1, 0, "", QRBTextButton::circle, false, true};
    }
}
} // namespace

QRBTaskButtons::QRBTaskButtons() = default;

QRBTaskButtons::~QRBTaskButtons() = default;

void QRBTaskButtons::addButton(int type)
{
    // Looked up first, so a type without an entry throws before anything is built or added.
    const LRK0047Params::TaskButtonLayout& entry = LRK0047Params::taskButton(type);
    const TaskType t = taskType(type);

    auto b = std::make_unique<QRBTextButton>(type, t.states);
    if (t.glyph != 0)
    {
        // No colour: the label keeps the attributed string's default, opaque black.
        juce::AttributedString label;
        label.append(juce::String::charToString(t.glyph));
        label.setFont(juce::Font(t.family, static_cast<float>(entry.size), juce::Font::plain));
        b->setText(label);
        b->setShape(t.shape);
        b->handCursor = t.handCursor;
        b->autoAdvance = t.autoAdvance;
    }
    // With focus not wanted, a click on the button hands the keyboard back to the editor.
    b->setWantsKeyboardFocus(false);
    b->setTooltip(t.tooltip);
    b->setShadow(false);

    // For a type already present the new button is dropped here, before it becomes a child.
    if (buttons.contains(type))
        return;
    // The button gets its place at the next resized, not here.
    addAndMakeVisible(*b);
    buttons.emplace(type, std::move(b));
}

void QRBTaskButtons::setTooltipOnHover(bool on)
{
    for (auto& [type, b] : buttons)
        b->tooltipOnHover = on;
}

void QRBTaskButtons::resized()
{
    for (auto& [type, b] : buttons)
    {
        const LRK0047Params::TaskButtonLayout& entry = LRK0047Params::taskButton(type);
        // Layout x counts from the parent's edge: an entry at 500 in a set standing at 480 gives
        // 20.
        b->setBounds(static_cast<int>(entry.x - static_cast<float>(getX())), static_cast<int>(entry.y),
                     static_cast<int>(entry.width), static_cast<int>(entry.height));
    }
}

bool QRBTaskButtons::updateFrame(bool force)
{
    for (auto& [type, b] : buttons)
        b->updateFrame(force);
    return false;
}

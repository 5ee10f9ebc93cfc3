#include "ui/controls/QRBControlFocusTraverser.h"

#include "product/tables/LRK0047Layout.h"
#include "ui/controls/QRBControl.h"

namespace
{
constexpr int32_t advancedPane = 2;
constexpr int positions = 69;
} // namespace

QRBControlFocusTraverser::QRBControlFocusTraverser(juce::Component& editorIn,
                                                   const std::array<QRBControl*, 69>& controlsIn, bool advancedPaneOpen)
    : editor(editorIn), controls(controlsIn), advancedOpen(advancedPaneOpen)
{}

bool QRBControlFocusTraverser::canTakeFocus(const QRBControl* control) const
{
    if (control == nullptr || !control->isVisible() || !control->isEnabled() || !control->getWantsKeyboardFocus())
        return false;
    for (const juce::Component* c = control->getParentComponent(); c != nullptr && c != &editor;
         c = c->getParentComponent())
        if (!c->isVisible())
            return false;
    return advancedOpen || control->getRecord().pane != advancedPane;
}

juce::Component* QRBControlFocusTraverser::getDefaultComponent(juce::Component*)
{
    return editor.getWantsKeyboardFocus() && editor.isEnabled() ? &editor : nullptr;
}

juce::Component* QRBControlFocusTraverser::getNextComponent(juce::Component* current) { return step(current, true); }

juce::Component* QRBControlFocusTraverser::getPreviousComponent(juce::Component* current)
{
    return step(current, false);
}

juce::Component* QRBControlFocusTraverser::step(juce::Component* current, bool forwards) const
{
    const auto& order = LRK0047Params::controlOrder();
    auto controlAt = [&](int position) {
        const int32_t index = order[static_cast<std::size_t>(((position % positions) + positions) % positions)];
        return index >= 0 && index < positions ? controls[static_cast<std::size_t>(index)] : nullptr;
    };

    const auto* control = dynamic_cast<const QRBControl*>(current);
    if (control == nullptr)
    {
        QRBControl* first = controlAt(forwards ? 0 : positions - 1);
        return canTakeFocus(first) ? first : nullptr;
    }

    const int start = control->getRecord().focusPosition;
    const int direction = forwards ? 1 : -1;
    for (int n = 1; n < positions; ++n)
        if (QRBControl* candidate = controlAt(start + direction * n); canTakeFocus(candidate))
            return candidate;
    return nullptr;
}

/*
 * Lays out a dialog's fields as a centred column and supplies the Tab orders for such dialogs.
 * setFields makes the fields children, and resized then positions them purely through transforms,
 * reading their bounds but not changing them. Both traversers search their list with indexOf and
 * move with stepIndex; the form's own one also tests whether a field can take focus.
 */
#include "ui/render/QRBGenericForm.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace
{
int roundHalfAway(double value) { return static_cast<int>(std::round(value)); }

bool isFloating(const juce::Component& child) { return static_cast<bool>(child.getProperties()["floating"]); }

bool canTakeFocus(const juce::Component& component)
{
    return component.getWantsKeyboardFocus() && component.isEnabled();
}

// The index of current in list, or the list's size when it is not there.
std::size_t indexOf(const std::vector<std::shared_ptr<juce::Component>>& list, const juce::Component* current)
{
    const auto found =
        std::find_if(list.begin(), list.end(), [current](const auto& entry) { return entry.get() == current; });
    return static_cast<std::size_t>(found - list.begin());
}

// One step through list, wrapping; from a component not in it forward gives the first entry,
// backward the last.
std::size_t stepIndex(std::size_t index, std::size_t size, bool forward)
{
    // An index equal to size is how indexOf reports a component that is not in the list. The
    // caller must rule out an empty list, for which size - 1 would wrap round.
    if (index >= size)
        return forward ? 0 : size - 1;
    if (forward)
        return index + 1 == size ? 0 : index + 1;
    return index == 0 ? size - 1 : index - 1;
}
} // namespace

QRBGenericForm::QRBGenericForm() { setInterceptsMouseClicks(false, true); }

QRBGenericForm::~QRBGenericForm() = default;

void QRBGenericForm::setFields(std::vector<std::shared_ptr<juce::Component>> list)
{
    // Removing from the back keeps the remaining indices valid. The old fields are detached before
    // the list that shares their ownership is replaced.
    for (int i = getNumChildComponents() - 1; i >= 0; --i)
        removeChildComponent(i);
    ownedChildren.clear();

    fields = std::move(list);
    for (const auto& field : fields)
    {
        // A null entry stays in fields but gets no child, so code that walks fields has to test
        // for it.
        if (field == nullptr)
            continue;
        if (dynamic_cast<QRBComponent*>(field.get()) != nullptr)
            addChild(field, true);
        else
            addAndMakeVisible(*field);
    }
    repaintTree();
}

void QRBGenericForm::resized()
{
    const int width = getWidth();
    const int height = getHeight();
    if (width <= 0 || height <= 0)
        return;

    // The widest right edge must be known before any child can be centred, hence a pass of its
    // own.
    int maxRight = 0;
    for (const juce::Component* child : getChildren())
        if (!isFloating(*child))
            maxRight = std::max(maxRight, child->getRight());

    int y = 0;
    for (juce::Component* child : getChildren())
    {
        // Children with right edges 200 and 100 get shifts of 0 and 50. With bottoms of 40 and 25,
        // the second starts at 40 and the column ends at 65.
        const int tx = roundHalfAway((maxRight - child->getRight()) * 0.5);
        // This replaces the transform of an earlier layout, so repeated resizing does not add up;
        // the last loop then builds on it.
        child->setTransform(juce::AffineTransform::translation(static_cast<float>(tx), static_cast<float>(y)));
        if (!isFloating(*child))
            y += child->getBottom();
    }

    // For a column 200 wide and 65 high in a form of 300 by 165, dx is 50 and dy is 38, from 100 x
    // 0.38196602. A column larger than the form gives negative offsets.
    const int dx = roundHalfAway((width - maxRight) * 0.5);
    const int dy = verticalGoldenPlacement != 0 ? roundHalfAway((height - y) * 0.38196602) : 0;
    for (juce::Component* child : getChildren())
        child->setTransform(child->getTransform().translated(static_cast<float>(dx), static_cast<float>(dy)));
}

std::unique_ptr<juce::ComponentTraverser> QRBGenericForm::createKeyboardFocusTraverser()
{
    // The traverser gets its own copy of the list, so it keeps the fields alive and does not
    // follow a later setFields.
    return std::make_unique<GenericFormFocusTraverser>(fields);
}

QRBGenericForm::GenericFormFocusTraverser::GenericFormFocusTraverser(
    std::vector<std::shared_ptr<juce::Component>> fieldsIn)
    : fields(std::move(fieldsIn))
{}

juce::Component* QRBGenericForm::GenericFormFocusTraverser::getDefaultComponent(juce::Component*) { return nullptr; }

juce::Component* QRBGenericForm::GenericFormFocusTraverser::getNextComponent(juce::Component* current)
{
    return step(current, true);
}

juce::Component* QRBGenericForm::GenericFormFocusTraverser::getPreviousComponent(juce::Component* current)
{
    return step(current, false);
}

juce::Component* QRBGenericForm::GenericFormFocusTraverser::step(juce::Component* current, bool forward) const
{
    if (fields.empty())
        return nullptr;
    // One lap at most: when no field qualifies there is none.
    std::size_t index = indexOf(fields, current);
    // From a field in the list the lap ends on that field itself, so a sole focusable field is
    // returned as its own successor. From entry 2 of 3, forward tries 0, 1, 2.
    for (std::size_t tried = 0; tried < fields.size(); ++tried)
    {
        index = stepIndex(index, fields.size(), forward);
        if (juce::Component* candidate = fields[index].get(); candidate != nullptr && canTakeFocus(*candidate))
            return candidate;
    }
    return nullptr;
}

QRBPresetKeyboardFocusTraverser::QRBPresetKeyboardFocusTraverser(
    const std::vector<std::shared_ptr<juce::Component>>& focusOrderIn)
    : focusOrder(focusOrderIn)
{}

juce::Component* QRBPresetKeyboardFocusTraverser::getDefaultComponent(juce::Component*)
{
    return focusOrder.empty() ? nullptr : focusOrder.front().get();
}

juce::Component* QRBPresetKeyboardFocusTraverser::getNextComponent(juce::Component* current)
{
    if (focusOrder.empty())
        return current;
    // indexOf finds the first match, so a component listed twice is always stepped from its first
    // place.
    return focusOrder[stepIndex(indexOf(focusOrder, current), focusOrder.size(), true)].get();
}

juce::Component* QRBPresetKeyboardFocusTraverser::getPreviousComponent(juce::Component* current)
{
    if (focusOrder.empty())
        return current;
    return focusOrder[stepIndex(indexOf(focusOrder, current), focusOrder.size(), false)].get();
}

std::vector<juce::Component*> QRBPresetKeyboardFocusTraverser::getAllComponents(juce::Component*)
{
    std::vector<juce::Component*> all;
    all.reserve(focusOrder.size());
    for (const auto& entry : focusOrder)
        all.push_back(entry.get());
    return all;
}

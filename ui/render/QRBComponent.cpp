/*
 * Passes presses, enablement changes, layout and redraw requests through the component tree. A
 * container keeps shared ownership of added children beside the juce child list; it walks the
 * owned list for frames and redraws, but the juce list for layout.
 */
#include "ui/render/QRBComponent.h"

#include "ui/render/QRBShowingCache.h"

#include <cassert>

void QRBComponent::mouseDown(const juce::MouseEvent& event)
{
    if (juce::Component* parent = getParentComponent())
        parent->mouseDown(event);
}

void QRBComponent::enablementChanged()
{
    const bool enabled = isEnabled();
    setInterceptsMouseClicks(enabled, enabled);
    enablementSignal.emit();
}

void QRBMetaComponent::addChild(std::shared_ptr<juce::Component> child, bool makeVisible)
{
    assert(child != nullptr);
    // Taken before the move, which leaves child empty; ownedChildren then keeps the object alive.
    juce::Component& added = *child;
    ownedChildren.push_back(std::move(child));
    if (makeVisible)
        added.setVisible(true);
    addChildComponent(added, -1);
}

void QRBMetaComponent::resized()
{
    for (juce::Component* child : getChildren())
        child->resized();
}

bool QRBMetaComponent::updateFrame(bool force)
{
    if (!isShowingCached(*this) && !force)
        return false;

    bool changed = false;
    for (const auto& child : ownedChildren)
        if (auto* component = dynamic_cast<QRBComponent*>(child.get()))
            changed = component->updateFrame(false) || changed;
    return changed;
}

void QRBMetaComponent::repaintTree()
{
    for (const auto& child : ownedChildren)
    {
        // Containers are tested first: they are Skia components too, and the second branch would
        // mark only the container, not its children.
        if (auto* meta = dynamic_cast<QRBMetaComponent*>(child.get()))
            meta->repaintTree();
        else if (auto* skia = dynamic_cast<QRBSkiaComponent*>(child.get()))
            skia->markNeedsRedraw();
    }
    markNeedsRedraw();
}

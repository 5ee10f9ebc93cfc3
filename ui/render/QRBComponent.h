#pragma once

#include "core/signals/QRBSignals.h"
#include "ui/render/QRBSkiaComponent.h"

#include <memory>
#include <vector>

// The base of all framework components. Message thread throughout.
class QRBComponent : public QRBSkiaComponent
{
public:
    QRBComponent() = default;
    ~QRBComponent() override = default;

    // Passes the press to the parent, so it travels up to the first ancestor that handles it.
    void mouseDown(const juce::MouseEvent& event) override;

    // A disabled component (or one inside a disabled parent) takes no clicks, nor do its children;
    // then every connection of enablementSignal is called.
    void enablementChanged() override;

    virtual void resetState() {}

    // The per-frame hook: the editor calls it on its top-level components every frame with force
    // false. True when something changed that must be drawn.
    virtual bool updateFrame(bool force)
    {
        (void)force;
        return false;
    }

    QRBSignals::Signal<void()> enablementSignal;
};

// A container that owns some of its children.
class QRBMetaComponent : public QRBComponent
{
public:
    QRBMetaComponent() = default;
    ~QRBMetaComponent() override = default;

    // Keeps the child (never empty) and adds it as a juce child at the end of the z-order.
    void addChild(std::shared_ptr<juce::Component> child, bool makeVisible);

    // Calls resized on every juce child, owned or not, in child order.
    void resized() override;

    // Not showing and not forced: false, nothing updated. Otherwise updateFrame(false) on every owned
    // framework child, each whatever the others return; true when any returned true.
    bool updateFrame(bool force) override;

    // Asks every framework component among the owned children, and below them in owned containers,
    // and this container itself to redraw.
    void repaintTree();

    std::vector<std::shared_ptr<juce::Component>> ownedChildren;
};

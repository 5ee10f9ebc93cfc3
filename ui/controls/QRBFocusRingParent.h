#pragma once

#include "platform/skia/core/SkPath.h"
#include "ui/controls/QRBFocusRing.h"
#include "ui/render/QRBComponent.h"

#include <atomic>
#include <memory>

// The one component of an editor that draws the keyboard-focus ring: an animated dashed outline
// around the focused component, from the ring data that component publishes. It lies over the
// focused component with a margin of 8 px and takes neither clicks nor focus.
//
// Threads: setFocusedComponent, updateFrame and snapshotRing on the message thread; setRingStyle
// and the painter on the render thread. The render thread sees ring data only as the copy that
// snapshotRing made (the components keep writing their own ring data every frame), handed over
// with the frame snapshot.
class QRBFocusRingParent : public QRBComponent
{
public:
    class Painter;

    QRBFocusRingParent();
    ~QRBFocusRingParent() override;

    // Message thread, when the focused component changed: its ring data (none for a component that
    // is not a QRBFocusRing), and the ring parent placed over it.
    void setFocusedComponent(juce::Component* component);

    // Redraws every frame while a ring is shown (its dashes move), and once after a change.
    bool updateFrame(bool force) override;

    // Message thread: a copy of the focused component's ring data for this frame; empty when no
    // focus-ring component is focused.
    std::shared_ptr<const QRBFocusRing::Data> snapshotRing() const;

    // Render thread: takes a ring description (noRing() when the snapshot holds none); a description
    // equal to the last one changes nothing.
    void setRingStyle(const QRBFocusRing::Data& description);

    // The description of no ring: the defaults with id -1.
    static const QRBFocusRing::Data& noRing();

    std::shared_ptr<QRBFocusRing::Data> getFocusedRingData() const { return focusedRing.load(); }
    const std::shared_ptr<Painter>& getRingPainter() const noexcept { return painter; }

private:
    bool changed = false;
    std::atomic<std::shared_ptr<QRBFocusRing::Data>> focusedRing;
    QRBFocusRing::Data appliedRing; // render thread
    std::shared_ptr<Painter> painter;
};

class QRBFocusRingParent::Painter : public QRBSkiaComponent::PainterBase
{
public:
    // Dash lengths stretched so that a whole number of dashes fits the ring.
    struct DashFit
    {
        bool dashed = false; // false: a solid ring
        float dash = 0.0f;
        float gap = 0.0f;
        float phase = 0.0f;
    };

    Painter() : PainterBase(0) {}

    // Render thread. Draws the ring when it is visible; the dashes advance by 1/90 of a period on
    // every paint.
    void paint(SkCanvas* canvas) override;

    // The ring's path in the focused component's coordinates, before its transform.
    static SkPath ringPath(const QRBFocusRing::Data& ring);

    // n = round(length / (dash + gap)) whole periods; a ring too short for one period (n = 0), or
    // a pattern without length, is drawn solid. phase is the animation phase (-1..1).
    static DashFit fitDashes(float pathLength, float dash, float gap, float phase);

    QRBFocusRing::Data ring; // render thread: the description last applied
    float phase = 0.0f;      // render thread
};

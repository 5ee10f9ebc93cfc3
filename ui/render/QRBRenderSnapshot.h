#pragma once

#include "ui/render/LRKTripleBuffer.h"
#include "ui/render/QRBSkiaComponent.h"

#include <memory>
#include <utility>
#include <vector>

// One frame's view of the component tree: the root records collected from the editor window and the
// focus-ring data of that frame.
template <typename FocusRingData>
struct QRBRenderSnapshot
{
    std::vector<QRBSkiaComponent::RenderRecord> roots;
    std::shared_ptr<const FocusRingData> focusRing;
};

// The editor's frame hand-over: the message thread builds a snapshot every timer tick and publishes
// it; the render thread takes the newest at the start of each frame, or keeps the one it has when
// nothing new came. The snapshot a frame uses keeps its Scaffolds (and their painters) alive.
template <typename FocusRingData>
class QRBRenderSnapshotExchange
{
public:
    using Snapshot = QRBRenderSnapshot<FocusRingData>;

    // Message thread: collects the records of the window's Skia descendants (no clip) into the
    // staging snapshot, with the ring data, and publishes it. The staging snapshot's vector keeps
    // its capacity from frame to frame; the records it held are released here.
    void publishFrom(const juce::Component& window, std::shared_ptr<const FocusRingData> focusRing)
    {
        Snapshot& staging = slots.back();
        staging.roots.clear();
        collectChildren(staging.roots, window);
        staging.focusRing = std::move(focusRing);
        slots.publish();
    }

    // Message thread: publishes a snapshot built elsewhere.
    void publish(Snapshot snapshot)
    {
        slots.back() = std::move(snapshot);
        slots.publish();
    }

    // Render thread: the newest published snapshot (an empty one before the first). Valid until the
    // next call.
    const Snapshot& acquire()
    {
        slots.take();
        return slots.front();
    }

private:
    LRKTripleBuffer<Snapshot> slots;
};

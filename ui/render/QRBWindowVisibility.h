#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <memory>
#include <utility>

// Whether a window is on the screen, told by the window system's own events rather than asked on
// every frame: the window and all its ancestors mapped (a host that hides its plug-in window
// unmaps it or a window above it), and none of them fully covered by other windows. On X11 a
// connection of its own selects map, unmap, reparent and visibility events on the window and its
// ancestors, and juce's message loop hands them over when they arrive; nothing is asked of the
// server between events. (A window the server redirects off screen, as it does juce's own windows
// of another depth than their parent, reports itself never covered; its host's window does.)
// Without a window system, or before a window is followed, the window counts as visible.
//
// Message thread only.
class QRBWindowVisibility
{
public:
    QRBWindowVisibility();
    ~QRBWindowVisibility();

    QRBWindowVisibility(const QRBWindowVisibility&) = delete;
    QRBWindowVisibility& operator=(const QRBWindowVisibility&) = delete;

    // Follows the window of a peer (its native handle), or none. The same peer again changes
    // nothing; a new one is looked at once (a few requests to the server).
    void follow(const juce::ComponentPeer* peer);

    bool isVisible() const { return visible; }
    // True once after the window came back on the screen (its picture must be shown again).
    bool takeBecameVisible() { return std::exchange(becameVisible, false); }

    // Any pending events of the connection are handled now (juce's message loop does it when they
    // arrive).
    void handlePendingEvents();

private:
    struct Connection;

    void update(bool nowVisible);

    std::unique_ptr<Connection> connection;
    const juce::ComponentPeer* followed = nullptr;
    juce::uint32 followedId = 0;
    bool visible = true;
    bool becameVisible = false;
};

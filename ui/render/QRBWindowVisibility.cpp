// Follows one window over an X11 connection of its own and reduces its state to a single visible
// flag. Following a window records it with its ancestors and starts from their current map states;
// later events edit the sets of unmapped and covered windows, and the window is visible while both
// are empty. Whatever prevents watching makes it count as visible. The define must precede the
// first juce header, as it makes juce_gui_basics include the X11 headers.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include "ui/render/QRBWindowVisibility.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <algorithm>
#include <vector>

// Owns the display connection and what is known about the chain of windows. X11 keeps event masks
// per client, so selecting events here leaves juce's own selection on the same windows untouched.
struct QRBWindowVisibility::Connection
{
    ~Connection()
    {
        if (display == nullptr)
            return;
        // Unregistered before the display closes, since closing releases the descriptor and its
        // number may be reused.
        juce::LinuxEventLoop::unregisterFdCallback(socket);
        juce::X11Symbols::getInstance()->xCloseDisplay(display);
    }

    // Selects the events on the window and each ancestor below the root and reads which of them
    // are unmapped now; the replies come after the selection, so no later change is missed.
    void watchAncestors()
    {
        auto* x = juce::X11Symbols::getInstance();
        chain.clear();
        unmapped.clear();
        // Covering is known only from events, so after each new walk every window counts as
        // uncovered until told otherwise.
        covered.clear();
        for (::Window w = window; w != 0;)
        {
            ::Window root = 0, parent = 0;
            ::Window* children = nullptr;
            unsigned int count = 0;
            // A result of 0 ends the walk with the windows found so far. The children list belongs
            // to the caller even though it is not used.
            const auto queried = x->xQueryTree(display, w, &root, &parent, &children, &count);
            if (children != nullptr)
                x->xFree(children);
            if (queried == 0)
                break;
            x->xSelectInput(display, w, StructureNotifyMask | VisibilityChangeMask);
            chain.push_back(w);
            if (parent == root)
                break;
            w = parent;
        }
        for (const ::Window w : chain)
        {
            XWindowAttributes attributes{};
            // A mapped window below an unmapped one reports IsUnviewable, not IsUnmapped. Only the
            // window that is itself unmapped enters the set, and its own MapNotify takes it out.
            if (x->xGetWindowAttributes(display, w, &attributes) != 0 && attributes.map_state == IsUnmapped)
                unmapped.push_back(w);
        }
    }

    bool inChain(::Window w) const { return std::find(chain.begin(), chain.end(), w) != chain.end(); }

    // Keeps each window at most once, so repeated events of the same kind change nothing.
    static void mark(std::vector<::Window>& set, ::Window w, bool in)
    {
        const bool present = std::find(set.begin(), set.end(), w) != set.end();
        if (in && !present)
            set.push_back(w);
        else if (!in && present)
            std::erase(set, w);
    }

    ::Display* display = nullptr;
    int socket = -1;
    ::Window window = 0;
    std::vector<::Window> chain; // the window, its parent, ... up to a child of the root
    std::vector<::Window> unmapped;
    std::vector<::Window> covered; // fully obscured, as their last visibility event told
};

QRBWindowVisibility::QRBWindowVisibility() = default;

QRBWindowVisibility::~QRBWindowVisibility() = default;

void QRBWindowVisibility::follow(const juce::ComponentPeer* peer)
{
    // The id is compared as well as the pointer, because a new peer can be created at the address
    // of a deleted one.
    const juce::uint32 id = peer != nullptr ? peer->getUniqueID() : 0;
    if (peer == followed && id == followedId)
        return;
    followed = peer;
    followedId = id;
    connection.reset();
    if (peer == nullptr || juce::XWindowSystem::getInstanceWithoutCreating() == nullptr)
    {
        update(true);
        return;
    }

    auto* x = juce::X11Symbols::getInstance();
    auto made = std::make_unique<Connection>();
    made->display = x->xOpenDisplay(nullptr);
    if (made->display == nullptr)
    {
        update(true);
        return;
    }
    made->socket = x->xConnectionNumber(made->display);
    made->window = reinterpret_cast<::Window>(peer->getNativeHandle());
    made->watchAncestors();
    // Stored before the callback is registered, as the callback reaches the connection through
    // this member.
    connection = std::move(made);
    // Called from juce's message loop, inside whatever host call runs it: nothing may leave.
    juce::LinuxEventLoop::registerFdCallback(connection->socket, [this](int) {
        try
        {
            handlePendingEvents();
        }
        catch (...)
        {
            update(true);
        }
    });
    update(connection->unmapped.empty());
}

void QRBWindowVisibility::handlePendingEvents()
{
    if (connection == nullptr)
        return;
    auto* x = juce::X11Symbols::getInstance();
    Connection& c = *connection;
    // Drains the queue completely: Xlib may have read several events from the socket at once, and
    // the socket does not signal again for those.
    while (x->xPending(c.display) > 0)
    {
        XEvent event{};
        x->xNextEvent(c.display, &event);
        switch (event.type)
        {
            case VisibilityNotify:
                // Windows that left the chain after a reparent still send events, which this test
                // drops.
                if (c.inChain(event.xvisibility.window))
                    Connection::mark(c.covered, event.xvisibility.window,
                                     event.xvisibility.state == VisibilityFullyObscured);
                break;
            // Needs no chain test, since removing a window that is not in the set does nothing.
            case MapNotify: Connection::mark(c.unmapped, event.xmap.window, false); break;
            case UnmapNotify:
                if (c.inChain(event.xunmap.window))
                    Connection::mark(c.unmapped, event.xunmap.window, true);
                break;
            case ReparentNotify:
                // The ancestors have changed, so the chain and the map states are read afresh.
                if (c.inChain(event.xreparent.window))
                    c.watchAncestors();
                break;
            default: break;
        }
    }
    // Decided once per batch, so states passed through inside it are not reported.
    update(c.unmapped.empty() && c.covered.empty());
}

void QRBWindowVisibility::update(bool nowVisible)
{
    // Set only on the change from hidden to visible, and kept until taken, even if the window is
    // hidden again meanwhile. The flag starts as visible, so first following a visible window does
    // not set it.
    if (nowVisible && !visible)
        becameVisible = true;
    visible = nowVisible;
}

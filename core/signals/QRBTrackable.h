#pragma once

#include "core/signals/QRBConnection.h"

#include <memory>
#include <vector>

namespace QRBSignals
{

// Base of every receiver: the links made for it are cut when it is destroyed, so no signal
// calls into a destroyed receiver. Copies and moves start with no connections of their own.
class Trackable
{
public:
    Trackable() = default;
    Trackable(const Trackable&) noexcept {}
    Trackable& operator=(const Trackable&) noexcept { return *this; }

    virtual ~Trackable() { disconnectAll(); }

    // Called by Signal::connect.
    void track(std::weak_ptr<Lib::ConnectionBase> connection)
    {
        // Drop references whose signal has gone, so a receiver that is reconnected often
        // (rebuilt rows, reopened popups) does not grow its list without bound.
        std::erase_if(trackedConnections, [](const auto& w) { return w.expired(); });
        trackedConnections.push_back(std::move(connection));
    }

    void disconnectAll()
    {
        // Disconnecting can destroy nothing here (the signal keeps the strong references),
        // but take the list first so a receiver that reconnects from a slot is not confused.
        auto connections = std::move(trackedConnections);
        trackedConnections.clear();

        for (auto& weak : connections)
            if (auto c = weak.lock())
                c->disconnect();
    }

private:
    std::vector<std::weak_ptr<Lib::ConnectionBase>> trackedConnections;
};

} // namespace QRBSignals

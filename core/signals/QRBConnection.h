#pragma once

#include "core/signals/QRBSignalLink.h"

#include <memory>

namespace QRBSignals
{
namespace Lib
{

// What a receiver tracks of each link made for it.
class ConnectionBase
{
public:
    virtual ~ConnectionBase() = default;
    virtual void disconnect() = 0;
    virtual bool isConnected() const noexcept = 0;
};

// The link one `connect` made into one signal's ring. Owned by the signal's connection list
// (its only strong reference); receivers hold it weakly.
template <typename Function>
class Connection final : public ConnectionBase
{
public:
    using LinkType = Link<Function>;

    Connection(LinkType** ringHolderIn, LinkType* linkIn) noexcept : ringHolder(ringHolderIn), link(linkIn) {}

    ~Connection() override { disconnect(); }

    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    // Harmless when repeated: the second call finds the holder cleared.
    void disconnect() override
    {
        if (ringHolder == nullptr)
            return;

        if (LinkType* head = *ringHolder)
        {
            for (LinkType* l = head->next; l != head; l = l->next)
            {
                if (l == link)
                {
                    l->unlink();
                    break;
                }
            }
        }

        ringHolder = nullptr;
    }

    bool isConnected() const noexcept override { return ringHolder != nullptr; }

private:
    LinkType** ringHolder; // the signal's ring field, so a connection sees the ring appear or go
    LinkType* link;
};

} // namespace Lib

// A caller's handle on one connection. Holds no ownership: when the signal or the receiver has
// gone, the handle reports not connected and disconnect does nothing.
class Connection
{
public:
    Connection() = default;
    explicit Connection(std::weak_ptr<Lib::ConnectionBase> c) noexcept : connection(std::move(c)) {}

    void disconnect()
    {
        if (auto c = connection.lock())
            c->disconnect();
    }

    bool isConnected() const
    {
        auto c = connection.lock();
        return c != nullptr && c->isConnected();
    }

private:
    std::weak_ptr<Lib::ConnectionBase> connection;
};

} // namespace QRBSignals

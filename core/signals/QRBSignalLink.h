#pragma once

#include <functional>
#include <utility>

namespace QRBSignals::Lib
{

// One node of a signal's circular, doubly linked ring.
//
// The ring owns one reference to every link. An emission takes a further reference on the
// link it is visiting, so a link that is cut while an emission stands on it stays in the ring
// (with its function kept but no longer called) until the emission moves on; only then is it
// spliced out and deleted. Every link that is reachable from the ring therefore has valid
// neighbours, whatever the receivers connect or disconnect while they are being called.
template <typename Function>
struct Link
{
    Link* next = this;
    Link* previous = this;
    Function function;
    int referenceCount = 1; // plain int: a signal is used by one thread at a time
    bool cut = false;

    explicit Link(Function f, int initialReferences = 1) : function(std::move(f)), referenceCount(initialReferences) {}

    Link(const Link&) = delete;
    Link& operator=(const Link&) = delete;

    bool isCallable() const noexcept { return !cut && static_cast<bool>(function); }

    void addReference() noexcept { ++referenceCount; }

    // Deletes the link when the last reference goes; a cut link leaves the ring at that moment.
    void releaseReference() noexcept
    {
        if (--referenceCount > 0)
            return;

        spliceOut();
        delete this;
    }

    // Inserts this link just before `head`, i.e. last in calling order.
    void insertBefore(Link* head) noexcept
    {
        next = head;
        previous = head->previous;
        previous->next = this;
        head->previous = this;
    }

    // Cuts the link: it is never called again and drops the ring's reference.
    void unlink() noexcept
    {
        if (cut)
            return;

        cut = true;
        releaseReference();
    }

private:
    void spliceOut() noexcept
    {
        if (next != nullptr)
            next->previous = previous;
        if (previous != nullptr)
            previous->next = next;
    }
};

} // namespace QRBSignals::Lib

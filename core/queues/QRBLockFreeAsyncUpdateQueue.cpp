#include "core/queues/QRBLockFreeAsyncUpdateQueue.h"

QRBLockFreeAsyncUpdateQueue::QRBLockFreeAsyncUpdateQueue()
{
    workThread.setStandingJob([this] { triggerAsyncUpdate(); }); // captures one pointer: no allocation
}

QRBLockFreeAsyncUpdateQueue::~QRBLockFreeAsyncUpdateQueue()
{
    // Let a trigger job in flight finish first, so nothing re-arms the update after the cancel.
    workThread.waitUntilIdle();
    cancelPendingUpdate();
}

bool QRBLockFreeAsyncUpdateQueue::push(Function function)
{
    const bool accepted = ring.push(std::move(function));

    // A trigger while the previous one still runs makes it run again: the request is never lost
    // and the audio thread never waits.
    if (!pending.exchange(true, std::memory_order_acq_rel))
        workThread.trigger();

    return accepted;
}

void QRBLockFreeAsyncUpdateQueue::handleAsyncUpdate()
{
    // Cleared first: a push that lands during the drain below asks for another update.
    pending.exchange(false, std::memory_order_acq_rel);
    ring.drain(this);
}

#pragma once

#include "core/queues/QRBFunctionQueue.h"
#include "dsp/threads/LRKSingleFunctionWorkThread.h"

#include <juce_events/juce_events.h>

#include <atomic>

// Carries work from the audio thread to the message thread. The audio thread never posts a
// window message itself: the first push of a burst triggers the queue's own work thread, which
// asks JUCE for the update, and the message thread then runs every waiting function in push
// order. The processor
// exposes it as QRBAudioProcessor::LockFreeAsyncUpdateQueue.
class QRBLockFreeAsyncUpdateQueue : public juce::AsyncUpdater
{
public:
    using Function = QRBFunctionQueue<QRBLockFreeAsyncUpdateQueue>::Function;

    QRBLockFreeAsyncUpdateQueue();

    // Runs none of the functions still waiting.
    ~QRBLockFreeAsyncUpdateQueue() override;

    QRBLockFreeAsyncUpdateQueue(const QRBLockFreeAsyncUpdateQueue&) = delete;
    QRBLockFreeAsyncUpdateQueue& operator=(const QRBLockFreeAsyncUpdateQueue&) = delete;

    // Audio thread (one producer). Dropped when the ring is full. Takes no lock and never waits
    // (the work thread is woken without blocking); allocates nothing for a function that fits
    // std::function's small buffer.
    bool push(Function function);

    // Message thread, through JUCE.
    void handleAsyncUpdate() override;

    // Any thread: returns once the trigger job, if any, has posted its message.
    void waitForTrigger() { workThread.waitUntilIdle(); }

    bool isUpdatePending() const noexcept { return pending.load(std::memory_order_acquire); }

private:
    QRBFunctionQueue<QRBLockFreeAsyncUpdateQueue> ring{false};
    LRKSingleFunctionWorkThread workThread;
    // True from the first request of a burst until the message thread starts handling it.
    std::atomic<bool> pending{false};
};

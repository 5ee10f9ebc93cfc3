/*
 * Checks a queue that threads push functions to and the message thread runs. A push asks for an
 * update, waitForTrigger lets that request arrive, and handleUpdateNowIfNeeded then runs what is
 * waiting, in order. No test runs the message loop, so functions run only where a test handles the
 * update itself.
 */
#include "core/queues/QRBLockFreeAsyncUpdateQueue.h"
#include "tests/support/AllocationCounter.h"

#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

namespace
{
// The test thread becomes JUCE's message thread.
class AsyncUpdateQueue : public ::testing::Test
{
protected:
    juce::ScopedJuceInitialiser_GUI juce;
};
} // namespace

TEST_F(AsyncUpdateQueue, TenPushesInOneBlockTriggerOneUpdateThatRunsThemInOrder)
{
    QRBLockFreeAsyncUpdateQueue queue;
    std::vector<int> ran;
    for (int i = 0; i < 10; ++i)
        queue.push([&ran, i](QRBLockFreeAsyncUpdateQueue*) { ran.push_back(i); });

    EXPECT_TRUE(queue.isUpdatePending());
    queue.waitForTrigger();
    EXPECT_TRUE(ran.empty()); // nothing runs before the message thread handles it

    queue.handleUpdateNowIfNeeded();
    EXPECT_EQ(ran, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
    EXPECT_FALSE(queue.isUpdatePending());

    queue.handleUpdateNowIfNeeded(); // one update only
    EXPECT_EQ(ran.size(), 10u);
}

// Both outcomes are accepted because the drain may or may not see a function pushed while it runs.
// What must not happen is that the function waits with no update pending, since nothing would then
// run it.
TEST_F(AsyncUpdateQueue, PushDuringTheDrainIsNeverLost)
{
    QRBLockFreeAsyncUpdateQueue queue;
    std::vector<int> ran;
    queue.push([&ran](QRBLockFreeAsyncUpdateQueue* q) {
        ran.push_back(1);
        q->push([&ran](QRBLockFreeAsyncUpdateQueue*) { ran.push_back(2); });
    });
    queue.waitForTrigger();
    queue.handleUpdateNowIfNeeded();
    // The second push either ran in the same drain or asked for a new update.
    if (ran.size() == 1)
    {
        EXPECT_TRUE(queue.isUpdatePending());
        queue.waitForTrigger();
        queue.handleUpdateNowIfNeeded();
    }
    EXPECT_EQ(ran, (std::vector<int>{1, 2}));
}

TEST_F(AsyncUpdateQueue, DestroyingWithAnUpdatePendingRunsNothing)
{
    // The functions share ownership of the counter, so it outlives the queue and can still be read
    // after the inner scope.
    auto ran = std::make_shared<std::atomic<int>>(0);
    {
        QRBLockFreeAsyncUpdateQueue queue;
        for (int i = 0; i < 5; ++i)
            queue.push([ran](QRBLockFreeAsyncUpdateQueue*) { ++*ran; });
    }
    EXPECT_EQ(ran->load(), 0);
}

TEST_F(AsyncUpdateQueue, PushFromAnotherThreadAllocatesNothing)
{
    QRBLockFreeAsyncUpdateQueue queue;
    std::atomic<int> ran{0};
    // Starts at 1 so that the check for 0 passes only if the thread has stored its own count.
    std::size_t allocations = 1;
    std::thread audio([&] {
        // Created inside the thread, so the cost of starting the thread is not counted.
        lrk::test::AllocationCounter counter;
        for (int i = 0; i < 10; ++i)
            queue.push([&ran](QRBLockFreeAsyncUpdateQueue*) { ++ran; });
        allocations = counter.allocations();
    });
    // The join makes the plain allocation count readable here without a lock.
    audio.join();
    queue.waitForTrigger();
    queue.handleUpdateNowIfNeeded();
    EXPECT_EQ(allocations, 0u);
    EXPECT_EQ(ran.load(), 10);
}

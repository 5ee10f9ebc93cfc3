#include "dsp/threads/LRKSingleFunctionWorkThread.h"
#include "tests/support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace
{
// A capture whose destructor records the thread it died on.
struct ThreadStamp
{
    explicit ThreadStamp(std::atomic<std::thread::id>* where) : diedOn(where) {}
    std::atomic<std::thread::id>* diedOn;
    ~ThreadStamp() { diedOn->store(std::this_thread::get_id()); }
};
} // namespace

TEST(WorkThread, WaitOnFreshObjectReturnsAtOnce)
{
    LRKSingleFunctionWorkThread worker;
    worker.waitUntilIdle();
    EXPECT_FALSE(worker.isPending());
}

TEST(WorkThread, EveryJobRunsExactlyOnceInOrder)
{
    LRKSingleFunctionWorkThread worker;
    std::atomic<int> runs{0};
    std::atomic<int> lastSeen{-1};
    std::atomic<bool> outOfOrder{false};
    constexpr int jobs = 500;
    for (int i = 0; i < jobs; ++i)
    {
        worker.runFunction([&, i] {
            if (lastSeen.load() != i - 1)
                outOfOrder = true;
            lastSeen = i;
            ++runs;
        });
    }
    worker.waitUntilIdle();
    EXPECT_EQ(runs.load(), jobs);
    EXPECT_FALSE(outOfOrder.load());
    EXPECT_FALSE(worker.isPending());
}

TEST(WorkThread, SecondHandOverWaitsForTheFirstJob)
{
    LRKSingleFunctionWorkThread worker;
    std::atomic<bool> release{false};
    std::atomic<bool> firstDone{false};
    std::atomic<bool> secondSawFirstDone{false};
    worker.runFunction([&] {
        while (!release.load())
            std::this_thread::yield();
        firstDone = true;
    });
    std::thread releaser([&] { release = true; });
    worker.runFunction([&] { secondSawFirstDone = firstDone.load(); });
    worker.waitUntilIdle();
    releaser.join();
    EXPECT_TRUE(secondSawFirstDone.load());
}

TEST(WorkThread, DestructionWaitsForARunningJob)
{
    std::atomic<bool> started{false};
    std::atomic<bool> finished{false};
    {
        LRKSingleFunctionWorkThread worker;
        worker.runFunction([&] {
            started = true;
            for (int i = 0; i < 1000; ++i)
                std::this_thread::yield();
            finished = true;
        });
        while (!started.load())
            std::this_thread::yield();
    }
    EXPECT_TRUE(finished.load());
}

TEST(WorkThread, DestroyingAnIdleObjectEndsPromptly)
{
    // A lost wake-up would leave the destructor's join waiting forever; a healthy one takes
    // microseconds, so fifty within ten seconds measures no speed, even on a loaded machine.
    constexpr auto bound = std::chrono::seconds(10);
    // Shared with the destroying thread, which may outlive the test when it hangs.
    auto destroyed = std::make_shared<std::promise<void>>();
    auto done = destroyed->get_future();
    std::thread destroyer([destroyed] {
        for (int i = 0; i < 50; ++i)
            LRKSingleFunctionWorkThread worker;
        destroyed->set_value();
    });
    const bool ended = done.wait_for(bound) == std::future_status::ready;
    EXPECT_TRUE(ended);
    if (ended)
        destroyer.join();
    else
        destroyer.detach(); // hung in a join: the run reports the failure instead of hanging too
}

TEST(WorkThread, JobCapturesAreDestroyedOnTheWorker)
{
    std::atomic<std::thread::id> diedOn{};
    LRKSingleFunctionWorkThread worker;
    // Built in place and held only by the job: a copied-from temporary or a second reference here
    // would stamp this thread whenever the worker finished first.
    worker.runFunction([stamp = std::make_shared<ThreadStamp>(&diedOn)] {});
    worker.waitUntilIdle();
    EXPECT_NE(diedOn.load(), std::thread::id{});
    EXPECT_NE(diedOn.load(), std::this_thread::get_id());
}

TEST(WorkThread, HandOverOfAThisCapturingJobAllocatesNothing)
{
    struct Owner
    {
        LRKSingleFunctionWorkThread worker;
        std::atomic<int> runs{0};
        void work() { ++runs; }
    } owner;

    // Warm-up: the first hand-over replaces the constructor's job.
    owner.worker.runFunction([o = &owner] { o->work(); });
    owner.worker.waitUntilIdle();

    lrk::test::AllocationCounter counter;
    for (int i = 0; i < 100; ++i)
        owner.worker.runFunction([o = &owner] { o->work(); });
    owner.worker.waitUntilIdle();
    EXPECT_EQ(counter.allocations(), 0u);
    EXPECT_EQ(owner.runs.load(), 101);
}

TEST(WorkThread, ManyCallersWaitingTogetherAreAllReleased)
{
    // Two waiters on one condition used to be able to swallow each other's wake-up.
    LRKSingleFunctionWorkThread worker;
    std::atomic<int> runs{0};
    std::mutex handOver; // hand-overs are serialised by the owner
    std::vector<std::thread> callers;
    for (int t = 0; t < 4; ++t)
    {
        callers.emplace_back([&] {
            for (int i = 0; i < 200; ++i)
            {
                {
                    std::lock_guard<std::mutex> lock(handOver);
                    worker.runFunction([&] { ++runs; });
                }
                worker.waitUntilIdle();
            }
        });
    }
    for (auto& c : callers)
        c.join();
    worker.waitUntilIdle();
    EXPECT_EQ(runs.load(), 800);
}

TEST(WorkThread, TryingAHandOverNeverWaitsAndIsRefusedWhileAJobRuns)
{
    LRKSingleFunctionWorkThread worker;
    std::atomic<bool> release{false};
    std::atomic<int> runs{0};
    ASSERT_TRUE(worker.tryRunFunction([&] {
        while (!release.load())
            std::this_thread::yield();
        ++runs;
    }));
    // The worker is held in its job: the attempts return at once, refused.
    for (int i = 0; i < 100; ++i)
        EXPECT_FALSE(worker.tryRunFunction([&] { ++runs; }));
    EXPECT_TRUE(worker.isPending());
    release = true;
    worker.waitUntilIdle();
    EXPECT_TRUE(worker.tryRunFunction([&] { ++runs; }));
    worker.waitUntilIdle();
    EXPECT_EQ(runs.load(), 2);
}

// The standing job: a trigger while it runs makes it run once more afterwards, so the last
// request is always served; triggers never wait and allocate nothing.
TEST(WorkThread, ATriggerWhileTheStandingJobRunsRunsItAgain)
{
    LRKSingleFunctionWorkThread worker;
    std::atomic<bool> release{false};
    std::atomic<int> runs{0};
    std::atomic<int> triggersSeenByLastRun{-1};
    std::atomic<int> triggers{0};
    std::atomic<bool> started{false};
    worker.setStandingJob([&] {
        const int seen = triggers.load();
        started = true;
        if (runs.load() == 0)
            while (!release.load())
                std::this_thread::yield();
        triggersSeenByLastRun = seen;
        ++runs;
    });
    lrk::test::AllocationCounter counter;
    ++triggers;
    worker.trigger();
    while (!started.load())
        std::this_thread::yield();
    for (int i = 0; i < 5; ++i)
    {
        ++triggers;
        worker.trigger(); // the first run is held: these return at once
    }
    EXPECT_EQ(counter.allocations(), 0u);
    release = true;
    worker.waitUntilIdle();
    EXPECT_GE(runs.load(), 2);
    EXPECT_EQ(triggersSeenByLastRun.load(), 6); // a run started after the last trigger
}

/*
 * Checks that separate LRKSingleFunctionWorkThread slots share one worker thread. The helpers read
 * Linux's per-thread entries under /proc to find threads by name and to count how often one went
 * to sleep. Blocker keeps the worker busy, so the tests can observe queued and refused jobs
 * without racing it.
 */
#include "dsp/threads/LRKSingleFunctionWorkThread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <dirent.h>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace
{
// Ids of this process's threads that carry the name (as top -H shows them).
std::vector<std::string> threadsNamed(const std::string& name)
{
    std::vector<std::string> ids;
    DIR* tasks = ::opendir("/proc/self/task");
    if (tasks == nullptr)
        return ids;
    while (const dirent* entry = ::readdir(tasks))
    {
        const std::string id = entry->d_name;
        if (id.front() == '.')
            continue;
        std::ifstream comm("/proc/self/task/" + id + "/comm");
        std::string text;
        // A thread that exits during the scan leaves the read empty, so it simply doesn't match.
        std::getline(comm, text);
        if (text == name)
            ids.push_back(id);
    }
    ::closedir(tasks);
    return ids;
}

// A joined thread can stay listed for a moment after the join returns, until the kernel reaps it.
bool noThreadNamedWithin(const std::string& name, std::chrono::milliseconds limit)
{
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!threadsNamed(name).empty())
    {
        // The list is read before the clock, so even a zero limit gets one full check.
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

long voluntarySwitches(const std::string& threadId)
{
    std::ifstream status("/proc/self/task/" + threadId + "/status");
    // Matching at position 0 keeps out the "nonvoluntary_ctxt_switches:" line, which contains the
    // same text further in.
    for (std::string line; std::getline(status, line);)
        if (line.rfind("voluntary_ctxt_switches:", 0) == 0)
            return std::stol(line.substr(line.find(':') + 1));
    return -1;
}

// Holds the shared worker in a job until released.
struct Blocker
{
    LRKSingleFunctionWorkThread slot;
    std::atomic<bool> started{false};
    std::atomic<bool> release{false};

    // Returns only once the job is running, so anything handed to another slot afterwards must
    // queue behind it. The caller has to set release, or the worker spins forever.
    void hold()
    {
        slot.runFunction([this] {
            started = true;
            while (!release.load())
                std::this_thread::yield();
        });
        while (!started.load())
            std::this_thread::yield();
    }
};
} // namespace

TEST(SharedWorker, EverySlotOfTheProcessIsServedByOneNamedThread)
{
    // A worker left over from earlier would upset both the count of one and the final check for
    // none.
    ASSERT_TRUE(noThreadNamedWithin("RV47 worker", std::chrono::seconds(2))) << "a slot of another test is still alive";
    {
        std::vector<std::unique_ptr<LRKSingleFunctionWorkThread>> slots;
        std::atomic<int> runs{0};
        for (int i = 0; i < 16; ++i)
        {
            slots.push_back(std::make_unique<LRKSingleFunctionWorkThread>());
            slots.back()->runFunction([&] { ++runs; });
        }
        for (auto& slot : slots)
            slot->waitUntilIdle();
        EXPECT_EQ(runs.load(), 16);
        EXPECT_EQ(threadsNamed("RV47 worker").size(), 1u);
    }
    // The last slot stops and joins the thread.
    EXPECT_TRUE(noThreadNamedWithin("RV47 worker", std::chrono::seconds(2)));
}

TEST(SharedWorker, HandingOverNeverWaitsForAnotherSlotsJob)
{
    Blocker blocker;
    blocker.hold();
    LRKSingleFunctionWorkThread slot;
    std::atomic<int> runs{0};
    // The worker is held by the other slot's job: these return at once and are served later.
    EXPECT_TRUE(slot.tryRunFunction([&] { ++runs; }));
    // Refused because the first job is still queued, which is why runs ends at 1 and not 2.
    EXPECT_FALSE(slot.tryRunFunction([&] { ++runs; }));
    EXPECT_TRUE(slot.isPending());
    EXPECT_EQ(runs.load(), 0);
    blocker.release = true;
    slot.waitUntilIdle();
    EXPECT_EQ(runs.load(), 1);
}

TEST(SharedWorker, DestroyingASlotDropsItsQueuedJobWithoutWaitingForOthers)
{
    Blocker blocker;
    blocker.hold();
    std::atomic<int> runs{0};
    {
        // This slot dies while the worker is still held. A destructor that waited for the worker
        // would hang here, since release is set only afterwards.
        LRKSingleFunctionWorkThread slot;
        slot.setStandingJob([&] { ++runs; });
        slot.trigger();
    }
    blocker.release = true;
    blocker.slot.waitUntilIdle();
    EXPECT_EQ(runs.load(), 0);
}

TEST(SharedWorker, AJobThatWaitsForAnotherSlotServesItItself)
{
    LRKSingleFunctionWorkThread outer;
    LRKSingleFunctionWorkThread inner;
    std::atomic<bool> innerRan{false};
    // The outer job occupies the only worker, so no other thread can run the inner one; unless the
    // wait ran it in place, this would deadlock.
    outer.runFunction([&] {
        inner.runFunction([&] { innerRan = true; });
        inner.waitUntilIdle();
    });
    outer.waitUntilIdle();
    EXPECT_TRUE(innerRan.load());
}

TEST(SharedWorker, TheIdleThreadSleepsWithoutWaking)
{
    LRKSingleFunctionWorkThread slot;
    slot.runFunction([] {});
    slot.waitUntilIdle();
    const auto ids = threadsNamed("RV47 worker");
    ASSERT_EQ(ids.size(), 1u);
    // Lets the worker finish going to sleep, so that switch isn't counted below.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    const long before = voluntarySwitches(ids[0]);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    // A timed poll would show up: waking every 10 ms, for instance, would add about 30 switches in
    // 300 ms.
    EXPECT_EQ(voluntarySwitches(ids[0]), before);
}

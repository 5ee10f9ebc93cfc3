#pragma once

#include "dsp/threads/LRKWaitableWord.h"

#include <atomic>
#include <functional>
#include <memory>
#include <thread>

// One background thread that runs handed-over jobs, one at a time.
//
// Nothing here takes a lock. A hand-over stores the job in a slot that only the worker reads
// until it has finished with it, counts a request and wakes the worker (one futex wake, which
// never blocks); the worker holds nothing while a job runs and counts it done afterwards. Only
// the waiting calls block: waitUntilIdle, and runFunction while an earlier job is unfinished.
// tryRunFunction and trigger never wait, so the audio thread may use them.
//
// A thread serves either one-shot jobs (runFunction, tryRunFunction: the worker destroys the
// job's captures right after running it, so the handing-over thread never runs a capture's
// destructor) or one standing job that trigger runs again and again (setStandingJob).
//
// Handing over allocates nothing as long as the callable fits in std::function's small buffer: a
// lambda capturing only `this` (or one pointer) does; a bound member-function pointer (std::bind)
// does not and allocates.
class LRKSingleFunctionWorkThread
{
public:
    using Job = std::function<void()>;

    // Starts the worker. Throws std::system_error when the thread cannot be created.
    LRKSingleFunctionWorkThread();

    // Stops the worker: a running job finishes first, a job handed over but not started is dropped.
    ~LRKSingleFunctionWorkThread();

    LRKSingleFunctionWorkThread(const LRKSingleFunctionWorkThread&) = delete;
    LRKSingleFunctionWorkThread& operator=(const LRKSingleFunctionWorkThread&) = delete;

    // Any thread, one at a time (the owner serialises hand-overs). Waits for the previous job,
    // stores this one and wakes the worker; returns without waiting for the job to run.
    void runFunction(Job job);

    // The same without waiting: false (and the job is dropped here) while a job is unfinished.
    bool tryRunFunction(Job job);

    // Set-up, while idle: the job that trigger runs; it stays stored.
    void setStandingJob(Job job);

    // Any one thread at a time, never waits: the standing job runs once more. A trigger while it
    // runs makes it run again afterwards, so no request is lost.
    void trigger() noexcept { requested.fetchAdd(1); }

    // Any thread. Returns once every job handed over or triggered before the call has finished
    // (at once on an idle worker).
    void waitUntilIdle() const noexcept;

    bool isPending() const noexcept { return completed.load() != requested.load(); }

private:
    void workerLoop();

    std::unique_ptr<std::thread> thread;
    Job job;
    bool jobIsStanding = false; // written only while the worker is idle
    LRKWaitableWord requested;  // hand-overs and triggers so far
    LRKWaitableWord completed;  // the request count the worker has finished
    std::atomic<bool> quit{false};
};

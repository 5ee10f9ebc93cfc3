#pragma once

#include "dsp/threads/LRKSharedWorker.h"

#include <functional>

// A work slot that runs handed-over jobs in the background, one at a time, in order.
//
// Every slot of the process is served by the one shared worker thread (LRKSharedWorker), so an
// instance adds no thread of its own; slots take turns there. Nothing here takes a lock on the
// handing-over side: a hand-over stores the job in a slot that only the worker reads until it has
// finished with it, and asks for a run (a few atomic operations and at most one futex wake, which
// never blocks). Only the waiting calls block: waitUntilIdle, and runFunction while an earlier job
// of the same slot is unfinished (which may include the worker's time on other slots' jobs).
// tryRunFunction and trigger never wait, so the audio thread may use them.
//
// A slot serves either one-shot jobs (runFunction, tryRunFunction: the worker destroys the job's
// captures right after running it, so the handing-over thread never runs a capture's destructor)
// or one standing job that trigger runs again and again (setStandingJob).
//
// Handing over allocates nothing as long as the callable fits in std::function's small buffer: a
// lambda capturing only `this` (or one pointer) does; a bound member-function pointer (std::bind)
// does not and allocates.
class LRKSingleFunctionWorkThread
{
public:
    using Job = std::function<void()>;

    // The first slot of the process starts the shared worker. Throws std::system_error when the
    // thread cannot be created.
    LRKSingleFunctionWorkThread();

    // A running job finishes first, a job handed over but not started is dropped. The last slot of
    // the process stops the shared worker.
    ~LRKSingleFunctionWorkThread() = default;

    LRKSingleFunctionWorkThread(const LRKSingleFunctionWorkThread&) = delete;
    LRKSingleFunctionWorkThread& operator=(const LRKSingleFunctionWorkThread&) = delete;

    // Any thread, one at a time (the owner serialises hand-overs). Waits for the previous job,
    // stores this one and asks for a run; returns without waiting for the job to run.
    void runFunction(Job job);

    // The same without waiting: false (and the job is dropped here) while a job is unfinished.
    bool tryRunFunction(Job job);

    // Set-up, while idle: the job that trigger runs; it stays stored.
    void setStandingJob(Job job);

    // Any one thread at a time, never waits: the standing job runs once more. A trigger while it
    // runs makes it run again afterwards, so no request is lost.
    void trigger() noexcept { client.request(); }

    // Any thread. Returns once every job handed over or triggered before the call has finished
    // (at once on an idle slot).
    void waitUntilIdle() const noexcept { client.waitUntilServed(); }

    bool isPending() const noexcept { return client.isBusy(); }

private:
    static void serve(void* self);

    Job job;
    bool jobIsStanding = false; // written only while the slot is idle
    // Last: withdrawn from the worker before the job it runs is destroyed.
    LRKSharedWorker::Client client{&serve, this};
};

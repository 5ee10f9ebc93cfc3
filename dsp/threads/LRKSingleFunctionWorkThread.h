#pragma once

#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

// One background thread that runs one handed-over job at a time.
//
// A hand-over first waits until the previous job has finished, so at most one job is stored.
// The worker destroys a job's captures itself right after running it, so the thread that hands
// jobs over (possibly the audio thread) never runs a capture's destructor.
//
// Handing over from the audio thread allocates nothing as long as the callable fits in
// std::function's small buffer: a lambda capturing only `this` (or one pointer) does; a bound
// member-function pointer (std::bind) does not and allocates.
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

    // Any thread. Returns once no job is pending (at once on an idle worker).
    void waitUntilIdle();

    bool isPending() const { return pending.load(std::memory_order_acquire); }

private:
    void workerLoop();

    std::unique_ptr<std::thread> thread;
    Job job;
    std::mutex mutex;
    // Two conditions so that a wake-up meant for the worker never lands on a waiting caller and
    // the reverse: a single condition with notify_one can leave both sides asleep.
    std::condition_variable jobPosted;
    std::condition_variable jobDone;
    std::atomic<bool> quit{false};
    std::atomic<bool> pending{false};
};

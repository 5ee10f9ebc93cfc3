#pragma once

#include "dsp/threads/LRKWaitableWord.h"

#include <atomic>
#include <cstdint>

// The one background thread that serves the work slots (LRKSingleFunctionWorkThread) of every
// instance in the process: asynchronous update triggers, engine builds and releases, convolver
// tail sums. Its jobs are short or rare, so one thread keeps up with them all; a slot's jobs run
// one at a time and in the order they were asked for, slots take turns in the order they asked.
//
// The thread starts with the first client and stops (joined) with the last, so an unloaded module
// leaves no thread behind. It sleeps on a futex while nothing is asked, without a timeout.
class LRKSharedWorker
{
public:
    // One slot's place in the worker's queue and its run state.
    class Client
    {
    public:
        using Serve = void (*)(void* context);

        // Set-up thread. The first client of the process starts the thread; throws
        // std::system_error when it cannot.
        Client(Serve serve, void* context);
        // Set-up thread, no request made meanwhile. A request not yet started is dropped, a run
        // in progress finishes first; the last client stops the thread.
        ~Client();

        Client(const Client&) = delete;
        Client& operator=(const Client&) = delete;

        // Any thread: serve runs once more. Never waits and allocates nothing (a few atomic
        // operations, and one futex wake while the thread sleeps). Requests made while a run is
        // queued or in progress are served together by one more run.
        void request() noexcept;

        // Any thread: returns once every request made before the call has been served.
        void waitUntilServed() const noexcept;

        bool isBusy() const noexcept { return completed.load() != requested.load(); }

    private:
        friend struct LRKSharedWorkerQueue;

        Serve serve;
        void* context;
        LRKWaitableWord requested; // requests so far
        LRKWaitableWord completed; // the request count the last finished run served
        std::atomic<uint32_t> state{0};
        Client* next = nullptr; // queue link
        bool inRun = false;     // under the worker's lock
    };

    // The calling thread is the worker (a job that waits for another slot then serves it itself).
    static bool isWorkerThread() noexcept;
};

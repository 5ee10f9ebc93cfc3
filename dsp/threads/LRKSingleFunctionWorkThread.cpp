#include "dsp/threads/LRKSingleFunctionWorkThread.h"

LRKSingleFunctionWorkThread::LRKSingleFunctionWorkThread() : job([] {})
{
    thread = std::make_unique<std::thread>([this] { workerLoop(); });
}

LRKSingleFunctionWorkThread::~LRKSingleFunctionWorkThread()
{
    {
        // The flag is set under the mutex so the worker cannot miss it between test and wait.
        std::lock_guard<std::mutex> lock(mutex);
        quit.exchange(true);
    }
    jobPosted.notify_all();
    if (thread && thread->joinable())
        thread->join();
}

void LRKSingleFunctionWorkThread::runFunction(Job newJob)
{
    {
        std::unique_lock<std::mutex> lock(mutex);
        jobDone.wait(lock, [this] { return !pending.load(std::memory_order_acquire); });
        // The slot is empty here (the worker cleared it), so this move destroys nothing.
        job = std::move(newJob);
        pending.exchange(true);
    }
    jobPosted.notify_one();
}

void LRKSingleFunctionWorkThread::waitUntilIdle()
{
    std::unique_lock<std::mutex> lock(mutex);
    jobDone.wait(lock, [this] { return !pending.load(std::memory_order_acquire); });
}

void LRKSingleFunctionWorkThread::workerLoop()
{
    while (!quit.load(std::memory_order_acquire))
    {
        std::unique_lock<std::mutex> lock(mutex);
        jobPosted.wait(
            lock, [this] { return pending.load(std::memory_order_acquire) || quit.load(std::memory_order_acquire); });

        if (!quit.load(std::memory_order_acquire))
        {
            job();
            job = nullptr; // captures die here, on the worker
        }

        pending.exchange(false);
        lock.unlock();
        jobDone.notify_all();
    }
}

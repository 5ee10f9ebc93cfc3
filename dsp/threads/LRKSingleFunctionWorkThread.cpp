#include "dsp/threads/LRKSingleFunctionWorkThread.h"

LRKSingleFunctionWorkThread::LRKSingleFunctionWorkThread()
{
    thread = std::make_unique<std::thread>([this] { workerLoop(); });
}

LRKSingleFunctionWorkThread::~LRKSingleFunctionWorkThread()
{
    quit.store(true, std::memory_order_seq_cst);
    // Changing the word wakes the worker even between its test and its sleep.
    requested.fetchAdd(1);
    if (thread && thread->joinable())
        thread->join();
}

void LRKSingleFunctionWorkThread::runFunction(Job newJob)
{
    waitUntilIdle();
    // The worker emptied the slot before counting its last job done, so this move destroys
    // nothing; the request count publishes the job.
    job = std::move(newJob);
    jobIsStanding = false;
    requested.fetchAdd(1);
}

bool LRKSingleFunctionWorkThread::tryRunFunction(Job newJob)
{
    if (isPending())
        return false;
    job = std::move(newJob);
    jobIsStanding = false;
    requested.fetchAdd(1);
    return true;
}

void LRKSingleFunctionWorkThread::setStandingJob(Job newJob)
{
    waitUntilIdle();
    job = std::move(newJob);
    jobIsStanding = true;
}

void LRKSingleFunctionWorkThread::waitUntilIdle() const noexcept
{
    const uint32_t target = requested.load();
    for (;;)
    {
        const uint32_t done = completed.load();
        // Counts wrap around: done has reached the target when the difference is not negative.
        if (int32_t(done - target) >= 0)
            return;
        completed.waitWhileEqual(done);
    }
}

void LRKSingleFunctionWorkThread::workerLoop()
{
    uint32_t done = completed.load();
    for (;;)
    {
        requested.waitWhileEqual(done);
        if (quit.load(std::memory_order_acquire))
            break;
        const uint32_t target = requested.load();
        if (job)
        {
            job();
            if (!jobIsStanding)
                job = nullptr; // captures die here, on the worker
        }
        done = target;
        completed.store(done);
    }
    // Anyone still waiting is released.
    completed.store(requested.load());
}

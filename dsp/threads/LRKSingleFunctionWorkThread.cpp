#include "dsp/threads/LRKSingleFunctionWorkThread.h"

LRKSingleFunctionWorkThread::LRKSingleFunctionWorkThread() = default;

void LRKSingleFunctionWorkThread::runFunction(Job newJob)
{
    waitUntilIdle();
    // The worker emptied the slot before counting its last job done, so this move destroys
    // nothing; the request publishes the job.
    job = std::move(newJob);
    jobIsStanding = false;
    client.request();
}

bool LRKSingleFunctionWorkThread::tryRunFunction(Job newJob)
{
    if (isPending())
        return false;
    job = std::move(newJob);
    jobIsStanding = false;
    client.request();
    return true;
}

void LRKSingleFunctionWorkThread::setStandingJob(Job newJob)
{
    waitUntilIdle();
    job = std::move(newJob);
    jobIsStanding = true;
}

void LRKSingleFunctionWorkThread::serve(void* context)
{
    auto& self = *static_cast<LRKSingleFunctionWorkThread*>(context);
    if (!self.job)
        return;
    self.job();
    if (!self.jobIsStanding)
        self.job = nullptr; // captures die here, on the worker
}

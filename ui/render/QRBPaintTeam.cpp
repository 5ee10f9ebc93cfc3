/*
 * Spreads the numbered jobs of a batch over helper threads and the caller, and hands the results
 * back in index order. start publishes a batch and wakes helpers; complete, which must follow on
 * the same thread, runs jobs too, calls finish for each index and closes the batch. Threads take
 * indices from one atomic counter and report through one flag per job. The turn mutex stays locked
 * from start to complete, so batches from several callers never overlap.
 */
#include "ui/render/QRBPaintTeam.h"

#include "dsp/threads/LRKThreadName.h"

#include <algorithm>
#include <string>

QRBPaintTeam::QRBPaintTeam(int32_t helpersIn) : helpers(std::max<int32_t>(helpersIn, 0)) {}

QRBPaintTeam::~QRBPaintTeam()
{
    // A batch still open is run to its end with a finish that does nothing, so that the turn is
    // released and no job is pending when the helpers are joined.
    if (open)
        complete(nullptr, [](void*, int32_t) {});
    {
        const std::lock_guard<std::mutex> guard(lock);
        stopping = true;
    }
    wake.notify_all();
    for (std::thread& thread : threads)
        thread.join();
}

std::shared_ptr<QRBPaintTeam> QRBPaintTeam::shared()
{
    static std::mutex made;
    static std::weak_ptr<QRBPaintTeam> team;
    const std::lock_guard<std::mutex> guard(made);
    std::shared_ptr<QRBPaintTeam> current = team.lock();
    if (current == nullptr)
    {
        current = std::make_shared<QRBPaintTeam>(defaultHelpers());
        team = current;
    }
    return current;
}

int32_t QRBPaintTeam::startedHelpers()
{
    const std::lock_guard<std::mutex> guard(lock);
    return static_cast<int32_t>(threads.size());
}

int32_t QRBPaintTeam::defaultHelpers()
{
    const auto hardware = static_cast<int32_t>(std::thread::hardware_concurrency());
    // 8 hardware threads give 3 helpers, 32 give 7, and 2, or an unknown count reported as 0, give
    // none.
    return std::clamp<int32_t>(hardware / 2 - 1, 0, 7);
}

void QRBPaintTeam::work()
{
    for (int32_t index = batch.next.fetch_add(1, std::memory_order_relaxed); index < batch.count;
         index = batch.next.fetch_add(1, std::memory_order_relaxed))
    {
        // The release store after the job pairs with the acquire load in complete, so finish sees
        // all that the job wrote.
        batch.job(batch.context, index);
        std::atomic<int32_t>& flag = done[static_cast<std::size_t>(index)];
        flag.store(1, std::memory_order_release);
        flag.notify_one();
    }
}

void QRBPaintTeam::helperLoop()
{
    uint64_t seen = 0;
    std::unique_lock<std::mutex> guard(lock);
    for (;;)
    {
        // generation keeps a helper from joining the same batch twice, and posted keeps a late one
        // out of a batch already closed.
        wake.wait(guard, [&] { return stopping || (posted && generation != seen); });
        if (stopping)
            return;
        seen = generation;
        ++active;
        guard.unlock();
        work();
        guard.lock();
        if (--active == 0)
            idle.notify_all();
    }
}

void QRBPaintTeam::start(int32_t count, void* context, Job job)
{
    turn.lock();
    batch.count = std::max<int32_t>(count, 0);
    batch.context = context;
    batch.job = job;
    batch.next.store(0, std::memory_order_relaxed);
    open = true;
    if (helpers == 0 || batch.count <= 1)
        return;

    // Replacing the flags is possible here because the previous complete waited until no helper
    // was active.
    if (done.size() < static_cast<std::size_t>(batch.count))
        done = std::vector<std::atomic<int32_t>>(static_cast<std::size_t>(batch.count));
    for (int32_t index = 0; index < batch.count; ++index)
        done[static_cast<std::size_t>(index)].store(0, std::memory_order_relaxed);
    // A batch wakes only the helpers it can keep busy besides the caller, and starts those missing.
    const int32_t wanted = std::min(helpers, batch.count - 1);
    int32_t started = 0;
    {
        const std::lock_guard<std::mutex> guard(lock);
        started = static_cast<int32_t>(threads.size());
        for (int32_t i = started; i < wanted; ++i)
        {
            threads.emplace_back([this] { helperLoop(); });
            lrkNameThread(threads.back(), ("RV47 paint " + std::to_string(i + 1)).c_str());
        }
        // Set under the lock after the batch and its flags are filled in, so a helper that sees
        // the new generation also sees them.
        posted = true;
        ++generation;
    }
    // With 3 helpers running, 2 jobs wake one helper and 12 wake all. A thread just started needs
    // no wake-up, as its seen of 0 already differs from generation.
    if (wanted >= started)
        wake.notify_all();
    else
        for (int32_t i = 0; i < wanted; ++i)
            wake.notify_one();
}

void QRBPaintTeam::complete(void* context, Finish finish)
{
    if (!open)
        return;
    open = false;
    // The next caller's turn comes once this batch is done.
    const std::unique_lock<std::mutex> myTurn(turn, std::adopt_lock);
    const int32_t count = batch.count;
    if (helpers == 0 || count <= 1)
    {
        for (int32_t index = 0; index < count; ++index)
        {
            batch.job(batch.context, index);
            finish(context, index);
        }
        return;
    }

    // Finishes jobs in index order; while the next one is still running elsewhere, runs a job of
    // its own, and waits only when none is left to take.
    for (int32_t finished = 0; finished < count;)
    {
        std::atomic<int32_t>& flag = done[static_cast<std::size_t>(finished)];
        if (flag.load(std::memory_order_acquire) != 0)
        {
            finish(context, finished++);
            continue;
        }
        const int32_t index = batch.next.fetch_add(1, std::memory_order_relaxed);
        if (index < count)
        {
            batch.job(batch.context, index);
            done[static_cast<std::size_t>(index)].store(1, std::memory_order_release);
            continue;
        }
        // Every index is taken by now, so a helper is running this job and will set the flag.
        flag.wait(0, std::memory_order_acquire);
    }

    std::unique_lock<std::mutex> guard(lock);
    // Closes the batch to late helpers first, then waits for those still inside work, which may
    // yet touch the counter or a flag that the next start resets.
    posted = false;
    idle.wait(guard, [&] { return active == 0; });
}

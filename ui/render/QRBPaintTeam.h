#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

// Helper threads that run a batch of independent jobs together with the calling thread. A helper
// starts when a batch first has work for it, so a team never has more threads than its largest
// batch could use, and helpers wait on a condition variable between batches: an idle team costs
// nothing. Callers take turns (a second caller's start waits until the first caller's batch is
// completed); every editor of the process paints with the one shared team.
class QRBPaintTeam
{
public:
    // Runs job number index; called on a helper or on the calling thread, never twice for one
    // index. Must not throw.
    using Job = void (*)(void* context, int32_t index);
    // The calling thread only, once per job, in index order, each as soon as its job has run.
    using Finish = void (*)(void* context, int32_t index);

    // helpers: the most threads besides the caller; 0 runs every batch on the calling thread.
    explicit QRBPaintTeam(int32_t helpers);
    ~QRBPaintTeam();

    // The team of the process, with defaultHelpers(): made for its first user, ended with its last.
    static std::shared_ptr<QRBPaintTeam> shared();

    QRBPaintTeam(const QRBPaintTeam&) = delete;
    QRBPaintTeam& operator=(const QRBPaintTeam&) = delete;

    // The helpers for this machine: half its hardware threads less one, from 0 to 7.
    static int32_t defaultHelpers();

    int32_t helperCount() const { return helpers; }
    // Helpers started so far.
    int32_t startedHelpers();

    // Runs job(0) .. job(count - 1), taken in index order by whichever thread is free, and
    // finish(i) on the calling thread as soon as job i and every finish before it have run. Returns
    // when all have run.
    void run(int32_t count, void* context, Job job, Finish finish)
    {
        start(count, context, job);
        complete(context, finish);
    }

    // The two halves of run, for a caller that has work of its own in between: start hands the
    // jobs to the helpers and returns at once; complete joins in as run does. Every start is
    // followed by one complete, on the same thread, before that thread's next start or the team's
    // end (the destructor completes a batch left open, finishing nothing).
    void start(int32_t count, void* context, Job job);
    void complete(void* context, Finish finish);

private:
    struct Batch
    {
        int32_t count = 0;
        void* context = nullptr;
        Job job = nullptr;
        std::atomic<int32_t> next{0};
    };

    void helperLoop();
    // Runs jobs of the batch until none is left to take, marking each done.
    void work();

    const int32_t helpers;
    std::mutex turn;                        // held by the caller from start to complete
    std::vector<std::thread> threads;       // under lock
    std::vector<std::atomic<int32_t>> done; // per job of the batch: 1 once it has run
    std::mutex lock;
    std::condition_variable wake; // a batch was posted, or the team stops
    std::condition_variable idle; // the last helper left a batch
    Batch batch;                  // the started batch; its fields change only while no helper is in it
    bool open = false;            // caller: a batch was started and not completed
    bool posted = false;          // under lock: helpers may join the batch
    uint64_t generation = 0;      // under lock: counts posted batches
    int32_t active = 0;           // under lock: helpers inside a batch
    bool stopping = false;        // under lock
};

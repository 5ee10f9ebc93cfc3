/*
 * Checks a team of threads that runs numbered jobs side by side and then finishes them in order on
 * the calling thread. The job function may run on several threads at once, so it touches only
 * atomics in the shared Record; the finish function runs on the caller and can fill plain vectors.
 * A batch goes through run in one call, or through start and complete with other work in between.
 */
#include "ui/render/QRBPaintTeam.h"

#include <gtest/gtest.h>

#include <atomic>
#include <dirent.h>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace
{
// One Record serves one batch. Atomics cannot be moved, so runs gets its full size in the
// constructor and never grows. The vector<bool> packs its entries into shared words, so it must be
// written from one thread only, which finish sees to.
struct Record
{
    explicit Record(int32_t count) : runs(static_cast<std::size_t>(count)), finishedAfterRun(count, false) {}

    std::vector<std::atomic<int32_t>> runs;
    std::vector<int32_t> finishOrder;
    std::vector<bool> finishedAfterRun;
    std::vector<std::thread::id> finishThreads;
    std::atomic<int32_t> threadsSeen{0};
    std::atomic<int32_t> running{0};
    std::atomic<int32_t> mostRunning{0};
};

void job(void* context, int32_t index)
{
    auto& record = *static_cast<Record*>(context);
    const int32_t now = record.running.fetch_add(1) + 1;
    // Raises the maximum without a lock. A failed exchange reloads most, so if now is 3 and
    // another thread has just stored 4, the loop ends and the 4 stays.
    for (int32_t most = record.mostRunning.load(); now > most && !record.mostRunning.compare_exchange_weak(most, now);)
    {}
    // Some work, so that helpers overlap with the caller.
    volatile double sink = 0.0;
    // The volatile variable keeps the compiler from removing the loop.
    for (int32_t i = 0; i < 20000; ++i)
        sink = sink + static_cast<double>(i);
    record.runs[static_cast<std::size_t>(index)].fetch_add(1);
    record.running.fetch_sub(1);
}

void finish(void* context, int32_t index)
{
    auto& record = *static_cast<Record*>(context);
    // Notes whether the job had already run, exactly once, at the moment its finish came.
    record.finishedAfterRun[static_cast<std::size_t>(index)] = record.runs[static_cast<std::size_t>(index)].load() == 1;
    record.finishOrder.push_back(index);
    record.finishThreads.push_back(std::this_thread::get_id());
}

// Linux lists each thread of the process as a directory here, with the thread's name in comm.
// Reading by line drops the trailing newline, so the names compare exactly.
int32_t threadsNamed(const std::string& name)
{
    int32_t count = 0;
    DIR* tasks = ::opendir("/proc/self/task");
    if (tasks == nullptr)
        return 0;
    while (const dirent* entry = ::readdir(tasks))
    {
        if (entry->d_name[0] == '.')
            continue;
        // A thread may end before its file is opened; the text then stays empty and matches no
        // helper name.
        std::ifstream comm(std::string("/proc/self/task/") + entry->d_name + "/comm");
        std::string text;
        std::getline(comm, text);
        count += text == name ? 1 : 0;
    }
    ::closedir(tasks);
    return count;
}

TEST(PaintTeam, RunsEachJobOnceAndFinishesThemInOrderOnTheCaller)
{
    for (const int32_t helpers : {0, 1, 3, 7})
        for (const int32_t count : {0, 1, 2, 5, 64})
        {
            QRBPaintTeam team(helpers);
            // Later rounds show that a team can be used again after a batch is done.
            for (int round = 0; round < 3; ++round)
            {
                Record record(count);
                team.run(count, &record, &job, &finish);
                ASSERT_EQ(record.finishOrder.size(), static_cast<std::size_t>(count))
                    << helpers << " helpers, " << count << " jobs";
                for (int32_t i = 0; i < count; ++i)
                {
                    EXPECT_EQ(record.runs[static_cast<std::size_t>(i)].load(), 1) << "job " << i;
                    EXPECT_EQ(record.finishOrder[static_cast<std::size_t>(i)], i);
                    EXPECT_TRUE(record.finishedAfterRun[static_cast<std::size_t>(i)]) << "job " << i;
                    EXPECT_EQ(record.finishThreads[static_cast<std::size_t>(i)], std::this_thread::get_id());
                }
                // Only without helpers is there a firm bound. Whether helpers really overlap
                // depends on scheduling, so that is not asserted.
                if (helpers == 0)
                {
                    EXPECT_LE(record.mostRunning.load(), 1);
                }
            }
        }
}

TEST(PaintTeam, HelpersPaintWhileTheCallerDoesOtherWork)
{
    QRBPaintTeam team(3);
    Record record(32);
    team.start(32, &record, &job);
    // The caller does not join in: the helpers alone take every job.
    for (int spins = 0; spins < 2000000; ++spins)
    {
        // The wait is bounded, so jobs that never run show up as failed counts and not as a hang.
        int32_t ran = 0;
        for (const auto& runs : record.runs)
            ran += runs.load();
        if (ran == 32)
            break;
        std::this_thread::yield();
    }
    for (const auto& runs : record.runs)
        EXPECT_EQ(runs.load(), 1);
    // The batch has to be completed before the scope ends: record is declared after team and so is
    // destroyed first, while an open batch still refers to it.
    team.complete(&record, &finish);
    EXPECT_EQ(record.finishOrder.size(), 32u);
}

TEST(PaintTeam, EndingWithABatchOpenRunsItsJobs)
{
    // Declared outside the block so that it outlives the team, whose destructor still runs the
    // open jobs.
    Record record(16);
    {
        QRBPaintTeam team(2);
        team.start(16, &record, &job);
    }
    for (const auto& runs : record.runs)
        EXPECT_EQ(runs.load(), 1);
    // No finish function was ever handed over, so none is called.
    EXPECT_TRUE(record.finishOrder.empty());
}
TEST(PaintTeam, HelpersStartAsBatchesNeedThemAndCarryTheirName)
{
    QRBPaintTeam team(7);
    Record three(3);
    team.run(3, &three, &job, &finish);
    // Two helpers and the caller cover a batch of three.
    EXPECT_EQ(team.startedHelpers(), 2);
    EXPECT_EQ(threadsNamed("RV47 paint 1"), 1);
    EXPECT_EQ(threadsNamed("RV47 paint 2"), 1);
    EXPECT_EQ(threadsNamed("RV47 paint 3"), 0);
    Record many(64);
    team.run(64, &many, &job, &finish);
    // A batch of 64 could occupy more helpers, but the team stops at the seven it was made with.
    EXPECT_EQ(team.startedHelpers(), 7);
}

TEST(PaintTeam, EveryEditorPaintsWithTheOneSharedTeam)
{
    auto first = QRBPaintTeam::shared();
    auto second = QRBPaintTeam::shared();
    EXPECT_EQ(first, second);
    EXPECT_EQ(first->helperCount(), QRBPaintTeam::defaultHelpers());
    // Two render threads painting at once take turns on it.
    std::vector<std::thread> callers;
    std::atomic<int32_t> wrong{0};
    for (const auto& team : {first, second})
        callers.emplace_back([team, &wrong] {
            for (int round = 0; round < 20; ++round)
            {
                // Each round has its own record, so jobs that strayed between the two callers'
                // batches would show as wrong counts.
                Record record(24);
                team->run(24, &record, &job, &finish);
                for (int32_t i = 0; i < 24; ++i)
                    if (record.runs[static_cast<std::size_t>(i)].load() != 1 ||
                        record.finishOrder[static_cast<std::size_t>(i)] != i)
                        ++wrong;
            }
        });
    for (auto& caller : callers)
        caller.join();
    EXPECT_EQ(wrong.load(), 0);
}
} // namespace

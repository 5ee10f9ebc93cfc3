/*
 * Exercises LRKDataMover, which hands whole records from a writer to a reader. A writer edits a
 * staging record through makeWriter(), commit() publishes it, and read() gives the newest
 * published one. The single-threaded cases pin down what a read gives before, between and after
 * commits, and when replaced shared values are let go. The last case runs writer and reader on two
 * threads and counts mixed, backward and stale records.
 */
#include "ui/render/LRKDataMover.h"

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>

namespace
{
// The numbers have no initialisers, so the zeros the first case expects come from how the mover
// makes its start record. The shared_ptr means a record cannot be copied as plain bytes.
struct PainterData
{
    int32_t state;
    float value;
    std::shared_ptr<const std::string> label;
};

TEST(DataMover, AReadBeforeAnyCommitGivesTheStartRecord)
{
    LRKDataMover<PainterData> zeroed;
    EXPECT_EQ(zeroed.read().state, 0);
    EXPECT_EQ(zeroed.read().value, 0.0f);
    EXPECT_EQ(zeroed.read().label, nullptr);

    LRKDataMover<PainterData> owned(PainterData{1, 0.0f, nullptr});
    EXPECT_EQ(owned.read().state, 1);
}

TEST(DataMover, OfTwoCommitsBetweenReadsOnlyTheSecondIsSeen)
{
    LRKDataMover<PainterData> mover;
    auto w = mover.makeWriter();
    w.data->value = 0.25f;
    w.commit();
    // The same writer goes on after its commit, so data must still point to a staging record here.
    w.data->value = 0.75f;
    w.commit();
    EXPECT_EQ(mover.read().value, 0.75f);
}

TEST(DataMover, AReadWithoutANewCommitGivesTheSameRecordAgain)
{
    LRKDataMover<PainterData> mover;
    auto w = mover.makeWriter();
    w.data->state = 7;
    w.commit();
    EXPECT_EQ(mover.read().state, 7);
    EXPECT_EQ(mover.read().state, 7);
    EXPECT_EQ(mover.read().state, 7);
}

TEST(DataMover, TheStagingCopyKeepsEveryFieldAWriterDoesNotTouch)
{
    LRKDataMover<PainterData> mover(PainterData{1, 0.0f, nullptr});
    {
        auto w = mover.makeWriter();
        w.data->value = 0.5f;
        w.commit();
    }
    EXPECT_EQ(mover.read().state, 1) << "the first commit keeps the owner's start value";
    {
        auto w = mover.makeWriter();
        w.data->label = std::make_shared<const std::string>("Mix");
        w.commit();
    }
    const PainterData& seen = mover.read();
    EXPECT_EQ(seen.value, 0.5f);
    ASSERT_NE(seen.label, nullptr);
    EXPECT_EQ(*seen.label, "Mix");
}

TEST(DataMover, AnUncommittedChangeWaitsForTheNextCommit)
{
    LRKDataMover<PainterData> mover;
    {
        // This writer goes away without a commit. Its 3 stays in the staging record and is
        // published along with the 1.0f that the next writer commits.
        auto w = mover.makeWriter();
        w.data->state = 3;
    }
    EXPECT_EQ(mover.read().state, 0);
    {
        auto w = mover.makeWriter();
        w.data->value = 1.0f;
        w.commit();
    }
    EXPECT_EQ(mover.read().state, 3);
    EXPECT_EQ(mover.read().value, 1.0f);
}

TEST(DataMover, ReleasesReplacedSharedValuesOnceNoSlotHoldsThem)
{
    LRKDataMover<PainterData> mover;
    std::weak_ptr<const std::string> first;
    {
        auto label = std::make_shared<const std::string>("A");
        first = label;
        auto w = mover.makeWriter();
        // Moved, so that the mover holds the only strong references once this scope ends; a local
        // copy would keep "A" alive.
        w.data->label = std::move(label);
        w.commit();
    }
    EXPECT_EQ(*mover.read().label, "A");
    // A slot the reader has left may still hold "A" after one commit, so several rounds of commit
    // and read give the slots the chance to be overwritten.
    for (int i = 0; i < 3; ++i)
    {
        auto w = mover.makeWriter();
        w.data->label = std::make_shared<const std::string>("B");
        w.commit();
        mover.read();
    }
    EXPECT_TRUE(first.expired());
}

// One writer commits records 1..n whose every field is the record's number; one reader reads as
// fast as it can. Run under ThreadSanitizer by the test command.
struct Sequenced
{
    // Eight words are too many for one atomic store, so a record copied while it is being written
    // shows up as unequal fields.
    std::array<uint64_t, 8> fields;
};

TEST(DataMoverThreads, TheReaderAlwaysGetsTheNewestCommitAndNeverGoesBack)
{
    constexpr uint64_t commits = 2000000;
    LRKDataMover<Sequenced> mover;
    std::atomic<uint64_t> lastCommitted{0};
    std::atomic<bool> writerDone{false};
    std::atomic<bool> readerStarted{false};

    std::thread writer([&] {
        // Without this wait the writer could be far ahead, or done, before the first read, and
        // little would run at the same time.
        while (!readerStarted.load(std::memory_order_acquire))
            std::this_thread::yield();
        for (uint64_t i = 1; i <= commits; ++i)
        {
            auto w = mover.makeWriter();
            w.data->fields.fill(i);
            w.commit();
            // Stored after commit() returns, so the number does not run ahead of what a read can
            // get.
            lastCommitted.store(i, std::memory_order_release);
        }
        writerDone.store(true, std::memory_order_release);
    });

    uint64_t previous = 0, reads = 0, torn = 0, older = 0, stale = 0;
    readerStarted.store(true, std::memory_order_release);
    for (bool finished = false; !finished;)
    {
        // Loaded before the read: when it is true, the last commit is already out, so this round's
        // read, the final one, has to give it.
        finished = writerDone.load(std::memory_order_acquire);
        // Also loaded before the read. The other way round, a read of 5 followed by a commit of 6
        // and a load of 6 would count as stale although nothing is wrong.
        const uint64_t committed = lastCommitted.load(std::memory_order_acquire);
        const Sequenced& seen = mover.read();
        const uint64_t n = seen.fields[0];
        // Counts fields, not records: a record with three fields unlike the first adds 3.
        for (uint64_t f : seen.fields)
            torn += f != n ? 1 : 0;
        older += n < previous ? 1 : 0;
        stale += n < committed ? 1 : 0;
        previous = n;
        ++reads;
    }
    writer.join();

    EXPECT_EQ(torn, 0u) << "a record mixed from two commits";
    EXPECT_EQ(older, 0u) << "an older record after a newer one";
    EXPECT_EQ(stale, 0u) << "a read older than a commit that had already finished";
    EXPECT_EQ(previous, commits) << "the last read gives the last commit";
    EXPECT_EQ(mover.read().fields[7], commits);
    EXPECT_GT(reads, 1u);
}
} // namespace

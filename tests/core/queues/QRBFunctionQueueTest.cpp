/*
 * Exercises a ring of functions that one thread pushes and another drains, each function being
 * handed the drain's target. The ring has 100 slots, of which 99 can wait at once; a push beyond
 * that returns false and leaves the ring as it was. A gated ring also refuses unforced editor
 * pushes while its gate is closed. Most tests push numbered functions and compare the numbers in
 * the target with the order of pushing.
 */
#include "core/queues/QRBFunctionQueue.h"
#include "tests/support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

namespace
{
struct Target
{
    std::vector<int> ran;
};

using Queue = QRBFunctionQueue<Target>;

// The function appends its id when it runs, so the target shows which functions ran, how often and
// in what order.
Queue::Function record(int id)
{
    return [id](Target* t) { t->ran.push_back(id); };
}
} // namespace

TEST(FunctionQueue, AcceptsNinetyNineAndRefusesTheHundredthUntilOneIsDrained)
{
    Queue queue;
    Target target;
    for (int i = 0; i < 99; ++i)
        ASSERT_TRUE(queue.push(record(i))) << i;
    EXPECT_EQ(queue.getNumWaiting(), 99);
    EXPECT_FALSE(queue.push(record(99)));

    queue.drain(&target);
    ASSERT_EQ(target.ran.size(), 99u);
    for (int i = 0; i < 99; ++i)
        EXPECT_EQ(target.ran[static_cast<size_t>(i)], i);

    // The refused function 99 is gone, not postponed: the next drain runs 100 alone. A caller that
    // must not lose a function has to push it again.
    EXPECT_TRUE(queue.push(record(100)));
    target.ran.clear();
    queue.drain(&target);
    EXPECT_EQ(target.ran, (std::vector<int>{100}));
}

TEST(FunctionQueue, FullRingKeepsTheItemsAlreadyWaiting)
{
    Queue queue;
    Target target;
    for (int i = 0; i < 99; ++i)
        queue.push(record(i));
    for (int i = 0; i < 10; ++i)
        EXPECT_FALSE(queue.push(record(1000 + i)));
    queue.drain(&target);
    ASSERT_EQ(target.ran.size(), 99u);
    EXPECT_EQ(target.ran.back(), 98);
}

// 37 shares no factor with the 100 slots, so every round starts at a different slot. Counted from
// slot 0, the third round fills 74 to 99 and goes on in 0 to 10, which makes the drain cross the
// ring's end.
TEST(FunctionQueue, WrapsAroundTheRingManyTimesInOrder)
{
    Queue queue;
    Target target;
    int next = 0;
    for (int round = 0; round < 50; ++round)
    {
        for (int i = 0; i < 37; ++i)
            ASSERT_TRUE(queue.push(record(next++)));
        queue.drain(&target);
    }
    ASSERT_EQ(target.ran.size(), static_cast<size_t>(next));
    for (int i = 0; i < next; ++i)
        ASSERT_EQ(target.ran[static_cast<size_t>(i)], i);
}

TEST(FunctionQueue, ClosedGateRefusesUnforcedPushesAndOpeningSkipsForcedOnes)
{
    // Built with true, the ring has a gate, and it starts closed.
    Queue queue(true);
    Target target;
    EXPECT_FALSE(queue.pushToEditor(record(1), false));
    EXPECT_TRUE(queue.pushToEditor(record(2), true));

    queue.openGate(); // a new editor: what waited is skipped unrun
    queue.drain(&target);
    EXPECT_TRUE(target.ran.empty());

    EXPECT_TRUE(queue.pushToEditor(record(3), false));
    queue.drain(&target);
    EXPECT_EQ(target.ran, (std::vector<int>{3}));

    queue.closeGate();
    EXPECT_FALSE(queue.pushToEditor(record(4), false));
    EXPECT_TRUE(queue.pushToEditor(record(5), true));
    // Opening skips function 5 as it did function 2, so the record still holds only the 3 from
    // before.
    queue.openGate();
    queue.drain(&target);
    EXPECT_EQ(target.ran, (std::vector<int>{3}));
}

// Force gets a function past a closed gate but not into a full ring.
TEST(FunctionQueue, OpenGatedRingStillRefusesWhenFull)
{
    Queue queue(true);
    queue.openGate();
    for (int i = 0; i < 99; ++i)
        ASSERT_TRUE(queue.pushToEditor(record(i), false));
    EXPECT_FALSE(queue.pushToEditor(record(99), false));
    EXPECT_FALSE(queue.pushToEditor(record(99), true));
}

TEST(FunctionQueue, UngatedRingIgnoresTheGate)
{
    Queue queue(false);
    Target target;
    EXPECT_TRUE(queue.pushToEditor(record(1), false));
    queue.drain(&target);
    EXPECT_EQ(target.ran, (std::vector<int>{1}));
}

TEST(FunctionQueue, DrainingRunsWithoutAllocatingOrDestroyingTheFunctions)
{
    Queue queue;
    Target target;
    // Room made in advance keeps the function's own push_back from being counted as an allocation
    // of the drain.
    target.ran.reserve(8);
    auto alive = std::make_shared<int>(0);
    std::weak_ptr<int> watch = alive;
    queue.push([alive](Target* t) { t->ran.push_back(*alive); });
    // The queued function now holds the only reference, so the weak pointer expires exactly when
    // that function is destroyed.
    alive.reset();

    lrk::test::AllocationCounter counter;
    queue.drain(&target);
    EXPECT_EQ(counter.allocations(), 0u);
    EXPECT_FALSE(watch.expired()); // still in its slot: freed by a later push, on the producer

    // Round the ring once: the push that lands in the first slot again destroys the old function.
    for (int i = 0; i < 99; ++i)
        queue.push(record(i));
    // The first function sat in slot 0 and these 99 took slots 1 to 99, so it is still alive; the
    // next push reaches slot 0 and replaces it.
    queue.drain(&target);
    EXPECT_FALSE(watch.expired());
    queue.push(record(99));
    EXPECT_TRUE(watch.expired());
}

// The throwing function counts as consumed before its exception leaves the drain, while the one
// behind it stays queued for the next drain.
TEST(FunctionQueue, ThrowingFunctionPropagatesAndIsNotRunAgain)
{
    Queue queue;
    Target target;
    queue.push([](Target*) { throw std::runtime_error("boom"); });
    queue.push(record(2));
    EXPECT_THROW(queue.drain(&target), std::runtime_error);
    queue.drain(&target);
    EXPECT_EQ(target.ran, (std::vector<int>{2}));
}

TEST(FunctionQueue, ProducerAndConsumerThreadsLoseNothing)
{
    Queue queue;
    Target target;
    target.ran.reserve(20000);
    constexpr int count = 20000;
    std::atomic<bool> done{false};

    std::thread producer([&] {
        for (int i = 0; i < count; ++i)
            while (!queue.push(record(i)))
                std::this_thread::yield();
        done = true;
    });

    // The flag is read before the count: once it is true every push has finished, so a count of 0
    // then means that nothing is left. Only this thread touches the target, which therefore needs
    // no lock.
    while (!done.load() || queue.getNumWaiting() > 0)
        queue.drain(&target);
    producer.join();
    queue.drain(&target);

    ASSERT_EQ(target.ran.size(), static_cast<size_t>(count));
    for (int i = 0; i < count; ++i)
        ASSERT_EQ(target.ran[static_cast<size_t>(i)], i);
}

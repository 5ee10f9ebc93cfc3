/*
 * Checks a hub that queues float items in one ring per key and hands them to listeners. The tests
 * register a listener, which creates the key's ring, fill it through push and drain it with
 * deliverPending, which runs the callbacks on the calling thread. A Recorder notes what arrived,
 * while findRing shows what still waits. Overflow is a state of the whole hub, not of a single
 * ring, and several tests depend on that. The last test alone adds a second thread, which pushes
 * while rings are registered and removed.
 */
#include "dsp/meters/MeterMessaging.h"
#include "tests/support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <stdexcept>
#include <thread>
#include <vector>

namespace
{
using Item = SharedMeterTypes::DataArray<float>;

// Records the first value and the count of every delivered item.
struct Recorder
{
    std::vector<float> firstValues;
    std::vector<uint32_t> counts;

    // The callback holds a bare pointer to this Recorder, so the Recorder must stay alive and in
    // place during any deliverPending that can reach it.
    MeterMessaging::Listener listener()
    {
        return [this](const MeterData& data) {
            const auto& item = dynamic_cast<const Item&>(data);
            // -1 marks an item without values. The tests push no negative numbers, so it cannot
            // pass for a real one.
            firstValues.push_back(item.getCount() > 0 ? item.getValues()[0] : -1.0f);
            counts.push_back(item.getCount());
        };
    }
};

void pushValue(MeterMessaging& hub, MeterKey key, float v)
{
    const float values[2] = {v, v};
    hub.push(key, values, 2);
}
} // namespace

TEST(MeterTransport, RingOf46PositionsHolds45ItemsThenOverflows)
{
    MeterMessaging hub(8, 46);
    Recorder recorder;
    hub.addListener(3, 1, recorder.listener(), 2);
    // One position stays free to tell a full ring from an empty one, so 46 positions take the
    // values 0 to 44.
    for (int i = 0; i < 45; ++i)
        pushValue(hub, {3, 1}, float(i));
    EXPECT_FALSE(hub.hasOverflowed());
    EXPECT_EQ(hub.findRing({3, 1})->available(), 45u);

    // The 46th push finds no room: its value is dropped, the stored items stay as they are and the
    // flag goes up.
    pushValue(hub, {3, 1}, 45.0f);
    EXPECT_TRUE(hub.hasOverflowed());
    EXPECT_EQ(hub.findRing({3, 1})->available(), 45u);

    // After the overflow only the newest item is delivered and the flag clears.
    hub.deliverPending();
    ASSERT_EQ(recorder.firstValues.size(), 1u);
    // The newest item is the last one stored, 44, because 45 never entered the ring.
    EXPECT_EQ(recorder.firstValues[0], 44.0f);
    EXPECT_TRUE(hub.findRing({3, 1})->empty());
    EXPECT_FALSE(hub.hasOverflowed());
}

TEST(MeterTransport, WithoutOverflowEveryItemArrivesOldestFirst)
{
    MeterMessaging hub(2, 46);
    Recorder recorder;
    hub.addListenerForIndex(1, recorder.listener(), 2);
    for (int i = 0; i < 10; ++i)
        pushValue(hub, {1, 0}, float(i));
    hub.deliverPending();
    ASSERT_EQ(recorder.firstValues.size(), 10u);
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(recorder.firstValues[i], float(i));
}

TEST(MeterTransport, OverflowOnOneRingMakesEveryRingSkipToItsNewest)
{
    // Four positions hold three items, so ring {0, 0} keeps 0, 1, 2 and loses 3.
    MeterMessaging hub(2, 4);
    Recorder a, b;
    hub.addListener(0, 0, a.listener(), 2);
    hub.addListener(1, 0, b.listener(), 2);
    for (int i = 0; i < 4; ++i)
        pushValue(hub, {0, 0}, float(i)); // fourth push overflows
    // Three pushes just fill this ring without overflowing it. It still skips 10 and 11 below,
    // because the flag raised by the other ring counts for all.
    for (int i = 0; i < 3; ++i)
        pushValue(hub, {1, 0}, float(10 + i));
    hub.deliverPending();
    EXPECT_EQ(a.firstValues, std::vector<float>({2.0f}));
    EXPECT_EQ(b.firstValues, std::vector<float>({12.0f}));
}

TEST(MeterTransport, TinySlotCountsStillGiveOneItemRings)
{
    for (uint32_t slots : {0u, 1u, 2u})
    {
        MeterMessaging hub(1, slots);
        Recorder recorder;
        hub.addListenerIndexZero(recorder.listener(), 2);
        // Two positions are the least that can hold an item, one used and one free, so requests
        // for 0, 1 and 2 slots end up the same.
        EXPECT_EQ(hub.findRing({0, 0})->positions(), 2u);
        pushValue(hub, {0, 0}, 1.0f);
        EXPECT_FALSE(hub.hasOverflowed());
        pushValue(hub, {0, 0}, 2.0f);
        EXPECT_TRUE(hub.hasOverflowed());
        hub.deliverPending();
        EXPECT_EQ(recorder.firstValues, std::vector<float>({1.0f}));
    }
}

TEST(MeterTransport, ItemIsCutToTheSlotCapacity)
{
    MeterMessaging hub(1, 46);
    Recorder recorder;
    hub.addListenerIndexZero(recorder.listener(), 4);
    std::vector<float> tooMany(1000, 7.0f);
    // Of the 1000 values only the first 4 fit the registered capacity. The rest are cut off and
    // the item is still delivered.
    hub.push({0, 0}, tooMany.data(), uint32_t(tooMany.size()));
    hub.deliverPending();
    ASSERT_EQ(recorder.counts.size(), 1u);
    EXPECT_EQ(recorder.counts[0], 4u);
    EXPECT_EQ(recorder.firstValues[0], 7.0f);
}

TEST(MeterTransport, AfterRemovalPushesAreIgnoredAndReRegistrationDiscards)
{
    MeterMessaging hub(2, 46);
    Recorder first;
    hub.addListenerIndexZero(first.listener(), 2);
    EXPECT_TRUE(hub.isActive());
    pushValue(hub, {0, 0}, 1.0f);
    hub.removeAllListeners();
    EXPECT_FALSE(hub.isActive());

    // With no listener left the push stores nothing, so the count below stays at 1 rather than 2.
    pushValue(hub, {0, 0}, 2.0f);
    EXPECT_EQ(hub.findRing({0, 0})->available(), 1u); // the earlier item waits
    hub.deliverPending();
    EXPECT_TRUE(first.firstValues.empty());

    const auto* ringBefore = hub.findRing({0, 0});
    Recorder second;
    // The capacity is again 2, so the existing ring can serve. It is emptied first, or the second
    // listener would receive 1.0 from before its time.
    hub.addListenerIndexZero(second.listener(), 2);
    EXPECT_EQ(hub.findRing({0, 0}), ringBefore); // same ring, contents dropped
    EXPECT_TRUE(hub.findRing({0, 0})->empty());
    pushValue(hub, {0, 0}, 3.0f);
    hub.deliverPending();
    EXPECT_EQ(second.firstValues, std::vector<float>({3.0f}));
    EXPECT_TRUE(first.firstValues.empty());
}

TEST(MeterTransport, SecondListenerOnAKeyDropsPendingItemsAndBothReceiveLaterOnes)
{
    MeterMessaging hub(1, 46);
    Recorder a, b;
    hub.addListenerIndexZero(a.listener(), 2);
    pushValue(hub, {0, 0}, 1.0f);
    // The ring with room for 2 values cannot serve a listener that wants 8, so it is replaced and
    // the waiting 1.0 goes with it. The first listener stays registered and reads from the new
    // ring.
    hub.addListenerIndexZero(b.listener(), 8); // larger capacity: a new ring
    pushValue(hub, {0, 0}, 2.0f);
    hub.deliverPending();
    EXPECT_EQ(a.firstValues, std::vector<float>({2.0f}));
    EXPECT_EQ(b.firstValues, std::vector<float>({2.0f}));
    EXPECT_EQ(hub.findRing({0, 0})->slot(0).getCapacity(), 8u);
}

TEST(MeterTransport, RingWithoutListenerIsNotPopped)
{
    MeterMessaging hub(2, 46);
    Recorder a;
    hub.addListener(0, 0, a.listener(), 2);
    pushValue(hub, {0, 0}, 1.0f);
    hub.removeAllListeners();
    Recorder b;
    // A listener on another key gives deliverPending work to do, which shows that rings are
    // skipped one by one and not just when the hub has no listeners.
    hub.addListener(1, 0, b.listener(), 2);
    hub.deliverPending();
    EXPECT_EQ(hub.findRing({0, 0})->available(), 1u);
    EXPECT_TRUE(a.firstValues.empty());
}

TEST(MeterTransport, KeysOutsideTheTableAreRejectedOrIgnored)
{
    MeterMessaging hub(2, 46);
    Recorder r;
    // The hub was built for 2 first indices, so 0 and 1 are valid. A second index of 20 is refused
    // too, while 19 is accepted in PushAllocatesNothing.
    EXPECT_THROW(hub.addListener(2, 0, r.listener(), 2), std::out_of_range);
    EXPECT_THROW(hub.addListener(0, 20, r.listener(), 2), std::out_of_range);
    hub.addListener(0, 0, r.listener(), 2);
    // Unlike registration, push does not throw on a bad key: it drops the item, so a producer
    // needs no handler.
    pushValue(hub, {5, 0}, 1.0f);
    pushValue(hub, {0, 99}, 1.0f);
    hub.deliverPending();
    EXPECT_TRUE(r.firstValues.empty());
}

TEST(MeterTransport, MemberListenerKeepsItsOwnerAlive)
{
    struct View
    {
        int received = 0;
        void onData(const MeterData&) { ++received; }
    };
    MeterMessaging hub(1, 46);
    auto view = std::make_shared<View>();
    std::weak_ptr<View> watch = view;
    hub.addMemberListener(0, &View::onData, view, 2);
    // From here the hub holds the only owning reference, and removeAllListeners must release it
    // for the weak pointer to expire.
    view.reset();
    EXPECT_FALSE(watch.expired());
    pushValue(hub, {0, 0}, 1.0f);
    hub.deliverPending();
    EXPECT_EQ(watch.lock()->received, 1);
    hub.removeAllListeners();
    EXPECT_TRUE(watch.expired());
}

TEST(MeterTransport, ListenerExceptionLeavesTheHubUsable)
{
    MeterMessaging hub(1, 46);
    // Captured by reference, so the same registered listener can be switched from throwing to
    // counting.
    bool fail = true;
    int received = 0;
    hub.addListenerIndexZero(
        [&](const MeterData&) {
            if (fail)
                throw std::runtime_error("drawing failed");
            ++received;
        },
        2);
    pushValue(hub, {0, 0}, 1.0f);
    EXPECT_THROW(hub.deliverPending(), std::runtime_error);
    fail = false;
    pushValue(hub, {0, 0}, 2.0f);
    hub.deliverPending(); // would deadlock if the mutex stayed locked
    // Either 1 or 2 passes: the test leaves open whether the item whose listener threw is
    // delivered again.
    EXPECT_GE(received, 1);
}

TEST(MeterTransport, PushAllocatesNothing)
{
    MeterMessaging hub(8, 46);
    Recorder r;
    // {7, 19} is the highest key used with 8 first indices. Registration may allocate, so it comes
    // before the counter starts.
    hub.addListener(7, 19, r.listener(), 64);
    std::vector<float> values(64, 0.5f);
    lrk::test::AllocationCounter counter;
    // The ring takes 45 items and nothing drains it, so the other 55 pushes run the overflow path,
    // which must not allocate either.
    for (int i = 0; i < 100; ++i)
    {
        hub.push({7, 19}, values.data(), 64);
        hub.push({6, 0}, values.data(), 64); // no listener: skipped
    }
    EXPECT_EQ(counter.allocations(), 0u);
    EXPECT_TRUE(hub.hasOverflowed());
}

// Producer pushes sequence numbers on four keys while the consumer keeps registering, removing
// and delivering. Every delivered item must be whole (all values equal) and, per key, newer
// than the last one delivered. Run under ThreadSanitizer for the race check.
TEST(MeterTransport, ProducerAndRegistrationStress)
{
    constexpr uint32_t keys = 4;
    constexpr uint32_t width = 16;
    MeterMessaging hub(keys, 46);
    std::atomic<bool> stop{false};
    std::atomic<bool> producing{false};

    std::thread producer([&] {
        std::vector<float> values(width);
        // Sequence numbers stay below 2^24, so each converts to float exactly and neighbours
        // remain distinct. The limit also ends the thread should stop never be seen.
        for (uint32_t seq = 1; seq < 4000000 && !stop.load(std::memory_order_relaxed); ++seq)
        {
            for (uint32_t k = 0; k < keys; ++k)
            {
                std::fill(values.begin(), values.end(), float(seq));
                // The second index alternates with the sequence number, so the four keys feed
                // eight rings, and one ring sees only odd or only even numbers.
                hub.push({k, seq % 2}, values.data(), width);
            }
            // Relaxed order is enough, since the flag announces progress and passes no data.
            producing.store(true, std::memory_order_relaxed);
        }
    });
    // The rounds below are short: start them only once the producer runs, or a busy machine can
    // finish them all before the producer's first push.
    while (!producing.load(std::memory_order_relaxed))
        std::this_thread::yield();

    // One entry per ring, at k * 2 + sub: {3, 1} uses entry 7. -1 lies below the first sequence
    // number, 1.
    std::vector<float> lastSeen(keys * 2, -1.0f);
    // Plain integers suffice because the listeners run inside deliverPending on this thread, and
    // the producer never touches them.
    int torn = 0, backwards = 0, delivered = 0;
    auto makeListener = [&](uint32_t slot) {
        return [&, slot](const MeterData& data) {
            const auto& item = dynamic_cast<const Item&>(data);
            const float v = item.getValues()[0];
            // The producer fills an item with one number, so a value that differs from the first
            // means two pushes were mixed.
            for (uint32_t i = 1; i < item.getCount(); ++i)
                torn += item.getValues()[i] != v;
            backwards += v < lastSeen[slot];
            lastSeen[slot] = v;
            ++delivered;
        };
    };

    // On a loaded machine the producer can be descheduled for many short rounds: go on past
    // 300 rounds until something has been delivered (bounded).
    for (int round = 0; round < 300 || (delivered == 0 && round < 30000); ++round)
    {
        // The requested capacity cycles through 16, 17 and 18, so early rounds replace rings with
        // larger ones while the producer pushes. Items are 16 wide and fit every time.
        for (uint32_t k = 0; k < keys; ++k)
            for (uint32_t sub = 0; sub < 2; ++sub)
                hub.addListener(k, sub, makeListener(k * 2 + sub), width + (round % 3));
        for (int frame = 0; frame < 5; ++frame)
        {
            hub.deliverPending();
            std::this_thread::sleep_for(std::chrono::microseconds(20));
        }
        hub.removeAllListeners();
        // The order check starts afresh each round. No listener is registered at this point, so
        // none can be using the entries.
        std::fill(lastSeen.begin(), lastSeen.end(), -1.0f);
    }
    stop = true;
    // The producer uses hub and both flags by reference, so it must end before they go out of
    // scope.
    producer.join();
    EXPECT_EQ(torn, 0);
    EXPECT_EQ(backwards, 0);
    // Without a delivery the two zero counts above would prove nothing.
    EXPECT_GT(delivered, 0);
}

/*
 * Tests the exchange that hands whole snapshots of a window's components from the message thread
 * to the render thread. publishFrom builds a snapshot from a window and a focus ring, publish
 * takes one that is already built, and acquire returns the newest published snapshot or, if there
 * is none, the one already held. The first two tests call both sides from one thread to check
 * replacement and lifetime, and the last runs them on two threads at full speed.
 */
#include "tests/ui/render/RenderTestSupport.h"

#include "ui/render/QRBRenderSnapshot.h"

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <thread>

namespace
{
// A focus ring reduced to a number, which serves to tell snapshots apart.
struct Ring
{
    int id;
};

using Exchange = QRBRenderSnapshotExchange<Ring>;

TEST(RenderSnapshot, TheRenderThreadKeepsTheLastSnapshotUntilANewOneIsPublished)
{
    juce::Component window;
    window.setBounds(0, 0, 200, 100);
    lrk::test::NamedSkia a("a"), b("b");
    window.addAndMakeVisible(a);
    a.setBounds(0, 0, 50, 50);

    Exchange exchange;
    EXPECT_TRUE(exchange.acquire().roots.empty()) << "nothing before the first publish";

    exchange.publishFrom(window, std::make_shared<const Ring>(Ring{3}));
    const auto& first = exchange.acquire();
    ASSERT_EQ(first.roots.size(), 1u);
    EXPECT_EQ(first.roots[0].scaffold, a.scaffold);
    EXPECT_EQ(first.focusRing->id, 3);
    // Comparing addresses shows that acquire returned the snapshot already held and not an equal
    // copy.
    EXPECT_EQ(&exchange.acquire(), &first) << "no publish, same snapshot";

    window.addAndMakeVisible(b);
    b.setBounds(60, 0, 50, 50);
    exchange.publishFrom(window, std::make_shared<const Ring>(Ring{4}));
    exchange.publishFrom(window, std::make_shared<const Ring>(Ring{5}));
    // A fresh reference is taken because first may point to a slot that the writer is free to
    // refill from now on.
    const auto& latest = exchange.acquire();
    EXPECT_EQ(latest.roots.size(), 2u);
    EXPECT_EQ(latest.focusRing->id, 5) << "of two publishes between frames only the newer is seen";
}

TEST(RenderSnapshot, KeepsTheScaffoldsOfTheFrameItHoldsAlive)
{
    juce::Component window;
    window.setBounds(0, 0, 200, 100);
    Exchange exchange;
    // A weak pointer observes the Scaffold without keeping it alive, so after the inner block only
    // the exchange can be doing that.
    std::weak_ptr<QRBSkiaComponent::Scaffold> watched;
    {
        lrk::test::NamedSkia a("a");
        window.addAndMakeVisible(a);
        a.setBounds(0, 0, 50, 50);
        watched = a.scaffold;
        exchange.publishFrom(window, nullptr);
    }
    EXPECT_FALSE(watched.expired()) << "published, not yet drawn";
    EXPECT_EQ(exchange.acquire().roots.size(), 1u);
    EXPECT_FALSE(watched.expired()) << "the frame in use";

    // The slot goes back to the writer, which clears it when it next fills it.
    for (int frame = 0; frame < 3; ++frame)
    {
        // The empty window gives snapshots without roots, so refilling the old slot drops the last
        // reference to the Scaffold. Three rounds are enough for that slot to come up again.
        exchange.publishFrom(window, nullptr);
        exchange.acquire();
    }
    EXPECT_TRUE(watched.expired());
}

// The message thread publishes snapshots 1..n (snapshot k has k % 4 + 1 roots, every bounds x and the
// ring id equal to k, sharing a few Scaffolds); the render thread takes them as fast as it can. Run
// under ThreadSanitizer by the test command.
TEST(RenderSnapshotThreads, TheRenderThreadSeesWholeSnapshotsNewestFirstNeverGoingBack)
{
    constexpr int publishes = 20000;
    std::array<std::shared_ptr<QRBSkiaComponent::Scaffold>, 4> scaffolds;
    for (auto& s : scaffolds)
        s = std::make_shared<QRBSkiaComponent::Scaffold>(nullptr);

    Exchange exchange;
    std::atomic<int> lastPublished{0};
    std::atomic<bool> done{false};
    std::atomic<bool> renderThreadStarted{false};

    std::thread messageThread([&] {
        // Holds back the writer until the reader is about to loop; otherwise many of the publishes
        // could be over before the first acquire.
        while (!renderThreadStarted.load(std::memory_order_acquire))
            std::this_thread::yield();
        for (int k = 1; k <= publishes; ++k)
        {
            Exchange::Snapshot snapshot;
            // Snapshot 6 gets 6 % 4 + 1 = 3 roots. Root r also has r children, so mixing parts of
            // two snapshots would show in at least one of the checks.
            for (int r = 0; r <= k % 4; ++r)
            {
                QRBSkiaComponent::RenderRecord record;
                record.scaffold = scaffolds[static_cast<std::size_t>(r)];
                record.bounds = {k, r, 10, 10};
                record.children.resize(static_cast<std::size_t>(r));
                snapshot.roots.push_back(std::move(record));
            }
            snapshot.focusRing = std::make_shared<const Ring>(Ring{k});
            exchange.publish(std::move(snapshot));
            // Stored after publish, so a reader that sees k here must get snapshot k or a newer
            // one from acquire.
            lastPublished.store(k, std::memory_order_release);
        }
        done.store(true, std::memory_order_release);
    });

    int previous = 0, broken = 0, older = 0, stale = 0;
    renderThreadStarted.store(true, std::memory_order_release);
    for (bool finished = false; !finished;)
    {
        // Both flags are read before acquire. In the opposite order, a publish in between would be
        // counted as stale although the frame was the newest when taken. Reading done first also
        // means that the final pass sees the last snapshot.
        finished = done.load(std::memory_order_acquire);
        const int published = lastPublished.load(std::memory_order_acquire);
        const auto& frame = exchange.acquire();
        // Before the first publish there is no ring; k is then 0 and the content checks are
        // skipped.
        const int k = frame.focusRing != nullptr ? frame.focusRing->id : 0;
        if (k > 0)
        {
            broken += frame.roots.size() != static_cast<std::size_t>(k % 4 + 1) ? 1 : 0;
            for (std::size_t r = 0; r < frame.roots.size(); ++r)
                broken += frame.roots[r].bounds.getX() != k || frame.roots[r].scaffold != scaffolds[r] ||
                                  frame.roots[r].children.size() != r
                              ? 1
                              : 0;
        }
        older += k < previous ? 1 : 0;
        stale += k < published ? 1 : 0;
        previous = k;
    }
    messageThread.join();

    EXPECT_EQ(broken, 0);
    EXPECT_EQ(older, 0);
    EXPECT_EQ(stale, 0);
    // Shows that the loop ended on the last snapshot, so the zero counts above can't come from a
    // reader that never saw any.
    EXPECT_EQ(previous, publishes);
}
} // namespace

#include <benchmark/benchmark.h>

#include "ui/render/LRKTripleBuffer.h"
#include "ui/render/QRBColorPalette.h"
#include "ui/render/QRBLookAndFeel.h"
#include "ui/render/QRBRenderSnapshot.h"
#include "ui/render/QRBSkiaComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <atomic>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

namespace
{
struct Ring
{
    int id;
};
using Snapshot = QRBRenderSnapshot<Ring>;

// The reference: the same latest-value hand-over through one mutex. The writer swaps its staging
// snapshot with the shared one; the reader swaps the shared one into its front when it is new.
class MutexSwap
{
public:
    Snapshot& back() { return staging; }
    void publish()
    {
        const std::lock_guard<std::mutex> guard(lock);
        std::swap(staging, shared);
        fresh = true;
    }
    bool take()
    {
        const std::lock_guard<std::mutex> guard(lock);
        if (!fresh)
            return false;
        std::swap(front, shared);
        fresh = false;
        return true;
    }
    const Snapshot& current() const { return front; }

private:
    std::mutex lock;
    Snapshot staging, shared, front;
    bool fresh = false;
};

class TripleBuffer
{
public:
    Snapshot& back() { return slots.back(); }
    void publish() { slots.publish(); }
    bool take() { return slots.take(); }
    const Snapshot& current() const { return slots.front(); }

private:
    LRKTripleBuffer<Snapshot> slots;
};

// A frame's worth of records: 100 roots, every fourth with two children.
Snapshot makeFrame()
{
    static const auto scaffold = std::make_shared<QRBSkiaComponent::Scaffold>(nullptr);
    Snapshot frame;
    for (int i = 0; i < 100; ++i)
    {
        QRBSkiaComponent::RenderRecord r;
        r.scaffold = scaffold;
        r.bounds = {i, 0, 40, 40};
        if (i % 4 == 0)
            r.children.resize(2);
        frame.roots.push_back(std::move(r));
    }
    frame.focusRing = std::make_shared<const Ring>(Ring{1});
    return frame;
}

template <typename Exchange>
void fill(Exchange& exchange)
{
    // Every slot holds a frame, so the hand-over moves whole snapshots, not empty ones.
    for (int i = 0; i < 3; ++i)
    {
        exchange.back() = makeFrame();
        exchange.publish();
        exchange.take();
    }
}

// One publish and one take on the same thread: the hand-over's own cost without contention.
template <typename Exchange>
void BM_SnapshotHandOver(benchmark::State& state)
{
    Exchange exchange;
    fill(exchange);
    for (auto _ : state)
    {
        exchange.back().focusRing.reset();
        exchange.publish();
        benchmark::DoNotOptimize(exchange.take());
        benchmark::DoNotOptimize(exchange.current().roots.size());
    }
}
BENCHMARK_TEMPLATE(BM_SnapshotHandOver, TripleBuffer);
BENCHMARK_TEMPLATE(BM_SnapshotHandOver, MutexSwap);

// Thread 0 publishes, thread 1 takes, both as fast as they can: the cost per operation when the two
// sides collide on every call (a frame every 16 ms collides far less).
template <typename Exchange>
void BM_SnapshotHandOverContended(benchmark::State& state)
{
    static Exchange* exchange = nullptr;
    if (state.thread_index() == 0)
    {
        exchange = new Exchange;
        fill(*exchange);
    }
    // Google Benchmark starts the timed loops of all threads together, after this set-up.
    for (auto _ : state)
    {
        if (state.thread_index() == 0)
            exchange->publish();
        else
            benchmark::DoNotOptimize(exchange->take());
    }
    if (state.thread_index() == 0)
    {
        delete exchange;
        exchange = nullptr;
    }
}
BENCHMARK_TEMPLATE(BM_SnapshotHandOverContended, TripleBuffer)->Threads(2)->UseRealTime();
BENCHMARK_TEMPLATE(BM_SnapshotHandOverContended, MutexSwap)->Threads(2)->UseRealTime();

// The editor's tick: collect the records of 69 controls in three containers and publish them.
void BM_PublishFromEditorTree(benchmark::State& state)
{
    juce::Component window;
    window.setBounds(0, 0, 902, 340);
    std::array<juce::Component, 3> panes;
    std::vector<std::unique_ptr<QRBSkiaComponent>> controls;
    for (std::size_t p = 0; p < panes.size(); ++p)
    {
        window.addAndMakeVisible(panes[p]);
        panes[p].setBounds(static_cast<int>(p) * 300, 0, 300, 340);
    }
    for (int i = 0; i < 69; ++i)
    {
        auto c = std::make_unique<QRBSkiaComponent>();
        panes[static_cast<std::size_t>(i % 3)].addAndMakeVisible(*c);
        c->setBounds((i / 3) % 6 * 48, (i / 18) * 80, 44, 70);
        controls.push_back(std::move(c));
    }
    QRBRenderSnapshotExchange<Ring> exchange;
    const auto ring = std::make_shared<const Ring>(Ring{0});
    for (auto _ : state)
    {
        exchange.publishFrom(window, ring);
        benchmark::DoNotOptimize(exchange.acquire().roots.data());
    }
}
BENCHMARK(BM_PublishFromEditorTree);

// Colour lookups of the ids a painter asks for, in a fixed mixed order.
constexpr std::array<int32_t, 8> lookedUp = {0x3000005, 0x3000001, 0x300000B, 0x1000900,
                                             0x3000007, 0x1000401, 0x3000003, 0x1001C00};

void BM_ColourThroughScaffold(benchmark::State& state)
{
    const auto lookAndFeel = std::make_shared<QRBLookAndFeel>();
    QRBSkiaComponent::Scaffold scaffold(lookAndFeel);
    if (state.range(0) != 0)
        scaffold.setColour(0x3000005, 0xFF00FF00); // an own palette, hit for one id, missed for the rest
    for (auto _ : state)
        for (int32_t id : lookedUp)
            benchmark::DoNotOptimize(scaffold.getColour(id));
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(lookedUp.size()));
}
BENCHMARK(BM_ColourThroughScaffold)->Arg(0)->Arg(1)->ArgName("ownPalette");

void BM_ColourThroughPalette(benchmark::State& state)
{
    const QRBColorPalette palette(makeLookAndFeelColours(1));
    for (auto _ : state)
        for (int32_t id : lookedUp)
            benchmark::DoNotOptimize(palette.findColour(id).colour);
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(lookedUp.size()));
}
BENCHMARK(BM_ColourThroughPalette);

// The reference: a plain array indexed by a small colour number.
void BM_ColourThroughPlainTable(benchmark::State& state)
{
    std::array<uint32_t, 24> table{};
    const QRBColourList colours = makeLookAndFeelColours(1);
    for (std::size_t i = 0; i < table.size(); ++i)
        table[i] = colours[i].second;
    constexpr std::array<uint8_t, 8> indices = {9, 0, 11, 18, 12, 22, 2, 21};
    for (auto _ : state)
        for (uint8_t i : indices)
            benchmark::DoNotOptimize(table[i]);
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(indices.size()));
}
BENCHMARK(BM_ColourThroughPlainTable);
} // namespace

int main(int argc, char** argv)
{
    const juce::ScopedJuceInitialiser_GUI juce;
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

// Costs of the plug-in core's thread-crossing primitives against the plain alternatives:
// parameter set/get against one atomic float, signal emission against a loop over
// std::function, function-queue push/pop against a mutex-protected deque.

#include "core/parameters/QRBAudioParameter.h"
#include "core/queues/QRBFunctionQueue.h"
#include "core/signals/QRBSignals.h"
#include "product/engine/LRK0047ParameterIds.h"
#include "product/tables/LRK0047Params.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace
{
constexpr unsigned feedbackIndex = LRK0047ParameterIds::Feedback; // a rational law with snapping
constexpr unsigned filterFreqIndex =
    LRK0047ParameterIds::FilterFreq; // the logarithmic law with significant-digit steps

// setValue then getValue with a new value each time (no memo hit on the way in).
void parameterSetGet(benchmark::State& state, unsigned index)
{
    // The last argument comes from the table for this index, while the value starts at 0.
    auto parameter =
        std::make_unique<QRBAudioParameter>(juce::String(index), 0, "p", 0.0f, LRK0047Params::defaultValue(index));
    float v = 0.0f;
    for (auto _ : state)
    {
        // About ten thousand steps lead from 0 to 1 before v starts over, so it stays in the
        // normalised range that setValue works in and sweeps the whole law instead of one spot.
        v += 0.0001f;
        if (v > 1.0f)
            v = 0.0f;
        parameter->setValue(v);
        benchmark::DoNotOptimize(parameter->getValue());
    }
}

void BM_ParameterSetGetFeedback(benchmark::State& state) { parameterSetGet(state, feedbackIndex); }
void BM_ParameterSetGetFilterFreq(benchmark::State& state) { parameterSetGet(state, filterFreqIndex); }

// The audio thread's usual read: the value has not changed since the last sub-block.
void BM_ParameterGetUnchanged(benchmark::State& state)
{
    auto parameter = std::make_unique<QRBAudioParameter>("30", 0, "p", 500.0f, 500.0f);
    for (auto _ : state)
        benchmark::DoNotOptimize(parameter->getValue());
}

void BM_PlainAtomicSetGet(benchmark::State& state)
{
    // Runs the same sequence of values as parameterSetGet, so the difference in time is what the
    // parameter adds to one exchange and one load.
    std::atomic<float> value{0.0f};
    float v = 0.0f;
    for (auto _ : state)
    {
        v += 0.0001f;
        if (v > 1.0f)
            v = 0.0f;
        value.exchange(v);
        benchmark::DoNotOptimize(value.load());
    }
}

// Shared by the signal and the std::function benchmarks, so both call the same small body and
// differ only in how they reach it.
struct Counter : QRBSignals::Trackable
{
    void onValue(int v) { sum += v; }
    long long sum = 0;
};

void BM_SignalEmit(benchmark::State& state)
{
    const auto receivers = static_cast<std::size_t>(state.range(0));
    // Created at full size before connecting, because connect takes the address of each element
    // and a growing vector would move them. The signal is declared later and so is destroyed
    // before its receivers.
    std::vector<Counter> counters(receivers);
    QRBSignals::Signal<void(int)> signal;
    for (auto& c : counters)
        signal.connect(&c, &Counter::onValue);
    for (auto _ : state)
        signal.emit(1);
    benchmark::DoNotOptimize(counters.front().sum);
    // Counts receiver calls, not emissions: with 16 receivers one iteration is 16 items, which
    // makes the rates comparable across sizes.
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_FunctionLoop(benchmark::State& state)
{
    const auto receivers = static_cast<std::size_t>(state.range(0));
    std::vector<Counter> counters(receivers);
    std::vector<std::function<void(int)>> functions;
    // Each function holds a reference into counters, which therefore must not be resized after
    // this.
    for (auto& c : counters)
        functions.emplace_back([&c](int v) { c.onValue(v); });
    for (auto _ : state)
        for (auto& f : functions)
            f(1);
    benchmark::DoNotOptimize(counters.front().sum);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

struct Target
{
    long long sum = 0;
};

// One push and one drain per iteration, small functions (no allocation).
void BM_FunctionQueuePushDrain(benchmark::State& state)
{
    QRBFunctionQueue<Target> queue;
    Target target;
    const int batch = static_cast<int>(state.range(0));
    for (auto _ : state)
    {
        // Pushing and draining happen on the same thread, so this is the cost without contention.
        // A batch of 16 makes 16 pushes and one drain, and adds 0 + 1 + ... + 15 = 120 to the sum.
        for (int i = 0; i < batch; ++i)
            queue.push([i](Target* t) { t->sum += i; });
        queue.drain(&target);
    }
    benchmark::DoNotOptimize(target.sum);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_MutexDequePushDrain(benchmark::State& state)
{
    std::mutex mutex;
    std::deque<std::function<void(Target*)>> queue;
    Target target;
    const int batch = static_cast<int>(state.range(0));
    for (auto _ : state)
    {
        for (int i = 0; i < batch; ++i)
        {
            // The lock is taken once per push and once more for the drain, so a batch of 16 locks
            // 17 times.
            std::lock_guard<std::mutex> lock(mutex);
            queue.emplace_back([i](Target* t) { t->sum += i; });
        }
        std::deque<std::function<void(Target*)>> taken;
        {
            std::lock_guard<std::mutex> lock(mutex);
            // Swapping keeps the lock short: the functions run after it is released, and one that
            // pushed to the queue would not deadlock. Since taken is new in each iteration, the
            // queue is left empty.
            taken.swap(queue);
        }
        for (auto& f : taken)
            f(&target);
    }
    benchmark::DoNotOptimize(target.sum);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
} // namespace

BENCHMARK(BM_ParameterSetGetFeedback);
BENCHMARK(BM_ParameterSetGetFilterFreq);
BENCHMARK(BM_ParameterGetUnchanged);
BENCHMARK(BM_PlainAtomicSetGet);
BENCHMARK(BM_SignalEmit)->Arg(1)->Arg(4)->Arg(16);
BENCHMARK(BM_FunctionLoop)->Arg(1)->Arg(4)->Arg(16);
BENCHMARK(BM_FunctionQueuePushDrain)->Arg(1)->Arg(16)->Arg(99);
BENCHMARK(BM_MutexDequePushDrain)->Arg(1)->Arg(16)->Arg(99);

BENCHMARK_MAIN();

// Easing value at rest against a plain gain loop; meter push against a mutex-protected deque.
#include "dsp/easing/LRKEasingFloat.h"
#include "dsp/meters/MeterMessaging.h"

#include <benchmark/benchmark.h>

#include <array>
#include <atomic>
#include <chrono>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

namespace
{
constexpr double rate = 48000.0;
constexpr uint32_t meterValues = 16;

void easingAtRestApply(benchmark::State& state)
{
    const auto n = uint32_t(state.range(0));
    // Declared before the gain that is given it, so it is destroyed after it.
    LRKResetCallbackList callbacks;
    LRKEasingFloat<float> gain(n, rate, callbacks);
    // The target is set once, ahead of the loop, so no iteration starts a new change.
    gain.setTarget(0.7f);
    gain.computeBlock(n);
    std::vector<float> x(n, 0.5f);
    for (auto _ : state)
    {
        gain.computeBlock(n);
        gain.applyInPlace(x.data(), n);
        benchmark::DoNotOptimize(x.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * n);
}

void easingAtRestDecibelProgram(benchmark::State& state)
{
    const auto n = uint32_t(state.range(0));
    LRKResetCallbackList callbacks;
    LRKEasingFloat<float> gain(n, rate, callbacks);
    gain.addOperation(LRKEasingFloat<float>::decibelsToAmplitude);
    // The target is in decibels here; -3 dB is an amplitude of about 0.708, close to the 0.7 of
    // the neighbouring benchmarks. What this adds over easingAtRestApply is the conversion step.
    gain.setTarget(-3.0f);
    gain.computeBlock(n);
    std::vector<float> x(n, 0.5f);
    for (auto _ : state)
    {
        gain.computeBlock(n);
        gain.applyInPlace(x.data(), n);
        benchmark::DoNotOptimize(x.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * n);
}

void plainMultiplyLoop(benchmark::State& state)
{
    const auto n = uint32_t(state.range(0));
    std::vector<float> x(n, 0.5f);
    float g = 0.7f;
    for (auto _ : state)
    {
        // Makes the compiler assume that g may have changed, so it cannot fold the constant into
        // the loop. ClobberMemory below forces the products to be written out in each iteration.
        benchmark::DoNotOptimize(g);
        for (uint32_t i = 0; i < n; ++i)
            x[i] *= g;
        benchmark::DoNotOptimize(x.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * n);
}

void easingRamping(benchmark::State& state)
{
    const auto n = uint32_t(state.range(0));
    LRKResetCallbackList callbacks;
    LRKEasingFloat<float> gain(n, rate, callbacks);
    gain.computeBlock(n);
    std::vector<float> x(n, 0.5f);
    bool up = true;
    for (auto _ : state)
    {
        // A finished ramp is followed at once by one in the other direction, towards 1, then 0,
        // then 1 again. The check comes before computeBlock, so the new target already applies to
        // the block being timed.
        if (!gain.isRamping())
        {
            gain.setTarget(up ? 1.0f : 0.0f);
            up = !up;
        }
        gain.computeBlock(n);
        gain.applyInPlace(x.data(), n);
        benchmark::DoNotOptimize(x.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * n);
}

BENCHMARK(easingAtRestApply)->Arg(64)->Arg(512);
BENCHMARK(easingAtRestDecibelProgram)->Arg(64)->Arg(512);
BENCHMARK(plainMultiplyLoop)->Arg(64)->Arg(512);
BENCHMARK(easingRamping)->Arg(64)->Arg(512);

// The mutex-and-deque transport that the hub's rings replace.
struct LockedDequeTransport
{
    std::mutex mutex;
    std::deque<std::array<float, meterValues>> items;
    float sink = 0.0f;

    void push(const float* values)
    {
        // The copy is made before locking, so the lock covers only the size check and the
        // insertion. values must point to at least meterValues floats.
        std::array<float, meterValues> item;
        std::copy(values, values + meterValues, item.begin());
        std::lock_guard<std::mutex> lock(mutex);
        // At 45 waiting items a new one is dropped without notice, which bounds the memory when
        // the consumer falls behind. With a delivery every 32 pushes the limit is not reached.
        if (items.size() < 45)
            items.push_back(item);
    }
    void deliver()
    {
        // Held until the deque is empty, so a push from another thread waits for the whole
        // delivery.
        std::lock_guard<std::mutex> lock(mutex);
        while (!items.empty())
        {
            sink += items.front()[0];
            items.pop_front();
        }
    }
};

// Single thread: 32 pushes per delivery, the cost per push.
void meterPushHub(benchmark::State& state)
{
    MeterMessaging hub(8, 46);
    float sink = 0.0f;
    // The listener is registered under the same pair, 3 and 0, that the pushes below carry. It
    // reads a single value, which keeps the receiving side as light as the deque's deliver.
    hub.addListener(
        3, 0,
        [&](const MeterData& d) { sink += static_cast<const SharedMeterTypes::DataArray<float>&>(d).getValues()[0]; },
        meterValues);
    std::array<float, meterValues> values{};
    uint32_t k = 0;
    for (auto _ : state)
    {
        values[0] = float(k);
        hub.push({3, 0}, values.data(), meterValues);
        // First true at k = 32, then every 32nd push. The delivery is inside the timed loop, so
        // its cost is spread over the pushes.
        if (++k % 32 == 0)
            hub.deliverPending();
    }
    benchmark::DoNotOptimize(sink);
    state.SetItemsProcessed(int64_t(state.iterations()));
}

void meterPushLockedDeque(benchmark::State& state)
{
    LockedDequeTransport transport;
    std::array<float, meterValues> values{};
    uint32_t k = 0;
    for (auto _ : state)
    {
        values[0] = float(k);
        transport.push(values.data());
        if (++k % 32 == 0)
            transport.deliver();
    }
    benchmark::DoNotOptimize(transport.sink);
    state.SetItemsProcessed(int64_t(state.iterations()));
}

// With a consumer thread delivering once a millisecond, as a drawing thread would (faster than
// any frame rate): the producer's cost while the consumer comes and goes.
void meterPushHubContended(benchmark::State& state)
{
    MeterMessaging hub(8, 46);
    // Atomic because the listener writes it on the consumer thread; relaxed order is enough as no
    // other data depends on it.
    std::atomic<float> sink{0.0f};
    hub.addListener(
        3, 0,
        [&](const MeterData& d) {
            sink.store(static_cast<const SharedMeterTypes::DataArray<float>&>(d).getValues()[0],
                       std::memory_order_relaxed);
        },
        meterValues);
    std::atomic<bool> stop{false};
    std::thread consumer([&] {
        while (!stop.load(std::memory_order_relaxed))
        {
            hub.deliverPending();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    });
    std::array<float, meterValues> values{};
    uint32_t k = 0;
    for (auto _ : state)
    {
        values[0] = float(k++);
        hub.push({3, 0}, values.data(), meterValues);
    }
    // The consumer uses the hub and the flag by reference, so it has to be joined before they go
    // out of scope. Whatever was pushed after its last delivery is not delivered.
    stop = true;
    consumer.join();
    state.SetItemsProcessed(int64_t(state.iterations()));
}

void meterPushLockedDequeContended(benchmark::State& state)
{
    LockedDequeTransport transport;
    std::atomic<bool> stop{false};
    std::thread consumer([&] {
        while (!stop.load(std::memory_order_relaxed))
        {
            // Between two deliveries the producer can push far more than 45 items, so part of the
            // measured pushes only copy, lock and find the deque full.
            transport.deliver();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    });
    std::array<float, meterValues> values{};
    uint32_t k = 0;
    for (auto _ : state)
    {
        values[0] = float(k++);
        transport.push(values.data());
    }
    stop = true;
    consumer.join();
    state.SetItemsProcessed(int64_t(state.iterations()));
}

BENCHMARK(meterPushHub);
BENCHMARK(meterPushLockedDeque);
// Wall time is used because a producer waiting for a lock consumes little CPU time, and the wait
// is part of the cost being compared.
BENCHMARK(meterPushHubContended)->UseRealTime();
BENCHMARK(meterPushLockedDequeContended)->UseRealTime();
} // namespace

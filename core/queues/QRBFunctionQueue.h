#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <utility>
#include <vector>

// Single-producer single-consumer ring of functions taking a Target*. The processor exposes it
// as QRBAudioProcessor::FunctionQueue.
//
// 100 slots hold at most 99 waiting functions; a push to a full ring, or to a closed gated
// ring, drops the function and tells nobody. Slots are allocated once. A drained function stays
// in its slot until a later push moves a new one over it, so functions are destroyed on the
// producer's thread, never on the consumer's.
//
// One consumer thread at any one time, which takes no lock. A ring made for one producer thread
// at a time takes no lock either; one made for several (threads that are never the audio thread,
// such as a host's thread and JUCE's message thread) serialises its producers with a mutex.
template <typename Target>
class QRBFunctionQueue
{
public:
    using Function = std::function<void(Target*)>;

    enum class Producers
    {
        one,
        several
    };

    static constexpr int capacity = 100;

    explicit QRBFunctionQueue(bool isGated = false, Producers producerThreads = Producers::one)
        : slots(capacity), gated(isGated), producers(producerThreads)
    {}

    QRBFunctionQueue(const QRBFunctionQueue&) = delete;
    QRBFunctionQueue& operator=(const QRBFunctionQueue&) = delete;

    // Producer thread. False when the ring was full (the function is dropped).
    bool push(Function function) { return pushToRing(std::move(function)); }

    // Producer thread. A gated ring accepts only while open, unless forced.
    bool pushToEditor(Function function, bool force)
    {
        if (!force && gated && !open.load(std::memory_order_acquire))
            return false;

        return pushToRing(std::move(function));
    }

    // Consumer thread: runs every waiting function with the target. A function pushed while
    // the drain runs is run by this drain when already visible, otherwise by the next.
    // An exception from a function propagates; that function counts as run.
    void drain(Target* target)
    {
        auto r = readIndex.load(std::memory_order_relaxed);
        while (r != writeIndex.load(std::memory_order_acquire))
        {
            try
            {
                if (auto& f = slots[r])
                    f(target);
            }
            catch (...)
            {
                readIndex.store(nextIndex(r), std::memory_order_release);
                throw;
            }

            r = nextIndex(r);
            readIndex.store(r, std::memory_order_release);
        }
    }

    void drainWithEditor(Target* editor) { drain(editor); }

    // Consumer side, when an editor appears: everything posted while none existed is
    // skipped unrun, then the gate opens.
    void openGate()
    {
        auto r = readIndex.load(std::memory_order_relaxed);
        while (r != writeIndex.load(std::memory_order_acquire))
        {
            r = nextIndex(r);
            readIndex.store(r, std::memory_order_release);
        }
        open.exchange(true, std::memory_order_acq_rel);
    }

    // Items already waiting stay until the next openGate skips them.
    void closeGate() { open.exchange(false, std::memory_order_acq_rel); }

    bool isGated() const noexcept { return gated; }
    bool isOpen() const noexcept { return open.load(std::memory_order_acquire); }

    // Approximate outside the consumer's and the producer's own threads.
    int getNumWaiting() const noexcept
    {
        auto w = static_cast<int>(writeIndex.load(std::memory_order_acquire));
        auto r = static_cast<int>(readIndex.load(std::memory_order_acquire));
        return (w - r + capacity) % capacity;
    }

private:
    static std::uint32_t nextIndex(std::uint32_t i) noexcept { return i + 1 == capacity ? 0u : i + 1; }

    bool pushToRing(Function function)
    {
        if (producers == Producers::one)
            return pushFromTheProducer(std::move(function));
        const std::lock_guard<std::mutex> lock(producerMutex);
        return pushFromTheProducer(std::move(function));
    }

    bool pushFromTheProducer(Function function)
    {
        auto w = writeIndex.load(std::memory_order_relaxed);
        auto next = nextIndex(w);
        if (next == readIndex.load(std::memory_order_acquire))
            return false;

        // The old function leaves through the parameter, so it is destroyed here, on the producer.
        slots[w].swap(function);
        writeIndex.store(next, std::memory_order_release);
        return true;
    }

    std::vector<Function> slots;
    std::atomic<std::uint32_t> readIndex{0};  // written by the consumer only
    std::atomic<std::uint32_t> writeIndex{0}; // written by the producer only
    const bool gated;
    std::atomic<bool> open{false};
    const Producers producers;
    std::mutex producerMutex;
};

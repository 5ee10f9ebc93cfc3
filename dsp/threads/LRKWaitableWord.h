#pragma once

#include <atomic>
#include <cstdint>

// A 32-bit word that threads can wait on without a lock (a Linux futex). Changing it wakes the
// waiters with one system call that never blocks, and only while someone waits; reading it and
// changing it while nobody waits are plain atomic operations.
class LRKWaitableWord
{
public:
    LRKWaitableWord() = default;
    LRKWaitableWord(const LRKWaitableWord&) = delete;
    LRKWaitableWord& operator=(const LRKWaitableWord&) = delete;

    uint32_t load(std::memory_order order = std::memory_order_acquire) const noexcept { return word.load(order); }

    // Release order: what the caller wrote before is visible to a thread that sees the new value.
    void store(uint32_t value) noexcept
    {
        word.store(value, std::memory_order_seq_cst);
        wakeWaiters();
    }

    // Adds and returns the previous value.
    uint32_t fetchAdd(uint32_t value) noexcept
    {
        const uint32_t previous = word.fetch_add(value, std::memory_order_seq_cst);
        wakeWaiters();
        return previous;
    }

    // Blocks while the word holds `value` (returns at once when it does not).
    void waitWhileEqual(uint32_t value) const noexcept;

private:
    void wakeWaiters() noexcept
    {
        // Pairs with the waiter's increment before its last test (both sequentially consistent):
        // either the waiter sees the new value or this load sees the waiter.
        if (waiters.load(std::memory_order_seq_cst) != 0)
            wakeAll();
    }
    void wakeAll() noexcept;

    std::atomic<uint32_t> word{0};
    mutable std::atomic<uint32_t> waiters{0};

    static_assert(sizeof(std::atomic<uint32_t>) == sizeof(uint32_t) && std::atomic<uint32_t>::is_always_lock_free);
};

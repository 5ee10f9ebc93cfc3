#pragma once

#include <array>
#include <atomic>
#include <cstdint>

// Latest-value hand-over between one writer thread and one reader thread, without locks. Three
// slots rotate between the writer (back), the hand-over (ready) and the reader (front); a slot is
// never read while it is written.
//
// The ready word holds the ready slot's index and, in the same atomic, a fresh bit that the writer
// sets with each publish and the reader clears when it takes the slot. Keeping the bit apart from
// the index (a separate "consumed" flag) lets a publish that races a take leave the flag saying
// "fresh" for a slot the reader has already taken, so the next take swaps back to an older slot
// and keeps it. Here index and bit change together, so the reader always moves to the newest
// published slot and never back to an older one.
template <typename T>
class LRKTripleBuffer
{
public:
    LRKTripleBuffer() = default;
    explicit LRKTripleBuffer(const T& initial) : slots{initial, initial, initial} {}

    LRKTripleBuffer(const LRKTripleBuffer&) = delete;
    LRKTripleBuffer& operator=(const LRKTripleBuffer&) = delete;

    // Writer thread: the slot to fill. It holds whatever an earlier publish left in it.
    T& back() noexcept { return slots[backIndex]; }

    // Writer thread: hands the back slot over; the slot given back becomes the new back slot.
    void publish() noexcept { backIndex = ready.exchange(backIndex | freshBit, std::memory_order_acq_rel) & indexMask; }

    // Reader thread: takes the newest published slot, if one came since the last take. True when the
    // front slot changed.
    bool take() noexcept
    {
        if ((ready.load(std::memory_order_relaxed) & freshBit) == 0)
            return false;
        frontIndex = ready.exchange(frontIndex, std::memory_order_acq_rel) & indexMask;
        return true;
    }

    // Reader thread: the slot taken last (a value-initialised one before the first take).
    const T& front() const noexcept { return slots[frontIndex]; }
    T& front() noexcept { return slots[frontIndex]; }

private:
    static constexpr uint32_t indexMask = 3;
    static constexpr uint32_t freshBit = 4;

    std::array<T, 3> slots{};
    uint32_t backIndex = 0; // writer only
    alignas(64) std::atomic<uint32_t> ready{1};
    alignas(64) uint32_t frontIndex = 2; // reader only
};

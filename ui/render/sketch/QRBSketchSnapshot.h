#pragma once

#include <array>
#include <atomic>
#include <bit>
#include <cstdint>

// The 69 parameter values the sketch is drawn from, shared by the message thread (which writes
// them) and the GL render thread (which takes them). Each slot is one 64-bit atomic holding two
// normalised values: the newest and the one before it. A writer never leaves the pair equal
// while a change is waiting, so every change is seen however the two threads interleave.
struct QRBSketchValuePair
{
    float newest = 0.0f;
    float previous = 0.0f;

    static uint64_t pack(QRBSketchValuePair pair)
    {
        return static_cast<uint64_t>(std::bit_cast<uint32_t>(pair.newest)) |
               (static_cast<uint64_t>(std::bit_cast<uint32_t>(pair.previous)) << 32);
    }
    static QRBSketchValuePair unpack(uint64_t bits)
    {
        return {std::bit_cast<float>(static_cast<uint32_t>(bits)),
                std::bit_cast<float>(static_cast<uint32_t>(bits >> 32))};
    }
};

using QRBSketchSnapshot = std::array<std::atomic<uint64_t>, 69>;

// Message thread. Stores value as the slot's newest with the former newest beside it (one
// compare-and-swap, retried while the reader changes the slot). False, and nothing written, when
// the value equals the newest already there.
inline bool writeSnapshotValue(std::atomic<uint64_t>& slot, float value)
{
    uint64_t expected = slot.load(std::memory_order_acquire);
    for (;;)
    {
        const QRBSketchValuePair old = QRBSketchValuePair::unpack(expected);
        if (std::bit_cast<uint32_t>(old.newest) == std::bit_cast<uint32_t>(value))
            return false;
        const uint64_t desired = QRBSketchValuePair::pack({value, old.newest});
        if (slot.compare_exchange_weak(expected, desired, std::memory_order_acq_rel, std::memory_order_acquire))
            return true;
    }
}

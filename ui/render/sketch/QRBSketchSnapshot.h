#pragma once

#include <array>
#include <atomic>
#include <bit>
#include <cstdint>

// The 69 parameter values the sketch is drawn from, shared by the message thread (which writes
// them) and the GL render thread (which takes them). Each slot is one 64-bit atomic holding two
// normalised values: the newest and the one before it. The editor writes both; the sketch, once
// it has taken a change, leaves the newest in both (so a pair of equal values holds no change).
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

// Message thread. Stores the pair (the newest value and the one the editor saw before it) with
// one exchange. True when it differs from the pair the slot held.
inline bool writeSnapshotPair(std::atomic<uint64_t>& slot, QRBSketchValuePair pair)
{
    const uint64_t bits = QRBSketchValuePair::pack(pair);
    return slot.exchange(bits, std::memory_order_acq_rel) != bits;
}

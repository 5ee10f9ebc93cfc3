#pragma once

#include "dsp/meters/AtomicFIFODataStore.h"
#include "dsp/meters/MeterData.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

// Identifies one meter stream: the engine's visual-element number and a sub-stream of it.
struct MeterKey
{
    uint32_t meterIndex = 0;
    uint32_t subIndex = 0;

    friend bool operator==(const MeterKey&, const MeterKey&) = default;
};

// The meter hub: one single-producer single-consumer ring per key, fed by the audio thread and
// delivered to the listeners on the consumer (drawing) thread.
//
// The rings live in a fixed table that is built with the hub and read by the producer through
// atomics. Registering a key again keeps its ring and discards what it holds (a larger capacity
// gets a new ring; the old one is kept until the hub dies), so a push never meets a freed ring.
//
// Threads: push on the audio thread (never blocks, never allocates); registration, removal and
// delivery on the consumer thread, serialised by the hub's mutex.
class MeterMessaging
{
public:
    using Listener = std::function<void(const MeterData&)>;
    using Ring = AtomicFIFODataStore<SharedMeterTypes::DataArray<float>>;

    static constexpr uint32_t subIndexCount = 20;

    // Allocates the key table for meter indexes 0..meterCount-1 and sub-indexes 0..19.
    MeterMessaging(uint32_t meterCount, uint32_t slotCount);
    ~MeterMessaging();

    MeterMessaging(const MeterMessaging&) = delete;
    MeterMessaging& operator=(const MeterMessaging&) = delete;

    // Consumer thread; allocates. `capacityValues` is the number of floats one item can hold.
    // Throws std::out_of_range for a key outside the table.
    void addListener(uint32_t meterIndex, uint32_t subIndex, Listener listener, uint32_t capacityValues);
    void addListenerForIndex(uint32_t meterIndex, Listener listener, uint32_t capacityValues)
    {
        addListener(meterIndex, 0, std::move(listener), capacityValues);
    }
    void addListenerIndexZero(Listener listener, uint32_t capacityValues)
    {
        addListener(0, 0, std::move(listener), capacityValues);
    }
    // The bound callable keeps the owner alive; the member function's result is ignored.
    template <typename Owner, typename Result>
    void addMemberListener(uint32_t meterIndex, Result (Owner::*member)(const MeterData&), std::shared_ptr<Owner> owner,
                           uint32_t capacityValues)
    {
        addListener(
            meterIndex, 0, [member, owner = std::move(owner)](const MeterData& data) { ((*owner).*member)(data); },
            capacityValues);
    }

    // Consumer thread. Pushes are ignored afterwards; the rings keep what they hold.
    void removeAllListeners();

    // Audio thread. Offers one item of `count` values (at most the key's capacity is kept).
    // A full ring drops the item and raises the hub-wide overflow flag.
    void push(MeterKey key, const float* values, uint32_t count);
    void push(uint32_t meterIndex, uint32_t subIndex, const float* values, uint32_t count)
    {
        push(MeterKey{meterIndex, subIndex}, values, count);
    }

    // Consumer thread, once per drawn frame. Without an overflow every waiting item is delivered,
    // oldest first; after an overflow anywhere only the newest item of each ring is delivered.
    void deliverPending();

    // Any thread.
    bool isActive() const { return active.load(std::memory_order_acquire) != 0; }
    bool hasOverflowed() const { return overflow.load(std::memory_order_acquire) != 0; }
    uint32_t getMeterCount() const { return meterCount; }
    uint32_t getSlotCount() const { return slotCount; }

    // Consumer thread: the ring of a key, or null before its first registration.
    const Ring* findRing(MeterKey key) const;

private:
    bool isInTable(MeterKey key) const { return key.meterIndex < meterCount && key.subIndex < subIndexCount; }
    static uint32_t slotOf(MeterKey key) { return key.meterIndex * subIndexCount + key.subIndex; }

    const uint32_t slotCount;
    const uint32_t meterCount;
    std::unique_ptr<std::atomic<uint8_t>[]> wanted;
    std::unique_ptr<std::atomic<Ring*>[]> rings;
    std::vector<std::vector<Listener>> listeners;  // consumer side, one list per table slot
    std::vector<uint32_t> slotsWithRings;          // consumer side, in first-registration order
    std::vector<std::unique_ptr<Ring>> ownedRings; // every ring ever made; freed with the hub
    std::atomic<uint8_t> overflow{0};
    std::atomic<uint8_t> active{0};
    std::mutex mutex;
};

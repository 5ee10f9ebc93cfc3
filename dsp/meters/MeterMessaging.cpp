/*
 * Carries meter values from the audio thread to listeners on the consumer thread, through one ring
 * per key found in a flat table indexed by slotOf. addListener publishes a ring, then sets wanted,
 * then active; push tests them in the opposite order, so a push that passes both flags finds a
 * ring. deliverPending empties the rings into the listeners. The mutex orders the consumer-side
 * calls among themselves, while push takes no lock and relies on the atomics.
 */
#include "dsp/meters/MeterMessaging.h"

#include <stdexcept>

MeterMessaging::MeterMessaging(uint32_t meterCountIn, uint32_t slotCountIn)
    : slotCount(slotCountIn), meterCount(meterCountIn)
{
    // The table is flat: with 8 meters it has 160 entries, and key (3, 5) sits at 3 * 20 + 5 = 65.
    const uint32_t tableSize = meterCount * subIndexCount;
    wanted = std::make_unique<std::atomic<uint8_t>[]>(tableSize);
    rings = std::make_unique<std::atomic<Ring*>[]>(tableSize);
    for (uint32_t i = 0; i < tableSize; ++i)
    {
        wanted[i].store(0, std::memory_order_relaxed);
        rings[i].store(nullptr, std::memory_order_relaxed);
    }
    listeners.resize(tableSize);
    active.exchange(0);
}

// Taking the lock waits for a delivery in progress, but nothing here waits for a push, so the
// producer must have stopped before the hub is destroyed.
MeterMessaging::~MeterMessaging()
{
    {
        std::lock_guard<std::mutex> lock(mutex);
        active.exchange(0);
    }
    for (uint32_t i = 0; i < meterCount * subIndexCount; ++i)
        wanted[i].exchange(0);
}

void MeterMessaging::addListener(uint32_t meterIndex, uint32_t subIndex, Listener listener, uint32_t capacityValues)
{
    const MeterKey key{meterIndex, subIndex};
    if (!isInTable(key))
        throw std::out_of_range("MeterMessaging: meter key is out of range");

    std::lock_guard<std::mutex> lock(mutex);
    const uint32_t slot = slotOf(key);

    // Make room before changing anything, so a failed allocation leaves the hub as it was.
    ownedRings.reserve(ownedRings.size() + 1);
    slotsWithRings.reserve(slotsWithRings.size() + 1);
    listeners[slot].reserve(listeners[slot].size() + 1);

    Ring* ring = rings[slot].load(std::memory_order_relaxed);
    // Slot 0 speaks for the whole ring because its slots are built with one capacity. A ring of
    // 512 floats serves a request for 256; a request for 1024 gets a new ring.
    if (ring != nullptr && ring->slot(0).getCapacity() >= capacityValues)
    {
        ring->discardAll();
    }
    else
    {
        auto fresh = std::make_unique<Ring>(slotCount, capacityValues);
        // A slot is listed at its first ring and not again on replacement, so a delivery visits it
        // once.
        if (ring == nullptr)
            slotsWithRings.push_back(slot);
        ring = fresh.get();
        ownedRings.push_back(std::move(fresh));
        // The ring is complete before the producer can see it; a replaced ring stays alive.
        rings[slot].store(ring, std::memory_order_release);
    }

    listeners[slot].push_back(std::move(listener));
    wanted[slot].store(1, std::memory_order_release);
    active.exchange(1);
}

void MeterMessaging::removeAllListeners()
{
    std::lock_guard<std::mutex> lock(mutex);
    // A push already past this flag may still store its item; it stays in the ring until a later
    // registration discards it or replaces the ring.
    for (uint32_t i = 0; i < meterCount * subIndexCount; ++i)
        wanted[i].exchange(0);
    for (auto& list : listeners)
        list.clear();
    active.exchange(0);
}

void MeterMessaging::push(MeterKey key, const float* values, uint32_t count)
{
    if (active.load(std::memory_order_acquire) == 0 || !isInTable(key))
        return;
    const uint32_t slot = slotOf(key);
    if (wanted[slot].load(std::memory_order_acquire) == 0)
        return;
    Ring* ring = rings[slot].load(std::memory_order_acquire);
    if (ring == nullptr)
        return;
    // A null source still queues an item, with a count of 0, so listeners are called for it.
    if (values == nullptr)
        count = 0;

    const auto result =
        ring->push([values, count](SharedMeterTypes::DataArray<float>& item) { item.assign(values, count); });
    if (result == Ring::PushResult::full)
        overflow.exchange(1);
}

void MeterMessaging::deliverPending()
{
    // Listeners run with this lock held, so a listener must not register or remove listeners:
    // std::mutex cannot be locked twice by one thread.
    std::lock_guard<std::mutex> lock(mutex);
    if (active.load(std::memory_order_acquire) == 0)
        return;

    // Read once, so every ring in this pass is treated alike. An overflow raised during a pass
    // that began without one stays set for the next call.
    const bool overflowMark = overflow.load(std::memory_order_acquire) != 0;
    for (const uint32_t slot : slotsWithRings)
    {
        Ring* ring = rings[slot].load(std::memory_order_relaxed);
        const auto& keyListeners = listeners[slot];
        if (ring == nullptr || keyListeners.empty())
            continue;

        // The count is taken up front, so a producer that keeps pushing cannot prolong the loop.
        for (uint32_t n = ring->available(); n > 0 && !ring->empty(); --n)
        {
            if (!overflowMark || ring->available() == 1)
            {
                const MeterData& item = ring->front();
                for (const auto& listener : keyListeners)
                    listener(item);
            }
            // Popped after the listeners return, because the producer may overwrite the slot as
            // soon as it is released.
            ring->pop();
        }
    }
    if (overflowMark)
        overflow.exchange(0);
}

const MeterMessaging::Ring* MeterMessaging::findRing(MeterKey key) const
{
    return isInTable(key) ? rings[slotOf(key)].load(std::memory_order_acquire) : nullptr;
}

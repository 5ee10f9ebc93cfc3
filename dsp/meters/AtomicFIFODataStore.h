#pragma once

#include "dsp/meters/MeterData.h"

#include <atomic>
#include <cstdint>
#include <vector>

// Ring interface as the hub's consumer sees it.
class DataStore
{
public:
    virtual ~DataStore() = default;
    virtual bool empty() const = 0;
    virtual const MeterData& front() const = 0;
    virtual void pop() = 0;
    virtual uint32_t available() const = 0;
};

// Single-producer single-consumer ring of preallocated slots. One position stays free, so a
// ring of N positions holds N - 1 items. The producer writes only the write position and the
// slot contents, the consumer only the read position; each reads the other's with acquire and
// publishes its own with release.
template <typename Item>
class AtomicFIFODataStore final : public DataStore
{
public:
    // Allocates every slot; consumer thread. Fewer than 2 positions are raised to 2.
    template <typename... ItemArgs>
    explicit AtomicFIFODataStore(uint32_t positions, const ItemArgs&... itemArgs) : size(positions < 2 ? 2 : positions)
    {
        slots.reserve(size);
        for (uint32_t i = 0; i < size; ++i)
            slots.emplace_back(itemArgs...);
    }

    AtomicFIFODataStore(const AtomicFIFODataStore&) = delete;
    AtomicFIFODataStore& operator=(const AtomicFIFODataStore&) = delete;

    uint32_t positions() const { return size; }
    const Item& slot(uint32_t index) const { return slots[index]; }

    enum class PushResult
    {
        pushed,
        full
    };

    // Producer thread. `fill` writes the item into the free slot before it is published.
    // The consumer's position is re-read only when the ring looks full from the copy the
    // producer last saw, which saves a cache-line transfer per push.
    template <typename Fill>
    PushResult push(Fill&& fill)
    {
        const uint32_t write = writePosition.load(std::memory_order_relaxed);
        const uint32_t next = advance(write);
        if (next == producerReadCopy)
        {
            producerReadCopy = readPosition.load(std::memory_order_acquire);
            if (next == producerReadCopy)
                return PushResult::full;
        }
        fill(slots[write]);
        writePosition.store(next, std::memory_order_release);
        return PushResult::pushed;
    }

    // Consumer thread.
    bool empty() const override
    {
        return readPosition.load(std::memory_order_relaxed) == writePosition.load(std::memory_order_acquire);
    }

    const MeterData& front() const override { return slots[readPosition.load(std::memory_order_relaxed)]; }

    void pop() override
    {
        readPosition.store(advance(readPosition.load(std::memory_order_relaxed)), std::memory_order_release);
    }

    uint32_t available() const override
    {
        const uint32_t read = readPosition.load(std::memory_order_relaxed);
        const uint32_t write = writePosition.load(std::memory_order_acquire);
        if (read == write)
            return 0;
        return read < write ? write - read : write + size - read;
    }

    // Consumer thread: drops every item published so far.
    void discardAll() { readPosition.store(writePosition.load(std::memory_order_acquire), std::memory_order_release); }

private:
    uint32_t advance(uint32_t position) const { return position + 1 == size ? 0 : position + 1; }

    const uint32_t size;
    alignas(64) std::atomic<uint32_t> readPosition{0};
    alignas(64) std::atomic<uint32_t> writePosition{0};
    uint32_t producerReadCopy = 0; // producer only
    alignas(64) std::vector<Item> slots;
};

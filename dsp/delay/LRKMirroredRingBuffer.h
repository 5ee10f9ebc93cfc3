#pragma once

#include "vector/LRKArray.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <type_traits>
#include <vector>

// Multichannel circular store in which every frame is kept twice, at its position p and at
// p + capacity, so that any run of up to capacity frames starting anywhere in [0, capacity) can
// be read as one contiguous array. In keep-full mode the ring always holds capacity frames
// (zeros at first) and each write first drops as many of the oldest frames as it adds.
//
// Sizing allocates; writes, fills and reads do not. One thread at a time.
template <typename T>
class LRKMirroredRingBuffer
{
    static_assert(std::is_same_v<T, float> || std::is_same_v<T, double>);

public:
    // Allocates one zeroed array of 2 x capacity samples per channel.
    LRKMirroredRingBuffer(uint32_t channels, uint32_t capacityFrames, bool keepFullMode)
        : channelCount(channels), capacity(capacityFrames), keepFull(keepFullMode ? 1 : 0)
    {
        arrays.reserve(channels);
        for (uint32_t c = 0; c < channels; ++c)
            arrays.emplace_back(2 * capacityFrames);
        fillCount = keepFull != 0 ? capacity : 0;
    }

    LRKMirroredRingBuffer(const LRKMirroredRingBuffer&) = delete;
    LRKMirroredRingBuffer& operator=(const LRKMirroredRingBuffer&) = delete;
    LRKMirroredRingBuffer(LRKMirroredRingBuffer&&) noexcept = default;
    LRKMirroredRingBuffer& operator=(LRKMirroredRingBuffer&&) noexcept = default;

    // Empty again, or full of zeros in keep-full mode.
    void reset()
    {
        readPosition = lastWriteStart = writePosition = 0;
        fillCount = 0;
        if (keepFull != 0)
        {
            for (auto& a : arrays)
                if (a.count != 0)
                    std::memset(a.data, 0, std::size_t(a.count) * sizeof(T));
            fillCount = capacity;
        }
    }

    // Appends n frames, channel c taken from channelPointers[c] + frameOffset. Returns false,
    // writing nothing, when fewer than n frames are free after the keep-full drop.
    bool write(const T* const* channelPointers, uint32_t frameOffset, uint32_t n)
    {
        return append(n, [&](uint32_t c, uint32_t from, T* to, uint32_t count) {
            std::memcpy(to, channelPointers[c] + frameOffset + from, std::size_t(count) * sizeof(T));
        });
    }
    bool write(const T* const* channelPointers, uint32_t n) { return write(channelPointers, 0, n); }

    // Appends n frames of the same samples on every channel.
    bool writeToAllChannels(const T* samples, uint32_t n)
    {
        return append(n, [&](uint32_t, uint32_t from, T* to, uint32_t count) {
            std::memcpy(to, samples + from, std::size_t(count) * sizeof(T));
        });
    }

    // Appends n frames of value on every channel.
    bool fill(T value, uint32_t n)
    {
        return append(n, [&](uint32_t, uint32_t, T* to, uint32_t count) { std::fill(to, to + count, value); });
    }

    // Drops the k oldest frames (at most the stored count).
    void consume(uint32_t k)
    {
        if (capacity == 0)
            return;
        k = std::min(k, fillCount);
        readPosition = (readPosition + k) % capacity;
        fillCount -= k;
    }

    // Channel c's 2 x capacity samples; frame (read position + i) is contiguous for i < capacity.
    const T* channelData(uint32_t c) const { return arrays[c].data; }
    T* channelData(uint32_t c) { return arrays[c].data; }

    uint32_t getNumChannels() const { return channelCount; }
    uint32_t getCapacity() const { return capacity; }
    bool isKeepFull() const { return keepFull != 0; }
    uint32_t getReadPosition() const { return readPosition; }
    uint32_t getLastWriteStart() const { return lastWriteStart; }
    uint32_t getWritePosition() const { return writePosition; }
    uint32_t getFill() const { return fillCount; }

private:
    // put(channel, first source frame, destination, count) copies count frames.
    template <typename Put>
    bool append(uint32_t n, Put&& put)
    {
        if (capacity == 0)
            return n == 0;
        if (keepFull != 0)
        {
            const uint32_t d = std::min(n, fillCount);
            readPosition = (readPosition + d) % capacity;
            fillCount -= d;
        }
        if (capacity - fillCount < n)
            return false;
        if (n == 0)
            return true;

        const uint32_t w = writePosition;
        for (uint32_t c = 0; c < channelCount; ++c)
        {
            T* a = arrays[c].data;
            // [w, w + n) may run on into the mirror half, which then mirrors the wrapped part.
            put(c, 0, a + w, n);
            if (w + n < capacity)
            {
                put(c, 0, a + w + capacity, n);
            }
            else
            {
                put(c, 0, a + w + capacity, capacity - w);
                const uint32_t wrapped = w + n - capacity;
                if (wrapped != 0)
                    put(c, capacity - w, a, wrapped);
            }
        }
        lastWriteStart = w;
        writePosition = w + n < capacity ? w + n : w + n - capacity;
        fillCount += n;
        return true;
    }

    uint32_t channelCount = 0;
    uint32_t capacity = 0;
    uint8_t keepFull = 0;
    uint32_t readPosition = 0;
    uint32_t lastWriteStart = 0;
    uint32_t writePosition = 0;
    uint32_t fillCount = 0;
    std::vector<LRKArray<T>> arrays;
};

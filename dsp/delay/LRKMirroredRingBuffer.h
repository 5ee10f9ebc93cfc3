#pragma once

#include "dsp/delay/LRKZeroedStorage.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <type_traits>
#include <vector>

// Multichannel circular store in which frames are kept twice, at their position p and at
// p + capacity, so that runs of frames can be read as one contiguous array. With the full mirror
// (the default) every frame is kept twice and any run of up to capacity frames starting anywhere
// in [0, capacity) is contiguous; a ring that mirrors only its first m frames stores capacity + m
// frames per channel, and runs of up to m + 1 frames starting anywhere in [0, capacity) are
// contiguous (longer reads wrap at capacity). In keep-full mode the ring always holds capacity
// frames (zeros at first) and each write first drops as many of the oldest frames as it adds.
//
// Sizing allocates; writes, fills and reads do not. A ring that has not been written since it
// was cleared is not cleared again by reset, so preparing a fresh ring costs nothing. One thread
// at a time.
template <typename T>
class LRKMirroredRingBuffer
{
    static_assert(std::is_same_v<T, float> || std::is_same_v<T, double>);

public:
    // Allocates one zeroed array of capacity + mirrored samples per channel; mirroredFrames is
    // held to the capacity.
    LRKMirroredRingBuffer(uint32_t channels, uint32_t capacityFrames, bool keepFullMode,
                          uint32_t mirroredFrames = UINT32_MAX)
        : channelCount(channels), capacity(capacityFrames), mirrored(std::min(mirroredFrames, capacityFrames)),
          keepFull(keepFullMode ? 1 : 0)
    {
        arrays.reserve(channels);
        for (uint32_t c = 0; c < channels; ++c)
            arrays.emplace_back(capacity + mirrored);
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
            if (written != 0)
                for (auto& a : arrays)
                    if (a.count != 0)
                        std::memset(a.data, 0, std::size_t(a.count) * sizeof(T));
            written = 0;
            fillCount = capacity;
        }
    }

    // Contents, positions and fill of other, a ring of the same channel count, capacity and
    // mirror; a ring of another shape leaves this one unchanged.
    void copyFrom(const LRKMirroredRingBuffer& other)
    {
        if (&other == this || other.channelCount != channelCount || other.capacity != capacity ||
            other.mirrored != mirrored)
            return;
        if (other.written != 0 || written != 0)
            for (uint32_t c = 0; c < channelCount; ++c)
                if (arrays[c].count != 0)
                    std::memcpy(arrays[c].data, other.arrays[c].data, std::size_t(arrays[c].count) * sizeof(T));
        written = other.written;
        readPosition = other.readPosition;
        lastWriteStart = other.lastWriteStart;
        writePosition = other.writePosition;
        fillCount = other.fillCount;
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

    // Appends n frames already stored at the write position of every channel (writableChannelData),
    // a run that must neither wrap nor start among the mirrored frames.
    bool commitInPlace(uint32_t n)
    {
        return append(n, [](uint32_t, uint32_t, T*, uint32_t) {});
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

    // Channel c's capacity + mirrored samples; with the full mirror frame (read position + i) is
    // contiguous for i < capacity.
    const T* channelData(uint32_t c) const { return arrays[c].data; }
    // For writing frames in place (both copies of a mirrored frame): the ring then counts as
    // written, so that reset clears it.
    T* writableChannelData(uint32_t c)
    {
        written = 1;
        return arrays[c].data;
    }

    uint32_t getNumChannels() const { return channelCount; }
    uint32_t getCapacity() const { return capacity; }
    uint32_t getMirroredFrames() const { return mirrored; }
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
            // d <= fillCount <= capacity: one wrap at most.
            readPosition = readPosition + d < capacity ? readPosition + d : readPosition + d - capacity;
            fillCount -= d;
        }
        if (capacity - fillCount < n)
            return false;
        if (n == 0)
            return true;

        const uint32_t w = writePosition;
        // [w, w + first) before the end, [0, n - first) wrapped; frames below `mirrored` again
        // after the end.
        const uint32_t first = std::min(n, capacity - w);
        const uint32_t wrapped = n - first;
        for (uint32_t c = 0; c < channelCount; ++c)
        {
            T* a = arrays[c].data;
            put(c, 0, a + w, first);
            if (w < mirrored)
                put(c, 0, a + capacity + w, std::min(first, mirrored - w));
            if (wrapped != 0)
            {
                put(c, first, a, wrapped);
                if (mirrored != 0)
                    put(c, first, a + capacity, std::min(wrapped, mirrored));
            }
        }
        written = 1;
        lastWriteStart = w;
        writePosition = w + n < capacity ? w + n : w + n - capacity;
        fillCount += n;
        return true;
    }

    uint32_t channelCount = 0;
    uint32_t capacity = 0;
    uint32_t mirrored = 0;
    uint8_t keepFull = 0;
    uint8_t written = 0; // since the storage was last all zeros
    uint32_t readPosition = 0;
    uint32_t lastWriteStart = 0;
    uint32_t writePosition = 0;
    uint32_t fillCount = 0;
    std::vector<LRKZeroedStorage<T>> arrays;
};

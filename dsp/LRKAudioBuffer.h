#pragma once

#include "vector/LRKArray.h"
#include "vector/vLRK.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <numeric>
#include <type_traits>
#include <vector>

// Multichannel float or double buffer: one aligned block holding the channels one after another,
// each channel starting on the active back-end's alignment (stride = frames rounded up to whole
// alignment units: 4, 8 or 16 floats; 2, 4 or 8 doubles). The frame count is a capacity; callers
// always say how many frames to process. A view shares another buffer's samples and must not
// outlive it. Sizing allocates: set-up threads only. Copies and conversions allocate nothing
// when the sizes already match.
template <typename T>
class LRKAudioBuffer
{
    static_assert(std::is_same_v<T, float> || std::is_same_v<T, double>);

public:
    LRKAudioBuffer() = default;

    // Allocates and zeroes channels x stride samples.
    LRKAudioBuffer(uint32_t numChannels, uint32_t numFrames) : channels(numChannels), pointers(numChannels, nullptr)
    {
        setSize(numFrames);
    }

    // Channels [first, last) of source; frame count 0, the source's stride, no storage of its own.
    static LRKAudioBuffer view(const LRKAudioBuffer& source, uint32_t first, uint32_t last)
    {
        LRKAudioBuffer v;
        last = std::min(last, source.channels);
        first = std::min(first, last);
        v.stride = source.stride;
        v.channels = last - first;
        v.pointers.assign(source.pointers.begin() + first, source.pointers.begin() + last);
        return v;
    }

    LRKAudioBuffer(const LRKAudioBuffer& other)
        : frames(other.frames), stride(other.stride), channels(other.channels), storage(other.storage)
    {
        adoptPointers(other);
    }

    LRKAudioBuffer& operator=(const LRKAudioBuffer& other)
    {
        if (this == &other)
            return *this;
        storage = other.storage;
        frames = other.frames;
        stride = other.stride;
        channels = other.channels;
        adoptPointers(other);
        return *this;
    }

    LRKAudioBuffer(LRKAudioBuffer&&) noexcept = default;
    LRKAudioBuffer& operator=(LRKAudioBuffer&&) noexcept = default;
    ~LRKAudioBuffer() = default;

    // Reallocates when the storage count changes, zeroes every sample and rebuilds the channel
    // pointers; existing samples are never kept. 0 frames leaves no storage and null channel
    // pointers. Allocates: not for the audio thread.
    void setSize(uint32_t numFrames)
    {
        frames = 0;
        stride = 0;
        const uint32_t newStride = strideFor(numFrames, vLRK::activeAlignmentBytes());
        const uint32_t total = channels * newStride;
        if (storage.count != total)
            storage.resize(total);
        if (storage.count != 0)
            std::memset(storage.data, 0, std::size_t(storage.count) * sizeof(T));
        stride = newStride;
        frames = numFrames;
        pointers.assign(channels, nullptr);
        if (storage.count != 0)
            for (uint32_t c = 0; c < channels; ++c)
                pointers[c] = &storage.at(c * stride);
    }

    // Samples of T in one alignment unit of alignmentBytes: lcm(A, sizeof T) / sizeof T.
    static uint32_t alignmentUnit(uint32_t alignmentBytes)
    {
        const uint32_t s = uint32_t(sizeof(T));
        return std::lcm(alignmentBytes, s) / s;
    }

    // frames rounded up to whole alignment units (0 for 0).
    static uint32_t strideFor(uint32_t numFrames, uint32_t alignmentBytes)
    {
        const uint32_t unit = alignmentUnit(alignmentBytes);
        return numFrames == 0 ? 0u : ((numFrames + unit - 1) / unit) * unit;
    }

    // Aims a buffer without storage of its own at other arrays: channel c at channelPointers[c],
    // numFrames frames. Allocates nothing (audio thread).
    void setChannelPointers(T* const* channelPointers, uint32_t numFrames) noexcept
    {
        for (uint32_t c = 0; c < channels; ++c)
            pointers[c] = channelPointers[c];
        frames = numFrames;
    }

    uint32_t getNumChannels() const noexcept { return channels; }
    uint32_t getNumFrames() const noexcept { return frames; }
    uint32_t getStride() const noexcept { return stride; }
    bool isView() const noexcept
    {
        return storage.count == 0 && channels != 0 && !pointers.empty() && pointers[0] != nullptr;
    }

    T* getChannel(uint32_t c) noexcept { return pointers[c]; }
    const T* getChannel(uint32_t c) const noexcept { return pointers[c]; }
    T* operator[](uint32_t c) noexcept { return pointers[c]; }
    const T* operator[](uint32_t c) const noexcept { return pointers[c]; }
    T* const* getChannelPointers() noexcept { return pointers.data(); }
    const T* const* getChannelPointers() const noexcept { return pointers.data(); }

    // Copies n frames per channel. Equal channel counts copy c to c; a one-channel source fills
    // every channel; otherwise the common channels are copied and the rest is left as it was.
    void copyFrom(const LRKAudioBuffer& source, uint32_t n)
    {
        forEachChannelPair(source.channels, channels, [&](uint32_t from, uint32_t to) {
            if (n != 0 && pointers[to] != source.pointers[from])
                std::memmove(pointers[to], source.pointers[from], std::size_t(n) * sizeof(T));
        });
    }

    // The same rule, converting between single and double precision.
    template <typename U>
    void convertFrom(const LRKAudioBuffer<U>& source, uint32_t n)
    {
        static_assert(!std::is_same_v<T, U>, "use copyFrom for the same sample type");
        forEachChannelPair(source.getNumChannels(), channels, [&](uint32_t from, uint32_t to) {
            if constexpr (std::is_same_v<T, float>)
                vLRK::convertF64toF32(source.getChannel(from), pointers[to], n);
            else
                vLRK::convertF32toF64(source.getChannel(from), pointers[to], n);
        });
    }

    // Copies n frames of each channel to destination[c] + frameOffset, by the same channel rule.
    void copyToChannels(T* const* destination, uint32_t destinationChannels, uint32_t n, uint32_t frameOffset) const
    {
        forEachChannelPair(channels, destinationChannels, [&](uint32_t from, uint32_t to) {
            if (n != 0)
                std::memmove(destination[to] + frameOffset, pointers[from], std::size_t(n) * sizeof(T));
        });
    }

    void clear(uint32_t n) noexcept
    {
        for (uint32_t c = 0; c < channels; ++c)
            if (pointers[c] != nullptr && n != 0)
                std::memset(pointers[c], 0, std::size_t(n) * sizeof(T));
    }

private:
    template <typename F>
    static void forEachChannelPair(uint32_t sourceChannels, uint32_t destinationChannels, F&& copy)
    {
        if (sourceChannels == destinationChannels)
            for (uint32_t c = 0; c < sourceChannels; ++c)
                copy(c, c);
        else if (sourceChannels == 1)
            for (uint32_t c = 0; c < destinationChannels; ++c)
                copy(0u, c);
        else
            for (uint32_t c = 0; c < std::min(sourceChannels, destinationChannels); ++c)
                copy(c, c);
    }

    // A copy of a buffer points into its own storage; a copy of a view or of an empty buffer keeps
    // the source's pointers (so it is again a view of the same samples).
    void adoptPointers(const LRKAudioBuffer& other)
    {
        if (storage.count != 0)
        {
            pointers.assign(channels, nullptr);
            for (uint32_t c = 0; c < channels; ++c)
                pointers[c] = storage.data + std::size_t(c) * stride;
        }
        else
        {
            pointers = other.pointers;
            pointers.resize(channels, nullptr);
        }
    }

    uint32_t frames = 0;
    uint32_t stride = 0;
    uint32_t channels = 0;
    std::vector<T*> pointers;
    LRKArray<T> storage;
};

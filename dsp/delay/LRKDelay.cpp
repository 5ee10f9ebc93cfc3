/*
 * Blocks go into the ring, and a read works out its place from the ring's positions: source points
 * at a channel's oldest frame, available gives the distance from there to the latest block, and
 * readBlock steps back by the delay and copies. The block reads all end in readBlock, while
 * readModulated gathers single samples through the scratch array. Reads move no position, so one
 * write can serve many delays.
 */
#include "dsp/delay/LRKDelay.h"

#include "dsp/LRKVectorOps.h"

#include <algorithm>
#include <cstring>

namespace ops = LRKVectorOps;

namespace
{
// Overloads on the sample type let readModulated call one name for both instantiations.
inline void gather(const float* table, const float* index, float* out, uint32_t n)
{
    vLRK::gatherF32(table, index, out, n);
}
inline void gather(const double* table, const double* index, double* out, uint32_t n)
{
    vLRK::gatherF64(table, index, out, n);
}
} // namespace

template <typename T>
LRKDelay<T>::~LRKDelay() = default;

template <typename T>
bool LRKDelay<T>::setup(uint32_t channels, uint32_t maxDelay, uint32_t extra)
{
    setupRing(channels, maxDelay, extra, maxDelay + extra);
    return true;
}

template <typename T>
void LRKDelay<T>::setupRing(uint32_t channels, uint32_t maxDelay, uint32_t extra, uint32_t mirroredFrames)
{
    // The scratch length also caps the block size of readModulated.
    work = LRKArray<T>(maxDelay);
    // The old ring is freed before the new one is allocated, so the two never take up memory
    // together.
    ring.reset();
    ring = std::make_unique<LRKMirroredRingBuffer<T>>(channels, maxDelay + extra, true, mirroredFrames);
    ready = 1;
}

template <typename T>
void LRKDelay<T>::reset()
{
    if (ring)
        ring->reset();
}

template <typename T>
void LRKDelay<T>::fill(T value)
{
    if (ring)
        ring->fill(value, ring->getCapacity());
}

template <typename T>
void LRKDelay<T>::writeChannels(const T* samples, uint32_t n)
{
    if (ring)
        ring->writeToAllChannels(samples, n);
}

template <typename T>
void LRKDelay<T>::writeBuffer(const LRKAudioBuffer<T>& buffer, uint32_t n)
{
    if (!ring)
        return;
    const uint32_t have = buffer.getNumChannels();
    const uint32_t need = ring->getNumChannels();
    // Channels beyond the ring's count are ignored.
    if (have >= need)
    {
        ring->write(buffer.getChannelPointers(), 0, n);
        return;
    }
    if (have == 1)
    {
        ring->writeToAllChannels(buffer[0], n);
        return;
    }
    // Fewer channels than the ring: write silence, then overwrite the channels that exist.
    if (!ring->fill(T(0), n))
        return;
    // The silent write has already moved the ring on, so its start is where the real samples
    // belong.
    const uint32_t start = ring->getLastWriteStart();
    const uint32_t capacity = ring->getCapacity();
    for (uint32_t c = 0; c < have; ++c)
    {
        T* a = ring->writableChannelData(c);
        for (uint32_t i = 0; i < n; ++i)
        {
            const uint32_t p = (start + i) % capacity;
            // Both copies are written, since a contiguous read may cross capacity; this needs the
            // full mirror.
            a[p] = a[p + capacity] = buffer[c][i];
        }
    }
}

template <typename T>
const T* LRKDelay<T>::source(uint32_t channel) const
{
    return ring->channelData(channel) + ring->getReadPosition();
}

template <typename T>
uint32_t LRKDelay<T>::available() const
{
    const uint32_t capacity = ring->getCapacity();
    const uint32_t last = ring->getLastWriteStart();
    const uint32_t read = ring->getReadPosition();
    // Equal positions mean a fresh ring or a write of exactly capacity frames. Returning here also
    // keeps an empty ring from reaching the modulo by zero.
    if (last == read)
        return capacity;
    // With capacity 6, a first write of 4 frames leaves read 4 and last 0, giving 2: the largest
    // delay still held.
    return (last + capacity - read) % capacity;
}

template <typename T>
void LRKDelay<T>::readBlock(const T* src, uint32_t availableFrames, uint32_t delay, T* out, uint32_t n)
{
    if (!ring || ring->getCapacity() == 0)
    {
        ops::zero(out, n);
        return;
    }
    // Held inside the readable run so that an oversized delay cannot leave the ring's storage.
    const int64_t capacity = ring->getCapacity();
    n = uint32_t(std::min<int64_t>(n, capacity));
    // Signed 64-bit arithmetic lets an oversized delay go negative and be clamped, where unsigned
    // would wrap.
    int64_t start = int64_t(availableFrames) - int64_t(latencyOffset) - int64_t(delay);
    start = std::clamp<int64_t>(start, 0, capacity);
    // From the storage: a run that passes the mirrored frames continues at the ring's start.
    const T* storage = src - ring->getReadPosition();
    // src must come from source with no write since, or this subtraction misses the storage start.
    // One wrap is enough, as start is at most capacity.
    int64_t offset = int64_t(ring->getReadPosition()) + start;
    if (offset >= capacity)
        offset -= capacity;
    const uint32_t run = uint32_t(std::min<int64_t>(n, capacity + ring->getMirroredFrames() - offset));
    std::memcpy(out, storage + offset, std::size_t(run) * sizeof(T));
    // With capacity 6, one mirrored frame, offset 4 and n 4, the first copy takes 3 frames and
    // this one takes frame 1.
    if (run < n)
        std::memcpy(out + run, storage + (offset + run - capacity), std::size_t(n - run) * sizeof(T));
}

template <typename T>
void LRKDelay<T>::readFirstChannel(uint32_t delay, T* out, uint32_t n)
{
    if (!ring || ring->getNumChannels() == 0)
    {
        ops::zero(out, n);
        return;
    }
    readBlock(source(0), available(), delay, out, n);
}

template <typename T>
void LRKDelay<T>::readIntoView(uint32_t delay, LRKArray<T>& out, uint32_t n)
{
    readFirstChannel(delay, out.data, std::min(n, out.count));
}

template <typename T>
void LRKDelay<T>::readPerChannel(const uint32_t* delays, LRKAudioBuffer<T>& out, uint32_t n)
{
    for (uint32_t c = 0; c < out.getNumChannels(); ++c)
    {
        if (ring && c < ring->getNumChannels())
            readBlock(source(c), available(), delays[c], out[c], n);
        else
            ops::zero(out[c], n);
    }
}

template <typename T>
void LRKDelay<T>::readAll(uint32_t delay, LRKAudioBuffer<T>& out, uint32_t n)
{
    for (uint32_t c = 0; c < out.getNumChannels(); ++c)
    {
        if (ring && c < ring->getNumChannels())
            readBlock(source(c), available(), delay, out[c], n);
        else
            ops::zero(out[c], n);
    }
}

template <typename T>
void LRKDelay<T>::readModulated(const T* src, T position, const T* modulation, T* out, uint32_t n)
{
    n = std::min(n, work.count);
    ops::ramp(T(0), T(1), work.data, n);
    ops::subtract(work.data, modulation, work.data, n);
    // For i 3, modulation 0.5, position 10 and no latency offset the index is 12.5, which reads
    // src[12]; nothing here clamps or wraps it.
    ops::addScalar(work.data, position - T(latencyOffset), work.data, n);
    gather(src, work.data, out, n);
}

// The member bodies live here, so only these two sample types link.
template class LRKDelay<float>;
template class LRKDelay<double>;

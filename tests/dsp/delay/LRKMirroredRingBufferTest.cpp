/*
 * Tests a ring buffer that stores its first frames a second time behind its end, so that a read
 * running past the end can go on without wrapping. A ring either keeps a constant fill, dropping
 * old frames as new ones arrive, or works as a queue that refuses what does not fit and frees
 * space through consume. The expected contents are kept as one deque per channel, oldest frame
 * first, and expectMatches compares them with the ring's positions, frames and mirror. Fixed cases
 * cover the edges and a long random run covers the combinations.
 */
#include "dsp/delay/LRKMirroredRingBuffer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <random>
#include <vector>

namespace
{
template <typename T>
std::vector<T> frames(std::initializer_list<T> values)
{
    return std::vector<T>(values);
}

// Checks the mirror invariant and the stored contents against a model of the frames.
template <typename T>
void expectMatches(const LRKMirroredRingBuffer<T>& ring, const std::vector<std::deque<T>>& model)
{
    // The capacity must not be 0, since the positions are taken modulo it. An assertion that fails
    // here leaves only this helper, not the test that called it.
    const uint32_t cap = ring.getCapacity();
    const bool full = ring.getMirroredFrames() == cap;
    ASSERT_EQ(ring.getFill(), model[0].size());
    ASSERT_EQ(ring.getWritePosition(), (ring.getReadPosition() + ring.getFill()) % cap);
    for (uint32_t c = 0; c < ring.getNumChannels(); ++c)
    {
        const T* a = ring.channelData(c);
        for (uint32_t i = 0; i < ring.getFill(); ++i)
        {
            // With capacity 8 and read position 5, frame 4 lies at position 9 % 8 = 1. Under the
            // full mirror it is also at 1 + 8 = 9, which is 5 + 4, so reading straight on from the
            // read position finds it.
            const uint32_t p = (ring.getReadPosition() + i) % cap;
            if (p < ring.getMirroredFrames())
            {
                ASSERT_EQ(a[p], a[p + cap]) << "mirror at " << p;
            }
            ASSERT_EQ(a[p], model[c][i]) << "frame " << i;
            // With the full mirror, contiguous from the read position without wrap handling.
            if (full)
            {
                ASSERT_EQ(a[ring.getReadPosition() + i], model[c][i]) << "frame " << i;
            }
        }
    }
}
} // namespace

TEST(RingBuffer, KeepFullHoldsTheLastCapacityFrames)
{
    LRKMirroredRingBuffer<float> ring(1, 8, true);
    EXPECT_EQ(ring.getFill(), 8u);
    float next = 1.0f;
    for (int w = 0; w < 3; ++w)
    {
        float block[3] = {next, next + 1, next + 2};
        const float* p = block;
        // The source is an array with one pointer per channel, hence the address of p. The 0 is
        // the offset into the source and the 3 is the frame count.
        ASSERT_TRUE(ring.write(&p, 0, 3));
        next += 3;
    }
    std::vector<std::deque<float>> model{{2, 3, 4, 5, 6, 7, 8, 9}};
    expectMatches(ring, model);
}

TEST(RingBuffer, WriteEndingAtCapacityWrapsThePositionOnly)
{
    LRKMirroredRingBuffer<double> ring(1, 8, false);
    std::vector<double> first = {1, 2, 3, 4, 5};
    const double* p = first.data();
    ASSERT_TRUE(ring.write(&p, 5));
    ring.consume(5);
    std::vector<double> second = {6, 7, 8};
    p = second.data();
    // Fills positions 5 to 7 exactly, so the write position becomes 0 while nothing is written at
    // the front, where the consumed frames 1 to 5 still lie.
    ASSERT_TRUE(ring.write(&p, 3));
    EXPECT_EQ(ring.getWritePosition(), 0u);
    EXPECT_EQ(ring.getLastWriteStart(), 5u);
    for (uint32_t i = 0; i < 5; ++i)
        EXPECT_EQ(ring.channelData(0)[i], first[i]); // front untouched
    expectMatches(ring, std::vector<std::deque<double>>{{6, 7, 8}});
}

TEST(RingBuffer, RefusesAWriteLargerThanItsFreeSpace)
{
    LRKMirroredRingBuffer<float> ring(2, 8, false);
    EXPECT_TRUE(ring.fill(0.5f, 6));
    const auto read = ring.getReadPosition();
    const auto write = ring.getWritePosition();
    std::vector<float> a(3, 1.0f), b(3, 2.0f);
    const float* p[2] = {a.data(), b.data()};
    // Two frames are free. A write of three is refused as a whole: it must not store the two that
    // fit or move a position.
    EXPECT_FALSE(ring.write(p, 0, 3));
    EXPECT_EQ(ring.getReadPosition(), read);
    EXPECT_EQ(ring.getWritePosition(), write);
    EXPECT_EQ(ring.getFill(), 6u);
    EXPECT_TRUE(ring.write(p, 1, 2));
    EXPECT_EQ(ring.getFill(), 8u);
}

TEST(RingBuffer, ZeroCapacityAcceptsOnlyEmptyWrites)
{
    LRKMirroredRingBuffer<float> ring(1, 0, true);
    float x = 1.0f;
    const float* p = &x;
    EXPECT_TRUE(ring.write(&p, 0, 0));
    EXPECT_FALSE(ring.write(&p, 0, 1));
    // Consuming more than is stored has to be harmless, and with no capacity neither this nor
    // reset may take a position modulo 0.
    ring.consume(3);
    ring.reset();
    EXPECT_EQ(ring.getFill(), 0u);
}

TEST(RingBuffer, MirrorInvariantOverRandomWrites)
{
    // The fixed seed makes a failing run repeatable with the same standard library; the
    // distributions may give other numbers in another one.
    std::mt19937 random(47);
    for (bool keepFull : {false, true})
    {
        for (auto [capacity, mirrored] : {std::pair<uint32_t, uint32_t>{1u, UINT32_MAX},
                                          {7u, UINT32_MAX},
                                          {64u, UINT32_MAX},
                                          {100u, UINT32_MAX},
                                          {7u, 0u},
                                          {7u, 3u},
                                          {64u, 1u},
                                          {100u, 8u}})
        {
            LRKMirroredRingBuffer<float> ring(2, capacity, keepFull, mirrored);
            std::vector<std::deque<float>> model(2);
            if (keepFull)
                for (auto& m : model)
                    m.assign(capacity, 0.0f);
            float counter = 1.0f;
            for (int step = 0; step < 2000; ++step)
            {
                // Goes up to two frames beyond the capacity, so that writes too large for even an
                // empty ring occur.
                const uint32_t n = std::uniform_int_distribution<uint32_t>(0, capacity + 2)(random);
                const int action = std::uniform_int_distribution<int>(0, 3)(random);
                if (action == 0)
                {
                    const uint32_t k = std::uniform_int_distribution<uint32_t>(0, capacity)(random);
                    ring.consume(k);
                    for (auto& m : model)
                        for (uint32_t i = 0; i < k && !m.empty(); ++i)
                            m.pop_front();
                }
                else
                {
                    std::vector<float> left(n), right(n);
                    for (uint32_t i = 0; i < n; ++i)
                    {
                        // The right channel is the negative of the left, so swapped channels show.
                        // The counter stays below 2000 * 102 + 2, far under 2^24, so a float holds
                        // each value exactly.
                        left[i] = counter;
                        right[i] = -counter;
                        counter += 1.0f;
                    }
                    const float* p[2] = {left.data(), right.data()};
                    const bool useFill = action == 3;
                    const bool ok = useFill ? ring.fill(counter, n) : ring.write(p, 0, n);
                    if (keepFull)
                    {
                        // A keep-full ring drops as many old frames as the write brings, even when
                        // consume has left free space: with 5 of 7 stored, writing 3 leaves 5. The
                        // drop comes before the size check, so a write of 9 into 7 empties the
                        // ring and is then refused.
                        const std::size_t dropped = std::min<std::size_t>(n, model[0].size());
                        for (auto& m : model)
                            m.erase(m.begin(), m.begin() + std::ptrdiff_t(dropped));
                    }
                    const bool fits = model[0].size() + n <= capacity;
                    ASSERT_EQ(ok, fits) << "n=" << n << " capacity " << capacity << " mirrored " << mirrored;
                    if (fits)
                    {
                        for (uint32_t i = 0; i < n; ++i)
                        {
                            model[0].push_back(useFill ? counter : left[i]);
                            model[1].push_back(useFill ? counter : right[i]);
                        }
                    }
                }
                expectMatches(ring, model);
                // Stops at the first mismatch; otherwise the remaining steps would go on with a
                // ring and a model that already differ.
                if (HasFatalFailure())
                    return;
            }
        }
    }
}

TEST(RingBuffer, ResetEmptiesOrRefillsWithZeros)
{
    LRKMirroredRingBuffer<double> full(1, 4, true);
    full.fill(3.0, 4);
    full.reset();
    expectMatches(full, std::vector<std::deque<double>>{{0, 0, 0, 0}});
    LRKMirroredRingBuffer<double> plain(1, 4, false);
    plain.fill(3.0, 2);
    plain.reset();
    EXPECT_EQ(plain.getFill(), 0u);
    EXPECT_EQ(plain.getWritePosition(), 0u);
}

TEST(RingBuffer, APartlyMirroredRingStoresItsFirstFramesTwiceOnly)
{
    LRKMirroredRingBuffer<double> ring(1, 8, true, 3);
    EXPECT_EQ(ring.getMirroredFrames(), 3u);
    std::vector<double> frames = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    const double* p = frames.data();
    ASSERT_TRUE(ring.write(&p, 6));
    p += 6;
    ASSERT_TRUE(ring.write(&p, 4)); // wraps: 9 and 10 land on positions 0 and 1
    const double* a = ring.channelData(0);
    // Storage is 8 + 3 frames long, and index 8 + p repeats position p. Positions 0 and 1 were
    // overwritten by 9 and 10, so their copies must have changed too, while position 2 still holds
    // 3.
    EXPECT_EQ(a[8], 9.0);
    EXPECT_EQ(a[9], 10.0);
    EXPECT_EQ(a[10], 3.0);
    expectMatches(ring, std::vector<std::deque<double>>{{3, 4, 5, 6, 7, 8, 9, 10}});
    EXPECT_EQ(LRKMirroredRingBuffer<double>(1, 4, true, 9).getMirroredFrames(), 4u); // held to the capacity
}

TEST(RingBuffer, CopyTakesContentsAndPositionsOfARingOfTheSameShape)
{
    LRKMirroredRingBuffer<double> written(1, 6, true, 2), fresh(1, 6, true, 2), other(1, 5, true, 2);
    std::vector<double> frames = {1, 2, 3, 4, 5, 6, 7, 8, 9};
    const double* p = frames.data();
    ASSERT_TRUE(written.write(&p, 5));
    p += 5;
    ASSERT_TRUE(written.write(&p, 4));

    LRKMirroredRingBuffer<double> copy(1, 6, true, 2);
    copy.copyFrom(written);
    EXPECT_EQ(copy.getReadPosition(), written.getReadPosition());
    EXPECT_EQ(copy.getWritePosition(), written.getWritePosition());
    expectMatches(copy, std::vector<std::deque<double>>{{4, 5, 6, 7, 8, 9}});

    // A copy of a ring never written is silence, also over written contents.
    copy.copyFrom(fresh);
    expectMatches(copy, std::vector<std::deque<double>>{{0, 0, 0, 0, 0, 0}});
    // Covers the 6 frames and their 2 mirrored ones. The target held 4 to 9 before, so a copy that
    // merely skipped the unwritten source would leave old values here.
    for (uint32_t i = 0; i < 8; ++i)
        EXPECT_EQ(copy.channelData(0)[i], 0.0);

    other.copyFrom(written); // another shape: unchanged
    expectMatches(other, std::vector<std::deque<double>>{{0, 0, 0, 0, 0}});
}

TEST(RingBuffer, ALongRingStartsSilentAndResetsToSilence)
{
    // 3 s at 48 kHz in doubles: well above the size whose pages are mapped straight in.
    const uint32_t capacity = 144000;
    LRKMirroredRingBuffer<double> ring(1, capacity, true, 8);
    for (uint32_t i = 0; i < capacity + 8; i += 997)
        ASSERT_EQ(ring.channelData(0)[i], 0.0);
    ring.reset(); // never written: stays silent
    ASSERT_EQ(ring.channelData(0)[capacity + 7], 0.0);

    std::vector<double> block(4096, 0.25);
    const double* p = block.data();
    // Runs 37 times and writes 151552 frames, more than the capacity of 144000, so every position
    // is overwritten and the ring wraps once.
    for (uint32_t written = 0; written < capacity + 4096; written += 4096)
        ASSERT_TRUE(ring.write(&p, 4096));
    ASSERT_EQ(ring.channelData(0)[capacity + 7], 0.25);
    ring.reset();
    EXPECT_EQ(ring.getFill(), capacity);
    // Looks at every frame, mirror included, because after the writes a reset that cleared only
    // part of the storage would leave 0.25 somewhere.
    for (uint32_t i = 0; i < capacity + 8; ++i)
        ASSERT_EQ(ring.channelData(0)[i], 0.0) << i;
}

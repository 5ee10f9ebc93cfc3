/*
 * Checks the memory layout, sizing and copying of a multi-channel sample buffer. Several tests
 * write a ramp with fillChannel(), so that a single sample shows both the channel and the frame it
 * came from, then copy or resize and read samples back. Comparing channel pointers tells shared or
 * reused storage from separate storage.
 */
#include "dsp/LRKAudioBuffer.h"
#include "vector/LRKBackends.h"

#include "tests/support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace
{
template <typename T>
void fillChannel(LRKAudioBuffer<T>& b, uint32_t c, T base)
{
    for (uint32_t i = 0; i < b.getNumFrames(); ++i)
        b[c][i] = base + T(i);
}

template <typename T>
class AudioBufferTyped : public ::testing::Test
{};
using SampleTypes = ::testing::Types<float, double>;
TYPED_TEST_SUITE(AudioBufferTyped, SampleTypes);
} // namespace

TEST(AudioBuffer, StrideRoundsUpToWholeAlignmentUnits)
{
    // Alignment is in bytes, frames and strides are in samples. At 16 bytes a unit holds 4 floats
    // or 2 doubles, so 10 frames become 12 floats but stay 10 doubles; at 64 bytes, 17 frames
    // become 32 floats or 24 doubles.
    struct Case
    {
        uint32_t alignment, frames, floatStride, doubleStride;
    };
    const Case cases[] = {
        {16, 10, 12, 10}, {32, 10, 16, 12}, {64, 10, 16, 16}, {16, 0, 0, 0}, {64, 17, 32, 24}, {16, 4, 4, 4},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(LRKAudioBuffer<float>::strideFor(c.frames, c.alignment), c.floatStride)
            << c.alignment << " " << c.frames;
        EXPECT_EQ(LRKAudioBuffer<double>::strideFor(c.frames, c.alignment), c.doubleStride)
            << c.alignment << " " << c.frames;
    }
}

TYPED_TEST(AudioBufferTyped, EveryChannelStartsOnTheBackEndAlignment)
{
    LRKAudioBuffer<TypeParam> b(3, 10);
    const uint32_t alignment = uint32_t(vLRK::activeSIMD->alignment());
    EXPECT_EQ(b.getNumChannels(), 3u);
    EXPECT_EQ(b.getNumFrames(), 10u);
    EXPECT_EQ(b.getStride(), LRKAudioBuffer<TypeParam>::strideFor(10, alignment));
    for (uint32_t c = 0; c < 3; ++c)
    {
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(b[c]) % alignment, 0u);
        // Channels lie one stride apart, not one frame count apart, so the padding after each
        // channel keeps the next one aligned.
        EXPECT_EQ(b[c], b[0] + c * b.getStride());
        for (uint32_t i = 0; i < 10; ++i)
            ASSERT_EQ(b[c][i], TypeParam(0));
    }
}

TYPED_TEST(AudioBufferTyped, SizingAgainZeroesEverySample)
{
    LRKAudioBuffer<TypeParam> b(2, 16);
    fillChannel(b, 0, TypeParam(1));
    fillChannel(b, 1, TypeParam(2));
    // The size is the same as before: clearing is expected even when the storage need not grow.
    b.setSize(16);
    for (uint32_t c = 0; c < 2; ++c)
        for (uint32_t i = 0; i < 16; ++i)
            ASSERT_EQ(b[c][i], TypeParam(0));
}

TYPED_TEST(AudioBufferTyped, ZeroFramesLeavesNoStorageAndNullChannels)
{
    LRKAudioBuffer<TypeParam> b(2, 0);
    EXPECT_EQ(b.getNumFrames(), 0u);
    EXPECT_EQ(b.getStride(), 0u);
    EXPECT_EQ(b[0], nullptr);
    EXPECT_EQ(b[1], nullptr);
    LRKAudioBuffer<TypeParam> sized(2, 8);
    // Shrinking to nothing must null the channel pointers and still let the buffer grow again
    // afterwards.
    EXPECT_NO_THROW(sized.setSize(0));
    EXPECT_EQ(sized[1], nullptr);
    sized.setSize(8);
    EXPECT_NE(sized[1], nullptr);
    LRKAudioBuffer<TypeParam> none(0, 100);
    EXPECT_EQ(none.getNumChannels(), 0u);
}

TYPED_TEST(AudioBufferTyped, CopyFollowsTheChannelCountRule)
{
    using T = TypeParam;
    LRKAudioBuffer<T> mono(1, 8), three(3, 8);
    fillChannel(mono, 0, T(10));
    for (uint32_t c = 0; c < 3; ++c)
        fillChannel(three, c, T(100 * (c + 1)));

    LRKAudioBuffer<T> stereo(2, 8);
    // A single source channel goes to every target channel, so frame 7 is 10 + 7 = 17 in both.
    // Otherwise channels pair up by index and surplus source channels are dropped.
    stereo.copyFrom(mono, 8);
    EXPECT_EQ(stereo[0][7], T(17));
    EXPECT_EQ(stereo[1][7], T(17));

    stereo.copyFrom(three, 8);
    EXPECT_EQ(stereo[0][0], T(100));
    EXPECT_EQ(stereo[1][0], T(200));

    LRKAudioBuffer<T> target(3, 8);
    fillChannel(target, 2, T(-5));
    target.copyFrom(stereo, 4);
    EXPECT_EQ(target[1][3], T(203));
    EXPECT_EQ(target[1][4], T(0)) << "only n frames are copied";
    EXPECT_EQ(target[2][0], T(-5)) << "channel 2 has no source and stays";
}

TEST(AudioBuffer, ConvertsBetweenPrecisions)
{
    LRKAudioBuffer<double> d(1, 4);
    d[0][0] = 0.1;
    d[0][3] = -2.5;
    LRKAudioBuffer<float> f(2, 4);
    // A mono source fills both targets here too. 0.1 is rounded to the nearest float, and widening
    // it later keeps that rounded value, so the result is double(0.1f), not 0.1.
    f.convertFrom(d, 4);
    EXPECT_EQ(f[0][0], 0.1f);
    EXPECT_EQ(f[1][3], -2.5f);
    LRKAudioBuffer<double> back(2, 4);
    back.convertFrom(f, 4);
    EXPECT_EQ(back[1][0], double(0.1f));
}

TEST(AudioBuffer, CopyToChannelsWritesAtTheFrameOffset)
{
    LRKAudioBuffer<double> source(2, 4);
    fillChannel(source, 0, 1.0);
    fillChannel(source, 1, 11.0);
    double left[8] = {}, right[8] = {};
    double* destination[2] = {left, right};
    // Two channels, four frames, offset 3: source frames 0 to 3 land at 3 to 6, so right[6] is 11
    // + 3 = 14 and left[2] keeps its zero.
    source.copyToChannels(destination, 2, 4, 3);
    EXPECT_EQ(left[2], 0.0);
    EXPECT_EQ(left[3], 1.0);
    EXPECT_EQ(right[6], 14.0);
}

TEST(AudioBuffer, ViewSharesTheSourceSamples)
{
    LRKAudioBuffer<float> source(4, 16);
    // Takes channels 2 up to but not including 4. The view reports 0 frames although its samples
    // can be reached, so a loop bounded by its getNumFrames() would do nothing.
    auto view = LRKAudioBuffer<float>::view(source, 2, 4);
    EXPECT_EQ(view.getNumChannels(), 2u);
    EXPECT_EQ(view.getNumFrames(), 0u);
    EXPECT_EQ(view.getStride(), source.getStride());
    EXPECT_EQ(view[0], source[2]);
    EXPECT_EQ(view[1], source[3]);
    view[1][5] = 0.5f;
    EXPECT_EQ(source[3][5], 0.5f);

    // A copy of a view is again a view of the same samples.
    LRKAudioBuffer<float> copy(view);
    EXPECT_EQ(copy[0], source[2]);
    copy[0][0] = 3.0f;
    EXPECT_EQ(source[2][0], 3.0f);
}

TEST(AudioBuffer, CopyOfABufferIsDeep)
{
    LRKAudioBuffer<double> a(2, 10);
    fillChannel(a, 1, 4.0);
    LRKAudioBuffer<double> b(a);
    EXPECT_NE(b[1], a[1]);
    EXPECT_EQ(b[1][9], 13.0);
    LRKAudioBuffer<double> c(2, 10);
    // Remembered to show that assignment between equal sizes writes into the existing storage,
    // leaving earlier channel pointers usable.
    double* before = c[0];
    c = a;
    EXPECT_EQ(c[0], before) << "equal storage is reused";
    EXPECT_EQ(c[1][9], 13.0);
}

TEST(AudioBuffer, CopiesBetweenSizedBuffersAllocateNothing)
{
    LRKAudioBuffer<float> a(2, 256), b(2, 256);
    LRKAudioBuffer<double> d(2, 256);
    // Created after the three buffers so that their own allocations are not counted.
    lrk::test::AllocationCounter counter;
    b.copyFrom(a, 256);
    d.convertFrom(a, 256);
    b = a;
    EXPECT_EQ(counter.allocations(), 0u);
}

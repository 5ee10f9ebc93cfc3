/*
 * Checks a multichannel delay line that keeps the latest frames and reads a block from a chosen
 * distance back. Setup takes the channel count, the largest block and the longest delay, and the
 * other calls depend on those limits. In each round a block is written first and read afterwards,
 * so a delay of 0 returns the block just written. Most checks use ramps or single impulses, whose
 * position in the output gives the delay directly.
 */
#include "dsp/delay/LRKDelay.h"
#include "tests/support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <vector>

TEST(Delay, ReadsTheBlockWrittenDelayFramesEarlier)
{
    LRKDelay<float> delay;
    ASSERT_TRUE(delay.setup(1, 3, 5)); // capacity 8
    float next = 1.0f;
    for (int w = 0; w < 3; ++w)
    {
        float block[3] = {next, next + 1, next + 2};
        delay.writeChannels(block, 3);
        next += 3;
    }
    // Nine frames went into room for 3 + 5 = 8, so frame 1 is gone and 2 to 9 remain. Delay 0 ends
    // at the newest frame; delay 5 reaches the three oldest, the furthest a full block can look
    // back.
    float out[3];
    delay.readFirstChannel(0, out, 3);
    EXPECT_EQ(std::vector<float>(out, out + 3), std::vector<float>({7, 8, 9}));
    delay.readFirstChannel(5, out, 3);
    EXPECT_EQ(std::vector<float>(out, out + 3), std::vector<float>({2, 3, 4}));
}

TEST(Delay, ImpulseComesBackAfterExactlyTheDelay)
{
    constexpr uint32_t block = 32;
    for (uint32_t d : {0u, 1u, 31u, 32u, 33u, 100u, 200u})
    {
        LRKDelay<double> delay;
        delay.setup(2, block, 200);
        LRKAudioBuffer<double> in(2, block), out(2, block);
        int64_t heardAt = -1;
        for (uint32_t b = 0; b < 12; ++b)
        {
            in.clear(block);
            if (b == 1)
            {
                in[0][5] = 1.0;
                in[1][5] = -1.0;
            }
            delay.writeBuffer(in, block);
            delay.readAll(d, out, block);
            for (uint32_t i = 0; i < block; ++i)
            {
                if (out[0][i] != 0.0)
                {
                    // Fails if the impulse is heard twice. It enters at frame 32 + 5 = 37, so a
                    // delay of 200 brings it back at 237, well inside the 384 frames that are run.
                    EXPECT_EQ(heardAt, -1);
                    heardAt = int64_t(b * block + i);
                    EXPECT_EQ(out[1][i], -1.0);
                }
            }
        }
        EXPECT_EQ(heardAt, int64_t(block + 5 + d)) << "delay " << d;
    }
}

TEST(Delay, PerChannelDelays)
{
    LRKDelay<float> delay;
    delay.setup(2, 4, 16);
    LRKAudioBuffer<float> in(2, 4), out(2, 4);
    in[0][0] = 1.0f;
    in[1][0] = 1.0f;
    delay.writeBuffer(in, 4);
    const uint32_t delays[2] = {1, 3};
    delay.readPerChannel(delays, out, 4);
    EXPECT_EQ(out[0][1], 1.0f);
    EXPECT_EQ(out[1][3], 1.0f);
    // The impulses are the only input and both are positive, so a zero sum over the other six
    // samples means nothing leaked into them.
    EXPECT_EQ(out[0][0] + out[0][2] + out[0][3] + out[1][0] + out[1][1] + out[1][2], 0.0f);
}

TEST(Delay, FillThenAnyReadGivesTheValue)
{
    LRKDelay<float> delay;
    delay.setup(2, 16, 48);
    delay.fill(0.25f);
    LRKAudioBuffer<float> out(2, 16);
    for (uint32_t d : {0u, 7u, 48u})
    {
        delay.readAll(d, out, 16);
        for (uint32_t c = 0; c < 2; ++c)
            for (uint32_t i = 0; i < 16; ++i)
                ASSERT_EQ(out[c][i], 0.25f);
    }
    delay.reset();
    delay.readAll(3, out, 16);
    EXPECT_EQ(out[1][15], 0.0f);
}

TEST(Delay, ModulatedReadWithoutModulationIsAPlainOffset)
{
    LRKDelay<double> delay;
    delay.setup(1, 16, 16);
    std::vector<double> ramp(16);
    for (uint32_t i = 0; i < 16; ++i)
        ramp[i] = double(i);
    delay.writeChannels(ramp.data(), 16);
    std::vector<double> zero(16, 0.0), out(16);
    const double* src = delay.source(0);
    delay.readModulated(src, 20.0, zero.data(), out.data(), 8);
    for (uint32_t i = 0; i < 8; ++i)
        EXPECT_EQ(out[i], src[i + 20]);
    // Modulation of 2.5 samples looks 2.5 samples further back, truncated.
    std::vector<double> mod(16, 2.5);
    // For i = 0 the position is 20 - 2.5 = 17.5, cut to 17. Interpolation between neighbours would
    // give a different value on the ramp.
    delay.readModulated(src, 20.0, mod.data(), out.data(), 8);
    for (uint32_t i = 0; i < 8; ++i)
        EXPECT_EQ(out[i], src[i + 17]);
}

TEST(Delay, MonoBufferFeedsEveryChannel)
{
    LRKDelay<float> delay;
    delay.setup(2, 8, 8);
    LRKAudioBuffer<float> mono(1, 8), out(2, 8);
    mono[0][2] = 0.5f;
    delay.writeBuffer(mono, 8);
    delay.readAll(0, out, 8);
    EXPECT_EQ(out[0][2], 0.5f);
    EXPECT_EQ(out[1][2], 0.5f);
}

TEST(Delay, UnsetDelayIsSilentAndOversizedDelaysStayInside)
{
    LRKDelay<float> unset;
    LRKAudioBuffer<float> out(1, 8);
    out[0][0] = 9.0f;
    // A read without setup has to overwrite the stale 9.0 with silence, not return early and leave
    // the output as it was.
    unset.readAll(3, out, 8);
    EXPECT_EQ(out[0][0], 0.0f);
    LRKDelay<float> delay;
    delay.setup(1, 8, 8);
    delay.fill(1.0f);
    delay.readAll(1000000, out, 8); // clamped to the oldest frames
    EXPECT_EQ(out[0][7], 1.0f);
}

TEST(Delay, WritesAndReadsAllocateNothing)
{
    LRKDelay<float> delay;
    delay.setup(2, 64, 512);
    LRKAudioBuffer<float> in(2, 64), out(2, 64);
    // Starts counting after setup and the buffers. The 3200 frames written far exceed the 64 + 512
    // that the delay has to hold, so old frames get overwritten too.
    lrk::test::AllocationCounter counter;
    for (int b = 0; b < 50; ++b)
    {
        delay.writeBuffer(in, 64);
        delay.readAll(300, out, 64);
    }
    EXPECT_EQ(counter.allocations(), 0u);
}

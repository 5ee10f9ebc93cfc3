/*
 * Checks the direct-form FIR stage, which convolves each channel with one shared set of taps and
 * keeps past input between calls. Output is compared with a sum written out in double, with delays
 * known beforehand, or with the one-channel path of LRKVBConv. Calls are often shorter than the
 * block size, because the history has to join up whatever the call lengths. Each stage owns its
 * history, so compared paths run on stages of their own.
 */
#include "dsp/convolution/LRKFIRStage.h"
#include "dsp/convolution/LRKVBConv.h"
#include "tests/dsp/UniformNoise.h"
#include "tests/support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace
{
// Output sample t as the sum of h[k] x[t - k]. Stopping at k = t treats input before the start as
// silence: at t = 10 even 300 taps give only 11 products.
double directSample(const std::vector<float>& x, const std::vector<float>& h, size_t t)
{
    double acc = 0.0;
    for (size_t k = 0; k < h.size() && k <= t; ++k)
        acc += double(h[k]) * double(x[t - k]);
    return acc;
}
} // namespace

TEST(DirectFir, NewStagePassesTheInputUnchanged)
{
    LRKFIRStage stage(2, 64, 32);
    EXPECT_TRUE(stage.getKernel().isUnitImpulse());
    LRKAudioBuffer<float> in(2, 64), out(2, 64);
    const auto x = lrk::test::uniformNoise(64, 1);
    std::copy(x.begin(), x.end(), in[0]);
    std::copy(x.begin(), x.end(), in[1]);
    stage.process(in, out, 64);
    for (uint32_t c = 0; c < 2; ++c)
        for (uint32_t i = 0; i < 64; ++i)
            ASSERT_EQ(out[c][i], x[i]);
}

TEST(DirectFir, CentredUnitImpulseDelaysByHalfTheLength)
{
    LRKFIRStage stage(1, 100, 256);
    stage.getKernel().setUnitImpulse(true);
    LRKAudioBuffer<float> buffer(1, 100);
    int64_t heardAt = -1;
    for (uint32_t block = 0; block < 4; ++block)
    {
        // The last call left its output in this buffer, which would otherwise be fed in again as
        // input.
        buffer.clear(100);
        if (block == 0)
            buffer[0][10] = 1.0f;
        stage.process(buffer, buffer, 100); // in place
        for (uint32_t i = 0; i < 100; ++i)
            if (buffer[0][i] != 0.0f)
            {
                EXPECT_EQ(buffer[0][i], 1.0f);
                heardAt = int64_t(block) * 100 + i;
            }
    }
    // The click at 10 comes out at 138, which is sample 38 of the second block, so the delay has
    // to carry over a call border. If nothing were heard, heardAt would still be -1.
    EXPECT_EQ(heardAt, 10 + 128);
}

// Taps of every length class (one tap, shorter and longer than the block) against the direct
// sum, fed in calls of varying size up to the block size.
TEST(DirectFir, MatchesDirectConvolutionWhateverTheCallSizes)
{
    constexpr uint32_t block = 128;
    const uint32_t sizes[] = {1, 37, 128, 5, 64, 100};
    for (const uint32_t taps : {1u, 17u, 128u, 256u, 300u})
    {
        LRKFIRStage stage(2, block, taps);
        const auto h = lrk::test::uniformNoise(taps, taps);
        stage.loadTaps(h.data());
        EXPECT_FALSE(stage.getKernel().isUnitImpulse());
        // Different noise in each channel, so a history shared or swapped between them would fail.
        const auto x0 = lrk::test::uniformNoise(2000, 7), x1 = lrk::test::uniformNoise(2000, 8);
        LRKAudioBuffer<float> in(2, block), out(2, block);
        size_t t = 0;
        for (size_t call = 0; t < x0.size(); ++call)
        {
            // The sizes add up to 335 a round; the final call is cut to the 90 samples left of
            // 2000.
            const uint32_t n = uint32_t(std::min<size_t>(sizes[call % 6], x0.size() - t));
            std::copy_n(x0.begin() + t, n, in[0]);
            std::copy_n(x1.begin() + t, n, in[1]);
            stage.process(in, out, n);
            for (uint32_t i = 0; i < n; ++i)
            {
                // A tolerance is needed because the stage's float result is rounded differently
                // from the double sum.
                ASSERT_NEAR(out[0][i], directSample(x0, h, t + i), 1e-4) << taps << " at " << t + i;
                ASSERT_NEAR(out[1][i], directSample(x1, h, t + i), 1e-4) << taps << " at " << t + i;
            }
            t += n;
        }
    }
}

TEST(DirectFir, MonoInputFeedsEveryHistoryChannelButWritesOnlyChannelZero)
{
    LRKFIRStage stage(2, 16, 8);
    std::vector<float> delayBy4(8, 0.0f);
    // A single tap at index 4 makes the output the input four samples late, so every expected
    // value can be read off.
    delayBy4[4] = 1.0f;
    stage.loadTaps(delayBy4.data());
    LRKAudioBuffer<float> mono(1, 16), stereoOut(2, 16);
    // The marker 9 shows whether channel 1 of the output was written.
    std::fill_n(stereoOut[1], 16, 9.0f);
    for (uint32_t i = 0; i < 16; ++i)
        mono[0][i] = float(i + 1);
    stage.process(mono, stereoOut, 16);
    EXPECT_EQ(stereoOut[1][0], 9.0f);
    EXPECT_EQ(stereoOut[0][4], 1.0f);

    // Channel 1's history holds the mono input: its last four samples come out next.
    LRKAudioBuffer<float> silence(2, 4), out(2, 4);
    stage.process(silence, out, 4);
    for (uint32_t i = 0; i < 4; ++i)
    {
        // Sample i of this call reads input 16 + i - 4 = 12 + i, whose value is 13 + i: 13, 14,
        // 15, 16.
        EXPECT_EQ(out[0][i], float(13 + i));
        EXPECT_EQ(out[1][i], float(13 + i));
    }
}

TEST(DirectFir, OneChannelDirectBlockMatchesTheStage)
{
    constexpr uint32_t block = 128;
    const auto h = lrk::test::uniformNoise(256, 3);
    LRKFIRStage a(2, block, 256), b(2, block, 256);
    a.loadTaps(h.data());
    b.loadTaps(h.data());
    const auto x = lrk::test::uniformNoise(1000, 4);
    LRKAudioBuffer<float> in(2, block), out(2, block);
    std::vector<float> direct(block);
    for (size_t t = 0; t < x.size(); t += 50)
    {
        const uint32_t n = uint32_t(std::min<size_t>(50, x.size() - t));
        std::copy_n(x.begin() + t, n, in[1]);
        a.process(in, out, n);
        // Runs channel 1 alone on stage b, while stage a handles both channels. The results must
        // be equal bit for bit, across the history carried between calls of 50.
        LRKVBConv<float>::processDirectBlock(b, x.data() + t, direct.data(), 1, n);
        for (uint32_t i = 0; i < n; ++i)
            ASSERT_EQ(direct[i], out[1][i]);
    }
}

TEST(DirectFir, ProcessingAllocatesNothing)
{
    LRKFIRStage stage(2, 64, 256);
    const auto h = lrk::test::uniformNoise(256, 5);
    stage.loadTaps(h.data());
    LRKAudioBuffer<float> in(2, 64), out(2, 64);
    // Created after the stage, taps and buffers, so that only the processing, the kernel reset and
    // the history clearing are counted.
    lrk::test::AllocationCounter counter;
    for (int i = 0; i < 10; ++i)
        stage.process(in, out, 64);
    stage.getKernel().setUnitImpulse(false);
    stage.clearHistory();
    EXPECT_EQ(counter.allocations(), 0u);
}

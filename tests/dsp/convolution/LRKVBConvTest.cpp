#include "dsp/convolution/LRKVBConv.h"
#include "tests/support/AllocationCounter.h"
#include "vector/LRKBackends.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

namespace
{
std::vector<float> noise(uint32_t n, uint32_t seed, float decaySamples = 0.0f)
{
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> u(-1.0f, 1.0f);
    std::vector<float> v(n);
    for (uint32_t i = 0; i < n; ++i)
        v[i] = u(rng) * (decaySamples > 0.0f ? std::exp(-float(i) / decaySamples) : 1.0f);
    return v;
}

// Direct convolution in double over the first outputLength samples; skips zero inputs, so a
// sparse input keeps long impulses cheap.
std::vector<double> directConvolution(const std::vector<float>& x, const std::vector<float>& h, size_t outputLength)
{
    std::vector<double> y(outputLength, 0.0);
    for (size_t i = 0; i < x.size() && i < outputLength; ++i)
    {
        if (x[i] == 0.0f)
            continue;
        const double xi = x[i];
        const size_t end = std::min(h.size(), outputLength - i);
        for (size_t k = 0; k < end; ++k)
            y[i + k] += xi * double(h[k]);
    }
    return y;
}

// Error energy relative to the reference's, in dB.
double relativeErrorDb(const std::vector<float>& y, const std::vector<double>& reference)
{
    double err = 0.0, ref = 0.0;
    for (size_t i = 0; i < reference.size(); ++i)
    {
        const double d = double(y[i]) - reference[i];
        err += d * d;
        ref += reference[i] * reference[i];
    }
    return 10.0 * std::log10(std::max(err, 1e-300) / ref);
}

// Runs x through the convolver in calls of `chunk` samples.
std::vector<float> run(LRKVBConv<float>& conv, const std::vector<float>& x, uint32_t chunk)
{
    LRKScopedNoDenormals noDenormals;
    std::vector<float> y(x.size(), 0.0f);
    for (size_t offset = 0; offset < x.size(); offset += chunk)
        conv.processBlock(x.data() + offset, y.data() + offset, uint32_t(std::min<size_t>(chunk, x.size() - offset)));
    return y;
}

constexpr uint32_t smallBlock = 256; // c = 256 for impulses of at least 256 taps
} // namespace

TEST(Conv, SizesFollowTheSegmentLayout)
{
    struct Case
    {
        uint32_t maxBlock, maxLength, fftSize, partitions;
    };
    const Case cases[] = {
        {2048, 288000, 2048, 30}, // 8 x 1024, 6 x 4096, then 16 segments of the largest size
        {256, 100, 128, 2},       // a short impulse sets c: 100 -> 128
        {256, 1025, 256, 9},      {256, 1024, 256, 8}, {256, 0, 2, 0}, {2048, 1, 2, 1},
    };
    for (const Case& c : cases)
    {
        LRKVBConv<float> conv(c.maxBlock, c.maxLength);
        EXPECT_EQ(conv.getBaseFFTSize(), c.fftSize) << c.maxBlock << " " << c.maxLength;
        EXPECT_EQ(conv.getNumPartitions(), c.partitions) << c.maxBlock << " " << c.maxLength;
    }
}

TEST(Conv, OutputUntouchedUntilAnImpulseIsLoaded)
{
    LRKVBConv<float> conv(smallBlock, 1000);
    std::vector<float> x(64, 1.0f), y(64, 7.0f);
    conv.processBlock(x.data(), y.data(), 64);
    EXPECT_EQ(y, std::vector<float>(64, 7.0f));
    conv.loadImpulse(nullptr, 0);
    conv.processBlock(x.data(), y.data(), 64);
    EXPECT_EQ(y, std::vector<float>(64, 7.0f));
}

TEST(Conv, UnitImpulseGivesTheInputBackFromTheFirstSample)
{
    LRKVBConv<float> conv(smallBlock, 4 * smallBlock + 1);
    std::vector<float> h(4 * smallBlock + 1, 0.0f);
    h[0] = 1.0f;
    conv.loadImpulse(h.data(), uint32_t(h.size()));
    const auto x = noise(20 * smallBlock, 3);
    const auto y = run(conv, x, 100);
    for (size_t i = 0; i < x.size(); ++i)
        ASSERT_NEAR(y[i], x[i], 1e-5f) << i;
}

// Impulse lengths around the level borders (b = c/2: level 0 ends at 4c, level 1 of 2c segments
// at 16c, level 2 has segments of 8c), each loaded into a convolver sized for 24c + 7 taps (c
// fixed) and into one sized for exactly that length.
TEST(Conv, MatchesDirectConvolutionAtSegmentBorders)
{
    constexpr uint32_t c = smallBlock;
    struct Case
    {
        uint32_t length, loaded;
    };
    const Case cases[] = {{c / 2, 1},   {c / 2 + 1, 2},   {4 * c, 8},      {4 * c + 1, 9},
                          {16 * c, 14}, {16 * c + 1, 15}, {24 * c + 7, 16}};
    const auto x = noise(60 * c, 11); // many level-2 periods: a growing sum would show
    for (const Case& k : cases)
    {
        const auto h = noise(k.length, 100 + k.length, float(k.length) / 3.0f);
        const auto reference = directConvolution(x, h, x.size());
        for (const uint32_t capacity : {24 * c + 7, k.length})
        {
            LRKVBConv<float> conv(c, capacity);
            conv.setThreaded(true);
            conv.loadImpulse(h.data(), k.length);
            if (capacity != k.length)
            {
                EXPECT_EQ(conv.getNumLoadedPartitions(), k.loaded) << k.length;
            }
            const auto y = run(conv, x, 96);
            EXPECT_LT(relativeErrorDb(y, reference), -100.0) << "length " << k.length << " capacity " << capacity;
        }
    }
}

TEST(Conv, SixSecondImpulseAt48kHzMatchesDirectConvolution)
{
    constexpr uint32_t length = 6 * 48000;
    const auto h = noise(length, 5, 0.8f * 48000.0f);
    // A burst, then single clicks deep into the tail: cheap to convolve directly.
    std::vector<float> x(length + 8192, 0.0f);
    const auto burst = noise(3000, 6);
    std::copy(burst.begin(), burst.end(), x.begin());
    x[50000] = 1.0f;
    x[123457] = -0.5f;
    x[200001] = 0.25f;
    const auto reference = directConvolution(x, h, x.size());

    LRKVBConv<float> conv(2048, length);
    conv.setThreaded(true);
    conv.loadImpulse(h.data(), length);
    const auto y = run(conv, x, 512);
    EXPECT_LT(relativeErrorDb(y, reference), -100.0);
}

TEST(Conv, OutputDoesNotDependOnHowTheInputIsChunked)
{
    constexpr uint32_t c = smallBlock;
    const auto h = noise(7 * c + 3, 21, 2.0f * c);
    const auto x = noise(40 * c, 22);
    LRKVBConv<float> wholeBlocks(c, uint32_t(h.size()));
    wholeBlocks.loadImpulse(h.data(), uint32_t(h.size()));
    const auto expected = run(wholeBlocks, x, c / 2);
    const auto reference = directConvolution(x, h, x.size());
    for (const uint32_t chunk : {1u, 37u, 128u, 300u, 1024u})
    {
        LRKVBConv<float> conv(c, uint32_t(h.size()));
        conv.setThreaded(true);
        conv.loadImpulse(h.data(), uint32_t(h.size()));
        const auto y = run(conv, x, chunk);
        std::vector<double> expectedAsDouble(expected.begin(), expected.end());
        EXPECT_LT(relativeErrorDb(y, expectedAsDouble), -120.0) << "chunk " << chunk;
        EXPECT_LT(relativeErrorDb(y, reference), -100.0) << "chunk " << chunk;
    }
}

// The inline tail sum is done in shares over the calls of its period; whatever the first block
// and the call size, it gives the work thread's result bit for bit.
TEST(Conv, ThreadedTailEqualsInlineTail)
{
    constexpr uint32_t c = smallBlock;
    const auto h = noise(20 * c, 31, 6.0f * c);
    const auto x = noise(80 * c, 32);
    const struct
    {
        uint32_t callBlock, chunk;
    } cases[] = {{0, 77}, {0, c / 2}, {32, 32}, {32, 13}, {64, 1}};
    for (const auto& k : cases)
    {
        LRKVBConv<float> inlineConv(c, uint32_t(h.size()), k.callBlock);
        LRKVBConv<float> threadedConv(c, uint32_t(h.size()), k.callBlock);
        threadedConv.setThreaded(true);
        inlineConv.loadImpulse(h.data(), uint32_t(h.size()));
        threadedConv.loadImpulse(h.data(), uint32_t(h.size()));
        EXPECT_EQ(run(threadedConv, x, k.chunk), run(inlineConv, x, k.chunk))
            << "first block for " << k.callBlock << ", calls of " << k.chunk;
    }
}

// A quiet input through a quiet tail: the tail's products fall below the smallest normal float,
// where flush-to-zero makes them 0. The work thread must flush as the audio thread does, or the
// threaded and the inline results part.
TEST(Conv, WorkThreadFlushesDenormalsLikeTheAudioThread)
{
    constexpr uint32_t c = smallBlock;
    std::vector<float> h(12 * c, 0.0f);
    h[0] = 1.0f;
    for (uint32_t i = 8 * c; i < h.size(); i += 3)
        h[i] = 1e-26f;
    // A short quiet burst, then silence in which only the tail sounds.
    auto x = noise(40 * c, 41);
    for (uint32_t i = 0; i < x.size(); ++i)
        x[i] = i < 4 * c ? x[i] * 1e-12f : 0.0f;
    LRKVBConv<float> inlineConv(c, uint32_t(h.size()));
    LRKVBConv<float> threadedConv(c, uint32_t(h.size()));
    threadedConv.setThreaded(true);
    inlineConv.loadImpulse(h.data(), uint32_t(h.size()));
    threadedConv.loadImpulse(h.data(), uint32_t(h.size()));
    const auto expected = run(inlineConv, x, 128);
    EXPECT_EQ(run(threadedConv, x, 128), expected);
}

TEST(Conv, ProcessingInPlaceGivesTheSameOutput)
{
    constexpr uint32_t c = smallBlock;
    const auto h = noise(6 * c, 51, 2.0f * c);
    const auto x = noise(20 * c, 52);
    LRKVBConv<float> a(c, uint32_t(h.size())), b(c, uint32_t(h.size()));
    a.loadImpulse(h.data(), uint32_t(h.size()));
    b.loadImpulse(h.data(), uint32_t(h.size()));
    const auto expected = run(a, x, 200);
    std::vector<float> buffer = x;
    LRKScopedNoDenormals noDenormals;
    for (size_t offset = 0; offset < buffer.size(); offset += 200)
        b.processBlock(buffer.data() + offset, buffer.data() + offset,
                       uint32_t(std::min<size_t>(200, buffer.size() - offset)));
    EXPECT_EQ(buffer, expected);
}

TEST(Conv, ProcessingAndJobHandOversAllocateNothing)
{
    constexpr uint32_t c = smallBlock;
    const auto h = noise(20 * c, 61, 6.0f * c);
    const auto x = noise(64 * c, 62);
    LRKVBConv<float> conv(c, uint32_t(h.size()));
    conv.setThreaded(true);
    conv.loadImpulse(h.data(), uint32_t(h.size()));
    std::vector<float> y(x.size());
    LRKScopedNoDenormals noDenormals;
    lrk::test::AllocationCounter counter;
    for (size_t offset = 0; offset < x.size(); offset += 64)
        conv.processBlock(x.data() + offset, y.data() + offset, 64);
    EXPECT_EQ(counter.allocations(), 0u); // 8 hand-overs of the last level's job happened in there
}

TEST(Conv, ReloadingUsesTheNewImpulse)
{
    constexpr uint32_t c = smallBlock;
    const auto first = noise(10 * c, 71, 3.0f * c);
    const auto second = noise(3 * c, 72, 1.0f * c);
    const auto x = noise(30 * c, 73);
    LRKVBConv<float> conv(c, uint32_t(first.size()));
    conv.setThreaded(true);
    conv.loadImpulse(first.data(), uint32_t(first.size()));
    run(conv, x, 128);
    conv.loadImpulse(second.data(), uint32_t(second.size()));
    EXPECT_EQ(conv.getNumLoadedPartitions(), 6u);
    // After the old impulse's length has passed, only the new one is heard.
    std::vector<float> later(x.size() + first.size());
    std::copy(x.begin(), x.end(), later.begin());
    const auto y = run(conv, later, 128);
    const auto reference = directConvolution(later, second, later.size());
    const std::vector<float> tailPart(y.begin() + first.size(), y.end());
    const std::vector<double> referencePart(reference.begin() + first.size(), reference.end());
    EXPECT_LT(relativeErrorDb(tailPart, referencePart), -100.0);
}

// Level 0 has eight segments of the first block; each later level four times its predecessor's
// size from twice its own size on, up to the largest (128 first blocks, at most largestSegment),
// which takes the rest.
TEST(Conv, FirstBlockFollowsTheCallSize)
{
    struct Case
    {
        uint32_t callBlock, firstBlock;
    };
    // c = 2048: the first block is at most 1024.
    const Case cases[] = {{0, 1024}, {1, 32}, {32, 32}, {64, 64}, {100, 128}, {512, 512}, {1024, 1024}, {5000, 1024}};
    for (const Case& k : cases)
    {
        const auto layout = LRKVBConv<float>::Layout::make(2048, 288000, k.callBlock);
        EXPECT_EQ(layout.baseFFTSize, 2048u) << k.callBlock;
        EXPECT_EQ(layout.firstBlock, k.firstBlock) << k.callBlock;
        EXPECT_EQ(layout.firstCount, 8u) << k.callBlock;
        const uint32_t largest =
            std::max(4 * k.firstBlock, std::min(LRKVBConv<float>::largestSegment, 128 * k.firstBlock));
        uint32_t covered = 8 * k.firstBlock, size = k.firstBlock;
        for (uint32_t l = 0; l < layout.levelCount; ++l)
        {
            size = std::min(4 * size, largest);
            EXPECT_EQ(layout.levelSize[l], size) << k.callBlock << " level " << l + 1;
            EXPECT_EQ(layout.levelOffset[l], covered) << k.callBlock << " level " << l + 1;
            EXPECT_GE(layout.levelOffset[l], 2 * size) << k.callBlock << " level " << l + 1;
            covered += layout.levelSegments[l] * size;
        }
        EXPECT_GE(covered, 288000u) << k.callBlock;
        EXPECT_LT(covered - 288000u, size) << k.callBlock;
    }
}

// Level 0 in segments of the call size, the levels staggered or not: the same convolution
// for calls of the expected size, of other sizes and of single samples.
TEST(Conv, FirstBlockAndStaggeringKeepTheConvolution)
{
    constexpr uint32_t c = smallBlock;
    const auto h = noise(11 * c + 5, 81, 3.0f * c);
    const auto x = noise(50 * c, 82);
    const auto reference = directConvolution(x, h, x.size());
    for (const uint32_t callBlock : {32u, 64u, 100u})
        for (const uint32_t stagger : {0u, 1u, 2u})
            for (const uint32_t chunk : {callBlock, 1u, 29u})
            {
                LRKVBConv<float> conv(c, uint32_t(h.size()), callBlock, 1, stagger);
                conv.setThreaded(true);
                conv.loadImpulse(h.data(), uint32_t(h.size()));
                const auto y = run(conv, x, chunk);
                EXPECT_LT(relativeErrorDb(y, reference), -100.0)
                    << "call " << callBlock << " stagger " << stagger << " chunk " << chunk;
            }
}

// Two impulses on one input (the short and the long spring): each output is its own convolution,
// as from a convolver of its own, with the transforms of the input done once.
TEST(Conv, ImpulsesOfOneInputGiveTheirOwnConvolutions)
{
    constexpr uint32_t c = smallBlock;
    const auto shortImpulse = noise(6 * c + 1, 91, 2.0f * c); // both have a long tail to sum
    const auto longImpulse = noise(14 * c, 92, 4.0f * c);
    const auto x = noise(40 * c, 93);
    LRKVBConv<float> both(c, uint32_t(longImpulse.size()), 64, 2);
    both.setThreaded(true);
    const auto& layout = both.getLayout();
    both.loadImpulse(0, LRKVBConv<float>::transform(layout, shortImpulse.data(), uint32_t(shortImpulse.size())));
    both.loadImpulse(1, LRKVBConv<float>::transform(layout, longImpulse.data(), uint32_t(longImpulse.size())));
    EXPECT_EQ(both.getImpulse(0)->getNumLoadedPartitions(), 13u);
    EXPECT_EQ(both.getImpulse(1)->getNumLoadedPartitions(), 16u);

    std::vector<float> y0(x.size()), y1(x.size());
    LRKScopedNoDenormals noDenormals;
    for (size_t offset = 0; offset < x.size(); offset += 64)
    {
        float* outputs[2] = {y0.data() + offset, y1.data() + offset};
        both.processBlock(x.data() + offset, outputs, uint32_t(std::min<size_t>(64, x.size() - offset)));
    }
    EXPECT_LT(relativeErrorDb(y0, directConvolution(x, shortImpulse, x.size())), -100.0);
    EXPECT_LT(relativeErrorDb(y1, directConvolution(x, longImpulse, x.size())), -100.0);

    // A transformed impulse fits only its own layout.
    LRKVBConv<float> other(2 * c, uint32_t(longImpulse.size()), 64, 2);
    EXPECT_THROW(other.loadImpulse(0, both.getImpulse(1)), std::invalid_argument);
    EXPECT_THROW(both.loadImpulse(2, both.getImpulse(1)), std::invalid_argument);
}

// The spring's shape (first blocks of 128, levels up to 16384, two impulses, staggered, the tail
// inline): each output within -120 dB of its exact convolution, in whole blocks and other calls.
TEST(Conv, SpringLayoutStaysWithin120dBOfTheExactConvolution)
{
    const auto shortImpulse = noise(20011, 95, 6000.0f);
    const auto longImpulse = noise(70001, 96, 20000.0f);
    std::vector<float> x(longImpulse.size() + 4096, 0.0f);
    const auto burst = noise(2500, 97);
    std::copy(burst.begin(), burst.end(), x.begin());
    x[21000] = 1.0f;
    x[40003] = -0.5f;
    const std::vector<double> references[2] = {directConvolution(x, shortImpulse, x.size()),
                                               directConvolution(x, longImpulse, x.size())};
    for (const uint32_t chunk : {128u, 96u})
    {
        LRKVBConv<float> conv(2048, uint32_t(longImpulse.size()), 128, 2, 1);
        const auto& layout = conv.getLayout();
        conv.loadImpulse(0, LRKVBConv<float>::transform(layout, shortImpulse.data(), uint32_t(shortImpulse.size())));
        conv.loadImpulse(1, LRKVBConv<float>::transform(layout, longImpulse.data(), uint32_t(longImpulse.size())));
        std::vector<float> y[2] = {std::vector<float>(x.size()), std::vector<float>(x.size())};
        LRKScopedNoDenormals noDenormals;
        for (size_t offset = 0; offset < x.size(); offset += chunk)
        {
            float* outputs[2] = {y[0].data() + offset, y[1].data() + offset};
            conv.processBlock(x.data() + offset, outputs, uint32_t(std::min<size_t>(chunk, x.size() - offset)));
        }
        for (int i = 0; i < 2; ++i)
            EXPECT_LT(relativeErrorDb(y[i], references[i]), -120.0) << "impulse " << i << " chunk " << chunk;
    }
}

// After clearHistory the output is the convolution of what comes after it alone, also while the
// last level's job may still run.
TEST(Conv, ClearingTheHistoryForgetsTheSignalSoFar)
{
    constexpr uint32_t c = smallBlock;
    const auto h = noise(12 * c, 101, 4.0f * c);
    const auto before = noise(30 * c + 17, 102);
    const auto after = noise(30 * c, 103);
    LRKVBConv<float> conv(c, uint32_t(h.size()), 64);
    conv.setThreaded(true);
    conv.loadImpulse(h.data(), uint32_t(h.size()));
    run(conv, before, 64);
    lrk::test::AllocationCounter counter;
    conv.clearHistory();
    EXPECT_EQ(counter.allocations(), 0u);
    const auto y = run(conv, after, 64);
    EXPECT_LT(relativeErrorDb(y, directConvolution(after, h, after.size())), -100.0);
}

// Whole first blocks transform the head and the earlier segments' sum once; calls that start or
// end inside a block take the ring instead. Every switch between the two keeps both impulses'
// convolutions.
TEST(Conv, WholeBlocksAndPartialCallsKeepTheConvolution)
{
    constexpr uint32_t b = 64;
    const auto shortImpulse = noise(5 * b + 3, 95, 2.0f * b);
    const auto longImpulse = noise(40 * b, 96, 8.0f * b);
    const auto x = noise(120 * b, 97);
    const std::vector<double> references[2] = {directConvolution(x, shortImpulse, x.size()),
                                               directConvolution(x, longImpulse, x.size())};
    const std::vector<uint32_t> patterns[] = {
        {b}, {b, b, 17, b - 17, b, 1, b - 1, b, b, 40, 50, b - 26}, {b, b, b, 30, b, b - 30}, {b / 2, b / 2, b}};
    for (const auto& pattern : patterns)
    {
        LRKVBConv<float> conv(4 * b, uint32_t(longImpulse.size()), b, 2);
        const auto& layout = conv.getLayout();
        conv.loadImpulse(0, LRKVBConv<float>::transform(layout, shortImpulse.data(), uint32_t(shortImpulse.size())));
        conv.loadImpulse(1, LRKVBConv<float>::transform(layout, longImpulse.data(), uint32_t(longImpulse.size())));
        std::vector<float> y[2] = {std::vector<float>(x.size()), std::vector<float>(x.size())};
        LRKScopedNoDenormals noDenormals;
        size_t offset = 0;
        for (size_t call = 0; offset < x.size(); ++call)
        {
            const auto n = uint32_t(std::min<size_t>(pattern[call % pattern.size()], x.size() - offset));
            float* outputs[2] = {y[0].data() + offset, y[1].data() + offset};
            conv.processBlock(x.data() + offset, outputs, n);
            offset += n;
        }
        for (int i = 0; i < 2; ++i)
            EXPECT_LT(relativeErrorDb(y[i], references[i]), -120.0)
                << "impulse " << i << ", pattern of " << pattern.size();
    }
}

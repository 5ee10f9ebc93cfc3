#include "dsp/fir/LRKFIRBlockSums.h"
#include "tests/dsp/UniformNoise.h"

#include "vector/LRKBackends.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

// The short forms must give the back-end's own results bit for bit (the pinned renders rely on
// it): whole blocks, the tap groups after the unrolled pairs, the taps after the last group, the
// outputs after the last block, both tap directions and the decimators' strides.
namespace
{
bool sameBits(const std::vector<float>& a, const std::vector<float>& b)
{
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(float)) == 0;
}

struct Case
{
    uint32_t count;
    uint32_t taps;
};

// Outputs and taps of the resamplers' phases (48, 49, 60, 61 taps), the FIR stages' lengths,
// fewer than one block and taps below one group.
constexpr Case cases[] = {{112, 48}, {112, 49}, {56, 60}, {56, 61}, {64, 193},  {37, 121},
                          {300, 24}, {7, 40},   {8, 5},   {19, 3},  {200, 100}, {16, 16}};
} // namespace

TEST(FIRBlockSums, ConvolutionIsTheBackEndsBitForBit)
{
    if (!LRKFIRBlockSums::fastFormsActive())
        GTEST_SKIP() << "the forms run only under the AVX2+FMA back-end";
    for (const Case& c : cases)
        for (int32_t step : {1, -1})
        {
            const auto x = lrk::test::uniformNoise(c.count + c.taps, c.count * 7 + c.taps);
            const auto taps = lrk::test::uniformNoise(c.taps, c.taps);
            const float* h = step > 0 ? taps.data() : taps.data() + c.taps - 1;
            std::vector<float> fast(c.count), reference(c.count);
            LRKFIRBlockSums::convolve(x.data(), h, step, fast.data(), c.count, c.taps);
            vLRK::activeSIMD->convolveF32(x.data(), 1, h, step, reference.data(), 1, c.count, c.taps);
            EXPECT_TRUE(sameBits(fast, reference)) << c.count << " outputs, " << c.taps << " taps, step " << step;
        }
}

TEST(FIRBlockSums, CorrelationOfAPairIsTheBackEndsBitForBit)
{
    if (!LRKFIRBlockSums::fastFormsActive())
        GTEST_SKIP() << "the forms run only under the AVX2+FMA back-end";
    for (const Case& c : cases)
        for (int32_t stride : {1, 2, 4, 3})
        {
            const size_t span = size_t(c.count) * stride + c.taps;
            const auto x1 = lrk::test::uniformNoise(span, c.count + stride),
                       x2 = lrk::test::uniformNoise(span, c.count + stride + 1);
            const auto y = lrk::test::uniformNoise(c.taps, c.taps + 2);
            std::vector<float> fast1(c.count), fast2(c.count), reference1(c.count), reference2(c.count);
            LRKFIRBlockSums::correlatePair(x1.data(), x2.data(), stride, y.data(), c.taps, fast1.data(), fast2.data(),
                                           c.count);
            vLRK::activeSIMD->correlateLags2F32(x1.data(), x2.data(), stride, y.data(), c.taps, reference1.data(),
                                                reference2.data(), c.count);
            EXPECT_TRUE(sameBits(fast1, reference1) && sameBits(fast2, reference2))
                << c.count << " lags, " << c.taps << " taps, stride " << stride;
        }
}

// Against the exact sums, within the stated bound per output: the direct head's groups (up to 32
// outputs, up to 128 taps), runs of 32 with vectors left over, a last vector under a mask, odd
// tap counts and more outputs than taps.
TEST(FIRBlockSums, ConvolutionFromTheStartIsWithinItsBound)
{
    if (!LRKFIRBlockSums::fastFormsActive())
        GTEST_SKIP() << "the forms run only under the AVX2+FMA back-end";
    constexpr Case fromStart[] = {{32, 32}, {32, 64}, {32, 96},  {32, 128}, {16, 48}, {1, 1}, {1, 128}, {5, 37},
                                  {31, 97}, {27, 27}, {64, 128}, {75, 90},  {40, 20}, {8, 9}, {48, 64}, {24, 10}};
    for (const Case& c : fromStart)
    {
        auto x = lrk::test::uniformNoise(c.count + c.taps, c.count + 3 * c.taps);
        std::fill(x.begin(), x.begin() + (c.count - 1), 0.0f);
        const auto taps = lrk::test::uniformNoise(c.taps, c.taps + 1);
        const float* h = taps.data() + c.taps - 1;
        std::vector<float> out(c.count + 1, 7.0f);
        LRKFIRBlockSums::convolveFromStart(x.data(), h, out.data(), c.count, c.taps);
        for (uint32_t i = 0; i < c.count; ++i)
        {
            double exact = 0.0, magnitude = 0.0;
            for (uint32_t t = 0; t < c.taps; ++t)
            {
                exact += double(x[i + t]) * double(h[-int32_t(t)]);
                magnitude += std::abs(double(x[i + t]) * double(h[-int32_t(t)]));
            }
            const double bound = (c.taps / 2 + 2) * std::ldexp(magnitude, -24);
            EXPECT_LE(std::abs(double(out[i]) - exact), bound)
                << "output " << i << " of " << c.count << ", " << c.taps << " taps";
        }
        EXPECT_EQ(out[c.count], 7.0f) << c.count << " outputs, " << c.taps << " taps";
    }
}

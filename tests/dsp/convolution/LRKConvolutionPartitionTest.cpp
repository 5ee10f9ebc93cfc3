#include "dsp/convolution/LRKConvolutionPartition.h"

#include "vector/LRKBackends.h"
#include "vector/vLRK_FFT.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

// The overlap-add keeps the plain form's bits whether the transform writes the new tail apart (and
// the tail changes places with a spare array) or through the whole output: a run of whole and
// shorter blocks against the inverse transform and the sums written out, over the FFT library's
// sizes and the split engine's.
TEST(ConvolutionPartition, OverlapAddMatchesThePlainFormBitForBit)
{
    for (uint32_t size : {64u, 256u, 2048u, 8192u})
    {
        const uint32_t half = size / 2;
        LRKConvolutionPartition unit(size);
        vLRK_FFT::Inv_CtoR<float> plan(size);
        std::mt19937 rng(size);
        std::uniform_real_distribution<float> u(-1.0f, 1.0f);
        LRKArray<float> tail(half);
        tail.fill(0.0f);
        std::vector<float> expectedTail(half, 0.0f), out(size), y(half), expected(half), re(half), im(half);
        for (uint32_t n : {half, half, half / 2, half, 0u, half})
        {
            for (uint32_t k = 0; k < half; ++k)
            {
                re[k] = u(rng);
                im[k] = u(rng);
            }
            vLRK_FFT::inverseRealF32(plan, re.data(), im.data(), out.data());
            if (n == half)
                for (uint32_t k = 0; k < half; ++k)
                    expected[k] = out[k] + expectedTail[k];
            else
            {
                for (uint32_t k = 0; k < half; ++k)
                    out[k] += expectedTail[k];
                std::copy(out.begin(), out.begin() + n, expected.begin());
            }
            std::copy(out.begin() + n, out.begin() + n + half, expectedTail.begin());

            unit.inverseOverlapAdd(re.data(), im.data(), tail, y.data(), n);
            EXPECT_EQ(std::memcmp(y.data(), expected.data(), n * sizeof(float)), 0) << size << " " << n;
            EXPECT_EQ(std::memcmp(tail.data, expectedTail.data(), half * sizeof(float)), 0) << size << " " << n;
        }
    }
}

// A whole block read in place (its padding never stored) and a shorter one give the spectra of the
// zero-padded block, bit for bit, the input left as it was.
TEST(ConvolutionPartition, ForwardMatchesThePaddedTransformBitForBit)
{
    for (uint32_t size : {64u, 256u, 2048u, 8192u})
        for (uint32_t n : {size / 2, size / 2 - 3, 1u})
        {
            const uint32_t half = size / 2;
            LRKConvolutionPartition unit(size);
            vLRK_FFT::Inv_CtoR<float> plan(size);
            std::mt19937 rng(size + n);
            std::uniform_real_distribution<float> u(-1.0f, 1.0f);
            std::vector<float> x(half), padded(size, 0.0f), re(half), im(half), expectedRe(half), expectedIm(half);
            for (auto& v : x)
                v = u(rng);
            std::copy(x.begin(), x.begin() + n, padded.begin());
            const std::vector<float> before = x;
            vLRK_FFT::forwardRealF32(plan, padded.data(), expectedRe.data(), expectedIm.data());
            unit.forward(x.data(), n, re.data(), im.data());
            EXPECT_EQ(std::memcmp(re.data(), expectedRe.data(), half * sizeof(float)), 0) << size << " " << n;
            EXPECT_EQ(std::memcmp(im.data(), expectedIm.data(), half * sizeof(float)), 0) << size << " " << n;
            EXPECT_TRUE(x == before);
        }
}

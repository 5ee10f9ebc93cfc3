/*
 * Checks an FIR filter against a plain double-precision sum for both sample types, then pins the
 * FFT size and switch-over length chosen for one long filter. Coefficients and input come from one
 * seeded generator, so a failing sample repeats on the next run. Run lengths are built around the
 * threshold the filter itself reports after its coefficients are set.
 */
#include "dsp/resampling/LRKFastFIR.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

template <typename T>
class SrcFastFir : public ::testing::Test
{};
using FirSampleTypes = ::testing::Types<float, double>;
TYPED_TEST_SUITE(SrcFastFir, FirSampleTypes);

// Direct and overlap-add paths both give out[i] = sum x[i + k] c[k].
TYPED_TEST(SrcFastFir, BothPathsMatchTheDefinition)
{
    std::mt19937 random(3);
    std::uniform_real_distribution<double> noise(-1.0, 1.0);
    for (uint32_t taps : {1u, 7u, 121u, 300u})
    {
        std::vector<TypeParam> c(taps);
        for (auto& v : c)
            v = TypeParam(noise(random));
        LRKFastFIR<TypeParam> fir(taps);
        fir.setCoefficients(c.data(), taps);
        EXPECT_GE(fir.getFFTSize(), 2 * taps);
        const uint32_t threshold = fir.getThreshold();
        std::vector<uint32_t> counts{1, 2, 50};
        // Long runs are left out when the reported threshold is 5000 or more, which bounds the
        // buffers and the count * taps reference sum.
        if (threshold < 5000)
            for (uint32_t k : {threshold, threshold + 1, threshold + fir.getFFTSize() / 2, 3 * fir.getFFTSize() + 17})
                counts.push_back(k);
        for (uint32_t count : counts)
        {
            // The last output reads x[count - 1 + taps - 1]: 7 taps and a count of 50 need 56
            // input samples.
            std::vector<TypeParam> x(count + taps - 1), out(count);
            for (auto& v : x)
                v = TypeParam(noise(random));
            fir.process(x.data(), out.data(), count);
            for (uint32_t i = 0; i < count; ++i)
            {
                double expected = 0.0;
                for (uint32_t k = 0; k < taps; ++k)
                    expected += double(x[i + k]) * double(c[k]);
                const double tolerance = std::is_same_v<TypeParam, float> ? 2e-4 : 1e-11;
                ASSERT_NEAR(double(out[i]), expected, tolerance) << "taps " << taps << " count " << count << " i " << i;
            }
        }
    }
}

TEST(SrcFastFirThreshold, LongFiltersUseTheFFTFromAModestRun)
{
    std::vector<double> c(121, 0.01);
    LRKFastFIR<double> fir(121);
    fir.setCoefficients(c.data(), 121);
    EXPECT_EQ(fir.getFFTSize(), 256u);
    EXPECT_EQ(fir.getThreshold(), 220u); // round(-255 * 8 ln 128 / (8 ln 128 - 121 ln 2)) in single precision
}

/*
 * Checks the FIR design from its parts up to finished filters: the Bessel function, the Kaiser
 * window built on it, and LRKFFTBlock, which turns n/2 magnitudes into n taps of linear or minimum
 * phase. The finished taps are compared with a unit impulse or transformed back and compared with
 * the requested magnitudes.
 */
#include "dsp/fir/LRKFIRDesign.h"
#include "vector/vLRK_FFT.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numeric>
#include <vector>

TEST(FirDesign, BesselI0AtKnownPoints)
{
    EXPECT_EQ(besselI0(0.0), 1.0);
    EXPECT_NEAR(besselI0(1.0), 1.2660658777520082, 4e-16);
    EXPECT_NEAR(besselI0(10.0), 2815.716628466254, 1e-9);
    EXPECT_EQ(besselI0(-3.0), besselI0(3.0));
}

TEST(FirDesign, KaiserWindowShapes)
{
    std::vector<double> w(5);
    // With beta 0 every point is I0(0) / I0(0), exactly 1.
    kaiserWindow(w.data(), 5, 0.0, false);
    for (double v : w)
        EXPECT_EQ(v, 1.0);

    const double beta = 8.6;
    kaiserWindow(w.data(), 5, beta, false);
    EXPECT_DOUBLE_EQ(w[2], 1.0);
    EXPECT_DOUBLE_EQ(w[0], w[4]);
    EXPECT_DOUBLE_EQ(w[1], w[3]);
    // At the ends the argument of the numerator is 0, which leaves 1 / I0(beta).
    EXPECT_DOUBLE_EQ(w[0], 1.0 / besselI0(beta));
    EXPECT_LT(w[0], w[1]);

    std::vector<double> h(3);
    kaiserWindow(h.data(), 3, beta, true);
    EXPECT_DOUBLE_EQ(h[0], 1.0);
    // The middle of the half window lies at 1/2, and sqrt(1 - 1/4) = sqrt(3) / 2.
    EXPECT_DOUBLE_EQ(h[1], besselI0(beta * std::sqrt(3.0) / 2.0) / besselI0(beta));
    EXPECT_DOUBLE_EQ(h[2], 1.0 / besselI0(beta));

    // The half window is the falling half of the full window of 2n - 1 points.
    std::vector<double> full(9), half(5);
    kaiserWindow(full.data(), 9, 5.0, false);
    kaiserWindow(half.data(), 5, 5.0, true);
    for (int i = 0; i < 5; ++i)
        EXPECT_NEAR(half[i], full[4 + i], 1e-15);
}

TEST(FirDesign, FlatMagnitudeGivesAUnitImpulse)
{
    struct Case
    {
        uint8_t linear;
        bool decibels;
        // Index of the single 1 in the taps: the middle, 64 / 2 = 32, for linear phase and 0 for
        // minimum phase.
        uint32_t peak;
    };
    for (const Case c : {Case{1, false, 32}, Case{1, true, 32}, Case{0, false, 0}, Case{0, true, 0}})
    {
        LRKFFTBlock block(std::nullopt, 60, c.linear); // rounds up to 64
        ASSERT_EQ(block.getLength(), 64u);
        std::vector<double> out(64);
        for (int pass = 0; pass < 2; ++pass) // designs again from the same object
        {
            // The work array is filled again before each design, with 0 dB or a factor of 1, which
            // both mean unit gain.
            for (uint32_t k = 0; k < 32; ++k)
                block.getMagnitudeWork()[k] = c.decibels ? 0.0 : 1.0;
            block.design(out.data(), c.decibels);
            for (uint32_t i = 0; i < 64; ++i)
                EXPECT_NEAR(out[i], i == c.peak ? 1.0 : 0.0, 1e-12) << int(c.linear) << " " << i;
        }
    }
}

// The designed filters have the magnitude they were asked for; the minimum-phase one puts its
// energy at the start.
TEST(FirDesign, DesignedResponsesMatchTheRequestedMagnitude)
{
    const uint32_t n = 256, h = n / 2;
    std::vector<double> magnitudes(h);
    // The magnitude is 1 at bin 0, 0.5 at bin 20 and about 0.0006 at bin 127.
    for (uint32_t k = 0; k < h; ++k)
        magnitudes[k] = 1.0 / (1.0 + std::pow(double(k) / 20.0, 4.0)); // smooth low-pass
    for (uint8_t linear : {uint8_t(1), uint8_t(0)})
    {
        LRKFFTBlock block(48000.0, n, linear);
        EXPECT_EQ(block.getFrequencies().count, h);
        std::vector<double> taps(n);
        block.designFromLinear(magnitudes.data(), taps.data());

        vLRK_FFT::FFTData<0, double> plan(n);
        std::vector<double> re(h), im(h);
        vLRK_FFT::forwardRealF64(plan, taps.data(), re.data(), im.data());
        // The DC bin is real, so re[0] is compared alone and im[0] stays out of the check.
        EXPECT_NEAR(std::abs(re[0]), magnitudes[0], 2e-3);
        for (uint32_t k = 1; k < h; ++k)
            EXPECT_NEAR(std::hypot(re[k], im[k]), magnitudes[k], 2e-3) << int(linear) << " bin " << k;

        // The front is the first 256 / 8 = 32 taps. Minimum phase keeps nearly all its energy
        // there, while the linear-phase peak at tap 128 is far outside.
        double front = 0.0, total = 0.0;
        for (uint32_t i = 0; i < n; ++i)
        {
            total += taps[i] * taps[i];
            if (i < n / 8)
                front += taps[i] * taps[i];
        }
        if (linear == 0)
            EXPECT_GT(front / total, 0.99);
        else
            EXPECT_LT(front / total, 0.01); // centred on tap H
    }
}

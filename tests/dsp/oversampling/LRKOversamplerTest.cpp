/*
 * Checks the oversampler as a pair of rate converters, up and then down. At factor 1 both are in
 * mode 0 and add no latency. At factor 2 an impulse goes block by block through the up converter
 * into a double-rate buffer and back through the down converter, and its delay is compared with
 * the reported latency. The last test pins the error for a rate that is too high.
 */
#include "dsp/oversampling/LRKOversampler.h"
#include "tests/dsp/SrcMeasure.h"

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>
#include <string>

TEST(Oversampler, FactorOneCopiesWithoutLatency)
{
    LRKOversampler os(256, 48000.0, 2, 1, 0);
    EXPECT_EQ(os.getLatency(), 0u);
    EXPECT_EQ(os.getUp().getMode(), 0);
    EXPECT_EQ(os.getDown().getMode(), 0);
}

// Up then down: an impulse returns after the reported latency (within the half sample that an
// odd-length decimator leaves), and the round trip has unit gain.
TEST(Oversampler, RoundTripDelayIsTheReportedLatency)
{
    for (const double rate : {44100.0, 48000.0, 96000.0})
    {
        const uint32_t block = 128;
        LRKOversampler os(block, rate, 1, 2, 0);
        EXPECT_EQ(os.getUp().getMaximumOutputBlock(), 2 * block);
        EXPECT_EQ(os.getDown().getMaximumSourceBlock(), 2 * block);
        const uint32_t taps = os.getUp().getTaps();
        EXPECT_EQ(taps, os.getDown().getTaps());
        EXPECT_EQ((taps - 1) % 4, 0u);

        LRKAudioBuffer<float> in(1, block), high(1, os.getUp().getOutputCapacity()),
            out(1, os.getDown().getOutputCapacity());
        std::vector<double> y;
        for (int b = 0; b < 40; ++b)
        {
            in.clear(block);
            // The single impulse sits at overall index 2 * 128 + 5 = 261; the other samples are
            // cleared in each block.
            if (b == 2)
                in.getChannel(0)[5] = 1.0f;
            uint32_t produced = 0, returned = 0;
            os.getUp().processSrc(in, block, high, produced);
            // The down converter takes the count the up converter really produced, and only the
            // returned samples are appended, so indices in y remain true times.
            os.getDown().processSrc(high, produced, out, returned);
            y.insert(y.end(), out.getChannel(0), out.getChannel(0) + returned);
        }
        // The centre of mass, sum of j * y[j] over sum of y[j], resolves fractions of a sample,
        // which a peak search cannot. The plain sum is the gain at zero frequency.
        double moment = 0.0, sum = 0.0;
        for (size_t j = 0; j < y.size(); ++j)
        {
            moment += double(j) * y[j];
            sum += y[j];
        }
        const double measured = moment / sum - (2 * block + 5);
        EXPECT_NEAR(sum, 1.0, 1e-4);
        EXPECT_NEAR(measured, double(os.getLatency()), 0.5 + 1e-3) << rate;
        // The up converter counts its latency in double-rate samples, hence the division by 2.
        EXPECT_NEAR(measured, os.getUp().getLatency() / 2.0 + os.getDown().getLatency(), 1e-3) << rate;
    }
}

TEST(Oversampler, RateOutOfRangeFailsInTheUpConverter)
{
    try
    {
        LRKOversampler os(256, 800000.0, 2, 2, 0);
        FAIL();
    }
    catch (const std::runtime_error& e)
    {
        // With factor 2 the up converter's destination rate is 1600000, and the text shows that
        // the destination check is the one that fails.
        EXPECT_STREQ(e.what(), "LRKSRC: dest Sr is out of bounds");
    }
}

#include "dsp/host/LRKPublicDSP.h"
#include "product/tables/LRK0047DSPParams.h"
#include "tests/product/engine/EngineHarness.h"

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cmath>
#include <random>
#include <thread>
#include <vector>

using namespace lrk::test;

namespace
{
LRKPublicDSP::EngineFactory productFactory()
{
    return [](uint32_t block, double rate, uint32_t in, uint32_t out, uint32_t aux, uint32_t divisor) {
        return std::static_pointer_cast<LRKAbstractDSP>(
            std::make_shared<LRK0047DSP>(block, rate, in, out, aux, divisor));
    };
}
} // namespace

TEST(EngineHost, TheDspHostSwitchesToHQAndTheEchoStaysOnTime)
{
    // As the processor drives it: every parameter before every sub-block; HQ switched on in the
    // silence between two impulses. Both echoes sit at 50 ms (2400 samples) within half a sample.
    const uint32_t block = 128;
    const double rate = 48000.0;
    LRKPublicDSP host(block, rate, 2, 2, false, productFactory());
    std::vector<float> values(ids::parameterCount);
    for (uint32_t i = 0; i < ids::parameterCount; ++i)
        values[i] = LRK0047Params::defaultValue(i);
    values[ids::Mix] = 100.0f;
    values[ids::Feedback] = 0.0f;
    values[ids::FilterOnOff] = 0.0f;
    values[ids::TapeOnOff] = 0.0f; // the tape's output filters move a pulse's peak by design
    values[ids::AQuantization] = 0.0f;
    values[ids::TempoMode] = 1.0f;
    values[ids::TempoBPM] = 300.0f;
    values[ids::ATime] = 250.0f;

    const std::size_t total = 48000 * 3, first = 12000, second = 96000, hqAt = 24000; // after the host's first fades
    std::vector<float> outLeft(total, 0.0f);
    LRKAudioBuffer<float> output(2, block);
    for (std::size_t offset = 0; offset < total; offset += block)
    {
        if (offset >= hqAt)
            values[ids::HQMode] = 1.0f;
        for (uint32_t i = 0; i < ids::parameterCount; ++i)
            host.setParameter(i, values[i]);
        LRKAudioBuffer<float>& in = host.getInputBuffer();
        in.clear(block);
        for (std::size_t at : {first, second})
            for (int k = -16; k <= 16; ++k)
            {
                const std::size_t i = at + std::size_t(k + 16) - 16;
                if (i >= offset && i < offset + block)
                    in[0][i - offset] = float(0.005 * (1.0 + std::cos(3.141592653589793 * k / 17.0)));
            }
        host.getOutputBuffer().setChannelPointers(output.getChannelPointers(), block);
        host.process(block);
        std::copy(output[0], output[0] + block, outLeft.begin() + long(offset));
        // The work thread builds the HQ engine meanwhile; a real host would keep calling.
        for (int wait = 0; offset >= hqAt && wait < 500 && host.isSwitchPending() && !host.isUpcomingReady() &&
                           host.getSwapCount() == 0;
             ++wait)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_TRUE(host.isActiveHQ());
    EXPECT_EQ(host.getSwapCount(), 1u);
    EXPECT_EQ(host.getLatencySamples(), 0);
    const auto echoes = peaks(outLeft, 1e-4f, 1000);
    ASSERT_EQ(echoes.size(), 2u);
    EXPECT_NEAR(refinedPeak(outLeft, echoes[0]) - double(first), 2400.0, 0.05);
    EXPECT_NEAR(refinedPeak(outLeft, echoes[1]) - double(second), 2400.0, 0.5);
}

TEST(EngineHost, RandomAutomationOfEveryParameterNeverGivesANonFiniteSample)
{
    // As a host drives it: sub-blocks of 1 to 512 frames, every parameter before each, each
    // parameter jumping now and then to a random value of its range (switches and momentary
    // buttons often, HQ and bypass rarely), under noise, clicks, loud bursts and silence. Sixty
    // seconds of audio over three rates; not one sample may be NaN or infinite.
    struct Run
    {
        double rate;
        uint32_t seed;
    };
    for (const Run& r : {Run{44100.0, 11}, Run{48000.0, 12}, Run{96000.0, 13}})
    {
        std::mt19937 random(r.seed);
        std::uniform_real_distribution<float> unit(0.0f, 1.0f);
        const uint32_t block = 512;
        LRKPublicDSP host(block, r.rate, 2, 2, false, productFactory());
        LRKAudioBuffer<float> out(2, block);
        std::vector<float> values(ids::parameterCount);
        for (uint32_t i = 0; i < ids::parameterCount; ++i)
            values[i] = LRK0047Params::defaultValue(i);

        const std::size_t total = std::size_t(20.0 * r.rate);
        float level = 0.0f;
        for (std::size_t offset = 0; offset < total;)
        {
            const uint32_t n = 1 + uint32_t(random() % block);
            for (uint32_t i = 0; i < ids::parameterCount; ++i)
            {
                const float lo = LRK0047Params::minValue(i), hi = LRK0047Params::maxValue(i);
                const bool rare = i == ids::HQMode || i == ids::MasterOnOff;
                const bool switchLike = hi - lo <= 4.0f;
                const float chance = rare ? 0.0005f : switchLike ? 0.03f : 0.01f;
                if (unit(random) < chance)
                    values[i] = LRK0047Params::constrain(i, lo + (hi - lo) * unit(random));
                host.setParameter(i, values[i]);
            }
            if (unit(random) < 0.02f) // a new input level: silence, quiet, full scale or beyond
                level = std::array<float, 4>{0.0f, 0.01f, 1.0f, 4.0f}[random() % 4];
            LRKAudioBuffer<float>& in = host.getInputBuffer();
            for (uint32_t c = 0; c < 2; ++c)
                for (uint32_t i = 0; i < n; ++i)
                    in[c][i] = level * (unit(random) < 0.001f ? 1.0f : 2.0f * unit(random) - 1.0f);
            host.getOutputBuffer().setChannelPointers(out.getChannelPointers(), n);
            host.process(n);
            for (uint32_t c = 0; c < 2; ++c)
                for (uint32_t i = 0; i < n; ++i)
                    ASSERT_TRUE(std::isfinite(out[c][i]))
                        << r.rate << " Hz, frame " << offset + i << ", channel " << c << ", HQ " << host.isActiveHQ();
            offset += n;
        }
    }
}

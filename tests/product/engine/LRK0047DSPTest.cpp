#include "product/tables/LRK0047DSPParams.h"
#include "product/tables/LRK0047Layout.h"
#include "tests/product/engine/EngineHarness.h"
#include "tests/support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <iomanip>
#include <limits>
#include <map>
#include <numbers>
#include <vector>

using namespace lrk::test;

TEST(Engine, ProcessingAllocatesNothingEvenWhileEveryParameterMoves)
{
    for (bool hq : {false, true})
    {
        EngineRun run(48000.0, 512, hq);
        std::vector<float> left(512, 0.1f), right(512, -0.1f), outLeft(512), outRight(512);
        run.block(left.data(), right.data(), outLeft.data(), outRight.data(), 512); // first block applies all
        lrk::test::AllocationCounter counter;
        for (uint32_t b = 0; b < 40; ++b)
        {
            for (uint32_t i = 1; i < ids::parameterCount; ++i)
            {
                const float lo = LRK0047Params::minValue(i), hi = LRK0047Params::maxValue(i);
                run.set(i, lo + (hi - lo) * float((b * 7 + i) % 11) / 10.0f);
            }
            run.engine->setBeatPositionAndTempo(double(b), 100.0 + b);
            const uint32_t n = b % 3 == 0 ? 512 : 37 + b;
            run.block(left.data(), right.data(), outLeft.data(), outRight.data(), n);
        }
        run.engine->setIsPlaying(true); // reseed on the next block
        run.block(left.data(), right.data(), outLeft.data(), outRight.data(), 512);
        EXPECT_EQ(counter.allocations(), 0u) << "hq " << hq;
    }
}

TEST(Engine, AnUnchangedBlockDoesNoParameterWorkAndAHostTempoChangeRecomputesTheTimes)
{
    EngineRun run(44100.0, 128);
    std::vector<float> silence(128, 0.0f), outLeft(128), outRight(128);
    const auto block = [&] { run.block(silence.data(), silence.data(), outLeft.data(), outRight.data(), 128); };
    block();
    const uint32_t first = run.engine->getTimeComputations();
    EXPECT_EQ(first, 1u);
    for (int i = 0; i < 5; ++i)
        block();
    EXPECT_EQ(run.engine->getTimeComputations(), first);

    run.set(ids::Mix, 50.0f); // the same value: no change
    block();
    EXPECT_EQ(run.engine->getTimeComputations(), first);

    // Host tempo alone (BPM Sync): both lines follow.
    run.engine->setBeatPositionAndTempo(0.0, 60.0);
    block();
    EXPECT_EQ(run.engine->getTimeComputations(), first + 1);
    EXPECT_NEAR(run.engine->getCore().lineA().getSetDelaySamples(), 0.9f * 44100.0f, 0.5f);
    // In "BPM Free" a host tempo change still recomputes, with the same result.
    run.set(ids::TempoMode, 1.0f);
    block();
    const float free = run.engine->getCore().lineA().getSetDelaySamples();
    run.engine->setBeatPositionAndTempo(1.0, 90.0);
    block();
    EXPECT_EQ(run.engine->getTimeComputations(), first + 3);
    EXPECT_EQ(run.engine->getCore().lineA().getSetDelaySamples(), free);
}

TEST(Engine, ReseedDerivesOneSeedFromAllValuesAndSwitchesBuffersOnlyAfterABlock)
{
    // Equal settings, equal seed and output after a playback start; a normalised value outside
    // 0..1 counts as its bound.
    std::vector<std::vector<float>> outputs;
    std::vector<uint32_t> seeds;
    for (int copy = 0; copy < 2; ++copy)
    {
        EngineRun run(44100.0, 256);
        run.set(ids::TapeWobble, 120.0f);
        run.set(ids::Feedback, 80.0f);
        std::vector<float> left(256, 0.0f), right(256, 0.0f), ol(256), orr(256), all;
        left[3] = 0.5f;
        run.engine->setIsPlaying(true);
        for (int b = 0; b < 100; ++b)
        {
            run.block(left.data(), right.data(), ol.data(), orr.data(), 256);
            all.insert(all.end(), ol.begin(), ol.end());
            left[3] = 0.0f;
        }
        outputs.push_back(all);
        seeds.push_back(run.engine->getCore().getWobble().getSeed());
        EXPECT_EQ(seeds.back(), run.engine->computeSeed());
    }
    EXPECT_EQ(seeds[0], seeds[1]);
    EXPECT_EQ(outputs[0], outputs[1]);

    LRK0047DSP engine(256, 44100.0, 2, 2, 0, 0);
    const uint32_t base = engine.computeSeed();
    engine.setParameterValue(ids::Feedback, 1.0e6f, false); // normalised far above 1: contributes 0
    const uint32_t high = engine.computeSeed();
    engine.setParameterValue(ids::Feedback, 200.0f, false); // normalised 1: contributes 0
    EXPECT_EQ(engine.computeSeed(), high);
    engine.setParameterValue(ids::Feedback, 0.0f, false);
    EXPECT_NE(engine.computeSeed(), base);

    // Before any block a reseed leaves the buffers alone; after one it switches them.
    engine.reseed();
    EXPECT_FALSE(engine.getCore().lineA().isSwitchingBuffers());
    LRKAudioBuffer<float> in(2, 256), out(2, 256);
    engine.beginBlock();
    engine.process(in, out, nullptr, 256, false);
    engine.endBlock();
    engine.reseed();
    engine.beginBlock();
    engine.process(in, out, nullptr, 256, false);
    engine.endBlock();
    EXPECT_TRUE(engine.getCore().lineA().isSwitchingBuffers());
    engine.reset();
    EXPECT_FALSE(engine.isInBlock());
}

TEST(Engine, APlaybackStartKeepsTheRepeatsOfWhatFollowsAtFullLevel)
{
    // 250 ms repeats at 50 % feedback, tape and filter off, host blocks of 1024: transport stopped
    // for a second, then started, and an impulse soon after. The start clears the repeats, but what
    // comes after it echoes and repeats as it would without a start.
    const double rate = 48000.0;
    const uint32_t hostBlock = 1024, startBlock = 47;
    const std::size_t start = std::size_t(startBlock) * hostBlock, period = 12000;
    for (double afterStartMs : {0.0, 50.0, 120.0, 170.0})
    {
        const std::size_t impulse = start + std::size_t(afterStartMs * rate / 1000.0);
        std::vector<float> outputs[2];
        for (bool transport : {false, true})
        {
            EngineRun run(rate, hostBlock);
            run.plainDelay(50.0f);
            run.set(ids::TempoMode, 1.0f);
            run.set(ids::TempoBPM, 240.0f);
            run.set(ids::ATime, 1000.0f);
            std::vector<float> left(impulse + 3 * period + 100, 0.0f), right(left.size(), 0.0f);
            left[impulse] = 0.5f;
            std::vector<float>& out = outputs[transport ? 1 : 0];
            out.assign(left.size(), 0.0f);
            std::vector<float> scratch(hostBlock);
            for (std::size_t offset = 0, b = 0; offset < left.size(); offset += hostBlock, ++b)
            {
                if (transport && b == startBlock)
                    run.engine->setIsPlaying(true);
                const auto n = uint32_t(std::min<std::size_t>(hostBlock, left.size() - offset));
                run.block(left.data() + offset, right.data() + offset, out.data() + offset, scratch.data(), n);
            }
        }
        ASSERT_GT(std::abs(outputs[0][impulse + 2 * period]), 0.1f);
        for (std::size_t i = 0; i < outputs[0].size(); ++i)
            ASSERT_EQ(outputs[1][i], outputs[0][i]) << afterStartMs << " ms after the start, frame " << i;
    }
}

TEST(Engine, MeterItemsCarryTheTimesAndTheLineBlocks)
{
    EngineRun run(48000.0, 200);
    run.set(ids::AOutputGain, -6.0f);
    std::map<std::pair<uint32_t, uint32_t>, std::vector<float>> last;
    auto hub = run.engine->getMeterHub();
    // B's output meter listens with a slot of 16 values: its items are cut to that capacity.
    for (auto [element, sub] : {std::pair<uint32_t, uint32_t>{DelayTimesReadout, 0},
                                {DelayVizA, 0},
                                {DelayVizA, 1},
                                {AOutputMeter, 0},
                                {BOutputMeter, 0}})
        hub->addListener(
            element, sub,
            [&last, element = element, sub = sub](const MeterData& d) {
                const auto& a = static_cast<const SharedMeterTypes::DataArray<float>&>(d);
                last[{element, sub}] = std::vector<float>(a.getValues(), a.getValues() + a.getCount());
            },
            element == BOutputMeter ? 16 : 200);
    std::vector<float> left(200), right(200, 0.0f), ol(200), orr(200);
    for (int b = 0; b < 150; ++b) // past the first echo at 450 ms
    {
        for (uint32_t i = 0; i < 200; ++i)
            left[i] = 0.25f * std::sin(0.05f * float(b * 200 + i));
        run.block(left.data(), right.data(), ol.data(), orr.data(), 200);
        hub->deliverPending();
    }
    const auto& readout = last[std::make_pair(uint32_t(DelayTimesReadout), 0u)];
    ASSERT_EQ(readout.size(), 2u);
    EXPECT_NEAR(readout[0], 450.0f, 0.02f); // ATime 900 at 120 BPM
    EXPECT_NEAR(readout[1], 450.0f, 0.02f); // B follows A (sync 0)
    const auto& view = last[{DelayVizA, 0}];
    ASSERT_EQ(view.size(), 3u);
    EXPECT_NEAR(view[0], 62.5f, 1e-3f);  // a 32nd at 120 BPM
    EXPECT_NEAR(view[1], 500.0f, 1e-3f); // the beat
    EXPECT_NEAR(view[2], 450.0f, 0.02f);
    const auto& line = last[{DelayVizA, 1}];
    const auto& meter = last[{AOutputMeter, 0}];
    ASSERT_EQ(line.size(), 200u);
    ASSERT_EQ(meter.size(), 200u);
    float lineRms = 0.0f, meterRms = 0.0f;
    for (std::size_t i = 0; i < 200; ++i)
    {
        lineRms += line[i] * line[i];
        meterRms += meter[i] * meter[i];
    }
    ASSERT_GT(lineRms, 1e-6f);
    EXPECT_NEAR(10.0f * std::log10(meterRms / lineRms), -6.0f, 0.01f); // after the A output gain
    EXPECT_EQ(last[std::make_pair(uint32_t(BOutputMeter), 0u)].size(), 16u);
    EXPECT_FALSE(hub->hasOverflowed());
}

TEST(Engine, ResetEmptiesTheLinesAndTheLoop)
{
    EngineRun run(44100.0, 256);
    run.plainDelay(100.0f);
    run.set(ids::TempoMode, 1.0f);
    run.set(ids::TempoBPM, 300.0f);
    run.set(ids::ATime, 250.0f);
    std::vector<float> left(256 * 40, 0.0f), right(left.size(), 0.0f), outLeft, outRight;
    left[10] = 0.5f;
    run.render(left, right, outLeft, outRight, 256);
    ASSERT_GT(std::abs(outLeft[10 + 4 * 2205]), 1e-3f);
    run.engine->reset();
    EXPECT_FALSE(run.engine->isInBlock());
    std::vector<float> silence(left.size(), 0.0f);
    run.render(silence, silence, outLeft, outRight, 256);
    for (std::size_t i = 0; i < outLeft.size(); ++i)
        ASSERT_EQ(outLeft[i], 0.0f) << i;
}

TEST(Engine, NonFiniteInputEntersAsSilence)
{
    EngineRun run(44100.0, 256);
    run.set(ids::Feedback, 100.0f);
    std::vector<float> left(44100 * 2, 0.0f), right(left.size(), 0.0f), outLeft, outRight;
    left[100] = std::nanf("");
    right[101] = std::numeric_limits<float>::infinity();
    left[102] = -std::numeric_limits<float>::infinity();
    left[30000] = 0.25f; // a later click still repeats
    run.render(left, right, outLeft, outRight, 256);
    for (std::size_t i = 0; i < outLeft.size(); ++i)
        ASSERT_TRUE(std::isfinite(outLeft[i]) && std::isfinite(outRight[i])) << i;
    EXPECT_GT(std::abs(outLeft[30000 + 19845]), 1e-3f);
}

TEST(Engine, HqLofiKeepsDigitalSilenceSilent)
{
    // A fresh HQ engine (as after every HQ switch) with the tape's lo-fi bias: no click, no residue.
    for (float lofi : {30.0f, 100.0f, 200.0f})
    {
        EngineRun run(44100.0, 512, true);
        run.set(ids::TapeLofi, lofi);
        std::vector<float> silence(44100, 0.0f), outLeft, outRight;
        run.render(silence, silence, outLeft, outRight, 512);
        for (std::size_t i = 0; i < silence.size(); ++i)
            ASSERT_TRUE(outLeft[i] == 0.0f && outRight[i] == 0.0f) << "lo-fi " << lofi << " %, frame " << i;
    }
}

TEST(Engine, InfiniteHoldTurnedOnOffAndOnAgainKeepsTheOutputFinite)
{
    // 48 kHz, host blocks of 512, silent input, defaults: hold on, off 6 blocks later, on again 8
    // blocks after that. The hold input gain's ramp toward 0 is retargeted while rising.
    EngineRun run(48000.0, 512);
    const std::map<uint32_t, float> holdBefore = {{460, 1.0f}, {466, 0.0f}, {474, 1.0f}};
    std::vector<float> silence(512, 0.0f), outLeft(512), outRight(512);
    for (uint32_t b = 0; b < 900; ++b)
    {
        if (const auto it = holdBefore.find(b); it != holdBefore.end())
            run.set(ids::InfiniteHold, it->second);
        run.block(silence.data(), silence.data(), outLeft.data(), outRight.data(), 512);
        for (uint32_t i = 0; i < 512; ++i)
            ASSERT_TRUE(std::isfinite(outLeft[i]) && std::isfinite(outRight[i])) << "block " << b << ", frame " << i;
    }
    for (LRK0047DelayLine* line : {&run.engine->getCore().lineA(), &run.engine->getCore().lineB()})
        EXPECT_EQ(line->getHoldInputGain().getCurrent(), 0.0);
}

namespace
{
// Figures of a render: per channel the energy and a noise-weighted sum, so that a change of level,
// shape or timing shows.
struct SoundFigures
{
    double energy[2] = {0.0, 0.0};
    double weighted[2] = {0.0, 0.0};
};

using Automation = void (*)(LRK0047DSP&, uint32_t block);

// Noise bursts, a 220 Hz sine and gaps of silence, through the engine in host blocks, with the
// parameters set before the first block and, when given, moved before every block.
SoundFigures renderSound(double rate, uint32_t block, bool hq, double seconds,
                         std::initializer_list<std::pair<uint32_t, float>> values, Automation automate)
{
    auto engine = std::make_shared<LRK0047DSP>(block, rate, 2, 2, 0, hq ? 1 : 0);
    for (const auto& [i, v] : values)
        engine->setParameterValue(i, v, false);
    LRKAudioBuffer<float> in(2, block), out(2, block);
    const auto total = uint32_t(seconds * rate);
    SoundFigures f;
    uint32_t noise = 7, weight = 5;
    double phase = 0.0;
    for (uint32_t offset = 0, b = 0; offset < total; offset += block, ++b)
    {
        const uint32_t n = std::min(block, total - offset);
        for (uint32_t i = 0; i < n; ++i)
        {
            const double second = double(offset + i) / rate;
            const bool gap = std::fmod(second, 3.0) > 2.2;
            noise = noise * 1664525u + 1013904223u;
            const float burst = 0.3f * (float(noise) / 2147483648.0f - 1.0f);
            phase += 2.0 * std::numbers::pi * 220.0 / rate;
            const auto sine = float(0.25 * std::sin(phase));
            in[0][i] = gap ? 0.0f : (std::fmod(second, 1.0) < 0.5 ? burst : sine);
            noise = noise * 1664525u + 1013904223u;
            in[1][i] = gap ? 0.0f : 0.7f * in[0][i] + 0.1f * (float(noise) / 2147483648.0f - 1.0f);
        }
        if (automate != nullptr)
            automate(*engine, b);
        engine->beginBlock();
        engine->process(in, out, nullptr, n, false);
        engine->endBlock();
        for (uint32_t i = 0; i < n; ++i)
            for (uint32_t c = 0; c < 2; ++c)
            {
                const double x = out[c][i];
                weight = weight * 22695477u + 1u;
                f.energy[c] += x * x;
                f.weighted[c] += x * (double(weight >> 8) / 8388608.0 - 1.0);
            }
    }
    return f;
}

// Every stage moving: tape amount and lo-fi, filter, dry pan, feedback, output gain, wobble, tape
// and filter switched, spring, placer cues, a time change with and without glide, a feedback kill.
void sweepEveryStage(LRK0047DSP& e, uint32_t b)
{
    const auto t = float(b);
    e.setParameterValue(ids::TapeAmount, 100.0f + 100.0f * std::sin(t * 0.013f), false);
    e.setParameterValue(ids::TapeLofi, 100.0f + 100.0f * std::sin(t * 0.007f), false);
    e.setParameterValue(ids::FilterFreq, 2000.0f + 1900.0f * std::sin(t * 0.011f), false);
    e.setParameterValue(ids::FilterAmount, 50.0f + 50.0f * std::sin(t * 0.017f), false);
    e.setParameterValue(ids::DryPan, 80.0f * std::sin(t * 0.02f), false);
    e.setParameterValue(ids::Feedback, 60.0f + 50.0f * std::sin(t * 0.005f), false);
    e.setParameterValue(ids::TapeWobble, (b / 100) % 2 ? 150.0f : 0.0f, false);
    e.setParameterValue(ids::TapeOnOff, (b / 230) % 3 == 2 ? 0.0f : 1.0f, false);
    e.setParameterValue(ids::FilterOnOff, (b / 170) % 3 == 1 ? 0.0f : 1.0f, false);
    e.setParameterValue(ids::SpringAmount, (b / 300) % 2 ? 60.0f : 0.0f, false);
    e.setParameterValue(ids::PanBinauralAmount, (b / 260) % 2 ? 70.0f : 0.0f, false);
    e.setParameterValue(ids::PanSpread, (b / 340) % 2 ? 50.0f : 0.0f, false);
    e.setParameterValue(ids::ATime, (b / 150) % 2 ? 700.0f : 400.0f, false);
    e.setParameterValue(ids::GlideOnOff, (b / 400) % 2 ? 0.0f : 1.0f, false);
    e.setParameterValue(ids::KillFeedback, b % 500 == 250 ? 1.0f : 0.0f, false);
    e.setParameterValue(ids::OutputGain, -6.0f + 6.0f * std::sin(t * 0.03f), false);
}
} // namespace

// Figures rendered before the engine's processing was vectorised (scalar libm atan, log, log10,
// pow and exp per sample, the interpolators and biquads one sample and channel at a time). The
// vector forms of the transcendental functions are within one ulp of libm's; the interpolators and
// biquads are bit-identical. The filter's gain law later became a series within 1e-9 dB of its
// exponential form, which moved the HQ sweep at 44.1 kHz by about 1e-12 relative and the others
// not at all. The figures agree to about 1e-12; the vector back-ends' own float rounding (the
// tape EQ runs in float) moves them by up to about 1e-9. The tolerance of 1e-7 relative (-140 dB)
// keeps clear of both and still fails for any change of law, order or timing. The two sweeps
// re-rendered since the tape's clean and tape paths share one output high-pass, which keeps
// running in the tape bypass: the tape path no longer comes back from the bypass with the stale
// filter state and slope crossfade it had when the bypass began (-3.4e-5 relative in the 48 kHz
// sweep's energy, -1.5e-6 in the 44.1 kHz HQ one). They moved again when the feedback limiter's
// bound against a runaway loop became a fixed ceiling above the levels the law settles at, in
// place of one that clipped the law's own attack (their feedback reaches 110 %): +1.0e-3 and
// +2.5e-4 relative in the energy. The HQ sweep moved once more (1e-7 to 9e-7 relative) when the
// tape's lo-fi bias came to be corrected at the oversampled rate, in step with the converters.
TEST(Engine, SoundMatchesTheReferenceFigures)
{
    struct Case
    {
        const char* name;
        double rate;
        uint32_t block;
        bool hq;
        double seconds;
        std::initializer_list<std::pair<uint32_t, float>> values;
        Automation automate;
        SoundFigures expected;
    };
    const std::initializer_list<std::pair<uint32_t, float>> heavy = {
        {ids::PingPong, 2.0f},      {ids::Feedback, 76.0f},          {ids::TapeAmount, 150.0f},
        {ids::TapeWobble, 100.0f},  {ids::TapeLofi, 100.0f},         {ids::FilterOnOff, 1.0f},
        {ids::FilterAmount, 60.0f}, {ids::SpringOnOff, 1.0f},        {ids::SpringAmount, 70.0f},
        {ids::SpringAddDry, 1.0f},  {ids::PanBinauralAmount, 100.0f}};
    const Case cases[] = {
        {"default",
         48000.0,
         512,
         false,
         4.0,
         {},
         nullptr,
         {{4145.6517011999576, 2400.2490272221658}, {46.971563772945551, -18.451241639531681}}},
        {"heavy HQ",
         48000.0,
         512,
         true,
         4.0,
         heavy,
         nullptr,
         {{2816.1971478312162, 1383.1301704982307}, {12.690968704336825, -0.28925419468788055}}},
        {"every stage moving",
         48000.0,
         256,
         false,
         6.0,
         {},
         sweepEveryStage,
         {{2907.7945075977059, 2554.4696137907031}, {30.691134236876877, -28.952981557849835}}},
        {"heavy HQ, every stage moving, 44.1 kHz",
         44100.0,
         128,
         true,
         4.0,
         heavy,
         sweepEveryStage,
         {{1285.4830499137238, 1504.8791005684616}, {45.869637921576441, -15.054895683668422}}},
    };
    for (const Case& c : cases)
    {
        const SoundFigures f = renderSound(c.rate, c.block, c.hq, c.seconds, c.values, c.automate);
        for (uint32_t ch = 0; ch < 2; ++ch)
        {
            const double tolerance = 1e-7 * std::abs(c.expected.energy[ch]);
            EXPECT_NEAR(f.energy[ch], c.expected.energy[ch], tolerance)
                << std::setprecision(17) << c.name << " channel " << ch;
            EXPECT_NEAR(f.weighted[ch], c.expected.weighted[ch], tolerance)
                << std::setprecision(17) << c.name << " channel " << ch;
        }
    }
}

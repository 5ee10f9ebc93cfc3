#include "product/engine/tape/LRK0047TapeProcessor.h"
#include "product/engine/tape/LRK0047TapeCurves.h"
#include "tests/support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iomanip>
#include <numbers>
#include <stdexcept>
#include <string>
#include <vector>

namespace
{
constexpr uint32_t block = 144;

struct TapeRun
{
    double rate;
    LRK0047TapeProcessor tape;
    LRKAudioBuffer<double> x{2, block};
    uint64_t t = 0;

    TapeRun(double r, bool hq, float amount, float lofi) : rate(r), tape(block + 6, r, 2, hq)
    {
        tape.setParameter(LRK0047TapeProcessor::amountKey, amount);
        tape.setParameter(LRK0047TapeProcessor::lofiKey, lofi);
        // The controls reach the stages at the next block.
        x.clear(block);
        tape.process(x, block);
        tape.clearParameterFlags();
    }

    // A sine of amplitude amp at f for seconds; the last half is returned (channel 0).
    std::vector<double> sine(double f, double amp, double seconds)
    {
        std::vector<double> out;
        const uint64_t total = uint64_t(seconds * rate);
        for (uint64_t done = 0; done < total; done += block)
        {
            for (uint32_t i = 0; i < block; ++i)
                x[0][i] = x[1][i] = amp * std::sin(2.0 * std::numbers::pi * f * double(t + i) / rate);
            tape.process(x, block);
            tape.clearParameterFlags();
            if (done >= total / 2)
                out.insert(out.end(), x[0], x[0] + block);
            t += block;
        }
        return out;
    }
};

double powerAt(const std::vector<double>& v, double f, double rate)
{
    double re = 0.0, im = 0.0;
    for (size_t k = 0; k < v.size(); ++k)
    {
        const double hann = 0.5 - 0.5 * std::cos(2.0 * std::numbers::pi * double(k) / double(v.size()));
        const double ph = 2.0 * std::numbers::pi * f * double(k) / rate;
        re += hann * v[k] * std::cos(ph);
        im += hann * v[k] * std::sin(ph);
    }
    return re * re + im * im;
}

double harmonicDistortionDb(const std::vector<double>& v, double f, double rate)
{
    double h = 0.0;
    for (int k = 2; k <= 7; ++k)
        h += powerAt(v, k * f, rate);
    return 10.0 * std::log10(h / powerAt(v, f, rate));
}
} // namespace

// The controls keep the engine's store rules: the first store of each jumps without edges, later
// ones raise the edges of the block, the end of the block lowers them.
TEST(TapeProcessor, ControlsFollowTheParameterStoreRules)
{
    LRK0047TapeProcessor tape(block, 48000.0, 2, false);
    const auto& amount = tape.getControl(LRK0047TapeProcessor::amountKey);
    EXPECT_EQ(amount.changed, 1);
    tape.setParameter(LRK0047TapeProcessor::amountKey, 0.5f);
    EXPECT_EQ(amount.value, 0.5f);
    EXPECT_EQ(amount.previous, 0.5f);
    EXPECT_EQ(amount.rose + amount.fell, 0);
    tape.clearParameterFlags();
    tape.setParameter(LRK0047TapeProcessor::amountKey, 0.8f);
    tape.setParameter(LRK0047TapeProcessor::amountKey, 0.2f);
    EXPECT_EQ(amount.changed, 1);
    EXPECT_EQ(amount.rose, 1);
    EXPECT_EQ(amount.fell, 1);
    EXPECT_EQ(amount.previous, 0.8f);
    tape.clearParameterFlags();
    EXPECT_EQ(amount.changed + amount.rose + amount.fell, 0);
    EXPECT_EQ(amount.previous, 0.2f);
    tape.setParameter(LRK0047TapeProcessor::amountKey, 0.2f);
    EXPECT_EQ(amount.changed, 0);
    // The lo-fi control still takes its first value at once.
    tape.setParameter(LRK0047TapeProcessor::lofiKey, 0.7f);
    const auto& lofi = tape.getControl(LRK0047TapeProcessor::lofiKey);
    EXPECT_EQ(lofi.previous, 0.7f);
    EXPECT_EQ(lofi.rose, 0);
    EXPECT_THROW(tape.setParameter(2, 1.0f), std::out_of_range);
}

TEST(TapeProcessor, AmountZeroIsABypass)
{
    TapeRun run(48000.0, false, 0.0f, 0.0f);
    run.sine(1000.0, 0.5, 0.05);
    lrk::test::AllocationCounter counter;
    for (uint32_t i = 0; i < block; ++i)
        run.x[0][i] = run.x[1][i] = std::sin(0.1 * i);
    run.tape.process(run.x, block);
    EXPECT_EQ(counter.allocations(), 0u);
    EXPECT_FALSE(run.tape.isActive());
    for (uint32_t i = 0; i < block; ++i)
        EXPECT_NEAR(run.x[0][i], std::sin(0.1 * i), 1e-12);
}

TEST(TapeProcessor, DriveGainAndBiasTargets)
{
    TapeRun full(48000.0, false, 2.0f, 0.0f);
    EXPECT_NEAR(20.0 * std::log10(full.tape.getDriveTarget()), 11.835466977964996, 1e-9);
    EXPECT_NEAR(20.0 * std::log10(full.tape.getPreGainTarget()), -2.835, 1e-3);
    EXPECT_NEAR(20.0 * std::log10(full.tape.getPostGainTarget()), 2.835, 1e-3);
    EXPECT_EQ(full.tape.getBiasTarget(), 0.0);
    TapeRun lofi(48000.0, false, 1.0f, 1.0f);
    EXPECT_NEAR(lofi.tape.getBiasTarget(), 0.4, 1e-12);
    EXPECT_THROW(lofi.tape.setParameter(2, 1.0f), std::out_of_range);
}

TEST(TapeProcessor, EqHitsTheCurveAnchors)
{
    struct Case
    {
        float amount, lofi;
        const double* curve;
        double span, scale;
    };
    const Case cases[] = {
        {1.0f, 0.0f, LRK0047TapeCurves::response0, 48000.0, 1.0},
        {2.0f, 0.0f, LRK0047TapeCurves::response0, 48000.0, 2.7034609349399998},
        {0.5f, 1.0f / 3.0f, LRK0047TapeCurves::response1, 48000.0, 0.5},
        {1.0f, 1.0f, LRK0047TapeCurves::response2, 32000.0, 1.0},
    };
    for (const Case& c : cases)
    {
        TapeRun run(48000.0, false, c.amount, c.lofi);
        const auto& f = run.tape.getEqFrequencies();
        const auto& m = run.tape.getEqMagnitudes();
        int checked = 0;
        for (unsigned anchor : {0u, 100u, 500u, 1000u, 2000u, 3000u, 4000u})
        {
            // The anchors whose entry falls on an EQ point frequency.
            const double hz = double(anchor) * c.span / 8192.0;
            const uint32_t j = uint32_t(std::lround(hz / f[1]));
            if (std::abs(f[j] - hz) > 1e-9)
                continue;
            EXPECT_NEAR(m[j], c.curve[anchor] * c.scale, 1e-5) << anchor << " lofi " << c.lofi;
            ++checked;
        }
        EXPECT_GE(checked, 2);
    }
}

TEST(TapeProcessor, DistortionRisesWithDrive)
{
    double previous = -300.0;
    for (float amount : {1.0f, 1.5f, 2.0f})
    {
        TapeRun run(48000.0, false, amount, 0.0f);
        const double thd = harmonicDistortionDb(run.sine(750.0, 0.5, 1.0), 750.0, 48000.0);
        EXPECT_GT(thd, previous + 1.0) << amount;
        previous = thd;
        // A lo-fi change redesigns the response in place: no allocation on the audio thread.
        run.tape.setParameter(LRK0047TapeProcessor::lofiKey, 0.7f);
        lrk::test::AllocationCounter counter;
        for (int b = 0; b < 4; ++b)
        {
            for (uint32_t i = 0; i < block; ++i)
                run.x[0][i] = run.x[1][i] = 0.5 * std::sin(0.1 * i);
            run.tape.process(run.x, block);
            run.tape.clearParameterFlags();
        }
        EXPECT_EQ(counter.allocations(), 0u);
    }
}

TEST(TapeProcessor, RepeatsConvergeAtTwoHundredPercentFeedback)
{
    // The loop of the delay core at its steady state: feedback 2, the feedback limiter
    // atan(k v) / k, the tape on every pass.
    const double k = 2.218808650970459;
    TapeRun run(48000.0, false, 2.0f, 0.5f);
    std::vector<double> repeat(block * 40, 0.0);
    for (uint32_t i = 0; i < block; ++i)
        repeat[i] = std::sin(2.0 * std::numbers::pi * 440.0 * i / 48000.0);
    std::vector<double> levels;
    for (int pass = 0; pass < 150; ++pass)
    {
        double power = 0.0;
        for (size_t start = 0; start < repeat.size(); start += block)
        {
            for (uint32_t i = 0; i < block; ++i)
                run.x[0][i] = run.x[1][i] = std::atan(k * 2.0 * repeat[start + i]) / k;
            run.tape.process(run.x, block);
            run.tape.clearParameterFlags();
            for (uint32_t i = 0; i < block; ++i)
            {
                repeat[start + i] = run.x[0][i];
                power += run.x[0][i] * run.x[0][i];
                ASSERT_TRUE(std::isfinite(run.x[0][i]));
                ASSERT_LT(std::abs(run.x[0][i]), 4.0);
            }
        }
        levels.push_back(10.0 * std::log10(power / double(repeat.size())));
    }
    // Converged: the last passes keep their level.
    for (size_t p = levels.size() - 10; p < levels.size(); ++p)
        EXPECT_NEAR(levels[p], levels.back(), 0.5) << p;
}

TEST(TapeProcessor, HqSaturationAliasesLess)
{
    // 9 kHz at 96 kHz: the 6th to 10th harmonics fold back to 42, 33, 24, 15 and 6 kHz, where no
    // harmonic lies.
    const double rate = 96000.0, f0 = 9000.0;
    double aliasDb[2];
    for (int hq = 0; hq < 2; ++hq)
    {
        TapeRun run(rate, hq != 0, 2.0f, 0.0f);
        const auto v = run.sine(f0, 0.9, 1.0);
        double alias = 0.0;
        for (double f : {6000.0, 15000.0, 24000.0, 33000.0, 42000.0})
            alias += powerAt(v, f, rate);
        aliasDb[hq] = 10.0 * std::log10(alias / powerAt(v, f0, rate));
    }
    EXPECT_LT(aliasDb[1], aliasDb[0] - 30.0) << aliasDb[0] << " " << aliasDb[1];
    RecordProperty("aliasNormalDb", std::to_string(aliasDb[0]));
    RecordProperty("aliasHqDb", std::to_string(aliasDb[1]));
}

TEST(TapeProcessor, LimiterBoundHoldsAtSteadyState)
{
    // A held level well above the threshold: the softened level times the gain overshoots while
    // the gain falls, and sits on the threshold once it has settled.
    const double rate = 48000.0, k = LRK0047TapeProcessor::limiterSoftScale;
    LRKLevelLimiter limiter(1, block, rate);
    LRK0047TapeProcessor::configureLimiter(limiter);
    for (double level : {2.5, 4.0, 8.0})
    {
        limiter.setGainState(0, 1.0);
        const double soft = k * std::atan(level / k);
        double first = 0.0, last = 0.0;
        for (uint32_t b = 0; b < uint32_t(rate) / block; ++b)
        {
            std::fill(limiter.getWork(0), limiter.getWork(0) + block, level);
            limiter.computeGainBlock(block);
            if (b == 0)
                first = limiter.getWork(0)[0] * soft;
            last = limiter.getWork(0)[block - 1] * soft;
        }
        EXPECT_GT(first, LRK0047TapeProcessor::limiterThreshold * 1.2) << level; // not at onset
        EXPECT_NEAR(last, LRK0047TapeProcessor::limiterThreshold, 1e-5) << level;
    }
}

namespace
{
// Figures of a render: per channel the energy and a noise-weighted sum, so that a change of
// level, shape or timing shows.
struct RenderFigures
{
    double energy[2] = {0.0, 0.0};
    double weighted[2] = {0.0, 0.0};
};

// Noise at 0.5 through the tape in core sub-blocks, with the amount stepped at the given blocks.
RenderFigures renderTape(double rate, bool hq, float lofi, std::initializer_list<std::pair<uint32_t, float>> amounts,
                         uint32_t blocks)
{
    const uint32_t n = hq ? 2 * block : block;
    LRK0047TapeProcessor tape(n + 6, rate, 2, hq);
    tape.setParameter(LRK0047TapeProcessor::lofiKey, lofi);
    LRKAudioBuffer<double> x(2, n);
    RenderFigures f;
    uint32_t noise = 11, weight = 5;
    auto step = amounts.begin();
    for (uint32_t b = 0; b < blocks; ++b)
    {
        for (; step != amounts.end() && step->first == b; ++step)
            tape.setParameter(LRK0047TapeProcessor::amountKey, step->second);
        for (uint32_t c = 0; c < 2; ++c)
            for (uint32_t i = 0; i < n; ++i)
            {
                noise = noise * 1664525u + 1013904223u;
                x[c][i] = 0.5 * (double(noise) / 2147483648.0 - 1.0);
            }
        tape.process(x, n);
        tape.clearParameterFlags();
        for (uint32_t c = 0; c < 2; ++c)
            for (uint32_t i = 0; i < n; ++i)
            {
                weight = weight * 22695477u + 1u;
                f.energy[c] += x[c][i] * x[c][i];
                f.weighted[c] += x[c][i] * (double(weight >> 8) / 8388608.0 - 1.0);
            }
    }
    return f;
}
} // namespace

// Figures rendered by the tape before its per-sample transcendental functions were vectorised
// (scalar libm log10, pow and exp per sample and channel). The vectorised forms are within about
// one ulp per function and the figures here agree to about 1e-15; the vector back-ends' own float
// rounding (the EQ runs in float) moves them by up to 2e-9 between back-ends. The tolerance of
// 1e-7 relative (-140 dB) keeps clear of both and still fails for any change of law or order.
// The HQ case moved (+5e-7 relative in the energy) when the bias came to be added, and its share
// of the curve taken out, at the oversampled rate instead of beside the converters.
TEST(TapeProcessor, SoundMatchesTheReferenceFigures)
{
    struct Case
    {
        double rate;
        bool hq;
        float lofi;
        std::initializer_list<std::pair<uint32_t, float>> amounts;
        RenderFigures expected;
    };
    const Case cases[] = {
        {48000.0,
         false,
         0.0f,
         {{0, 1.0f}},
         {{2291.2640349138223, 2284.6440906642151}, {24.679781819686202, -33.464437868417853}}},
        {48000.0,
         false,
         0.5f,
         {{0, 1.5f}},
         {{1266.6797442910936, 1255.1406676064184}, {6.3930579570685788, -14.250374134247794}}},
        {48000.0,
         false,
         1.0f,
         {{0, 1.0f}, {40, 2.0f}, {120, 0.3f}, {200, 1.2f}},
         {{804.51443858100652, 796.58783896645616}, {8.3860455781938903, -13.242526950705525}}},
        {96000.0,
         true,
         0.3f,
         {{0, 1.7f}, {150, 0.6f}},
         {{1877.4312904237154, 1832.5112578761909}, {-23.580267790259278, 8.5714840710256759}}},
    };
    for (const Case& c : cases)
    {
        const RenderFigures f = renderTape(c.rate, c.hq, c.lofi, c.amounts, 300);
        for (uint32_t ch = 0; ch < 2; ++ch)
        {
            EXPECT_NEAR(f.energy[ch], c.expected.energy[ch], 1e-7 * std::abs(c.expected.energy[ch]))
                << std::setprecision(17) << c.rate << " lofi " << c.lofi << " channel " << ch;
            EXPECT_NEAR(f.weighted[ch], c.expected.weighted[ch], 1e-7 * std::abs(c.expected.energy[ch]))
                << std::setprecision(17) << c.rate << " lofi " << c.lofi << " channel " << ch;
        }
    }
}

TEST(TapeProcessor, BypassReentryFadesInWithoutAStep)
{
    // A 200 Hz sine through tape 100 %, off (bypass, the stages cleared), then on again.
    const double rate = 48000.0;
    TapeRun run(rate, false, 1.0f, 0.5f);
    double largestStep = 0.0, previous = 0.0;
    const float amounts[] = {1.0f, 0.0f, 1.0f};
    for (float amount : amounts)
    {
        run.tape.setParameter(LRK0047TapeProcessor::amountKey, amount);
        for (int b = 0; b < 150; ++b)
        {
            for (uint32_t i = 0; i < block; ++i)
                run.x[0][i] = run.x[1][i] = 0.5 * std::sin(2.0 * std::numbers::pi * 200.0 * double(run.t + i) / rate);
            run.tape.process(run.x, block);
            run.tape.clearParameterFlags();
            run.t += block;
            for (uint32_t i = 0; i < block; ++i)
            {
                largestStep = std::max(largestStep, std::abs(run.x[0][i] - previous));
                previous = run.x[0][i];
            }
        }
        EXPECT_EQ(run.tape.isActive(), amount != 0.0f);
    }
    // A 200 Hz sine of 0.5 moves by at most 0.013 per sample; the tape's own shaping adds little.
    EXPECT_LT(largestStep, 0.03);
}

TEST(TapeProcessor, HqLofiGivesSilenceForSilenceAndItsTailEnds)
{
    // HQ at 88.2 kHz, each lo-fi from construction: the bias steps in at once, yet its correction
    // passes the converters with it. Silence stays exact silence; after a noise burst the output
    // falls beneath the smallest float within three seconds instead of keeping a residue.
    const double rate = 88200.0;
    const auto second = uint32_t(rate);
    for (float lofi : {0.15f, 0.5f, 1.0f})
    {
        LRK0047TapeProcessor tape(block, rate, 2, true);
        tape.setParameter(LRK0047TapeProcessor::amountKey, 1.0f);
        tape.setParameter(LRK0047TapeProcessor::lofiKey, lofi);
        LRKAudioBuffer<double> x(2, block);
        uint32_t noise = 3;
        double late = 0.0;
        for (uint32_t t = 0; t < 4 * second; t += block)
        {
            for (uint32_t i = 0; i < block; ++i)
            {
                noise = noise * 1664525u + 1013904223u;
                const bool burst = t + i >= second / 2 && t + i < second / 2 + second / 20;
                x[0][i] = x[1][i] = burst ? 0.5 * (double(noise) / 2147483648.0 - 1.0) : 0.0;
            }
            tape.process(x, block);
            tape.clearParameterFlags();
            for (uint32_t i = 0; i < block; ++i)
            {
                if (t + i < second / 2)
                {
                    ASSERT_EQ(x[0][i], 0.0) << "lofi " << lofi << ", frame " << t + i;
                    ASSERT_EQ(x[1][i], 0.0) << "lofi " << lofi << ", frame " << t + i;
                }
                if (t + i >= 7 * second / 2)
                    late = std::max({late, std::abs(x[0][i]), std::abs(x[1][i])});
            }
        }
        EXPECT_LT(late, 1e-45) << "lofi " << lofi;
    }
}

// The head filter with its level trim folded into the next section against the four sections
// run one after another, on noise at both rates the engine runs: within -250 dB of the signal.
TEST(TapeProcessor, HeadFilterMatchesItsSectionsRunInTurn)
{
    struct Design
    {
        double f, g, q;
        int32_t type;
    };
    const Design sections[] = {{45.0, 7.5, 0.5, LRKFilterType::lowShelf},
                               {8000.0, 3.5, 0.5, LRKFilterType::highShelf},
                               {0.0, -1.5, 0.0, LRKFilterType::gainOnly},
                               {33.27, 0.0, 0.0, LRKFilterType::firstOrderAllPass}};
    constexpr uint32_t n = 4096;
    for (double rate : {44100.0, 48000.0, 96000.0})
    {
        LRKBiquad<double> folded(4, n, rate, false);
        LRK0047TapeProcessor::designHeadFilter(folded, rate);
        std::vector<double> x(n), y(n);
        uint32_t seed = 7;
        for (double& v : x)
            v = double((seed = seed * 1664525u + 1013904223u) >> 8) / 8388608.0 - 1.0;
        y = x;
        folded.process(y.data(), n);
        for (const Design& d : sections)
        {
            LRKBiquad<double> one(1, n, rate, false);
            one.setParameters(d.f, d.g, d.q, 0.0, d.type);
            one.process(x.data(), n);
        }
        double error = 0.0, signal = 0.0;
        for (uint32_t i = 0; i < n; ++i)
        {
            error += (y[i] - x[i]) * (y[i] - x[i]);
            signal += x[i] * x[i];
        }
        EXPECT_LT(10.0 * std::log10(error / signal), -250.0) << rate;
    }
}

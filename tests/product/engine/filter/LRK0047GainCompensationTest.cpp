#include "product/engine/filter/LRK0047GainCompensation.h"
#include "product/engine/filter/LRK0047GainLaw.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <numbers>
#include <random>

namespace
{
// The gain law through the exponential: s := e^(-ln 10 / tau) (s - t) + t.
struct ExactLaw
{
    double slow;
    double slope;
    double state = 0.0;

    explicit ExactLaw(double rate) : slow(rate * 10.0), slope((rate * 0.05 - rate * 10.0) / 36.0) {}

    double advance(double targetDb)
    {
        const double t = std::clamp(targetDb, -12.0, 12.0);
        const double d = t - state;
        const double tau = std::min(d * d, 36.0) * slope + slow;
        state = std::exp(-std::numbers::ln10 / tau) * (state - t) + t;
        return state;
    }
};

// Level ratios (dB) that stress the law: steps across the 6 dB knee and past the +-12 dB clip,
// a ratio jittering as one of two half-second RMS levels does, automation of the band.
struct TargetCase
{
    const char* name;
    double seconds;
    std::function<double(double, std::mt19937&)> targetAt; // time in s
};

const TargetCase targetCases[] = {
    {"steps", 6.0,
     [](double t, std::mt19937&) {
         return t < 1.0 ? 10.0 : t < 2.0 ? -14.0 : t < 3.0 ? 5.9 : t < 4.0 ? 40.0 : 0.0;
     }},
    {"jitter", 12.0,
     [](double t, std::mt19937& g) {
         return 4.0 * std::sin(0.3 * t) + std::normal_distribution<double>(0.0, 0.02)(g);
     }},
    {"slow sweep", 6.0, [](double t, std::mt19937&) { return 12.5 * std::sin(2.0 * std::numbers::pi * 0.5 * t); }},
    {"fast sweep", 2.0, [](double t, std::mt19937&) { return 20.0 * std::sin(2.0 * std::numbers::pi * 20.0 * t); }},
};
} // namespace

TEST(GainCompensation, LawFollowsTheExponentialForm)
{
    // The series leaves out under 1e-11 of each step; on either path the state keeps within
    // 1e-9 dB of the exponential form, a gain residual below -190 dB.
    const std::pair<const char*, LRK0047GainLaw::BlockFunction> paths[] = {
        {"plain", LRK0047GainLaw::runPlain}, {"fused", LRK0047GainLaw::hasFma() ? LRK0047GainLaw::runFused : nullptr}};
    for (const auto& [path, run] : paths)
    {
        if (run == nullptr)
            continue;
        for (const double rate : {8000.0, 48000.0, 192000.0})
            for (const TargetCase& c : targetCases)
            {
                ExactLaw exact(rate);
                std::mt19937 g(7);
                double state = 0.0, worst = 0.0;
                constexpr uint32_t block = 64;
                double targets[block], states[block];
                for (uint32_t done = 0; done < uint32_t(c.seconds * rate); done += block)
                {
                    for (uint32_t i = 0; i < block; ++i)
                        targets[i] = c.targetAt(double(done + i) / rate, g);
                    state = run(state, targets, states, block, exact.slow, exact.slope);
                    for (uint32_t i = 0; i < block; ++i)
                        worst = std::max(worst, std::abs(states[i] - exact.advance(targets[i])));
                }
                EXPECT_LT(worst, 1e-9) << path << ", " << c.name << " at " << rate << " Hz";
            }
    }
}

TEST(GainCompensation, CompensatedSignalMatchesTheExponentialForm)
{
    // The whole stage against per-sample libm: detectors, the ratio's logarithm, the law through
    // e^x and the gain through 10^(g/20); the residual stays below -240 dB. Music-like bursts
    // with silences, one longer than the detectors' window; the band takes from 30 dB off to 3 dB
    // more, so the gain runs into its clip, through the knee and back. Blocks short and long
    // against the law's fastest rate, so that both the series near their anchors and the
    // functions beyond their reach take part.
    const std::pair<double, uint32_t> cases[] = {{48000.0, 96}, {8000.0, 37}, {192000.0, 512}, {44100.0, 16}};
    for (const auto& [rate, block] : cases)
    {
        const auto window = uint32_t(std::lround(0.5 * rate));
        LRK0047GainCompensation stage(2, block, rate);
        LRK0047LevelDetector before(2, block, rate, window), after(2, block, rate, window);
        ExactLaw exact(rate);
        LRKAudioBuffer<double> in(2, block), out(2, block), expected(2, block);
        std::mt19937 g(11);
        std::normal_distribution<double> noise(0.0, 0.3);
        double signal = 0.0, residual = 0.0;
        for (uint32_t b = 0; b < uint32_t(8.0 * rate) / block; ++b)
        {
            const double t = double(b * block) / rate;
            const bool silent = std::fmod(t, 2.0) > 1.7 || (t > 4.8 && t < 5.6);
            const double bandDb = -30.0 + 33.0 * std::fmod(t, 4.0) / 4.0;
            for (uint32_t i = 0; i < block; ++i)
                for (uint32_t c = 0; c < 2; ++c)
                {
                    const double x = silent ? 0.0 : noise(g) * (1.0 + std::sin(2.0 * std::numbers::pi * 3.0 * t));
                    in[c][i] = x;
                    out[c][i] = x * std::pow(10.0, bandDb / 20.0);
                }
            before.measure(in, block);
            after.measure(out, block);
            stage.measureInput(in, block);
            expected.copyFrom(out, block);
            stage.apply(out, block);
            for (uint32_t i = 0; i < block; ++i)
            {
                const double r = std::max(before.getResult()[i], 0.0002511886431509583) /
                                 std::max(after.getResult()[i], 0.0002511886431509583);
                const double gain = std::pow(10.0, exact.advance(20.0 * std::log10(r)) / 20.0);
                for (uint32_t c = 0; c < 2; ++c)
                {
                    const double y = expected[c][i] * gain;
                    signal += y * y;
                    residual += (out[c][i] - y) * (out[c][i] - y);
                }
            }
        }
        EXPECT_GT(std::abs(exact.state), 1.0) << rate;
        EXPECT_LT(10.0 * std::log10(residual / signal), -240.0) << rate << " Hz, blocks of " << block;
    }
}

TEST(GainCompensation, DriftOverSilenceFollowsTheExponentialForm)
{
    // From beyond the knee, near it, and well inside it, in host blocks of uneven length, against
    // the exponential form sample by sample with the target at 0 dB: within 5e-8 dB, a gain
    // residual below -160 dB.
    for (const double rate : {8000.0, 48000.0, 192000.0})
        for (const double startDb : {40.0, -12.0, 6.0, -5.3, 4.99, 0.8, -2e-3})
        {
            LRK0047GainCompensation stage(2, 64, rate);
            for (uint32_t i = 0; i < uint32_t(rate); ++i)
                stage.advance(startDb);
            ExactLaw exact(rate);
            exact.state = stage.getStateDb();
            double worst = 0.0;
            for (uint32_t k = 0, done = 0; done < uint32_t(40.0 * rate); ++k)
            {
                const uint32_t n = 1 + (k * 337) % 1500;
                stage.advanceOverSilence(n);
                for (uint32_t i = 0; i < n; ++i)
                    exact.advance(0.0);
                done += n;
                worst = std::max(worst, std::abs(stage.getStateDb() - exact.state));
            }
            EXPECT_LT(worst, 5e-8) << startDb << " dB at " << rate << " Hz";
        }
}

#include "product/engine/LRK0047SoftLimiter.h"
#include "product/engine/LRK0047SoftLimiterLanes.h"
#include "tests/product/engine/EngineHarness.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <vector>

using namespace lrk::test;

TEST(DelayCore, SoftLimiterSettlesOnTheArcTangentAfterItsAttack)
{
    const double k = LRK0047SoftLimiter::k;
    const double ceiling = 3.141592653589793 / (2.0 * k);
    struct Row
    {
        double level, expected;
    };
    for (const Row& r : {Row{1.0, std::atan(k) / k}, Row{1e-4, 1e-4}, Row{4.0, std::atan(4.0 * k) / k}})
    {
        LRK0047SoftLimiter limiter(44100.0, 1);
        std::vector<double> x(44100, r.level);
        limiter.process(x.data(), 0, uint32_t(x.size()));
        EXPECT_NEAR(x.back(), r.expected, 1e-6 * std::max(1.0, r.expected)) << r.level;
    }
    EXPECT_NEAR(std::atan(k) / k, 0.517, 1e-3);
    // Held levels from -20 to +40 dB, each from where the last left the gain: after the attack
    // (10 ms) nothing comes out above pi / (2 k); the start of a loud step passes above it while
    // the gain is still falling.
    LRK0047SoftLimiter limiter(48000.0, 1);
    for (double db = -20.0; db <= 40.0; db += 5.0)
    {
        const double level = std::pow(10.0, db / 20.0);
        std::vector<double> x(2400, level);
        limiter.process(x.data(), 0, uint32_t(x.size()));
        for (std::size_t i = 480; i < x.size(); ++i)
            ASSERT_LE(std::abs(x[i]), ceiling) << db << " dB, sample " << i;
        if (db >= 10.0)
        {
            EXPECT_GT(x[0], ceiling) << db << " dB";
        }
    }
    // Single clicks up to +60 dB under a feedback amount of 2: the runaway ceiling gives the law's
    // output wherever that stays within it (a loud click keeps the gain of the attack's first
    // sample), and the ceiling elsewhere.
    LRK0047SoftLimiter looped(48000.0, 1), plain(48000.0, 1);
    const double runaway = LRK0047SoftLimiter::runawayCeiling;
    for (double db = -20.0; db <= 60.0; db += 5.0)
    {
        const double level = std::pow(10.0, db / 20.0);
        std::vector<double> x(2400, 0.0);
        x[1200] = -2.0 * level;
        std::vector<double> law = x;
        looped.processWithRunawayCeiling(x.data(), 0, uint32_t(x.size()));
        plain.process(law.data(), 0, uint32_t(law.size()));
        for (std::size_t i = 0; i < x.size(); ++i)
            ASSERT_EQ(x[i], std::clamp(law[i], -runaway, runaway)) << db << " dB, sample " << i;
        EXPECT_GT(std::abs(law[1200]), 0.97 * 2.0 * level) << db << " dB";
    }
    // A non-finite sample is dropped and leaves the gain as it was.
    double y[3] = {0.25, std::nan(""), 0.25};
    LRK0047SoftLimiter fresh(48000.0, 1);
    fresh.process(y, 0, 3);
    EXPECT_EQ(y[1], 0.0);
    EXPECT_TRUE(std::isfinite(y[2]) && y[2] > 0.2);
    EXPECT_TRUE(std::isfinite(fresh.getState(0)));
}

TEST(DelayCore, SoftLimiterGainIsTheArcTangentRatioToRounding)
{
    // atan(k v) / (k v) in long double over 1e-8 to 1e4 (each side of the form's two breaks at
    // k v = 0.66 and tan(3 pi / 8) included), the floor below, and signs alike.
    const long double k = LRK0047SoftLimiter::k;
    const auto exact = [k](long double v) { return atanl(k * v) / (k * v); };
    long double worst = 0.0L;
    for (double exponent = -8.0; exponent < 4.0; exponent += 1e-4)
    {
        const double v = std::pow(10.0, exponent);
        const long double x = std::max<long double>(v, LRK0047SoftLimiter::floorLevel);
        for (double y : {v, -v})
            worst = std::max(worst, fabsl(LRK0047SoftLimiter::lawGain(y) / exact(x) - 1.0L));
    }
    EXPECT_LT(double(worst), 3e-16);
    EXPECT_EQ(LRK0047SoftLimiter::lawGain(0.0), LRK0047SoftLimiter::lawGain(LRK0047SoftLimiter::floorLevel));
    EXPECT_EQ(LRK0047SoftLimiter::lawGain(std::numeric_limits<double>::infinity()), 0.0);
}

TEST(DelayCore, SoftLimiterPairEqualsTwoChannelsAlone)
{
    // Bursts of noise from -20 to +30 dB under amounts of 1.5 and 0.8, a NaN among louder and among
    // quiet samples, an infinity and a finite sample beyond the law's range among quiet ones,
    // blocks of any size; the loop the processor takes, and each instruction set's loop it has.
    namespace lanes = LRK0047SoftLimiterLanes;
    LRK0047SoftLimiter alone(48000.0, 2), paired(48000.0, 2);
    const auto attack = double(alone.getAttackCoefficient()), release = double(alone.getReleaseCoefficient());
    double states[2][2] = {{1.0, 1.0}, {1.0, 1.0}};
    uint32_t seed = 1;
    for (uint32_t b = 0; b < 60; ++b)
    {
        const uint32_t n = 1 + (b * 53) % 200;
        std::vector<double> x[2], u[2], y[2];
        for (uint32_t c = 0; c < 2; ++c)
        {
            for (uint32_t i = 0; i < n; ++i)
            {
                seed = seed * 1664525u + 1013904223u;
                const double level = std::pow(10.0, (double(b % 6) * 10.0 - 20.0) / 20.0);
                x[c].push_back(level * (double(seed) / 2147483648.0 - 1.0) * (c == 0 ? 1.5 : 0.8));
            }
            if (b == 7 || b == 12)
                x[c][n / 2] = std::nan("");
            if (b == 18)
                x[c][n / 3] = c == 0 ? std::numeric_limits<double>::infinity() : -1e308;
            y[c] = u[c] = x[c];
            alone.processWithRunawayCeiling(x[c].data(), c, n);
        }
        paired.processPairWithRunawayCeiling(y[0].data(), y[1].data(), n);
        for (uint32_t c = 0; c < 2; ++c)
            for (uint32_t i = 0; i < n; ++i)
                ASSERT_EQ(x[c][i], y[c][i]) << b << " " << c << " " << i;
        for (const auto& [path, available] :
             {std::pair{&lanes::limitPairSse2, true}, std::pair{&lanes::limitPairAvx, lanes::hasAvx()}})
        {
            if (!available)
                continue;
            double* state = states[path == &lanes::limitPairSse2 ? 0 : 1];
            std::vector<double> v[2] = {u[0], u[1]};
            path(v[0].data(), v[1].data(), n, state[0], state[1], attack, release);
            for (uint32_t c = 0; c < 2; ++c)
                for (uint32_t i = 0; i < n; ++i)
                    ASSERT_EQ(x[c][i], v[c][i]) << b << " " << c << " " << i;
            EXPECT_EQ(state[0], alone.getState(0));
            EXPECT_EQ(state[1], alone.getState(1));
        }
    }
}

TEST(DelayCore, DecayEqualisationUsesTheSetTimes)
{
    struct Row
    {
        const char* name;
        float tempoMs, multiplierChoice, aTime, bTime, feedback;
        double gainA, gainB;
    };
    // Beat 100 ms x multiplier; times in thousandths of the beat.
    for (const Row& r : {Row{"250And500ms", 500, 2, 500, 1000, 50, 0.5, 0.25},
                         Row{"138And276Samples", 100, 4, 125, 250, 50, 0.5, 0.25},
                         Row{"LongerA", 500, 2, 1000, 500, 50, 0.25, 0.5}, Row{"Equal", 500, 2, 700, 700, 40, 0.4, 0.4},
                         Row{"AboveUnityNotEqualised", 500, 2, 500, 1000, 150, 1.5, 1.5}})
    {
        EngineRun run(44100.0, 128);
        run.plainDelay(r.feedback);
        run.set(ids::TempoMode, 2.0f);
        run.set(ids::TempoMS, r.tempoMs);
        run.set(ids::TempoMultiplierDiscrete, r.multiplierChoice);
        run.set(ids::ATime, r.aTime);
        run.set(ids::BTime, r.bTime);
        run.set(ids::ABTimeSync, 100.0f);
        std::vector<float> silence(128, 0.0f), l, rr;
        run.render(silence, silence, l, rr, 128);
        EXPECT_NEAR(run.engine->getCore().lineA().getFeedbackAmount().getTarget(), r.gainA, 1e-5) << r.name;
        EXPECT_NEAR(run.engine->getCore().lineB().getFeedbackAmount().getTarget(), r.gainB, 1e-5) << r.name;
    }
}

namespace
{
// Renders `frames` with impulses on the left; each change is set before the block holding it.
struct Session
{
    EngineRun run{44100.0, 147};
    std::vector<float> outLeft;

    void play(std::size_t frames, const std::vector<std::size_t>& impulses,
              const std::vector<std::pair<std::size_t, std::pair<uint32_t, float>>>& changes)
    {
        std::vector<float> left(frames, 0.0f), right(frames, 0.0f), ol(frames), orr(frames);
        for (std::size_t i : impulses)
            left[i] = 0.01f;
        for (std::size_t offset = 0; offset < frames; offset += 147)
        {
            for (const auto& [when, change] : changes)
                if (when >= offset && when < offset + 147)
                    run.set(change.first, change.second);
            const uint32_t n = uint32_t(std::min<std::size_t>(147, frames - offset));
            run.block(left.data() + offset, right.data() + offset, ol.data() + offset, orr.data() + offset, n);
        }
        outLeft = ol;
    }
    float at(std::size_t i) const { return outLeft[i]; }
    float peakBetween(std::size_t a, std::size_t b) const
    {
        float p = 0.0f;
        for (std::size_t i = a; i < b && i < outLeft.size(); ++i)
            p = std::max(p, std::abs(outLeft[i]));
        return p;
    }
};
} // namespace

TEST(DelayCore, InfiniteHoldKeepsTheRepeatsAndShutsTheInput)
{
    // 50 ms repeats at 50 %; hold from 0.1 s: the feedback goes to 1 and the input closes.
    Session s;
    s.run.plainDelay(50.0f);
    s.run.set(ids::TempoMode, 1.0f);
    s.run.set(ids::TempoBPM, 300.0f);
    s.run.set(ids::ATime, 250.0f);
    const std::size_t t = 2205, start = 100;
    std::vector<std::pair<std::size_t, std::pair<uint32_t, float>>> changes = {{4410, {ids::InfiniteHold, 1.0f}}};
    const std::size_t during = start + 20 * t + 7; // 0.9 s into the hold
    s.play(start + 40 * t + 10, {start, during}, changes);
    const float late1 = s.at(start + 30 * t), late2 = s.at(start + 31 * t);
    EXPECT_GT(std::abs(late1), 1e-4f);
    EXPECT_NEAR(late2 / late1, 1.0, 1e-3); // held: no decay
    for (std::size_t k = 1; k < 5; ++k)
        EXPECT_EQ(s.at(during + k * t), 0.0f) << k; // the input is shut
}

TEST(DelayCore, KillAllSilencesAndClearsThenTheLineHearsAgain)
{
    Session s;
    s.run.plainDelay(100.0f);
    s.run.set(ids::TempoMode, 1.0f);
    s.run.set(ids::TempoBPM, 300.0f);
    s.run.set(ids::ATime, 250.0f);
    const std::size_t t = 2205, start = 100, kill = start + 3 * t + 500;
    s.play(start + 12 * t, {start}, {{kill, {ids::KillAll, 1.0f}}, {kill + 147, {ids::KillAll, 0.0f}}});
    EXPECT_GT(std::abs(s.at(start + 3 * t)), 1e-3f);
    EXPECT_EQ(s.peakBetween(kill + 4410, start + 12 * t), 0.0f); // 75 ms fade, then empty buffers

    // The input fades back in: a later impulse repeats again.
    Session again;
    again.run.plainDelay(100.0f);
    again.run.set(ids::TempoMode, 1.0f);
    again.run.set(ids::TempoBPM, 300.0f);
    again.run.set(ids::ATime, 250.0f);
    again.play(kill + 6000 + 3 * t, {kill + 6000},
               {{kill - 3000, {ids::KillAll, 1.0f}}, {kill - 2800, {ids::KillAll, 0.0f}}});
    EXPECT_GT(std::abs(again.at(kill + 6000 + t)), 1e-3f);
    EXPECT_GT(std::abs(again.at(kill + 6000 + 2 * t)), 1e-3f);
}

TEST(DelayCore, KillFeedbackDropsTheTailButKeepsTheNextFirstEcho)
{
    Session s;
    s.run.plainDelay(100.0f);
    s.run.set(ids::TempoMode, 1.0f);
    s.run.set(ids::TempoBPM, 300.0f);
    s.run.set(ids::ATime, 250.0f);
    const std::size_t t = 2205, start = 100;
    // A second impulse shortly before the kill: its first echo is in both buffers.
    const std::size_t second = start + 4 * t + 1000, kill = second + 300;
    EngineRun& e = s.run;
    std::vector<float> in(start + 10 * t, 0.0f), zero(in.size(), 0.0f), ol(in.size()), orr(in.size());
    in[start] = 0.01f;
    in[second] = 0.01f;
    for (std::size_t offset = 0; offset < in.size(); offset += 147)
    {
        if (kill >= offset && kill < offset + 147)
            e.set(ids::KillFeedback, 1.0f);
        if (kill + 147 >= offset && kill + 147 < offset + 147)
            e.set(ids::KillFeedback, 0.0f);
        const uint32_t n = uint32_t(std::min<std::size_t>(147, in.size() - offset));
        e.block(in.data() + offset, zero.data() + offset, ol.data() + offset, orr.data() + offset, n);
    }
    EXPECT_NEAR(ol[second + t], 0.01f * ol[start + t] / 0.01f, 1e-5f); // the new first echo survives
    // The 75 ms switch ends after the sixth repeat; from then on the old tail is gone, and so are
    // the repeats of the echo that was in the loop when the switch ended.
    for (std::size_t k = 7; k < 10; ++k)
        EXPECT_EQ(ol[start + k * t], 0.0f) << k;
    EXPECT_EQ(ol[second + 2 * t], 0.0f);
    EXPECT_EQ(ol[second + 3 * t], 0.0f);
}

TEST(DelayCore, RatesTooLowForTheSubBlockRefuseToBuild)
{
    EXPECT_THROW(
        {
            try
            {
                LRK0047DSP engine(64, 4000.0, 2, 2, 0, 0);
            }
            catch (const std::runtime_error& e)
            {
                EXPECT_STREQ(e.what(), "Delay frames too small");
                throw;
            }
        },
        std::runtime_error);
    EXPECT_NO_THROW(LRK0047DSP(64, 8000.0, 2, 2, 0, 0));
}

TEST(DelayCore, EnginesReportNoLatencyAndHQDoublesTheCoreRate)
{
    for (double rate : {32000.0, 44100.0, 96000.0})
        for (uint32_t divisor : {0u, 1u})
        {
            LRK0047DSP engine(512, rate, 2, 2, 0, divisor);
            EXPECT_EQ(engine.getLatencySamples(), 0);
            EXPECT_EQ(engine.getTailSamples(), 0);
            const bool hq = divisor != 0 && rate >= 44100.0;
            EXPECT_EQ(engine.isHQ(), hq);
            EXPECT_EQ(engine.getCore().getCoreRate(), hq ? 2.0 * rate : rate);
            EXPECT_EQ(engine.getCore().getSubBlock() % 16, 0u);
        }
    EXPECT_EQ(LRK0047DSP(512, 44100.0, 2, 2, 0, 0).getCore().getMaximumSubBlock(), 137u);
    EXPECT_EQ(LRK0047DSP(512, 48000.0, 2, 2, 0, 0).getCore().getMaximumSubBlock(), 150u);
}

namespace
{
// The feedback limiter's gain over n samples of a held feedback level v from rest: it falls
// from 1 toward atan(k v) / (k v), 90 % of the way in 1.75 ms.
std::vector<double> limiterGainFromRest(double v, double rateHz, std::size_t n)
{
    const double k = LRK0047SoftLimiter::k;
    const double attack = std::pow(0.10000002f, float(1.0 / (rateHz * 0.00175)));
    const double target = std::atan(k * v) / (k * v);
    std::vector<double> gain(n);
    double state = 1.0;
    for (double& g : gain)
        g = state = target + (state - target) * attack;
    return gain;
}
} // namespace

TEST(DelayCore, LoudRepeatsFallOverTheLimitersAttack)
{
    // Tape and filter off, mix 100 %, 50 ms repeats at 44.1 kHz. An impulse of 1.0 at 50 %
    // feedback: the second echo is 0.5 times the gain after one sample of attack, 0.497 of the
    // first (not the settled 0.377). A 10 ms step of 1.0 at 100 %: the second echo follows the
    // attack sample by sample, from 0.985 down to the settled 0.517.
    struct Row
    {
        const char* name;
        float feedback;
        std::size_t length;
    };
    const double rate = 44100.0;
    for (const Row& r : {Row{"Impulse50", 50.0f, 1}, Row{"Step100", 100.0f, 441}})
    {
        EngineRun run(rate, 256);
        run.plainDelay(r.feedback);
        run.set(ids::TempoMode, 1.0f);
        run.set(ids::TempoBPM, 300.0f);
        run.set(ids::ATime, 250.0f);
        const std::size_t t = 2205, start = 300;
        std::vector<float> left(start + 2 * t + r.length + 64, 0.0f), right(left.size(), 0.0f), outLeft, outRight;
        std::fill_n(left.begin() + long(start), r.length, 1.0f);
        run.render(left, right, outLeft, outRight, 256);
        const double amount = r.feedback / 100.0;
        const auto gain = limiterGainFromRest(amount, rate, r.length);
        for (std::size_t i = 0; i < r.length; ++i)
        {
            const double first = outLeft[start + t + i], second = outLeft[start + 2 * t + i];
            ASSERT_GT(std::abs(first), 0.1) << r.name << " " << i;
            EXPECT_NEAR(second / first, amount * gain[i], 1e-5) << r.name << ", sample " << i;
        }
        if (r.length == 1)
        {
            EXPECT_NEAR(outLeft[start + 2 * t] / outLeft[start + t], 0.497, 1e-3);
        }
        else
        {
            EXPECT_NEAR(gain.front(), 0.985, 1e-3);
            EXPECT_NEAR(gain.back(), std::atan(LRK0047SoftLimiter::k) / LRK0047SoftLimiter::k, 1e-4);
        }
    }
}

namespace
{
// The feedback loop's law in double precision, tape and filter off: y[t] = x[t - d] + lim(a y[t - d])
// with the limiter's recursion run over a y in time order, from rest.
std::vector<double> loopLaw(const std::vector<double>& x, double amount, std::size_t d, double rateHz)
{
    const double k = LRK0047SoftLimiter::k;
    const double attack = std::pow(0.10000002f, float(1.0 / (rateHz * 0.00175)));
    const double release = std::pow(0.10000002f, float(1.0 / (rateHz * 0.037)));
    std::vector<double> y(x.size(), 0.0), limited(x.size(), 0.0);
    double state = 1.0;
    for (std::size_t t = 0; t < x.size(); ++t)
    {
        if (t >= d)
            y[t] = x[t - d] + limited[t - d];
        const double u = amount * y[t];
        const double v = std::max(std::abs(u), LRK0047SoftLimiter::floorLevel);
        const double target = std::atan(k * v) / (k * v);
        state = target + (state - target) * (state > target ? attack : release);
        limited[t] = u * state;
    }
    return y;
}

// 50 ms repeats at 48 kHz with tape and filter off, mix 100 %.
std::vector<float> loopRender(float feedback, const std::vector<float>& left)
{
    EngineRun run(48000.0, 256);
    run.plainDelay(feedback);
    run.set(ids::TempoMode, 1.0f);
    run.set(ids::TempoBPM, 300.0f);
    run.set(ids::ATime, 250.0f);
    std::vector<float> right(left.size(), 0.0f), outLeft, outRight;
    run.render(left, right, outLeft, outRight, 256);
    return outLeft;
}
} // namespace

TEST(DelayCore, AboveUnityFeedbackASustainedSineFollowsTheLoopLaw)
{
    // A 0.5 sine at 440 Hz held for a second: the law keeps it bounded (its own peaks, the onsets
    // of the first passes included, stay under the runaway ceiling), so every repeat is the law's.
    const double rate = 48000.0;
    const std::size_t t = 2400;
    std::vector<float> left(48000);
    std::vector<double> input(left.size());
    for (std::size_t i = 0; i < left.size(); ++i)
        input[i] = left[i] = float(0.5 * std::sin(2.0 * 3.141592653589793 * 440.0 * double(i) / rate));
    for (float feedback : {110.0f, 150.0f, 200.0f})
    {
        const std::vector<float> out = loopRender(feedback, left);
        const std::vector<double> law = loopLaw(input, feedback / 100.0, t, rate);
        double difference = 0.0, peak = 0.0;
        for (std::size_t i = 0; i < out.size(); ++i)
        {
            difference = std::max(difference, std::abs(double(out[i]) - law[i]));
            peak = std::max(peak, std::abs(law[i]));
        }
        EXPECT_LT(difference, 2e-6) << feedback << " %";
        EXPECT_GT(peak, 1.0) << feedback << " %"; // well above pi / (2 k)
    }
}

TEST(DelayCore, AboveUnityFeedbackAClickStaysBounded)
{
    // A click, far shorter than the limiter's attack, grows on every pass above 100 % as the law
    // lets it, up to the runaway ceiling, and rings there; at 100 % it only falls.
    const std::size_t t = 2400, start = 300, repeats = 60;
    std::vector<float> left(start + (repeats + 1) * t, 0.0f);
    left[start] = 1.0f;
    for (float feedback : {100.0f, 150.0f, 200.0f})
    {
        const std::vector<float> out = loopRender(feedback, left);
        std::vector<float> peak(repeats + 1, 0.0f); // repeat k: within half a period of k t
        for (std::size_t i = start + t / 2; i < start + repeats * t + t / 2; ++i)
        {
            ASSERT_TRUE(std::isfinite(out[i]));
            float& p = peak[(i - start + t / 2) / t];
            p = std::max(p, std::abs(out[i]));
        }
        EXPECT_NEAR(peak[1], 1.0f, 1e-4f) << feedback << " %";
        for (std::size_t k = 2; k <= repeats; ++k)
        {
            ASSERT_LE(peak[k], float(LRK0047SoftLimiter::runawayCeiling)) << feedback << " %, repeat " << k;
            if (feedback == 100.0f)
            {
                ASSERT_LE(peak[k], peak[k - 1]) << "repeat " << k;
            }
        }
        if (feedback > 100.0f)
        {
            EXPECT_GT(peak[2], peak[1]) << feedback << " %";
            EXPECT_NEAR(peak[repeats], LRK0047SoftLimiter::runawayCeiling, 1e-6) << feedback << " %";
        }
    }
}

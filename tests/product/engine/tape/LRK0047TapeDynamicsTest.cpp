#include "product/engine/tape/LRK0047TapeDynamics.h"
#include "product/engine/tape/LRK0047TapeDynamicsLanes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

namespace
{
#include "product/engine/tape/LRK0047TapeDynamicsForms.inl"

void gainLawCoefficientsScalar(double level, double t, double k, double m, double scale, double& g, double& rise,
                               double& fall)
{
    gainLawCoefficientsForm(level, t, k, m, scale, g, rise, fall);
}
} // namespace

// The knee keeps its three pieces: constant above -12 dB, a straight line of slope k below the
// threshold, the cubic between them meeting both.
TEST(TapeDynamics, KneeJoinsItsPieces)
{
    const double t = -30.0, k = 1.5;
    EXPECT_EQ(LRK0047TapeDynamics::knee(-5.0, t, k), -12.0);
    EXPECT_EQ(LRK0047TapeDynamics::knee(-40.0, t, k), t + (-40.0 - t) * k);
    EXPECT_NEAR(LRK0047TapeDynamics::knee(t + 1e-9, t, k), t, 1e-6);
    EXPECT_NEAR(LRK0047TapeDynamics::knee(-12.0 - 1e-9, t, k), -12.0, 1e-6);
}

// Every lane width gives the scalar law bit for bit: the knee parameters from the noise and the
// gain law from the level, over levels below, inside and above the knee and the clamps' edges.
TEST(TapeDynamics, LanePathsMatchTheScalarLawBitForBit)
{
    namespace lanes = LRK0047TapeDynamicsLanes;
    struct Path
    {
        const char* name;
        const lanes::Paths& paths;
        bool available;
    };
    const Path paths[] = {{"sse2", lanes::sse2, true},
                          {"avx", lanes::avx, lanes::hasAvx()},
                          {"avx2", lanes::avx2, lanes::hasAvx2()},
                          {"avx512", lanes::avx512, lanes::hasAvx512()}};
    const uint32_t n = 203;
    std::mt19937 rng(8);
    std::uniform_real_distribution<double> noiseValue(-2.0, 3.0), levelValue(-130.0, 10.0);
    std::vector<double> noise(n), level(n);
    for (uint32_t i = 0; i < n; ++i)
    {
        noise[i] = noiseValue(rng);
        level[i] = levelValue(rng);
    }
    noise[3] = 0.0;
    level[4] = -12.0;
    level[5] = std::numeric_limits<double>::quiet_NaN();
    const double spread = 0.65, control = 0.2, scale = -3.912024 / 48000.0;

    // The law as the scalar loops had it.
    std::vector<double> k(n), t(n), m(n), g(n), u(n), rise(n), fall(n);
    for (uint32_t i = 0; i < n; ++i)
    {
        const double r = std::clamp(noise[i] * spread, 0.0, 1.0) + control;
        k[i] = r * r * r + 1.2;
        t[i] = 15.0 * r - 40.0;
        m[i] = std::min(std::max(-20.0 - LRK0047TapeDynamics::knee(-20.0, t[i], k[i]), 0.0), 12.0) * 0.5;
        g[i] = std::max(LRK0047TapeDynamics::knee(level[i], t[i], k[i]) - level[i], -15.0) + m[i];
        u[i] = std::clamp((level[i] - t[i]) / (-12.0 - t[i]), 0.0, 1.0);
        rise[i] = scale / (0.049 * u[i] + 0.001);
        fall[i] = scale / (0.015 - 0.011 * u[i]);
    }
    const auto same = [](const std::vector<double>& a, const std::vector<double>& b, uint32_t count) {
        return std::memcmp(a.data(), b.data(), count * sizeof(double)) == 0;
    };
    for (const Path& path : paths)
    {
        if (!path.available)
            continue;
        for (uint32_t count : {1u, 5u, 16u, n})
        {
            std::vector<double> k2(n), t2(n), m2(n), g2(n), u2(n), rise2(n), fall2(n);
            path.paths.kneeParameters(noise.data(), spread, control, k2.data(), t2.data(), m2.data(), count);
            EXPECT_TRUE(same(k, k2, count) && same(t, t2, count) && same(m, m2, count)) << path.name << " " << count;
            path.paths.gainLaw(level.data(), t.data(), k.data(), m.data(), scale, g2.data(), u2.data(), rise2.data(),
                               fall2.data(), count);
            EXPECT_TRUE(same(g, g2, count) && same(u, u2, count) && same(rise, rise2, count) &&
                        same(fall, fall2, count))
                << path.name << " " << count;
            // The form with the coefficients: the same gain, each coefficient as its scalar form.
            std::vector<double> g3(n), rise3(n), fall3(n), riseScalar(n), fallScalar(n);
            path.paths.gainLawCoefficients(level.data(), t.data(), k.data(), m.data(), scale, g3.data(), rise3.data(),
                                           fall3.data(), count);
            for (uint32_t i = 0; i < count; ++i)
            {
                double unused = 0.0;
                gainLawCoefficientsScalar(level[i], t[i], k[i], m[i], scale, unused, riseScalar[i], fallScalar[i]);
            }
            EXPECT_TRUE(same(g, g3, count) && same(riseScalar, rise3, count) && same(fallScalar, fall3, count))
                << path.name << " " << count;
        }
    }
}

// The level's decibels and the gain's amplitude by short series: the same bits on every path, the
// decibels within 3e-10 dB of 20 log10 of the floored level, the amplitude within 2e-12 of its own.
TEST(TapeDynamics, ShortSeriesAgreeOnEveryPathAndStayWithinTheirBounds)
{
    namespace lanes = LRK0047TapeDynamicsLanes;
    const uint32_t n = 2003;
    std::mt19937 rng(9);
    std::uniform_real_distribution<double> levelValue(-140.0, 10.0), gainValue(-15.0, 21.0);
    std::vector<double> amplitude(n), gainDb(n);
    for (uint32_t i = 0; i < n; ++i)
    {
        amplitude[i] = (i % 2 == 0 ? 1.0 : -1.0) * std::pow(10.0, levelValue(rng) / 20.0);
        gainDb[i] = gainValue(rng);
    }
    amplitude[7] = 0.0;
    amplitude[8] = -0.0;
    amplitude[9] = 1.0;
    std::vector<double> levelDb(n), gain(n);
    lanes::sse2.levelDecibels(amplitude.data(), 1e-6, levelDb.data(), n);
    lanes::sse2.decibelsGain(gainDb.data(), gain.data(), n);
    for (uint32_t i = 0; i < n; ++i)
    {
        ASSERT_LT(std::abs(levelDb[i] - 20.0 * std::log10(std::max(std::abs(amplitude[i]), 1e-6))), 3e-10) << i;
        const double exact = std::pow(10.0, gainDb[i] / 20.0);
        ASSERT_LT(std::abs(gain[i] - exact), 2e-12 * exact) << i;
    }
    for (const auto& [paths, available] :
         {std::pair{&lanes::avx, lanes::hasAvx()}, std::pair{&lanes::avx2, lanes::hasAvx2()},
          std::pair{&lanes::avx512, lanes::hasAvx512()}})
    {
        if (!available)
            continue;
        for (const uint32_t count : {1u, 9u, 17u, n})
        {
            std::vector<double> levelDb2(n), gain2(n);
            paths->levelDecibels(amplitude.data(), 1e-6, levelDb2.data(), count);
            paths->decibelsGain(gainDb.data(), gain2.data(), count);
            EXPECT_EQ(std::memcmp(levelDb.data(), levelDb2.data(), count * sizeof(double)), 0) << count;
            EXPECT_EQ(std::memcmp(gain.data(), gain2.data(), count * sizeof(double)), 0) << count;
        }
    }
}

// The one-pass gain from the level is the three passes it replaces, and the paired gain states
// are the scalar recursion, bit for bit on every path and for counts off the lane width.
TEST(TapeDynamics, FusedPassesMatchTheirStepsOnEveryPath)
{
    namespace lanes = LRK0047TapeDynamicsLanes;
    const uint32_t n = 203;
    std::mt19937 rng(10);
    std::uniform_real_distribution<double> levelValue(-130.0, 10.0), noiseValue(-1.0, 1.0);
    std::vector<double> level(n), noise(n), k(n), t(n), m(n);
    for (uint32_t i = 0; i < n; ++i)
    {
        level[i] = (i % 2 == 0 ? 1.0 : -1.0) * std::pow(10.0, levelValue(rng) / 20.0);
        noise[i] = noiseValue(rng);
    }
    level[6] = 0.0;
    lanes::sse2.kneeParameters(noise.data(), 0.8, 0.2, k.data(), t.data(), m.data(), n);
    const double scale = -3.912024 / 44100.0, floor = 1.0000000000000012e-6;
    const auto same = [](const std::vector<double>& a, const std::vector<double>& b, uint32_t count) {
        return std::memcmp(a.data(), b.data(), count * sizeof(double)) == 0;
    };
    for (const auto& [paths, available] :
         {std::pair{&lanes::sse2, true}, std::pair{&lanes::avx, lanes::hasAvx()},
          std::pair{&lanes::avx2, lanes::hasAvx2()}, std::pair{&lanes::avx512, lanes::hasAvx512()}})
    {
        if (!available)
            continue;
        for (const uint32_t count : {1u, 3u, 9u, n})
        {
            std::vector<double> db(n), g(n), rise(n), fall(n), g2(n), rise2(n), fall2(n);
            paths->levelDecibels(level.data(), floor, db.data(), count);
            paths->gainLawCoefficients(db.data(), t.data(), k.data(), m.data(), scale, g.data(), rise.data(),
                                       fall.data(), count);
            paths->decibelsGain(g.data(), g.data(), count);
            paths->gainFromLevel(level.data(), floor, t.data(), k.data(), m.data(), scale, g2.data(), rise2.data(),
                                 fall2.data(), count);
            EXPECT_TRUE(same(g, g2, count) && same(rise, rise2, count) && same(fall, fall2, count)) << count;

            // Channel 1 takes the coefficients the other way round, so the two lanes choose apart.
            std::vector<double> targets[2] = {g, g2}, states[2] = {g, g2};
            std::reverse(targets[1].begin(), targets[1].begin() + count);
            states[1] = targets[1];
            double s0 = 0.9, s1 = 1.1;
            paths->gainStatesPair(states[0].data(), states[1].data(), rise.data(), fall.data(), fall.data(),
                                  rise.data(), s0, s1, count);
            for (uint32_t c = 0; c < 2; ++c)
            {
                double state = c == 0 ? 0.9 : 1.1;
                std::vector<double> expected(count);
                for (uint32_t i = 0; i < count; ++i)
                {
                    const double target = targets[c][i];
                    const double r = c == 0 ? rise[i] : fall[i], f = c == 0 ? fall[i] : rise[i];
                    state = target + (state - target) * (target > state ? r : f);
                    expected[i] = state - 1.0;
                }
                EXPECT_TRUE(same(expected, states[c], count)) << "channel " << c << ", " << count;
                EXPECT_EQ(c == 0 ? s0 : s1, state) << "channel " << c << ", " << count;
            }
        }
    }
}

// The smoothing coefficients by their series stay within 4 ulps (1e-15 relative) of the exponential
// of their exponents, over the whole knee position and the rates from 22.05 to 192 kHz.
TEST(TapeDynamics, SeriesCoefficientsFollowTheExponential)
{
    double worst = 0.0;
    for (double rate : {22050.0, 44100.0, 48000.0, 96000.0, 192000.0})
    {
        const double scale = -3.912024 / rate;
        for (int j = -20; j <= 1020; ++j)
        {
            // Levels from below the threshold (u = 0) through the knee to above -12 dB (u = 1).
            const double t = -30.0, level = t + 18.0 * double(j) / 1000.0;
            const double u = std::clamp((level - t) / (-12.0 - t), 0.0, 1.0);
            double g = 0.0, rise = 0.0, fall = 0.0;
            gainLawCoefficientsScalar(level, t, 1.5, 2.0, scale, g, rise, fall);
            const double exactRise = std::exp(scale / (0.049 * u + 0.001));
            const double exactFall = std::exp(scale / (0.015 - 0.011 * u));
            worst = std::max({worst, std::abs(rise - exactRise) / exactRise, std::abs(fall - exactFall) / exactFall});
        }
    }
    EXPECT_LT(worst, 1e-15);
}

// Runs two dynamics stages side by side on noise and on tones with bursts, the amount stepping
// between its extremes (0.501: lo-fi 1, amount 1 and up; 0.001), the spread at both ends; gives the
// difference's energy over the signal's in dB and its largest sample over the largest input.
struct DynamicsDifference
{
    double energyDb;
    double peakRatio;
};

DynamicsDifference compareDynamics(LRK0047TapeDynamics& first, LRK0047TapeDynamics& second, double spread)
{
    const double rate = 48000.0;
    const uint32_t block = 144, blocks = 700;
    double residual = 0.0, energy = 0.0, peak = 0.0, largest = 0.0;
    LRKAudioBuffer<double> a(2, block), b(2, block);
    uint32_t seed = 5;
    for (auto* d : {&first, &second})
    {
        d->setSpread(spread);
        d->reseed(17);
    }
    for (uint32_t k = 0; k < blocks; ++k)
    {
        if (k % 100 == 0)
            for (auto* d : {&first, &second})
                d->setAmountTarget((k / 100) % 2 == 0 ? 0.501 : 0.001);
        for (uint32_t c = 0; c < 2; ++c)
            for (uint32_t i = 0; i < block; ++i)
            {
                const double time = double(k * block + i) / rate;
                seed = seed * 1664525u + 1013904223u;
                const double noise = double(seed >> 8) / 8388608.0 - 1.0;
                const double tone = std::sin(2.0 * 3.141592653589793 * (110.0 + 220.0 * c) * time);
                // Noise, then tones whose level steps from -60 to 0 dB, both channels apart.
                const double level = std::pow(10.0, -3.0 + 0.5 * double((k / 20) % 7));
                a[c][i] = b[c][i] = k < blocks / 2 ? 0.3 * noise : level * tone;
                largest = std::max(largest, std::abs(a[c][i]));
            }
        first.process(a, block);
        second.process(b, block);
        for (uint32_t c = 0; c < 2; ++c)
            for (uint32_t i = 0; i < block; ++i)
            {
                residual += (a[c][i] - b[c][i]) * (a[c][i] - b[c][i]);
                energy += b[c][i] * b[c][i];
                peak = std::max(peak, std::abs(a[c][i] - b[c][i]));
            }
    }
    return {10.0 * std::log10(std::max(residual, 1e-300) / energy), peak / largest};
}

// The dynamics with the series coefficients against the vector exponential's (both with the
// double law): the outputs differ by less than -280 dB of the signal (measured -318 dB).
TEST(TapeDynamics, SeriesCoefficientsKeepTheOutput)
{
    for (const double spread : {0.5, 0.8})
    {
        LRKResetCallbackList callbacksA, callbacksB;
        LRK0047TapeDynamics series(2, 144, 48000.0, callbacksA), exact(2, 144, 48000.0, callbacksB);
        series.useShortSeries(false);
        exact.useSeriesCoefficients(false);
        EXPECT_LT(compareDynamics(series, exact, spread).energyDb, -280.0) << "spread " << spread;
    }
}

// The short series for the level's decibels and the gain's amplitude against the vector library's
// functions: the output differs by less than -200 dB of the signal, in energy and in every sample.
TEST(TapeDynamics, ShortSeriesKeepTheOutput)
{
    for (const double spread : {0.5, 0.8})
    {
        LRKResetCallbackList callbacksA, callbacksB;
        LRK0047TapeDynamics shortSeries(2, 144, 48000.0, callbacksA), library(2, 144, 48000.0, callbacksB);
        shortSeries.useReducedLaw(false);
        library.useShortSeries(false);
        const DynamicsDifference d = compareDynamics(shortSeries, library, spread);
        EXPECT_LT(d.energyDb, -200.0) << "spread " << spread;
        EXPECT_LT(d.peakRatio, 1e-10) << "spread " << spread;
    }
}

// The reduced law against the exact law in double precision: the same bits on every path but the
// fused one and for counts off the lane width; on the plain paths and the fused one the gain within
// 1e-10 of its own, each coefficient's distance from 1
// within 6e-10 of its own, over levels through the whole knee, the noise's whole range and the
// rates from 22.05 to 192 kHz.
TEST(TapeDynamics, ReducedLawStaysWithinItsBoundsOfTheExactLaw)
{
    namespace lanes = LRK0047TapeDynamicsLanes;
    const uint32_t n = 4003;
    std::mt19937 rng(11);
    std::uniform_real_distribution<double> levelValue(-140.0, 12.0), noiseValue(-1.0, 1.0);
    std::vector<double> level(n), noise(n);
    for (uint32_t i = 0; i < n; ++i)
    {
        level[i] = (i % 2 == 0 ? 1.0 : -1.0) * std::pow(10.0, levelValue(rng) / 20.0);
        noise[i] = noiseValue(rng);
    }
    level[1] = 0.0;
    level[2] = std::pow(10.0, -12.0 / 20.0);
    level[3] = std::pow(10.0, -3.0 / 20.0);
    noise[4] = -1.0;
    noise[5] = 1.0;
    const double floor = 1.0000000000000012e-6, spread = 0.8, control = 0.2;
    std::vector<double> terms(5 * n);
    const lanes::KneeTerms knee{terms.data(), terms.data() + n, terms.data() + 2 * n, terms.data() + 3 * n,
                                terms.data() + 4 * n};
    lanes::sse2.reducedKnee(noise.data(), spread, control, knee, n);
    double worstGain = 0.0, worstCoefficient = 0.0;
    for (const double rate : {22050.0, 48000.0, 192000.0})
    {
        const double scale = -3.912024 / rate;
        // The plain paths' bits, and the fused path's own.
        const auto worsen = [&](const lanes::Paths& law, std::vector<double>& gain, std::vector<double>& rise,
                                std::vector<double>& fall) {
            law.reducedGain(level.data(), floor, knee, scale, gain.data(), rise.data(), fall.data(), n);
            for (uint32_t i = 0; i < n; ++i)
            {
                const double r = std::clamp(noise[i] * spread, 0.0, 1.0) + control;
                const double k = r * r * r + 1.2, t = 15.0 * r - 40.0;
                const double m = std::min(std::max(-20.0 - LRK0047TapeDynamics::knee(-20.0, t, k), 0.0), 12.0) * 0.5;
                const double db = 20.0 * std::log10(std::max(std::abs(level[i]), floor));
                const double g = std::pow(10.0, (std::max(LRK0047TapeDynamics::knee(db, t, k) - db, -15.0) + m) / 20.0);
                const double u = std::clamp((db - t) / (-12.0 - t), 0.0, 1.0);
                const double exactRise = std::expm1(scale / (0.049 * u + 0.001));
                const double exactFall = std::expm1(scale / (0.015 - 0.011 * u));
                worstGain = std::max(worstGain, std::abs(gain[i] - g) / g);
                worstCoefficient = std::max({worstCoefficient, std::abs((rise[i] - 1.0 - exactRise) / exactRise),
                                             std::abs((fall[i] - 1.0 - exactFall) / exactFall)});
            }
        };
        std::vector<double> gain(n), rise(n), fall(n);
        worsen(lanes::sse2, gain, rise, fall);
        if (lanes::hasAvx2Fma())
        {
            std::vector<double> fusedGain(n), fusedRise(n), fusedFall(n);
            worsen(lanes::avx2Fma, fusedGain, fusedRise, fusedFall);
        }
        for (const auto& [paths, available] :
             {std::pair{&lanes::avx, lanes::hasAvx()}, std::pair{&lanes::avx2, lanes::hasAvx2()},
              std::pair{&lanes::avx512, lanes::hasAvx512()}})
        {
            if (!available)
                continue;
            for (const uint32_t count : {1u, 3u, 9u, n})
            {
                std::vector<double> terms2(5 * n), gain2(n), rise2(n), fall2(n);
                const lanes::KneeTerms knee2{terms2.data(), terms2.data() + n, terms2.data() + 2 * n,
                                             terms2.data() + 3 * n, terms2.data() + 4 * n};
                paths->reducedKnee(noise.data(), spread, control, knee2, count);
                paths->reducedGain(level.data(), floor, knee2, scale, gain2.data(), rise2.data(), fall2.data(), count);
                bool same = true;
                for (uint32_t a = 0; a < 5; ++a)
                    same =
                        same && std::memcmp(terms.data() + a * n, terms2.data() + a * n, count * sizeof(double)) == 0;
                EXPECT_TRUE(same && std::memcmp(gain.data(), gain2.data(), count * sizeof(double)) == 0 &&
                            std::memcmp(rise.data(), rise2.data(), count * sizeof(double)) == 0 &&
                            std::memcmp(fall.data(), fall2.data(), count * sizeof(double)) == 0)
                    << count;
            }
        }
    }
    EXPECT_LT(worstGain, 1e-10);
    EXPECT_LT(worstCoefficient, 6e-10);
}

// The whole stage with the reduced law against the exact law (the vector library's functions and
// exponentials) at the largest amount, on the worst signals for it: full-scale noise, steps between
// silence and full scale, a full-scale sine sweep, and a feedback loop ringing for two seconds;
// every output sample within -170 dB of the largest input (measured -179 dB in the loop, -208 dB
// and less on the others).
TEST(TapeDynamics, ReducedLawKeepsTheOutputOnWorstSignals)
{
    const double rate = 48000.0;
    const uint32_t block = 144, blocks = 700;
    for (int signal = 0; signal < 4; ++signal)
    {
        LRKResetCallbackList callbacksA, callbacksB;
        LRK0047TapeDynamics reduced(2, block, rate, callbacksA), exact(2, block, rate, callbacksB);
        exact.useShortSeries(false);
        exact.useSeriesCoefficients(false);
        LRKAudioBuffer<double> a(2, block), b(2, block);
        for (auto* d : {&reduced, &exact})
        {
            d->setSpread(0.8);
            d->reseed(23);
            d->setAmountTarget(0.501);
        }
        uint32_t seed = 7;
        double phase = 0.0, worst = 0.0;
        for (uint32_t k = 0; k < blocks; ++k)
        {
            for (uint32_t c = 0; c < 2; ++c)
                for (uint32_t i = 0; i < block; ++i)
                {
                    const uint32_t frame = k * block + i;
                    seed = seed * 1664525u + 1013904223u;
                    const double noise = double(seed >> 8) / 8388608.0 - 1.0;
                    double x = 0.0;
                    if (signal == 0)
                        x = noise;
                    else if (signal == 1)
                        x = (frame / 4800) % 2 == 0 ? 0.0 : (c == 0 ? 1.0 : -1.0);
                    else if (signal == 2)
                    {
                        if (c == 0)
                            phase += 2.0 * 3.141592653589793 * 20.0 * std::pow(1000.0, frame / (rate * 2.1)) / rate;
                        x = std::sin(phase + c);
                    }
                    else
                        // Feedback: a burst of noise, then the last block's output fed back at 0.98.
                        x = (k < 10 ? 0.5 * noise : 0.0) + 0.98 * a[c][i];
                    if (signal == 3)
                    {
                        b[c][i] = (k < 10 ? 0.5 * noise : 0.0) + 0.98 * b[c][i];
                        a[c][i] = x;
                    }
                    else
                        a[c][i] = b[c][i] = x;
                }
            reduced.process(a, block);
            exact.process(b, block);
            for (uint32_t c = 0; c < 2; ++c)
                for (uint32_t i = 0; i < block; ++i)
                    worst = std::max(worst, std::abs(a[c][i] - b[c][i]));
        }
        EXPECT_LT(20.0 * std::log10(std::max(worst, 1e-300)), -170.0) << "signal " << signal;
    }
}

// A block whose walk stays at or below 0 takes the clamp's terms once for every sample: the same
// bits as the same samples in a block computed sample by sample, on every path.
TEST(TapeDynamics, ReducedKneeTermsHeldByTheClampMatchThePerSampleTerms)
{
    namespace lanes = LRK0047TapeDynamicsLanes;
    const uint32_t n = 19;
    std::vector<double> noise(n + 1);
    for (uint32_t i = 0; i <= n; ++i)
        noise[i] = i == 0 ? 0.5 : (i == 3 ? 0.0 : (i == 4 ? -0.0 : -0.01 * double(i)));
    for (const auto& [paths, available] :
         {std::pair{&lanes::sse2, true}, std::pair{&lanes::avx, lanes::hasAvx()},
          std::pair{&lanes::avx2, lanes::hasAvx2()}, std::pair{&lanes::avx512, lanes::hasAvx512()}})
    {
        if (!available)
            continue;
        std::vector<double> each(5 * (n + 1)), held(5 * n, 7.0);
        const uint32_t m = n + 1;
        paths->reducedKnee(
            noise.data(), 0.8, 0.2,
            {each.data(), each.data() + m, each.data() + 2 * m, each.data() + 3 * m, each.data() + 4 * m}, m);
        paths->reducedKnee(
            noise.data() + 1, 0.8, 0.2,
            {held.data(), held.data() + n, held.data() + 2 * n, held.data() + 3 * n, held.data() + 4 * n}, n);
        for (uint32_t a = 0; a < 5; ++a)
            EXPECT_EQ(std::memcmp(each.data() + a * m + 1, held.data() + a * n, n * sizeof(double)), 0) << a;
    }
}

// The knee terms, the reduced law and the states' recursions in one pass for a channel pair are
// the three passes they replace, bit for bit on every path and for counts off the lane width, with
// a walk that wanders and with one held at or below 0 (the reference's terms then taken frame by
// frame, a leading positive frame keeping its knee pass off the held terms).
TEST(TapeDynamics, ReducedLawAndStatesInOnePassMatchTheirPasses)
{
    namespace lanes = LRK0047TapeDynamicsLanes;
    const uint32_t n = 203, m = n + 1;
    std::mt19937 rng(12);
    std::uniform_real_distribution<double> levelValue(-130.0, 10.0), noiseValue(-1.0, 1.0);
    std::vector<double> level[2] = {std::vector<double>(n), std::vector<double>(n)};
    std::vector<double> walks[2] = {std::vector<double>(m, 0.5), std::vector<double>(m, 0.5)};
    for (uint32_t i = 0; i < n; ++i)
    {
        for (auto& channel : level)
            channel[i] = (i % 3 == 0 ? -1.0 : 1.0) * std::pow(10.0, levelValue(rng) / 20.0);
        walks[0][i + 1] = noiseValue(rng);
        walks[1][i + 1] = i % 7 == 0 ? 0.0 : -0.001 * double(i);
    }
    const double scale = -3.912024 / 48000.0, floor = 1.0000000000000012e-6;
    for (const std::vector<double>& walk : walks)
    {
        std::vector<double> terms(5 * m);
        lanes::sse2.reducedKnee(
            walk.data(), 0.8, 0.2,
            {terms.data(), terms.data() + m, terms.data() + 2 * m, terms.data() + 3 * m, terms.data() + 4 * m}, m);
        const lanes::KneeTerms knee{terms.data() + 1, terms.data() + m + 1, terms.data() + 2 * m + 1,
                                    terms.data() + 3 * m + 1, terms.data() + 4 * m + 1};
        const double* noise = walk.data() + 1;
        for (const auto& [paths, available] :
             {std::pair{&lanes::sse2, true}, std::pair{&lanes::avx, lanes::hasAvx()},
              std::pair{&lanes::avx2, lanes::hasAvx2()}, std::pair{&lanes::avx2Fma, lanes::hasAvx2Fma()},
              std::pair{&lanes::avx512, lanes::hasAvx512()}})
        {
            if (!available)
                continue;
            for (const uint32_t count : {1u, 3u, 9u, n})
            {
                std::vector<std::vector<double>> g(2, std::vector<double>(n)), rise = g, fall = g, fused = g;
                for (uint32_t c = 0; c < 2; ++c)
                    paths->reducedGain(level[c].data(), floor, knee, scale, g[c].data(), rise[c].data(), fall[c].data(),
                                       count);
                double s0 = 0.9, s1 = 1.1;
                paths->gainStatesPair(g[0].data(), g[1].data(), rise[0].data(), rise[1].data(), fall[0].data(),
                                      fall[1].data(), s0, s1, count);
                // The held walk also with the caller telling it is held.
                for (const bool told : {false, true})
                {
                    if (told && &walk == &walks[0])
                        continue;
                    double fusedS0 = 0.9, fusedS1 = 1.1;
                    paths->reducedGainStatesPair(level[0].data(), level[1].data(), floor, noise, 0.8, 0.2, told, scale,
                                                 fused[0].data(), fused[1].data(), fusedS0, fusedS1, count);
                    for (uint32_t c = 0; c < 2; ++c)
                        EXPECT_EQ(std::memcmp(g[c].data(), fused[c].data(), count * sizeof(double)), 0)
                            << c << " " << count << " " << told;
                    EXPECT_EQ(s0, fusedS0) << count;
                    EXPECT_EQ(s1, fusedS1) << count;
                }
            }
        }
    }
}

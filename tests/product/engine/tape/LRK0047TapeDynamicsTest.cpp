#include "product/engine/tape/LRK0047TapeDynamics.h"
#include "product/engine/tape/LRK0047TapeDynamicsLanes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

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
        }
    }
}

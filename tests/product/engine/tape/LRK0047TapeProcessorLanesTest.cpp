/*
 * Checks the SSE2 and AVX versions of the tape's sample loops bit for bit against plain scalar
 * loops written out in the tests. Each test walks the list of paths the machine can run, calls an
 * operation through the path's table and repeats the arithmetic one sample at a time on a copy of
 * the same input. Factors go in as a pointer plus a constant, and the scalar side takes the
 * constant when the pointer is null. The input is pseudo-random but fixed, so a failure repeats on
 * the next run.
 */
#include "product/engine/tape/LRK0047TapeProcessorLanes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

namespace
{
// Longest length tried. 13 is three groups of four doubles plus one, or six pairs plus one, so
// full groups and leftovers both occur.
constexpr uint32_t most = 13;

struct Inputs
{
    std::vector<double> a, b, c, d, e;

    Inputs()
    {
        uint32_t seed = 99;
        // The seed wraps modulo 2^32; its top 24 bits divided by 2^22 give [0, 4), shifted to [-2,
        // 2).
        const auto next = [&seed] { return double((seed = seed * 1664525u + 1013904223u) >> 8) / 4194304.0 - 2.0; };
        for (auto* v : {&a, &b, &c, &d, &e})
            for (uint32_t i = 0; i < most; ++i)
                v->push_back(next());
        // Values whose sign or class a lane could lose.
        a[3] = -0.0;
        // Seen only by lengths of 6 and up, as the NaN below is only by 8 and up; shorter runs
        // stay finite.
        b[5] = std::numeric_limits<double>::infinity();
        c[7] = std::numeric_limits<double>::quiet_NaN();
        e[2] = 0.0;
    }
};

bool sameBits(const std::vector<double>& x, const std::vector<double>& y)
{
    // Comparing bytes tells -0.0 from 0.0 and lets a NaN match itself, neither of which == does.
    // The size comes from x, so y must be at least as long.
    return std::memcmp(x.data(), y.data(), x.size() * sizeof(double)) == 0;
}

std::vector<const LRK0047TapeProcessorLanes::Paths*> paths()
{
    std::vector<const LRK0047TapeProcessorLanes::Paths*> all{&LRK0047TapeProcessorLanes::sse2};
    // AVX instructions fault on a processor without them, so this path joins only after the check.
    if (LRK0047TapeProcessorLanes::hasAvx())
        all.push_back(&LRK0047TapeProcessorLanes::avx);
    return all;
}
} // namespace

// Every path, every length through the lanes and their remainder, each factor as an array and as
// a constant: the bits of the one-by-one loop.
TEST(TapeProcessorLanes, EveryPathGivesTheScalarBits)
{
    const Inputs in;
    const double k = 0.75;
    for (const auto* lanes : paths())
        for (uint32_t n = 1; n <= most; ++n)
            for (uint32_t form = 0; form < 8; ++form)
            {
                // Each bit of form picks array or constant for one factor: form 5 takes b for f0,
                // the constant for f1 and d for f2.
                const bool p0 = (form & 1) != 0, p1 = (form & 2) != 0, p2 = (form & 4) != 0;
                const double* f0 = p0 ? in.b.data() : nullptr;
                const double* f1 = p1 ? in.c.data() : nullptr;
                const double* f2 = p2 ? in.d.data() : nullptr;
                const auto at = [k](const double* f, uint32_t i) { return f != nullptr ? f[i] : k; };

                std::vector<double> h(in.a.begin(), in.a.begin() + n), expected = h;
                lanes->scaleAndOffset(h.data(), f0, k, f1, k, n);
                for (uint32_t i = 0; i < n; ++i)
                    expected[i] = expected[i] * at(f0, i) + at(f1, i);
                EXPECT_TRUE(sameBits(h, expected)) << "scaleAndOffset " << n << " " << form;

                h.assign(in.a.begin(), in.a.begin() + n);
                expected = h;
                // A null offset with constant 0.0 must leave the sum out altogether: a[3] is -0.0,
                // and -0.0 * 0.75 + 0.0 would give +0.0 and fail the bit comparison.
                lanes->scaleAndOffset(h.data(), f0, k, nullptr, 0.0, n);
                for (uint32_t i = 0; i < n; ++i)
                    expected[i] = expected[i] * at(f0, i);
                EXPECT_TRUE(sameBits(h, expected)) << "scale " << n << " " << form;

                std::vector<double> distortion(n), expectedDistortion(n);
                bool expectedReach = false;
                const double threshold = 1.5;
                // No early exit: the distortion of every sample is compared, including those after
                // the first level over the threshold.
                for (uint32_t i = 0; i < n; ++i)
                {
                    expectedDistortion[i] = (in.a[i] - at(f0, i)) * at(f1, i);
                    expectedReach |= std::abs(expectedDistortion[i] + in.e[i]) > threshold;
                }
                EXPECT_EQ(
                    lanes->distortionReaches(in.a.data(), f0, k, f1, k, in.e.data(), distortion.data(), threshold, n),
                    expectedReach)
                    << n << " " << form;
                EXPECT_TRUE(sameBits(distortion, expectedDistortion)) << "distortion " << n << " " << form;

                std::vector<double> y(in.e.begin(), in.e.begin() + n);
                expected = y;
                lanes->sumWet(y.data(), in.a.data(), f0, k, f1, k, n);
                // The right side reads the old y throughout. With y = 1, a = 0.5 and both factors
                // 0.75, it adds (1.5 * 0.75 - 1) * 0.75 = 0.09375.
                for (uint32_t i = 0; i < n; ++i)
                    expected[i] += ((in.a[i] + expected[i]) * at(f0, i) - expected[i]) * at(f1, i);
                EXPECT_TRUE(sameBits(y, expected)) << "sumWet " << n << " " << form;

                std::vector<float> narrow(n), expectedNarrow(n);
                lanes->scaleToFloat(in.a.data(), f0, k, narrow.data(), n);
                // The product is formed in double and rounded to float once; narrowing the
                // operands first could change the last bit.
                for (uint32_t i = 0; i < n; ++i)
                    expectedNarrow[i] = float(in.a[i] * at(f0, i));
                EXPECT_EQ(std::memcmp(narrow.data(), expectedNarrow.data(), n * sizeof(float)), 0)
                    << "scaleToFloat " << n << " " << form;
                y.assign(n, 0.0);
                // Reads the floats just produced, so the infinity, NaN and negative zero carry
                // over into the widening test.
                lanes->scaleFromFloat(narrow.data(), f1, k, y.data(), n);
                for (uint32_t i = 0; i < n; ++i)
                    expected[i] = double(narrow[i]) * at(f1, i);
                EXPECT_TRUE(sameBits(y, expected)) << "scaleFromFloat " << n << " " << form;

                y.assign(in.e.begin(), in.e.begin() + n);
                expected = y;
                lanes->scaleLevel(y.data(), f0, k, f1, k, f2, k, n);
                // Evaluated left to right; folding the three factors into one gain first would
                // round differently.
                for (uint32_t i = 0; i < n; ++i)
                    expected[i] = expected[i] * at(f0, i) * at(f1, i) / at(f2, i);
                EXPECT_TRUE(sameBits(y, expected)) << "scaleLevel " << n << " " << form;
            }
}

// The wobble's paired walks and its clamp: std::clamp's bits one sample at a time, bounds reached on
// both sides, every length through the pairs and the odd last sample.
TEST(TapeProcessorLanes, WalksAndClampGiveTheScalarBits)
{
    const Inputs in;
    const double step = 0.6, lower = -1.25, upper = 1.5;
    for (const auto* lanes : paths())
        for (uint32_t n = 1; n <= most; ++n)
        {
            std::vector<double> y0(in.d.begin(), in.d.begin() + n), y1(in.e.begin(), in.e.begin() + n);
            std::vector<double> expected0 = y0, expected1 = y1;
            // The walks start from different states, so swapping the two channels would show.
            double s0 = 0.5, s1 = -1.0, e0 = s0, e1 = s1;
            lanes->walkPair(y0.data(), y1.data(), step, lower, upper, &s0, &s1, n);
            for (uint32_t i = 0; i < n; ++i)
            {
                // The clamped value is what the next sample builds on. From -1.0, an input of -1.0
                // gives -1.6, held at -1.25, and the walk goes on from there.
                expected0[i] = e0 = std::clamp(e0 + expected0[i] * step, lower, upper);
                expected1[i] = e1 = std::clamp(e1 + expected1[i] * step, lower, upper);
            }
            EXPECT_TRUE(sameBits(y0, expected0) && sameBits(y1, expected1)) << "walkPair " << n;
            // The state written back must equal the last output, or a following block would not
            // continue the walk.
            EXPECT_EQ(std::memcmp(&s0, &e0, sizeof s0), 0) << n;
            EXPECT_EQ(std::memcmp(&s1, &e1, sizeof s1), 0) << n;

            // These inputs hold the NaN and the infinity. The infinity becomes 0.75, while the NaN
            // fails both comparisons of the clamp and must come through unchanged.
            std::vector<double> c0(in.c.begin(), in.c.begin() + n), c1(in.b.begin(), in.b.begin() + n);
            std::vector<double> expectedC0 = c0, expectedC1 = c1;
            double* channels[2] = {c0.data(), c1.data()};
            lanes->clampInPlace(channels, 2, -0.5, 0.75, n);
            for (auto* v : {&expectedC0, &expectedC1})
                for (double& x : *v)
                    x = std::clamp(x, -0.5, 0.75);
            EXPECT_TRUE(sameBits(c0, expectedC0) && sameBits(c1, expectedC1)) << "clampInPlace " << n;
        }
}

// The level check sees a level above the threshold in any lane and in the remainder, and a NaN
// level never counts as one.
TEST(TapeProcessorLanes, DistortionReachesFindsTheOneLevelAbove)
{
    // 11 leaves three samples after groups of four and one after pairs, so the loud sample also
    // lands in the remainder.
    constexpr uint32_t n = 11;
    const std::vector<double> zeros(n, 0.0), ones(n, 1.0);
    // The last round, at == n, places no loud sample and expects false.
    for (const auto* lanes : paths())
        for (uint32_t at = 0; at <= n; ++at)
        {
            std::vector<double> s(n, 0.5), h(n);
            if (at < n)
                s[at] = -3.0;
            // The NaN sits right after the loud sample, wrapping to index 0 when that is the last,
            // so it must not hide a neighbour's result.
            s[(at + 1) % n] = std::numeric_limits<double>::quiet_NaN();
            EXPECT_EQ(
                lanes->distortionReaches(s.data(), zeros.data(), 0.0, ones.data(), 1.0, zeros.data(), h.data(), 2.0, n),
                at < n)
                << at;
        }
}

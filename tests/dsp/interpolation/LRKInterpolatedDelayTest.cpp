/*
 * Exercises the interpolated delay line from several sides: numerical accuracy, ring wrap,
 * latency, set-up choices, allocation, and bit equality between its different read and write
 * paths. The usual flow is setup, then writeBuffer for a run of blocks, then a read whose position
 * is counted from available(), the ring frame where the newest block starts. Expected values come
 * from a known signal of time, from a second line fed the same samples, or from the scalar
 * evaluators called directly. Random inputs use fixed seeds, so a failure repeats. Tests that
 * promise identical bits compare with memcmp where the sign of zero matters, since == treats -0
 * and +0 as equal.
 */
#include "dsp/interpolation/LRKInterpolatedDelay.h"
#include "dsp/interpolation/LRKInterpolatorLanes.h"
#include "dsp/interpolation/LRKInterpolators.h"
#include "tests/dsp/FilterResponse.h"
#include "tests/support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <random>
#include <vector>

namespace
{
// Frames in a normal write or read, and the block size given to setup. The ring holds this many
// frames on top of the longest delay, as the capacity check further down shows.
constexpr uint32_t block = 32;
constexpr double fs = 48000.0;

// One evaluator under test: type and factor go straight to setup, and name becomes part of the
// test's name, so it may hold only characters that GoogleTest accepts there.
struct Kind
{
    const char* name;
    int32_t type;
    uint32_t factor;
    int exactDegree;  // polynomials reproduced exactly
    double tolerance; // relative, for degrees up to exactDegree
};

// Time of ring frame `available + i` is (latest block start + i).
struct Line
{
    // A delay line together with every sample written to it, so that a sample's index in history
    // is its time. Calling setup on delay directly empties the ring but not history, after which
    // latestStart no longer describes the line.
    LRKInterpolatedDelay<double> delay;
    std::vector<double> history;

    Line(int32_t type, uint32_t factor, uint32_t maxDelay) { delay.setup(type, block, maxDelay, fs, factor); }

    // Feeds whole blocks of signal(t), with t the count of frames written so far. Calls may follow
    // one another, because time carries on from history and not from zero.
    template <typename F>
    void write(uint32_t blocks, F&& signal)
    {
        LRKAudioBuffer<double> in(1, block);
        for (uint32_t b = 0; b < blocks; ++b)
        {
            for (uint32_t i = 0; i < block; ++i)
            {
                // The size is read before the push, so the first sample gets time 0 and the sample
                // about to be stored gets its own index.
                in[0][i] = signal(double(history.size()));
                history.push_back(in[0][i]);
            }
            delay.writeBuffer(in, block);
        }
    }
    // Needs at least one earlier write: with an empty history the unsigned subtraction would wrap
    // round. After 12 blocks of 32 it gives 384 - 32 = 352.
    double latestStart() const { return double(history.size() - block); }
};

// Writes a polynomial of time and reads it back at several delays. An evaluator that is exact for
// this degree must return the polynomial's value at the delayed time, up to rounding, so no stored
// reference data is needed.
template <typename F>
void expectReproduces(const Kind& k, int degree, F&& polynomial)
{
    Line line(k.type, k.factor, 200);
    // 384 frames are written, more than the longest delay of about 151 plus one block, so the
    // reads stay within written history and do not touch the silence before it.
    line.write(12, polynomial);
    std::vector<double> modulation(block), out(block);
    for (double d : {10.0, 10.25, 57.5, 100.875, 150.001})
    {
        // Adding 0, 0.37 or 0.74 in turn gives neighbouring samples different fractions, so a
        // fraction wrongly shared across a block would show.
        for (uint32_t i = 0; i < block; ++i)
            modulation[i] = d + 0.37 * double(i % 3);
        line.delay.readModulated(line.delay.source(0), double(line.delay.available()), modulation.data(), out.data(),
                                 block);
        for (uint32_t i = 0; i < block; ++i)
        {
            // The sample heard is the requested delay plus the extra latency old. For d = 10 and i
            // = 1 the modulation is 10.37: with latency 0 the time is 352 + 1 - 10.37 = 342.63,
            // and with latency 4 it is 338.63.
            const double t = line.latestStart() + double(i) - double(line.delay.getExtraLatency()) - modulation[i];
            const double expected = polynomial(t);
            // The tolerance is relative for large values and absolute below 1, where a relative
            // bound would shrink towards nothing near the polynomial's zeros.
            ASSERT_NEAR(out[i], expected, k.tolerance * std::max(1.0, std::abs(expected)))
                << k.name << " degree " << degree << " delay " << d << " sample " << i;
        }
    }
}
} // namespace

class InterpolatedDelayKinds : public ::testing::TestWithParam<Kind>
{};

TEST_P(InterpolatedDelayKinds, ReproducesPolynomialsUpToItsDegree)
{
    const Kind& k = GetParam();
    const std::vector<double> c = {0.3, -1.1, 0.7, 0.25, -0.4, 0.15, -0.05, 0.02};
    // Lower degrees run first, so a failure names the lowest degree that is not reproduced.
    for (int degree = 0; degree <= k.exactDegree; ++degree)
    {
        expectReproduces(k, degree, [&](double t) {
            // Time is shifted and scaled so that frames 0 to 383 map to about -3.3 to 3.1. With
            // raw times the seventh powers would be huge and rounding would swamp the tolerance.
            const double u = (t - 200.0) / 60.0;
            double p = 0.0;
            // Horner's scheme from the highest coefficient down; for degree 2 it gives (c[2] * u +
            // c[1]) * u + c[0].
            for (int j = degree; j >= 0; --j)
                p = p * u + c[std::size_t(j)];
            return p;
        });
    }
}

INSTANTIATE_TEST_SUITE_P(EveryEvaluator, InterpolatedDelayKinds,
                         ::testing::Values(Kind{"Linear", 1, 1, 1, 1e-12}, Kind{"Quintic6", 2, 1, 4, 1e-11},
                                           Kind{"Quintic8", 3, 1, 1, 1e-11}, Kind{"Lagrange8", 4, 1, 7, 1e-9}),
                         [](const ::testing::TestParamInfo<Kind>& info) { return info.param.name; });

// The ring mirrors only the evaluator's points and reads wrap at its end: a line whose ring was
// first given a few frames of silence holds the same history stored elsewhere, wraps at other
// times and gives the same bits for the same reads.
TEST(InterpolatedDelay, WhereTheRingWrapsNeverShowsInTheOutput)
{
    for (auto [type, factor] : {std::pair<int32_t, uint32_t>{1, 1}, {2, 1}, {2, 2}, {3, 1}, {4, 1}})
    {
        const double rate = fs * double(factor);
        LRKInterpolatedDelay<double> plain, shifted;
        plain.setup(type, block, 100, rate, factor);
        shifted.setup(type, block, 100, rate, factor);
        ASSERT_EQ(plain.getRing()->getMirroredFrames(), plain.getInterpolator().getPoints());
        ASSERT_LT(plain.getRing()->getMirroredFrames(), plain.getRing()->getCapacity());
        // Thirteen frames are not a multiple of the block, so from here on the two write positions
        // differ and the wrap falls at a different place inside the blocks of each line.
        shifted.writeBuffer(LRKAudioBuffer<double>(1, block), 13);
        std::mt19937 random(uint32_t(10 * type + factor));
        std::uniform_real_distribution<double> sample(-1.0, 1.0), delay(1.0, 90.0);
        LRKAudioBuffer<double> in(1, block);
        std::vector<double> modulation(block), a(block), b(block);
        // 60 blocks are 1920 frames, against rings of roughly 140.
        for (uint32_t blockIndex = 0; blockIndex < 60; ++blockIndex) // many times round both rings
        {
            for (uint32_t i = 0; i < block; ++i)
                in[0][i] = sample(random);
            plain.writeBuffer(in, block);
            shifted.writeBuffer(in, block);
            // Even blocks jump to a random delay at each sample. Odd blocks ramp smoothly from 40
            // to 49.3, so consecutive reads move on by 0.7 of a frame.
            for (uint32_t i = 0; i < block; ++i)
                modulation[i] = blockIndex % 2 == 0 ? delay(random) : 40.0 + 0.3 * double(i);
            plain.readModulated(plain.source(0), double(plain.available()), modulation.data(), a.data(), block);
            shifted.readModulated(shifted.source(0), double(shifted.available()), modulation.data(), b.data(), block);
            for (uint32_t i = 0; i < block; ++i)
                ASSERT_EQ(a[i], b[i]) << "type " << type << " factor " << factor << " block " << blockIndex;
            // Multiplied first, then reduced: block 12 reads at delay 84 and block 13 at 91 % 90 =
            // 1, so the whole delays spread over 0 to 89.
            const uint32_t whole = blockIndex * 7 % 90;
            plain.readFirstChannel(whole, a.data(), block);
            shifted.readFirstChannel(whole, b.data(), block);
            for (uint32_t i = 0; i < block; ++i)
                ASSERT_EQ(a[i], b[i]) << "type " << type << " factor " << factor << " block read " << blockIndex;
        }
    }
}

TEST(InterpolatedDelay, TheTwiceOversampledEvaluatorFollowsSmoothSignalsClosely)
{
    // Polynomial coefficients optimised for band-limited input: close, not exact.
    const double values[6] = {1.0, 1.0, 1.0, 1.0, 1.0, 1.0};
    // On a constant input the result is the sum of the six weights, which must stay within 1e-5 of
    // 1 at these fractions or the level would change with the delay.
    for (double x : {0.0, 0.3, 0.5, 0.9})
        EXPECT_NEAR(LRKInterpolators::optimal2x6(x, values), 1.0, 1e-5);
    const double w = 2.0 * lrk::test::pi * 0.02; // a tone at 1/25 of the line's rate
    double y[6];
    for (double x : {0.1, 0.5, 0.77})
    {
        // Point 2 sits at time 0 and point 3 at time 1, so a fraction x asks for the tone at time
        // x, with two points before the start and three after it.
        for (int k = 0; k < 6; ++k)
            y[k] = std::sin(w * (k - 2));
        EXPECT_NEAR(LRKInterpolators::optimal2x6(x, y), std::sin(w * x), 1e-3); // about -60 dB
    }
}

// Pins where each evaluator's start point lies among its points: index 0 of 2, 2 of 6 and 3 of 8.
// The equality is exact, which is what lets a read at a whole position take the point itself
// without evaluating.
TEST(InterpolatedDelay, AtFractionZeroTheExactEvaluatorsReturnTheirStartPoint)
{
    std::mt19937 mt(5);
    std::uniform_real_distribution<double> u(-1.0, 1.0);
    double y[8];
    for (int round = 0; round < 100; ++round)
    {
        for (double& v : y)
            v = u(mt);
        ASSERT_EQ(LRKInterpolators::linear(0.0, y), y[0]);
        ASSERT_EQ(LRKInterpolators::quintic6(0.0, y), y[2]);
        ASSERT_EQ(LRKInterpolators::quintic8(0.0, y), y[3]);
        ASSERT_EQ(LRKInterpolators::lagrange8(0.0, y), y[3]);
    }
    // This evaluator mixes in neighbouring points even at fraction 0, so copying the point would
    // give another result than evaluating; whole positions must be interpolated here too.
    EXPECT_NE(LRKInterpolators::optimal2x6(0.0, y), y[2]);
}

// Sends one impulse through an interpolated line and a plain one at the same delay of 20 and
// compares when it comes out. The impulse is written at frame 32 + 3 = 35, so the plain line gives
// it at 55 and type 2, with 3 frames more, at 58.
TEST(InterpolatedDelay, BlockReadsLieTheExtraLatencyBehindThePlainDelay)
{
    struct Row
    {
        int32_t type;
        uint32_t extraLatency;
    };
    for (const Row& row : {Row{1, 0}, Row{2, 3}, Row{3, 4}, Row{4, 4}})
    {
        Line line(row.type, 1, 100);
        LRKDelay<double> plain;
        plain.setup(1, block, 100);
        LRKAudioBuffer<double> in(1, block);
        std::vector<double> a(block), b(block);
        // -1 means not heard. The plain line's absolute check comes first, so a missing impulse
        // cannot pass as a matching difference.
        int64_t heardInterpolated = -1, heardPlain = -1;
        for (uint32_t blockIndex = 0; blockIndex < 6; ++blockIndex)
        {
            // The buffer is reused, so without clearing it the impulse would be written again in
            // every later block.
            in.clear(block);
            if (blockIndex == 1)
                in[0][3] = 1.0;
            line.delay.writeBuffer(in, block);
            plain.writeBuffer(in, block);
            line.delay.readFirstChannel(20, a.data(), block);
            plain.readFirstChannel(20, b.data(), block);
            for (uint32_t i = 0; i < block; ++i)
            {
                // Exact comparison works because a block read at a whole delay returns the stored
                // sample unchanged for these types at factor 1.
                if (a[i] == 1.0)
                    heardInterpolated = int64_t(blockIndex * block + i);
                if (b[i] == 1.0)
                    heardPlain = int64_t(blockIndex * block + i);
            }
        }
        EXPECT_EQ(heardPlain, int64_t(block + 3 + 20));
        EXPECT_EQ(heardInterpolated - heardPlain, int64_t(row.extraLatency)) << "type " << row.type;
        EXPECT_EQ(line.delay.getExtraLatency(), row.extraLatency);
        // Block size plus longest delay plus the evaluator's points: 32 + 100 + 6 = 138 for type
        // 2. The mirrored frames are not counted in the capacity.
        EXPECT_EQ(line.delay.getRing()->getCapacity(), block + 100 + (row.type == 1 ? 2u : row.type == 2 ? 6u : 8u));
    }
}

// Both conditions are needed: types 1, 3 and 4 stay without a pre-filter even at factor 2, and
// type 2 at factor 1 falls back to quintic6 with a pre-filter delay of 0.
TEST(InterpolatedDelay, OnlyTypeTwoAtTwiceTheRateShapesAndInterpolatesEveryRead)
{
    for (int32_t type : {1, 3, 4})
    {
        LRKInterpolatedDelay<double> delay;
        delay.setup(type, block, 50, 2.0 * fs, 2);
        EXPECT_FALSE(delay.getInterpolator().isOversampled());
        EXPECT_EQ(delay.getInterpolator().getPreFilter(), nullptr);
    }
    LRKInterpolatedDelay<double> delay;
    delay.setup(2, block, 50, 2.0 * fs, 2);
    ASSERT_TRUE(delay.getInterpolator().isOversampled());
    EXPECT_EQ(delay.getInterpolator().getEvaluator(), &LRKInterpolators::optimal2x6);
    LRKBiquadM<double>* pre = delay.getInterpolator().getPreFilter();
    ASSERT_NE(pre, nullptr);
    ASSERT_EQ(pre->getChannel(0).getSectionCount(), 2u);
    // Two peaking sections centred at a quarter of the line's rate: their gains add there.
    const double* c = pre->getChannel(0).getCoefficients().data;
    // Sections in series multiply their responses, so their decibel gains add: at 24000 Hz on a
    // 96000 Hz line the total is about 6.41 dB. The next check but one asks for unity gain at 0
    // Hz, so slow signals keep their level.
    const double atQuarter = std::abs(lrk::test::loadedResponse(c, 2, fs / 2.0, 2.0 * fs));
    EXPECT_NEAR(20.0 * std::log10(atQuarter), 2.34791100035342 + 4.060574776062683, 1e-9);
    EXPECT_NEAR(std::abs(lrk::test::loadedResponse(c, 2, 0.0, 2.0 * fs)), 1.0, 1e-12);

    LRKInterpolatedDelay<double> quintic;
    quintic.setup(2, block, 50, fs, 1);
    EXPECT_EQ(quintic.getInterpolator().getEvaluator(), &LRKInterpolators::quintic6);
    EXPECT_EQ(quintic.getInterpolator().getPreFilterDelay(), 0.0);
}

TEST(InterpolatedDelay, ThePreFilterReportsItsLowFrequencyPhaseDelay)
{
    // The phase delay -arg H / w at 20 Hz and at 200 Hz of the loaded sections: the pre-filter
    // leads by about 0.45 samples at the line's rate, and the figure holds at every rate.
    for (double rate : {88200.0, 96000.0, 192000.0})
    {
        LRKInterpolatedDelay<double> delay;
        delay.setup(2, block, 50, rate, 2);
        const double reported = delay.getInterpolator().getPreFilterDelay();
        const double* c = delay.getInterpolator().getPreFilter()->getChannel(0).getCoefficients().data;
        for (double hz : {20.0, 200.0})
        {
            // Radians per sample at the line's rate, which makes the phase delay come out in
            // samples of that rate. A negative delay is a lead: at 96000 Hz and 20 Hz, w is about
            // 0.00131, and a lead of 0.4514 samples is a phase of only about 0.0006 radians, far
            // from where arg wraps.
            const double w = 2.0 * 3.141592653589793 * hz / rate;
            const double phaseDelay = -std::arg(lrk::test::loadedResponse(c, 2, hz, rate)) / w;
            EXPECT_NEAR(phaseDelay, reported, 1e-4) << rate << " Hz rate, " << hz << " Hz";
        }
        EXPECT_NEAR(reported, -0.4514, 1e-3) << rate;
    }
}

// The block read and the modulated read are separate entry points, but for an oversampled line
// both have to run the evaluator even at whole delays. If the block read copied points, the exact
// comparison would fail.
TEST(InterpolatedDelay, OversampledBlockReadsEqualModulatedReadsAtTheSameDelay)
{
    LRKInterpolatedDelay<double> delay;
    delay.setup(2, block, 100, 2.0 * fs, 2);
    LRKAudioBuffer<double> in(2, block); // only channel 0 is used
    std::vector<double> a(block), b(block), modulation(block, 17.0);
    for (uint32_t blockIndex = 0; blockIndex < 8; ++blockIndex)
    {
        for (uint32_t i = 0; i < block; ++i)
            in[0][i] = std::sin(0.05 * double(blockIndex * block + i));
        delay.writeBuffer(in, block);
    }
    delay.readFirstChannel(17, a.data(), block);
    delay.readModulated(delay.source(0), double(delay.available()), modulation.data(), b.data(), block);
    for (uint32_t i = 0; i < block; ++i)
        ASSERT_EQ(a[i], b[i]);
    // The pre-filter leaves a low tone nearly alone: the read follows the input 20 samples back.
    for (uint32_t i = 0; i < block; ++i)
        EXPECT_NEAR(a[i], std::sin(0.05 * (double(7 * block + i) - 20.0)), 0.02);
}

TEST(InterpolatedDelay, SetupAgainChangesTheTypeAndLosesTheHistory)
{
    Line line(4, 1, 100);
    line.write(4, [](double) { return 1.0; });
    line.delay.setup(1, block, 100, fs, 1);
    // Filled with 9 so that a read that leaves the output untouched fails as well as one that
    // returns old samples.
    std::vector<double> out(block, 9.0);
    line.delay.readFirstChannel(0, out.data(), block);
    for (double v : out)
        EXPECT_EQ(v, 0.0);
    EXPECT_EQ(line.delay.getExtraLatency(), 0u);
}

// A negative delay asks for frames newer than the newest, and a huge one for frames older than the
// ring holds. NaN and infinity fit neither case and also spoil the fraction, so one of them
// reaching the arithmetic would come out as a non-finite sample.
TEST(InterpolatedDelay, PositionsOutsideTheRingAreHeldInside)
{
    Line line(4, 1, 64);
    line.write(6, [](double t) { return std::sin(t); });
    std::vector<double> modulation(block), out(block);
    for (double d : {-1e9, -50.0, 1e6, std::nan(""), std::numeric_limits<double>::infinity()})
    {
        std::fill(modulation.begin(), modulation.end(), d);
        line.delay.readModulated(line.delay.source(0), double(line.delay.available()), modulation.data(), out.data(),
                                 block);
        for (double v : out)
            ASSERT_TRUE(std::isfinite(v)) << d;
    }
    // No value is checked: the read only has to come back when the delay is far beyond the line's
    // maximum of 64.
    line.delay.readFirstChannel(1000000, out.data(), block);
}

TEST(InterpolatedDelay, WritesAndReadsAllocateNothing)
{
    LRKInterpolatedDelay<double> delay;
    delay.setup(2, block, 100, 2.0 * fs, 2);
    LRKAudioBuffer<double> in(1, block);
    std::vector<double> out(block), modulation(block, 12.5);
    // Created after setup and after the vectors, whose allocations are allowed. The chosen type
    // and factor bring in the pre-filter, so its work on each write is counted too.
    lrk::test::AllocationCounter counter;
    for (int b = 0; b < 20; ++b)
    {
        delay.writeBuffer(in, block);
        delay.readModulated(delay.source(0), double(delay.available()), modulation.data(), out.data(), block);
        delay.readFirstChannel(40, out.data(), block);
    }
    EXPECT_EQ(counter.allocations(), 0u);
}

// Every lane width gives the one-by-one evaluation bit for bit, for each evaluator, with starts
// inside the ring, across its wrap, beyond either end (held with fraction 0) and NaN positions.
TEST(InterpolatedDelay, LanePathsMatchTheScalarEvaluatorsBitForBit)
{
    using Form = LRKInterpolatorLanes::Form;
    struct Path
    {
        const char* name;
        LRKInterpolatorLanes::BlockFunction run;
        // False when the processor lacks the instructions; running such a path anyway would stop
        // the whole test program. SSE2 needs no query.
        bool available;
    };
    const Path paths[] = {{"sse2", LRKInterpolatorLanes::evaluateSse2, true},
                          {"avx", LRKInterpolatorLanes::evaluateAvx, LRKInterpolatorLanes::hasAvx()},
                          {"avx512", LRKInterpolatorLanes::evaluateAvx512, LRKInterpolatorLanes::hasAvx512()}};
    // Pairs each lane form with the scalar function it must equal, so the reference is computed by
    // independent calls, one sample at a time.
    const std::pair<Form, LRKInterpolatorOS<double>::Evaluator> forms[] = {
        {Form::linear, LRKInterpolators::linear},
        {Form::quintic6, LRKInterpolators::quintic6},
        {Form::optimal2x6, LRKInterpolators::optimal2x6},
        {Form::quintic8, LRKInterpolators::quintic8},
        {Form::lagrange8, LRKInterpolators::lagrange8}};
    std::mt19937 rng(4);
    std::uniform_real_distribution<double> sample(-1.0, 1.0), position(-20.0, 230.0);
    // A ring of 208 frames from origin 150, its first 8 frames stored again after its end.
    const int64_t capacity = 208, origin = 150;
    // The copy after the end lets an eight-point read start anywhere in the ring and stay
    // contiguous: from index 207 it touches 207 to 214, and the vector ends at 215.
    std::vector<double> ring(capacity + 8);
    for (int64_t i = 0; i < capacity; ++i)
        ring[size_t(i)] = sample(rng);
    std::copy(ring.begin(), ring.begin() + 8, ring.begin() + capacity);
    // 77 is not a multiple of 2, 4 or 8, so each lane width is left with a remainder to handle.
    const uint32_t n = 77;
    std::vector<double> positions(n);
    for (auto& p : positions)
        p = position(rng);
    positions[5] = std::nan("");
    positions[6] = 10.0; // a whole position, fraction 0
    // The window of an eight-point evaluator, used for all the forms here. Those with fewer points
    // read less from the same start, so they stay inside the vector as well.
    const double before = 3.0, lastStart = double(capacity + 1 - 8);
    for (const auto& [form, evaluator] : forms)
    {
        std::vector<double> expected(n);
        for (uint32_t i = 0; i < n; ++i)
        {
            // Taking the floor keeps the fraction in 0 to 1 for negative positions too: -1.25
            // becomes base -2 and fraction 0.75.
            double x = positions[i] - std::floor(positions[i]);
            double start = (positions[i] - x) + double(i) - before;
            // Written as a negated range test so that NaN, for which both comparisons are false,
            // enters the branch. It then also fails start > lastStart and is held at 0. The
            // fraction is dropped with it, or NaN would still reach the evaluator.
            if (!(start >= 0.0 && start <= lastStart))
            {
                start = start > lastStart ? lastStart : 0.0;
                x = 0.0;
            }
            // Frame 0 lies at index 150, so start 60 gives 210 and wraps to 2. One subtraction is
            // enough because start is at most 201, less than the capacity.
            int64_t first = origin + int64_t(start);
            if (first >= capacity)
                first -= capacity;
            expected[i] = evaluator(x, ring.data() + first);
        }
        for (const Path& path : paths)
        {
            if (!path.available)
                continue;
            for (uint32_t count : {1u, 3u, 8u, n})
            {
                std::vector<double> out(count);
                // The output array is also an input: it must hold the fractions on entry, and the
                // lane function replaces them with the results. It is therefore refilled for every
                // path and count.
                for (uint32_t i = 0; i < count; ++i)
                    out[i] = positions[i] - std::floor(positions[i]);
                path.run(form, ring.data(), origin, capacity, positions.data(), out.data(), count, before, lastStart);
                for (uint32_t i = 0; i < count; ++i)
                    ASSERT_EQ(std::memcmp(&out[i], &expected[i], sizeof(double)), 0)
                        << path.name << " form " << int(form) << " sample " << i << " of " << count;
            }
        }
    }
}

// Blocks read wholly at whole samples take the points themselves: bit for bit what the
// evaluators give at fraction 0, -0 points included, across the wrap and held at both ends.
TEST(InterpolatedDelay, WholeSampleBlocksMatchTheEvaluatorsBitForBit)
{
    using Form = LRKInterpolatorLanes::Form;
    const std::pair<int32_t, Form> kinds[] = {
        {1, Form::linear}, {2, Form::quintic6}, {3, Form::quintic8}, {4, Form::lagrange8}};
    std::mt19937 rng(9);
    std::uniform_real_distribution<double> sample(-1.0, 1.0);
    const uint32_t capacity = 208, origin = 150;
    std::vector<double> ring(capacity + 8);
    // Every seventh point is -0 and some others are +0. Arithmetic can turn -0 into +0, so a
    // shortcut that copies points may differ from the evaluators in that one bit.
    for (uint32_t i = 0; i < capacity; ++i)
        ring[i] = i % 7 == 0 ? -0.0 : i % 11 == 0 ? 0.0 : sample(rng);
    std::copy(ring.begin(), ring.begin() + 8, ring.begin() + capacity);
    const uint32_t n = 77;
    // Whole positions varying per sample, then blocks at one position: before the ring, inside it,
    // across its wrap (origin 150), wholly past it, running past the last start, a single sample.
    std::vector<std::vector<double>> blocks(1, std::vector<double>(n));
    // Three positions far before the ring and six far past it surround whole positions between 40
    // and 160, so held and ordinary samples meet within one block.
    for (uint32_t i = 0; i < n; ++i)
        blocks[0][i] = i < 3 ? -40.0 : i > 70 ? 400.0 : std::floor(sample(rng) * 60.0 + 100.0);
    for (const double p : {-40.0, 3.0, 30.0, 70.0, 100.0, 140.0})
        blocks.emplace_back(n, p);
    blocks.emplace_back(1, 57.0);
    for (const auto& [type, form] : kinds)
        for (const auto& positions : blocks)
        {
            const auto count = uint32_t(positions.size());
            LRKInterpolatorOS<double> interpolator;
            interpolator.setup(type, n, fs, 1);
            // The limits come from the interpolator itself, so the reference holds positions at
            // the same ends as the call under test.
            const double before = double(interpolator.getPointsBefore());
            const double lastStart = double(capacity + 1 - interpolator.getPoints());
            // The zeros in expected are the fractions that the lane function reads on entry, right
            // for whole positions.
            std::vector<double> expected(count, 0.0), out(count);
            LRKInterpolatorLanes::evaluateSse2(form, ring.data(), origin, capacity, positions.data(), expected.data(),
                                               count, before, lastStart);
            interpolator.interpolate(ring.data(), origin, capacity, positions.data(), out.data(), count);
            for (uint32_t i = 0; i < count; ++i)
                ASSERT_EQ(std::memcmp(&out[i], &expected[i], sizeof(double)), 0)
                    << "type " << type << " position " << positions[0] << " sample " << i;
        }
}

// Writing two lines together must leave the same state as writing them one after the other. Reads
// check the audible result, and the ring comparison catches differences that this one delay would
// not reach.
TEST(InterpolatedDelay, GroupedWritesEqualWritesOneByOneBitForBit)
{
    // Pre-filtered lines at twice the rate, and plain ones; reads of what was written compared.
    for (const auto& [type, factor] : {std::pair{2, 2u}, std::pair{4, 1u}})
    {
        LRKInterpolatedDelay<double> alone[2], paired[2];
        for (auto* d : {&alone[0], &alone[1], &paired[0], &paired[1]})
            d->setup(type, block, 300, 2.0 * fs, factor);
        LRKAudioBuffer<double> x(1, block), y(1, block);
        std::mt19937 rng(12);
        std::uniform_real_distribution<double> u(-1.0, 1.0);
        std::vector<double> modulation(block, 37.25), a(block), b(block);
        for (int k = 0; k < 30; ++k)
        {
            for (uint32_t i = 0; i < block; ++i)
            {
                x[0][i] = u(rng);
                // The second signal has other values and half the level, so samples that end up in
                // the wrong line cannot go unnoticed.
                y[0][i] = 0.5 * u(rng);
            }
            alone[0].writeBuffer(x, block);
            alone[1].writeBuffer(y, block);
            // Entries match by index: samples[0] goes to lines[0] and samples[1] to lines[1].
            LRKInterpolatedDelay<double>* lines[2] = {&paired[0], &paired[1]};
            const double* samples[2] = {x[0], y[0]};
            LRKInterpolatedDelay<double>::writeGroup(lines, samples, 2, block);
            for (uint32_t d = 0; d < 2; ++d)
            {
                alone[d].readModulated(alone[d].source(0), double(alone[d].available()), modulation.data(), a.data(),
                                       block);
                paired[d].readModulated(paired[d].source(0), double(paired[d].available()), modulation.data(), b.data(),
                                        block);
                for (uint32_t i = 0; i < block; ++i)
                    ASSERT_EQ(a[i], b[i]) << "type " << type << " line " << d << " block " << k;
                // The whole ring with its mirrored frames, wherever the block landed.
                const auto* ringAlone = alone[d].getRing();
                const auto* ringPaired = paired[d].getRing();
                ASSERT_EQ(ringAlone->getWritePosition(), ringPaired->getWritePosition());
                // The mirrored frames are included, because a block that lands on the start of the
                // ring has to refresh its copy after the end as well; a stale copy would show only
                // in reads across the wrap.
                ASSERT_EQ(std::memcmp(ringAlone->channelData(0), ringPaired->channelData(0),
                                      sizeof(double) * (ringAlone->getCapacity() + ringAlone->getMirroredFrames())),
                          0)
                    << "type " << type << " line " << d << " block " << k;
            }
        }
    }
}

TEST(InterpolatedDelay, SteadyReadsEqualModulatedReadsOfOneValueBitForBit)
{
    // Every type at the host rate and at twice it; whole and fractional positions, inside the ring,
    // across its wrap and outside it; a ring holding -0.
    for (const uint32_t factor : {1u, 2u})
        for (const int32_t type : {1, 2, 3, 4})
        {
            Line line(type, factor, 200);
            // 288 frames are written, more than the ring's capacity of at most 240 at factor 1, so
            // the stored history already lies across the wrap.
            line.write(9, [](double t) { return std::fmod(t, 5.0) == 0.0 ? -0.0 : std::sin(0.3 * t); });
            std::vector<double> modulation(block), expected(block), out(block);
            const double available = double(line.delay.available());
            for (const double m : {-50.0, 0.0, 17.0, 17.5, 150.0, 189.25, 400.0})
            {
                std::fill(modulation.begin(), modulation.end(), m);
                line.delay.readModulated(line.delay.source(0), available, modulation.data(), expected.data(), block);
                // Takes the delay as a single number where the reference takes an array filled
                // with it. No write happens in between, so both read the same ring and the same
                // available.
                line.delay.readSteady(line.delay.source(0), available, m, out.data(), block);
                for (uint32_t i = 0; i < block; ++i)
                    ASSERT_EQ(std::memcmp(&out[i], &expected[i], sizeof(double)), 0)
                        << factor << " " << type << " " << m << " " << i;
            }
        }
}

TEST(InterpolatedDelay, WobbledReadsEqualSummedClampedModulatedReadsBitForBit)
{
    // Per-sample and block delays; sums below zero, at -0 and at +0, whole, fractional and past the
    // ring; a block that is not a whole number of lanes.
    for (const uint32_t factor : {1u, 2u})
        for (const int32_t type : {1, 2, 3, 4})
        {
            Line line(type, factor, 200);
            line.write(9, [](double t) { return std::sin(0.3 * t) + 0.1 * std::cos(1.7 * t); });
            std::vector<double> delays(block), wobble(block), modulation(block), expected(block), out(block);
            for (uint32_t i = 0; i < block; ++i)
            {
                delays[i] = 40.0 + 0.75 * double(i);
                // Every fourth wobble is -0. Of the rest, those at multiples of 3 are pushed down
                // by 60 to force negative sums: at i = 3 the delay of 42.25 and a wobble near
                // -58.7 add to about -16.5, which is held at 0.
                wobble[i] = i % 4 == 0 ? -0.0 : 3.0 * std::sin(0.9 * double(i)) - double(i % 3 == 0 ? 60 : 0);
            }
            const double available = double(line.delay.available());
            for (const bool perSample : {true, false})
                for (const double delay : {-0.0, 0.0, 1.0, 17.5, 150.25, 400.0})
                {
                    for (uint32_t i = 0; i < block; ++i)
                    {
                        const double m = perSample ? delays[i] + wobble[i] : wobble[i] + delay;
                        // Only sums below zero are replaced. -0 is not less than 0, so -0 + -0
                        // passes through as -0, and the read under test must treat it the same
                        // way.
                        modulation[i] = m < 0.0 ? 0.0 : m;
                    }
                    line.delay.readModulated(line.delay.source(0), available, modulation.data(), expected.data(),
                                             block);
                    // A null pointer selects the single block delay. With per-sample delays the
                    // six values of delay are still passed and must have no effect, since the
                    // reference leaves them out.
                    line.delay.readWobbled(line.delay.source(0), available, perSample ? delays.data() : nullptr, delay,
                                           wobble.data(), out.data(), block);
                    for (uint32_t i = 0; i < block; ++i)
                        ASSERT_EQ(std::memcmp(&out[i], &expected[i], sizeof(double)), 0)
                            << factor << " " << type << " " << perSample << " " << delay << " " << i;
                }
        }
}

/*
 * Checks LRKEasingFloat, a value that ramps to its target along an S-curve and is computed block
 * by block, both as float and as double. A test sets a target, calls computeBlock and then reads
 * the scalar state or the per-sample buffer of that block. The first target after construction or
 * a reset jumps, so most tests start from Settled, which has used that jump up. Later tests map
 * the value through operations, combine it with a child that is computed first, and use it as a
 * gain or mix weight on whole buffers.
 */
#include "dsp/easing/LRKEasingFloat.h"
#include "tests/support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace
{
constexpr double rate = 48000.0;
constexpr uint32_t block = 64;

// A value that has taken its first target (the construction skip is used up).
template <typename T>
struct Settled
{
    // Must stay declared before value: members are constructed in declaration order, and value's
    // constructor is handed this list.
    LRKResetCallbackList callbacks;
    LRKEasingFloat<T> value{block, rate, callbacks};

    explicit Settled(T start)
    {
        value.setTarget(start);
        // Uses up the skip. Without this block the next setTarget of a test would jump as well,
        // and no ramp would start.
        value.computeBlock(block);
    }

    // Runs blocks of n until the ramp ends (or maxBlocks) and returns every per-sample value.
    std::vector<T> run(uint32_t n, int maxBlocks = 100000)
    {
        // The result holds whole blocks only, at least one even for a value at rest. When n does
        // not divide the ramp length, the samples after the ramp's end are included. n may not
        // exceed the block size the value was built with.
        std::vector<T> out;
        for (int b = 0; b < maxBlocks; ++b)
        {
            value.computeBlock(n);
            for (uint32_t i = 0; i < n; ++i)
                out.push_back(value.getValues()[i]);
            // Asked after the block has been stored, so the block in which the ramp ends is part
            // of the result.
            if (!value.isRamping())
                break;
        }
        return out;
    }
};
} // namespace

// The fixture holds no state; it exists so that each TYPED_TEST runs once per sample type.
template <typename T>
class EasingTyped : public ::testing::Test
{};
using SampleTypes = ::testing::Types<float, double>;
TYPED_TEST_SUITE(EasingTyped, SampleTypes);

// The length is the distance times 4800, raised to 1200 where it falls short: -2 to 2 gives 4 *
// 4800 = 19200, while 0 to 0.1 would give 480 and becomes 1200.
TYPED_TEST(EasingTyped, FirstTargetJumpsThenRampLengthFollowsTheDistance)
{
    using T = TypeParam;
    struct Case
    {
        T from, to;
        uint32_t expectedLength;
    };
    // Range 1 at 10 / 48000 per sample: the full range takes 4800 samples, never less than 1200.
    const Case cases[] = {
        {T(0.5), T(1), 2400},      {T(0), T(1), 4800},   {T(1), T(0), 4800},
        {T(0.5), T(0.5001), 1200}, // below the increment: the quarter-range minimum
        {T(0), T(0.1), 1200},      {T(0), T(0.3), 1440}, {T(-2), T(2), 19200},
    };
    for (const auto& c : cases)
    {
        LRKResetCallbackList callbacks;
        LRKEasingFloat<T> v(block, rate, callbacks);
        v.setTarget(c.from);
        EXPECT_FALSE(v.isRamping());
        // A jump shows in getCurrent at once, before any block has been computed.
        EXPECT_EQ(v.getCurrent(), c.from);
        v.computeBlock(block);
        v.setTarget(c.to);
        EXPECT_TRUE(v.isRamping());
        EXPECT_EQ(v.getRampLength(), c.expectedLength) << c.from << " -> " << c.to;
    }
}

// setTargetWithSpeed takes a time in milliseconds that holds for any distance: 50 ms at 48 kHz are
// 2400 samples for a move of 0.01 as well as of 7. A time of 0 jumps. The length given to
// setTargetWithRamp is a minimum: 6000 wins over the 4800 that the distance of 1 asks for.
TYPED_TEST(EasingTyped, SpeedAndMinimumLengthForms)
{
    using T = TypeParam;
    Settled<T> s(T(0));
    s.value.setTargetWithSpeed(T(0.01), 50.0);
    EXPECT_EQ(s.value.getRampLength(), 2400u);
    Settled<T> t(T(0));
    t.value.setTargetWithSpeed(T(7), 50.0);
    EXPECT_EQ(t.value.getRampLength(), 2400u);
    Settled<T> u(T(0));
    u.value.setTargetWithRamp(T(1), 6000);
    EXPECT_EQ(u.value.getRampLength(), 6000u);
    Settled<T> w(T(0));
    w.value.setTargetWithSpeed(T(1), 0.0);
    EXPECT_FALSE(w.value.isRamping());
    EXPECT_EQ(w.value.getCurrent(), T(1));
}

TYPED_TEST(EasingTyped, RampEndsExactlyOnItsLastSample)
{
    using T = TypeParam;
    Settled<T> s(T(0));
    s.value.setTargetWithRamp(T(1), 1200);
    // The minimum of 1200 passed above is below the 4800 samples that the distance needs, so the
    // distance decides.
    EXPECT_EQ(s.value.getRampLength(), 4800u);
    const auto values = s.run(block);
    ASSERT_EQ(values.size(), 4800u); // 75 whole blocks
    EXPECT_EQ(values.back(), T(1));
    EXPECT_EQ(s.value.getCurrent(), T(1));
    EXPECT_FALSE(s.value.isRamping());
    // Monotonic S-curve, halfway at the middle.
    for (std::size_t i = 1; i < values.size(); ++i)
        EXPECT_GE(values[i], values[i - 1]);
    // Index 2399 is the 2400th of 4800 samples, exactly half of the ramp.
    EXPECT_NEAR(double(values[2399]), 0.5, 1e-3);
}

TYPED_TEST(EasingTyped, FinalPartialBlockKeepsTheCurve)
{
    using T = TypeParam;
    Settled<T> s(T(0));
    s.value.setTarget(T(1)); // 4800 samples: the 76th block of 63 ends mid-block
    const auto values = s.run(63);
    // run returns whole blocks, here 77 * 63 = 4851 values. The ramp's last sample, index 4799, is
    // the 12th of the final block.
    ASSERT_GE(values.size(), 4800u);
    // In the second half the curve flattens: no step may be larger than the one before it
    // (a jump to the target in the final block would be).
    const double slack = std::is_same_v<T, float> ? 6e-7 : 1e-12;
    // Starts 200 samples past the middle, clear of the inflection at 2400 where the steps are
    // largest. The slack covers the rounding of T in the differences.
    for (std::size_t i = 2600; i < 4800; ++i)
        ASSERT_LE(double(values[i] - values[i - 1]), double(values[i - 1] - values[i - 2]) + slack) << i;
    EXPECT_EQ(values[4799], T(1));
}

// A new target in mid-ramp must start from the present value and the present slope. The three
// targets cover a shorter way, a longer way and a reversal, where the value has to go on rising
// for a moment before it turns towards -1.
TYPED_TEST(EasingTyped, RetargetKeepsValueAndSlopeContinuous)
{
    using T = TypeParam;
    for (double newTarget : {0.8, 2.0, -1.0})
    {
        Settled<T> s(T(0));
        s.value.setTarget(T(1));
        std::vector<double> v;
        for (int b = 0; b < 20; ++b)
        {
            s.value.computeBlock(block);
            for (uint32_t i = 0; i < block; ++i)
                v.push_back(double(s.value.getValues()[i]));
        }
        // 20 blocks of 64 put the joint at sample 1280 of the 4800, well inside the ramp, where
        // the slope is not 0.
        const std::size_t cut = v.size();
        s.value.setTarget(T(newTarget));
        s.value.computeBlock(block);
        for (uint32_t i = 0; i < block; ++i)
            v.push_back(double(s.value.getValues()[i]));

        const double slopeBefore = v[cut - 1] - v[cut - 2];
        // The step from the last sample of the old curve to the first of the new one; a restart
        // from zero slope would show here.
        const double slopeAcross = v[cut] - v[cut - 1];
        const double slopeAfter = v[cut + 1] - v[cut];
        EXPECT_GT(slopeBefore, 0.0);
        // Per-sample slope changes only by the curve's own curvature at the joint.
        EXPECT_NEAR(slopeAcross, slopeBefore, std::abs(slopeBefore) * 0.05) << newTarget;
        EXPECT_NEAR(slopeAfter, slopeAcross, std::abs(slopeBefore) * 0.05) << newTarget;
    }
}

// The value is still falling when it is sent back up to 0.8. Since the slope carries over, it
// sinks a little further first, and that overshoot must not take it below 0, the target it has
// left.
TYPED_TEST(EasingTyped, RetargetWindowStopsUndershoot)
{
    using T = TypeParam;
    Settled<T> s(T(1));
    s.value.setTarget(T(0));
    // Ends at the first block boundary at or below 0.6, so the new target arrives while the fall
    // to 0 is under way.
    while (s.value.getCurrent() > T(0.6))
        s.value.computeBlock(block);
    s.value.setTarget(T(0.8));
    const auto values = s.run(block);
    for (T x : values)
        EXPECT_GE(x, T(0));
    EXPECT_EQ(values.back(), T(0.8));
}

TYPED_TEST(EasingTyped, ARampEndingMidBlockHoldsItsTargetExactly)
{
    // Falling 1 -> 0 over 500 ms, turned back up to 1 after a block, then down to 0 again while
    // still rising: the last curve meets 0 from above (up to the rounding of its polynomial),
    // and from its end on, whatever the block boundaries, every value is 0 itself, not the
    // curve's rounding at t = 1. A value that must not cross 0 takes a lower bound as well.
    using T = TypeParam;
    LRKEasingFloat<T> g;
    g.init(144, rate);
    g.jumpTo(T(1));
    g.setTargetWithSpeed(T(0), 500.0);
    g.computeBlock(144);
    g.setTargetWithSpeed(T(1), 250.0);
    for (int b = 0; b < 5; ++b)
        g.computeBlock(144);
    g.setTargetWithSpeed(T(0), 500.0);
    // Read back rather than assumed, since the checks below depend on the exact last sample. 500
    // ms at 48 kHz are 24000 samples, which 144 does not divide: 166 blocks make 23904, so such a
    // ramp ends 96 samples into the next block.
    const uint32_t length = g.getRampLength();
    std::vector<T> values;
    // Goes on for at least 144 samples past the end, so that values held after the ramp are
    // checked too.
    while (values.size() < std::size_t(length) + 144)
    {
        g.computeBlock(144);
        values.insert(values.end(), g.getValues(), g.getValues() + 144);
    }
    const T rounding = T(4) * std::numeric_limits<T>::epsilon();
    for (std::size_t i = 0; i < values.size(); ++i)
    {
        ASSERT_GE(values[i], -rounding) << i;
        // Index length - 1 is the ramp's last sample; from there on equality is exact, with no
        // allowance for rounding.
        if (i + 1 >= length)
        {
            ASSERT_EQ(values[i], T(0)) << i;
        }
    }
}

// The bounds clip what is read, not the target that is accepted: the ramp heads for 1, and both
// the samples and the final getCurrent stop at 0.5.
TYPED_TEST(EasingTyped, BoundsClipEveryValue)
{
    using T = TypeParam;
    Settled<T> s(T(0));
    s.value.setLowerBound(T(0));
    s.value.setUpperBound(T(0.5));
    s.value.setTarget(T(1));
    const auto values = s.run(block);
    for (T x : values)
        EXPECT_LE(x, T(0.5));
    EXPECT_EQ(s.value.getCurrent(), T(0.5));
}

// Setting the value it already has is the way to freeze a moving value: the ramp is dropped where
// it stands, and the next block is a resting one without per-sample values.
TYPED_TEST(EasingTyped, TargetEqualToCurrentStopsTheRamp)
{
    using T = TypeParam;
    Settled<T> s(T(0));
    s.value.setTarget(T(1));
    s.value.computeBlock(block);
    const T here = s.value.getCurrent();
    s.value.setTarget(here);
    EXPECT_FALSE(s.value.isRamping());
    s.value.computeBlock(block);
    EXPECT_EQ(s.value.getOutput(), here);
    EXPECT_FALSE(s.value.hasPerSampleValues());
}

TYPED_TEST(EasingTyped, OwnerResetMakesTheNextTargetJump)
{
    using T = TypeParam;
    LRKResetCallbackList callbacks;
    LRKEasingFloat<T> a(block, rate, callbacks);
    LRKEasingFloat<T> b(block, rate, callbacks);
    ASSERT_EQ(callbacks.size(), 2u);
    // A block uses up the construction skip even when no target was ever set, which is why the
    // target of 1 below ramps.
    a.computeBlock(block);
    b.computeBlock(block);
    a.setTarget(T(1));
    EXPECT_TRUE(a.isRamping());
    // Each value put one callback into the list when it was constructed. Running them sets the
    // skip again, so the next target jumps even for a, which is in the middle of a ramp.
    for (auto& callback : callbacks)
        callback();
    a.setTarget(T(0.25));
    b.setTarget(T(0.75));
    EXPECT_FALSE(a.isRamping());
    EXPECT_EQ(a.getCurrent(), T(0.25));
    EXPECT_EQ(b.getCurrent(), T(0.75));
    a.computeBlock(block); // clears the skip flag
    a.setTarget(T(0));
    EXPECT_TRUE(a.isRamping());
}

// Targets are set in the domain before the operations, and getOutput returns the mapped value.
// Operations run in the order they were added: for {7, 3} the input 3 becomes 1 - 3 = -2 and then
// 4, whereas the reverse order would give 1 - 9 = -8.
TYPED_TEST(EasingTyped, OperationProgramMapsTheSmoothedDomain)
{
    using T = TypeParam;
    struct Case
    {
        std::vector<int32_t> codes;
        double in, expected;
    };
    const Case cases[] = {
        {{0}, -6.0, 0.5011872336272722},
        {{1}, std::log(100.0), 100.0},
        {{2}, -3.0, 3.0},
        {{3}, 3.0, 9.0},
        {{4}, 16.0, 4.0},
        {{5}, 27.0, 3.0},
        {{6}, 16.0, 2.0},
        {{7}, 0.25, 0.75},
        {{8}, std::exp(2.0), 2.0},
        {{99}, 5.0, 5.0}, // unknown codes are skipped
        {{7, 3}, 3.0, 4.0},
    };
    for (const auto& c : cases)
    {
        Settled<T> s(T(0));
        for (int32_t code : c.codes)
            s.value.addOperation(code);
        s.value.setTarget(T(c.in));
        // Scaled by the expected value below, so that the result of 100 is allowed 1e-3 in float
        // instead of 1e-5.
        const double tolerance = std::is_same_v<T, float> ? 1e-5 : 1e-12;
        s.run(block);
        EXPECT_NEAR(double(s.value.getOutput()), c.expected, tolerance * std::max(1.0, c.expected)) << c.codes[0];
        // The ramping (per-sample) path lands on the same value as the scalar path.
        s.value.computeBlock(block);
        // The ramp was over before this block, so the buffer is read at rest here; it must hold
        // the mapped value as well.
        EXPECT_NEAR(double(s.value.getValues()[block - 1]), c.expected, tolerance * std::max(1.0, c.expected));
    }
}

TYPED_TEST(EasingTyped, ChildCombinesPerSampleAndAtRest)
{
    using T = TypeParam;
    Settled<T> gain(T(2));
    Settled<T> child(T(3));
    gain.value.addChild(LRKEasingFloat<T>::multiplyByChild, &child.value);
    // The child goes first, because the parent's block combines with the child's values for the
    // same block.
    child.value.computeBlock(block);
    gain.value.computeBlock(block);
    EXPECT_EQ(gain.value.getOutput(), T(6));
    EXPECT_FALSE(gain.value.isActive());

    child.value.setTarget(T(4));
    // The parent itself has no ramp; a moving child is enough to make it active and to give it
    // per-sample values.
    EXPECT_TRUE(gain.value.isActive());
    child.value.computeBlock(block);
    gain.value.computeBlock(block);
    EXPECT_TRUE(gain.value.hasPerSampleValues());
    for (uint32_t i = 0; i < block; ++i)
        EXPECT_NEAR(double(gain.value.getValues()[i]), 2.0 * double(child.value.getValues()[i]), 1e-6);
}

TYPED_TEST(EasingTyped, AtRestRefillsOnlyWhenNeeded)
{
    using T = TypeParam;
    Settled<T> s(T(0.5));
    s.value.computeBlock(block);
    // Counting starts after construction, which may allocate. The second loop covers 6400 samples,
    // so it takes in the whole 1200-sample ramp to 0.7 and the return to rest.
    lrk::test::AllocationCounter counter;
    for (int i = 0; i < 100; ++i)
        s.value.computeBlock(32);
    s.value.setTarget(T(0.7));
    for (int i = 0; i < 100; ++i)
        s.value.computeBlock(block);
    EXPECT_EQ(counter.allocations(), 0u);
}

// A value that has rested for blocks takes any change in the very next block.
TYPED_TEST(EasingTyped, ChangeAfterRestingBlocksTakesEffectInTheNextBlock)
{
    using T = TypeParam;
    // Passed by address to one of the cases, so it is declared outside the loop and outlives each
    // value that points to it.
    Settled<T> child(T(2));
    struct Case
    {
        std::string name;
        std::function<void(LRKEasingFloat<T>&)> change;
        T expected;
    };
    const std::vector<Case> cases = {
        {"jump", [](LRKEasingFloat<T>& v) { v.jumpTo(T(0.25)); }, T(0.25)},
        {"target after a reset", [](LRKEasingFloat<T>& v) { v.setSkip(), v.setTarget(T(0.75)); }, T(0.75)},
        {"operation", [](LRKEasingFloat<T>& v) { v.addOperation(LRKEasingFloat<T>::square); }, T(0.25)},
        {"child", [&](LRKEasingFloat<T>& v) { v.addChild(LRKEasingFloat<T>::multiplyByChild, &child.value); }, T(1)},
    };
    for (const Case& c : cases)
    {
        Settled<T> s(T(0.5));
        // Lets the value settle into its resting state first, so a change that failed to
        // invalidate the resting buffer would show as the old 0.5.
        for (int b = 0; b < 4; ++b)
            s.value.computeBlock(16);
        c.change(s.value);
        s.value.computeBlock(16);
        EXPECT_EQ(s.value.getOutput(), c.expected) << c.name;
    }
    Settled<T> ramped(T(0.5));
    for (int b = 0; b < 4; ++b)
        ramped.value.computeBlock(16);
    ramped.value.setTarget(T(1));
    ramped.value.computeBlock(16);
    EXPECT_TRUE(ramped.value.hasPerSampleValues());
    // Only 16 of the ramp's 2400 samples have run, so the output has left 0.5 but is far from 1.
    EXPECT_GT(ramped.value.getOutput(), T(0.5));
    EXPECT_LT(ramped.value.getOutput(), T(1));
}

// Every block operation: the constant shortcut and the per-sample path against the plain formula.
TYPED_TEST(EasingTyped, BlockOperationsMatchTheirFormulas)
{
    using T = TypeParam;
    using Formula = std::function<void(double v, double a, double b, double& dst, double& aAfter, double& rest)>;
    struct Operation
    {
        const char* name;
        std::function<void(const LRKEasingFloat<T>&, T* work, T* a, T* b, T* dst, T* rest, uint32_t n)> run;
        Formula expect;
    };
    const double pi = 3.141592653589793;
    const Operation operations[] = {
        {"applyInPlace",
         [](auto& e, T*, T* a, T*, T* dst, T*, uint32_t n) {
             // The operation overwrites its buffer, so it works on a copy of a in dst, where the
             // common check looks for the result.
             std::copy(a, a + n, dst);
             e.applyInPlace(dst, n);
         },
         [](double v, double a, double, double& d, double&, double&) { d = a * v; }},
        {"multiplyIfNotUnity", [](auto& e, T*, T* a, T*, T* dst, T*, uint32_t n) { e.multiplyIfNotUnity(a, dst, n); },
         [](double v, double a, double, double& d, double&, double&) { d = a * v; }},
        {"addTo", [](auto& e, T*, T* a, T*, T* dst, T*, uint32_t n) { e.addTo(a, dst, n); },
         [](double v, double a, double, double& d, double&, double&) { d = a + v; }},
        {"mix", [](auto& e, T*, T* a, T* b, T* dst, T*, uint32_t n) { e.mix(a, b, dst, n); },
         [](double v, double a, double b, double& d, double&, double&) { d = b + v * (a - b); }},
        {"equalPowerMix", [](auto& e, T* w, T* a, T* b, T* dst, T*, uint32_t n) { e.equalPowerMix(w, a, b, dst, n); },
         [pi](double v, double a, double b, double& d, double&, double&) {
             // At v = 0 only b is heard, at v = 1 only a; at 0.5 both have a gain of about 0.707,
             // so the squares of the gains always add up to 1.
             d = a * std::sin(v * pi / 2) + b * std::cos(v * pi / 2);
         }},
        {"equalPowerMixIntoA",
         [](auto& e, T* w, T* a, T* b, T* dst, T*, uint32_t n) {
             // The output is the input a itself: the mix has to read each a before it writes over
             // it.
             e.equalPowerMix(w, a, b, a, n);
             std::copy(a, a + n, dst);
         },
         [pi](double v, double a, double b, double& d, double&, double&) {
             d = a * std::sin(v * pi / 2) + b * std::cos(v * pi / 2);
         }},
        {"bipolarMix", [](auto& e, T* w, T* a, T* b, T* dst, T*, uint32_t n) { e.bipolarMix(w, a, b, dst, n); },
         [](double v, double a, double b, double& d, double&, double&) {
             // One side at most is open: v = 0.75 gives a half weight and b none, and v = 0.5
             // silences both.
             d = a * std::max(2 * v - 1, 0.0) + b * std::max(1 - 2 * v, 0.0);
         }},
        {"splitByValue", [](auto& e, T*, T* a, T*, T* dst, T* rest, uint32_t n) { e.splitByValue(a, rest, dst, n); },
         [](double v, double a, double, double& d, double&, double& r) {
             // The two outputs add up to a again. Note the argument order of splitByValue: rest
             // comes before dst.
             d = a * v;
             r = a * (1 - v);
         }},
    };

    const double tolerance = std::is_same_v<T, float> ? 2e-6 : 1e-13;
    for (const auto& op : operations)
    {
        // Includes the values at which a gain becomes 0 or 1. At a resting 1.0, multiplyIfNotUnity
        // must still fill dst with a.
        for (double level : {0.0, 0.25, 0.5, 0.75, 1.0})
        {
            for (bool perSample : {false, true})
            {
                // The start lies 0.5 away from level and within 0 to 1, for example 0.75 for level
                // 0.25. That makes a ramp of 2400 samples, so the single block computed next is
                // surely still ramping.
                Settled<T> s(T(perSample ? (level < 0.5 ? level + 0.5 : level - 0.5) : level));
                if (perSample)
                {
                    s.value.setTarget(T(level));
                    s.value.computeBlock(block);
                    ASSERT_TRUE(s.value.hasPerSampleValues());
                }
                // -99 marks samples that an operation fails to write.
                std::vector<T> work(block), a(block), b(block), dst(block, T(-99)), rest(block, T(-99));
                for (uint32_t i = 0; i < block; ++i)
                {
                    a[i] = T(std::sin(0.1 * i) + 1.5);
                    b[i] = T(std::cos(0.07 * i) - 0.5);
                }
                // The formulas need the original input, which equalPowerMixIntoA overwrites.
                const auto aBefore = a;
                op.run(s.value, work.data(), a.data(), b.data(), dst.data(), rest.data(), block);
                for (uint32_t i = 0; i < block; ++i)
                {
                    // Taken from the buffer, not from level: one block into a ramp the value is
                    // still close to its start.
                    const double v = double(s.value.getValues()[i]);
                    double d = 0, aAfter = 0, r = 0;
                    op.expect(v, double(aBefore[i]), double(b[i]), d, aAfter, r);
                    ASSERT_NEAR(double(dst[i]), d, tolerance * 4)
                        << op.name << " v=" << v << " perSample=" << perSample << " i=" << i;
                    // The other operations leave rest at -99, so it is compared for this one
                    // alone.
                    if (std::string(op.name) == "splitByValue")
                    {
                        ASSERT_NEAR(double(rest[i]), r, tolerance * 4) << op.name;
                    }
                }
            }
        }
    }
}

// A resting mix keeps its gains from one block to the next only while the value stays.
TEST(Easing, EqualPowerMixFollowsEachRestingValue)
{
    Settled<double> s(0.25);
    std::vector<double> work(block), a(block, 2.0), b(block, 4.0), dst(block);
    const double halfPi = 1.5707963267948966;
    // The repeats let the gains be reused, and the changes, including the return to 0.25, must
    // replace them. For 0.25 the result is 2 * 0.3827 + 4 * 0.9239, about 4.461.
    for (double v : {0.25, 0.25, 0.6, 0.6, 0.25})
    {
        // A jump keeps the value at rest; setTarget would start a ramp and take the per-sample
        // path.
        s.value.jumpTo(v);
        s.value.computeBlock(block);
        ASSERT_FALSE(s.value.hasPerSampleValues());
        s.value.equalPowerMix(work.data(), a.data(), b.data(), dst.data(), block);
        EXPECT_NEAR(dst[block - 1], 2.0 * std::sin(v * halfPi) + 4.0 * std::cos(v * halfPi), 1e-12) << v;
    }
}

TEST(Easing, BipolarMixEdgeValues)
{
    struct Case
    {
        double v, aWeight, bWeight;
    };
    // Weights follow max(2v - 1, 0) for a and max(1 - 2v, 0) for b: 0.25 gives 0 and 0.5, so dst
    // is 4 * 0.5 = 2.
    for (const auto& c : {Case{0.25, 0.0, 0.5}, Case{0.75, 0.5, 0.0}, Case{0.5, 0.0, 0.0}})
    {
        Settled<double> s(c.v);
        std::vector<double> work(block), a(block, 2.0), b(block, 4.0), dst(block);
        s.value.bipolarMix(work.data(), a.data(), b.data(), dst.data(), block);
        EXPECT_DOUBLE_EQ(dst[0], 2.0 * c.aWeight + 4.0 * c.bWeight) << c.v;
    }
}

TEST(Easing, ValueBeforeInitIsHarmless)
{
    LRKEasingFloat<float> v;
    v.setTarget(0.5f);
    v.computeBlock(64); // no storage yet: nothing is computed, nothing is touched
    EXPECT_FALSE(std::isnan(v.getOutput()));
    v.init(64, rate);
    v.computeBlock(64);
    // The 0.5 set before init is not kept: the value starts from 0 afterwards, so targets have to
    // be set after init.
    EXPECT_EQ(v.getValues()[63], 0.0f);
}

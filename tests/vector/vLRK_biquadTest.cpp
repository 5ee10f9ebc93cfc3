/*
 * Runs cascades of second-order filter sections in several forms, the plain Biquad, Vectorized
 * and, for double, Scalar, and checks that they give the same output. Helpers build low-pass
 * coefficients, join them into cascades, make repeatable noise and return the forms behind base
 * pointers so that one test body serves them all. Blocks are filtered in place and the state
 * persists between calls, which is why the tests split blocks, change the section count
 * mid-stream, copy filters and reset them. Results from the same form are mostly compared exactly,
 * results across forms within a tolerance per sample type.
 */
#include "vector/vLRK_biquad.h"

#include "tests/support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <random>
#include <vector>

using vLRK_biquad::Biquad;
using vLRK_biquad::Vectorized;

namespace
{
// Five doubles per section (b0, b1, b2, a1, a2) of a low-pass at cutoffHz; DC gain 1.
std::vector<double> lowPass(double cutoffHz, double q, double sampleRate = 48000.0)
{
    const double w = 2.0 * 3.141592653589793 * cutoffHz / sampleRate;
    const double alpha = std::sin(w) / (2.0 * q), c = std::cos(w), a0 = 1.0 + alpha;
    // Dividing by a0 makes the leading feedback coefficient 1, so it need not be stored. At DC the
    // numerator sums to 2(1 - c)/a0, and 1 + a1 + a2 gives the same value, hence the gain of 1.
    return {(1.0 - c) / 2.0 / a0, (1.0 - c) / a0, (1.0 - c) / 2.0 / a0, -2.0 * c / a0, (1.0 - alpha) / a0};
}

std::vector<double> cascade(std::initializer_list<std::vector<double>> sections)
{
    // Section k begins at index 5 * k, so c[5] is b0 of the second section.
    std::vector<double> c;
    for (const auto& s : sections)
        c.insert(c.end(), s.begin(), s.end());
    return c;
}

template <typename T>
std::vector<T> noise(uint32_t n, unsigned seed)
{
    // The fixed seed makes the noise identical on each call, so separate forms can be fed the same
    // input.
    std::mt19937 rng(seed);
    std::uniform_real_distribution<double> dist(-1.0, 1.0);
    std::vector<T> v(n);
    for (auto& x : v)
        x = T(dist(rng));
    return v;
}

template <typename T>
double tolerance()
{
    return std::is_same_v<T, float> ? 2e-5 : 1e-12;
}

// The forms under test, each built with capacity sections.
template <typename T>
std::vector<std::unique_ptr<Biquad<T>>> allForms(uint32_t capacity)
{
    // The plain Biquad comes first and serves as the baseline where outputs are compared by index.
    // Float gets two forms, double three.
    std::vector<std::unique_ptr<Biquad<T>>> forms;
    forms.push_back(std::make_unique<Biquad<T>>(capacity));
    forms.push_back(std::make_unique<Vectorized<T>>(capacity));
    if constexpr (std::is_same_v<T, double>)
        forms.push_back(std::make_unique<vLRK_biquad::Scalar<double>>(capacity));
    return forms;
}

template <typename T>
class BiquadTyped : public ::testing::Test
{};
using SampleTypes = ::testing::Types<float, double>;
TYPED_TEST_SUITE(BiquadTyped, SampleTypes);
} // namespace

TYPED_TEST(BiquadTyped, NewCascadePassesTheBlockUnchanged)
{
    for (auto& f : allForms<TypeParam>(4))
    {
        auto x = noise<TypeParam>(64, 1);
        const auto original = x;
        f->process(x.data(), 64);
        EXPECT_EQ(x, original);
        // Filled with 5 so that a value getState left unwritten would show. Four sections with two
        // state values each make 8.
        std::vector<TypeParam> state(8, TypeParam(5));
        f->getState(state.data());
        EXPECT_EQ(state, std::vector<TypeParam>(8, TypeParam(0)));
    }
}

TYPED_TEST(BiquadTyped, GainOnlySectionScalesTheSignal)
{
    // Scaling by 1.0 or 0.5 is exact in binary floating point, so the results can be compared
    // without a tolerance.
    for (double b0 : {1.0, 0.5})
        for (auto& f : allForms<TypeParam>(2))
        {
            const double c[5] = {b0, 0, 0, 0, 0};
            f->setCoefficients(1, c);
            auto x = noise<TypeParam>(40, 2);
            const auto original = x;
            f->process(x.data(), 40);
            for (std::size_t i = 0; i < x.size(); ++i)
                ASSERT_EQ(x[i], TypeParam(b0) * original[i]);
        }
}

TYPED_TEST(BiquadTyped, ProcessSampleGivesTheRecursionOfOneSection)
{
    Biquad<TypeParam> f(1);
    // The feedback term is subtracted, so a1 = -0.5 adds half of the previous output: an impulse
    // yields 1, 0.5, 0.25, 0.125.
    const double c[5] = {1, 0, 0, -0.5, 0};
    f.setCoefficients(1, c);
    const TypeParam expected[4] = {1, 0.5, 0.25, 0.125};
    for (int i = 0; i < 4; ++i)
    {
        TypeParam x = i == 0 ? TypeParam(1) : TypeParam(0);
        f.processSample(x);
        EXPECT_EQ(x, expected[i]);
    }
}

TYPED_TEST(BiquadTyped, FormsAndBlockSplitsAgree)
{
    using T = TypeParam;
    const auto c = cascade({lowPass(800, 0.7), lowPass(2500, 1.3), lowPass(9000, 0.55), lowPass(150, 2.0)});
    const auto input = noise<T>(256, 3);

    // Reference: sample by sample.
    Biquad<T> scalar(4);
    scalar.setCoefficients(4, c.data());
    auto reference = input;
    for (auto& x : reference)
        scalar.processSample(x);

    for (auto& f : allForms<T>(4))
    {
        f->setCoefficients(4, c.data());
        auto whole = input;
        // State must carry over between these four calls, or the output would leave the reference
        // from sample 64 on.
        for (uint32_t start = 0; start < 256; start += 64)
            f->process(whole.data() + start, 64);
        for (std::size_t i = 0; i < whole.size(); ++i)
            ASSERT_NEAR(whole[i], reference[i], tolerance<T>()) << "sample " << i;

        // Clears the state but keeps the coefficients, so the second pass starts from the same
        // point as the first.
        f->reset();
        auto split = input;
        for (uint32_t start = 0; start < 256; start += 32)
            f->process(split.data() + start, 32);
        // Exact equality within one form: where a block is cut must not alter the rounding.
        EXPECT_EQ(split, whole) << "64 samples must equal 32 + 32";
    }
}

TYPED_TEST(BiquadTyped, ShrinkingClearsTheStateOfSectionsThatComeBack)
{
    using T = TypeParam;
    const auto three = cascade({lowPass(500, 0.7), lowPass(1500, 0.7), lowPass(5000, 0.7)});
    const auto input = noise<T>(128, 4);
    for (auto& f : allForms<T>(3))
    {
        f->setCoefficients(3, three.data());
        auto x = input;
        f->process(x.data(), 128);
        std::vector<T> before(6);
        f->getState(before.data());
        // Value 4 belongs to the third section. Were it already zero, the check for cleared state
        // further down would prove nothing.
        ASSERT_NE(before[4], T(0));

        f->setCoefficients(1, three.data());
        // The 9s mark entries that getState must leave alone when only one section is active.
        std::vector<T> one(6, T(9));
        f->getState(one.data());
        EXPECT_EQ(one[0], before[0]);
        EXPECT_EQ(one[1], before[1]);
        EXPECT_EQ(one[2], T(9)) << "one section writes two values";

        // The first section ran on through both changes and keeps its state, while sections two
        // and three return with zeros and not with what they held before the shrink.
        f->setCoefficients(3, three.data());
        std::vector<T> back(6);
        f->getState(back.data());
        EXPECT_EQ(back[0], before[0]);
        for (int i = 2; i < 6; ++i)
            EXPECT_EQ(back[i], T(0)) << "value " << i;
    }
}

TYPED_TEST(BiquadTyped, GrowingMidStreamMatchesAcrossForms)
{
    using T = TypeParam;
    const auto c = cascade({lowPass(700, 0.7), lowPass(3000, 0.9), lowPass(200, 0.6)});
    const auto input = noise<T>(192, 5);
    std::vector<std::vector<T>> outputs;
    for (auto& f : allForms<T>(3))
    {
        // Goes from one section to three and then to two, at samples 64 and 128, without a reset,
        // so the state kept or cleared at each change shapes the later output.
        auto x = input;
        f->setCoefficients(1, c.data());
        f->process(x.data(), 64);
        f->setCoefficients(3, c.data());
        f->process(x.data() + 64, 64);
        f->setCoefficients(2, c.data());
        f->process(x.data() + 128, 64);
        outputs.push_back(x);
    }
    for (std::size_t k = 1; k < outputs.size(); ++k)
        for (std::size_t i = 0; i < input.size(); ++i)
            ASSERT_NEAR(outputs[k][i], outputs[0][i], tolerance<T>()) << "form " << k << " sample " << i;
}

TYPED_TEST(BiquadTyped, CoefficientChangeKeepsAConstantInputContinuous)
{
    using T = TypeParam;
    // Both cascades have DC gain 1. The state carries over, so a settled constant input goes on
    // without a step, where a cleared state would drop it to near 0.
    const auto first = cascade({lowPass(1000, 0.7), lowPass(4000, 0.7)});
    const auto second = cascade({lowPass(1100, 0.7), lowPass(4400, 0.7)});
    const auto maxDeviationAfter = [&](Biquad<T>& f, bool clear) {
        // The lambda runs twice on each filter, so it first drops the state left by the previous
        // run.
        f.reset();
        f.setCoefficients(2, first.data());
        std::vector<T> x(4096, T(1));
        f.process(x.data(), 4096);
        // Confirms that the output has settled at 1; the deviations measured after the change
        // would mean little otherwise.
        EXPECT_NEAR(x.back(), 1.0, 1e-4);
        f.setCoefficients(2, second.data());
        if (clear)
            f.reset();
        std::vector<T> y(256, T(1));
        f.process(y.data(), 256);
        double deviation = 0;
        for (T v : y)
            deviation = std::max(deviation, std::fabs(double(v) - 1.0));
        return std::pair<double, double>(std::fabs(double(y[0]) - 1.0), deviation);
    };
    for (auto& f : allForms<T>(2))
    {
        // No step: the first sample moves only by the change of the direct terms (b0); what
        // follows is the new filter's own settling.
        const auto [step, settling] = maxDeviationAfter(*f, false);
        // Indices 0 and 5 are b0 of the two sections, the only coefficients that multiply the
        // current input directly.
        const double directTermChange = std::fabs(second[0] - first[0]) + std::fabs(second[5] - first[5]);
        EXPECT_LT(step, 1.05 * directTermChange + 1e-6);
        EXPECT_LT(settling, 0.1);
        const auto [clearedStep, clearedSettling] = maxDeviationAfter(*f, true);
        // From a cleared state the first output is just the product of both b0 values, about
        // 0.0047 * 0.058 = 0.0003, so it misses 1 by nearly 1.
        EXPECT_GT(clearedStep, 0.9);
        (void)clearedSettling;
    }
}

TYPED_TEST(BiquadTyped, CopiesCarryTheRunningState)
{
    using T = TypeParam;
    const auto c = cascade({lowPass(900, 0.8), lowPass(2000, 0.7)});
    const auto input = noise<T>(128, 6);
    Vectorized<T> original(2);
    original.setCoefficients(2, c.data());
    auto x = input;
    original.process(x.data(), 64);

    // All copies are taken here, before the original moves on, so that each resumes at sample 64.
    Vectorized<T> copy(original);
    Biquad<T> kernelCopy(original);
    Biquad<T> stateOnly(2);
    // copyStateFrom is given a filter that already has its own coefficients, since this case tests
    // the transfer of state alone.
    stateOnly.setCoefficients(2, c.data());
    stateOnly.copyStateFrom(original);
    // Built with capacity 5 to show that assignment takes over the source's capacity of 2.
    Vectorized<T> assigned(5);
    assigned = original;
    EXPECT_EQ(assigned.getCapacity(), 2u);

    // The first 64 samples of x were filtered in place, so only the second half is still raw
    // input.
    auto a = std::vector<T>(x.begin() + 64, x.end()), b = a, d = a, e = a, g = a;
    original.process(a.data(), 64);
    copy.process(b.data(), 64);
    kernelCopy.process(d.data(), 64);
    stateOnly.process(e.data(), 64);
    assigned.process(g.data(), 64);
    for (int i = 0; i < 64; ++i)
    {
        // Filters of the same class must match exactly; the Biquad copies of a Vectorized source
        // may differ by rounding.
        ASSERT_EQ(b[i], a[i]);
        ASSERT_NEAR(d[i], a[i], tolerance<T>());
        ASSERT_NEAR(e[i], a[i], tolerance<T>());
        ASSERT_EQ(g[i], a[i]);
    }
}

TYPED_TEST(BiquadTyped, ProcessingAndCoefficientUpdatesAllocateNothing)
{
    using T = TypeParam;
    const auto c = cascade({lowPass(900, 0.8), lowPass(2000, 0.7), lowPass(50, 0.7)});
    auto forms = allForms<T>(3);
    std::vector<T> x = noise<T>(256, 7);
    // Created after the forms and the signal, whose own allocations would otherwise be counted.
    lrk::test::AllocationCounter counter;
    for (auto& f : forms)
    {
        f->setCoefficients(3, c.data());
        f->process(x.data(), 256);
        f->setCoefficients(2, c.data());
        f->process(x.data(), 256);
        f->reset();
    }
    EXPECT_EQ(counter.allocations(), 0u);
}

TEST(Biquad, SectionCountAboveTheCapacityIsClamped)
{
    const auto c = cascade({lowPass(900, 0.8), lowPass(2000, 0.7), lowPass(50, 0.7)});
    Vectorized<double> f(2);
    // Three sections are offered to a capacity of two: the count is cut to 2 without an error, and
    // the filter must still run and end on a finite value.
    f.setCoefficients(3, c.data());
    EXPECT_EQ(f.getActiveSections(), 2u);
    std::vector<double> x = noise<double>(32, 8);
    f.process(x.data(), 32);
    EXPECT_TRUE(std::isfinite(x.back()));
}

/*
 * Tests the real FFTs of the layer on the baseline and AVX2 paths, which forcePathForTesting
 * selects for the whole process. RealPlan owns the memory of one transform size, and allOutputs
 * runs the packed and split transforms on repeatable noise so that two paths can be compared. Pure
 * tones, whose spectra are known in closed form, check that bins land where they should, at 64
 * points and at sizes that take the split-array engine. Tests that force a path hold a
 * RestorePath, so later tests get the automatic choice again.
 */
#include "platform/ipp/LrkIppRealPass.h"
#include "platform/ipp/LrkIpp.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

namespace
{
using lrk::ipp::realpass::Path;

// One real plan of the layer, with its own memory.
template <typename T>
struct RealPlan
{
    // The size query comes first because its results size both buffers; init then sets spec, using
    // specMemory. specMemory must therefore live as long as the plan, and spec is not freed apart
    // from it. No init buffer is passed, so initBytes stays unused.
    explicit RealPlan(int order)
    {
        int specBytes = 0, initBytes = 0, workBytes = 0;
        if constexpr (std::is_same_v<T, float>)
            lrk::ipp::fftRealGetSizeF32(order, lrk::ipp::fftNoScaling, lrk::ipp::hintAccurate, &specBytes, &initBytes,
                                        &workBytes);
        else
            lrk::ipp::fftRealGetSizeF64(order, lrk::ipp::fftNoScaling, lrk::ipp::hintAccurate, &specBytes, &initBytes,
                                        &workBytes);
        specMemory = static_cast<uint8_t*>(lrk::ipp::malloc(std::size_t(specBytes)));
        work = static_cast<uint8_t*>(lrk::ipp::malloc(std::size_t(workBytes)));
        if constexpr (std::is_same_v<T, float>)
            lrk::ipp::fftRealInitF32(&spec, order, lrk::ipp::fftNoScaling, lrk::ipp::hintAccurate, specMemory, nullptr);
        else
            lrk::ipp::fftRealInitF64(&spec, order, lrk::ipp::fftNoScaling, lrk::ipp::hintAccurate, specMemory, nullptr);
    }
    ~RealPlan()
    {
        lrk::ipp::free(work);
        lrk::ipp::free(specMemory);
    }
    // A copy would hold the same two pointers, and both destructors would free them.
    RealPlan(const RealPlan&) = delete;
    RealPlan& operator=(const RealPlan&) = delete;

    uint8_t* specMemory = nullptr;
    uint8_t* work = nullptr;
    std::conditional_t<std::is_same_v<T, float>, lrk::ipp::FFTSpecRealF32, lrk::ipp::FFTSpecRealF64>* spec = nullptr;
};

// Every output of the four real transforms for one signal, in one vector.
template <typename T>
std::vector<T> allOutputs(int order)
{
    // The generator is seeded with the order alone, so two calls with the same order transform the
    // same signal whatever path is forced. The result holds 4n values: for order 3, 8 packed, 8
    // from the packed inverse, 4 real, 4 imaginary and 8 from the split inverse. The packed
    // inverse is left n times too large; the split one is scaled by 1/n.
    const int n = 1 << order;
    RealPlan<T> plan(order);
    std::mt19937 rng(static_cast<unsigned>(order));
    std::uniform_real_distribution<double> dist(-1, 1);
    const auto count = std::size_t(n), half = count / 2;
    std::vector<T> x(count), packed(count), re(half), im(half), back(count), backSplit(count);
    for (auto& v : x)
        v = T(dist(rng));
    lrk::ipp::fftForwardRealPacked(x.data(), packed.data(), plan.spec, plan.work);
    lrk::ipp::fftInverseRealPacked(packed.data(), back.data(), plan.spec, plan.work);
    lrk::ipp::fftForwardRealSplit(x.data(), re.data(), im.data(), plan.spec, plan.work);
    lrk::ipp::fftInverseRealSplit(re.data(), im.data(), backSplit.data(), T(1) / T(n), plan.spec, plan.work);
    std::vector<T> all(packed);
    for (const auto* v : {&back, &re, &im, &backSplit})
        all.insert(all.end(), v->begin(), v->end());
    return all;
}

struct RestorePath
{
    // Done in a destructor so that it also happens when a failed ASSERT or a skip leaves the test
    // early.
    ~RestorePath() { lrk::ipp::realpass::forcePathForTesting(Path::automatic); }
};
} // namespace

// The vector paths do the scalar operations lane by lane, so every processor gets the same bits;
// sizes from 2 to 1024 cover the one-pair-at-a-time path, one block and overlapping blocks.
TEST(IppRealPass, BaselineAndAvx2PathsGiveIdenticalBits)
{
    RestorePath restore;
    if (!lrk::ipp::realpass::forcePathForTesting(Path::avx2))
        GTEST_SKIP() << "this processor has no AVX2";
    for (int order = 1; order <= 10; ++order)
    {
        SCOPED_TRACE(order);
        // Set anew for each order, because the previous round ended on the baseline path.
        ASSERT_TRUE(lrk::ipp::realpass::forcePathForTesting(Path::avx2));
        const auto wideF = allOutputs<float>(order);
        const auto wideD = allOutputs<double>(order);
        ASSERT_TRUE(lrk::ipp::realpass::forcePathForTesting(Path::baseline));
        EXPECT_EQ(allOutputs<float>(order), wideF);
        EXPECT_EQ(allOutputs<double>(order), wideD);
    }
}

TEST(IppRealPass, OnePointTransformsCopy)
{
    RealPlan<double> plan(0);
    const double x = 0.75;
    double X = 0, back = 0;
    lrk::ipp::fftForwardRealPacked(&x, &X, plan.spec, plan.work);
    lrk::ipp::fftInverseRealPacked(&X, &back, plan.spec, plan.work);
    EXPECT_EQ(X, 0.75);
    EXPECT_EQ(back, 0.75);
    // The split form gives n/2 bins, which for one point is none, so the call is refused with a
    // negative status.
    double re = 0, im = 0;
    EXPECT_LT(lrk::ipp::fftForwardRealSplit(&x, &re, &im, plan.spec, plan.work), 0);
}

// Each bin is checked where its pair partner is in another block or the same one.
TEST(IppRealPass, PureTonesLandInTheirBinsOnEveryPath)
{
    RestorePath restore;
    for (Path path : {Path::baseline, Path::avx2})
    {
        if (!lrk::ipp::realpass::forcePathForTesting(path))
            continue;
        const int order = 6, n = 64;
        RealPlan<float> plan(order);
        // With 64 points the half-length transform has 32 bins, and bin k is worked out together
        // with bin 32 - k: 1 pairs with 31, 5 with 27, 15 with 17, and 16 with itself.
        for (int bin : {1, 5, 15, 16, 17, 31})
        {
            SCOPED_TRACE(bin);
            std::vector<float> x(n), re(n / 2), im(n / 2);
            for (int t = 0; t < n; ++t)
                x[std::size_t(t)] = float(std::cos(2 * M_PI * bin * t / n) + 0.5 * std::sin(2 * M_PI * bin * t / n));
            lrk::ipp::fftForwardRealSplit(x.data(), re.data(), im.data(), plan.spec, plan.work);
            for (int k = 0; k < n / 2; ++k)
            {
                // The cosine gives n/2 = 32 in the real part of its bin, and the half-size sine
                // gives -n/4 = -16 in the imaginary part. Different sizes and signs expose
                // exchanged parts or a wrong sign.
                ASSERT_NEAR(re[std::size_t(k)], k == bin ? n / 2 : 0, 1e-4) << k;
                ASSERT_NEAR(im[std::size_t(k)], k == bin ? -n / 4 : 0, 1e-4) << k;
            }
        }
    }
}

// Large sizes run their half-length transform on the split-array engine (on every path from 16384
// points): a tone lands in its bin and the inverse gives the signal back.
TEST(IppRealPass, LargeTransformsPlaceAToneAndReturnTheSignal)
{
    for (int order : {14, 16})
    {
        SCOPED_TRACE(order);
        // The tone sits on an odd bin away from the ends: 2051 for 16384 points and 8195 for
        // 65536.
        const int n = 1 << order, bin = n / 8 + 3;
        RealPlan<double> plan(order);
        const auto count = std::size_t(n), half = count / 2;
        std::vector<double> x(count), re(half), im(half), back(count);
        for (int t = 0; t < n; ++t)
            x[std::size_t(t)] = std::cos(2 * M_PI * bin * double(t) / n);
        lrk::ipp::fftForwardRealSplit(x.data(), re.data(), im.data(), plan.spec, plan.work);
        EXPECT_NEAR(re[std::size_t(bin)], n / 2, 1e-7 * n);
        // leak is the largest real or imaginary part outside the tone's bin. Its limit grows with
        // n as the tone's own n/2 does: about 1.6e-5 beside 8192 for 16384 points.
        double leak = 0;
        for (std::size_t k = 0; k < half; ++k)
            if (k != std::size_t(bin))
                leak = std::max({leak, std::abs(re[k]), std::abs(im[k])});
        EXPECT_LT(leak, 1e-9 * n);
        lrk::ipp::fftInverseRealSplit(re.data(), im.data(), back.data(), 1.0 / n, plan.spec, plan.work);
        double error = 0;
        for (std::size_t t = 0; t < count; ++t)
            error = std::max(error, std::abs(back[t] - x[t]));
        EXPECT_LT(error, 1e-12);
    }
}

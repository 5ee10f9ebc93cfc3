/*
 * Tests the split-array complex FFT in float and double on each instruction path the processor
 * has. forEachPath forces one path at a time round a test body, Split supplies arrays of known
 * alignment, and Transform joins a plan with its work memory. Accuracy is measured against a
 * direct DFT in long double, a round trip and signals with known spectra. The in-place, unaligned
 * and interleaved forms are held to a stricter rule: the same bits as the plain out-of-place
 * transform.
 */
#include "platform/ipp/LrkIppSplitFFT.h"

#include "tests/support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstring>
#include <limits>
#include <random>
#include <stdexcept>
#include <vector>

namespace
{
using lrk::ipp::splitfft::SplitFFTPath;
using lrk::ipp::splitfft::SplitFFTPlan;

const SplitFFTPath allPaths[] = {SplitFFTPath::sse2, SplitFFTPath::avx2, SplitFFTPath::avx512};
// Indexed by int(path), so the names must stand in the order of the enumerators' values.
const char* const pathNames[] = {"sse2", "avx2", "avx512"};

// Runs body once per path this CPU has, then restores the path in use before.
template <typename Body>
void forEachPath(Body body)
{
    // The path is shared by the whole process, so it is saved here and put back at the end. A
    // failed ASSERT inside body returns from body alone and does not skip that step.
    const SplitFFTPath before = lrk::ipp::splitfft::splitFFTPath();
    for (SplitFFTPath path : allPaths)
    {
        if (!lrk::ipp::splitfft::setSplitFFTPathForTesting(path))
            continue;
        SCOPED_TRACE(pathNames[int(path)]);
        body();
    }
    lrk::ipp::splitfft::setSplitFFTPathForTesting(before);
}

// Split arrays inside one buffer, offset by `shift` elements from a 64-byte boundary.
template <typename T>
struct Split
{
    // re and im point into store, so a copied Split would still point into the memory of the one
    // it was copied from. store starts as zeros.
    std::vector<T> store;
    T* re;
    T* im;

    Split(std::size_t n, std::size_t shift) : store(2 * n + 64)
    {
        // The aligned start is at most 15 floats or 7 doubles further on. With a shift of 1 and
        // the gap of 16 floats or 8 doubles between the arrays, the 64 spare elements are enough.
        T* base = store.data();
        while (reinterpret_cast<std::uintptr_t>(base) % 64 != 0)
            ++base;
        re = base + shift;
        // The gap is 64 bytes for both types: 16 / 4 * 4 = 16 floats or 16 / 8 * 4 = 8 doubles.
        // Where n elements fill whole 64-byte lines, im is therefore offset from a boundary just
        // as re is.
        im = re + n + 16 / sizeof(T) * 4;
    }
};

template <typename T>
void fillNoise(T* p, std::size_t n, unsigned seed)
{
    // The same seed gives the same values again, which lets tests rebuild an input; float gets the
    // rounded double sequence.
    std::mt19937 rng(seed);
    std::uniform_real_distribution<double> dist(-1.0, 1.0);
    for (std::size_t i = 0; i < n; ++i)
        p[i] = T(dist(rng));
}

template <typename T>
struct Transform
{
    // Both members are allocated on construction, so a call only passes pointers on. Calls on one
    // Transform share its work memory and must not overlap in time.
    SplitFFTPlan<T> plan;
    std::vector<T> work;
    explicit Transform(int order) : plan(order), work(SplitFFTPlan<T>::workValues(order)) {}
    void operator()(const T* sr, const T* si, T* dr, T* di) { plan.forward(sr, si, dr, di, work.data()); }
};

template <typename T>
class SplitFFT : public ::testing::Test
{};
using Types = ::testing::Types<float, double>;
TYPED_TEST_SUITE(SplitFFT, Types);

TYPED_TEST(SplitFFT, MatchesLongDoubleDftUpTo1024Points)
{
    using T = TypeParam;
    forEachPath([] {
        for (int order = 1; order <= 10; ++order)
        {
            const std::size_t n = std::size_t(1) << order;
            Split<T> x(n, 0), y(n, 0);
            // The two seed ranges, 11 to 20 and 51 to 60, do not meet, so the real and imaginary
            // parts differ and an exchange of them would show.
            fillNoise(x.re, n, 10 + unsigned(order));
            fillNoise(x.im, n, 50 + unsigned(order));
            Transform<T>{order}(x.re, x.im, y.re, y.im);

            // One turn of the unit circle in n steps, looked up at (k * t) % n. For n = 8, k = 3
            // and t = 5 the product 15 gives entry 7, the same angle without the rounding of a
            // large argument.
            std::vector<std::complex<long double>> unit(n);
            for (std::size_t j = 0; j < n; ++j)
                unit[j] = std::polar(1.0L, -6.283185307179586476925286766559L * (long double)j / (long double)n);
            long double maxError = 0, maxMagnitude = 0;
            for (std::size_t k = 0; k < n; ++k)
            {
                std::complex<long double> sum = 0;
                for (std::size_t t = 0; t < n; ++t)
                    sum += std::complex<long double>(x.re[t], x.im[t]) * unit[(k * t) % n];
                maxMagnitude = std::max(maxMagnitude, std::abs(sum));
                maxError = std::max(maxError, std::abs(sum - std::complex<long double>(y.re[k], y.im[k])));
            }
            // The allowed error grows with the number of passes and is relative to the largest
            // bin: for float at 1024 points, 5 * 1.19e-7 * 10, or about 6e-6 of it.
            const long double bound = 5 * std::numeric_limits<T>::epsilon() * order * maxMagnitude;
            EXPECT_LE(maxError, bound) << "n = " << n;
        }
    });
}

TYPED_TEST(SplitFFT, RoundTripRestoresTheInputUpTo65536Points)
{
    using T = TypeParam;
    forEachPath([] {
        for (int order = 1; order <= 16; ++order)
        {
            const std::size_t n = std::size_t(1) << order;
            Split<T> x(n, 0), y(n, 0), z(n, 0);
            fillNoise(x.re, n, 3);
            fillNoise(x.im, n, 4);
            Transform<T> fft{order};
            fft(x.re, x.im, y.re, y.im);
            // Exchanging the parts of z gives i * conj(z). Doing so before and after a forward
            // transform turns its e^(-i...) factors into e^(+i...), which is the inverse without
            // its scale, hence the division by n below.
            fft(y.im, y.re, z.im, z.re); // inverse: re and im exchanged on both sides
            double maxError = 0;
            for (std::size_t i = 0; i < n; ++i)
                maxError = std::max({maxError, std::abs(double(z.re[i]) / double(n) - double(x.re[i])),
                                     std::abs(double(z.im[i]) / double(n) - double(x.im[i]))});
            EXPECT_LE(maxError, 5.0 * std::numeric_limits<T>::epsilon() * order) << "n = " << n;
        }
    });
}

// In place, out of place and on arrays one element off a 64-byte boundary give the same bits.
TYPED_TEST(SplitFFT, InPlaceAndUnalignedGiveTheSameBitsAsOutOfPlace)
{
    using T = TypeParam;
    forEachPath([] {
        for (int order = 1; order <= 16; ++order)
        {
            const std::size_t n = std::size_t(1) << order;
            Transform<T> fft{order};
            // A shift of 1 puts the arrays 4 bytes past a boundary for float and 8 for double,
            // which breaks code that assumes aligned loads or stores.
            Split<T> x(n, 0), y(n, 0), inPlace(n, 0), shiftedIn(n, 1), shiftedOut(n, 1);
            fillNoise(x.re, n, 7);
            fillNoise(x.im, n, 8);
            const std::size_t bytes = n * sizeof(T);
            for (Split<T>* c : {&inPlace, &shiftedIn})
            {
                std::memcpy(c->re, x.re, bytes);
                std::memcpy(c->im, x.im, bytes);
            }
            fft(x.re, x.im, y.re, y.im);
            fft(inPlace.re, inPlace.im, inPlace.re, inPlace.im);
            fft(shiftedIn.re, shiftedIn.im, shiftedOut.re, shiftedOut.im);
            EXPECT_EQ(std::memcmp(inPlace.re, y.re, bytes), 0) << "in place, n = " << n;
            EXPECT_EQ(std::memcmp(inPlace.im, y.im, bytes), 0) << "in place, n = " << n;
            EXPECT_EQ(std::memcmp(shiftedOut.re, y.re, bytes), 0) << "unaligned, n = " << n;
            EXPECT_EQ(std::memcmp(shiftedOut.im, y.im, bytes), 0) << "unaligned, n = " << n;
            // Reuses shiftedIn as its input, so it also relies on the out-of-place call above
            // having left its source unchanged.
            fft(shiftedIn.re, shiftedIn.im, shiftedIn.re, shiftedIn.im);
            EXPECT_EQ(std::memcmp(shiftedIn.re, y.re, bytes), 0) << "unaligned in place, n = " << n;
            EXPECT_EQ(std::memcmp(shiftedIn.im, y.im, bytes), 0) << "unaligned in place, n = " << n;
        }
    });
}

// Impulse at 0 -> flat 1; impulse at 1 -> e^(-2 pi i k/n); constant -> n at DC; alternating
// -> n at Nyquist; a cosine at bin 3 -> n/2 at bins 3 and n-3.
TYPED_TEST(SplitFFT, KnownSignalsGiveTheirSpectra)
{
    using T = TypeParam;
    struct Case
    {
        const char* name;
        // Plain function pointers: the lambdas in the table convert to them only because they
        // capture nothing.
        double (*signal)(std::size_t t, std::size_t n);
        std::complex<double> (*spectrum)(std::size_t k, std::size_t n);
    };
    // constexpr lets the lambdas use the value without a capture.
    constexpr double tau = 6.283185307179586476925286766559;
    const Case cases[] = {
        {"impulse at 0", [](std::size_t t, std::size_t) { return t == 0 ? 1.0 : 0.0; },
         [](std::size_t, std::size_t) { return std::complex<double>(1.0); }},
        {"impulse at 1", [](std::size_t t, std::size_t) { return t == 1 ? 1.0 : 0.0; },
         [](std::size_t k, std::size_t n) { return std::polar(1.0, -tau * double(k) / double(n)); }},
        {"constant", [](std::size_t, std::size_t) { return 1.0; },
         [](std::size_t k, std::size_t n) { return std::complex<double>(k == 0 ? double(n) : 0.0); }},
        {"alternating", [](std::size_t t, std::size_t) { return t % 2 == 0 ? 1.0 : -1.0; },
         [](std::size_t k, std::size_t n) { return std::complex<double>(k == n / 2 ? double(n) : 0.0); }},
        {"cosine at bin 3", [](std::size_t t, std::size_t n) { return std::cos(tau * 3.0 * double(t) / double(n)); },
         [](std::size_t k, std::size_t n) { return std::complex<double>(k == 3 || k == n - 3 ? double(n) / 2 : 0.0); }},
    };
    // Sizes start at 8 points, where bins 3 and n - 3 = 5 lie on either side of Nyquist at 4. With
    // 2 points n - 3 would wrap round in std::size_t.
    forEachPath([&] {
        for (const Case& c : cases)
            for (int order = 3; order <= 16; ++order)
            {
                const std::size_t n = std::size_t(1) << order;
                Split<T> x(n, 0), y(n, 0);
                for (std::size_t t = 0; t < n; ++t)
                {
                    x.re[t] = T(c.signal(t, n));
                    x.im[t] = 0;
                }
                Transform<T>{order}(x.re, x.im, y.re, y.im);
                double maxError = 0;
                for (std::size_t k = 0; k < n; ++k)
                    maxError = std::max(maxError, std::abs(std::complex<double>(y.re[k], y.im[k]) - c.spectrum(k, n)));
                // Scaled by n because the largest bin of the constant and alternating signals is
                // n. For double at 8 points the bound is 5 * 2.2e-16 * 3 * 8, about 2.7e-14.
                EXPECT_LE(maxError, 5.0 * std::numeric_limits<T>::epsilon() * order * double(n))
                    << c.name << ", n = " << n;
            }
    });
}

TYPED_TEST(SplitFFT, TransformAllocatesNothingAndPlanRefusesBadOrders)
{
    using T = TypeParam;
    constexpr int order = 12;
    const std::size_t n = std::size_t(1) << order;
    Transform<T> fft{order};
    Split<T> x(n, 0);
    fillNoise(x.re, n, 1);
    fillNoise(x.im, n, 2);
    // The plan, its work memory and the arrays are built before the counter, so only what the
    // transform itself allocates can be counted.
    lrk::test::AllocationCounter counter;
    fft(x.re, x.im, x.re, x.im);
    EXPECT_EQ(counter.allocations(), 0u);
    // The two orders just outside the range: 0, a single point, and one above maxOrder.
    EXPECT_THROW(SplitFFTPlan<T>{0}, std::invalid_argument);
    EXPECT_THROW(SplitFFTPlan<T>{SplitFFTPlan<T>::maxOrder + 1}, std::invalid_argument);
}

// The interleaved forms fold the copies into the first or last pass: the same bits as the
// split transform beside plain copies, at every size (odd and even orders, each last radix) and
// element offset, the inverse's source left as it was, its halves also written apart (the first
// with an addend too), and the forward one's source half zero without reading it.
TYPED_TEST(SplitFFT, InterleavedFormsEqualTheSplitTransformAndCopiesBitForBit)
{
    using T = TypeParam;
    forEachPath([] {
        for (int order = 1; order <= 15; ++order)
            for (std::size_t shift : {std::size_t(0), std::size_t(1)})
            {
                const std::size_t n = std::size_t(1) << order;
                Transform<T> transform(order);
                // One element more than the 2n values, so that a start shifted by 1 still fits.
                std::vector<T> z(2 * n + 1), back(2 * n + 1), expected(2 * n);
                fillNoise(z.data() + shift, 2 * n, 7 + unsigned(order));
                Split<T> x(n, shift), y(n, shift), reference(n, 0);
                for (std::size_t t = 0; t < n; ++t)
                {
                    x.re[t] = z[shift + 2 * t];
                    x.im[t] = z[shift + 2 * t + 1];
                }
                transform(x.re, x.im, reference.re, reference.im);
                transform.plan.forwardFromInterleaved(z.data() + shift, y.re, y.im, transform.work.data());
                EXPECT_EQ(std::memcmp(y.re, reference.re, n * sizeof(T)), 0) << "forward re, n = " << n;
                EXPECT_EQ(std::memcmp(y.im, reference.im, n * sizeof(T)), 0) << "forward im, n = " << n;
                // The second half of the source as zeros that are not read.
                std::vector<T> halfSource(z.begin() + std::ptrdiff_t(shift), z.begin() + std::ptrdiff_t(shift + n));
                // halfSource holds just the first n values, which are n/2 pairs, so a read of the
                // second half would run past its end. The reference is the split transform of the
                // same signal with real zeros written there.
                std::fill(x.re + n / 2, x.re + n, T(0));
                std::fill(x.im + n / 2, x.im + n, T(0));
                transform(x.re, x.im, reference.re, reference.im);
                transform.plan.forwardFromInterleaved(halfSource.data(), true, y.re, y.im, transform.work.data());
                EXPECT_EQ(std::memcmp(y.re, reference.re, n * sizeof(T)), 0) << "zero half re, n = " << n;
                EXPECT_EQ(std::memcmp(y.im, reference.im, n * sizeof(T)), 0) << "zero half im, n = " << n;
                // Restores the full signal, whose upper half was zeroed above, for the inverse
                // tests.
                for (std::size_t t = 0; t < n; ++t)
                {
                    x.re[t] = z[shift + 2 * t];
                    x.im[t] = z[shift + 2 * t + 1];
                }

                // Taken after x is refilled, to show later that the inverse leaves its source
                // alone.
                const std::vector<T> before(x.store);
                // The reference inverse: a forward transform with real and imaginary parts
                // exchanged on both sides, then interleaved by hand.
                transform(x.im, x.re, reference.im, reference.re);
                for (std::size_t t = 0; t < n; ++t)
                {
                    expected[2 * t] = reference.re[t];
                    expected[2 * t + 1] = reference.im[t];
                }
                transform.plan.inverseToInterleaved(x.re, x.im, back.data() + shift, transform.work.data());
                EXPECT_EQ(std::memcmp(back.data() + shift, expected.data(), 2 * n * sizeof(T)), 0)
                    << "inverse, n = " << n;
                EXPECT_TRUE(x.store == before) << "inverse source, n = " << n;
                // The result is split in the middle of the interleaved values. For n = 8 there are
                // 16: the first 8 go to back and the last 8 to high.
                std::vector<T> high(n + 1);
                transform.plan.inverseToInterleaved(x.re, x.im, back.data() + shift, high.data() + shift,
                                                    transform.work.data());
                EXPECT_EQ(std::memcmp(back.data() + shift, expected.data(), n * sizeof(T)), 0) << "low, n = " << n;
                EXPECT_EQ(std::memcmp(high.data() + shift, expected.data() + n, n * sizeof(T)), 0) << "high, n = " << n;
                // The first half plus an addend: the sum's bits, taken after the transform.
                std::vector<T> addend(n + 1), sum(n);
                fillNoise(addend.data() + shift, n, 40 + unsigned(order));
                // The reference adds to the finished, rounded output, so a form that mixed the
                // addend into an earlier pass would round differently. The high half must stay
                // free of it.
                for (std::size_t j = 0; j < n; ++j)
                    sum[j] = expected[j] + addend[shift + j];
                transform.plan.inverseToInterleavedAdding(x.re, x.im, addend.data() + shift, back.data() + shift,
                                                          high.data() + shift, transform.work.data());
                EXPECT_EQ(std::memcmp(back.data() + shift, sum.data(), n * sizeof(T)), 0) << "adding, n = " << n;
                EXPECT_EQ(std::memcmp(high.data() + shift, expected.data() + n, n * sizeof(T)), 0)
                    << "adding high, n = " << n;
            }
    });
}

TEST(SplitFFTPaths, Sse2AlwaysRunsAndUnsupportedPathsAreRefused)
{
    EXPECT_TRUE(lrk::ipp::splitfft::splitFFTPathSupported(SplitFFTPath::sse2));
    const SplitFFTPath before = lrk::ipp::splitfft::splitFFTPath();
    for (SplitFFTPath path : allPaths)
    {
        // The setter's result must agree with the support query, and after a change that was
        // accepted the path in use must be the one asked for.
        EXPECT_EQ(lrk::ipp::splitfft::setSplitFFTPathForTesting(path), lrk::ipp::splitfft::splitFFTPathSupported(path));
        if (lrk::ipp::splitfft::splitFFTPathSupported(path))
        {
            EXPECT_EQ(lrk::ipp::splitfft::splitFFTPath(), path);
        }
    }
    lrk::ipp::splitfft::setSplitFFTPathForTesting(before);
}
} // namespace

/*
 * Checks the transforms of vLRK_FFT in float and double against a plain DFT summed in long double,
 * against signals with known spectra and against their own inverses. Helpers make repeatable
 * random input, pick the float or double call from the template argument and reduce a whole result
 * to one relative error that is held under a bound growing with log2 n. Real plans deliver n/2
 * packed bins, with the 0 Hz term in re[0] and the Nyquist term in im[0], and the comparisons and
 * the convolution test rely on that layout. Further tests cover refused lengths, offset arrays,
 * allocations and plans built on parallel threads.
 */
#include "vector/vLRK_FFT.h"
#include "vector/vLRK.h"

#include "tests/support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <limits>
#include <memory>
#include <random>
#include <stdexcept>
#include <thread>
#include <vector>

using vLRK_FFT::FFTData;

namespace
{
using LongComplex = std::complex<long double>;

// Unscaled DFT with sign -1 (forward) or +1, in long double.
std::vector<LongComplex> naiveDft(const std::vector<LongComplex>& x, int sign)
{
    // Quadratic in n: 1024 points already cost 1,048,576 terms, so the tests on longer signals use
    // round trips instead.
    const std::size_t n = x.size();
    std::vector<LongComplex> X(n);
    const long double twoPi = 6.283185307179586476925286766559L;
    for (std::size_t k = 0; k < n; ++k)
    {
        LongComplex sum = 0;
        for (std::size_t t = 0; t < n; ++t)
        {
            // Reducing k * t modulo n before the division keeps the angle within one turn, where
            // cos and sin lose no accuracy to a large argument. For n = 8, k = 3, t = 5 the
            // product 15 becomes 7, which is 7/8 of a turn.
            const long double angle = sign * twoPi * (long double)((k * t) % n) / (long double)n;
            sum += x[t] * LongComplex(std::cos(angle), std::sin(angle));
        }
        X[k] = sum;
    }
    return X;
}

template <typename T>
std::vector<T> randomSignal(uint32_t n, unsigned seed)
{
    // A fixed seed makes every run use the same signal, so a failure can be repeated. Values are
    // drawn as double and then narrowed, so float and double tests see the same signal up to
    // rounding.
    std::mt19937 rng(seed);
    std::uniform_real_distribution<double> dist(-1.0, 1.0);
    std::vector<T> v(n);
    for (auto& x : v)
        x = T(dist(rng));
    return v;
}

// ||got - ref|| / ||ref|| in the 2-norm; FFT rounding grows like eps * log2 n.
template <typename T>
double relativeError(const std::vector<T>& got, const std::vector<long double>& ref)
{
    // The sums run over got.size(), so ref must be at least as long. An all-zero ref divides by
    // zero and gives infinity or NaN, and neither passes an EXPECT_LE against a finite bound.
    long double num = 0, den = 0;
    for (std::size_t i = 0; i < got.size(); ++i)
    {
        num += (got[i] - ref[i]) * (got[i] - ref[i]);
        den += ref[i] * ref[i];
    }
    return double(std::sqrt(num / den));
}

template <typename T>
double fftBound(uint32_t n)
{
    const double c = 2.0;
    // For float and n = 1024 this is 2 * 1.19e-7 * 10, about 2.4e-6. The max keeps the bound above
    // zero for n = 1, where log2 is 0.
    return c * double(std::numeric_limits<T>::epsilon()) * std::max(1.0, std::log2(double(n)));
}

template <typename T>
void forwardReal(FFTData<0, T>& plan, const T* in, T* re, T* im)
{
    // The branch not taken is discarded at compile time, so the F32 call is never checked against
    // double pointers, nor the F64 call against float ones.
    if constexpr (std::is_same_v<T, float>)
        vLRK_FFT::forwardRealF32(plan, in, re, im);
    else
        vLRK_FFT::forwardRealF64(plan, in, re, im);
}

template <typename T>
void inverseReal(FFTData<0, T>& plan, const T* re, const T* im, T* out)
{
    if constexpr (std::is_same_v<T, float>)
        vLRK_FFT::inverseRealF32(plan, re, im, out);
    else
        vLRK_FFT::inverseRealF64(plan, re, im, out);
}

template <typename T>
void forwardComplex(FFTData<1, T>& plan, const T* inRe, const T* inIm, T* outRe, T* outIm)
{
    if constexpr (std::is_same_v<T, float>)
        vLRK_FFT::forwardComplexF32(plan, inRe, inIm, outRe, outIm);
    else
        vLRK_FFT::forwardComplexF64(plan, inRe, inIm, outRe, outIm);
}

// Empty fixture whose only role is to carry the sample type; each TYPED_TEST on it runs once for
// float and once for double.
template <typename T>
class FFTTyped : public ::testing::Test
{};
using SampleTypes = ::testing::Types<float, double>;
TYPED_TEST_SUITE(FFTTyped, SampleTypes);

// FAIL() returns from the enclosing void function, so an accepted length ends only this call and
// the caller's loop still tries the rest. An exception of another type is not caught here and
// fails the test as a whole.
void expectRefused(uint32_t n)
{
    try
    {
        FFTData<0, float> plan(n);
        FAIL() << "length " << n << " was accepted";
    }
    catch (const std::runtime_error& e)
    {
        EXPECT_STREQ(e.what(), "vLRK_FFT: FFT length is not a power of two");
    }
}
} // namespace

TEST(FFTPlan, RefusesLengthsThatAreNotPowersOfTwoOrBelowTwo)
{
    // 1 is a power of two and is refused all the same, because the smallest accepted length is 2.
    // 0x80000001 sets just the highest and lowest of the 32 bits.
    for (uint32_t n : {0u, 1u, 3u, 1000u, 1025u, 0x80000001u})
        expectRefused(n);
    using ComplexPlan = FFTData<1, double>;
    // The alias is needed because the comma in FFTData<1, double> would otherwise split the
    // macro's arguments.
    EXPECT_THROW(ComplexPlan(1000), std::runtime_error);
    EXPECT_THROW(ComplexPlan(1), std::runtime_error);
}

TEST(FFTPlan, RealPlanOf1024HasOrder10AndZeroedBuffers)
{
    FFTData<0, float> plan(1024);
    EXPECT_EQ(plan.getOrder(), 10);
    EXPECT_EQ(plan.getLength(), 1024);
    // The counts are asserted first, since a shorter buffer would make the loop below read past
    // its end.
    ASSERT_EQ(plan.getForwardBuffer().count, 1024u);
    ASSERT_EQ(plan.getInverseBuffer().count, 1024u);
    for (uint32_t i = 0; i < 1024; ++i)
    {
        ASSERT_EQ(plan.getForwardBuffer().data[i], 0.0f);
        ASSERT_EQ(plan.getInverseBuffer().data[i], 0.0f);
    }
}

TYPED_TEST(FFTTyped, RealForwardOfKnownSignals)
{
    using T = TypeParam;
    FFTData<0, T> plan(8);
    std::vector<T> re(4), im(4);

    // An impulse at t = 0 contributes 1 to each bin, so both the 0 Hz and the Nyquist terms are 1
    // and the other imaginary parts are 0.
    const std::vector<T> impulse = {1, 0, 0, 0, 0, 0, 0, 0};
    forwardReal(plan, impulse.data(), re.data(), im.data());
    EXPECT_EQ(re, (std::vector<T>{1, 1, 1, 1}));
    EXPECT_EQ(im, (std::vector<T>{1, 0, 0, 0})); // im[0] is the Nyquist term

    // The signs cancel at 0 Hz (4 - 4 = 0) and line up at Nyquist, where the eight samples add to
    // 8 in im[0].
    const std::vector<T> alternating = {1, -1, 1, -1, 1, -1, 1, -1};
    forwardReal(plan, alternating.data(), re.data(), im.data());
    EXPECT_EQ(re[0], T(0));
    EXPECT_EQ(im[0], T(8));
    for (int k = 1; k < 4; ++k)
    {
        EXPECT_NEAR(re[k], 0, 1e-6);
        EXPECT_NEAR(im[k], 0, 1e-6);
    }

    // The forward transform is unscaled, so a constant 0.75 sums to 0.75 * n at 0 Hz, which is 6
    // for n = 8. With n = 2 the packed bin is the whole spectrum and the inner loop does not run.
    for (uint32_t n : {2u, 8u, 256u})
    {
        FFTData<0, T> p(n);
        const std::vector<T> constant(n, T(0.75));
        std::vector<T> r(n / 2), i(n / 2);
        forwardReal(p, constant.data(), r.data(), i.data());
        EXPECT_NEAR(r[0], 0.75 * n, 1e-5 * n);
        EXPECT_NEAR(i[0], 0, 1e-5 * n);
        for (uint32_t k = 1; k < n / 2; ++k)
        {
            ASSERT_NEAR(r[k], 0, 1e-5 * n);
            ASSERT_NEAR(i[k], 0, 1e-5 * n);
        }
    }
}

TYPED_TEST(FFTTyped, RealForwardMatchesLongDoubleDft)
{
    using T = TypeParam;
    for (uint32_t n = 2; n <= 1024; n *= 2)
    {
        SCOPED_TRACE(n);
        FFTData<0, T> plan(n);
        const auto x = randomSignal<T>(n, n);
        std::vector<LongComplex> xl(x.begin(), x.end());
        const auto X = naiveDft(xl, -1);
        std::vector<T> re(n / 2), im(n / 2);
        forwardReal(plan, x.data(), re.data(), im.data());
        // Compare as one vector of n values in the packed order.
        std::vector<T> got;
        std::vector<long double> ref;
        // The 0 Hz and Nyquist bins of a real signal have no imaginary part, so both fit into bin
        // 0. Using one norm for all n values judges a small bin against the whole spectrum and not
        // against itself.
        got.push_back(re[0]);
        ref.push_back(X[0].real());
        got.push_back(im[0]);
        ref.push_back(X[n / 2].real());
        for (uint32_t k = 1; k < n / 2; ++k)
        {
            got.push_back(re[k]);
            ref.push_back(X[k].real());
            got.push_back(im[k]);
            ref.push_back(X[k].imag());
        }
        EXPECT_LE(relativeError(got, ref), fftBound<T>(n));
    }
}

TYPED_TEST(FFTTyped, ComplexForwardMatchesLongDoubleDft)
{
    using T = TypeParam;
    // Steps of 4 visit 2, 8, 32, 128 and 512. Complex plans write all n bins unpacked, so outRe
    // and outIm have n entries each.
    for (uint32_t n = 2; n <= 1024; n *= 4)
    {
        SCOPED_TRACE(n);
        FFTData<1, T> plan(n);
        // Different seeds keep the real and imaginary parts distinct, so exchanging them would
        // show up in the error.
        const auto re = randomSignal<T>(n, n + 1), im = randomSignal<T>(n, n + 2);
        std::vector<LongComplex> xl(n);
        for (uint32_t t = 0; t < n; ++t)
            xl[t] = LongComplex(re[t], im[t]);
        const auto X = naiveDft(xl, -1);
        std::vector<T> outRe(n), outIm(n);
        forwardComplex(plan, re.data(), im.data(), outRe.data(), outIm.data());
        std::vector<T> got;
        std::vector<long double> ref;
        for (uint32_t k = 0; k < n; ++k)
        {
            got.push_back(outRe[k]);
            got.push_back(outIm[k]);
            ref.push_back(X[k].real());
            ref.push_back(X[k].imag());
        }
        EXPECT_LE(relativeError(got, ref), fftBound<T>(n));
    }
}

TYPED_TEST(FFTTyped, RealRoundTripReturnsTheSignalUpTo65536)
{
    using T = TypeParam;
    for (uint32_t n = 2; n <= 65536; n *= 2)
    {
        SCOPED_TRACE(n);
        FFTData<0, T> plan(n);
        const auto x = randomSignal<T>(n, 3 * n);
        std::vector<T> re(n / 2), im(n / 2), back(n);
        forwardReal(plan, x.data(), re.data(), im.data());
        // The copies have to be taken before the inverse runs, as they are what shows that it
        // leaves the packed spectrum untouched.
        const auto reCopy = re, imCopy = im;
        inverseReal(plan, re.data(), im.data(), back.data());
        EXPECT_EQ(re, reCopy) << "inverse changed its input";
        EXPECT_EQ(im, imCopy);
        // Since the forward transform is unscaled, getting x back means the inverse applies the
        // factor 1/n.
        EXPECT_LE(relativeError(back, std::vector<long double>(x.begin(), x.end())), fftBound<T>(n));
    }
}

TEST(FFTPlan, DoubleComplexRoundTripUpTo65536InAndOutOfPlace)
{
    for (uint32_t n = 2; n <= 65536; n *= 2)
    {
        SCOPED_TRACE(n);
        FFTData<1, double> plan(n);
        const auto re = randomSignal<double>(n, n + 5), im = randomSignal<double>(n, n + 6);
        std::vector<double> specRe(n), specIm(n), backRe(n), backIm(n);
        vLRK_FFT::forwardComplexF64(plan, re.data(), im.data(), specRe.data(), specIm.data());
        vLRK_FFT::inverseComplexF64(plan, specRe.data(), specIm.data(), backRe.data(), backIm.data());
        // Both parts are joined into one vector of 2n values, giving a single error relative to
        // the complex signal.
        std::vector<double> got(backRe);
        got.insert(got.end(), backIm.begin(), backIm.end());
        std::vector<long double> ref(re.begin(), re.end());
        ref.insert(ref.end(), im.begin(), im.end());
        EXPECT_LE(relativeError(got, ref), fftBound<double>(n));

        // In place: the spectrum is overwritten by the signal again.
        vLRK_FFT::inverseComplexF64(plan, specRe.data(), specIm.data(), specRe.data(), specIm.data());
        // In place and out of place must agree exactly, not just within a tolerance. The in-place
        // call comes last because it destroys the spectrum that the first inverse reads.
        EXPECT_EQ(specRe, backRe);
        EXPECT_EQ(specIm, backIm);
    }
}

TYPED_TEST(FFTTyped, UnalignedArraysGiveTheSameSpectrum)
{
    using T = TypeParam;
    const uint32_t n = 512;
    FFTData<0, T> plan(n);
    const auto x = randomSignal<T>(n, 99);
    std::vector<T> re(n / 2), im(n / 2);
    forwardReal(plan, x.data(), re.data(), im.data());
    // The one spare element lets each array start at data() + 1, only one sample past the vector's
    // own alignment. Element 0 is never used.
    std::vector<T> shifted(n + 1), re1(n / 2 + 1), im1(n / 2 + 1), back(n + 1);
    std::copy(x.begin(), x.end(), shifted.begin() + 1);
    forwardReal(plan, shifted.data() + 1, re1.data() + 1, im1.data() + 1);
    for (uint32_t k = 0; k < n / 2; ++k)
    {
        ASSERT_NEAR(re1[k + 1], re[k], 1e-4);
        ASSERT_NEAR(im1[k + 1], im[k], 1e-4);
    }
    inverseReal(plan, re1.data() + 1, im1.data() + 1, back.data() + 1);
    for (uint32_t t = 0; t < n; ++t)
        ASSERT_NEAR(back[t + 1], x[t], 1e-5);
}

TEST(FFTPlan, TransformsAllocateNothing)
{
    const uint32_t n = 4096;
    FFTData<0, float> real(n);
    FFTData<1, double> complex(n);
    const auto x = randomSignal<float>(n, 1);
    const auto xd = randomSignal<double>(n, 2);
    std::vector<float> re(n / 2), im(n / 2), out(n);
    std::vector<double> dre(n), dim(n);
    // Plans and vectors are built before the counter, so that only the four transforms fall within
    // its span.
    lrk::test::AllocationCounter counter;
    vLRK_FFT::forwardRealF32(real, x.data(), re.data(), im.data());
    vLRK_FFT::inverseRealF32(real, re.data(), im.data(), out.data());
    vLRK_FFT::forwardComplexF64(complex, xd.data(), xd.data(), dre.data(), dim.data());
    vLRK_FFT::inverseComplexF64(complex, dre.data(), dim.data(), dre.data(), dim.data());
    EXPECT_EQ(counter.allocations(), 0u);
}

TEST(FFTPlan, PackedSpectralProductIsCircularConvolution)
{
    // Multiplying two packed spectra (bin 0 as two real products) and transforming back must give
    // the circular convolution, 0 Hz and Nyquist terms included.
    const uint32_t n = 64;
    auto owner = std::make_shared<vLRK_FFT::Inv_CtoR<float>>(n);
    const auto a = randomSignal<float>(n, 10), b = randomSignal<float>(n, 11);
    // accRe and accIm start at zero because the multiply adds to what they hold.
    std::vector<float> aRe(n / 2), aIm(n / 2), bRe(n / 2), bIm(n / 2), accRe(n / 2, 0.0f), accIm(n / 2, 0.0f), y(n);
    vLRK_FFT::forwardRealF32(*owner, a.data(), aRe.data(), aIm.data());
    vLRK_FFT::forwardRealF32(*owner, b.data(), bRe.data(), bIm.data());
    // Bin 0 needs two separate products: an ordinary complex multiply would subtract the Nyquist
    // product from the 0 Hz one and mix the two terms.
    vLRK::complexMultiplyAccumulateF32(aRe.data(), aIm.data(), bRe.data(), bIm.data(), accRe.data(), accIm.data(),
                                       n / 2, true);
    vLRK_FFT::inverseRealF32(*owner, accRe.data(), accIm.data(), y.data());
    for (uint32_t t = 0; t < n; ++t)
    {
        double expected = 0;
        // Adding n before subtracting j keeps the unsigned index from going below zero: t = 0 and
        // j = 1 give 63.
        for (uint32_t j = 0; j < n; ++j)
            expected += double(a[j]) * double(b[(t + n - j) % n]);
        ASSERT_NEAR(y[t], expected, 1e-4) << "at " << t;
    }
    // Released only after the last transform; the shared_ptr still destroys the emptied plan when
    // the test ends.
    vLRK_FFT::releaseFFTData(*owner);
    EXPECT_EQ(owner->data, nullptr);
}

TEST(FFTPlan, PlansMayBeBuiltOnSeveralThreadsAtOnce)
{
    std::vector<std::thread> threads;
    // Starting at 1.0 makes an entry that no thread has written fail the final bound. Each thread
    // writes only its own element and the vector is never resized, so no lock is needed.
    std::vector<double> errors(8, 1.0);
    for (int t = 0; t < 8; ++t)
        threads.emplace_back([t, &errors] {
            // Lengths run through 64, 128, 256 and 512, and threads t and t + 4 build the same
            // one.
            const uint32_t n = 1u << (6 + t % 4);
            FFTData<0, double> plan(n);
            const auto x = randomSignal<double>(n, unsigned(t));
            std::vector<double> re(n / 2), im(n / 2), back(n);
            vLRK_FFT::forwardRealF64(plan, x.data(), re.data(), im.data());
            vLRK_FFT::inverseRealF64(plan, re.data(), im.data(), back.data());
            double e = 0;
            for (uint32_t i = 0; i < n; ++i)
                e = std::max(e, std::fabs(back[i] - x[i]));
            errors[std::size_t(t)] = e;
        });
    // Joining first makes the threads' writes visible to the checks below.
    for (auto& th : threads)
        th.join();
    for (double e : errors)
        EXPECT_LT(e, 1e-14);
}

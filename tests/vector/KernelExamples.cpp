/*
 * Calls the kernels of one back-end on small inputs and compares the results with constants worked
 * out by hand, so no reference model takes part here. checkDocumentedExamples is the single entry
 * point: it runs three templated groups for float and then double, followed by one integer group.
 * Within a group, buffers such as the result array and the filter state are reused from call to
 * call, so each check has to stay directly after the call it judges. Failures are reported through
 * non-fatal expectations, so later examples still run.
 */
#include "tests/vector/KernelCaseTable.h"

#include <bit>
#include <cmath>
#include <limits>
#include <random>
#include <vector>

// Known answers every back-end must give, anchoring the reference model to the definitions as
// much as the back-ends. Element-wise examples repeat their pattern over 37 elements, so the
// vector steps and the remainders both meet every value.
namespace lrk::test
{
namespace
{
// An odd length leaves one element over after steps of two or four lanes, so the remainder code
// runs too.
constexpr size_t repeatLength = 37;

// Equality for expected results: any NaN matches any NaN, whatever its payload, but +0 and -0
// differ. Plain == would get both cases the other way round.
template <typename T>
bool sameValue(T a, T b)
{
    if (std::isnan(a) || std::isnan(b))
        return std::isnan(a) && std::isnan(b);
    return a == b && std::signbit(a) == std::signbit(b);
}

// Element k is pattern[k % size], so the pattern must not be empty. A pattern of {1, 2} at length
// 5 gives 1, 2, 1, 2, 1.
template <typename T>
std::vector<T> repeated(const std::vector<T>& pattern, size_t length = repeatLength)
{
    std::vector<T> values(length);
    for (size_t k = 0; k < length; ++k)
        values[k] = pattern[k % pattern.size()];
    return values;
}

// Walks the whole result, so an empty one passes without a check. T is deduced from the result
// alone, which lets callers write the pattern as a braced list.
template <typename T>
void expectRepeated(const std::vector<T>& got, const std::vector<T>& pattern, const char* what)
{
    for (size_t k = 0; k < got.size(); ++k)
        EXPECT_TRUE(sameValue(got[k], pattern[k % pattern.size()]))
            << what << " element " << k << ": got " << got[k] << ", want " << pattern[k % pattern.size()];
}

template <typename T>
void reductionExamples(LRKSIMD& s)
{
    // Picks the member pointer for T at compile time. The two pointers have different types, so if
    // constexpr is needed to give the lambda a single return type.
    const auto F = [](auto f32, auto f64) {
        if constexpr (std::is_same_v<T, float>)
            return f32;
        else
            return f64;
    };
    const T nan = std::numeric_limits<T>::quiet_NaN();
    // Starts at 7, a value no example expects, so a result that was never written does not pass
    // for a right one.
    T out = T(7), outB = T(7);
    const std::vector<T> one = {1, 2, 3, 4, 5};
    (s.*F(&LRKSIMD::meanF32, &LRKSIMD::meanF64))(one.data(), &out, 5);
    EXPECT_EQ(out, T(3));
    (s.*F(&LRKSIMD::meanF32, &LRKSIMD::meanF64))(one.data(), &out, 0);
    // The sum 0 divided by the count 0 must come out as NaN; returning early and leaving the
    // earlier 3 in place would fail.
    EXPECT_TRUE(std::isnan(out)) << "mean of nothing is 0/0";
    const std::vector<T> threeFour = {3, 4};
    (s.*F(&LRKSIMD::meanSquareF32, &LRKSIMD::meanSquareF64))(threeFour.data(), &out, 2);
    // (9 + 16) / 2 = 12.5, which both types hold exactly, so no tolerance is needed.
    EXPECT_EQ(out, T(12.5));
    (s.*F(&LRKSIMD::meanSquareF32, &LRKSIMD::meanSquareF64))(threeFour.data(), &out, 0);
    EXPECT_TRUE(std::isnan(out));
    (s.*F(&LRKSIMD::sumOfSquaresF32, &LRKSIMD::sumOfSquaresF64))(threeFour.data(), &out, 0);
    // An empty sum is +0 and has to be stored: the output still holds NaN from the check before,
    // and sameValue would reject -0.
    EXPECT_TRUE(sameValue(out, T(0)));
    (s.*F(&LRKSIMD::dotProductF32, &LRKSIMD::dotProductF64))(one.data(), one.data(), &out, 0);
    EXPECT_TRUE(sameValue(out, T(0)));
    const std::vector<T> a = {1, 2}, b = {3, 4}, c = {5, 6};
    (s.*F(&LRKSIMD::dotProduct2F32, &LRKSIMD::dotProduct2F64))(a.data(), b.data(), c.data(), &out, &outB, 2);
    // Both sums share c as their second factor: 1*5 + 2*6 = 17 for a, and 3*5 + 4*6 = 39 for b.
    EXPECT_EQ(out, T(17));
    EXPECT_EQ(outB, T(39));
    (s.*F(&LRKSIMD::dotProduct2F32, &LRKSIMD::dotProduct2F64))(a.data(), b.data(), c.data(), &out, &outB, 0);
    EXPECT_TRUE(sameValue(out, T(0)) && sameValue(outB, T(0)));

    // Biquads: the fourth coefficient is never read.
    std::vector<T> data = {1, 0, 0, 0};
    // Six coefficients make one section, and the NaN sits in the unread fourth place: any
    // arithmetic with it would spread to the output, where NaN compares unequal even to itself.
    std::vector<T> coefficients = {T(0.5), T(0.5), 0, nan, 0, 0};
    std::vector<T> state = {0, 0};
    (s.*F(&LRKSIMD::biquadCascadeF32, &LRKSIMD::biquadCascadeF64))(data.data(), 4, coefficients.data(), state.data(),
                                                                   1);
    // The impulse returns the feed-forward coefficients in order, 0.5, 0.5, 0, and then silence
    // because the feedback terms are zero.
    EXPECT_EQ(data, (std::vector<T>{T(0.5), T(0.5), 0, 0}));
    EXPECT_EQ(state[0], T(0));
    std::vector<T> passThrough = {T(0.25), T(-1), T(3)};
    // Only the first coefficient is 1, so samples must pass unchanged. The state is carried over
    // from the impulse run, so this relies on that filter having run down to zero.
    const std::vector<T> unity = {1, 0, 0, nan, 0, 0};
    (s.*F(&LRKSIMD::biquadCascadeF32, &LRKSIMD::biquadCascadeF64))(passThrough.data(), 3, unity.data(), state.data(),
                                                                   1);
    EXPECT_EQ(passThrough, (std::vector<T>{T(0.25), T(-1), T(3)}));

    // One block of 64 or two of 32 with the state carried: the same output.
    std::vector<T> signal(64), split(64);
    for (size_t k = 0; k < 64; ++k)
        signal[k] = split[k] = std::sin(T(0.3) * static_cast<T>(k));
    const std::vector<T> lowPass = {T(0.2), T(0.4), T(0.2), nan, T(-0.6), T(0.2), T(0.3), T(0.3), 0, nan, T(-0.4), 0};
    // Two sections need two state values each. Both runs start from zero state, and the halves
    // share one array so that the second block resumes where the first stopped.
    std::vector<T> whole(4, T(0)), halves(4, T(0));
    const auto cascade = F(&LRKSIMD::biquadCascadeF32, &LRKSIMD::biquadCascadeF64);
    (s.*cascade)(signal.data(), 64, lowPass.data(), whole.data(), 2);
    (s.*cascade)(split.data(), 32, lowPass.data(), halves.data(), 2);
    (s.*cascade)(split.data() + 32, 32, lowPass.data(), halves.data(), 2);
    // Exact equality, without a tolerance: where the block is cut must not alter even the
    // rounding. The final states are compared as well, since the next block would start from them.
    EXPECT_EQ(signal, split);
    EXPECT_EQ(whole, halves);

    // Convolution with h read backwards from its last element.
    const std::vector<T> h = {1, 2, 3};
    std::vector<T> conv(3);
    // Three outputs with a three-tap filter read 3 + 3 - 1 = 5 inputs, hence the length of these
    // arrays.
    const std::vector<T> first = {1, 0, 0, 0, 0}, middle = {0, 0, 1, 0, 0};
    (s.*F(&LRKSIMD::convolveF32, &LRKSIMD::convolveF64))(first.data(), 1, h.data() + 2, -1, conv.data(), 1, 3, 3);
    // Each output k sums x[k + j] times the j-th value met walking back through h, here 3, 2, 1.
    // The impulse at index 0 is seen by output 0 alone, with factor 3.
    EXPECT_EQ(conv, (std::vector<T>{3, 0, 0}));
    (s.*F(&LRKSIMD::convolveF32, &LRKSIMD::convolveF64))(middle.data(), 1, h.data() + 2, -1, conv.data(), 1, 3, 3);
    // With the impulse at index 2, output 0 meets it at j = 2 (factor 1), output 1 at j = 1 (2)
    // and output 2 at j = 0 (3).
    EXPECT_EQ(conv, (std::vector<T>{1, 2, 3}));

    const std::vector<T> x = {1, 2, 3, 4}, y = {1, 1};
    std::vector<T> lags(3);
    (s.*F(&LRKSIMD::correlateLagsF32, &LRKSIMD::correlateLagsF64))(x.data(), 1, y.data(), 2, lags.data(), 3);
    // Lag k sums x[k] + x[k + 1] because y is all ones: 1+2, 2+3, 3+4. The last lag reads x[3],
    // the final element.
    EXPECT_EQ(lags, (std::vector<T>{3, 5, 7}));

    std::vector<T> poly = {3, -1, 0.5};
    // Coefficients run from the highest power down, so x = 3 gives 2*9 + 0*3 + 1 = 19. Input and
    // output are the same array, so each x must be read before its result is stored.
    const std::vector<T> twoXSquaredPlusOne = {2, 0, 1};
    (s.*F(&LRKSIMD::polynomialF32, &LRKSIMD::polynomialF64))(poly.data(), twoXSquaredPlusOne.data(), 3, poly.data(), 3);
    EXPECT_EQ(poly, (std::vector<T>{19, 3, 1.5}));
}

template <typename T>
void complexExamples(LRKSIMD& s)
{
    const auto F = [](auto f32, auto f64) {
        if constexpr (std::is_same_v<T, float>)
            return f32;
        else
            return f64;
    };
    std::vector<T> aRe = repeated<T>({1}), aIm = repeated<T>({2}), bRe = repeated<T>({3}), bIm = repeated<T>({4});
    std::vector<T> outRe(repeatLength), outIm(repeatLength);
    // These structs only point into the vectors, which must therefore outlive them and not be
    // resized.
    const LRKSplitComplex<T> a{aRe.data(), aIm.data()}, b{bRe.data(), bIm.data()}, out{outRe.data(), outIm.data()};
    (s.*F(&LRKSIMD::complexMultiplyF32, &LRKSIMD::complexMultiplyF64))(&a, &b, &out, repeatLength);
    // (1 + 2i)(3 + 4i) = (3 - 8) + (4 + 6)i = -5 + 10i.
    expectRepeated(outRe, {-5}, "complexMultiply re");
    expectRepeated(outIm, {10}, "complexMultiply im");
    // Overwrites aRe and aIm, so it has to follow the out-of-place call that reads them. Both old
    // parts are needed for both results: storing re = -5 first would make im = -5*4 + 2*3 = -14
    // instead of 10.
    LRKSplitComplex<T> inPlace{aRe.data(), aIm.data()};
    (s.*F(&LRKSIMD::complexMultiplyInPlaceF32, &LRKSIMD::complexMultiplyInPlaceF64))(&inPlace, &b, repeatLength);
    expectRepeated(aRe, {-5}, "complexMultiplyInPlace re");
    expectRepeated(aIm, {10}, "complexMultiplyInPlace im");
    // Ten scalars are five complex numbers, and the call's count is in complex elements. Five is
    // odd, so a step of two elements leaves one over.
    const std::vector<T> interleavedA = repeated<T>({1, 2}, 10), interleavedB = repeated<T>({3, 4}, 10);
    std::vector<T> interleavedOut(10);
    (s.*F(&LRKSIMD::interleavedComplexMultiplyF32, &LRKSIMD::interleavedComplexMultiplyF64))(
        interleavedA.data(), interleavedB.data(), interleavedOut.data(), 5);
    expectRepeated(interleavedOut, {-5, 10}, "interleavedComplexMultiply of 5 elements");

    std::vector<T> accRe = repeated<T>({1}), accIm = repeated<T>({1});
    const std::vector<T> zero = repeated<T>({0}), one = repeated<T>({1});
    (s.*F(&LRKSIMD::complexMultiplyAccumulateF32, &LRKSIMD::complexMultiplyAccumulateF64))(
        zero.data(), one.data(), zero.data(), one.data(), accRe.data(), accIm.data(), repeatLength);
    // i * i = -1 cancels the accumulator's real part to +0 and leaves its imaginary part at 1.
    expectRepeated(accRe, {0}, "(1 + i) + i * i re");
    expectRepeated(accIm, {1}, "(1 + i) + i * i im");

    const std::vector<T> interleaved = {1, 2, 3, 4, 5, 6};
    std::vector<T> re(3), im(3);
    (s.*F(&LRKSIMD::complexToSplitF32, &LRKSIMD::complexToSplitF64))(interleaved.data(), re.data(), im.data(), 3);
    EXPECT_EQ(re, (std::vector<T>{1, 3, 5}));
    EXPECT_EQ(im, (std::vector<T>{2, 4, 6}));

    // The two-stream form is bit for bit two one-stream calls with h as b.
    std::mt19937 rng(3);
    std::uniform_real_distribution<T> u(T(-2), T(2));
    // Count 0 checks that nothing is touched, and the small counts after it cover remainders with
    // and without full vector steps before them.
    for (uint32_t count = 0; count <= 9; ++count)
    {
        std::vector<std::vector<T>> v(10, std::vector<T>(count));
        for (auto& array : v)
            for (T& value : array)
                value = u(rng);
        // The copy must be taken before the two-stream call, which updates accumulators 6 to 9 in
        // place. Arrays 4 and 5 hold h, which both streams share.
        std::vector<std::vector<T>> single = v;
        (s.*F(&LRKSIMD::complexMultiplyAccumulate2F32, &LRKSIMD::complexMultiplyAccumulate2F64))(
            v[0].data(), v[1].data(), v[2].data(), v[3].data(), v[4].data(), v[5].data(), v[6].data(), v[7].data(),
            v[8].data(), v[9].data(), count);
        const auto mac = F(&LRKSIMD::complexMultiplyAccumulateF32, &LRKSIMD::complexMultiplyAccumulateF64);
        (s.*mac)(single[0].data(), single[1].data(), single[4].data(), single[5].data(), single[6].data(),
                 single[7].data(), count);
        (s.*mac)(single[2].data(), single[3].data(), single[4].data(), single[5].data(), single[8].data(),
                 single[9].data(), count);
        using Bits = std::conditional_t<sizeof(T) == 4, uint32_t, uint64_t>;
        // Comparing bit patterns is stricter than sameValue: it also rules out differences in
        // rounding order or fusing between the two forms.
        for (size_t j = 6; j < 10; ++j)
            for (uint32_t k = 0; k < count; ++k)
                EXPECT_EQ(std::bit_cast<Bits>(v[j][k]), std::bit_cast<Bits>(single[j][k]))
                    << "complexMultiplyAccumulate2, count " << count << ", accumulator " << j << ", element " << k;
    }
}

template <typename T>
void lookupAndShapingExamples(LRKSIMD& s)
{
    const auto F = [](auto f32, auto f64) {
        if constexpr (std::is_same_v<T, float>)
            return f32;
        else
            return f64;
    };
    const T nan = std::numeric_limits<T>::quiet_NaN(), inf = std::numeric_limits<T>::infinity();
    std::vector<T> out(repeatLength);
    // For kernels with one input array: the extra parameters go between input and output. Each run
    // overwrites out, so check it before the next one.
    const auto run = [&](auto fn, const std::vector<T>& pattern, auto... parameters) {
        const std::vector<T> in = repeated(pattern);
        (s.*fn)(in.data(), parameters..., out.data(), static_cast<uint32_t>(repeatLength));
    };

    const std::vector<T> table = {0, 10, 20};
    // With factor 1 and offset 0 the inputs are table positions: 0.5 lies midway between 0 and 10,
    // -3 and 7 clamp to the ends, and NaN takes the first entry.
    run(F(&LRKSIMD::tableLookupF32, &LRKSIMD::tableLookupF64), {T(0.5), -3, 2, 7, nan}, T(1), T(0), table.data(), 3u);
    expectRepeated(out, {5, 0, 20, 20, 0}, "tableLookup");
    // The length passed is 1 although 10 and 20 follow in memory, so interpolating towards the
    // neighbour would show up as 5 at position 0.5.
    run(F(&LRKSIMD::tableLookupF32, &LRKSIMD::tableLookupF64), {T(0.5), -3, 7, nan}, T(1), T(0), table.data(), 1u);
    expectRepeated(out, {0}, "tableLookup of a one-element table");
    // At position 2 there is no right-hand neighbour within the table, and here this holds for all
    // lanes of a step at once.
    run(F(&LRKSIMD::tableLookupF32, &LRKSIMD::tableLookupF64), {2}, T(1), T(0), table.data(), 3u);
    expectRepeated(out, {20}, "tableLookup at the last element, every lane");
    // Outside the table the end segments continue with their slope of 10, so -1 gives -10 and 3
    // gives 30. NaN stays NaN, unlike in the clamping lookup.
    run(F(&LRKSIMD::tableLookupExtrapolateF32, &LRKSIMD::tableLookupExtrapolateF64), {-1, 3, T(2.5), nan}, T(1), T(0),
        table.data(), 3u);
    expectRepeated(out, {-10, 30, 25, nan}, "tableLookupExtrapolate");

    // A parabola through any three of these samples is x * x itself, so the expected values are
    // exact: 2.5 gives 6.25.
    const std::vector<T> squares = {0, 1, 4, 9, 16};
    const std::vector<T> positions = repeated<T>({T(2.5), T(1.5), T(0.5)});
    (s.*F(&LRKSIMD::quadraticInterpolateF32, &LRKSIMD::quadraticInterpolateF64))(squares.data(), positions.data(),
                                                                                 out.data(), repeatLength);
    expectRepeated(out, {T(6.25), T(2.25), T(0.25)}, "quadraticInterpolate of squares");

    // The fraction keeps the sign of its input, as with truncation: -1.25 gives -0.25, where
    // subtracting the floor would give 0.75. For infinity the difference is NaN.
    run(F(&LRKSIMD::fractionF32, &LRKSIMD::fractionF64), {T(-1.25), 3, inf});
    expectRepeated(out, {T(-0.25), 0, nan}, "fraction");
    run(F(&LRKSIMD::floorF32, &LRKSIMD::floorF64), {T(-1.25), T(-0.5), -T(0), -inf});
    expectRepeated(out, {-2, -1, -T(0), -inf}, "floor");
    run(F(&LRKSIMD::triangleF32, &LRKSIMD::triangleF64), {0, T(0.25), T(0.5), T(0.75), 1}, T(1), T(1));
    expectRepeated(out, {0, T(0.5), 1, T(0.5), 0}, "triangle");
    run(F(&LRKSIMD::unitTriangleF32, &LRKSIMD::unitTriangleF64), {0, T(0.25), T(0.5), T(0.75), 1});
    expectRepeated(out, {0, T(0.5), 1, T(0.5), 0}, "unitTriangle");
    run(F(&LRKSIMD::clipF32, &LRKSIMD::clipF64), {nan, 5, -5, T(0.5)}, T(-1), T(1));
    expectRepeated(out, {-1, 1, -1, T(0.5)}, "clip to [-1, 1]");
    // Shows the order of the bounds: the lower one is applied first, lifting values to 2, and the
    // upper one then brings them all, NaN included, down to 1.
    run(F(&LRKSIMD::clipF32, &LRKSIMD::clipF64), {nan, 5, -5, T(1.5)}, T(2), T(1));
    expectRepeated(out, {1}, "clip with lo above hi");

    // When either operand is NaN the second one is returned, as the x86 max instructions do, so
    // swapping the arguments changes the result.
    const std::vector<T> nans = repeated<T>({nan}), twos = repeated<T>({2});
    (s.*F(&LRKSIMD::maxF32, &LRKSIMD::maxF64))(nans.data(), twos.data(), out.data(), repeatLength);
    expectRepeated(out, {2}, "max(NaN, 2)");
    (s.*F(&LRKSIMD::maxF32, &LRKSIMD::maxF64))(twos.data(), nans.data(), out.data(), repeatLength);
    expectRepeated(out, {nan}, "max(2, NaN)");

    std::vector<T> pos(repeatLength), neg(repeatLength);
    // Values that compare >= 0 go to pos, including -0 with its sign; the rest go to neg. NaN
    // fails the comparison and so lands in neg, and the side not chosen gets +0.
    const std::vector<T> signs = repeated<T>({-2, 3, -T(0), inf, nan});
    (s.*F(&LRKSIMD::splitSignF32, &LRKSIMD::splitSignF64))(signs.data(), pos.data(), neg.data(), repeatLength, false);
    expectRepeated(pos, {0, 3, -T(0), inf, 0}, "splitSign pos");
    expectRepeated(neg, {-2, 0, 0, 0, nan}, "splitSign neg");
    (s.*F(&LRKSIMD::splitSignF32, &LRKSIMD::splitSignF64))(signs.data(), pos.data(), neg.data(), repeatLength, true);
    // With the flag set, neg holds magnitudes, so -2 becomes 2, while the empty places must stay
    // +0 and not turn into -0.
    expectRepeated(neg, {2, 0, 0, 0, nan}, "splitSign magnitude");

    // Exact IEEE quotients for zero and infinite divisors, in the vector steps and the remainders.
    const std::vector<T> divisors = repeated<T>({T(0), -T(0), inf, -inf});
    const std::vector<T> ones = repeated<T>({1});
    (s.*F(&LRKSIMD::divideF32, &LRKSIMD::divideF64))(ones.data(), divisors.data(), out.data(), repeatLength);
    // A quotient built from a reciprocal estimate and Newton steps would fail here, since 0 *
    // infinity in the refinement gives NaN. The sign of 1 / -infinity = -0 is checked too.
    expectRepeated(out, {inf, -inf, 0, -T(0)}, "divide by +-0 and +-infinity");
    (s.*F(&LRKSIMD::reciprocalF32, &LRKSIMD::reciprocalF64))(divisors.data(), out.data(), repeatLength);
    expectRepeated(out, {inf, -inf, 0, -T(0)}, "reciprocal of +-0 and +-infinity");
    (s.*F(&LRKSIMD::scalarDivideF32, &LRKSIMD::scalarDivideF64))(T(1), divisors.data(), out.data(), repeatLength);
    expectRepeated(out, {inf, -inf, 0, -T(0)}, "scalarDivide by +-0 and +-infinity");
    run(F(&LRKSIMD::divideByScalarF32, &LRKSIMD::divideByScalarF64), {1, -2, 0}, -T(0));
    expectRepeated(out, {-inf, inf, nan}, "divideByScalar by -0");

    std::vector<int32_t> indices(3);
    const std::vector<T> unsorted = {3, 1, 2};
    (s.*F(&LRKSIMD::argsortF32, &LRKSIMD::argsortF64))(unsorted.data(), indices.data(), 3, true);
    // Entry k is the position of the k-th value in sorted order, not the rank of element k, which
    // would read 2, 0, 1.
    EXPECT_EQ(indices, (std::vector<int32_t>{1, 2, 0}));
    (s.*F(&LRKSIMD::argsortF32, &LRKSIMD::argsortF64))(unsorted.data(), indices.data(), 3, false);
    EXPECT_EQ(indices, (std::vector<int32_t>{0, 2, 1}));
    const std::vector<T> withNaN = {nan, 2, nan, 1};
    indices.resize(4);
    // NaNs go last in both directions, so descending is not simply ascending reversed. The order
    // of the two NaNs among themselves is left open.
    for (const bool ascending : {true, false})
    {
        (s.*F(&LRKSIMD::argsortF32, &LRKSIMD::argsortF64))(withNaN.data(), indices.data(), 4, ascending);
        EXPECT_EQ(indices[0], ascending ? 3 : 1);
        EXPECT_EQ(indices[1], ascending ? 1 : 3);
        EXPECT_TRUE((indices[2] == 0 && indices[3] == 2) || (indices[2] == 2 && indices[3] == 0)) << "NaN last";
    }

    const std::vector<int32_t> integers = repeated<int32_t>({7, 2000000000});
    std::vector<int32_t> products(repeatLength);
    const std::vector<T> factors = repeated<T>({T(-0.5), 2});
    (s.*F(&LRKSIMD::multiplyIntByRealF32, &LRKSIMD::multiplyIntByRealF64))(integers.data(), factors.data(),
                                                                           products.data(), repeatLength);
    // 7 * -0.5 = -3.5 truncates towards zero to -3. 2000000000 * 2 does not fit in 32 bits and
    // must give INT32_MIN; a plain C++ cast would be undefined there.
    expectRepeated(products, {-3, INT32_MIN}, "multiplyIntByReal");
}

// Overflow must wrap: INT32_MAX + 1 is INT32_MIN, and INT32_MAX * 2 = 4294967294 keeps the low
// bits 0xFFFFFFFE, which is -2. Signed overflow is undefined in C++, so scalar remainders cannot
// rely on plain int arithmetic.
void integerExamples(LRKSIMD& s)
{
    const std::vector<int32_t> in = repeated<int32_t>({INT32_MAX, -1, 0});
    std::vector<int32_t> out(repeatLength);
    s.addScalarI32(in.data(), 1, out.data(), repeatLength);
    expectRepeated(out, {INT32_MIN, 0, 1}, "addScalarI32 wraps");
    s.multiplyScalarI32(in.data(), 2, out.data(), repeatLength);
    expectRepeated(out, {-2, -2, 0}, "multiplyScalarI32 keeps the low 32 bits");
}
} // namespace

void checkDocumentedExamples(LRKSIMD& simd)
{
    reductionExamples<float>(simd);
    reductionExamples<double>(simd);
    complexExamples<float>(simd);
    complexExamples<double>(simd);
    lookupAndShapingExamples<float>(simd);
    lookupAndShapingExamples<double>(simd);
    integerExamples(simd);
}
} // namespace lrk::test

/*
 * Tests the signal-processing layer through its public calls: memory, real and complex FFTs,
 * biquad filters, element-wise functions and conversions. FFTs and filters follow one pattern: ask
 * for the size, allocate, initialise a spec or state in that memory, and use it before the memory
 * is freed. Where the layer has faster routes for one result, such as wide vector paths or several
 * filters in one pass, the tests compare them bit for bit with a simpler reference. Elsewhere they
 * use hand-worked values or error limits.
 */
#include "platform/ipp/LrkIpp.h"
#include "platform/ipp/LrkIppVectorPaths.h"

#include <emmintrin.h>
#include <gtest/gtest.h>
#include <sleef.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <set>
#include <vector>

TEST(IppLayer, InitialisesAndReportsVersion2021_7)
{
    // Any status that is not negative passes; the tests below read negative ones as errors.
    EXPECT_GE(lrk::ipp::init(), 0);
    const lrk::ipp::LibraryVersion* v = lrk::ipp::getLibraryVersion();
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->major, 2021);
    EXPECT_EQ(v->minor, 7);
}

TEST(IppLayer, AllocatesOn64ByteBoundaries)
{
    // Sizes below, just under, at and well above the alignment, so rounding up is tested on both
    // sides of 64.
    for (std::size_t bytes : {1u, 63u, 64u, 1000u})
    {
        void* p = lrk::ipp::malloc(bytes);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(p) % 64, 0u);
        lrk::ipp::free(p);
    }
    // A request for no bytes gives null, and free accepts null, so callers can release an empty
    // buffer without a check.
    EXPECT_EQ(lrk::ipp::malloc(0), nullptr);
    lrk::ipp::free(nullptr);
}

TEST(IppLayer, RealForwardWritesThePackedOrder)
{
    // x[t] = 1 + cos(2 pi t / 8) + 0.5 (-1)^t: X0 = 8, X1 = X7 = 4, X4 = 4.
    const int order = 3, n = 8;
    int specBytes = 0, initBytes = 0, workBytes = 0;
    // The sizes must be known before anything is allocated, and spec is valid only after init has
    // succeeded; the ASSERTs stop the test before a bad spec is used.
    ASSERT_EQ(lrk::ipp::fftRealGetSizeF64(order, lrk::ipp::fftNoScaling, lrk::ipp::hintAccurate, &specBytes, &initBytes,
                                          &workBytes),
              lrk::ipp::ok);
    auto* specMemory = static_cast<uint8_t*>(lrk::ipp::malloc(std::size_t(specBytes)));
    auto* work = static_cast<uint8_t*>(lrk::ipp::malloc(std::size_t(workBytes)));
    lrk::ipp::FFTSpecRealF64* spec = nullptr;
    ASSERT_EQ(
        lrk::ipp::fftRealInitF64(&spec, order, lrk::ipp::fftNoScaling, lrk::ipp::hintAccurate, specMemory, nullptr),
        lrk::ipp::ok);
    std::vector<double> x(n), packed(n), back(n);
    for (int t = 0; t < n; ++t)
        x[std::size_t(t)] = 1.0 + std::cos(2.0 * 3.141592653589793 * t / n) + 0.5 * (t % 2 == 0 ? 1 : -1);
    lrk::ipp::fftForwardRealPacked(x.data(), packed.data(), spec, work);
    // Eight values hold the spectrum: slot 0 is X0, and slots 1 and 2 hold the two bins of size 4,
    // X4 and X1. X7 mirrors X1 and takes no slot. The other slots are zero, as the signal has no
    // sine part and nothing at bins 2 and 3.
    const double expected[8] = {8, 4, 4, 0, 0, 0, 0, 0};
    for (int i = 0; i < n; ++i)
        EXPECT_NEAR(packed[std::size_t(i)], expected[i], 1e-12) << i;
    // Unscaled inverse: n times the signal.
    lrk::ipp::fftInverseRealPacked(packed.data(), back.data(), spec, work);
    // For example x[0] = 1 + 1 + 0.5 = 2.5 comes back as 20.
    for (int t = 0; t < n; ++t)
        EXPECT_NEAR(back[std::size_t(t)], n * x[std::size_t(t)], 1e-12);
    lrk::ipp::free(work);
    lrk::ipp::free(specMemory);
}

TEST(IppLayer, RefusesUnsupportedFftArguments)
{
    int s = 0, i = 0, w = 0;
    // Three refusals, each with a negative status: a negative order, the flag 1 in place of
    // fftNoScaling, and a null pointer for a size.
    EXPECT_LT(lrk::ipp::fftRealGetSizeF32(-1, lrk::ipp::fftNoScaling, 0, &s, &i, &w), 0);
    EXPECT_LT(lrk::ipp::fftRealGetSizeF32(3, 1, 0, &s, &i, &w), 0);
    EXPECT_LT(lrk::ipp::fftComplexGetSizeF64(3, lrk::ipp::fftNoScaling, 0, nullptr, &i, &w), 0);
}

TEST(IppLayer, BiquadFilterKeepsItsDelayLine)
{
    // One section y = x + 0.5 y[-1]: taps b0 b1 b2 a0 a1 a2.
    const float taps[6] = {1, 0, 0, 1, -0.5f, 0};
    int bytes = 0;
    ASSERT_EQ(lrk::ipp::iirBiquadGetStateSizeF32(1, &bytes), lrk::ipp::ok);
    auto* buffer = static_cast<uint8_t*>(lrk::ipp::malloc(std::size_t(bytes)));
    lrk::ipp::IIRStateBiquadF32* state = nullptr;
    // The null delay line starts the filter from rest: an impulse then gives 1, 0.5 and 0.25.
    ASSERT_EQ(lrk::ipp::iirBiquadInit(&state, taps, 1, nullptr, buffer), lrk::ipp::ok);
    float x[3] = {1, 0, 0};
    lrk::ipp::iirFilterInPlace(x, 3, state);
    EXPECT_EQ(x[1], 0.5f);
    EXPECT_EQ(x[2], 0.25f);
    float delay[2];
    lrk::ipp::iirGetDelayLine(state, delay);
    // The delay line holds what is already due for the next sample: half of the last output, 0.5 *
    // 0.25 = 0.125.
    EXPECT_EQ(delay[0], 0.125f);
    // With 2 stored and an input of 0, the next output is exactly 2, which shows that the set
    // value replaced the old one.
    const float restart[2] = {2, 0};
    lrk::ipp::iirSetDelayLine(state, restart);
    float y[1] = {0};
    lrk::ipp::iirFilterInPlace(y, 1, state);
    EXPECT_EQ(y[0], 2.0f);
    lrk::ipp::free(buffer);
}

// Two cascades filtered in one pass, chains of cascades over a pair of blocks, and groups of
// cascades, give the bits and delay lines of single passes, for every section count (equal ones,
// and different ones that run one after the other), groups longer than one pass, blocks that two
// cascades share, and odd lengths.
TEST(IppLayer, BiquadPairChainAndGroupMatchSinglePassesBitForBit)
{
    // One filter with its own memory. Two built from the same section count and seed start out
    // identical, so one can serve as the reference for the other. The state uses memory in bytes:
    // moving a Cascade keeps that heap block, while a copy's state would still refer to the
    // original's block.
    struct Cascade
    {
        std::vector<uint8_t> bytes;
        lrk::ipp::IIRStateBiquadF64* state = nullptr;
        Cascade(int sections, uint32_t seed)
        {
            std::vector<double> taps(std::size_t(6 * sections)), delay(std::size_t(2 * sections));
            for (int s = 0; s < sections; ++s)
            {
                // Stable sections: poles at radius 0.9 and slightly different zeros per seed.
                const double angle = 0.3 + 0.11 * s + 0.01 * seed;
                taps[6 * s + 0] = 0.5 + 0.01 * seed;
                taps[6 * s + 1] = -0.3 + 0.02 * s;
                taps[6 * s + 2] = 0.2;
                taps[6 * s + 3] = 1.0;
                taps[6 * s + 4] = -1.8 * std::cos(angle);
                taps[6 * s + 5] = 0.81;
                // Starting values other than zero make the first samples depend on the delay lines
                // having been loaded properly.
                delay[2 * s] = 0.001 * (s + seed);
                delay[2 * s + 1] = -0.002 * s;
            }
            int size = 0;
            lrk::ipp::iirBiquadGetStateSizeF64(sections, &size);
            // The 64 spare bytes leave room to align by hand: adding 63 and clearing the low six
            // bits moves the start by at most 63. An address ending in 0x10 moves on to 0x40.
            bytes.resize(std::size_t(size) + 64);
            auto* aligned =
                reinterpret_cast<uint8_t*>((reinterpret_cast<std::uintptr_t>(bytes.data()) + 63) & ~std::uintptr_t(63));
            lrk::ipp::iirBiquadInit(&state, taps.data(), sections, delay.data(), aligned);
        }
    };
    // A repeatable signal from a linear congruential generator: the 32-bit product wraps by
    // design, and dividing by 2^32 and taking 0.5 away puts each value in [-0.5, 0.5).
    const auto signal = [](uint32_t seed, int n) {
        std::vector<double> x{std::vector<double>(std::size_t(n))};
        for (auto& v : x)
        {
            seed = seed * 1664525u + 1013904223u;
            v = double(seed) / 4294967296.0 - 0.5;
        }
        return x;
    };
    const std::pair<int, int> counts[] = {{1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 5}, {7, 7}, {9, 9}, {2, 3}, {4, 1}};
    for (const auto& [sectionsA, sectionsB] : counts)
        for (int n : {1, 2, 6, 37, 64})
        {
            // Twins with equal seeds, one pair filtered singly and the other together; a and b
            // differ in both signal and taps, so lanes mixed up between them would show.
            Cascade singleA(sectionsA, 1), singleB(sectionsB, 2), pairA(sectionsA, 1), pairB(sectionsB, 2);
            std::vector<double> a = signal(3, n), b = signal(4, n), pa = a, pb = b;
            // The second round starts from the delay lines the first one left, so a state that was
            // not stored back fully changes the output.
            for (int round = 0; round < 2; ++round)
            {
                lrk::ipp::iirFilterInPlace(a.data(), n, singleA.state);
                lrk::ipp::iirFilterInPlace(b.data(), n, singleB.state);
                lrk::ipp::iirFilterInPlacePair(pa.data(), pb.data(), n, pairA.state, pairB.state);
            }
            // memcmp, not ==, because the claim is about bits: it tells 0.0 from -0.0.
            EXPECT_EQ(std::memcmp(a.data(), pa.data(), a.size() * sizeof(double)), 0) << sectionsA << " " << n;
            EXPECT_EQ(std::memcmp(b.data(), pb.data(), b.size() * sizeof(double)), 0) << sectionsB << " " << n;
            std::vector<double> d1(std::size_t(2 * sectionsA)), d2(d1.size());
            lrk::ipp::iirGetDelayLine(singleA.state, d1.data());
            lrk::ipp::iirGetDelayLine(pairA.state, d2.data());
            EXPECT_EQ(std::memcmp(d1.data(), d2.data(), d1.size() * sizeof(double)), 0) << sectionsA << " " << n;
        }

    // Chains of stages through one pass over a pair of blocks, against a pair pass per stage: chains
    // that fit one run of four sections, that need several, mismatched stage counts, blocks shared.
    struct Chain
    {
        std::vector<int> sectionsA, sectionsB;
        // When set, the A and B cascades of every stage filter the same block, one after the
        // other.
        bool shared;
    };
    const Chain chains[] = {{{1, 1}, {1, 1}, false},       {{2, 1}, {2, 1}, false}, {{1, 2, 3}, {1, 2, 3}, false},
                            {{4, 4, 1}, {4, 4, 1}, false}, {{1, 2}, {1, 3}, false}, {{1, 1}, {1, 1}, true},
                            {{9, 9}, {9, 9}, false}};
    for (const Chain& chain : chains)
        for (int n : {1, 2, 6, 37, 64})
        {
            std::vector<Cascade> stageA, stageB, chainedA, chainedB;
            const std::size_t stages = chain.sectionsA.size();
            // Reserving up front keeps the cascades where they are built while pointers to their
            // states are collected.
            for (auto* v : {&stageA, &stageB, &chainedA, &chainedB})
                v->reserve(stages);
            std::vector<lrk::ipp::IIRStateBiquadF64*> statesA, statesB;
            for (std::size_t s = 0; s < stages; ++s)
            {
                // Odd seeds for A and even ones for B give every cascade of a chain its own taps;
                // the chained copies repeat them exactly.
                stageA.emplace_back(chain.sectionsA[s], uint32_t(2 * s + 1));
                stageB.emplace_back(chain.sectionsB[s], uint32_t(2 * s + 2));
                chainedA.emplace_back(chain.sectionsA[s], uint32_t(2 * s + 1));
                chainedB.emplace_back(chain.sectionsB[s], uint32_t(2 * s + 2));
                statesA.push_back(chainedA.back().state);
                statesB.push_back(chainedB.back().state);
            }
            std::vector<double> a = signal(5, n), b = signal(6, n), ca = a, cb = b;
            // With a shared block the second pointer is the first, in the reference and in the
            // chain alike, and b and cb stay as generated.
            double* const secondA = chain.shared ? a.data() : b.data();
            double* const secondC = chain.shared ? ca.data() : cb.data();
            for (int round = 0; round < 2; ++round)
            {
                // The reference finishes a whole stage over the block before the next begins. On a
                // shared block A runs first and B filters A's output, so the chain has to keep
                // that order within each stage too.
                for (std::size_t s = 0; s < stages; ++s)
                    if (chain.shared)
                    {
                        lrk::ipp::iirFilterInPlace(a.data(), n, stageA[s].state);
                        lrk::ipp::iirFilterInPlace(a.data(), n, stageB[s].state);
                    }
                    else
                        lrk::ipp::iirFilterInPlacePair(a.data(), secondA, n, stageA[s].state, stageB[s].state);
                ASSERT_EQ(lrk::ipp::iirFilterInPlacePairChain(ca.data(), secondC, n, statesA.data(), statesB.data(),
                                                              int(stages)),
                          lrk::ipp::ok);
            }
            EXPECT_EQ(std::memcmp(a.data(), ca.data(), a.size() * sizeof(double)), 0) << stages << " " << n;
            EXPECT_EQ(std::memcmp(b.data(), cb.data(), b.size() * sizeof(double)), 0) << stages << " " << n;
            // The states must match as well as the samples, or the next block would start
            // differently.
            for (std::size_t s = 0; s < stages; ++s)
            {
                std::vector<double> d1(std::size_t(2 * chain.sectionsB[s])), d2(d1.size());
                lrk::ipp::iirGetDelayLine(stageB[s].state, d1.data());
                lrk::ipp::iirGetDelayLine(chainedB[s].state, d2.data());
                EXPECT_EQ(std::memcmp(d1.data(), d2.data(), d1.size() * sizeof(double)), 0) << s << " " << n;
            }
        }

    struct Group
    {
        std::vector<int> sections;
        // Two cascades may name one block: {0, 1, 0, 2} has cascade 2 filter block 0 after cascade
        // 0 has.
        std::vector<int> blocks; // the block each cascade filters
    };
    const Group groups[] = {
        {{1, 1, 1, 1, 1, 1, 1, 1}, {0, 1, 2, 3, 4, 5, 6, 7}},
        {{2, 2, 2, 2, 2, 2}, {0, 1, 2, 3, 4, 5}},
        {{3, 3, 3}, {0, 1, 2}},
        {{4, 4}, {0, 1}},
        {{1, 1, 2, 2, 2, 1, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5}, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}},
        {{2, 2, 2, 2}, {0, 1, 0, 2}}};
    for (const Group& g : groups)
        for (int n : {1, 2, 37, 64})
        {
            const std::size_t count = g.sections.size();
            // Three equal sets: single is the reference, grouped filters in place and copying
            // filters from one buffer into another.
            std::vector<Cascade> single, grouped, copying;
            single.reserve(count);
            grouped.reserve(count);
            copying.reserve(count);
            std::vector<std::vector<double>> x, y, source, z;
            for (std::size_t c = 0; c < count; ++c)
            {
                single.emplace_back(g.sections[c], uint32_t(c + 1));
                grouped.emplace_back(g.sections[c], uint32_t(c + 1));
                copying.emplace_back(g.sections[c], uint32_t(c + 1));
                // One block per cascade, even if a group names fewer, so the final loop can use
                // one index for cascades and blocks.
                x.push_back(signal(uint32_t(c + 3), n));
            }
            y = x;
            z = x;
            std::vector<double*> data(count), copied(count);
            std::vector<const double*> sources(count);
            std::vector<lrk::ipp::IIRStateBiquadF64*> states(count), copyingStates(count);
            for (std::size_t c = 0; c < count; ++c)
            {
                // data points into y, whose blocks are not resized, so these pointers hold through
                // both rounds.
                data[c] = y[std::size_t(g.blocks[c])].data();
                states[c] = grouped[c].state;
                copied[c] = z[std::size_t(g.blocks[c])].data();
                copyingStates[c] = copying[c].state;
            }
            for (int round = 0; round < 2; ++round)
            {
                // The copying group filters each block's previous contents from a separate source.
                source = z;
                // Looked up again each round, after source has been assigned anew.
                for (std::size_t c = 0; c < count; ++c)
                    sources[c] = source[std::size_t(g.blocks[c])].data();
                // Cascades run in index order, which matters only on a shared block: there the
                // later one must see the earlier one's output.
                for (std::size_t c = 0; c < count; ++c)
                    lrk::ipp::iirFilterInPlace(x[std::size_t(g.blocks[c])].data(), n, single[c].state);
                ASSERT_EQ(lrk::ipp::iirFilterInPlaceGroup(data.data(), states.data(), int(count), n), lrk::ipp::ok);
                // Fewer distinct blocks than cascades means that some are shared: {0, 1, 0, 2} has
                // 3 for 4 cascades. The copying form is then not run, and z takes y's result so
                // that the comparison below still holds.
                const bool shared = std::set<int>(g.blocks.begin(), g.blocks.end()).size() != count;
                if (!shared)
                    ASSERT_EQ(
                        lrk::ipp::iirFilterGroup(sources.data(), copied.data(), copyingStates.data(), int(count), n),
                        lrk::ipp::ok);
                else
                    z = y;
            }
            for (std::size_t c = 0; c < count; ++c)
            {
                EXPECT_EQ(std::memcmp(x[c].data(), z[c].data(), x[c].size() * sizeof(double)), 0) << c << " " << n;
                EXPECT_EQ(std::memcmp(x[c].data(), y[c].data(), x[c].size() * sizeof(double)), 0) << c << " " << n;
                std::vector<double> d1(std::size_t(2 * g.sections[c])), d2(d1.size());
                lrk::ipp::iirGetDelayLine(single[c].state, d1.data());
                lrk::ipp::iirGetDelayLine(grouped[c].state, d2.data());
                EXPECT_EQ(std::memcmp(d1.data(), d2.data(), d1.size() * sizeof(double)), 0) << c << " " << n;
            }
        }
}

TEST(IppLayer, ElementWisePrimitives)
{
    // Covers both signs, zero, and values on and beyond the limits used below.
    const double in[5] = {-2.0, -0.5, 0.0, 0.7, 3.0};
    double out[5];
    lrk::ipp::clipSymmetric(in, 1.0, out, 5);
    EXPECT_EQ(out[0], -1.0);
    EXPECT_EQ(out[3], 0.7);
    EXPECT_EQ(out[4], 1.0);
    // Values below -0.5 become -9 and values above 0.5 become 9. The input -0.5 lies on the limit
    // and stays, so the comparison is strict.
    lrk::ipp::thresholdLowHigh(in, -0.5, -9.0, 0.5, 9.0, out, 5);
    EXPECT_EQ(out[0], -9.0);
    EXPECT_EQ(out[1], -0.5);
    EXPECT_EQ(out[3], 9.0);
    // Only values above the limit are replaced by it: 3 becomes 0 and -2 stays.
    lrk::ipp::thresholdGreaterThan(in, 0.0, out, 5);
    EXPECT_EQ(out[4], 0.0);
    EXPECT_EQ(out[0], -2.0);
    // The constant is what is subtracted from: 1 - (-2) = 3.
    lrk::ipp::subtractFromConstant(in, 1.0, out, 5);
    EXPECT_EQ(out[0], 3.0);
    // The fraction keeps the sign of its input: -0.5 stays -0.5 and does not become a distance up
    // from the next lower integer.
    lrk::ipp::fraction(in, out, 5);
    EXPECT_EQ(out[1], -0.5);
    EXPECT_NEAR(out[3], 0.7, 1e-16);
    // The start value is element 0, so element 4 is -1 + 4 * 0.25 = 0.
    lrk::ipp::ramp(-1.0, 0.25, out, 5);
    EXPECT_EQ(out[4], 0.0);
    double m = 0;
    lrk::ipp::maxAbs(in, 5, &m);
    EXPECT_EQ(m, 3.0);
    float f[5];
    lrk::ipp::convert(in, f, 5);
    EXPECT_EQ(f[3], 0.7f);
    double sinOut[5], cosOut[5];
    lrk::ipp::sinCos(in, sinOut, cosOut, 5);
    EXPECT_EQ(sinOut[4], std::sin(3.0));
    EXPECT_EQ(cosOut[4], std::cos(3.0));
    double interleaved[4];
    const double re[2] = {1, 2}, im[2] = {3, 4};
    lrk::ipp::realToComplex(re, im, interleaved, 2);
    // Pairs are stored real part first, {1, 3, 2, 4}: index 1 is the first imaginary part and
    // index 2 the second real part.
    EXPECT_EQ(interleaved[1], 3.0);
    EXPECT_EQ(interleaved[2], 2.0);
    double z[1] = {5.0};
    // Division by zero is no error here: the status is ok and 5 / 0 gives infinity by IEEE rules.
    // Source and destination may be the same array.
    EXPECT_EQ(lrk::ipp::divideByConstant(z, 0.0, z, 1), lrk::ipp::ok);
    EXPECT_EQ(z[0], std::numeric_limits<double>::infinity());
    // A length of zero is refused with a negative status and not treated as an empty job.
    EXPECT_LT(lrk::ipp::ln(in, out, 0), 0);
}

// Every length through the wide blocks and their remainders, at values whose rounding, sign or
// class a conversion can lose: the bits of a plain cast, both ways.
TEST(IppLayer, ConvertKeepsTheBitsOfACastAtEveryLength)
{
    // Picked for what narrowing does to them. 1 + 2^-24 lies halfway between two floats and goes
    // to the even one, 1; with 2^-52 more it goes up to 1 + 2^-23. 2^-140 is subnormal as a float,
    // 1e300 overflows to infinity, and -0.0 and NaN test sign and class.
    const double special[] = {0.0,
                              -0.0,
                              1.0 + 0x1p-24,
                              1.0 + 0x1p-24 + 0x1p-52,
                              -3.0000001192092896,
                              0x1p-140,
                              1e300,
                              -std::numeric_limits<double>::infinity(),
                              std::numeric_limits<double>::quiet_NaN(),
                              0.7};
    constexpr int most = 37;
    double wide[most], back[most];
    float narrow[most];
    for (int n = 1; n <= most; ++n)
    {
        // Steps of 7 through ten values visit all ten in any ten neighbouring elements, and n
        // shifts the start, so values meet different lanes. The factor leaves element 0 exact and
        // changes the later ones slightly, so repeats of a value differ.
        for (int i = 0; i < n; ++i)
            wide[i] = special[(i * 7 + n) % 10] * (1.0 + i * 0x1p-30);
        // Marks both outputs with 5 so that a write past the end shows up below.
        std::fill(narrow, narrow + most, 5.0f);
        std::fill(back, back + most, 5.0);
        ASSERT_EQ(lrk::ipp::convert(wide, narrow, n), lrk::ipp::ok);
        ASSERT_EQ(lrk::ipp::convert(narrow, back, n), lrk::ipp::ok);
        for (int i = 0; i < n; ++i)
        {
            const float f = float(wide[i]);
            const double d = double(f);
            // Compared as bytes, since NaN is unequal to itself and -0.0 equals 0.0 under ==.
            ASSERT_EQ(std::memcmp(&narrow[i], &f, sizeof f), 0) << n << " " << i;
            ASSERT_EQ(std::memcmp(&back[i], &d, sizeof d), 0) << n << " " << i;
        }
        // The element just after the last one must still hold its mark; at the full length there
        // is none to look at.
        if (n < most)
        {
            EXPECT_EQ(narrow[n], 5.0f);
            EXPECT_EQ(back[n], 5.0);
        }
    }
}

namespace
{
// Largest error in ulps of the layer's function against a long-double reference.
template <typename T, typename F, typename R>
double maxUlpError(F layer, R reference, double lo, double hi, int count)
{
    const std::size_t size = std::size_t(count);
    std::vector<T> in(size), out(size);
    // Takes the midpoints of count equal steps, so neither end is used. Over -50 to 50 with 1023
    // points the middle one, i = 511, is exactly 0.
    for (int i = 0; i < count; ++i)
        in[std::size_t(i)] = T(lo + (hi - lo) * (i + 0.5) / count);
    layer(in.data(), out.data(), count);
    double worst = 0;
    for (int i = 0; i < count; ++i)
    {
        // The reference takes the input after its rounding to T, so that rounding does not count
        // as an error of the layer.
        const long double ref = reference((long double)in[std::size_t(i)]);
        // The unit is the step from the exact size of the reference up to the T after its rounded
        // value. At a reference of 0 it is the smallest subnormal, so there even a tiny wrong
        // result counts as huge.
        const long double ulp =
            (long double)std::nextafter(T(std::fabs((double)ref)), std::numeric_limits<T>::infinity()) - std::fabs(ref);
        worst = std::max(worst, double(std::fabs((long double)out[std::size_t(i)] - ref) / ulp));
    }
    return worst;
}
} // namespace

TEST(IppLayer, TranscendentalsAreAccurateToAboutOneUlp)
{
    // 1023 points: an odd count exercises the padded tail.
    const int count = 1023;
    // The lambdas choose one overload of a function that exists for float and double. The range
    // keeps results finite and normal: e^700 is about 1e304, and double overflows a little above
    // 709.
    EXPECT_LE((maxUlpError<double>([](const double* i, double* o, int n) { lrk::ipp::exp(i, o, n); },
                                   [](long double x) { return expl(x); }, -700, 700, count)),
              1.5);
    EXPECT_LE((maxUlpError<double>([](const double* i, double* o, int n) { lrk::ipp::ln(i, o, n); },
                                   [](long double x) { return logl(x); }, 1e-300, 1e300, count)),
              1.5);
    EXPECT_LE((maxUlpError<double>([](const double* i, double* o, int n) { lrk::ipp::atan(i, o, n); },
                                   [](long double x) { return atanl(x); }, -50, 50, count)),
              1.5);
    // Close to zero atan(x) is nearly x, so this range checks that the error stays small relative
    // to tiny results.
    EXPECT_LE((maxUlpError<double>([](const double* i, double* o, int n) { lrk::ipp::atan(i, o, n); },
                                   [](long double x) { return atanl(x); }, -1e-3, 1e-3, count)),
              1.5);
    // 100 is nearly 32 half turns, so the reduction of the argument is tested along with the
    // function.
    EXPECT_LE((maxUlpError<double>([](const double* i, double* o, int n) { lrk::ipp::sin(i, o, n); },
                                   [](long double x) { return sinl(x); }, -100, 100, count)),
              1.5);
    EXPECT_LE((maxUlpError<double>([](const double* i, double* o, int n) { lrk::ipp::cos(i, o, n); },
                                   [](long double x) { return cosl(x); }, -100, 100, count)),
              1.5);
    // A narrower range than for double, since a float exponential overflows a little above 88.
    EXPECT_LE((maxUlpError<float>([](const float* i, float* o, int n) { lrk::ipp::exp(i, o, n); },
                                  [](long double x) { return expl(x); }, -80, 80, count)),
              1.5);
    EXPECT_LE((maxUlpError<float>([](const float* i, float* o, int n) { lrk::ipp::ln(i, o, n); },
                                  [](long double x) { return logl(x); }, 1e-30f, 1e30f, count)),
              1.5);
    EXPECT_LE((maxUlpError<float>([](const float* i, float* o, int n) { lrk::ipp::sin(i, o, n); },
                                  [](long double x) { return sinl(x); }, -100, 100, count)),
              1.5);
    EXPECT_LE((maxUlpError<float>([](const float* i, float* o, int n) { lrk::ipp::cos(i, o, n); },
                                  [](long double x) { return cosl(x); }, -100, 100, count)),
              1.5);
}

// The wide paths of the double functions give the two-lane functions' results element for element
// on processors with FMA3 (where the two-lane ones use it too), whatever the length of the tail.
TEST(IppLayer, WideDoubleFunctionsMatchTheTwoLaneOnesBitForBit)
{
    namespace paths = lrk::ipp::vectorpaths;
    if (!__builtin_cpu_supports("fma"))
        GTEST_SKIP() << "the two-lane functions run without FMA3 here";
    using Function = void (*)(const double*, double*, int);
    struct Case
    {
        const char* name;
        Function avx2, avx512;
        const __m128d (*twoLanes)(__m128d);
        double lo, hi;
    };
    const Case cases[] = {{"exp", paths::expAvx2, paths::expAvx512, Sleef_expd2_u10, -700.0, 700.0},
                          {"ln", paths::lnAvx2, paths::lnAvx512, Sleef_logd2_u10, 1e-5, 1e5},
                          {"atan", paths::atanAvx2, paths::atanAvx512, Sleef_atand2_u10, -30.0, 30.0}};
    // A processor whose widest path is AVX-512 is taken to run the AVX2 functions too, so both get
    // tested there.
    const bool avx512 = paths::widest() == paths::Path::avx512;
    const bool avx2 = avx512 || paths::widest() == paths::Path::avx2;
    for (const Case& c : cases)
        for (int n : {1, 3, 4, 7, 8, 13, 1001})
        {
            const auto size = std::size_t(n);
            // expected has one spare element because it is filled in pairs: for n = 3 the second
            // pair writes elements 2 and 3.
            std::vector<double> in(size, 0.0), expected(size + 1, 0.0), out(size, 0.0);
            // The power 1.7 packs the points closer together near lo, and every one stays between
            // lo and hi.
            for (int i = 0; i < n; ++i)
                in[std::size_t(i)] = c.lo + (c.hi - c.lo) * std::pow((i + 0.37) / n, 1.7);
            for (int i = 0; i < n; i += 2)
            {
                // An odd length fills the missing lane with 0. Its result, minus infinity for ln,
                // goes into the spare element, which is not compared. _mm_load_pd needs the
                // 16-byte alignment.
                alignas(16) double pair[2] = {in[std::size_t(i)], i + 1 < n ? in[std::size_t(i) + 1] : 0.0};
                _mm_store_pd(pair, c.twoLanes(_mm_load_pd(pair)));
                expected[std::size_t(i)] = pair[0];
                expected[std::size_t(i) + 1] = pair[1];
            }
            // Each wide function is paired with whether it can run here; calling one the processor
            // lacks would stop the program with an illegal instruction.
            for (const auto& [available, run] : {std::pair{avx2, c.avx2}, std::pair{avx512, c.avx512}})
            {
                if (!available)
                    continue;
                run(in.data(), out.data(), n);
                EXPECT_EQ(std::memcmp(out.data(), expected.data(), out.size() * sizeof(double)), 0)
                    << c.name << " " << n;
            }
        }
}

// The fractional part is exact: every path gives x - trunc(x) bit for bit, signs of zero, huge
// values, subnormals and non-finite values included, whatever the tail length.
TEST(IppLayer, FractionPathsMatchTheScalarFormBitForBit)
{
    namespace paths = lrk::ipp::vectorpaths;
    const double inf = std::numeric_limits<double>::infinity(), nan = std::numeric_limits<double>::quiet_NaN();
    // There are 17 values, as many as the longest length below, so a greater length would read
    // past the table. 2^52 + 1 is a whole number, while -2^51 - 0.5 is among the largest doubles
    // that still have a fraction, and gives -0.5.
    const double values[] = {0.0,  -0.0, 2.5,  -2.5, 3.0,      -3.0,    0x1p52 + 1.0, -0x1p51 - 0.5, 1e300,
                             -0.7, inf,  -inf, nan,  4.9e-324, -1e-310, 12345.678,    -0.25};
    const bool avx512 = paths::widest() == paths::Path::avx512;
    const bool avx2 = avx512 || paths::widest() == paths::Path::avx2;
    for (int n : {1, 3, 4, 7, 8, 13, 17})
    {
        const auto size = std::size_t(n);
        std::vector<double> in(values, values + size), expected(size), out(size);
        for (std::size_t i = 0; i < size; ++i)
            expected[i] = in[i] - std::trunc(in[i]);
        using Function = void (*)(const double*, double*, int);
        for (const auto& [available, run] : {std::pair<bool, Function>{avx2, paths::fractionAvx2},
                                             std::pair<bool, Function>{avx512, paths::fractionAvx512}})
        {
            if (!available)
                continue;
            run(in.data(), out.data(), n);
            EXPECT_EQ(std::memcmp(out.data(), expected.data(), size * sizeof(double)), 0) << n;
        }
        // Runs last because it overwrites in, which the wide paths above read.
        lrk::ipp::fraction(in.data(), in.data(), n);
        EXPECT_EQ(std::memcmp(in.data(), expected.data(), size * sizeof(double)), 0) << "in place " << n;
    }
}

TEST(IppLayer, TranscendentalsKeepIeeeSpecialValues)
{
    const double inf = std::numeric_limits<double>::infinity(), nan = std::numeric_limits<double>::quiet_NaN();
    const double in[5] = {0.0, -1.0, inf, -inf, nan};
    double out[5];
    // Zero gives minus infinity, a negative number NaN and infinity itself; NaN passes through.
    lrk::ipp::ln(in, out, 5);
    EXPECT_EQ(out[0], -inf);
    EXPECT_TRUE(std::isnan(out[1]));
    EXPECT_EQ(out[2], inf);
    EXPECT_TRUE(std::isnan(out[4]));
    // The two infinities give infinity and exactly 0, and e^0 must be exactly 1.
    lrk::ipp::exp(in, out, 5);
    EXPECT_EQ(out[0], 1.0);
    EXPECT_EQ(out[2], inf);
    EXPECT_EQ(out[3], 0.0);
    EXPECT_TRUE(std::isnan(out[4]));
    // Infinite inputs must give exactly plus or minus half of pi as std::atan has it.
    lrk::ipp::atan(in, out, 5);
    EXPECT_EQ(out[0], 0.0);
    EXPECT_EQ(out[2], std::atan(inf));
    EXPECT_EQ(out[3], -std::atan(inf));
    EXPECT_TRUE(std::isnan(out[4]));
    float f[3] = {0.0f, std::numeric_limits<float>::quiet_NaN(), 1.0f}, g[3], h[3];
    lrk::ipp::sinCos(f, g, h, 3);
    EXPECT_EQ(g[0], 0.0f);
    EXPECT_EQ(h[0], 1.0f);
    EXPECT_TRUE(std::isnan(g[1]));
    // Each input must be read for both results before its cosine overwrites it; the sine of 1
    // checked below would otherwise come out wrong.
    lrk::ipp::sinCos(f, g, f, 3); // cosines over the input
    EXPECT_EQ(f[0], 1.0f);
    EXPECT_NEAR(g[2], std::sin(1.0f), 1e-7f);
}

TEST(IppLayer, ComplexSplitRoundTripInPlaceOverlappingAndAtSmallAndLargeSizes)
{
    // Sizes on every route of the layer: without AVX2, FFTW on copies from 32 to 4096 points (plain
    // copies up to 2048, interleaving above) and our own engine at the others.
    for (int order : {6, 11, 12, 14})
    {
        const int n = 1 << order;
        int specBytes = 0, initBytes = 0, workBytes = 0;
        lrk::ipp::fftComplexGetSizeF32(order, lrk::ipp::fftNoScaling, lrk::ipp::hintAccurate, &specBytes, &initBytes,
                                       &workBytes);
        auto* specMemory = static_cast<uint8_t*>(lrk::ipp::malloc(std::size_t(specBytes)));
        auto* work = static_cast<uint8_t*>(lrk::ipp::malloc(std::size_t(workBytes)));
        lrk::ipp::FFTSpecComplexF32* spec = nullptr;
        ASSERT_EQ(lrk::ipp::fftComplexInitF32(&spec, order, lrk::ipp::fftNoScaling, lrk::ipp::hintAccurate, specMemory,
                                              nullptr),
                  lrk::ipp::ok);
        const std::size_t size = std::size_t(n);
        std::vector<float> re(size), im(size), r(size), i(size);
        for (std::size_t t = 0; t < size; ++t)
        {
            re[t] = std::sin(0.1f * float(t));
            im[t] = float(t % 5) - 2.0f;
        }
        // A unit impulse at t = 1 has X[k] = e^(-2 pi i k / n).
        std::vector<float> impulseRe(size, 0.0f), impulseIm(size, 0.0f), xr(size), xi(size);
        impulseRe[1] = 1.0f;
        lrk::ipp::fftForwardComplexSplit(impulseRe.data(), impulseIm.data(), xr.data(), xi.data(), spec, work);
        // At k = n/4 the factor is e^(-i pi / 2) = -i, so the parts are 0 and -1. An inverse used
        // by mistake would give +1.
        EXPECT_NEAR(xr[std::size_t(n / 4)], 0.0f, 1e-6f);
        EXPECT_NEAR(xi[std::size_t(n / 4)], -1.0f, 1e-6f);

        // Works on copies, as both transforms overwrite their arrays and re and im are the
        // reference.
        r = re;
        i = im;
        lrk::ipp::fftForwardComplexSplit(r.data(), i.data(), r.data(), i.data(), spec, work);
        lrk::ipp::fftInverseComplexSplit(r.data(), i.data(), r.data(), i.data(), spec, work);
        for (std::size_t t = 0; t < size; ++t)
        {
            // Neither direction scales, so the round trip is n times the signal.
            ASSERT_NEAR(r[t] / float(n), re[t], 1e-5f) << "order " << order << " t " << t;
            ASSERT_NEAR(i[t] / float(n), im[t], 1e-5f);
        }

        // Partly overlapping arrays (the spectrum's halves exchanged, or shifted into one buffer)
        // give the out-of-place result.
        lrk::ipp::fftForwardComplexSplit(re.data(), im.data(), xr.data(), xi.data(), spec, work);
        r = re;
        i = im;
        // The real output goes over the imaginary input and the reverse, so writing one result
        // before both inputs have been read would spoil the rest.
        lrk::ipp::fftForwardComplexSplit(r.data(), i.data(), i.data(), r.data(), spec, work);
        EXPECT_EQ(i, xr);
        EXPECT_EQ(r, xi);
        // For n = 64 the inputs lie at 64 to 127 and 128 to 191, and the outputs at 32 to 95 and
        // 96 to 159. The real output covers the first half of re; the imaginary one covers the
        // second half of re and the first half of im.
        std::vector<float> joined(3 * size);
        std::copy(re.begin(), re.end(), joined.begin() + long(size));
        std::copy(im.begin(), im.end(), joined.begin() + 2 * long(size));
        float* const base = joined.data();
        lrk::ipp::fftForwardComplexSplit(base + size, base + 2 * size, base + size / 2, base + 3 * size / 2, spec,
                                         work);
        EXPECT_TRUE(std::equal(xr.begin(), xr.end(), base + size / 2));
        EXPECT_TRUE(std::equal(xi.begin(), xi.end(), base + 3 * size / 2));
        lrk::ipp::free(work);
        lrk::ipp::free(specMemory);
    }
}

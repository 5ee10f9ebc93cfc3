#include "tests/product/engine/EngineHarness.h"

#include "vector/LRKBackends.h"
#include "vector/avx/LRKAVX.h"
#include "vector/avx2fma/LRKAVX2FMA.h"
#include "vector/avx512/LRKAVX512F.h"
#include "vector/avxfma/LRKAVXFMA.h"
#include "vector/sse41/LRKSSE41.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <ostream>
#include <string>
#include <typeinfo>
#include <vector>

using namespace lrk::test;

// Renders that reach every part of the delay rings: the longest time the settings allow (a beat
// of 8 s: 30 BPM or 2000 ms under the 1/4 multiplier) with the deepest wobble, glides, time
// crossfades, buffer switches and kills. Their output bits are pinned per vector back-end, so
// that a change of how the lines store or read their history cannot change the sound.
namespace
{
struct Event
{
    double atSeconds;
    uint32_t parameter;
    float value;
};

struct RenderCase
{
    const char* name;
    double rate;
    bool hq;
    double seconds;
    std::vector<Event> events;
    const uint64_t* hashes; // one per back-end, in the order of backEnds
};

constexpr const char* backEnds[5] = {"SSE4.1", "AVX", "AVX+FMA", "AVX2+FMA", "AVX-512F"};

// The 8 s beat with both lines at a whole beat, deep slow wobble, loud tape and strong feedback.
std::vector<Event> longestAtLowestTempo()
{
    return {{0.0, ids::Mix, 100.0f},         {0.0, ids::TempoMode, 1.0f},
            {0.0, ids::TempoBPM, 30.0f},     {0.0, ids::TempoMultiplierDiscrete, 0.0f},
            {0.0, ids::ATime, 1000.0f},      {0.0, ids::BTime, 1000.0f},
            {0.0, ids::AQuantization, 0.0f}, {0.0, ids::BQuantization, 0.0f},
            {0.0, ids::Feedback, 90.0f},     {0.0, ids::TapeAmount, 200.0f},
            {0.0, ids::TapeWobble, 45.0f},   {0.0, ids::TapeWobbleStereo, 1.0f}};
}

// Tempo from the ms field under the continuous multiplier: line A glides or crossfades to the
// whole beat, B follows A, the feedback is killed and then everything.
std::vector<Event> msModeWithChanges(float glideOn, float glideMode)
{
    return {{0.0, ids::Mix, 100.0f},
            {0.0, ids::TempoMode, 2.0f},
            {0.0, ids::TempoMS, 2000.0f},
            {0.0, ids::TempoMultiplierMode, 1.0f},
            {0.0, ids::TempoMultiplierContinuous, 0.25f},
            {0.0, ids::ATime, 400.0f},
            {0.0, ids::ABTimeSync, 0.0f},
            {0.0, ids::Feedback, 120.0f},
            {0.0, ids::TapeWobble, 100.0f},
            {0.0, ids::GlideOnOff, glideOn},
            {0.0, ids::GlideMode, glideMode},
            {0.0, ids::GlideTime, 1500.0f},
            {1.0, ids::ATime, 1000.0f},
            {1.5, ids::PingPong, 2.0f},
            {6.5, ids::KillFeedback, 1.0f},
            {6.6, ids::KillFeedback, 0.0f},
            {8.5, ids::KillAll, 1.0f},
            {8.6, ids::KillAll, 0.0f}};
}

// FNV-1a 64 of the output bits per back-end, in the order of backEnds, rendered before the delay
// lines' storage changed; the HQ ones since the integer up-converter sums its polyphase form (the
// products of the stuffed zeros left out, the same terms rounded in another order; on AVX2+FMA since
// then in lanes over outputs, one chain of fused steps per output), all since the tape EQ sums its
// partitions in one pass per aligned block and leaves out tails below the float rounding (about
// -133 dB of the exact convolution) and the tape's two paths share one output high-pass (the
// rounding of their sum). `notRendered` marks a back-end no machine at hand could render since
// (AVX-512): the case is skipped there rather than held to a figure nobody produced.
namespace pinned
{
constexpr uint64_t notRendered = 0;
constexpr uint64_t longestAtLowestTempo[5] = {0xe8829fc704c69a1eull, 0xe8829fc704c69a1eull, 0xe6aabd1ce5a62739ull,
                                              0xe6aabd1ce5a62739ull, notRendered};
constexpr uint64_t longestAtLowestTempoAt44k[5] = {0x4f6ff5e15c645ab6ull, 0x4f6ff5e15c645ab6ull, 0x4b937a6011ca4d57ull,
                                                   0x4b937a6011ca4d57ull, notRendered};
constexpr uint64_t longestAtLowestTempoHQ[5] = {0x14905326124bdaf1ull, 0x716db0de6736684eull, 0x75339f512a12cde2ull,
                                                0x7e47aa872ef69222ull, notRendered};
constexpr uint64_t msModeRelativeGlide[5] = {0x522020339f06cb92ull, 0x522020339f06cb92ull, 0x470a6322c41cdb48ull,
                                             0x470a6322c41cdb48ull, notRendered};
constexpr uint64_t msModeCrossfadeHQ[5] = {0xb9d720556ce91316ull, 0xaf096b661af72d8full, 0xbd572326e8f80b5eull,
                                           0x1f2f27018f4e0847ull, notRendered};
constexpr uint64_t defaults[5] = {0x4ca18a21eda44880ull, 0x4ca18a21eda44880ull, 0xc4c92f44688c56aaull,
                                  0xc4c92f44688c56aaull, notRendered};
} // namespace pinned

std::vector<RenderCase> renderCases()
{
    return {
        {"LongestAtLowestTempo", 48000.0, false, 17.5, longestAtLowestTempo(), pinned::longestAtLowestTempo},
        {"LongestAtLowestTempoAt44k", 44100.0, false, 17.5, longestAtLowestTempo(), pinned::longestAtLowestTempoAt44k},
        {"LongestAtLowestTempoHQ", 48000.0, true, 10.0, longestAtLowestTempo(), pinned::longestAtLowestTempoHQ},
        {"MsModeRelativeGlide", 48000.0, false, 12.0, msModeWithChanges(1.0f, 0.0f), pinned::msModeRelativeGlide},
        {"MsModeCrossfadeHQ", 48000.0, true, 10.0, msModeWithChanges(0.0f, 0.0f), pinned::msModeCrossfadeHQ},
        {"Defaults", 48000.0, false, 3.0, {}, pinned::defaults},
    };
}

// Noise bursts of 30 ms at 0 s and 4.2 s and a tone from 6 s to 6.5 s, left and right apart.
void testInput(std::size_t frames, double rate, std::vector<float>& left, std::vector<float>& right)
{
    left.assign(frames, 0.0f);
    right.assign(frames, 0.0f);
    uint32_t seed = 12345;
    const auto noise = [&seed] { return float((seed = seed * 1664525u + 1013904223u) >> 8) / 16777216.0f - 0.5f; };
    for (double start : {0.0, 4.2})
        for (std::size_t i = std::size_t(start * rate); i < std::size_t((start + 0.03) * rate) && i < frames; ++i)
        {
            left[i] = 0.5f * noise();
            right[i] = 0.5f * noise();
        }
    for (std::size_t i = std::size_t(6.0 * rate); i < std::size_t(6.5 * rate) && i < frames; ++i)
        left[i] = right[i] = 0.25f * float(std::sin(2.0 * 3.141592653589793 * 440.0 * double(i) / rate));
}

uint64_t fnv1a(const std::vector<float>& a, const std::vector<float>& b)
{
    uint64_t h = 1469598103934665603ull;
    for (const auto* x : {&a, &b})
        for (float v : *x)
        {
            uint32_t bits;
            std::memcpy(&bits, &v, sizeof bits);
            for (int k = 0; k < 4; ++k)
            {
                h ^= (bits >> (8 * k)) & 0xffu;
                h *= 1099511628211ull;
            }
        }
    return h;
}

int backEndIndex()
{
    const std::type_info& active = typeid(*vLRK::activeSIMD);
    const std::type_info* known[5] = {&typeid(LRKSSE41), &typeid(LRKAVX), &typeid(LRKAVXFMA), &typeid(LRKAVX2FMA),
                                      &typeid(LRKAVX512F)};
    for (int i = 0; i < 5; ++i)
        if (active == *known[i])
            return i;
    return -1;
}

class EngineRender : public ::testing::TestWithParam<RenderCase>
{};

void PrintTo(const RenderCase& c, std::ostream* os) { *os << c.name; }
} // namespace

TEST_P(EngineRender, KeepsItsOutputBitForBit)
{
    const RenderCase& c = GetParam();
    const double rate = c.rate;
    const uint32_t block = 512;
    EngineRun run(rate, block, c.hq);
    ASSERT_EQ(run.engine->isHQ(), c.hq);

    std::vector<float> left, right;
    const std::size_t frames = std::size_t(c.seconds * rate);
    testInput(frames, rate, left, right);
    std::vector<float> outLeft(frames), outRight(frames);
    std::size_t next = 0;
    for (std::size_t offset = 0; offset < frames; offset += block)
    {
        while (next < c.events.size() && c.events[next].atSeconds * rate <= double(offset))
        {
            run.set(c.events[next].parameter, c.events[next].value);
            ++next;
        }
        const uint32_t n = uint32_t(std::min<std::size_t>(block, frames - offset));
        run.block(left.data() + offset, right.data() + offset, outLeft.data() + offset, outRight.data() + offset, n);
    }

    const int index = backEndIndex();
    ASSERT_GE(index, 0) << "no pinned renders for this back-end";
    char actual[32];
    std::snprintf(actual, sizeof actual, "0x%016llx", static_cast<unsigned long long>(fnv1a(outLeft, outRight)));
    if (c.hashes[index] == pinned::notRendered)
        GTEST_SKIP() << c.name << " has no pinned render on " << backEnds[index] << " (this one gives " << actual
                     << ")";
    char expected[32];
    std::snprintf(expected, sizeof expected, "0x%016llx", static_cast<unsigned long long>(c.hashes[index]));
    EXPECT_STREQ(actual, expected) << c.name << " on " << backEnds[index];
}

INSTANTIATE_TEST_SUITE_P(Settings, EngineRender, ::testing::ValuesIn(renderCases()),
                         [](const ::testing::TestParamInfo<RenderCase>& info) { return info.param.name; });

TEST(EngineRender, TheLongestTimeAtTheLowestTempoEchoesAfterEightSeconds)
{
    for (bool hq : {false, true})
    {
        EngineRun run(48000.0, 512, hq);
        run.plainDelay(50.0f);
        for (const Event& e : longestAtLowestTempo())
            if (e.parameter != ids::TapeAmount && e.parameter != ids::TapeWobble && e.parameter != ids::Feedback)
                run.set(e.parameter, e.value);
        const std::size_t start = 1000, period = 8 * 48000;
        std::vector<float> left(start + period + 48000, 0.0f), right(left.size(), 0.0f), outLeft, outRight;
        for (int i = -24; i <= 24; ++i)
            left[start + i] = float(0.01 * (1.0 + std::cos(3.141592653589793 * i / 25.0)));
        run.render(left, right, outLeft, outRight, 512);
        const auto found = peaks(outLeft, 1e-4f, 1000);
        ASSERT_EQ(found.size(), 1u) << "hq " << hq;
        EXPECT_NEAR(refinedPeak(outLeft, found[0]) - double(start), double(period), 0.5) << "hq " << hq;
    }
}

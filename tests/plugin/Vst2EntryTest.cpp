#include "tests/plugin/Vst2TestHost.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

using namespace lrk::test;

namespace
{
// The default preset repeats line A 900 thousandths of a beat after the input at 120 BPM.
constexpr double defaultEchoSeconds = 0.45;
constexpr double clickSeconds = 0.1;

// Time of the first repeat after a click, found as the output's largest peak in the window where
// the repeats can fall (the dry click itself is excluded).
double firstRepeatSeconds(const std::vector<float>& output, double rate)
{
    const auto from = static_cast<std::size_t>((clickSeconds + 0.05) * rate);
    const auto to = std::min(output.size(), static_cast<std::size_t>((clickSeconds + 0.7) * rate));
    std::size_t best = from;
    for (std::size_t i = from; i < to; ++i)
        if (std::abs(output[i]) > std::abs(output[best]))
            best = i;
    return static_cast<double>(best) / rate - clickSeconds;
}

struct CallOrder
{
    const char* host;
    // Everything the host sends up to the first processReplacing, for the track's rate and the
    // host's block size.
    std::function<void(AEffect*, float rate, int block)> setUp;
};

const std::vector<CallOrder> callOrders = {
    {"suspended set-up (the interface's order; Ardour)",
     [](AEffect* e, float rate, int block) {
         dispatch(e, effOpen);
         dispatch(e, effSetSampleRate, 0, 0, nullptr, rate);
         dispatch(e, effSetBlockSize, 0, block);
         dispatch(e, effMainsChanged, 0, 1);
         dispatch(e, effStartProcess);
     }},
    {"Audacity 3.2: resumed at its default 44.1 kHz, the track's rate sent afterwards",
     [](AEffect* e, float rate, int block) {
         dispatch(e, effSetSampleRate, 0, 0, nullptr, 48000.0f);
         dispatch(e, effSetBlockSize, 0, 512);
         dispatch(e, effOpen);
         dispatch(e, effSetSampleRate, 0, 0, nullptr, 48000.0f);
         dispatch(e, effSetBlockSize, 0, 512);
         dispatch(e, effBeginSetProgram);
         dispatch(e, effSetProgram, 0, 0);
         dispatch(e, effEndSetProgram);
         dispatch(e, effSetSampleRate, 0, 0, nullptr, 44100.0f);
         dispatch(e, effSetBlockSize, 0, block);
         dispatch(e, effMainsChanged, 0, 1);
         dispatch(e, effStartProcess);
         dispatch(e, effSetSampleRate, 0, 0, nullptr, rate);
         dispatch(e, effSetBlockSize, 0, block);
     }},
    {"never told the rate before resuming, told it while running",
     [](AEffect* e, float rate, int block) {
         dispatch(e, effOpen);
         dispatch(e, effMainsChanged, 0, 1);
         dispatch(e, effSetSampleRate, 0, 0, nullptr, rate);
         dispatch(e, effSetBlockSize, 0, block);
     }},
    {"block size raised while running",
     [](AEffect* e, float rate, int block) {
         dispatch(e, effOpen);
         dispatch(e, effSetSampleRate, 0, 0, nullptr, rate);
         dispatch(e, effSetBlockSize, 0, 64);
         dispatch(e, effMainsChanged, 0, 1);
         dispatch(e, effSetBlockSize, 0, block);
     }},
};
} // namespace

TEST(Vst2Entry, RepeatsFallAtTheHostsRateInEveryCallOrder)
{
    Vst2ModuleFile module(LRK_VST2_MODULE_PATH);
    ASSERT_TRUE(module.isOpen()) << module.loadError();
    for (const CallOrder& order : callOrders)
        for (const float rate : {44100.0f, 48000.0f, 96000.0f})
            for (const int block : {512, 8192})
            {
                SCOPED_TRACE(std::string(order.host) + ", " + std::to_string(static_cast<int>(rate)) + " Hz, " +
                             std::to_string(block) + " frames");
                AEffect* effect = module.instantiate();
                ASSERT_NE(effect, nullptr);
                order.setUp(effect, rate, block);

                std::vector<float> click(static_cast<std::size_t>(rate * 0.9), 0.0f);
                click[static_cast<std::size_t>(clickSeconds * rate)] = 0.5f;
                const auto out = processStereo(effect, click, block);
                EXPECT_NEAR(firstRepeatSeconds(out[0], rate), defaultEchoSeconds, 0.5e-3);
                EXPECT_NEAR(firstRepeatSeconds(out[1], rate), defaultEchoSeconds, 0.5e-3);

                dispatch(effect, effStopProcess);
                dispatch(effect, effMainsChanged, 0, 0);
                dispatch(effect, effClose);
            }
}

TEST(Vst2Entry, ASuspendedSetUpPreparesOnlyAtResume)
{
    // Settings sent while suspended are only stored: changing them again before the resume, or
    // sending the same rate again while running, gives the same output as a plain set-up.
    Vst2ModuleFile module(LRK_VST2_MODULE_PATH);
    ASSERT_TRUE(module.isOpen()) << module.loadError();
    const float rate = 48000.0f;
    std::vector<float> noise(24000);
    unsigned seed = 1;
    for (float& sample : noise)
        sample = static_cast<float>((seed = seed * 1664525u + 1013904223u) >> 8) / 16777216.0f - 0.5f;

    const auto render = [&](const std::function<void(AEffect*)>& setUp) {
        AEffect* effect = module.instantiate();
        setUp(effect);
        auto out = processStereo(effect, noise, 256);
        dispatch(effect, effMainsChanged, 0, 0);
        dispatch(effect, effClose);
        return out;
    };
    const auto plain = render([&](AEffect* e) {
        dispatch(e, effOpen);
        dispatch(e, effSetSampleRate, 0, 0, nullptr, rate);
        dispatch(e, effSetBlockSize, 0, 256);
        dispatch(e, effMainsChanged, 0, 1);
    });
    const auto repeated = render([&](AEffect* e) {
        dispatch(e, effOpen);
        dispatch(e, effSetSampleRate, 0, 0, nullptr, 96000.0f);
        dispatch(e, effSetBlockSize, 0, 1024);
        dispatch(e, effSetSampleRate, 0, 0, nullptr, rate);
        dispatch(e, effSetBlockSize, 0, 256);
        dispatch(e, effMainsChanged, 0, 1);
        dispatch(e, effSetSampleRate, 0, 0, nullptr, rate);
        dispatch(e, effSetBlockSize, 0, 128);
    });
    EXPECT_EQ(plain, repeated);
}

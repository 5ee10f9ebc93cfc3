/*
 * Drives the built VST2 module through raw dispatcher calls and checks that timing, state and
 * audio hold up under unusual hosts. A test loads the module, creates instances, sends set-up
 * calls in a chosen order, passes audio through processStereo and closes the instances before the
 * module is unloaded. The inputs are computed from fixed formulas, so a failure can be repeated.
 * The cases cover call orders, extreme rates and block sizes, damaged chunks, a throwing host
 * callback and two threads at once.
 */
#include "tests/plugin/Vst2TestHost.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <functional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

using namespace lrk::test;

namespace
{
// The default preset repeats line A 900 thousandths of a beat after the input at 120 BPM.
constexpr double defaultEchoSeconds = 0.45;
// The click is not at the very start, so the repeat is expected at 0.1 + 0.45 = 0.55 s in the
// output.
constexpr double clickSeconds = 0.1;

// Time of the first repeat after a click, found as the output's largest peak in the window where
// the repeats can fall (the dry click itself is excluded).
double firstRepeatSeconds(const std::vector<float>& output, double rate)
{
    // The window runs from 0.15 s to 0.8 s. At 48 kHz that is about frames 7200 to 38400, with the
    // expected repeat at 26400; a further repeat at the same spacing would fall at 1.0 s, outside
    // it.
    const auto from = static_cast<std::size_t>((clickSeconds + 0.05) * rate);
    const auto to = std::min(output.size(), static_cast<std::size_t>((clickSeconds + 0.7) * rate));
    std::size_t best = from;
    // The strict comparison keeps the earliest of equal peaks. A silent output leaves best at the
    // window's start and returns about 0.05 s, far enough from 0.45 s to fail the test.
    for (std::size_t i = from; i < to; ++i)
        if (std::abs(output[i]) > std::abs(output[best]))
            best = i;
    // For a peak at frame 26400 and 48 kHz this gives 0.55 - 0.1 = 0.45 s.
    return static_cast<double>(best) / rate - clickSeconds;
}

struct CallOrder
{
    // A label for the failure trace; nothing depends on its text.
    const char* host;
    // Everything the host sends up to the first processReplacing, for the track's rate and the
    // host's block size.
    std::function<void(AEffect*, float rate, int block)> setUp;
};

// Each entry must open and resume the instance, and the last rate and block size it sends must be
// the ones passed in, because the test then processes at those values.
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
         // The rate and block size arrive here before effOpen, and are sent again after it.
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
         // The module has already resumed at 44.1 kHz and must adapt now. A delay still counted
         // for that rate, 0.45 * 44100 = 19845 frames, would last only 0.413 s on a 48 kHz track.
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
         // The instance resumes with 64 frames and is then told 512 or 8192, so anything sized at
         // the resume is too small for the blocks that follow.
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

                // 0.9 s covers the whole search window. At 48 kHz it is 43200 frames, which blocks
                // of 8192 split into five full ones and a last one of 2240.
                std::vector<float> click(static_cast<std::size_t>(rate * 0.9), 0.0f);
                click[static_cast<std::size_t>(clickSeconds * rate)] = 0.5f;
                const auto out = processStereo(effect, click, block);
                // The tolerance of 0.5 ms is 24 frames at 48 kHz, much less than the error a wrong
                // rate would cause.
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
    // The unsigned product wraps around, the shift keeps the upper 24 bits, and dividing by 2^24
    // and subtracting 0.5 gives values from -0.5 up to but not including 0.5. Seed 1 first yields
    // 3967065 / 16777216 - 0.5, about -0.2635. 24 bits fit a float exactly.
    for (float& sample : noise)
        sample = static_cast<float>((seed = seed * 1664525u + 1013904223u) >> 8) / 16777216.0f - 0.5f;

    // Each set-up gets a fresh instance, so no echoes or settings carry over between the renders.
    // The output lives in the host's own vectors and outlasts effClose.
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
        // Lowers the announced block size while running, yet render goes on with blocks of 256 for
        // both set-ups. The announcement alone must not alter the sound.
        dispatch(e, effSetBlockSize, 0, 128);
    });
    // Compares both channels sample for sample, without tolerance. The 24000 frames last 0.5 s, so
    // the first repeats at 0.45 s are part of the comparison.
    EXPECT_EQ(plain, repeated);
}

namespace
{
// The module supplies the pointer and the byte count. The bytes are copied into a string with an
// explicit length, since a chunk may contain zero bytes, and the copy stays valid when later calls
// change the module's state. A null pointer gives an empty string.
std::string chunkOf(AEffect* effect)
{
    void* chunk = nullptr;
    const auto size = dispatch(effect, effGetChunk, 0, 0, &chunk);
    return chunk == nullptr ? std::string()
                            : std::string(static_cast<const char*>(chunk), static_cast<std::size_t>(size));
}
} // namespace

TEST(Vst2Entry, EveryRateAndBlockSizeIsSafe)
{
    // Below 8 kHz the engine cannot run: the input passes through unchanged instead.
    Vst2ModuleFile module(LRK_VST2_MODULE_PATH);
    ASSERT_TRUE(module.isOpen()) << module.loadError();
    for (const float rate : {0.0f, 1.0f, 4000.0f, 7999.0f, 8000.0f, 44100.0f, 192000.0f, 768000.0f})
        for (const int block : {0, 1, 3, 65536})
        {
            SCOPED_TRACE(std::to_string(rate) + " Hz, " + std::to_string(block) + " frames");
            AEffect* effect = module.instantiate();
            ASSERT_NE(effect, nullptr);
            openAndResume(effect, rate, block);
            // Two blocks long, so a second call follows the first. A block size of 0 is announced
            // as it is, but the audio then runs in blocks of one frame.
            std::vector<float> input(static_cast<std::size_t>(std::max(block, 1)) * 2);
            // A ramp from -0.25 to 63 / 128 - 0.25 = 0.2421875, repeated every 64 frames. These
            // values are exact in a float, so the pass-through can be compared for equality.
            for (std::size_t i = 0; i < input.size(); ++i)
                input[i] = static_cast<float>(i % 64) / 128.0f - 0.25f;
            const auto out = processStereo(effect, input, std::max(block, 1));
            for (const auto& channel : out)
            {
                // 7999 Hz is the highest rate in the list that must pass through and 8000 Hz the
                // first that need not; from there on only finite samples are required.
                if (rate < 8000.0f)
                    EXPECT_EQ(channel, input);
                for (const float sample : channel)
                    ASSERT_TRUE(std::isfinite(sample));
            }
            dispatch(effect, effMainsChanged, 0, 0);
            dispatch(effect, effClose);
        }
}

TEST(Vst2Entry, ChunksOfEverySizeAreSafe)
{
    Vst2ModuleFile module(LRK_VST2_MODULE_PATH);
    ASSERT_TRUE(module.isOpen()) << module.loadError();
    AEffect* effect = module.instantiate();
    ASSERT_NE(effect, nullptr);
    openAndResume(effect, 48000.0f, 64);
    const std::string good = chunkOf(effect);
    ASSERT_GT(good.size(), 100u);

    // Every prefix of a good chunk, then as many bytes of noise, for both chunk kinds.
    std::string noise(good.size(), '\0');
    unsigned seed = 3;
    for (char& c : noise)
        c = static_cast<char>((seed = seed * 1664525u + 1013904223u) >> 24);
    // Both pointers must have the same type for the list, hence the cast of the non-const noise.
    // The sizes run from 0 to the full length, and the one instance takes all these chunks in turn
    // while resumed.
    for (const std::string* source : {&good, static_cast<const std::string*>(&noise)})
        for (std::size_t size = 0; size <= source->size(); ++size)
        {
            std::string bytes = source->substr(0, size);
            dispatch(effect, effSetChunk, 0, static_cast<VstIntPtr>(size), bytes.data());
            dispatch(effect, effSetChunk, 1, static_cast<VstIntPtr>(size), bytes.data());
        }
    // A negative size with a valid pointer, then a positive size with a null pointer: neither
    // describes readable data.
    dispatch(effect, effSetChunk, 0, -1, noise.data());
    dispatch(effect, effSetChunk, 0, 16, nullptr);

    // After all the damaged chunks, a good one must still restore the state fully: reading it back
    // has to give the same bytes.
    dispatch(effect, effSetChunk, 0, static_cast<VstIntPtr>(good.size()), const_cast<char*>(good.data()));
    EXPECT_EQ(chunkOf(effect), good);
    const auto out = processStereo(effect, std::vector<float>(256, 0.1f), 64);
    for (const float sample : out[0])
        ASSERT_TRUE(std::isfinite(sample));
    dispatch(effect, effMainsChanged, 0, 0);
    dispatch(effect, effClose);
}

namespace
{
// A host whose callback throws at every call but the version query.
VstIntPtr throwingHostCallback(AEffect*, int opcode, int, VstIntPtr, void*, float)
{
    // The version query is answered so that an instance can be created at all; the later callbacks
    // throw.
    if (opcode == audioMasterVersion)
        return 2400;
    throw std::runtime_error("host callback failed");
}
} // namespace

TEST(Vst2Entry, NoExceptionLeavesAHostCall)
{
    Vst2ModuleFile module(LRK_VST2_MODULE_PATH);
    ASSERT_TRUE(module.isOpen()) << module.loadError();
    AEffect* effect = module.instantiate(throwingHostCallback);
    ASSERT_NE(effect, nullptr);
    // Combines indices below and far above the valid range with values outside 0 to 1, NaN and
    // infinity. Reading each parameter back exercises the getter with the same indices.
    EXPECT_NO_THROW({
        openAndResume(effect, 48000.0f, 64);
        for (int index : {-1, 0, 17, 68, 69, 100000})
            for (float value : {-1.0f, 0.5f, 2.0f, std::nanf(""), INFINITY})
            {
                effect->setParameter(effect, index, value);
                (void)effect->getParameter(effect, index);
            }
    });
    std::vector<float> input(256, 0.25f);
    // Declared outside the macro, whose statement has its own scope, so that the samples can be
    // checked afterwards.
    std::vector<std::vector<float>> out;
    EXPECT_NO_THROW(out = processStereo(effect, input, 64));
    for (const auto& channel : out)
        for (const float sample : channel)
            ASSERT_TRUE(std::isfinite(sample));
    EXPECT_NO_THROW({
        dispatch(effect, effMainsChanged, 0, 0);
        dispatch(effect, effClose);
    });
}

TEST(Vst2Entry, TwoThreadsCreateProcessAndCloseInstancesAtOnce)
{
    // Mostly bare creations and closes, the calls that race inside JUCE's entry point; every
    // 25th instance also runs audio.
    Vst2ModuleFile module(LRK_VST2_MODULE_PATH);
    ASSERT_TRUE(module.isOpen()) << module.loadError();
    constexpr int rounds = 250;
    std::atomic<int> closed{0};
    std::atomic<int> processed{0};
    // The workers only count, and the expectations follow on the main thread. A refused instance
    // is skipped without counting, so it shows up as a total below the expected one.
    const auto work = [&] {
        for (int round = 0; round < rounds; ++round)
        {
            AEffect* effect = module.instantiate();
            if (effect == nullptr)
                continue;
            if (round % 25 == 0)
            {
                openAndResume(effect, 48000.0f, 64);
                const auto out = processStereo(effect, std::vector<float>(1024, 0.25f), 64);
                dispatch(effect, effMainsChanged, 0, 0);
                if (std::isfinite(out[0].back()) && std::isfinite(out[1].back()))
                    processed.fetch_add(1);
            }
            dispatch(effect, effClose);
            closed.fetch_add(1);
        }
    };
    std::thread first(work);
    std::thread second(work);
    // Both threads must end before the counters are compared and before module, which they use by
    // reference, is destroyed.
    first.join();
    second.join();
    EXPECT_EQ(closed.load(), 2 * rounds);
    // Rounds 0, 25 and so on up to 225 process audio, 10 in each thread, so 20 in total against
    // 500 closes.
    EXPECT_EQ(processed.load(), 2 * rounds / 25);
}

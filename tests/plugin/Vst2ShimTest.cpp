/*
 * Checks the opcode numbers and structure layout that the module shares with hosts, and the
 * behaviour behind them, above all the host's bypass. The expected opcodes come from hostOpcode,
 * not from the interface header, so an error in that header cannot hide by being used on both
 * sides. The instance tests resume an instance at a fixed rate and block size, send raw opcodes,
 * and close it before the module unloads. The bypass test feeds noise in consecutive sections and
 * compares the output with the delayed input.
 */
#include "tests/plugin/Vst2TestHost.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using namespace lrk::test;

namespace
{
constexpr float rate = 48000.0f;
constexpr int block = 256;

// Returns nullptr when the module gives no instance, so callers check before use. Whoever receives
// the instance ends it with close.
AEffect* resumedInstance(const Vst2ModuleFile& module)
{
    AEffect* effect = module.instantiate();
    if (effect == nullptr)
        return nullptr;
    openAndResume(effect, rate, block);
    return effect;
}

// Suspends before closing; the pointer must not be used after effClose.
void close(AEffect* effect)
{
    dispatch(effect, effMainsChanged, 0, 0);
    dispatch(effect, effClose);
}

std::string chunkOf(AEffect* effect)
{
    void* chunk = nullptr;
    const auto size = dispatch(effect, effGetChunk, 0, 0, &chunk);
    return chunk == nullptr ? std::string()
                            : std::string(static_cast<const char*>(chunk), static_cast<std::size_t>(size));
}

// The fixed seed gives the same samples in every run. Noise hardly repeats itself, so an output
// that equals the input at one exact delay over a long stretch is really the dry signal.
std::vector<float> noise(std::size_t frames)
{
    std::vector<float> samples(frames);
    unsigned seed = 7;
    for (float& sample : samples)
        sample = static_cast<float>((seed = seed * 1664525u + 1013904223u) >> 8) / 16777216.0f - 0.5f;
    return samples;
}

// Processes frames [from, to) of input through the instance into output (both channels carry the
// same input).
void run(AEffect* effect, const std::vector<float>& input, std::vector<std::vector<float>>& output, std::size_t from,
         std::size_t to)
{
    // processReplacing takes non-const pointers, so it gets copies of the input. Input and output
    // use the same offsets, which lets successive calls continue one signal.
    std::vector<float> left(input), right(input);
    for (std::size_t start = from; start < to; start += block)
    {
        const int frames = static_cast<int>(std::min<std::size_t>(block, to - start));
        float* inputs[2] = {left.data() + start, right.data() + start};
        float* outputs[2] = {output[0].data() + start, output[1].data() + start};
        effect->processReplacing(effect, inputs, outputs, frames);
    }
}
} // namespace

TEST(Vst2Shim, TheInterfaceHeaderHasTheNumbersHostsSend)
{
    EXPECT_EQ(effSetBypass, hostOpcode::setBypass);
    EXPECT_EQ(effCanDo, hostOpcode::canDo);
    EXPECT_EQ(effGetTailSize, hostOpcode::getTailSize);
    EXPECT_EQ(effIdle, hostOpcode::idle);
    EXPECT_EQ(effKeysRequired, hostOpcode::keysRequired);
    EXPECT_EQ(effBeginSetProgram, hostOpcode::beginSetProgram);
    EXPECT_EQ(effEndSetProgram, hostOpcode::endSetProgram);
    EXPECT_EQ(effGetNumMidiInputChannels, hostOpcode::getNumMidiInputChannels);
    EXPECT_EQ(effGetNumMidiOutputChannels, hostOpcode::getNumMidiOutputChannels);
    // What the module sends the host when its latency or its parameters change.
    EXPECT_EQ(audioMasterIOChanged, 13);
    EXPECT_EQ(audioMasterUpdateDisplay, 42);
    // What it reads from the host's transport.
    EXPECT_EQ(kVstSmpte2997dfps, 4);
    EXPECT_EQ(kVstSmpte60fps, 13);
    // The size and the two offsets pin the layout: flags starts at byte 84 and takes 4 bytes,
    // which ends the structure at 88 without padding.
    EXPECT_EQ(sizeof(VstTimeInfo), 88u);
    EXPECT_EQ(offsetof(VstTimeInfo, smpteFrameRate), 76u);
    EXPECT_EQ(offsetof(VstTimeInfo, flags), 84u);
}

TEST(Vst2Shim, TheModuleAnswersTheOpcodesHostsSend)
{
    Vst2ModuleFile module(LRK_VST2_MODULE_PATH);
    ASSERT_TRUE(module.isOpen()) << module.loadError();
    AEffect* effect = resumedInstance(module);
    ASSERT_NE(effect, nullptr);
    // A writable array, because dispatch takes a void pointer and a string literal is const.
    char bypass[] = "bypass";
    EXPECT_EQ(dispatch(effect, hostOpcode::canDo, 0, 0, bypass), 1);
    EXPECT_EQ(dispatch(effect, hostOpcode::setBypass, 0, 1), 1);
    EXPECT_EQ(dispatch(effect, hostOpcode::setBypass, 0, 0), 1);
    EXPECT_EQ(dispatch(effect, hostOpcode::getNumMidiInputChannels), 16);
    EXPECT_EQ(dispatch(effect, hostOpcode::getNumMidiOutputChannels), 0);
    EXPECT_EQ(dispatch(effect, hostOpcode::keysRequired), 1);
    EXPECT_EQ(dispatch(effect, hostOpcode::getTailSize), 0);
    EXPECT_EQ(dispatch(effect, hostOpcode::idle), 0);
    EXPECT_EQ(dispatch(effect, hostOpcode::beginSetProgram), 0);
    EXPECT_EQ(dispatch(effect, hostOpcode::endSetProgram), 0);
    close(effect);
}

TEST(Vst2Shim, AHostsBypassFadesToTheAlignedDryInputAndBack)
{
    Vst2ModuleFile module(LRK_VST2_MODULE_PATH);
    ASSERT_TRUE(module.isOpen()) << module.loadError();
    AEffect* effect = resumedInstance(module);
    ASSERT_NE(effect, nullptr);
    const auto latency = static_cast<std::size_t>(effect->initialDelay);

    // Rounds down to whole blocks, so a bypass change falls between two process calls. 0.6 s is
    // 28800 frames, or 112.5 blocks, and becomes 112 * 256 = 28672.
    const auto at = [](double seconds) { return static_cast<std::size_t>(seconds * rate) / block * block; };
    const std::size_t bypassOn = at(0.6), bypassOff = at(1.2), end = at(1.8);
    const auto input = noise(end);
    std::vector<std::vector<float>> out(2, std::vector<float>(end, 0.0f));
    // Dry means bit for bit equal to the input delayed by the latency, in both channels; before
    // the first delayed sample arrives, silence is expected.
    const auto isDry = [&](std::size_t i) {
        const float dry = i >= latency ? input[i - latency] : 0.0f;
        return out[0][i] == dry && out[1][i] == dry;
    };

    run(effect, input, out, 0, bypassOn);
    // Taken just before the bypass and compared while it is active, so a bypass stored in the
    // saved state would show.
    const std::string stateBefore = chunkOf(effect);
    ASSERT_EQ(dispatch(effect, hostOpcode::setBypass, 0, 1), 1);
    run(effect, input, out, bypassOn, bypassOff);
    EXPECT_EQ(chunkOf(effect), stateBefore) << "the host's bypass changed the plug-in's state";
    EXPECT_EQ(static_cast<std::size_t>(effect->initialDelay), latency);
    ASSERT_EQ(dispatch(effect, hostOpcode::setBypass, 0, 0), 1);
    run(effect, input, out, bypassOff, end);
    close(effect);

    // Before the bypass the echoes of the noise are heard.
    std::size_t processedBefore = 0;
    // Looks at frames 23808 to 28672 and wants more than half of these 4864 samples to differ from
    // the dry input.
    for (std::size_t i = at(0.5); i < bypassOn; ++i)
        processedBefore += isDry(i) ? 0 : 1;
    EXPECT_GT(processedBefore, (bypassOn - at(0.5)) / 2);

    // A 50 ms crossfade, then the dry input exactly, delayed by the reported latency.
    std::size_t lastMixed = bypassOn;
    // Finds the last sample that is not dry, so everything from there to bypassOff is exactly dry.
    // If no sample is mixed, the fade counts as one frame and fails the lower limit.
    for (std::size_t i = bypassOn; i < bypassOff; ++i)
        if (!isDry(i))
            lastMixed = i;
    const double fadeSeconds = static_cast<double>(lastMixed + 1 - bypassOn) / rate;
    EXPECT_GT(fadeSeconds, 0.045);
    // The upper limit allows one extra block: 2640 + 256 = 2896 frames against the nominal 2400.
    EXPECT_LT(fadeSeconds, 0.055 + static_cast<double>(block) / rate);

    // Back to the effect after the host ends the bypass.
    std::size_t processedAfter = 0;
    // Skips the first 4608 frames after the bypass ends, which leaves room for the fade back.
    for (std::size_t i = bypassOff + at(0.1); i < end; ++i)
        processedAfter += isDry(i) ? 0 : 1;
    EXPECT_GT(processedAfter, (end - bypassOff - at(0.1)) / 2);
}

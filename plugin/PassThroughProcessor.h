/*
 * Answers the host's callbacks with constants or empty bodies. The class has no fields of its own,
 * so saved state, programs and preparation have nothing to act on, and their calls may come in any
 * order.
 */
#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace lrk
{
// Stand-in processor of the module until the plug-in core's processor is wired in: stereo in,
// stereo out, audio passes unchanged.
class PassThroughProcessor final : public juce::AudioProcessor
{
public:
    PassThroughProcessor()
        : juce::AudioProcessor(BusesProperties()
                                   .withInput("Input", juce::AudioChannelSet::stereo(), true)
                                   .withOutput("Output", juce::AudioChannelSet::stereo(), true))
    {
    }

    const juce::String getName() const override { return "Lrk RV47 3"; }
    void prepareToPlay(double, int) override {}
    void releaseResources() override {}
    // One buffer carries the input and receives the output, so leaving it untouched is what passes
    // stereo audio through.
    void processBlock(juce::AudioBuffer<float>&, juce::MidiBuffer&) override {}
    bool isBusesLayoutSupported(const BusesLayout& layouts) const override
    {
        // A disabled main input or output has an empty channel set and is therefore refused. Mono
        // input is accepted beside the stereo default set in the constructor.
        const auto out = layouts.getMainOutputChannelSet();
        const auto in = layouts.getMainInputChannelSet();
        return out == juce::AudioChannelSet::stereo()
               && (in == juce::AudioChannelSet::stereo() || in == juce::AudioChannelSet::mono());
    }

    double getTailLengthSeconds() const override { return 0.0; }
    bool acceptsMidi() const override { return true; }
    bool producesMidi() const override { return false; }
    // Must agree with hasEditor: returning a real editor here needs true there.
    juce::AudioProcessorEditor* createEditor() override { return nullptr; }
    bool hasEditor() const override { return false; }
    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram(int) override {}
    const juce::String getProgramName(int) override { return {}; }
    void changeProgramName(int, const juce::String&) override {}
    void getStateInformation(juce::MemoryBlock&) override {}
    void setStateInformation(const void*, int) override {}
};
} // namespace lrk

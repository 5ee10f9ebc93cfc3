#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

namespace lrk::renderhost
{
// A short stereo test phrase: clicks on the beat at 120 BPM, then a few decaying tones and a
// noise burst, followed by silence so that delay tails can ring out. Deterministic.
juce::AudioBuffer<float> makeDefaultPhrase(double sampleRate, double seconds);
} // namespace lrk::renderhost

/*
 * Builds a stereo phrase in memory by writing three sections in turn into a zeroed buffer, all
 * placed on a half-second beat grid: clicks on beats 0 to 3, tones on beats 4 to 6 and noise on
 * beat 7. Each writing loop also stops at the end of the buffer, so a short duration cuts the
 * phrase off rather than overrunning.
 */
#include "tools/renderhost/DefaultPhrase.h"

#include <cmath>

namespace lrk::renderhost
{
juce::AudioBuffer<float> makeDefaultPhrase(double sampleRate, double seconds)
{
    const auto frames = static_cast<int>(std::ceil(seconds * sampleRate));
    juce::AudioBuffer<float> buffer(2, frames);
    buffer.clear();

    // At 48000 Hz a beat is 24000 frames, so the tones start at frame 96000 and the noise at
    // 168000.
    const auto beat = static_cast<int>(sampleRate * 0.5); // 120 BPM
    // Four clicks, alternating emphasis left and right.
    for (int k = 0; k < 4; ++k)
    {
        const int start = k * beat;
        for (int i = 0; i < 32 && start + i < frames; ++i)
        {
            const float env = std::exp(-static_cast<float>(i) / 6.0f);
            buffer.setSample(0, start + i, (k % 2 == 0 ? 0.9f : 0.5f) * env);
            buffer.setSample(1, start + i, (k % 2 == 0 ? 0.5f : 0.9f) * env);
        }
    }

    // Three decaying tones (A4, C#5, E5), each a quarter note long.
    const double frequencies[] = {440.0, 554.37, 659.26};
    for (int k = 0; k < 3; ++k)
    {
        const int start = (4 + k) * beat;
        for (int i = 0; i < beat && start + i < frames; ++i)
        {
            const double t = i / sampleRate;
            const float value = static_cast<float>(
                0.4 * std::sin(2.0 * juce::MathConstants<double>::pi * frequencies[k] * t) * std::exp(-t * 6.0));
            buffer.setSample(0, start + i, value);
            buffer.setSample(1, start + i, value);
        }
    }

    // A short noise burst from a fixed-seed generator.
    juce::Random random(47);
    const int noiseStart = 7 * beat;
    for (int i = 0; i < beat / 4 && noiseStart + i < frames; ++i)
    {
        const float env = 1.0f - static_cast<float>(i) / static_cast<float>(beat / 4);
        // Left and right take alternate values from one generator, so the channels differ and an
        // extra draw would change every later sample.
        buffer.setSample(0, noiseStart + i, 0.3f * env * (2.0f * random.nextFloat() - 1.0f));
        buffer.setSample(1, noiseStart + i, 0.3f * env * (2.0f * random.nextFloat() - 1.0f));
    }
    return buffer;
}
} // namespace lrk::renderhost

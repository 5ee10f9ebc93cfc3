#pragma once

#include "records/LRKChecked.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <cstdint>

// What the host's play head said at the start of the current block; rebuilt at every block
// and moved forward to each sub-block's start for the engine.
struct QRBTransportRecord
{
    LRKChecked<bool> hostIsPlaying;
    LRKChecked<double> hostTempo; // beats per minute
    LRKChecked<int32_t> hostFrameRateCode;
    LRKChecked<double> hostTimeInSeconds;
    LRKChecked<double> hostPpqPosition; // quarter notes

    void clear() noexcept
    {
        hostIsPlaying.reset();
        hostTempo.reset();
        hostFrameRateCode.reset();
        hostTimeInSeconds.reset();
        hostPpqPosition.reset();
    }
};

namespace QRBHostData
{
// 1..19 for the rates from 23.976 to 120 fps (drop-frame variants where they exist), 0 for any
// other rate.
int32_t frameRateCode(const juce::AudioPlayHead::FrameRate& rate) noexcept;

// JUCE channel types 1..24 keep their number; the first-order ambisonic channels after W are
// reordered to X, Y, Z (25 -> 26, 26 -> 27, 27 -> 25); everything else is 0.
int32_t channelTypeCode(juce::AudioChannelSet::ChannelType type) noexcept;

// JUCE's wrapper type 1..8 (VST .. LV2), else 0.
int32_t wrapperTypeCode(juce::AudioProcessor::WrapperType type) noexcept;
} // namespace QRBHostData

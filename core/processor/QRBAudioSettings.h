#pragma once

#include <cstdint>

// The audio configuration the editor and the visualisations work with. All zero without a DSP
// host. The base values are the engine's divided by its oversampling divisor (equal to the
// engine values for a divisor of 0).
struct QRBAudioSettings
{
    int32_t engineBlockSize = 0;
    int32_t baseBlockSize = 0;
    double engineSampleRate = 0.0;
    double baseSampleRate = 0.0;
    int32_t inputChannels = 0;
    int32_t outputChannels = 0;
    int32_t latencySamples = 0;

    bool operator==(const QRBAudioSettings&) const = default;
};

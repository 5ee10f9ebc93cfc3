#pragma once

#include "dsp/resampling/LRKSRC.h"

#include <cstdint>

// The pair of converters that lets an engine stage run at factor x the host rate: up from the
// host rate, down back to it, set up together, with one latency figure in host samples. The
// owner drives both converters with processSrc; there is no processing operation here.
//
// Construction allocates (engine build thread); the converters then run on one audio thread.
class LRKOversampler
{
public:
    // Throws what LRKSRC::setup throws (for example "LRKSRC: dest Sr is out of bounds" when
    // sampleRate x factor leaves 8000..1536000 Hz).
    LRKOversampler(uint32_t blockSize, double sampleRateHz, uint32_t channels, uint32_t factor, int qualityPreset);

    LRKOversampler(const LRKOversampler&) = delete;
    LRKOversampler& operator=(const LRKOversampler&) = delete;

    // Host-rate samples from an input frame to its return through both converters.
    uint32_t getLatency() const { return latency; }

    LRKSRC<float>& getUp() { return up; }
    LRKSRC<float>& getDown() { return down; }
    const LRKSRC<float>& getUp() const { return up; }
    const LRKSRC<float>& getDown() const { return down; }

private:
    // Destroyed down first, then up.
    LRKSRC<float> up;
    LRKSRC<float> down;
    uint32_t latency = 0;
};

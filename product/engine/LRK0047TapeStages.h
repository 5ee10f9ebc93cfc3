#pragma once

#include "dsp/LRKAudioBuffer.h"
#include "dsp/engine/LRKDSPParameterState.h"

#include <cstdint>
#include <map>
#include <stdexcept>

// Stand-in for the tape processor of the delay core, with the control interface the engine
// drives: the signal passes unchanged; the controls are stored so that the intake, reset and
// reseed reach them exactly as they reach the model.
class LRK0047TapePassThrough
{
public:
    LRK0047TapePassThrough(uint32_t maximumSubBlock, double rateHz, uint32_t channels, bool hq)
        : rate(rateHz), subBlock(maximumSubBlock), channelCount(channels), oversampled(hq ? 1 : 0)
    {
        controls[0] = {1.0f, 1.0f, 1, 0, 0}; // amount
        controls[1] = {0.0f, 0.0f, 1, 0, 0}; // lo-fi
    }

    // Key 0 amount (0..2), key 1 lo-fi (0..1); another key throws std::out_of_range.
    void setParameter(uint32_t key, float value)
    {
        auto it = controls.find(key);
        if (it == controls.end())
            throw std::out_of_range("invalid map<K, T> key");
        LRKDSPParameterState& s = it->second;
        if (firstStore[key] != 0)
        {
            s.value = s.previous = value;
            s.changed = 1;
            firstStore[key] = 0;
        }
        else if (value != s.value)
        {
            s.previous = s.value;
            s.value = value;
            s.rose |= uint8_t(value > s.previous);
            s.fell |= uint8_t(value < s.previous);
            s.changed = 1;
        }
    }
    float getParameter(uint32_t key) const { return controls.at(key).value; }

    void process(LRKAudioBuffer<double>& x, uint32_t n) { (void)x, (void)n; }
    void clearParameterFlags()
    {
        for (auto& [key, s] : controls)
        {
            s.changed = s.rose = s.fell = 0;
            s.previous = s.value;
        }
    }
    void reset() {}
    void reseedNoise() { noiseSeed = 0; }
    // Samples of extra latency in the oversampled curve stage (none while it passes through).
    uint32_t getOversampledDelayLatency() const { return 0; }

private:
    double rate;
    uint32_t subBlock;
    uint32_t channelCount;
    uint8_t oversampled;
    uint32_t noiseSeed = 0;
    std::map<uint32_t, LRKDSPParameterState> controls;
    uint8_t firstStore[2] = {1, 1};
};

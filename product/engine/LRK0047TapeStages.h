#pragma once

#include "dsp/LRKAudioBuffer.h"
#include "dsp/engine/LRKDSPParameterState.h"

#include <cstdint>
#include <map>
#include <stdexcept>

// Stand-ins for the tape stages of the delay core, with the control interface the engine drives:
// the processor passes the signal through unchanged and the wobble is silent; the controls are
// stored so that the intake, reset and reseed reach them exactly as they will reach the model.
class LRK0047TapePassThrough
{
public:
    LRK0047TapePassThrough(uint32_t maximumSubBlock, double rateHz, uint32_t channels, bool hq)
        : rate(rateHz), subBlock(maximumSubBlock), channelCount(channels), oversampled(hq ? 1 : 0)
    {
        controls[0] = { 1.0f, 1.0f, 1, 0, 0 }; // amount
        controls[1] = { 0.0f, 0.0f, 1, 0, 0 }; // lo-fi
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

    void process(LRKAudioBuffer<double>& x, uint32_t n) { (void) x, (void) n; }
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
    uint8_t firstStore[2] = { 1, 1 };
};

// Wow and flutter of the read positions, in samples per channel; silent for now.
class LRK0047WobblePassThrough
{
public:
    LRK0047WobblePassThrough(uint32_t channels, uint32_t subBlock, double rateHz)
        : baseDepth(float(0.05 * rateHz)), output(channels, subBlock)
    {
    }

    void setAmount(float samples) { amount = samples; }
    void setRate(float w)
    {
        if (w != rateControl)
            rateControl = w;
    }
    void setMono(bool mono) { monoFlag = mono ? 1 : 0; }
    void update() {}
    void reseed(uint32_t s)
    {
        seed = s;
        output.clear(output.getNumFrames());
    }
    // One block of modulation per channel.
    void process(uint32_t n) { output.clear(n); }

    float getBaseDepth() const { return baseDepth; }
    float getAmount() const { return amount; }
    float getRateControl() const { return rateControl; }
    bool isMono() const { return monoFlag != 0; }
    uint32_t getSeed() const { return seed; }
    const double* channel(uint32_t c) const { return output[c]; }

private:
    float baseDepth;
    float amount = 0.0f;
    float rateControl = 0.0f;
    uint8_t monoFlag = 0;
    uint32_t seed = 0;
    LRKAudioBuffer<double> output;
};

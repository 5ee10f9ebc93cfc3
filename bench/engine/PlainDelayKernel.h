#pragma once

#include <cstdint>
#include <vector>

// The default path written plainly, the yardstick for what the engine's own stages cost around
// it: per channel a line of two buffers (the input with the feedback, and the input alone), both
// written and both read at a fractional position by a four-point cubic, a one-pole low-pass and
// a soft limiter in the loop, and an equal-power wet/dry mix. Scalar float code, one sample at a
// time; nothing here is the product's code.
class PlainDelayKernel
{
public:
    PlainDelayKernel(double rateHz, uint32_t blockSize);

    void process(const float* const* in, float* const* out, uint32_t n);

private:
    struct Channel
    {
        std::vector<float> loop, plain;
        double delaySamples = 0.0;
        float lowPass = 0.0f;
        float feedback = 0.0f;
    };

    Channel channels[2];
    uint32_t write = 0;
    uint32_t size = 0;
    float lowPassCoefficient = 0.0f;
};

/*
 * Runs two independent delay channels over power-of-two rings sized by the constructor. Both
 * channels start a block from the same write position, which advances only after the second is
 * done.
 */
#include "PlainDelayKernel.h"

#include <cmath>

namespace
{
// A four-point cubic between ring[i] and ring[i + 1], at t in [0, 1).
float cubic(const std::vector<float>& ring, uint32_t mask, uint32_t i, float t)
{
    const float ym1 = ring[(i - 1) & mask], y0 = ring[i], y1 = ring[(i + 1) & mask], y2 = ring[(i + 2) & mask];
    // The weights make the curve pass through y0 at t = 0 and y1 at t = 1.
    const float c1 = 0.5f * (y1 - ym1), c2 = ym1 - 2.5f * y0 + 2.0f * y1 - 0.5f * y2;
    const float c3 = 0.5f * (y2 - ym1) + 1.5f * (y0 - y1);
    return ((c3 * t + c2) * t + c1) * t + y0;
}
} // namespace

PlainDelayKernel::PlainDelayKernel(double rateHz, uint32_t)
{
    size = 1;
    // A power of two lets a mask wrap every index, even one below zero. At 48 kHz, 384008 samples
    // are needed and size becomes 524288.
    while (size < uint32_t(8.0 * rateHz) + 8)
        size *= 2;
    const double times[2] = {0.45, 0.25}; // the engine's default times at 120 BPM
    for (uint32_t c = 0; c < 2; ++c)
    {
        channels[c].loop.assign(size, 0.0f);
        channels[c].plain.assign(size, 0.0f);
        channels[c].delaySamples = std::floor(times[c] * rateHz) + 0.63; // a fractional read
    }
    lowPassCoefficient = float(1.0 - std::exp(-2.0 * 3.14159265358979 * 5000.0 / rateHz));
}

void PlainDelayKernel::process(const float* const* in, float* const* out, uint32_t n)
{
    const uint32_t mask = size - 1;
    for (uint32_t c = 0; c < 2; ++c)
    {
        Channel& ch = channels[c];
        const double whole = std::ceil(ch.delaySamples);
        const auto back = uint32_t(whole);
        // A delay of 12000.63 gives back = 12001 and t = 0.37: the read starts at the older sample
        // and moves 0.37 towards the newer one.
        const auto t = float(whole - ch.delaySamples);
        for (uint32_t i = 0; i < n; ++i)
        {
            const uint32_t w = (write + i) & mask;
            const float x = in[c][i];
            ch.loop[w] = x + ch.feedback;
            ch.plain[w] = x;
            const uint32_t r = (write + i - back) & mask;
            const float repeat = 0.9f * cubic(ch.loop, mask, r, t) + 0.1f * cubic(ch.plain, mask, r, t);
            ch.lowPass += lowPassCoefficient * (repeat - ch.lowPass);
            const float f = 0.5f * ch.lowPass;
            // The result stays below 1 in magnitude and enters the loop with the next sample.
            ch.feedback = f / (1.0f + std::abs(f)); // soft limiter
            out[c][i] = 0.70710678f * (x + ch.lowPass);
        }
    }
    write = (write + n) & mask;
}

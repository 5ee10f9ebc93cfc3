/*
 * Makes a slow bounded random modulation for each channel. The setters only store values, so a new
 * amount or rate has no effect on process until update has turned it into bounds, step and filter
 * settings. Each block is built in place in output: random numbers, walk, filter, clip. The walk
 * states and the filter carry over between blocks.
 */
#include "product/engine/tape/LRK0047TapeWobble.h"

#include "dsp/filters/LRKBiquadSection.h"

#include <algorithm>
#include <cmath>

// Members initialise in declaration order, so clip can use baseDepth. At 48 kHz they are 2400 and
// about 5542.
LRK0047TapeWobble::LRK0047TapeWobble(uint32_t channels, uint32_t subBlock, double rateHz)
    : channelCount(channels), baseDepth(float(0.05 * rateHz)), clip(std::round(baseDepth / std::pow(0.55f, 1.4f))),
      output(channels, subBlock), shaping(channels, 1, subBlock, rateHz, true), states(channels, 0.0), table(subBlock),
      lanes(LRK0047TapeProcessorLanes::widest())
{
    shaping.setSmoothingTime(250.0);
    shaping.markSmoothingDone();
    update();
}

// Interpolates in octaves: w = 0.5 gives about 2.75 Hz, the geometric mean of the ends.
float LRK0047TapeWobble::rateHzFor(float w)
{
    return std::exp2(std::log2(0.55f) + (std::log2(13.7f) - std::log2(0.55f)) * w);
}

void LRK0047TapeWobble::update()
{
    const float w = rateControl;
    const float rate = rateHzFor(w);
    const float depth = (1.75f * w * w * w - 2.0f * w * w + 1.25f * w) / std::pow(rate, 1.4f);
    // At w = 1 the cubic is 1, so an amount of 2400 gives bounds of about 61 either side; at w = 0
    // depth is 0.
    if (depth != 0.0f)
    {
        lower = -double(depth) * amount;
        upper = double(depth) * amount;
        stepSize = double(depth) * amount * 0.25;
    }
    else
    {
        lower = upper = 0.0;
        stepSize = double(amount) * 0.25 * 0.05;
    }
    silent = stepSize == 0.0 ? 1 : 0;
    // Resonance falls from 20 dB at the slowest rate to 7.5 dB at the fastest.
    const double g = 20.0 - (double(rate) - 0.55) * 12.5 / 13.15;
    shaping.setParameters(rate, -g, std::pow(10.0, g / 20.0), 0.0, LRKFilterType::lowPass);
}

void LRK0047TapeWobble::reseed(uint32_t seedValue)
{
    seed = seedValue;
    table.reseed(seedValue);
    std::fill(states.begin(), states.end(), 0.0);
    output.clear(output.getNumFrames());
    settledSilent = 0;
}

void LRK0047TapeWobble::process(uint32_t n)
{
    if (lower == 0.0 && upper == 0.0 && std::all_of(states.begin(), states.end(), [](double s) { return s == 0.0; }))
    {
        if (settledSilent != 0)
            return;
        // The output holds zeros from here on once the shaping filter holds no state either.
        bool filterSilent = true;
        for (uint32_t c = 0; c < channelCount; ++c)
            filterSilent = filterSilent && shaping.getChannel(c).isSettledSilent();
        if (filterSilent)
        {
            // Clears every frame, not just n, because later skipped blocks return without writing
            // and may be longer.
            output.clear(output.getNumFrames());
            settledSilent = 1;
            return;
        }
    }
    settledSilent = 0;
    const uint32_t walking = monoFlag != 0 ? std::min(1u, channelCount) : channelCount;
    for (uint32_t c = 0; c < walking; ++c)
    {
        double* y = output[c];
        if (silent != 0)
            std::fill(y, y + n, 0.0);
        else
            table.process(y, n);
    }
    // The walks of a channel pair in the lanes of one register, so that their latencies overlap.
    uint32_t c = 0;
    for (; c + 2 <= walking; c += 2)
        lanes.walkPair(output[c], output[c + 1], stepSize, lower, upper, &states[c], &states[c + 1], n);
    for (; c < walking; ++c)
    {
        double* y = output[c];
        double s = states[c];
        for (uint32_t i = 0; i < n; ++i)
        {
            // The stored state is the clamped one: 0.9 + 0.25 with upper at 1 keeps 1, so the next
            // negative number leaves the bound at once.
            s = std::clamp(s + y[i] * stepSize, lower, upper);
            y[i] = s;
        }
        states[c] = s;
    }
    // Copied ahead of the filter, so in mono each channel's filter state keeps advancing.
    for (uint32_t c = walking; c < channelCount; ++c)
        std::copy(output[0], output[0] + n, output[c]);
    shaping.processBuffer(output, n);
    // Resonance can push the filtered walk past its bounds, so the clip comes last.
    lanes.clampInPlace(output.getChannelPointers(), channelCount, -double(clip), double(clip), n);
}

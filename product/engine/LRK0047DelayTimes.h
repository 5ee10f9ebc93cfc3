#pragma once

#include "dsp/engine/LRKDSPParameterState.h"
#include "product/engine/LRK0047ParameterIds.h"

#include <array>
#include <cstdint>
#include <vector>

// Delay times as fractions of a beat, pulled toward the enabled note divisions and converted to
// samples at the delay core's rate. Pure functions of the parameter states and the host tempo;
// audio thread, no allocation.
namespace LRK0047DelayTimes
{
// Used in "BPM Sync" while the host has reported no usable tempo.
inline constexpr double defaultHostTempoBpm = 120.0;

// Beat fractions of the grid entries of one line, in ascending parameter order.
using Grid = std::array<double, LRK0047ParameterIds::gridSize>;
// From the product's quantize maps (A: parameters 49..58, B: 59..68).
const Grid& gridA();
const Grid& gridB();

// Beats per minute after the tempo source and the multiplier; not clamped in "MS" mode.
float currentTempo(const std::vector<LRKDSPParameterState>& states, double hostTempoBpm);

// Moves time (thousandths of a beat) by amountPercent / 100 of the way toward the nearest of the
// `count` ascending divisions (thousandths); a value on a midpoint goes toward the shorter one.
float quantize(float time, float amountPercent, const float* divisions, uint32_t count);

// The quantised time of a line (thousandths of a beat) from its time, amount and grid switches.
float quantizedTime(const std::vector<LRKDSPParameterState>& states, uint32_t timeIndex, uint32_t amountIndex,
                    uint32_t firstGridIndex, const Grid& grid);

struct Times
{
    float beatSamples = 0.0f; // one beat at the core rate
    float aSamples = 0.0f;    // line A's target before rounding and latency offset
    float bSamples = 0.0f;
    float thirtySecondSamples = 0.0f; // the shortest division (1/8 beat)
};

Times compute(const std::vector<LRKDSPParameterState>& states, double hostTempoBpm, double coreRateHz);
} // namespace LRK0047DelayTimes

/*
 * Turns the time, grid, tempo and sync parameters into both lines' delays in samples. compute
 * drives the rest: quantizedTime gathers a line's enabled divisions and lets quantize pull the
 * time toward one of them, currentTempo sets the length of a beat, and thousandths of a beat then
 * become samples. The grids are built once, on first use; nothing else is kept between calls.
 */
#include "product/engine/LRK0047DelayTimes.h"

#include "product/tables/LRK0047Layout.h"

#include <algorithm>
#include <cmath>

namespace ids = LRK0047ParameterIds;

namespace LRK0047DelayTimes
{
namespace
{
// Takes the lengths in ascending key order, so entry i pairs with switch firstGridIndex + i;
// surplus lengths are dropped and absent ones stay 0.
Grid gridFrom(const std::map<int32_t, LRK0047Params::NoteLength>& map)
{
    Grid g{};
    uint32_t i = 0;
    for (const auto& [index, length] : map)
        if (i < g.size())
            g[i++] = length.beats();
    return g;
}
} // namespace

const Grid& gridA()
{
    static const Grid g = gridFrom(LRK0047Params::quantizeMapA());
    return g;
}

const Grid& gridB()
{
    static const Grid g = gridFrom(LRK0047Params::quantizeMapB());
    return g;
}

float currentTempo(const std::vector<LRKDSPParameterState>& s, double hostTempoBpm)
{
    float tempo;
    const float mode = s[ids::TempoMode].value;
    if (mode == 2.0f)
    {
        tempo = 60000.0f / s[ids::TempoMS].value;
    }
    else
    {
        if (mode == 0.0f)
        {
            const bool usable = std::isfinite(hostTempoBpm) && hostTempoBpm > 0.0;
            tempo = float(usable ? hostTempoBpm : defaultHostTempoBpm);
        }
        else
        {
            tempo = s[ids::TempoBPM].value;
        }
        // Clamped before the multiplier, so the result can still leave this range: 300 times 4
        // gives 1200.
        tempo = std::clamp(tempo, 30.0f, 300.0f);
    }

    if (s[ids::TempoMultiplierMode].value == 0.0f)
    {
        static constexpr float multipliers[5] = {0.25f, 0.5f, 1.0f, 2.0f, 4.0f};
        const float d = s[ids::TempoMultiplierDiscrete].value;
        const int choice = std::isfinite(d) ? int(d) : -1;
        tempo *= (choice >= 0 && choice < 5) ? multipliers[choice] : 0.0f;
    }
    else
    {
        tempo *= s[ids::TempoMultiplierContinuous].value;
    }
    return tempo;
}

float quantize(float c, float amountPercent, const float* e, uint32_t count)
{
    // Written as a negated test so that a NaN amount also returns the time unmoved.
    if (!(amountPercent > 0.0f) || count == 0)
        return c;
    const float h = amountPercent / 100.0f;
    // Stops at the first midpoint not below c. With divisions 250 and 500 at 50 percent, 375 moves
    // to 312.5, while 400 lies past the midpoint and moves to 450.
    for (uint32_t i = 0; i + 1 < count; ++i)
        if (c <= (e[i + 1] - e[i]) * 0.5f + e[i])
            return c + (e[i] - c) * h;
    return c + (e[count - 1] - c) * h;
}

float quantizedTime(const std::vector<LRKDSPParameterState>& s, uint32_t timeIndex, uint32_t amountIndex,
                    uint32_t firstGridIndex, const Grid& grid)
{
    const float c = s[timeIndex].value;
    const float amount = s[amountIndex].value;
    if (!(amount > 0.0f))
        return c;
    float enabled[ids::gridSize];
    uint32_t count = 0;
    for (uint32_t i = 0; i < ids::gridSize; ++i)
        if (s[firstGridIndex + i].value > 0.0f)
            enabled[count++] = float(grid[i] * 1000.0);
    return quantize(c, amount, enabled, count);
}

Times compute(const std::vector<LRKDSPParameterState>& s, double hostTempoBpm, double coreRateHz)
{
    const float c = quantizedTime(s, ids::ATime, ids::AQuantization, ids::AQuantize32nd, gridA());
    const float d = quantizedTime(s, ids::BTime, ids::BQuantization, ids::BQuantize32nd, gridB());
    const float tempo = currentTempo(s, hostTempoBpm);

    Times t;
    // At 120 BPM and 48000 Hz this is 500 ms times 48, or 24000 samples.
    t.beatSamples = (60000.0f / tempo) * (float(coreRateHz) / 1000.0f);
    t.aSamples = c / 1000.0f * t.beatSamples;
    const float sync = s[ids::ABTimeSync].value;
    // Sync 0 gives B line A's time and 100 its own; c = 1000, d = 500 and sync 25 give 875.
    t.bSamples = ((1.0f - sync * 0.01f) * (c - d) + d) / 1000.0f * t.beatSamples;
    t.thirtySecondSamples = float(gridA()[0]) * t.beatSamples;
    return t;
}
} // namespace LRK0047DelayTimes

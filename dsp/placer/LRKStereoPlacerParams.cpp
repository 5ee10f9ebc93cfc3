/*
 * Turns plain parameter values into legal or normalised ones, backed by one compile-time row of
 * range, default and step per parameter. A raw value enters through constrain, which snaps it to
 * the row's grid and then clamps it. toNormalised stands apart: it uses range constants of its own
 * and neither snaps nor reads a row. The functions keep no state, so they can be called in any
 * order.
 */
#include "dsp/placer/LRKStereoPlacerParams.h"

#include <algorithm>
#include <cmath>

namespace LRKStereoPlacerParams
{
namespace
{
// (index, min, max, default, step, scale, key, no special snapping, ten times finer below 10);
// every step mode of the record gets (step, scale), no record has a divisor.
constexpr LRKDSPParameterSpec record(int32_t index, float lo, float hi, float defaultValue, int32_t step, int32_t scale,
                                     const char* key, uint8_t noSpecial = 0, uint8_t finerBelowTen = 0)
{
    LRKDSPParameterSpec s;
    s.index = index;
    s.minValue = lo;
    s.maxValue = hi;
    s.defaultValue = defaultValue;
    s.stepFine = {step, scale};
    s.stepCoarse = {step, scale};
    s.stepStandard = {step, scale};
    // snapToStep reads this field as a yes/no flag, not as a digit count; nonzero turns off both
    // of its step adjustments.
    s.coarseSignificantDigits = noSpecial;
    s.finerBelowTen = finerBelowTen;
    s.divisor = -1.0f;
    s.key = key;
    return s;
}

// Lookups go by position, not by the stored index, so each row must sit at the place its index
// names.
constexpr std::array<LRKDSPParameterSpec, parameterCount> records{{
    record(0, 0.0f, 1.0f, 1.0f, 1, 1, "power"),
    record(1, -100.0f, 100.0f, 0.0f, 1, 1, "mp", 1),
    record(2, 0.0f, 1.0f, 1.0f, 1, 1, "lpoo"),
    record(3, 0.0f, 100.0f, 100.0f, 1, 1, "lpa"),
    record(4, 0.0f, 1.0f, 0.0f, 1, 1, "lpf"),
    record(5, 0.0f, 1.0f, 0.0f, 1, 1, "lpm"),
    record(6, 0.0f, 1.0f, 1.0f, 1, 1, "dpoo"),
    record(7, 0.0f, 100.0f, 0.0f, 1, 1, "dpa"),
    record(8, 0.0f, 1.0f, 0.0f, 1, 1, "dpf"),
    record(9, 0.0f, 5.0f, 0.0f, 1, 1, "dpm"),
    record(10, 0.0f, 1.0f, 1.0f, 1, 1, "spoo"),
    record(11, 0.0f, 100.0f, 0.0f, 1, 1, "spa"),
    record(12, 0.0f, 1.0f, 0.0f, 1, 1, "spf"),
    record(13, 0.0f, 1.0f, 1.0f, 1, 1, "ppoo"),
    record(14, 0.0f, 100.0f, 0.0f, 1, 1, "ppa"),
    record(15, 0.0f, 1.0f, 0.0f, 1, 1, "ppf"),
    record(16, 0.0f, 1.0f, 0.0f, 1, 1, "ppm"),
    record(17, -24.0f, 12.0f, 0.0f, 1, 100, "lt"),
    record(18, -24.0f, 12.0f, 0.0f, 1, 100, "rt"),
    record(19, 0.0f, 1.0f, 0.0f, 1, 1, "lph"),
    record(20, 0.0f, 1.0f, 0.0f, 1, 1, "rph"),
    record(21, 0.0f, 1.0f, 0.0f, 1, 1, "flp"),
    record(22, 0.0f, 4.0f, 2.0f, 1, 1, "lpl"),
    record(23, 0.0f, 1.0f, 1.0f, 1, 1, "lpvc"),
    record(24, 10.0f, 2500.0f, 250.0f, 5, 1, "pgt", 0, 1),
    record(25, 0.0f, 200.0f, 100.0f, 1, 1, "sw"),
}};
} // namespace

const std::array<LRKDSPParameterSpec, parameterCount>& table() { return records; }

float snapToStep(uint32_t index, float x)
{
    if (index >= parameterCount)
        return x;
    const LRKDSPParameterSpec& r = records[index];
    float step = float(r.stepFine.numerator);
    float scale = float(r.stepFine.denominator);
    const bool noSpecial = r.coarseSignificantDigits != 0;
    // For positive x the step grows tenfold per decade from 1000 up: 1234 gives a factor of 10, so
    // a step of 1 at scale 1 yields 1230.
    if (r.significantDigits != 0 && !noSpecial)
        step *= std::round(std::pow(10.0f, std::max(std::floor(std::log10(x)) - 2.0f, 0.0f)));
    else if (!noSpecial && r.finerBelowTen != 0 && std::fabs(x) < 10.0f)
        scale *= 10.0f;
    // Rounds in units of step / scale: 1 / 100 takes -3.456 to -346 units, so -3.46; 5 / 1 takes
    // 252 to 50 units, so 250.
    return step * std::trunc(std::round(scale * x / step)) / scale;
}

float constrain(uint32_t index, float x)
{
    if (index >= parameterCount)
        return x;
    const LRKDSPParameterSpec& r = records[index];
    // Tested first, since NaN would pass through both the rounding and the clamp.
    if (std::isnan(x))
        return r.defaultValue;
    float lo = r.minValue;
    float hi = r.maxValue;
    if (r.divisor > 0.0f)
    {
        lo = std::max(r.minValue, r.minValue / r.divisor);
        hi = std::min(r.maxValue, r.maxValue / r.divisor);
    }
    // The clamp comes last because snapping can leave a value out of range: a glide time of 7.3
    // snaps to 7.5, then becomes 10.
    return std::clamp(snapToStep(index, x), lo, hi);
}

float toNormalised(uint32_t index, float x)
{
    float n;
    // These offsets and spans repeat the table's ranges, so a range changed there must be changed
    // here too.
    switch (index)
    {
        case panPosition: n = (x + 100.0f) / 200.0f; break;
        case levelAmount:
        case delayAmount:
        case spectralAmount:
        case phaseAmount: n = x / 100.0f; break;
        case delayScale: n = x / 5.0f; break;
        case leftTrim:
        case rightTrim: n = (x + 24.0f) / 36.0f; break;
        case panLaw: n = x * 0.25f; break;
        // The floor at 0 keeps pow from a negative base, which would give NaN; 250 gives 0.0964,
        // then about 0.102.
        case panGlideTime: n = std::pow(std::max((x - 10.0f) / 2490.0f, 0.0f), 0.9771694f); break;
        case stereoWidth: n = x / 200.0f; break;
        default: n = index < parameterCount ? x : 0.0f; break;
    }
    return std::isnan(n) ? 0.0f : std::clamp(n, 0.0f, 1.0f);
}
} // namespace LRKStereoPlacerParams

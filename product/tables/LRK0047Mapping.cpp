#include "product/tables/LRK0047DSPParams.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace
{
using LRK0047Params::parameterCount;

const LRKDSPParameterSpec& specOf(unsigned index) { return LRK0047Params::dspParameterSpecs()[index]; }

// Forward laws; all arithmetic in single precision. The rational laws put a chosen value at
// n = 0.5 (500 ms, 120 BPM, 50 %, 1000 ms); the output-gain law is a curve in the gain domain.
float forwardLaw(unsigned index, float x)
{
    switch (index)
    {
        case 2:
        case 7: // delay times, 125..1000 ms
            return std::pow((x - 125.0f) / 875.0f, 0.8180679f);
        case 3:
        case 5:
        case 8:
        case 15:
        case 18:
        case 29:
        case 39:
        case 40:
        case 46: return x / 100.0f;
        case 4:
        case 9:
        case 33:
        case 34: // three-way choices
            return 0.5f * x;
        case 10: // TempoBPM
            return (60.0f - 2.0f * x) / (-240.0f - x);
        case 11: // TempoMS
            return (136.36363f - 1.3636364f * x) / (-590.9091f - x);
        case 12: // TempoMultiplierDiscrete
            return 0.25f * x;
        case 13: // TempoMultiplierContinuous, 0.25..4 in octaves
            return (std::log2(x) + 2.0f) * 0.25f;
        case 16: // Feedback
            return -1.5f * x / (-100.0f - x);
        case 17: // OutputGain, -36..24 dB
            return (x + 36.0f) / 60.0f;
        case 24:
        case 25:
        case 26: // tape, 0..200 %
            return x / 200.0f;
        case 30: // FilterFreq, logarithmic over 20..20000 Hz
            return (std::log(x) - 2.9957323f) * 0.14476483f;
        case 31:
        case 35:
        case 36: // pans, -100..100
            return (x + 100.0f) / 200.0f;
        case 37:
        case 38: // line output gains, -96..12 dB
            return (std::pow(std::exp(0.115129255f * x) / 3.9810717f, 0.25118864f) - 0.044013035f) / 0.955987f;
        case 42: // GlideTime
            return (11.235955f - 1.1235955f * x) / (-1224.7191f - x);
        default: return x;
    }
}

float inverseLaw(unsigned index, float n)
{
    switch (index)
    {
        case 2:
        case 7: return std::pow(n, 1.2223924f) * 875.0f + 125.0f;
        case 3:
        case 5:
        case 8:
        case 15:
        case 18:
        case 29:
        case 39:
        case 40:
        case 46: return 100.0f * n;
        case 4:
        case 9:
        case 33:
        case 34: return 2.0f * n;
        case 10: return (-60.0f - 240.0f * n) / (n - 2.0f);
        case 11: return (-136.36363f - 590.9091f * n) / (n - 1.3636364f);
        case 12: return 4.0f * n;
        case 13: return std::exp2(4.0f * n - 2.0f);
        case 16: return -100.0f * n / (n - 1.5f);
        case 17: return 60.0f * n - 36.0f;
        case 24:
        case 25:
        case 26: return 200.0f * n;
        case 30: return std::exp(6.9077554f * n + 2.9957323f);
        case 31:
        case 35:
        case 36: return 200.0f * n - 100.0f;
        case 37:
        case 38: return 8.685889f * std::log(3.9810717f * std::pow((n + 0.046039365f) * 0.955987f, 3.9810717f));
        case 42: return (-11.235955f - 1224.7191f * n) / (n - 1.1235955f);
        default: return n;
    }
}

LRKParameterStep refined(LRKParameterStep step, const LRKDSPParameterSpec& spec)
{
    const float tenfold = static_cast<float>(step.numerator) / (10.0f * static_cast<float>(step.denominator));
    if (tenfold >= spec.stepFine.value())
        return {step.numerator, step.denominator * 10};
    return step;
}

// Grows the numerator so the value keeps three significant digits (12500 Hz steps by 100).
// Values at or below 0 have no decade and keep the step; the factor is capped so the product
// stays an int32 for any input.
int32_t grownNumerator(int32_t numerator, float x)
{
    float exponent = std::floor(std::log10(x)) - 2.0f;
    if (!(exponent > 0.0f))
        exponent = 0.0f;
    const int64_t factor = static_cast<int64_t>(std::round(std::pow(10.0f, std::min(exponent, 9.0f))));
    return static_cast<int32_t>(std::min<int64_t>(static_cast<int64_t>(numerator) * factor, INT32_MAX));
}

LRKParameterStep powerOfTwoStep(float x)
{
    float exponent = std::round(std::log2(x));
    if (std::isnan(exponent))
        exponent = 0.0f;
    const int e = static_cast<int>(std::clamp(exponent, -30.0f, 30.0f));
    if (e < 0)
        return {1, int32_t{1} << -e};
    return {int32_t{1} << e, 1};
}

// (n * round(d * x / n)) / d with the quotient rounded half away from zero and the product
// formed in int32. Quotients whose product would leave int32 take the same arithmetic in double.
float snapWith(float x, LRKParameterStep step)
{
    if (!std::isfinite(x))
        return x;
    const float quotient = static_cast<float>(step.denominator) * x / static_cast<float>(step.numerator);
    const float rounded = std::round(quotient);
    if (std::fabs(static_cast<double>(rounded) * step.numerator) < 2147483647.0)
    {
        const int32_t multiple = static_cast<int32_t>(rounded) * step.numerator;
        return static_cast<float>(multiple) / static_cast<float>(step.denominator);
    }
    return static_cast<float>(static_cast<double>(rounded) * step.numerator / step.denominator);
}
} // namespace

LRKParameterStep controlParameterStep(unsigned index, float x, int mode)
{
    if (index >= parameterCount)
        return {1, 1};
    const LRKDSPParameterSpec& spec = specOf(index);
    LRKParameterStep step = mode == LRK0047Params::stepModeCoarse     ? spec.stepCoarse
                            : mode == LRK0047Params::stepModeStandard ? spec.stepStandard
                                                                      : spec.stepFine;
    const float magnitude = std::fabs(x);

    if (spec.significantDigits != 0 || spec.coarseSignificantDigits != 0)
    {
        if (mode == LRK0047Params::stepModeCoarse && magnitude < spec.stepCoarse.value())
            return refined(step, spec);
        if (!(spec.coarseSignificantDigits != 0 && mode == LRK0047Params::stepModeFine))
            step.numerator = grownNumerator(step.numerator, x);
        return step;
    }
    if (spec.finerBelowTen != 0 && mode != LRK0047Params::stepModeCoarse)
    {
        if (magnitude < 10.0f)
            step.denominator *= 10;
        return step;
    }
    if (spec.refineBelowOne != 0 || spec.refineBelowOneTime != 0)
    {
        if (mode != LRK0047Params::stepModeFine && magnitude < 1.0f)
            return refined(step, spec);
        return step;
    }
    if (spec.powerOfTwoCoarse != 0 && mode != LRK0047Params::stepModeFine && step.numerator == step.denominator)
        return powerOfTwoStep(x);
    return step;
}

float controlSnapAndClampParameter(unsigned index, float x, int mode)
{
    if (index >= parameterCount)
        return 0.0f;
    const LRKDSPParameterSpec& spec = specOf(index);
    if (std::isnan(x))
        return spec.defaultValue;

    float lo = spec.minValue;
    float hi = spec.maxValue;
    if (spec.divisor > 0.0f)
    {
        lo = std::max(lo, lo / spec.divisor);
        hi = std::min(hi, hi / spec.divisor);
    }
    if (hi < lo)
        std::swap(lo, hi);

    // Anything more than one span outside the range snaps to beyond the bound anyway; pulling
    // it in first keeps the step quotient far inside int32 (99999999999 % feedback, infinities).
    const float span = hi - lo;
    const float held = std::clamp(x, lo - span, hi + span);
    const float snapped = snapWith(held, controlParameterStep(index, held, mode));
    if (snapped <= lo)
        return lo;
    if (snapped >= hi)
        return hi;
    return snapped;
}

float controlDenormaliseParameter(unsigned index, float normalised)
{
    return LRK0047Params::fromNormalised(index, normalised);
}

float controlNormaliseParameter(unsigned index, float plain) { return LRK0047Params::toNormalised(index, plain); }

float controlChoiceMultiplier(unsigned index, int choice)
{
    constexpr float multipliers[] = {0.25f, 0.5f, 1.0f, 2.0f, 4.0f};
    if (index != 12 || choice < 0 || choice > 4)
        return 0.0f;
    return multipliers[choice];
}

namespace LRK0047Params
{
float toNormalised(unsigned index, float plain) { return index < parameterCount ? forwardLaw(index, plain) : 0.0f; }

float fromNormalisedUnclamped(unsigned index, float normalised)
{
    return index < parameterCount ? inverseLaw(index, normalised) : 0.0f;
}

float fromNormalised(unsigned index, float normalised)
{
    if (index >= parameterCount)
        return 0.0f;
    if (std::isnan(normalised))
        return specOf(index).defaultValue;
    // Held to 0..1 before the law: the rational laws have poles just above 1 (GlideTime at
    // 1.12, Feedback at 1.5), past which they would return a value near the wrong bound.
    return constrain(index, inverseLaw(index, std::clamp(normalised, 0.0f, 1.0f)));
}

float snapToStep(unsigned index, float plain)
{
    if (index >= parameterCount)
        return 0.0f;
    return snapWith(plain, controlParameterStep(index, plain, stepModeFine));
}

float constrain(unsigned index, float plain) { return controlSnapAndClampParameter(index, plain, stepModeFine); }
} // namespace LRK0047Params

/*
 * Limits a signal to a band and evens out its loudness, with click-free switching between bypass
 * and filter. Parameter values become two cut frequencies, and these set the filters and the
 * targets of three eased switches. Each block first advances the switches, then takes one of three
 * ways: bypass, the chain in place, or the chain on a split-off share that is added back. The
 * chain measures its input, filters it and applies the compensation gain. A settle clock,
 * restarted while the main switch moves, decides when the crossfade way may be left.
 */
#include "product/engine/filter/LRK0047DelayFilter.h"

#include "dsp/filters/LRKBiquadSection.h"
#include "product/engine/LRK0047ParameterIds.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr double butterworthQ = 0.7071067811865476;
constexpr double settleMs = 100.0;

// Also brings a cut a hair off the end of the range back to exactly 20.0, which setParameters
// compares against.
double roundToTenthHz(float x) { return std::round(double(x) / 0.1) * 0.1; }
} // namespace

LRK0047DelayFilter::LRK0047DelayFilter(uint32_t channels, uint32_t blockSize, double sampleRateHz,
                                       LRKResetCallbackList& callbacks)
    : channelCount(channels), sampleRate(sampleRateHz), lowPass(channels, blockSize, sampleRateHz),
      highPass(channels, blockSize, sampleRateHz), scratch(channels, blockSize), switched(channels, blockSize),
      highPassOn(blockSize, sampleRateHz, callbacks), lowPassOn(blockSize, sampleRateHz, callbacks),
      filterOn(blockSize, sampleRateHz, callbacks), compensation(channels, blockSize, sampleRateHz)
{
    registerBiquadSCallback(callbacks, &LRKBiquadS<double>::reset, lowPass);
    registerBiquadSCallback(callbacks, &LRKBiquadS<double>::jumpToTargets, lowPass);
    registerBiquadSCallback(callbacks, &LRKBiquadS<double>::reset, highPass);
    registerBiquadSCallback(callbacks, &LRKBiquadS<double>::jumpToTargets, highPass);
    setParameters(0.0f, 0.0f, 1000.0f);
}

LRK0047DelayFilter::Cuts LRK0047DelayFilter::computeCuts(float onOff, float amountPercent, float frequencyHz)
{
    // These two values stand for "cut off" in setParameters, so they must stay equal to the ones
    // it tests.
    if (onOff != 1.0f || amountPercent == 0.0f)
        return {20.0, 20000.0};
    // Single precision like the parameter values: position of the centre on a log scale from
    // 20 Hz to 20 kHz, mapped into [log2 20 + 0.25, log2 20000 - 0.25] octaves.
    const float p = (std::log(std::max(frequencyHz, 1.0e-3f)) - 2.9957323f) * 0.14476483f;
    // g is the centre in octaves (log2 Hz). At 1000 Hz and 100 %, h is 0 and the cuts lie a
    // quarter octave either side, near 822 and 1162 Hz; at 50 % each edge goes halfway to its end
    // of the range, near 128 and 4821 Hz.
    const float g = p * 9.465784f + 4.5719275f;
    const float h = 1.0f - amountPercent * 0.01f;
    const float low = std::exp2(g - (g - 4.5719275f) * h - 0.25f);
    const float high = std::exp2((14.037712f - g) * h + g + 0.25f);
    return {roundToTenthHz(low), roundToTenthHz(high)};
}

void LRK0047DelayFilter::setParameters(float onOff, float amountPercent, float frequencyHz)
{
    cuts = computeCuts(onOff, amountPercent, frequencyHz);
    const bool lowOn = cuts.lowCutHz != 20.0;
    const bool highOn = cuts.highCutHz != 20000.0;
    filterOn.setTarget(lowOn || highOn ? 1.0 : 0.0);
    highPassOn.setTarget(lowOn ? 1.0 : 0.0);
    lowPassOn.setTarget(highOn ? 1.0 : 0.0);
    // Asked after setTarget, so that a switch started by this very call restarts the clock.
    if (filterOn.isActive())
        settleTimeMs = 0.0;
    highPass.setParameters(cuts.lowCutHz, 0.0, butterworthQ, 0.0, LRKFilterType::highPass);
    lowPass.setParameters(cuts.highCutHz, 0.0, butterworthQ, 0.0, LRKFilterType::lowPass);
}

void LRK0047DelayFilter::process(LRKAudioBuffer<double>& x, uint32_t n)
{
    if (n == 0)
        return;
    // The switches advance once per block, before anything below reads them.
    highPassOn.computeBlock(n);
    lowPassOn.computeBlock(n);
    filterOn.computeBlock(n);
    if (filterOn.isActive())
        settleTimeMs = 0.0;

    if (!filterOn.isActive() && settleTimeMs >= settleMs)
    {
        if (filterOn.getOutput() == 1.0)
        {
            active = 1;
            runChain(x, n);
        }
        else if (active != 0)
        {
            // Done once on the way to bypass, active guarding it, so that the next switch-on
            // starts from empty filters and detectors.
            clearStates();
            active = 0;
        }
        return;
    }

    // Crossfade between the dry and the filtered share while switching or settling.
    active = 1;
    const uint32_t channels = std::min(channelCount, x.getNumChannels());
    for (uint32_t c = 0; c < channels; ++c)
        filterOn.splitByValue(x[c], x[c], scratch[c], n);
    runChain(scratch, n);
    for (uint32_t c = 0; c < channels; ++c)
        for (uint32_t i = 0; i < n; ++i)
            x[c][i] += scratch[c][i];
    // 480 frames at 48 kHz add 10 ms; the limit is tested at the start of the next block.
    settleTimeMs += double(n) / sampleRate * 1000.0;
}

void LRK0047DelayFilter::process(LRKAudioBuffer<double>& x, uint32_t n,
                                 const std::map<uint32_t, LRKDSPParameterState>& parameters)
{
    namespace ids = LRK0047ParameterIds;
    const auto onOff = parameters.find(ids::FilterOnOff);
    const auto amount = parameters.find(ids::FilterAmount);
    const auto frequency = parameters.find(ids::FilterFreq);
    if (onOff != parameters.end() && amount != parameters.end() && frequency != parameters.end() &&
        (onOff->second.changed != 0 || amount->second.changed != 0 || frequency->second.changed != 0))
        setParameters(onOff->second.value, amount->second.value, frequency->second.value);
    process(x, n);
}

// measureInput has to see the signal before the filters and apply after them, both with the same
// n.
void LRK0047DelayFilter::runChain(LRKAudioBuffer<double>& y, uint32_t n)
{
    compensation.measureInput(y, n);
    const auto fullyOn = [](const LRKEasingFloat<double>& on) { return !on.isActive() && on.getOutput() == 1.0; };
    if (fullyOn(highPassOn) && fullyOn(lowPassOn))
        LRKBiquadS<double>::processCascade(highPass, lowPass, y, n);
    else
    {
        runSwitchedFilter(highPass, highPassOn, y, n);
        runSwitchedFilter(lowPass, lowPassOn, y, n);
    }
    compensation.apply(y, n);
}

void LRK0047DelayFilter::runSwitchedFilter(LRKBiquadS<double>& filter, const LRKEasingFloat<double>& on,
                                           LRKAudioBuffer<double>& y, uint32_t n)
{
    if (!on.isActive() && on.getOutput() == 1.0)
    {
        filter.process(y, n);
        return;
    }
    // The filter runs even while its switch rests at 0, so that its memory follows the signal when
    // the cut fades in.
    switched.copyFrom(y, n);
    filter.process(switched, n);
    const uint32_t channels = std::min(channelCount, y.getNumChannels());
    for (uint32_t c = 0; c < channels; ++c)
        on.mix(switched[c], y[c], y[c], n);
}

void LRK0047DelayFilter::clearStates()
{
    highPass.reset();
    lowPass.reset();
    compensation.clear();
}

// The switches keep their positions; with the clock at 0 the next blocks take the crossfade way
// until it has run out.
void LRK0047DelayFilter::reset()
{
    clearStates();
    settleTimeMs = 0.0;
    active = 0;
}

bool LRK0047DelayFilter::canRest() const
{
    if (filterOn.isActive() || highPassOn.isActive() || lowPassOn.isActive() || settleTimeMs < settleMs)
        return false;
    // A band that is off does no work, so the levels matter only when it is on.
    return filterOn.getOutput() != 1.0 || compensation.levelsAtFloor();
}

void LRK0047DelayFilter::advanceOverSilence(uint32_t n)
{
    if (active != 0 && filterOn.getOutput() == 1.0)
        compensation.advanceOverSilence(n);
}

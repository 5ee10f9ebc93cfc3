/*
 * Drives a switch between two states with a 0..1 ramp, computed once per block and then used to
 * weight two signals. A request only marks a change; advance turns it into a running crossfade and
 * later retires it, so it has to run before that block's mixes. The ramp rests at 0 between
 * crossfades.
 */
#include "dsp/crossfade/LRKCrossfaded.h"

template <typename Sample, typename State>
LRKCrossfaded<Sample, State>::LRKCrossfaded(uint32_t blockSize, double sampleRateHz) : sampleRate(sampleRateHz)
{
    mode = std::is_same_v<State, double> ? equalPowerMode : 0;
    ramp.init(blockSize, sampleRateHz);
    ramp.setLowerBound(Sample(0));
    ramp.setUpperBound(Sample(1));
    ramp.jumpTo(Sample(0));
    ramp.setSkip();
    if (mode == equalPowerMode)
        work = LRKArray<Sample>(blockSize);
    ramp.setRange(Sample(1));
    // Matches the 100 ms default below: at 44100 Hz the step is 1/4410 per sample.
    ramp.setIncrement(Sample(10.0 / sampleRateHz));
    rampTimeMs = Sample(100);
}

template <typename Sample, typename State>
void LRKCrossfaded<Sample, State>::reset(State s)
{
    // Clearing both flags also drops a request that has not started yet.
    ramp.jumpTo(Sample(0));
    this->current = this->target = next = s;
    this->switching = this->changed = 0;
}

template <typename Sample, typename State>
void LRKCrossfaded<Sample, State>::setRampTime(Sample timeMs)
{
    ramp.setRange(Sample(1));
    ramp.setIncrement(timeMs == Sample(0) ? std::numeric_limits<Sample>::infinity()
                                          : Sample(1000.0 / double(timeMs) / sampleRate));
    rampTimeMs = timeMs;
}

template <typename Sample, typename State>
void LRKCrossfaded<Sample, State>::advance(uint32_t n)
{
    if (this->switching != 0)
    {
        // Tested before this block's ramp is computed, so the block in which the ramp arrives is
        // still mixed. A waiting request starts one call later, after a steady block.
        if (!ramp.isActive())
        {
            this->switching = 0;
            this->current = next;
            ramp.jumpTo(Sample(0));
        }
    }
    else if (this->changed != 0)
    {
        // Latched because a request during the crossfade overwrites target, while the running mix
        // must keep its destination.
        next = this->target;
        this->switching = 1;
        this->changed = 0;
        ramp.setTarget(Sample(1));
    }
    ramp.computeBlock(n);
}

template <typename Sample, typename State>
void LRKCrossfaded<Sample, State>::crossfadeBuffers(const LRKAudioBuffer<Sample>& from,
                                                    const LRKAudioBuffer<Sample>& to, LRKAudioBuffer<Sample>& out,
                                                    uint32_t n)
{
    for (uint32_t c = 0; c < to.getNumChannels() && c < out.getNumChannels() && c < from.getNumChannels(); ++c)
        crossfade(from[c], to[c], out[c], n);
}

template <typename Sample, typename State>
void LRKCrossfaded<Sample, State>::crossfade(const Sample* from, const Sample* to, Sample* out, uint32_t n)
{
    if (mode == equalPowerMode && work.count != 0)
        ramp.equalPowerMix(work.data, to, from, out, std::min(n, work.count));
    else
        ramp.mix(to, from, out, n);
}

template class LRKCrossfaded<float, bool>;
template class LRKCrossfaded<double, int>;
template class LRKCrossfaded<double, double>;

#pragma once

#include "dsp/LRKAudioBuffer.h"
#include "dsp/easing/LRKEasingFloat.h"
#include "vector/LRKArray.h"

#include <cstdint>
#include <limits>
#include <type_traits>

// The state of a switch that crossfades: where it is, where it was last asked to go, whether a
// crossfade runs, and whether a request waits for the next one.
template <typename Sample, typename State>
class LRKSwitcheroo
{
public:
    // A request differing from where the switch is heading is kept for the next crossfade; one
    // made while a crossfade runs starts from the state that crossfade reaches.
    void request(State s)
    {
        const State heading = switching != 0 ? target : current;
        if (s != heading)
            changed = 1;
        if (changed != 0)
            target = s;
    }

    State getCurrent() const { return current; }
    State getTarget() const { return target; }
    bool isSwitching() const { return switching != 0; }
    bool hasPendingChange() const { return changed != 0; }

protected:
    State current{};
    State target{};
    uint8_t switching = 0;
    uint8_t changed = 0;
};

// Clickless switch of a signal path between states: a 0..1 ramp runs over the following blocks
// while the owner mixes the old state's signal into the new one's. Mode 1 (the <double, double>
// instance) mixes at equal power, the others linearly.
//
// Construction allocates; request, advance and the mixes run on the audio thread.
template <typename Sample, typename State>
class LRKCrossfaded : public LRKSwitcheroo<Sample, State>
{
public:
    static constexpr int32_t equalPowerMode = 1;

    LRKCrossfaded(uint32_t blockSize, double sampleRateHz);
    virtual ~LRKCrossfaded() = default;

    LRKCrossfaded(const LRKCrossfaded&) = delete;
    LRKCrossfaded& operator=(const LRKCrossfaded&) = delete;

    // Steady at s with the ramp at 0; the skip flag is left as it is.
    virtual void reset(State s);
    // 0 ms makes every switch complete in the block in which it starts.
    virtual void setRampTime(Sample timeMs);

    // Once per block before the mix: ends a finished crossfade or starts a requested one, then
    // computes the ramp for n samples.
    void advance(uint32_t n);

    // out = from at ramp 0 and to at ramp 1, on every channel of to; out may be from or to.
    void crossfadeBuffers(const LRKAudioBuffer<Sample>& from, const LRKAudioBuffer<Sample>& to,
                          LRKAudioBuffer<Sample>& out, uint32_t n);
    // The same on one channel.
    void crossfade(const Sample* from, const Sample* to, Sample* out, uint32_t n);

    State getNext() const { return next; }
    Sample getRampTime() const { return rampTimeMs; }
    int32_t getMode() const { return mode; }
    LRKEasingFloat<Sample>& getRamp() { return ramp; }
    const LRKEasingFloat<Sample>& getRamp() const { return ramp; }

private:
    double sampleRate;
    Sample rampTimeMs = Sample(100);
    int32_t mode = 0;
    LRKEasingFloat<Sample> ramp;
    LRKArray<Sample> work;
    State next{};
};

extern template class LRKCrossfaded<float, bool>;
extern template class LRKCrossfaded<double, int>;
extern template class LRKCrossfaded<double, double>;

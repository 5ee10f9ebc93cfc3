#pragma once

#include "dsp/LRKAudioBuffer.h"
#include "product/engine/filter/LRK0047AnchoredLevels.h"
#include "product/engine/filter/LRK0047LevelDetector.h"
#include "vector/LRKArray.h"

#include <cstdint>

// Keeps a filtered signal as loud as it was before the filter: the ratio of two half-second
// RMS levels (before and after, floored at -72 dB), held to +-12 dB, is followed by a gain in dB
// whose time constant (samples to cover 90 % of the distance) shrinks with the squared distance
// from 10 s (small differences) to 50 ms (6 dB and more).
// Construction allocates; the rest runs on the audio thread.
class LRK0047GainCompensation
{
public:
    LRK0047GainCompensation(uint32_t channels, uint32_t blockSize, double sampleRateHz);

    LRK0047GainCompensation(const LRK0047GainCompensation&) = delete;
    LRK0047GainCompensation& operator=(const LRK0047GainCompensation&) = delete;

    // Before the filter (the measurement itself runs with apply's).
    void measureInput(const LRKAudioBuffer<double>& y, uint32_t n);
    // After the filter: measures y and multiplies it by the compensation gain per sample.
    void apply(LRKAudioBuffer<double>& y, uint32_t n);
    // One sample of the gain law for the two levels; returns the new gain (dB).
    double step(double levelBefore, double levelAfter);
    // One sample of the gain law (LRK0047GainLaw) toward the level ratio in dB.
    double advance(double targetDb);
    // Both levels at the -72 dB floor: silence ahead gives a target of 0 dB.
    bool levelsAtFloor() const;
    // n samples of the gain law toward 0 dB, what silence on both detectors gives (until within
    // 1e-9 dB of it).
    void advanceOverSilence(uint32_t n);
    void clear();

    double getStateDb() const { return stateDb; }
    double getSlowSamples() const { return slowSamples; }
    double getFastSamples() const { return fastSamples; }

private:
    double slowSamples;
    double fastSamples;
    double slope;
    LRK0047LevelDetector before;
    LRK0047LevelDetector after;
    LRKArray<double> scratch; // the block's targets (dB), then its gains
    double stateDb = 0.0;
    LRK0047AnchoredLevels::Compensation onePass; // its state and anchors between blocks
};

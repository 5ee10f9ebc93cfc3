#pragma once

#include "dsp/LRKAudioBuffer.h"
#include "dsp/dynamics/LRKSoftClipper.h"
#include "dsp/easing/LRKEasingFloat.h"
#include "dsp/easing/LRKResetCallbackList.h"
#include "dsp/filters/LRKBiquadM.h"
#include "product/engine/tape/LRK0047TapeDynamicsLanes.h"
#include "vector/LRKArray.h"

#include <cstdint>
#include <vector>

// The tape's noise-modulated dynamics: a soft-knee expander/compressor on the 160 Hz high-passed
// level (upper knee -12 dB, threshold and knee wandering with a slow random walk), its gain
// smoothed with level-dependent attack and release and low-passed at 1 kHz, applied in
// proportion to the amount. Construction allocates; the rest runs on the audio thread.
class LRK0047TapeDynamics
{
public:
    LRK0047TapeDynamics(uint32_t channels, uint32_t blockSize, double sampleRateHz, LRKResetCallbackList& callbacks);

    LRK0047TapeDynamics(const LRK0047TapeDynamics&) = delete;
    LRK0047TapeDynamics& operator=(const LRK0047TapeDynamics&) = delete;

    void setAmountTarget(double target) { amount.setTarget(target); }
    void setSpread(double h) { spread = h; }
    void reseed(uint32_t seed);
    // In place; n at most the block size.
    void process(LRKAudioBuffer<double>& x, uint32_t n);
    // Both filter banks and the gain states cleared, run flag 0.
    void reset();
    // The smoothing coefficients by their series (the default; rates from 22.05 kHz) or by the
    // vector exponential. The series is within a few ulps of the exponential (below 1e-15
    // relative), which moves the output by less than -280 dB of the signal.
    void useSeriesCoefficients(bool on);
    // The level's decibels and the gain's amplitude by short series in the lanes (the default), or
    // by the vector library's functions: within 1e-12 of them, -200 dB of the signal and less.
    void useShortSeries(bool on);
    // The reduced law (the default; with the series coefficients only): the law in log2 units with
    // shorter series and the noise's terms once per frame, the output within -165 dB of the exact
    // law's (LRK0047TapeDynamicsForms.inl states the steps' bounds).
    void useReducedLaw(bool on) { reducedLaw = on; }

    // The knee curve in dB for threshold t and knee exponent k (upper point -12 dB).
    static double knee(double x, double t, double k);
    bool isRunning() const { return running != 0; }
    const LRKEasingFloat<double>& getAmount() const { return amount; }

private:
    // The target gains and coefficients by the short series or the vector library's functions.
    void referenceLaw(uint32_t channels, double coefficientScale, uint32_t n);

    uint32_t channelCount;
    double sampleRate;
    double control = 0.2;
    double spread = 0.5;
    LRKSoftClipper noiseSource;
    LRKAudioBuffer<double> filtered;
    LRKAudioBuffer<double> kneePosition;
    LRKAudioBuffer<double> gainDb;
    std::vector<double> gainStates;
    LRKBiquadM<double> detector;
    LRKBiquadM<double> gainFilter;
    LRKEasingFloat<double> amount;
    LRKArray<double> noise;
    LRKArray<double> kneeExponent;
    LRKArray<double> kneeThreshold;
    LRKArray<double> makeUp;
    LRKArray<double> kneeTermStore;
    LRK0047TapeDynamicsLanes::KneeTerms kneeTerms;
    LRKAudioBuffer<double> riseCoefficients;
    LRKAudioBuffer<double> fallCoefficients;
    uint8_t running = 0;
    bool seriesCoefficients = true;
    bool shortSeries = true;
    bool reducedLaw = true;
};

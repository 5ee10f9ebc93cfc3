#pragma once

#include "dsp/LRKAudioBuffer.h"
#include "dsp/butterworth/LRKVSButterworth.h"
#include "dsp/delay/LRKDelay.h"
#include "dsp/dynamics/LRKLevelLimiter.h"
#include "dsp/easing/LRKEasingFloat.h"
#include "dsp/easing/LRKResetCallbackList.h"
#include "dsp/engine/LRKDSPParameterState.h"
#include "dsp/eq/LRKFAMEQ.h"
#include "dsp/filters/LRKBiquadM.h"
#include "dsp/oversampling/LRKOversampler.h"
#include "product/engine/tape/LRK0047TapeBias.h"
#include "product/engine/tape/LRK0047TapeDynamics.h"
#include "product/engine/tape/LRK0047TapeProcessorLanes.h"
#include "vector/LRKArray.h"

#include <cmath>
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

// The tape character of every repeat, controlled by amount a (0..2) and lo-fi e (0..1): noise-
// modulated dynamics, a response interpolated from three measured curves, a drive into the
// tabulated saturation with a lo-fi bias, a limiter on the tape path and an output high-pass.
// Amount 0 is a bypass. In HQ mode the saturation runs oversampled toward 352.8 kHz
// between its own converters, the clean path delayed to match; there the bias is added and its
// own share of the curve taken out again at the high rate, so that the correction passes the
// converters with the signal (silence gives exact silence).
//
// Construction allocates; everything else runs on the audio thread at the core rate.
class LRK0047TapeProcessor
{
public:
    LRK0047TapeProcessor(uint32_t maximumSubBlock, double rateHz, uint32_t channels, bool hq);

    LRK0047TapeProcessor(const LRK0047TapeProcessor&) = delete;
    LRK0047TapeProcessor& operator=(const LRK0047TapeProcessor&) = delete;

    // The two control keys.
    static constexpr uint32_t amountKey = 0; // 0..2
    static constexpr uint32_t lofiKey = 1;   // 0..1

    // Another key throws std::out_of_range.
    void setParameter(uint32_t key, float value);
    float getParameter(uint32_t key) const { return controls.at(key).value; }
    const LRKDSPParameterState& getControl(uint32_t key) const { return controls.at(key); }
    void clearParameterFlags();
    // In place on two channels; n at most the maximum sub-block.
    void process(LRKAudioBuffer<double>& x, uint32_t n);
    // Bias fade-in restarted, limiter gains 1, converters, alignment delay, EQ, head filter and
    // dynamics cleared; the smoothers take their next targets at once.
    void reset();
    // The dynamics noise restarts from the processor's fixed seed.
    void reseedNoise();
    // Samples the clean path is delayed by to meet the oversampled saturation (0 without HQ).
    uint32_t getOversampledDelayLatency() const { return alignmentLatency; }

    // The playback head's response: head bump (+7.5 dB shelf at 45 Hz), presence (+3.5 dB shelf
    // at 8 kHz), level trim (-1.5 dB) and phase (first-order all-pass at 33.27 Hz).
    static void designHeadFilter(LRKBiquad<double>& filter, double rateHz);
    // The tape path's limiter: soft level k atan(x / k), then a gain that brings it to the
    // threshold once settled (attack 13 ms..0.25 ms, release 295 ms..2.5 ms with the depth).
    static void configureLimiter(LRKLevelLimiter& limiter);
    static constexpr double limiterThreshold = 1.659586907437561; // 10^(4.4 / 20): +4.4 dB
    static constexpr double limiterSoftScale = 6.606934480075964; // 10^(16.4 / 20): +16.4 dB

    bool isActive() const { return active != 0; }
    uint32_t getOversamplingFactor() const { return oversampling; }
    double getDriveTarget() const { return drive.getTarget(); }
    double getPreGainTarget() const { return preGain.getTarget(); }
    double getPostGainTarget() const { return postGain.getTarget(); }
    double getWetGainTarget() const { return wetGain.getTarget(); }
    double getBiasTarget() const { return bias.getAmountTarget(); }
    // The EQ magnitudes (dB) last set, at LRKFAMEQ point frequencies.
    const LRKArray<double>& getEqMagnitudes() const { return magnitudes; }
    const LRKArray<double>& getEqFrequencies() const { return frequencies; }

private:
    void applyControls();
    // On entering the bypass: bias fade-in, limiter, converters, EQ, head filter, active flag (the
    // clean path's alignment delay keeps running).
    void clearState();
    void saturate(uint32_t n);
    // The head copy's distortion component through the oversampled curve, in place, the bias's
    // own share removed before the down converter.
    void saturateOversampled(uint32_t n);
    void bypass(LRKAudioBuffer<double>& x, uint32_t channels, uint32_t n);

    // std::pow of the operands it was last asked for, kept for the factors that rest over many
    // blocks.
    struct RestingPower
    {
        double base = 1.0;
        double exponent = 1.0;
        double value = 1.0;

        double of(double b, double e)
        {
            if (b != base || e != exponent)
            {
                base = b;
                exponent = e;
                value = std::pow(b, e);
            }
            return value;
        }
    };

    uint32_t subBlock;
    uint32_t channelCount;
    LRKResetCallbackList callbacks;
    std::map<uint32_t, LRKDSPParameterState> controls;
    // The map's two entries, read every block.
    LRKDSPParameterState* amountControl = nullptr;
    LRKDSPParameterState* lofiControl = nullptr;
    uint32_t noiseSeed = 0;
    LRKFAMEQ<float, double> eq;
    LRKArray<double> frequencies;
    LRKArray<double> magnitudes;
    LRKArray<double> powerLaw;
    LRKEasingFloat<double> drive;
    LRKEasingFloat<double> postGain;
    LRKEasingFloat<double> wetGain;
    double levelBase = 1.0;
    double levelPower = 1.0;
    LRKEasingFloat<double> preGain;
    LRKAudioBuffer<double> headCopy;
    LRKAudioBuffer<double> saturated;
    LRKAudioBuffer<float> floatWork;
    LRKAudioBuffer<float> upWork;
    LRKArray<float> curveFloat;
    // The bias at the high rate and its curve (HQ only).
    LRKArray<float> biasUp;
    LRKArray<float> biasCurveUp;
    LRKBiquadM<double> headFilter;
    // On the clean path in the bypass, on the sum of the clean and the tape path otherwise.
    LRKVSButterworth<double> outputFilter;
    uint32_t oversampling = 1;
    std::unique_ptr<LRKOversampler> oversampler;
    LRKDelay<double> alignment;
    uint32_t alignmentLatency = 0;
    LRK0047TapeBias bias;
    // The bias alone through the curve, taken out of the saturated signal again.
    LRKArray<double> biasCurve;
    LRKArray<double> levelBasePower;
    LRKLevelLimiter limiter;
    // The levels above the limiter's threshold and their places, to be softened.
    LRKArray<double> softLevels;
    std::vector<uint32_t> softIndices;
    LRK0047TapeDynamics dynamics;
    const LRK0047TapeProcessorLanes::Paths& lanes;
    uint8_t active = 0;
    uint8_t biasDirty = 1;
    double lastBiasCurve = 0.0;
    RestingPower restingPowerLaw;
    RestingPower restingLevelBase;
};

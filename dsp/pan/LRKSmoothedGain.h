#pragma once

#include "dsp/LRKAudioBuffer.h"
#include "dsp/easing/LRKEasingFloat.h"
#include "vector/LRKArray.h"

#include <cstdint>
#include <memory>

// Places a two-channel signal between left and right from a smoothed position in [-1, 1]
// (position smoother + offset, clamped). Law 2 is constant power, cos and sin of (b + 1) pi/4
// raised to an exponent just below 1, times the compensation gain (+3 dB) when compensation is
// on; any other law is squared linear, 1 on the near side and (1 -+ b)^2 on the far side.
// While the position rests the two gains are cached; while it moves they are computed per sample.
//
// Construction allocates; applyPan runs on the audio thread without allocating. Neither copied
// nor moved (a position smoother may point at the own one).
class LRKSmoothedGain
{
public:
    static constexpr uint32_t constantPower = 2;

    // Own smoother: a change of 1 takes 150 ms, the first target is taken at once.
    LRKSmoothedGain(uint32_t blockSize, double sampleRateHz);
    ~LRKSmoothedGain();

    LRKSmoothedGain(const LRKSmoothedGain&) = delete;
    LRKSmoothedGain& operator=(const LRKSmoothedGain&) = delete;

    // Channel 0 is left, channel 1 right; n at most the block size.
    void applyPan(LRKAudioBuffer<float>& buffer, uint32_t n);

    void setPanLaw(uint32_t law) { panLaw = law; }
    void setCompensation(bool on) { compensation = on ? 1 : 0; }
    void setCompensationGain(float gain) { compensationGain = gain; }
    // Meant to be set once after construction: a resting position only sees it once its
    // cached gains are cleared by a move.
    void setPositionOffset(float offset) { positionOffset = offset; }
    void setExponent(float e) { exponent = e; }
    // The smoother that drives the position; the own one by default. An outside smoother is
    // computed by its owner before applyPan.
    void setPositionSmoother(LRKEasingFloat<float>* smoother)
    {
        positionSmoother = smoother != nullptr ? smoother : ownSmoother.get();
    }
    LRKEasingFloat<float>& getOwnSmoother() { return *ownSmoother; }

    float getLeftGain() const { return leftGain; }
    float getRightGain() const { return rightGain; }
    bool areGainsValid() const { return gainsValid != 0; }

private:
    void computeRestingGains(float position);

    uint8_t gainsValid = 0;
    float compensationGain = 1.4125376f; // exp(0.34538776): +3 dB
    float positionOffset = 0.0f;
    float leftGain = 1.0f;
    float rightGain = 1.0f;
    float exponent = 0.0f;
    LRKArray<float> positions;
    uint32_t panLaw = constantPower;
    uint8_t compensation = 1;
    std::unique_ptr<LRKAudioBuffer<float>> gains;
    std::unique_ptr<LRKEasingFloat<float>> ownSmoother;
    LRKEasingFloat<float>* positionSmoother = nullptr;
};

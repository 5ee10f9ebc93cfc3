#pragma once

#include "dsp/easing/LRKEasingFloat.h"
#include "dsp/easing/LRKResetCallbackList.h"
#include "vector/LRKArray.h"

#include <cstdint>

// The tape's lo-fi bias: an offset b x f added before the saturation (b the bias amount, f a
// fade-in that restarts whenever the tape leaves its bypass) and a level of
// 10^(3/20)^((b f)^2 min(wet, 1)) on the output, +3 dB at full bias and wet share. Per sample
// while the amount, the fade-in or the wet gain moves, one value per block otherwise.
// Construction allocates; the rest runs on the audio thread.
class LRK0047TapeBias
{
public:
    LRK0047TapeBias(uint32_t blockSize, double rateHz, LRKResetCallbackList& callbacks);

    LRK0047TapeBias(const LRK0047TapeBias&) = delete;
    LRK0047TapeBias& operator=(const LRK0047TapeBias&) = delete;

    void setAmountTarget(double target) { amount.setTarget(target); }
    double getAmountTarget() const { return amount.getTarget(); }
    // The fade-in starts again from 0 and ramps to 1 over 250 ms.
    void restartFadeIn();

    // The amount and fade-in smoothers advance by n.
    void computeBlock(uint32_t n);
    // Bias signal and level for the block computed by computeBlock, with the wet gain's block.
    void computeLevel(const LRKEasingFloat<double>& wetGain, uint32_t n);

    // The bias signal and level vary within the block (arrays), or are one value each.
    bool isPerSample() const { return perSample != 0; }
    const double* getSignal() const { return signal.data; }
    const double* getLevel() const { return level.data; }
    double getConstantSignal() const { return constantSignal; }
    double getConstantLevel() const { return constantLevel; }
    // Amount and fade-in at rest.
    bool isResting() const { return !amount.isActive() && !fade.isActive(); }

private:
    LRKEasingFloat<double> amount;
    LRKEasingFloat<double> fade;
    uint8_t perSample = 0;
    double constantSignal = 0.0;
    double constantLevel = 1.0;
    LRKArray<double> level;
    LRKArray<double> signal;
};

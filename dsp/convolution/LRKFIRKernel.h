#pragma once

#include "vector/LRKArray.h"

#include <cstdint>

// The taps of a direct FIR filter, with what its users need to know about them: whether they are
// a bare unit impulse (so filtering can be skipped), when they last changed, and how many of them
// take part (the effective length; trailing taps beyond it are skipped).
//
// Construction allocates; the setters copy into the existing storage and allocate nothing.
class LRKFIRKernel
{
public:
    // tapCount zeroed taps with tap 0 = 1 (a unit impulse).
    explicit LRKFIRKernel(uint32_t tapCount);

    LRKFIRKernel(const LRKFIRKernel&) = delete;
    LRKFIRKernel& operator=(const LRKFIRKernel&) = delete;
    LRKFIRKernel(LRKFIRKernel&&) noexcept = default;
    LRKFIRKernel& operator=(LRKFIRKernel&&) noexcept = default;

    // A unit impulse at tap tapCount / 2 (centred, a delay of half the length) or at tap 0.
    void setUnitImpulse(bool centred);

    // Copies tapCount taps; the kernel is no longer a unit impulse.
    void loadTaps(const float* newTaps);

    // Recomputes the effective length after the taps changed.
    void updateLength();

    uint32_t getTapCount() const { return tapCount; }
    uint32_t getEffectiveLength() const { return effectiveLength; }
    uint32_t getTrailingCount() const { return trailingCount; }
    bool isUnitImpulse() const { return unitImpulse != 0; }
    // Milliseconds of the steady clock at the last change of the taps.
    double getTimeStampMs() const { return timeStampMs; }
    const float* getTaps() const { return taps.data; }

private:
    void stamp();

    uint32_t tapCount = 0;
    uint8_t unitImpulse = 1;
    double timeStampMs = 0.0;
    LRKArray<float> taps;
    uint32_t effectiveLength = 0;
    uint32_t trailingCount = 0;
    // Trimming of trailing near-zero taps; off unless a user turns it on (none does).
    double trimThreshold = 0.0;
    uint8_t trimEnabled = 0;
};

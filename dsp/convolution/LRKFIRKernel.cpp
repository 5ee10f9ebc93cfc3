/*
 * Keeps the taps and the facts derived from them in step. Both setters set the impulse flag and
 * take a new time stamp, then write the taps. The effective length comes last because trimming
 * reads the new taps.
 */
#include "dsp/convolution/LRKFIRKernel.h"

#include <chrono>
#include <cmath>
#include <cstring>

LRKFIRKernel::LRKFIRKernel(uint32_t count) : tapCount(count), taps(count)
{
    if (tapCount != 0)
        taps[0] = 1.0f;
    unitImpulse = 1;
    stamp();
    updateLength();
}

void LRKFIRKernel::stamp()
{
    using namespace std::chrono;
    timeStampMs = duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}

void LRKFIRKernel::setUnitImpulse(bool centred)
{
    unitImpulse = 1;
    stamp();
    taps.fill(0.0f);
    if (tapCount != 0)
        taps[centred ? tapCount / 2 : 0] = 1.0f;
    updateLength();
}

void LRKFIRKernel::loadTaps(const float* newTaps)
{
    unitImpulse = 0;
    stamp();
    if (tapCount != 0)
        std::memcpy(taps.data, newTaps, std::size_t(tapCount) * sizeof(float));
    updateLength();
}

void LRKFIRKernel::updateLength()
{
    effectiveLength = tapCount;
    trailingCount = 0;
    // Without trimming, zero taps count too. With it, taps {1, 0.5, 0, 0} and threshold 0.1 give
    // length 2, trailing 2.
    if (trimEnabled == 0)
        return;
    // Drop trailing taps below the threshold; at least one tap stays.
    while (effectiveLength > 1 && std::fabs(double(taps[effectiveLength - 1])) < trimThreshold)
        --effectiveLength;
    trailingCount = tapCount - effectiveLength;
}

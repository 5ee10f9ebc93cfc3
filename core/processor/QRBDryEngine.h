#pragma once

#include "dsp/engine/LRKAbstractDSP.h"

// Stand-in engine until the product's delay engine exists: the output is the input (a mono
// input feeds every output channel). Keeps the 69 parameter states the processor sends.
class QRBDryEngine final : public LRKAbstractDSP
{
public:
    QRBDryEngine (uint32_t blockSize, double sampleRateHz, uint32_t inputChannels, uint32_t outputChannels,
                  uint32_t auxiliaryChannels, uint32_t divisor);

    void process (const LRKAudioBuffer<float>& input, LRKAudioBuffer<float>& output, const LRKAudioBuffer<float>* auxiliary,
                  uint32_t n, bool flag) override;
};

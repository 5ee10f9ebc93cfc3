/*
 * Sets up an engine from the product's parameter table whose processing is a plain copy of n
 * frames, without using the auxiliary input or the flag.
 */
#include "core/processor/QRBDryEngine.h"

#include "product/tables/LRK0047DSPParams.h"

// The first function limits a value by its parameter's index; the second returns it unchanged.
QRBDryEngine::QRBDryEngine (uint32_t blockSize, double sampleRateHz, uint32_t inputChannels, uint32_t outputChannels,
                            uint32_t auxiliaryChannels, uint32_t divisor)
    : LRKAbstractDSP (blockSize, sampleRateHz, inputChannels, outputChannels, auxiliaryChannels, divisor,
                      LRK0047Params::dspParameterSpecs().data(), LRK0047Params::parameterCount, 0,
                      [] (unsigned index, float value) { return LRK0047Params::constrain (index, value); },
                      [] (unsigned, float value) { return value; })
{
}

void QRBDryEngine::process (const LRKAudioBuffer<float>& input, LRKAudioBuffer<float>& output, const LRKAudioBuffer<float>*,
                            uint32_t n, bool)
{
    output.copyFrom (input, n);
}

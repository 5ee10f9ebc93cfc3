#pragma once

#include "dsp/LRKAudioBuffer.h"

#include <cstdint>

// Interface of an equaliser driven by an arbitrary magnitude response. Sample is the precision of
// the response values (decibels, frequencies).
template <typename Sample>
class LRKFAMEQBase
{
public:
    // Allocates: set-up thread. blockSize frames per call at most (longer calls are cut).
    virtual void setup(uint32_t blockSize, double sampleRateHz, uint32_t channels, uint32_t length, bool linearPhase,
                       double windowParameter) = 0;
    virtual ~LRKFAMEQBase() = default;
    virtual void reset() = 0;
    virtual void setCrossfadeTime(double timeMs) = 0;
    virtual uint32_t getNumPoints() const = 0;
    virtual void getPointFrequencies(Sample* frequenciesHz) const = 0;
    virtual void setMagnitudes(const Sample* magnitudesDb) = 0;
    virtual void setResponse(Sample* frequenciesHz, const Sample* gainsDb, uint32_t count) = 0;
    virtual bool processDouble(LRKAudioBuffer<double>& buffer, uint32_t n) = 0;
    virtual bool process(LRKAudioBuffer<float>& buffer, uint32_t n) = 0;
};

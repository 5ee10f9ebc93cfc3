/*
 * Sets up the two converters in signal order, sizing the down converter's input block by the
 * largest block the up converter can emit, and adds their latencies in host samples.
 */
#include "dsp/oversampling/LRKOversampler.h"

#include <cmath>

LRKOversampler::LRKOversampler(uint32_t blockSize, double sampleRateHz, uint32_t channels, uint32_t factor,
                               int qualityPreset)
{
    const double highRate = sampleRateHz * factor;
    up.setup(sampleRateHz, blockSize, highRate, channels, qualityPreset, 0);
    down.setup(highRate, up.getMaximumOutputBlock(), sampleRateHz, channels, qualityPreset, 0);
    // std::lround rounds halves away from zero; the up figure is in high-rate frames.
    const uint32_t upLatency = uint32_t(std::lround(up.getLatency()));
    const uint32_t downLatency = uint32_t(std::lround(down.getLatency()));
    // The division truncates: 130 high-rate frames at factor 4 count as 32 host samples.
    latency = (factor != 0 ? upLatency / factor : 0) + downLatency;
}

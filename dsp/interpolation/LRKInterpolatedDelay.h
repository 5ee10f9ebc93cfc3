#pragma once

#include "dsp/LRKAudioBuffer.h"
#include "dsp/delay/LRKDelay.h"
#include "dsp/interpolation/LRKInterpolatorOS.h"

#include <cstdint>

template <typename T>
class LRKInterpolatedDelay;

// Mono delay line read at fractional positions through a polynomial evaluator (see
// LRKInterpolatorOS). Every read is moved back by the evaluator's extra latency (0, 3 or 4
// samples) so that all its points lie in written data. On a line at twice the host rate with
// type 2 the input is shaped by the pre-filter on its way in, and integer reads pass through the
// evaluator as well.
//
// Whatever channel count a caller's buffers have, only channel 0 is written and read. The ring
// mirrors only the evaluator's points and reads wrap at its end. setup allocates; writes and
// reads run on the audio thread without allocating. Reads trust their positions inside the ring;
// positions outside it are held at its ends.
template <>
class LRKInterpolatedDelay<double> : public LRKDelay<double>
{
public:
    LRKInterpolatedDelay() = default;
    ~LRKInterpolatedDelay() override;

    // Ring of blockSize + the evaluator's points + maxDelay frames, the evaluator's points
    // mirrored (history lost). Returns true.
    bool setup(int32_t type, uint32_t blockSize, uint32_t maxDelay, double sampleRateHz, uint32_t oversamplingFactor);

    void writeBuffer(const LRKAudioBuffer<double>& buffer, uint32_t n) override;
    // writeBuffer of a mono buffer holding samples.
    void writeMono(const double* samples, uint32_t n);
    // lines[k]->writeMono(samples[k], n) for k < count (the lines all different, at most eight),
    // their pre-filters in one interleaved pass; bit-identical to the writes one by one.
    static void writeGroup(LRKInterpolatedDelay* const* lines, const double* const* samples, uint32_t count,
                           uint32_t n);
    // out[i] = the line at position - latency offset - extra latency - modulation[i] from the
    // ring pointer, i samples on (as LRKDelay::readModulated, interpolated).
    void readModulated(const double* source, double position, const double* modulation, double* out,
                       uint32_t n) override;
    // readModulated with every modulation sample equal to `modulation`.
    void readSteady(const double* source, double position, double modulation, double* out, uint32_t n);
    // readModulated with modulation[i] = max(delays[i] + wobble[i], 0), or with `delay` in place of
    // delays[i] when delays is null: sum, clamp and read position in one pass, the same bits.
    void readWobbled(const double* source, double position, const double* delays, double delay, const double* wobble,
                     double* out, uint32_t n);
    // The block delay + extra latency frames back.
    void readBlock(const double* source, uint32_t available, uint32_t delay, double* out, uint32_t n) override;

    uint32_t getExtraLatency() const { return extraLatency; }
    const LRKInterpolatorOS<double>& getInterpolator() const { return interpolator; }
    LRKInterpolatorOS<double>& getInterpolator() { return interpolator; }

private:
    uint32_t extraLatency = 0;
    LRKAudioBuffer<double> filterWork;
    LRKInterpolatorOS<double> interpolator;
};

#pragma once

#include "dsp/filters/LRKBiquadM.h"

#include <cstdint>
#include <memory>

template <typename T>
class LRKInterpolator
{
public:
    virtual ~LRKInterpolator() = default;
};

template <typename T>
class LRKInterpolatorOS;

// Chooses the evaluator of a fractional read: 1 linear, 2 six-point quintic (or, on a line at
// twice the host rate, the six-point optimal 2x evaluator with a shaping pre-filter of two
// peaking sections at a quarter of the line's rate), 3 eight-point quintic, 4 eight-point
// Lagrange. Set-up allocates; interpolate runs on the audio thread.
template <>
class LRKInterpolatorOS<double> : public LRKInterpolator<double>
{
public:
    using Evaluator = double (*)(double x, const double* y);

    LRKInterpolatorOS() = default;
    ~LRKInterpolatorOS() override;

    LRKInterpolatorOS(const LRKInterpolatorOS&) = delete;
    LRKInterpolatorOS& operator=(const LRKInterpolatorOS&) = delete;

    // Another type keeps the previous evaluator. Builds the pre-filter in oversampled mode.
    void setup(int32_t type, uint32_t blockSize, double sampleRateHz, uint32_t oversamplingFactor);

    // out[i] = the evaluator at index i + positions[i] of a ring of `capacity` frames counted from
    // frame `origin`: index k is frame (origin + k) mod capacity of storage, which repeats its
    // first getPoints() - 1 frames after its end. Points that would lie outside [0, capacity] are
    // held at its ends; without an evaluator the output is silence.
    void interpolate(const double* storage, uint32_t origin, uint32_t capacity, const double* positions, double* out,
                     uint32_t n) const;
    // interpolate with every position equal to `position`; work holds n samples.
    void interpolateSteady(const double* storage, uint32_t origin, uint32_t capacity, double position, double* work,
                           double* out, uint32_t n) const;

    int32_t getType() const { return type; }
    uint32_t getPointsBefore() const { return pointsBefore; }
    uint32_t getPoints() const { return points; }
    Evaluator getEvaluator() const { return evaluator; }
    uint32_t getOversamplingFactor() const { return oversamplingFactor; }
    bool isOversampled() const { return oversampled != 0; }
    LRKBiquadM<double>* getPreFilter() { return preFilter.get(); }
    // The pre-filter's low-frequency phase delay (its group delay at 0 Hz) in samples at the
    // line's rate; negative, it leads. 0 without a pre-filter.
    double getPreFilterDelay() const { return preFilterDelay; }

private:
    // interpolate for a block whose fractions are all 0, with an exact evaluator; oneValue when
    // every position is known to equal the first (only positions[0] is read then).
    void readWhole(const double* storage, uint32_t origin, uint32_t capacity, const double* positions, double* out,
                   uint32_t n, double before, double lastStart, bool oneValue) const;

    uint32_t pointsBefore = 0;
    int32_t type = 0;
    Evaluator evaluator = nullptr;
    uint32_t points = 0;
    uint32_t oversamplingFactor = 1;
    uint8_t oversampled = 0;
    std::unique_ptr<LRKBiquadM<double>> preFilter;
    double preFilterDelay = 0.0;
};

#pragma once

#include "dsp/random/LRKFastRandom.h"

#include <cstdint>
#include <memory>

// Bounded random walk: uniform steps in [-s, s] from its own generator, summed and held in
// [lower, upper] after every step. The walk value carries over between calls. Audio thread.
class LRKSoftClipper
{
public:
    LRKSoftClipper(double lower, double upper, double stepSize, double start = 0.0);

    LRKSoftClipper(const LRKSoftClipper&) = delete;
    LRKSoftClipper& operator=(const LRKSoftClipper&) = delete;

    // Overwrites y[0..n) with the walk.
    void process(double* y, uint32_t n);

    void setBounds(double lower, double upper)
    {
        lowerBound = lower;
        upperBound = upper;
    }
    void setStepSize(double s) { stepSize = s; }
    void setValue(double v) { value = v; }
    double getValue() const { return value; }
    LRKFastRandom& getGenerator() { return *generator; }

private:
    std::unique_ptr<LRKFastRandom> generator;
    double value = 0.0;
    double lowerBound = 0.0;
    double upperBound = 0.0;
    double stepSize = 0.0;
};

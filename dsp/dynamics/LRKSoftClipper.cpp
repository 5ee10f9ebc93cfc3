#include "dsp/dynamics/LRKSoftClipper.h"

#include <algorithm>

LRKSoftClipper::LRKSoftClipper(double lower, double upper, double stepSize_, double start)
    : generator(std::make_unique<LRKFastRandom>()), value(start), lowerBound(lower), upperBound(upper),
      stepSize(stepSize_)
{}

void LRKSoftClipper::process(double* y, uint32_t n)
{
    generator->fill(y, n, -stepSize, stepSize);
    double v = value;
    for (uint32_t i = 0; i < n; ++i)
    {
        v = std::min(std::max(v + y[i], lowerBound), upperBound);
        y[i] = v;
    }
    value = v;
}

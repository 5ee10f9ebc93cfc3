#include "dsp/dynamics/LRKSoftClipper.h"

#include <algorithm>
#include <cmath>

LRKSoftClipper::LRKSoftClipper(double lower, double upper, double stepSize_, double start)
    : generator(std::make_unique<LRKFastRandom>()), value(start), lowerBound(lower), upperBound(upper),
      stepSize(stepSize_)
{}

void LRKSoftClipper::process(double* y, uint32_t n)
{
    generator->fill(y, n, -stepSize, stepSize);
    // min(max(v + step, lower), upper) per sample. The walk seldom meets a bound: a stretch that
    // cannot reach one (its steps' sum and their roundings short of both) is summed in place, where
    // the clamps change nothing; one that might first runs unclamped (a serial chain of additions
    // alone) and is kept if it stayed inside, otherwise it runs again clamped.
    constexpr uint32_t stretch = 64;
    const double step = std::abs(stepSize);
    double sums[stretch];
    double v = value;
    for (uint32_t start = 0; start < n; start += stretch)
    {
        const uint32_t m = std::min(stretch, n - start);
        double* steps = y + start;
        const double span = double(m) * step;
        const double reach = span * (1.0 + 1e-9) + double(m) * 2.3e-16 * (std::abs(v) + span);
        if (v - reach > lowerBound && v + reach < upperBound)
        {
            for (uint32_t i = 0; i < m; ++i)
            {
                v = v + steps[i];
                steps[i] = v;
            }
            continue;
        }
        double w = v, lowest = v, highest = v;
        for (uint32_t i = 0; i < m; ++i)
        {
            w = w + steps[i];
            sums[i] = w;
            lowest = std::min(lowest, w);
            highest = std::max(highest, w);
        }
        if (!(lowest < lowerBound) && !(upperBound < highest))
        {
            std::copy(sums, sums + m, steps);
            v = w;
            continue;
        }
        for (uint32_t i = 0; i < m; ++i)
        {
            v = std::min(std::max(v + steps[i], lowerBound), upperBound);
            steps[i] = v;
        }
    }
    value = v;
}

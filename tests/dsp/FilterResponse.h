#pragma once

#include "dsp/filters/LRKBiquadSection.h"

#include <cmath>
#include <complex>
#include <cstdint>
#include <vector>

// Frequency responses and sine measurements shared by the filter tests.
namespace lrk::test
{
constexpr double pi = 3.141592653589793;

inline std::complex<double> sectionResponse(const LRKBiquadSection& s, double frequencyHz, double sampleRateHz)
{
    const std::complex<double> z1 = std::polar(1.0, -2.0 * pi * frequencyHz / sampleRateHz);
    return (s.b0 + s.b1 * z1 + s.b2 * z1 * z1) / (s.a0 + s.a1 * z1 + s.a2 * z1 * z1);
}

inline std::complex<double> cascadeResponse(const LRKBiquadSectionList& sections, uint32_t count, double frequencyHz,
                                            double sampleRateHz)
{
    std::complex<double> h = 1.0;
    for (uint32_t i = 0; i < count; ++i)
        h *= sectionResponse(sections[i], frequencyHz, sampleRateHz);
    return h;
}

// Response of loaded coefficients: five per section, b0 b1 b2 a1 a2.
inline std::complex<double> loadedResponse(const double* c, uint32_t sections, double frequencyHz, double sampleRateHz)
{
    std::complex<double> h = 1.0;
    for (uint32_t i = 0; i < sections; ++i)
        h *= sectionResponse({c[5 * i], c[5 * i + 1], c[5 * i + 2], 1.0, c[5 * i + 3], c[5 * i + 4]}, frequencyHz,
                             sampleRateHz);
    return h;
}

// Amplitude of a sine at frequencyHz in x[from, to) by projection on sine and cosine.
inline double sineAmplitude(const std::vector<double>& x, std::size_t from, std::size_t to, double frequencyHz,
                            double sampleRateHz)
{
    double s = 0.0, c = 0.0;
    for (std::size_t i = from; i < to; ++i)
    {
        const double a = 2.0 * pi * frequencyHz * double(i) / sampleRateHz;
        s += x[i] * std::sin(a);
        c += x[i] * std::cos(a);
    }
    return 2.0 * std::hypot(s, c) / double(to - from);
}

inline std::vector<double> sine(std::size_t n, double frequencyHz, double sampleRateHz, double amplitude = 1.0)
{
    std::vector<double> x(n);
    for (std::size_t i = 0; i < n; ++i)
        x[i] = amplitude * std::sin(2.0 * pi * frequencyHz * double(i) / sampleRateHz);
    return x;
}
} // namespace lrk::test

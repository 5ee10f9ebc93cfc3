#pragma once

#include "dsp/LRKAudioBuffer.h"
#include "dsp/resampling/LRKSRC.h"

#include <cmath>
#include <cstdint>
#include <functional>
#include <vector>

namespace lrk::test
{
constexpr double pi = 3.14159265358979323846;

// Runs a whole mono signal through a converter in blocks (sizes cycled from blockSizes) and
// returns every produced frame; the block pattern goes into counts when given.
template <typename T>
std::vector<double> convert(LRKSRC<T>& src, const std::vector<float>& input, const std::vector<uint32_t>& blockSizes,
                            std::vector<uint32_t>* counts = nullptr)
{
    const uint32_t channels = 1;
    LRKAudioBuffer<float> in(channels, src.getMaximumSourceBlock());
    LRKAudioBuffer<float> out(channels, src.getOutputCapacity());
    std::vector<double> result;
    size_t position = 0;
    size_t b = 0;
    while (position < input.size())
    {
        const uint32_t n = uint32_t(std::min<size_t>(blockSizes[b++ % blockSizes.size()], input.size() - position));
        std::copy(input.begin() + position, input.begin() + position + n, in.getChannel(0));
        uint32_t produced = 0;
        src.processSrc(in, n, out, produced);
        result.insert(result.end(), out.getChannel(0), out.getChannel(0) + produced);
        if (counts != nullptr)
            counts->push_back(produced);
        position += n;
    }
    return result;
}

// Least-squares fit of a sin + b cos at a known frequency (cycles per sample) over
// x[first, first + length): gives the amplitude and the RMS of what is left.
struct SineFit
{
    double amplitude;
    double residualRms;
};

inline SineFit fitSine(const std::vector<double>& x, size_t first, size_t length, double cyclesPerSample)
{
    double ss = 0, sc = 0, cc = 0, xs = 0, xc = 0;
    for (size_t i = 0; i < length; ++i)
    {
        const double p = 2.0 * pi * cyclesPerSample * double(first + i);
        const double s = std::sin(p), c = std::cos(p), v = x[first + i];
        ss += s * s;
        sc += s * c;
        cc += c * c;
        xs += v * s;
        xc += v * c;
    }
    const double det = ss * cc - sc * sc;
    const double a = (xs * cc - xc * sc) / det;
    const double b = (xc * ss - xs * sc) / det;
    double r = 0.0;
    for (size_t i = 0; i < length; ++i)
    {
        const double p = 2.0 * pi * cyclesPerSample * double(first + i);
        const double e = x[first + i] - a * std::sin(p) - b * std::cos(p);
        r += e * e;
    }
    return {std::hypot(a, b), std::sqrt(r / double(length))};
}

inline std::vector<float> sine(double frequencyHz, double rateHz, size_t frames, double amplitude)
{
    std::vector<float> x(frames);
    for (size_t i = 0; i < frames; ++i)
        x[i] = float(amplitude * std::sin(2.0 * pi * frequencyHz / rateHz * double(i)));
    return x;
}

inline double decibels(double ratio) { return 20.0 * std::log10(ratio); }
} // namespace lrk::test

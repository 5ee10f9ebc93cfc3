/*
 * Supplies the placer tests with input signals, a runner that owns one placer and its buffers, and
 * a level measure. A test builds a PlacerRun, sets parameters and calls run() as often as it
 * needs; delay lines, glides and fades carry on from one call to the next, so the first samples of
 * a later result still belong to the earlier signal.
 */
#pragma once

#include "dsp/placer/LRKStereoPlacerDSP.h"

#include <cmath>
#include <memory>
#include <random>
#include <utility>
#include <vector>

namespace lrk::test
{
using P = LRKStereoPlacerParams::Index;

struct Stereo
{
    // Both channels need the same length: run() takes the sample count from left and reads right
    // up to it when the input has two channels.
    std::vector<float> left;
    std::vector<float> right;
};

inline Stereo constant(size_t n, float l, float r) { return {std::vector<float>(n, l), std::vector<float>(n, r)}; }

// Uniform noise in [-0.5, 0.5), left and right drawn in turn.
inline Stereo noise(size_t n, uint32_t seed)
{
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> u(-0.5f, 0.5f);
    Stereo s{std::vector<float>(n), std::vector<float>(n)};
    for (size_t i = 0; i < n; ++i)
        s.left[i] = u(rng), s.right[i] = u(rng);
    return s;
}

inline Stereo sine(size_t n, double hz, double rateHz, double phaseRight = 0.0)
{
    Stereo s{std::vector<float>(n), std::vector<float>(n)};
    for (size_t i = 0; i < n; ++i)
    {
        // The phase is computed from i each time and not summed up, so rounding errors do not
        // build up over long signals. phaseRight is in radians.
        s.left[i] = float(0.5 * std::sin(6.283185307179586 * hz * double(i) / rateHz));
        s.right[i] = float(0.5 * std::sin(6.283185307179586 * hz * double(i) / rateHz + phaseRight));
    }
    return s;
}

// Drives one placer block by block as its engine would: parameters, then begin, process, end.
class PlacerRun
{
public:
    explicit PlacerRun(double rateHz = 48000.0, uint32_t block = 256, uint32_t inputChannels = 2,
                       uint32_t largestDelayScale = 32)
        : blockSize(block), placer(std::make_unique<LRKStereoPlacerDSP>(block, rateHz, 2, 2, 0, 0, largestDelayScale)),
          in(inputChannels, block), out(2, block)
    {}

    void set(uint32_t index, float value) { placer->setParameterValue(index, value, false); }
    void set(std::initializer_list<std::pair<uint32_t, float>> values)
    {
        for (const auto& [i, v] : values)
            set(i, v);
    }

    // Runs the whole signal; the mono form feeds a one-channel input.
    Stereo run(const Stereo& signal, uint32_t block = 0)
    {
        // 0 stands for the size given to the constructor. A larger block than that would run past
        // in and out, which hold blockSize samples per channel.
        block = block == 0 ? blockSize : block;
        const size_t n = signal.left.size();
        Stereo result{std::vector<float>(n), std::vector<float>(n)};
        for (size_t start = 0; start < n; start += block)
        {
            // The last block takes what is left: 6000 samples in blocks of 64 end with one of 48.
            const uint32_t count = uint32_t(std::min<size_t>(block, n - start));
            for (uint32_t i = 0; i < count; ++i)
            {
                in[0][i] = signal.left[start + i];
                if (in.getNumChannels() > 1)
                    in[1][i] = signal.right[start + i];
            }
            placer->beginBlock();
            placer->process(in, out, nullptr, count, false);
            placer->endBlock();
            for (uint32_t i = 0; i < count; ++i)
            {
                result.left[start + i] = out[0][i];
                result.right[start + i] = out[1][i];
            }
        }
        return result;
    }

    LRKStereoPlacerDSP& dsp() { return *placer; }

private:
    uint32_t blockSize;
    std::unique_ptr<LRKStereoPlacerDSP> placer;
    LRKAudioBuffer<float> in;
    LRKAudioBuffer<float> out;
};

// Only the level cue and input stage act: the other cues pass the signal, delayed by P + 3.
inline void quietCues(PlacerRun& run)
{
    run.set({{P::delayAmount, 0.0f}, {P::spectralAmount, 0.0f}, {P::phaseAmount, 0.0f}});
}

inline double rms(const std::vector<float>& x, size_t from, size_t to)
{
    // Covers from up to but not including to. An empty range would divide 0 by 0 and give NaN.
    double sum = 0.0;
    for (size_t i = from; i < to; ++i)
        sum += double(x[i]) * double(x[i]);
    return std::sqrt(sum / double(to - from));
}
} // namespace lrk::test

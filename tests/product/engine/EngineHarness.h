#pragma once

#include "product/engine/LRK0047DSP.h"
#include "product/engine/LRK0047ParameterIds.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

namespace lrk::test
{
namespace ids = LRK0047ParameterIds;

// Drives one engine the way the DSP host does: parameters, beginBlock, process, endBlock.
struct EngineRun
{
    std::shared_ptr<LRK0047DSP> engine;
    uint32_t maximumBlock;
    LRKAudioBuffer<float> in;
    LRKAudioBuffer<float> out;

    EngineRun(double rateHz, uint32_t block, bool hq = false)
        : engine(std::make_shared<LRK0047DSP>(block, rateHz, 2, 2, 0, hq ? 1 : 0)), maximumBlock(block), in(2, block),
          out(2, block)
    {}

    void set(uint32_t index, float value) { engine->setParameterValue(index, value, false); }

    // A plain echo test bed: wet only, no filter, no quantization.
    void plainDelay(float feedbackPercent)
    {
        set(ids::Mix, 100.0f);
        set(ids::Feedback, feedbackPercent);
        set(ids::FilterOnOff, 0.0f);
        set(ids::TapeOnOff, 0.0f);
        set(ids::AQuantization, 0.0f);
        set(ids::BQuantization, 0.0f);
    }

    void block(const float* left, const float* right, float* outLeft, float* outRight, uint32_t n)
    {
        std::copy(left, left + n, in[0]);
        std::copy(right, right + n, in[1]);
        engine->beginBlock();
        engine->process(in, out, nullptr, n, false);
        engine->endBlock();
        std::copy(out[0], out[0] + n, outLeft);
        std::copy(out[1], out[1] + n, outRight);
    }

    // Renders both channels in host blocks of `hostBlock` frames (at most the maximum block).
    void render(const std::vector<float>& left, const std::vector<float>& right, std::vector<float>& outLeft,
                std::vector<float>& outRight, uint32_t hostBlock)
    {
        const std::size_t total = left.size();
        outLeft.assign(total, 0.0f);
        outRight.assign(total, 0.0f);
        for (std::size_t offset = 0; offset < total; offset += hostBlock)
        {
            const uint32_t n = uint32_t(std::min<std::size_t>(hostBlock, total - offset));
            block(left.data() + offset, right.data() + offset, outLeft.data() + offset, outRight.data() + offset, n);
        }
    }
};

// Indices of the local maxima of |x| above threshold, at least `spacing` apart.
inline std::vector<std::size_t> peaks(const std::vector<float>& x, float threshold, std::size_t spacing)
{
    std::vector<std::size_t> found;
    for (std::size_t i = 1; i + 1 < x.size(); ++i)
    {
        const float a = std::abs(x[i]);
        if (a > threshold && a >= std::abs(x[i - 1]) && a > std::abs(x[i + 1]) &&
            (found.empty() || i - found.back() >= spacing))
            found.push_back(i);
    }
    return found;
}

// Sub-sample position of the peak near index i (parabola through three points).
inline double refinedPeak(const std::vector<float>& x, std::size_t i)
{
    const double a = x[i - 1], b = x[i], c = x[i + 1];
    const double d = a - 2.0 * b + c;
    return d == 0.0 ? double(i) : double(i) + 0.5 * (a - c) / d;
}
} // namespace lrk::test

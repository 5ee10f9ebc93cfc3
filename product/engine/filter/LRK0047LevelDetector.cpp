#include "product/engine/filter/LRK0047LevelDetector.h"

#include "dsp/filters/LRKBiquadSection.h"

#include <algorithm>
#include <cmath>

LRK0047LevelDetector::LRK0047LevelDetector(uint32_t channels, uint32_t blockSize, double sampleRateHz,
                                           uint32_t windowSamples)
    : channelCount(channels), window(std::max(1u, windowSamples)), weighting(channels, blockSize, sampleRateHz),
      work(channels, blockSize), result(blockSize), history(std::max(1u, windowSamples))
{
    weighting.setParameters(500.0, 0.0, 0.0, 1.0, LRKFilterType::butterworthHighPass);
}

void LRK0047LevelDetector::measure(const LRKAudioBuffer<double>& y, uint32_t n)
{
    capture(y, n);
    weighting.processBuffer(work, n);
    accumulate(n);
}

void LRK0047LevelDetector::capture(const LRKAudioBuffer<double>& y, uint32_t n) { work.copyFrom(y, n); }

void LRK0047LevelDetector::measureCaptured(LRK0047LevelDetector& a, LRK0047LevelDetector& b, uint32_t n)
{
    filterAndSum(a, b, nullptr, n);
    a.takeRoots(n);
    b.takeRoots(n);
}

void LRK0047LevelDetector::sumCaptured(LRK0047LevelDetector& a, LRK0047LevelDetector& b,
                                       const LRKAudioBuffer<double>& y, uint32_t n)
{
    if (y.getNumChannels() == b.work.getNumChannels())
        filterAndSum(a, b, y.getChannelPointers(), n);
    else
    {
        b.capture(y, n);
        filterAndSum(a, b, nullptr, n);
    }
}

void LRK0047LevelDetector::filterAndSum(LRK0047LevelDetector& a, LRK0047LevelDetector& b, const double* const* sourcesB,
                                        uint32_t n)
{
    constexpr uint32_t most = 8;
    const uint32_t countA = std::min(a.channelCount, a.work.getNumChannels());
    const uint32_t countB = std::min(b.channelCount, b.work.getNumChannels());
    if (countA + countB <= most)
    {
        LRKBiquad<double>* filters[most];
        double* blocks[most];
        const double* sources[most];
        for (uint32_t c = 0; c < countA; ++c)
        {
            filters[c] = &a.weighting.getChannel(c);
            blocks[c] = a.work[c];
            sources[c] = blocks[c];
        }
        for (uint32_t c = 0; c < countB; ++c)
        {
            filters[countA + c] = &b.weighting.getChannel(c);
            blocks[countA + c] = b.work[c];
            sources[countA + c] = sourcesB != nullptr ? sourcesB[c] : blocks[countA + c];
        }
        LRKBiquad<double>::processGroup(filters, sources, blocks, countA + countB, n);
    }
    else
    {
        if (sourcesB != nullptr)
            for (uint32_t c = 0; c < countB; ++c)
                std::copy(sourcesB[c], sourcesB[c] + n, b.work[c]);
        a.weighting.processBuffer(a.work, n);
        b.weighting.processBuffer(b.work, n);
    }
    if (a.window != b.window || a.position != b.position)
    {
        a.accumulateSquares(n);
        b.accumulateSquares(n);
    }
    else if (a.channelCount == 2 && b.channelCount == 2 && countA == 2 && countB == 2)
        runningSumPair<true>(a, b, n);
    else
    {
        a.sumSquares(n);
        b.sumSquares(n);
        runningSumPair<false>(a, b, n);
    }
}

template <bool squaresOfTwoChannels>
void LRK0047LevelDetector::runningSumPair(LRK0047LevelDetector& a, LRK0047LevelDetector& b, uint32_t n)
{
    // Both running sums in one loop: two independent serial chains that overlap. The squares of
    // two channels summed here are sumSquares' (0 + x0^2 + x1^2 is x0^2 + x1^2 exactly).
    double* ra = a.result.data;
    double* rb = b.result.data;
    double* ha = a.history.data;
    double* hb = b.history.data;
    const double* a0 = a.work[0];
    const double* a1 = a.work[squaresOfTwoChannels ? 1 : 0];
    const double* b0 = b.work[0];
    const double* b1 = b.work[squaresOfTwoChannels ? 1 : 0];
    double sa = a.sum, sb = b.sum;
    uint32_t p = a.position;
    for (uint32_t i = 0; i < n;)
    {
        const uint32_t run = std::min(n - i, a.window - p);
        for (uint32_t k = 0; k < run; ++k)
        {
            const uint32_t j = i + k;
            const double squareA = squaresOfTwoChannels ? a0[j] * a0[j] + a1[j] * a1[j] : ra[j];
            const double squareB = squaresOfTwoChannels ? b0[j] * b0[j] + b1[j] * b1[j] : rb[j];
            const double oldestA = ha[p + k];
            const double oldestB = hb[p + k];
            ha[p + k] = squareA;
            hb[p + k] = squareB;
            sa = std::max(sa + squareA - oldestA, 0.0);
            sb = std::max(sb + squareB - oldestB, 0.0);
            ra[j] = sa;
            rb[j] = sb;
        }
        i += run;
        p = p + run == a.window ? 0 : p + run;
    }
    a.sum = sa;
    b.sum = sb;
    a.position = b.position = p;
}

void LRK0047LevelDetector::accumulate(uint32_t n)
{
    accumulateSquares(n);
    takeRoots(n);
}

void LRK0047LevelDetector::accumulateSquares(uint32_t n)
{
    sumSquares(n);
    runningSum(n);
}

void LRK0047LevelDetector::sumSquares(uint32_t n)
{
    double* r = result.data;
    std::fill(r, r + n, 0.0);
    for (uint32_t c = 0; c < channelCount; ++c)
    {
        const double* x = work[c];
        for (uint32_t i = 0; i < n; ++i)
            r[i] += x[i] * x[i];
    }
}

void LRK0047LevelDetector::runningSum(uint32_t n)
{
    // In runs up to the history's wrap.
    double* r = result.data;
    double* h = history.data;
    double s = sum;
    uint32_t p = position;
    for (uint32_t i = 0; i < n;)
    {
        const uint32_t run = std::min(n - i, window - p);
        for (uint32_t k = 0; k < run; ++k)
        {
            const double oldest = h[p + k];
            h[p + k] = r[i + k];
            // Floored at 0: rounding in the running sum must never give a negative power.
            s = std::max(s + r[i + k] - oldest, 0.0);
            r[i + k] = s;
        }
        i += run;
        p = p + run == window ? 0 : p + run;
    }
    sum = s;
    position = p;
}

void LRK0047LevelDetector::takeRoots(uint32_t n)
{
    double* r = result.data;
    const double norm = 1.0 / (double(channelCount) * double(window));
    for (uint32_t i = 0; i < n; ++i)
        r[i] = std::sqrt(r[i] * norm);
}

void LRK0047LevelDetector::clear()
{
    std::fill(history.data, history.data + history.count, 0.0);
    position = 0;
    sum = 0.0;
    weighting.reset();
}

double LRK0047LevelDetector::getLevel() const
{
    return std::sqrt(std::max(sum, 0.0) / (double(channelCount) * double(window)));
}

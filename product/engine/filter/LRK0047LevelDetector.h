#pragma once

#include "dsp/LRKAudioBuffer.h"
#include "product/engine/filter/LRK0047WeightedSums.h"
#include "vector/LRKArray.h"

#include <cstdint>

// Weighted RMS over the last half second: the channels are high-passed at 500 Hz (first order),
// squared and summed, and a running window sum of W samples gives the mean power per channel.
// Construction allocates; measure and clear run on the audio thread.
class LRK0047LevelDetector
{
public:
    LRK0047LevelDetector(uint32_t channels, uint32_t blockSize, double sampleRateHz, uint32_t windowSamples);

    LRK0047LevelDetector(const LRK0047LevelDetector&) = delete;
    LRK0047LevelDetector& operator=(const LRK0047LevelDetector&) = delete;

    // getResult()[i] := RMS over the W samples up to frame i of y (n at most the block size).
    void measure(const LRKAudioBuffer<double>& y, uint32_t n);
    // measure in two steps: capture takes y; measureCaptured runs both detectors' weighting
    // filters in one pass and their running sums in one loop (bit-identical to measuring each
    // alone).
    void capture(const LRKAudioBuffer<double>& y, uint32_t n);
    static void measureCaptured(LRK0047LevelDetector& a, LRK0047LevelDetector& b, uint32_t n);
    // measureCaptured without the roots, b taking y rather than a capture: getResult()[i] := the
    // running sum of squares (the mean power times channels x W).
    static void sumCaptured(LRK0047LevelDetector& a, LRK0047LevelDetector& b, const LRKAudioBuffer<double>& y,
                            uint32_t n);
    // A stretch of the pair's loop up to the history's wrap, frames offset .. offset + count of the
    // block: it leaves states, sums and history as LRK0047WeightedSums::run does; the results
    // are its own to use.
    using Stretch = void (*)(const LRK0047WeightedSums::Run& run, uint32_t offset, uint32_t count, void* context);
    // sumCaptured through stretch(.., context) where a and b are two stereo detectors with one
    // window, position and weighting and y is stereo; false, nothing done, elsewhere.
    static bool sumPairThrough(LRK0047LevelDetector& a, LRK0047LevelDetector& b, const LRKAudioBuffer<double>& y,
                               uint32_t n, Stretch stretch, void* context);
    // History, running sum and weighting filter back to silence.
    void clear();

    const double* getResult() const { return result.data; }
    // The owner may reuse the result array until the next measure.
    double* getResult() { return result.data; }
    double getRunningSum() const { return sum; }
    // The running sum times this is the mean power.
    double getPowerScale() const { return powerScale; }
    // The RMS over the window up to the last measured frame.
    double getLevel() const;

private:
    // The work channels weighted from sources (which may be the work channels).
    void weigh(const double* const* sources, uint32_t n);
    // Squares of the weighted work channels summed, the running window sum, RMS.
    void accumulate(uint32_t n);
    void accumulateSquares(uint32_t n);
    static void runningSumPair(LRK0047LevelDetector& a, LRK0047LevelDetector& b, uint32_t n);
    // Two channels each, the same window and position: weighting, squares and both running
    // sums in one loop (LRK0047WeightedSums), the weighted samples kept in registers.
    static bool isPair(const LRK0047LevelDetector& a, const LRK0047LevelDetector& b);
    static void weighAndSumPair(LRK0047LevelDetector& a, LRK0047LevelDetector& b, const double* const* sourcesA,
                                const double* const* sourcesB, uint32_t n, Stretch stretch, void* context);
    void sumSquares(uint32_t n);
    void runningSum(uint32_t n);
    static void filterAndSum(LRK0047LevelDetector& a, LRK0047LevelDetector& b, const double* const* sourcesB,
                             uint32_t n);
    void takeRoots(uint32_t n);

    uint32_t channelCount;
    uint32_t window;
    // The weighting's one section, divided by a0 (a first-order section: b2 = a2 = 0), and its
    // state per channel.
    double weightB0 = 1.0;
    double weightB1 = 0.0;
    double weightA1 = 0.0;
    LRKArray<double> weightState;
    LRKAudioBuffer<double> work;
    LRKArray<double> result;
    LRKArray<double> history; // the last W summed squares, oldest at position
    uint32_t position = 0;
    double sum = 0.0;
    double powerScale;
};

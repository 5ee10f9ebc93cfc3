/*
 * Turns blocks of audio into a running level: weigh filters the channels into work, sumSquares
 * folds them into one square per frame in result, runningSum replaces those by window sums, and
 * takeRoots makes them RMS values. Two detectors can go through together, sharing one loop when
 * their settings and positions match and falling back to separate steps otherwise. Filter states,
 * history, position and sum carry over between blocks, so blocks have to arrive in order.
 */
#include "product/engine/filter/LRK0047LevelDetector.h"

#include "dsp/filters/LRKBiquad.h"
#include "dsp/filters/LRKBiquadSection.h"
#include "product/engine/filter/LRK0047WeightedSums.h"

#include <algorithm>
#include <cmath>
#include <utility>

// A window of 0 is raised to 1, because the loops below advance by at most window - position
// frames and would never end with 0. powerScale reads the member window, so window has to stay
// declared before it.
LRK0047LevelDetector::LRK0047LevelDetector(uint32_t channels, uint32_t blockSize, double sampleRateHz,
                                           uint32_t windowSamples)
    : channelCount(channels), window(std::max(1u, windowSamples)), weightState(channels), work(channels, blockSize),
      result(blockSize), history(std::max(1u, windowSamples)), powerScale(1.0 / (double(channels) * double(window)))
{
    // The bank's design (LRKBiquad: 500 Hz, order 1, normalised as setCoefficients does).
    LRKBiquadSectionList sections(1);
    // On any other return the taps keep their defaults 1, 0 and 0, and the weighting passes the
    // signal through unchanged.
    if (LRKBiquad<double>::computeCoefficients(sections, sampleRateHz, 500.0, 0.0, 0.0, 1.0,
                                               LRKFilterType::butterworthHighPass, false) == 1)
    {
        const LRKBiquadSection& q = sections[0];
        weightB0 = q.b0 / q.a0;
        weightB1 = q.b1 / q.a0;
        weightA1 = q.a1 / q.a0;
    }
}

void LRK0047LevelDetector::measure(const LRKAudioBuffer<double>& y, uint32_t n)
{
    capture(y, n);
    weigh(work.getChannelPointers(), n);
    accumulate(n);
}

void LRK0047LevelDetector::capture(const LRKAudioBuffer<double>& y, uint32_t n) { work.copyFrom(y, n); }

void LRK0047LevelDetector::weigh(const double* const* sources, uint32_t n)
{
    // The section's transposed direct form, step for step (b2 x - a2 y is 0): the bank's results.
    for (uint32_t c = 0; c < channelCount; ++c)
    {
        const double* x = sources[c];
        double* out = work[c];
        double s = weightState.data[c];
        for (uint32_t i = 0; i < n; ++i)
        {
            // x and out may be the same array, so x[i] is read for both w and s before out[i] is
            // written.
            const double w = weightB0 * x[i] + s;
            s = weightB1 * x[i] - weightA1 * w;
            out[i] = w;
        }
        weightState.data[c] = s;
    }
}

void LRK0047LevelDetector::measureCaptured(LRK0047LevelDetector& a, LRK0047LevelDetector& b, uint32_t n)
{
    // The null source makes b read its own work channels, so both detectors need a capture of
    // these n frames first.
    filterAndSum(a, b, nullptr, n);
    a.takeRoots(n);
    b.takeRoots(n);
}

void LRK0047LevelDetector::sumCaptured(LRK0047LevelDetector& a, LRK0047LevelDetector& b,
                                       const LRKAudioBuffer<double>& y, uint32_t n)
{
    // weigh takes one source pointer per detector channel, so y is read in place only when the
    // counts match. Otherwise it goes through b's work buffer.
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
    const double* const* sourcesA = std::as_const(a.work).getChannelPointers();
    if (sourcesB == nullptr)
        sourcesB = std::as_const(b.work).getChannelPointers();
    if (isPair(a, b))
    {
        // A lambda without captures converts to the plain function pointer Stretch. The offset and
        // context are of no use here, as the sums land directly in the results.
        const Stretch whole = [](const LRK0047WeightedSums::Run& run, uint32_t, uint32_t count, void*) {
            LRK0047WeightedSums::run(run, count);
        };
        weighAndSumPair(a, b, sourcesA, sourcesB, n, whole, nullptr);
        return;
    }
    a.weigh(sourcesA, n);
    b.weigh(sourcesB, n);
    // runningSumPair steps both histories with a's window and position, which would misplace b's
    // squares if either differed. Differing taps or channel counts do no harm here, since each
    // detector has already been weighted by itself.
    if (a.window != b.window || a.position != b.position)
    {
        a.accumulateSquares(n);
        b.accumulateSquares(n);
        return;
    }
    a.sumSquares(n);
    b.sumSquares(n);
    runningSumPair(a, b, n);
}

bool LRK0047LevelDetector::isPair(const LRK0047LevelDetector& a, const LRK0047LevelDetector& b)
{
    // Equal windows are not enough: a detector that was cleared or fed a different number of
    // frames sits at another position. The taps must match exactly because the shared loop uses
    // a's for both.
    return a.window == b.window && a.position == b.position && a.weightB0 == b.weightB0 && a.weightB1 == b.weightB1 &&
           a.weightA1 == b.weightA1 && a.channelCount == 2 && b.channelCount == 2;
}

bool LRK0047LevelDetector::sumPairThrough(LRK0047LevelDetector& a, LRK0047LevelDetector& b,
                                          const LRKAudioBuffer<double>& y, uint32_t n, Stretch stretch, void* context)
{
    // Tested before any state changes, so after false the caller can still process the same block
    // another way.
    if (y.getNumChannels() != 2 || !isPair(a, b))
        return false;
    weighAndSumPair(a, b, std::as_const(a.work).getChannelPointers(), y.getChannelPointers(), n, stretch, context);
    return true;
}

void LRK0047LevelDetector::weighAndSumPair(LRK0047LevelDetector& a, LRK0047LevelDetector& b,
                                           const double* const* sourcesA, const double* const* sourcesB, uint32_t n,
                                           Stretch stretch, void* context)
{
    // weigh, sumSquares and runningSum's steps: bit-identical to them (x0^2 + x1^2 is
    // 0 + x0^2 + x1^2, and max(0, s) is std::max(s, 0.0)).
    double states[4] = {a.weightState.data[0], a.weightState.data[1], b.weightState.data[0], b.weightState.data[1]};
    // The stretches update these local copies, each starting from what the one before left.
    double sums[2] = {a.sum, b.sum};
    uint32_t p = a.position;
    for (uint32_t i = 0; i < n;)
    {
        // Each stretch ends at the block's end or the history's wrap. With a window of 1000,
        // position 900 and 256 frames, the first covers 100 frames, the position returns to 0, and
        // the second covers 156.
        const uint32_t count = std::min(n - i, a.window - p);
        const LRK0047WeightedSums::Run run = {{sourcesA[0] + i, sourcesA[1] + i, sourcesB[0] + i, sourcesB[1] + i},
                                              {a.result.data + i, b.result.data + i},
                                              {a.history.data + p, b.history.data + p},
                                              states,
                                              sums,
                                              {a.weightB0, a.weightB1, a.weightA1}};
        stretch(run, i, count, context);
        i += count;
        p = p + count == a.window ? 0 : p + count;
    }
    // Written back in the order they were gathered, a's two channels and then b's, so the next
    // block can continue on any path.
    a.weightState.data[0] = states[0];
    a.weightState.data[1] = states[1];
    b.weightState.data[0] = states[2];
    b.weightState.data[1] = states[3];
    a.sum = sums[0];
    b.sum = sums[1];
    a.position = b.position = p;
}

void LRK0047LevelDetector::runningSumPair(LRK0047LevelDetector& a, LRK0047LevelDetector& b, uint32_t n)
{
    // Both running sums in one loop: two independent serial chains that overlap.
    double* ra = a.result.data;
    double* rb = b.result.data;
    double* ha = a.history.data;
    double* hb = b.history.data;
    double sa = a.sum, sb = b.sum;
    uint32_t p = a.position;
    for (uint32_t i = 0; i < n;)
    {
        const uint32_t run = std::min(n - i, a.window - p);
        for (uint32_t k = 0; k < run; ++k)
        {
            const uint32_t j = i + k;
            // result holds the squares on entry and the sums on exit, so each square is read
            // before its place is overwritten, as is the oldest history value.
            const double squareA = ra[j];
            const double squareB = rb[j];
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
    // The order matters: runningSum takes the squares that sumSquares leaves in result.
    sumSquares(n);
    runningSum(n);
}

void LRK0047LevelDetector::sumSquares(uint32_t n)
{
    double* r = result.data;
    // The channels are added onto result, which still holds the previous block's output.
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
            // The value leaving the window has to be read before the new square takes its place.
            // With a sum of 10, an oldest square of 1 and a new one of 3, the sum becomes 12.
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

// Run once per block, after the running sums; it changes only result, so sum stays a sum of
// squares. Two channels at a constant weighted 0.5 over a window of 24000 sum to 12000, and 12000
// / 48000 = 0.25 has the root 0.5.
void LRK0047LevelDetector::takeRoots(uint32_t n)
{
    double* r = result.data;
    const double norm = powerScale;
    for (uint32_t i = 0; i < n; ++i)
        r[i] = std::sqrt(r[i] * norm);
}

void LRK0047LevelDetector::clear()
{
    // History and sum must be zeroed together, since old squares left behind would later be
    // subtracted from a sum that never contained them.
    std::fill(history.data, history.data + history.count, 0.0);
    position = 0;
    sum = 0.0;
    std::fill(weightState.data, weightState.data + weightState.count, 0.0);
}

double LRK0047LevelDetector::getLevel() const
{
    // Taken from sum rather than result, so it also holds after sumCaptured, which takes no roots.
    // The divisor is the full window even while it fills after clear: a steady signal reads about
    // 0.71 of its level at half a window.
    return std::sqrt(std::max(sum, 0.0) / (double(channelCount) * double(window)));
}

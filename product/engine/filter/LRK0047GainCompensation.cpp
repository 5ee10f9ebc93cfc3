#include "product/engine/filter/LRK0047GainCompensation.h"

#include "dsp/LRKVectorOps.h"
#include "product/engine/filter/LRK0047AnchoredLevels.h"
#include "product/engine/filter/LRK0047GainLaw.h"
#include "vector/vLRK.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr double levelFloor = 0.0002511886431509583; // -72 dB
constexpr double largestSquaredDistance = 36.0;
constexpr double lnTen = 2.302585092994046;
// Chosen when the module loads, so the audio thread never meets a first-use guard.
const bool anchored = LRK0047GainLaw::hasFma();
} // namespace

LRK0047GainCompensation::LRK0047GainCompensation(uint32_t channels, uint32_t blockSize, double sampleRateHz)
    : slowSamples(sampleRateHz * 10000.0 / 1000.0), fastSamples(sampleRateHz * 50.0 / 1000.0),
      slope((fastSamples - slowSamples) / largestSquaredDistance),
      before(std::max(channels, 2u), blockSize, sampleRateHz, uint32_t(std::lround(0.5 * sampleRateHz))),
      after(std::max(channels, 2u), blockSize, sampleRateHz, uint32_t(std::lround(0.5 * sampleRateHz))),
      scratch(blockSize), onePass{{nullptr, nullptr},
                                  before.getPowerScale(),
                                  after.getPowerScale(),
                                  levelFloor * levelFloor,
                                  LRK0047GainLaw::padeTerms(slowSamples, slope),
                                  0.0,
                                  {}}
{}

void LRK0047GainCompensation::measureInput(const LRKAudioBuffer<double>& y, uint32_t n) { before.capture(y, n); }

double LRK0047GainCompensation::advance(double targetDb)
{
    double out = 0.0;
    return stateDb = LRK0047GainLaw::run(stateDb, &targetDb, &out, 1, slowSamples, slope);
}

bool LRK0047GainCompensation::levelsAtFloor() const
{
    return before.getLevel() <= levelFloor && after.getLevel() <= levelFloor;
}

void LRK0047GainCompensation::advanceOverSilence(uint32_t n)
{
    // Toward 0 dB the law is s := e^-q(s) s, so m samples give s e^-(q(s_0) + .. + q(s_m-1)).
    // Where q changes by r of itself per sample with m r <= 1e-4, the sum is taken as m times q
    // at the stretch's midpoint (s_0 decayed by q(s_0) over (m - 1) / 2 samples); the errors are
    // of the order of (m r)^2 of the stretch's decay: the state keeps within 5e-8 dB of the
    // exponential form (a gain residual below -160 dB; tested). Elsewhere (near the knee, and
    // beyond it where the law rounds differently from e^-q) the law runs sample by sample.
    constexpr uint32_t stretch = 64;
    constexpr uint32_t shortestClosedForm = 8;
    constexpr double largestChange = 1e-4;
    static constexpr double zeros[stretch] = {};
    double out[stretch];
    // Within 1e-9 dB of 0 (a gain within 1.2e-10 of 1) the drift is left where it is.
    while (n > 0 && std::abs(stateDb) > 1e-9)
    {
        uint32_t m = n;
        const double u = stateDb * stateDb;
        const double tau = u * slope + slowSamples;
        // r = |d ln q / d sample| = 2 q u (-slope) / tau, since s moves by -q s per sample.
        const double change = 2.0 * (lnTen / tau) * u * -slope / tau;
        if (double(m) * change > largestChange)
            m = uint32_t(largestChange / change);
        if (u >= largestSquaredDistance || m < shortestClosedForm)
        {
            m = std::min(n, stretch);
            stateDb = LRK0047GainLaw::run(stateDb, zeros, out, m, slowSamples, slope);
        }
        else
        {
            const double middle = stateDb * std::exp(-0.5 * double(m - 1) * lnTen / tau);
            const double middleU = middle * middle;
            stateDb *= std::exp(-double(m) * lnTen / (middleU * slope + slowSamples));
        }
        n -= m;
    }
}

double LRK0047GainCompensation::step(double levelBefore, double levelAfter)
{
    const double r1 = std::max(levelBefore, levelFloor);
    const double r2 = std::max(levelAfter, levelFloor);
    return advance(20.0 * std::log10(r1 / r2));
}

void LRK0047GainCompensation::apply(LRKAudioBuffer<double>& y, uint32_t n)
{
    constexpr double powerFloor = levelFloor * levelFloor;
    // A stereo block in one pass where the processor has fused multiply-add.
    if (anchored && y.getNumChannels() == 2)
    {
        onePass.channels[0] = y[0];
        onePass.channels[1] = y[1];
        onePass.stateDb = stateDb;
        if (LRK0047LevelDetector::sumPairThrough(before, after, y, n, LRK0047AnchoredLevels::compensateStretch,
                                                 &onePass))
        {
            stateDb = onePass.stateDb;
            return;
        }
    }
    LRK0047LevelDetector::sumCaptured(before, after, y, n);
    // 20 log10 of the floored RMS ratio as 10 log10 of the floored power ratio: no roots, the
    // same value to rounding (a few ulp of the ratio, under 1e-14 dB). The level ratios in dB
    // near an anchor, else through the vector logarithm; the gain's recursion per sample (the
    // detector's after array takes the states); its linear values near an anchor, else through
    // the vector exponential, applied to y.
    constexpr double decibelsPerNeper = 4.3429448190325185; // 10 / ln 10
    const double* sumBefore = before.getResult();
    double* states = after.getResult();
    double* work = scratch.data;
    const double scaleBefore = before.getPowerScale();
    const double scaleAfter = after.getPowerScale();
    if (!(anchored &&
          LRK0047AnchoredLevels::ratioDecibels(sumBefore, scaleBefore, states, scaleAfter, powerFloor, work, n)))
    {
        for (uint32_t i = 0; i < n; ++i)
        {
            // max(p, powerFloor) written so that it compiles to maxsd.
            const double p1 = sumBefore[i] * scaleBefore;
            const double p2 = states[i] * scaleAfter;
            work[i] = (powerFloor > p1 ? powerFloor : p1) / (powerFloor > p2 ? powerFloor : p2);
        }
        LRKVectorOps::ln(work, work, n);
        for (uint32_t i = 0; i < n; ++i)
            work[i] *= decibelsPerNeper;
    }
    stateDb = LRK0047GainLaw::run(stateDb, work, states, n, slowSamples, slope);
    const uint32_t channels = y.getNumChannels();
    if (anchored && LRK0047AnchoredLevels::applyGains(states, y.getChannelPointers(), channels, n))
        return;
    vLRK::decibelsToAmplitudeF64(states, work, n);
    for (uint32_t c = 0; c < channels; ++c)
    {
        double* x = y[c];
        for (uint32_t i = 0; i < n; ++i)
            x[i] *= work[i];
    }
}

void LRK0047GainCompensation::clear()
{
    before.clear();
    after.clear();
    stateDb = 0.0;
    onePass.anchors = {};
}

/*
 * Derives a wandering, smoothed gain from a filtered copy of the input and applies it to the input
 * itself. In process, the detector filter and the noise walk feed a gain law, which yields a
 * target gain and two smoothing coefficients per frame. A recursion per channel follows the
 * target, and its result is low-passed before it reaches the signal. Three switches select between
 * the reduced law and the reference forms, and all of them share the same work buffers and gain
 * states.
 */
#include "product/engine/tape/LRK0047TapeDynamics.h"

#include "dsp/filters/LRKBiquadSection.h"
#include "product/engine/tape/LRK0047TapeDynamicsLanes.h"
#include "vector/vLRK.h"

#include <algorithm>
#include <cmath>

namespace
{
// About -120 dB; it keeps the logarithm finite when the input is silent.
constexpr double levelFloor = 1.0000000000000012e-6;
// A smoother with the exponent -ln 50 / N per sample has 2 % of its distance left after N samples.
constexpr double lnFifty = 3.912024;
constexpr double walkStep = 0.002; // the noise walk's largest step

#include "product/engine/tape/LRK0047TapeDynamicsForms.inl"
} // namespace

// kneeTerms points at five consecutive blocks inside kneeTermStore, so the store must stay
// declared before it in the class and must never be reallocated.
LRK0047TapeDynamics::LRK0047TapeDynamics(uint32_t channels, uint32_t blockSize, double sampleRateHz,
                                         LRKResetCallbackList& callbacks)
    : channelCount(channels), sampleRate(sampleRateHz), noiseSource(-1.0, 1.0, walkStep), filtered(channels, blockSize),
      kneePosition(channels, blockSize), gainDb(channels, blockSize), gainStates(channels, 1.0),
      detector(channels, blockSize, sampleRateHz), gainFilter(channels, blockSize, sampleRateHz),
      amount(blockSize, sampleRateHz, callbacks), noise(blockSize), kneeExponent(blockSize), kneeThreshold(blockSize),
      makeUp(blockSize),
      kneeTermStore(5 * blockSize), kneeTerms{kneeTermStore.data, kneeTermStore.data + blockSize,
                                              kneeTermStore.data + 2 * blockSize, kneeTermStore.data + 3 * blockSize,
                                              kneeTermStore.data + 4 * blockSize},
      riseCoefficients(channels, blockSize), fallCoefficients(channels, blockSize)
{
    detector.setParameters(160.0, 0.0, 0.0, 1.0, LRKFilterType::butterworthHighPass);
    gainFilter.setParameters(1000.0, 0.0, 0.0, 2.0, LRKFilterType::linkwitzRileyLowPass);
    amount.setRampTimeMs(75.0);
    amount.setSkip();
    useSeriesCoefficients(true);
    useShortSeries(true);
}

void LRK0047TapeDynamics::useSeriesCoefficients(bool on)
{
    // The series is refused for larger exponents: 22050 Hz gives -0.000177 and passes, 16000 Hz
    // gives -0.000245 and stays on the exponential. A refusal also rules out the short series and
    // the reduced law, since both are chosen only with this flag set.
    seriesCoefficients = on && -lnFifty / sampleRate >= -0.00018;
}

void LRK0047TapeDynamics::useShortSeries(bool on) { shortSeries = on; }

// The walk's position is set along with the generator, as the next values depend on both.
void LRK0047TapeDynamics::reseed(uint32_t seed)
{
    noiseSource.getGenerator().seed(seed);
    noiseSource.setValue(0.0);
}

double LRK0047TapeDynamics::knee(double x, double t, double k) { return kneeForm(x, t, k); }

// Needs noise filled for the block. It overwrites filtered as scratch and leaves linear target
// gains in gainDb, despite that name, with finished coefficients in the rise and fall buffers.
void LRK0047TapeDynamics::referenceLaw(uint32_t channels, double coefficientScale, uint32_t n)
{
    const LRK0047TapeDynamicsLanes::Paths& lanes = LRK0047TapeDynamicsLanes::widest();
    lanes.kneeParameters(noise.data, spread, control, kneeExponent.data, kneeThreshold.data, makeUp.data, n);
    for (uint32_t c = 0; c < channels; ++c)
    {
        double* level = filtered[c];
        double* g = gainDb[c];
        double* rise = riseCoefficients[c];
        double* fall = fallCoefficients[c];
        if (shortSeries && seriesCoefficients)
        {
            // This one call goes from raw level to linear gain and finished coefficients, so the
            // conversions below are skipped.
            lanes.gainFromLevel(level, levelFloor, kneeThreshold.data, kneeExponent.data, makeUp.data, coefficientScale,
                                g, rise, fall, n);
            continue;
        }
        for (uint32_t i = 0; i < n; ++i)
            level[i] = std::max(std::abs(level[i]), levelFloor);
        vLRK::amplitudeToDecibelsF64(level, level, n);
        if (seriesCoefficients)
            lanes.gainLawCoefficients(level, kneeThreshold.data, kneeExponent.data, makeUp.data, coefficientScale, g,
                                      rise, fall, n);
        else
            lanes.gainLaw(level, kneeThreshold.data, kneeExponent.data, makeUp.data, coefficientScale, g,
                          kneePosition[c], rise, fall, n);
        vLRK::decibelsToAmplitudeF64(g, g, n);
        // gainLaw leaves exponents in rise and fall, which still have to be raised from base e;
        // the series variant has already delivered coefficients.
        if (!seriesCoefficients)
        {
            vLRK::exponentialF64(std::exp(1.0), rise, rise, n);
            vLRK::exponentialF64(std::exp(1.0), fall, fall, n);
        }
    }
}

void LRK0047TapeDynamics::process(LRKAudioBuffer<double>& x, uint32_t n)
{
    amount.computeBlock(n);
    if (!amount.isActive() && amount.getOutput() == 0.0)
    {
        // Clears the state once on entering rest, so later idle blocks cost nothing and the next
        // start does not resume from old filter memory. x is left as it came, and the noise walk
        // stands still.
        if (running != 0)
            reset();
        return;
    }
    running = 1;
    const uint32_t channels = std::min(channelCount, x.getNumChannels());
    // The high-passed copy only steers the gain; x keeps its full band until applyGain.
    detector.processBuffer(x, filtered, n);
    // A walk that starts further below 0 than its steps (with their roundings) can climb in the
    // block stays below it, where the clamp holds the knee terms.
    const bool held = spread >= 0.0 && noiseSource.getValue() + double(n) * (walkStep * 1.000001) < 0.0;
    // Moves the walk, so held must be worked out before it. For 64 frames the climb is at most
    // about 0.128: a walk at -0.2 can be held, one at -0.1 cannot.
    noiseSource.process(noise.data, n);

    // The knee wanders with the noise: its terms are the same for every channel. Per channel: the
    // linear target gain and the two smoothing coefficients (rising, falling) as arrays through
    // the lanes (or, in the reference forms, the vector kernels); only the gain state's recursion
    // is a loop per sample.
    const LRK0047TapeDynamicsLanes::Paths& lanes = LRK0047TapeDynamicsLanes::widest();
    const double* amounts = amount.getValues();
    const bool perSample = amount.hasPerSampleValues();
    const double coefficientScale = -lnFifty / sampleRate;
    // The gain states' recursions, two channels at a time in the lanes (with the reduced law in
    // the same pass).
    uint32_t c = 0;
    // In both branches c ends at the first channel whose gain state has not been advanced. With
    // three channels the pair call handles 0 and 1, and channel 2 is left to the scalar loop.
    if (reducedLaw && shortSeries && seriesCoefficients)
    {
        for (; c + 2 <= channels; c += 2)
            lanes.reducedGainStatesPair(filtered[c], filtered[c + 1], levelFloor, noise.data, spread, control, held,
                                        coefficientScale, gainDb[c], gainDb[c + 1], gainStates[c], gainStates[c + 1],
                                        n);
        if (c < channels)
            lanes.reducedKnee(noise.data, spread, control, kneeTerms, n);
        // Counts with d so that c still marks where the scalar recursion has to begin.
        for (uint32_t d = c; d < channels; ++d)
            lanes.reducedGain(filtered[d], levelFloor, kneeTerms, coefficientScale, gainDb[d], riseCoefficients[d],
                              fallCoefficients[d], n);
    }
    else
    {
        referenceLaw(channels, coefficientScale, n);
        for (; c + 2 <= channels; c += 2)
            lanes.gainStatesPair(gainDb[c], gainDb[c + 1], riseCoefficients[c], riseCoefficients[c + 1],
                                 fallCoefficients[c], fallCoefficients[c + 1], gainStates[c], gainStates[c + 1], n);
    }
    for (; c < channels; ++c)
    {
        double* g = gainDb[c];
        const double* r = riseCoefficients[c];
        const double* f = fallCoefficients[c];
        double state = gainStates[c];
        for (uint32_t i = 0; i < n; ++i)
        {
            const double target = g[i];
            // Rising targets use r, falling ones f. From state 1.0 with target 0.5 and f = 0.9 the
            // new state is 0.5 + 0.5 x 0.9 = 0.95, and -0.05 is stored.
            state = target + (state - target) * (target > state ? r[i] : f[i]);
            // Stored as the deviation from unity, so a cleared low-pass corresponds to a gain of 1
            // and starts without a dip.
            g[i] = state - 1.0;
        }
        // Carries the smoothed gain, not the deviation, into the next block.
        gainStates[c] = state;
    }
    gainFilter.processBuffer(gainDb, n);
    // The amount goes in as an array only while it varies within the block; otherwise the pointer
    // is null and the single value counts.
    for (uint32_t c = 0; c < channels; ++c)
        lanes.applyGain(x[c], gainDb[c], perSample ? amounts : nullptr, amount.getOutput(), n);
}

// Gain states return to 1 to agree with the emptied gain filter, whose zero means unity. The noise
// walk and the amount smoother are not touched.
void LRK0047TapeDynamics::reset()
{
    detector.reset();
    gainFilter.reset();
    std::fill(gainStates.begin(), gainStates.end(), 1.0);
    running = 0;
}

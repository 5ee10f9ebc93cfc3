#include "product/engine/tape/LRK0047TapeProcessor.h"

#include "dsp/LRKVectorOps.h"
#include "dsp/filters/LRKBiquadSection.h"
#include "product/engine/tape/LRK0047TapeControlLaw.h"
#include "product/engine/tape/LRK0047TapeCurves.h"
#include "product/engine/tape/LRK0047TapeProcessorLanes.h"
#include "vector/vLRK.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <stdexcept>

namespace
{
constexpr double curveRange[2] = {-2.0, 2.0};
constexpr double curvePositions[2] = {0.0, 4096.0};
// Above amount 1 the response's dB scale rises linearly, continuous at 1 (slope - offset = 1), to
// 2.7034609 at amount 2.
constexpr double eqScaleSlope = 1.7034609349399998;
constexpr double eqScaleOffset = 0.7034609349399998;

uint32_t eqPointsFor(double rate)
{
    return uint32_t(std::exp2(std::ceil(std::max(std::log2(rate / 48000.0), 0.0)))) * 4096u;
}

uint32_t oversamplingFor(double rate)
{
    return uint32_t(std::exp2(std::round(std::max(std::log2(352800.0 / rate), 0.0))));
}

double readResponse(const double* table, double position)
{
    position = std::clamp(position, 0.0, double(LRK0047TapeCurves::responseSize - 1));
    const auto i = uint32_t(position);
    if (i + 1 >= LRK0047TapeCurves::responseSize)
        return table[i];
    const double f = position - double(i);
    return table[i] + (table[i + 1] - table[i]) * f;
}

// The factor a smoother's applyInPlace multiplies sample i by: its values while they move, else
// its resting output (x 1 leaves every double as it is).
struct SmootherFactor
{
    const double* values;
    double output;

    explicit SmootherFactor(const LRKEasingFloat<double>& s)
        : values(s.hasPerSampleValues() ? s.getValues() : nullptr), output(s.getOutput())
    {}
};

// level := |h + y|; whether any level is above the threshold (a NaN is not).
bool levelsReach(const double* h, const double* y, double* level, uint32_t n, double threshold)
{
    using Pair = double __attribute__((vector_size(16)));
    using Bits = int64_t __attribute__((vector_size(16)));
    Bits reaching{};
    uint32_t i = 0;
    for (; i + 2 <= n; i += 2)
    {
        Pair a, b;
        std::memcpy(&a, h + i, sizeof a);
        std::memcpy(&b, y + i, sizeof b);
        Pair v = a + b;
        Bits bits;
        std::memcpy(&bits, &v, sizeof bits);
        bits &= INT64_MAX; // std::abs: the sign bit cleared
        std::memcpy(&v, &bits, sizeof v);
        std::memcpy(level + i, &v, sizeof v);
        reaching |= v > threshold;
    }
    bool any = (reaching[0] | reaching[1]) != 0;
    for (; i < n; ++i)
    {
        level[i] = std::abs(h[i] + y[i]);
        any |= level[i] > threshold;
    }
    return any;
}

void initSmoother(LRKEasingFloat<double>& s, double range, double timeMs)
{
    s.setRange(range);
    s.setRampTimeMs(timeMs);
}
} // namespace

LRK0047TapeProcessor::LRK0047TapeProcessor(uint32_t maximumSubBlock, double rateHz, uint32_t channels, bool hq)
    : subBlock(std::max(1u, maximumSubBlock)), channelCount(channels), frequencies(eqPointsFor(rateHz) / 2),
      magnitudes(eqPointsFor(rateHz) / 2), powerLaw(subBlock), drive(subBlock, rateHz, callbacks),
      postGain(subBlock, rateHz, callbacks), wetGain(subBlock, rateHz, callbacks), preGain(subBlock, rateHz, callbacks),
      headCopy(channels, subBlock), saturated(channels, subBlock), floatWork(channels, subBlock),
      headFilter(channels, 4, subBlock, rateHz, false), outputFilter(channels, subBlock, rateHz, callbacks),
      bias(subBlock, rateHz, callbacks), biasCurve(subBlock), levelBasePower(subBlock),
      limiter(channels, subBlock, rateHz), softLevels(subBlock), softIndices(subBlock),
      dynamics(channels, subBlock, rateHz, callbacks), lanes(LRK0047TapeProcessorLanes::widest())
{
    // Marked changed, and the first store jumps.
    for (const auto& [key, start] : {std::pair{amountKey, 1.0f}, std::pair{lofiKey, 0.0f}})
    {
        LRKDSPParameterState& s = controls[key];
        s.value = s.previous = start;
        s.changed = 1;
        s.jump = 1;
    }
    amountControl = &controls.at(amountKey);
    lofiControl = &controls.at(lofiKey);

    eq.setup(subBlock, rateHz, channels, eqPointsFor(rateHz), false, 1.0);
    eq.getPointFrequencies(frequencies.data);

    // The drive's reference distance is its full value at amount 2: 10^(11.835466977964996 / 20),
    // that is 9 dB into the curve beside the 2.835 dB the pre gain takes off.
    initSmoother(drive, 3.9063697561391932, 150.0);
    initSmoother(postGain, 1.0, 150.0);
    initSmoother(wetGain, 1.0, 150.0);
    initSmoother(preGain, 1.0, 150.0);

    designHeadFilter(headFilter.getChannel(0), rateHz);
    headFilter.copyChannelZeroToOthers();

    if (hq)
    {
        oversampling = oversamplingFor(rateHz);
        oversampler = std::make_unique<LRKOversampler>(subBlock, rateHz, channels, oversampling, 0);
        alignmentLatency = oversampler->getLatency();
        alignment.setup(channels, subBlock, alignmentLatency);
        upWork = LRKAudioBuffer<float>(channels, oversampler->getUp().getMaximumOutputBlock());
        biasUp = LRKArray<float>(oversampler->getUp().getMaximumOutputBlock());
        biasCurveUp = LRKArray<float>(oversampler->getUp().getMaximumOutputBlock());
        curveFloat = LRKArray<float>(LRK0047TapeCurves::saturationSize);
        for (uint32_t j = 0; j < LRK0047TapeCurves::saturationSize; ++j)
            curveFloat[j] = float(LRK0047TapeCurves::saturation[j]);
    }

    configureLimiter(limiter);
    // The processor softens the levels itself (see process).
    limiter.setSoftLevel(false, limiterSoftScale);
    // The controls (both marked changed) are applied by the first block, so that an engine
    // built with the tape off starts on the EQ's silent path.
}

void LRK0047TapeProcessor::designHeadFilter(LRKBiquad<double>& filter, double rateHz)
{
    struct Design
    {
        double f, g, q, order;
        int32_t type;
    };
    const Design head[] = {{45.0, 7.5, 0.5, 0.0, LRKFilterType::lowShelf},
                           {8000.0, 3.5, 0.5, 0.0, LRKFilterType::highShelf},
                           {0.0, -1.5, 0.0, 0.0, LRKFilterType::gainOnly},
                           {33.27, 0.0, 0.0, 0.0, LRKFilterType::firstOrderAllPass}};
    filter.resetCoefficients();
    LRKBiquadSectionList list(4);
    // The level trim rides on the numerator of the section after it: one section fewer to run,
    // the same response to the rounding of the coefficients (about 1e-16 relative).
    double trim = 1.0;
    for (const Design& d : head)
    {
        const uint32_t count =
            LRKBiquad<double>::computeCoefficients(list, rateHz, d.f, d.g, d.q, d.order, d.type, false);
        if (d.type == LRKFilterType::gainOnly)
        {
            trim *= list[0].b0 / list[0].a0;
            continue;
        }
        list[0].b0 *= trim;
        list[0].b1 *= trim;
        list[0].b2 *= trim;
        trim = 1.0;
        filter.setCoefficients(list, count);
    }
}

void LRK0047TapeProcessor::configureLimiter(LRKLevelLimiter& l)
{
    l.setThreshold(limiterThreshold);
    l.setSoftLevel(true, limiterSoftScale);
    l.setAttackTimes(0.013, 0.00025);
    l.setReleaseTimes(0.295, 0.0025);
}

void LRK0047TapeProcessor::setParameter(uint32_t key, float value)
{
    auto it = controls.find(key);
    if (it == controls.end())
        throw std::out_of_range("invalid map<K, T> key");
    it->second.store(value);
}

void LRK0047TapeProcessor::clearParameterFlags()
{
    amountControl->endBlock();
    lofiControl->endBlock();
}

void LRK0047TapeProcessor::applyControls()
{
    const double a = double(amountControl->value);
    const double e = double(lofiControl->value);
    const uint32_t points = magnitudes.count;
    if (a > 0.0)
    {
        // Two neighbouring curves mixed by the lo-fi position within its third.
        const bool low = e <= 1.0 / 3.0;
        const double d = low ? 3.0 * e : std::min(3.0 * (e - 1.0 / 3.0), 1.0);
        const double* c0 = low ? LRK0047TapeCurves::response0 : LRK0047TapeCurves::response1;
        const double* c1 = low ? LRK0047TapeCurves::response1 : LRK0047TapeCurves::response2;
        const double l0 = std::pow(10.0, (low ? -0.1304774731397629 : -0.3735321462154388) / 20.0);
        const double l1 = std::pow(10.0, (low ? -0.3735321462154388 : -0.0256595779210329) / 20.0);
        const double p0 = low ? 0.9814889499460898 : 0.9465427186586959;
        const double p1 = low ? 0.9465427186586959 : 0.9683138072039934;
        levelBase = l0 + (l1 - l0) * d;
        levelPower = p0 + (p1 - p0) * d;
        const double span = 48000.0 * std::min(5.0 / 3.0 - e, 1.0);
        const double scale = a <= 1.0 ? a : eqScaleSlope * a - eqScaleOffset;
        for (uint32_t j = 0; j < points; ++j)
        {
            const double position = frequencies[j] / span * 8192.0;
            magnitudes[j] = ((1.0 - d) * readResponse(c0, position) + d * readResponse(c1, position)) * scale;
        }
    }
    else
        std::fill(magnitudes.data, magnitudes.data + points, 0.0);
    eq.setMagnitudes(magnitudes.data);

    if (a == 0.0)
    {
        outputFilter.setCutoffAndSlope(0.0, 0.0, 0.0);
    }
    else
    {
        outputFilter.setCutoffAndSlope(70.0 * e * e + 18.0, 2.0 * std::min(a, 1.0), 1.75 * e * e * e);
    }

    dynamics.setAmountTarget((0.5 * e * e + 0.001) * std::min(a, 1.0));
    dynamics.setSpread(std::min(0.5 + 0.3 * std::sqrt(e), 0.8));

    if (amountControl->changed != 0)
    {
        const LRK0047TapeGains g = LRK0047TapeGains::forAmount(a);
        drive.setTarget(g.drive);
        preGain.setTarget(g.preGain);
        postGain.setTarget(g.postGain);
        wetGain.setTarget(g.wetGain);
    }
    bias.setAmountTarget(0.4 * std::max(e * e - std::max(a - 1.0, 0.0), 0.0));
}

void LRK0047TapeProcessor::saturate(uint32_t n)
{
    const uint32_t channels = std::min(channelCount, headCopy.getNumChannels());
    for (uint32_t c = 0; c < channels; ++c)
        vLRK::lookupTable4097F64(headCopy[c], curveRange, curvePositions, LRK0047TapeCurves::saturation, saturated[c],
                                 n);
}

void LRK0047TapeProcessor::saturateOversampled(uint32_t n)
{
    const uint32_t channels = std::min(channelCount, headCopy.getNumChannels());
    // The pre gain on the way in and the post gain on the way out ride on the conversions.
    const SmootherFactor pre(preGain), post(postGain);
    for (uint32_t c = 0; c < channels; ++c)
        lanes.scaleToFloat(headCopy[c], pre.values, pre.output, floatWork[c], n);
    uint32_t upCount = 0, downCount = 0;
    oversampler->getUp().processSrc(floatWork, n, upWork, upCount);

    // The bias held over each sample's high-rate frames (it moves over 250 ms at the fastest), and
    // its curve read with the same call as the signal's, so that a silent frame cancels exactly.
    const bool biasPerSample = bias.isPerSample();
    const float constantBias = float(bias.getConstantSignal());
    const bool withBias = biasPerSample || constantBias != 0.0f;
    if (withBias)
    {
        const double* b = bias.getSignal();
        for (uint32_t j = 0; j < upCount; ++j)
            biasUp[j] = biasPerSample ? float(b[std::min(j / oversampling, n - 1)]) : constantBias;
        vLRK::lookupTable4097F32(biasUp.data, {-2.0f, 2.0f}, {0.0f, 4096.0f}, curveFloat.data, biasCurveUp.data,
                                 upCount);
    }
    for (uint32_t c = 0; c < channels; ++c)
    {
        float* u = upWork[c];
        if (withBias)
            for (uint32_t j = 0; j < upCount; ++j)
                u[j] += biasUp[j];
        vLRK::lookupTable4097F32(u, {-2.0f, 2.0f}, {0.0f, 4096.0f}, curveFloat.data, u, upCount);
        if (withBias)
            for (uint32_t j = 0; j < upCount; ++j)
                u[j] -= biasCurveUp[j];
    }
    oversampler->getDown().processSrc(upWork, upCount, floatWork, downCount);
    // The converters keep their frame counts in step; a short count leaves silence behind it.
    const uint32_t converted = std::min(downCount, n);
    for (uint32_t c = 0; c < channels; ++c)
    {
        lanes.scaleFromFloat(floatWork[c], post.values, post.output, headCopy[c], converted);
        std::fill(headCopy[c] + converted, headCopy[c] + n, 0.0);
    }
}

void LRK0047TapeProcessor::bypass(LRKAudioBuffer<double>& x, uint32_t channels, uint32_t n)
{
    if (active != 0)
        clearState();
    outputFilter.process(x, channels, n);
    if (oversampler)
    {
        alignment.writeBuffer(x, n);
        alignment.readAll(alignmentLatency, x, n);
    }
}

void LRK0047TapeProcessor::process(LRKAudioBuffer<double>& x, uint32_t n)
{
    if (n == 0)
        return;
    n = std::min(n, subBlock);
    if (amountControl->changed != 0 || lofiControl->changed != 0)
        applyControls();
    const uint32_t channels = std::min(channelCount, x.getNumChannels());

    // Dynamics, then the response (a float copy, unless the EQ is a settled pass-through).
    dynamics.process(x, n);
    if (!eq.isPassThrough())
    {
        for (uint32_t c = 0; c < channels; ++c)
            vLRK::convertF64toF32(x[c], floatWork[c], n);
        if (eq.process(floatWork, n))
            for (uint32_t c = 0; c < channels; ++c)
                vLRK::convertF32toF64(floatWork[c], x[c], n);
    }

    drive.computeBlock(n);
    preGain.computeBlock(n);
    postGain.computeBlock(n);
    wetGain.computeBlock(n);
    bias.computeBlock(n);

    // Amount 0: the output filter alone (and the alignment delay in HQ mode).
    if (!wetGain.isActive() && wetGain.getOutput() == 0.0 && !drive.isActive() && drive.getOutput() == 1.0)
    {
        bypass(x, channels, n);
        return;
    }
    active = 1;

    // Drive, the head filter on a copy, and the drive's power-law normalisation.
    for (uint32_t c = 0; c < channels; ++c)
        drive.applyInPlace(x[c], n);
    headFilter.processBuffer(x, headCopy, n);
    const bool drivePerSample = drive.hasPerSampleValues();
    const double scalarPowerLaw = restingPowerLaw.of(drive.getOutput(), levelPower);
    if (drivePerSample)
        vLRK::powerF64(drive.getValues(), levelPower, powerLaw.data, n);

    bias.computeLevel(wetGain, n);
    if (oversampler)
    {
        saturateOversampled(n);
        alignment.writeBuffer(x, n);
        alignment.readAll(alignmentLatency, x, n);
    }
    else
    {
        // The bias alone through the curve, to take its offset out again.
        const bool biasPerSample = bias.isPerSample();
        const double* biasSignal = bias.getSignal();
        if (biasPerSample)
            biasDirty = 1;
        if (biasDirty != 0)
        {
            if (!biasPerSample)
                std::fill(biasCurve.data, biasCurve.data + n, bias.getConstantSignal());
            vLRK::lookupTable4097F64(biasPerSample ? biasSignal : biasCurve.data, curveRange, curvePositions,
                                     LRK0047TapeCurves::saturation, biasCurve.data, n);
            // Settled once the curve's value moves by less than 1e-6 per sample.
            if (bias.isResting() && std::abs(lastBiasCurve - biasCurve[n - 1]) / n < 0.000001)
                biasDirty = 0;
            lastBiasCurve = biasCurve[n - 1];
        }

        // Pre gain and bias into the saturation (x 1 leaves every double as it is).
        const SmootherFactor pre(preGain);
        const double* offset = biasPerSample ? biasSignal : nullptr;
        for (uint32_t c = 0; c < channels; ++c)
            if (offset != nullptr || bias.getConstantSignal() != 0.0 || pre.values != nullptr || pre.output != 1.0)
                lanes.scaleAndOffset(headCopy[c], pre.values, pre.output, offset, bias.getConstantSignal(), n);
        saturate(n);
    }

    // The distortion component (S - B) x post gain, limited as signal plus distortion. The soft
    // level k atan(v / k) is below v, so below the threshold it leaves the gain as v does: a
    // channel whose levels all stay there and whose gain rests keeps that gain over the block.
    // Otherwise only the levels above it are softened, gathered into one vector arctangent (the
    // limiter's own steps, the same bits), which most blocks never need.
    const SmootherFactor post(postGain), wet(wetGain);
    for (uint32_t c = 0; c < channels; ++c)
    {
        double* y = x[c];
        double* h = headCopy[c];
        // The oversampled path's distortion is in place already: (h - 0) x 1 leaves it as it is.
        const bool oversampled = oversampler != nullptr;
        const bool reaching =
            oversampled ? lanes.distortionReaches(h, nullptr, 0.0, nullptr, 1.0, y, h, limiterThreshold, n)
                        : lanes.distortionReaches(saturated[c], biasDirty != 0 ? biasCurve.data : nullptr,
                                                  lastBiasCurve, post.values, post.output, y, h, limiterThreshold, n);
        if (!reaching && limiter.isResting(c))
        {
            lanes.sumWet(y, h, nullptr, limiter.getGainState(c), wet.values, wet.output, n);
            continue;
        }
        double* level = limiter.getWork(c);
        if (levelsReach(h, y, level, n, limiterThreshold))
        {
            constexpr double k = limiterSoftScale;
            uint32_t above = 0;
            for (uint32_t i = 0; i < n; ++i)
                if (level[i] > limiterThreshold)
                {
                    softIndices[above] = i;
                    softLevels[above++] = level[i] / k;
                }
            LRKVectorOps::atan(softLevels.data, softLevels.data, above);
            for (uint32_t j = 0; j < above; ++j)
                level[softIndices[j]] = k * softLevels[j];
        }
        limiter.computeChannelGains(c, n);
        lanes.sumWet(y, h, level, 1.0, wet.values, wet.output, n);
    }

    // Wet share, output filter, bias level, level base^wet and the drive's normalisation; the
    // factors that rest over the block are computed once.
    const bool wetPerSample = wetGain.hasPerSampleValues();
    const double w = wetGain.getOutput();
    const double constantBase = w > 0.0 ? restingLevelBase.of(levelBase, w) : 1.0;
    if (wetPerSample)
    {
        // base^w with w >= 0; w = 0 gives exactly 1, as the resting form does.
        vLRK::exponentialF64(levelBase, wetGain.getValues(), levelBasePower.data, n);
        for (uint32_t i = 0; i < n; ++i)
            if (!(wetGain.getValues()[i] > 0.0))
                levelBasePower[i] = 1.0;
    }
    const bool biasPerSample = bias.isPerSample();
    const double* biasLevel = bias.getLevel();
    const double constantLevel = bias.getConstantLevel();
    // The clean and the tape path share the output high-pass: being linear, it runs once on
    // their sum (what two filters on the paths give, to the rounding of the sum).
    outputFilter.process(x, channels, n);
    for (uint32_t c = 0; c < channels; ++c)
        lanes.scaleLevel(x[c], biasPerSample ? biasLevel : nullptr, constantLevel,
                         wetPerSample ? levelBasePower.data : nullptr, constantBase,
                         drivePerSample ? powerLaw.data : nullptr, scalarPowerLaw, n);
}

void LRK0047TapeProcessor::reset()
{
    for (auto& callback : callbacks)
        callback();
    clearState();
    alignment.reset();
    dynamics.reset();
    headFilter.reset();
}

void LRK0047TapeProcessor::clearState()
{
    bias.restartFadeIn();
    for (uint32_t c = 0; c < limiter.getNumChannels(); ++c)
        limiter.setGainState(c, 1.0);
    if (oversampler)
    {
        oversampler->getUp().reset(0.0);
        oversampler->getDown().reset(0.0);
    }
    eq.reset();
    // The head filter resumes from silence, under the wet gain's fade-in.
    headFilter.reset();
    biasDirty = 1;
    active = 0;
}

void LRK0047TapeProcessor::reseedNoise() { dynamics.reseed(noiseSeed); }

#include "dsp/placer/LRKStereoPlacerDSP.h"

#include "dsp/LRKVectorOps.h"
#include "dsp/placer/LRKStereoPlacerConstants.h"

#include <immintrin.h>

#include <algorithm>
#include <cmath>

namespace ops = LRKVectorOps;
using namespace LRKStereoPlacerParams;
using namespace LRKStereoPlacerConstants;

namespace
{
// Centre attenuation L (dB) of the pan laws 1 to 4 and their exponents |L| ln 10 / ln 1024.
struct PanLaw
{
    float centreDb;
    double exponent;
};
constexpr PanLaw panLaws[5] = {{0.0f, 0.0},
                               {-2.5f, 0.83048202372184},
                               {-3.0f, 0.996578428466209},
                               {-4.5f, 1.494867642699313},
                               {-6.0f, 1.993156856932418}};

uint32_t lawIndex(float law) { return law >= 0.0f && law <= 4.0f ? uint32_t(law) : 2u; }

uint32_t dryDelayFor(double sampleRateHz)
{
    return uint32_t(std::min(std::max(std::round(2.0 * sampleRateHz / 44100.0), 0.0), double(maximumDryDelay)));
}

uint32_t updateIntervalFor(double sampleRateHz)
{
    const double exponent = std::round(std::log2(std::max(sampleRateHz * 0.01, 1.0)));
    return uint32_t(1) << uint32_t(std::clamp(exponent, 1.0, 20.0));
}

int32_t maximumDelayFor(double sampleRateHz)
{
    return int32_t(std::ceil((1.0 + halfPi) * sampleRateHz * headDelaySeconds)) * 32;
}

// The delay at a scale up to `largest`: at most the interaural delay at 90 degrees times the
// scale, plus half a sample of the offset that rounds it.
int32_t delayReachFor(double sampleRateHz, uint32_t largest, int32_t maximumDelay)
{
    if (largest >= 32)
        return maximumDelay;
    const double reach = std::ceil((1.0 + halfPi) * sampleRateHz * headDelaySeconds * double(largest) + 0.5);
    return std::min(maximumDelay, int32_t(reach));
}
} // namespace

LRKStereoPlacerDSP::LRKStereoPlacerDSP(uint32_t blockSize, double sampleRateHz, uint32_t /*inputChannels*/,
                                       uint32_t outputChannels, uint32_t /*auxiliaryChannels*/, uint32_t divisor,
                                       uint32_t largestDelayScale)
    : LRKAbstractDSP(blockSize, sampleRateHz, 1, outputChannels, 0, divisor, table().data(),
                     LRKStereoPlacerParams::parameterCount, 5, &LRKStereoPlacerParams::constrain,
                     &LRKStereoPlacerParams::toNormalised),
      channels(std::max(outputChannels, 2u)), work(channels, blockSize), panBlock(blockSize),
      pan(blockSize, sampleRateHz, getResetCallbacks()), trimCopy(2, blockSize),
      leftTrimGain(blockSize, sampleRateHz, getResetCallbacks()),
      rightTrimGain(blockSize, sampleRateHz, getResetCallbacks()), midSideEnabled(1), midSideScratch(blockSize),
      midSideBlend(blockSize, sampleRateHz, getResetCallbacks()),
      sideScale(blockSize, sampleRateHz, getResetCallbacks()), midSide(2, blockSize),
      widthGain(blockSize, sampleRateHz, getResetCallbacks()), swap(blockSize, sampleRateHz, getResetCallbacks()),
      levelAmountSmoother(blockSize, sampleRateHz, getResetCallbacks()), levelScratch(2, blockSize),
      positions(blockSize), levelGainBuffer(2, blockSize), maximumDelay(maximumDelayFor(sampleRateHz)),
      delayReach(delayReachFor(sampleRateHz, largestDelayScale, maximumDelay)),
      // One frame more than the longest read reaches: at the longest delay in a full block the
      // oldest tap of the six-point reader lies that delay + block size + 5 frames back.
      // It also takes back the frames the cue keeps while it rests.
      delayRing(2, std::max(uint32_t(delayReach) + blockSize + delayReadOffset + 2, restingDelayFrames), true),
      delayAmountSmoother(blockSize, sampleRateHz, getResetCallbacks()),
      delayOffset(blockSize, sampleRateHz, getResetCallbacks()),
      delayScaleSmoother(blockSize, sampleRateHz, getResetCallbacks()), delayAngles(blockSize), delays(blockSize),
      delayBuffer(2, blockSize), spectralBank(channels, 1, blockSize, sampleRateHz, true),
      spectralFiltered(channels, blockSize), spectralAmountSmoother(blockSize, sampleRateHz, getResetCallbacks()),
      spectralGains(2, blockSize), dryDelayBuffer(2, blockSize + maximumDryDelay), phaseFiltered(2, blockSize),
      phaseAmountSmoother(blockSize, sampleRateHz, getResetCallbacks()),
      phaseMix(blockSize, sampleRateHz, getResetCallbacks()), leftPhaseFilter(2, blockSize, sampleRateHz, true),
      rightPhaseFilter(2, blockSize, sampleRateHz, true), dryDelay(dryDelayFor(sampleRateHz)),
      phaseUpdateInterval(updateIntervalFor(sampleRateHz)), phaseSections(2)
{
    setRamp(pan, 2.0, 250.0);
    for (LRKEasingFloat<double>* gain :
         {&leftTrimGain, &rightTrimGain, &widthGain, &swap, &levelAmountSmoother, &delayAmountSmoother, &delayOffset,
          &delayScaleSmoother, &spectralAmountSmoother, &phaseAmountSmoother})
        setRamp(*gain, 1.0, 150.0);
    setRamp(phaseMix, 1.0, 50.0);

    setRamp(midSideBlend, 1.0, 100.0);
    midSideBlend.setTarget(1.0);
    setRamp(sideScale, 1.0, 150.0);
    sideScale.setTarget(0.5);

    levelFade.init(blockSize, sampleRateHz);
    setRamp(levelFade, 1.0, 100.0);
    levelFade.setLowerBound(0.0);
    levelFade.setUpperBound(1.0);
    levelFade.setSkip();

    registerBiquadMCallback(getResetCallbacks(), &LRKBiquadM<double>::reset, spectralBank);
    registerBiquadCallback(getResetCallbacks(), &LRKBiquad<double>::reset, leftPhaseFilter);
    registerBiquadCallback(getResetCallbacks(), &LRKBiquad<double>::reset, rightPhaseFilter);

    setOwnLatency(int32_t(dryDelay + delayReadOffset));
    __builtin_cpu_init();
    avx = __builtin_cpu_supports("avx") ? 1 : 0;
}

LRKStereoPlacerDSP::~LRKStereoPlacerDSP() = default;

void LRKStereoPlacerDSP::setRamp(LRKEasingFloat<double>& smoother, double range, double timeMs)
{
    smoother.setRange(range);
    smoother.setRampTimeMs(timeMs);
}

float LRKStereoPlacerDSP::parameter(uint32_t index) const
{
    // Unmapped values may arrive from anywhere: non-finite ones read as the default, others are
    // held to the range (the glide time down to 0, which makes pan changes immediate).
    const float value = getParameterStates()[index].value;
    const LRKDSPParameterSpec& record = table()[index];
    if (!std::isfinite(value))
        return record.defaultValue;
    return std::clamp(value, index == panGlideTime ? 0.0f : record.minValue, record.maxValue);
}

namespace
{
// Every value exactly zero (either sign; a NaN counts as sound).
bool silent(const float* x, uint32_t n)
{
    for (uint32_t i = 0; i < n; ++i)
        if (x[i] != 0.0f)
            return false;
    return true;
}
} // namespace

namespace
{
// The resting pass's level gains on a mono block, as its kernels give them one by one: left
// (x + 0) gl, right x gr (a gain of 1 is exact on a float's value). False when a sample is not
// finite (x - x is 0 exactly for a finite x).
__attribute__((target("avx"))) bool levelGainMonoAvx(const float* in, double* left, double* right, double leftGain,
                                                     double rightGain, uint32_t n)
{
    const __m256d zero = _mm256_setzero_pd();
    const __m256d leftGains = _mm256_set1_pd(leftGain);
    const __m256d rightGains = _mm256_set1_pd(rightGain);
    __m256d check = zero;
    uint32_t i = 0;
#pragma GCC unroll 4
    for (; i + 4 <= n; i += 4)
    {
        const __m256d x = _mm256_cvtps_pd(_mm_loadu_ps(in + i));
        check = _mm256_add_pd(check, _mm256_sub_pd(x, x));
        _mm256_storeu_pd(left + i, _mm256_mul_pd(_mm256_add_pd(x, zero), leftGains));
        _mm256_storeu_pd(right + i, _mm256_mul_pd(x, rightGains));
    }
    double rest = 0.0;
    for (; i < n; ++i)
    {
        const double x = in[i];
        rest += x - x;
        left[i] = (x + 0.0) * leftGain;
        right[i] = x * rightGain;
    }
    alignas(32) double lanes[4];
    _mm256_store_pd(lanes, check);
    return lanes[0] + lanes[1] + lanes[2] + lanes[3] + rest == 0.0;
}
} // namespace

bool LRKStereoPlacerDSP::restingAndStateless()
{
    // The cues choose their per-sample path by moving(), which counts an uncleared change; the
    // other smoothers only need to rest.
    for (const LRKEasingFloat<double>* s : {&pan, &levelAmountSmoother, &delayAmountSmoother, &delayOffset,
                                            &delayScaleSmoother, &spectralAmountSmoother, &phaseAmountSmoother})
        if (moving(*s))
            return false;
    for (const LRKEasingFloat<double>* s :
         {&leftTrimGain, &rightTrimGain, &midSideBlend, &sideScale, &widthGain, &swap, &levelFade, &phaseMix})
        if (s->isActive() || s->hasPerSampleValues())
            return false;
    if (fadeState != steady)
        return false;
    for (uint32_t c = 0; c < spectralBank.getNumChannels(); ++c)
        if (!spectralBank.getChannel(c).isSettledSilent())
            return false;
    return leftPhaseFilter.isSettledSilent() && rightPhaseFilter.isSettledSilent();
}

void LRKStereoPlacerDSP::process(const LRKAudioBuffer<float>& input, LRKAudioBuffer<float>& output,
                                 const LRKAudioBuffer<float>* /*auxiliary*/, uint32_t n, bool /*flag*/)
{
    n = std::min(n, getBlockSize());
    if (n == 0)
        return;

    // The delay ring and the dry delay hold nothing but the silent input's frames once it has
    // lasted longer than both.
    bool silentInput = input.getNumChannels() > 0;
    for (uint32_t c = 0; c < input.getNumChannels() && silentInput; ++c)
        silentInput = silent(input[c], n);
    silentInputFrames = silentInput ? silentInputFrames + n : 0;
    // Counted with the ring of the largest scale, so that the skips fall on the same blocks
    // whatever ring the placer keeps.
    const uint64_t history = uint64_t(maximumDelay) + getBlockSize() + delayReadOffset + 2 + dryDelay + getBlockSize();
    settledSilent = silentInput && silentInputFrames > history && lastOutputSilent != 0 &&
                            !anyParameterChangedThisBlock() && restingAndStateless()
                        ? 1
                        : 0;
    if (settledSilent != 0)
    {
        output.clear(n);
        return;
    }
    if (input.getNumChannels() == 0)
        work.clear(n);
    if (restingPasses >= 2 && input.getNumChannels() == 1 && n <= restingPassFrames && output.getNumChannels() == 2 &&
        work.getNumChannels() == 2 && !anyParameterChangedThisBlock() && processResting(input, output, n))
    {
        lastOutputSilent = silent(output[0], n) && silent(output[1], n) ? 1 : 0;
        return;
    }
    work.convertFrom(input, n);
    // Flags do not change within the block: one pass over them serves every stage's questions.
    parametersQuiet = anyParameterChangedThisBlock() ? 0 : 1;
    monoFiniteInput = 0;
    if (input.getNumChannels() == 1)
    {
        // Squares of floats held in double cannot overflow, nor can a block's sum of them: the
        // sum is finite exactly when every sample is.
        double squares = 0.0;
        vLRK::activeSIMD->sumOfSquaresF64(work[0], &squares, n);
        monoFiniteInput = std::isfinite(squares) ? 1 : 0;
    }

    if (parameterChanged(panGlideTime))
        setRamp(pan, 2.0, double(parameter(panGlideTime)));
    if (parameterChanged(panPosition))
        pan.setTarget(double(parameter(panPosition)) * 0.01);
    pan.computeBlock(n);
    // The clipped positions of a resting pan are one constant, filled again only when it changes.
    if (pan.hasPerSampleValues())
    {
        vLRK::clipUnitF64(pan.getValues(), panBlock.data, n);
        panBlockFill = 0;
    }
    else if (const double p = std::clamp(pan.getOutput(), -1.0, 1.0); panBlockFill < n || panBlockValue != p)
    {
        vLRK::clipUnitF64(pan.getValues(), panBlock.data, n);
        panBlockValue = panBlock.data[0];
        panBlockFill = panBlockValue == p ? n : 0;
    }

    restPaths = 0;
    processInputStage(work, n);
    processLevelPan(work, n);
    deferRestShift = 1;
    processDelayPan(work, n);
    processSpectralPan(work, n);
    // The last stage's resting shift is taken by the conversion to the output, where the work
    // buffer lands one to one.
    deferOutputShift = output.getNumChannels() == 2 && work.getNumChannels() == 2 ? 1 : 0;
    outputShiftPending = 0;
    processPhasePan(work, n);
    deferOutputShift = 0;
    applyDeferredRestShift(work, n);
    deferRestShift = 0;

    if (outputShiftPending != 0)
        convertShifted(output, n);
    else
        output.convertFrom(work, n);
    pan.clearChanged();
    const bool resting = restPaths == everyStageRests && outputShiftPending != 0 && smoothersRestInline(n);
    restingPasses = resting ? uint8_t(std::min(restingPasses + 1, 2)) : 0;
    restingPassFrames = n;
    lastOutputSilent = 1;
    for (uint32_t c = 0; c < output.getNumChannels() && lastOutputSilent != 0; ++c)
        lastOutputSilent = silent(output[c], n) ? 1 : 0;
}

bool LRKStereoPlacerDSP::smoothersRestInline(uint32_t n) const
{
    // The cues' smoothers also count an uncleared change as moving (see restingAndStateless).
    for (const LRKEasingFloat<double>* s : {&pan, &levelAmountSmoother, &delayAmountSmoother, &delayOffset,
                                            &delayScaleSmoother, &spectralAmountSmoother, &phaseAmountSmoother})
        if (!s->restsInline(n) || s->hasChanged())
            return false;
    for (const LRKEasingFloat<double>* s :
         {&leftTrimGain, &rightTrimGain, &midSideBlend, &sideScale, &widthGain, &swap, &levelFade, &phaseMix})
        if (!s->restsInline(n))
            return false;
    return true;
}

bool LRKStereoPlacerDSP::processResting(const LRKAudioBuffer<float>& input, LRKAudioBuffer<float>& output, uint32_t n)
{
    // The operations of the full pass on these paths, in its order: the mono input stage, the
    // level gains (the fade at 1 changes no bit), both resting shifts at the conversion.
    double* left = work[0];
    double* right = work[1];
    const GainPair& gains = levelGains[0];
    if (avx != 0)
    {
        if (!levelGainMonoAvx(input[0], left, right, gains.left, gains.right, n))
            return false;
    }
    else
    {
        vLRK::convertF32toF64(input[0], left, n);
        double squares = 0.0;
        vLRK::activeSIMD->sumOfSquaresF64(left, &squares, n);
        if (!std::isfinite(squares))
            return false;
        if (gains.right != 1.0)
            ops::multiplyScalar(left, gains.right, right, n);
        else
            ops::copy(left, right, n);
        ops::addScalar(left, 0.0, left, n);
        if (gains.left != 1.0)
            ops::multiplyScalar(left, gains.left, left, n);
    }
    deferOutputShift = 1;
    delayBothAtRest(work, n);
    deferOutputShift = 0;
    convertShifted(output, n);
    return true;
}

void LRKStereoPlacerDSP::shareWorkBufferOf(const LRKStereoPlacerDSP& other)
{
    if (&other != this && other.getBlockSize() >= getBlockSize() && other.channels >= channels)
        work = LRKAudioBuffer<double>::view(other.work, 0, channels);
}

void LRKStereoPlacerDSP::reset()
{
    delayRing.reset();
    std::fill(&restTail[0][0], &restTail[0][0] + 2 * restingDelayFrames, 0.0);
    ringResting = 0;
    restShiftPending = 0;
    dryDelayBuffer.clear(dryDelayBuffer.getNumFrames());
    cachedDelayValid = 0;
    silentInputFrames = 0;
    lastOutputSilent = 0;
    settledSilent = 0;
    restingPasses = 0;
    LRKAbstractDSP::reset();
}

void LRKStereoPlacerDSP::processInputStage(LRKAudioBuffer<double>& buffer, uint32_t n)
{
    const auto trimGain = [this](uint32_t trimIndex, uint32_t polarityIndex) {
        const double gain = double(std::exp(parameter(trimIndex) * 0.115129255f));
        return parameter(polarityIndex) == 1.0f ? -gain : gain;
    };
    if (parameterChanged(leftTrim) || parameterChanged(leftPolarity))
        leftTrimGain.setTarget(trimGain(leftTrim, leftPolarity));
    if (parameterChanged(rightTrim) || parameterChanged(rightPolarity))
        rightTrimGain.setTarget(trimGain(rightTrim, rightPolarity));
    if (parameterChanged(swapChannels))
        swap.setTarget(parameter(swapChannels) == 1.0f ? 1.0 : 0.0);

    leftTrimGain.computeBlock(n);
    rightTrimGain.computeBlock(n);

    if (getNumOutputChannels() > 1)
    {
        if (parameterChanged(stereoWidth))
        {
            const double w = double(parameter(stereoWidth)) * 0.01;
            // Up to 100 % the side fades in along a quarter sine; 200 % gives +6 dB of side.
            widthGain.setTarget(w <= 1.0 ? std::sin(w * halfPi) : std::pow(3.9810717, (w - 1.0) * 0.5));
        }
        widthGain.computeBlock(n);
        midSideBlend.computeBlock(n);
        sideScale.computeBlock(n);
    }
    swap.computeBlock(n);

    // A mono input (both channels alike, finite) through unit trims, no swap and the neutral
    // mid/side round trip comes out unchanged but for the left channel's sign of zero: x + x,
    // halved, is x, the side x - x is +0, and left = x + 0 turns -0 into +0 as the round trip does.
    const auto restsAt = [](const LRKEasingFloat<double>& s, double v) {
        return !s.hasPerSampleValues() && s.getOutput() == v;
    };
    if (monoFiniteInput != 0 && getNumOutputChannels() > 1 && midSideEnabled != 0 && restsAt(leftTrimGain, 1.0) &&
        restsAt(rightTrimGain, 1.0) && restsAt(widthGain, 1.0) && restsAt(midSideBlend, 1.0) &&
        restsAt(sideScale, 0.5) && restsAt(swap, 0.0))
    {
        ops::addScalar(buffer[0], 0.0, buffer[0], n);
        restPaths |= inputRests;
        return;
    }

    trimCopy.copyFrom(buffer, n);
    leftTrimGain.applyInPlace(trimCopy[0], n);
    rightTrimGain.applyInPlace(trimCopy[1], n);
    if (getNumOutputChannels() > 1)
    {
        if (midSideEnabled != 0)
        {
            ops::add(trimCopy[0], trimCopy[1], midSide[0], n);
            ops::subtract(trimCopy[0], trimCopy[1], midSide[1], n);
            sideScale.applyInPlace(midSide[0], n);
            sideScale.applyInPlace(midSide[1], n);
            midSideBlend.mix(midSide[0], trimCopy[0], trimCopy[0], n);
            midSideBlend.mix(midSide[1], trimCopy[1], trimCopy[1], n);
            widthGain.applyInPlace(trimCopy[1], n);
            ops::add(trimCopy[0], trimCopy[1], midSideScratch.data, n);
            ops::subtract(trimCopy[0], trimCopy[1], trimCopy[1], n);
            ops::copy(midSideScratch.data, trimCopy[0], n);
        }
    }

    if (!swap.hasPerSampleValues())
    {
        const bool swapped = swap.getOutput() == 1.0;
        ops::copy(trimCopy[swapped ? 1 : 0], buffer[0], n);
        ops::copy(trimCopy[swapped ? 0 : 1], buffer[1], n);
        return;
    }
    const double* v = swap.getValues();
    ops::lerp(trimCopy[1], trimCopy[0], v, buffer[0], n);
    ops::lerp(trimCopy[0], trimCopy[1], v, buffer[1], n);
}

// One placed stereo signal comes back to 0 dB at the centre when compensated; two placed inputs
// already sum to it there, and without compensation drop by the law's centre attenuation.
double LRKStereoPlacerDSP::compensationFactor(bool dual) const
{
    const float centreDb = panLaws[lawIndex(appliedLaw)].centreDb;
    if (!dual && appliedCompensation == 1.0f)
        return double(std::exp(-centreDb * 0.115129255f));
    if (dual && appliedCompensation == 0.0f)
        return double(std::exp(centreDb * 0.115129255f));
    return 1.0;
}

LRKStereoPlacerDSP::GainPair LRKStereoPlacerDSP::computeLevelGains(double position, bool dual) const
{
    const PanLaw& law = panLaws[lawIndex(appliedLaw)];
    double b = std::clamp(position, -1.0, 1.0);
    GainPair g;
    if (lawIndex(appliedLaw) == 0)
    {
        g.left = b > 0.0 ? (1.0 - b) * (1.0 - b) : 1.0;
        g.right = b < 0.0 ? (1.0 + b) * (1.0 + b) : 1.0;
    }
    else if (b == 1.0)
        g.left = 0.0, g.right = 1.0;
    else if (b == -1.0)
        g.left = 1.0, g.right = 0.0;
    else
    {
        const double a = (b + 1.0) * (halfPi * 0.5);
        g.left = std::pow(std::cos(a), law.exponent);
        g.right = std::pow(std::sin(a), law.exponent);
    }
    const double factor = compensationFactor(dual);
    g.left *= factor;
    g.right *= factor;
    g.valid = 1;
    return g;
}

void LRKStereoPlacerDSP::applyLevelPanGains(LRKAudioBuffer<double>& buffer, uint32_t n, uint32_t pairIndex, bool dual,
                                            bool perSample)
{
    GainPair& pair = levelGains[pairIndex];
    const double dualShift = pairIndex == 0 ? -1.0 : 1.0;
    if (!perSample)
    {
        if (pair.valid == 0)
        {
            double b = std::clamp(pan.getOutput(), -1.0, 1.0) * levelAmountSmoother.getOutput();
            if (dual)
                b = 2.0 * b + dualShift;
            pair = computeLevelGains(b, dual);
        }
        if (pair.left != 1.0)
            ops::multiplyScalar(buffer[0], pair.left, buffer[0], n);
        if (pair.right != 1.0)
            ops::multiplyScalar(buffer[1], pair.right, buffer[1], n);
        return;
    }

    pair.valid = 0;
    double* b = positions.data;
    double* left = levelGainBuffer[0];
    double* right = levelGainBuffer[1];
    ops::multiply(panBlock.data, levelAmountSmoother.getValues(), b, n);
    if (dual)
        ops::multiplyScalarAddScalar(b, 2.0, dualShift, b, n);
    ops::clip(b, -1.0, 1.0, b, n);

    const uint32_t law = lawIndex(appliedLaw);
    if (law == 0)
    {
        // left = (1 - max(b, 0))^2, right = (1 + min(b, 0))^2
        vLRK::activeSIMD->splitSignF64(b, left, right, n, false);
        ops::oneMinus(left, left, n);
        ops::square(left, left, n);
        ops::addScalar(right, 1.0, right, n);
        ops::square(right, right, n);
    }
    else
    {
        ops::multiplyScalarAddScalar(b, halfPi * 0.5, halfPi * 0.5, right, n);
        ops::cos(right, left, n);
        ops::sin(right, right, n);
        ops::power(left, panLaws[law].exponent, left, n);
        ops::power(right, panLaws[law].exponent, right, n);
        for (uint32_t i = 0; i < n; ++i)
            if (b[i] == 1.0 || b[i] == -1.0)
            {
                left[i] = b[i] == 1.0 ? 0.0 : 1.0;
                right[i] = b[i] == 1.0 ? 1.0 : 0.0;
            }
    }
    const double factor = compensationFactor(dual);
    if (factor != 1.0)
    {
        ops::multiplyScalar(left, factor, left, n);
        ops::multiplyScalar(right, factor, right, n);
    }
    ops::multiplyInPlace(left, buffer[0], n);
    ops::multiplyInPlace(right, buffer[1], n);
}

void LRKStereoPlacerDSP::processLevelPan(LRKAudioBuffer<double>& buffer, uint32_t n)
{
    if (groupChanged({levelOn, levelAmount, levelReversed}))
    {
        const double sign = parameter(levelReversed) == 1.0f ? -1.0 : 1.0;
        levelAmountSmoother.setTarget(parameter(levelOn) == 1.0f ? double(parameter(levelAmount)) * 0.01 * sign : 0.0);
    }
    levelAmountSmoother.computeBlock(n);

    // A new mode, law or compensation fades the stage out, switches at silence and fades back in.
    if (groupChanged({levelMode, panLaw, volumeCompensation}) && fadeState != fadedOutWaiting)
    {
        fadeRequest = fadedOutWaiting;
        fadeState = fadingOut;
        levelFade.setTarget(0.0);
    }
    if (fadeState == fadedOutWaiting && fadeRequest == fadedOutWaiting)
    {
        levelGains[0].valid = levelGains[1].valid = 0;
        appliedMode = parameter(levelMode);
        appliedLaw = parameter(panLaw);
        appliedCompensation = parameter(volumeCompensation);
        fadeRequest = steady;
        fadeState = fadingIn;
        levelFade.setTarget(1.0);
    }
    levelFade.computeBlock(n);
    if (fadeState == fadingOut && levelFade.getCurrent() == 0.0)
        fadeState = fadedOutWaiting;
    else if (fadeState == fadingIn && levelFade.getCurrent() == 1.0)
        fadeState = steady;
    levelFade.applyToBuffer(buffer, n);

    const bool perSample = moving(levelAmountSmoother) || (panMoving() && levelAmountSmoother.getCurrent() != 0.0);
    if (appliedMode != 1.0f)
        applyLevelPanGains(buffer, n, 0, false, perSample);
    else
    {
        // Each input placed on its own: the left input starts fully left, the right fully right.
        ops::copy(buffer[0], levelScratch[0], n);
        ops::copy(buffer[0], levelScratch[1], n);
        ops::copy(buffer[1], buffer[0], n);
        applyLevelPanGains(levelScratch, n, 0, true, perSample);
        applyLevelPanGains(buffer, n, 1, true, perSample);
        ops::add(buffer[0], levelScratch[0], buffer[0], n);
        ops::add(buffer[1], levelScratch[1], buffer[1], n);
    }
    if (perSample)
        levelAmountSmoother.clearChanged();
    else if (appliedMode != 1.0f && fadeState == steady && !levelFade.hasPerSampleValues() &&
             levelFade.getOutput() == 1.0)
        restPaths |= levelRests;
}

#include "product/engine/LRK0047DelayLine.h"

#include "dsp/LRKVectorOps.h"
#include "vector/vLRK.h"

#include <cmath>
#include <limits>

namespace ops = LRKVectorOps;

void LRK0047LineBuffer::copyContentsFrom(const LRK0047LineBuffer& other)
{
    if (ring && other.ring)
        ring->copyFrom(*other.ring);
}

namespace
{
// Per-sample increment of a ramp that covers `range` in timeMs.
double incrementFor(double range, double timeMs, double rateHz) { return range * 1000.0 / timeMs / rateHz; }

// Full-scale changes per second of the line's smoothers (1000 / ramp time in ms).
constexpr double inputModePerSecond = 20.0;      // 50 ms
constexpr double outputGainPerSecond = 6.666667; // 150 ms
constexpr double onOffPerSecond = 20.0;          // 50 ms
constexpr double killPerSecond = 13.333333;      // 75 ms
constexpr double feedbackAmountPerSecond = 4.0;  // 250 ms
constexpr double glideSwitchPerSecond = 4.0;     // 250 ms
constexpr double timeCrossfadeMs = 250.0;
constexpr double bufferCrossfadeMs = 75.0;

// Room for the wobble's largest excursion (samples): its clip level, the base depth of 50 ms
// over 0.55^1.4, the depth scaling at its slowest rate of 0.55 Hz.
double largestWobbleSamples(double rateHz) { return std::round(0.05 * rateHz / std::pow(0.55, 1.4)); }

// Interpolator type of the buffers: 8-point Lagrange at the host rate, the oversampled 6-point
// evaluator (with its pre-filter) on a line at twice the host rate.
int32_t interpolatorType(uint32_t factor) { return factor == 2 ? 2 : 4; }
} // namespace

LRK0047DelayLine::LRK0047DelayLine(uint32_t minimumDelay, uint32_t maximumDelay, uint32_t subBlockFrames,
                                   uint32_t engineBlock, double lineRateHz, uint32_t factor,
                                   LRKResetCallbackList& callbacks, uint32_t pathLatency)
    : lineRate(float(lineRateHz)), glideDistance(float(maximumDelay - minimumDelay)), outputScratch(4, subBlockFrames),
      gatedStaging(1, subBlockFrames), positions(3, subBlockFrames),
      inputMode(engineBlock, lineRateHz / double(factor), callbacks),
      outputGain(engineBlock, lineRateHz / double(factor), callbacks), onOffGain(subBlockFrames, lineRateHz, callbacks),
      holdInputGain(subBlockFrames, lineRateHz, callbacks), killGain(subBlockFrames, lineRateHz, callbacks),
      feedbackAmount(subBlockFrames, lineRateHz, callbacks), delayTime(subBlockFrames, lineRateHz, callbacks),
      glideSwitch(subBlockFrames, lineRateHz, callbacks), timeFade(subBlockFrames, lineRateHz),
      bufferFade(subBlockFrames, lineRateHz)
{
    const double rate = lineRateHz;
    const double host = lineRateHz / double(factor);

    const uint32_t capacity = uint32_t(std::ceil(largestWobbleSamples(rate) + double(maximumDelay)));
    for (auto& b : buffers)
        b.setup(interpolatorType(factor), subBlockFrames, capacity, rate, factor);

    // What the line adds to its set time besides the delay itself: the evaluator's history, the
    // sub-block by which the input reaches the line late and the path latency, all whole
    // samples; and at twice the host rate the pre-filter's low-frequency phase delay (about
    // -0.45 samples), kept apart in double precision so that the single-precision time state
    // holds the set time less whole samples, without a rounding per repeat.
    const LRK0047LineBuffer& buffer = buffers[0];
    fixedOffset = float(buffer.getExtraLatency() + subBlockFrames + pathLatency);
    preFilterDelay = buffer.getInterpolator().getPreFilterDelay();
    timeState.jump = 1;

    inputMode.setIncrement(float(inputModePerSecond / host));
    inputMode.setLowerBound(0.0f);
    inputMode.setUpperBound(1.0f);
    outputGain.setIncrement(float(outputGainPerSecond / host));
    outputGain.jumpTo(1.0f);

    onOffGain.setIncrement(onOffPerSecond / rate);
    holdInputGain.addOperation(LRKEasingFloat<double>::squareRoot);
    // Its ramps end on 0 exactly, but one retargeted toward 0 while rising can round a hair
    // below it; the square root of that is NaN, and the loop would keep it for good.
    holdInputGain.setLowerBound(0.0);
    holdInputGain.jumpTo(1.0);
    onOffGain.addChild(LRKEasingFloat<double>::multiplyByChild, &holdInputGain);
    killGain.setIncrement(killPerSecond / rate);
    killGain.jumpTo(1.0);
    feedbackAmount.setIncrement(feedbackAmountPerSecond / rate);
    glideSwitch.setIncrement(glideSwitchPerSecond / rate);

    delayTime.setRange(glideDistance);
    delayTime.setIncrement(double(glideDistance) / rate);
    delayTime.setLowerBound(double(minimumDelay) - getFixedOffset());
    delayTime.setUpperBound(double(maximumDelay) - getFixedOffset());

    timeFade.setRampTime(timeCrossfadeMs);
    bufferFade.setRampTime(bufferCrossfadeMs);
}

void LRK0047DelayLine::setDelayTime(float samples)
{
    // Below 80 kHz the delay is a whole number of samples; from there on it stays fractional.
    if (lineRate * 0.25f < 20000.0f)
        samples = std::round(samples);
    timeState.store(samples - fixedOffset);
}

void LRK0047DelayLine::setGlideReference(float shortestMs, float beatLengthMs, float distanceSamples)
{
    shortestDivisionMs = shortestMs;
    beatMs = beatLengthMs;
    glideDistance = distanceSamples;
}

void LRK0047DelayLine::setOn(float on)
{
    onValue = on;
    onOffGain.setTarget(on);
}

float LRK0047DelayLine::getCurrentDelaySamples() const
{
    if (glideSwitch.getOutput() != 0.0)
        return float(delayTime.getCurrent() + preFilterDelay) + fixedOffset;
    return timeState.value + fixedOffset;
}

void LRK0047DelayLine::requestBufferSwitch() { bufferFade.request(int(1 - writeIndex)); }

void LRK0047DelayLine::startKill()
{
    killPending = 1;
    killGain.setTarget(0.0);
}

void LRK0047DelayLine::resetBuffers()
{
    for (auto& b : buffers)
        b.reset();
}

void LRK0047DelayLine::writeGatedInput(const double* x, double* g, uint32_t n)
{
    holdInputGain.computeBlock(n);
    onOffGain.computeBlock(n);
    onOffGain.multiplyIfNotUnity(x, g, n);
    // Written with the line input in process, both buffers' pre-filters in one pass.
    ops::copy(g, gatedStaging[0], n);
    gatedFrames = n;
    feedbackAmount.computeBlock(n);
}

void LRK0047DelayLine::writeGatedInput(const float* x, uint32_t n)
{
    holdInputGain.computeBlock(n);
    onOffGain.computeBlock(n);
    double* g = gatedStaging[0];
    vLRK::convertF32toF64(x, g, n);
    onOffGain.applyInPlace(g, n);
    gatedFrames = n;
    feedbackAmount.computeBlock(n);
}

void LRK0047DelayLine::updateDelayTime()
{
    const bool glideMoving = glideSwitch.isActive();
    const double glide = glideSwitch.getOutput();
    const double target = double(timeState.value) - preFilterDelay;
    const uint32_t minimumRamp = uint32_t(std::floor(double(lineRate) * 0.05));
    const double glideMs = glideTimeMs;

    if (glide != 1.0 && !glideMoving)
    {
        delayTime.jumpTo(target);
    }
    else
    {
        const double distance = std::abs(target - delayTime.getCurrent());
        const auto retarget = [&](double range) {
            delayTime.setRange(range);
            delayTime.setIncrement(glideMs <= 0.0 ? std::numeric_limits<double>::infinity()
                                                  : incrementFor(range, glideMs, lineRate));
            delayTime.setTargetWithRamp(target, minimumRamp);
        };
        if (distance == 0.0)
            delayTime.setTarget(target);
        else if (relativeGlide != 0)
        {
            retarget(glideDistance);
            const double longest = glideMs / 1000.0 * double(lineRate);
            if (delayTime.isRamping() && double(delayTime.getRampLength() - delayTime.getRampPosition()) > longest)
                retarget(distance);
        }
        else
        {
            retarget(distance);
        }
    }

    if (!glideMoving && glide != 0.0)
        timeFade.reset(target);
    else
        timeFade.request(target);

    timeState.endBlock();
}

void LRK0047DelayLine::readBuffer(LRK0047LineBuffer& buffer, double* out, uint32_t n, bool crossfadeTimes,
                                  const Reads& reads)
{
    const double* src = buffer.source(0);
    const double available = double(buffer.available());
    const auto read = [&](uint32_t k, double* to) {
        if (reads.kind == Reads::steady)
            buffer.readSteady(src, available, reads.at[k], to, n);
        else if (reads.kind == Reads::wobbled)
            buffer.readWobbled(src, available, reads.delays, reads.at[k], reads.wobble, to, n);
        else
            buffer.readModulated(src, available, positions[k], to, n);
    };
    if (crossfadeTimes)
    {
        double* a = outputScratch[2];
        double* b = outputScratch[3];
        read(0, a);
        read(1, b);
        timeFade.crossfade(a, b, out, n);
    }
    else
    {
        read(0, out);
    }
}

void LRK0047DelayLine::process(double* x, const double* wobble, uint32_t n)
{
    beginBlock(n);
    LRKInterpolatedDelay<double>* lines[2];
    const double* samples[2];
    const uint32_t count = takeWrites(x, n, lines, samples);
    LRKInterpolatedDelay<double>::writeGroup(lines, samples, count, n);
    finishBlock(x, wobble, n);
}

void LRK0047DelayLine::processPair(LRK0047DelayLine& a, double* xa, const double* wobbleA, LRK0047DelayLine& b,
                                   double* xb, const double* wobbleB, uint32_t n)
{
    a.beginBlock(n);
    b.beginBlock(n);
    LRKInterpolatedDelay<double>* lines[4];
    const double* samples[4];
    uint32_t count = a.takeWrites(xa, n, lines, samples);
    count += b.takeWrites(xb, n, lines + count, samples + count);
    LRKInterpolatedDelay<double>::writeGroup(lines, samples, count, n);
    a.finishBlock(xa, wobbleA, n);
    b.finishBlock(xb, wobbleB, n);
}

void LRK0047DelayLine::beginBlock(uint32_t n)
{
    // Buffer switch: ends a finished crossfade or starts a requested one.
    bufferFade.advance(n);
    glideSwitch.computeBlock(n);
    if (timeState.changed != 0)
        updateDelayTime();
    delayTime.computeBlock(n);
}

uint32_t LRK0047DelayLine::takeWrites(const double* x, uint32_t n, LRKInterpolatedDelay<double>** lines,
                                      const double** samples)
{
    // The staged gated input into the other buffer, the line input into the active one.
    uint32_t count = 0;
    if (gatedFrames != 0 && gatedFrames != n)
        buffers[1 - writeIndex].writeBuffer(gatedStaging, gatedFrames);
    else if (gatedFrames == n)
    {
        lines[count] = &buffers[1 - writeIndex];
        samples[count++] = gatedStaging[0];
    }
    gatedFrames = 0;
    lines[count] = &buffers[writeIndex];
    samples[count++] = x;
    return count;
}

void LRK0047DelayLine::finishBlock(double* x, const double* wobble, uint32_t n)
{
    cleared = 0;
    const bool glideMoving = glideSwitch.isActive() || glideSwitch.hasPerSampleValues();
    const double glide = glideSwitch.getOutput();
    double* p0 = positions[0];
    double* p1 = positions[1];
    double* p2 = positions[2];
    // Without wobble and with the time held for the block, each read has one position: the
    // same sums as the per-sample ones below, once. Without a glide in motion the per-sample
    // sums are the read's own pass.
    const bool steady =
        wobble == nullptr && !glideMoving && (glide == 0.0 || (glide == 1.0 && !delayTime.hasPerSampleValues()));
    const auto atLeastZero = [](double p) { return p < 0.0 ? 0.0 : p; };
    Reads reads;
    if (steady)
        reads.kind = Reads::steady;
    else if (wobble == nullptr)
    {
        ops::zero(outputScratch[0], n);
        wobble = outputScratch[0];
    }
    if (steady && glide == 1.0)
        reads.at[0] = atLeastZero(0.0 + delayTime.getOutput());
    else if (!steady && glide == 1.0 && !glideMoving)
    {
        reads.kind = Reads::wobbled;
        reads.delays = delayTime.hasPerSampleValues() ? delayTime.getValues() : nullptr;
        reads.at[0] = delayTime.getOutput();
        reads.wobble = wobble;
    }
    else if (!steady && glideMoving)
    {
        delayTime.addTo(wobble, p0, n);
        ops::thresholdBelow(p0, 0.0, p0, n);
        ops::multiply(p0, glideSwitch.getValues(), p2, n);
    }

    timeFade.advance(n);
    const bool fadingTimes = timeFade.isSwitching();
    if (steady && glide == 0.0)
    {
        reads.at[0] = atLeastZero(0.0 + timeFade.getCurrent());
        reads.at[1] = atLeastZero(0.0 + timeFade.getNext());
    }
    else if (!steady && glide == 0.0 && !glideMoving)
    {
        reads.kind = Reads::wobbled;
        reads.at[0] = timeFade.getCurrent();
        reads.at[1] = timeFade.getNext();
        reads.wobble = wobble;
    }
    else if (!steady && glideMoving)
    {
        ops::addScalar(wobble, timeFade.getCurrent(), p0, n);
        ops::thresholdBelow(p0, 0.0, p0, n);
        if (fadingTimes)
        {
            ops::addScalar(wobble, timeFade.getNext(), p1, n);
            ops::thresholdBelow(p1, 0.0, p1, n);
        }
        // P (1 - g) + g P_glide
        const double* g = glideSwitch.getValues();
        for (uint32_t i = 0; i < n; ++i)
        {
            p0[i] = p0[i] * (1.0 - g[i]) + p2[i];
            if (fadingTimes)
                p1[i] = p1[i] * (1.0 - g[i]) + p2[i];
        }
    }
    const bool crossfadeTimes = fadingTimes && !(glide == 1.0 && !glideMoving);

    if (bufferFade.isSwitching())
    {
        const int from = bufferFade.getCurrent();
        const int to = bufferFade.getNext();
        readBuffer(buffers[from], outputScratch[0], n, crossfadeTimes, reads);
        readBuffer(buffers[to], outputScratch[1], n, crossfadeTimes, reads);
        bufferFade.crossfade(outputScratch[0], outputScratch[1], x, n);
    }
    else
    {
        const uint32_t readIndex = uint32_t(bufferFade.getCurrent());
        if (readIndex != writeIndex)
        {
            writeIndex = readIndex;
            buffers[1 - writeIndex].copyContentsFrom(buffers[writeIndex]);
            cleared = 1;
        }
        readBuffer(buffers[writeIndex], x, n, crossfadeTimes, reads);
    }

    killGain.computeBlock(n);
    killGain.applyInPlace(x, n);

    if (killPending != 0 && killGain.getOutput() == 0.0 && !killGain.isActive())
    {
        killPending = 0;
        resetBuffers();
        cleared = 1;
        onOffGain.jumpTo(0.0);
        onOffGain.setTarget(onValue);
    }
}

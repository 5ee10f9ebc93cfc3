/*
 * Turns control changes into per-sample values along a cubic ramp, or into one constant while
 * nothing moves. The setters choose between a jump and a new ramp; computeMovingBlock() then
 * writes the curve into values, bounds it and hands it to applyOperations(), which runs the unary
 * and child program over it. If neither this value nor a child moves, the program runs once on a
 * scalar and the result is kept as a constant fill. The block operations use perSampleBlock to
 * pick the array or the scalar output, so they must follow the computation of their block.
 */
#include "dsp/easing/LRKEasingFloat.h"

#include "dsp/LRKVectorOps.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace ops = LRKVectorOps;

namespace
{
// A sample count from a real value: NaN and negatives give 0, huge values saturate.
template <typename T>
uint32_t toSampleCount(T v)
{
    // Negated because NaN compares false with everything: a test for v <= 0 would let it through
    // to the cast.
    if (!(v > T(0)))
        return 0;
    // Casting a value beyond the uint32_t range is undefined. As a float the limit rounds up to
    // 4294967296, and the next float below, 4294967040, still fits.
    if (v >= T(4294967295.0))
        return std::numeric_limits<uint32_t>::max();
    return uint32_t(v);
}

constexpr double halfPi = 1.5707963267948966;
// ln(10) / 20: decibels to the exponent of e.
constexpr double decibelToNeper = 0.11512925464970228;
} // namespace

template <typename T>
LRKEasingFloat<T>::LRKEasingFloat(uint32_t blockSizeIn, double sampleRateHz, LRKResetCallbackList& ownerCallbacks)
{
    // init() leaves skip at 0, so the callback has to run after it.
    init(blockSizeIn, sampleRateHz);
    ownerCallbacks.push_back([this] { skip = 1; });
    ownerCallbacks.back()();
}

template <typename T>
void LRKEasingFloat<T>::init(uint32_t blockSizeIn, double sampleRateHz)
{
    values = LRKArray<T>(std::max(blockSizeIn, 1u));
    cacheValid = 0;
    cacheCount = 0;
    cacheValue = 0;
    blockSize = blockSizeIn;
    current = target = previous = output = 0;
    ramping = 0;
    range = 1;
    sampleRate = sampleRateHz;
    increment = T(10.0 / sampleRateHz);
    rampLength = rampPosition = 0;
    c3 = c2 = c1 = c0 = 0;
    skip = 0;
    changed = 1;
    lowerBound.reset();
    upperBound.reset();
    windowLowerSet = windowUpperSet = 0;
    windowLower = windowUpper = 0;
    perSampleBlock = 0;
    restValid = 0;
    inlineRestFrames = 0;
    unaryCodes.clear();
    children.clear();
    steps.clear();
    // Comes last: with the old program and children gone, output stays 0 and values gets a cached
    // fill of one sample.
    applyOperations(1, false);
}

template <typename T>
void LRKEasingFloat<T>::setRampTimeMs(double timeMs)
{
    // Uses the range of this moment; a later setRange() does not rescale the increment. Range 1 in
    // 20 ms at 48000 Hz gives 50 / 48000, or 960 samples.
    increment = timeMs == 0.0 ? std::numeric_limits<T>::infinity() : T(1000.0 / timeMs * double(range) / sampleRate);
}

// With range 1 and an increment of 1 / 4800 the minimum is 1200 samples, so a change of 0.1, 480
// samples by speed alone, is stretched to 1200.
template <typename T>
void LRKEasingFloat<T>::setTarget(T x)
{
    // A change never takes less than a quarter of the full-range time.
    setTargetWithRamp(x, toSampleCount(std::ceil(range / increment * T(0.25))));
}

template <typename T>
void LRKEasingFloat<T>::setTargetWithRamp(T x, uint32_t minimumLengthSamples)
{
    inlineRestFrames = 0;
    if (skip != 0 || std::isinf(increment))
    {
        // skip stays set until a block is computed, so several targets given before that block all
        // jump.
        applyJump(x);
        return;
    }

    // The window guards only the side the old ramp was moving to, where the carried slope can
    // overshoot. Rising from 0 to 1 and sent to 0.2 when at 0.4, the value first rises further,
    // and windowUpper = max(1, 0.2) holds it to 1.
    windowLowerSet = windowUpperSet = 0;
    if (ramping != 0)
    {
        // A retargeted ramp stays between where it was heading and where it now heads.
        if (current > target)
        {
            windowLower = std::min(target, x);
            windowLowerSet = 1;
        }
        if (target > current)
        {
            windowUpper = std::max(target, x);
            windowUpperSet = 1;
        }
    }

    if (x != current)
    {
        startRamp(x, minimumLengthSamples);
    }
    else
    {
        // Already there: a running ramp stops on the spot and its slope is dropped.
        ramping = 0;
        target = x;
    }
}

template <typename T>
void LRKEasingFloat<T>::setTargetWithSpeed(T x, double timeMs)
{
    // A distance of 0 must not become the range, since the increment would be 0 too. For 0.5 in 10
    // ms at 48000 Hz the increment is 0.5 / 480, hence 480 samples. Range and increment stay in
    // force for later targets.
    if (x != current)
    {
        range = std::abs(x - current);
        setRampTimeMs(timeMs);
    }
    setTarget(x);
}

template <typename T>
void LRKEasingFloat<T>::jumpTo(T x)
{
    applyJump(x);
}

// Runs the program at once, so output is up to date before the next block. It must be x by then,
// because applyOperations() starts from it.
template <typename T>
void LRKEasingFloat<T>::applyJump(T x)
{
    if (x != current)
        changed = 1;
    inlineRestFrames = 0;
    previous = current = target = output = x;
    ramping = 0;
    applyOperations(1, false);
    windowLowerSet = windowUpperSet = 0;
}

template <typename T>
void LRKEasingFloat<T>::startRamp(T x, uint32_t minimumLength)
{
    target = x;
    changed = 1;
    inlineRestFrames = 0;

    const uint32_t oldLength = rampLength;
    const T d = (ramping != 0 && oldLength > 0) ? T(rampPosition) / T(oldLength) : T(1);

    const T distance = std::abs(x - current);
    // With an increment of 1 / 4800 a distance of 0.5 needs 2400 steps; the longer of this and
    // minimumLength wins. At least 1 keeps divisions by the length defined.
    const uint32_t steps = distance >= increment ? std::max(toSampleCount(std::ceil(distance / increment)), 1u) : 1u;
    rampLength = std::max(minimumLength, steps);
    rampPosition = 0;

    // Slope of the interrupted curve at its current point, in value per normalised time. It is
    // rescaled from the old ramp length to the new one so that the slope per sample carries over.
    double m = 0.0;
    // Reads the old coefficients, so it must precede their replacement. From 1000 to 500 samples a
    // slope of 1.5 becomes 0.75, still 0.0015 per sample.
    if (ramping != 0 && d != T(1))
    {
        const double dd = double(d);
        m = 3.0 * double(c3) * dd * dd + 2.0 * double(c2) * dd + double(c1);
        m *= double(rampLength) / double(oldLength);
    }

    const double o = double(current);
    const double xt = double(x);
    // Cubic over t = 0 to 1 with value o and slope m at the start, value x and slope 0 at the end.
    // From 0 to 1 with m = 0 the coefficients are -2, 3, 0, 0, which gives 0.5 at t = 0.5.
    c3 = T(2.0 * o - 2.0 * xt + m);
    c2 = T(3.0 * xt - 3.0 * o - 2.0 * m);
    c1 = T(m);
    c0 = T(o);
    ramping = 1;
}

// Each side is decided on its own, so a lower bound and an upper window can act together.
// clampBlock() must make the same choice, because one block uses both.
template <typename T>
T LRKEasingFloat<T>::clampValue(T x) const
{
    if (lowerBound.isValid())
        x = std::max(x, lowerBound.get());
    else if (windowLowerSet != 0)
        x = std::max(x, windowLower);
    if (upperBound.isValid())
        x = std::min(x, upperBound.get());
    else if (windowUpperSet != 0)
        x = std::min(x, windowUpper);
    return x;
}

template <typename T>
void LRKEasingFloat<T>::clampBlock(T* v, uint32_t n) const
{
    if (lowerBound.isValid() && upperBound.isValid())
    {
        ops::clip(v, lowerBound.get(), upperBound.get(), v, n);
        return;
    }
    if (lowerBound.isValid())
        ops::thresholdBelow(v, lowerBound.get(), v, n);
    else if (windowLowerSet != 0)
        ops::thresholdBelow(v, windowLower, v, n);
    if (upperBound.isValid())
        ops::minScalar(v, upperBound.get(), v, n);
    else if (windowUpperSet != 0)
        ops::minScalar(v, windowUpper, v, n);
}

template <typename T>
void LRKEasingFloat<T>::computeMovingBlock(uint32_t n)
{
    if (values.count == 0)
        return;
    // n = 0 arrives here because n - 1 wraps in computeBlock(), and is raised to 1; a larger n is
    // cut to the array.
    n = std::clamp(n, 1u, std::min(std::max(blockSize, 1u), values.count));
    bool curveInValues = false;

    if (ramping != 0 && rampPosition < rampLength)
    {
        curveInValues = true;
        cacheValid = 0;
        T* v = values.data;
        const T length = T(rampLength);
        const T position = T(rampPosition);
        uint32_t curveEnd = n;
        // Times start at position + 1, so the ramp's last sample has t = 1. With length 100,
        // position 64 and n = 64, curveEnd is 36: those samples run from t = 0.65 to 1 and the
        // other 28 are held at 1.
        if (length > position + T(n))
        {
            ops::ramp(position + T(1), T(1), v, n);
            ops::divideByScalar(v, length, v, n);
            rampPosition += n;
        }
        else
        {
            curveEnd = rampLength - rampPosition;
            ops::ramp(position + T(1), T(1), v, curveEnd);
            ops::divideByScalar(v, length, v, curveEnd);
            ops::fill(v + curveEnd, T(1), n - curveEnd);
            rampPosition = rampLength;
        }
        const T coefficients[4] = {c3, c2, c1, c0};
        ops::polynomial(v, coefficients, 4, v, n);
        clampBlock(v, n);

        const T oldCurrent = current;
        if (rampPosition >= rampLength)
        {
            // From the ramp's last sample on the value is the bounded target itself: the curve
            // reaches it at t = 1 only up to rounding, which could leave a value that ends on a
            // domain edge (a gain of 0 under a square root) a hair outside it.
            current = clampValue(target);
            ops::fill(v + curveEnd - 1, current, n - curveEnd + 1); // curveEnd >= 1: the ramp ran here
        }
        else
        {
            current = v[n - 1];
        }
        // The value one sample before current; in a block of one sample, that is where the last
        // block ended.
        previous = clampValue(n >= 2 ? v[n - 2] : oldCurrent);
        output = current;
    }

    if (ramping != 0 && rampPosition >= rampLength)
    {
        ramping = 0;
        previous = output = current;
    }
    // output still holds the program's result from the last block. Starting from it would apply
    // the program twice: -20 dB became 0.1 and would next become about 1.01.
    if (ramping == 0)
        previous = output = current;

    // The block in which a ramp ends still carries its curve, so the end is not a step.
    applyOperations(n, curveInValues);
    skip = 0;
    restValid = ramping == 0 && !curveInValues ? 1 : 0;
    restInput = current;
    restOutput = output;
    // Lets computeBlock() answer later blocks of up to cacheCount samples itself. After a fill of
    // 64, a block of 128 still comes here and extends it. Values with children never qualify,
    // since a child's output can change without a setter call here.
    inlineRestFrames = restsInline(1) ? cacheCount : 0;
}

template <typename T>
bool LRKEasingFloat<T>::anyChildActive() const
{
    for (const auto& c : children)
        if (c.child->isActive())
            return true;
    return false;
}

// perSampleBlock covers a ramp that ended inside the child's last block, when its ramping is
// already 0.
template <typename T>
bool LRKEasingFloat<T>::anyChildHasPerSampleValues() const
{
    for (const auto& c : children)
        if (c.child->perSampleBlock != 0 || c.child->isActive())
            return true;
    return false;
}

template <typename T>
void LRKEasingFloat<T>::addOperation(int32_t code)
{
    unaryCodes.push_back(code);
    // steps holds the running order across both lists: operation, child, operation gives {0, 0},
    // {1, 0}, {0, 1}.
    steps.push_back({0, int32_t(unaryCodes.size() - 1)});
    restValid = 0;
    inlineRestFrames = 0;
}

template <typename T>
void LRKEasingFloat<T>::addChild(int32_t kind, LRKEasingFloat* child)
{
    // Only direct self-reference is turned away; keeping longer cycles out is up to the caller, as
    // isActive() recurses through the children.
    if (child == nullptr || child == this)
        return;
    children.push_back({kind, child});
    steps.push_back({1, int32_t(children.size() - 1)});
    restValid = 0;
    inlineRestFrames = 0;
}

// Scalar twin of applyUnaryBlock(): a new code needs a case in both, or the value would be mapped
// differently at rest and in motion.
template <typename T>
T LRKEasingFloat<T>::applyUnary(int32_t code, T x)
{
    switch (code)
    {
        case decibelsToAmplitude: return std::exp(x * T(decibelToNeper));
        case exponential: return std::exp(x);
        case absolute: return std::abs(x);
        case square: return x * x;
        case squareRoot: return std::sqrt(x);
        case cubeRoot: return std::pow(x, T(1) / T(3));
        case fourthRoot: return std::pow(x, T(0.25));
        case oneMinus: return T(1) - x;
        case naturalLog: return std::log(x);
        default: return x;
    }
}

template <typename T>
void LRKEasingFloat<T>::applyUnaryBlock(int32_t code, T* v, uint32_t n) const
{
    switch (code)
    {
        case decibelsToAmplitude: ops::decibelsToAmplitude(v, v, n); break;
        case exponential: ops::exp(v, v, n); break;
        case absolute: ops::abs(v, v, n); break;
        case square: ops::square(v, v, n); break;
        case squareRoot: ops::sqrt(v, v, n); break;
        case cubeRoot: ops::power(v, T(1) / T(3), v, n); break;
        case fourthRoot: ops::power(v, T(0.25), v, n); break;
        case oneMinus: ops::oneMinus(v, v, n); break;
        case naturalLog: ops::ln(v, v, n); break;
        default: break;
    }
}

// Reads n samples of the child's array, so the child must already hold that many for this block.
// With v = 3 and a child at 2, raiseToChild gives 9 and childRaisedTo 8.
template <typename T>
void LRKEasingFloat<T>::applyChildBlock(const Child& c, T* v, uint32_t n) const
{
    const T* cv = c.child->values.data;
    switch (c.kind)
    {
        case multiplyByChild: ops::multiplyInPlace(cv, v, n); break;
        case divideByChild: ops::divide(v, cv, v, n); break;
        case raiseToChild: ops::pow(v, cv, v, n); break;
        case childRaisedTo: ops::pow(cv, v, v, n); break;
        default: break;
    }
}

template <typename T>
void LRKEasingFloat<T>::applyOperations(uint32_t n, bool curveInValues)
{
    T* v = values.data;
    n = std::min(n, values.count); // 0 only before init: the scalar program alone
    bool perSample = curveInValues && n != 0;
    // A moving child makes a resting value a sequence too: its constant is spread over the block
    // so that the program can run per sample.
    if (!perSample && n != 0 && anyChildHasPerSampleValues())
    {
        ops::fill(v, output, n);
        cacheValid = 0;
        perSample = true;
    }

    if (perSample)
    {
        for (const auto& step : steps)
        {
            if (step.source == 0)
                applyUnaryBlock(unaryCodes[std::size_t(step.index)], v, n);
            else
                applyChildBlock(children[std::size_t(step.index)], v, n);
        }
        output = v[n - 1];
        perSampleBlock = 1;
        return;
    }

    T x = output;
    for (const auto& step : steps)
    {
        if (step.source == 0)
        {
            x = applyUnary(unaryCodes[std::size_t(step.index)], x);
            continue;
        }
        const Child& c = children[std::size_t(step.index)];
        const T y = c.child->output;
        switch (c.kind)
        {
            case multiplyByChild: x = x * y; break;
            case divideByChild: x = x / y; break;
            case raiseToChild: x = std::pow(x, y); break;
            case childRaisedTo: x = std::pow(y, x); break;
            default: break;
        }
    }
    output = x;
    perSampleBlock = 0;
    // Skips the fill when the array already holds this constant for n samples. A NaN output never
    // equals cacheValue, so it is written again each time.
    if (n != 0 && !(cacheValid != 0 && cacheValue == output && cacheCount >= n))
    {
        ops::fill(v, output, n);
        cacheValue = output;
        cacheCount = n;
        cacheValid = 1;
    }
}

// Block operations.

template <typename T>
void LRKEasingFloat<T>::applyToBuffer(LRKAudioBuffer<T>& buffer, uint32_t n) const
{
    for (uint32_t c = 0; c < buffer.getNumChannels(); ++c)
        applyInPlace(buffer[c], n);
}

template <typename T>
void LRKEasingFloat<T>::applyInPlace(T* x, uint32_t n) const
{
    if (perSampleBlock != 0)
        ops::multiplyInPlace(values.data, x, n);
    else if (output != T(1))
        ops::multiplyScalar(x, output, x, n);
}

template <typename T>
void LRKEasingFloat<T>::multiplyIfNotUnity(const T* src, T* dst, uint32_t n) const
{
    if (perSampleBlock != 0)
        ops::multiply(src, values.data, dst, n);
    else if (output == T(1))
        ops::copy(src, dst, n);
    else
        ops::multiplyScalar(src, output, dst, n);
}

template <typename T>
void LRKEasingFloat<T>::addTo(const T* src, T* dst, uint32_t n) const
{
    if (perSampleBlock != 0)
        ops::add(src, values.data, dst, n);
    else if (output == T(0))
        ops::copy(src, dst, n);
    else
        ops::addScalar(src, output, dst, n);
}

// At rest with v = 0.25 the result is 0.25 a + 0.75 b. At 0 and 1 the unused input is not read, so
// an infinity in it cannot turn into NaN through a product with 0.
template <typename T>
void LRKEasingFloat<T>::mix(const T* a, const T* b, T* dst, uint32_t n) const
{
    if (perSampleBlock != 0)
        ops::lerp(a, b, values.data, dst, n);
    else if (output == T(0))
        ops::copy(b, dst, n);
    else if (output == T(1))
        ops::copy(a, dst, n);
    else
        ops::mixScalars(a, output, b, T(1) - output, dst, n);
}

template <typename T>
void LRKEasingFloat<T>::equalPowerMix(T* work, const T* a, const T* b, T* dst, uint32_t n) const
{
    if (perSampleBlock == 0)
    {
        if (output == T(0))
            ops::copy(b, dst, n);
        else if (output == T(1))
            ops::copy(a, dst, n);
        else
        {
            // At 0.5 both gains are about 0.7071. They are stored from a const method, so two
            // threads must not call this on one value at once.
            if (mixGainsValid == 0 || mixGainsOutput != output)
            {
                mixSine = T(std::sin(double(output) * halfPi));
                mixCosine = T(std::cos(double(output) * halfPi));
                mixGainsOutput = output;
                mixGainsValid = 1;
            }
            ops::mixScalars(a, mixSine, b, mixCosine, dst, n);
        }
        return;
    }

    // dst may be a or b: the input that dst overwrites is weighted first.
    const T* first = dst == a ? a : b;
    // With dst == b, b is first scaled by the cosine into dst, then a times the sine is added.
    // work is rewritten in between, so it must not overlap a, b or dst.
    const T* second = dst == a ? b : a;
    const bool firstIsA = dst == a;
    ops::multiplyScalar(values.data, T(halfPi), work, n);
    if (firstIsA)
        ops::sin(work, work, n);
    else
        ops::cos(work, work, n);
    ops::multiply(first, work, dst, n);
    ops::multiplyScalar(values.data, T(halfPi), work, n);
    if (firstIsA)
        ops::cos(work, work, n);
    else
        ops::sin(work, work, n);
    ops::multiplyAdd(second, work, dst, dst, n);
}

template <typename T>
void LRKEasingFloat<T>::equalPowerMixBuffers(T* work, const LRKAudioBuffer<T>& a, const LRKAudioBuffer<T>& b,
                                             LRKAudioBuffer<T>& dst, uint32_t n) const
{
    // The channel count of a rules, so b and dst need at least as many.
    for (uint32_t c = 0; c < a.getNumChannels(); ++c)
        equalPowerMix(work, a[c], b[c], dst[c], n);
}

template <typename T>
void LRKEasingFloat<T>::bipolarMix(T* work, T* a, const T* b, T* dst, uint32_t n) const
{
    // At rest one input at most is heard: v = 0.75 gives a times 0.5, v = 0.25 gives b times 0.5,
    // and v = 0.5 gives a times 0.
    if (perSampleBlock == 0)
    {
        if (output == T(0))
            ops::copy(b, dst, n);
        else if (output == T(1))
            ops::copy(a, dst, n);
        else if (output >= T(0.5))
            ops::multiplyScalar(a, T(2) * output - T(1), dst, n);
        else
            ops::multiplyScalar(b, T(1) - T(2) * output, dst, n);
        return;
    }
    ops::multiplyScalarAddScalar(values.data, T(2), T(-1), work, n);
    ops::maxScalar(work, T(0), work, n);
    ops::multiplyInPlace(work, a, n);
    ops::multiplyScalarAddScalar(values.data, T(-2), T(1), work, n);
    ops::maxScalar(work, T(0), work, n);
    ops::multiplyAdd(b, work, a, dst, n);
}

template <typename T>
void LRKEasingFloat<T>::splitByValue(const T* src, T* dstRest, T* dstV, uint32_t n) const
{
    if (perSampleBlock == 0)
    {
        if (output == T(0))
        {
            ops::copy(src, dstRest, n);
            ops::zero(dstV, n);
        }
        else if (output == T(1))
        {
            ops::copy(src, dstV, n);
            ops::zero(dstRest, n);
        }
        else if (dstRest == src)
        {
            // dstV goes first here, since scaling into dstRest overwrites src. The other branch
            // takes the reverse order, which suits dstV == src.
            ops::multiplyScalar(src, output, dstV, n);
            ops::multiplyScalar(src, T(1) - output, dstRest, n);
        }
        else
        {
            ops::multiplyScalar(src, T(1) - output, dstRest, n);
            ops::multiplyScalar(src, output, dstV, n);
        }
        return;
    }
    if (dstRest != src)
    {
        ops::oneMinus(values.data, dstRest, n);
        ops::multiplyInPlace(src, dstRest, n);
        ops::multiply(src, values.data, dstV, n);
    }
    else
    {
        // With dstRest over src there is no room for 1 - v, so the rest is found as src - src v.
        ops::multiply(src, values.data, dstV, n);
        ops::subtract(src, dstV, dstRest, n);
    }
}

// The header declares these two extern and the member bodies are here, so another sample type
// needs its own line.
template class LRKEasingFloat<float>;
template class LRKEasingFloat<double>;

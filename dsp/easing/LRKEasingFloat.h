#pragma once

#include "dsp/LRKAudioBuffer.h"
#include "dsp/easing/LRKResetCallbackList.h"
#include "records/LRKChecked.h"
#include "vector/LRKArray.h"

#include <cstdint>
#include <vector>

// Smoothed control value. A new target is reached along an S-shaped cubic whose length follows
// from a per-sample speed; each block asks for the next block of per-sample values. A small
// program of unary functions and combinations with other values (its children) maps the
// smoothed value into the domain where it is used (decibels to gain, log to frequency).
//
// At rest the value costs one scalar evaluation and, when per-sample values are asked for, one
// cached constant fill. Audio thread; the value is neither copied nor moved, because the reset
// callback it registers with its owner points at it.
template <typename T>
class LRKEasingFloat
{
public:
    // Unary operation codes of the program.
    enum Operation : int32_t
    {
        decibelsToAmplitude = 0,
        exponential = 1,
        absolute = 2,
        square = 3,
        squareRoot = 4,
        cubeRoot = 5,
        fourthRoot = 6,
        oneMinus = 7,
        naturalLog = 8
    };

    // How a child's value combines with the running value.
    enum ChildKind : int32_t
    {
        multiplyByChild = 0,
        divideByChild = 1,
        raiseToChild = 2,
        childRaisedTo = 3
    };

    // An empty value; init() must run before use.
    LRKEasingFloat() = default;

    // init(), then registers a callback that makes the next target jump, and runs it once, so
    // the first target is taken at once. Allocates.
    LRKEasingFloat(uint32_t blockSize, double sampleRateHz, LRKResetCallbackList& ownerCallbacks);

    LRKEasingFloat(const LRKEasingFloat&) = delete;
    LRKEasingFloat& operator=(const LRKEasingFloat&) = delete;

    // Sizes the value array (allocates) and returns to the state of a fresh value at 0 with a
    // speed of one range unit per 100 ms and an empty program.
    void init(uint32_t blockSize, double sampleRateHz);

    // Ramp speed: the change for which the ramp time is defined, and the largest change per
    // sample; an infinite increment makes every change a jump.
    void setRange(T newRange) { range = newRange; }
    void setIncrement(T newIncrement) { increment = newIncrement; }
    // range / (timeMs / 1000) / sampleRate per sample; 0 ms gives +infinity.
    void setRampTimeMs(double timeMs);
    T getRange() const { return range; }
    T getIncrement() const { return increment; }

    void setTarget(T x);
    // As setTarget, with the given minimum ramp length in samples.
    void setTargetWithRamp(T x, uint32_t minimumLengthSamples);
    // The ramp lasts ceil(timeMs * sampleRate / 1000) samples whatever the distance.
    void setTargetWithSpeed(T x, double timeMs);
    // Takes x at once (current, target, previous and output), whatever the skip flag.
    void jumpTo(T x);

    // Next target jumps instead of ramping; cleared by the next computeBlock.
    void setSkip() { skip = 1; }
    bool getSkip() const { return skip != 0; }

    // 1 <= n <= block size. Children must be computed before their parents.
    void computeBlock(uint32_t n)
    {
        if (n - 1 < inlineRestFrames)
        {
            previous = current;
            output = restOutput;
            skip = 0;
            return;
        }
        computeMovingBlock(n);
    }

    // A block of n would rest on the value of the last resting block: the program's output and
    // the constant fill are already there (most values rest for most blocks). n - 1 < cacheCount
    // holds n to 1 .. cacheCount, within the values array. After one such block computeBlock(n)
    // changes nothing until a setter is called.
    bool restsInline(uint32_t n) const
    {
        return ramping == 0 && restValid != 0 && restInput == current && children.empty() && perSampleBlock == 0 &&
               cacheValid != 0 && cacheValue == restOutput && n - 1 < cacheCount;
    }

    // Ramping, or a child (recursively) ramping.
    bool isActive() const { return ramping != 0 || (!children.empty() && anyChildActive()); }
    // The values array holds a non-constant sequence for the last block (a ramp ran in it, or a
    // child's did). The block operations work per sample exactly then.
    bool hasPerSampleValues() const { return perSampleBlock != 0; }

    // Program building; allocates. The child graph must stay acyclic and children must outlive
    // this value.
    void addOperation(int32_t code);
    void addChild(int32_t kind, LRKEasingFloat* child);

    void setLowerBound(T lo) { lowerBound = lo; }
    void setUpperBound(T hi) { upperBound = hi; }
    void clearBounds()
    {
        lowerBound.reset();
        upperBound.reset();
    }
    // The bounded form of one value (bounds first, else the retarget window).
    T clampValue(T x) const;

    const T* getValues() const { return values.data; }
    T getCurrent() const { return current; }
    T getTarget() const { return target; }
    T getPrevious() const { return previous; }
    T getOutput() const { return output; }
    bool isRamping() const { return ramping != 0; }
    uint32_t getRampLength() const { return rampLength; }
    uint32_t getRampPosition() const { return rampPosition; }
    uint32_t getBlockSize() const { return blockSize; }
    double getSampleRate() const { return sampleRate; }
    bool hasChanged() const { return changed != 0; }
    void clearChanged() { changed = 0; }

    // Block operations on n samples; v is the per-sample sequence when hasPerSampleValues(),
    // else the constant output.
    void applyToBuffer(LRKAudioBuffer<T>& buffer, uint32_t n) const; // x *= v on every channel
    void applyInPlace(T* x, uint32_t n) const;                       // x *= v
    void multiplyIfNotUnity(const T* src, T* dst, uint32_t n) const; // dst = src * v
    void addTo(const T* src, T* dst, uint32_t n) const;              // dst = src + v
    void mix(const T* a, const T* b, T* dst, uint32_t n) const;      // dst = b + v (a - b)
    // dst = a sin(v pi/2) + b cos(v pi/2); work holds n samples; dst may be a or b.
    void equalPowerMix(T* work, const T* a, const T* b, T* dst, uint32_t n) const;
    void equalPowerMixBuffers(T* work, const LRKAudioBuffer<T>& a, const LRKAudioBuffer<T>& b, LRKAudioBuffer<T>& dst,
                              uint32_t n) const;
    // dst = a max(2v - 1, 0) + b max(1 - 2v, 0); per sample, a is left holding its weighted part.
    void bipolarMix(T* work, T* a, const T* b, T* dst, uint32_t n) const;
    // dstV = src v, dstRest = src (1 - v)
    void splitByValue(const T* src, T* dstRest, T* dstV, uint32_t n) const;

private:
    struct Child
    {
        int32_t kind;
        LRKEasingFloat* child;
    };
    struct Step
    {
        int32_t source; // 0 unary code, 1 child
        int32_t index;
    };

    void computeMovingBlock(uint32_t n);
    bool anyChildActive() const;
    void startRamp(T x, uint32_t minimumLength);
    void applyJump(T x);
    void clampBlock(T* v, uint32_t n) const;
    void applyOperations(uint32_t n, bool curveInValues);
    bool anyChildHasPerSampleValues() const;
    static T applyUnary(int32_t code, T x);
    void applyUnaryBlock(int32_t code, T* v, uint32_t n) const;
    void applyChildBlock(const Child& c, T* v, uint32_t n) const;

    LRKArray<T> values;
    T cacheValue = 0;
    uint32_t cacheCount = 0;
    uint8_t cacheValid = 0;
    uint32_t blockSize = 0;
    T current = 0;
    T target = 0;
    uint8_t ramping = 0;
    T previous = 0;
    T range = 1;
    double sampleRate = 44100.0;
    T increment = T(10.0 / 44100.0);
    uint32_t rampLength = 0;
    uint32_t rampPosition = 0;
    T c3 = 0, c2 = 0, c1 = 0, c0 = 0;
    uint8_t skip = 0;
    uint8_t changed = 1;
    LRKChecked<T> lowerBound;
    LRKChecked<T> upperBound;
    T windowLower = 0;
    uint8_t windowLowerSet = 0;
    T windowUpper = 0;
    uint8_t windowUpperSet = 0;
    T output = 0;
    uint8_t perSampleBlock = 0;
    // The last block rested on restInput and gave restOutput.
    uint8_t restValid = 0;
    T restInput = 0;
    T restOutput = 0;
    // restsInline(n) for every n up to this, as the last computed block left it (0 after a
    // setter, until the next computed block).
    uint32_t inlineRestFrames = 0;
    // equalPowerMix's gains for a resting output, kept while it stays.
    mutable uint8_t mixGainsValid = 0;
    mutable T mixGainsOutput = 0;
    mutable T mixSine = 0;
    mutable T mixCosine = 1;
    std::vector<int32_t> unaryCodes;
    std::vector<Child> children;
    std::vector<Step> steps;
};

extern template class LRKEasingFloat<float>;
extern template class LRKEasingFloat<double>;

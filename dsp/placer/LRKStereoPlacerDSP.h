#pragma once

#include "dsp/LRKAudioBuffer.h"
#include "dsp/delay/LRKMirroredRingBuffer.h"
#include "dsp/easing/LRKEasingFloat.h"
#include "dsp/engine/LRKAbstractDSP.h"
#include "dsp/filters/LRKBiquad.h"
#include "dsp/filters/LRKBiquadM.h"
#include "dsp/placer/LRKStereoPlacerConstants.h"
#include "dsp/placer/LRKStereoPlacerParams.h"
#include "vector/LRKArray.h"

#include <cstdint>
#include <initializer_list>

// Places a two-channel signal in the stereo field. After a trim, polarity, width (mid/side) and
// swap stage, one pan position drives four cues, each with its own amount: a level difference
// (pan law), an interaural time difference (fractional delay of the far channel), a head-shadow
// tone difference (low-pass mix) and a frequency-dependent phase difference (all-pass pairs).
// Processing runs in double precision on a work copy of the block; latency P + 3 samples (the
// phase cue's dry delay and the delay cue's read offset).
//
// Construction allocates everything; process, reset and the parameter setters run on the audio
// thread without allocating or locking. Needs two output channels; n of process is at most the
// block size (frames beyond it are left untouched).
class LRKStereoPlacerDSP : public LRKAbstractDSP
{
public:
    // largestDelayScale (1, 2, 4, 8, 16 or 32): the largest delay scale the owner will set; the
    // delay ring holds what that scale can reach, and the delay cue is held to it.
    LRKStereoPlacerDSP(uint32_t blockSize, double sampleRateHz, uint32_t inputChannels, uint32_t outputChannels,
                       uint32_t auxiliaryChannels, uint32_t divisor, uint32_t largestDelayScale = 32);
    ~LRKStereoPlacerDSP() override;

    void process(const LRKAudioBuffer<float>& input, LRKAudioBuffer<float>& output,
                 const LRKAudioBuffer<float>* auxiliary, uint32_t n, bool flag) override;
    // Silence in the delay ring and the dry delay, then the base reset (every smoother jumps).
    void reset() override;
    // Processes on other's work buffer from now on, its own released: for placers of one owner
    // that never process at the same time, so that a block passes through one buffer. other
    // (of at least this placer's block size and channels) must outlive this placer's processing.
    // Allocates: set-up only.
    void shareWorkBufferOf(const LRKStereoPlacerDSP& other);
    virtual uint32_t getNumParameters() const { return LRKStereoPlacerParams::parameterCount; }

    // Cue stages on the work buffer's first n frames, in processing order.
    void processInputStage(LRKAudioBuffer<double>& buffer, uint32_t n);
    void processLevelPan(LRKAudioBuffer<double>& buffer, uint32_t n);
    void processDelayPan(LRKAudioBuffer<double>& buffer, uint32_t n);
    void processSpectralPan(LRKAudioBuffer<double>& buffer, uint32_t n);
    void processPhasePan(LRKAudioBuffer<double>& buffer, uint32_t n);

    // All-pass pairs for an azimuth of x degrees: left x, right -x; 0 passes both unchanged.
    void setPhaseFilters(double angleDegrees);
    // Section `section` of filter: a second-order all-pass from two frequencies, first-order
    // from one (a frequency below 0.01 Hz counts as absent), pass-through from none.
    void setAllpassSection(LRKBiquad<double>& filter, double f1Hz, double f2Hz, uint32_t section);
    // The section setAllpassSection writes, normalised (a0 = 1).
    static LRKBiquadSection allpassSection(double sampleRateHz, double f1Hz, double f2Hz);

    // Six-point fifth-order read: destination[k] from source around trunc(positions[k]) + k.
    // Reads source[i - 2 .. i + 3].
    static void interpolateSixPoint(const double* source, double* destination, const double* positions, uint32_t n);

    // The head-shadow gain at x in [-1, 1] (clamped), linear between 201 table rows.
    static double spectralGain(double x);

    // Interaural delay limit D in samples, and the phase cue's dry delay P and update interval U.
    int32_t getMaximumDelaySamples() const { return maximumDelay; }
    // The longest delay the ring holds (D at the largest scale of 32).
    int32_t getDelayReachSamples() const { return delayReach; }
    uint32_t getDryDelaySamples() const { return dryDelay; }
    uint32_t getPhaseUpdateInterval() const { return phaseUpdateInterval; }
    uint32_t getDelayRingCapacity() const { return delayRing.getCapacity(); }
    // The last block was skipped: silent input for longer than every history the placer keeps,
    // nothing moving, no filter state, and the block before gave exact zeros. Such a block would
    // repeat them, so it writes zeros directly.
    bool isSettledSilent() const { return settledSilent != 0; }

private:
    // A cached pair of level gains (left, right) for one input channel.
    struct GainPair
    {
        double left = 1.0;
        double right = 1.0;
        uint8_t valid = 0;
    };

    enum FadeState : uint8_t
    {
        fadingOut = 0,
        fadingIn = 1,
        fadedOutWaiting = 2,
        steady = 3
    };

    bool parameterChanged(uint32_t index) const
    {
        return parametersQuiet == 0 && getParameterStates()[index].changed != 0;
    }
    bool restingAndStateless();
    float parameter(uint32_t index) const;
    bool groupChanged(std::initializer_list<uint32_t> indexes) const
    {
        if (parametersQuiet != 0)
            return false;
        for (const uint32_t i : indexes)
            if (getParameterStates()[i].changed != 0)
                return true;
        return false;
    }
    bool panMoving() const { return moving(pan); }
    static bool moving(const LRKEasingFloat<double>& smoother)
    {
        return smoother.isActive() || smoother.hasPerSampleValues() || smoother.hasChanged();
    }
    void setRamp(LRKEasingFloat<double>& smoother, double range, double timeMs);

    GainPair computeLevelGains(double position, bool dual) const;
    double compensationFactor(bool dual) const;
    void applyLevelPanGains(LRKAudioBuffer<double>& buffer, uint32_t n, uint32_t pairIndex, bool dual, bool perSample);
    double interauralDelay(double angle) const;
    // The phase cue at rest on its dry side: the work block delayed by P in place.
    void delayInPlace(LRKAudioBuffer<double>& buffer, uint32_t n);
    // The delay cue at rest at amount 0: the work block behind the read offset, in place.
    void delayAtRest(LRKAudioBuffer<double>& buffer, uint32_t n);
    // Entering rest: the ring's newest frames into the kept tail (once per rest).
    void keepRingTail();
    // Within process a resting delay cue's shift waits for the next stage that reads the block:
    // the resting phase cue's dry delay takes both in one move.
    void applyDeferredRestShift(LRKAudioBuffer<double>& buffer, uint32_t n);
    void delayBothAtRest(LRKAudioBuffer<double>& buffer, uint32_t n);
    // The work block into the two-channel output behind outputShiftHistory, by outputShift.
    void convertShifted(LRKAudioBuffer<float>& output, uint32_t n) const;
    // Every smoother rests inline for a block of n, the cues' ones without an uncleared change.
    bool smoothersRestInline(uint32_t n) const;
    // A block of a finite one-channel input through the stages' resting paths alone; false (with
    // nothing kept) for a non-finite input.
    bool processResting(const LRKAudioBuffer<float>& input, LRKAudioBuffer<float>& output, uint32_t n);

    uint32_t channels = 2;

    LRKAudioBuffer<double> work;
    LRKArray<double> panBlock;
    LRKEasingFloat<double> pan;
    LRKAudioBuffer<double> trimCopy;
    LRKEasingFloat<double> leftTrimGain;
    LRKEasingFloat<double> rightTrimGain;

    uint8_t midSideEnabled = 0;
    LRKArray<double> midSideScratch;
    LRKEasingFloat<double> midSideBlend;
    LRKEasingFloat<double> sideScale;
    LRKAudioBuffer<double> midSide;
    LRKEasingFloat<double> widthGain;
    LRKEasingFloat<double> swap;

    LRKEasingFloat<double> levelAmountSmoother;
    GainPair levelGains[2];
    float appliedMode = 0.0f;
    float appliedLaw = 2.0f;
    float appliedCompensation = 1.0f;
    uint8_t fadeState = fadedOutWaiting;
    LRKEasingFloat<double> levelFade;
    uint8_t fadeRequest = fadedOutWaiting;
    LRKAudioBuffer<double> levelScratch;
    LRKArray<double> positions;
    LRKAudioBuffer<double> levelGainBuffer;

    int32_t maximumDelay = 0;
    int32_t delayReach = 0;
    LRKMirroredRingBuffer<double> delayRing;
    LRKEasingFloat<double> delayAmountSmoother;
    LRKEasingFloat<double> delayOffset;
    LRKEasingFloat<double> delayScaleSmoother;
    LRKArray<double> delayAngles;
    LRKArray<double> delays;
    LRKAudioBuffer<double> delayBuffer;
    int32_t cachedDelay = 0;
    uint8_t cachedDelayValid = 0;
    // While the cue rests at amount 0 the ring is not written: the newest frames are kept here
    // and written back when it moves. Leaving rest, the amount ramps from 0, and the delay with
    // it grows by far less than a sample per sample even at the largest scale (about 0.14), so
    // its reads stay within these frames and those written after them.
    double restTail[2][LRKStereoPlacerConstants::restingDelayFrames] = {};
    uint8_t ringResting = 0;
    uint8_t deferRestShift = 0;
    uint8_t restShiftPending = 0;
    // Within process the phase cue's resting shift (with a deferred delay cue's) is left to the
    // conversion to the output: the block goes there outputShift frames on, behind these frames.
    uint8_t deferOutputShift = 0;
    // The resting paths the stages took in the last full pass: the mono input stage, the level
    // cue's constant gains at full fade, the delay cue deferred at amount 0, the spectral cue
    // passed, the phase cue's dry delay with the delay cue's shift.
    enum RestPath : uint8_t
    {
        inputRests = 1,
        levelRests = 2,
        delayRests = 4,
        spectralRests = 8,
        phaseRests = 16,
        everyStageRests = 31
    };
    uint8_t restPaths = 0;
    // Full passes in a row (up to 2) that took every resting path with every smoother resting
    // inline, the last of restingPassFrames frames. After two, a block of at most that many
    // frames without a change takes the same paths and leaves every smoother as it is.
    uint8_t restingPasses = 0;
    uint32_t restingPassFrames = 0;
    uint8_t outputShiftPending = 0;
    uint32_t outputShift = 0;
    // The processor runs AVX: the resting pass's conversions and gains run inline.
    uint8_t avx = 0;
    double outputShiftHistory[2][LRKStereoPlacerConstants::maximumDryDelay +
                                 LRKStereoPlacerConstants::delayReadOffset] = {};

    LRKBiquadM<double> spectralBank;
    LRKAudioBuffer<double> spectralFiltered;
    LRKEasingFloat<double> spectralAmountSmoother;
    LRKAudioBuffer<double> spectralGains;

    LRKAudioBuffer<double> dryDelayBuffer;
    LRKAudioBuffer<double> phaseFiltered;
    LRKEasingFloat<double> phaseAmountSmoother;
    LRKEasingFloat<double> phaseMix;
    LRKBiquad<double> leftPhaseFilter;
    LRKBiquad<double> rightPhaseFilter;
    uint32_t dryDelay = 0;
    uint32_t phaseUpdateInterval = 512;
    double appliedPhaseAngle = 0.0;
    uint8_t phaseAngleValid = 0;
    LRKBiquadSectionList phaseSections;

    uint64_t silentInputFrames = 0;
    uint8_t lastOutputSilent = 0;
    uint8_t settledSilent = 0;
    // This block: no parameter changed; the input is one finite channel.
    uint8_t parametersQuiet = 0;
    uint8_t monoFiniteInput = 0;
    // panBlock holds panBlockValue in its first panBlockFill frames.
    uint32_t panBlockFill = 0;
    double panBlockValue = 0.0;
};

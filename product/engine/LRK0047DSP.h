#pragma once

#include "dsp/LRKAudioBuffer.h"
#include "dsp/easing/LRKEasingFloat.h"
#include "dsp/engine/LRKAbstractDSP.h"
#include "dsp/pan/LRKSmoothedGain.h"
#include "dsp/placer/LRKStereoPlacerDSP.h"
#include "product/engine/LRK0047DelayCore.h"
#include "product/engine/LRK0047DelayTimes.h"
#include "product/engine/spring/LRK0047SpringReverb.h"

#include <cstdint>
#include <memory>
#include <vector>

// The product's engine: a dual delay (lines A and B) with tempo-quantised times, a feedback
// network with hold and kill, the tape stages and filter inside the loop, a spring in front of
// the lines, a stereo placer behind each line, dry panning, wet/dry mix and output gain. It
// reports no latency: the latency of its own stages is taken out of the delay times.
//
// Construction allocates (host preparation or the DSP host's work thread); everything else runs
// on the audio thread, one block at a time, without allocating. Parameter laws run only for
// parameters whose state changed in the block.
class LRK0047DSP : public LRKAbstractDSP
{
public:
    using SpringReverb = LRK0047SpringReverb;

    static constexpr uint32_t channelCount = 2;
    static constexpr uint32_t meterCount = 8;

    // A non-zero divisor asks for HQ: at 44.1 kHz and above the delay core runs at twice the
    // rate. Throws std::runtime_error "Delay frames too small" when the rate is too low for the
    // core's sub-block.
    LRK0047DSP(uint32_t blockSize, double sampleRateHz, uint32_t inputChannels, uint32_t outputChannels,
               uint32_t auxiliaryChannels, uint32_t divisor);
    ~LRK0047DSP() override;

    // input and output have two channels (a one-channel input feeds both); n <= block size.
    void process(const LRKAudioBuffer<float>& input, LRKAudioBuffer<float>& output,
                 const LRKAudioBuffer<float>* auxiliary, uint32_t n, bool flag) override;
    void reset() override;
    void reseed() override;
    int32_t getTailSamples() const override { return 0; }
    int32_t getLatencySamples() const override { return 0; }

    // The seed the reseed derives from all parameter values.
    uint32_t computeSeed() const;

    LRK0047DelayCore& getCore() { return *core; }
    const LRK0047DelayCore& getCore() const { return *core; }
    LRKStereoPlacerDSP& getPlacer(uint32_t line) { return *placers[line]; }
    uint32_t getPlacerLatency() const { return placerLatency; }
    bool isInBlock() const { return inBlock != 0; }
    bool isHQ() const { return core->isHQ(); }
    // Blocks in which the parameter intake recomputed the delay times (for tests and diagnostics).
    uint32_t getTimeComputations() const { return timeComputations; }
    const LRK0047DelayTimes::Times& getTimes() const { return times; }
    // The whole last block rested. The engine rests once the input has been exactly silent, and
    // the spring, the line outputs and the output inaudible (at most -150 dBFS), for a hold (a
    // second, or longer while an echo may still be on its way), with no parameter or tempo change,
    // no glide, switch or kill running and the filter's level detectors at their floor. Resting,
    // the stages are skipped (the filter's compensation alone carries on) and the output is
    // silence; the first non-zero input frame or a change wakes them, from the state the rest
    // began with. Rest begins and ends at frames that do not depend on the host's block sizes.
    bool isIdle() const { return restedWholeBlock != 0; }
    // The engine rests at the end of the last block.
    bool isResting() const { return idle != 0; }

private:
    void makeStereoPlacers();
    void intake();
    void computeTimes(bool setTimes);
    void setPlacerParameters();
    void pushMeters(uint32_t element, uint32_t sub, const float* values, uint32_t count);
    void silenceNonFinite(uint32_t n);
    void routeInput(uint32_t n);
    void panDry(uint32_t n);
    // Frames [offset, offset + n) of the block, every stage; a sound among them moves the rest
    // check on.
    void processFrames(const LRKAudioBuffer<float>& input, LRKAudioBuffer<float>& output, uint32_t offset, uint32_t n);
    // The first frame in [from, n) with a sounding input sample, n when there is none.
    uint32_t firstSoundingFrame(const LRKAudioBuffer<float>& input, uint32_t from, uint32_t n) const;
    // Quiet from that frame on: the rest check comes a hold later.
    void noteSound(uint64_t quietFrom);
    uint64_t holdFrames() const;
    // At a rest check: quiet for the hold, no glide, switch or kill, the filter at rest.
    bool mayRest();
    void processIdle(LRKAudioBuffer<float>& output, uint32_t offset, uint32_t n);

    std::shared_ptr<LRKStereoPlacerDSP> placers[2];
    uint32_t placerLatency = 0;
    std::unique_ptr<LRK0047DelayCore> core;
    uint8_t inBlock = 0;
    // The last intake found no change.
    uint8_t intakeQuiet = 0;
    std::vector<uint32_t> gridGroupA;
    std::vector<uint32_t> gridGroupB;
    std::vector<uint32_t> tempoGroup;
    uint32_t engineBlock;
    double engineRate;
    LRKAudioBuffer<float> dry;
    LRKAudioBuffer<float> delayInput;
    LRKEasingFloat<float> mix;
    LRKEasingFloat<float> outputGain;
    LRKAudioBuffer<float> wet;
    LRKAudioBuffer<float> placerInputs[2];
    std::unique_ptr<SpringReverb> spring;
    LRKAudioBuffer<float> dryPanBuffer;
    std::unique_ptr<LRKSmoothedGain> dryPan[2];
    LRK0047DelayTimes::Times times;
    uint32_t timeComputations = 0;
    // Frames since construction or reset, at the start of the next segment; the first frame of
    // the current quiet; the frame of the next rest check.
    uint64_t frame = 0;
    uint64_t quietSince = 0;
    uint64_t restCheckFrame = 0;
    uint8_t idle = 0;
    uint8_t restedWholeBlock = 0;
};

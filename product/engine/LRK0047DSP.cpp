#include "product/engine/LRK0047DSP.h"

#include "dsp/LRKVectorOps.h"
#include "dsp/engine/LRKParameterChanges.h"
#include "dsp/placer/LRKStereoPlacerParams.h"
#include "product/engine/LRK0047ParameterIds.h"
#include "product/tables/LRK0047DSPParams.h"
#include "product/tables/LRK0047Layout.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

namespace ops = LRKVectorOps;
namespace ids = LRK0047ParameterIds;

namespace
{
constexpr float dbToGain = 0.115129255f; // ln 10 / 20

float inputModeA(float mode)
{
    return mode == 1.0f ? 1.0f : mode == 2.0f ? 0.5f : 0.0f; // Left, Right, Sum
}

float inputModeB(float mode)
{
    return mode == 0.0f ? 1.0f : mode == 2.0f ? 0.5f : 0.0f; // Right, Left, Sum
}

// -150 dBFS: far below audibility, and below half a 24-bit step (-144.5 dBFS), which rounds to 0.
constexpr float inaudibleLevel = 3.1622776e-8f;

// One past the last frame above the inaudible level (a NaN counts as sound), 0 when there is none.
uint32_t lastAudible(const float* x, uint32_t n)
{
    for (uint32_t i = n; i > 0; --i)
        if (!(std::abs(x[i - 1]) <= inaudibleLevel))
            return i;
    return 0;
}

// One past the last frame that is not zero, 0 when there is none.
uint32_t lastNonZero(const float* x, uint32_t n)
{
    for (uint32_t i = n; i > 0; --i)
        if (x[i - 1] != 0.0f)
            return i;
    return 0;
}

// A quiet second before the engine idles: longer than every smoother's ramp but a glide's.
constexpr double idleAfterSeconds = 1.0;
// A rest check that finds a stage still moving looks again after this long.
constexpr double recheckSeconds = 0.1;
} // namespace

LRK0047DSP::LRK0047DSP(uint32_t blockSize, double sampleRateHz, uint32_t inputChannels, uint32_t outputChannels,
                       uint32_t auxiliaryChannels, uint32_t divisor)
    : LRKAbstractDSP(
          blockSize, sampleRateHz, inputChannels, outputChannels, auxiliaryChannels, divisor,
          LRK0047Params::dspParameterSpecs().data(), ids::parameterCount, meterCount,
          [](unsigned i, float x) { return LRK0047Params::constrain(i, x); },
          [](unsigned i, float x) { return LRK0047Params::toNormalised(i, x); }),
      engineBlock(getBaseBlockSize()), engineRate(getBaseSampleRate()), dry(channelCount, engineBlock),
      delayInput(channelCount, engineBlock), mix(engineBlock, engineRate, getResetCallbacks()),
      outputGain(engineBlock, engineRate, getResetCallbacks()), wet(channelCount, engineBlock),
      dryPanBuffer(channelCount, engineBlock)
{
    makeStereoPlacers();

    const bool hq = isOversampled() && engineRate >= 44100.0;
    core = std::make_unique<LRK0047DelayCore>(getParameterStates(), engineBlock, engineRate, channelCount,
                                              getResetCallbacks(), hq, placerLatency);

    inBlock = 0;
    for (uint32_t i = ids::AQuantize32nd; i <= ids::AQuantizeQuarter; ++i)
        gridGroupA.push_back(i);
    for (uint32_t i = ids::BQuantize32nd; i <= ids::BQuantizeQuarter; ++i)
        gridGroupB.push_back(i);
    tempoGroup = {ids::TempoBPM,
                  ids::TempoMultiplierDiscrete,
                  ids::TempoMultiplierContinuous,
                  ids::TempoMultiplierMode,
                  ids::TempoMS,
                  ids::TempoMode};

    mix.setIncrement(float(6.666667 / engineRate));
    outputGain.setRange(12.0f);
    outputGain.setIncrement(float(80.0 / engineRate));
    outputGain.addOperation(LRKEasingFloat<float>::decibelsToAmplitude);

    for (uint32_t line = 0; line < 2; ++line)
        placerInputs[line] = LRKAudioBuffer<float>::view(delayInput, line, line + 1);

    spring = std::make_unique<SpringReverb>(engineBlock, engineRate, getResetCallbacks());

    for (uint32_t stage = 0; stage < 2; ++stage)
    {
        dryPan[stage] = std::make_unique<LRKSmoothedGain>(engineBlock, engineRate);
        LRKSmoothedGain& g = *dryPan[stage];
        g.setPanLaw(LRKSmoothedGain::constantPower);
        g.setExponent(float(3.0 * std::log(10.0) / std::log(1024.0)));
        g.setCompensation(false);
        g.setCompensationGain(1.0f);
        g.setPositionOffset(stage == 0 ? -1.0f : 1.0f);
    }
    dryPan[1]->setPositionSmoother(&dryPan[0]->getOwnSmoother());
    restCheckFrame = holdFrames();
}

LRK0047DSP::~LRK0047DSP() = default;

void LRK0047DSP::makeStereoPlacers()
{
    namespace placer = LRKStereoPlacerParams;
    for (auto& p : placers)
    {
        // The delay scale stays at x1: the ring holds that reach alone.
        p = std::make_shared<LRKStereoPlacerDSP>(engineBlock, engineRate, 1, 2, 0, 0, 1);
        p->setParameterValue(placer::panGlideTime, 500.0f, true);
        p->setParameterValue(placer::volumeCompensation, 0.0f, true);
        addChild(p);
    }
    placers[1]->shareWorkBufferOf(*placers[0]);
    placerLatency = uint32_t(std::max(placers[0]->getLatencySamples(), 0));
}

void LRK0047DSP::computeTimes(bool setTimes)
{
    if (setTimes)
        times = LRK0047DelayTimes::compute(getParameterStates(), getTempo(), core->getCoreRate());
    const float f = float(LRK0047DelayTimes::gridA()[0]) * times.beatSamples;
    for (LRK0047DelayLine* line : {&core->lineA(), &core->lineB()})
    {
        const float rate = float(line->getLineRate());
        line->setGlideReference(f / rate * 1000.0f, times.beatSamples / rate * 1000.0f, times.beatSamples - f);
    }
    if (setTimes)
    {
        core->lineA().setDelayTime(times.aSamples);
        core->lineB().setDelayTime(times.bSamples);
        ++timeComputations;
    }
}

void LRK0047DSP::setPlacerParameters()
{
    namespace placer = LRKStereoPlacerParams;
    const auto& s = getParameterStates();
    if (s[ids::PanBinauralAmount].changed != 0 || s[ids::PanSpread].changed != 0)
    {
        const float b = s[ids::PanBinauralAmount].value / 100.0f;
        const float w = s[ids::PanSpread].value / 100.0f;
        for (auto& p : placers)
        {
            p->setParameterValue(placer::levelAmount, (1.0f - b) * (1.0f - w) * 100.0f, true);
            p->setParameterValue(placer::spectralAmount, b * 100.0f, true);
            p->setParameterValue(placer::delayAmount, b * (1.0f - w) * 100.0f, true);
            p->setParameterValue(placer::phaseAmount, w * 100.0f, true);
        }
    }
    if (s[ids::APanner].changed != 0)
        placers[0]->setParameterValue(placer::panPosition, s[ids::APanner].value, true);
    if (s[ids::BPanner].changed != 0)
        placers[1]->setParameterValue(placer::panPosition, s[ids::BPanner].value, true);
}

void LRK0047DSP::intake()
{
    // Every law here answers a raised flag or a tempo change. The block after the last change
    // still runs, so that the core's copies of the records hold their lowered flags.
    const bool quiet = !anyParameterChangedThisBlock() && !hasTempoChanged();
    if (quiet && intakeQuiet != 0)
        return;
    intakeQuiet = quiet ? 1 : 0;

    const auto& s = getParameterStates();
    const auto changed = [&](uint32_t i) { return s[i].changed != 0; };
    LRK0047DelayLine& a = core->lineA();
    LRK0047DelayLine& b = core->lineB();

    if (changed(ids::GlideOnOff))
        for (auto* line : {&a, &b})
            line->setGlideOn(s[ids::GlideOnOff].value == 1.0f);
    if (changed(ids::GlideMode))
        for (auto* line : {&a, &b})
            line->setRelativeGlide(s[ids::GlideMode].value == 0.0f);

    const bool timesChanged = anyParameterChanged(gridGroupA, s) || anyParameterChanged(gridGroupB, s) ||
                              changed(ids::ATime) || changed(ids::AQuantization) || changed(ids::BTime) ||
                              changed(ids::BQuantization) || changed(ids::ABTimeSync) ||
                              anyParameterChanged(tempoGroup, s) || hasTempoChanged();
    if (timesChanged)
        computeTimes(true);
    else if (changed(ids::GlideTime))
        computeTimes(false);

    core->updateFeedback(s, timesChanged);

    LRK0047DelayCore::TapeWobble& wobble = core->getWobble();
    LRK0047DelayCore::TapeProcessor& tape = core->getTape();
    const bool tapeAmountChanged = changed(ids::TapeOnOff) || changed(ids::TapeAmount);
    if (tapeAmountChanged)
    {
        const float depth = std::clamp(s[ids::TapeAmount].value * 0.005f * s[ids::TapeOnOff].value, 0.0f, 1.0f);
        wobble.setAmountInSamples(depth * wobble.getBaseDepth());
        wobble.update();
    }
    if (changed(ids::TapeWobble) || changed(ids::TapeWobbleStereo))
    {
        wobble.setMono(s[ids::TapeWobbleStereo].value == 0.0f);
        wobble.setRateControl(s[ids::TapeWobble].value * 0.005f);
        wobble.update();
    }
    if (tapeAmountChanged)
        tape.setParameter(LRK0047DelayCore::TapeProcessor::amountKey,
                          s[ids::TapeAmount].value * s[ids::TapeOnOff].value * 0.01f);
    if (changed(ids::TapeLofi))
        tape.setParameter(LRK0047DelayCore::TapeProcessor::lofiKey, s[ids::TapeLofi].value * 0.005f);

    if (changed(ids::PingPong))
        core->setPingPong(s[ids::PingPong].value != 0.0f);
    if (changed(ids::AOnOff))
        a.setOn(s[ids::AOnOff].value == 1.0f ? 1.0f : 0.0f);
    if (changed(ids::BOnOff) || changed(ids::PingPong))
        b.setOn(s[ids::PingPong].value == 1.0f ? 0.0f : (s[ids::BOnOff].value == 1.0f ? 1.0f : 0.0f));
    if (changed(ids::GlideTime))
        for (auto* line : {&a, &b})
            line->setGlideTimeMs(s[ids::GlideTime].value);
    if (changed(ids::DryPan))
        dryPan[0]->getOwnSmoother().setTarget(s[ids::DryPan].value * 0.01f * 2.0f);
    if (changed(ids::AInputMode))
        a.getInputModeSmoother().setTarget(inputModeA(s[ids::AInputMode].value));
    if (changed(ids::BInputMode))
        b.getInputModeSmoother().setTarget(inputModeB(s[ids::BInputMode].value));

    spring->updateParameters(s);

    if (changed(ids::Mix))
        mix.setTarget(s[ids::Mix].value * 0.01f);
    if (changed(ids::OutputGain))
        outputGain.setTarget(s[ids::OutputGain].value);
    if (changed(ids::AOutputGain))
        a.getOutputGainSmoother().setTarget(std::exp(s[ids::AOutputGain].value * dbToGain));
    if (changed(ids::BOutputGain))
        b.getOutputGainSmoother().setTarget(std::exp(s[ids::BOutputGain].value * dbToGain));

    setPlacerParameters();
    core->updateParameters(s);
}

void LRK0047DSP::pushMeters(uint32_t element, uint32_t sub, const float* values, uint32_t count)
{
    const auto& hub = getMeterHub();
    if (hub && hub->isActive())
        hub->push(element, sub, values, count);
}

void LRK0047DSP::routeInput(uint32_t n)
{
    for (uint32_t line = 0; line < 2; ++line)
    {
        LRKEasingFloat<float>& mode =
            line == 0 ? core->lineA().getInputModeSmoother() : core->lineB().getInputModeSmoother();
        mode.computeBlock(n);
        mode.mix(dry[1], dry[0], delayInput[line], n); // left (1 - v) + right v
    }
}

void LRK0047DSP::silenceNonFinite(uint32_t n)
{
    // A NaN or infinity from the host would stay in the loop, the rings and the placers' filter
    // states for good; it enters as silence instead.
    for (uint32_t c = 0; c < channelCount; ++c)
    {
        float* x = dry[c];
        // A finite sum of squares rules out a non-finite sample (a huge finite one may overflow
        // it, and the scan then finds nothing).
        float squares = 0.0f;
        vLRK::activeSIMD->sumOfSquaresF32(x, &squares, n);
        if (std::isfinite(squares))
            continue;
        for (uint32_t i = 0; i < n; ++i)
            if (!std::isfinite(x[i]))
                x[i] = 0.0f;
    }
}

void LRK0047DSP::panDry(uint32_t n)
{
    LRKEasingFloat<float>& position = dryPan[0]->getOwnSmoother();
    if (!position.isActive() && position.getOutput() == 0.0f)
        return;
    ops::copy(dry[0], dryPanBuffer[0], n);
    ops::copy(dry[0], dryPanBuffer[1], n);
    dryPan[0]->applyPan(dryPanBuffer, n); // computes the shared position
    ops::copy(dry[1], dry[0], n);
    dryPan[1]->applyPan(dry, n);
    for (uint32_t c = 0; c < channelCount; ++c)
        ops::add(dry[c], dryPanBuffer[c], dry[c], n);
}

void LRK0047DSP::process(const LRKAudioBuffer<float>& input, LRKAudioBuffer<float>& output,
                         const LRKAudioBuffer<float>* auxiliary, uint32_t n, bool flag)
{
    (void)auxiliary, (void)flag;
    n = std::min(n, engineBlock);
    if (n == 0)
        return;

    // Parameter laws of this block, then the delay-time read-out.
    inBlock = 1;
    intake();
    LRK0047DelayLine& a = core->lineA();
    LRK0047DelayLine& b = core->lineB();
    if (const auto& hub = getMeterHub(); hub && hub->isActive())
    {
        const float readout[2] = {a.getSetDelaySamples() * 1000.0f / float(a.getLineRate()),
                                  b.getSetDelaySamples() * 1000.0f / float(b.getLineRate())};
        pushMeters(DelayTimesReadout, 0, readout, 2);
    }
    if (hasTempoChanged() || anyParameterChangedThisBlock())
    {
        idle = 0;
        noteSound(frame);
    }

    // The engine rests from a frame and wakes at a frame that do not depend on how the host cuts
    // its blocks: from the first rest check that finds everything quiet and settled, until the
    // first non-zero input frame.
    bool restedThroughout = true;
    uint32_t offset = 0;
    while (offset < n)
    {
        if (idle != 0)
        {
            const uint32_t onset = firstSoundingFrame(input, offset, n);
            processIdle(output, offset, onset - offset);
            frame += onset - offset;
            offset = onset;
            if (offset < n)
            {
                idle = 0;
                noteSound(frame);
            }
            continue;
        }
        restedThroughout = false;
        uint32_t count = n - offset;
        if (restCheckFrame >= frame && restCheckFrame - frame < count)
            count = uint32_t(restCheckFrame - frame);
        if (count > 0)
        {
            processFrames(input, output, offset, count);
            frame += count;
            offset += count;
        }
        if (frame >= restCheckFrame)
        {
            if (mayRest())
                idle = 1;
            else
                restCheckFrame = frame + uint64_t(std::ceil(recheckSeconds * engineRate));
        }
    }
    restedWholeBlock = restedThroughout ? 1 : 0;
}

uint32_t LRK0047DSP::firstSoundingFrame(const LRKAudioBuffer<float>& input, uint32_t from, uint32_t n) const
{
    // Non-finite input enters as silence: a sample sounds when its magnitude bits lie in
    // [1, 0x7f7fffff] (neither zero of either sign, nor infinite, nor NaN).
    const auto sounds = [](float x) { return (std::bit_cast<uint32_t>(x) & 0x7fffffffu) - 1u < 0x7f7fffffu; };
    const uint32_t channels = std::min(input.getNumChannels(), channelCount);
    // Whole chunks four lanes a step without a branch per sample, then the frame itself.
    using Lanes = uint32_t __attribute__((vector_size(16)));
    constexpr uint32_t chunk = 16;
    uint32_t i = from;
    for (bool found = false; !found && i + chunk <= n; i += found ? 0 : chunk)
    {
        Lanes any{};
        for (uint32_t c = 0; c < channels; ++c)
            for (uint32_t k = 0; k < chunk; k += 4)
            {
                Lanes bits;
                std::memcpy(&bits, input[c] + i + k, sizeof(bits));
                any |= Lanes((bits & 0x7fffffffu) - 1u < 0x7f7fffffu);
            }
        found = (any[0] | any[1] | any[2] | any[3]) != 0;
    }
    for (; i < n; ++i)
        for (uint32_t c = 0; c < channels; ++c)
            if (sounds(input[c][i]))
                return i;
    return n;
}

void LRK0047DSP::noteSound(uint64_t quietFrom)
{
    quietSince = std::max(quietSince, quietFrom);
    restCheckFrame = quietSince + holdFrames();
}

uint64_t LRK0047DSP::holdFrames() const
{
    // A quiet second, and longer than the lines may still hold an echo: as far back as their
    // reads reach, the delay, the wobble's largest excursion, the feedback ring and the
    // evaluator's points (core samples).
    const double reach =
        double(std::max(core->lineA().getCurrentDelaySamples(), core->lineB().getCurrentDelaySamples())) +
        double(core->getWobble().getClipSamples()) + double(core->getSubBlock() + core->getFeedbackLatency()) + 8.0;
    return uint64_t(std::ceil(std::max(idleAfterSeconds * engineRate, reach / double(core->getFactor()))));
}

void LRK0047DSP::processFrames(const LRKAudioBuffer<float>& input, LRKAudioBuffer<float>& output, uint32_t offset,
                               uint32_t n)
{
    LRK0047DelayLine& a = core->lineA();
    LRK0047DelayLine& b = core->lineB();
    const auto& hub = getMeterHub();
    const bool metering = hub && hub->isActive();

    // Dry copy (the channel rule of copyFrom), input routing, spring.
    const uint32_t inputs = input.getNumChannels();
    for (uint32_t c = 0; c < channelCount && inputs != 0; ++c)
        if (inputs == 1 || c < inputs)
            ops::copy(input[inputs == 1 ? 0 : c] + offset, dry[c], n);
    silenceNonFinite(n);
    // The last frame with sound, counting from the segment's start (0: none).
    uint32_t sounding = 0;
    for (uint32_t c = 0; c < channelCount; ++c)
        sounding = std::max(sounding, lastNonZero(dry[c], n));

    routeInput(n);
    spring->process(delayInput, dry, n);
    for (uint32_t c = 0; c < channelCount; ++c)
        sounding = std::max({sounding, lastAudible(delayInput[c], n), lastAudible(dry[c], n)});

    // The core in sub-blocks.
    const uint32_t step = core->getEngineSubBlock();
    for (uint32_t done = 0; done < n; done += step)
    {
        float* buses[channelCount] = {delayInput[0] + done, delayInput[1] + done};
        core->process(buses, std::min(step, n - done));
    }
    for (uint32_t c = 0; c < channelCount; ++c)
        sounding = std::max(sounding, lastAudible(delayInput[c], n));

    // Delay views, line output gains, output meters.
    if (metering)
    {
        for (uint32_t line = 0; line < 2; ++line)
        {
            LRK0047DelayLine& l = line == 0 ? a : b;
            const float view[3] = {l.getShortestDivisionMs(), l.getBeatMs(),
                                   l.getCurrentDelaySamples() * 1000.0f / float(l.getLineRate())};
            const uint32_t element = line == 0 ? DelayVizA : DelayVizB;
            pushMeters(element, 0, view, 3);
            pushMeters(element, 1, delayInput[line], n);
        }
    }
    for (uint32_t line = 0; line < 2; ++line)
    {
        LRKEasingFloat<float>& gain = (line == 0 ? a : b).getOutputGainSmoother();
        gain.computeBlock(n);
        gain.applyInPlace(delayInput[line], n);
    }
    if (metering)
    {
        pushMeters(AOutputMeter, 0, delayInput[0], n);
        pushMeters(BOutputMeter, 0, delayInput[1], n);
    }

    // Placers: A into the wet bus, B over the delay input, then summed.
    placers[0]->process(placerInputs[0], wet, nullptr, n, false);
    placers[1]->process(placerInputs[1], delayInput, nullptr, n, false);
    for (uint32_t c = 0; c < channelCount; ++c)
        ops::add(delayInput[c], wet[c], delayInput[c], n);

    // Dry pan, wet/dry, output gain.
    panDry(n);
    mix.computeBlock(n);
    outputGain.computeBlock(n);
    const uint32_t outputs = std::min(channelCount, output.getNumChannels());
    for (uint32_t c = 0; c < outputs; ++c)
    {
        float* y = output[c] + offset;
        mix.equalPowerMix(wet[0], delayInput[c], dry[c], y, n);
        outputGain.applyInPlace(y, n);
        sounding = std::max(sounding, lastAudible(y, n));
    }
    if (sounding != 0)
        noteSound(frame + sounding);
}

bool LRK0047DSP::mayRest()
{
    for (LRK0047DelayLine* line : {&core->lineA(), &core->lineB()})
        if (line->getCurrentDelaySamples() != line->getSetDelaySamples() || line->isSwitchingBuffers() ||
            line->isKillPending())
            return false;
    return frame - quietSince >= holdFrames() && core->getFilter().canRest();
}

void LRK0047DSP::processIdle(LRKAudioBuffer<float>& output, uint32_t offset, uint32_t n)
{
    if (n == 0)
        return;
    // The stages' blocks would repeat the silence they gave, but for the filter's compensation
    // drifting back to 0 dB; the meters still hear the silence.
    core->getFilter().advanceOverSilence(n * core->getFactor());
    if (const auto& hub = getMeterHub(); hub && hub->isActive())
    {
        delayInput.clear(n);
        for (uint32_t line = 0; line < 2; ++line)
        {
            LRK0047DelayLine& l = line == 0 ? core->lineA() : core->lineB();
            const float view[3] = {l.getShortestDivisionMs(), l.getBeatMs(),
                                   l.getCurrentDelaySamples() * 1000.0f / float(l.getLineRate())};
            const uint32_t element = line == 0 ? DelayVizA : DelayVizB;
            pushMeters(element, 0, view, 3);
            pushMeters(element, 1, delayInput[line], n);
        }
        pushMeters(AOutputMeter, 0, delayInput[0], n);
        pushMeters(BOutputMeter, 0, delayInput[1], n);
    }
    for (uint32_t c = 0; c < output.getNumChannels(); ++c)
        std::fill_n(output[c] + offset, n, 0.0f);
}

void LRK0047DSP::reset()
{
    core->reset();
    inBlock = 0;
    frame = quietSince = 0;
    idle = restedWholeBlock = 0;
    restCheckFrame = holdFrames();
    LRKAbstractDSP::reset();
}

uint32_t LRK0047DSP::computeSeed() const
{
    const auto& s = getParameterStates();
    const auto& normalise = getSecondMapping();
    uint32_t seed = 0;
    for (uint32_t i = 0; i < s.size(); ++i)
    {
        float x = normalise(i, s[i].value);
        x = x >= 0.0f ? std::min(x, 1.0f) : 0.0f; // NaN and negatives count as 0
        seed += uint32_t(uint64_t(double(x) * 4294967296.0));
    }
    return seed;
}

void LRK0047DSP::reseed()
{
    const uint32_t seed = computeSeed();
    // The buffer switch and the reseeded generators run in full.
    idle = 0;
    noteSound(frame);
    if (inBlock != 0)
        core->requestRestartSwitch();
    core->getWobble().reseed(seed);
    core->requestTapeNoiseReseed();
}

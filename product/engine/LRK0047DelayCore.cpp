/*
 * Runs the feedback loop of the dual delay in short sub-blocks. updateFeedback and
 * updateParameters first turn a block's parameter records into gain targets, kill requests and
 * local copies, which the following process calls use. process takes delayed input and delayed
 * feedback, joins them, runs lines, tape and filter in place, returns the result on the buses and
 * last writes it, routed and scaled, into the feedback delay. A whole sub-block can be computed at
 * once because what a call writes to either delay comes due in a later call at the earliest. In HQ
 * all this runs at twice the engine rate, between an up and a down converter.
 */
#include "product/engine/LRK0047DelayCore.h"

#include "dsp/LRKVectorOps.h"
#include "product/engine/LRK0047ParameterIds.h"
#include "vector/vLRK.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace ops = LRKVectorOps;
namespace ids = LRK0047ParameterIds;

namespace
{
// The parameters the core holds its own copies of, for the kill test in process and for the
// filter. updateParameters refreshes these alone, so an id read from the copies has to be listed
// here.
constexpr uint32_t coreParameterIds[] = {ids::KillAll, ids::KillFeedback, ids::FilterOnOff, ids::FilterAmount,
                                         ids::FilterFreq};

// 3.125 ms in whole core samples, rounded down: 44100 Hz gives 137.8 and so 137, 96000 Hz gives
// 300.
uint32_t maximumSubBlockFor(double coreRate) { return uint32_t(std::floor(float(coreRate) / 1000.0f * 3.125f)); }
} // namespace

LRK0047DelayCore::LRK0047DelayCore(const std::vector<LRKDSPParameterState>& states, uint32_t engineMaximumBlock,
                                   double engineRateHz, uint32_t channelCount, LRKResetCallbackList& callbacks,
                                   bool hqMode, uint32_t placerLatency)
    : channels(channelCount), hq(hqMode ? 1 : 0), factor(hqMode ? 2u : 1u),
      coreRate(hqMode ? 2.0 * engineRateHz : engineRateHz), maximumSubBlock(maximumSubBlockFor(coreRate)),
      tape(maximumSubBlock, coreRate, 2, hqMode), limiter(coreRate, channelCount),
      wobble(channelCount, std::max(maximumSubBlock, 1u), coreRate)
{
    if (hq != 0)
    {
        oversampler = std::make_unique<LRKOversampler>(maximumSubBlock, engineRateHz, channels, factor, 0);
        // Both converters' latency counted at the core rate and rounded once, so that the first
        // echo lands within half a core sample of the set time (the oversampler's own figure
        // rounds each converter in host samples).
        const double convertersCore =
            oversampler->getUp().getLatency() + double(factor) * oversampler->getDown().getLatency();
        const uint32_t converters = placerLatency * factor + uint32_t(std::lround(convertersCore));
        pathLatency = tape.getOversampledDelayLatency() + converters;
        // The converters and the placer lie outside the loop, so their latency is added to the
        // feedback delay; the tape's lies inside it and counts in pathLatency alone.
        feedbackLatency = converters;
    }
    else
    {
        pathLatency = feedbackLatency = placerLatency;
    }

    // Signed arithmetic, so that a latency above the maximum gives a negative room and not a huge
    // unsigned one. Rounded down to a multiple of 16: a maximum of 150 with no latency leaves 146,
    // hence 144 frames. A room below 16 ends at zero or less and throws.
    const int64_t room = int64_t(maximumSubBlock) - int64_t(pathLatency) - 4;
    const int64_t frames = room / 16 * 16;
    if (frames <= 0)
        throw std::runtime_error("Delay frames too small");
    subBlock = uint32_t(frames);

    feedbackGain.init(subBlock, coreRate);
    pingPong.init(subBlock, coreRate);
    for (auto* s : {&feedbackGain, &pingPong})
    {
        // The callback keeps a pointer to a member of this object, so the core must stay at its
        // address for as long as the callback list may be run.
        callbacks.push_back([s] { s->setSkip(); });
        s->setSkip();
    }
    // Steps per core sample: at a constant step a full 0 to 1 travel takes 500 ms here, and 150 ms
    // for the ping-pong routing below.
    feedbackGain.setIncrement(2.0 / coreRate);
    feedbackGain.jumpTo(1.0);
    pingPong.setIncrement(6.666667 / coreRate);

    const uint32_t maximumDelay = uint32_t(std::ceil(float(coreRate) / 1000.0f * 8000.0f));
    for (auto& line : lines)
        line = std::make_unique<LRK0047DelayLine>(maximumSubBlock, maximumDelay, subBlock, engineMaximumBlock, coreRate,
                                                  factor, callbacks, pathLatency);

    const uint32_t hqFrames = hq != 0 ? std::max(maximumSubBlock, 2 * subBlock) : 0;
    hqInput = LRKAudioBuffer<float>(channels, hqFrames);
    hqBuses = LRKAudioBuffer<float>::view(hqInput, 0, channels);
    hqDelayInput = LRKAudioBuffer<float>::view(hqInput, 0, channels);
    hqOutput = LRKAudioBuffer<float>(channels, hq != 0 ? maximumSubBlock : 0);
    lineStorage = LRKAudioBuffer<double>(channels, subBlock);
    // A view whose memory changes: pointLineInput aims it at lineStorage or straight at the
    // feedback delay in every process call.
    lineInput = LRKAudioBuffer<double>::view(lineStorage, 0, channels);
    // Room for all that the up converter gives in a call.
    inputDelay = SlidingDelay<float>(channels, subBlock, std::max(subBlock, hqFrames));
    // The extra feedbackLatency makes every repeat as long as the first echo. The first echo
    // passes the input delay (subBlock), line, tape, then converters and placer; a repeat passes
    // subBlock plus feedbackLatency, line and tape, which is the same sum.
    feedbackDelay = SlidingDelay<double>(channels, feedbackLatency + subBlock, subBlock);

    filter = std::make_unique<LRK0047DelayFilter>(channels, subBlock, coreRate, callbacks);

    for (uint32_t id : coreParameterIds)
        parameters[id] = {0.0f, 0.0f, 1, 0, 0};
    updateParameters(states);
}

void LRK0047DelayCore::updateParameters(const std::vector<LRKDSPParameterState>& states)
{
    // Gathers whether any copy carries a raised flag, so that process lowers flags only when there
    // are some.
    parametersRaised = 0;
    for (uint32_t id : coreParameterIds)
    {
        const LRKDSPParameterState& state = states[id];
        parameters[id] = state;
        parametersRaised |= state.changed | state.rose | state.fell;
    }
}

// Sets the lines' loop gains, then hold and kill. The delay times must be set before this call, as
// the decay matching reads them; timesChanged makes it run again when only the times moved.
void LRK0047DelayCore::updateFeedback(const std::vector<LRKDSPParameterState>& s, bool timesChanged)
{
    const LRKDSPParameterState& amount = s[ids::Feedback];
    const LRKDSPParameterState& hold = s[ids::InfiniteHold];
    const float a = amount.value * 0.01f;
    const bool holdOn = hold.rose != 0 && hold.fell == 0;

    if (timesChanged || amount.changed != 0 || hold.rose != 0 || hold.fell != 0)
    {
        if (holdOn)
        {
            for (auto& line : lines)
            {
                // Hold loops at unity or more and shuts the input: a feedback of 60 % becomes 1.0,
                // one of 120 % stays 1.2.
                line->getFeedbackAmount().setTarget(std::max(double(a), 1.0));
                if (line->getHoldInputGain().getTarget() != 0.0)
                    line->getHoldInputGain().setTargetWithSpeed(0.0, 500.0);
            }
        }
        else if (hold.value == 1.0f)
        {
            // While held, an amount below unity is ignored, since it would let the held sound
            // decay.
            if (amount.changed != 0 && a >= 1.0f)
                for (auto& line : lines)
                    line->getFeedbackAmount().setTarget(a);
        }
        else
        {
            for (auto& line : lines)
                if (line->getHoldInputGain().getTarget() != 1.0)
                    line->getHoldInputGain().setTargetWithSpeed(1.0, 250.0);
            float gainA = a;
            float gainB = a;
            if (a < 1.0f)
            {
                // Both lines fall by 60 dB in the same time: the longer line gets a^(long/short).
                // The set times count from input to listener, before the latency offset.
                const float c = lines[0]->getSetDelaySamples();
                const float d = lines[1]->getSetDelaySamples();
                if (c != d)
                {
                    const float m = std::log(0.001f);
                    // Example: a = 0.5, line A at 48000 samples, line B at 24000. A gets 0.5^2 =
                    // 0.25, so its one pass loses as much as B's two. With a = 0 the logarithm is
                    // minus infinity and the result comes out as 0. At unity or above both lines
                    // keep a, as there is no decay to match.
                    const float o = std::exp(m / ((m / std::log(a)) * std::min(c, d) / std::max(c, d)));
                    (c > d ? gainA : gainB) = o;
                }
            }
            lines[0]->getFeedbackAmount().setTarget(gainA);
            lines[1]->getFeedbackAmount().setTarget(gainB);
        }
    }

    if (s[ids::KillAll].rose != 0)
    {
        // Only noted here: process acts on it once the lines report that they were cleared.
        killClearPending = 1;
        for (auto& line : lines)
            line->startKill();
    }
    if (s[ids::KillFeedback].rose != 0)
    {
        killClearPending = 1;
        for (auto& line : lines)
            line->requestBufferSwitch();
    }
}

void LRK0047DelayCore::requestRestartSwitch()
{
    // Kept apart from a kill's flag because the feedback fades back in at a different speed after
    // a restart.
    restartClearPending = 1;
    for (auto& line : lines)
        line->requestBufferSwitch();
}

void LRK0047DelayCore::reset()
{
    tape.reset();
    inputDelay.reset();
    feedbackDelay.reset();
    restartClearPending = killClearPending = 0;
    limiter.reset();
    filter->reset();
    for (auto& line : lines)
        line->resetBuffers();
}

void LRK0047DelayCore::pointLineInput(uint32_t d)
{
    const bool crossed = linesInDelay == crossedRun;
    double* outputs[2] = {lineStorage[0], channels > 1 ? lineStorage[1] : nullptr};
    if (linesInDelay != 0)
    {
        outputs[0] = feedbackDelay.next(crossed ? 1 : 0);
        outputs[1] = feedbackDelay.next(crossed ? 0 : 1);
    }
    lineInput.setChannelPointers(outputs, d);
}

void LRK0047DelayCore::routeFeedback(uint32_t d)
{
    const double* a = lineInput[0];
    const double* b = lineInput[1];
    if (linesInDelay != 0)
    {
        // Routed already, as the lines wrote their outputs; the gain in place.
        const double settled = linesInDelay == crossedRun ? 1.0 : 0.0;
        if (!pingPong.hasPerSampleValues() && pingPong.getOutput() == settled)
        {
            feedbackGain.applyInPlace(feedbackDelay.next(0), d);
            feedbackGain.applyInPlace(feedbackDelay.next(1), d);
            feedbackDelay.advance(d);
            return;
        }
        // The routing moved after all: routed from copies.
        for (uint32_t c = 0; c < 2; ++c)
            ops::copy(lineInput[c], lineStorage[c], d);
        // lineInput aliases the runs written below; without the copies the first output would
        // overwrite a source of the second.
        a = lineStorage[0];
        b = lineStorage[1];
    }
    double* f0 = feedbackDelay.next(0);
    double* f1 = feedbackDelay.next(1);
    if (pingPong.hasPerSampleValues())
    {
        const double* p = pingPong.getValues();
        const double* g = feedbackGain.getValues();
        for (uint32_t i = 0; i < d; ++i)
        {
            // Linear weights that sum to one: at p = 0.25 channel 0 receives 0.75 a + 0.25 b and
            // channel 1 the reverse.
            f0[i] = (a[i] * (1.0 - p[i]) + b[i] * p[i]) * g[i];
            f1[i] = (a[i] * p[i] + b[i] * (1.0 - p[i])) * g[i];
        }
    }
    else if (const double p = pingPong.getOutput(); p == 0.0 || p == 1.0)
    {
        const bool crossed = p == 1.0;
        const double* routed[2] = {crossed ? b : a, crossed ? a : b};
        feedbackGain.multiplyIfNotUnity(routed[0], f0, d);
        feedbackGain.multiplyIfNotUnity(routed[1], f1, d);
    }
    else
    {
        ops::mixScalars(a, 1.0 - p, b, p, f0, d);
        ops::mixScalars(a, p, b, 1.0 - p, f1, d);
        feedbackGain.applyInPlace(f0, d);
        feedbackGain.applyInPlace(f1, d);
    }
    feedbackDelay.advance(d);
}

void LRK0047DelayCore::process(float* const* buses, uint32_t n)
{
    // Frames beyond the sub-block are left untouched, so the caller has to split longer blocks
    // itself.
    n = std::min(n, subBlock / factor);
    if (n == 0)
        return;
    const uint32_t d = n * factor;

    // The input one sub-block late, gated by the lines, then the new input into the ring.
    for (uint32_t c = 0; c < channels; ++c)
        lines[c]->writeGatedInput(inputDelay.due(c), d);
    if (hq != 0)
    {
        // Up from the buses straight into the input delay.
        float* next[2] = {inputDelay.next(0), channels > 1 ? inputDelay.next(1) : nullptr};
        hqBuses.setChannelPointers(buses, n);
        hqDelayInput.setChannelPointers(next, inputDelay.getMaximumRun());
        uint32_t produced = 0;
        LRKSRC<float>& up = oversampler->getUp();
        if (up.isSetUp() && n <= up.getMaximumSourceBlock())
            up.processSrc(hqBuses, n, hqDelayInput, produced);
        if (produced != d)
        {
            // Keep the delay's timing: pad a short conversion with silence, trim a long one.
            ++frameMismatches;
            if (produced < d)
                for (uint32_t c = 0; c < channels; ++c)
                    ops::zero(next[c] + produced, d - produced);
        }
    }
    else
    {
        for (uint32_t c = 0; c < channels; ++c)
            ops::copy(buses[c], inputDelay.next(c), n);
    }
    inputDelay.advance(d);

    // With the routing settled straight or crossed, the lines' outputs land in the feedback delay's
    // next run, on the channel the routing sends them to.
    const double route = pingPong.getOutput();
    // Needs both channels and a routing at rest; during a ramp each output feeds both channels and
    // has to pass through lineStorage.
    linesInDelay = channels == 2 && !pingPong.isActive() && (route == 0.0 || route == 1.0)
                       ? (route == 1.0 ? crossedRun : straightRun)
                       : 0;
    pointLineInput(d);

    // Feedback times the line's amount, limited, then summed with the gated input; in place, as
    // the delay's due frames are not read again.
    for (uint32_t c = 0; c < channels; ++c)
        lines[c]->getFeedbackAmount().applyInPlace(feedbackDelay.due(c), d);
    // The two channels' limiter recursions in one loop.
    if (channels == 2)
        limiter.processPairWithRunawayCeiling(feedbackDelay.due(0), feedbackDelay.due(1), d);
    else
        for (uint32_t c = 0; c < channels; ++c)
            limiter.processWithRunawayCeiling(feedbackDelay.due(c), c, d);
    // The limiter has worked on the feedback alone; the new input joins after it.
    for (uint32_t c = 0; c < channels; ++c)
        ops::add(feedbackDelay.due(c), lines[c]->getGatedStaging(), lineInput[c], d);

    // Wobble, lines, tape and filter.
    wobble.process(d);
    // A settled wobble is all zeros: the lines then read at one position per block.
    const auto wobbleOf = [&](uint32_t c) { return wobble.isSettledSilent() ? nullptr : wobble.channel(c); };
    if (channels == 2)
        LRK0047DelayLine::processPair(*lines[0], lineInput[0], wobbleOf(0), *lines[1], lineInput[1], wobbleOf(1), d);
    else
        for (uint32_t c = 0; c < channels; ++c)
            lines[c]->process(lineInput[c], wobbleOf(c), d);
    if (reseedTapeNoise != 0)
    {
        tape.reseedNoise();
        reseedTapeNoise = 0;
    }
    tape.process(lineInput, d);
    // An engine block may span several sub-blocks, and a change is to count in the first one only.
    tape.clearParameterFlags();
    filter->process(lineInput, d, parameters);

    // Output at the engine rate.
    if (hq != 0)
    {
        // The output must be taken before routeFeedback, which may scale these same samples in
        // place by the feedback gain.
        hqInput.convertFrom(lineInput, d);
        uint32_t produced = 0;
        LRKSRC<float>& down = oversampler->getDown();
        if (down.isSetUp() && d <= down.getMaximumSourceBlock())
            down.processSrc(hqInput, d, hqOutput, produced);
        if (produced != n)
            ++frameMismatches;
        const uint32_t kept = std::min(produced, n);
        for (uint32_t c = 0; c < channels; ++c)
        {
            ops::copy(hqOutput[c], buses[c], kept);
            if (kept < n)
                ops::zero(buses[c] + kept, n - kept);
        }
    }
    else
    {
        for (uint32_t c = 0; c < channels; ++c)
            vLRK::convertF64toF32(lineInput[c], buses[c], n);
    }

    // Feedback gain after clears and kills, routing into the feedback delay.
    if (lines[0]->wasCleared())
    {
        // The delay's next run already holds this block's fresh output, so only the old feedback
        // is dropped; the pointers are then fetched again.
        if (linesInDelay != 0)
        {
            feedbackDelay.resetKeepingNext(d);
            pointLineInput(d);
        }
        else
        {
            feedbackDelay.reset();
        }
        feedbackGain.jumpTo(0.0);
        const bool restart = restartClearPending != 0 && killClearPending == 0;
        // A kill wins when both are pending: it gets the 500 ms return, a restart alone the one of
        // restartFadeMs.
        feedbackGain.setIncrement(restart ? 1000.0 / restartFadeMs / coreRate : 2.0 / coreRate);
        restartClearPending = killClearPending = 0;
    }
    // After a clear the feedback stays at zero while either kill parameter is on, and starts to
    // rise in the first sub-block that finds both off.
    if (feedbackGain.getTarget() != 1.0 && parameters[ids::KillFeedback].value == 0.0f &&
        parameters[ids::KillAll].value == 0.0f)
    {
        feedbackGain.setTarget(1.0);
        for (auto& line : lines)
            line->setKillGainTarget(1.0);
    }
    // Both smoothers have to be computed before routeFeedback, which reads their values for these
    // d samples.
    feedbackGain.computeBlock(d);
    pingPong.computeBlock(d);
    routeFeedback(d);

    // The core's parameter copies end their block.
    if (parametersRaised != 0)
        for (auto& [id, state] : parameters)
            state.endBlock();
    parametersRaised = 0;
}

/*
 * Takes one host block through on the audio thread: queued work first, then the host's transport,
 * then MIDI turned into parameter events, then the audio. The audio is cut at the prepared size
 * and at event positions, so a value change takes effect at its own sample. BlockCursor records
 * how much audio and how many events are used up, because a full event table forces audio to be
 * processed while MIDI is still being collected. Each sub-block applies its events, reads the
 * parameters, advances the transport, pushes values and renders, in that order. Notices for the
 * host and the editor leave through queues.
 */
#include "core/processor/QRBAudioProcessor.h"

#include "core/midi/QRBMidiLearn.h"
#include "core/parameters/QRBAudioParameter.h"
#include "core/processor/QRBEditorReceivers.h"
#include "core/processor/QRBEngineFactory.h"
#include "product/engine/LRK0047ParameterIds.h"
#include "records/QRBParameterRecord.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
constexpr int masterOnOffIndex = LRK0047ParameterIds::MasterOnOff;
constexpr int tempoModeIndex = LRK0047ParameterIds::TempoMode;
constexpr int tempoBpmIndex = LRK0047ParameterIds::TempoBPM;
constexpr int hqModeIndex = LRK0047ParameterIds::HQMode;
} // namespace

void QRBAudioProcessor::processBlock(juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    processBlockInternal(buffer, midi, processing);
}

// A bypassed block runs the same path, so MIDI, transport and engine stay up to date. The
// difference is made in readParameterValues, which sends 0 for the master switch.
void QRBAudioProcessor::processBlockBypassed(juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    processBlockInternal(buffer, midi, hostBypass);
}

void QRBAudioProcessor::processBlockInternal(juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi,
                                             BypassState bypass)
{
    // Drained ahead of the null test, so queued work runs even without a DSP host. In that case
    // the return leaves the host's buffer as it came.
    audioThreadQueue.drain(this);
    if (dspHost == nullptr)
        return;

    const int n = buffer.getNumSamples();
    // Before any value of the block reaches the DSP host: an offline render waits for engines
    // it switches to, a real-time one never waits.
    dspHost->beginHostBlock(isNonRealtime());
    bypassState = bypass;
    // Must come before any sub-block: it compares the host's play state with the one
    // advanceTransport stored during the previous block.
    updateHostData();

    // A host buffer may carry fewer channels than the buses: only those that exist are read and
    // written.
    BlockCursor cursor;
    cursor.buffer = &buffer;
    cursor.hostInputs = std::min(getMainBusNumInputChannels(), buffer.getNumChannels());
    cursor.hostOutputs = std::min(
        {getMainBusNumOutputChannels(), buffer.getNumChannels(), static_cast<int>(outputBuffer->getNumChannels())});
    // Cleared once per block and not with the event table, which may be emptied several times
    // before the marks are reported.
    midiChangedInBlock.fill(false);

    // An empty block is not timed, as its load would be divided by zero frames.
    if (n > 0)
        cpuUsage->blockStarted();
    collectMidiEvents(midi, n, cursor);
    if (n > 0)
    {
        // Covers what is left of the block; collectMidiEvents may already have processed the front
        // of it.
        processUpTo(cursor, n);
        cpuUsage->blockFinished(n, dspHost->getActiveDSP()->getBaseSampleRate());
    }

    noteMidiChanges();
    reportMidiChanges();
    requestDSPChangePoll();
}

void QRBAudioProcessor::processUpTo(BlockCursor& cursor, int end)
{
    // Pieces that fit the prepared buffers; a block longer than the prepared size is processed in
    // several.
    while (cursor.processed < end)
    {
        // With 512 prepared and 1200 frames to do, the pieces are 512, 512 and 176.
        // preparedBlockSize must be above 0, or the cursor would never advance.
        const int length = std::min(preparedBlockSize, end - cursor.processed);
        processChunk(*cursor.buffer, cursor.processed, length, cursor.hostInputs, cursor.hostOutputs, cursor.nextEvent);
        cursor.processed += length;
    }
}

void QRBAudioProcessor::processEventsBefore(BlockCursor& cursor, int position)
{
    // The audio before the position with the events so far, then the events at the position
    // itself (a sub-block of no frames), so the table can start again and every event keeps its
    // sample.
    processUpTo(cursor, position);
    const auto& events = eventTable.getEvents();
    // processUpTo stops short of events at the position itself, so they are still waiting here.
    // The start never falls behind audio that has already been rendered.
    if (cursor.nextEvent < events.size())
        processSubBlock(cursor.nextEvent, events.size(), std::max(position, cursor.processed), 0, cursor.processed);
    // The changes have to be noted before the table is cleared, or reportMidiChanges would miss
    // them. The event index restarts with the empty table it points into.
    noteMidiChanges();
    eventTable.clear();
    cursor.nextEvent = 0;
}

void QRBAudioProcessor::processChunk(juce::AudioBuffer<float>& buffer, int chunkStart, int length, int hostInputs,
                                     int hostOutputs, std::size_t& nextEvent)
{
    const auto bytes = static_cast<std::size_t>(length) * sizeof(float);
    // The host's buffer holds both input and output, so the chunk's input is copied out before the
    // end of this method overwrites it. Channels the host does not supply become silence instead
    // of keeping an earlier chunk's audio.
    for (uint32_t c = 0; c < inputBuffer->getNumChannels(); ++c)
    {
        if (static_cast<int>(c) < hostInputs)
            std::memcpy(inputBuffer->getChannel(c), buffer.getReadPointer(static_cast<int>(c), chunkStart), bytes);
        else
            std::memset(inputBuffer->getChannel(c), 0, bytes);
    }

    const auto& events = eventTable.getEvents();
    const int chunkEnd = chunkStart + length;
    int start = chunkStart;
    // Each pass takes the events due at its start and runs to the next one. In a chunk of 512
    // frames with events at 0, 100, 100 and 300 the sub-blocks are 0 to 100, 100 to 300 and 300 to
    // 512, the second applying two events. An event at 512 or later waits for the next chunk
    // through nextEvent.
    while (start < chunkEnd)
    {
        const std::size_t first = nextEvent;
        while (nextEvent < events.size() && events[nextEvent].position <= start)
            ++nextEvent;
        const int end =
            nextEvent < events.size() && events[nextEvent].position < chunkEnd ? events[nextEvent].position : chunkEnd;
        processSubBlock(first, nextEvent, start, end - start, chunkStart);
        start = end;
    }

    for (int c = 0; c < hostOutputs; ++c)
        std::memcpy(buffer.getWritePointer(c, chunkStart), outputBuffer->getChannel(static_cast<uint32_t>(c)), bytes);
}

void QRBAudioProcessor::processSubBlock(std::size_t firstEvent, std::size_t endEvent, int start, int length,
                                        int chunkStart)
{
    const auto& events = eventTable.getEvents();
    // When two events set the same parameter at one position, the later one gives the value read
    // below.
    for (std::size_t e = firstEvent; e < endEvent; ++e)
        parameters[events[e].parameterIndex]->setValue(events[e].normalisedValue);

    readParameterValues(true);
    // Has to sit between reading and pushing: it replaces the tempo value with the host's.
    // Earlier, the read would overwrite that; later, the tempo would reach the engine one
    // sub-block late.
    advanceTransport(start);
    pushParameterValuesToDSP();

    // With no frames the call has still delivered its values and transport to the engine.
    if (length <= 0)
        return;

    // The internal buffers begin at the chunk, not at the host block: start 700 in a chunk from
    // 512 is frame 188.
    const int offset = start - chunkStart;
    const auto bytes = static_cast<std::size_t>(length) * sizeof(float);
    auto& hostInput = dspHost->getInputBuffer();
    const uint32_t sourceChannels = inputBuffer->getNumChannels();
    for (uint32_t c = 0; c < hostInput.getNumChannels() && sourceChannels != 0; ++c)
    {
        // A single input channel feeds every input of the DSP host; otherwise channels pair up by
        // index.
        const uint32_t source = sourceChannels == 1 ? 0 : c;
        if (source < sourceChannels)
            std::memcpy(hostInput.getChannel(c), inputBuffer->getChannel(source) + offset, bytes);
    }

    // The DSP host writes straight into the output buffer at the sub-block's position.
    auto& hostOutput = dspHost->getOutputBuffer();
    // Set again for each sub-block because the offset moves. outputPointers needs an entry for
    // each of the DSP host's output channels.
    for (uint32_t c = 0; c < hostOutput.getNumChannels(); ++c)
        outputPointers[c] = outputBuffer->getChannel(c) + offset;
    hostOutput.setChannelPointers(outputPointers.data(), static_cast<uint32_t>(length));
    dspHost->process(static_cast<uint32_t>(length));
}

// Turns the block's messages into table events and completes a pending MIDI learn. A message the
// map already handles is no learn candidate; of the others the last bindable one wins, so with two
// unbound controllers in a block the later is bound.
void QRBAudioProcessor::collectMidiEvents(const juce::MidiBuffer& midi, int n, BlockCursor& cursor)
{
    eventTable.clear();
    const bool learning = midiLearnActive.load(std::memory_order_acquire);
    const int target = midiLearnTarget.load(std::memory_order_acquire);

    QRBMidiEvent candidate;
    bool haveCandidate = false;
    // Keeps the clamp's upper bound at 0 for an empty block, where n - 1 would lie below the lower
    // bound. In a block of 256 a position of 300 becomes 255.
    const int lastPosition = std::max(n - 1, 0);
    for (const auto metadata : midi)
    {
        const int position = std::clamp(metadata.samplePosition, 0, lastPosition);
        const auto event = parseMidiMessage(metadata.data, metadata.numBytes, position);
        // A full table: what comes before this message is processed now (messages arrive in
        // time order), so every event keeps its position.
        if (n > 0 && eventTable.full())
            processEventsBefore(cursor, position);
        const bool applied = applyMidiLearn(event, audioMidiMap, parameters, eventTable);
        // Only bindable messages compete: a clock or sysex byte after the controller must not
        // take its place.
        if (!applied && learning && target != -1 && event.type != midiNone)
        {
            candidate = event;
            haveCandidate = true;
        }
    }

    // The HQ parameter cannot be learned. A candidate exists only if target was not -1, so the
    // cast to unsigned does not see that value.
    if (haveCandidate && target != hqModeIndex &&
        audioMidiMap.bind(candidate.type, candidate.number, static_cast<unsigned>(target)))
    {
        publishLearnedMap();
        if (n > 0 && eventTable.full())
            processEventsBefore(cursor, std::max(candidate.samplePosition, cursor.processed));
        // The message that created the binding goes through the map again, now that it matches, so
        // it also moves the parameter.
        applyMidiLearn(candidate, audioMidiMap, parameters, eventTable);
    }
}

// Hands the changed map to the plugin state through the queue. The map is copied into a member
// slot, and the queued call carries only this and the slot's index.
void QRBAudioProcessor::publishLearnedMap()
{
    const int slot = nextLearnedMap;
    learnedMaps[static_cast<std::size_t>(slot)] = audioMidiMap;
    const bool queued = asyncUpdateQueue.push([this, slot](QRBLockFreeAsyncUpdateQueue*) {
        pluginState.setMidiMap(learnedMaps[static_cast<std::size_t>(slot)].toMap());
        midiMapChanged.emit();
    });
    // Move on only if the call was queued, since it still has to read this slot. After a failed
    // push nothing refers to the slot and the next learn may overwrite it.
    if (queued)
        nextLearnedMap = (slot + 1) % learnedMapSlots;
}

void QRBAudioProcessor::updateHostData()
{
    // Cleared first, so that after any early return below the missing values are invalid and
    // advanceTransport leaves the matching engine calls out.
    transport.clear();

    auto* playHead = getPlayHead();
    if (playHead == nullptr)
        return;
    const auto position = playHead->getPosition();
    if (!position.hasValue())
        return;

    const bool playing = position->getIsPlaying();
    transport.hostIsPlaying = playing;
    if (playing != (dspHost->getHostPlaying().current != 0))
        editorRenderQueue.pushToEditor(
            [playing](QRBAudioProcessorEditor* editor) {
                if (editor != nullptr && editorReceivers().playingStateChanged != nullptr)
                    editorReceivers().playingStateChanged(*editor, playing);
            },
            false);

    if (const auto rate = position->getFrameRate())
        transport.hostFrameRateCode = QRBHostData::frameRateCode(*rate);
    if (const auto seconds = position->getTimeInSeconds())
    {
        transport.hostTimeInSeconds = *seconds;
        // The block's start is kept apart from the running value, so advanceTransport can compute
        // each position from it without adding up rounding errors.
        blockStartTimeSeconds = *seconds;
    }

    const auto tempo = position->getBpm();
    const auto ppq = position->getPpqPosition();
    // Tempo and beat position are used only as a pair; if either is missing, neither is stored or
    // shown.
    if (!tempo.hasValue() || !ppq.hasValue())
        return;

    transport.hostTempo = *tempo;
    transport.hostPpqPosition = *ppq;
    blockStartPpq = *ppq;
    const double tempoBpm = *tempo;
    const double ppqPosition = *ppq;
    editorTimerQueue.pushToEditor(
        [tempoBpm](QRBAudioProcessorEditor* editor) {
            if (editor != nullptr && editorReceivers().setHostTempo != nullptr)
                editorReceivers().setHostTempo(*editor, tempoBpm);
        },
        false);
    editorRenderQueue.pushToEditor(
        [ppqPosition, tempoBpm](QRBAudioProcessorEditor* editor) {
            if (editor != nullptr && editorReceivers().updateHostState != nullptr)
                editorReceivers().updateHostState(*editor, ppqPosition, tempoBpm);
        },
        false);
}

void QRBAudioProcessor::readParameterValues(bool withBypass)
{
    for (std::size_t j = 0; j < parameters.size(); ++j)
    {
        auto& parameter = *parameters[j];
        // A momentary parameter supplies an earlier value too, which the push sends ahead of the
        // current one if they differ: previous 1 and current 0 reach the engine as 1, then 0.
        if (parameter.getSpec().momentary == 1)
        {
            const float previous = parameter.takePreviousPlainValue();
            dspPreviousValues[j] = parameter.convertValue(previous, QRBAudioParameter::conversionConstrain);
            dspPreviousSet[j] = 1;
        }
        else
        {
            dspPreviousSet[j] = 0;
        }
        dspValues[j] = parameter.convertValue(parameter.getPlainValue(), QRBAudioParameter::conversionConstrain);
        dspValueSet[j] = 1;
    }

    if (withBypass)
    {
        // Host bypass changes only what the engine is sent, not the parameter itself. The previous
        // value is dropped so that nothing goes out ahead of the 0.
        if (bypassState.get() == hostBypass)
        {
            dspPreviousSet[masterOnOffIndex] = 0;
            dspValues[masterOnOffIndex] = 0.0f;
        }
        return;
    }

    dspValueSet[masterOnOffIndex] = 0;
    dspPreviousSet[masterOnOffIndex] = 0;
    if (dspValues[tempoModeIndex] == 0.0f)
    {
        dspValues[tempoBpmIndex] = 0.0f;
        dspValueSet[tempoBpmIndex] = 0;
        dspPreviousSet[tempoBpmIndex] = 0;
    }
}

void QRBAudioProcessor::pushParameterValuesToDSP()
{
    // The engine ignores a value it already holds, so one equal to the last sent (a NaN never is)
    // stays here, unless a new DSP host or an engine swap came since; a run without any value to
    // send is found by one pass without branches. The HQ value goes out every time (a switch that
    // found the work thread busy starts from a later one), and so do the input modes (the DSP host
    // rewrites them for a mono input).
    const uint32_t swaps = dspHost->getSwapCount();
    // Sending everything gives a new or swapped engine, which has not had the earlier values, the
    // full set.
    const bool all = sendAllValues || swaps != sentSwapCount;
    const auto send = [this](std::size_t begin, std::size_t end, bool always) {
        unsigned pending = always ? 1u : 0u;
        for (std::size_t j = begin; j < end; ++j)
            pending |= (dspPreviousSet[j] & static_cast<unsigned>(dspPreviousValues[j] != dspValues[j])) |
                       (dspValueSet[j] & static_cast<unsigned>(dspValues[j] != sentValues[j]));
        if (pending == 0)
            return;
        for (std::size_t j = begin; j < end; ++j)
        {
            // An unset value is skipped even in the ranges that are always sent.
            if (dspValueSet[j] == 0)
                continue;
            const auto index = static_cast<uint32_t>(j);
            // Recording the previous value as sent makes the current one go out as well. With 0
            // last sent, previous 1 and current 0, the engine gets 1, and then 0 because it now
            // differs from 1.
            if (dspPreviousSet[j] != 0 && dspPreviousValues[j] != dspValues[j])
            {
                dspHost->setParameter(index, dspPreviousValues[j]);
                sentValues[j] = dspPreviousValues[j];
            }
            if (always || dspValues[j] != sentValues[j])
            {
                dspHost->setParameter(index, dspValues[j]);
                sentValues[j] = dspValues[j];
            }
        }
    };
    constexpr std::size_t modeA = LRKPublicDSP::inputModeAParameter;
    constexpr std::size_t modeB = LRKPublicDSP::inputModeBParameter;
    constexpr std::size_t hq = LRKPublicDSP::hqParameter;
    // The five ranges below cover each index exactly once only while this order holds.
    static_assert(modeB == modeA + 1 && modeB < hq && hq < parameterCount);
    send(0, modeA, all);
    send(modeA, modeB + 1, true);
    send(modeB + 1, hq, all);
    send(hq, hq + 1, true);
    send(hq + 1, dspValues.size(), all);
    // The flags last for one push, so each push needs a fresh readParameterValues before it.
    dspValueSet.fill(0);
    dspPreviousSet.fill(0);
    sendAllValues = false;
    // Stores the count read at the start: a swap during the sends then still shows as a
    // difference, and the next push sends everything again.
    sentSwapCount = swaps;
}

void QRBAudioProcessor::advanceTransport(int start)
{
    auto& engine = *dspHost->getActiveDSP();
    if (start > 0)
    {
        // At 48000 Hz and 120 BPM, a start of 24000 adds 0.5 seconds and 120 / 60 * 0.5 = 1 beat
        // to the values at the block's start.
        const double rate = engine.getBaseSampleRate();
        if (transport.hostTimeInSeconds.isValid())
            transport.hostTimeInSeconds = blockStartTimeSeconds + start / rate;
        if (transport.hostPpqPosition.isValid() && transport.hostTempo.isValid())
            transport.hostPpqPosition = blockStartPpq + transport.hostTempo.get() / 60.0 * start / rate;
        // Frame rate and play state apply to the whole block and are passed on at its start.
        // Dropping them here also keeps later sub-blocks from resetting the changed, started and
        // stopped flags.
        transport.hostFrameRateCode.reset();
        transport.hostIsPlaying.reset();
    }

    if (transport.hostTimeInSeconds.isValid())
        engine.setTimeInSeconds(transport.hostTimeInSeconds.get());

    if (transport.hostPpqPosition.isValid() && transport.hostTempo.isValid())
    {
        engine.setBeatPositionAndTempo(transport.hostPpqPosition.get(), transport.hostTempo.get());
        // Tempo mode 0 follows the host: its tempo replaces the parameter's value for this push.
        // Without a valid host tempo and beat position the parameter's own value goes out.
        if (dspValues[tempoModeIndex] == 0.0f)
        {
            dspValues[tempoBpmIndex] = static_cast<float>(transport.hostTempo.get());
            dspValueSet[tempoBpmIndex] = 1;
            dspPreviousSet[tempoBpmIndex] = 0;
        }
    }

    if (transport.hostFrameRateCode.isValid())
        engine.setFrameRate(transport.hostFrameRateCode.get());

    if (transport.hostIsPlaying.isValid())
    {
        auto& kept = dspHost->getHostPlaying();
        const auto now = static_cast<uint8_t>(transport.hostIsPlaying.get() ? 1 : 0);
        // The old state must move to previous before the flags are derived: 0 then 1 gives changed
        // and started, 1 then 0 changed and stopped, equal values none.
        kept.previous = kept.current;
        kept.current = now;
        kept.changed = kept.previous != now;
        kept.started = kept.previous == 0 && now != 0;
        kept.stopped = kept.previous != 0 && now == 0;
        engine.setIsPlaying(now != 0);
    }
}

void QRBAudioProcessor::noteMidiChanges()
{
    for (const auto& event : eventTable.getEvents())
        midiChangedInBlock[event.parameterIndex] = true;
}

void QRBAudioProcessor::reportMidiChanges()
{
    bool any = false;
    for (std::size_t j = 0; j < midiChangedInBlock.size(); ++j)
        if (midiChangedInBlock[j])
        {
            parameters[j]->markMidiChanged();
            any = true;
        }
    // One queued call serves all marked parameters. If the push fails, the marks stay on the
    // parameters for a later call to find.
    if (any)
        asyncUpdateQueue.push([this](QRBLockFreeAsyncUpdateQueue*) { reportMidiChangedParameters(); });
}

// Listeners get one message per marked parameter with its value at the time of this call, however
// many events changed it in the block. The empty gesture marks the source as MIDI.
void QRBAudioProcessor::reportMidiChangedParameters()
{
    for (auto* parameter : parameters)
    {
        if (!parameter->takeMidiChanged())
            continue;
        parameter->beginGesture(QRBAudioParameter::sourceMidi);
        parameter->endGesture(QRBAudioParameter::sourceMidi);
        parameter->sendValueChangedMessageToListeners(parameter->getValue());
    }
}

void QRBAudioProcessor::requestDSPChangePoll()
{
    // The swap may have happened here on the audio thread; the host hears of it from the
    // message thread.
    const uint32_t swaps = dspHost->getSwapCount();
    // Only one poll is outstanding at a time. A swap during that time is not lost, as swapsSeen
    // stays behind the count and a later block asks again.
    if (swaps == swapsSeen || dspChangePollRequested.load(std::memory_order_acquire))
        return;
    // The slot is empty while no poll is requested, so this copy releases nothing here; the DSP
    // host still holds the engine, so taking the copy back releases nothing either.
    swappedEngine = dspHost->getActiveDSP();
    // Set before the push, since the poll may run as soon as it is queued. The release order makes
    // the stored engine visible to a thread that sees the flag.
    dspChangePollRequested.store(true, std::memory_order_release);
    if (asyncUpdateQueue.push([this](QRBLockFreeAsyncUpdateQueue*) { pollDSPChanges(); }))
    {
        swapsSeen = swaps;
        return;
    }
    // On failure the slot is emptied before the flag falls, and swapsSeen is unchanged, so the
    // next block tries again.
    swappedEngine.reset();
    dspChangePollRequested.store(false, std::memory_order_release);
}

/*
 * Keeps the state a tree of processors works from: parameters, transport, channel types, latency
 * and meter activity. The transport setters store a value, raise change flags where they track
 * changes, and pass the call on to the children. beginBlock() updates the meter flags and may
 * reseed when playback starts; endBlock() clears the flags. Setters therefore belong before
 * beginBlock(), and endBlock() after the processing that reads the flags.
 */
#include "dsp/engine/LRKAbstractDSP.h"

#include <cmath>

namespace
{
// Ring positions per meter key: 2 x ceil(22.96875), room for 45 items.
constexpr uint32_t meterRingPositions = 46;
} // namespace

// A divisor of 0 means no oversampling, and the base size and rate equal the given ones; 256
// samples at 96000 Hz with divisor 2 give 128 at 48000. allTouched starts at 1 if there are
// parameters, so the first endBlock() visits all their states.
LRKAbstractDSP::LRKAbstractDSP(uint32_t blockSizeIn, double sampleRateHz, uint32_t inputs, uint32_t outputs,
                               uint32_t auxiliaries, uint32_t divisorIn, uint32_t parameterCountIn, uint32_t meterCount,
                               MappingFunction first, MappingFunction second)
    : blockSize(blockSizeIn), sampleRate(sampleRateHz), inputChannels(inputs), outputChannels(outputs),
      auxiliaryChannels(auxiliaries), divisor(divisorIn),
      baseBlockSize(divisorIn == 0 ? blockSizeIn : blockSizeIn / divisorIn),
      baseSampleRate(divisorIn == 0 ? sampleRateHz : sampleRateHz / double(divisorIn)),
      parameterCount(parameterCountIn), firstMapping(std::move(first)), secondMapping(std::move(second)),
      parameterStates(parameterCountIn), touched(parameterCountIn), allTouched(parameterCountIn != 0 ? 1 : 0),
      meterHub(std::make_shared<MeterMessaging>(meterCount, meterRingPositions)), oversampled(divisorIn > 0 ? 1 : 0)
{
    for (auto& state : parameterStates)
        state = {0.0f, 0.0f, 1, 0, 0};
}

LRKAbstractDSP::~LRKAbstractDSP() = default;

void LRKAbstractDSP::postProcess(LRKAudioBuffer<float>&, uint32_t) {}

void LRKAbstractDSP::linkedUpdate(uint32_t, uint32_t, uint32_t) {}

void LRKAbstractDSP::reseed() {}

void LRKAbstractDSP::reset()
{
    for (auto& callback : resetCallbacks)
        callback();
    reseed();
    for (const auto& child : children)
        child->reset();
}

// Adds up down the tree as if the children ran in series: own latency 64 with children reporting
// 32 and 10 gives 106.
int32_t LRKAbstractDSP::getTailSamples() const
{
    int32_t sum = ownLatency;
    for (const auto& child : children)
        sum += child->getTailSamples();
    return sum;
}

int32_t LRKAbstractDSP::getLatencySamples() const
{
    int32_t sum = ownLatency;
    for (const auto& child : children)
        sum += child->getLatencySamples();
    return sum;
}

void LRKAbstractDSP::setParameterValue(uint32_t index, float x, bool map)
{
    if (index >= parameterCount)
        return;
    LRKDSPParameterState& s = parameterStates[index];
    if (x == s.value)
        return;
    // Read before store() can alter it. The append below has no bounds check: it counts on store()
    // leaving changed set when it returns true, so that an index is listed once between two
    // endBlock() calls and one slot per parameter is enough.
    const uint8_t wasChanged = s.changed;
    if (s.store(map ? firstMapping(index, x) : x) && wasChanged == 0)
        touched[touchedCount++] = index;
}

void LRKAbstractDSP::setBeatPositionAndTempo(double beat, double tempoBpm)
{
    // Raised, never lowered here: a tempo set twice before a block still reports the change.
    if (tempoBpm != tempo || std::isnan(tempoBpm) || std::isnan(tempo))
        tempoChanged = 1;
    beatPosition = beat;
    tempo = tempoBpm;
    for (const auto& child : children)
        child->setBeatPositionAndTempo(beat, tempoBpm);
}

void LRKAbstractDSP::setIsPlaying(bool isPlaying)
{
    const uint8_t p = isPlaying ? 1 : 0;
    // started and stopped can both be up for one block: a stop followed by a start leaves both at
    // 1 with current at 1.
    if (p != playing.current)
    {
        playing.previous = playing.current;
        playing.current = p;
        if (p != 0)
            playing.started = 1;
        else
            playing.stopped = 1;
        playing.changed = 1;
    }
    // Passed on even without a change here, as a child added later may hold another state.
    for (const auto& child : children)
        child->setIsPlaying(isPlaying);
}

void LRKAbstractDSP::setTimeInSeconds(double seconds)
{
    timeInSeconds = seconds;
    for (const auto& child : children)
        child->setTimeInSeconds(seconds);
}

void LRKAbstractDSP::setFrameRate(int32_t code)
{
    frameRateCode = code;
    for (const auto& child : children)
        child->setFrameRate(code);
}

void LRKAbstractDSP::setWrapperType(int32_t code)
{
    wrapperType = code;
    for (const auto& child : children)
        child->setWrapperType(code);
}

void LRKAbstractDSP::setNoReseedOnPlay(bool flag)
{
    noReseed = flag ? 1 : 0;
    for (const auto& child : children)
        child->setNoReseedOnPlay(flag);
}

void LRKAbstractDSP::setChannelTypes(const LRKChannelTypeList& types)
{
    // The caller may pass this object's own list, which needs no copy but still has to reach the
    // children.
    if (&types != &channelTypes)
        channelTypes = types;
    for (const auto& child : children)
        child->setChannelTypes(channelTypes);
}

void LRKAbstractDSP::beginBlock()
{
    const uint8_t active = (meterHub != nullptr && meterHub->isActive()) ? 1 : 0;
    if (active != meterActive.current)
    {
        meterActive.previous = meterActive.current;
        meterActive.current = active;
        if (active != 0)
            meterActive.rose = 1;
        else
            meterActive.fell = 1;
        meterActive.changed = 1;
    }
    // Looks at the state the block begins with: a start followed by a stop before it leaves
    // current at 0 and does not reseed.
    if (playing.changed != 0 && playing.current != 0 && noReseed == 0)
        reseed();
    for (const auto& child : children)
        child->beginBlock();
}

void LRKAbstractDSP::endBlock()
{
    // Usually only the listed states are visited: 3 changes among 200 parameters cost 3 calls.
    if (allTouched != 0)
        for (auto& s : parameterStates)
            s.endBlock();
    else
        for (uint32_t i = 0; i < touchedCount; ++i)
            parameterStates[touched[i]].endBlock();
    allTouched = 0;
    touchedCount = 0;
    playing.changed = playing.started = playing.stopped = 0;
    playing.previous = playing.current;
    meterActive.changed = meterActive.rose = meterActive.fell = 0;
    meterActive.previous = meterActive.current;
    tempoChanged = 0;
    for (const auto& child : children)
        child->endBlock();
}

void LRKAbstractDSP::copyParameterStatesFrom(const LRKAbstractDSP& old)
{
    parameterStates = old.parameterStates;
    parameterCount = uint32_t(parameterStates.size());
    for (auto& s : parameterStates)
        s.changed = 1;
    touched.resize(parameterStates.size());
    touchedCount = 0;
    // With the changed flags already up, setParameterValue() will not list these indices, so
    // allTouched makes the next endBlock() visit them.
    allTouched = parameterStates.empty() ? 0 : 1;
}

// Pending flags come along, so a start or tempo change that no block has seen yet is not lost. The
// children are left alone.
void LRKAbstractDSP::copyTransportFrom(const LRKAbstractDSP& old)
{
    beatPosition = old.beatPosition;
    tempo = old.tempo;
    tempoChanged = old.tempoChanged;
    playing = old.playing;
    timeInSeconds = old.timeInSeconds;
    frameRateCode = old.frameRateCode;
    channelTypes = old.channelTypes;
    wrapperType = old.wrapperType;
    meterActive = old.meterActive;
    noReseed = old.noReseed;
}

void LRKAbstractDSP::addChild(std::shared_ptr<LRKAbstractDSP> child)
{
    // A new child is not given the current transport; it learns each value when the matching
    // setter is next called on this node.
    if (child != nullptr && child.get() != this)
        children.push_back(std::move(child));
}

void LRKAbstractDSP::setOwnLatency(int32_t samples)
{
    ownLatency = samples;
    ownLatencySet = 1;
}

#pragma once

#include "dsp/LRKAudioBuffer.h"
#include "dsp/easing/LRKResetCallbackList.h"
#include "dsp/engine/LRKDSPParameterState.h"
#include "dsp/meters/MeterMessaging.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

// Channel type codes of the host layout.
using LRKChannelTypeList = std::vector<int32_t>;

// Base of every processor with parameters (the product engine, the stereo placer). Holds the
// processing format, one state per parameter with per-block edge flags, the host transport, the
// meter hub, the reset callbacks of its members and its child processors, to which every setter
// and every per-block call is passed on after the parent has handled it.
//
// Per block, on the audio thread: setParameterValue for every parameter and the transport
// setters, then beginBlock, process, postProcess, endBlock. Construction, reset and the format
// setters (channel types, wrapper type, no-reseed) run while no audio is processed. Nothing
// here locks; nothing allocates on the audio thread.
class LRKAbstractDSP
{
public:
    // (parameter index, value) -> value
    using MappingFunction = std::function<float(unsigned, float)>;

    // Allocates. Reads only the defaultValue of each of the parameterCount range records of the
    // table (the product's LRKDSPParameterSpec; any record type with that member will do, which
    // keeps this library free of the product's headers). A null table gives defaults of 0.
    template <typename ParameterSpec>
    LRKAbstractDSP(uint32_t blockSize, double sampleRateHz, uint32_t inputChannels, uint32_t outputChannels,
                   uint32_t auxiliaryChannels, uint32_t divisor, const ParameterSpec* parameterTable,
                   uint32_t parameterCount, uint32_t meterCount, MappingFunction firstMapping,
                   MappingFunction secondMapping)
        : LRKAbstractDSP(blockSize, sampleRateHz, inputChannels, outputChannels, auxiliaryChannels, divisor,
                         parameterCount, meterCount, std::move(firstMapping), std::move(secondMapping))
    {
        if (parameterTable != nullptr)
            for (uint32_t i = 0; i < parameterCount; ++i)
                parameterStates[i] = {parameterTable[i].defaultValue, parameterTable[i].defaultValue, 1, 0, 0};
    }
    virtual ~LRKAbstractDSP();

    LRKAbstractDSP(const LRKAbstractDSP&) = delete;
    LRKAbstractDSP& operator=(const LRKAbstractDSP&) = delete;

    // Processes n frames of input into output; the auxiliary buffer may be null.
    virtual void process(const LRKAudioBuffer<float>& input, LRKAudioBuffer<float>& output,
                         const LRKAudioBuffer<float>* auxiliary, uint32_t n, bool flag) = 0;
    // Called by the host right after process.
    virtual void postProcess(LRKAudioBuffer<float>& output, uint32_t n);
    // Runs every reset callback (an empty one throws std::bad_function_call), then reseed, then
    // the children's reset.
    virtual void reset();
    // Engine-driven linked update of a parameter.
    virtual void linkedUpdate(uint32_t targetParameter, uint32_t drivingParameter, uint32_t secondDrivingParameter);
    // Sum over the children plus the own latency.
    virtual int32_t getTailSamples() const;
    virtual int32_t getLatencySamples() const;
    virtual void beginBlock();
    virtual void endBlock();
    // Playback has just started (unless no-reseed is set): derive new random seeds.
    virtual void reseed();

    // Audio thread. Stores a value different from the current one (through the first mapping
    // function when map is set; an empty function throws std::bad_function_call) and raises the
    // edge flags. A NaN always counts as a change. An index outside the table is ignored.
    void setParameterValue(uint32_t index, float value, bool map);
    // Some parameter's changed flag is up in this block (every one is before the first block).
    bool anyParameterChangedThisBlock() const { return touchedCount != 0 || allTouched != 0; }
    // A store of value at index would change nothing (the unmapped value it already holds).
    bool holdsParameterValue(uint32_t index, float value) const
    {
        return index < parameterCount && parameterStates[index].value == value;
    }

    // Transport, audio thread; each is forwarded to every child.
    void setBeatPositionAndTempo(double beatPosition, double tempoBpm);
    void setIsPlaying(bool playing);
    void setTimeInSeconds(double seconds);
    void setFrameRate(int32_t code);
    // Format, while no audio is processed.
    void setWrapperType(int32_t code);
    void setNoReseedOnPlay(bool flag);
    void setChannelTypes(const LRKChannelTypeList& types);

    // Hand-over from an engine being replaced: parameter states (every one marked changed) and
    // the transport block. Allocates nothing when the lists already have the same sizes.
    void copyParameterStatesFrom(const LRKAbstractDSP& old);
    void copyTransportFrom(const LRKAbstractDSP& old);

    const std::vector<LRKDSPParameterState>& getParameterStates() const { return parameterStates; }
    LRKResetCallbackList& getResetCallbacks() { return resetCallbacks; }
    const std::shared_ptr<MeterMessaging>& getMeterHub() const { return meterHub; }
    const std::vector<std::shared_ptr<LRKAbstractDSP>>& getChildren() const { return children; }
    const MappingFunction& getFirstMapping() const { return firstMapping; }
    const MappingFunction& getSecondMapping() const { return secondMapping; }

    uint32_t getBlockSize() const { return blockSize; }
    double getSampleRate() const { return sampleRate; }
    uint32_t getNumInputChannels() const { return inputChannels; }
    uint32_t getNumOutputChannels() const { return outputChannels; }
    uint32_t getNumAuxiliaryChannels() const { return auxiliaryChannels; }
    uint32_t getDivisor() const { return divisor; }
    uint32_t getBaseBlockSize() const { return baseBlockSize; }
    double getBaseSampleRate() const { return baseSampleRate; }
    uint32_t getParameterCount() const { return parameterCount; }
    bool isOversampled() const { return oversampled != 0; }

    double getBeatPosition() const { return beatPosition; }
    double getTempo() const { return tempo; }
    bool hasTempoChanged() const { return tempoChanged != 0; }
    const LRKPlayingState& getPlaying() const { return playing; }
    double getTimeInSeconds() const { return timeInSeconds; }
    int32_t getFrameRate() const { return frameRateCode; }
    const LRKChannelTypeList& getChannelTypes() const { return channelTypes; }
    int32_t getWrapperType() const { return wrapperType; }
    const LRKTrackedByte& getMeterActive() const { return meterActive; }
    bool getNoReseedOnPlay() const { return noReseed != 0; }

protected:
    // Every parameter starts at 0.
    LRKAbstractDSP(uint32_t blockSize, double sampleRateHz, uint32_t inputChannels, uint32_t outputChannels,
                   uint32_t auxiliaryChannels, uint32_t divisor, uint32_t parameterCount, uint32_t meterCount,
                   MappingFunction firstMapping, MappingFunction secondMapping);

    // Construction only.
    void addChild(std::shared_ptr<LRKAbstractDSP> child);
    // A derived class with a fixed latency of its own sets it once.
    void setOwnLatency(int32_t samples);

private:
    uint32_t blockSize;
    double sampleRate;
    uint32_t inputChannels;
    uint32_t outputChannels;
    uint32_t auxiliaryChannels;
    uint32_t divisor;
    uint32_t baseBlockSize;
    double baseSampleRate;
    uint32_t parameterCount;
    MappingFunction firstMapping;
    MappingFunction secondMapping;
    std::vector<LRKDSPParameterState> parameterStates;
    // The records raised since the last endBlock, each once (all of them while allTouched is
    // set), so that the end of a block lowers only those.
    std::vector<uint32_t> touched;
    uint32_t touchedCount = 0;
    uint8_t allTouched = 0;
    LRKResetCallbackList resetCallbacks;
    std::shared_ptr<MeterMessaging> meterHub;
    uint8_t oversampled;
    int32_t ownLatency = 0;
    uint8_t ownLatencySet = 0;

    double beatPosition = 0.0;
    double tempo = 0.0;
    uint8_t tempoChanged = 1;
    LRKPlayingState playing;
    double timeInSeconds = 0.0;
    int32_t frameRateCode = 0;
    LRKChannelTypeList channelTypes;
    int32_t wrapperType = 0;
    LRKTrackedByte meterActive;
    uint8_t noReseed = 0;

    std::vector<std::shared_ptr<LRKAbstractDSP>> children;
};

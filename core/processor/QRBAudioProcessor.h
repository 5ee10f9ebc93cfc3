#pragma once

#include "core/midi/QRBMidiLearnTable.h"
#include "core/midi/QRBMidiTypes.h"
#include "core/parametermanager/QRBParameterManager.h"
#include "core/presets/QRBPresetController.h"
#include "core/processor/QRBAudioSettings.h"
#include "core/processor/QRBCPUUsage.h"
#include "core/processor/QRBHostData.h"
#include "core/processor/QRBParameterEventTable.h"
#include "core/queues/QRBFunctionQueue.h"
#include "core/queues/QRBLockFreeAsyncUpdateQueue.h"
#include "core/signals/QRBSignals.h"
#include "core/state/QRBPluginState.h"
#include "core/undo/QRBUndoManager.h"
#include "dsp/LRKAudioBuffer.h"
#include "dsp/host/LRKPublicDSP.h"
#include "records/LRKChecked.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

class QRBAudioParameter;
class QRBAudioParameterUI;
class QRBAudioProcessorEditor;
struct QRDrawingJSON;

// The plug-in instance the format wrapper creates: 69 parameters, the plug-in state, undo with its
// parameter manager, the shared preset store, the queues between threads, the CPU-usage record and, from the first prepareToPlay on, the DSP host that
// runs the engine. Construction, preparation, state calls and the signal slots run on the
// message thread (or the host's set-up thread with audio stopped); processBlock and
// processBlockBypassed on the audio thread, which takes no lock and allocates nothing.
class QRBAudioProcessor : public juce::AudioProcessor, public QRBSignals::Trackable
{
public:
    static constexpr int parameterCount = 69;

    enum BypassState : int32_t
    {
        hostBypass = 0,
        processing = 1
    };

    using MidiMessageType = QRBMidiMessageType;
    using QRBPluginState = ::QRBPluginState;
    using CPUUsage = QRBCPUUsage;
    using LockFreeAsyncUpdateQueue = QRBLockFreeAsyncUpdateQueue;
    template <typename Target>
    using FunctionQueue = QRBFunctionQueue<Target>;

    QRBAudioProcessor();
    ~QRBAudioProcessor() override;

    // juce::AudioProcessor
    const juce::String getName() const override { return "RV47"; }
    juce::StringArray getAlternateDisplayNames() const override;
    void prepareToPlay(double sampleRate, int maximumExpectedSamplesPerBlock) override;
    void releaseResources() override {}
    void processBlock(juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    void processBlockBypassed(juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    using juce::AudioProcessor::processBlock;
    using juce::AudioProcessor::processBlockBypassed;
    double getTailLengthSeconds() const override { return 0.0; }
    bool acceptsMidi() const override { return true; }
    bool producesMidi() const override { return false; }
    void reset() override;
    // The core has no editor; the module's processor (plugin/) adds it.
    juce::AudioProcessorEditor* createEditor() override { return nullptr; }
    bool hasEditor() const override { return false; }
    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram(int) override {}
    const juce::String getProgramName(int) override { return {}; }
    void changeProgramName(int, const juce::String&) override {}
    void getStateInformation(juce::MemoryBlock& destination) override;
    void setStateInformation(const void* data, int sizeInBytes) override;
    bool isBusesLayoutSupported(const BusesLayout& layouts) const override;
    // AAX page table.
    juce::String getPageFileName() const { return "DigiPageTable.xml"; }

    // The whole block path, audio thread.
    void processBlockInternal(juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi, BypassState bypass);

    // Posts the current audio configuration to both editor queues (refused while no editor
    // exists unless forced). Runs on the queues' producer: the audio thread, or the preparing
    // thread while audio is stopped. Allocates nothing.
    void updateAudioSettings(bool force);
    // The configuration of the current DSP host (all zero without one). Any thread.
    QRBAudioSettings getAudioSettings() const;
    // Tells the host the DSP host's latency when it changed. Message thread.
    void updateLatency();
    // Why the last preparation left the plug-in without a DSP host (blocks then leave the host's
    // buffer as it is); empty after a preparation that succeeded. Any thread.
    std::string getPreparationProblem() const;
    // The engine the next DSP host is built with (makeEngineFactory by default). Set-up thread,
    // before the preparation that is to use it.
    void setEngineFactory(LRKPublicDSP::EngineFactory factory) { engineFactory = std::move(factory); }

    // Message thread: takes up an engine swap the DSP host has flagged (latency and settings).
    void pollDSPChanges();

    // Slot of the plug-in state's changed signal: the new MIDI map goes to the audio thread and,
    // through midiMapChanged on the message thread, to the editor. The message thread or the
    // host's thread that restores a state.
    void midiMapUpdated();
    // The audio thread's copy of the map becomes this one at its next block (a full queue drops
    // it). Any thread but the audio thread.
    void pushMidiMapToAudioThread(const QRBMidiMap& map);

    // Slot of the preset store's favourite signal: every parameter's default value becomes the
    // favourite's stored value, or the table default where it stores none. Current values stay.
    // Message thread.
    void updateParameterDefaults();

    QRBAudioParameter& getParameterByIndex(int index) const { return *parameters.at(static_cast<std::size_t>(index)); }
    QRBAudioParameterUI& getParameterUI(int index) const { return *parameterUIs.at(static_cast<std::size_t>(index)); }
    const std::array<QRBAudioParameter*, parameterCount>& getParameterList() const noexcept { return parameters; }

    QRBPluginState& getPluginState() noexcept { return pluginState; }
    QRBUndoManager& getUndoManager() noexcept { return undoManager; }
    QRBParameterManager& getParameterManager() noexcept { return parameterManager; }
    // Shared with the editor's preset views.
    const std::shared_ptr<QRBPresetController>& getPresetController() const noexcept { return presetController; }
    const std::shared_ptr<CPUUsage>& getCPUUsage() const noexcept { return cpuUsage; }
    FunctionQueue<QRBAudioProcessorEditor>& getEditorTimerQueue() noexcept { return editorTimerQueue; }
    FunctionQueue<QRBAudioProcessorEditor>& getEditorRenderQueue() noexcept { return editorRenderQueue; }
    FunctionQueue<QRBAudioProcessor>& getAudioThreadQueue() noexcept { return audioThreadQueue; }
    LockFreeAsyncUpdateQueue& getAsyncUpdateQueue() noexcept { return asyncUpdateQueue; }
    std::atomic<bool>& getMidiLearnActive() noexcept { return midiLearnActive; }
    std::atomic<int32_t>& getMidiLearnTarget() noexcept { return midiLearnTarget; }
    const std::shared_ptr<LRKPublicDSP>& getDSPHost() const noexcept { return dspHost; }
    const QRBTransportRecord& getTransport() const noexcept { return transport; }
    // Audio thread only (tests read it with audio stopped).
    const QRBMidiLearnTable& getAudioMidiMap() const noexcept { return audioMidiMap; }

    // The first editor calls this: the process-wide drawing document then lives at least as long
    // as the processor. Later calls change nothing. Message thread.
    void holdDrawingJson();
    bool holdsDrawingJson() const noexcept { return drawingJsonHolder != nullptr; }

    // Emitted on the message thread.
    QRBSignals::Signal<void()> parameterAvailabilityChanged;
    QRBSignals::Signal<void()> midiMapChanged;

private:
    static BusesProperties makeBuses();
    void connectPresetSignals();
    void createParameters();
    bool canReuseDSPHost(double sampleRate, int blockSize, int inputs, int outputs) const;
    // The preparation proper; throws what building the DSP host throws.
    void prepareDSPHost(double sampleRate, int blockSize);
    void setPreparationProblem(std::string problem);
    void applyLayoutToParameters(int inputs, int outputs);
    // Preparing thread: the settings snapshot from the current DSP host and its active engine.
    void refreshAudioSettings();
    // Message thread: from the engine the audio thread handed over.
    void refreshAudioSettings(const std::shared_ptr<LRKAbstractDSP>& engine);
    // Where the block's processing stands.
    struct BlockCursor
    {
        juce::AudioBuffer<float>* buffer = nullptr;
        int hostInputs = 0;
        int hostOutputs = 0;
        int processed = 0;         // frames of the block already processed
        std::size_t nextEvent = 0; // first event of the table not yet applied
    };
    void collectMidiEvents(const juce::MidiBuffer& midi, int n, BlockCursor& cursor);
    void processUpTo(BlockCursor& cursor, int end);
    void processEventsBefore(BlockCursor& cursor, int position);
    void publishLearnedMap();
    void updateHostData();
    void processSubBlock(std::size_t firstEvent, std::size_t endEvent, int start, int length, int chunkStart);
    void processChunk(juce::AudioBuffer<float>& buffer, int chunkStart, int length, int hostInputs, int hostOutputs,
                      std::size_t& nextEvent);
    void readParameterValues(bool withBypass);
    void pushParameterValuesToDSP();
    void advanceTransport(int start);
    void noteMidiChanges();
    void reportMidiChanges();
    void requestDSPChangePoll();
    // Message thread: the begin/end gesture and value of every parameter MIDI changed.
    void reportMidiChangedParameters();

    std::shared_ptr<LRKPublicDSP> dspHost;
    LRKPublicDSP::EngineFactory engineFactory;

    FunctionQueue<QRBAudioProcessorEditor> editorTimerQueue{true};
    FunctionQueue<QRBAudioProcessorEditor> editorRenderQueue{true};
    // Fed by the host's thread (a restored state's MIDI map) and by JUCE's message thread (the
    // editor, engine swaps) at the same time.
    FunctionQueue<QRBAudioProcessor> audioThreadQueue{false, FunctionQueue<QRBAudioProcessor>::Producers::several};

    std::unique_ptr<LRKAudioBuffer<float>> inputBuffer;
    std::unique_ptr<LRKAudioBuffer<float>> outputBuffer;
    int preparedBlockSize = 0;

    std::array<QRBAudioParameter*, parameterCount> parameters{};
    std::array<QRBAudioParameterUI*, parameterCount> parameterUIs{};
    // "_" + parameter ID: the state blob's attribute names, and the text of each value last
    // written.
    std::array<juce::String, parameterCount> stateAttributeNames;
    struct ValueText
    {
        float value = 0.0f;
        juce::String text;
        bool valid = false;
    };
    std::array<ValueText, parameterCount> stateValueTexts;
    std::mutex stateTextMutex;

    QRBPluginState pluginState;
    QRBUndoManager undoManager;
    QRBParameterManager parameterManager{*this, undoManager};
    std::shared_ptr<QRBPresetController> presetController = std::make_shared<QRBPresetController>(*this);

    std::once_flag drawingJsonOnce;
    std::shared_ptr<QRDrawingJSON> drawingJsonHolder;
    std::shared_ptr<CPUUsage> cpuUsage;
    QRBTransportRecord transport;
    // The values of the sub-block and, where set, the glide's previous values sent before them.
    std::array<float, parameterCount> dspValues{};
    std::array<uint8_t, parameterCount> dspValueSet{};
    std::array<float, parameterCount> dspPreviousValues{};
    std::array<uint8_t, parameterCount> dspPreviousSet{};
    // The last value sent to the DSP host for each parameter; every value goes out again to a new
    // DSP host (sendAllValues) and after an engine swap (sentSwapCount).
    std::array<float, parameterCount> sentValues{};
    bool sendAllValues = true;
    uint32_t sentSwapCount = 0;
    LRKChecked<BypassState> bypassState;

    LockFreeAsyncUpdateQueue asyncUpdateQueue;

    struct AudioSettingsSnapshot
    {
        QRBAudioSettings settings;
        std::weak_ptr<MeterMessaging> meterHub;
    };
    // Replaced on the message thread, read where the editor takes the settings.
    std::atomic<std::shared_ptr<const AudioSettingsSnapshot>> audioSettings;

    std::atomic<bool> midiLearnActive{false};
    std::atomic<int32_t> midiLearnTarget{-1};
    QRBMidiLearnTable audioMidiMap;

    // Per block, sized at preparation.
    QRBParameterEventTable eventTable;
    std::array<bool, parameterCount> midiChangedInBlock{};
    // The DSP host's output channel pointers for the current sub-block (sized at preparation).
    std::vector<float*> outputPointers;

    // Learned maps on their way to the message thread; a slot is reused only after the queue has
    // run the function that reads it.
    static constexpr int learnedMapSlots = QRBFunctionQueue<QRBLockFreeAsyncUpdateQueue>::capacity;
    std::array<QRBMidiLearnTable, learnedMapSlots> learnedMaps{};
    int nextLearnedMap = 0;

    // The transport at the start of the block, from which each sub-block's start is computed.
    double blockStartTimeSeconds = 0.0;
    double blockStartPpq = 0.0;
    // Engine swaps of the DSP host already handed to the message thread.
    uint32_t swapsSeen = 0;
    // Set by the audio thread with the engine it swapped in, taken by the message thread's poll.
    std::atomic<bool> dspChangePollRequested{false};
    std::shared_ptr<LRKAbstractDSP> swappedEngine;

    mutable std::mutex preparationProblemMutex;
    std::string preparationProblem;
    // Held by preparation and reset (the host's thread) and by the message thread's poll of the
    // DSP host, never by the audio thread.
    std::mutex setUpMutex;

    // Emits midiMapChanged on the message thread for a map that changed on another thread.
    struct MessageThreadCall final : juce::AsyncUpdater
    {
        explicit MessageThreadCall(std::function<void()> function) : call(std::move(function)) {}
        ~MessageThreadCall() override { cancelPendingUpdate(); }
        void handleAsyncUpdate() override { call(); }
        std::function<void()> call;
    };
    MessageThreadCall midiMapAnnouncement{[this] { midiMapChanged.emit(); }};
};

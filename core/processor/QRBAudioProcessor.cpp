#include "core/processor/QRBAudioProcessor.h"

#include "core/i18n/QRDrawingJSON.h"
#include "core/parameters/QRBAudioParameter.h"
#include "core/parameters/QRBParameterLinks.h"
#include "core/processor/QRBEditorReceivers.h"
#include "core/processor/QRBEngineFactory.h"
#include "product/engine/LRK0047ParameterIds.h"
#include "product/tables/LRK0047Layout.h"
#include "product/tables/LRK0047Params.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace
{
constexpr int hqModeIndex = LRK0047ParameterIds::HQMode;

void forwardEngineLinkedUpdate(LRKPublicDSP& host, QRBMetaParameter& target, QRBMetaParameter& driver)
{
    if (const auto& engine = host.getActiveDSP())
        engine->linkedUpdate(target.getMetaIndex(), driver.getMetaIndex(), driver.getMetaIndex());
}

int channelCount(const juce::AudioProcessor::Bus* bus) { return bus != nullptr ? bus->getNumberOfChannels() : 0; }

juce::AudioProcessorParameter::Category meterCategory(int32_t kind)
{
    using P = juce::AudioProcessorParameter;
    switch (kind)
    {
        case 0: return P::inputMeter;
        case 1: return P::outputMeter;
        case 2: return P::compressorLimiterGainReductionMeter;
        case 3: return P::expanderGateGainReductionMeter;
        case 4: return P::analysisMeter;
        default: return P::otherMeter;
    }
}
// The favourite's stored value of parameter j as a plain value, unsnapped and unclamped; none
// when there is no favourite, it stores nothing for j, or the stored value has no plain form.
std::optional<float> favouritePlainValue(const LRKChecked<QRBPreset>& favourite, unsigned j)
{
    if (!favourite.isValid() || !(*favourite).values[j].present)
        return std::nullopt;
    const float plain = LRK0047Params::fromNormalisedUnclamped(j, (*favourite).values[j].value);
    if (!std::isfinite(plain))
        return std::nullopt;
    return plain;
}
} // namespace

juce::AudioProcessor::BusesProperties QRBAudioProcessor::makeBuses()
{
    // The largest count c with (c, c) supported.
    return BusesProperties()
        .withInput("Input", juce::AudioChannelSet::canonicalChannelSet(2), true)
        .withOutput("Output", juce::AudioChannelSet::canonicalChannelSet(2), true);
}

QRBAudioProcessor::QRBAudioProcessor()
    : juce::AudioProcessor(makeBuses()), engineFactory(makeEngineFactory()), cpuUsage(std::make_shared<CPUUsage>())
{
    parameterManager.setPresetController(presetController);
    connectPresetSignals();
    // The list, the favourite and the current preset exist before the parameters do.
    presetController->initPresetFiles();
    createParameters();
}

void QRBAudioProcessor::connectPresetSignals()
{
    // A recorded preset load becomes one undo step named by the presets it leaves and selects.
    presetController->presetChangeStarting.connect(&parameterManager, &QRBParameterManager::beginChangeAction);
    presetController->presetChangeFinished.connect(&parameterManager, &QRBParameterManager::endChangeAction);
    presetController->presetUuidChanged.connect(&pluginState, &QRBPluginState::setLastPresetRecorded);
    presetController->favoriteChanged.connect(this, &QRBAudioProcessor::updateParameterDefaults);
    pluginState.changed.connect(this, &QRBAudioProcessor::midiMapUpdated);
}

QRBAudioProcessor::~QRBAudioProcessor()
{
    // Nothing queued for the message thread may run into a processor that is going away.
    asyncUpdateQueue.cancelPendingUpdate();
}

void QRBAudioProcessor::createParameters()
{
    const auto favourite = presetController->getPreset(presetController->getFavoriteIndex());
    for (unsigned j = 0; j < static_cast<unsigned>(parameterCount); ++j)
    {
        const auto& record = LRK0047Params::parameterSpec(j);
        float start = record.defaultValue;
        if (const auto stored = favouritePlainValue(favourite, j))
        {
            // Either bound may be the larger one.
            const float low = std::min(LRK0047Params::minValue(j), LRK0047Params::maxValue(j));
            const float high = std::max(LRK0047Params::minValue(j), LRK0047Params::maxValue(j));
            start = std::clamp(*stored, low, high);
        }
        auto* parameter = new QRBAudioParameter(juce::String(j), record.versionHint,
                                                juce::String::fromUTF8(record.name), record.defaultValue, start);
        parameters[j] = parameter;
        parameterUIs[j] = parameter;
        stateAttributeNames[j] = "_" + parameter->getParameterID();
        addParameter(parameter);
    }

    wireParameterLinks(parameters);

    if (wrapperType == wrapperType_AAX)
    {
        const auto& meters = LRK0047Params::meterList();
        for (std::size_t k = 0; k < meters.size(); ++k)
        {
            const auto id = juce::String(parameterCount + static_cast<int>(k));
            addParameter(new juce::AudioParameterFloat(
                juce::ParameterID{id, 1}, juce::String::fromUTF8(meters[k].name),
                juce::NormalisableRange<float>(0.0f, 1.0f), 0.0f,
                juce::AudioParameterFloatAttributes().withCategory(meterCategory(meters[k].kind))));
        }
    }
}

void QRBAudioProcessor::updateParameterDefaults()
{
    const auto favourite = presetController->getPreset(presetController->getFavoriteIndex());
    for (unsigned j = 0; j < static_cast<unsigned>(parameterCount); ++j)
    {
        auto& parameter = *parameters[j];
        // Not clamped: a host's reset gives exactly what the favourite stores.
        parameter.setDefaultPlainValue(favouritePlainValue(favourite, j).value_or(parameter.getTableDefault()));
    }
}

void QRBAudioProcessor::holdDrawingJson()
{
    std::call_once(drawingJsonOnce, [this] { drawingJsonHolder = getCurrentDrawingJson(); });
}

juce::StringArray QRBAudioProcessor::getAlternateDisplayNames() const
{
    juce::StringArray names;
    for (const char* name : LRK0047Params::productNames())
        names.add(juce::String::fromUTF8(name));
    return names;
}

bool QRBAudioProcessor::isBusesLayoutSupported(const BusesLayout& layouts) const
{
    const auto& in = layouts.getMainInputChannelSet();
    const auto& out = layouts.getMainOutputChannelSet();
    const int inputs = in.size();
    const int outputs = out.size();
    // The counts first: the wrappers probe every layout up to 64 channels, and the discrete test
    // lists the set's channel types.
    if (outputs != 2 || (inputs != 1 && inputs != 2) || in.isDiscreteLayout() || out.isDiscreteLayout())
        return false;
    return wrapperType != wrapperType_VST3 || inputs == outputs;
}

bool QRBAudioProcessor::canReuseDSPHost(double sampleRate, int blockSize, int inputs, int outputs) const
{
    return dspHost != nullptr && blockSize <= static_cast<int>(dspHost->getBlockSize()) &&
           sampleRate == dspHost->getSampleRate() && inputs == static_cast<int>(dspHost->getNumInputChannels()) &&
           outputs == static_cast<int>(dspHost->getNumOutputChannels());
}

void QRBAudioProcessor::prepareToPlay(double sampleRate, int maximumExpectedSamplesPerBlock)
{
    // A host that announces no block size still gets buffers to work with.
    const int blockSize = std::max(1, maximumExpectedSamplesPerBlock);
    const std::lock_guard<std::mutex> setUp(setUpMutex);
    try
    {
        prepareDSPHost(sampleRate, blockSize);
        setPreparationProblem({});
    }
    catch (const std::exception& failure)
    {
        // The converters refuse rates below 8 kHz, for example. Without a DSP host every block
        // leaves the host's buffer as it is: the input passes through.
        dspHost.reset();
        inputBuffer.reset();
        outputBuffer.reset();
        preparedBlockSize = 0;
        refreshAudioSettings();
        setLatencySamples(0);
        setPreparationProblem("the input passes through unprocessed: preparing for " +
                              juce::String(sampleRate).toStdString() + " Hz and " + std::to_string(blockSize) +
                              " frames failed (" + failure.what() + ")");
    }
}

void QRBAudioProcessor::setPreparationProblem(std::string problem)
{
    const std::lock_guard<std::mutex> lock(preparationProblemMutex);
    preparationProblem = std::move(problem);
}

std::string QRBAudioProcessor::getPreparationProblem() const
{
    const std::lock_guard<std::mutex> lock(preparationProblemMutex);
    return preparationProblem;
}

void QRBAudioProcessor::prepareDSPHost(double sampleRate, int blockSize)
{
    const int inputs = channelCount(getBus(true, 0));
    const int outputs = channelCount(getBus(false, 0));

    if (canReuseDSPHost(sampleRate, blockSize, inputs, outputs))
    {
        dspHost->reset();
        dspHost->setNoReseedOnPlay(isNonRealtime());
        // An HQ value that changed since the host was built switches here, on the message
        // thread, instead of building the engine in the first block on the audio thread.
        try
        {
            dspHost->setParameter(static_cast<uint32_t>(hqModeIndex),
                                  parameters[hqModeIndex]->getValue() == 1.0f ? 1.0f : 0.0f);
        }
        catch (const std::exception&)
        {
            // The build is tried again at the first block, as without this early switch.
        }
        return;
    }

    const bool hq = parameters[hqModeIndex]->getValue() == 1.0f;
    swappedEngine.reset();
    dspChangePollRequested.store(false, std::memory_order_release);
    dspHost.reset();
    dspHost =
        std::make_shared<LRKPublicDSP>(static_cast<uint32_t>(blockSize), sampleRate, static_cast<uint32_t>(inputs),
                                       static_cast<uint32_t>(outputs), hq, engineFactory);
    swapsSeen = 0;
    sendAllValues = true;

    for (auto* parameter : parameters)
        parameter->setDSPHost(dspHost, &forwardEngineLinkedUpdate);

    dspHost->getActiveDSP()->setBeatPositionAndTempo(0.0, 120.0);
    refreshAudioSettings();
    updateAudioSettings(false);
    updateLatency();

    LRKChannelTypeList types;
    if (auto* bus = getBus(true, 0))
        for (auto type : bus->getCurrentLayout().getChannelTypes())
            types.push_back(QRBHostData::channelTypeCode(type));
    dspHost->setChannelTypes(types);
    dspHost->getActiveDSP()->setWrapperType(QRBHostData::wrapperTypeCode(wrapperType));
    dspHost->setNoReseedOnPlay(isNonRealtime());

    inputBuffer =
        std::make_unique<LRKAudioBuffer<float>>(static_cast<uint32_t>(inputs), static_cast<uint32_t>(blockSize));
    outputBuffer =
        std::make_unique<LRKAudioBuffer<float>>(static_cast<uint32_t>(outputs), static_cast<uint32_t>(blockSize));
    outputPointers.assign(outputBuffer->getNumChannels(), nullptr);
    preparedBlockSize = blockSize;
    // One event per message of a dense block; a block with more messages is processed up to the
    // message that finds the table full, and the table starts again there.
    eventTable.reserve(static_cast<std::size_t>(std::max(4096, 2 * blockSize)));

    applyLayoutToParameters(inputs, outputs);

    editorTimerQueue.pushToEditor([this](QRBAudioProcessorEditor*) { parameterAvailabilityChanged.emit(); }, false);
    audioThreadQueue.drain(this);
}

void QRBAudioProcessor::applyLayoutToParameters(int inputs, int outputs)
{
    // Recomputed at every full preparation: the layout may have changed since the last one.
    for (unsigned j = 0; j < static_cast<unsigned>(parameterCount); ++j)
    {
        auto& parameter = *parameters[j];
        const auto& record = parameter.getSpec();
        parameter.enable();

        const auto byInputs = record.layoutValues.find(inputs);
        if (byInputs != record.layoutValues.end())
        {
            const auto byOutputs = byInputs->second.find(outputs);
            if (byOutputs != byInputs->second.end())
            {
                const float normalised = LRK0047Params::toNormalised(j, byOutputs->second);
                parameter.setValue(normalised);
                parameter.sendValueChangedMessageToListeners(normalised);
                parameter.disable();
            }
        }

        parameter.clearExcludedValues();
        for (const auto& [value, allowedLayouts] : record.valueLayouts)
        {
            const bool allowed = std::find(allowedLayouts.begin(), allowedLayouts.end(),
                                           std::pair<int32_t, int32_t>{inputs, outputs}) != allowedLayouts.end();
            if (!allowed)
                parameter.addExcludedValue(static_cast<float>(value));
        }
    }
}

void QRBAudioProcessor::reset()
{
    const std::lock_guard<std::mutex> setUp(setUpMutex);
    if (dspHost != nullptr)
    {
        readParameterValues(false);
        pushParameterValuesToDSP();
        dspHost->reset();
    }

    if (editorRenderQueue.isOpen())
        editorRenderQueue.pushToEditor(
            [](QRBAudioProcessorEditor* editor) {
                if (editor != nullptr && editorReceivers().resetVisualisations != nullptr)
                    editorReceivers().resetVisualisations(*editor);
            },
            false);
}

void QRBAudioProcessor::refreshAudioSettings()
{
    refreshAudioSettings(dspHost != nullptr ? dspHost->getActiveDSP() : nullptr);
}

void QRBAudioProcessor::refreshAudioSettings(const std::shared_ptr<LRKAbstractDSP>& engine)
{
    auto snapshot = std::make_shared<AudioSettingsSnapshot>();
    if (dspHost != nullptr && engine != nullptr)
    {
        auto& settings = snapshot->settings;
        settings.engineBlockSize = static_cast<int32_t>(engine->getBlockSize());
        settings.baseBlockSize = static_cast<int32_t>(engine->getBaseBlockSize());
        settings.engineSampleRate = engine->getSampleRate();
        settings.baseSampleRate = engine->getBaseSampleRate();
        settings.inputChannels = static_cast<int32_t>(engine->getNumInputChannels());
        settings.outputChannels = static_cast<int32_t>(engine->getNumOutputChannels());
        settings.latencySamples = dspHost->getLatencySamples();
        snapshot->meterHub = engine->getMeterHub();
    }
    audioSettings.store(std::move(snapshot), std::memory_order_release);
}

QRBAudioSettings QRBAudioProcessor::getAudioSettings() const
{
    const auto snapshot = audioSettings.load(std::memory_order_acquire);
    return snapshot != nullptr ? snapshot->settings : QRBAudioSettings{};
}

void QRBAudioProcessor::updateAudioSettings(bool force)
{
    // The items carry only the processor and read the settings when they run, so posting
    // allocates nothing on the audio thread.
    editorRenderQueue.pushToEditor(
        [this](QRBAudioProcessorEditor* editor) {
            const auto snapshot = audioSettings.load(std::memory_order_acquire);
            if (editor != nullptr && snapshot != nullptr && editorReceivers().setSketchAudioSettings != nullptr)
                editorReceivers().setSketchAudioSettings(*editor, snapshot->settings, snapshot->meterHub);
        },
        force);
    editorTimerQueue.pushToEditor(
        [this](QRBAudioProcessorEditor* editor) {
            const auto snapshot = audioSettings.load(std::memory_order_acquire);
            if (editor != nullptr && snapshot != nullptr && editorReceivers().storeAudioSettings != nullptr)
                editorReceivers().storeAudioSettings(*editor, snapshot->settings);
        },
        force);
}

void QRBAudioProcessor::updateLatency()
{
    if (dspHost == nullptr)
        return;
    const int latency = dspHost->getLatencySamples();
    if (latency != getLatencySamples())
        setLatencySamples(latency);
}

void QRBAudioProcessor::pollDSPChanges()
{
    // The host may be preparing again on its own thread, replacing the DSP host.
    const std::lock_guard<std::mutex> setUp(setUpMutex);
    // The audio thread may swap engines again at any time: only the engine it handed over is
    // read here, and its reference is dropped on this thread.
    std::shared_ptr<LRKAbstractDSP> engine;
    if (dspChangePollRequested.load(std::memory_order_acquire))
    {
        engine = std::move(swappedEngine);
        dspChangePollRequested.store(false, std::memory_order_release);
    }
    if (dspHost == nullptr)
        return;
    const bool latencyChanged = dspHost->takeLatencyChanged();
    const bool dspChanged = dspHost->takeDspChanged();
    if (latencyChanged)
        updateLatency();
    if ((!latencyChanged && !dspChanged) || engine == nullptr)
        return;
    refreshAudioSettings(engine);
    // The editor queues have the audio thread as their one producer while audio runs.
    audioThreadQueue.push([](QRBAudioProcessor* processor) { processor->updateAudioSettings(false); });
}

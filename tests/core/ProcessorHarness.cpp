/*
 * Runs a real processor around an engine that only records. prepare sets the bus layout and the
 * rate, processBlock feeds a known ramp, and each engine call is copied into the shared EngineLog
 * for the test to inspect. What the processor tells the host lands in RecordingListener. Work left
 * for the message thread waits until the test calls pumpMessages.
 */
#include "tests/core/ProcessorHarness.h"

#include "tests/support/PrivateFoldersEnvironment.h"

namespace lrk::test
{
namespace
{
// The processor reads preferences and preset folders: every test run gets folders of its own.
const auto* const privateFolders = ::testing::AddGlobalTestEnvironment(new PrivateFoldersEnvironment("lrk_core_tests"));
} // namespace

// Passes two identity functions to the base class, so values go through them unchanged.
RecordingEngine::RecordingEngine(std::shared_ptr<EngineLog> engineLog, uint32_t blockSize, double rate, uint32_t in,
                                 uint32_t out, uint32_t aux, uint32_t divisor)
    : LRKAbstractDSP(
          blockSize, rate, in, out, aux, divisor, 69, 0, [](unsigned, float v) { return v; },
          [](unsigned, float v) { return v; }),
      log(std::move(engineLog))
{
    // Counted per construction, so a test can tell a rebuilt engine from a reused one.
    ++log->enginesBuilt;
    // The oversampled engine reports a latency of its own, so a switch changes what the host hears.
    if (divisor != 0)
        setOwnLatency(32);
}

void RecordingEngine::process(const LRKAudioBuffer<float>& input, LRKAudioBuffer<float>& output,
                              const LRKAudioBuffer<float>*, uint32_t n, bool)
{
    EngineCall call;
    call.frames = n;
    const auto& states = getParameterStates();
    for (std::size_t j = 0; j < 69; ++j)
    {
        call.values[j] = states[j].value;
        call.rose[j] = states[j].rose;
        call.fell[j] = states[j].fell;
    }
    call.timeSeconds = getTimeInSeconds();
    call.beatPosition = getBeatPosition();
    call.tempo = getTempo();
    call.frameRate = getFrameRate();
    call.playing = getPlaying().current;
    call.playingChanged = getPlaying().changed;
    // Calls beyond the reserved 65536 are dropped, because growing the vector would allocate
    // during processing.
    if (log->calls.size() < log->calls.capacity())
        log->calls.push_back(call);
    log->channelTypes = getChannelTypes();
    log->wrapperType = getWrapperType();
    output.copyFrom(input, n);
}

int RecordingListener::count(Entry::Kind kind, int index) const
{
    int n = 0;
    for (const auto& e : entries)
        n += e.kind == kind && e.index == index ? 1 : 0;
    return n;
}

ProcessorTest::ProcessorTest()
{
    processor = std::make_unique<QRBAudioProcessor>();
    // The factory captures its own shared_ptr rather than the fixture, so engines keep the log
    // alive by themselves.
    auto engineLog = log;
    processor->setEngineFactory(
        [engineLog](uint32_t block, double rate, uint32_t in, uint32_t out, uint32_t aux, uint32_t divisor) {
            return std::make_shared<RecordingEngine>(engineLog, block, rate, in, out, aux, divisor);
        });
    processor->setPlayHead(&playHead);
    processor->addListener(&listener);
}

ProcessorTest::~ProcessorTest()
{
    // Members are destroyed in reverse order, so listener and playHead would go before the
    // processor. Detaching and resetting here ends the processor while both still exist.
    processor->removeListener(&listener);
    processor.reset();
}

void ProcessorTest::prepare(double rate, int blockSize, int inputs)
{
    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add(inputs == 1 ? juce::AudioChannelSet::mono() : juce::AudioChannelSet::stereo());
    layout.outputBuses.add(juce::AudioChannelSet::stereo());
    // A refused layout leaves the function here, so prepareToPlay does not run with it.
    ASSERT_TRUE(processor->setBusesLayout(layout));
    processor->setRateAndBufferSizeDetails(rate, blockSize);
    processor->prepareToPlay(rate, blockSize);
}

juce::AudioBuffer<float> ProcessorTest::processBlock(int frames, juce::MidiBuffer& midi, bool bypassed)
{
    juce::AudioBuffer<float> buffer(2, frames);
    // Channels differ by a factor of two, so a swap shows: frame 9 holds 0.01 on channel 0 and
    // 0.02 on channel 1.
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < frames; ++i)
            buffer.setSample(c, i, static_cast<float>((c + 1) * (i + 1)) / 1000.0f);
    if (bypassed)
        processor->processBlockBypassed(buffer, midi);
    else
        processor->processBlock(buffer, midi);
    return buffer;
}

void ProcessorTest::pumpMessages()
{
    auto& queue = processor->getAsyncUpdateQueue();
    // Handling an update may trigger another, hence the loop; the limit of four rounds keeps a
    // self-triggering queue from hanging the test.
    for (int round = 0; round < 4 && queue.isUpdatePending(); ++round)
    {
        queue.waitForTrigger();
        queue.handleUpdateNowIfNeeded();
    }
}

void ProcessorTest::bind(QRBMidiMessageType type, int number, unsigned index)
{
    // Edits a copy and stores it whole, so other bindings stay and an existing one for the same
    // key is replaced. midiMapUpdated follows, once the new map is in place.
    auto map = processor->getPluginState().getMidiMap();
    map[{type, number}] = index;
    processor->getPluginState().setMidiMap(map);
    processor->midiMapUpdated();
}

juce::MidiMessage controller(int number, int value, int channel)
{
    return juce::MidiMessage::controllerEvent(channel, number, value);
}
} // namespace lrk::test

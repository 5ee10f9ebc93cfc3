/*
 * Checks how the processor describes itself to a host, which bus layouts it accepts, and how
 * preparation and block processing depend on each other. Most tests use the ProcessorTest fixture,
 * whose log records the engine calls, so a test can compare the output samples as well as the
 * frames and values each call received. Preparation is the pivot: blocks pass through before it or
 * after it fails, and a later one either reuses the DSP host or builds a new one.
 * ProductEngineTest swaps in the product's engine factory to measure real audio, so its tests look
 * at output instead of the log.
 */
#include "tests/core/ProcessorHarness.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "core/processor/QRBEngineFactory.h"
#include "product/tables/LRK0047Params.h"

using namespace lrk::test;

namespace
{
// Builds a layout with exactly one input bus and one output bus. A disabled set is still added as
// a bus, so the table below can tell a disabled input from an absent one.
juce::AudioProcessor::BusesLayout layoutOf(juce::AudioChannelSet in, juce::AudioChannelSet out)
{
    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add(in);
    layout.outputBuses.add(out);
    return layout;
}
} // namespace

TEST_F(ProcessorTest, HasTheSixtyNineParametersWithDecimalIdsNamesAndTableDefaults)
{
    const auto& list = processor->getParameters();
    // Fatal on purpose: the loop indexes the list up to 68, so a shorter list has to end the test
    // here.
    ASSERT_EQ(list.size(), 69);
    for (int j = 0; j < 69; ++j)
    {
        auto* p = dynamic_cast<QRBAudioParameter*>(list[j]);
        ASSERT_NE(p, nullptr);
        const auto& record = LRK0047Params::parameterSpec(static_cast<unsigned>(j));
        EXPECT_EQ(p->getParameterID(), juce::String(j));
        EXPECT_EQ(p->getParameterIndex(), j);
        EXPECT_EQ(p->getName(100), juce::String::fromUTF8(record.name));
        EXPECT_EQ(p->getVersionHint(), record.versionHint);
        // The expected default goes through constrain, so a table default that constrain alters is
        // expected in its altered form, not as the raw table number.
        EXPECT_EQ(p->getPlainValue(), LRK0047Params::constrain(static_cast<unsigned>(j), record.defaultValue)) << j;
    }
}

TEST_F(ProcessorTest, NamesAndHostFacingAnswers)
{
    EXPECT_EQ(processor->getName(), "RV47");
    EXPECT_EQ(processor->getAlternateDisplayNames().size(), 6);
    EXPECT_EQ(processor->getAlternateDisplayNames()[0], "Lrk RV47 3");
    EXPECT_EQ(processor->getAlternateDisplayNames()[1], "RV47 3");
    EXPECT_EQ(processor->getAlternateDisplayNames()[2], "RV 3");
    EXPECT_EQ(processor->getAlternateDisplayNames()[3], "RV3");
    EXPECT_EQ(processor->getPageFileName(), "DigiPageTable.xml");
    EXPECT_TRUE(processor->acceptsMidi());
    EXPECT_FALSE(processor->producesMidi());
    EXPECT_EQ(processor->getTailLengthSeconds(), 0.0);
    EXPECT_EQ(processor->getNumPrograms(), 1);
    EXPECT_EQ(processor->getTotalNumInputChannels(), 2);
    EXPECT_EQ(processor->getTotalNumOutputChannels(), 2);
}

TEST_F(ProcessorTest, TheFirstEditorMakesItHoldTheDrawingDocument)
{
    EXPECT_FALSE(processor->holdsDrawingJson());
    // Called twice to show that a repeated request leaves the document held instead of toggling
    // it.
    processor->holdDrawingJson();
    processor->holdDrawingJson();
    EXPECT_TRUE(processor->holdsDrawingJson());
}

TEST_F(ProcessorTest, SupportsMonoOrStereoIntoStereoOnly)
{
    using S = juce::AudioChannelSet;
    // The discreteChannels(2) rows have two channels but are not the stereo set, so acceptance has
    // to depend on the channel set and not on a count of two. The two disagreeing directions of
    // mono and stereo show that input and output are judged separately.
    struct Case
    {
        S in, out;
        bool supported;
    };
    const Case cases[] = {
        {S::stereo(), S::stereo(), true},
        {S::mono(), S::stereo(), true},
        {S::stereo(), S::mono(), false},
        {S::mono(), S::mono(), false},
        {S::disabled(), S::stereo(), false},
        {S::discreteChannels(2), S::stereo(), false},
        {S::stereo(), S::discreteChannels(2), false},
        {S::create5point1(), S::stereo(), false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(processor->checkBusesLayoutSupported(layoutOf(c.in, c.out)), c.supported)
            << c.in.getDescription() << " -> " << c.out.getDescription();
}

TEST(ProcessorWrapper, UnderVst3MonoIntoStereoIsRefusedAndUnderAaxThereAreStillSixtyNineParameters)
{
    juce::ScopedJuceInitialiser_GUI runtime;
    // JUCE's AudioProcessor constructor reads this setting into wrapperType, so it has to be set
    // before each processor is constructed. Setting it afterwards would not change an existing
    // instance.
    juce::AudioProcessor::setTypeOfNextNewPlugin(juce::AudioProcessor::wrapperType_VST3);
    auto vst3 = std::make_unique<QRBAudioProcessor>();
    juce::AudioProcessor::setTypeOfNextNewPlugin(juce::AudioProcessor::wrapperType_AAX);
    auto aax = std::make_unique<QRBAudioProcessor>();
    // The setting outlives the two constructions, so it is put back for processors that later
    // tests create.
    juce::AudioProcessor::setTypeOfNextNewPlugin(juce::AudioProcessor::wrapperType_Undefined);

    EXPECT_FALSE(
        vst3->checkBusesLayoutSupported(layoutOf(juce::AudioChannelSet::mono(), juce::AudioChannelSet::stereo())));
    EXPECT_TRUE(
        vst3->checkBusesLayoutSupported(layoutOf(juce::AudioChannelSet::stereo(), juce::AudioChannelSet::stereo())));
    EXPECT_EQ(aax->getParameters().size(), 69);
    EXPECT_EQ(aax->wrapperType, juce::AudioProcessor::wrapperType_AAX);

    // The rate and block size are stored first, as a JUCE wrapper does before it calls
    // prepareToPlay. The preparation must succeed for getDSPHost() to be dereferenced below, where
    // the AAX instance has to read as 5 on the DSP side.
    aax->setRateAndBufferSizeDetails(48000.0, 64);
    aax->prepareToPlay(48000.0, 64);
    EXPECT_EQ(aax->getDSPHost()->getActiveDSP()->getWrapperType(), 5);
}

TEST_F(ProcessorTest, BeforeTheFirstPreparationBlocksAreLeftUntouched)
{
    // The expected sample is (channel + 1) * (frame + 1) / 1000, so channel 1, frame 31 gives 2 *
    // 32 / 1000 = 0.064. The empty log adds that the block was not merely copied by an engine:
    // none was called.
    const auto out = processBlock(32);
    EXPECT_FLOAT_EQ(out.getSample(1, 31), 2.0f * 32.0f / 1000.0f);
    EXPECT_TRUE(log->calls.empty());
}

TEST_F(ProcessorTest, APreparationThatFailsLeavesTheInputAsItIsAndSaysWhy)
{
    // A working host comes first, so the null check in the first round shows that a failed
    // preparation removes an existing host. Later rounds start from the failed state.
    prepare(48000.0, 64);
    processBlock(64);
    // The converters take 8 kHz at the lowest.
    for (const double rate : {0.0, 1.0, 4000.0, 7999.0})
    {
        SCOPED_TRACE(rate);
        EXPECT_NO_THROW(prepare(rate, 64));
        EXPECT_EQ(processor->getDSPHost(), nullptr);
        EXPECT_EQ(processor->getLatencySamples(), 0);
        const std::string problem = processor->getPreparationProblem();
        EXPECT_NE(problem.find("passes through"), std::string::npos) << problem;
        EXPECT_NE(problem.find("LRKSRC: source Sr is out of bounds"), std::string::npos) << problem;
        const auto out = processBlock(64);
        EXPECT_FLOAT_EQ(out.getSample(1, 63), 2.0f * 64.0f / 1000.0f);
        // Resetting has to work without a DSP host too, since a host application may call it after
        // a failed preparation.
        processor->reset();
    }
    // A valid preparation recovers by itself: it builds a host and clears the message left by the
    // last failure.
    prepare(48000.0, 64);
    EXPECT_NE(processor->getDSPHost(), nullptr);
    EXPECT_EQ(processor->getPreparationProblem(), "");
}

TEST_F(ProcessorTest, SecondPreparationKeepsTheHostOnlyWhenItStillFits)
{
    prepare(48000.0, 256);
    const auto* first = processor->getDSPHost().get();

    // A host still fits when rate and input count are equal and the block is no larger than the
    // prepared one: 128 fits into 256, 512 does not. The nextafter row is the closest double below
    // 48000, so the rate has to match exactly, without a tolerance.
    struct Case
    {
        double rate;
        int block;
        int inputs;
        bool keeps;
    };
    const Case cases[] = {
        {48000.0, 256, 2, true},  {48000.0, 128, 2, true},
        {48000.0, 512, 2, false}, {std::nextafter(48000.0, 0.0), 256, 2, false},
        {48000.0, 256, 1, false},
    };
    for (const auto& c : cases)
    {
        prepare(48000.0, 256); // back to a host built for these settings
        const auto* before = processor->getDSPHost().get();
        prepare(c.rate, c.block, c.inputs);
        EXPECT_EQ(processor->getDSPHost().get() == before, c.keeps) << c.rate << " " << c.block << " " << c.inputs;
    }
    (void)first;
}

TEST_F(ProcessorTest, HqModeAtPreparationBuildsTheHostInHqMode)
{
    // Set before preparing and with no block processed in between, so HQ mode has to come from the
    // way the host is built and not from a later engine switch. The second processor keeps its
    // defaults and serves as the counterpart.
    parameter(48).setValue(1.0f);
    prepare(48000.0, 64);
    EXPECT_TRUE(processor->getDSPHost()->isActiveHQ());

    auto plain = std::make_unique<QRBAudioProcessor>();
    plain->setRateAndBufferSizeDetails(48000.0, 64);
    plain->prepareToPlay(48000.0, 64);
    EXPECT_FALSE(plain->getDSPHost()->isActiveHQ());
}

TEST_F(ProcessorTest, AudioSettingsDescribeThePreparedHost)
{
    // Before any preparation the settings equal a default-constructed QRBAudioSettings. Afterwards
    // the engine and base figures agree, because HQ mode is off in this test.
    EXPECT_EQ(processor->getAudioSettings(), QRBAudioSettings{});
    prepare(44100.0, 96, 1);
    const auto s = processor->getAudioSettings();
    EXPECT_EQ(s.engineBlockSize, 96);
    EXPECT_EQ(s.baseBlockSize, 96);
    EXPECT_EQ(s.engineSampleRate, 44100.0);
    EXPECT_EQ(s.baseSampleRate, 44100.0);
    EXPECT_EQ(s.inputChannels, 1);
    EXPECT_EQ(s.outputChannels, 2);
    EXPECT_EQ(s.latencySamples, 0);

    // An open editor receives them from a full preparation, not from a reuse.
    processor->getEditorTimerQueue().openGate();
    processor->getEditorRenderQueue().openGate();
    // Same rate and inputs with 64 frames inside the prepared 96, so the host is reused and
    // nothing is queued. The next call changes the rate, which forces a full preparation.
    prepare(44100.0, 64, 1);
    EXPECT_EQ(processor->getEditorTimerQueue().getNumWaiting(), 0);
    prepare(48000.0, 64, 1);
    EXPECT_EQ(processor->getEditorTimerQueue().getNumWaiting(), 2); // settings, then parameter availability
    EXPECT_EQ(processor->getEditorRenderQueue().getNumWaiting(), 1);

    int availabilityChanges = 0;
    // Connected after the preparation, so the single call counted comes from draining the queue.
    // The drain has to deliver the signal even with no editor to pass to the queued work.
    processor->parameterAvailabilityChanged.connect(*processor, [&availabilityChanges] { ++availabilityChanges; });
    processor->getEditorTimerQueue().drainWithEditor(nullptr);
    EXPECT_EQ(availabilityChanges, 1);
}

TEST_F(ProcessorTest, ChannelTypesAndWrapperTypeReachTheEngine)
{
    // A block is processed before the log is read, so the values are those an engine has been
    // given. The list has one entry per input channel: a single 3 for mono, then 1 and 2 for
    // stereo.
    prepare(44100.0, 64, 1);
    processBlock(64);
    EXPECT_EQ(log->channelTypes, (LRKChannelTypeList{3}));
    EXPECT_EQ(log->wrapperType, 0);

    prepare(44100.0, 64, 2);
    processBlock(64);
    EXPECT_EQ(log->channelTypes, (LRKChannelTypeList{1, 2}));
}

TEST_F(ProcessorTest, LayoutForcedParametersAreRecomputedAtEveryFullPreparation)
{
    // Input modes are forced to 0 for mono input, and free again for stereo.
    parameter(33).setValueNotifyingHost(1.0f);
    prepare(48000.0, 64, 1);
    EXPECT_EQ(parameter(33).getPlainValue(), 0.0f);
    EXPECT_FALSE(parameter(33).isEnabled());
    // A write while the parameter is forced has to leave the plain value at 0, so host automation
    // cannot undo the forcing.
    parameter(33).setValue(1.0f);
    EXPECT_EQ(parameter(33).getPlainValue(), 0.0f);

    prepare(48000.0, 64, 2);
    EXPECT_TRUE(parameter(33).isEnabled());
    parameter(33).setValue(1.0f);
    EXPECT_GT(parameter(33).getPlainValue(), 0.0f);

    // The value is above 0 at this point, so reading 0 afterwards proves that the forcing is
    // applied again, not left over from the first mono preparation.
    prepare(44100.0, 64, 1);
    EXPECT_FALSE(parameter(33).isEnabled());
    EXPECT_EQ(parameter(33).getPlainValue(), 0.0f);
}

namespace
{
// The product engine behind the processor, one host block after another; each input channel
// carries the signal scaled by (channel + 1).
class ProductEngineTest : public ProcessorTest
{
protected:
    // Installed before a test calls prepare(), because that is where the DSP host is built. The
    // base fixture must already have created the processor when this constructor runs.
    ProductEngineTest() { processor->setEngineFactory(makeEngineFactory()); }

    void setPlain(int index, float plain)
    {
        // setValue takes the normalised 0 to 1 value, so the plain one is converted through the
        // parameter's own table entry.
        parameter(index).setValue(LRK0047Params::toNormalised(static_cast<unsigned>(index), plain));
    }

    // Runs the signal through in blocks of `block` frames; returns the output channels.
    std::array<std::vector<float>, 2> run(const std::vector<float>& signal, int block)
    {
        // Needs a block greater than 0, or the offset would never advance. A last partial block is
        // processed at its real length: 300 frames in blocks of 128 run as 128, 128 and 44. The
        // buffer has two channels even for a mono preparation, and the processor overwrites it in
        // place, so each block is copied out before the next one is filled.
        std::array<std::vector<float>, 2> out{std::vector<float>(signal.size()), std::vector<float>(signal.size())};
        juce::MidiBuffer midi;
        for (std::size_t offset = 0; offset < signal.size(); offset += static_cast<std::size_t>(block))
        {
            const int n = static_cast<int>(std::min(signal.size() - offset, static_cast<std::size_t>(block)));
            juce::AudioBuffer<float> buffer(2, n);
            for (int c = 0; c < 2; ++c)
                for (int i = 0; i < n; ++i)
                    buffer.setSample(c, i, static_cast<float>(c + 1) * signal[offset + static_cast<std::size_t>(i)]);
            processor->processBlock(buffer, midi);
            for (int c = 0; c < 2; ++c)
                std::copy(buffer.getReadPointer(c), buffer.getReadPointer(c) + n,
                          out[static_cast<std::size_t>(c)].begin() + static_cast<long>(offset));
        }
        return out;
    }
};
} // namespace

TEST_F(ProductEngineTest, WithTheMixAtZeroTheOutputIsTheDryInput)
{
    for (int inputs : {2, 1})
    {
        // Changing the input count builds a new host, so the mono round does not inherit audio
        // from the stereo round.
        prepare(48000.0, 128, inputs);
        setPlain(18, 0.0f); // Mix, percent
        std::vector<float> signal(48000);
        for (std::size_t i = 0; i < signal.size(); ++i)
            signal[i] = 0.25f * static_cast<float>(
                                    std::sin(2.0 * 3.141592653589793 * 1000.0 * static_cast<double>(i) / 48000.0));
        // With mono input both outputs have to carry channel 0, hence the factor 1 instead of
        // channel + 1. Checking starts half a second in. The sine repeats every 48 frames, and a
        // step of 7 shares no factor with 48, so the checked frames still cover every phase.
        const auto out = run(signal, 128);
        // After the host's start-up fade.
        for (int c = 0; c < 2; ++c)
            for (std::size_t i = 24000; i < signal.size(); i += 7)
                EXPECT_NEAR(out[static_cast<std::size_t>(c)][i],
                            (inputs == 1 ? 1.0f : static_cast<float>(c + 1)) * signal[i], 1e-6f)
                    << inputs << " inputs, channel " << c << " frame " << i;
    }
}

TEST_F(ProductEngineTest, AFullyWetImpulseComesBackAtTheDelayTime)
{
    prepare(48000.0, 128);
    setPlain(18, 100.0f); // Mix
    setPlain(16, 0.0f);   // Feedback
    setPlain(28, 0.0f);   // FilterOnOff
    setPlain(23, 0.0f);   // TapeOnOff: the tape colours and spreads the echo by design
    setPlain(3, 0.0f);    // AQuantization
    // In mode 0 the tempo follows the host, so mode 1 is needed for the BPM value below to count.
    // At 300 BPM a beat lasts 200 ms, a quarter of it 50 ms, which is 2400 samples at 48 kHz.
    setPlain(9, 1.0f);    // TempoMode
    setPlain(10, 300.0f); // TempoBPM
    setPlain(2, 250.0f);  // ATime: a quarter of a 300 BPM beat, 50 ms
    std::vector<float> signal(48000 * 2);
    // Half a second in, clear of the start-up fade. The echo is due at frame 26400, which leaves
    // 69600 frames in which a repeat would show up.
    const std::size_t at = 24000;
    signal[at] = 0.5f;
    const auto out = run(signal, 128);
    // One echo per channel at 2400 samples, at the level that went in, and nothing else: no dry.
    for (std::size_t c = 0; c < 2; ++c)
    {
        // Finds the loudest frame first, then the loudest of all the others. Dry signal leaking
        // through would appear at frame 24000 and raise rest, as would a second echo.
        std::size_t peak = 0;
        double rest = 0.0;
        for (std::size_t i = 0; i < signal.size(); ++i)
            if (std::abs(out[c][i]) > std::abs(out[c][peak]))
                peak = i;
        for (std::size_t i = 0; i < signal.size(); ++i)
            if (i != peak)
                rest = std::max(rest, static_cast<double>(std::abs(out[c][i])));
        EXPECT_EQ(peak, at + 2400) << "channel " << c;
        EXPECT_NEAR(out[c][peak], 0.5f * static_cast<float>(c + 1), 1e-6f) << "channel " << c;
        EXPECT_LT(rest, 1e-6) << "channel " << c;
    }
}

TEST_F(ProcessorTest, OversizedHostBlocksAreProcessedInChunksOfThePreparedSize)
{
    prepare(48000.0, 64);
    // Drops anything recorded so far, so the counts below belong to the 200 frames alone: 3 * 64 +
    // 8.
    log->calls.clear();
    const auto out = processBlock(200);
    ASSERT_EQ(log->calls.size(), 4u);
    EXPECT_EQ(log->calls[0].frames, 64u);
    EXPECT_EQ(log->calls[1].frames, 64u);
    EXPECT_EQ(log->calls[2].frames, 64u);
    EXPECT_EQ(log->calls[3].frames, 8u);
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < 200; i += 13)
            EXPECT_FLOAT_EQ(out.getSample(c, i), static_cast<float>((c + 1) * (i + 1)) / 1000.0f);
}

TEST_F(ProcessorTest, OversizedBlocksStillSplitAtTheirMidiEvents)
{
    prepare(48000.0, 64);
    // Ties controller 7 to parameter 18. The block that follows is run before the log is cleared,
    // so its call is not counted.
    bind(midiController, 7, 18);
    processBlock(64);
    log->calls.clear();
    juce::MidiBuffer midi;
    // Frame 100 lies inside the second chunk (64 to 127) and splits it into 36 and 28. Frame 192
    // is already a chunk boundary, so that event adds no extra or empty call. The call starting at
    // each event has to hold its value: the minimum in calls[2], the maximum in calls[4].
    midi.addEvent(controller(7, 0), 100);
    midi.addEvent(controller(7, 127), 192);
    const auto out = processBlock(200, midi);
    std::vector<uint32_t> frames;
    for (const auto& call : log->calls)
        frames.push_back(call.frames);
    EXPECT_EQ(frames, (std::vector<uint32_t>{64, 36, 28, 64, 8}));
    ASSERT_EQ(log->calls.size(), 5u);
    EXPECT_EQ(log->calls[2].values[18], LRK0047Params::minValue(18));
    EXPECT_EQ(log->calls[4].values[18], LRK0047Params::maxValue(18));
    EXPECT_FLOAT_EQ(out.getSample(1, 199), 2.0f * 200.0f / 1000.0f);
}

TEST_F(ProcessorTest, AHostBufferWithFewerChannelsThanTheBusesIsReadAndWrittenOnlyWhereItExists)
{
    prepare(48000.0, 64);
    // One channel, then none, against a stereo preparation: the processor has to go by the
    // buffer's own channel count, since reading or writing channel 1 here would be out of range.
    juce::AudioBuffer<float> single(1, 64);
    for (int i = 0; i < 64; ++i)
        single.setSample(0, i, 0.25f);
    juce::AudioBuffer<float> none(0, 64);
    juce::MidiBuffer midi;
    processor->processBlock(single, midi);
    processor->processBlock(none, midi);
    EXPECT_FLOAT_EQ(single.getSample(0, 10), 0.25f);

    // A layout changed without a new preparation is held to the prepared buffers.
    prepare(48000.0, 64, 1);
    juce::AudioProcessor::BusesLayout stereo;
    stereo.inputBuses.add(juce::AudioChannelSet::stereo());
    stereo.outputBuses.add(juce::AudioChannelSet::stereo());
    ASSERT_TRUE(processor->setBusesLayout(stereo));
    // Only channel 0 carries a sample. Had the new stereo layout been followed, channel 1 would
    // stay at 0, so finding 0.5 there shows that the prepared mono routing still applies.
    juce::AudioBuffer<float> wide(4, 64);
    wide.clear();
    wide.setSample(0, 3, 0.5f);
    processor->processBlock(wide, midi);
    EXPECT_FLOAT_EQ(wide.getSample(0, 3), 0.5f);
    EXPECT_FLOAT_EQ(wide.getSample(1, 3), 0.5f); // the mono input feeds both outputs
}

// The state blob as a host hands it to setStateInformation. The first byte picks the form: 0
// passes the rest as it stands; anything else wraps the rest as the XML text of a well-formed
// blob (magic, length, text, zero byte), so mutations reach the XML and the attribute readers.
//
// Before each input the processor holds a known state (some parameters moved, a MIDI map, a
// lock); after it every parameter is finite and inside its range, a refused blob has left the
// known state exactly as it was, and the state written now reads back to itself. Built with
// LRK_FUZZ_PROCESS_BLOCKS=1 (fuzz_state_audio), each load is followed by one processed block,
// which must give finite output; that is about five times as slow, so the reader is fuzzed
// without it.
#include "FuzzSupport.h"

#include "core/parameters/QRBAudioParameter.h"
#include "core/processor/QRBAudioProcessor.h"
#include "core/state/QRBStateBlob.h"
#include "records/QRBParameterRecord.h"

#include <juce_audio_processors/juce_audio_processors.h>

#ifndef LRK_FUZZ_PROCESS_BLOCKS
#define LRK_FUZZ_PROCESS_BLOCKS 0
#endif

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 64;

struct Fixture
{
    juce::ScopedJuceInitialiser_GUI juceRuntime;
    std::unique_ptr<QRBAudioProcessor> processor;
    juce::MemoryBlock known;
    juce::AudioBuffer<float> buffer{2, blockSize};

    Fixture()
    {
        lrk::fuzz::usePrivateFolders();
        processor = std::make_unique<QRBAudioProcessor>();
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add(juce::AudioChannelSet::stereo());
        layout.outputBuses.add(juce::AudioChannelSet::stereo());
        processor->setBusesLayout(layout);
        processor->setRateAndBufferSizeDetails(sampleRate, blockSize);
        processor->prepareToPlay(sampleRate, blockSize);

        for (int j = 1; j < QRBAudioProcessor::parameterCount; j += 7)
            processor->getParameterByIndex(j).setValue(0.25f);
        auto& state = processor->getPluginState();
        state.setMidiMap({{{midiController, 7}, 17u}, {{midiPitchWheel, -1}, 13u}});
        std::array<bool, QRBPluginState::parameterCount> locks{};
        locks[5] = true;
        state.setParameterLockStates(locks);
        state.setAdvancedPaneIsOpen(true);
        processor->getStateInformation(known);
        // The known state reads back to itself.
        restore();
        LRK_FUZZ_CHECK(save() == known);
    }

    juce::MemoryBlock save()
    {
        juce::MemoryBlock blob;
        processor->getStateInformation(blob);
        return blob;
    }

    void load(const void* data, std::size_t size) { processor->setStateInformation(data, static_cast<int>(size)); }
    void restore() { load(known.getData(), known.getSize()); }

    void processOneBlock()
    {
        buffer.clear();
        for (int i = 0; i < blockSize; ++i)
            buffer.setSample(0, i, std::sin(static_cast<float>(i) * 0.2f));
        juce::MidiBuffer midi;
        midi.addEvent(juce::MidiMessage::controllerEvent(1, 7, 100), 3);
        processor->processBlock(buffer, midi);
        for (int c = 0; c < buffer.getNumChannels(); ++c)
            for (int i = 0; i < blockSize; ++i)
                LRK_FUZZ_CHECK(std::isfinite(buffer.getSample(c, i)));
        // What the audio thread queued for the message thread is handled, so nothing piles up.
        auto& queue = processor->getAsyncUpdateQueue();
        for (int round = 0; round < 4 && queue.isUpdatePending(); ++round)
        {
            queue.waitForTrigger();
            queue.handleUpdateNowIfNeeded();
        }
    }
};

Fixture& fixture()
{
    static Fixture f;
    return f;
}

juce::MemoryBlock blobAround(const std::uint8_t* text, std::size_t size)
{
    juce::MemoryBlock blob;
    juce::MemoryOutputStream out(blob, false);
    out.writeInt(static_cast<int>(QRBStateBlob::magic));
    out.writeInt(static_cast<int>(size));
    out.write(text, size);
    out.writeByte(0);
    out.flush();
    return blob;
}

void checkParameters(QRBAudioProcessor& processor)
{
    for (int j = 0; j < QRBAudioProcessor::parameterCount; ++j)
        lrk::fuzz::checkParameterInRange(processor.getParameterByIndex(j));
}

// LRK_FUZZ_SKIP_KNOWN_FAULTS=1 passes over blobs that reach the faults of JUCE's text readers
// the blob reader does not yet guard against (text that is not valid UTF-8; a number with an
// exponent of nine or more digits), so a run can go on past them.
bool skipKnownFaults()
{
    static const bool skip = std::getenv("LRK_FUZZ_SKIP_KNOWN_FAULTS") != nullptr;
    return skip;
}

bool reachesKnownFault(const juce::MemoryBlock& blob)
{
    if (blob.getSize() <= 8 || juce::ByteOrder::littleEndianInt(blob.getData()) != QRBStateBlob::magic)
        return false;
    const auto length =
        static_cast<juce::int32>(juce::ByteOrder::littleEndianInt(static_cast<const char*>(blob.getData()) + 4));
    if (length <= 0)
        return false;
    const auto bytes = std::min(static_cast<std::size_t>(length), blob.getSize() - 8);
    const auto* text = static_cast<const char*>(blob.getData()) + 8;
    if (!juce::CharPointer_UTF8::isValidString(text, static_cast<int>(bytes)))
        return true;
    for (std::size_t i = 0; i < bytes; ++i)
    {
        if (text[i] != 'e' && text[i] != 'E')
            continue;
        std::size_t j = i + 1;
        if (j < bytes && (text[j] == '+' || text[j] == '-'))
            ++j;
        std::size_t digits = 0;
        while (j + digits < bytes && text[j + digits] >= '0' && text[j + digits] <= '9')
            ++digits;
        if (digits >= 9)
            return true;
    }
    return false;
}

bool isRefused(const void* data, std::size_t size)
{
    const auto root = QRBStateBlob::read(data, static_cast<int>(size));
    return root == nullptr || !root->getTagName().equalsIgnoreCase("MYPLUGINSETTINGS");
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fixture();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0 || size > (1u << 20))
        return 0;
    auto& f = fixture();
    lrk::fuzz::runGuarded([&] {
        f.restore();
        const auto blob = data[0] == 0 ? juce::MemoryBlock(data + 1, size - 1) : blobAround(data + 1, size - 1);

        if (skipKnownFaults() && reachesKnownFault(blob))
            return;

        const bool refused = isRefused(blob.getData(), blob.getSize());
        f.load(blob.getData(), blob.getSize());
        checkParameters(*f.processor);

        const auto after = f.save();
        if (refused)
            LRK_FUZZ_CHECK(after == f.known);

        // Whatever was taken over is written so that it reads back the same.
        f.load(after.getData(), after.getSize());
        LRK_FUZZ_CHECK(f.save() == after);

        auto& state = f.processor->getPluginState();
        for (const auto& [key, index] : state.getMidiMap())
            LRK_FUZZ_CHECK(index < static_cast<unsigned>(QRBAudioProcessor::parameterCount));
        (void)state.getParameterLockStates();

        if constexpr (LRK_FUZZ_PROCESS_BLOCKS != 0)
        {
            f.processOneBlock();
            checkParameters(*f.processor);
        }
    });
    return 0;
}

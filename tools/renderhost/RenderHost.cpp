// Render host: loads a VST2 module as a host does, plays a WAV (or the built-in test phrase)
// through it block by block, and writes the output WAV with its levels and CPU time.
//
//   lrk_renderhost [--module PATH] [--input IN.wav] [--output OUT.wav] [--rate HZ] [--block N]
//                  [--tail SECONDS] [--param NAME=NORMALISED]... [--state FILE] [--save-state FILE]
//                  [--list-params] [--check-state-roundtrip] [--cc NUMBER=VALUE@SECONDS]...
#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_events/juce_events.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <iostream>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "platform/win32/UserFiles.h"
#include "tools/renderhost/DefaultPhrase.h"

namespace
{
// Settings from the command line, with their defaults. An empty inputPath selects the built-in
// phrase, and an empty statePath or saveStatePath skips that step. Parameter and controller texts
// are kept raw here because run parses them later: parameter names can only be matched once a
// plug-in is loaded.
struct Options
{
    juce::String modulePath{LRK_DEFAULT_MODULE_PATH};
    juce::String inputPath;
    juce::String outputPath{"render.wav"};
    double sampleRate = 48000.0;
    int blockSize = 512;
    double tailSeconds = 2.0;
    juce::StringArray parameterSettings;
    juce::StringArray controllerEvents;
    juce::String statePath;
    juce::String saveStatePath;
    bool listParameters = false;
    bool checkStateRoundTrip = false;
};

// Returns nullopt after printing the reason, which main turns into exit code 2. Repeating --param
// or --cc adds to a list, while repeating another option that takes a value overwrites the earlier
// one.
std::optional<Options> parseOptions(const juce::StringArray& args)
{
    Options options;
    for (int i = 0; i < args.size(); ++i)
    {
        const auto& arg = args[i];
        // Captures i by reference and moves it onto the value, so the loop's own increment then
        // steps past both the option and its value.
        auto next = [&]() -> std::optional<juce::String> {
            if (i + 1 >= args.size())
                return std::nullopt;
            return args[++i];
        };
        std::optional<juce::String> value;
        if (arg == "--list-params")
        {
            options.listParameters = true;
            continue;
        }
        if (arg == "--check-state-roundtrip")
        {
            options.checkStateRoundTrip = true;
            continue;
        }
        // The flags without a value have to be handled before this point, since everything that
        // gets here consumes the next argument, even a name that turns out to be unknown.
        if (!(value = next()))
        {
            std::cerr << "missing value after " << arg << "\n";
            return std::nullopt;
        }
        if (arg == "--module")
            options.modulePath = *value;
        else if (arg == "--input")
            options.inputPath = *value;
        else if (arg == "--output")
            options.outputPath = *value;
        else if (arg == "--rate")
            options.sampleRate = value->getDoubleValue();
        else if (arg == "--block")
            options.blockSize = value->getIntValue();
        else if (arg == "--tail")
            options.tailSeconds = value->getDoubleValue();
        else if (arg == "--param")
            options.parameterSettings.add(*value);
        else if (arg == "--cc")
            options.controllerEvents.add(*value);
        else if (arg == "--state")
            options.statePath = *value;
        else if (arg == "--save-state")
            options.saveStatePath = *value;
        else
        {
            std::cerr << "unknown option " << arg << "\n";
            return std::nullopt;
        }
    }
    // The limits also keep later conversions to int in range: a 600 s tail at 1536000 Hz is
    // 921600000 frames, which still fits.
    if (options.sampleRate < 8000.0 || options.sampleRate > 1536000.0 || options.blockSize < 1 ||
        options.blockSize > 65536 || options.tailSeconds < 0.0 || options.tailSeconds > 600.0)
    {
        std::cerr << "rate must be 8000..1536000 Hz, block 1..65536 frames, tail 0..600 s\n";
        return std::nullopt;
    }
    return options;
}

// Returns null after printing the reason. If the module holds several plug-ins, the first one
// found is used. The descriptions are needed only while the instance is being created, so they can
// go when this function returns.
std::unique_ptr<juce::AudioPluginInstance> loadModule(const Options& options)
{
    juce::VSTPluginFormat format;
    juce::OwnedArray<juce::PluginDescription> types;
    format.findAllTypesForFile(types, options.modulePath);
    if (types.isEmpty())
    {
        std::cerr << "no VST2 plug-in found in " << options.modulePath << "\n";
        return nullptr;
    }
    juce::String error;
    auto instance = format.createInstanceFromDescription(*types[0], options.sampleRate, options.blockSize, error);
    if (instance == nullptr)
        std::cerr << "could not create the plug-in: " << error << "\n";
    return instance;
}

// Fills fileRate with the rate the samples were made at. It is set to the render rate first, so
// the built-in phrase never sets off the rate note in run. Samples are returned as they are,
// without resampling.
std::optional<juce::AudioBuffer<float>> readInput(const Options& options, double& fileRate)
{
    fileRate = options.sampleRate;
    if (options.inputPath.isEmpty())
        return lrk::renderhost::makeDefaultPhrase(options.sampleRate, 4.0);

    juce::AudioFormatManager formats;
    formats.registerBasicFormats();
    std::unique_ptr<juce::AudioFormatReader> reader(formats.createReaderFor(juce::File(options.inputPath)));
    // The upper limit is the largest int, because the length is cast to int for the buffer below.
    // An empty file is refused here too.
    if (reader == nullptr || reader->lengthInSamples <= 0 || reader->lengthInSamples > (1ll << 31) - 1)
    {
        std::cerr << "cannot read " << options.inputPath << "\n";
        return std::nullopt;
    }
    fileRate = reader->sampleRate;
    juce::AudioBuffer<float> buffer(static_cast<int>(std::max(1u, reader->numChannels)),
                                    static_cast<int>(reader->lengthInSamples));
    reader->read(&buffer, 0, buffer.getNumSamples(), 0, true, true);
    return buffer;
}

// Each setting goes to the first parameter whose ID matches exactly or whose name matches without
// regard to case. Values are clamped to the normalised range, so "Mix=1.7" sets 1.0. It stops at
// the first unknown name, and settings before that one have already been applied.
bool applyParameterSettings(juce::AudioPluginInstance& plugin, const juce::StringArray& settings)
{
    for (const auto& setting : settings)
    {
        const auto name = setting.upToFirstOccurrenceOf("=", false, false).trim();
        const auto value = setting.fromFirstOccurrenceOf("=", false, false).trim().getFloatValue();
        bool found = false;
        for (auto* parameter : plugin.getParameters())
        {
            // Not every parameter type carries an ID. Where the cast gives null, only the name can
            // match.
            auto* hosted = dynamic_cast<juce::HostedAudioProcessorParameter*>(parameter);
            const bool idMatches = hosted != nullptr && hosted->getParameterID() == name;
            if (idMatches || parameter->getName(256).equalsIgnoreCase(name))
            {
                parameter->setValueNotifyingHost(juce::jlimit(0.0f, 1.0f, value));
                found = true;
                break;
            }
        }
        if (!found)
        {
            std::cerr << "no parameter named " << name << "\n";
            return false;
        }
    }
    return true;
}

// "7=64@0.5": controller 7 to 64 at 0.5 s, channel 1.
std::optional<std::vector<std::pair<int, juce::MidiMessage>>> parseControllerEvents(const juce::StringArray& texts,
                                                                                    double sampleRate)
{
    std::vector<std::pair<int, juce::MidiMessage>> events;
    for (const auto& text : texts)
    {
        const auto number = text.upToFirstOccurrenceOf("=", false, false).trim();
        const auto value =
            text.fromFirstOccurrenceOf("=", false, false).upToFirstOccurrenceOf("@", false, false).trim();
        const auto when = text.fromFirstOccurrenceOf("@", false, false).trim();
        // containsOnly is true for an empty string, hence the separate isEmpty tests. Allowing
        // digits only also rules out a minus sign, so just the upper bound of 127 needs checking.
        if (!number.containsOnly("0123456789") || !value.containsOnly("0123456789") || number.isEmpty() ||
            value.isEmpty() || number.getIntValue() > 127 || value.getIntValue() > 127 || when.getDoubleValue() < 0.0 ||
            when.getDoubleValue() > 600.0)
        {
            std::cerr << "--cc takes NUMBER=VALUE@SECONDS with NUMBER and VALUE 0..127: " << text << "\n";
            return std::nullopt;
        }
        // Times become absolute frames at the render rate: 0.5 s at 48000 Hz is frame 24000. With
        // no "@" the time text is empty and reads as 0, which puts the event on the first frame.
        events.emplace_back(static_cast<int>(when.getDoubleValue() * sampleRate),
                            juce::MidiMessage::controllerEvent(1, number.getIntValue(), value.getIntValue()));
    }
    // The sort has to be stable so that events on the same frame keep their command-line order.
    std::stable_sort(events.begin(), events.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    return events;
}

// Silence gives -200 instead of minus infinity, and a gain of 0.5 gives about -6.02. NaN fails the
// comparison and also prints as -200, so the separate finite check is what reveals it.
float toDecibels(float gain) { return gain > 0.0f ? 20.0f * std::log10(gain) : -200.0f; }

// An output that could not be written (a device, FIFO or folder, or a link to one) is refused
// before anything is rendered.
bool isWritableOutput(const juce::String& path, const char* what)
{
    const auto target = lrk::win32::resolveWriteTarget(path.toStdString());
    if (!target.file)
        std::cerr << "cannot write the " << what << ": " << target.refusal << "; it was left as it is\n";
    return target.file.has_value();
}

// Replaces a regular file (or makes one) through a temporary beside it; never anything else.
bool writeOutput(const juce::String& path, const juce::MemoryBlock& bytes, const char* what)
{
    // The view borrows the block's bytes and carries their length explicitly, so zero bytes inside
    // binary data do not end it early.
    const auto result = lrk::win32::writeFileAtomically(
        path.toStdString(), std::string_view(static_cast<const char*>(bytes.getData()), bytes.getSize()));
    if (!result.written)
        std::cerr << "cannot write the " << what << ": " << result.error << "\n";
    return result.written;
}

// Does the whole job in a fixed order: check outputs, load, restore state, set parameters, render,
// report, then write the files. Returns 0 on success and 1 on a failed step or a non-finite
// output.
int run(const Options& options)
{
    if (!isWritableOutput(options.outputPath, "output") ||
        (options.saveStatePath.isNotEmpty() && !isWritableOutput(options.saveStatePath, "state")))
        return 1;
    auto plugin = loadModule(options);
    if (plugin == nullptr)
        return 1;

    std::cout << "plug-in: " << plugin->getName() << ", " << plugin->getTotalNumInputChannels() << " in, "
              << plugin->getTotalNumOutputChannels() << " out, " << plugin->getParameters().size() << " parameters\n";
    // Values are listed before any state or --param is applied, so they are the ones the plug-in
    // starts with. Listing does not end the run; rendering follows as usual.
    if (options.listParameters)
    {
        for (auto* parameter : plugin->getParameters())
        {
            auto* hosted = dynamic_cast<juce::HostedAudioProcessorParameter*>(parameter);
            std::cout << "param " << parameter->getParameterIndex()
                      << " id=" << (hosted ? hosted->getParameterID() : juce::String())
                      << " name=" << parameter->getName(256) << " value=" << parameter->getValue() << "\n";
        }
    }

    // The state is restored before the parameter settings, so that --param can override single
    // values in it. In the other order the state could overwrite them.
    if (options.statePath.isNotEmpty())
    {
        juce::MemoryBlock state;
        if (!juce::File(options.statePath).loadFileAsData(state))
        {
            std::cerr << "cannot read state " << options.statePath << "\n";
            return 1;
        }
        plugin->setStateInformation(state.getData(), static_cast<int>(state.getSize()));
    }
    if (!applyParameterSettings(*plugin, options.parameterSettings))
        return 1;

    const auto controllerEvents = parseControllerEvents(options.controllerEvents, options.sampleRate);
    if (!controllerEvents)
        return 1;

    double fileRate = 0.0;
    auto input = readInput(options, fileRate);
    if (!input)
        return 1;
    // Only a note, since nothing is resampled: a 44100 Hz file rendered at 48000 Hz plays about
    // 1.088 times as fast and correspondingly higher in pitch.
    if (std::abs(fileRate - options.sampleRate) > 0.5)
        std::cout << "note: input is at " << fileRate << " Hz and is played at " << options.sampleRate << " Hz\n";

    const int inputChannels = plugin->getTotalNumInputChannels();
    const int outputChannels = plugin->getTotalNumOutputChannels();
    // processBlock works in place, with inputs on entry and outputs on return, so the block needs
    // the larger of the two counts. A plug-in with 1 input and 2 outputs gets 2 channels.
    const int channels = std::max({inputChannels, outputChannels, 1});
    // With the defaults this is 4 s of phrase plus a 2 s tail at 48000 Hz: 192000 + 96000 = 288000
    // frames.
    const int totalFrames = input->getNumSamples() + static_cast<int>(options.tailSeconds * options.sampleRate);
    juce::AudioBuffer<float> output(std::max(outputChannels, 1), totalFrames);
    output.clear();

    // Gives the instance its rate and block size before prepareToPlay, so that code asking it for
    // them while preparing sees the right values.
    plugin->setRateAndBufferSizeDetails(options.sampleRate, options.blockSize);
    plugin->prepareToPlay(options.sampleRate, options.blockSize);

    juce::AudioBuffer<float> block(channels, options.blockSize);
    juce::MidiBuffer midi;
    double processSeconds = 0.0;
    double worstBlockSeconds = 0.0;
    for (int position = 0; position < totalFrames; position += options.blockSize)
    {
        // The last block may be shorter: 288000 frames in blocks of 512 make 562 full blocks and
        // one of 256.
        const int frames = std::min(options.blockSize, totalFrames - position);
        // The last argument keeps the existing allocation when the block shrinks. The clear that
        // follows is essential, because the block still holds the previous output, which would
        // otherwise be fed back in on uncovered channels and during the tail.
        block.setSize(channels, frames, false, false, true);
        block.clear();
        for (int ch = 0; ch < inputChannels; ++ch)
        {
            // When the plug-in has more inputs than the file has channels, the file's last channel
            // is repeated, so a mono file feeds both sides of a stereo plug-in. Surplus file
            // channels are not used.
            const int source = std::min(ch, input->getNumChannels() - 1);
            // Goes negative once the input has run out, hence the clamp. For a 1000-frame input
            // and blocks of 512, the second block gets 488 frames and the third gets none.
            const int available = std::clamp(input->getNumSamples() - position, 0, frames);
            if (available > 0)
                block.copyFrom(ch, 0, *input, source, position, available);
        }
        midi.clear();
        // The half-open range puts an event in exactly one block, with its offset counted from
        // that block's start. Frame 24000 falls in the block starting at 23552, at offset 448.
        // Events at or beyond totalFrames are not sent.
        for (const auto& [frame, message] : *controllerEvents)
            if (frame >= position && frame < position + frames)
                midi.addEvent(message, frame - position);
        // Only processBlock lies between the two clock readings, so copying and event handling
        // stay out of the CPU figures.
        const auto start = std::chrono::steady_clock::now();
        plugin->processBlock(block, midi);
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        processSeconds += seconds;
        worstBlockSeconds = std::max(worstBlockSeconds, seconds);
        for (int ch = 0; ch < output.getNumChannels() && ch < block.getNumChannels(); ++ch)
            output.copyFrom(ch, position, block, ch, 0, frames);
    }
    plugin->releaseResources();

    // A NaN or infinity does not stop the run: the levels are still printed and the files still
    // written, but the exit code becomes 1.
    bool finite = true;
    for (int ch = 0; ch < output.getNumChannels(); ++ch)
        for (int i = 0; i < output.getNumSamples(); ++i)
            finite = finite && std::isfinite(output.getSample(ch, i));
    for (int ch = 0; ch < output.getNumChannels(); ++ch)
        std::cout << "channel " << ch << ": peak " << toDecibels(output.getMagnitude(ch, 0, output.getNumSamples()))
                  << " dBFS, rms " << toDecibels(output.getRMSLevel(ch, 0, output.getNumSamples())) << " dBFS\n";
    // The percentage is processing time over audio time, so 60 ms spent on 6 s of audio prints as
    // 1 %.
    const double audioSeconds = totalFrames / options.sampleRate;
    std::cout << "cpu: " << processSeconds * 1000.0 << " ms for " << audioSeconds << " s of audio ("
              << 100.0 * processSeconds / audioSeconds << " % of real time), worst block " << worstBlockSeconds * 1.0e6
              << " us\n";
    std::cout << "output finite: " << (finite ? "yes" : "no") << "\n";

    if (options.checkStateRoundTrip)
    {
        // Takes the state, hands it back to the same instance and takes it again; the two must
        // match byte for byte. A mismatch returns before either output file is written.
        juce::MemoryBlock first, second;
        plugin->getStateInformation(first);
        plugin->setStateInformation(first.getData(), static_cast<int>(first.getSize()));
        plugin->getStateInformation(second);
        const bool same = first == second;
        std::cout << "state round trip: " << (same ? "ok" : "differs") << " (" << first.getSize() << " bytes)\n";
        if (!same)
            return 1;
    }
    // Saved after rendering, so it includes whatever the controller events or the processing
    // changed in the plug-in's state.
    if (options.saveStatePath.isNotEmpty())
    {
        juce::MemoryBlock state;
        plugin->getStateInformation(state);
        if (!writeOutput(options.saveStatePath, state, "state"))
            return 1;
    }

    // The WAV is encoded completely in memory first, so an encoding failure leaves the existing
    // output file untouched.
    juce::MemoryBlock wavBytes;
    {
        juce::WavAudioFormat wav;
        // The writer owns the memory stream and closes it when destroyed, so this scope must end
        // before wavBytes is used. Samples are stored as 24-bit integers, which clip beyond full
        // scale; the levels printed above come from the float samples and can exceed 0 dBFS.
        std::unique_ptr<juce::AudioFormatWriter> writer(
            wav.createWriterFor(new juce::MemoryOutputStream(wavBytes, false), options.sampleRate,
                                static_cast<unsigned>(output.getNumChannels()), 24, {}, 0));
        if (writer == nullptr || !writer->writeFromAudioSampleBuffer(output, 0, output.getNumSamples()))
        {
            std::cerr << "cannot encode the output\n";
            return 1;
        }
        // The header's sizes are written as the writer closes.
    }
    if (!writeOutput(options.outputPath, wavBytes, "output"))
        return 1;
    const juce::File outFile(options.outputPath);
    std::cout << "wrote " << outFile.getFullPathName() << "\n";
    return finite ? 0 : 1;
}
} // namespace

// Exit code 2 means a bad command line; otherwise the code comes from run.
int main(int argc, char* argv[])
{
    // Declared first so that it is destroyed last: JUCE's message system has to exist for as long
    // as the plug-in does.
    juce::ScopedJuceInitialiser_GUI juceRuntime;
    juce::StringArray args;
    for (int i = 1; i < argc; ++i)
        args.add(juce::String::fromUTF8(argv[i]));
    const auto options = parseOptions(args);
    if (!options)
        return 2;
    return run(*options);
}
